// Keys, typed text, mouse buttons, the wheel, the cursor and mouse look, fed by SDL events through
// the window's message pump.
#include "core/settings.h"
#include "core/window.h"
#include "input/services.h"
#include "input_fixture.h"
#include "ke2_input.h"

#include <vector>

namespace {

using ke2test::InputTest;

class KeyboardMouseTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_TRUE(StartEngine());
    }
};

TEST_F(KeyboardMouseTest, AKeyIsClickedOnceDownWhileHeldAndWindowsRepeatsChangeNothing) {
    Key(SDLK_a, true);
    Key(SDLK_a, true, KMOD_NONE, true); // the system's own key repeat
    EXPECT_TRUE(iKeyDown('A'));
    EXPECT_TRUE(iKeyClick('A'));
    Frame();
    Key(SDLK_a, true, KMOD_NONE, true);
    EXPECT_FALSE(iKeyClick('A'));
    EXPECT_TRUE(iKeyDown('A'));
    Key(SDLK_a, false);
    EXPECT_FALSE(iKeyDown('A'));
    // Pressed and released between two queries: the click is lost with the release.
    Key(SDLK_b, true);
    Key(SDLK_b, false);
    EXPECT_FALSE(iKeyClick('B'));
}

TEST_F(KeyboardMouseTest, ModifiersFoldAndSystemKeysNeverReadAsDown) {
    Key(SDLK_RSHIFT, true);
    Key(SDLK_LCTRL, true);
    EXPECT_TRUE(iKeyDown(16));
    EXPECT_TRUE(iKeyDown(17));
    EXPECT_FALSE(iKeyDown(161));
    EXPECT_FALSE(iKeyDown(162));
    Key(SDLK_LALT, true, KMOD_LALT);
    Key(SDLK_F10, true);
    Key(SDLK_x, true, KMOD_LALT);
    MouseButton(SDL_BUTTON_LEFT, true);
    for (int code : {18, 164, 121, int('X'), 1})
        EXPECT_FALSE(iKeyDown(code)) << code;
    EXPECT_TRUE(iMouseButtonDown(1));
    EXPECT_FALSE(iKeyDown(300)); // not in the table
}

TEST_F(KeyboardMouseTest, AutoRepeatFiresAtOnceThenAfterTheFirstDelayThenEveryInterval) {
    Key(SDLK_DOWN, true);
    std::vector<int> fired;
    for (int s = 0; s <= 40; ++s) {
        if (iKeyClickAutoRepeat(40, 25.0f, 3.5f)) fired.push_back(s);
        Step(1.0f);
    }
    // The timer starts at the first query after an event and is measured on the interpolated timer.
    EXPECT_EQ(fired, (std::vector<int>{0, 26, 31, 36}));
    Key(SDLK_DOWN, false);
    EXPECT_FALSE(iKeyClickAutoRepeat(40, 25.0f, 3.5f));
    // A new press fires at once again.
    Key(SDLK_DOWN, true);
    EXPECT_TRUE(iKeyClickAutoRepeat(40, 25.0f, 3.5f));
}

TEST_F(KeyboardMouseTest, AFirstDelayAboveTheIdleTimerWaitsForTheTimerToReachIt) {
    Key(SDLK_UP, true);
    EXPECT_FALSE(iKeyClickAutoRepeat(38, 503.0f, 3.5f));
    Step(2.0f);
    EXPECT_FALSE(iKeyClickAutoRepeat(38, 503.0f, 3.5f));
    Step(1.0f);
    EXPECT_TRUE(iKeyClickAutoRepeat(38, 503.0f, 3.5f));
}

TEST_F(KeyboardMouseTest, TypedCharacters) {
    Key(SDLK_a, true);
    EXPECT_EQ(iTypedChar(true), 97);
    EXPECT_EQ(iTypedChar(true), 0);
    EXPECT_EQ(iTypedChar(false), 0); // taken until released
    Key(SDLK_a, false);
    EXPECT_EQ(iTypedChar(true), 0);
    Key(SDLK_a, true);
    EXPECT_EQ(iTypedChar(false), 97);
    EXPECT_EQ(iTypedChar(false), 97); // not taken: again while held
    Key(SDLK_a, false);

    Key(SDLK_LSHIFT, true, KMOD_LSHIFT);
    Key(SDLK_a, true, KMOD_LSHIFT);
    EXPECT_EQ(iTypedChar(true), 65);
    Key(SDLK_2, true, KMOD_LSHIFT);
    EXPECT_EQ(iTypedChar(true), '@');
    Key(SDLK_LCTRL, true, KMOD_LSHIFT | KMOD_LCTRL);
    Key(SDLK_b, true, KMOD_LSHIFT | KMOD_LCTRL);
    EXPECT_EQ(iTypedChar(true), 0); // Ctrl blocks
    Key(SDLK_LCTRL, false);
    Key(SDLK_LSHIFT, false);
    Key(SDLK_a, false);
    Key(SDLK_2, false);
    Key(SDLK_b, false);

    Key(SDLK_BACKSPACE, true);
    Key(SDLK_RETURN, true);
    EXPECT_EQ(iTypedChar(true), -1); // Enter wins over Backspace
    Key(SDLK_RETURN, false);
    EXPECT_EQ(iTypedChar(true), 0); // Backspace was taken with it
    Key(SDLK_BACKSPACE, false);
    EXPECT_EQ(iTypedChar(true), 0); // a query that sees the key up makes it new again
    Key(SDLK_BACKSPACE, true);
    EXPECT_EQ(iTypedChar(true), -2);
}

