// The frame calls the host makes every rendered frame, and the order in which they call the modules.
#include "audio/services.h"
#include "core/call_trace.h"
#include "core/core_services.h"
#include "core/device.h"
#include "core/globals.h"
#include "core/light_search_gate.h"
#include "core/settings.h"
#include "core/timing.h"
#include "effects/services.h"
#include "frame/camera_pass.h"
#include "frame/device.h"
#include "input/services.h"
#include "ke2_core.h"
#include "ke2_time.h"
#include "materials/services.h"
#include "mesh/services.h"
#include "particles/services.h"
#include "physics/services.h"
#include "postprocess/services.h"
#include "render/services.h"
#include "win32/window.h"

namespace {
// Runs one frame through the modules: messages, input polling, timer steps, interpolation, the
// end-of-logic updates and the drawing. Physics spans two frames through gPhysicsStepDue:
// Interpolate sets it, GameLogic_End starts the simulation, and the next GameLogic_Begin fetches
// the results and clears it. Render draws the shared passes once and then goes through the
// cameras, which take either the post-processed or the plain path. This constant makes the physics
// accumulator count in units of 1/60 s.
constexpr float kFramesPerSecond = 60.0f;
constexpr float kMeshQueryPeriodsPerSecond = 20.0f;
// Two black frames are drawn for a wipe before normal drawing resumes.
constexpr int kScreenWipeFrameCount = 2;
constexpr int kEscapeKey = 27;
} // namespace

// Empties the queue before the frame goes on. False means WM_QUIT arrived and the host should
// leave its loop; messages behind it stay in the queue.
bool iKestraneEngine_HandleMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return false;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

void iKestraneEngine_GameLogic_Begin() {
    KE2_STEP(FrameRateCount);
    KE2_STEP(PlanarMirrorFlagsUpdate);
    KE2_STEP(SkyBoxesUpdate);
    KE2_STEP(SkyDomesUpdate);
    KE2_STEP(GamepadXbox360Poll);
    KE2_STEP(DirectInputDevicesPoll);
    if (PhysxSceneExists()) {
        if (!gPhysxPaused) {
            // A step that is due was started by the previous GameLogic_End, so its results are
            // collected before the wheels are updated. While paused, nothing is fetched and the
            // flag stays set until physics resumes.
            if (gPhysicsStepDue) {
                KE2_STEP(PhysxSceneResultsFetch);
                gPhysicsStepDue = false;
                // Tested again because the pause state may have changed during the fetch.
                if (!gPhysxPaused) KE2_STEP(PhysxWheelsUpdate);
            } else {
                KE2_STEP(PhysxWheelsUpdate);
            }
        }
        // These texture updates wait until iKestraneEngine_Render has completed once.
        if (gFirstFrameRendered) {
            KE2_STEP(PhysxActorVisualTexturesUpdate);
            KE2_STEP(PhysxDebugVisualMeshTextureRefresh);
            KE2_STEP(PhysxCharacterControllerVisualTexturesUpdate);
        }
    }
    KE2_STEP(OceanUpdate);
    if (gSixenseStarted) KE2_STEP(SixenseFramePoll);
}

void iKestraneEngine_GameLogic_Update(float step) {
    if (gExiting) return;
    // The previous values must be stored before the timers advance; the other way round both would
    // be equal and Interpolate would have nothing to blend.
    KE2_STEP(KeyTimersPrevStore);
    KE2_STEP(DirectInputTimersPrevStore);
    KE2_STEP(GamepadXbox360TimersPrevStore);
    KE2_STEP(SixenseTimersPrevStore);
    KE2_STEP(KeyTimersAdvance, step);
    KE2_STEP(DirectInputTimersAdvance, step);
    KE2_STEP(GamepadXbox360TimersAdvance, step);
    KE2_STEP(SixenseTimersAdvance, step);
}

