// The post-process chain with the game's effects on (occlusion, object glow, motion blur, depth of
// field, luminance bloom with HDR tone mapping, colour grading with vignette, FXAA) over the reference
// scene of bench_scene_frame, 1280 x 720, through the engine's frame calls, beside a bare OpenGL
// program of our own that issues the same frame: the same targets and formats, the same compiled
// stages from the run tree, the same constant bytes, states and dispatch sizes. The engine side
// writes its frame down through a stand-in device context (one recording per set of effects); the
// bare side makes those objects and issues that work each frame. Each effect's share is the frame
// less the frame with that effect off, on both sides; the chain's cost is the frame less the frame
// with every effect off. Each side runs in a child process of its own, in turns with the other.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KestraneEngine2.h"
#include "core/device.h"
#include "ke2_postprocess.h"
#include "support/bench_child.h"
#include "support/bench_engine.h"
#include "support/bench_frame_record.h"
#include "support/bench_frame_replay.h"
#include "support/bench_gl.h"
#include "support/bench_scene.h"

namespace {

namespace fs = std::filesystem;
using namespace bench::scene;
constexpr int kFrames = 3, kRounds = 2, kRuns = 3;

// The effects, as the game switches them on; a set of effects is a mask of these.
enum Effect : unsigned {
    kHbao = 1,
    kGlow = 2,
    kMotionBlur = 4,
    kDepthOfField = 8,
    kBloomHdr = 16,
    kGrading = 32,
    kFxaa = 64,
    kEvery = 127
};
const char* const kEffectNames[] = {"HBAO",          "object glow",       "motion blur", "depth of field",
                                    "bloom and HDR", "grading, vignette", "FXAA"};
constexpr int kEffects = 7;
// Set 0 has every effect on, set 1 + i all but effect i, the last none.
constexpr int kSets = kEffects + 2;
unsigned SetMask(int set) {
    return set == 0 ? kEvery : set <= kEffects ? kEvery & ~(1u << (set - 1)) : 0u;
}

struct SetResult {
    double ms = -1, cpuMs = -1, mean = 0;
};
struct ChainResult {
    SetResult sets[kSets];
    double ms = -1, cpuMs = -1; // set 0's, for KeepBest
    char problem[160] = {};
};

int gSetCount = kSets; // the first sets measured (all but for profiling)
std::string gFolder;   // where the engine side leaves its recordings for the bare side
std::string RecordingPath(int set) {
    return gFolder + "/set" + std::to_string(set) + ".bin";
}

void Frame() {
    bench::EngineFrame();
    glFinish(); // the frame's GPU work done (the layer leaves its context current)
}

// The game's chain set-up for the effects of `mask`, with its parameters.
void EffectsSet(CAMERA* camera, unsigned mask) {
    iCameraPostProcessRemove(camera, true);
    if (mask & kHbao) {
        iCameraPostProcess_HBAO_Use(camera, false);
        iPostProcessHBAOStrengthSet(camera, 0.6f);
        iPostProcessHBAOSceneDataSet(camera, 0.01f, 2000.0f, 25.0f);
        iPostProcessHBAOAngleBiasSet(camera, 25.0f);
    }
    if (mask & kGlow) {
        iCameraPostProcess_ObjectGlow_Use(camera, false, true);
        iPostProcessGlowSet(camera, 1.5f, 2.62f, 1.175f, 1.0f);
    }
    if (mask & kDepthOfField) {
        iCameraPostProcess_DOF_Blur_Use(camera, 1, false, 1);
        iPostProcessDepthOfFieldSet(camera, 0.005f, 0.15f, 3.5f, 26.0f);
    }
    if (mask & kMotionBlur) {
        iCameraPostProcess_MotionBlur_Use(camera, true);
        iPostProcessMotionBlurSet(camera, 5.0f, 0.0f, 8);
    }
    if (mask & kBloomHdr) {
        iCameraPostProcess_LuminanceBloom_Use(camera);
        iCameraPostProcess_HDR_Use(camera);
    }
    if (mask & kGrading) {
        iCameraPostProcess_BleachBypass_Use(camera);
        iPostProcessBleachBypassIntensitySet(camera, 0.6f);
        iCameraPostProcess_Vignette_Use(camera);
        iPostProcessVignetteSet(camera, 2.0f, 0.2f);
    }
    iCameraPostProcessApply(camera);
    iPostProcessColorCorrectionSet(camera, 1.0f, 1.9f, 3.3f, 0.0f);
    iCameraFXAAEnable(camera, (mask & kFxaa) != 0);
    iCameraFXAALevelSet(camera, 3);
}

ChainResult EngineSide() {
    ChainResult result;
    auto fail = [&](const std::string& why) {
        std::snprintf(result.problem, sizeof result.problem, "%s", why.c_str());
        return result;
    };
    bench::EngineRunTreeMake(KE2_RUN_DIR, kWidth, kHeight);
    std::ofstream("_res/settings/arrays.ini") << "[OBJECT LIMITS]\r\nPointLight=" << kPointLights << "\r\n";
    if (!iKestraneEngine_Init(nullptr, 1, false)) return fail("the engine did not start");
    // The stand-in sees every binding from here on; the timed frames go to the engine's own context.
    ID3D11DeviceContext* real = gD3DDeviceContext;
    bench::frame::RecordingContext recorder(real);
    gD3DDeviceContext = &recorder;
    if (!iKestraneEngine_GameLogicInitBegin()) return fail("game-logic start-up failed");
    iKestraneEngine_GameLogicInitEnd();
    recorder.ShadersLearn();
    iVsyncEnable(false);
    CAMERA* camera = nullptr;
    std::vector<MD5MESH*> meshes;
    if (!Build(&camera, meshes)) return fail("the scene could not be built");
    iMeshGlowEnable(meshes[2], true, false); // the emissive spheres glow
    Frame();                                 // the frame end lets the light search run
    iKestraneEngine_LightPointSearch();

    for (int set = 0; set < gSetCount; ++set) {
        gD3DDeviceContext = &recorder;
        EffectsSet(camera, SetMask(set));
        for (int i = 0; i < 3; ++i)
            Frame();
        bench::frame::Recording recording;
        recorder.Start(&recording);
        Frame();
        recorder.Stop();
        if (!recording.problem.empty()) return fail("recording: " + recording.problem);
        bench::frame::RecordingSave(RecordingPath(set), recording);
        gD3DDeviceContext = real;
        const bench::FrameCost cost = bench::BestFrameCost(1, kRounds, kFrames, Frame);
        result.sets[set] = {cost.wallMs, cost.cpuMs, BackBufferMean()};
    }
    result.ms = result.sets[0].ms, result.cpuMs = result.sets[0].cpuMs;
    recorder.Unbind();
    Release();
    iKestraneEngine_Exit();
    return result;
}

// ---------------------------------------------------------------------------------------------
// The bare side.

ChainResult BareSide() {
    ChainResult result;
    auto fail = [&](const std::string& why) {
        std::snprintf(result.problem, sizeof result.problem, "%s", why.c_str());
        return result;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!bench::BareWindowCreate("bare", kWidth, kHeight, &window, &context)) return fail("no GL 4.5 window");
    // Direct3D's conventions, as any program drawing with these shaders sets them: row 0 at the top,
    // depth 0..1, clockwise front faces, sRGB targets encoded on write.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);
    glEnable(GL_FRAMEBUFFER_SRGB);
    for (int set = 0; set < gSetCount; ++set) {
        bench::frame::Recording recording;
        if (!bench::frame::RecordingLoad(RecordingPath(set), recording)) return fail("no recording");
        bench::frame::BareFrame frame;
        std::string problem;
        if (!frame.Make(recording, &problem)) return fail(problem);
        const bench::FrameCost cost = bench::BestFrameCost(1, kRounds, kFrames, [&] {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            frame.Issue(window);
            glFinish();
        });
        result.sets[set] = {cost.wallMs, cost.cpuMs, frame.MeanColour()};
        frame.Release();
    }
    result.ms = result.sets[0].ms, result.cpuMs = result.sets[0].cpuMs;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
}

// Keeps each set's best figures of a side's runs.
void KeepBestSets(ChainResult& into, const ChainResult& got) {
    if (got.ms <= 0) {
        if (!into.problem[0]) std::snprintf(into.problem, sizeof into.problem, "%s", got.problem);
        return;
    }
    if (into.ms <= 0) {
        into = got;
        return;
    }
    for (int s = 0; s < kSets; ++s) {
        into.sets[s].ms = std::min(into.sets[s].ms, got.sets[s].ms);
        into.sets[s].cpuMs = std::min(into.sets[s].cpuMs, got.sets[s].cpuMs);
    }
    into.ms = into.sets[0].ms, into.cpuMs = into.sets[0].cpuMs;
}

} // namespace

