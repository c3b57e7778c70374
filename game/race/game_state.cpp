/*
 * Carries the game from its first-frame set-up through track changes and play. GameStateUpdate
 * does one thing per call: it unloads, loads or plays the track in gTrack, as the two request
 * flags tell it. An unload raises the load request, so a track change takes one frame to unload
 * and the next to load, with play following after that. TrackLoad, TrackUnload and TrackFrame hold
 * the bodies shared by the menu and the races; the public functions fix their flags, and the ById
 * functions choose among those by track number. The main loop stops the worker thread while either
 * request is up.
 */
#include "race/game_state.h"

#include "KestraneEngine2.h"
#include "KestraneEngine2_RakNet.h"
#include "frontend/display_modes.h"
#include "frontend/hud.h"
#include "frontend/loading_screen.h"
#include "frontend/master_server.h"
#include "frontend/menu.h"
#include "frontend/menu_trace.h"
#include "frontend/network_game.h"
#include "frontend/player_profile.h"
#include "frontend/profile_cycle.h"
#include "frontend/race_names.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "frontend/upgrades.h"
#include "presentation/announcer.h"
#include "presentation/bike_particles.h"
#include "presentation/bike_visuals.h"
#include "presentation/game_sounds.h"
#include "presentation/game_textures.h"
#include "presentation/music.h"
#include "presentation/post_process.h"
#include "presentation/track_animation.h"
#include "presentation/track_scene.h"
#include "race/ai_bikes.h"
#include "race/bike_movement.h"
#include "race/checkpoints.h"
#include "race/game_input.h"
#include "race/pickups.h"
#include "race/race_camera.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/start_grid.h"

#include <cstdio>

