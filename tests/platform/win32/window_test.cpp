/*
 * Drives the Win32 window layer over SDL: window sizes, the message queue, the translation of SDL
 * events and the desktop mode. The fixture's window sends its messages to a procedure that records
 * them in a global list, and the tests compare that list with what the pump took from the queue.
 * Posted messages wait for the pump, while sent ones reach the procedure at once. The later tests
 * need no window and call the key and display functions directly.
 */
#include "win32/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// What the procedure received, in order. It is global because a window procedure carries no
// pointer to the test, and SetUp clears it.
std::vector<MSG> gSeen;

// Returns 7 so that a test can tell that SendMessageA passes the procedure's own result back. A
// close posts a quit with code 3, which ends the pump.
LRESULT Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    gSeen.push_back({window, message, wParam, lParam, 0, {0, 0}});
    if (message == WM_CLOSE) PostQuitMessage(3);
    return 7;
}

class WindowLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gSeen.clear();
        ASSERT_TRUE(win32::VideoInit());
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = Recorder;
        wc.lpszClassName = "LayerTest";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        // The class name differs in case from the registered one, so the lookup must ignore case.
        // The title holds a single byte above 127, which is not valid UTF-8 by itself. The size is
        // that of the whole window, frame included.
        window_ = CreateWindowExA(0, "layertest", "T\xe9st", WS_CAPTION | WS_SYSMENU, 100, 50, 406, 325,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // Let the creation's own events go by.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        // Cleared again, because dispatching or creating may already have called the procedure.
        gSeen.clear();
    }
    // Ends the video layer after each test, so the next SetUp starts it afresh.
    void TearDown() override { win32::VideoShutdown(); }

    // Every queued message dispatched; the first WM_QUIT ends the pump.
    std::vector<MSG> Pump() {
        std::vector<MSG> got;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            got.push_back(msg);
            // The quit is returned to the test but not dispatched, so it appears in the result and
            // not in gSeen. Whatever was queued behind it stays there.
            if (msg.message == WM_QUIT) break;
            DispatchMessageA(&msg);
        }
        return got;
    }
    HWND window_ = nullptr;
};

TEST_F(WindowLayerTest, OuterRectangleHoldsTheCaptionFrameAroundTheClientArea) {
    RECT r{};
    ASSERT_TRUE(GetWindowRect(window_, &r));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 406);
    EXPECT_EQ(r.bottom - r.top, 325);
    RECT client{};
    GetClientRect(window_, &client);
    // The frame takes 3 on each side and at the bottom and 22 at the top: 406 - 6 = 400 and 325 -
    // 25 = 300.
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);

    struct Case {
        DWORD style;
        RECT expected;
    };
    // From client size to outer size: with a caption, 800 by 600 grows to 806 by 625; a plain
    // border adds 1 on each edge, and a bare popup adds nothing.
    for (Case c : {Case{WS_CAPTION | WS_SYSMENU, {-3, -22, 803, 603}},
                   Case{WS_POPUP | WS_BORDER, {-1, -1, 801, 601}}, Case{WS_POPUP, {0, 0, 800, 600}}}) {
        RECT a{0, 0, 800, 600};
        AdjustWindowRect(&a, c.style, 0);
        EXPECT_EQ(a.left, c.expected.left);
        EXPECT_EQ(a.top, c.expected.top);
        EXPECT_EQ(a.right, c.expected.right);
        EXPECT_EQ(a.bottom, c.expected.bottom);
    }

    SetWindowPos(window_, HWND_TOPMOST, 10, 20, 206, 125, 0);
    GetWindowRect(window_, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right - r.left, 206);
    EXPECT_TRUE(win32::WindowIsTopMost(window_));
    // The two flags make the call ignore its zero position and size, so only the stacking changes.
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    EXPECT_TRUE(win32::WindowIsTopMost(window_)); // HWND_TOP keeps a top-most window top-most
    SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    EXPECT_FALSE(win32::WindowIsTopMost(window_));
}

TEST_F(WindowLayerTest, PostedAndSentMessagesReachTheProcedure) {
    PostMessageA(window_, WM_USER + 1, 11, 22);
    EXPECT_EQ(win32::QueuedMessageCount(), 1);
    // Posting only queues: the procedure has not run yet.
    EXPECT_TRUE(gSeen.empty());
    // The sent message overtakes the one posted before it, which is why the posted one is at index
    // 1 below.
    EXPECT_EQ(SendMessageA(window_, WM_USER + 2, 0, 0), 7); // at once
    ASSERT_EQ(gSeen.size(), 1u);
    Pump();
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[1].message, WM_USER + 1);
    EXPECT_EQ(gSeen[1].wParam, 11u);
    EXPECT_EQ(gSeen[1].lParam, 22);
}

