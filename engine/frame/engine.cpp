// The engine's life cycle: the two start-up calls, the module set-up and its end, and the shut-down
// with the module teardown in its fixed order. The order is the contract between the modules:
// later steps use what earlier ones made.
#include "frame/engine.h"
#include "audio/audio_startup.h"
#include "audio/services.h"
#include "core/call_trace.h"
#include "core/core_services.h"
#include "core/device.h"
#include "core/display_modes.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/light_search_gate.h"
#include "core/settings.h"
#include "core/stage_file_prefetch.h"
#include "core/timing.h"
#include "core/window.h"
#include "effects/services.h"
#include "frame/device.h"
#include "frame/window.h"
#include "input/services.h"
#include "ke2_core.h"
#include "materials/services.h"
#include "mesh/services.h"
#include "particles/services.h"
#include "physics/services.h"
#include "postprocess/services.h"
#include "render/services.h"
#include "win32/crt_rand.h"

#include <dlfcn.h>

#include <ctime>

// Starts and stops the engine in a fixed order of traced steps. Both Init calls share the same
// work before and after the window step and differ just in whether a window is created or the
// host's is attached. The host then calls GameLogicInitBegin, does its own set-up and calls
// GameLogicInitEnd; on the way out it calls iKestraneEngine_IsExiting and iKestraneEngine_Exit.
// Set-up and exit are each wrapped in a GameLogic_Begin and GameLogic_End pair, so host code there
// runs as if inside a frame. This flag keeps the default box from being made twice between two
// exits.
bool gDefaultBoxCreated = false;

namespace {

// Start-up after the window step, shared by both Init calls.
bool EngineStartAfterWindow() {
    // Device creation needs the window, because its swap chain presents to gWindow. A failed
    // device does not cut the sequence short: the later steps still run, and the caller learns of
    // the failure from the returned gDeviceCreated.
    KE2_STEP(VideoCodecsRegister);
    KE2_STEP(AudioStartup);
    KE2_STEP(D3DDeviceCreate);
    KE2_STEP(FontFactoriesCreate);
    KE2_STEP(PhysxSceneCreate);
    if (gDisplaySettings.AntTweakBar) KE2_STEP(TweakBarLibraryStart);
    win32::CrtSrand(RandomSeedAtStart(static_cast<unsigned>(std::time(nullptr))));
    return gDeviceCreated;
}

// Start-up before the window step.
void EngineStartBeforeWindow(bool fixedStepPhysics) {
    // iExit sets gExiting and stops the light search gate. Both are put back here, so an Init
    // after an earlier exit in the same process does not begin in the exiting state.
    gExiting = false;
    ke2::LightSearchGateReset();
    // Read by iKestraneEngine_GameLogic_Interpolate, which uses it to choose between a physics
    // step per frame and one per 1/60 s.
    gFixedStepPhysics = fixedStepPhysics;
    KE2_STEP(SettingsReader);
    // The stage files are read while the window and device come up.
    StageFilesPrefetchStart();
    KE2_STEP(OculusRiftInit);
    KE2_STEP(DisplaySettingsEnumerate);
}

} // namespace

bool iKestraneEngine_Init(HINSTANCE instance, int showCommand, bool fixedStepPhysics) {
    EngineStartBeforeWindow(fixedStepPhysics);
    KE2_STEP(WindowCreate, instance, showCommand);
    return EngineStartAfterWindow();
}

// Takes over a window the host already has; apart from that step, the sequence is the same as in
// iKestraneEngine_Init.
bool iKestraneEngine_Init_forClientWindow(HWND window, bool fixedStepPhysics) {
    EngineStartBeforeWindow(fixedStepPhysics);
    KE2_STEP(ClientWindowAttach, window);
    return EngineStartAfterWindow();
}

