#include "race/main_loop.h"

#include "KestraneEngine2.h"
#include "KestraneEngine2_RakNet.h"
#include "frontend/display_modes.h"
#include "frontend/game_files.h"
#include "frontend/hud.h"
#include "frontend/master_server.h"
#include "frontend/menu.h"
#include "frontend/network_game.h"
#include "presentation/announcer.h"
#include "presentation/bike_particles.h"
#include "presentation/bike_visuals.h"
#include "presentation/game_sounds.h"
#include "presentation/game_textures.h"
#include "presentation/music.h"
#include "presentation/post_process.h"
#include "presentation/track_scene.h"
#include "race/engine_lock.h"
#include "race/exit_page.h"
#include "race/game_input.h"
#include "race/game_state.h"
#include "race/logic_clock.h"
#include "race/race_camera.h"
#include "race/race_state.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace drovane {

namespace {

// The worker will take every raised request's pass (the lock's rule): the main thread may wait for it.
bool WorkerBoundToServe() {
    return gWorkerRunning && MultiThreading && !gTrackLoadRequest && !gTrackUnloadRequest;
}

} // namespace

EngineLock gEngineLock{gWorkerWorkRequest, WorkerBoundToServe};

namespace {

constexpr int kShowNormal = 1; // SW_SHOWNORMAL

std::thread gWorkerThread;
std::atomic<int> gWorkerStarts{0};
void* gWorkerHandle = nullptr;

void SleepOneMillisecond() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Test hook: DROVANE_TEST_FRAMES=N ends the program by itself after N frames (0 or unset: never).
long TestFrameLimit() {
    const char* text = std::getenv("DROVANE_TEST_FRAMES");
    return text ? std::strtol(text, nullptr, 10) : 0;
}

// The send step of a work pass.
void NetSendStep() {
    if (gNetServerState == 2)
        NetServerSend();
    else if (gNetClientState == 2)
        NetClientSend();
}

// The effect updates that MultiThreading moves onto the worker; the sound part is the work of
// GameSoundsUpdate, split.
void WorkerEffectUpdates() {
    BikeVisualsUpdate();
    AnnouncerUpdate();
    SoundBarrierUpdate();
    MusicFadeStep();
    BikeSoundsUpdate();
    if (GameModeHasWeapons()) WeaponSoundsUpdate();
    BikeImpostersCull();
    BikeParticleCollisionUpdate();
    BikeShapeParticlesUpdate();
    if (GameModeHasWeapons()) BikeSphereParticlesUpdate();
}

// One pass; false when the worker was stopped while it waited for its turn.
bool WorkerPass(bool multiThreading) {
    struct WorkerTurn {
        WorkerTurn() { gEngineLock.WorkerLock(); }
        ~WorkerTurn() { gEngineLock.unlock(); }
    } engine;
    if (!gWorkerRunning) return false;
    iKestraneEngine2_Raknet_Update();
    iKestraneEngine_LightPointSearch();
    if (!gWorkerWorkRequest) return true;
    ++gNetTick;
    NetSendStep();
    NetStateUpdate();
    if (multiThreading)
        WorkerEffectUpdates();
    else
        iKestraneEngine2_Raknet_Update();
    gWorkerWorkRequest = 0;
    return true;
}

} // namespace

int WorkerStartCount() {
    return gWorkerStarts;
}

void* WorkerHandleGiven() {
    return gWorkerHandle;
}

void WorkerThreadStart() {
    if (gWorkerRunning) return;
    gWorkerRunning = 1;
    gWorkerThread = std::thread(WorkerThreadMain, nullptr);
    ++gWorkerStarts;
    gWorkerThreadId = static_cast<uint32_t>(gWorkerStarts);
    gWorkerHandle = reinterpret_cast<void*>(gWorkerThread.native_handle());
    // The engine holds the light search back through its own gate, not through this handle; it is
    // always the running worker's all the same. No raised priority: a normal user may not raise it.
    iKestraneEngine_LightPointSearch_ThreadHandleSet(gWorkerHandle);
}

void WorkerThreadStop() {
    gWorkerRunning = 0;
    if (gWorkerThread.joinable()) gWorkerThread.join();
    gWorkerHandle = nullptr;
}

unsigned WorkerThreadMain(void*) {
    while (gWorkerRunning) {
        const bool multiThreading = MultiThreading != 0;
        if (gTrackLoadRequest || gTrackUnloadRequest) {
            SleepOneMillisecond();
            continue;
        }
        if (!WorkerPass(multiThreading)) break;
        if (!multiThreading) SleepOneMillisecond();
    }
    return 0;
}

