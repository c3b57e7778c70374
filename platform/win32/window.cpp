/*
 * Backs a Win32-style window and message interface with SDL2. RegisterClassExA stores a window
 * procedure, CreateWindowExA or WindowAdopt ties a procedure to an SDL window in gWindows, and the
 * HWND is that SDL_Window pointer itself. PeekMessageA drains SDL's events, which TranslateEvent
 * turns into MSG records in gQueue; the caller takes them from there and hands them to
 * DispatchMessageA, which calls the procedure. SendMessageA calls it directly, past the queue. A
 * mutex guards just the queue, so the class, window and cursor state belongs to one thread.
 */
#include "win32/window.h"
#include "win32/message_box_x11.h"
#include "win32/driver_libraries.h"
#include "win32/message_box.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// CreateWindowExA copies the procedure into the window's own record, so registering the class
// again or removing it does not change windows that already exist.
struct WindowClass {
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
};

// Kept for created and adopted windows alike. An adopted window leaves ownedByLayer false, so
// release and shutdown forget it without destroying the SDL window.
struct WindowInfo {
    DWORD style = 0;
    WNDPROC procedure = nullptr;
    bool topMost = false;
    bool ownedByLayer = false; // made by CreateWindowExA, closed by the layer
    uint64_t order = 0;        // creation order: SDL_QUIT goes to the first window
};

std::mutex gQueueMutex; // the queue is the only state other threads touch (PostMessageA)
std::deque<MSG> gQueue;

std::map<std::string, WindowClass> gClasses; // lower-case class name
// A handle is valid just while it is a key here. The window functions look it up first, so an
// unknown or stale pointer is not passed on to SDL.
std::map<SDL_Window*, WindowInfo> gWindows;
// Counts upwards and is not reset by VideoShutdown, so a later window has a higher order than the
// earlier ones.
uint64_t gWindowOrder = 0;
bool gVideoStarted = false;
SDL_threadID gVideoThread = 0;
// Win32's show counter: the cursor is visible while it is 0 or more.
int gCursorCount = 0;
POINT gLayerCursor{0, 0}; // the cursor when headless

// While set, DesktopSize answers from the three numbers below and does not start SDL's video.
bool gDesktopOverridden = false;
int gDesktopWidth = 0, gDesktopHeight = 0, gDesktopRefresh = 0;
// Affects EnumDisplaySettingsA alone; GetSystemMetrics still reports the desktop size.
bool gEnumerationFails = false;

