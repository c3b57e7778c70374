// One logic frame of a 40-bike Pure Race on Silence (every bike's control and movement with their
// floor and wall rays, the proximity pushes, checkpoints, positions and rules) beside a bare Bullet
// loop that casts the same rays, recorded from the game's own frames, against the same collision
// meshes read from the run tree, and runs the same 40 x 40 distance loop. Both on the recording
// back end in the run tree, passes alternating, best kept. Usage: bench_race_logic [passes]
#include "presentation/track_scene.h"
#include "race/ai_bikes.h"
#include "race/bike_movement.h"
#include "race/bike_records.h"
#include "race/checkpoints.h"
#include "race/main_loop.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include "KestraneEngine2.h"

#include <btBulletCollisionCommon.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 600; // ten seconds of racing

struct RecordedRay {
    float origin[3], direction[3], length;
    bool floor; // cast at the floor actor (else the wall actor)
};

bool gRecording = false;
PHYSXACTOR* gFloorActor = nullptr;
std::vector<RecordedRay> gRays;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The engine's static ray cast, as the game calls it: recorded while gRecording.
using RaycastFn = bool (*)(PHYSXACTOR*, D3DXVECTOR3*, D3DXQUATERNION*, float, D3DXVECTOR3*, D3DXVECTOR3*, float&,
                           bool);
RaycastFn RealRaycast() {
    static auto real = reinterpret_cast<RaycastFn>(
        dlsym(RTLD_NEXT, "_Z36iPhysxActorRaycastClosestStaticShapeP10PHYSXACTORP11D3DXVECTOR3P14D3DXQUATERNIONfS2_S2_Rfb"));
    return real;
}

} // namespace

bool iPhysxActorRaycastClosestStaticShape(PHYSXACTOR* actor, D3DXVECTOR3* origin, D3DXQUATERNION* orientation,
                                          float maxDistance, D3DXVECTOR3* hitPoint, D3DXVECTOR3* hitNormal,
                                          float& distance, bool smoothNormal) {
    if (gRecording && origin && orientation) {
        D3DXVECTOR3 forward(0, 0, 1), d;
        iVectorRotate(&d, &forward, orientation);
        gRays.push_back({{origin->x, origin->y, origin->z}, {d.x, d.y, d.z}, maxDistance, actor == gFloorActor});
    }
    return RealRaycast()(actor, origin, orientation, maxDistance, hitPoint, hitNormal, distance, smoothNormal);
}

namespace {

// The triangles of a collision md5mesh (one joint at the origin, one weight a vertex), in the
// world's y-up axes.
struct Triangles {
    std::vector<float> points;
    std::vector<int> indices;
};
bool ReadMd5Mesh(const std::filesystem::path& path, Triangles& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::vector<int> weightOf;
    std::vector<float> weights;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string word;
        s >> word;
        if (word == "vert") {
            int index, start, count;
            char paren;
            float u, v;
            s >> index >> paren >> u >> v >> paren >> start >> count;
            weightOf.push_back(start);
        } else if (word == "tri") {
            int index, a, b, c;
            s >> index >> a >> b >> c;
            out.indices.insert(out.indices.end(), {a, b, c});
        } else if (word == "weight") {
            int index, joint;
            float bias, x, y, z;
            char paren;
            s >> index >> joint >> bias >> paren >> x >> y >> z;
            weights.insert(weights.end(), {x, z, y}); // the file is z-up
        }
    }
    for (int w : weightOf)
        out.points.insert(out.points.end(), {weights[3 * w], weights[3 * w + 1], weights[3 * w + 2]});
    return !out.points.empty() && !out.indices.empty();
}

// A racing frame's logic as the track frame runs it.
void LogicFrame() {
    using namespace drovane;
    PlayerBikeFrame();
    for (int k = 0; k < gAICount; ++k)
        AIBikeFrame(k);
    RaceProgressUpdate();
    RaceRulesUpdate();
}

} // namespace

