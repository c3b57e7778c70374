/*
 * Drives the engine's start-up, set-up and exit calls and compares the order in which modules run
 * with fixed lists of names. A test writes the display settings, starts the engine, restarts the
 * call trace just before the call it studies, and reads the trace back afterwards. Expected traces
 * are assembled from shared frame-begin and frame-end lists, because set-up closes with a frame
 * begin and exit runs a frame end of its own. Other tests look at what remains: live graphics and
 * audio objects, global pointers, message boxes and a host window that must outlive the engine.
 * Tests that start the engine also call the exit themselves, since no fixture here does it for
 * them.
 */
#include "audio/audio_startup.h"
#include "core/device.h"
#include "core/display_modes.h"
#include "core/window.h"
#include "core/engine_fixture.h"
#include "xaudio2/xaudio2.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>

namespace {

using ke2test::EngineTest;
using Names = std::vector<std::string>;

// The calls a frame begin makes with no physics scene and no motion controllers.
const Names kFrameBegin = {"iKestraneEngine_GameLogic_Begin",
                           "FrameRateCount",
                           "PlanarMirrorFlagsUpdate",
                           "SkyBoxesUpdate",
                           "SkyDomesUpdate",
                           "GamepadXbox360Poll",
                           "DirectInputDevicesPoll",
                           "PhysxWheelsUpdate",
                           "OceanUpdate"};

// The set-up's closing frame begin also collects the step the scene creation left running.
Names FrameBeginCollectingTheStep() {
    // Works on a copy, so the shared list stays as it is for the frames that have no step to
    // collect. The fetch goes directly before PhysxWheelsUpdate, that is, between
    // DirectInputDevicesPoll and the wheels, so the wheels are updated after the step's results
    // are in.
    Names out = kFrameBegin;
    out.insert(std::find(out.begin(), out.end(), "PhysxWheelsUpdate"), "PhysxSceneResultsFetch");
    return out;
}

// A frame end with no animation change, no Escape click and no light-search thread.
const Names kFrameEnd = {"iKestraneEngine_GameLogic_End", "TrailsUpdate",
                         "DefaultBoxMeshTexturesRefresh", "SpritesUpdate",
                         "MeshAnimationsUpdate",          "MeshSkinningUpdate",
                         "ParticleGroupsUpdate",          "SoundEmittersUpdate",
                         "SoundBankEmittersUpdate",       "AntTweakBarFrameCountersReset",
                         "OculusRiftEyeCamerasUpdate"};

// Flattens the parts in the order given, so one vector comparison checks the order, the missing
// calls and the surplus calls together. An empty part adds nothing.
Names Join(std::initializer_list<Names> parts) {
    Names out;
    for (const Names& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Walks the whole life cycle with three frames in the middle, so that resources made while frames
// run are part of the leak check as well as those made at start-up.
TEST_F(EngineTest, StartUpThenShutDownLeavesNothingAlive) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    // These pointers are checked while the engine runs, so that finding the window and device null
    // after the exit proves a release and not a start that never made them.
    EXPECT_NE(gWindow, nullptr);
    EXPECT_NE(gD3DDevice, nullptr);
    EXPECT_NE(gXAudio2, nullptr);
    for (int i = 0; i < 3; ++i)
        Frame();
    iKestraneEngine_Exit();

    // The object counts catch a reference that is still held even when the global pointer to it
    // has been nulled; the pointer checks further down catch the opposite case, a stale pointer to
    // something already released.
    EXPECT_EQ(d3d11::LiveObjectCount(), 0);
    EXPECT_EQ(xaudio2::LiveObjectCount(), 0);
    EXPECT_EQ(xaudio2::ComInitCount(), 0);
    EXPECT_EQ(gWindow, nullptr);
    EXPECT_EQ(gD3DDevice, nullptr);
    EXPECT_EQ(gDXGISwapChain, nullptr);
    EXPECT_TRUE(gAdapterList.empty());
    EXPECT_EQ(gDeviceResolutions, nullptr);
    // An empty log means that neither the start nor the exit reported an error to the user.
    EXPECT_TRUE(win32::MessageBoxLog().empty());
}

// Fixes the dependencies between modules: settings are read before anything that uses them,
// display modes are enumerated before the window is made, and the window exists before the device.
// Audio comes up before the device, which matters when device creation fails.
TEST_F(EngineTest, StartUpCallsTheModulesInOrder) {
    DisplaySettings();
    ke2::CallTraceStart();
    ASSERT_TRUE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false));
    EXPECT_EQ(Trace(), (Names{"SettingsReader", "OculusRiftInit", "DisplaySettingsEnumerate", "WindowCreate",
                              "VideoCodecsRegister", "AudioStartup", "D3DDeviceCreate", "KeyTableCreate",
                              "FontFactoriesCreate", "PhysxSceneCreate"}));
    iKestraneEngine_Exit();
}

