// The race simulation's shared state, at its start-of-program values.
#include "race/race_state.h"
#include "race/weapons.h"

namespace drovane {

// Holds one set of race globals and the two routines that put them back to their starting values.
// BikeProgressReset fills the per-bike arrays, once through a constant's initialiser before main
// and again from RaceStateReset. RaceStateReset repeats the scalars' starting values by hand, so a
// change to an initialiser here needs the same change there.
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

int gAICount = 39;
int gNetPlayerCount = 0;
int gNetServerState = 0;
int gNetClientState = 0;
int gNetMachineId = 0;
int gNetRaceState = 0;
int gGameMode = 2;
int gGameModeSelected = 0;
// Differs from gTrackSelected at program start: menu track 0 is current while track 1 is the
// choice, until a session start copies the choice over.
int gTrack = 0;
int gTrackSelected = 1;
int gTrackReverse = 0;
int gSpeedClass = 0;
int gAICountSelected = 0;
float gAIDifficultyFactor = 0.9f;
int gLapCount = 3;
int gRacePhase = 0;
int gRaceTimeRemaining = 1800;
uint8_t gRaceRunning = 0;
uint8_t gMenuOpen = 0;
uint8_t gSoundBarrierActive = 0;
float gCameraLocation[3] = {};
uint8_t gRaceCompleted = 0;
uint8_t gWeaponsEnabled = 0;
uint8_t gPlayerBikeEnabled = 1;
uint8_t gWeaponsOnline = 0;
uint8_t gBoostOnline = 0;
uint8_t gWeaponPickupsEnabled = 0;
uint8_t gEnergyPickupsEnabled = 0;
uint8_t gLapTiming = 0;
uint8_t gFinishCountdown = 0;
uint8_t gRankByKills = 0;
uint8_t gRespawnEnabled = 0;

int gCheckpointCount = 0;
int gBikesInRaceCount = 0;
// The longest course fills this exactly: Zezev's 18 distinct points plus the closing repeat make
// 19. Another point there needs a larger kMaxCheckpoints.
float gCheckpoints[kMaxCheckpoints][3] = {};
float gCheckpointRadius[kMaxCheckpoints] = {};

// These arrays have no initialisers and are plain zeros until BikeProgressReset runs during static
// initialisation, so another file's static initialiser may still see zeros.
uint8_t gBikeInRace[kMaxBikes];
int gBikeLap[kMaxBikes];
float gBikeLapTime[kMaxBikes];
float gBikeLastLapTime[kMaxBikes];
float gBikeBestLapTime[kMaxBikes];
uint8_t gBikeNewBestLap[kMaxBikes];
uint8_t gBikeBestLapSet[kMaxBikes];
int gBikeNextCheckpoint[kMaxBikes];
float gBikeCheckpointDistance[kMaxBikes];
float gBikeDistanceLimit[kMaxBikes];
uint8_t gBikeOffCourse[kMaxBikes];
float gBikeRespawnLocation[kMaxBikes][3];
float gBikeRespawnOrientation[kMaxBikes][4];
uint8_t gBikeLineArmed[kMaxBikes];
int gBikeHighestLap[kMaxBikes];
int gBikePosition[kMaxBikes];
int gBikeAtPosition[kMaxBikes];
int gBikeRankedKills[kMaxBikes];
int gBikeRankedDamage[kMaxBikes];
int gRankingFrame = 0;

namespace {

// The per-bike progress arrays at their reset values.
void BikeProgressReset() {
    // Covers every slot, whatever gAICount is, so raising the bike count later exposes no stale
    // progress.
    for (int i = 0; i < kMaxBikes; ++i) {
        gBikeInRace[i] = 1;
        gBikeLap[i] = 0;
        gBikeLapTime[i] = gBikeLastLapTime[i] = 0.0f;
        gBikeBestLapTime[i] = 817.0f;
        gBikeNewBestLap[i] = gBikeBestLapSet[i] = 0;
        gBikeNextCheckpoint[i] = 0;
        gBikeCheckpointDistance[i] = 1000.0f;
        gBikeDistanceLimit[i] = 0.0f;
        gBikeOffCourse[i] = 0;
        for (float& c : gBikeRespawnLocation[i])
            c = 0.0f;
        // Gives 0, 0, 0, 1, the identity quaternion; four zeros would not be a rotation.
        for (int c = 0; c < 4; ++c)
            gBikeRespawnOrientation[i][c] = c == 3 ? 1.0f : 0.0f;
        gBikeLineArmed[i] = 0;
        // One above gBikeLap, so the first crossing (lap 0 to 1) only draws level with it.
        gBikeHighestLap[i] = 1;
        // Positions count from 1 but gBikeAtPosition is indexed from 0: bike 4 gets position 5 and
        // stands in entry 4. The two arrays start as inverses of each other.
        gBikePosition[i] = i + 1;
        gBikeAtPosition[i] = i;
        gBikeRankedKills[i] = gBikeRankedDamage[i] = 0;
    }
}

// Arrays of the progress start at their reset values before main.
const bool kProgressInitialised = (BikeProgressReset(), true);

} // namespace

int gRaceKills = 0;
int gRaceDeaths = 0;
int gRacePlayTime = 0;
uint8_t gLapRecordSet = 0;

// Leaves gWorkerRunning, MultiThreading, the worker's thread id, the step limits and the engine
// object pointers as they are, and frees nothing.
void RaceStateReset() {
    gGameInitialised = 0;
    // Three separate atomic stores, made right to left, so another thread can see some requests
    // cleared and others still set.
    gTrackLoadRequest = gTrackUnloadRequest = gExitRequest = 0;
    gWorkerWorkRequest = 0;
    gFrameTimeLast = 0.0;
    gFrameDelta = gLogicAccumulator = 0.0f;
    gNetTick = 0;
    gFrameRateLast = gSecondFrameCounter = gTrackPlaySeconds = 0;
    gFpsWarningHold = gRacePaused = gRaceSecondTick = 0;
    gPlayerBikeEnabled = 1;
    gAICount = 39;
    gNetPlayerCount = gNetServerState = gNetClientState = gNetMachineId = gNetRaceState = 0;
    gGameMode = 2;
    gGameModeSelected = gTrack = 0;
    gTrackSelected = 1;
    gTrackReverse = gSpeedClass = gAICountSelected = gRacePhase = 0;
    gAIDifficultyFactor = 0.9f;
    gLapCount = 3;
    gRaceTimeRemaining = 1800;
    gRaceRunning = gMenuOpen = gSoundBarrierActive = 0;
    for (float& c : gCameraLocation)
        c = 0.0f;
    gRaceCompleted = gWeaponsEnabled = 0;
    gWeaponsOnline = gBoostOnline = gWeaponPickupsEnabled = gEnergyPickupsEnabled = 0;
    gLapTiming = gFinishCountdown = gRankByKills = gRespawnEnabled = 0;
    gCheckpointCount = gBikesInRaceCount = gRankingFrame = 0;
    // Runs to kMaxCheckpoints because gCheckpointCount is already 0 here and would clear nothing.
    for (int i = 0; i < kMaxCheckpoints; ++i) {
        gCheckpointRadius[i] = 0.0f;
        for (float& c : gCheckpoints[i])
            c = 0.0f;
    }
    BikeProgressReset();
    PlayerBikeStaticInit();
    // By reference, so each record is rebuilt in place rather than in a copy.
    for (AIBikeRecord& r : gAIBikes)
        AIBikeConstruct(r);
    FlyingShotsClear(); // the records' shots are gone
    // The profile takes these at the track unload; a reset before that loses them.
    gRaceKills = gRaceDeaths = gRacePlayTime = 0;
    gLapRecordSet = 0;
}

} // namespace drovane
