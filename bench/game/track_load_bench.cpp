// Times each race track's load and unload as the game makes them (the state machine's load and
// unload branches, the worker stopped, no frame drawn) beside a bare loop that replays the engine
// calls that load and free files, with their arguments, recorded once from the game's own load and
// unload of the same track. Both run in the run tree on the recording back end, rounds alternating,
// best round kept. Usage: bench_track_load [rounds]
#include "presentation/track_scene.h"
#include "race/game_state.h"
#include "race/main_loop.h"
#include "race/race_state.h"

#include "KestraneEngine2.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One recorded engine call: a create with its arguments, or a free of what an earlier create made.
enum class Op {
    Texture,
    Cube,
    Mesh,
    Actor,
    SkyDome,
    Sound,
    Sprite,
    FreeTexture,
    FreeCube,
    FreeMesh,
    FreeActor,
    FreeSkyDome,
    FreeSound,
    FreeSprite
};
struct Call {
    Op op;
    std::string path;
    float number = 0; // smoothing
    bool flag = false;
    int source = -1; // the create whose object this call takes or frees
};

bool gRecording = false;
int gDepth = 0; // calls the engine makes of its own exports are not the game's
std::vector<Call> gCalls;
std::map<intptr_t, int> gMadeBy; // live handle -> index of its create in gCalls

template <class F> F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
bool Top() {
    return gRecording && gDepth == 0;
}
void Made(Op op, const void* handle, std::string path = {}, float number = 0, bool flag = false,
          int source = -1) {
    if (!handle) return;
    gMadeBy[reinterpret_cast<intptr_t>(handle)] = static_cast<int>(gCalls.size());
    gCalls.push_back({op, std::move(path), number, flag, source});
}
void Freed(Op op, const void* handle) {
    const auto it = gMadeBy.find(reinterpret_cast<intptr_t>(handle));
    if (it == gMadeBy.end()) return; // not made by a recorded call (a sub-part, a video frame)
    gCalls.push_back({op, {}, 0, false, it->second});
    gMadeBy.erase(it);
}
struct Inner {
    Inner() { ++gDepth; }
    ~Inner() { --gDepth; }
};
int Source(const void* handle) {
    const auto it = gMadeBy.find(reinterpret_cast<intptr_t>(handle));
    return it == gMadeBy.end() ? -1 : it->second;
}

} // namespace

// The game's file loads and frees, recorded while gRecording is set and passed on to the engine.
namespace {
// The engine's own call, then the record of a top-level one.
template <class R, class... A, class Record> R Spied(R (*real)(A...), Record record, A... args) {
    const bool top = Top();
    R made;
    {
        Inner inner;
        made = real(args...);
    }
    if (top) record(made);
    return made;
}
} // namespace

TEXTURE2D* iTexture2DCreate(char* path) {
    static auto real = Real<TEXTURE2D* (*)(char*)>("_Z16iTexture2DCreatePc");
    return Spied(
        real, [&](TEXTURE2D* t) { Made(Op::Texture, t, path); }, path);
}
TEXTURECUBE* iTextureCubeCreate(char* path) {
    static auto real = Real<TEXTURECUBE* (*)(char*)>("_Z18iTextureCubeCreatePc");
    return Spied(
        real, [&](TEXTURECUBE* t) { Made(Op::Cube, t, path); }, path);
}
MD5MESH* iMeshCreate(char* path, float smoothing) {
    static auto real = Real<MD5MESH* (*)(char*, float)>("_Z11iMeshCreatePcf");
    return Spied(
        real, [&](MD5MESH* m) { Made(Op::Mesh, m, path, smoothing); }, path, smoothing);
}
PHYSXACTOR* iPhysxActorTriangleMeshCreate(char* path, bool packed, D3DXVECTOR3* location,
                                          D3DXQUATERNION* orientation, PHYSXMATERIAL* material,
                                          PHYSXCOLLISIONMASK* mask, bool visual) {
    static auto real =
        Real<PHYSXACTOR* (*)(char*, bool, D3DXVECTOR3*, D3DXQUATERNION*, PHYSXMATERIAL*, PHYSXCOLLISIONMASK*,
                             bool)>("_Z29iPhysxActorTriangleMeshCreatePcbP11D3DXVECTOR3P14D3DXQUATERNIONP13PH"
                                    "YSXMATERIALP18PHYSXCOLLISIONMASKb");
    return Spied(
        real, [&](PHYSXACTOR* a) { Made(Op::Actor, a, path, 0, packed); }, path, packed, location,
        orientation, material, mask, visual);
}
SKYDOME* iSkyDomeCreate(TEXTURE2D* texture) {
    static auto real = Real<SKYDOME* (*)(TEXTURE2D*)>("_Z14iSkyDomeCreateP9TEXTURE2D");
    const int source = Source(texture);
    return Spied(
        real, [&](SKYDOME* d) { Made(Op::SkyDome, d, {}, 0, false, source); }, texture);
}
SOUND* iSoundCreate(char* path, bool threeD) {
    static auto real = Real<SOUND* (*)(char*, bool)>("_Z12iSoundCreatePcb");
    return Spied(
        real, [&](SOUND* s) { Made(Op::Sound, s, path, 0, threeD); }, path, threeD);
}
SPRITE* iSpriteCreate(TEXTURE2D* texture, CAMERA* camera) {
    static auto real = Real<SPRITE* (*)(TEXTURE2D*, CAMERA*)>("_Z13iSpriteCreateP9TEXTURE2DP6CAMERA");
    return Spied(
        real, [&](SPRITE* s) { Made(Op::Sprite, s); }, texture, camera);
}
#define FREE(Type, Name, Mangled, FreeOp)                                                                    \
    bool Name(Type*& handle) {                                                                               \
        static auto real = Real<bool (*)(Type*&)>(Mangled);                                                  \
        if (Top()) Freed(FreeOp, handle);                                                                    \
        Inner inner;                                                                                         \
        return real(handle);                                                                                 \
    }
