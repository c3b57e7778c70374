/*
 * Keeps the engine's frame rate and clock, and holds small services beside them: processor count,
 * random seed, pause flags and interpolation. FrameRateCount is the heartbeat: it counts frames
 * and, in fixed-frame mode, also advances the frame number from which iTimeHighPrecision derives
 * its time. Without that mode both read the system's counters. The mode is settled at its first
 * use, from the environment or by FixedFrameTimeSet. The state is in plain globals without locks.
 */
#include "ke2_time.h"
#include "ke2_maths.h"
#include "core/globals.h"
#include "core/timing.h"
#include "win32/clock.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

int gFrameRate = 0;

namespace {

// Frame-rate counter.
uint32_t gFrameCount = 0;
DWORD gFrameLastTick = 0;
DWORD gFrameCurrentTick = 0;
DWORD gFrameElapsed = 0;

// Test aid, KESTRANE_FIXED_FRAME_TIME=1: the clock takes 1/60 s a frame whatever the wall clock says,
// so frame-counted logic runs the same on every machine. Off for players.
// Read at the first use, so a host may set it before it starts the engine.
int gFixedFrameTime = -1; // -1: not read yet

bool FixedFrameTimeOn() {
    if (gFixedFrameTime < 0) {
        // Unset, empty and exactly "0" mean off; any other text turns the mode on.
        const char* env = std::getenv("KESTRANE_FIXED_FRAME_TIME");
        gFixedFrameTime = env && *env && std::strcmp(env, "0") != 0 ? 1 : 0;
    }
    return gFixedFrameTime == 1;
}
// FrameRateCount alone advances this, so in fixed mode every clock reading within one frame gives
// the same time.
uint64_t gFixedFrames = 0; // frames begun
bool gFixedStarted = false;
uint64_t gFixedStart = 0;

// High-precision clock.
bool gHighPrecisionStarted = false;
int64_t gHighPrecisionStart = 0;
int64_t gHighPrecisionFrequency = 0;

// Parses the number at the start of the file's first line. Text after it, such as the newline, is
// ignored; a line without a number returns false.
bool ReadNumber(const std::string& path, long long& value) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return false;
    char buf[64];
    const bool ok = fgets(buf, sizeof buf, f) != nullptr;
    fclose(f);
    if (!ok) return false;
    char* end = nullptr;
    value = strtoll(buf, &end, 10);
    return end != buf;
}

