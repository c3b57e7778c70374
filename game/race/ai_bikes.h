// The 39 computer-driven or network-driven bikes: load, their frames and the computer's spawn.
#pragma once
#include "race/bike_records.h"

namespace drovane {

// Steps of the difficulty 0..4 speed factor: 0.6, 0.8, 1.0, 1.1, 1.2.
float AIDifficultySpeedFactor(int difficulty);

void BikeSpawnComputer(BikeRecord& record, int index, const float location[3], const float orientation[4]);
void AIBikeLoad(int bike);
void AIBikeFrame(int bike);
void NetBikeFrame(int bike);
// The track unload's reset of one computer record.
void AIBikeUnload(int bike);
void AIThrottleDecide(AIBikeRecord& record);
void AISteer(AIBikeRecord& record);
void AIEnergyFrame(AIBikeRecord& record);

// The values a peer sent for a network-driven bike, brought to what a bike can use: out-of-range
// control values and non-finite positions or orientations are dropped (the last good value
// stays). False when something was dropped.
bool NetBikeValuesSanitise(AIBikeRecord& record);

} // namespace drovane