void iKestraneEngine_GameLogic_Interpolate(float frameSeconds, float accumulatedSeconds, float stepSeconds) {
    gFrameSeconds = frameSeconds;
    gPhysicsFrameSeconds = frameSeconds;
    // The fraction of a logic step left over after the whole steps: 0.005 s accumulated with a
    // step of 0.02 s gives 0.25. A zero step gives 0 and avoids the division.
    gInterpolationAlpha = stepSeconds != 0.0f ? accumulatedSeconds / stepSeconds : 0.0f;
    if (gVsyncEnabled) {
        // With vsync on, each displayed frame counts as one full physics step, whatever its
        // length.
        gPhysicsStepDue = true;
        gPhysicsStepAccumulator = 1.0f;
    } else {
        // With fixed steps and frames of 0.01 s the sum goes 0.6, then 1.2, so the second frame
        // makes a step due. CameraParticlePass sets the sum back to 0; without that reset each
        // later frame would be due.
        gPhysicsStepAccumulator += frameSeconds * kFramesPerSecond;
        if (!gFixedStepPhysics)
            gPhysicsStepDue = true;
        else if (!gPhysicsStepDue && gPhysicsStepAccumulator >= 1.0f)
            gPhysicsStepDue = true;
    }
    if (!gExiting) {
        KE2_STEP(KeyTimersInterpolate, gInterpolationAlpha);
        KE2_STEP(DirectInputTimersInterpolate, gInterpolationAlpha);
        KE2_STEP(GamepadXbox360TimersInterpolate, gInterpolationAlpha);
        KE2_STEP(SixenseTimersInterpolate, gInterpolationAlpha);
    }
}

void iKestraneEngine_GameLogic_End() {
    KE2_STEP(TrailsUpdate);
    // Twenty periods a second: with frames of 0.02 s the sum goes 0.4, 0.8, 1.2 and the flags are
    // cleared on the third frame. The excess 0.2 is dropped, so periods can run slightly long.
    gMeshQueryPeriodAccumulator += gFrameSeconds * kMeshQueryPeriodsPerSecond;
    if (gMeshQueryPeriodAccumulator >= 1.0f) {
        KE2_STEP(MeshQueryPeriodFlagsClear);
        gMeshQueryPeriodAccumulator = 0.0f;
    }
    KE2_STEP(DefaultBoxMeshTexturesRefresh);
    KE2_STEP(SpritesUpdate);
    // When the animation sets have changed, this frame skips both animation and skinning. If
    // MeshAnimationsUpdate itself changes them, just the skinning is skipped, so it does not work
    // from sets that were replaced a moment ago.
    if (gAnimationSetsChanged) {
        gAnimationSetsChanged = false;
    } else {
        KE2_STEP(MeshAnimationsUpdate);
        if (gAnimationSetsChanged)
            gAnimationSetsChanged = false;
        else
            KE2_STEP(MeshSkinningUpdate);
    }
    KE2_STEP(ParticleGroupsUpdate);
    // The simulation is started last. Up to that point the scene is idle, its results having been
    // fetched in GameLogic_Begin, so visuals can be read and cloth or soft bodies destroyed
    // without touching a running step.
    if (PhysxSceneExists() && !gPhysxPaused && gPhysicsStepDue) {
        KE2_STEP(PhysxActorVisualsUpdate);
        KE2_STEP(PhysxCharacterControllersUpdate);
        KE2_STEP(PhysxClothMeshesUpdate);
        KE2_STEP(PhysxClothDeferredDestroy);
        KE2_STEP(PhysxSoftBodyMeshesUpdate);
        KE2_STEP(PhysxSoftBodyDeferredDestroy);
        KE2_STEP(PhysxSceneSimulate);
    }
    KE2_STEP(SoundEmittersUpdate);
    KE2_STEP(SoundBankEmittersUpdate);
    KE2_STEP(AntTweakBarFrameCountersReset);
    gLostDeviceReset = false;
    if (gEscEnabled) {
        KeyRecord* escape = KeyFind(kEscapeKey);
        if (escape && escape->clicked) {
            // Clearing the click makes one key press count once.
            escape->clicked = 0;
            KE2_STEP(iExit);
        }
    }
    // Comes after the animation update above, so newly added sets are first animated in the next
    // frame.
    if (gAnimationSetAdded) {
        KE2_STEP(MeshAnimationSetsActivate);
        gAnimationSetAdded = false;
    }
    KE2_STEP(OculusRiftEyeCamerasUpdate);
    // If Escape led to iExit just above, the flag is already false and the stopped light search is
    // not released again.
    if (gLightSearchThreadKnown) KE2_STEP(ke2::LightSearchRelease);
    gMeshListChanged = false;
}

