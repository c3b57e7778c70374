// The menu framework and its widgets in the running game: the animation phases and the inert
// inputs of a screen change, hovering, each widget's range, step, wrap and text, the text entry,
// the pause menu's rows and the optimiser's step down on a slow machine.
#include "KestraneEngine2.h"
#include "frontend/display_modes.h"
#include "frontend/menu.h"
#include "frontend/menu_widgets.h"
#include "frontend/player_profile.h"
#include "frontend/race_names.h"
#include "frontend/settings_file.h"
#include "frontend/ui_colour.h"
#include "game/frontend/menu_events.h"
#include "game/frontend/print_spy.h"
#include "race/bike_records.h"
#include "race/engine_lock.h"
#include "race/race_camera.h"
#include "race/race_state.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace drovane;
using drovane_test::MenuEvents;

class Menu : public MenuEvents {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        gFirstRun = 0;
        SettingsSave();
    }
    // The widget's frame with a key held down through it, as a screen's idle frame calls it.
    static std::string WithKey(SDL_Keycode key, const std::function<std::string()>& widget) {
        if (key) Key(key, true);
        std::string text = widget();
        if (key) Key(key, false);
        return text;
    }
};

// A screen change takes 30 frames out and 30 in; selects during them do nothing. The open step
// comes first, the phases follow in their order and the title fades in with the rows.
TEST_F(Menu, AScreenChangeIsThirtyFramesOutThenThirtyInWithInertInputs) {
    ToMenu();
    ASSERT_TRUE(On(kScreenMain, 150));
    EXPECT_EQ(gMenuOpening, 0);
    EXPECT_GT(gMenuTitleColour[3], 0.85f);
    for (int row = 0; row < 7; ++row)
        EXPECT_NEAR(gMenuRowPosition[row][1], 7.0f - 2.0f * row - (row == 6 ? 1.0f : 0.0f), 0.05f) << row;
    while (gMenuCursor != 3)
        Press(SDLK_DOWN);
    Key(SDLK_RETURN, true);
    ASSERT_TRUE(Frames(1));
    Key(SDLK_RETURN, false);
    ASSERT_EQ(gMenuScreen, kScreenSettings);
    ASSERT_EQ(gMenuLeaving, 1);
    struct Phase {
        int frame; // after the choice
        uint8_t entering, idle, leaving;
        int counter;
    };
    const Phase phases[] = {
        {1, 0, 0, 1, 1},  {30, 0, 0, 1, 30}, {31, 1, 0, 0, 0},
        {32, 1, 0, 0, 1}, {61, 1, 0, 0, 30}, {62, 0, 1, 0, 0},
    };
    int frame = 0;
    for (const Phase& p : phases) {
        for (; frame < p.frame; ++frame) {
            // Enter on Video's row (0) every other frame: none of them may act.
            Key(SDLK_RETURN, frame % 2 == 0);
            ASSERT_TRUE(Frames(1));
        }
        EXPECT_EQ(gMenuEntering, p.entering) << p.frame;
        EXPECT_EQ(gMenuIdle, p.idle) << p.frame;
        EXPECT_EQ(gMenuLeaving, p.leaving) << p.frame;
        EXPECT_EQ(gMenuTransitionFrames, p.counter) << p.frame;
        EXPECT_EQ(gMenuScreen, kScreenSettings) << p.frame;
    }
    Key(SDLK_RETURN, false);
    EXPECT_EQ(gMenuTitle, "Settings");
    EXPECT_EQ(gMenuCursor, 0);
    Press(SDLK_RETURN);
    EXPECT_EQ(gMenuScreen, kScreenVideo) << "idle again: the select acts";
}