// Null becomes an empty name. The cast to unsigned char matters because tolower is undefined for
// negative values, which a plain char above 0x7F may have.
std::string Lower(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Engine strings are 8-bit (Windows-1252 for our purposes, Latin-1 here); SDL wants UTF-8.
std::string Utf8FromLatin1(const char* s) {
    std::string out;
    for (; s && *s; ++s) {
        unsigned char c = static_cast<unsigned char>(*s);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Values 0x80 to 0xFF fit in two UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 |
            // 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

SDL_Window* ToSdl(HWND window) {
    return static_cast<SDL_Window*>(window);
}

// Null for a window that is not registered. The pointer stays good while other windows come and
// go, since map nodes do not move, but dies with this window's entry.
WindowInfo* Info(HWND window) {
    auto it = gWindows.find(ToSdl(window));
    return it == gWindows.end() ? nullptr : &it->second;
}

// The frame that AdjustWindowRect adds for a style.
void FrameOf(DWORD style, RECT& frame) {
    // WS_CAPTION contains the WS_BORDER bit in Win32, so the whole mask has to match; a non-zero
    // test would give a border-only window the 22-pixel caption. The four numbers are left, top,
    // right, bottom.
    if ((style & WS_CAPTION) == WS_CAPTION)
        frame = {3, 22, 3, 3};
    else if (style & WS_BORDER)
        frame = {1, 1, 1, 1};
    else
        frame = {0, 0, 0, 0};
}

// Appends without checking that the window exists. The lock is taken here, so a caller must not
// already hold gQueueMutex.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = gVideoStarted ? SDL_GetTicks() : 0;
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueue.push_back(msg);
}

// The map is sorted by pointer, which says nothing about age, so the lowest order has to be
// searched for. Null when there are no windows.
HWND FirstWindow() {
    const std::pair<SDL_Window* const, WindowInfo>* first = nullptr;
    for (const auto& entry : gWindows)
        if (!first || entry.second.order < first->second.order) first = &entry;
    return first ? first->first : nullptr;
}

// Null for id 0 and for SDL windows that were neither created nor adopted here; mouse and window
// events for those are dropped.
HWND WindowOfEvent(uint32_t windowId) {
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (w && gWindows.count(w)) return w;
    return nullptr;
}

// The buttons come from the caller, but Shift and Ctrl are read from SDL at the moment of
// translation.
WPARAM MouseKeyFlags(uint32_t buttons) {
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mod & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

void TranslateKey(const SDL_KeyboardEvent& key) {
    HWND window = WindowOfEvent(key.windowID);
    // Unlike mouse events, a key without a known window still goes to the oldest window.
    if (!window) window = FirstWindow();
    if (!window) return;
    int vk = win32::VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode);
    if (!vk) return;
    bool down = key.type == SDL_KEYDOWN;
    // As on Windows: Alt, F10 and keys pressed while Alt is held are system keys.
    bool system =
        vk == VK_MENU || vk == VK_F10 || ((key.keysym.mod & KMOD_ALT) && !(key.keysym.mod & KMOD_CTRL));
    // Ctrl held together with Alt keeps a key ordinary, so Ctrl+Alt+E arrives as WM_KEYDOWN, while
    // Alt+E is WM_SYSKEYDOWN.
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Bit 0 is a repeat count of one, bits 16 to 23 the low byte of SDL's scancode, bit 30 says
    // the key was already down and bit 31 marks a release. For the A key, scancode 4, a press
    // gives 0x00040001, a repeat 0x40040001 and a release 0xC0040001.
    uint32_t lParam = 1u | ((static_cast<uint32_t>(key.keysym.scancode) & 0xFFu) << 16);
    if (down && key.repeat) lParam |= 1u << 30;
    if (!down) lParam |= (1u << 30) | (1u << 31);
    Post(window, message, static_cast<WPARAM>(vk), static_cast<LPARAM>(lParam));
}

void TranslateText(const SDL_TextInputEvent& text) {
    HWND window = WindowOfEvent(text.windowID);
    if (!window) window = FirstWindow();
    if (!window) return;
    // UTF-8 to 8-bit characters; code points above 255 have no 8-bit character and are dropped.
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.text);
    while (*s) {
        uint32_t cp;
        int len;
        if (*s < 0x80) {
            cp = *s;
            len = 1;
        } else if ((*s & 0xE0) == 0xC0) {
            cp = *s & 0x1F;
            len = 2;
        } else if ((*s & 0xF0) == 0xE0) {
            cp = *s & 0x0F;
            len = 3;
        } else {
            cp = *s & 0x07;
            len = 4;
        }
        // Stops at the first byte that is not a continuation, so a cut-off sequence cannot run
        // past the terminating zero. Starting at 1 makes sure s advances. For 0xC3 0xA9, cp goes
        // from 3 to (3 << 6) | 0x29 = 0xE9.
        int i = 1;
        for (; i < len && (s[i] & 0xC0) == 0x80; ++i)
            cp = (cp << 6) | (s[i] & 0x3F);
        s += i;
        // One message per character, with 1 as the repeat count. The euro sign, U+20AC, is one of
        // those dropped.
        if (cp > 0 && cp < 256) Post(window, WM_CHAR, static_cast<WPARAM>(cp), 1);
    }
}

void TranslateEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // A signal or the desktop asked the program to end: as closing the main window.
        if (HWND w = FirstWindow()) Post(w, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT: {
        HWND w = WindowOfEvent(e.window.windowID);
        if (!w) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Post(w, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // wParam tells the direction: 1 for focus gained, 0 for focus lost.
            Post(w, WM_ACTIVATEAPP, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Post(w, WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_MOVED:
            Post(w, WM_MOVE, 0, MAKELPARAM(e.window.data1, e.window.data2));
            break;
        // SDL sends this event for size changes made by the program too, while its RESIZED event
        // leaves those out, so SetWindowPos also leads to a WM_SIZE. The size is that of the
        // client area.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Post(w, WM_SIZE, 0, MAKELPARAM(e.window.data1, e.window.data2));
            break;
        default:
            break;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(e.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(e.text);
        break;
    case SDL_MOUSEMOTION: {
        HWND w = WindowOfEvent(e.motion.windowID);
        // A headless run has no real pointer, so its desktop position is worked out for
        // GetCursorPos: a window at (100, 50) and motion to (10, 5) give (110, 55).
        if (w && win32::IsHeadless()) {
            int wx = 0, wy = 0;
            SDL_GetWindowPosition(ToSdl(w), &wx, &wy);
            gLayerCursor = {wx + e.motion.x, wy + e.motion.y};
        }
        if (w) Post(w, WM_MOUSEMOVE, MouseKeyFlags(e.motion.state), MAKELPARAM(e.motion.x, e.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HWND w = WindowOfEvent(e.button.windowID);
        if (!w) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT message;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT:
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
        default:
            // Further buttons have no message here; leaving the function keeps the unset message
            // from being posted.
            return;
        }
        // The event names just the button that changed, so the held buttons are asked from SDL and
        // reflect its present state.
        Post(w, message, MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr)),
             MAKELPARAM(e.button.x, e.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        HWND w = WindowOfEvent(e.wheel.windowID);
        if (!w) break;
        // SDL reports the opposite sign when the system's scrolling is flipped; negating it makes
        // a positive count mean the same direction in both modes.
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        // A purely sideways scroll has y = 0 and produces no message.
        if (notches == 0) break;
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        // As in Win32, the wheel message carries desktop coordinates where the other mouse
        // messages carry client ones. The high word holds the distance: two notches give 240.
        Post(w, WM_MOUSEWHEEL,
             MAKEWPARAM(static_cast<int>(MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr))),
                        notches * WHEEL_DELTA),
             MAKELPARAM(gx, gy));
        break;
    }
    default:
        break;
    }
}

// SDL expects its events to be polled on the thread that started the video, so PeekMessageA
// belongs on that thread as well.
void PumpSdlEvents() {
    if (!gVideoStarted) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        TranslateEvent(e);
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    // WM_QUIT is posted with a null window, so without this line a caller that filters by window
    // or message range would not see it.
    if (msg.message == WM_QUIT) return true;
    if (window && msg.hwnd != window) return false;
    // As in Win32, a range of 0 to 0 means no range filter.
    if (filterMin == 0 && filterMax == 0) return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Takes the oldest match and leaves skipped messages in their order. A null out is allowed: the
// message is then just tested for, or dropped when remove is set.
bool TakeQueued(MSG* out, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
        if (!Matches(*it, window, filterMin, filterMax)) continue;
        if (out) *out = *it;
        if (remove) gQueue.erase(it);
        return true;
    }
    return false;
}

bool DesktopSize(int& width, int& height, int& refresh) {
    // The override comes first so that it works without a display. On failure further down, the
    // three outputs are left unchanged.
    if (gDesktopOverridden) {
        width = gDesktopWidth;
        height = gDesktopHeight;
        refresh = gDesktopRefresh;
        return true;
    }
    if (!win32::VideoInit()) return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    // SDL reports 0 when it cannot tell (the offscreen driver); the usual rate is the safer answer.
    refresh = mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    return true;
}

} // namespace

namespace win32 {

bool OnVideoThread() {
    return gVideoStarted && SDL_ThreadID() == gVideoThread;
}

bool VideoInit() {
    // Repeated calls cost nothing, so callers ask for video whenever they need it. A failed start
    // leaves the flag false, and the next call tries again.
    if (gVideoStarted) return true;
    // Only a headless run goes off-screen: with no display, start-up fails where it can be seen
    // rather than running an invisible game.
    if (!std::getenv("SDL_VIDEODRIVER") && HeadlessRequested()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Closing a window is a message for the engine, not the end of the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    // SDL can succeed with a driver that shows nothing. The start is then undone, so that this
    // failure leaves no subsystem running.
    if (!VideoDriverShows()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    gVideoStarted = true;
    gVideoThread = SDL_ThreadID();
    // The pin call has to run between load and unload, while the GL library is in the process.
    // Failing to load it does not fail the video start.
    if (SDL_GL_LoadLibrary(nullptr) == 0) {
        win32::DriverLibrariesPin();
        SDL_GL_UnloadLibrary();
    }
    return true;
}

// A headless request or an explicit SDL_VIDEODRIVER is accepted whatever the driver; otherwise no
// driver, offscreen and dummy count as not showing.
bool VideoDriverShows() {
    if (HeadlessRequested() || std::getenv("SDL_VIDEODRIVER")) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Windows go before the SDL subsystem they depend on, and the queue is emptied because its
// messages may name them. No WM_DESTROY is sent. Registered classes stay, so windows can be
// created again after a new VideoInit.
void VideoShutdown() {
    if (!gVideoStarted) return;
    for (auto& entry : gWindows)
        if (entry.second.ownedByLayer) SDL_DestroyWindow(entry.first);
    gWindows.clear();
    MessageQueueClear();
    if (gCursorCount < 0) SDL_ShowCursor(SDL_ENABLE);
    gCursorCount = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    gVideoStarted = false;
}

// For an SDL window made elsewhere. Adopting the same window again replaces its procedure and
// gives it a new, later place in the creation order.
void WindowAdopt(HWND window, WNDPROC procedure) {
    if (!window) return;
    WindowInfo& info = gWindows[ToSdl(window)];
    info.procedure = procedure;
    info.order = ++gWindowOrder;
    // The style is derived from SDL's borderless flag, because FrameOf needs one: a bordered
    // window is treated as having the 3 and 22 pixel frame, a borderless one as having none.
    info.style =
        (SDL_GetWindowFlags(ToSdl(window)) & SDL_WINDOW_BORDERLESS) ? WS_POPUP : WS_CAPTION | WS_SYSMENU;
}

void WindowRelease(HWND window) {
    auto it = gWindows.find(ToSdl(window));
    if (it == gWindows.end()) return;
    // Read before the erase, which invalidates the iterator.
    bool owned = it->second.ownedByLayer;
    gWindows.erase(it);
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        // Messages left behind could reach the wrong window if SDL later gave a new one the same
        // address. Messages with a null window, such as WM_QUIT, stay.
        gQueue.erase(
            std::remove_if(gQueue.begin(), gQueue.end(), [&](const MSG& m) { return m.hwnd == window; }),
            gQueue.end());
    }
    if (owned) SDL_DestroyWindow(ToSdl(window));
}

bool WindowIsTopMost(HWND window) {
    WindowInfo* info = Info(window);
    return info && info->topMost;
}

DWORD WindowStyle(HWND window) {
    WindowInfo* info = Info(window);
    return info ? info->style : 0;
}

bool WindowIsShown(HWND window) {
    // The lookup has to come first, so that SDL is not asked about a pointer it may not know.
    return Info(window) && (SDL_GetWindowFlags(ToSdl(window)) & SDL_WINDOW_SHOWN) != 0;
}

// Goes by the character the layout gives the key first, then by the key's physical place, and
// returns 0 when neither has a code, which makes TranslateKey drop the event.
int VirtualKeyFromSdl(int32_t keycode, int scancode) {
    // SDL uses lower-case letters and Win32 upper-case ones. Passing them through would be wrong:
    // 'q' is 0x71, which is the code of F2.
    if (keycode >= 'a' && keycode <= 'z') return keycode - 'a' + 'A';
    if (keycode >= '0' && keycode <= '9') return keycode;
    switch (keycode) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_CLEAR:
        return VK_CLEAR;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    // Left and right modifiers share one code, so a window procedure cannot tell the sides apart
    // by wParam.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_SELECT:
        return VK_SELECT;
    case SDLK_EXECUTE:
        return VK_EXECUTE;
    case SDLK_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_HELP:
        return VK_HELP;
    case SDLK_LGUI:
        return VK_LWIN;
    case SDLK_RGUI:
        return VK_RWIN;
    case SDLK_APPLICATION:
        return VK_APPS;
    case SDLK_SLEEP:
        return VK_SLEEP;
    // Listed one by one because SDL places keypad 0 after keypad 9, so an offset from SDLK_KP_0
    // would not work. The state of Num Lock plays no part.
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_1:
        return VK_NUMPAD0 + 1;
    case SDLK_KP_2:
        return VK_NUMPAD0 + 2;
    case SDLK_KP_3:
        return VK_NUMPAD0 + 3;
    case SDLK_KP_4:
        return VK_NUMPAD0 + 4;
    case SDLK_KP_5:
        return VK_NUMPAD0 + 5;
    case SDLK_KP_6:
        return VK_NUMPAD0 + 6;
    case SDLK_KP_7:
        return VK_NUMPAD0 + 7;
    case SDLK_KP_8:
        return VK_NUMPAD0 + 8;
    case SDLK_KP_9:
        return VK_NUMPAD0 + 9;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    case SDLK_MUTE:
    case SDLK_AUDIOMUTE:
        return VK_VOLUME_MUTE;
    case SDLK_VOLUMEDOWN:
        return VK_VOLUME_DOWN;
    case SDLK_VOLUMEUP:
        return VK_VOLUME_UP;
    case SDLK_AUDIONEXT:
        return VK_MEDIA_NEXT_TRACK;
    case SDLK_AUDIOPREV:
        return VK_MEDIA_PREV_TRACK;
    case SDLK_AUDIOSTOP:
        return VK_MEDIA_STOP;
    case SDLK_AUDIOPLAY:
        return VK_MEDIA_PLAY_PAUSE;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
    case SDLK_PLUS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    default:
        break;
    }
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return VK_F1 + (keycode - SDLK_F1);
    // SDL's F13 does not follow its F12, hence two ranges; F13 becomes 0x70 + 12 = 0x7C.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return VK_F1 + 12 + (keycode - SDLK_F13);
    // Keys whose character the layout changes: fall back to the key's place on a US keyboard.
    switch (scancode) {
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return VK_OEM_102;
    default:
        break;
    }
    // Reached for layouts without Latin letters: on a Russian layout the key in the place of the
    // US A yields 'A'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    // On a French layout the unshifted first digit key types '&' and still becomes '1' here. SDL
    // numbers 0 after 9, so it needs its own test.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    return 0;
}

// Counts translated messages; events still waiting inside SDL are not included until a
// PeekMessageA pumps them.
int QueuedMessageCount() {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    return static_cast<int>(gQueue.size());
}

void MessageQueueClear() {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueue.clear();
}

// Takes effect for GetSystemMetrics and EnumDisplaySettingsA at once, until DesktopModeRestore.
// The numbers are stored unchecked, and the real display mode is not touched.
void DesktopModeOverride(int width, int height, int refreshRate) {
    gDesktopOverridden = true;
    gDesktopWidth = width;
    gDesktopHeight = height;
    gDesktopRefresh = refreshRate;
}

void DesktopModeRestore() {
    gDesktopOverridden = false;
}

void DisplayEnumerationFailOverride(bool fail) {
    gEnumerationFails = fail;
}

} // namespace win32

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
    // Names are compared without case, and registering a name again replaces the earlier entry.
    WindowClass& c = gClasses[Lower(windowClass->lpszClassName)];
    c.procedure = windowClass->lpfnWndProc;
    c.instance = windowClass->hInstance;
    // The class count after the insertion, hence not zero. CreateWindowExA finds classes by name,
    // not by this number.
    return static_cast<ATOM>(gClasses.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
    return gClasses.erase(Lower(className)) ? 1 : 0;
}

// Needs a registered class and starts the video if necessary. The extended style, parent, menu,
// instance and creation parameter are ignored, and the procedure is not called from here.
HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND, HANDLE, HINSTANCE, void*) {
    auto cls = gClasses.find(Lower(className));
    if (cls == gClasses.end()) return nullptr;
    if (!win32::VideoInit()) return nullptr;
    RECT frame;
    FrameOf(style, frame);
    // Win32 sizes include the frame, SDL's do not: a captioned 646 x 505 window gets a 640 x 480
    // client area. The lower limit of 1 covers sizes smaller than the frame.
    int clientWidth = std::max(1, width - frame.left - frame.right);
    int clientHeight = std::max(1, height - frame.top - frame.bottom);
    // Created hidden, so that the window is already in gWindows when it is first shown.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!(style & WS_CAPTION) || (style & WS_POPUP)) flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* window = SDL_CreateWindow(Utf8FromLatin1(title).c_str(), x + frame.left, y + frame.top,
                                          clientWidth, clientHeight, flags);
    if (!window) return nullptr;
    WindowInfo& info = gWindows[window];
    info.style = style;
    info.procedure = cls->second.procedure;
    info.ownedByLayer = true;
    info.order = ++gWindowOrder;
    if (style & WS_VISIBLE) SDL_ShowWindow(window);
    return window;
}

BOOL DestroyWindow(HWND window) {
    WindowInfo* info = Info(window);
    if (!info) return 0;
    // Sent while the handle still works, so the procedure can use the window. The release then
    // drops whatever is queued for it, but a PostQuitMessage from the procedure survives, having
    // no window.
    SendMessageA(window, WM_DESTROY, 0, 0);
    win32::WindowRelease(window);
    return 1;
}

BOOL IsWindow(HWND window) {
    return Info(window) ? 1 : 0;
}

BOOL ShowWindow(HWND window, int command) {
    WindowInfo* info = Info(window);
    if (!info) return 0;
    // Win32 returns the earlier visibility, so it must be read before the switch changes it.
    bool wasShown = (SDL_GetWindowFlags(ToSdl(window)) & SDL_WINDOW_SHOWN) != 0;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(ToSdl(window));
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        // Shown first, as the window may still be hidden when it is to be minimized.
        SDL_ShowWindow(ToSdl(window));
        SDL_MinimizeWindow(ToSdl(window));
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(ToSdl(window));
        SDL_MaximizeWindow(ToSdl(window));
        break;
    case SW_RESTORE:
        SDL_ShowWindow(ToSdl(window));
        SDL_RestoreWindow(ToSdl(window));
        break;
    default:
        SDL_ShowWindow(ToSdl(window));
        break;
    }
    return wasShown ? 1 : 0;
}

// Position and size describe the outer rectangle, as in CreateWindowExA, and are reduced by the
// frame before SDL gets them. Each SWP_NO flag leaves its part of the window as it was.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowInfo* info = Info(window);
    if (!info) return 0;
    RECT frame;
    FrameOf(info->style, frame);
    SDL_Window* w = ToSdl(window);
    if (!(flags & SWP_NOSIZE))
        SDL_SetWindowSize(w, std::max(1, width - frame.left - frame.right),
                          std::max(1, height - frame.top - frame.bottom));
    if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(w, x + frame.left, y + frame.top);
    if (!(flags & SWP_NOZORDER)) {
        // HWND_TOP raises the window but keeps it top-most if it was; HWND_NOTOPMOST ends that.
        if (insertAfter == HWND_TOPMOST)
            info->topMost = true;
        else if (insertAfter == HWND_NOTOPMOST)
            info->topMost = false;
        SDL_SetWindowAlwaysOnTop(w, info->topMost ? SDL_TRUE : SDL_FALSE);
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) SDL_RaiseWindow(w);
    }
    if (flags & SWP_SHOWWINDOW) SDL_ShowWindow(w);
    return 1;
}

