// The game's frame rules that need no running engine: the logic clock, the session clamps, the
// short text format, the frame-rate warning's text, the exit page's choice, the screenshot numbers
// and the pad's rumble.
#include "KestraneEngine2.h"
#include "frontend/game_files.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "race/exit_page.h"
#include "race/game_input.h"
#include "race/game_state.h"
#include "race/logic_clock.h"
#include "race/race_session.h"
#include "race/race_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace drovane;

// Each case feeds the clock frames of exact lengths (the reading minus the last reading).
TEST(LogicClock, EdgeCases) {
    // Each row starts from its own accumulator and lists how many steps fall due after each frame.
    // The rows fit a step of 0.1 s: 0.35 s is cut to 0.25 s, which gives two steps and leaves 0.05
    // s, while 0.0999 + 0.25 = 0.3499 gives three and leaves 0.0499.
    struct Case {
        const char* name;
        float startAccumulator;
        std::vector<float> frames; // each frame's length in seconds
        std::vector<int> steps;    // steps due after each frame
        float endAccumulator;
    };
    const float sixtieth = 1.0f / 60.0f;
    // Six frames of 1/60 s make one 0.1 s step, so the step falls on indices 5, 11, 17 and so on
    // up to 59, ten in the second.
    std::vector<int> everySixth(60, 0);
    for (int k = 5; k < 60; k += 6)
        everySixth[k] = 1;
    const Case cases[] = {
        {"a 0.35 s frame counts as 0.25 s", 0.0f, {0.35f}, {2}, 0.05f},
        {"a stall of seconds too", 0.0f, {3.0f}, {2}, 0.05f},
        {"a second of 1/60 s frames steps on every sixth", 0.0f, std::vector<float>(60, sixtieth), everySixth,
         0.0f},
        {"just under 0.1 plus a clamped frame", 0.0999f, {0.4f}, {3}, 0.0499f},
    };
    for (const Case& c : cases) {
        double last = 0.0;
        float delta = 0.0f, accumulator = c.startAccumulator;
        const float now = 100.0f;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // The last reading is rebuilt from the wanted length before every call, so whatever
            // the call leaves in it does not carry over; only the accumulator does. The
            // subtraction is done in double because a float near 100 is too coarse to hold a 1/60
            // s difference exactly, and the delta below is compared for equality.
            last = static_cast<double>(now) - static_cast<double>(c.frames[i]);
            const int due = LogicClockStep(now, last, delta, accumulator);
            EXPECT_EQ(due, c.steps[i]) << c.name << ", frame " << i;
            EXPECT_EQ(delta, std::min(c.frames[i], 0.25f)) << c.name;
            // This check is exact, unlike the tolerance after the loop: a remainder left by each
            // step would add up, and a sum slightly short of 0.1 would push a step on to the
            // seventh frame.
            if (due && c.startAccumulator == 0.0f && c.frames[i] == sixtieth)
                EXPECT_EQ(accumulator, 0.0f) << c.name << ", frame " << i; // exactly empty after each step
        }
        EXPECT_NEAR(accumulator, c.endAccumulator, 1e-5f) << c.name;
    }
}

TEST(RaceSession, TableIndexingValuesAreClampedWhoeverSetThem) {
    // The inputs come first, then the expected values in the same order. Mode, class, difficulty
    // and AI count go to the nearest end of their range, so 40 AI bikes become 39 and -3 become 0.
    // The track does not: 4 and 9 both fall back to 0 although 10 is kept. For the reverse flag
    // anything but zero becomes 1, even -1.
    struct Case {
        int track, mode, speedClass, difficulty, aiCount, reverse;
        int wantTrack, wantMode, wantClass, wantDifficulty, wantAI, wantReverse;
    };
    const Case cases[] = {
        {10, 5, 3, 4, 39, 1, 10, 5, 3, 4, 39, 1},   // the largest valid values stay
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       // and the smallest
        {4, 6, 4, 5, 40, 2, 0, 5, 3, 4, 39, 1},     // one past each end
        {-1, -7, -1, -1, -3, -1, 0, 0, 0, 0, 0, 1}, // negative, as a network host could send
        {9, 1 << 30, 99, 99, 1000, 0, 0, 5, 3, 4, 39, 0},
    };
    for (const Case& c : cases) {
        gTrackSelected = c.track;
        gGameModeSelected = c.mode;
        gSpeedClass = c.speedClass;
        gAIDifficulty = c.difficulty;
        gAICountSelected = c.aiCount;
        gTrackReverse = c.reverse;
        RaceSessionValuesClamp();
        EXPECT_EQ(gTrackSelected, c.wantTrack) << c.track;
        EXPECT_EQ(gGameModeSelected, c.wantMode) << c.mode;
        EXPECT_EQ(gSpeedClass, c.wantClass) << c.speedClass;
        EXPECT_EQ(gAIDifficulty, c.wantDifficulty) << c.difficulty;
        EXPECT_EQ(gAICountSelected, c.wantAI) << c.aiCount;
        EXPECT_EQ(gTrackReverse, c.wantReverse) << c.reverse;
    }
    // The values set above are globals that outlive this test, so the state is reset before
    // another test runs in the same process.
    RaceStateReset();
    SettingsDefaultsSet();
}