int main(int argc, char** argv) {
    using namespace drovane;
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("KESTRANE_HEADLESS", "1", 1);
    setenv("KE2_D3D11_BACKEND", "recording", 1);
    setenv("KESTRANE_FIXED_FRAME_TIME", "1", 1);
    setenv("KESTRANE_RANDOM_SEED", "1234", 1);
    std::filesystem::current_path(KE2_RUN_DIR);
    if (!GameStart()) return 1;
    while (!gGameInitialised || gTrackLoadRequest)
        GameFrame();
    gGameModeSelected = kPureRace;
    gAICountSelected = 39;
    gTrackSelected = 2;
    gTrackUnloadRequest = 1;
    for (int i = 0; i < 3; ++i)
        GameFrame();
    gPlayerAutopilot = 1;
    gRaceStart.startConfirmed = 1;
    gNetRaceState = 1;
    while (gRacePhase != kRaceRacing)
        GameFrame();
    for (int i = 0; i < 120; ++i) // the pack under way
        GameFrame();
    gFloorActor = gTrackScene.floorActor;

    // The frames measured start from one saved state each pass.
    const PlayerBikeRecord player = gPlayerBike;
    std::vector<AIBikeRecord> ai(gAIBikes, gAIBikes + kAIBikeSlots);
    auto restore = [&] {
        gPlayerBike = player;
        std::copy(ai.begin(), ai.end(), gAIBikes);
    };
    // Positions of every frame, for the bare distance loop.
    std::vector<float> bodies;
    gRecording = true;
    for (int f = 0; f < kFrames; ++f) {
        for (int b = 0; b <= gAICount; ++b)
            bodies.insert(bodies.end(), BikeAt(b).bodyLocation, BikeAt(b).bodyLocation + 3);
        LogicFrame();
    }
    gRecording = false;
    const int bikes = gAICount + 1;

    Triangles floor, wall;
    const std::filesystem::path folder = "drovane_res/physxactor/tracks/track_silence";
    if (!ReadMd5Mesh(folder / "track_floor.md5mesh", floor) || !ReadMd5Mesh(folder / "track_wall.md5mesh", wall))
        return 1;
    auto shape = [](Triangles& t) {
        auto* array = new btTriangleIndexVertexArray(static_cast<int>(t.indices.size() / 3), t.indices.data(), 12,
                                                     static_cast<int>(t.points.size() / 3), t.points.data(), 12);
        return new btBvhTriangleMeshShape(array, true, true);
    };
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCollisionObject floorObject, wallObject;
    floorObject.setCollisionShape(shape(floor));
    wallObject.setCollisionShape(shape(wall));
    world.addCollisionObject(&floorObject);
    world.addCollisionObject(&wallObject);
    world.updateAabbs();

    double gameBest = 1e9, bareBest = 1e9, check = 0;
    int bareHits = 0;
    for (int pass = 0; pass < passes; ++pass) {
        restore();
        const Clock::time_point start = Clock::now();
        for (int f = 0; f < kFrames; ++f)
            LogicFrame();
        gameBest = std::min(gameBest, Seconds(start));

        bareHits = 0;
        const Clock::time_point bare = Clock::now();
        for (const RecordedRay& r : gRays) {
            const btVector3 from(r.origin[0], r.origin[1], r.origin[2]);
            const btVector3 to = from + btVector3(r.direction[0], r.direction[1], r.direction[2]) * r.length;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            if (cb.hasHit() && (cb.m_collisionObject == &floorObject) == r.floor) {
                ++bareHits;
                check += cb.m_closestHitFraction;
            }
        }
        for (int f = 0; f < kFrames; ++f) {
            const float* p = &bodies[static_cast<size_t>(f) * bikes * 3];
            for (int i = 0; i < bikes; ++i)
                for (int j = 0; j < bikes; ++j) {
                    if (i == j) continue;
                    const float dx = p[3 * i] - p[3 * j], dy = p[3 * i + 1] - p[3 * j + 1], dz = p[3 * i + 2] - p[3 * j + 2];
                    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                    if (d < 12.0f) check += d;
                }
        }
        bareBest = std::min(bareBest, Seconds(bare));
    }
    gPlayerAutopilot = 0;
    std::printf("%d bikes, %d logic frames, %zu rays (bare hits %d), best of %d passes (check %.1f)\n", bikes,
                kFrames, gRays.size(), bareHits, passes, check);
    std::printf("race logic frame:            %8.3f ms\n", 1e3 * gameBest / kFrames);
    std::printf("bare Bullet rays + distances: %8.3f ms\n", 1e3 * bareBest / kFrames);
    std::printf("ratio: %.2f\n", gameBest / bareBest);
    GameShutdown();
    return 0;
}
