// The race simulation's shared state: the run-state flags of the frame loop and its worker, the
// state machine's globals, the race choices, the network session states and the player's results
// of the race. Plain globals, one set per game; those the worker reads are atomics.
#pragma once
#include "ke2_camera.h"
#include "ke2_input.h"
#include "ke2_physics.h"
#include "ke2_sky.h"
#include "race/bike_records.h"

#include <atomic>
#include <cstdint>

struct SOUND;
struct FONT;

namespace drovane {

// --- Run state of the frame loop and its worker ------------------------------------------------
extern uint8_t gGameInitialised;                 // the first-frame set-up is done
extern std::atomic<uint8_t> gTrackLoadRequest;   // a track load is pending
extern std::atomic<uint8_t> gTrackUnloadRequest; // a track unload is pending
extern std::atomic<uint8_t> gExitRequest;        // the next unload ends the program
extern std::atomic<uint8_t> gWorkerRunning;      // the worker exists and keeps running
extern std::atomic<uint8_t> gWorkerWorkRequest;  // raised once a frame; the worker's pass clears it
// 0: the effect updates run on the main thread; 1: on the worker. Set from the build by each
// program's entry point (drovane 0, drovane_mt 1); tests set it directly.
extern std::atomic<uint8_t> MultiThreading;
extern float gLogicStep;     // 0.1 s
extern float gFrameDeltaMax; // 0.25 s
extern double gFrameTimeLast;
extern float gFrameDelta;
extern float gLogicAccumulator;
extern uint32_t gWorkerThreadId;
extern std::atomic<int> gNetTick; // worker work passes

// --- The state machine --------------------------------------------------------------------------
extern const char* gVersionText;   // "v0.71"
extern const char* gBuildDateText; // "24/03/14"
extern int gFrameRateLast;
extern uint8_t gFpsWarningHold;
extern uint8_t gRacePaused; // the menus call it gPaused
extern int gSecondFrameCounter;
extern uint8_t gRaceSecondTick;
extern int gTrackPlaySeconds;
extern TEXTURE2D* gSkyTexture;
extern SKYDOME* gSkyDome;
extern GAMEPAD_XBOX360_CONTROLLER* gGamepad;
extern PHYSXMATERIAL* gTrackPhysxMaterial;
extern PHYSXCOLLISIONMASK* gTrackCollisionMask;
extern FONT* gFontUbuntu;
extern FONT* gFontNeuropol;
extern CAMERA* gCamera; // the game's single camera

// --- Race choices and the race's state ----------------------------------------------------------
extern int gAICount;        // 39: computer-bike slots; also the player's bike index
extern int gNetPlayerCount; // players in the network game
extern int gNetServerState; // 0 none, 1 start requested, 2 running, -1 stop requested
extern int gNetClientState;
extern int gNetMachineId; // a connected client's grid slot, given by the server
extern int gNetRaceState; // network value 14: 1 once the start is confirmed, 0 at every load
extern int gGameMode;     // 2: the mode being raced
extern int gGameModeSelected;
extern int gTrack; // the loaded track id: 0 menu track, 1-3 race tracks, 10 the arena
extern int gTrackSelected;
extern int gTrackReverse;
extern int gSpeedClass;
extern int gAICountSelected;
extern float gAIDifficultyFactor; // computer top-speed factor by AIDifficulty (0.9 until set)
extern int gLapCount;             // 3
extern int gRacePhase;            // 0 before the start, 1 racing, 2 finished
extern int gRaceTimeRemaining;    // 1800 frames; 0 ends the race for every bike
extern uint8_t gRaceRunning;      // the race clock runs
extern uint8_t gMenuOpen;
extern uint8_t gSoundBarrierActive;
extern float gCameraLocation[3];
extern uint8_t gRaceCompleted;
extern uint8_t gWeaponsEnabled;
extern uint8_t gPlayerBikeEnabled; // cleared while the bike stands in the showroom
extern uint8_t gWeaponsOnline;        // weapons and weapon pickups usable (600 frames after the start)
extern uint8_t gBoostOnline;          // boost usable (1200 frames after the start)
extern uint8_t gWeaponPickupsEnabled; // the mode has weapon and utility pickups and weapon scoring
extern uint8_t gEnergyPickupsEnabled; // the mode has energy pickups and the boost timer
extern uint8_t gLapTiming;            // laps, lap times, checkpoints and the start-line test run
extern uint8_t gFinishCountdown;      // network game: closing countdown once somebody has finished
extern uint8_t gRankByKills;          // positions from kill totals
extern uint8_t gRespawnEnabled;       // destroyed bikes respawn; else they leave the race

// The checkpoints of the loaded track (the last entry repeats the first).
constexpr int kMaxCheckpoints = 19;
extern int gCheckpointCount;
extern int gBikesInRaceCount; // bikes taking part (gAICount + 1; Elimination: those still in)
extern float gCheckpoints[kMaxCheckpoints][3];
extern float gCheckpointRadius[kMaxCheckpoints];

// Per-bike race progress, by bike index (gAICount is the player).
extern uint8_t gBikeInRace[kMaxBikes]; // 1
extern int gBikeLap[kMaxBikes];        // 0 on the grid, 1 after the first crossing
extern float gBikeLapTime[kMaxBikes];
extern float gBikeLastLapTime[kMaxBikes];
extern float gBikeBestLapTime[kMaxBikes]; // 817
extern uint8_t gBikeNewBestLap[kMaxBikes];
extern uint8_t gBikeBestLapSet[kMaxBikes];
extern int gBikeNextCheckpoint[kMaxBikes];
extern float gBikeCheckpointDistance[kMaxBikes]; // 1000
extern float gBikeDistanceLimit[kMaxBikes];
extern uint8_t gBikeOffCourse[kMaxBikes];
extern float gBikeRespawnLocation[kMaxBikes][3];
extern float gBikeRespawnOrientation[kMaxBikes][4];
extern uint8_t gBikeLineArmed[kMaxBikes];
extern int gBikeHighestLap[kMaxBikes]; // 1
extern int gBikePosition[kMaxBikes];   // index + 1
extern int gBikeAtPosition[kMaxBikes]; // entry p holds bike p
extern int gBikeRankedKills[kMaxBikes];
extern int gBikeRankedDamage[kMaxBikes];
extern int gRankingFrame; // 0..29

// The network exchange's names for the bike fields it carries (per player p: int blocks 20 + p
// .. 266 + p, the vec2, vec3 and quaternion slots, the slow ints), mapped to the record fields
// the receive writes. Every received value is range-checked before a bike uses it
// (NetBikeValuesSanitise).
struct NetBikeValueName {
    const char* netName;
    const char* field;
};
inline constexpr NetBikeValueName kNetBikeValueNames[] = {
    {"control mode", "controlMode"},              // 1 network player, -1 no driver
    {"driveState", "controlState"},               // int 20 + p: BikeControl -1..2
    {"replicatedInt61", "netPrimaryFiring"},      // int 61 + p: 0 / 1
    {"replicatedInt102", "netSecondaryEvent"},    // int 102 + p: -2 none, -1 charging, 0..3 fired
    {"replicatedInt143", "netLockTarget"},        // int 143 + p: bike index, -1 none
    {"replicatedInt184", "netUtility"},           // int 184 + p: UtilityKind -1..3
    {"replicatedInt225", "regenCause"},           // int 225 + p: 0 none, 1 slope, 2 pad
    {"replicatedInt266", "netDriftingInt"},       // int 266 + p: 1 while drifting (players only)
    {"replicatedFloat0", "steer"},                // vec2 p, x
    {"vec2 y", "speed"},                          // vec2 p, y
    {"network target location", "netTargetLocation"}, // vec3 p
    {"network target orientation", "netTargetOrientation"}, // quaternion p
    {"energy", "energy"},                         // int 277 + p, as float
    {"kills", "kills"},                           // int 318 + p
    {"deaths", "deaths"},                         // int 329 + p
    {"colour", "colourTarget"},                   // vec3 61 + p
};

// The player's results of the race, added to the profile at the track unload.
extern int gRaceKills;
extern int gRaceDeaths;
extern int gRacePlayTime;     // seconds
extern uint8_t gLapRecordSet; // the player set a personal lap record in this race

// The current game mode fights with weapons.
bool GameModeHasWeapons();

// Every race value above back to its start-of-program value (the run-state flags too).
void RaceStateReset();

} // namespace drovane
