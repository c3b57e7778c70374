// Experience from a race result, and the upgrade levels and stats every bike races with.
#include "frontend/upgrades.h"

#include "game/frontend/frontend_fixture.h"

#include <gtest/gtest.h>

using namespace drovane;

namespace {

class Experience : public drovane_test::FrontendTest {
  protected:
    // The player (bike 0 here) finishing at position with kills in mode.
    static PlayerProfileRecord Award(int mode, int position, int kills, bool completed, bool weapons) {
        gGameMode = mode;
        gAICount = 0;
        gBikePosition[0] = position;
        gRaceKills = kills;
        gRaceCompleted = completed;
        gWeaponsEnabled = weapons;
        PlayerProfileRecord p;
        PlayerProfileReset(p);
        RaceXPAward(p);
        return p;
    }
};

} // namespace

TEST_F(Experience, RaceXPByModePositionKillsAndDifficulty) {
    const struct {
        const char* name;
        int mode, position, kills;
        bool completed, weapons;
        int positionXP, raceXP, killXP;
    } cases[] = {
        {"pure race won", 1, 1, 0, true, false, 400, 350, 0}, // factor 0.875 at difficulty 1
        {"pure race not completed", 1, 1, 3, false, false, 0, 0, 0},
        {"weapon race", 2, 1, 4, true, true, 300, 350, 100},
        {"weapon race not completed", 2, 1, 4, false, true, 0, 87, 100},
        {"elimination last", 3, 6, 0, false, false, 0, 0, 0},
        {"elimination second", 3, 2, 0, false, false, 200, 175, 0},
        {"annihilation", 4, 40, 2, true, true, 0, 43, 50},
        {"arena", 5, 1, 1, false, true, 150, 153, 25},
        {"time trial", 0, 1, 5, true, false, 0, 0, 0},
        {"unknown mode", 9, 1, 5, true, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const PlayerProfileRecord p = Award(c.mode, c.position, c.kills, c.completed, c.weapons);
        EXPECT_EQ(p.positionXP, c.positionXP) << c.name;
        EXPECT_EQ(p.raceXP, c.raceXP) << c.name;
        EXPECT_EQ(p.killXP, c.killXP) << c.name;
    }
}

TEST_F(Experience, ALargeAwardRaisesSeveralLevelsFourPointsEach) {
    gAIDifficulty = 4;                                         // factor 2
    const PlayerProfileRecord p = Award(2, 1, 20, true, true); // (300 + 500) x 2 = 1600
    EXPECT_EQ(p.raceXP, 1600);
    // Requirements 50, 148, 246, 345, 443 (levels 0-4, truncated) take 1232; 368 remain toward 541.
    EXPECT_EQ(p.level, 5);
    EXPECT_EQ(p.xp, 368);
    EXPECT_EQ(p.xpRequired, 541);
    EXPECT_EQ(p.pointsEarned, 20);
    EXPECT_EQ(p.points, 20);
    EXPECT_EQ(p.levelGained, 1);

    PlayerProfileRecord top;
    PlayerProfileReset(top);
    top.level = kMaxLevel;
    top.xp = 2999;
    RaceXPAward(top);
    EXPECT_EQ(top.level, kMaxLevel);
    EXPECT_EQ(top.xp, 1337);
    EXPECT_EQ(top.levelGained, 0);

    // Enough for two levels past 29 stops at 30: one level, four points, the capped XP.
    PlayerProfileRecord near;
    PlayerProfileReset(near);
    near.level = kMaxLevel - 1;
    near.xp = 6000; // + 1600: 2901 to reach 30, and still 4699 >= 3000
    RaceXPAward(near);
    EXPECT_EQ(near.level, kMaxLevel);
    EXPECT_EQ(near.points, 4);
    EXPECT_EQ(near.xp, 1337);
    EXPECT_EQ(near.xpRequired, 3000);
}

TEST_F(Experience, BikesRaceWithTheirLevelsAndTheStatsThatFollow) {
    for (int u = 0; u < kUpgradeCount; ++u)
        gUpgradeTables[u].savedLevel = 3;
    UpgradesSave();
    gAICount = 39;
    for (int difficulty : {0, 1, 2, 4}) {
        gAIDifficulty = difficulty;
        UpgradesApply();
        const int ai = difficulty >= 2 ? difficulty - 1 : 0;
        EXPECT_EQ(gUpgradeTables[0].bikeLevel[5], ai) << difficulty;
        EXPECT_EQ(gUpgradeTables[20].bikeLevel[5], 3) << difficulty; // the player's energy systems
        EXPECT_EQ(gUpgradeTables[0].bikeLevel[39], 3);
    }
    EXPECT_FLOAT_EQ(gUpgradeTables[0].stat[0][39], 20.0f);
    EXPECT_FLOAT_EQ(gUpgradeTables[0].stat[1][39], 35.0f);
    EXPECT_FLOAT_EQ(gUpgradeTables[2].stat[0][39], 45.0f);
    EXPECT_FLOAT_EQ(gUpgradeTables[19].stat[0][39], 0.2f);
    EXPECT_FLOAT_EQ(gUpgradeTables[7].stat[0][39], gShoxWaveSpeedMax);
    EXPECT_EQ(gUpgradeTables[23].display[2], 3);

    // Whole frames: lock-on time 90 -> 45 at level 1 is 75.
    gAIDifficulty = 2;
    UpgradesApply();
    EXPECT_FLOAT_EQ(gUpgradeTables[2].stat[0][0], 75.0f);
    EXPECT_FLOAT_EQ(gUpgradeTables[14].stat[0][0], 400.0f);

    // In a network game the computer's bikes keep their difficulty levels for everything.
    gNetServerState = 2;
    gAIDifficulty = 1;
    UpgradesApply();
    EXPECT_EQ(gUpgradeTables[20].bikeLevel[5], 0);
    EXPECT_FLOAT_EQ(gUpgradeTables[20].stat[0][5], 250.0f);
    EXPECT_EQ(gUpgradeTables[20].bikeLevel[39], 3);
}
