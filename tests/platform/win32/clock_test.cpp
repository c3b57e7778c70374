/*
 * Checks the Win32 clock calls against a clock the tests can set, advance or step, and against the
 * real one. The counter and the tick read the same overridden nanoseconds, while the system time
 * has an override of its own. Both overrides outlive a single call, so the fixture restores them
 * after each test.
 */
#include "win32/clock.h"

#include <gtest/gtest.h>

namespace {

class ClockTest : public ::testing::Test {
  protected:
    void TearDown() override {
        win32::ClockRestore();
        win32::SystemTimeRestore();
    }
    static int64_t Counter() {
        LARGE_INTEGER c;
        EXPECT_TRUE(QueryPerformanceCounter(&c));
        return c.QuadPart;
    }
};

TEST_F(ClockTest, ManualClockMovesOnlyWhenTold) {
    // Three seconds read as 3000 in the millisecond tick and as nanoseconds in the counter.
    win32::ClockOverride(3 * win32::kNanosecondsPerSecond);
    EXPECT_TRUE(win32::ClockIsOverridden());
    LARGE_INTEGER f;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, win32::kNanosecondsPerSecond);
    EXPECT_EQ(GetTickCount(), 3000u);
    EXPECT_EQ(Counter(), 3 * win32::kNanosecondsPerSecond);
    EXPECT_EQ(Counter(), 3 * win32::kNanosecondsPerSecond);
    win32::ClockAdvance(1500000); // 1.5 ms
    // 3001.5 ms are cut down to 3001, not rounded up.
    EXPECT_EQ(GetTickCount(), 3001u);
    EXPECT_EQ(Counter(), 3 * win32::kNanosecondsPerSecond + 1500000);
}

TEST_F(ClockTest, FixedStepOnEveryCounterReading) {
    // Integer division gives 16666666 ns.
    const int64_t step = win32::kNanosecondsPerSecond / 60;
    win32::ClockOverride(0, step);
    // The step is added before the value is returned, so the first reading is one step and not 0.
    EXPECT_EQ(Counter(), step);
    EXPECT_EQ(Counter(), 2 * step);
    // Two steps are 33333332 ns, which is 33 whole milliseconds.
    EXPECT_EQ(GetTickCount(), 33u); // the tick reads the clock without stepping it
    EXPECT_EQ(GetTickCount(), 33u);
    EXPECT_EQ(Counter(), 3 * step);
}

TEST_F(ClockTest, TickWrapsAt32Bits) {
    win32::ClockOverride(0xFFFFFFFFLL * win32::kNanosecondsPerMillisecond);
    DWORD before = GetTickCount();
    EXPECT_EQ(before, 0xFFFFFFFFu);
    win32::ClockAdvanceMilliseconds(2);
    DWORD after = GetTickCount();
    EXPECT_EQ(after, 1u);
    // Unsigned subtraction carries across the wrap: 1 - 0xFFFFFFFF is 2.
    EXPECT_EQ(after - before, 2u);
}

TEST_F(ClockTest, RealClockIsMonotonic) {
    EXPECT_FALSE(win32::ClockIsOverridden());
    int64_t last = Counter();
    DWORD lastTick = GetTickCount();
    for (int i = 0; i < 1000; ++i) {
        int64_t now = Counter();
        EXPECT_GE(now, last);
        last = now;
        DWORD tick = GetTickCount();
        EXPECT_LT(tick - lastTick, 1000u); // unsigned: never goes back
        lastTick = tick;
    }
}

TEST_F(ClockTest, SystemTimeIsUtc) {
    // Day of week counts from Sunday as 0. The cases include a leap day and -1 ms, which must fall
    // back into the last millisecond of 1969.
    struct Case {
        int64_t unixMs;
        SYSTEMTIME t; // year, month, day of week, day, hour, minute, second, ms
    } cases[] = {
        {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {1672576496789LL, {2023, 1, 0, 1, 12, 34, 56, 789}},
        {1709251199999LL, {2024, 2, 4, 29, 23, 59, 59, 999}},
        {-1, {1969, 12, 3, 31, 23, 59, 59, 999}},
    };
    for (const Case& c : cases) {
        win32::SystemTimeOverride(c.unixMs);
        SYSTEMTIME t;
        GetSystemTime(&t);
        EXPECT_EQ(t.wYear, c.t.wYear) << c.unixMs;
        EXPECT_EQ(t.wMonth, c.t.wMonth) << c.unixMs;
        EXPECT_EQ(t.wDayOfWeek, c.t.wDayOfWeek) << c.unixMs;
        EXPECT_EQ(t.wDay, c.t.wDay) << c.unixMs;
        EXPECT_EQ(t.wHour, c.t.wHour) << c.unixMs;
        EXPECT_EQ(t.wMinute, c.t.wMinute) << c.unixMs;
        EXPECT_EQ(t.wSecond, c.t.wSecond) << c.unixMs;
        EXPECT_EQ(t.wMilliseconds, c.t.wMilliseconds) << c.unixMs;
    }
    win32::SystemTimeRestore();
    SYSTEMTIME now;
    GetSystemTime(&now);
    EXPECT_GE(now.wYear, 2024);
    EXPECT_GE(now.wMonth, 1);
    EXPECT_LE(now.wMonth, 12);
    EXPECT_LE(now.wDayOfWeek, 6);
    EXPECT_LE(now.wMilliseconds, 999);
}

} // namespace
