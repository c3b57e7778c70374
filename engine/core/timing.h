// The engine's frame-rate counter and timer set-up.
#pragma once

extern int gFrameRate; // frames per second of the last measurement

// Once per frame, at the frame begin: counts the frame and, once at least 1000 ms have passed
// since the last measurement, sets gFrameRate.
void FrameRateCount();
// Zeroes the counter (frame count, last and current tick, elapsed); the module set-up calls it.
void FrameRateCounterClear();
// Run once when the library is loaded.
void FrameTimerInit();

// Distinct (physical_package_id, core_id) pairs of the cpuN/topology folders under root
// (normally /sys/devices/system/cpu); 0 when none can be read.
int PhysicalProcessorCount(const char* root);