// Adding, removing or moving a table in the set-up means changing this list too, as the comparison
// is exact. The numbered remarks inside the list group the entries into the steps of the contract.
TEST_F(EngineTest, ModuleSetUpAllocatesEveryTableInTheContractOrder) {
    DisplaySettings();
    ASSERT_TRUE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false));
    // Tracing begins after Init, so the start-up modules do not appear in the list below.
    ke2::CallTraceStart();
    ASSERT_TRUE(iKestraneEngine_GameLogicInitBegin());
    const Names setUp = {
        "CurrentViewStateClear", "FrameRateCounterClear",
        // 1 .. 14
        "PointLightTableAllocate", "DeviceResolutionsAllocate", "GamepadXbox360TableAllocate",
        "DirectInputDeviceTableAllocate", "Texture2DTableAllocate", "TextureCubeTableAllocate",
        "Texture3DTableAllocate", "FluidSurfaceTableCreate", "FluidSeedMapTableCreate",
        "CubicEnvironmentMapTableCreate", "RenderTexture2DTableCreate", "Texture2DVideoTableAllocate",
        "TextureProjectionTableCreate", "DrawConstantBuffersCreate",
        // 15, 16
        "VertexShaderTableAllocate", "HullShaderTableAllocate", "DomainShaderTableAllocate",
        "GeometryShaderTableAllocate", "PixelShaderTableAllocate", "ComputeShaderTableAllocate",
        "ShaderPipelineTableAllocate", "MaterialPipelineTableClear",
        // 17 .. 21
        "DebugPipelinesLoad", "SpritePipelineLoad", "SkyBoxPipelinesLoad", "SkyDomePipelinesLoad",
        "EmissivePipelinesLoad", "SmoothPipelinesLoad", "NormalMapPipelinesLoad",
        "TessellationSmoothPipelinesLoad", "TessellationNormalMapPipelinesLoad",
        "TessellationDisplacementPipelinesLoad", "PostProcessPipelinesLoad", "ShadowPipelinesLoad",
        "TextureProjectionPipelinesLoad", "FluidPipelinesLoad", "ParticlePipelinesLoad",
        // 22 .. 30
        "CameraTableAllocate", "ShaderPipelineStackTableAllocate", "SpriteTableAllocate", "FontTableAllocate",
        "MeshTablesAllocate", "TrailTableAllocate", "ParticleTableAllocate", "ParticleCSGTableAllocate",
        "ParticleCTGTableAllocate", "ParticleFOPGTableAllocate", "ParticleFOLGTableAllocate",
        "ParticleAASGTableAllocate", "SkyBoxTableAllocate", "SkyDomeTableAllocate", "SoundTableAllocate",
        "SoundBankTableAllocate",
        // 31 .. 34
        "PhysxMaterialTableAllocate", "iPhysxMaterialCreate", "PhysxCollisionMaskTableAllocate",
        "PhysxActorTableAllocate", "PhysxActorCoupleTableAllocate", "PhysxActorCCDSkeletonTableAllocate",
        "PhysxJointTableAllocate", "PhysxJoint6DOFTableAllocate", "PhysxWheelDescTableAllocate",
        "PhysxWheelTireForceLatDescTableAllocate", "PhysxWheelTireForceLongDescTableAllocate",
        "PhysxWheelTableAllocate", "PhysxCharacterControllerTableAllocate", "PhysxClothDescTableAllocate",
        "PhysxClothTableAllocate", "PhysxSoftBodyDescTableAllocate", "PhysxSoftBodyTableAllocate",
        "AntTweakBarTableAllocate"};
    // Set-up behaves like the inside of a frame: its first half finishes with a frame begin, and
    // the matching frame end comes from GameLogicInitEnd. Here that begin also fetches the physics
    // step started during scene creation, so the plain kFrameBegin list would not match.
    EXPECT_EQ(Trace(), Join({setUp, FrameBeginCollectingTheStep()}));

    ke2::CallTraceStart();
    iKestraneEngine_GameLogicInitEnd();
    // The default box is made after the frame end has run, so MeshDefaultBoxCreate is the last
    // name in the trace.
    EXPECT_EQ(Trace(), Join({kFrameEnd, {"MeshDefaultBoxCreate"}}));
    // A second end closes a frame again but makes no second default box.
    ke2::CallTraceStart();
    iKestraneEngine_GameLogicInitEnd();
    EXPECT_EQ(Trace(), kFrameEnd);
    iKestraneEngine_Exit();
}

