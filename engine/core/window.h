// The engine window, the display and desktop sizes and the window procedure's helpers.
#pragma once
#include "ke2_types.h"

extern HINSTANCE gInstance;
extern int gDisplayWidth, gDisplayHeight;                 // the back-buffer size
extern int gDesktopWidth, gDesktopHeight;                 // the screen the window is placed on
extern int gPreviousDisplayWidth, gPreviousDisplayHeight; // before the last pending change
extern float gRefreshRate;                                // hertz
extern const char* const gWindowClassName;
extern char gWindowTitle[1024];
extern int gWindowClientOriginX, gWindowClientOriginY; // estimate of the client area's screen corner
extern float gMouseWheel;                              // wheel total, 120 per notch
extern bool gWindowCreatedByEngine;                    // false for the host's own window

// Start-up: the desktop mode, the display size, the refresh rate and the window title.
void DisplaySettingsEnumerate();
void WindowCreate(HINSTANCE instance, int showCommand);
void ClientWindowAttach(HWND window);
void WindowReactivate();
// Where the window goes: centred on the desktop (or at the headset's desktop position when its
// display is the target), plus the windowed offsets when windowed.
void WindowPlacement(int& x, int& y);
// The headset's display is the window's target (OculusRift and OculusRiftTargetDisplay both 1).
bool HeadsetDisplayTargeted();
// Closes the engine's own window (the host's window is only let go) at the very end of the exit.
void WindowShutdown();
