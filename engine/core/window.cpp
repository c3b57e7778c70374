// The window and display sizes every module reads. The window itself, its start-up and its messages
// are frame/window.cpp.
#include "core/window.h"

HINSTANCE gInstance = nullptr;
int gDisplayWidth = 640, gDisplayHeight = 480;
int gDesktopWidth = 640, gDesktopHeight = 480;
int gPreviousDisplayWidth = 640, gPreviousDisplayHeight = 480;
float gRefreshRate = 60.0f;
const char* const gWindowClassName = "KestraneEngine2_Window";
char gWindowTitle[1024] = "KestraneEngine2";
int gWindowClientOriginX = 0, gWindowClientOriginY = 0;
float gMouseWheel = 0.0f;
bool gWindowCreatedByEngine = false;
bool gWindowsMouseHidden = false;
