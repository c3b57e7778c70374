// The music per track, its fade under the sound barrier, and the Upgrades screen's piece.
#include "sound_fixture.h"

#include "frontend/settings_file.h"

#include <string>
#include <vector>

namespace {

using namespace drovane;
using namespace soundtest;

// The tests call the music functions directly on the headless engine and compare the game's
// globals with the calls the sound spy logged. The fixture has already loaded track 1 and emptied
// the log, so a track piece exists at the start. Tests that need another track destroy the current
// sounds first, then clear the log so that only the calls under test are read.
class Music : public SoundTest {};

TEST_F(Music, EachTrackCreatesItsPiecesAndPlaysTheTrackPieceLooping) {
    struct Case {
        int track;
        std::vector<std::string> files;
    } const cases[] = {
        {0, {"morvel_empire.ogg", "tq_nullvoid.ogg"}},
        {1, {"morvel_neighb.ogg"}},
        {2, {"tq_level1.ogg"}},
        {3, {"wz_terraform.ogg"}},
        {10, {"brontal_electrov3.ogg"}},
        {11, {}},
    };
    for (const Case& c : cases) {
        GameSoundsDestroy();
        spy::SoundClear();
        gTrack = c.track;
        // At half fade, a piece started at the full music volume would fail the volume check
        // below.
        gMusicFade = 0.5f;
        MusicCreate();
        std::vector<std::string> made;
        for (const SoundCall& call : spy::gSoundCalls)
            if (call.op == SoundOp::Create) {
                EXPECT_FALSE(call.flag) << call.path;
                EXPECT_NE(call.sound, 0) << call.path;
                // Without a backslash, npos + 1 wraps to 0 and the whole path is kept.
                made.push_back(call.path.substr(call.path.rfind('\\') + 1));
            }
        EXPECT_EQ(made, c.files) << c.track;
        EXPECT_EQ(gMusicUpgrades != nullptr, c.track == 0);
        if (c.files.empty()) {
            EXPECT_EQ(gMusic, nullptr);
            continue;
        }
        EXPECT_TRUE(Looped(gMusic));
        EXPECT_NEAR(Last(SoundOp::Volume, gMusic), 0.5f * gVolumeMusic, 1e-6f);
    }
}

TEST_F(Music, FadeStepsTowardTheBarrierLevelAndBack) {
    // A step covers a share of the distance left: 1/45 toward 1, or 1/12 toward 0.1 under the
    // barrier, so 1.0 falls to 0.925.
    struct Step {
        bool barrier;
        float from, to;
    } const steps[] = {
        {false, 0.0f, 1.0f / 45}, {false, 0.5f, 0.5f + 0.5f / 45}, {true, 1.0f, 1.0f - 0.9f / 12},
        {true, 0.1f, 0.1f},       {false, 0.1f, 0.1f + 0.9f / 45},
    };
    for (const Step& s : steps) {
        gSoundBarrierActive = s.barrier;
        gMusicFade = s.from;
        MusicFadeStep();
        EXPECT_NEAR(gMusicFade, s.to, 1e-6f) << s.barrier << " from " << s.from;
        EXPECT_NEAR(Last(SoundOp::Volume, gMusic), s.to * gVolumeMusic, 1e-6f);
    }
    // Pausing does not fade the music.
    gSoundBarrierActive = 0;
    gRacePaused = 1;
    gMusicFade = 1.0f;
    MusicFadeStep();
    EXPECT_EQ(gMusicFade, 1.0f);
    gRacePaused = 0;
}

TEST_F(Music, UpgradesPieceGivesWayToTheMenuMusicOnlyWhilePlaying) {
    GameSoundsDestroy();
    gTrack = 0;
    Load(0);
    UpgradesMusicStop();
    EXPECT_EQ(spy::gSoundCalls.size(), 0u) << "nothing to restore";
    gUpgradesMusicPlaying = 1;
    iSoundStop(gMusic);
    iSoundPlay(gMusicUpgrades, 0, true);
    // Drops the staged calls, so the looped play found below must come from UpgradesMusicStop.
    spy::SoundClear();
    UpgradesMusicStop();
    EXPECT_EQ(spy::SoundCount(SoundOp::Stop, gMusicUpgrades), 1);
    EXPECT_TRUE(Looped(gMusic));
    EXPECT_EQ(gUpgradesMusicPlaying, 0);
    // The release frees both pieces of the menu track.
    GameSoundsDestroy();
    EXPECT_EQ(gMusic, nullptr);
    EXPECT_EQ(gMusicUpgrades, nullptr);
}

} // namespace
