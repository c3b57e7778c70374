// The engine window: the display modes, its creation or the host's window adopted, reactivation, the
// window procedure that feeds the input and physics modules, and its end.
#include "frame/window.h"
#include "core/call_trace.h"
#include "core/core_services.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/window.h"
#include "input/services.h"
#include "ke2_display.h"
#include "ke2_time.h"
#include "physics/services.h"
#include "win32/window.h"

#include <cstring>

namespace {

// Keeps the one engine window in gWindow, whether made here or handed over by a host, and turns
// its messages into input, focus and exit state. DisplaySettingsEnumerate settles the display size
// and title first; WindowCreate then measures the desktop, places the window and shows it, while
// ClientWindowAttach only records the host's. From then on iKestraneEngine_WinProc updates the
// shared globals as messages arrive, and WindowShutdown clears the handle at the end.
void ClientOriginUpdate() {
    RECT r{};
    // On failure the last known origin stays in place.
    if (!GetWindowRect(gWindow, &r)) return;
    int dx = 0, dy = 0;
    switch (gDisplaySettings.WindowedStyle) {
    case 0:
        dx = 3, dy = 22;
        break;
    case 1:
        dx = 1, dy = 1;
        break;
    default:
        break;
    }
    // With style 0, a window at left 100, top 50 gets the client origin (103, 72); with style 2,
    // which has no border, it gets (100, 50).
    gWindowClientOriginX = r.left + dx;
    gWindowClientOriginY = r.top + dy;
}

// WindowCreate uses these bits both to size and to create a windowed window, so the frame allowed
// for is the frame it gets.
DWORD WindowedStyleBits(int windowedStyle) {
    switch (windowedStyle) {
    case 1:
        return WS_POPUP | WS_BORDER | WS_MINIMIZEBOX;
    case 2:
        return WS_POPUP | WS_MINIMIZEBOX;
    default:
        return WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; // 0, and any value without a style of its own
    }
}

// The pending display size starts as the display size; the host changes it before applying.
void PendingSizeFromDisplay() {
    // This overwrites the configured size, which DisplaySettingsEnumerate reads, so it must run
    // after that function.
    gDisplaySettings.Width = gDisplayWidth;
    gDisplaySettings.Height = gDisplayHeight;
}

void MouseButtonDown(int code) {
    // A repeated press message changes nothing while the button is down. The flags are set
    // together, so one press gives one click.
    for (MouseButtonRecord& b : gMouseButtonTable)
        if (b.code == code && !b.down && !b.clicked) b.down = b.clicked = 1;
}

void MouseButtonUp(int code) {
    // Release clears the click as well, so a click that nobody read before the button came up is
    // gone.
    for (MouseButtonRecord& b : gMouseButtonTable)
        if (b.code == code && b.down) b.down = b.clicked = 0;
}

} // namespace

// Looks at the settings alone; callers test separately that a headset was found.
bool HeadsetDisplayTargeted() {
    return gDisplaySettings.OculusRift == 1 && gDisplaySettings.OculusRiftTargetDisplay == 1;
}

void WindowPlacement(int& x, int& y) {
    if (HeadsetDisplayTargeted() && gOculusRiftHeadset.found) {
        x = gOculusRiftHeadset.desktopX;
        y = gOculusRiftHeadset.desktopY;
    } else {
        // On a 1920 x 1080 desktop a 1280 x 720 display goes to (960 - 640, 540 - 360) = (320,
        // 180). A display larger than the desktop gives negative coordinates.
        x = gDesktopWidth / 2 - gDisplayWidth / 2;
        y = gDesktopHeight / 2 - gDisplayHeight / 2;
    }
    if (gWindowed) {
        x += gDisplaySettings.WindowedOffsetX;
        y += gDisplaySettings.WindowedOffsetY;
    }
}

void DisplaySettingsEnumerate() {
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
        ke2::ShowEngineMessage("Could Not Enumerate Display Settings");
        iExit();
    }
    // Each mode has its own desktop-resolution switch: this one counts only in full screen, the
    // one below only when windowed. Otherwise the configured size stands.
    if (gDisplaySettings.DeskTopResolution && !gWindowed) {
        gDisplayWidth = static_cast<int>(mode.dmPelsWidth);
        gDisplayHeight = static_cast<int>(mode.dmPelsHeight);
    } else {
        gDisplayWidth = gDisplaySettings.Width;
        gDisplayHeight = gDisplaySettings.Height;
    }
    if (gDisplaySettings.WindowedDeskTopResolution && gWindowed) {
        gDisplayWidth = static_cast<int>(mode.dmPelsWidth);
        gDisplayHeight = static_cast<int>(mode.dmPelsHeight);
    }
    // Previous and current size start out equal.
    gPreviousDisplayWidth = gDisplayWidth;
    gPreviousDisplayHeight = gDisplayHeight;
    gRefreshRate = static_cast<float>(mode.dmDisplayFrequency);
    std::strncpy(gWindowTitle, gDisplaySettings.WindowTitle, sizeof(gWindowTitle) - 1);
    // strncpy writes no terminator when the title fills the space, so the last byte is set by
    // hand.
    gWindowTitle[sizeof(gWindowTitle) - 1] = '\0';
}