// Checks both sides of the switch: the DirectInput table disappears from set-up while the gamepad
// table is still allocated once. Counting names instead of comparing the full trace keeps this
// test independent of the order of the other tables.
TEST_F(EngineTest, XInputOnlyLeavesOutTheDirectInputDevices) {
    DisplaySettings("XInputOnly=1\r\n");
    ASSERT_TRUE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false));
    ke2::CallTraceStart();
    iKestraneEngine_GameLogicInitBegin();
    Names trace = Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "DirectInputDeviceTableAllocate"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "GamepadXbox360TableAllocate"), 1);
    iKestraneEngine_Exit();
}

// Teardown runs largely back to front, so users of a resource go before the resource: sprites
// before shaders, shaders before textures. It is not an exact mirror of set-up. The particle
// tables, for instance, are released in the order they were allocated, so the list cannot be
// derived by reversing the set-up list.
TEST_F(EngineTest, ShutDownTearsTheModulesDownInTheContractOrder) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    ke2::CallTraceStart();
    iKestraneEngine_Exit();
    const Names teardown = {"AntTweakBarTableRelease",
                            "SoundBankTableRelease",
                            "SoundTableRelease",
                            "SkyDomeTableFree",
                            "SkyBoxTableFree",
                            "ParticleTableRelease",
                            "ParticleCSGTableRelease",
                            "ParticleCTGTableRelease",
                            "ParticleFOPGTableRelease",
                            "ParticleFOLGTableRelease",
                            "ParticleAASGTableRelease",
                            "TrailTableRelease",
                            "OceanRelease",
                            "MeshTablesFree",
                            "iShadowMapSpotDestroy",
                            "iShadowMapPointDestroy",
                            "iShadowMapCascadeDestroy",
                            "FontTableRelease",
                            "SpriteTableFree",
                            "CameraTableRelease",
                            "ShaderPipelineStackTableRelease",
                            "ShaderPipelineTableRelease",
                            "ComputeShaderTableRelease",
                            "PixelShaderTableRelease",
                            "GeometryShaderTableRelease",
                            "DomainShaderTableRelease",
                            "HullShaderTableRelease",
                            "VertexShaderTableRelease",
                            "DrawConstantBuffersRelease",
                            "Texture2DVideoTableRelease",
                            "TextureProjectionTableDestroy",
                            "RenderTexture2DTableDestroy",
                            "CubicEnvironmentMapTableDestroy",
                            "FluidSurfaceTableDestroy",
                            "FluidSeedMapTableDestroy",
                            "Texture3DTableRelease",
                            "TextureCubeTableRelease",
                            "Texture2DTableRelease",
                            "PlanarGlassReceiversFree",
                            "DirectInputDeviceTableRelease",
                            "GamepadXbox360TableFree",
                            "DeviceResolutionsFree",
                            "PointLightTableFree"};
    // The exit has four stages: the device shutdown, one last frame end, the tables, and then the
    // modules that Init brought up. The frame end must come before the tables go, because it still
    // updates trails, sprites, meshes and sounds that live in them. The window is the last to go.
    EXPECT_EQ(Trace(), Join({{"DeviceShutdown"},
                             kFrameEnd,
                             teardown,
                             {"KeyTableFree", "FontFactoriesRelease", "PhysxSceneDestroy", "AudioShutdown",
                              "SoundBuffersFree", "OculusRiftShutdown", "WindowShutdown"}}));
}

