/*
 * Checks the engine's clocks, frame rate counter, random seed, interpolation helpers, pause
 * switches and processor count. The timing tests replace the system clock with a manual one and
 * move it by exact amounts, so results can be compared with fixed numbers. The frame rate depends
 * on the order of calls: the counter is cleared, one frame sets its starting tick, and only then
 * are measured frames run. The processor test reads a made-up directory tree in place of the
 * system's.
 */
#include "core/globals.h"
#include "core/timing.h"
#include "ke2_time.h"
#include "support/test_support.h"
#include "win32/clock.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ClockTest : public ::testing::Test {
  protected:
    // Runs even after a failed ASSERT, so an overridden clock does not leak into the next test.
    void TearDown() override {
        win32::ClockRestore();
        win32::SystemTimeRestore();
    }
};

TEST_F(ClockTest, HighPrecisionStartsAtZeroAndFollowsTheCounter) {
    // The clock stands at 5 seconds, yet the first reading is 0: time is counted from a starting
    // point, not from the counter's own zero.
    win32::ClockOverride(5 * win32::kNanosecondsPerSecond);
    EXPECT_EQ(iTimeHighPrecision(), 0.0f);
    EXPECT_EQ(iTimeHighPrecision(), 0.0f); // the clock stood still
    win32::ClockAdvanceMilliseconds(250);
    EXPECT_FLOAT_EQ(iTimeHighPrecision(), 0.25f);
    win32::ClockAdvanceMilliseconds(1000);
    EXPECT_FLOAT_EQ(iTimeHighPrecision(), 1.25f);

    win32::ClockRestore(); // the real clock runs far ahead of the manual one: still monotonic from here
    float last = iTimeHighPrecision();
    for (int i = 0; i < 100; ++i) {
        float now = iTimeHighPrecision();
        // Two readings may be equal, so only going backwards is an error.
        EXPECT_GE(now, last);
        last = now;
    }
}

// Frames at start + round(k * span / frames) ms, k = 1 .. frames.
void RunFrames(int frames, int spanMs) {
    int done = 0;
    for (int k = 1; k <= frames; ++k) {
        // Adding half the divisor rounds to the nearest millisecond. For 60 frames in 990 ms the
        // first frames fall at 17 and 33 and the last exactly at 990. Advancing by differences
        // keeps rounding errors from adding up.
        int at = (k * spanMs + frames / 2) / frames;
        win32::ClockAdvanceMilliseconds(at - done);
        done = at;
        FrameRateCount();
    }
}

TEST_F(ClockTest, FrameRateMeasuresWholeSeconds) {
    win32::ClockOverride(10 * win32::kNanosecondsPerSecond);
    FrameRateCounterClear();
    FrameRateCount(); // the last tick is 0 after the set-up: the first frame measures a rate of 0
    EXPECT_EQ(iFrameRate(), 0);
    RunFrames(60, 990);
    EXPECT_EQ(iFrameRate(), 0); // not a full second yet
    win32::ClockAdvanceMilliseconds(26);
    // 61 frames in 1016 ms are 60.04 per second, cut to 60.
    FrameRateCount(); // 61 frames in 1016 ms
    EXPECT_EQ(iFrameRate(), 60);
    // Exactly 1000 ms already counts as a full second.
    RunFrames(30, 1000);
    EXPECT_EQ(iFrameRate(), 30);
}

TEST_F(ClockTest, FrameRateAcrossTheTickWrap) {
    // The 32-bit millisecond tick returns to 0 after 401 ms, in the middle of the measured span.
    // The elapsed time must still come out as 1016, which unsigned subtraction gives.
    win32::ClockOverride((0xFFFFFFFFLL - 400) * win32::kNanosecondsPerMillisecond);
    FrameRateCounterClear();
    FrameRateCount();
    RunFrames(61, 1016);
    EXPECT_EQ(iFrameRate(), 60);
}

