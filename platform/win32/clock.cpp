/*
 * Supplies the time calls from CLOCK_MONOTONIC and CLOCK_REALTIME, or from values that tests set.
 * The tick and the performance counter share one manual clock, so an advance moves both; the
 * system time has its own switch and stays where it was set. The state is a set of separate
 * atomics, so calls from several threads need no lock.
 */
#include "win32/clock.h"

#include <ctime>

#include <atomic>

namespace {

std::atomic<bool> gClockManual{false};
std::atomic<int64_t> gClockNow{0};
std::atomic<int64_t> gClockStep{0};

std::atomic<bool> gSystemTimeManual{false};
std::atomic<int64_t> gSystemTimeUnixMs{0};

int64_t MonotonicNanoseconds() {
    if (gClockManual.load()) return gClockNow.load();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * win32::kNanosecondsPerSecond + ts.tv_nsec;
}

} // namespace

DWORD GetTickCount() {
    // The cast to DWORD keeps the low 32 bits: 4,294,967,301 ms reads as 5.
    return static_cast<DWORD>(
        static_cast<uint64_t>(MonotonicNanoseconds() / win32::kNanosecondsPerMillisecond));
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
    if (!counter) return 0;
    if (gClockManual.load()) {
        const int64_t step = gClockStep.load();
        // fetch_add returns the value before the step, so the step is added again to report the
        // new time: start 100, step 10 gives 110, then 120.
        counter->QuadPart = step ? gClockNow.fetch_add(step) + step : gClockNow.load();
    } else {
        counter->QuadPart = MonotonicNanoseconds();
    }
    return 1;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return 0;
    frequency->QuadPart = win32::kNanosecondsPerSecond;
    return 1;
}

void GetSystemTime(SYSTEMTIME* out) {
    if (!out) return;
    int64_t ms;
    if (gSystemTimeManual.load()) {
        ms = gSystemTimeUnixMs.load();
    } else {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        ms = static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / win32::kNanosecondsPerMillisecond;
    }
    int64_t seconds = ms / 1000;
    int64_t rest = ms % 1000;
    // Division truncates toward zero, so an instant before 1970 needs a borrow: -1 ms becomes
    // second -1 and 999 ms.
    if (rest < 0) rest += 1000, --seconds;
    time_t t = static_cast<time_t>(seconds);
    tm parts{};
    gmtime_r(&t, &parts);
    out->wYear = static_cast<WORD>(parts.tm_year + 1900);
    out->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    out->wDay = static_cast<WORD>(parts.tm_mday);
    out->wHour = static_cast<WORD>(parts.tm_hour);
    out->wMinute = static_cast<WORD>(parts.tm_min);
    out->wSecond = static_cast<WORD>(parts.tm_sec);
    out->wMilliseconds = static_cast<WORD>(rest);
}

namespace win32 {

void ClockOverride(int64_t startNanoseconds, int64_t stepNanoseconds) {
    gClockNow = startNanoseconds;
    gClockStep = stepNanoseconds;
    // The switch goes last, so a reader that sees it turned on finds the start and step in place.
    gClockManual = true;
}

void ClockAdvance(int64_t nanoseconds) {
    gClockNow += nanoseconds;
}

void ClockRestore() {
    gClockManual = false;
    gClockStep = 0;
}

bool ClockIsOverridden() {
    return gClockManual.load();
}

void SystemTimeOverride(int64_t unixMilliseconds) {
    gSystemTimeUnixMs = unixMilliseconds;
    gSystemTimeManual = true;
}

void SystemTimeRestore() {
    gSystemTimeManual = false;
}

} // namespace win32
