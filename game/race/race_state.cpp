// The race simulation's shared state, at its start-of-program values.
#include "race/race_state.h"

namespace drovane {

uint8_t gGameInitialised = 0;
std::atomic<uint8_t> gTrackLoadRequest{0};
std::atomic<uint8_t> gTrackUnloadRequest{0};
std::atomic<uint8_t> gExitRequest{0};
std::atomic<uint8_t> gWorkerRunning{0};
std::atomic<uint8_t> gWorkerWorkRequest{0};
std::atomic<uint8_t> MultiThreading{0};
float gLogicStep = 0.1f;
float gFrameDeltaMax = 0.25f;
double gFrameTimeLast = 0.0;
float gFrameDelta = 0.0f;
float gLogicAccumulator = 0.0f;
uint32_t gWorkerThreadId = 0;
std::atomic<int> gNetTick{0};

const char* gVersionText = "v0.71";
const char* gBuildDateText = "24/03/14";
int gFrameRateLast = 0;
uint8_t gFpsWarningHold = 0;
uint8_t gRacePaused = 0;
int gSecondFrameCounter = 0;
uint8_t gRaceSecondTick = 0;
int gTrackPlaySeconds = 0;
TEXTURE2D* gSkyTexture = nullptr;
SKYDOME* gSkyDome = nullptr;
GAMEPAD_XBOX360_CONTROLLER* gGamepad = nullptr;
PHYSXMATERIAL* gTrackPhysxMaterial = nullptr;
PHYSXCOLLISIONMASK* gTrackCollisionMask = nullptr;
FONT* gFontUbuntu = nullptr;
FONT* gFontNeuropol = nullptr;
CAMERA* gCamera = nullptr;

int gAICount = 0;
int gNetPlayerCount = 0;
int gNetServerState = 0;
int gNetClientState = 0;
int gNetMachineId = 0;
int gGameMode = 0;
int gGameModeSelected = 0;
int gTrack = 0;
int gTrackSelected = 1;
int gTrackReverse = 0;
int gSpeedClass = 0;
int gAICountSelected = 0;
int gRacePhase = 0;
uint8_t gRaceRunning = 0;
uint8_t gMenuOpen = 0;
uint8_t gSoundBarrierActive = 0;
float gCameraLocation[3] = {};
uint8_t gRaceCompleted = 0;
uint8_t gWeaponsEnabled = 0;
int gBikePosition[kMaxBikes] = {};
PlayerBikeRecord gPlayerBike;

int gRaceKills = 0;
int gRaceDeaths = 0;
int gRacePlayTime = 0;
uint8_t gLapRecordSet = 0;

void RaceStateReset() {
    gGameInitialised = 0;
    gTrackLoadRequest = gTrackUnloadRequest = gExitRequest = 0;
    gWorkerWorkRequest = 0;
    gFrameTimeLast = 0.0;
    gFrameDelta = gLogicAccumulator = 0.0f;
    gNetTick = 0;
    gFrameRateLast = gSecondFrameCounter = gTrackPlaySeconds = 0;
    gFpsWarningHold = gRacePaused = gRaceSecondTick = 0;
    gAICount = gNetPlayerCount = gNetServerState = gNetClientState = gNetMachineId = 0;
    gGameMode = gGameModeSelected = gTrack = 0;
    gTrackSelected = 1;
    gTrackReverse = gSpeedClass = gAICountSelected = gRacePhase = 0;
    gRaceRunning = gMenuOpen = gSoundBarrierActive = 0;
    for (float& c : gCameraLocation)
        c = 0.0f;
    gRaceCompleted = gWeaponsEnabled = 0;
    for (int& p : gBikePosition)
        p = 0;
    gPlayerBike = PlayerBikeRecord();
    gRaceKills = gRaceDeaths = gRacePlayTime = 0;
    gLapRecordSet = 0;
}

} // namespace drovane
