// Where the effect updates (the sound mixes among them) run: on the main thread with MultiThreading
// 0, on the worker with 1, and never while the main thread is inside the engine's end-of-frame or
// render calls. This program's own definitions of a few exports note the calling thread, then call
// the library's.
#include "KestraneEngine2.h"
#include "game/race/game_fixture.h"
#include "presentation/bike_particles.h"
#include "race/bike_movement.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "sound_spy.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

enum Effect { kBurstGravity, kCollisionPlace, kFlameScale, kImposterCull, kSoundVolume, kEffectKinds };
const char* const kEffectNames[kEffectKinds] = {"burst gravity", "collision place", "flame scale", "imposter cull",
                                                "sound volume"};

std::thread::id gMainThread;
std::atomic<bool> gCounting{false};
std::atomic<bool> gMainInEngine{false};
std::atomic<int> gOnMain[kEffectKinds], gOnWorker[kEffectKinds];
std::atomic<int> gOverlaps{0};

void Note(Effect e) {
    if (!gCounting) return;
    if (std::this_thread::get_id() == gMainThread) {
        ++gOnMain[e];
    } else {
        ++gOnWorker[e];
        if (gMainInEngine) ++gOverlaps;
    }
}

template <class F> F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The main thread's own engine calls, marked while they run.
struct MainCall {
    MainCall() { gMainInEngine = std::this_thread::get_id() == gMainThread; }
    ~MainCall() { gMainInEngine = false; }
};

} // namespace

void iParticleGravitySet(PARTICLE* p, D3DXVECTOR3* g) {
    Note(kBurstGravity);
    static auto real = Real<void (*)(PARTICLE*, D3DXVECTOR3*)>("_Z19iParticleGravitySetP8PARTICLEP11D3DXVECTOR3");
    real(p, g);
}
void iParticleCTGLocationSet(PARTICLE_CTG* group, D3DXVECTOR3* at) {
    Note(kCollisionPlace);
    static auto real =
        Real<void (*)(PARTICLE_CTG*, D3DXVECTOR3*)>("_Z23iParticleCTGLocationSetP12PARTICLE_CTGP11D3DXVECTOR3");
    real(group, at);
}
void iMeshImposterScaleSet(MD5MESH* mesh, int i, D3DXVECTOR3* scale, bool parts) {
    Note(kFlameScale);
    static auto real = Real<void (*)(MD5MESH*, int, D3DXVECTOR3*, bool)>(
        "_Z21iMeshImposterScaleSetP7MD5MESHiP11D3DXVECTOR3b");
    real(mesh, i, scale, parts);
}
void iMeshImposterDistanceBasedGroupAutoCulling(MD5MESH* mesh, D3DXVECTOR3* eye, float distance, int count,
                                                bool parts) {
    Note(kImposterCull);
    static auto real = Real<void (*)(MD5MESH*, D3DXVECTOR3*, float, int, bool)>(
        "_Z42iMeshImposterDistanceBasedGroupAutoCullingP7MD5MESHP11D3DXVECTOR3fib");
    real(mesh, eye, distance, count, parts);
}
void iKestraneEngine_GameLogic_End() {
    MainCall mark;
    static auto real = Real<void (*)()>("_Z29iKestraneEngine_GameLogic_Endv");
    real();
}
void iKestraneEngine_Render() {
    MainCall mark;
    static auto real = Real<void (*)()>("_Z22iKestraneEngine_Renderv");
    real();
}

namespace {

using namespace drovane;

class EffectsThread : public drovane_test::GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(EffectsThread, UpdatesRunOnTheWorkerOnlyInMultiThreadingAndNeverBesideTheFramesEngineCalls) {
    const bool worker = GetParam() != 0;
    MultiThreading = static_cast<uint8_t>(GetParam());
    gMainThread = std::this_thread::get_id();
    RaceEnter(kPureRace, 2);
    IntroSkip();
    ASSERT_TRUE(Frames(30));
    for (int e = 0; e < kEffectKinds; ++e)
        gOnMain[e] = gOnWorker[e] = 0;
    gOverlaps = 0;
    // The sound spy of this program sees the mixes' calls.
    spy::gSoundCallSeen = [](spy::SoundOp op) {
        if (op == spy::SoundOp::Volume) Note(kSoundVolume);
    };
    constexpr int kFrames = 120;
    gCounting = true;
    ASSERT_TRUE(Frames(kFrames));
    gCounting = false;
    spy::gSoundCallSeen = nullptr;
    spy::SoundClear();
    for (int e = 0; e < kEffectKinds; ++e) {
        const int here = worker ? gOnWorker[e] : gOnMain[e], there = worker ? gOnMain[e] : gOnWorker[e];
        EXPECT_GT(here, 0) << kEffectNames[e];
        EXPECT_EQ(there, 0) << kEffectNames[e];
    }
    // Every frame's request is served: one burst update for each of the 40 bikes a frame, give or
    // take the pass under way when counting stopped.
    const int bursts = worker ? gOnWorker[kBurstGravity] : gOnMain[kBurstGravity];
    EXPECT_GE(bursts, kMaxBikes * (kFrames - 2));
    EXPECT_LE(bursts, kMaxBikes * (kFrames + 1));
    // The sound mixes run in the same pass: the sound barrier alone sets its three volumes a frame.
    const int volumes = worker ? gOnWorker[kSoundVolume] : gOnMain[kSoundVolume];
    EXPECT_GE(volumes, 3 * (kFrames - 2));
    EXPECT_EQ(gOverlaps, 0);
}

INSTANTIATE_TEST_SUITE_P(MultiThreading, EffectsThread, ::testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "On" : "Off"; });

} // namespace
