// The Win32 scalar and handle types the engine interface is written in, with Win32's numbers.
#pragma once
#include <cstdint>

typedef void* HWND;
typedef void* HINSTANCE;
typedef void* HANDLE;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef int BOOL;

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Message-box styles and results.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
