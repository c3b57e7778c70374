// Race progress of every bike: checkpoints, the start/finish box that counts laps, lap times and
// best laps, the off-course test, who is still in the race, and the positions (by progress or by
// kills, every 30 frames).
#pragma once
#include "race/race_state.h"

#include <cstdint>

namespace drovane {

constexpr int kCheckpointsMax = kMaxCheckpoints;
constexpr int kRankingPeriod = 30;
constexpr float kNoBestLap = 817.0f;

// The tables and per-bike arrays (gCheckpoints, gBikeLap, gBikeInRace, gBikePosition, ...) are
// declared with the race state.

// Rebuilds the tables and every bike's progress for the loaded track; after the start grid.
void CheckpointsSetUp();
// Every frame on race tracks, before the race rules.
void RaceProgressUpdate();
void StartLineCheck(const float location[3], int bike, const float orientation[4]);
void LapCompleted(int bike);
void CheckpointProgress(const float location[3], int bike);
void RankByProgress();
void RankByKills();

} // namespace drovane
