// The main, pause and settings screens driven in the running game with SDL key and mouse events,
// through the run tree's real files: the first start's forced screens and name entry, every
// settings screen reached and left by keys and by the mouse, and each change kept across a restart.
#include "KestraneEngine2.h"
#include "frontend/display_modes.h"
#include "frontend/menu.h"
#include "frontend/menu_widgets.h"
#include "frontend/settings_file.h"
#include "game/frontend/menu_events.h"
#include "race/engine_lock.h"
#include "race/race_state.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {

using namespace drovane;
using drovane_test::MenuEvents;

class MenuScreens : public MenuEvents {
  protected:
    std::string SettingsPath() const { return files_ + "/drovane_res/settings/settings.bin"; }
    std::vector<char> SettingsBytes() const {
        std::ifstream in(SettingsPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Leaves by the main menu's Exit: the unload saves the settings and the loop ends.
    void ExitGame() {
        ASSERT_TRUE(On(kScreenMain));
        Choose(6);
        EXPECT_EQ(gExitRequest, 1);
        bool running = true;
        for (int i = 0; i < 400 && running; ++i)
            running = Frames(1);
        EXPECT_FALSE(running) << "the exit leaves the track and ends the loop";
        GameShutdown();
        started_ = false;
    }
    // The program started again over the same folder, standing on the menu.
    void Restart() {
        gExitRequest = 0;
        RaceStateReset();
        SettingsDefaultsSet();
        ToMenu();
    }
};

// No settings file: the Video screen asks for the optimiser and refuses Back; the optimiser runs
// with the cursor held on Apply; Apply leads to Personalise, where the name is typed (at most 15
// characters) and Back is refused until its row ends the first run on the main menu.
TEST_F(MenuScreens, FirstStartRunsTheOptimiserThenTakesTheNameThenOpensTheMainMenu) {
    ASSERT_FALSE(std::filesystem::exists(SettingsPath()));
    ToMenu();
    ASSERT_TRUE(On(kScreenVideo));
    EXPECT_EQ(gFirstRun, 1);
    EXPECT_EQ(gOptimiserState[0], kOptimiserMustRun);
    EXPECT_EQ(gMenuValues[8], "Run Optimiser");
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(Frames(40));
    EXPECT_EQ(gMenuScreen, kScreenVideo) << "Back is refused during the first run";

    Choose(8);
    EXPECT_EQ(gOptimiserState[0], kOptimiserRunning);
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(gMenuLabels[8], "Please Wait");
    EXPECT_EQ(gMenuLabels[7], "");
    EXPECT_EQ(gMenuValues[8], "Optimiser Running");
    Press(SDLK_UP);
    EXPECT_EQ(gMenuCursor, 8);
    ASSERT_TRUE(Until([] { return gOptimiserState[0] == kOptimiserIdle; }, 600));
    EXPECT_EQ(gOptimiserBypass, 0);
    // At 60 frames a second the best preset stays.
    EXPECT_EQ(gGlowEnable, 1);
    EXPECT_EQ(gFxaaEnable, 1);
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(gMenuLabels[8], "Apply");

    Choose(8);
    ASSERT_TRUE(On(kScreenPersonalise));
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(Frames(40));
    EXPECT_EQ(gMenuScreen, kScreenPersonalise);

    ASSERT_EQ(gMenuCursor, 0);
    Press(SDLK_RETURN);
    ASSERT_EQ(gMenuTextEntry, 1);
    for (int i = 0; i < 6; ++i)
        Press(SDLK_BACKSPACE);
    EXPECT_STREQ(gPlayerName, "");
    Type("abcdefghijklmnopq"); // 17
    EXPECT_STREQ(gPlayerName, "abcdefghijklmno");
    Press(SDLK_ESCAPE); // typing: no way out but Enter
    Press(SDLK_DOWN);
    EXPECT_EQ(gMenuScreen, kScreenPersonalise);
    EXPECT_EQ(gMenuCursor, 0);
    Press(SDLK_RETURN);
    EXPECT_EQ(gMenuTextEntry, 0);
    EXPECT_EQ(gMenuValues[0], "abcdefghijklmno");

    Choose(4);
    EXPECT_EQ(gFirstRun, 0);
    ASSERT_TRUE(On(kScreenMain));
    EXPECT_EQ(gMenuTitle, "Drovane");
    ExitGame();
    ASSERT_TRUE(std::filesystem::exists(SettingsPath()));
    EXPECT_EQ(std::filesystem::file_size(SettingsPath()), sizeof(SettingsFileRecord));

    Restart();
    ASSERT_TRUE(On(kScreenMain)) << "the first run is over";
    EXPECT_STREQ(gPlayerName, "abcdefghijklmno");
}

// Settings and each of its five screens reached and left again, once by keys (Enter, Escape) and
// once by the mouse (a click on the row, then on the screen's last row).
TEST_F(MenuScreens, EachSettingsScreenIsReachedAndLeftByKeysAndByTheMouse) {
    gFirstRun = 0;
    SettingsSave();
    ToMenu();
    ASSERT_TRUE(On(kScreenMain));
    // Inputs count from the first idle frame: no settling wanted here.
    auto Reached = [](int screen) { return On(screen, 1); };
    struct Screen {
        int row, screen, lastRow;
        const char* title;
    };
    const Screen screens[] = {{0, kScreenVideo, 8, "Video"},
                              {1, kScreenAudio, 3, "Audio"},
                              {2, kScreenAiOptions, 2, "Ai Options"},
                              {3, kScreenPersonalise, 4, "Personalise"},
                              {4, kScreenControls, 3, "Controls"}};
    for (bool mouse : {false, true}) {
        if (mouse)
            ClickRow(3);
        else
            Choose(3);
        ASSERT_TRUE(Reached(kScreenSettings)) << mouse;
        for (const Screen& s : screens) {
            if (mouse)
                ClickRow(s.row);
            else
                Choose(s.row);
            ASSERT_TRUE(Reached(s.screen)) << s.title << " " << mouse;
            EXPECT_EQ(gMenuTitle, s.title);
            if (mouse)
                ClickRow(s.lastRow);
            else
                Press(SDLK_ESCAPE);
            ASSERT_TRUE(Reached(kScreenSettings)) << s.title << " " << mouse;
        }
        if (mouse)
            ClickRow(5);
        else
            Press(SDLK_ESCAPE);
        ASSERT_TRUE(Reached(kScreenMain)) << mouse;
    }
}

// Every settings screen reached from the main menu and left again, by keys and by the mouse, each
// with a change; after a restart every change is back, and the next save writes the same 1,249
// bytes.
TEST_F(MenuScreens, EverySettingsScreenByKeysAndMouseKeepsItsChangesAcrossARestart) {
    gFirstRun = 0;
    SettingsSave();
    ToMenu();
    ASSERT_TRUE(On(kScreenMain));
    EXPECT_EQ(gMenuCursor, 0);

    Choose(3); // Settings, by keys
    ASSERT_TRUE(On(kScreenSettings, 150));
    EXPECT_EQ(gMenuLabels[5], "Back");
    EXPECT_NEAR(gMenuRowPosition[4][1] - gMenuRowPosition[5][1], 3.0f, 0.02f) << "Back sits one lower";

    Choose(0); // Video
    ASSERT_TRUE(On(kScreenVideo));
    EXPECT_EQ(gMenuValues[1], "  0");
    Focus(1);
    Press(SDLK_RIGHT);
    Press(SDLK_RIGHT);
    EXPECT_NEAR(gGamma, 1.02f, 1e-5f);
    const uint8_t glow = gGlowEnable;
    Focus(6);
    Press(SDLK_RIGHT); // the optimiser's switches are shown only
    EXPECT_EQ(gGlowEnable, glow);
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(On(kScreenSettings));

    ClickRow(1); // Audio, by the mouse
    ASSERT_TRUE(On(kScreenAudio));
    Focus(0);
    Press(SDLK_RIGHT);
    EXPECT_NEAR(gVolumeMusic, 0.60f, 1e-5f);
    Focus(1);
    Press(SDLK_LEFT);
    EXPECT_NEAR(gVolumeFx, 0.90f, 1e-5f);
    Focus(2); // HitSounds dragged to its left end
    PointAt(gMenuRowPosition[0][0] + 4.0f, gMenuRowPosition[2][1]);
    Button(true);
    ASSERT_TRUE(Frames(2));
    Button(false);
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(gMenuCursor, 2) << "no hover while the button is held";
    EXPECT_FLOAT_EQ(gVolumeHitSounds, 0.0f);
    EXPECT_EQ(gMenuValues[2], "Disabled");
    ClickRow(3); // Apply
    ASSERT_TRUE(On(kScreenSettings));

    Choose(2); // Ai Options
    ASSERT_TRUE(On(kScreenAiOptions));
    Focus(1);
    Press(SDLK_RIGHT);
    EXPECT_EQ(gAIDifficulty, 2);
    EXPECT_FLOAT_EQ(gAIDifficultyFactor, 1.0f);
    EXPECT_EQ(gMenuValues[1], "Hard");
    Choose(2);
    ASSERT_TRUE(On(kScreenSettings));

    ClickRow(3); // Personalise
    ASSERT_TRUE(On(kScreenPersonalise));
    Focus(1);
    Press(SDLK_RIGHT);
    EXPECT_FLOAT_EQ(gBikeColourHue, 6.0f);
    Focus(2);
    Press(SDLK_RIGHT);
    EXPECT_EQ(gMenuColourIndex, 1);
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(gMenuValues[2], "Blue");
    EXPECT_FLOAT_EQ(gMenuTint[2], 1.3f);
    Focus(3);
    Press(SDLK_RIGHT);
    EXPECT_EQ(gCameraPreset, 1);
    EXPECT_EQ(gMenuCameraView, 5);
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(On(kScreenSettings));

    Choose(4); // Controls
    ASSERT_TRUE(On(kScreenControls));
    EXPECT_TRUE(iSpriteIsShown(gMenuSprites.keyboardPicture));
    EXPECT_FALSE(iSpriteIsShown(gMenuSprites.padPicture));
    Focus(2);
    EXPECT_TRUE(iSpriteIsShown(gMenuSprites.padPicture));
    Press(SDLK_LEFT);
    EXPECT_EQ(gPadVibration, 0);
    ClickRow(3); // Back
    ASSERT_TRUE(On(kScreenSettings));
    ClickRow(5); // Back
    ASSERT_TRUE(On(kScreenMain));

    ExitGame();
    const std::vector<char> saved = SettingsBytes();
    ASSERT_EQ(saved.size(), sizeof(SettingsFileRecord));

    Restart();
    EXPECT_NEAR(gGamma, 1.02f, 1e-5f);
    EXPECT_NEAR(gVolumeMusic, 0.60f, 1e-5f);
    EXPECT_NEAR(gVolumeFx, 0.90f, 1e-5f);
    EXPECT_FLOAT_EQ(gVolumeHitSounds, 0.0f);
    EXPECT_EQ(gAIDifficulty, 2);
    EXPECT_FLOAT_EQ(gBikeColourHue, 6.0f);
    EXPECT_EQ(gMenuColourIndex, 1);
    EXPECT_FLOAT_EQ(gMenuTint[2], 1.3f);
    EXPECT_EQ(gCameraPreset, 1);
    EXPECT_EQ(gPadVibration, 0);
    ExitGame();
    EXPECT_EQ(SettingsBytes(), saved);
}

} // namespace
