// The race simulation's shared state: the run-state flags of the frame loop and its worker, the
// state machine's globals, the race choices, the network session states and the player's results
// of the race. Plain globals, one set per game; those the worker reads are atomics.
#pragma once
#include "ke2_camera.h"
#include "ke2_input.h"
#include "ke2_physics.h"
#include "ke2_sky.h"

#include <atomic>
#include <cstdint>

struct SOUND;
struct FONT;

namespace drovane {

constexpr int kMaxBikes = 40;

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
// The player's bike, as far as the parts built so far read it.
struct PlayerBikeRecord {
    float location[3] = {0.0f, 0.0f, 0.0f};
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f}; // quaternion x, y, z, w
    float speed = 0.0f;
    float colour[3] = {1.0f, 1.0f, 1.0f}; // set from the bike's hue
    // What the pad's motors follow.
    float wallImpact = 0.0f;
    float lateralPush = 0.0f;
    uint8_t hitThisFrame = 0;
    int secondaryAge = 0; // frames since a secondary weapon left the bike
    uint8_t charging = 0;
    float chargeFrames = 0.0f;
    float chargeMax = 1.0f;
};

extern int gAICount;        // the player's bike index (the computer's bikes come first)
extern int gNetPlayerCount; // players in the network game
extern int gNetServerState; // 0 none, 1 start requested, 2 running, -1 stop requested
extern int gNetClientState;
extern int gNetMachineId; // a connected client's grid slot, given by the server
extern int gGameMode;     // the mode being raced
extern int gGameModeSelected;
extern int gTrack; // the loaded track id: 0 menu track, 1-3 race tracks, 10 the arena
extern int gTrackSelected;
extern int gTrackReverse;
extern int gSpeedClass;
extern int gAICountSelected;
extern int gRacePhase;       // 0 before the start, 1 racing, 2 finished
extern uint8_t gRaceRunning; // the race clock runs
extern uint8_t gMenuOpen;
extern uint8_t gSoundBarrierActive;
extern float gCameraLocation[3];
extern uint8_t gRaceCompleted;
extern uint8_t gWeaponsEnabled;
extern int gBikePosition[kMaxBikes];
extern PlayerBikeRecord gPlayerBike;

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
