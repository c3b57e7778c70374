// The engine started headless (SDL's dummy audio device) with a race track's sound sets made as a
// track load makes them: sound barrier, music, bike set, weapon set, announcer. The bikes are
// fresh records; the spy's log starts empty.
#pragma once
#include "presentation_fixture.h"
#include "sound_spy.h"

#include "presentation/announcer.h"
#include "presentation/game_sounds.h"
#include "presentation/music.h"
#include "race/race_camera.h"
#include "race/race_rules.h"
#include "race/weapons.h"

#include <chrono>
#include <thread>

namespace soundtest {

using spy::SoundCall;
using spy::SoundOp;

inline float Last(SoundOp op, const SOUND* s, float otherwise = -1.0f) {
    SoundCall c;
    return spy::LastSound(op, s, c) ? c.a : otherwise;
}
inline int Plays(const SOUND* s) {
    return spy::SoundCount(SoundOp::Play, s);
}
inline bool Looped(const SOUND* s) {
    SoundCall c;
    return spy::LastSound(SoundOp::Play, s, c) && c.flag;
}

// The engine's stop reaches the voice on the audio device's own thread: a stopped sound reads as
// playing until the device's next pass.
inline bool Silent(SOUND* s, double seconds = 1.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (iSoundPlaying(s)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class SoundTest : public presentationtest::PresentationTest {
  protected:
    void SetUp() override {
        PresentationTest::SetUp();
        using namespace drovane;
        GameAudioGlobalsInit();
        gPlayerBike = PlayerBikeRecord{};
        gPlayerBike.bikeIndex = gAICount;
        for (int i = 0; i < kAIBikeSlots; ++i) {
            gAIBikes[i] = AIBikeRecord{};
            gAIBikes[i].bikeIndex = i;
        }
        gCameraState = CameraStateRecord{};
        FlyingShotsClear();
        for (ExplosionEntry& e : gExplosions)
            e = ExplosionEntry{};
        Load(1);
    }
    void TearDown() override {
        drovane::GameSoundsDestroy();
        drovane::gWeaponPickupsEnabled = 0;
        PresentationTest::TearDown();
    }
    // The sound part of a track load.
    static void Load(int track) {
        using namespace drovane;
        gTrack = track;
        gWeaponPickupsEnabled = 1;
        SoundBarrierSoundsCreate();
        MusicCreate();
        if (gTrack > 0) BikeSoundsCreate();
        if (GameModeHasWeapons()) WeaponSoundsCreate();
        AnnouncerSoundsCreate();
        spy::SoundClear();
    }
};

} // namespace soundtest
