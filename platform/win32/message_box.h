// Message boxes. Headless (KESTRANE_HEADLESS=1, or no display) they never block: each is written
// to stderr as "[Message Box] caption: text", kept in a list that tests read, and a yes/no box
// answers no.
#pragma once
#include "win32/win32_types.h"

#include <string>
#include <vector>

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

namespace win32 {

struct MessageBoxRecord {
    std::string caption;
    std::string text;
    UINT type;
};

// KESTRANE_HEADLESS is set (and not 0): windows go off-screen.
bool HeadlessRequested();
// Headless requested, or no display to show anything on.
bool IsHeadless();
std::vector<MessageBoxRecord> MessageBoxLog();
void MessageBoxLogClear();

} // namespace win32