// Reverses the conversion made at creation: a captioned window with its 640 x 480 client area at
// (103, 122) reports {100, 100, 746, 605}.
BOOL GetWindowRect(HWND window, RECT* rect) {
    WindowInfo* info = Info(window);
    if (!info || !rect) return 0;
    RECT frame;
    FrameOf(info->style, frame);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(ToSdl(window), &x, &y);
    SDL_GetWindowSize(ToSdl(window), &w, &h);
    rect->left = x - frame.left;
    rect->top = y - frame.top;
    rect->right = x + w + frame.right;
    rect->bottom = y + h + frame.bottom;
    return 1;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!Info(window) || !rect) return 0;
    int w = 0, h = 0;
    SDL_GetWindowSize(ToSdl(window), &w, &h);
    *rect = {0, 0, w, h};
    return 1;
}

// Grows a client rectangle to the outer one: {0, 0, 640, 480} with a caption becomes {-3, -22,
// 643, 483}. The menu argument has no effect.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
    if (!rect) return 0;
    RECT frame;
    FrameOf(style, frame);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return 1;
}

BOOL SetWindowTextA(HWND window, const char* text) {
    if (!Info(window)) return 0;
    SDL_SetWindowTitle(ToSdl(window), Utf8FromLatin1(text).c_str());
    return 1;
}