TEST_F(KeyboardMouseTest, MouseButtonsClickOnceAndTheWheelAddsUp) {
    MouseButton(SDL_BUTTON_RIGHT, true);
    EXPECT_TRUE(iMouseButtonDown(2));
    EXPECT_TRUE(iMouseButtonClick(2));
    EXPECT_FALSE(iMouseButtonClick(2));
    MouseButton(SDL_BUTTON_RIGHT, false);
    EXPECT_FALSE(iMouseButtonDown(2));
    EXPECT_FALSE(iMouseButtonDown(3));
    iMouseZSet(0.0f);
    Wheel(2);
    Wheel(-3);
    EXPECT_FLOAT_EQ(iMouseZ(1.0f), -120.0f);
    EXPECT_FLOAT_EQ(iMouseZ(1.0f / 120.0f), -1.0f);
}

TEST_F(KeyboardMouseTest, ActivationReleasesKeysAndButtons) {
    Key(SDLK_w, true);
    MouseButton(SDL_BUTTON_MIDDLE, true);
    PostMessageA(gWindow, WM_ACTIVATEAPP, 1, 0);
    iKestraneEngine_HandleMessages();
    EXPECT_FALSE(iKeyDown('W'));
    EXPECT_FALSE(iKeyClick('W'));
    EXPECT_FALSE(iMouseButtonDown(4));
}

TEST_F(KeyboardMouseTest, TheCursorMapsOntoTheWindowAndClamps) {
    // Windowed caption style (0): the client area of 800 x 600 starts at the client origin.
    MouseMove(0, 0);
    EXPECT_FLOAT_EQ(iMouseX(), 0.0f);
    EXPECT_FLOAT_EQ(iMouseY(), 0.0f);
    MouseMove(2000, 2000);
    EXPECT_FLOAT_EQ(iMouseX(), 1.0f);
    EXPECT_FLOAT_EQ(iMouseY(), 1.0f);
    MouseMove(397, 276);
    EXPECT_FLOAT_EQ(iMouseX(), 397.0f / 794.0f);
    EXPECT_FLOAT_EQ(iMouseY(), 276.0f / 576.0f);
    // Placing the cursor is the inverse over the window's own insets.
    D3DXVECTOR2 corner{1.0f, 1.0f};
    iMouseReset(&corner);
    RECT r{};
    GetWindowRect(gWindow, &r);
    EXPECT_EQ(Cursor().x, r.left + 3 + 800 - 6);
    EXPECT_EQ(Cursor().y, r.top + 22 + 600 - 25);
}

TEST_F(KeyboardMouseTest, MouseLookTurnsByTheCursorAndReCentresIt) {
    D3DXVECTOR2 start{0.0f, 0.0f};
    iMouseLookSet(&start);
    EXPECT_EQ(Cursor().x, 400);
    EXPECT_EQ(Cursor().y, 300);
    SetCursorPos(480, 300); // right by a tenth of the width
    D3DXVECTOR2 look = iMouseLookLimits(80.0f);
    EXPECT_FLOAT_EQ(look.x, 0.0f);
    EXPECT_FLOAT_EQ(look.y, 8.0f); // yaw speed 80
    EXPECT_EQ(Cursor().x, 400);
    SetCursorPos(400, 240); // up by a tenth of the height
    look = iMouseLookLimits(80.0f);
    EXPECT_FLOAT_EQ(look.x, -8.5f); // pitch speed 85
    EXPECT_FLOAT_EQ(look.y, 8.0f);
    EXPECT_EQ(Cursor().y, 300);

    iMouseLookRecord();
    for (int i = 0; i < 4; ++i) {
        SetCursorPos(400, 600);
        look = iMouseLookLimits(120.0f);
    }
    EXPECT_FLOAT_EQ(look.x, 89.995f); // the limit is held at 89.999
    for (int i = 0; i < 10 && look.y != 0.0f; ++i) {
        SetCursorPos(800, 300);
        look = iMouseLookLimits(120.0f);
    }
    EXPECT_FLOAT_EQ(look.y, 0.0f); // past 359.999 the yaw wraps to 0
    iMouseLookRecordSet();
    SetCursorPos(400, 300);
    look = iMouseLookLimits(80.0f);
    EXPECT_FLOAT_EQ(look.x, -8.5f);
    EXPECT_FLOAT_EQ(look.y, 8.0f);

    gLostDevice = true; // an inactive window does not look
    look = iMouseLookLimits(80.0f);
    EXPECT_FLOAT_EQ(look.x, 0.0f);
    EXPECT_FLOAT_EQ(look.y, 0.0f);
    gLostDevice = false;
}

// The system cursor's show count, read without changing it.
int CursorShowCount() {
    const int count = ShowCursor(0) + 1;
    ShowCursor(1);
    return count;
}

TEST_F(KeyboardMouseTest, HidingTheCursorTwiceHidesItOnce) {
    const int before = CursorShowCount();
    iWindowsMouseHide(true);
    iWindowsMouseHide(true);
    EXPECT_EQ(CursorShowCount(), before - 1);
    iWindowsMouseHide(false);
    EXPECT_EQ(CursorShowCount(), before);
}

} // namespace
