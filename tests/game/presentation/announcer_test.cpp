// The announcer's line for each event, its gap between lines, the result at the race's end, and
// its silence on the menu track.
#include "sound_fixture.h"

#include "frontend/settings_file.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace drovane;
using namespace soundtest;

// Each test sets the race globals that events are read from, steps AnnouncerUpdate by hand, and
// asks the sound spy which lines were played. What has been said already is kept between updates,
// so a test that needs a fresh announcer destroys and creates its sounds again.
class Announcer : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        gPlayerBike.energy = 200.0f;
        gLapCount = 3;
    }
    // The lines the announcer started since the last clear.
    static std::vector<int> Said() {
        // The list is in ascending line index, whatever order the lines were played in, so an
        // expected list must be in index order too. The position callout is not one of these lines
        // and does not show up here.
        std::vector<int> lines;
        for (int i = 0; i < kAnnouncerLineCount; ++i)
            if (Plays(gAnnouncer.lines[i].sound) > 0) lines.push_back(i);
        return lines;
    }
    // One frame with the gap already passed.
    static std::vector<int> Frame() {
        spy::SoundClear();
        // Only the gap is forced. Which events and pick-ups were already called carries over from
        // earlier updates.
        gAnnouncer.frameCount = gAnnouncer.gap;
        AnnouncerUpdate();
        return Said();
    }
};

TEST_F(Announcer, LinesAreMadeFromTheirFiles) {
    for (int i = 0; i < kAnnouncerLineCount; ++i) {
        char path[300];
        iSoundFilePath(gAnnouncer.lines[i].sound, path);
        EXPECT_NE(std::string(path).find(kAnnouncerFiles[i]), std::string::npos) << path;
    }
    EXPECT_EQ(gAnnouncer.level, 1.1f);
    EXPECT_EQ(gAnnouncer.gap, 120);
    // The count starts level with the gap, so the first event does not have to wait.
    EXPECT_EQ(gAnnouncer.frameCount, 120);
}

TEST_F(Announcer, EachEventSaysItsLine) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::vector<int> lines;
    };
    PlayerBikeRecord& p = gPlayerBike;
    // The setters run after the loop's reset, so gAICount is read at that point; the player's lap
    // is the entry after those of the AI bikes. The two start cases sit on either side of the
    // trigger: 200 - 20 leaves 180 and speaks, 200 - 19 leaves 181 and does not.
    const Case cases[] = {
        {"shield picked up", [&] { p.utility = kShield, p.utilityDuration = 300; }, {kLineShield}},
        {"shield given at respawn", [&] { p.utility = kShield, p.utilityDuration = 180; }, {}},
        {"autopilot", [&] { p.utility = kAutoPilot; }, {kLineAutoPilot}},
        {"double damage", [&] { p.utility = kDoubleDamage; }, {kLineDoubleDamage}},
        {"warp", [&] { p.utility = kWarp; }, {kLineWarp}},
        {"energy critical", [&] { p.energy = 75.0f, gWeaponsEnabled = 1; }, {kLineEnergyCritical}},
        {"low energy without weapons", [&] { p.energy = 10.0f; }, {}},
        {"boost online", [&] { gBoostOnline = 1; }, {kLineBoostOnline}},
        {"weapons online", [&] { gWeaponsOnline = 1; }, {kLineWeaponsOnline}},
        {"start countdown at 180 to go", [&] { gRaceStart.countdownFrames = 20; }, {kLineCountdown}},
        {"start countdown at 181 to go", [&] { gRaceStart.countdownFrames = 19; }, {}},
        {"respawn countdown", [&] { gRespawnEnabled = 1, p.respawnFrames = 240; }, {kLineCountdown}},
        {"respawn countdown without respawns", [&] { p.respawnFrames = 240; }, {}},
        {"final lap", [&] { gBikeLap[gAICount] = 3; }, {kLineFinalLap}},
        {"fusion missile", [&] { p.secondary = kFusionMissile; }, {kLineFusionMissile}},
        {"shox wave", [&] { p.secondary = kShoxWave; }, {kLineShoxWave}},
        {"EM burst", [&] { p.secondary = kEMBurst; }, {kLineEMBurst}},
        {"lancer rail", [&] { p.secondary = kLancerRail; }, {kLineLancerRail}},
        {"autopilot on the final lap",
         [&] { p.utility = kAutoPilot, gBikeLap[gAICount] = 3; },
         {kLineAutoPilot, kLineFinalLap}},
    };
    for (const Case& c : cases) {
        // Every case needs a fresh announcer: the final lap is expected in two of them, yet it is
        // said only once while the same sounds live.
        AnnouncerSoundsDestroy();
        AnnouncerSoundsCreate();
        RaceStateReset();
        gLapCount = 3;
        gRaceStart = RaceStartRecord{};
        gTrack = 1;
        // p is a reference, so this empties the global record itself, the same one the setters
        // write to.
        p = PlayerBikeRecord{};
        p.energy = 200.0f;
        c.set();
        // The whole list is compared, so an extra line fails the case just as a missing one does.
        EXPECT_EQ(Frame(), c.lines) << c.name;
        // The expected volume is the announcer's level of 1.1 times 0.95, which is 1.045.
        for (int line : c.lines)
            EXPECT_NEAR(Last(SoundOp::Volume, gAnnouncer.lines[line].sound), 1.1f * 0.95f, 1e-6f) << c.name;
        // A spoken line restarts the gap count. Silent cases are left out because nothing restarts
        // it there.
        if (!c.lines.empty()) {
            EXPECT_EQ(gAnnouncer.frameCount, 0) << c.name;
        }
    }
}

