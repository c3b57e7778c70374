// The modal message box on X11 (see message_box_x11.cpp). False when there is no X display to show
// it on, or no font; otherwise true with the button id the box ended with.
#pragma once
#include "win32/win32_types.h"

namespace win32 {

bool X11MessageBox(const char* caption, const char* text, bool yesNo, bool noDefault, int* answer);
// Whether the calling thread is the one that started SDL's video (false before it started).
bool OnVideoThread();

} // namespace win32
