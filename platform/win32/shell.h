// Opening a document or web page with the desktop's handler: xdg-open, started without a shell,
// the address passed as one argument. Never in headless runs.
#pragma once
#include "win32/win32_types.h"

#include <string>

constexpr int SW_SHOWNORMAL = 1;

// Verb "open" (or null) on `file`: spawns xdg-open with it and does not wait. Returns a value above
// 32 when started, as Windows does; 2 (file not found) when xdg-open is missing, headless, or asked
// anything else.
HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters,
                        const char* directory, int showCommand);

namespace win32 {

// The program's full path from PATH's non-empty entries (never the working directory), or "".
std::string ProgramOnPath(const char* program);

} // namespace win32
