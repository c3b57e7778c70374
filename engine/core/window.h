// The engine window's handle-side state and the display and desktop sizes.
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
extern bool gWindowsMouseHidden;                       // the system cursor was hidden by iWindowsMouseHide