// An idle main menu's drawing: the title centred in the size-30 entry, the rows, the status line's
// captions and values (the name printed as data, not as a format), the master server's state in its
// colour; on the Video screen the slider thumb's opaque black shadow.
TEST_F(Menu, TheMenuDrawsItsTitleRowsStatusLineAndShadowedThumbs) {
    std::strcpy(gPlayerName, "%s%n%d");
    SettingsSave();
    ToMenu();
    ASSERT_TRUE(On(kScreenMain, 150));
    printspy::Clear();
    ASSERT_TRUE(Frames(1));
    const auto title = printspy::Of("Drovane");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_TRUE(title[0].centred);
    EXPECT_FLOAT_EQ(title[0].x, -12.0f);
    EXPECT_FLOAT_EQ(title[0].y, 10.0f);
    EXPECT_FLOAT_EQ(title[0].size, MenuTextSize(30));
    const auto row = printspy::Of("Single Player");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_FALSE(row[0].centred);
    EXPECT_NEAR(row[0].x, -13.0f, 0.01f);
    EXPECT_NEAR(row[0].y, 5.0f, 0.01f);
    EXPECT_FLOAT_EQ(row[0].colour[0], 1.0f) << "white off the focus";
    struct Status {
        std::string text;
        float x, y;
    };
    const Status status[] = {
        {"Name:", -8.0f, 11.4f},
        {"%s%n%d", -8.0f, 10.9f},
        {"Level:", -5.0f, 11.4f},
        {" " + std::to_string(gPlayerProfile.level), -5.0f, 10.9f},
        {std::to_string(gPlayerProfile.xp) + " / " + std::to_string(gPlayerProfile.xpRequired), -3.5f, 10.9f},
        {"Points:", -0.5f, 11.4f},
        {" " + std::to_string(gPlayerProfile.points), -0.5f, 10.9f},
        {"Master Server:", 2.5f, 11.4f},
    };
    for (const Status& s : status) {
        int found = 0;
        for (const printspy::Print& p : printspy::Of(s.text))
            if (std::abs(p.x - s.x) < 1e-4f && std::abs(p.y - s.y) < 1e-4f) {
                ++found;
                EXPECT_FLOAT_EQ(p.size, MenuTextSize(14)) << s.text;
            }
        EXPECT_EQ(found, 1) << s.text;
    }
    const auto failed = printspy::Of("Failed");
    ASSERT_EQ(failed.size(), 1u) << "no master server in this test";
    EXPECT_FLOAT_EQ(failed[0].colour[1], 0.3f);

    gMenuScreen = kScreenVideo;
    gMenuLeaving = 1;
    ASSERT_TRUE(On(kScreenVideo, 60));
    printspy::Clear();
    ASSERT_TRUE(Frames(1));
    const float y = gMenuRowPosition[1][1] - 0.5f; // Gamma's thumb
    int shadows = 0, thumbs = 0;
    for (const printspy::Print& p : printspy::gPrints) {
        if (p.text != "|" || std::abs(p.y - y) > 0.05f) continue;
        const bool black = p.colour[0] == 0 && p.colour[1] == 0 && p.colour[2] == 0;
        if (black) {
            ++shadows;
            EXPECT_FLOAT_EQ(p.colour[3], 1.0f) << "an opaque shadow";
        } else {
            ++thumbs;
        }
    }
    EXPECT_EQ(shadows, 1);
    EXPECT_EQ(thumbs, 1);
    const auto fps = printspy::Of("fps: 60");
    ASSERT_EQ(fps.size(), 1u);
    EXPECT_FLOAT_EQ(fps[0].colour[1], 1.0f) << "green at 60";
}

// The mouse moves the focus only when it moved, never while the left button is held, never onto
// an empty row; on the Upgrades screen the rows end at x -9.5.
TEST_F(Menu, HoverFollowsAMovedPointerOverRowsOnly) {
    ToMenu();
    ASSERT_TRUE(On(kScreenMain, 150));
    const float x = gMenuRowPosition[0][0];
    PointAt(x + 1.0f, gMenuRowPosition[4][1]);
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(gMenuCursor, 4);
    Press(SDLK_UP); // the keys move it; the pointer standing still does not take it back
    ASSERT_TRUE(Frames(3));
    EXPECT_EQ(gMenuCursor, 3);
    // Held right of the select zone (x -6.5), where a press is no select.
    PointAt(-5.0f, gMenuRowPosition[3][1]);
    ASSERT_TRUE(Frames(1));
    Button(true);
    ASSERT_TRUE(Frames(1));
    PointAt(-5.0f, gMenuRowPosition[1][1]);
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(gMenuCursor, 3) << "held button";
    Button(false);
    PointAt(x + 11.5f, gMenuRowPosition[1][1] + 0.9f);
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(gMenuCursor, 1) << "the box reaches x + 12 and 0.95 either side";
    PointAt(x + 1.0f, gMenuHome[1] - 7 * gMenuRowSpacing);
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(gMenuCursor, 1) << "row 7 has no label";

    gMenuScreen = kScreenUpgrades;
    ASSERT_TRUE(On(kScreenUpgrades));
    const int focused = gMenuCursor;
    const int other = focused == 0 ? 1 : 0;
    ASSERT_FALSE(gMenuLabels[other].empty());
    PointAt(-9.0f, gMenuRowPosition[other][1]);
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(gMenuCursor, focused) << "an upgrade line is not a row";
    PointAt(-10.0f, gMenuRowPosition[other][1]);
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(gMenuCursor, other);
}