// Swaps the window procedure and returns the old one, so that a replacement can call on to it.
// Other indexes store nothing and return 0.
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value) {
    WindowInfo* info = Info(window);
    if (!info || index != GWL_WNDPROC) return 0;
    WNDPROC previous = info->procedure;
    info->procedure = reinterpret_cast<WNDPROC>(value);
    return reinterpret_cast<LONG_PTR>(previous);
}

LONG_PTR GetWindowLongA(HWND window, int index) {
    WindowInfo* info = Info(window);
    if (!info || index != GWL_WNDPROC) return 0;
    return reinterpret_cast<LONG_PTR>(info->procedure);
}

// Has no default behaviour: WM_CLOSE in particular does not destroy the window, so a procedure
// that wants that must call DestroyWindow itself.
LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

HANDLE LoadCursorA(HINSTANCE, const char* name) {
    return reinterpret_cast<HANDLE>(const_cast<char*>(name));
}

// A mere token, not a pointer to anything; the offset keeps it non-null for object 0.
HANDLE GetStockObject(int object) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x1000 + object));
}

// Calls nest: after two hides the count is -2, one show brings it to -1 and the cursor stays
// hidden, and the second show reveals it.
int ShowCursor(BOOL show) {
    gCursorCount += show ? 1 : -1;
    if (gVideoStarted) SDL_ShowCursor(gCursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return gCursorCount;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return 0;
    // Asked before the video check, so that headless runs have a cursor position even with no
    // video started.
    if (win32::IsHeadless()) {
        *point = gLayerCursor;
        return 1;
    }
    if (!gVideoStarted) return 0;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    point->x = x;
    point->y = y;
    return 1;
}

BOOL SetCursorPos(int x, int y) {
    if (win32::IsHeadless()) {
        gLayerCursor = {x, y};
        return 1;
    }
    if (!gVideoStarted) return 0;
    return SDL_WarpMouseGlobal(x, y) == 0 ? 1 : 0;
}

// SDL is pumped just when the queue holds no match, and the call does not wait for one. Without
// PM_REMOVE the message stays, and the next call finds it again.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    bool take = (remove & PM_REMOVE) != 0;
    if (TakeQueued(msg, window, filterMin, filterMax, take)) return 1;
    PumpSdlEvents();
    return TakeQueued(msg, window, filterMin, filterMax, take) ? 1 : 0;
}