void WindowCreate(HINSTANCE instance, int showCommand) {
    // The desktop size must be known before WindowPlacement, which centres on it.
    if (HeadsetDisplayTargeted() && gOculusRiftHeadset.found) {
        gDesktopWidth = gOculusRiftHeadset.resolutionWidth;
        gDesktopHeight = gOculusRiftHeadset.resolutionHeight;
    } else {
        gDesktopWidth = GetSystemMetrics(SM_CXSCREEN);
        gDesktopHeight = GetSystemMetrics(SM_CYSCREEN);
    }

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = iKestraneEngine_WinProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = gWindowClassName;
    RegisterClassExA(&wc);

    int x = 0, y = 0;
    WindowPlacement(x, y);
    DWORD sizingStyle, style;
    if (gWindowed) {
        sizingStyle = style = WindowedStyleBits(gDisplaySettings.WindowedStyle);
    } else {
        sizingStyle = WS_CAPTION | WS_SYSMENU;
        style = WS_POPUP | WS_MINIMIZEBOX;
    }
    RECT rect{0, 0, gDisplayWidth, gDisplayHeight};
    // Grows the rectangle from client size to outer size. Its left and top can turn negative,
    // hence the subtractions in the creation call.
    AdjustWindowRect(&rect, sizingStyle, 0);
    HWND window = CreateWindowExA(0, gWindowClassName, gWindowTitle, style, x, y, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, showCommand);
    gWindow = window;
    gWindowCreatedByEngine = window != nullptr;
    // Reads gWindow, so it has to follow the assignment above.
    ClientOriginUpdate();
    gInstance = instance;
    PendingSizeFromDisplay();
}

void ClientWindowAttach(HWND window) {
    gWindow = window;
    gWindowCreatedByEngine = false;
    // The host's window joins the message queue; iKestraneEngine_WndProcHandle routes it through us.
    if (window && !IsWindow(window)) win32::WindowAdopt(window, nullptr);
    ClientOriginUpdate();
    PendingSizeFromDisplay();
}

void WindowShutdown() {
    // The handle is let go before the video layer shuts down, and nulled so that it isn't used
    // again.
    if (gWindow) win32::WindowRelease(gWindow);
    gWindow = nullptr;
    gWindowCreatedByEngine = false;
    UnregisterClassA(gWindowClassName, gInstance);
    win32::VideoShutdown();
}

void WindowReactivate() {
    if (gDisplaySettings.AntTweakBar) {
        // The bars are saved before their library stops and rebuilt once it runs again; changing
        // this order would lose their state.
        KE2_STEP(AntTweakBarsSave);
        KE2_STEP(TweakBarLibraryStop);
        KE2_STEP(TweakBarLibraryStart);
        KE2_STEP(AntTweakBarsRebuild);
    }
    gLostDevice = false;
    // Leaves a mark that focus came back, for the code that resets after a loss.
    gLostDeviceReset = true;
    // Key-up messages go to whichever window has the focus, so a key released while we were
    // inactive would otherwise still read as down.
    KE2_STEP(KeyStatesReset);
    // The window returns to its computed place, even if the user had dragged it elsewhere.
    if (gWindowed && !gDisplaySettings.WindowedTopMost) {
        int x = 0, y = 0;
        WindowPlacement(x, y);
        SetWindowPos(gWindow, HWND_TOP, x, y, gDisplayWidth, gDisplayHeight, 0);
    }
}

LRESULT iKestraneEngine_WinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The tweak bars see each message first, and one they handle goes no further. They are skipped
    // while the window is inactive.
    if (gDisplaySettings.AntTweakBar && !gLostDevice && TweakBarEventHandle(window, message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        // Closing while paused lifts the pause and starts a step, so gPhysicsStepDue again stands
        // for a step whose results are waiting to be fetched.
        if (gPhysxPaused) {
            gPhysxPaused = false;
            // A step started before the pause is still unfetched: collect it before starting another.
            if (gPhysicsStepDue) KE2_STEP(PhysxSceneResultsFetch);
            KE2_STEP(PhysxActorVisualsUpdate);
            KE2_STEP(PhysxSceneSimulate);
            gPhysicsStepDue = true;
        }
        gExiting = true;
        PostQuitMessage(0);
        // Returning here keeps the message from DefWindowProcA, which would destroy the window at
        // once.
        return 0;
    case WM_MOVE:
        if (gWindowed) ClientOriginUpdate();
        break;
    case WM_ACTIVATEAPP:
        // wParam is nonzero when the application gains the focus and zero when it loses it.
        if (wParam)
            WindowReactivate();
        else
            gLostDevice = true;
        break;
    case WM_KEYDOWN:
        KeyDownHandle(static_cast<int>(wParam));
        break;
    case WM_KEYUP:
        KeyUpHandle(static_cast<int>(wParam));
        break;
    case WM_LBUTTONDOWN:
        MouseButtonDown(1);
        break;
    case WM_RBUTTONDOWN:
        MouseButtonDown(2);
        break;
    case WM_MBUTTONDOWN:
        MouseButtonDown(4);
        break;
    case WM_LBUTTONUP:
        MouseButtonUp(1);
        break;
    case WM_RBUTTONUP:
        MouseButtonUp(2);
        break;
    case WM_MBUTTONUP:
        MouseButtonUp(4);
        break;
    case WM_MOUSEWHEEL:
        // The delta is signed and adds up: two notches forward and one back leave 120.
        gMouseWheel += static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam));
        break;
    default:
        break;
    }
    // Messages that break out of the switch still get the system's default handling.
    return DefWindowProcA(window, message, wParam, lParam);
}

// Needs gWindow set first. The caller should keep the result if it wants to chain to or restore
// the earlier procedure; for a window made by WindowCreate that is already
// iKestraneEngine_WinProc.
WNDPROC iKestraneEngine_WndProcHandle() {
    return reinterpret_cast<WNDPROC>(
        SetWindowLongA(gWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(iKestraneEngine_WinProc)));
}