// Accepts "cpu0" or "cpu12", and rejects "cpu" alone and neighbours such as "cpufreq".
bool IsCpuFolder(const char* name) {
    if (strncmp(name, "cpu", 3) != 0 || !name[3]) return false;
    for (const char* p = name + 3; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// Runs the load-time timer set-up when the library is loaded.
struct FrameTimerAtLoad {
    FrameTimerAtLoad() { FrameTimerInit(); }
} gFrameTimerAtLoad;

} // namespace

void FrameRateCount() {
    ++gFrameCount;
    if (FixedFrameTimeOn()) {
        ++gFixedFrames;
        // Derived from the total each time, so rounding does not pile up: frames 1, 2 and 3 give
        // 16, 33 and 50 ms, and frame 60 gives exactly 1000.
        gFrameCurrentTick = static_cast<DWORD>(gFixedFrames * 1000 / 60);
    } else {
        gFrameCurrentTick = GetTickCount();
    }
    // Unsigned subtraction stays right when the 32-bit tick count wraps past zero.
    gFrameElapsed = gFrameCurrentTick - gFrameLastTick;
    if (gFrameElapsed >= 1000) {
        // The product is taken in 64 bits so it cannot overflow. 61 frames in 1016 ms give 61000 /
        // 1016 = 60, the fraction dropped.
        gFrameRate = static_cast<int>(static_cast<uint64_t>(gFrameCount) * 1000 / gFrameElapsed);
        gFrameCount = 0;
        gFrameLastTick = gFrameCurrentTick;
    }
}

// Leaves gFrameRate and gFixedFrames alone, so the last measured rate stays readable and the fixed
// clock does not jump back.
void FrameRateCounterClear() {
    gFrameCount = 0;
    gFrameLastTick = 0;
    gFrameCurrentTick = 0;
    gFrameElapsed = 0;
}

// Windows pins the loading thread to the first processor here, for a steady performance
// counter. Linux's monotonic clock is the same on every processor, and a pinned thread would pass
// its mask on to every thread it starts later (the worker, audio and physics threads), so
// nothing is pinned.
void FrameTimerInit() {}

int PhysicalProcessorCount(const char* root) {
    if (!root) return 0;
    DIR* d = opendir(root);
    if (!d) return 0;
    // Logical processors of one core share a pair, and the set keeps it once. The package is part
    // of the key because core ids can repeat between packages: two packages with cores 0 to 3 give
    // 8.
    std::set<std::pair<long long, long long>> cores;
    while (dirent* e = readdir(d)) {
        if (!IsCpuFolder(e->d_name)) continue;
        const std::string topology = std::string(root) + "/" + e->d_name + "/topology/";
        long long package = 0, core = 0;
        if (ReadNumber(topology + "physical_package_id", package) && ReadNumber(topology + "core_id", core))
            cores.insert({package, core});
    }
    closedir(d);
    return static_cast<int>(cores.size());
}

void FixedFrameTimeSet(bool on) {
    // A value of 0 or 1 also stops FixedFrameTimeOn from reading the environment, so this call
    // wins over the variable.
    gFixedFrameTime = on ? 1 : 0;
}

bool FixedFrameTime() {
    return FixedFrameTimeOn();
}

unsigned RandomSeedAtStart(unsigned fallback) {
    const char* env = std::getenv("KESTRANE_RANDOM_SEED");
    if (!env || !*env) return fallback;
    char* end = nullptr;
    const unsigned long long seed = std::strtoull(env, &end, 10);
    // The whole text must be a number: "12" gives 12, while "12x" gives the fallback. A value
    // beyond 32 bits keeps its low bits.
    return *end ? fallback : static_cast<unsigned>(seed);
}

float iTimeHighPrecision() {
    if (FixedFrameTimeOn()) {
        // Like the real clock, the first reading starts it at 0.
        if (!gFixedStarted) {
            gFixedStarted = true;
            gFixedStart = gFixedFrames;
            return 0.0f;
        }
        // Divided in double and narrowed last. 90 frames after the first reading give 1.5 seconds.
        return static_cast<float>(static_cast<double>(gFixedFrames - gFixedStart) / 60.0);
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The first reading fixes the origin and returns 0, so times count from the first call and not
    // from program start.
    if (!gHighPrecisionStarted) {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        gHighPrecisionStart = now.QuadPart;
        gHighPrecisionFrequency = frequency.QuadPart;
        gHighPrecisionStarted = true;
        return 0.0f;
    }
    if (gHighPrecisionFrequency <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(now.QuadPart - gHighPrecisionStart) /
                              static_cast<double>(gHighPrecisionFrequency));
}

// The selectors follow the field order of SYSTEMTIME, so 2 is the day of the week and 3 the day of
// the month. An unknown selector gives 0, which looks the same as a genuine 0 such as the midnight
// hour.
int iSystemTime(int what) {
    SYSTEMTIME t;
    GetSystemTime(&t);
    switch (what) {
    case 0:
        return t.wYear;
    case 1:
        return t.wMonth;
    case 2:
        return t.wDayOfWeek;
    case 3:
        return t.wDay;
    case 4:
        return t.wHour;
    case 5:
        return t.wMinute;
    case 6:
        return t.wSecond;
    case 7:
        return t.wMilliseconds;
    default:
        return 0;
    }
}

int iFrameRate() {
    return gFrameRate;
}

int iGetPhysicalProcessorCount() {
    return PhysicalProcessorCount("/sys/devices/system/cpu");
}

// The pause setters only store a flag; nothing is stopped here, and the effect lies with the code
// that reads it.
void iPhysxPause(bool paused) {
    gPhysxPaused = paused;
}
bool iPhysxIsPaused() {
    return gPhysxPaused;
}
void iVectorMotionPause(bool paused) {
    gVectorMotionPaused = paused;
}
bool iVectorMotionIsPaused() {
    return gVectorMotionPaused;
}
void iMeshAnimationPause(bool paused) {
    gMeshAnimationPaused = paused;
}
bool iMeshAnimationIsPaused() {
    return gMeshAnimationPaused;
}
void iGlobalActivityPause(bool paused) {
    gGlobalActivityPaused = paused;
}
bool iGlobalActivityIsPaused() {
    return gGlobalActivityPaused;
}

void iEscEnable(bool enabled) {
    gEscEnabled = enabled;
}
bool iLostDevice() {
    return gLostDevice;
}
bool iLostDeviceReset() {
    return gLostDeviceReset;
}

// The cast drops the fraction towards zero: 0 to 10 at t = 0.55 gives 5. Going through float also
// rounds integers beyond 2^24.
void DeltaTimeInterpolate_int(int& out, int a, int b, float t) {
    out = static_cast<int>((1.0f - t) * static_cast<float>(a) + t * static_cast<float>(b));
}

void DeltaTimeInterpolate_float(float& out, float a, float b, float t) {
    out = (1.0f - t) * a + t * b;
}

namespace {
// t = 0 gives a and t = 1 gives b. t is not clamped, so values outside that range extrapolate.
float Blend(float a, float b, float t) {
    return t * b + (1.0f - t) * a;
}
} // namespace

// Each component is read before it is written, so out may be the same vector as a or b. A null
// pointer leaves out untouched.
void DeltaTimeInterpolate_vec2(D3DXVECTOR2* out, D3DXVECTOR2* a, D3DXVECTOR2* b, float t) {
    if (!out || !a || !b) return;
    out->x = Blend(a->x, b->x, t);
    out->y = Blend(a->y, b->y, t);
}

void DeltaTimeInterpolate_vec3(D3DXVECTOR3* out, D3DXVECTOR3* a, D3DXVECTOR3* b, float t) {
    if (out && a && b) iVectorInterpolate(out, a, b, t);
}

void DeltaTimeInterpolate_vec4(D3DXVECTOR4* out, D3DXVECTOR4* a, D3DXVECTOR4* b, float t) {
    if (!out || !a || !b) return;
    out->x = Blend(a->x, b->x, t);
    out->y = Blend(a->y, b->y, t);
    out->z = Blend(a->z, b->z, t);
    out->w = Blend(a->w, b->w, t);
}

// Element by element, without orthonormalising the result.
void DeltaTimeInterpolate_matrix(D3DXMATRIX* out, D3DXMATRIX* a, D3DXMATRIX* b, float t) {
    if (!out || !a || !b) return;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out->m[r][c] = Blend(a->m[r][c], b->m[r][c], t);
}