int LogicClockAdvance(float reading) {
    return LogicClockStep(reading, gFrameTimeLast, gFrameDelta, gLogicAccumulator, gFrameDeltaMax);
}

void GameProcessInit() {
    // Screen blanking: SDL keeps the screen saver off while the game's window is open.
    iEscEnable(false);
    iPhysxGlobalDirectionalLightEnableSet(false, false, false, false);
    D3DXVECTOR4 black(0.0f, 0.0f, 0.0f, 1.0f);
    iBackgroundColorSet(&black);
    iWindowsMouseHide(true);
    gMouseCursorHidden = 1;
    D3DXVECTOR2 centre(gMenuMousePosition[0], gMenuMousePosition[1]);
    iMouseReset(&centre);
}

void GameExit() {
    iPhysxPause(false);
    GameTexturesDestroy();
    BikeParticlesRelease();
    if (gTrackCollisionMask) iPhysxCollisionMaskDestroy(gTrackCollisionMask);
    gTrackCollisionMask = nullptr;
    if (gTrackPhysxMaterial) iPhysxMaterialDestroy(gTrackPhysxMaterial);
    gTrackPhysxMaterial = nullptr;
    gDisplayModes.list = nullptr; // the engine owns the list it gave
    gDisplayModes.widths.clear();
    gDisplayModes.heights.clear();
    iFontDestroy(gFontUbuntu);
    iFontDestroy(gFontNeuropol);
    CameraStateReset();
    iCameraDestroy(gCamera);
    NetServerStop();
    NetClientStop();
    MasterServerShutdown();
    MenuGlobalsRelease();
}

bool GameStart() {
    // Load-time values of the game's globals.
    GamepadStateReset();
    TrackSceneGlobalsInit();
    TextureGlobalsInit();
    PostProcessGlobalsInit();
    GameAudioGlobalsInit();
    EffectGlobalsInit();
    MenuGlobalsInit();
    HudGlobalsInit();
    if (!iKestraneEngine_Init(nullptr, kShowNormal, false)) return false;
    if (iKestraneEngine_GameLogicInitBegin()) iKestraneEngine_GameLogicInitEnd();
    iKestraneEngine2_Raknet_Init(iWindow());
    NetTablesCheck();
    GameFilesLeftoversRemove();
    GameProcessInit();
    const float reading = iTimeHighPrecision();
    gFrameDelta = static_cast<float>(static_cast<double>(reading) - gFrameTimeLast);
    gFrameTimeLast = reading;
    return true;
}

bool GameFrame() {
    // One taking a frame while the worker keeps running.
    std::unique_lock<EngineLock> engine(gEngineLock);
    if (!iKestraneEngine_HandleMessages()) return false;
    if (gGameInitialised && !gTrackLoadRequest && !gTrackUnloadRequest) {
        WorkerThreadStart();
    } else if (gWorkerRunning) {
        // Unlocked: the stop waits for a worker that may be waiting for its turn.
        engine.unlock();
        WorkerThreadStop();
        engine.lock();
    }

    iKestraneEngine_GameLogic_Begin();
    const int steps = LogicClockAdvance(iTimeHighPrecision());
    for (int i = 0; i < steps; ++i)
        iKestraneEngine_GameLogic_Update(kLogicStepFrames);
    iKestraneEngine_GameLogic_Interpolate(gFrameDelta, gLogicAccumulator, gLogicStep);
    if (gGameInitialised)
        GameStateUpdate();
    else
        GameFirstFrameInit();
    iKestraneEngine_GameLogic_End();
    iKestraneEngine_Render();
    return true;
}

void GameShutdown() {
    if (gWorkerRunning) WorkerThreadStop();
    if (iKestraneEngine_IsExiting()) GameExit();
    iKestraneEngine2_Raknet_Exit();
    ExitPageOpen();
    iKestraneEngine_Exit();
}

int MainLoopRun() {
    // A start the engine refused (no display, no device) ends with a failing status.
    if (!GameStart()) return 1;
    const long frameLimit = TestFrameLimit();
    long frames = 0;
    while (GameFrame())
        if (frameLimit > 0 && ++frames >= frameLimit) iExit();
    GameShutdown();
    return 0;
}

} // namespace drovane
