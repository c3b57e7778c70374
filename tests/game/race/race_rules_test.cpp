// The race rules of the six modes on a course driven by hand: the session's per-mode settings,
// the start sequence, the timers, elimination, Annihilation's kill target, the results and the
// way back to the menus.
#include "frontend/text_format.h"
#include "game/race/race_fixture.h"
#include "presentation/post_process.h"
#include "race/game_input.h"

#include <gtest/gtest.h>

namespace {

using namespace drovane;
using drovane_test::RaceFixture;

class RaceRules : public RaceFixture {};

TEST_F(RaceRules, SessionSettingsByMode) {
    struct Case {
        int track, mode, aiSelected, netPlayers, speedClass;
        int wantField, wantLaps;
        uint8_t weapons, energy, lapTiming, finishCountdown, byKills, respawn;
    };
    const Case cases[] = {
        {1, kTimeTrial, 20, 0, 0, 0, 99, 0, 1, 1, 0, 0, 1}, // alone: only the player
        {1, kTimeTrial, 20, 3, 0, 3, 99, 0, 1, 1, 0, 0, 1},
        {1, kPureRace, 39, 0, 2, 39, 5, 0, 1, 1, 1, 0, 1},
        {2, kPureRace, 12, 0, 3, 12, 10, 0, 1, 1, 1, 0, 1},
        {3, kWeaponRace, 7, 0, 0, 7, 2, 1, 1, 1, 1, 0, 1},
        {1, kElimination, 30, 0, 0, 5, 5, 0, 1, 1, 0, 0, 0}, // alone: 6 bikes, 5 laps
        {1, kElimination, 30, 8, 0, 8, 8, 0, 1, 1, 0, 0, 0},
        {2, kAnnihilation, 15, 0, 1, 15, 999, 1, 1, 1, 0, 1, 1},
        {10, kDMArena, 39, 0, 0, 39, 999, 1, 1, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        gSpeedClass = c.speedClass;
        Load(c.track, c.mode, c.aiSelected, 0, c.netPlayers);
        const std::string name = std::string(GameModeName(c.mode)) + " on " + std::to_string(c.track);
        EXPECT_EQ(gTrack, c.track) << name;
        EXPECT_EQ(gGameMode, c.mode) << name;
        EXPECT_EQ(gAICount, c.wantField) << name;
        EXPECT_EQ(gLapCount, c.wantLaps) << name;
        EXPECT_EQ(gWeaponPickupsEnabled, c.weapons) << name;
        EXPECT_EQ(GameModeHasWeapons(), c.weapons != 0) << name;
        EXPECT_EQ(gEnergyPickupsEnabled, c.energy) << name;
        EXPECT_EQ(gLapTiming, c.lapTiming) << name;
        EXPECT_EQ(gFinishCountdown, c.finishCountdown) << name;
        EXPECT_EQ(gRankByKills, c.byKills) << name;
        EXPECT_EQ(gRespawnEnabled, c.respawn) << name;
        EXPECT_EQ(gRaceCompleted, 1) << name;
        EXPECT_EQ(gRacePhase, kRaceBeforeStart) << name;
    }
    // The menu track: 30 bikes, no pickups, no respawn, never reversed.
    SetUp();
    Load(0, kWeaponRace, 5, 1);
    EXPECT_EQ(gAICount, 29);
    EXPECT_EQ(gLapCount, 10);
    EXPECT_EQ(gTrackReverse, 0);
    EXPECT_EQ(gWeaponPickupsEnabled + gEnergyPickupsEnabled + gRespawnEnabled, 0);
    EXPECT_EQ(gMenuOpen, 1);
}

TEST_F(RaceRules, TimeLimitsAndKillTargets) {
    const int targets[5] = {5, 7, 10, 12, 15};
    for (int d = 0; d < 5; ++d) {
        SetUp();
        gAIDifficulty = d;
        Load(1, kAnnihilation);
        EXPECT_EQ(gAnnihilation.killTarget, targets[d]) << "difficulty " << d;
        EXPECT_EQ(gRaceTimeRemaining, 10800);
    }
    // Counted down only while racing, in Annihilation and DM Arena; Time Trial never times out.
    struct Case {
        int track, mode, start, afterTenRacingFrames;
    };
    const Case cases[] = {{1, kAnnihilation, 10800, 10790},
                          {10, kDMArena, 18000, 17990},
                          {1, kTimeTrial, 3600, 3600},
                          {1, kPureRace, 3600, 3600}};
    for (const Case& c : cases) {
        SetUp();
        Load(c.track, c.mode);
        EXPECT_EQ(gRaceTimeRemaining, c.start) << GameModeName(c.mode);
        Frame(10); // before the start: no clock
        EXPECT_EQ(gRaceTimeRemaining, c.start) << GameModeName(c.mode);
        Racing();
        Frame(10);
        EXPECT_EQ(gRaceTimeRemaining, c.afterTenRacingFrames) << GameModeName(c.mode);
    }
}

TEST_F(RaceRules, TimeOutEndsTheRaceForEveryBike) {
    Load(10, kDMArena, 3);
    Racing();
    gRaceTimeRemaining = 2;
    Frame(3);
    for (int b = 0; b <= gAICount; ++b)
        EXPECT_EQ(gBikeInRace[b], 0) << b;
    EXPECT_EQ(gRacePhase, kRaceFinished);
}

TEST_F(RaceRules, StartSequence) {
    Load(1, kPureRace);
    // A connected pad's Start in the first 120 frames does nothing.
    gGamepadCount = 1;
    gPadStartClick = 1;
    Frame(120);
    EXPECT_EQ(gRaceStart.introFrames, 120);
    EXPECT_EQ(gRaceStart.startConfirmed, 0);
    gPadStartClick = 0;
    Frame(5);
    EXPECT_EQ(gRaceStart.startConfirmed, 0);
    gPadStartClick = 1;
    Frame();
    gPadStartClick = 0;
    EXPECT_EQ(gRaceStart.startConfirmed, 1);
    EXPECT_EQ(gNetRaceState, 1);
    // The countdown: 200 frames, then racing with the clock running.
    Frame(199);
    EXPECT_EQ(gRacePhase, kRaceBeforeStart);
    EXPECT_EQ(gRaceRunning, 0);
    Frame();
    EXPECT_EQ(gRacePhase, kRaceRacing);
    EXPECT_EQ(gRaceRunning, 1);
    gGamepadCount = 0;
}

TEST_F(RaceRules, WeaponsAndBoostComeOnlineAfterTheirRacingFrames) {
    Load(1, kWeaponRace, 3);
    Racing();
    Frame(599);
    EXPECT_EQ(gWeaponsOnline, 0);
    EXPECT_EQ(gWeaponPickups.active, 0); // no weapon spots before weapons are online
    Frame();
    EXPECT_EQ(gWeaponsOnline, 1);
    Frame();
    EXPECT_EQ(gWeaponPickups.active, 1);
    EXPECT_EQ(gUtilityPickups.active, 1);
    EXPECT_EQ(gBoostOnline, 0);
    // A paused race does not count.
    gRaceRunning = 0;
    Frame(1000);
    EXPECT_EQ(gBoostOnline, 0);
    gRaceRunning = 1;
    Frame(1200 - 601);
    EXPECT_EQ(gBoostOnline, 1);

    // Pure Race: no weapon or utility spots at all.
    SetUp();
    Load(1, kPureRace, 3);
    Racing();
    Frame(700);
    EXPECT_EQ(gWeaponsOnline, 0);
    EXPECT_EQ(gWeaponPickups.active + gUtilityPickups.active, 0);
    EXPECT_EQ(gEnergyPickups.active, 1);
}

// Elimination alone: 6 bikes, 5 laps. Bikes finish each lap in index order from the player down,
// so bike k is the last one every time from round k + 1 on.
TEST_F(RaceRules, EliminationTakesTheLastBikeOutEachTimeTheOthersReachTheNextLap) {
    Load(1, kElimination);
    ASSERT_EQ(gAICount, 5);
    Racing();
    for (int b = gAICount; b >= 0; --b)
        CrossLine(b);
    for (int b = 0; b <= gAICount; ++b)
        ASSERT_EQ(gBikeLap[b], 1) << b;
    for (int round = 0; round < 5; ++round) {
        for (int b = gAICount; b > round; --b) {
            EXPECT_EQ(BikeAt(round).alive, 1) << "round " << round << " before bike " << b;
            DriveLap(b);
        }
        Frame();
        EXPECT_EQ(BikeAt(round).alive, 0) << "round " << round;
        EXPECT_EQ(BikeAt(round).energy, -1.0f);
        EXPECT_EQ(gBikeInRace[round], 0) << "round " << round; // no respawn
        for (int b = round + 1; b <= gAICount; ++b)
            EXPECT_EQ(BikeAt(b).alive, 1) << "round " << round << " bike " << b;
        EXPECT_EQ(gElimination.nextLap, round + 3);
    }
    // The player outlasted everyone and finished above the lap count: the race is won.
    EXPECT_GT(gBikeLap[gAICount], gLapCount);
    EXPECT_EQ(gRacePhase, kRaceFinished);
    EXPECT_EQ(gRaceCompleted, 1);
    EXPECT_EQ(gBikePosition[gAICount], 1);
}

TEST_F(RaceRules, EliminatedPlayerLosesTheGame) {
    Load(1, kElimination);
    Racing();
    for (int b = 0; b <= gAICount; ++b)
        CrossLine(b);
    RankByProgress();
    for (int b = 0; b < gAICount; ++b)
        DriveLap(b);
    Frame(kRankingPeriod);
    EXPECT_EQ(gBikeInRace[gAICount], 0);
    EXPECT_EQ(gRacePhase, kRaceFinished);
    EXPECT_EQ(gRaceCompleted, 0);
}

TEST_F(RaceRules, AnnihilationPlayerOutWithTooFewKillsIsGameOver) {
    struct Case {
        int kills;
        uint8_t completed;
    };
    for (const Case c : {Case{6, 0}, Case{7, 1}}) {
        SetUp();
        gAIDifficulty = 1;
        Load(1, kAnnihilation, 3);
        Racing();
        gPlayerBike.kills = c.kills;
        gRaceTimeRemaining = 1; // the time runs out: everybody leaves
        Frame(kRankingPeriod + 2);
        EXPECT_EQ(gRacePhase, kRaceFinished);
        EXPECT_EQ(gRaceCompleted, c.completed) << c.kills << " kills";
    }
    // Reaching the target ends the player's race (as ranked).
    SetUp();
    gAIDifficulty = 0;
    Load(1, kAnnihilation, 3);
    Racing();
    gPlayerBike.kills = 5;
    Frame(kRankingPeriod + 1);
    EXPECT_EQ(gBikeInRace[gAICount], 0);
    EXPECT_EQ(gRaceCompleted, 1);
}

TEST_F(RaceRules, ResultsThenStartLeavesForTheMenuTrack) {
    Load(2, kPureRace, 3);
    Racing();
    gRaceTimeRemaining = 0;
    gGamepadCount = 1;
    Frame(2);
    EXPECT_EQ(gRaceResults.begun, 1);
    EXPECT_EQ(gPlayerBike.firstControlFrame, 1);
    EXPECT_EQ(gPlayerProfile.xpAwarded, 1);
    EXPECT_EQ(gRaceResults.positionText, PositionOrdinalText(gBikePosition[gAICount]));
    gPadStartClick = 1; // not taken while the results are held
    Frame(360);
    EXPECT_EQ(gRaceResults.resultFrames, 360);
    EXPECT_EQ(gRaceResults.left, 0);
    Frame();
    EXPECT_EQ(gRaceResults.left, 1);
    EXPECT_EQ(gTrackSelected, 0);
    EXPECT_EQ(gLeaveTrackRequest, 1);
    gPadStartClick = 0;
    gGamepadCount = 0;
    gLeaveTrackRequest = 0;
}

TEST(PositionOrdinalText, Table) {
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                 {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                 {22, "22nd"}, {23, "23rd"}, {31, "31st"}, {32, "32nd"},
                                                 {33, "33rd"}, {40, "40th"}, {0, "0th"},   {-1, "-1th"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(PositionOrdinalText(n), text) << n;
}

} // namespace