BOOL TranslateMessage(const MSG* msg) {
    // Typed characters come from SDL's text input as WM_CHAR already.
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? 1 : 0;
}

LRESULT DispatchMessageA(const MSG* msg) {
    // Messages without a window, WM_QUIT among them, are not dispatched; the message loop has to
    // look for that one itself.
    if (!msg || !msg->hwnd) return 0;
    WindowInfo* info = Info(msg->hwnd);
    if (!info || !info->procedure) return 0;
    return info->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Post(window, message, wParam, lParam);
    return 1;
}

// Runs the procedure on the calling thread and returns its result. The queue lock is not held
// meanwhile, so the procedure may post messages.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowInfo* info = Info(window);
    if (!info || !info->procedure) return 0;
    return info->procedure(window, message, wParam, lParam);
}

// Queued behind the messages already waiting, with the exit code in wParam.
void PostQuitMessage(int exitCode) {
    Post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

// 0 stands for an unsupported index as well as for a desktop that cannot be queried.
int GetSystemMetrics(int index) {
    int w = 0, h = 0, hz = 0;
    if (!DesktopSize(w, h, hz)) return 0;
    if (index == SM_CXSCREEN) return w;
    if (index == SM_CYSCREEN) return h;
    return 0;
}

BOOL EnumDisplaySettingsA(const char*, DWORD modeNumber, DEVMODEA* mode) {
    if (!mode || gEnumerationFails) return 0;
    // Just the current mode is reported, the same for both constants. A loop that counts modes
    // from 0 therefore ends at its first call.
    if (modeNumber != ENUM_CURRENT_SETTINGS && modeNumber != ENUM_REGISTRY_SETTINGS) return 0;
    int w = 0, h = 0, hz = 0;
    if (!DesktopSize(w, h, hz)) return 0;
    std::strncpy(mode->dmDeviceName, "\\\\.\\DISPLAY1", sizeof(mode->dmDeviceName) - 1);
    mode->dmBitsPerPel = 32;
    mode->dmPelsWidth = static_cast<DWORD>(w);
    mode->dmPelsHeight = static_cast<DWORD>(h);
    mode->dmDisplayFrequency = static_cast<DWORD>(hz);
    return 1;
}
