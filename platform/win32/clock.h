// Time: the millisecond tick, the performance counter and the UTC system time, with the Win32
// calls' meaning. Tests can replace the clock with a manual one so that frame-counted logic runs
// the same on every machine.
#pragma once
#include "win32/win32_types.h"

#include <cstdint>

typedef uint16_t WORD;

struct LARGE_INTEGER {
    int64_t QuadPart;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1 = January
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// Milliseconds of a monotonic clock; wraps at 2^32, so callers subtract as unsigned.
DWORD GetTickCount();
// A monotonic counter and its ticks per second (nanoseconds: 1,000,000,000).
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// The current date and time in UTC.
void GetSystemTime(SYSTEMTIME* time);

namespace win32 {

constexpr int64_t kNanosecondsPerMillisecond = 1000000;
constexpr int64_t kNanosecondsPerSecond = 1000000000;

// Test hook: from now on the tick and the performance counter read a manual clock that starts at
// startNanoseconds (>= 0) and moves only by ClockAdvance or, when stepNanoseconds is not 0, by
// that fixed step just before every reading of the performance counter.
void ClockOverride(int64_t startNanoseconds = 0, int64_t stepNanoseconds = 0);
void ClockAdvance(int64_t nanoseconds);
inline void ClockAdvanceMilliseconds(int64_t milliseconds) {
    ClockAdvance(milliseconds * kNanosecondsPerMillisecond);
}
// Back to the system's clock.
void ClockRestore();
bool ClockIsOverridden();

// Test hook: GetSystemTime reports this instant (milliseconds since 1970-01-01 UTC) until restored.
void SystemTimeOverride(int64_t unixMilliseconds);
void SystemTimeRestore();

} // namespace win32