TEST(TextFormat, ShortTruncatesToFifteenCharacters) {
    // The eight extra bytes filled with 'x' are a guard area: an overrun shows up as a changed
    // byte instead of damaging the stack.
    char buffer[kTextShortSize + 8];
    std::memset(buffer, 'x', sizeof buffer);
    // The full text would be 20 characters, 14 for the words, a space and five digits. The first
    // 15 are kept, ending in the space, and the terminator takes index 15.
    TextFormatShort(buffer, "%s %d", "Laps remaining", 12345);
    EXPECT_STREQ(buffer, "Laps remaining ");
    EXPECT_EQ(buffer[16], 'x'); // nothing written past the 16 characters
    TextFormatShort(buffer, "%d%%", 75);
    EXPECT_STREQ(buffer, "75%");
}

TEST(FpsWarning, ShowsTheFramesShortOfSixtyBelowFifty) {
    gFpsWarningHold = 0;
    // The number shown is 60 minus the measured rate, so 49 gives 11. The warning starts only
    // below 50, and a rate of 0 counts as no measurement, not as a drop of 60.
    EXPECT_EQ(FpsWarningText(49), "Fps Drop 11");
    EXPECT_EQ(FpsWarningText(50), "");
    EXPECT_EQ(FpsWarningText(1), "Fps Drop 59");
    EXPECT_EQ(FpsWarningText(0), ""); // no second measured yet
    gFpsWarningHold = 1;
    EXPECT_EQ(FpsWarningText(10), "");
    gFpsWarningHold = 0;
}

TEST(ExitPage, ForumWhenTheMasterServerWasReachedElseHome) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "drovane_exit_page";
    std::filesystem::create_directories(folder / "drovane_res" / "settings");
    // The override points the settings lookup at a temporary folder, so the result does not depend
    // on a real settings file. It is cleared again before the folder is deleted.
    GameFolderOverrideSet(folder.c_str());
    EXPECT_EQ(ExitPageAddress(WebPagesRead(), true), ""); // no settings file: nothing opens
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the next read. The lines end in CRLF, and the expected addresses show that the
    // carriage return must not stay in the value.
    std::ofstream(folder / "drovane_res" / "settings" / "webpages.ini")
        << "[WEB PAGES]\r\nForum=https://forum.example.invalid/\r\nHome=https://home.example.invalid/\r\n";
    const WebPages pages = WebPagesRead();
    EXPECT_EQ(ExitPageAddress(pages, true), "https://forum.example.invalid/");
    EXPECT_EQ(ExitPageAddress(pages, false), "https://home.example.invalid/");
    GameFolderOverrideSet(nullptr);
    std::filesystem::remove_all(folder);
}

// The run tree's screenshot folder, emptied of test files afterwards.
TEST(ScreenShots, TheSmallestFreeNumber) {
    const std::filesystem::path folder = "drovane_res/#screenshots";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "the run tree has no screenshot folder";
    auto touch = [&](int n) { std::ofstream(folder / ("SS_" + std::to_string(n) + ".jpg")) << "x"; };
    auto remove = [&](int n) { std::filesystem::remove(folder / ("SS_" + std::to_string(n) + ".jpg")); };
    // Numbers 0 to 3 are cleared first because a file left from an earlier run would shift the
    // expected results.
    for (int n = 0; n < 4; ++n)
        remove(n);
    EXPECT_EQ(ScreenShotNumberNext(), 0);
    touch(0);
    touch(1);
    EXPECT_EQ(ScreenShotNumberNext(), 2);
    remove(1);
    // Files 0 and 2 now exist and 1 is free, so a search that took the highest number plus one
    // would return 3 here.
    touch(2);
    EXPECT_EQ(ScreenShotNumberNext(), 1); // a gap is filled first
    for (int n = 0; n < 4; ++n)
        remove(n);
}

class Rumble : public ::testing::Test {
  protected:
    // Both switches must be on and both motors at zero, since the update silences the motors when
    // either switch is off and otherwise carries the old level into its decay.
    void SetUp() override {
        gPlayerBike = PlayerBikeRecord();
        gRumbleLeft = gRumbleRight = 0.0f;
        gRumbleEnabled = 1;
        gRaceRunning = 1;
    }
    void TearDown() override {
        RaceStateReset();
        SettingsDefaultsSet();
        gRumbleLeft = gRumbleRight = 0.0f;
    }
};

