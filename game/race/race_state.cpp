// The race simulation's shared state, at its start-of-program values.
#include "race/race_state.h"

namespace drovane {

int gAICount = 0;
int gNetPlayerCount = 0;
int gNetServerState = 0;
int gNetClientState = 0;
int gGameMode = 0;
int gGameModeSelected = 0;
int gTrack = 0;
int gTrackSelected = 1;
int gTrackReverse = 0;
int gSpeedClass = 0;
uint8_t gRaceCompleted = 0;
uint8_t gWeaponsEnabled = 0;
uint8_t gExitRequest = 0;
int gBikePosition[kMaxBikes] = {};
PlayerBikeRecord gPlayerBike;

int gRaceKills = 0;
int gRaceDeaths = 0;
int gRacePlayTime = 0;
uint8_t gLapRecordSet = 0;

void RaceStateReset() {
    gAICount = gNetPlayerCount = gNetServerState = gNetClientState = 0;
    gGameMode = gGameModeSelected = gTrack = 0;
    gTrackSelected = 1;
    gTrackReverse = gSpeedClass = 0;
    gRaceCompleted = gWeaponsEnabled = gExitRequest = 0;
    for (int& p : gBikePosition)
        p = 0;
    gPlayerBike = PlayerBikeRecord();
    gRaceKills = gRaceDeaths = gRacePlayTime = 0;
    gLapRecordSet = 0;
}

} // namespace drovane
