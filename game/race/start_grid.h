// The start grid: every bike slot's start location and the common start orientation, for the
// direction being driven.
#pragma once

namespace drovane {

constexpr int kStartGridSlots = 40;

extern float gStartGrid[kStartGridSlots][3];
extern float gStartGridOrientation[4]; // quaternion x, y, z, w

// Fills the grid for gTrackReverse: early in every track load and at program start.
void StartGridSetUp();

// The grid slot a network client was given, or -1 when it is not a slot of the grid.
int StartGridClientSlot(int machineId);

} // namespace drovane
