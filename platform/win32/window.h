// Windows, the message queue and the display, with the Win32 calls' meaning, on SDL2.
//
// An HWND is the window's `SDL_Window*` (made with SDL_WINDOW_OPENGL, so the Direct3D layer can make
// its OpenGL context on it). Only windows made by CreateWindowExA, or adopted with
// win32::WindowAdopt, take part in the message queue: SDL's events for them become the WM_ messages
// their window procedure handles (close, activation, move, size, keys with virtual-key codes,
// mouse buttons, mouse moves, the wheel at 120 per notch, typed characters).
//
// Window sizes follow Win32: CreateWindowExA, SetWindowPos and GetWindowRect speak of the outer
// rectangle, whose frame is the fixed estimate of AdjustWindowRect for the window's style (caption
// style: 3 pixels each side and 22 on top; a thin border: 1 pixel; a popup: none). SDL places the
// client area inside it.
//
// Headless (KESTRANE_HEADLESS set, or no display) SDL's "offscreen" video driver is used unless
// SDL_VIDEODRIVER names another.
#pragma once
#include "win32/messages.h"
#include "win32/win32_types.h"

#include <cstdint>

struct SDL_Window;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000; // includes WS_BORDER
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

#define HWND_TOP (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;

constexpr int GWL_WNDPROC = -4;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;
constexpr DWORD ENUM_REGISTRY_SETTINGS = 0xFFFFFFFEu;
constexpr int BLACK_BRUSH = 4;
#define IDC_ARROW (reinterpret_cast<const char*>(static_cast<intptr_t>(32512)))

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HANDLE hIcon;
    HANDLE hCursor;
    HANDLE hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
    HANDLE hIconSm;
};

// The fields of DEVMODEA that the engine reads.
struct DEVMODEA {
    char dmDeviceName[32];
    uint16_t dmSize;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
};

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HANDLE menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY to the window procedure, then closes the window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL SetWindowTextA(HWND window, const char* text);
// GWL_WNDPROC: installs a new window procedure and returns the previous one.
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongA(HWND window, int index);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HANDLE LoadCursorA(HINSTANCE instance, const char* name);
HANDLE GetStockObject(int object);
int ShowCursor(BOOL show);
// Screen coordinates. Headless there is no pointer to read or move: the layer keeps the cursor
// itself, moved by SetCursorPos and by the mouse-motion events of its windows.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// The message queue of the process: posted messages and the translated SDL events, in order.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Safe from any thread.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once, on the calling thread.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// The desktop: the size of the first display and its current mode.
int GetSystemMetrics(int index);
BOOL EnumDisplaySettingsA(const char* deviceName, DWORD modeNumber, DEVMODEA* mode);

namespace win32 {

// Starts SDL's video and event subsystems once (headless: the offscreen driver); false when no
// video driver can start or, not headless, none but SDL's off-screen fallback (no display). The
// window calls start it themselves.
bool VideoInit();
// False when SDL's video runs on its off-screen or dummy driver, its last resort with no display,
// unless the run is headless or SDL_VIDEODRIVER chose it.
bool VideoDriverShows();
// Closes every layer window and stops the video subsystem.
void VideoShutdown();

// Makes a window that someone else created take part in the message queue with this procedure.
void WindowAdopt(HWND window, WNDPROC procedure);
// Forgets a window and closes it without sending it any message.
void WindowRelease(HWND window);
bool WindowIsTopMost(HWND window);
DWORD WindowStyle(HWND window);
bool WindowIsShown(HWND window);

// The virtual-key code of an SDL key (SDL_Keycode, SDL_Scancode); 0 when it has none.
int VirtualKeyFromSdl(int32_t keycode, int scancode);

// Number of messages waiting in the queue (SDL events not yet read are not counted).
int QueuedMessageCount();
// Empties the queue and forgets a posted quit.
void MessageQueueClear();

// Test hooks: the desktop reported by GetSystemMetrics and EnumDisplaySettingsA (a refresh rate of
// 0 is reported as such), and a failing EnumDisplaySettingsA.
void DesktopModeOverride(int width, int height, int refreshRate);
void DesktopModeRestore();
void DisplayEnumerationFailOverride(bool fail);

} // namespace win32