TEST_F(Rumble, LeftMotorFollowsWallImpactThenPushThenHit) {
    struct Case {
        float wall, push;
        uint8_t hit;
        float want;
    };
    // Wall impact maps linearly from 10..400 to 15000..35000: 205 is halfway, (205 - 10) / 390 =
    // 0.5, which gives 25000. Push counts by magnitude as well, so -0.7 gives 15000, and a hit
    // alone gives 7500.
    const Case cases[] = {
        {10.0f, 0.0f, 0, 15000.0f},    {400.0f, 0.0f, 0, 35000.0f}, {205.0f, 0.0f, 0, 25000.0f},
        {-1000.0f, 0.5f, 1, 35000.0f}, // the magnitude counts, clamped; the wall wins
        {0.0f, 0.4f, 1, 7500.0f},      {0.0f, -0.7f, 0, 15000.0f},  {0.0f, 0.0f, 1, 7500.0f},
        {0.0f, 0.005f, 0, 0.0f}, // below the threshold: only the decay
    };
    for (const Case& c : cases) {
        // Without this reset the level from the row before would still be decaying, and the last
        // row could not expect 0.
        gRumbleLeft = 0.0f;
        gPlayerBike.wallImpact = c.wall;
        gPlayerBike.lateralPush = c.push;
        gPlayerBike.hitThisFrame = c.hit;
        GamepadRumbleUpdate();
        EXPECT_NEAR(gRumbleLeft, c.want, 0.5f) << c.wall << " " << c.push << " " << int(c.hit);
    }
}

TEST_F(Rumble, SecondaryWeaponGivesOneFrameAtFullThenDecays) {
    gPlayerBike.secondaryAge = 1;
    GamepadRumbleUpdate();
    EXPECT_FLOAT_EQ(gRumbleRight, 41000.0f);
    // With the age past 1 each update removes 1/6.5 of the level, so 41000 drops to about 34692
    // after one frame and about 17784 after five. The sum is done in double and narrowed each
    // frame so that rounding follows the same path.
    gPlayerBike.secondaryAge = 2;
    float expected = 41000.0f;
    for (int frame = 0; frame < 5; ++frame) {
        GamepadRumbleUpdate();
        expected = static_cast<float>(expected + (0.0 - expected) / 6.5);
        EXPECT_FLOAT_EQ(gRumbleRight, expected) << frame;
    }
    EXPECT_NEAR(gRumbleRight, 41000.0 * std::pow(5.5 / 6.5, 5), 1.0);
    // Charging sets the level from the charge fraction, 20 of 40 frames here, and replaces the
    // louder remainder of the decay.
    gPlayerBike.charging = 1;
    gPlayerBike.chargeMax = 40.0f;
    gPlayerBike.chargeFrames = 20.0f;
    GamepadRumbleUpdate();
    EXPECT_FLOAT_EQ(gRumbleRight, 6500.0f);
}

TEST_F(Rumble, SwitchedOffOrRaceStoppedSilencesBoth) {
    for (int off = 0; off < 2; ++off) {
        // Both motors start loud and a wall impact is present, so zero after one update proves an
        // immediate cut, not a decay.
        gRumbleLeft = gRumbleRight = 30000.0f;
        gPlayerBike.wallImpact = 100.0f;
        if (off == 0)
            gRumbleEnabled = 0;
        else
            gRaceRunning = 0;
        GamepadRumbleUpdate();
        EXPECT_EQ(gRumbleLeft, 0.0f);
        EXPECT_EQ(gRumbleRight, 0.0f);
        gRumbleEnabled = gRaceRunning = 1;
    }
}

TEST(PadSteering, StickDeadZoneAndScale) {
    GamepadStateReset();
    gGamepadCount = 1;
    struct Case {
        int x;
        float want;
    };
    // Up to 5000 either way reads as zero, and the rest is scaled from the edge of the dead zone
    // so there is no jump: (18884 - 5000) / (32767 - 5000) is about 0.5.
    const Case cases[] = {{4999, 0.0f},    {5000, 0.0f},  {18884, 0.5f},
                          {-32768, -1.0f}, {32767, 1.0f}, {-5000, 0.0f}};
    for (const Case& c : cases) {
        gPadStickLeftX = c.x;
        EXPECT_NEAR(InputSteerAxis(), c.want, 1e-3f) << c.x;
    }
    gGamepadCount = 0; // no pad: the record's values are not read
    gPadStickLeftX = 32767;
    EXPECT_EQ(InputSteerAxis(), 0.0f);
    gPadBDown = gPadStartClick = 1; // held at the last poll, before the pad went
    EXPECT_FALSE(InputBrake());
    EXPECT_FALSE(InputStart());
    // The button record has not changed since the checks above; the pad count alone makes the held
    // buttons count again, and the input lock then blocks them.
    gGamepadCount = 1;
    EXPECT_TRUE(InputBrake());
    EXPECT_TRUE(InputStart());
    gInputLocked = 1;
    EXPECT_FALSE(InputBrake());
    EXPECT_FALSE(InputStart());
    gInputLocked = 0;
    GamepadStateReset();
}

} // namespace
