// INI files read and written with the rules of the Windows profile functions: section and key
// names compared without case and trimmed of blanks, values trimmed and unquoted, ';' comment
// lines, CRLF or LF lines. Paths are engine paths (backslashes allowed).
#pragma once
#include "win32/win32_types.h"

// Copies the value (or the default text when the file, section or key is missing) into out,
// truncated to size - 1 characters; returns the number of characters copied.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* out,
                               DWORD size, const char* path);

// The value read as by atoi, or defaultValue when the key is missing.
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* path);

// Sets key = value in section, creating the file and the section when missing and keeping every
// other line. A null value removes the key; a null key removes the whole section.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path);