// The test aid's clock: 1/60 s per frame begin, whatever the wall clock does; the frame rate reads 60.
TEST_F(ClockTest, FixedFrameTimeFollowsFramesNotTheWallClock) {
    win32::ClockOverride(5 * win32::kNanosecondsPerSecond);
    FixedFrameTimeSet(true);
    FrameRateCounterClear();
    FrameRateCount();
    const float start = iTimeHighPrecision();
    EXPECT_EQ(start, 0.0f);
    for (int k = 1; k <= 130; ++k) {
        // After three frames the wall clock has moved 402 ms while the engine's time must read
        // 0.05 s.
        win32::ClockAdvanceMilliseconds(k % 3 == 0 ? 400 : 1); // stalls and bursts
        FrameRateCount();
        ASSERT_FLOAT_EQ(iTimeHighPrecision(), static_cast<float>(k / 60.0)) << k;
    }
    EXPECT_EQ(gFrameRate, 60);
    // TearDown restores only the clocks, so this switch is turned off here.
    FixedFrameTimeSet(false);
}

TEST(RandomSeed, FromTheEnvironmentWhenSet) {
    // Cleared first so that a value set in the shell running the tests cannot decide the result.
    unsetenv("KESTRANE_RANDOM_SEED");
    EXPECT_EQ(RandomSeedAtStart(77), 77u);
    setenv("KESTRANE_RANDOM_SEED", "12345", 1);
    EXPECT_EQ(RandomSeedAtStart(77), 12345u);
    setenv("KESTRANE_RANDOM_SEED", "12x", 1); // not a number: the time as before
    EXPECT_EQ(RandomSeedAtStart(77), 77u);
    unsetenv("KESTRANE_RANDOM_SEED");
}

TEST_F(ClockTest, SystemTimeFields) {
    win32::SystemTimeOverride(1672576496789LL); // Sunday 2023-01-01 12:34:56.789 UTC
    // The index picks the field: year, month, weekday with Sunday as 0, day, hour, minute, second,
    // millisecond. Index 8 is past the end and gives 0, as does -1.
    const int expected[] = {2023, 1, 0, 1, 12, 34, 56, 789, 0};
    for (int what = 0; what <= 8; ++what)
        EXPECT_EQ(iSystemTime(what), expected[what]) << what;
    EXPECT_EQ(iSystemTime(-1), 0);
    win32::SystemTimeRestore();
    EXPECT_GE(iSystemTime(0), 2024);
    EXPECT_EQ(iSystemTime(8), 0);
}

// -1.5 becomes -1 and -2.5 becomes -2, where rounding down would give -2 and -3. The 0.7f case
// yields 7 only if the product is rounded to float: 0.7f lies just below 0.7, and in double the
// result would be cut to 6.
TEST(Interpolate, IntTruncatesTowardZero) {
    struct Case {
        int a, b;
        float t;
        int out;
    } cases[] = {{0, 3, 0.5f, 1},    {0, -3, 0.5f, -1}, {10, 20, 0.0f, 10},
                 {10, 20, 1.0f, 20}, {0, 10, 0.7f, 7},  {-5, 5, 0.25f, -2}};
    for (const Case& c : cases) {
        // A value no case expects, so an output left unwritten is noticed.
        int out = 12345;
        DeltaTimeInterpolate_int(out, c.a, c.b, c.t);
        EXPECT_EQ(out, c.out) << c.a << " " << c.b << " " << c.t;
    }
}