TEST_F(Announcer, LinesWaitForTheGapAndAPickUpStillHeldIsCalledAfterIt) {
    gPlayerBike.secondary = kShoxWave;
    EXPECT_EQ(Frame(), std::vector<int>{kLineShoxWave});
    gPlayerBike.utility = kDoubleDamage;
    spy::SoundClear();
    // AnnouncerUpdate is called directly because Frame would skip the gap. The spy is cleared once
    // before the loop, so Said covers all 120 updates; the 121st is the first that may speak.
    for (int i = 0; i < 120; ++i)
        AnnouncerUpdate();
    EXPECT_TRUE(Said().empty()) << "within the gap";
    AnnouncerUpdate();
    EXPECT_EQ(Said(), std::vector<int>{kLineDoubleDamage});
    // Once per pick-up: held on, it is not said again; emptied and picked up again, it is.
    EXPECT_TRUE(Frame().empty());
    // The announcer has to see a frame with both slots empty, or the same items set again would
    // look as if they had been held all along.
    gPlayerBike.utility = kUtilityNone;
    gPlayerBike.secondary = kSecondaryNone;
    EXPECT_TRUE(Frame().empty());
    gPlayerBike.utility = kDoubleDamage;
    gPlayerBike.secondary = kShoxWave;
    // Two pick-ups in one frame are both called; the gap separates frames that speak, not lines
    // within a frame.
    EXPECT_EQ(Frame(), (std::vector<int>{kLineDoubleDamage, kLineShoxWave}));
}

TEST_F(Announcer, EnergyCriticalAgainOnlyAfterRecovering) {
    gWeaponsEnabled = 1;
    struct Step {
        float energy;
        // Each step builds on the one before. 75 speaks, and 112.5 is not yet a recovery, as the
        // silent 70 after it shows. 113 is one, so the next 75 speaks again.
        bool says;
    } const steps[] = {{75.0f, true},  {60.0f, false},  {112.5f, false},
                       {70.0f, false}, {113.0f, false}, {75.0f, true}};
    for (const Step& s : steps) {
        gPlayerBike.energy = s.energy;
        EXPECT_EQ(Frame().size(), s.says ? 1u : 0u) << s.energy;
    }
}

TEST_F(Announcer, OncePerRaceLinesStaySaid) {
    gBoostOnline = gWeaponsOnline = 1;
    gBikeLap[gAICount] = 3;
    // Boost online, weapons online and final lap all come in one frame. The globals stay set for
    // the second frame, which must be silent.
    EXPECT_EQ(Frame().size(), 3u);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(Announcer, RaceEndSaysTheResultThenPlacedThenThePosition) {
    for (bool completed : {true, false}) {
        AnnouncerSoundsDestroy();
        AnnouncerSoundsCreate();
        gRacePhase = kRaceFinished;
        gRaceCompleted = completed;
        gBikePosition[gAICount] = 3;
        gRaceResults.resultFrames = 0;
        gAnnouncer.frameCount = 5; // the gap does not hold the result back
        spy::SoundClear();
        AnnouncerUpdate();
        EXPECT_EQ(Said(), std::vector<int>{completed ? kLineGameCompleted : kLineGameOver});
        // The test moves the result clock itself, one frame per update, and clears the spy each
        // time, so a line is pinned to its exact frame: placed at 120, the position at 200.
        for (int t = 1; t <= 200; ++t) {
            gRaceResults.resultFrames = t;
            spy::SoundClear();
            AnnouncerUpdate();
            EXPECT_EQ(Said(), t == 120 ? std::vector<int>{kLinePositionPlaced} : std::vector<int>{}) << t;
            if (t == 200) {
                ASSERT_TRUE(gAnnouncer.calloutCreated);
                std::string made;
                // The callout's sound is made on demand. The spy was cleared in this same step, so
                // a Create found here belongs to update 200, and position 3 must give 3.wav.
                for (const SoundCall& c : spy::gSoundCalls)
                    if (c.op == SoundOp::Create) made = c.path;
                EXPECT_EQ(made, "drovane_res\\sound\\voice_lumo\\HumanPosition\\3.wav");
                EXPECT_NE(gAnnouncer.callout, nullptr);
                EXPECT_EQ(Plays(gAnnouncer.callout), 1);
            }
        }
        // Nothing else is checked while the race is finished.
        gPlayerBike.secondary = kShoxWave;
        // The phase is still finished and Frame has lifted the gap, so only the finished race can
        // be keeping the new pick-up silent.
        EXPECT_TRUE(Frame().empty());
        gRacePhase = 0;
        gPlayerBike.secondary = kSecondaryNone;
    }
}

TEST_F(Announcer, NeverSpeaksOnTheMenuTrack) {
    gTrack = 0;
    gBoostOnline = gWeaponsOnline = 1;
    gPlayerBike.utility = kAutoPilot;
    gPlayerBike.secondary = kLancerRail;
    spy::SoundClear();
    // 400 updates are more than three gaps of 120, so waiting for the gap cannot explain the
    // silence.
    for (int i = 0; i < 400; ++i)
        AnnouncerUpdate();
    EXPECT_TRUE(Said().empty());
}

} // namespace