bool iKestraneEngine_GameLogicInitBegin() {
    KE2_STEP(CurrentViewStateClear);
    KE2_STEP(FrameRateCounterClear);

    KE2_STEP(PointLightTableAllocate);
    KE2_STEP(DeviceResolutionsAllocate);
    KE2_STEP(GamepadXbox360TableAllocate);
    // With XInputOnly set this table is never allocated here, yet the teardown calls its release
    // without testing the setting.
    if (!gDisplaySettings.XInputOnly) KE2_STEP(DirectInputDeviceTableAllocate);
    KE2_STEP(Texture2DTableAllocate);
    KE2_STEP(TextureCubeTableAllocate);
    KE2_STEP(Texture3DTableAllocate);
    KE2_STEP(FluidSurfaceTableCreate);
    KE2_STEP(FluidSeedMapTableCreate);
    KE2_STEP(CubicEnvironmentMapTableCreate);
    KE2_STEP(RenderTexture2DTableCreate);
    KE2_STEP(Texture2DVideoTableAllocate);
    KE2_STEP(TextureProjectionTableCreate);
    KE2_STEP(DrawConstantBuffersCreate);
    // Shader and pipeline tables are allocated before the pipeline loads that follow, which need
    // somewhere to put their results.
    KE2_STEP(VertexShaderTableAllocate);
    KE2_STEP(HullShaderTableAllocate);
    KE2_STEP(DomainShaderTableAllocate);
    KE2_STEP(GeometryShaderTableAllocate);
    KE2_STEP(PixelShaderTableAllocate);
    KE2_STEP(ComputeShaderTableAllocate);
    KE2_STEP(ShaderPipelineTableAllocate);
    KE2_STEP(MaterialPipelineTableClear);
    KE2_STEP(DebugPipelinesLoad);
    KE2_STEP(SpritePipelineLoad);
    KE2_STEP(SkyBoxPipelinesLoad);
    KE2_STEP(SkyDomePipelinesLoad);
    KE2_STEP(EmissivePipelinesLoad);
    KE2_STEP(SmoothPipelinesLoad);
    KE2_STEP(NormalMapPipelinesLoad);
    KE2_STEP(TessellationSmoothPipelinesLoad);
    KE2_STEP(TessellationNormalMapPipelinesLoad);
    KE2_STEP(TessellationDisplacementPipelinesLoad);
    KE2_STEP(PostProcessPipelinesLoad);
    KE2_STEP(ShadowPipelinesLoad);
    KE2_STEP(TextureProjectionPipelinesLoad);
    KE2_STEP(FluidPipelinesLoad);
    KE2_STEP(ParticlePipelinesLoad);
    // The prefetch begun before the window step stays open across all the pipeline loads and is
    // ended right after the last of them.
    StageFilesPrefetchEnd();
    KE2_STEP(CameraTableAllocate);
    KE2_STEP(ShaderPipelineStackTableAllocate);
    KE2_STEP(SpriteTableAllocate);
    KE2_STEP(FontTableAllocate);
    KE2_STEP(MeshTablesAllocate);
    KE2_STEP(TrailTableAllocate);
    KE2_STEP(ParticleTableAllocate);
    KE2_STEP(ParticleCSGTableAllocate);
    KE2_STEP(ParticleCTGTableAllocate);
    KE2_STEP(ParticleFOPGTableAllocate);
    KE2_STEP(ParticleFOLGTableAllocate);
    KE2_STEP(ParticleAASGTableAllocate);
    KE2_STEP(SkyBoxTableAllocate);
    KE2_STEP(SkyDomeTableAllocate);
    KE2_STEP(SoundTableAllocate);
    KE2_STEP(SoundBankTableAllocate);
    KE2_STEP(PhysxMaterialTableAllocate);
    // Must follow the material table's allocation. KE2_STEP passes on the value of the call it
    // traces, so the new material can be stored directly.
    gPhysxDefaultMaterial = KE2_STEP(iPhysxMaterialCreate, 0.5f, 0.5f, 0.5f);
    KE2_STEP(PhysxCollisionMaskTableAllocate);
    KE2_STEP(PhysxActorTableAllocate);
    KE2_STEP(PhysxActorCoupleTableAllocate);
    KE2_STEP(PhysxActorCCDSkeletonTableAllocate);
    KE2_STEP(PhysxJointTableAllocate);
    KE2_STEP(PhysxJoint6DOFTableAllocate);
    KE2_STEP(PhysxWheelDescTableAllocate);
    KE2_STEP(PhysxWheelTireForceLatDescTableAllocate);
    KE2_STEP(PhysxWheelTireForceLongDescTableAllocate);
    KE2_STEP(PhysxWheelTableAllocate);
    KE2_STEP(PhysxCharacterControllerTableAllocate);
    KE2_STEP(PhysxClothDescTableAllocate);
    KE2_STEP(PhysxClothTableAllocate);
    KE2_STEP(PhysxSoftBodyDescTableAllocate);
    KE2_STEP(PhysxSoftBodyTableAllocate);
    KE2_STEP(AntTweakBarTableAllocate);

    // Opens the first logic frame once the tables exist, since it already polls input devices and
    // updates skies. GameLogicInitEnd closes it.
    KE2_STEP(iKestraneEngine_GameLogic_Begin);
    return true;
}

void iKestraneEngine_GameLogicInitEnd() {
    KE2_STEP(iKestraneEngine_GameLogic_End);
    // The first GameLogic_End, with its DefaultBoxMeshTexturesRefresh, has run by now without a
    // default box. Anything added to that method must cope with the box not being there yet.
    if (!gDefaultBoxCreated) {
        KE2_STEP(MeshDefaultBoxCreate);
        gDefaultBoxCreated = true;
    }
}

