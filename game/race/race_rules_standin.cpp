// Stand-in for the race rules, the start grid, the checkpoints and the pickups; the race issue
// replaces it in place.
#include "race/race_rules_standin.h"

#include "race/race_session.h"
#include "race/race_state.h"

namespace drovane {

float gStartGrid[40][3] = {};
float gStartGridOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Modes 0..5; until the rules land, the weapons follow the race's weapons switch.
bool GameModeHasWeapons() {
    return gWeaponsEnabled != 0;
}

void RaceSessionStart() {
    RaceSessionValuesClamp();
    gTrack = gTrackSelected;
    gGameMode = gGameModeSelected;
    gAICount = gAICountSelected;
    gRacePhase = 0;
    gRaceRunning = 0;
    gRacePaused = 0;
    gRaceCompleted = 0;
}

void StartGridFill() {
    for (int i = 0; i < 40; ++i) {
        gStartGrid[i][0] = (i % 2) * 6.0f - 3.0f;
        gStartGrid[i][1] = 0.0f;
        gStartGrid[i][2] = -(i / 2) * 8.0f;
    }
}

void CheckpointsSetup() {}
void CheckpointsUpdate() {}
void RaceRulesReset() {}
void RaceRulesUpdate() {}
void WeaponPickupsReset() {}
void UtilityPickupsReset() {}
void EnergyPickupsReset() {}

} // namespace drovane