FREE(TEXTURE2D, iTexture2DDestroy, "_Z17iTexture2DDestroyRP9TEXTURE2D", Op::FreeTexture)
FREE(TEXTURECUBE, iTextureCubeDestroy, "_Z19iTextureCubeDestroyRP11TEXTURECUBE", Op::FreeCube)
FREE(MD5MESH, iMeshDestroy, "_Z12iMeshDestroyRP7MD5MESH", Op::FreeMesh)
FREE(PHYSXACTOR, iPhysxActorDestroy, "_Z18iPhysxActorDestroyRP10PHYSXACTOR", Op::FreeActor)
FREE(SKYDOME, iSkyDomeDestroy, "_Z15iSkyDomeDestroyRP7SKYDOME", Op::FreeSkyDome)
FREE(SOUND, iSoundDestroy, "_Z13iSoundDestroyRP5SOUND", Op::FreeSound)
FREE(SPRITE, iSpriteDestroy, "_Z14iSpriteDestroyRP6SPRITE", Op::FreeSprite)
#undef FREE

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The bare loop: the recorded calls made again, straight into the engine.
struct Replay {
    std::vector<void*> made;
    void Run(const std::vector<Call>& calls, size_t from, size_t to) {
        made.resize(calls.size(), nullptr);
        D3DXVECTOR3 origin(0, 0, 0);
        D3DXQUATERNION identity(0, 0, 0, 1);
        for (size_t i = from; i < to; ++i) {
            const Call& c = calls[i];
            char* path = const_cast<char*>(c.path.c_str());
            void*& source = made[c.source < 0 ? i : c.source];
            switch (c.op) {
            case Op::Texture:
                made[i] = iTexture2DCreate(path);
                break;
            case Op::Cube:
                made[i] = iTextureCubeCreate(path);
                break;
            case Op::Mesh:
                made[i] = iMeshCreate(path, c.number);
                break;
            case Op::Actor:
                made[i] = iPhysxActorTriangleMeshCreate(path, c.flag, &origin, &identity,
                                                        drovane::gTrackPhysxMaterial,
                                                        drovane::gTrackCollisionMask, false);
                break;
            case Op::SkyDome:
                made[i] = iSkyDomeCreate(static_cast<TEXTURE2D*>(c.source < 0 ? nullptr : source));
                break;
            case Op::Sound:
                made[i] = iSoundCreate(path, c.flag);
                break;
            case Op::Sprite:
                made[i] = iSpriteCreate(nullptr, drovane::gCamera);
                break;
            case Op::FreeTexture:
                iTexture2DDestroy(reinterpret_cast<TEXTURE2D*&>(source));
                break;
            case Op::FreeCube:
                iTextureCubeDestroy(reinterpret_cast<TEXTURECUBE*&>(source));
                break;
            case Op::FreeMesh:
                iMeshDestroy(reinterpret_cast<MD5MESH*&>(source));
                break;
            case Op::FreeActor:
                iPhysxActorDestroy(reinterpret_cast<PHYSXACTOR*&>(source));
                break;
            case Op::FreeSkyDome:
                iSkyDomeDestroy(reinterpret_cast<SKYDOME*&>(source));
                break;
            case Op::FreeSound:
                iSoundDestroy(reinterpret_cast<SOUND*&>(source));
                break;
            case Op::FreeSprite:
                iSpriteDestroy(reinterpret_cast<SPRITE*&>(source));
                break;
            }
        }
    }
};

