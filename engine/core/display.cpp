// The host's view of the window, the device and the display, and the display_settings.ini writers.
#include "core/device.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/window.h"
#include "ke2_display.h"

// The pointer is handed out without adding a reference, so the caller must not release it; it is 0
// while there is no device.
unsigned long iDx11Device() {
    return reinterpret_cast<unsigned long>(gD3DDevice);
}
unsigned long iDx11DeviceContext() {
    return reinterpret_cast<unsigned long>(gD3DDeviceContext);
}
unsigned long iDx11SwapChain() {
    return reinterpret_cast<unsigned long>(gDXGISwapChain);
}
HWND iWindow() {
    return gWindow;
}
bool iMultiThreadedDeviceSupported() {
    return gMultiThreadedDeviceSupported;
}

// Without a swap chain the answer is windowed. Passing null for the output means no reference
// comes back that would need releasing.
bool iDeviceWindowIsFullscreen() {
    if (!gDXGISwapChain) return false;
    BOOL fullscreen = FALSE;
    gDXGISwapChain->GetFullscreenState(&fullscreen, nullptr);
    return fullscreen != FALSE;
}

// The setting is written even when there is no swap chain to switch.
void iDeviceFullscreenSet(bool save) {
    if (gDXGISwapChain) gDXGISwapChain->SetFullscreenState(TRUE, nullptr);
    if (save) DisplaySettingWriteInt("Windowed", 0);
}

void iDeviceWindowedSet(bool save) {
    if (gDXGISwapChain) gDXGISwapChain->SetFullscreenState(FALSE, nullptr);
    if (save) DisplaySettingWriteInt("Windowed", 1);
}

// Resizes nothing itself: the current size is kept as the previous one and the request goes into
// gDisplaySettings, so iDisplayWidth and iDisplayHeight still report the old size on return.
void iDeviceWindowFullScreenResizeSet(int width, int height) {
    gPreviousDisplayWidth = gDisplayWidth;
    gPreviousDisplayHeight = gDisplayHeight;
    gDisplaySettings.Width = width;
    gDisplaySettings.Height = height;
}

void iDeviceUseDesktopResolutionSet(bool use) {
    DisplaySettingWriteInt("DeskTopResolution", use ? 1 : 0);
}
// Changes only the stored setting; iDeviceWindowedSet and iDeviceFullscreenSet are the calls that
// switch the swap chain at once.
void iDeviceWindowedModeSet(bool windowed) {
    DisplaySettingWriteInt("Windowed", windowed ? 1 : 0);
}
void iDeviceWindowedModeSizeSet(int width, int height) {
    DisplaySettingWriteInt("WindowedMode_Width", width);
    DisplaySettingWriteInt("WindowedMode_Height", height);
}

int iDisplayWidth() {
    return gDisplayWidth;
}
int iDisplayHeight() {
    return gDisplayHeight;
}
int iDesktopWidth() {
    return gDesktopWidth;
}
int iDesktopHeight() {
    return gDesktopHeight;
}

void iVsyncEnable(bool enabled) {
    gVsyncEnabled = enabled;
}
// Enabling and disabling set both flags, to opposite values, so a change to one call must be
// mirrored in the other.
void iRenderEnable() {
    gRenderEnabled = true;
    gRenderHeld = false;
}
void iRenderDisable() {
    gRenderEnabled = false;
    gRenderHeld = true;
}
void iScreenWipe() {
    gScreenWipePending = true;
}

// A null colour leaves the current background as it was; components are stored without clamping.
void iBackgroundColorSet(D3DXVECTOR4* colour) {
    if (!colour) return;
    gBackgroundColor[0] = colour->x;
    gBackgroundColor[1] = colour->y;
    gBackgroundColor[2] = colour->z;
    gBackgroundColor[3] = colour->w;
}

void iBackgroundColor(D3DXVECTOR4* colour) {
    if (!colour) return;
    colour->x = gBackgroundColor[0];
    colour->y = gBackgroundColor[1];
    colour->z = gBackgroundColor[2];
    colour->w = gBackgroundColor[3];
}
