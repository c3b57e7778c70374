// The common open and save dialogs. They run zenity (a separate program, started without a shell)
// when one is on PATH and a display is there; headless or without zenity every dialog is
// cancelled at once.
#pragma once
#include "win32/win32_types.h"

constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// The fields the engine fills. lpstrFilter: pairs of description and pattern ("*.bmp;*.jpg"),
// each ended by a 0, the list ended by a second 0. lpstrFile: the initial name in, the chosen
// full path out (backslashes), nMaxFile characters with the terminator.
struct OPENFILENAMEA {
    DWORD lStructSize = sizeof(OPENFILENAMEA);
    HWND hwndOwner = nullptr;
    const char* lpstrFilter = nullptr;
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
};

// Non-zero when the user chose a file (written into lpstrFile); 0 when cancelled, when no dialog
// can be shown, or when the chosen path does not fit (lpstrFile is then unchanged).
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