// The state machine's branch for the pending request, inside the engine's logic frame, the worker
// stopped as the frame loop stops it around a load or unload.
double GameStep() {
    using namespace drovane;
    if (gWorkerRunning) WorkerThreadStop();
    iKestraneEngine_GameLogic_Begin();
    const auto t0 = Clock::now();
    GameStateUpdate();
    const double ms = Ms(Clock::now() - t0);
    iKestraneEngine_GameLogic_End();
    return ms;
}

double BareStep(Replay& replay, const std::vector<Call>& calls, size_t from, size_t to) {
    iKestraneEngine_GameLogic_Begin();
    const auto t0 = Clock::now();
    replay.Run(calls, from, to);
    const double ms = Ms(Clock::now() - t0);
    iKestraneEngine_GameLogic_End();
    return ms;
}

struct Best {
    double load = 1e30, unload = 1e30;
};
void Keep(Best& best, double load, double unload) {
    best.load = std::min(best.load, load);
    best.unload = std::min(best.unload, unload);
}

void Frames(int n) {
    for (int i = 0; i < n; ++i)
        drovane::GameFrame();
}

} // namespace

int main(int argc, char** argv) {
    using namespace drovane;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("KESTRANE_HEADLESS", "1", 1);
    setenv("KE2_D3D11_BACKEND", "recording", 1);
    std::filesystem::current_path(KE2_RUN_DIR);
    if (!GameStart()) return 1;
    while (!gGameInitialised || gTrackLoadRequest)
        GameFrame();
    Frames(3);

    const int tracks[] = {1, 2, 3, 10};
    struct Recorded {
        std::vector<Call> calls;
        size_t loadEnd = 0; // calls[0, loadEnd) load the track, the rest unload it
    };
    std::map<int, Recorded> recorded;
    std::map<int, Best> gameBest, bareBest;
    for (int round = 0; round <= rounds; ++round) {
        const bool record = round == 0; // the first pass records and is not counted
        for (int track : tracks) {
            // Game: the menu's unload, then the track's load and, after a few frames, its unload.
            gTrackSelected = track;
            gTrackUnloadRequest = 1;
            Frames(1);
            gRecording = record;
            gCalls.clear();
            gMadeBy.clear();
            const double loadMs = GameStep();
            Recorded& r = recorded[track];
            if (record) r.loadEnd = gCalls.size();
            gRecording = false;
            Frames(3);
            gTrackSelected = 0;
            gTrackUnloadRequest = 1;
            gRecording = record;
            const double unloadMs = GameStep();
            gRecording = false;
            if (record) r.calls = gCalls;
            Frames(3); // the menu loads again
            if (!record) Keep(gameBest[track], loadMs, unloadMs);

            // Bare: the same loads, then the same frees.
            Replay replay;
            const double bareLoad = BareStep(replay, r.calls, 0, r.loadEnd);
            const double bareUnload = BareStep(replay, r.calls, r.loadEnd, r.calls.size());
            if (!record) Keep(bareBest[track], bareLoad, bareUnload);
        }
    }
    double game = 0, bare = 0, gameLoads = 0, bareLoads = 0;
    std::printf("best of %d rounds, ms    game: load  unload   bare: load  unload   (calls replayed)\n",
                rounds);
    for (int track : tracks) {
        const Best &g = gameBest[track], &b = bareBest[track];
        std::printf("track %2d               %10.1f %7.1f  %10.1f %7.1f   (%zu)\n", track, g.load, g.unload,
                    b.load, b.unload, recorded[track].calls.size());
        gameLoads += g.load;
        bareLoads += b.load;
        game += g.load + g.unload;
        bare += b.load + b.unload;
    }
    // The game's unload also saves the profile, statistics, lap records, settings and upgrades: file
    // writes, not engine calls, so the bare side has none.
    std::printf("loads alone: game %.1f ms, bare %.1f ms, ratio %.3f\n", gameLoads, bareLoads,
                gameLoads / bareLoads);
    std::printf("all tracks: game %.1f ms, bare %.1f ms\n", game, bare);
    GameShutdown();
    std::printf("ratio: %.3f\n", game / bare);
    return 0;
}
