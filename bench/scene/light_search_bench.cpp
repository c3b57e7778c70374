// Times the engine's closest point-light search (iKestraneEngine_LightPointSearch) over 10,000
// instances with four nearest lights each, among 256 point lights spread along a track-sized
// loop, on the recording back end; beside it a naive scan of every light per instance that keeps
// the four nearest. Checks that both choose the same lights. The engine passes over instances that
// have not moved, so it is timed twice: repeated passes over the still scene, and passes after
// every instance has moved (the figure set against the scan).
#include "core/globals.h"
#include "mesh/mesh_record.h"
#include "render/lights.h"
#include "support/bench_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kInstances = 10000, kLights = 256, kRuns = 30;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The bare side: every light's distance, the best four by distance then index, in table order.
void Scan(const std::vector<D3DXVECTOR3>& instances, std::vector<int>& out) {
    out.resize(instances.size() * 4);
    for (size_t i = 0; i < instances.size(); ++i) {
        float best[4] = {INFINITY, INFINITY, INFINITY, INFINITY};
        int idx[4] = {0, 0, 0, 0};
        for (int k = 0; k < kLights; ++k) {
            const D3DXVECTOR4& at = gPointLightTable[k].location;
            const float dx = at.x - instances[i].x, dy = at.y - instances[i].y, dz = at.z - instances[i].z;
            const float d = dx * dx + dy * dy + dz * dz;
            if (d >= best[3]) continue;
            int j = 3;
            while (j > 0 && d < best[j - 1]) {
                best[j] = best[j - 1];
                idx[j] = idx[j - 1];
                --j;
            }
            best[j] = d;
            idx[j] = k;
        }
        std::sort(idx, idx + 4);
        std::copy(idx, idx + 4, out.begin() + static_cast<long>(i * 4));
    }
}
} // namespace

int main() {
    bench::ScratchFolderEnter("ke2_bench_light_search");
    {
        std::FILE* f = std::fopen("_res/settings/arrays.ini", "w");
        if (!f) {
            std::filesystem::create_directories("_res/settings");
            f = std::fopen("_res/settings/arrays.ini", "w");
        }
        if (f) {
            std::fprintf(f, "[OBJECT LIMITS]\r\nPointLight=%d\r\n", kLights);
            std::fclose(f);
        }
    }
    if (!bench::EngineStart() || iLightPointCount() != kLights) {
        std::printf("engine start failed (%d lights)\n", iLightPointCount());
        return 1;
    }
    uint32_t seed = 7;
    auto rnd = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    auto onLoop = [&](float height) {
        const float a = rnd(0, 2 * bench::kPi), w = rnd(-bench::kRibbonWidth, bench::kRibbonWidth);
        return D3DXVECTOR3{(bench::kRibbonRadius + w) * std::cos(a), rnd(0, height),
                           (bench::kRibbonRadius + w) * std::sin(a)};
    };
    for (int k = 0; k < kLights; ++k) {
        D3DXVECTOR3 at = onLoop(10);
        iLightPointLocationSet(&at, k);
    }
    MESHVERTEX v[3] = {};
    v[1].position = {1, 0, 0};
    v[2].position = {0, 1, 0};
    MESHFACE f{{0, 1, 2}};
    MD5MESH* mesh = iMeshFromBuffersCreate(v, 3, &f, 1, false, false, false, 1, 1.0f, false);
    iMeshImpostersCreate(mesh, kInstances - 1);
    MeshRecord* m = MeshGet(mesh);
    if (!m || m->instanceCount != kInstances) {
        std::printf("instances not made\n");
        return 1;
    }
    // Placed and given their light selection through the interface, as a host does.
    std::vector<D3DXVECTOR3> locations;
    iMeshPointLightEnableSet(mesh, true, true, 0, true, 1, true, 2, true, 3, false);
    for (int i = 0; i < kInstances; ++i) {
        D3DXVECTOR3 at = onLoop(3);
        if (i == 0) {
            iMeshLocationSet(mesh, &at, false);
        } else {
            iMeshImposterLocationSet(mesh, i - 1, &at, false);
            iMeshImposterPointLightEnableSet(mesh, i - 1, true, true, 0, true, 1, true, 2, true, 3, false);
        }
        locations.push_back(at);
    }
    gMeshListChanged = false;

    double engineMs = 1e30, bareMs = 1e30;
    std::vector<int> bare;
    for (int run = 0; run < kRuns; ++run) {
        auto t0 = Clock::now();
        iKestraneEngine_LightPointSearch();
        auto t1 = Clock::now();
        Scan(locations, bare);
        auto t2 = Clock::now();
        engineMs = std::min(engineMs, Ms(t1 - t0));
        bareMs = std::min(bareMs, Ms(t2 - t1));
    }
    int mismatches = 0;
    auto compare = [&] {
        for (int i = 0; i < kInstances; ++i)
            for (int j = 0; j < 4; ++j)
                mismatches += m->instances[i].closestPointLights[j] != bare[i * 4 + j];
    };
    compare();
    // The same with every instance moved before each pass (the moves untimed): nothing can be
    // passed over as unchanged.
    double movedMs = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        for (int i = 0; i < kInstances; ++i) {
            locations[i].x += 0.01f;
            if (i == 0)
                iMeshLocationSet(mesh, &locations[i], false);
            else
                iMeshImposterLocationSet(mesh, i - 1, &locations[i], false);
        }
        auto t0 = Clock::now();
        iKestraneEngine_LightPointSearch();
        movedMs = std::min(movedMs, Ms(Clock::now() - t0));
    }
    Scan(locations, bare);
    compare();
    std::printf("%d instances, %d point lights, 4 nearest each (best of %d)\n", kInstances, kLights, kRuns);
    std::printf("engine, nothing moved:  %.3f ms a pass\n", engineMs);
    std::printf("scan of every light:    %.3f ms a pass\n", bareMs);
    std::printf("engine, all moved:      %.3f ms a pass\n", movedMs);
    std::printf("mismatched slots: %d\n", mismatches);
    iKestraneEngine_Exit();
    if (mismatches) return 1;
    // The pass that searches every instance is the one measured against the scan.
    std::printf("ratio: %.2f\n", movedMs / bareMs);
    return 0;
}