TEST_F(WindowLayerTest, QuitComesInOrderAndLeavesLaterMessagesQueued) {
    PostMessageA(window_, WM_USER, 0, 0);
    PostQuitMessage(5);
    PostMessageA(window_, WM_USER + 1, 0, 0);
    auto got = Pump();
    // The first posted message and the quit; the pump stopped before the second message.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, WM_QUIT);
    EXPECT_EQ(got[1].wParam, 5u);
    // The message posted after the quit is still waiting.
    EXPECT_EQ(win32::QueuedMessageCount(), 1);
}

TEST_F(WindowLayerTest, SdlEventsBecomeWindowMessages) {
    // The window handle is the SDL window itself, and its id ties the made-up events to this
    // window.
    Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window_));
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    push(e);
    e.type = SDL_KEYUP;
    push(e);
    // The event is a union, so it is cleared before another member is filled in.
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    // Two notches towards the user; at 120 a notch the message must carry -240.
    e.wheel.y = -2;
    push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 12;
    e.button.y = 34;
    push(e);
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    // Pushed last, because the procedure answers the close with a quit and the pump goes no
    // further.
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    push(e);

    auto got = Pump();
    std::vector<UINT> messages;
    for (const MSG& m : gSeen)
        messages.push_back(m.message);
    // Six SDL events give exactly six messages, in the order they were pushed. The quit is missing
    // because it is not dispatched.
    EXPECT_EQ(messages, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_MOUSEWHEEL, WM_RBUTTONDOWN,
                                           WM_ACTIVATEAPP, WM_CLOSE}));
    EXPECT_EQ(gSeen[0].wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_EQ(gSeen[1].wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(gSeen[2].wParam), -240);
    // The position is packed into one value, x in the low word and y in the high word.
    EXPECT_EQ(GET_X_LPARAM(gSeen[3].lParam), 12);
    EXPECT_EQ(GET_Y_LPARAM(gSeen[3].lParam), 34);
    // Zero says that the program is losing the focus, not gaining it.
    EXPECT_EQ(gSeen[4].wParam, 0u);
    EXPECT_EQ(got.back().message, WM_QUIT); // posted by the procedure on WM_CLOSE
}

TEST_F(WindowLayerTest, AltMakesSystemKeys) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window_));
    e.key.keysym.sym = SDLK_F4;
    // The modifier is set on the key event itself; no Alt key press is pushed, so one message is
    // expected.
    e.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&e);
    Pump();
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].message, WM_SYSKEYDOWN);
    // The function keys are numbered in sequence, so F4 is F1 plus 3.
    EXPECT_EQ(gSeen[0].wParam, static_cast<WPARAM>(VK_F1 + 3));
}

TEST(VirtualKeys, FromSdlKeys) {
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scan;
        int vk;
    };
    // Left and right modifiers share one code, as do both Enter keys, while keypad digits keep
    // codes apart from the main row. An unknown key gives 0.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
        {SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
        {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {SDLK_F12, SDL_SCANCODE_F12, VK_F1 + 11},
        {SDLK_F13, SDL_SCANCODE_F13, VK_F1 + 12},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, VK_OEM_MINUS},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, VK_OEM_3},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
        // A layout's own character on a US punctuation key: the key's place decides.
        {0xE9, SDL_SCANCODE_SLASH, VK_OEM_2},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::VirtualKeyFromSdl(c.key, c.scan), c.vk) << c.key;
}

// No fixture here: the hooks act on the whole process, so the test undoes each of them itself.
TEST(DesktopMode, OverrideAndFailureHooks) {
    win32::DesktopModeOverride(1920, 1080, 144);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    DEVMODEA mode{};
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);
    EXPECT_EQ(mode.dmDisplayFrequency, 144u);
    win32::DisplayEnumerationFailOverride(true);
    // The failure hook wins even while an overridden mode is set.
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    win32::DisplayEnumerationFailOverride(false);
    // After this the answers come from the real display and no longer from the fixed numbers, so
    // the checks below ask only for values above zero.
    win32::DesktopModeRestore();
    // Headless: the offscreen display, with a usable refresh rate.
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_GT(mode.dmPelsWidth, 0u);
    EXPECT_GT(mode.dmDisplayFrequency, 0u);
    win32::VideoShutdown();
}

} // namespace
