// The engine's frame-rate counter and timer set-up.
#pragma once

extern int gFrameRate; // frames per second of the last measurement

// Once per frame, at the frame begin: counts the frame and, once at least 1000 ms have passed
// since the last measurement, sets gFrameRate.
void FrameRateCount();
// Zeroes the counter (frame count, last and current tick, elapsed); the module set-up calls it.
void FrameRateCounterClear();
// Test aid (KESTRANE_FIXED_FRAME_TIME=1, read at the clock's first use): each frame begin advances the clock by 1/60 s and the
// frame-rate counter's tick by 1000/60 ms, whatever the wall clock says.
void FixedFrameTimeSet(bool on);
bool FixedFrameTime();
// The engine's random seed at start-up: KESTRANE_RANDOM_SEED (a decimal number) when set, else `fallback`
// (the time).
unsigned RandomSeedAtStart(unsigned fallback);

// Run once when the library is loaded.
void FrameTimerInit();

// Distinct (physical_package_id, core_id) pairs of the cpuN/topology folders under root
// (normally /sys/devices/system/cpu); 0 when none can be read.
int PhysicalProcessorCount(const char* root);