// With display_settings.ini's AntTweakBar at 1 the library starts at start-up and ends at exit;
// without it neither happens.
TEST_F(EngineTest, TweakBarLibraryFollowsTheSwitch) {
    // Runs two complete start and exit cycles in one process, first without the key and then with
    // it, so it also shows that the engine can start again after an exit. The value streamed after
    // the checks tells which pass failed.
    for (bool on : {false, true}) {
        DisplaySettings(on ? "AntTweakBar=1\r\n" : "");
        ke2::CallTraceStart();
        ASSERT_TRUE(Start());
        iKestraneEngine_Exit();
        Names trace = Trace();
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "TweakBarLibraryStart"), on ? 1 : 0) << on;
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "TweakBarLibraryStop"), on ? 1 : 0) << on;
    }
}

// The call is not a free query: it does the work of a whole frame begin, including polling the
// input devices. The plain list is expected, without PhysxSceneResultsFetch, because the step left
// by the scene creation was collected during set-up.
TEST_F(EngineTest, IsExitingRunsOneFrameBeginAndSaysTrue) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    ke2::CallTraceStart();
    EXPECT_TRUE(iKestraneEngine_IsExiting());
    EXPECT_EQ(Trace(), kFrameBegin);
    iKestraneEngine_Exit();
}

// Follows a start-up that breaks off in the middle: Init returns false, one message box appears,
// the exit flag is set and the message pump reports the end.
TEST_F(EngineTest, NoDirect3DDeviceEndsTheStartUp) {
    DisplaySettings();
    // The refusal is set by function name and must be in place before Init, which is where the
    // device gets created.
    d3d11::RefuseCreation("D3D11CreateDevice");
    EXPECT_FALSE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false));
    auto log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Spine Requires A DirectX 11 Device.");
    EXPECT_EQ(log[0].caption, "Message Box");
    // An exact comparison, so the box carries no icon and no button flags beyond the plain OK
    // button, whose flag value is zero.
    EXPECT_EQ(log[0].type, MB_SETFOREGROUND);
    EXPECT_TRUE(gExiting);
    EXPECT_FALSE(iKestraneEngine_HandleMessages()); // iExit posted the quit
    // The host would stop here; shutting down anyway must be safe.
    iKestraneEngine_Exit();
    // Audio starts before the device, so XAudio2 objects already existed when the failure struck.
    // Zero here shows that the exit also cleans up after a start-up that was half done.
    EXPECT_EQ(d3d11::LiveObjectCount(), 0);
    EXPECT_EQ(xaudio2::LiveObjectCount(), 0);
}

// Covers embedding: a host creates the window and passes it in, the engine handles that window's
// messages, and after the engine's exit the window still belongs to the host, which destroys it.
TEST_F(EngineTest, ClientWindowIsUsedAndLeftOpen) {
    DisplaySettings();
    // The host runs SDL itself.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL picks its video driver at this call, so the environment variable has to be set before
    // it. A driver chosen by the caller's environment is left alone.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    ASSERT_TRUE(win32::VideoInit()); // keeps the GL driver loaded, as the engine's own windows do
    SDL_Window* host = SDL_CreateWindow("host", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(iKestraneEngine_Init_forClientWindow(host, false));
    EXPECT_EQ(iWindow(), host);
    EXPECT_EQ(iKestraneEngine_WndProcHandle(), nullptr); // the host's window had no engine procedure
    ASSERT_TRUE(iKestraneEngine_GameLogicInitBegin());
    iKestraneEngine_GameLogicInitEnd();
    // The close message is posted to the host's window, not to one the engine made, so a false
    // return from the pump shows that the engine's procedure really receives that window's
    // messages.
    PostMessageA(host, WM_CLOSE, 0, 0);
    EXPECT_FALSE(iKestraneEngine_HandleMessages()); // routed through the engine's procedure
    iKestraneEngine_Exit();
    // SDL returns the id 0 for a window it no longer knows, so a nonzero id means the exit left
    // the window open. The check must come before the host destroys it.
    EXPECT_NE(SDL_GetWindowID(host), 0u);
    SDL_DestroyWindow(host);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(EngineTest, ModuleHandleIsTheEngineLibrary) {
    // Nothing has been started here, so the handle must be available without Init, and the test
    // needs no exit call.
    HINSTANCE module = iKestraneEngine_GetCurrentModuleHandle();
    EXPECT_NE(module, nullptr);
}

} // namespace
