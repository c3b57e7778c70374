// The window, the display, the Direct3D 11 device and the display modes.
#pragma once
#include "ke2_types.h"

#include "win32/messages.h"

// The engine window's procedure; a host that gave its own window routes its messages through it.
KE2_API LRESULT iKestraneEngine_WinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Makes iKestraneEngine_WinProc the engine window's procedure and returns the one before it.
KE2_API WNDPROC iKestraneEngine_WndProcHandle();

// The Direct3D objects as integers, and the window.
KE2_API unsigned long iDx11Device();
KE2_API unsigned long iDx11DeviceContext();
KE2_API unsigned long iDx11SwapChain();
KE2_API HWND iWindow();
KE2_API bool iMultiThreadedDeviceSupported();

KE2_API bool iDeviceWindowIsFullscreen();
// Full screen or windowed now; `save` also writes "Windowed" into display_settings.ini.
KE2_API void iDeviceFullscreenSet(bool save);
KE2_API void iDeviceWindowedSet(bool save);
// Keeps the current display size as the previous one and makes width x height the pending size.
KE2_API void iDeviceWindowFullScreenResizeSet(int width, int height);
// While full screen: the pending size becomes the back buffer, the screen cameras and the
// size-dependent targets follow, and the size is saved. While windowed it only records that.
KE2_API void iDeviceSettingApply();
// Writers of display_settings.ini for the next start; the running engine does not change.
KE2_API void iDeviceUseDesktopResolutionSet(bool use);
KE2_API void iDeviceWindowedModeSet(bool windowed);
KE2_API void iDeviceWindowedModeSizeSet(int width, int height);

KE2_API int iDisplayWidth();
KE2_API int iDisplayHeight();
KE2_API int iDesktopWidth();
KE2_API int iDesktopHeight();

KE2_API void iVsyncEnable(bool enabled);
KE2_API void iRenderEnable();
KE2_API void iRenderDisable();
// The next frames show only black until the wipe ends (two frames).
KE2_API void iScreenWipe();
KE2_API void iBackgroundColorSet(D3DXVECTOR4* colour);
KE2_API void iBackgroundColor(D3DXVECTOR4* colour);

// The display modes: one list, made once (handle 1; later creates give null until shut-down),
// each width x height listed once in the output's order.
struct DEVICERESOLUTIONS;
KE2_API DEVICERESOLUTIONS* iDeviceResolutionCreate();
KE2_API int iDeviceResolutionCount(DEVICERESOLUTIONS* list);
KE2_API void iDeviceResolution(DEVICERESOLUTIONS* list, int& width, int& height, int index);
KE2_API void iDeviceName(DEVICERESOLUTIONS* list, char out[260]);
