// Stand-in for the race rules, the start grid, the checkpoints and the pickups; the race issue
// replaces it in place.
#pragma once

namespace drovane {

extern float gStartGrid[40][3];
extern float gStartGridOrientation[4];

// The race's session: gTrack from gTrackSelected, the mode and the race globals. The values that
// index tables are brought into range first (RaceSessionValuesClamp).
void RaceSessionStart();
void StartGridFill();
void CheckpointsSetup();
void CheckpointsUpdate();
void RaceRulesReset();
void RaceRulesUpdate();
void WeaponPickupsReset();
void UtilityPickupsReset();
void EnergyPickupsReset();

} // namespace drovane