void EngineModulesTeardown() {
    // Closes the logic frame that iKestraneEngine_IsExiting opened. It comes before the flag below
    // is cleared, because GameLogic_End consults that flag to decide whether to release the light
    // search.
    KE2_STEP(iKestraneEngine_GameLogic_End);
    // From here on the light search is neither held nor let go: it stays stopped.
    gLightSearchThreadKnown = false;
    ke2::LightSearchGateStop();
    KE2_STEP(AntTweakBarTableRelease);
    KE2_STEP(SoundBankTableRelease);
    KE2_STEP(SoundTableRelease);
    KE2_STEP(SkyDomeTableFree);
    KE2_STEP(SkyBoxTableFree);
    KE2_STEP(ParticleTableRelease);
    KE2_STEP(ParticleCSGTableRelease);
    KE2_STEP(ParticleCTGTableRelease);
    KE2_STEP(ParticleFOPGTableRelease);
    KE2_STEP(ParticleFOLGTableRelease);
    KE2_STEP(ParticleAASGTableRelease);
    KE2_STEP(TrailTableRelease);
    KE2_STEP(OceanRelease, gOcean);
    // Users go before what they use: meshes, sprites and cameras here, then pipelines, then
    // shaders, and the texture tables near the end. Moving a texture table up would leave drawable
    // objects holding textures that are already gone.
    KE2_STEP(MeshTablesFree);
    KE2_STEP(iShadowMapSpotDestroy);
    KE2_STEP(iShadowMapPointDestroy);
    KE2_STEP(iShadowMapCascadeDestroy);
    KE2_STEP(FontTableRelease);
    KE2_STEP(SpriteTableFree);
    KE2_STEP(CameraTableRelease);
    KE2_STEP(ShaderPipelineStackTableRelease);
    KE2_STEP(ShaderPipelineTableRelease);
    KE2_STEP(ComputeShaderTableRelease);
    KE2_STEP(PixelShaderTableRelease);
    KE2_STEP(GeometryShaderTableRelease);
    KE2_STEP(DomainShaderTableRelease);
    KE2_STEP(HullShaderTableRelease);
    KE2_STEP(VertexShaderTableRelease);
    KE2_STEP(DrawConstantBuffersRelease);
    VideoPlayerShutdown(); // the player thread uses the window and the swap chain
    KE2_STEP(Texture2DVideoTableRelease);
    KE2_STEP(TextureProjectionTableDestroy);
    KE2_STEP(RenderTexture2DTableDestroy);
    KE2_STEP(CubicEnvironmentMapTableDestroy);
    KE2_STEP(FluidSurfaceTableDestroy);
    KE2_STEP(FluidSeedMapTableDestroy);
    KE2_STEP(Texture3DTableRelease);
    KE2_STEP(TextureCubeTableRelease);
    KE2_STEP(Texture2DTableRelease);
    // The flag is cleared with the map, so a second teardown does not release it again.
    if (gSubSurfaceThicknessMapCreated) {
        KE2_STEP(SubSurfaceThicknessMapRelease);
        gSubSurfaceThicknessMapCreated = false;
    }
    KE2_STEP(PlanarGlassReceiversFree);
    KE2_STEP(DirectInputDeviceTableRelease);
    KE2_STEP(GamepadXbox360TableFree);
    KE2_STEP(DeviceResolutionsFree);
    KE2_STEP(PointLightTableFree);
    if (gSixenseStarted) {
        // A true result means the library has stopped. On failure gSixenseStarted stays true, so
        // the state still says it is running.
        if (KE2_STEP(SixenseExit))
            gSixenseStarted = false;
        else
            ke2::ShowEngineMessage("Sixense - Razor Hydra - Failed to Exit!");
    }
}

void iKestraneEngine_Exit() {
    // Waits for the stage file reading before anything is taken down, as an exit can come before
    // GameLogicInitBegin has ended the prefetch.
    StageFilesPrefetchWait();
    if (gDisplaySettings.AntTweakBar) KE2_STEP(TweakBarLibraryStop);
    // Tears down the modules as well as the device. The audio library must outlive this step,
    // because the sound tables are released inside it; AudioShutdown comes later for that reason.
    KE2_STEP(DeviceShutdown);
    KE2_STEP(FontFactoriesRelease);
    KE2_STEP(PhysxSceneDestroy);
    KE2_STEP(AudioShutdown);
    KE2_STEP(OculusRiftShutdown);
    // The engine's own window closes with it, so nothing of the engine outlives the exit.
    KE2_STEP(WindowShutdown);
    // Lets the next set-up make a new default box, the old one having gone with the mesh tables.
    gDefaultBoxCreated = false;
}

// Despite its name this is a step and not a query: it opens a logic frame for the host's exit code
// and returns true without looking at gExiting.
bool iKestraneEngine_IsExiting() {
    KE2_STEP(iKestraneEngine_GameLogic_Begin);
    return true;
}

HINSTANCE iKestraneEngine_GetCurrentModuleHandle() {
    Dl_info info{};
    // Looks up the module that contains this very function, so the result is the library's own
    // base address even when another program has loaded it. dladdr returns 0 on failure, which
    // gives null here.
    if (!dladdr(reinterpret_cast<void*>(&iKestraneEngine_GetCurrentModuleHandle), &info)) return nullptr;
    return info.dli_fbase;
}
