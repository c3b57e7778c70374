// The WinINet calls of one HTTP GET: a session, a URL request, reads of the body, and handle
// closing. A request completes inside InternetOpenUrlA (bounded by a time-out); its body is then
// read in pieces. A request that fails, or answers with a status other than 2xx, gives no handle.
#pragma once
#include "win32/win32_types.h"

#include <cstdint>

typedef void* HINTERNET;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;

// A session; the proxy comes from the environment (http_proxy and the like).
HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy, const char* proxyBypass,
                        DWORD flags);
// Fetches url (http or https only). INTERNET_FLAG_RELOAD asks every cache on the way for a fresh copy.
HINTERNET InternetOpenUrlA(HINTERNET internet, const char* url, const char* headers, DWORD headersLength,
                           DWORD flags, uintptr_t context);
// Copies the next bytes of the body, at most bytesToRead; 0 bytes read once it is all read.
BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD bytesToRead, DWORD* bytesRead);
BOOL InternetCloseHandle(HINTERNET handle);

namespace win32 {
// The time-out of one request, connection included (5000 ms unless set).
void InternetSetRequestTimeout(unsigned milliseconds);
} // namespace win32
