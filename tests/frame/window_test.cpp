/*
 * Checks the engine window from creation to close: its position, size and style under different
 * display settings, and how its message procedure and pump react to input, activation, moving and
 * quitting. Settings and a faked desktop mode are put in place before Init, because the window is
 * computed from them there. Messages reach the engine in two ways: handed straight to the window
 * procedure, which acts at once, or posted to the queue and handled when the pump runs. Results
 * are read from the engine's globals and from the recorded window state.
 */
#include "core/device.h"
#include "core/settings.h"
#include "core/window.h"
#include "frame/window.h"
#include "core/engine_fixture.h"
#include "input/services.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ke2test::EngineTest;

// Exits the engine after each test, so the tests leave that call out, and every test has to have
// called Init by the time it ends. The base teardown follows the exit.
class WindowTest : public EngineTest {
  protected:
    void TearDown() override {
        iKestraneEngine_Exit();
        EngineTest::TearDown();
    }
};

TEST_F(WindowTest, WindowedCaptionWindowIsCentredWithItsOffsetsAndFrame) {
    win32::DesktopModeOverride(1920, 1080, 60);
    DisplaySettings("WindowedOffsetX =10\r\nWindowedOffsetY =20\r\nWindowedStyle=0\r\n");
    ASSERT_TRUE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false));
    // The swap chain places the window again with the display size as the outer size, so read the
    // creation's result from the client-origin estimate, which the creation alone sets.
    EXPECT_EQ(gWindowClientOriginX, 570 + 3);
    // The window is centred and then shifted by its offset: (1920 - 800) / 2 + 10 = 570 and (1080
    // - 600) / 2 + 20 = 260. The added 3 and 22 are the frame's left edge and its top edge with
    // the caption, which lead from the outer corner to the client area.
    EXPECT_EQ(gWindowClientOriginY, 260 + 22);
    EXPECT_EQ(gDesktopWidth, 1920);
    EXPECT_EQ(gDesktopHeight, 1080);
    EXPECT_EQ(iDisplayWidth(), 800);
    EXPECT_EQ(iDisplayHeight(), 600);
    EXPECT_EQ(win32::WindowStyle(gWindow), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_FLOAT_EQ(gRefreshRate, 60.0f);
    EXPECT_STREQ(gWindowTitle, "Spine");
    // The pending size starts as the display size (width and height).
    EXPECT_EQ(gDisplaySettings.Width, 800);
    EXPECT_EQ(gDisplaySettings.Height, 600);
}

// Runs the reader and the enumeration directly, without a window, so several settings files can be
// tried in one test.
TEST_F(WindowTest, DisplaySizeFollowsTheDesktopSwitches) {
    struct Case {
        const char* settings;
        int width, height;
    };
    // Full screen with DeskTopResolution: the desktop whatever the size keys say; windowed with
    // WindowedDeskTopResolution: the desktop too; otherwise the pending size.
    const Case cases[] = {
        {"[DISPLAY SETTINGS]\r\nWindowed=0\r\nDeskTopResolution=1\r\nFullScreenMode_Width=640\r\n"
         "FullScreenMode_Height=480\r\n",
         1600, 900},
        {"[DISPLAY SETTINGS]\r\nWindowed=1\r\nWindowedDeskTopResolution=1\r\nWindowedMode_Width=640\r\n",
         1600, 900},
        {"[DISPLAY SETTINGS]\r\nWindowed=0\r\nDeskTopResolution=0\r\nFullScreenMode_Width=1024\r\n"
         "FullScreenMode_Height=768\r\n",
         1024, 768},
    };
    win32::DesktopModeOverride(1600, 900, 75);
    for (const Case& c : cases) {
        // Replaces the whole file, so no key of the previous case is left in it. The reader must
        // run before the enumeration, which takes the switches and sizes from what was read.
        WriteFile("_res\\settings\\display_settings.ini", c.settings);
        SettingsReader();
        DisplaySettingsEnumerate();
        EXPECT_EQ(gDisplayWidth, c.width) << c.settings;
        EXPECT_EQ(gDisplayHeight, c.height) << c.settings;
        EXPECT_EQ(gPreviousDisplayWidth, c.width);
        // The rate comes from the desktop mode in all three cases, also when the display size is
        // 1024 by 768 and not the desktop's.
        EXPECT_FLOAT_EQ(gRefreshRate, 75.0f);
    }
    ASSERT_TRUE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false)); // so TearDown's exit has a start
}

TEST_F(WindowTest, EnumerationFailureShowsItsMessageAndExits) {
    DisplaySettings();
    win32::DisplayEnumerationFailOverride(true);
    iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false);
    // The failure is switched off again as soon as Init returns, so it does not reach TearDown or
    // later tests.
    win32::DisplayEnumerationFailOverride(false);
    auto log = win32::MessageBoxLog();
    ASSERT_FALSE(log.empty());
    // Looks at the first message alone, so further messages after it would not fail the test.
    EXPECT_EQ(log[0].text, "Could Not Enumerate Display Settings");
    EXPECT_TRUE(gExiting);
}