// Each widget's step, ends, clamp of an out-of-range value and text, one frame each with the
// row focused (the first call brings a loaded value into range before anything indexes with it).
TEST_F(Menu, WidgetsStepWithinTheirRangesAndShowTheirTexts) {
    ToMenu();
    WorkerThreadStop();
    gMenuIdle = 1;
    gMenuCursor = 0;
    struct Case {
        const char* name;
        std::function<void()> set;
        SDL_Keycode key;
        std::function<std::string()> widget;
        std::function<double()> value;
        double expected;
        const char* text;
    };
    int rating = 0;
    uint8_t flag = 0;
    const Case cases[] = {
        {"gamma up", [] { gGamma = 1.0f; }, SDLK_RIGHT, [] { return GammaWidget(0); }, [] { return gGamma; },
         1.02, "  0"},
        {"gamma top", [] { gGamma = 1.4f; }, SDLK_RIGHT, [] { return GammaWidget(0); }, [] { return gGamma; },
         1.4, "+ 5"},
        {"gamma bottom", [] { gGamma = 0.6f; }, SDLK_LEFT, [] { return GammaWidget(0); },
         [] { return gGamma; }, 0.6, "- 5"},
        {"gamma loaded high", [] { gGamma = 3.0f; }, 0, [] { return GammaWidget(0); }, [] { return gGamma; },
         1.4, "+ 5"},
        {"music at max", [] { gVolumeMusic = 0.7f; }, SDLK_RIGHT, [] { return MusicVolumeWidget(0); },
         [] { return gVolumeMusic; }, 0.7, "Max"},
        {"music off, text of the value before", [] { gVolumeMusic = 0.0f; }, SDLK_RIGHT,
         [] { return MusicVolumeWidget(0); }, [] { return gVolumeMusic; }, 0.05, "Disabled"},
        {"music half", [] { gVolumeMusic = 0.35f; }, 0, [] { return MusicVolumeWidget(0); },
         [] { return gVolumeMusic; }, 0.35, "5"},
        {"sfx at max", [] { gVolumeFx = 0.95f; }, SDLK_RIGHT, [] { return VolumeWidget(0, gVolumeFx); },
         [] { return gVolumeFx; }, 0.95, "Max"},
        {"ai count top", [] { gAICountSelected = 39; }, SDLK_RIGHT, [] { return AICountWidget(0); },
         [] { return gAICountSelected; }, 39, "39"},
        {"ai count bottom", [] { gAICountSelected = 7; }, SDLK_LEFT, [] { return AICountWidget(0); },
         [] { return gAICountSelected; }, 7, "7"},
        {"ai count forced in", [] { gAICountSelected = 80; }, 0, [] { return AICountWidget(0); },
         [] { return gAICountSelected; }, 39, "39"},
        {"difficulty top", [] { gAIDifficulty = 4; }, SDLK_RIGHT, [] { return AIDifficultyWidget(0); },
         [] { return gAIDifficultyFactor; }, 1.2f, "@-'-,--"},
        {"difficulty loaded below", [] { gAIDifficulty = -3; }, 0, [] { return AIDifficultyWidget(0); },
         [] { return gAIDifficultyFactor; }, 0.6f, "Easy"},
        {"speed class", [] { gSpeedClass = 3; }, SDLK_RIGHT, [] { return SpeedClassWidget(0); },
         [] { return gSpeedClass; }, 3, "1000cc - Infinity"},
        {"menu colour loaded out of range", [] { gMenuColourIndex = 99; }, 0,
         [] { return MenuColourWidget(0); }, [] { return gMenuColourIndex; }, 2, "Green"},
        {"menu colour down", [] { gMenuColourIndex = 1; }, SDLK_LEFT, [] { return MenuColourWidget(0); },
         [] { return gMenuTint[0]; }, 1.2f, "Orange"},
        {"game mode top", [] { gGameModeSelected = 5; }, SDLK_RIGHT, [] { return GameModeWidget(0); },
         [] { return gGameModeSelected; }, 5, "DM Arena"},
        {"track top", [] { gGameModeSelected = 0, gTrackSelected = 2; }, SDLK_RIGHT,
         [] { return TrackWidget(0); }, [] { return gTrackSelected; }, 2, "Silence"},
        {"arena jumps to 10", [] { gGameModeSelected = 5, gTrackSelected = 1; }, 0,
         [] { return TrackWidget(0); }, [] { return gTrackSelected; }, 10, "Arena - Rez"},
        {"arena has no track 11", [] { gGameModeSelected = 5, gTrackSelected = 10; }, SDLK_RIGHT,
         [] { return TrackWidget(0); }, [] { return gTrackSelected; }, 10, "Arena - Rez"},
        {"leaving the arena goes to 1", [] { gGameModeSelected = 2, gTrackSelected = 10; }, 0,
         [] { return TrackWidget(0); }, [] { return gTrackSelected; }, 1, "Zezev Peaks"},
        {"reverse inverts", [] { gTrackReverse = 1; }, SDLK_RIGHT, [] { return ReverseWidget(0); },
         [] { return gTrackReverse; }, 0, "Normal"},
        {"reverse inverts left too", [] { gTrackReverse = 0; }, SDLK_LEFT, [] { return ReverseWidget(0); },
         [] { return gTrackReverse; }, 1, "Reversed"},
        {"camera preset loaded high", [] { gCameraPreset = 9; }, 0, [] { return CameraPresetWidget(0); },
         [] { return gCameraState.preset; }, 3, "Internal"},
        {"region has one value", [] { gRegion = 0; }, SDLK_RIGHT, [] { return RegionWidget(0); },
         [] { return gRegion; }, 0, "Global Test"},
        {"rating top", [&] { rating = 10; }, SDLK_RIGHT, [&] { return RatingWidget(0, rating); },
         [&] { return rating; }, 10, "10 | DoziRureda!"},
        {"rating average", [&] { rating = 5; }, SDLK_LEFT, [&] { return RatingWidget(0, rating); },
         [&] { return rating; }, 4, "4 | Average"},
        {"rating bottom", [&] { rating = 0; }, SDLK_LEFT, [&] { return RatingWidget(0, rating); },
         [&] { return rating; }, 0, "0 | Poor"},
        {"toggle, text of the value before", [&] { flag = 0; }, SDLK_RIGHT,
         [&] { return ToggleWidget(0, flag); }, [&] { return flag; }, 1, "Off"},
        {"toggle shown only", [&] { flag = 1; }, SDLK_LEFT, [&] { return ToggleWidget(0, flag, true); },
         [&] { return flag; }, 1, "Enabled"},
        {"bike colour top", [] { gBikeColourHue = 359.9f; }, SDLK_RIGHT, [] { return BikeColourWidget(0); },
         [] { return gBikeColourHue; }, 359.9f, "360"},
        {"anisotropy off", [] { gAnisotropyEnable = 0; }, SDLK_RIGHT, [] { return AnisotropyWidget(0); },
         [] { return gAnisotropyEnable; }, 0, "Off"},
        {"anisotropy level", [] { gAnisotropyEnable = 1, gAnisotropyLevel = 8; }, 0,
         [] { return AnisotropyWidget(0); }, [] { return gAnisotropyLevel; }, 8, "x8"},
    };
    for (const Case& c : cases) {
        c.set();
        RaceNamesUpdate();
        const std::string text = WithKey(c.key, c.widget);
        EXPECT_NEAR(c.value(), c.expected, 1e-5) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    // The resolution steps through the adapter's list on the menu track only, and asks for the
    // optimiser again.
    const DisplayModeRecord modes = gDisplayModes;
    gDisplayModes.widths = {800, 1024};
    gDisplayModes.heights = {600, 768};
    gDisplayModes.modeCount = 2;
    gDisplayModes.current = 0;
    gTrack = 1;
    EXPECT_EQ(WithKey(SDLK_RIGHT, [] { return ResolutionWidget(0); }), "800x600");
    EXPECT_EQ(gOptimiserState[0], kOptimiserIdle) << "a race track is loaded";
    gTrack = 0;
    EXPECT_EQ(WithKey(SDLK_RIGHT, [] { return ResolutionWidget(0); }), "1024x768");
    EXPECT_EQ(gOptimiserState[0], kOptimiserMustRun);
    EXPECT_EQ(WithKey(SDLK_RIGHT, [] { return ResolutionWidget(0); }), "1024x768");
    gDisplayModes = modes;
    gOptimiserState[0] = kOptimiserIdle;

    // The bike colour follows a changed hue on the next frame: converted, and the bike told.
    gBikeColourHue = 120.0f;
    gPlayerBike.colourDirty = 0;
    WithKey(SDLK_RIGHT, [] { return BikeColourWidget(0); });
    float rgb[3];
    ColourFromHue(120.0f, 0.68f, 1.1f, rgb);
    EXPECT_FLOAT_EQ(gPersonalColour[0], rgb[0]);
    EXPECT_FLOAT_EQ(gPersonalColour[1], rgb[1]);
    EXPECT_EQ(gPlayerBike.colourDirty, 1);
    gPlayerBike.colourDirty = 0;
    EXPECT_EQ(BikeColourWidget(0), "125");
    EXPECT_EQ(gPlayerBike.colourDirty, 1) << "the step is applied a frame later";

    // A widget off the focus shows its value but takes no keys.
    gMenuCursor = 1;
    gGamma = 1.0f;
    EXPECT_EQ(WithKey(SDLK_RIGHT, [] { return GammaWidget(0); }), "  0");
    EXPECT_FLOAT_EQ(gGamma, 1.0f);
}

// The drag: with the left button held in the focused row's grab zone the value follows the
// pointer along the slider, clamped; outside the zone nothing happens. The thumb eases toward its
// place along the 2-unit slider.
TEST_F(Menu, ASliderDragSetsTheValueUnderThePointer) {
    ToMenu();
    WorkerThreadStop();
    gMenuIdle = 1;
    gMenuCursor = 0;
    const float x0 = gMenuRowPosition[0][0];
    Button(true);
    struct Drag {
        float pointerX;
        float gamma;
    };
    const Drag drags[] = {
        {x0 + 6.0f, 1.0f}, {x0 + 5.0f, 0.6f}, {x0 + 3.5f, 0.6f}, {x0 + 8.5f, 1.4f}, {x0 + 2.5f, 1.4f}};
    for (const Drag& d : drags) {
        gMenuPointer[0] = d.pointerX;
        GammaWidget(0);
        EXPECT_NEAR(gGamma, d.gamma, 1e-5f) << d.pointerX - x0;
    }
    Button(false);
    gMenuPointer[0] = x0 + 5.0f;
    GammaWidget(0);
    EXPECT_NEAR(gGamma, 1.4f, 1e-5f) << "released";
    gMenuSliderFill[0] = 0.0f;
    for (int i = 0; i < 200; ++i)
        GammaWidget(0);
    EXPECT_NEAR(gMenuSliderFill[0], gMenuSliderWidth, 1e-3f);
    EXPECT_EQ(gMenuSliderShown[0], 1);
}

// The text entry: Select opens it, at most 15 characters are taken, Backspace removes, Enter ends
// it; an empty name becomes "Player", an empty address keeps the one before the entry.
TEST_F(Menu, TextEntryTakesFifteenCharactersAndEndsOnEnter) {
    ToMenu();
    WorkerThreadStop();
    gMenuIdle = 1;
    gMenuCursor = 0;
    std::string text = "abc";
    auto frame = [&](const char* fallback) { text = TextEntryWidget(0, text, fallback); };
    auto press = [&](SDL_Keycode key, const char* fallback) {
        Key(key, true);
        frame(fallback);
        Key(key, false);
        frame(fallback);
    };
    press('x', "Player");
    EXPECT_EQ(text, "abc") << "not typing yet";
    press(SDLK_RETURN, "Player");
    ASSERT_EQ(gMenuTextEntry, 1);
    EXPECT_EQ(gInputLocked, 1) << "select and back are blocked";
    for (char c = 'd'; c <= 'q'; ++c)
        press(c, "Player");
    EXPECT_EQ(text, "abcdefghijklmno");
    press(SDLK_BACKSPACE, "Player");
    EXPECT_EQ(text, "abcdefghijklmn");
    for (int i = 0; i < 20; ++i)
        press(SDLK_BACKSPACE, "Player");
    EXPECT_EQ(text, "");
    press(SDLK_RETURN, "Player");
    EXPECT_EQ(gMenuTextEntry, 0);
    EXPECT_EQ(text, "Player");

    text = "10.0.0.7";
    press(SDLK_RETURN, nullptr);
    ASSERT_EQ(gMenuTextEntry, 1);
    for (int i = 0; i < 10; ++i)
        press(SDLK_BACKSPACE, nullptr);
    press(SDLK_RETURN, nullptr);
    EXPECT_EQ(text, "10.0.0.7") << "an empty address keeps the one before";
}

// The pause menu on a race track: Settings and back return to it, Resume frees the bike 55 frames
// after the menu closed, Restart is refused on a network client and reloads the track otherwise,
// Exit while hosting tells the clients to leave and goes back to the menu track.
TEST_F(Menu, PauseMenuResumesRestartsAndExits) {
    ToMenu();
    gAICountSelected = 7; // the smallest field: the race itself is not under test
    Switch(1);
    // The start confirmed, the countdown run: the race is on and P pauses it.
    auto race = [] {
        for (int i = 0; i < 3000 && gRacePhase != 1; ++i) {
            Key(SDLK_RETURN, i % 2 == 0);
            ASSERT_TRUE(Frames(1));
        }
        Key(SDLK_RETURN, false);
        ASSERT_EQ(gRacePhase, 1);
    };
    auto pause = [] {
        Press(SDLK_p);
        ASSERT_EQ(gPaused, 1);
        ASSERT_EQ(gMenuOpen, 1);
        gPlayerBikeEnabled = 0;
    };
    race();
    pause();
    ASSERT_TRUE(On(kScreenPaused));
    EXPECT_EQ(gMenuLabels[3], "Exit");
    Press(SDLK_UP);
    EXPECT_EQ(gMenuCursor, 3) << "wraps";
    Press(SDLK_DOWN);
    Press(SDLK_DOWN);
    Press(SDLK_RETURN); // Settings
    ASSERT_TRUE(On(kScreenSettings));
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(On(kScreenPaused));

    Press(SDLK_RETURN); // Resume
    EXPECT_EQ(gMenuOpen, 0);
    int frames = 1;
    while (gPaused && frames < 100) {
        ASSERT_EQ(gPlayerBikeEnabled, 0);
        ASSERT_TRUE(Frames(1));
        ++frames;
    }
    EXPECT_EQ(gPaused, 0);
    EXPECT_EQ(gPlayerBikeEnabled, 1);
    EXPECT_NEAR(frames, kMenuResumeFrames + 1, 2);

    pause();
    ASSERT_TRUE(On(kScreenPaused));
    while (gMenuCursor != 2)
        Press(SDLK_DOWN);
    gNetClientState = 2;
    Press(SDLK_RETURN);
    EXPECT_EQ(gMenuOpen, 1) << "no restart on a client";
    EXPECT_EQ(gRestartRequest, 0);
    gNetClientState = 0;
    Press(SDLK_RETURN);
    EXPECT_EQ(gRestartRequest, 1);
    EXPECT_EQ(gMenuOpen, 0);
    ASSERT_TRUE(Until([] { return gTrackLoadRequest == 0 && gRestartRequest == 0 && gMenuOpening; }, 400));
    EXPECT_EQ(gTrack, 1);

    race();
    pause();
    ASSERT_TRUE(On(kScreenPaused));
    while (gMenuCursor != 3)
        Press(SDLK_DOWN);
    gNetServerState = 2;
    Key(SDLK_RETURN, true);
    ASSERT_TRUE(Frames(1));
    Key(SDLK_RETURN, false);
    EXPECT_EQ(gNetRaceState, -1);
    EXPECT_EQ(gTrackSelected, 0);
    gNetServerState = 0;
    ASSERT_TRUE(Until([] { return gTrack == 0 && gTrackLoadRequest == 0; }, 400));
    ASSERT_TRUE(On(kScreenMain));
}

// The main menu refuses Multi Player while the optimiser is bypassed and says why; the Video
// screen's Force Bypass sets that, and a resolution change asks for the optimiser again.
TEST_F(Menu, ForceBypassTurnsMultiPlayerOff) {
    ToMenu();
    ASSERT_TRUE(On(kScreenMain));
    EXPECT_EQ(gMenuValues[2], "");
    gMenuScreen = kScreenVideo;
    gMenuLeaving = 1;
    ASSERT_TRUE(On(kScreenVideo));
    while (gMenuCursor != 7)
        Press(SDLK_UP);
    Press(SDLK_RETURN);
    EXPECT_EQ(gOptimiserBypass, 1);
    EXPECT_EQ(gOptimiserState[0], kOptimiserIdle);
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(On(kScreenSettings));
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(On(kScreenMain));
    EXPECT_EQ(gMenuValues[2], "Off (GFX bypass)");
    Press(SDLK_DOWN);
    Press(SDLK_DOWN);
    ASSERT_EQ(gMenuCursor, 2);
    Press(SDLK_RETURN);
    ASSERT_TRUE(Frames(40));
    EXPECT_EQ(gMenuScreen, kScreenMain);
}

// The optimiser from its start at the best preset: each window of 60 settling and 120 measured
// frames ends in a step down while the average stays under 55, and the run ends at 55 or more or
// on the lowest preset; readings of 0 (no second counted yet) hold it without counting.
TEST_F(Menu, TheOptimiserStepsDownWhileTheFrameRateStaysLow) {
    ToMenu();
    WorkerThreadStop();
    constexpr int kWindow = kOptimiserSettleFrames + kOptimiserMeasureFrames;
    struct Case {
        const char* name;
        std::vector<int> windows; // the frame rate of each window
        int state, preset;
        uint8_t glow, hbao;
    };
    const Case cases[] = {
        {"fast", {60}, kOptimiserIdle, 0, 1, 1},
        {"at the target", {55}, kOptimiserIdle, 0, 1, 1},
        {"one step", {54}, kOptimiserRunning, 1, 1, 0},
        {"one step, then fast", {40, 58}, kOptimiserIdle, 1, 1, 0},
        {"three steps", {30, 30, 30}, kOptimiserRunning, 3, 0, 0},
        {"to the lowest and done", {20, 20, 20, 20, 20}, kOptimiserIdle, 4, 0, 0},
        {"no second counted", {0, 0, 0}, kOptimiserRunning, 0, 1, 1},
    };
    for (const Case& c : cases) {
        gOptimiserBypass = 1;
        OptimiserStart();
        EXPECT_EQ(gHbaoEnable, 1) << c.name;
        for (int rate : c.windows)
            for (int f = 0; f < kWindow; ++f)
                OptimiserStep(rate);
        EXPECT_EQ(gOptimiserState[0], c.state) << c.name;
        EXPECT_EQ(gOptimiserState[1], c.preset) << c.name;
        EXPECT_EQ(gGlowEnable, c.glow) << c.name;
        EXPECT_EQ(gHbaoEnable, c.hbao) << c.name;
        EXPECT_EQ(gOptimiserBypass, c.state == kOptimiserIdle ? 0 : 1)
            << c.name << ": a finished run clears the bypass";
    }
    // A window one frame short decides nothing yet.
    OptimiserStart();
    for (int f = 0; f < kWindow - 1; ++f)
        OptimiserStep(30);
    EXPECT_EQ(gOptimiserState[1], 0);
    OptimiserStep(30);
    EXPECT_EQ(gOptimiserState[1], 1);
    OptimiserBypass();
    EXPECT_EQ(gOptimiserState[0], kOptimiserIdle);
}

} // namespace