// With "engine" or "bare" as its argument it runs only that side, once (for profiling), and with a
// count after it only that many sets of effects; the bare side then issues the frames an earlier
// engine run left behind.
int main(int argc, char** argv) {
    bench::GlSidesEnvironment();
    const std::string only = argc > 1 ? argv[1] : "";
    if (argc > 2 && !only.empty()) gSetCount = std::clamp(std::atoi(argv[2]), 1, kSets);
    gFolder = (fs::temp_directory_path() / "ke2-bench-postprocess").string();
    fs::create_directories(gFolder);
    ChainResult engine, bare;
    for (int run = 0; run < (only.empty() ? kRuns : 1); ++run) {
        if (only != "bare")
            KeepBestSets(engine, bench::InChild(EngineSide, "ke2-bench-postprocess-engine", ChainResult{}));
        if (only == "bare" || (only.empty() && engine.ms > 0))
            KeepBestSets(bare, bench::InChild(BareSide, "ke2-bench-postprocess-bare", ChainResult{}));
    }
    if (only.empty()) fs::remove_all(gFolder);
    if (!only.empty()) {
        const ChainResult& r = only == "bare" ? bare : engine;
        if (r.ms <= 0) {
            std::printf("bench_postprocess %s side failed: %s\n", only.c_str(), r.problem);
            return 1;
        }
        for (int s = 0; s < kSets; ++s)
            std::printf(
                "bench_postprocess %s side, set %d: %.3f ms clock, %.3f ms processor, mean colour %.3f\n",
                only.c_str(), s, r.sets[s].ms, r.sets[s].cpuMs, r.sets[s].mean);
        return 0;
    }
    if (bare.ms <= 0 || engine.ms <= 0) {
        std::printf("bench_postprocess: a side failed (engine %g: %s; bare %g: %s)\n", engine.ms,
                    engine.problem, bare.ms, bare.problem);
        return 1;
    }
    std::printf("bench_postprocess: %d mesh instances, 4 directional and %d point lights, %dx%d, the game's "
                "post-process chain, no vertical sync, best of %d runs of %d rounds of %d frames\n",
                kMeshes * kInstancesPerMesh, kPointLights, kWidth, kHeight, kRuns, kRounds, kFrames);
    std::printf("the same picture: mean colour byte %.3f (engine) and %.3f (bare)\n", engine.sets[0].mean,
                bare.sets[0].mean);
    const SetResult &e0 = engine.sets[0], &b0 = bare.sets[0], &eNone = engine.sets[kSets - 1],
                    &bNone = bare.sets[kSets - 1];
    std::printf("engine frame, every effect on (OpenGL back end): %8.3f ms clock, %8.3f ms processor\n",
                e0.ms, e0.cpuMs);
    std::printf("bare OpenGL program, the same frame:             %8.3f ms clock, %8.3f ms processor\n",
                b0.ms, b0.cpuMs);
    std::printf("the chain (the frame less the frame with every effect off), processor ms: engine %.3f, bare "
                "%.3f\n",
                e0.cpuMs - eNone.cpuMs, b0.cpuMs - bNone.cpuMs);
    std::printf(
        "each effect's share (the frame less the frame with it off), processor ms, engine / bare, and "
        "the mean colour without it:\n");
    for (int i = 0; i < kEffects; ++i) {
        const SetResult &e = engine.sets[1 + i], &b = bare.sets[1 + i];
        std::printf("  %-18s %8.3f / %8.3f   (%.3f / %.3f)\n", kEffectNames[i], e0.cpuMs - e.cpuMs,
                    b0.cpuMs - b.cpuMs, e.mean, b.mean);
    }
    std::printf("  %-18s %8.3f / %8.3f ms processor   (%.3f / %.3f)\n", "every effect off", eNone.cpuMs,
                bNone.cpuMs, eNone.mean, bNone.mean);
    // On a machine many others share, the clock measures their load as much as the frame; the
    // processor time of every thread (the driver's rasteriser threads, the engine's own) is the cost
    // each side controls, so the ratio is taken on it.
    std::printf("clock ratio: %.3f\n", e0.ms / b0.ms);
    std::printf("ratio: %.3f\n", e0.cpuMs / b0.cpuMs);
    return 0;
}