TEST(Interpolate, FloatsVectorsAndMatrices) {
    float f = 0;
    DeltaTimeInterpolate_float(f, 2.0f, 4.0f, 0.25f);
    EXPECT_FLOAT_EQ(f, 2.5f);

    D3DXVECTOR2 a2(0, 10), b2(4, -10), o2;
    DeltaTimeInterpolate_vec2(&o2, &a2, &b2, 0.25f);
    EXPECT_FLOAT_EQ(o2.x, 1.0f);
    EXPECT_FLOAT_EQ(o2.y, 5.0f);

    D3DXVECTOR3 a3(1, 2, 3), b3(3, 6, -3), o3;
    DeltaTimeInterpolate_vec3(&o3, &a3, &b3, 0.5f);
    EXPECT_EQ(o3, D3DXVECTOR3(2, 4, 0));

    D3DXVECTOR4 a4(0, 0, 0, 1), b4(8, 4, 2, 0), o4;
    DeltaTimeInterpolate_vec4(&o4, &a4, &b4, 0.75f);
    EXPECT_EQ(o4, D3DXVECTOR4(6, 3, 1.5f, 0.25f));

    // A quarter turn about z, halfway: element by element, not a rotation any more.
    D3DXMATRIX id(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1);
    D3DXMATRIX turn(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 7, 2, 0, 1);
    D3DXMATRIX m;
    // The blended rows have length 0.71 instead of 1, while the translation moves halfway, from
    // (5, 0) to (6, 1).
    DeltaTimeInterpolate_matrix(&m, &id, &turn, 0.5f);
    EXPECT_FLOAT_EQ(m._11, 0.5f);
    EXPECT_FLOAT_EQ(m._12, 0.5f);
    EXPECT_FLOAT_EQ(m._21, -0.5f);
    EXPECT_FLOAT_EQ(m._22, 0.5f);
    EXPECT_FLOAT_EQ(m._41, 6.0f);
    EXPECT_FLOAT_EQ(m._42, 1.0f);
    EXPECT_FLOAT_EQ(m._44, 1.0f);
}

TEST(Switches, SetAndQuery) {
    struct Case {
        void (*set)(bool);
        bool (*get)();
        // Checked beside the query, so a setter and getter that agreed on some other variable
        // would fail.
        std::atomic<bool>* flag;
    } cases[] = {
        {iPhysxPause, iPhysxIsPaused, &gPhysxPaused},
        {iVectorMotionPause, iVectorMotionIsPaused, &gVectorMotionPaused},
        {iMeshAnimationPause, iMeshAnimationIsPaused, &gMeshAnimationPaused},
        {iGlobalActivityPause, iGlobalActivityIsPaused, &gGlobalActivityPaused},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.get()); // off at load
        c.set(true);
        EXPECT_TRUE(c.get());
        EXPECT_TRUE(c.flag->load());
        c.set(false);
        EXPECT_FALSE(c.get());
    }
    EXPECT_TRUE(gEscEnabled); // on at load
    iEscEnable(false);
    EXPECT_FALSE(gEscEnabled);

    EXPECT_FALSE(iLostDevice());
    // Written directly, as the queries just report these globals.
    gLostDevice = true;
    gLostDeviceReset = true;
    EXPECT_TRUE(iLostDevice());
    EXPECT_TRUE(iLostDeviceReset());
}

class ProcessorCountTest : public ke2test::TempDirTest {
  protected:
    void Cpu(const std::string& name, int package, int core) {
        WriteFile("cpu/" + name + "/topology/physical_package_id", std::to_string(package) + "\n");
        WriteFile("cpu/" + name + "/topology/core_id", std::to_string(core) + "\n");
    }
};

// Cores are told apart by package and core number together: (0,0), (0,1) and (1,0) make 3.
// Counting cpufreq, whose name has no number after cpu, would add a fourth.
TEST_F(ProcessorCountTest, CountsDistinctCores) {
    Cpu("cpu0", 0, 0);
    Cpu("cpu1", 0, 0); // a second thread of core 0
    Cpu("cpu2", 0, 1);
    Cpu("cpu3", 1, 0); // core 0 of the second package
    Cpu("cpufreq", 9, 9);
    std::filesystem::create_directories("cpu/cpu4"); // offline: no topology
    EXPECT_EQ(PhysicalProcessorCount((dir_ + "/cpu").c_str()), 3);
    EXPECT_EQ(PhysicalProcessorCount((dir_ + "/none").c_str()), 0);

    // The result depends on the machine, so it is only held against whether the system publishes
    // core numbers.
    int real = iGetPhysicalProcessorCount();
    if (std::filesystem::exists("/sys/devices/system/cpu/cpu0/topology/core_id"))
        EXPECT_GE(real, 1);
    else
        EXPECT_EQ(real, 0);
}

} // namespace
