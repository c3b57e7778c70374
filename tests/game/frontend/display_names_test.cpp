// The UI scale and text sizes that follow the display mode, and the race display names.
#include "frontend/display_modes.h"
#include "frontend/race_names.h"

#include "game/frontend/frontend_fixture.h"

#include <gtest/gtest.h>

using namespace drovane;

namespace {

class DisplayAndNames : public drovane_test::FrontendTest {};

// The mode count is taken from the widths alone, so a caller must pass as many heights as widths;
// `current` is an index into both.
DisplayModeRecord Modes(std::vector<int> widths, std::vector<int> heights, int current) {
    DisplayModeRecord r;
    r.modeCount = static_cast<int>(widths.size());
    r.widths = widths;
    r.heights = heights;
    r.current = current;
    return r;
}

} // namespace

// The scale runs in a straight line from 0.6 at height 480 to 1.4 at 1080: height 720 gives 0.6 +
// 240/600 * 0.8 = 0.92. The expected aspect values agree with 1 + (16/9 - width/height), so
// 1024x768 gives 1 + 1.7778 - 1.3333 = 1.4444 and a 16:9 mode gives 1.
TEST_F(DisplayAndNames, TheUIScaleAndTextSizesFollowTheCurrentModesHeight) {
    const struct {
        int width, height;
        float scale, aspect;
    } cases[] = {{1920, 1080, 1.4f, 1.0f},
                 {1280, 720, 0.92f, 1.0f},
                 {1024, 768, 0.984f, 1.4444f},
                 {640, 400, 0.6f, 1.1777f}}; // the scale is clamped below 480
    for (const auto& c : cases) {
        // The case sits at index 1 behind an 800x600 entry, so reading mode 0 by mistake would
        // give 0.76 and miss every expected scale.
        DisplayModeRecord r = Modes({800, c.width}, {600, c.height}, 1);
        UIScaleUpdate(r);
        EXPECT_NEAR(gUIScale, c.scale, 1e-5f) << c.width << "x" << c.height;
        EXPECT_NEAR(gAspectOffset, c.aspect, 1e-4f) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(gTextSizes[0], 12 * c.scale);
        EXPECT_FLOAT_EQ(gTextSizes[11], 36 * c.scale);
    }
    // Mode 0 when the display was not found; the back buffer when there are no modes at all.
    DisplayModeRecord r = Modes({1920, 1280}, {1080, 720}, 0);
    UIScaleUpdate(r);
    EXPECT_NEAR(gUIScale, 1.4f, 1e-5f);
    DisplayModeRecord none = Modes({}, {}, 0);
    UIScaleUpdate(none);
    EXPECT_NEAR(gUIScale, iFloatInterpolate(static_cast<float>(iDisplayHeight()), 480, 1080, 0.6f, 1.4f),
                1e-5f);
    // The reset drops the scale: entry 6 is back at its plain 24 whatever the update before it had
    // set.
    TextSizesReset();
    EXPECT_FLOAT_EQ(gTextSizes[6], 24.0f);
}

TEST_F(DisplayAndNames, RaceNamesComeFromTheirValuesAndUnknownValuesKeepTheOldName) {
    gAIDifficulty = 4, gSpeedClass = 3, gGameModeSelected = 5, gTrackSelected = 0, gTrackReverse = 1;
    gCameraPreset = 2, gRegion = 1;
    RaceNamesUpdate();
    // A reference, so the checks further down see what each later RaceNamesUpdate() writes.
    const RaceNamesRecord& n = gRaceNames;
    EXPECT_EQ(n.difficulty, "@-'-,--");
    EXPECT_EQ(n.speedClass, "1000cc - Infinity");
    EXPECT_EQ(n.gameMode, "DM Arena");
    EXPECT_EQ(n.track, "Zezev Peaks"); // the menu track
    EXPECT_EQ(n.direction, "Reversed");
    EXPECT_EQ(n.cameraPreset, "Vintage");
    EXPECT_EQ(n.region, "Europe");

    // Values past the known ones leave the earlier text standing, except the camera preset, which
    // falls back to its default name. Direction 0 is a known value and does change.
    gAIDifficulty = 5, gSpeedClass = 4, gGameModeSelected = 6, gTrackSelected = 11, gTrackReverse = 0;
    gCameraPreset = 9, gRegion = 2;
    RaceNamesUpdate();
    EXPECT_EQ(n.difficulty, "@-'-,--");
    EXPECT_EQ(n.speedClass, "1000cc - Infinity");
    EXPECT_EQ(n.gameMode, "DM Arena");
    EXPECT_EQ(n.track, "Zezev Peaks");
    EXPECT_EQ(n.direction, "Normal");
    EXPECT_EQ(n.cameraPreset, "Drovane"); // always reset first
    EXPECT_EQ(n.region, "Europe");

    // Negative difficulty, class and mode take the first name, while a negative region still keeps
    // the old one. Track 10 is known, unlike 11 above.
    gAIDifficulty = -3, gSpeedClass = -1, gGameModeSelected = -2, gTrackSelected = 10, gRegion = -1;
    RaceNamesUpdate();
    EXPECT_EQ(n.difficulty, "Easy");
    EXPECT_EQ(n.speedClass, "250cc - Sapphire");
    EXPECT_EQ(n.gameMode, "Time Trial");
    EXPECT_EQ(n.track, "Arena - Rez");
    EXPECT_EQ(n.region, "Europe");
}

TEST_F(DisplayAndNames, WithNoDisplayModesTheFirstFrameReadsTheSettingsAndScalesFromTheBackBuffer) {
    // The zero is saved before the defaults are set, so the check below looks at what
    // DisplaySettingsInit() took from the file.
    gFirstRun = 0;
    SettingsSave();
    SettingsDefaultsSet();
    DisplayModeGlobalsInit();
    DisplaySettingsInit(); // no engine started: the list is empty, and nothing indexes it
    EXPECT_EQ(gFirstRun, 0);
    EXPECT_EQ(gDisplayModes.modeCount, 0);
    EXPECT_STREQ(gDisplayModes.adapterName, "NULL");
    EXPECT_NEAR(gUIScale, iFloatInterpolate(static_cast<float>(iDisplayHeight()), 480, 1080, 0.6f, 1.4f),
                1e-5f);
    // The fixture's Restore() does not make this call, so the test puts the display mode globals
    // back itself.
    DisplayModeGlobalsInit();
}
