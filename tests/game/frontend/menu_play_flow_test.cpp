// The play screens driven in the running game by keys and the mouse, headless, through the run
// tree's files: a single-player race chosen, started, finished on the autopilot and its results
// kept in the profile; an upgrade bought with the mouse; the pause menu in a race.
#include "frontend/menu.h"
#include "frontend/menu_play.h"
#include "frontend/network_game.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "menu_driver.h"
#include "presentation/music.h"
#include "presentation/showroom.h"
#include "print_spy.h"
#include "race/bike_movement.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace drovane;

namespace {

// Printed in any colour (the upgrade status is black on its panel).
bool Printed(const std::string& text) {
    for (const printspy::Print& p : printspy::gPrints)
        if (p.text == text) return true;
    return false;
}

class PlayMenus : public drovane_test::MenuDriver {
  protected:
    void SetUp() override {
        ReturningPlayerSetUp("Tester");
    }
    void ToMainMenu() {
        ToMenu();
        ASSERT_TRUE(OnScreen(kScreenMain, 300)) << "screen " << gMenuScreen;
    }
    // Start pressed once the race asks for it (after the track's intro).
    static bool PressStart() {
        const bool asked = Until(
            [] {
                const bool shown = !printspy::Of("Press Start").empty();
                printspy::Clear();
                return shown;
            },
            1200);
        Press(SDLK_RETURN);
        return asked;
    }
    // Frames until the given track is loaded and running its frames.
    static bool OnTrack(int track, int limit = 900) {
        return Until([track] { return gTrack == track && !gTrackLoadRequest && !gTrackUnloadRequest; },
                     limit);
    }
};

TEST_F(PlayMenus, SinglePlayerRaceFinishedOnTheAutopilotAndTheProfileKept) {
#ifdef DROVANE_SANITIZED
    GTEST_SKIP() << "a whole race is minutes long under the sanitizers; the release build runs it";
#endif
    ToMainMenu();
    ASSERT_TRUE(Choose(1)); // "Single Player"
    ASSERT_TRUE(OnScreen(kScreenSinglePlayer));
    EXPECT_EQ(gMenuLabels[0], "Start");
    EXPECT_EQ(gMenuLabels[7], "Back");

    ASSERT_TRUE(Adjust(1, SDLK_RIGHT, [] { return gGameModeSelected == kPureRace; }));
    ASSERT_TRUE(Adjust(2, SDLK_RIGHT, [] { return gTrackSelected == 2; }));
    ASSERT_TRUE(Adjust(3, SDLK_RIGHT, [] { return gTrackReverse == 1; }));
    ASSERT_TRUE(Adjust(4, SDLK_RIGHT, [] { return gSpeedClass == 1; }));
    // The field: held Left runs the count down to its least.
    ASSERT_TRUE(Focus(5));
    Key(SDLK_LEFT, true);
    EXPECT_TRUE(Until([] { return gAICountSelected == 7; }, 400));
    Key(SDLK_LEFT, false);
    ASSERT_TRUE(Adjust(6, SDLK_LEFT, [] { return gAIDifficulty == 0; }));
    Frames(1);
    EXPECT_EQ(gMenuValues[5], "7");

    const PlayerProfileRecord before = gPlayerProfile;
    const int lap = LapRecordIndex(2, 1, 1);
    ASSERT_GE(lap, 0);
    ASSERT_TRUE(Choose(0)); // "Start"
    EXPECT_EQ(gMenuOpen, 0);
    ASSERT_TRUE(OnTrack(2));
    EXPECT_EQ(gTrackReverse, 1);
    EXPECT_EQ(gSpeedClass, 1);
    EXPECT_EQ(gAICount, 7);
    EXPECT_EQ(gGameMode, kPureRace);
    gLapCount = 1;
    gPlayerAutopilot = 1;
    ASSERT_TRUE(PressStart());
    ASSERT_TRUE(Until(
        [] {
            printspy::Clear();
            return gRacePhase == kRaceFinished;
        },
        200 * 60));
    // The results, then Start leaves for the menu track.
    ASSERT_TRUE(Until(
        [] { return !printspy::Of("Press Start").empty() && !printspy::Of("XP - Total").empty(); }, 1200));
    EXPECT_FALSE(printspy::Of("Pure Race").empty());
    Press(SDLK_RETURN);
    gPlayerAutopilot = 0;
    ASSERT_TRUE(OnTrack(0));
    ASSERT_TRUE(OnScreen(kScreenMain, 300)) << "screen " << gMenuScreen;

    // The race is in the profile, in memory and in its files.
    EXPECT_EQ(gPlayerProfile.wins + gPlayerProfile.losses, before.wins + before.losses + 1);
    EXPECT_GT(gPlayerProfile.playTime, before.playTime);
    EXPECT_LT(gPlayerProfile.lapRecords[lap], kNoLapRecord);
    PlayerProfileRecord saved;
    PlayerProfileReset(saved);
    PlayerStatsLoad(saved);
    LapRecordsLoad(saved);
    EXPECT_EQ(saved.wins, gPlayerProfile.wins);
    EXPECT_EQ(saved.playTime, gPlayerProfile.playTime);
    EXPECT_FLOAT_EQ(saved.lapRecords[lap], gPlayerProfile.lapRecords[lap]);

    // The Statistics screen shows the new totals.
    ASSERT_TRUE(Choose(4));
    ASSERT_TRUE(OnScreen(kScreenStatistics));
    Frames(1);
    char text[64];
    std::snprintf(text, sizeof text, "%d / %d", gPlayerProfile.wins, gPlayerProfile.losses);
    EXPECT_EQ(gMenuValues[2], text);
}

TEST_F(PlayMenus, AnUpgradeBoughtWithTheMouseShowsItsLevel) {
    // A player of level 8 with 2 points and Damage of the Lancer Rail at level 1.
    gPlayerProfile.level = 8;
    gPlayerProfile.points = 2;
    PlayerStatsSave(gPlayerProfile);
    gUpgradeTables[12].savedLevel = 1;
    UpgradesSave();
    ToMainMenu();
    ASSERT_EQ(gPlayerProfile.points, 2);
    ASSERT_TRUE(Choose(0)); // "Upgrades"
    ASSERT_TRUE(OnScreen(kScreenUpgrades));
    EXPECT_EQ(gShowroomBuilt, 1);
    EXPECT_EQ(gUpgradesMusicPlaying, 1);
    ASSERT_TRUE(Focus(5)); // "Lancer Rail"
    Frames(1);
    printspy::Clear();
    Frames(1);
    EXPECT_TRUE(Printed("Upgrade"));
    EXPECT_FALSE(printspy::Of("Increases Damage by:").empty());
    EXPECT_FALSE(printspy::Of("33").empty()); // Damage at level 1

    // Line 0 is the Damage line: its status sits at x + 15 of row 0.
    const float y = gMenuRowPosition[0][1];
    PointAt(2.5f, y + 0.4f);
    EXPECT_EQ(gMenuCursor, 5); // pointing at an upgrade line moves no focus
    Click();
    EXPECT_EQ(gUpgradeTables[12].savedLevel, 2);
    EXPECT_EQ(gPlayerProfile.points, 0);
    printspy::Clear();
    Frames(1);
    EXPECT_FALSE(printspy::Of("66").empty()); // the display value of level 2
    // Line 0's level sprite is the one of level 2.
    for (int level = 0; level < 4; ++level)
        EXPECT_EQ(iSpriteImposterIsShown(gMenuSprites.upgradeLevel[level], 0), level == 2) << level;
    EXPECT_TRUE(Printed("Level 15+"));
    EXPECT_FALSE(Printed("Upgrade"));
    Click(); // nothing left to spend
    EXPECT_EQ(gUpgradeTables[12].savedLevel, 2);

    // Back to the main menu and out of the game: the level is in upgrades.bin.
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(OnScreen(kScreenMain));
    EXPECT_EQ(gShowroomBuilt, 0);
    ASSERT_TRUE(Choose(6));                         // "Exit"
    EXPECT_FALSE(Until([] { return false; }, 600)); // the loop ends
    gUpgradeTables[12].savedLevel = 0;
    UpgradesLoad();
    EXPECT_EQ(gUpgradeTables[12].savedLevel, 2);
}

TEST_F(PlayMenus, PauseMenuResumesTheRaceAndQuitsToTheMenuTrack) {
    ToMainMenu();
    gGameModeSelected = kPureRace;
    gAICountSelected = 7;
    ASSERT_TRUE(Choose(1));
    ASSERT_TRUE(OnScreen(kScreenSinglePlayer));
    ASSERT_TRUE(Choose(0));
    ASSERT_TRUE(OnTrack(1));
    ASSERT_TRUE(PressStart());
    ASSERT_TRUE(Until([] { return gRacePhase == kRaceRacing; }, 600));
    Frames(30);

    Press(SDLK_p);
    ASSERT_TRUE(OnScreen(kScreenPaused));
    EXPECT_EQ(gPaused, 1);
    EXPECT_EQ(gMenuLabels[0], "Resume");
    ASSERT_TRUE(Choose(0));
    EXPECT_EQ(gMenuOpen, 0);
    // The bike stays held for 55 frames after the menu closed.
    ASSERT_TRUE(Until([] { return gPaused == 0; }, 120));
    EXPECT_GE(gMenuClosedFrames, kMenuResumeFrames);
    EXPECT_EQ(gTrack, 1);

    Frames(10);
    Press(SDLK_p);
    ASSERT_TRUE(OnScreen(kScreenPaused));
    ASSERT_TRUE(Choose(3)); // "Exit"
    ASSERT_TRUE(OnTrack(0));
    ASSERT_TRUE(OnScreen(kScreenMain, 300)) << "screen " << gMenuScreen;
}

TEST_F(PlayMenus, LanJoinShowsNoConnectionAndAnEmptyAddressKeepsTheLastOne) {
    ToMainMenu();
    ASSERT_TRUE(Choose(2)); // "Multi Player"
    ASSERT_TRUE(OnScreen(kScreenMultiPlayer));
    EXPECT_EQ(gMenuLabels[0], "MasterSrv Offline"); // no master server here
    Choose(0);
    Frames(40);
    EXPECT_EQ(gMenuScreen, kScreenMultiPlayer);
    ASSERT_TRUE(Choose(3)); // "Lan - Join"
    ASSERT_TRUE(OnScreen(kScreenNetworkClient));
    Frames(1);
    EXPECT_EQ(gMenuValues[0], "No Connection");
    EXPECT_EQ(gMenuValues[1], "192.168.0.1");

    // The address typed anew; then emptied, which Enter turns back into the last one.
    ASSERT_TRUE(Choose(1));
    ASSERT_EQ(gMenuTextEntry, 1);
    Key(SDLK_BACKSPACE, true);
    EXPECT_TRUE(Until([] { return gLanAddress[0] == '\0'; }, 200));
    Key(SDLK_BACKSPACE, false);
    Type("10.0.0.7");
    EXPECT_STREQ(gLanAddress, "10.0.0.7");
    Press(SDLK_ESCAPE); // inert while typing
    EXPECT_EQ(gMenuScreen, kScreenNetworkClient);
    Press(SDLK_RETURN);
    EXPECT_EQ(gMenuTextEntry, 0);
    ASSERT_TRUE(Choose(1));
    Key(SDLK_BACKSPACE, true);
    EXPECT_TRUE(Until([] { return gLanAddress[0] == '\0'; }, 200));
    Key(SDLK_BACKSPACE, false);
    Press(SDLK_RETURN);
    EXPECT_EQ(gMenuTextEntry, 0);
    EXPECT_STREQ(gLanAddress, "10.0.0.7");

    // Connect asks for a connection; with no host answering, the client gives up after its
    // 240 work ticks and the row reads "No Connection" again.
    ASSERT_TRUE(Choose(0));
    EXPECT_TRUE(Until([] { return gNetClientState == 0; }, 900));
    Frames(1);
    EXPECT_EQ(gMenuValues[0], "No Connection");
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(OnScreen(kScreenMultiPlayer));
    ASSERT_TRUE(Choose(4)); // "Back"
    ASSERT_TRUE(OnScreen(kScreenMain));
}

} // namespace