void iKestraneEngine_Render() {
    // Counts drawn wipe frames: two calls clear to black and raise the count to 2, and the third
    // resets it here and draws normally in the same call. Frames with the video player active do
    // not count.
    if (gScreenWipeFrames >= kScreenWipeFrameCount) {
        gScreenWipePending = false;
        gScreenWipeFrames = 0;
    }
    // Drawing is off only when the host turned it off: with no camera (none made yet, or the last
    // one destroyed) the window still gets the background colour every frame instead of whatever
    // it held.
    const bool drawing = gRenderEnabled || !gRenderHeld;
    if (drawing) {
        if (gScreenWipePending) {
            if (!gVideoPlayerActive) {
                KE2_STEP(CameraRenderTargetSet, 0);
                KE2_STEP(BackBufferClearBlack);
                ++gScreenWipeFrames;
            }
        } else if (!gVideoPlayerActive) {
            // The passes below are shared by all cameras and run once. The back buffer is cleared
            // again afterwards, this time to the background colour, before any camera draws.
            KE2_STEP(BackBufferClearBlack);
            KE2_STEP(CubicEnvironmentMapPassRender);
            KE2_STEP(FluidSeedMapsRender);
            KE2_STEP(FluidSurfaceDynamicsPass);
            KE2_STEP(FluidSurfaceSeedMapFinalPass);
            KE2_STEP(FluidSurfaceNormalMapPass);
            KE2_STEP(FluidSurfaceHeightFieldPass);
            KE2_STEP(Texture2DVideoFramesUpdate);
            KE2_STEP(BackBufferClear);
            const int cameraCount = CameraHighWater();
            // Slot 0 is skipped and the high-water mark is exclusive: a mark of 4 visits cameras
            // 1, 2 and 3.
            for (int camera = 1; camera < cameraCount; ++camera) {
                CameraFrameInfo info;
                if (!CameraFrameInfoGet(camera, &info) || info.freed || !info.shown || !info.renderEnabled)
                    continue;
                KE2_STEP(GlassReceiverPipelinesApply);
                KE2_STEP(PlanarGlassPassRender, camera);
                KE2_STEP(CameraScenePathApply, info.hbao, info.objectGlow, info.motionBlur);
                KE2_STEP(PlanarMirrorPassRender, camera);
                KE2_STEP(SubSurfaceThicknessMapRender, 0, camera, false);
                KE2_STEP(TextureProjectionPassRender, camera);
                if (info.inUse && info.shown) KE2_STEP(CameraRender, camera);
                // On the plain path CameraRender has set just the target and the view, so skies
                // and meshes are drawn here. On the post-processed path CameraSceneRender has
                // already drawn them, and repeating it would draw the scene twice.
                if (!info.postProcessApplied) {
                    const D3DXVECTOR3 noOffset(0.0f, 0.0f, 0.0f);
                    KE2_STEP(SkyBoxesRender, camera, &noOffset, 0.0f);
                    KE2_STEP(SkyDomesRender, camera, &noOffset, 0.0f);
                    KE2_STEP(MeshInstancesFrustumCull, camera);
                    KE2_STEP(MeshesRender, camera);
                    gInstanceMatricesDone = true;
                    KE2_STEP(PointLightVisualsPlace, camera);
                    KE2_STEP(MeshInstancesCullReset);
                }
                // Sprites and text follow the scene on both paths, so they land on top of the
                // finished image.
                gSpritePassActive = true;
                KE2_STEP(SpritesRender, camera);
                KE2_STEP(FontPrintsRender, camera);
                KE2_STEP(CameraTextureUpdate, camera);
            }
        }
    }
    if (gDisplaySettings.AntTweakBar && !gLostDevice) KE2_STEP(TweakBarsDraw);
    // No Present while the video player is active, because its thread uses the same swap chain.
    if (drawing && !gVideoPlayerActive && gDXGISwapChain) {
        ke2::CallTraceNote("Present");
        gDXGISwapChain->Present(gVsyncEnabled ? 1 : 0, 0);
    }
    KE2_STEP(iPrintsHide);
    KE2_STEP(MeshWorldMatrixFlagsReset);
    gSpritePassActive = false;
    // Stored after the last camera has drawn, so all cameras of a frame see the same previous
    // transforms.
    KE2_STEP(MeshInstancesPreviousTransformsStore);
    gFirstFrameRendered = true;
    if (gOcean) KE2_STEP(OceanFrameUpdateFlagSet);
}