namespace drovane {

namespace {

constexpr const char* kSkyTexture = "drovane_res\\textures\\skydome_map\\sky_dome_Blue_Sky_Clouded.dds";
constexpr const char* kMenuSoundFolder = "drovane_res\\sound\\menu_set\\";
// Indexed in step with gMenuSounds, so the order has to match the kMenuSound constants. Slots 3
// and 5 share one file.
constexpr const char* kMenuSoundFiles[kMenuSoundCount] = {
    "menu_select_up.wav",   "menu_select_down.wav", "menu_change_value.wav", "menu_select.wav",
    "menu_select_back.wav", "menu_select.wav",      "chat_recieve.wav"};
constexpr const char* kScreenShotBase = "drovane_res\\#screenshots\\SS.jpg";
// Has to spell the name that iScreenShotSave builds from the base path and a number; otherwise the
// search for a free number looks at the wrong files.
constexpr const char* kScreenShotPattern = "drovane_res\\#screenshots\\SS_%d.jpg";

float SmallestTextSize() {
    return gTextSizes[0];
}
float MessageTextSize() {
    return gTextSizes[6];
}

void Print(const char* text, float x, float y, float size, const float colour[4], bool centred) {
    D3DXVECTOR2 at(x, y);
    D3DXVECTOR4 c(colour[0], colour[1], colour[2], colour[3]);
    iPrint(const_cast<char*>(text), size, &at, &c, gFontUbuntu, centred);
}

// --- Loads ---

void TrackSky() {
    gSkyTexture = iTexture2DCreate(const_cast<char*>(kSkyTexture));
    iTexture2DMinMagMipFilterModeSet(gSkyTexture, 21);
    iTexture2DModeSet(gSkyTexture, 1);
    gSkyDome = iSkyDomeCreate(gSkyTexture);
    iSkyDomeShow(gSkyDome);
}

void BikesOnGrid() {
    // The AI bikes fill the slots from 0, so the player starts right behind them: with 5 AI bikes
    // they take 0 to 4 and the player takes 5.
    int slot = gAICount;
    // The server gives a client its slot: only a slot of the grid is taken.
    if (gNetClientState == 2 && StartGridClientSlot(gNetMachineId) >= 0) slot = gNetMachineId;
    // The spawn place and orientation are written before the bike is loaded, here and for the AI
    // bikes below.
    for (int i = 0; i < 3; ++i)
        gPlayerBike.spawnLocation[i] = gStartGrid[slot][i];
    for (int i = 0; i < 4; ++i)
        gPlayerBike.spawnOrientation[i] = gStartGridOrientation[i];
    PlayerBikeLoad();
    // The cap leaves one of the kMaxBikes places for the player. The frame and unload loops use
    // the same bound.
    for (int k = 0; k < gAICount && k < kMaxBikes - 1; ++k) {
        for (int i = 0; i < 3; ++i)
            gAIBikes[k].spawnLocation[i] = gStartGrid[k][i];
        for (int i = 0; i < 4; ++i)
            gAIBikes[k].spawnOrientation[i] = gStartGridOrientation[i];
        AIBikeLoad(k);
    }
}

void MenuSoundsCreate() {
    for (int i = 0; i < kMenuSoundCount; ++i) {
        char path[260];
        std::snprintf(path, sizeof path, "%s%s", kMenuSoundFolder, kMenuSoundFiles[i]);
        gMenuSounds[i].sound = iSoundCreate(path, false);
        // The sound's own volume is scaled by the effects volume: 0.8 at a setting of 0.5 plays at
        // 0.4.
        iSoundVolumeSet(gMenuSounds[i].sound, gMenuSounds[i].volume * gVolumeFx);
    }
}

void MenuSoundsDestroy() {
    for (MenuSoundRecord& s : gMenuSounds)
        if (s.sound) iSoundDestroy(s.sound);
}

// The three load functions differ only in the menu's lack of a HUD and in the order of the
// collision against the camera reset and of the bike visuals against the grid.
void TrackLoad(bool race, bool collisionFirst) {
    if (collisionFirst) TrackCollisionCreate(gTrackScene);
    CameraStateReset();
    if (!collisionFirst) TrackCollisionCreate(gTrackScene);
    TrackSky();
    CloudsCreate(gTrackScene);
    TrackTexturesCreate(gTrackScene);
    TrackMeshesCreate(gTrackScene);
    TrackTexturesFilterSet(gTrackScene);
    if (collisionFirst) BikeVisualsCreate();
    StartGridSetUp();
    if (!collisionFirst) BikeVisualsCreate();
    // Copies places out of gStartGrid, so it has to follow StartGridSetUp in both load orders.
    BikesOnGrid();
    CheckpointsSetUp();
    MenuSpritesCreate();
    if (race) HudCreate();
    BikeHitEffectsReset();
    BikeShapeParticlesCreate();
    BikeParticleCollisionCreate();
    // TrackUnload asks the same question again, so the game mode must not change its answer while
    // a track is loaded, or creation and destruction no longer pair up.
    if (GameModeHasWeapons()) BikeSphereParticlesCreate();
    PostProcessSetup();
    iListenerCameraSet(gCamera);
    iListenerReverbSet(6);
    SoundBarrierSoundsCreate();
    MusicCreate();
    MenuSoundsCreate();
    // Track 0 is the menu, which gets no bike sounds.
    if (gTrack > 0) BikeSoundsCreate();
    if (GameModeHasWeapons()) WeaponSoundsCreate();
    AnnouncerSoundsCreate();
    RaceRulesLoad();
    // The second count starts afresh with the track, so gTrackPlaySeconds covers this track alone.
    gSecondFrameCounter = 0;
    gRaceSecondTick = 0;
    gTrackPlaySeconds = 0;
}

// --- Unloads ---

void TrackUnload(bool race) {
    if (race) {
        if (GameModeHasWeapons()) {
            WeaponPickupsReset();
            UtilityPickupsReset();
        }
        if (gEnergyPickupsEnabled) EnergyPickupsReset();
    }
    BikeHitEffectsReset();
    BikeParticleCollisionDestroy();
    BikeShapeParticlesDestroy();
    if (GameModeHasWeapons()) BikeSphereParticlesDestroy();
    GameSoundsDestroy();
    MenuSoundsDestroy();
    for (int k = 0; k < gAICount && k < kMaxBikes - 1; ++k)
        AIBikeUnload(k);
    PlayerBikeUnload();
    TrackDestroy();
    // The dome was created from the texture, so it goes first.
    iSkyDomeDestroy(gSkyDome);
    iTexture2DDestroy(gSkyTexture);
    if (race) HudDestroy();
    MenuSpritesDestroy();
    BikeVisualsDestroy();
}

// --- Frames ---

void EffectUpdates() {
    // The main-thread counterpart of WorkerEffectUpdates in main_loop.cpp. A step added to one has
    // to be added to the other, or it runs in one threading mode and not in the other.
    BikeVisualsUpdate();
    GameSoundsUpdate();
    BikeImpostersCull();
    BikeParticleCollisionUpdate();
    BikeShapeParticlesUpdate();
    if (GameModeHasWeapons()) BikeSphereParticlesUpdate();
}

void TrackFrame(bool race, void (*animate)()) {
    // Network data comes in before any bike moves, so the bike frames below work from the newest
    // state.
    if (gNetServerState == 2) {
        NetServerReceive();
        ChatUpdate();
    } else if (gNetClientState == 2) {
        NetClientReceive();
        ChatUpdate();
    }
    GamepadPoll();
    // Pausing is limited to phase 1, and the lock keeps a P typed into the chat from opening the
    // menu.
    if (gRacePhase == 1 && !gInputLocked && (iKeyClick(kKeyP) || gPadStartClick)) {
        gRacePaused = 1;
        gMenuOpen = 1;
        if (!iNetworkIsActive()) gRaceRunning = 0; // a network race runs on
    }
    PlayerBikeFrame();
    for (int k = 0; k < gAICount && k < kMaxBikes - 1; ++k) {
        // Mode 0 is driven by the AI; other modes take their movement from the network.
        if (gAIBikes[k].controlMode == 0)
            AIBikeFrame(k);
        else
            NetBikeFrame(k);
    }
    SpectateUpdate();
    // Runs after the bikes and the spectate update, so the view is built from this frame's
    // positions, and is then copied into the engine's camera.
    CameraUpdate();
    iCameraFOVSet(gCamera, gCameraState.fov);
    D3DXVECTOR3 location(gCameraState.location[0], gCameraState.location[1], gCameraState.location[2]);
    iCameraLocationSet(gCamera, &location);
    D3DXQUATERNION orientation(gCameraState.orientation[0], gCameraState.orientation[1],
                               gCameraState.orientation[2], gCameraState.orientation[3]);
    iCameraOrientationSet(gCamera, &orientation);
    // Asks the worker for one pass, which sends the network state and clears the flag. It is
    // raised once the bikes have moved, so the pass sends this frame's positions. With
    // MultiThreading on, the same pass also does the effect updates.
    gWorkerWorkRequest = 1;
    if (!MultiThreading) EffectUpdates();
    if (race) {
        RaceProgressUpdate();
        RaceRulesUpdate();
    }
    if (gGamepadCount > 0) GamepadRumbleUpdate();
    animate();
    MenuUpdate();
    if (!race) {
        if (gNetPlayerCount > 0) BikeNameTagsDraw();
    } else {
        HudUpdate();
    }
    gFpsWarningHold = 0;
    PostProcessUpdate();
    // The tick lasts one frame: cleared here, set again on every 60th call, and seen by the next
    // frame's RaceRulesUpdate. Seconds are counted in calls, 60 to one. gTrackPlaySeconds also
    // advances while the race is stopped, but the tick does not come then.
    gRaceSecondTick = 0;
    if (++gSecondFrameCounter >= 60) {
        gRaceSecondTick = gRaceRunning && gRacePhase >= 1;
        ++gTrackPlaySeconds;
        gSecondFrameCounter = 0;
    }
    if (!race) OptimiserUpdate();
}

// A new track number needs a case here, in TrackUnloadById and in TrackFrameById; an unknown
// number does nothing in all three.
void TrackLoadById(int track) {
    switch (track) {
    case 0:
        TrackLoadMenu();
        break;
    case 1:
    case 3:
        TrackLoadZezevPhantom();
        break;
    case 2:
    case 10:
        TrackLoadSilenceRez();
        break;
    default:
        break;
    }
}

void TrackUnloadById(int track) {
    if (track == 0)
        TrackUnloadMenu();
    else if (track == 1 || track == 2 || track == 3 || track == 10)
        TrackUnloadRace();
}

void TrackFrameById(int track) {
    switch (track) {
    case 0:
        TrackFrameMenu();
        break;
    case 1:
        TrackFrameZezev();
        break;
    case 2:
        TrackFrameSilence();
        break;
    case 3:
        TrackFramePhantom();
        break;
    case 10:
        TrackFrameRez();
        break;
    default:
        break;
    }
}

} // namespace

void TrackLoadMenu() {
    TrackLoad(false, false);
    // Cleared after the load, before the menu's first frame runs OptimiserUpdate.
    for (int& field : gOptimiserState)
        field = 0;
    gTrackSelected = 1; // the menu offers track 1 first
}
void TrackLoadZezevPhantom() {
    TrackLoad(true, false);
}
// Here the collision is created before the camera reset and the bike visuals before the grid;
// TrackLoadZezevPhantom uses the opposite order for both.
void TrackLoadSilenceRez() {
    TrackLoad(true, true);
}
void TrackUnloadMenu() {
    TrackUnload(false);
}
void TrackUnloadRace() {
    TrackUnload(true);
}
void TrackFrameMenu() {
    TrackFrame(false, TrackMenuAnimate);
}
void TrackFrameZezev() {
    TrackFrame(true, TrackZezevAnimate);
}
void TrackFrameSilence() {
    TrackFrame(true, TrackSilenceAnimate);
}
void TrackFramePhantom() {
    TrackFrame(true, TrackPhantomAnimate);
}
void TrackFrameRez() {
    TrackFrame(true, TrackRezAnimate);
}

void GameFirstFrameInit() {
    DisplaySettingsInit();
    iPhysxGlobalDirectionalLightEnableSet(true, false, false, false);
    // The camera has to exist before the fonts, which are created with it.
    CameraCreate();
    char ubuntu[] = "Ubuntu";
    char neuropol[] = "Neuropol";
    gFontUbuntu = iFontCreate(ubuntu, static_cast<DWRITE_FONT_WEIGHT>(100), static_cast<DWRITE_FONT_STYLE>(0),
                              static_cast<DWRITE_FONT_STRETCH>(1), gCamera);
    gFontNeuropol =
        iFontCreate(neuropol, static_cast<DWRITE_FONT_WEIGHT>(400), static_cast<DWRITE_FONT_STYLE>(0),
                    static_cast<DWRITE_FONT_STRETCH>(5), gCamera);
    gGamepad = iGamepadXbox360Create();
    gTrackPhysxMaterial = iPhysxMaterialCreate(0.5f, 0.5f, 0.5f);
    gTrackCollisionMask = iPhysxCollisionMaskCreate(1, 1, 1, 1);
    GameTexturesCreate();
    RaceNamesUpdate();
    NetSessionReset();
    // Shown now so that this frame's render puts it on screen; the next frame is then spent
    // loading the menu, track 0.
    LoadingScreenShow();
    gTrackLoadRequest = 1;
    gTrackUnloadRequest = 0;
    gTrack = 0;
    gTrackSelected = 0;
    // Set last: from here on the main loop calls GameStateUpdate instead of this function, and may
    // start the worker once no request is up.
    gGameInitialised = 1;
}

void BannerPrint() {
    const float colour[4] = {1.0f, 1.0f, 1.0f, 0.3f};
    Print("Public Alpha", 0.0f, 9.0f, SmallestTextSize(), colour, true);
    Print(gVersionText, 0.0f, 8.5f, SmallestTextSize(), colour, true);
    Print(gBuildDateText, 0.0f, 8.0f, SmallestTextSize(), colour, true);
}

std::string FpsWarningText(int frameRate) {
    // 0: the engine has not measured a whole second yet, so there is no rate to warn about.
    if (gFpsWarningHold || frameRate <= 0 || frameRate >= 50) return "";
    // Shows the shortfall from 60: a rate of 45 gives "Fps Drop 15", while 50 gives no text. The
    // text also stays in gTextBuffer, which WarningsPrint draws.
    TextFormat(gTextBuffer, "Fps Drop %d", 60 - frameRate);
    return gTextBuffer;
}

void WarningsPrint() {
    if (!iDeviceWindowIsFullscreen()) {
        const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        TextPrintShadowed(0.0f, 0.0f, true, "Window Mode Not Currently Supported (ALPHA)", MessageTextSize(),
                          red, gFontUbuntu);
        TextPrintShadowed(0.0f, -2.0f, true, "Press ALT+ENTER", MessageTextSize(), red, gFontUbuntu);
    }
    const std::string fps = FpsWarningText(gFrameRateLast);
    if (!fps.empty()) {
        const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
        TextPrintShadowed(10.0f, -5.0f, true, gTextBuffer, MessageTextSize(), yellow, gFontUbuntu);
    }
}

int ScreenShotNumberNext() {
    // Returns the lowest unused number, so gaps are filled: with 0, 1 and 3 on disk the result is
    // 2.
    for (int n = 0;; ++n) {
        char path[260];
        std::snprintf(path, sizeof path, kScreenShotPattern, n);
        if (!iFileExists(path)) return n;
    }
}

void ScreenShotKey() {
    if (!iKeyClick(kKeyF12)) return;
    const int n = ScreenShotNumberNext();
    char path[260];
    std::snprintf(path, sizeof path, "%s", kScreenShotBase);
    char jpg[] = "jpg";
    iScreenShotSave(path, true, n, false, 32, jpg, false);
}

void GameStateUpdate() {
    if (gTrackUnloadRequest) {
        // Copied before the next load sets the counter back to 0.
        gRacePlayTime = gTrackPlaySeconds; // the profile's play time counts every second on the track
        ProfileTrackUnload();
        LoadingScreenShow();
        // gTrack must still name the track being left here, and the one to enter by the time of
        // the load.
        TrackUnloadById(gTrack);
        // Asked for after the teardown, so the track's resources are released before the program
        // ends.
        if (gExitRequest) iExit();
        gTrackLoadRequest = 1;
        gTrackUnloadRequest = 0;
        // The load waits for the next frame, so the loading screen is rendered first.
        return;
    }
    if (gTrackLoadRequest) {
        MasterServerStatusCheck();
        iPhysxPause(false);
        PlayerProfileReset(gPlayerProfile);
        PlayerStatsLoad(gPlayerProfile);
        RaceSessionStart();
        UpgradesApply();
        NetPlayerSlotsReset();
        gBikeVariantSwitchA = gBikeVariantSwitchB = 0;
        // Needs the stats loaded above for the level, and has to run before TrackLoadById because
        // TrackLoadMenu sets gTrackSelected to 1. Level 14 in the menu leaves both switches at 0
        // with speed class 1, but class 2 sets them.
        if ((gTrackSelected == 0 && gPlayerProfile.level >= 15) || gSpeedClass > 1)
            gBikeVariantSwitchA = gBikeVariantSwitchB = 1;
        TrackLoadById(gTrack);
        LoadingScreenSpriteDestroy();
        // Cleared once everything is loaded; until then the main loop does not start the worker.
        gTrackLoadRequest = 0;
        return;
    }
    gFrameRateLast = iFrameRate();
    gSceneBrightness = 1.0f;
    BannerPrint();
    TrackFrameById(gTrack);
    MenuTraceFrame();
    WarningsPrint();
    ScreenShotKey();
}

} // namespace drovane