TEST_F(WindowTest, CloseWhilePausedRunsExactlyOnePhysicsStepThenQuits) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    iPhysxPause(true);
    gPhysicsStepDue = true; // a step started before the pause is still unfetched
    ke2::CallTraceStart();
    PostMessageA(gWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(iKestraneEngine_HandleMessages());
    // The order is fixed: the unfinished step is fetched first, the visuals then take over its
    // results, and a new step starts last. That new step is why the due flag is true again below,
    // although the fetch has just used up the old one.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"PhysxSceneResultsFetch", "PhysxActorVisualsUpdate",
                                                 "PhysxSceneSimulate"}));
    EXPECT_FALSE(iPhysxIsPaused());
    EXPECT_TRUE(gExiting);
    EXPECT_TRUE(gPhysicsStepDue); // the next frame begin collects the step
}

TEST_F(WindowTest, CloseWhileRunningOnlyQuits) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    ke2::CallTraceStart();
    PostMessageA(gWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(iKestraneEngine_HandleMessages());
    // With physics not paused, the close runs no physics calls; the extra step belongs to the
    // paused case.
    EXPECT_TRUE(Trace().empty());
}

TEST_F(WindowTest, QuitStopsThePumpWithLaterMessagesStillQueued) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    // Removes what start-up may have queued, as the count at the end must include nothing but this
    // test's messages.
    win32::MessageQueueClear();
    PostMessageA(gWindow, WM_KEYDOWN, 'A', 0);
    PostQuitMessage(0);
    PostMessageA(gWindow, WM_KEYDOWN, 'B', 0);
    EXPECT_FALSE(iKestraneEngine_HandleMessages());
    EXPECT_TRUE(KeyFind('A')->down);
    EXPECT_FALSE(KeyFind('B')->down);
    // The pump handles A, meets the quit and returns at once, so B stays queued and its key stays
    // up.
    EXPECT_EQ(win32::QueuedMessageCount(), 1);
}

TEST_F(WindowTest, ActivationLosesAndRestoresTheDevice) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    iKestraneEngine_WinProc(gWindow, WM_KEYDOWN, 'W', 0);
    iKestraneEngine_WinProc(gWindow, WM_LBUTTONDOWN, 0, 0);
    // Losing activation marks the device as lost. Gaining it again clears that mark, raises the
    // reset flag and releases the held keys and mouse buttons, whose release messages may have
    // gone to another window. The reset flag lasts until the next frame end.
    iKestraneEngine_WinProc(gWindow, WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(iLostDevice());
    iKestraneEngine_WinProc(gWindow, WM_ACTIVATEAPP, 1, 0);
    EXPECT_FALSE(iLostDevice());
    EXPECT_TRUE(iLostDeviceReset());
    EXPECT_FALSE(KeyFind('W')->down); // every key released
    EXPECT_FALSE(gMouseButtonTable[0].down);
    iKestraneEngine_GameLogic_End();
    EXPECT_FALSE(iLostDeviceReset()); // for one frame only
}

TEST_F(WindowTest, MouseButtonsAndWheel) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    struct Case {
        UINT down, up;
        int index;
    };
    for (Case c : {Case{WM_LBUTTONDOWN, WM_LBUTTONUP, 0}, Case{WM_RBUTTONDOWN, WM_RBUTTONUP, 1},
                   Case{WM_MBUTTONDOWN, WM_MBUTTONUP, 2}}) {
        // A reference into the table, so the checks see what the window procedure writes and
        // clearing the click here acts on the engine's own record.
        MouseButtonRecord& b = gMouseButtonTable[c.index];
        iKestraneEngine_WinProc(gWindow, c.down, 0, 0);
        EXPECT_TRUE(b.down && b.clicked);
        b.clicked = 0;
        iKestraneEngine_WinProc(gWindow, c.down, 0, 0); // still down: no new click
        EXPECT_FALSE(b.clicked);
        iKestraneEngine_WinProc(gWindow, c.up, 0, 0);
        EXPECT_FALSE(b.down);
    }
    gMouseWheel = 0;
    iKestraneEngine_WinProc(gWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    iKestraneEngine_WinProc(gWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, -240), 0);
    // Wheel turns add up between reads, with sign: 120 - 240 = -120.
    EXPECT_FLOAT_EQ(gMouseWheel, -120.0f);
}

TEST_F(WindowTest, MoveRecomputesTheClientOriginWhenWindowed) {
    DisplaySettings("WindowedStyle=1\r\n");
    ASSERT_TRUE(Start());
    // SWP_NOSIZE makes the call ignore the two zero sizes, so the window moves without being
    // resized.
    SetWindowPos(gWindow, HWND_TOP, 100, 50, 0, 0, SWP_NOSIZE);
    iKestraneEngine_WinProc(gWindow, WM_MOVE, 0, 0);
    // In this style the frame is one pixel wide on both edges, so an outer corner at 100, 50 puts
    // the client area at 101, 51.
    EXPECT_EQ(gWindowClientOriginX, 101);
    EXPECT_EQ(gWindowClientOriginY, 51);
}

// The settings leave out the windowed top-most key, so the top-most state must follow from full
// screen. The style has no caption, and the width is the desktop's 1280.
TEST_F(WindowTest, FullScreenWindowIsTopMostEvenWithoutWindowedTopMost) {
    win32::DesktopModeOverride(1280, 720, 60);
    WriteFile("_res\\settings\\display_settings.ini",
              "[DISPLAY SETTINGS]\r\nWindowed=0\r\nDeskTopResolution=1\r\n");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(win32::WindowIsTopMost(gWindow));
    EXPECT_EQ(win32::WindowStyle(gWindow), WS_POPUP | WS_MINIMIZEBOX);
    EXPECT_EQ(iDisplayWidth(), 1280);
    EXPECT_TRUE(iDeviceWindowIsFullscreen());
}

} // namespace
