// What the engine benchmarks share: a headless engine started in a scratch folder, and the
// track-sized ribbon the physics benchmarks run on.
#pragma once
#include "KestraneEngine2.h"
#include "d3d11/backend.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace bench {

// Works in <temp>/<folder> from here on; returns that folder.
inline std::filesystem::path ScratchFolderEnter(const char* folder) {
    const auto dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    return dir;
}

// The engine started headless on the recording back end, as far as the end of game-logic start-up.
inline bool EngineStart() {
    setenv("KESTRANE_HEADLESS", "1", 1);
    d3d11::ForceRecordingBackend(true);
    if (!iKestraneEngine_Init(nullptr, 1, false) || !iKestraneEngine_GameLogicInitBegin()) return false;
    iKestraneEngine_GameLogicInitEnd();
    return true;
}

// One frame through the engine's frame calls, a 60th of a second of game logic.
inline void EngineFrame() {
    iKestraneEngine_HandleMessages();
    iKestraneEngine_GameLogic_Begin();
    iKestraneEngine_GameLogic_Interpolate(1.0f / 60.0f, 0.0f, 1.0f / 60.0f);
    iKestraneEngine_GameLogic_End();
    iKestraneEngine_Render();
}

struct V3 {
    float x, y, z;
};

// A 5 km bumpy loop, 20 m wide, shaped like a race track: 2000 x 50 quads, 200,000 triangles.
constexpr int kRibbonSegments = 2000;
constexpr int kRibbonAcross = 50;
constexpr float kRibbonRadius = 800.0f;
constexpr float kRibbonWidth = 20.0f;
constexpr float kPi = 3.14159265358979323846f;

// The surface height at angle a round the loop and w across it.
inline float RibbonHeight(float a, float w) {
    return 6 * std::sin(a * 7) + 0.4f * std::sin(w * 0.9f + a * 300) + 0.15f * std::cos(a * 1100);
}

inline void Ribbon(std::vector<V3>& points, std::vector<uint32_t>& tris) {
    for (int i = 0; i <= kRibbonSegments; ++i) {
        float a = 2 * kPi * float(i) / kRibbonSegments;
        for (int j = 0; j <= kRibbonAcross; ++j) {
            float w = (float(j) / kRibbonAcross - 0.5f) * kRibbonWidth;
            points.push_back(
                {(kRibbonRadius + w) * std::cos(a), RibbonHeight(a, w), (kRibbonRadius + w) * std::sin(a)});
        }
    }
    for (int i = 0; i < kRibbonSegments; ++i)
        for (int j = 0; j < kRibbonAcross; ++j) {
            uint32_t a = uint32_t(i * (kRibbonAcross + 1) + j), b = a + 1, c = a + kRibbonAcross + 1,
                     d = c + 1;
            tris.insert(tris.end(), {a, c, b, c, d, b}); // front faces up
        }
}

} // namespace bench
