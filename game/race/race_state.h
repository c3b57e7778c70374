// The race simulation's shared state that the front end reads and writes: the race choices, the
// network session states and the player's results of the race. Plain globals, one set per game.
#pragma once
#include <cstdint>

namespace drovane {

constexpr int kMaxBikes = 40;

// The player's bike, as far as the front end sets it.
struct PlayerBikeRecord {
    float colour[3] = {1.0f, 1.0f, 1.0f}; // set from the bike's hue
};

extern int gAICount;        // the player's bike index (the computer's bikes come first)
extern int gNetPlayerCount; // players in the network game
extern int gNetServerState; // 0 none; see NetState
extern int gNetClientState;
extern int gGameMode; // the mode being raced
extern int gGameModeSelected;
extern int gTrack; // the loaded track id: 0 menu track, 1-3 race tracks, 10 the arena
extern int gTrackSelected;
extern int gTrackReverse;
extern int gSpeedClass;
extern uint8_t gRaceCompleted;
extern uint8_t gWeaponsEnabled;
extern uint8_t gExitRequest;
extern int gBikePosition[kMaxBikes];
extern PlayerBikeRecord gPlayerBike;

// The player's results of the race, added to the profile at the track unload.
extern int gRaceKills;
extern int gRaceDeaths;
extern int gRacePlayTime;     // seconds
extern uint8_t gLapRecordSet; // the player set a personal lap record in this race

// Every value above back to its start-of-program value.
void RaceStateReset();

} // namespace drovane
