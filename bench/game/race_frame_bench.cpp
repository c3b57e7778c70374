// A race frame with 40 bikes through the engine, beside a bare OpenGL program issuing the same
// frame: Pure Race on Silence, the player's bike on the autopilot, five seconds in, 1024 x 768 on
// llvmpipe. The engine side plays the game's own frames (state machine, bikes, rules, camera, the
// engine's render) with a stand-in device context that writes one frame down; the bare side makes
// those objects and issues that frame's work (bench/support's frame recorder and replay). Each side
// runs in a child process of its own, in turns. Usage: bench_race_frame [engine|bare]
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "KestraneEngine2.h"
#include "KestraneEngine2_RakNet.h"
#include "core/device.h"
#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "presentation/game_textures.h"
#include "presentation/post_process.h"
#include "presentation/track_scene.h"
#include "race/bike_movement.h"
#include "race/game_input.h"
#include "race/main_loop.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "support/bench_child.h"
#include "support/bench_frame_record.h"
#include "support/bench_frame_replay.h"
#include "support/bench_gl.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFrames = 10, kRounds = 3, kRuns = 2;
constexpr int kRacingFrames = 300;

// A side that fails returns with ms still at -1, and KeepBest and main read any ms of 0 or less as
// a failure. The problem text is a fixed array, so the struct holds no pointer into the memory of
// the child that filled it. draws is the number of recorded commands of every kind.
struct Result {
    double ms = -1, cpuMs = -1;
    int draws = 0;
    char problem[160] = {};
};

// main sets this before either side runs. EngineSide writes the recording under it and BareSide
// reads it back, so both must see the same path.
std::string gFolder;
std::string RecordingPath() {
    return gFolder + "/race_frame.bin";
}

Result EngineSide() {
    Result result;
    // Leaves ms untouched, so the returned copy still counts as failed. Text over 159 characters
    // is cut to fit.
    auto fail = [&](const std::string& why) {
        std::snprintf(result.problem, sizeof result.problem, "%s", why.c_str());
        return result;
    };
    using namespace drovane;
    setenv("KESTRANE_FIXED_FRAME_TIME", "1", 1);
    setenv("KESTRANE_RANDOM_SEED", "1234", 1);
    // Taken before the working directory moves to the run tree, so the settings folder stays the
    // one this side started in.
    const fs::path settings = fs::current_path();
    fs::create_directories(settings / "drovane_res" / "settings");
    fs::current_path(KE2_RUN_DIR);
    GameFolderOverrideSet(settings.c_str());
    RaceStateReset();
    SettingsDefaultsSet();
    PlayerProfileReset(gPlayerProfile);
    UpgradeTablesInit();
    MultiThreading = 0;
    // The game's start (main_loop's GameStart), with the stand-in context put in at once so it sees
    // every binding.
    GamepadStateReset();
    TrackSceneGlobalsInit();
    TextureGlobalsInit();
    PostProcessGlobalsInit();
    if (!iKestraneEngine_Init(nullptr, 1, false)) return fail("the engine did not start");
    // The real context is kept so it can go back in before the timing starts. The recorder must be
    // in place before the game logic and track load, or it would miss what they bind.
    ID3D11DeviceContext* real = gD3DDeviceContext;
    bench::frame::RecordingContext recorder(real);
    gD3DDeviceContext = &recorder;
    if (iKestraneEngine_GameLogicInitBegin()) iKestraneEngine_GameLogicInitEnd();
    recorder.ShadersLearn();
    iKestraneEngine2_Raknet_Init(iWindow());
    GameProcessInit();
    gFrameTimeLast = iTimeHighPrecision();
    // With vsync on, a frame would wait for the display and that wait would count as clock time.
    iVsyncEnable(false);
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i)
            if (!GameFrame()) return false;
        return true;
    };
    if (!frames(2)) return fail("no menu");
    // The choices are set before the unload request, and the next frames act on them. 39 AI bikes
    // and the player make 40.
    gGameModeSelected = kPureRace;
    gAICountSelected = 39;
    gTrackSelected = 2;
    gTrackUnloadRequest = 1;
    if (!frames(2) || gTrack != 2) return fail("Silence did not load");
    gPlayerAutopilot = 1;
    gRaceStart.startConfirmed = 1;
    // Both counters jump to their full lengths, so the intro and countdown count as finished and
    // the frames that follow are racing frames.
    gRaceStart.introFrames = gRaceStart.introLength;
    gRaceStart.countdownFrames = gRaceStart.countdownLength;
    if (!frames(kRacingFrames) || gRacePhase != kRaceRacing) return fail("the race did not run");
    recorder.ShadersLearn(); // the track's and bikes' materials
    // The text overlay's shaders live outside the engine's stage tables, where the replay cannot
    // find them: the timed frames are the scene without the banner and warnings on both sides.
    FONT* fonts[2] = {gFontUbuntu, gFontNeuropol};
    // The pointers are kept in fonts and put back before GameShutdown.
    gFontUbuntu = gFontNeuropol = nullptr;
    frames(2);
    bench::frame::Recording recording;
    recorder.Start(&recording);
    GameFrame();
    recorder.Stop();
    // A recording with a problem is not saved, so the bare side is not handed a partial frame from
    // this run.
    if (!recording.problem.empty()) return fail("recording: " + recording.problem);
    result.draws = static_cast<int>(recording.commands.size());
    bench::frame::RecordingSave(RecordingPath(), recording);
    // The recorder comes out before timing, so its forwarding is not charged to the engine.
    gD3DDeviceContext = real;
    const bench::FrameCost cost = bench::BestFrameCost(1, kRounds, kFrames, [] {
        GameFrame();
        // OpenGL may queue work and return early. Waiting here puts the frame's rendering inside
        // its own measurement, as BareSide does too.
        glFinish();
    });
    result.ms = cost.wallMs;
    result.cpuMs = cost.cpuMs;
    recorder.Unbind();
    gD3DDeviceContext = real;
    gFontUbuntu = fonts[0];
    gFontNeuropol = fonts[1];
    GameShutdown();
    return result;
}

// Works from the saved recording alone, so an engine run must have written one first.
Result BareSide() {
    Result result;
    auto fail = [&](const std::string& why) {
        std::snprintf(result.problem, sizeof result.problem, "%s", why.c_str());
        return result;
    };
    bench::frame::Recording recording;
    if (!bench::frame::RecordingLoad(RecordingPath(), recording)) return fail("no recording");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // These sizes hold only if no resource record matches the back buffer's id.
    int width = 1024, height = 768;
    for (const bench::frame::ResourceRecord& r : recording.resources)
        if (r.id == recording.backBuffer) {
            width = static_cast<int>(r.texture.Width);
            height = static_cast<int>(r.texture.Height);
        }
    if (!bench::BareWindowCreate("bare", width, height, &window, &context)) return fail("no GL 4.5 window");
    // Direct3D's conventions, which differ from OpenGL's defaults: origin at the upper left, depth
    // from 0 to 1, clockwise front faces, and sRGB encoding on writes to sRGB targets.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);
    glEnable(GL_FRAMEBUFFER_SRGB);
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
    result.ms = cost.wallMs;
    result.cpuMs = cost.cpuMs;
    result.draws = static_cast<int>(recording.commands.size());
    // The frame's objects go while their context still exists, then the context, the window and
    // the video subsystem.
    frame.Release();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
}

void KeepBest(Result& into, const Result& got) {
    if (got.ms <= 0) {
        if (!into.problem[0]) std::snprintf(into.problem, sizeof into.problem, "%s", got.problem);
        return;
    }
    if (into.ms <= 0 || got.cpuMs < into.cpuMs) into = got;
}

} // namespace

int main(int argc, char** argv) {
    bench::GlSidesEnvironment();
    const std::string only = argc > 1 ? argv[1] : "";
    gFolder = (fs::temp_directory_path() / "ke2-bench-race-frame").string();
    fs::create_directories(gFolder);
    Result engine, bare;
    for (int run = 0; run < (only.empty() ? kRuns : 1); ++run) {
        if (only != "bare")
            KeepBest(engine, bench::InChild(EngineSide, "ke2-bench-race-frame-engine", Result{}));
        // With both sides wanted, the bare one waits until an engine run has succeeded.
        if (only == "bare" || (only.empty() && engine.ms > 0))
            KeepBest(bare, bench::InChild(BareSide, "ke2-bench-race-frame-bare", Result{}));
    }
    // A single-side run leaves the folder in place, so "engine" followed by "bare" can share the
    // recording.
    if (only.empty()) fs::remove_all(gFolder);
    const Result& shown = only == "bare" ? bare : engine;
    if (!only.empty()) {
        if (shown.ms <= 0) {
            std::printf("bench_race_frame %s side failed: %s\n", only.c_str(), shown.problem);
            return 1;
        }
        std::printf("bench_race_frame %s side: %.3f ms clock, %.3f ms processor, %d commands\n", only.c_str(),
                    shown.ms, shown.cpuMs, shown.draws);
        return 0;
    }
    // Past this point both clock times are above zero, so the clock ratio has a valid divisor.
    if (engine.ms <= 0 || bare.ms <= 0) {
        std::printf("bench_race_frame: a side failed (engine: %s; bare: %s)\n", engine.problem, bare.problem);
        return 1;
    }
    std::printf("bench_race_frame: Pure Race on Silence, 40 bikes, %d racing frames in, %d commands a frame, "
                "best of %d runs of %d rounds of %d frames\n",
                kRacingFrames, engine.draws, kRuns, kRounds, kFrames);
    std::printf("engine race frame (game frame, OpenGL back end): %8.3f ms clock, %8.3f ms processor\n",
                engine.ms, engine.cpuMs);
    std::printf("bare OpenGL program, the same frame:            %8.3f ms clock, %8.3f ms processor\n",
                bare.ms, bare.cpuMs);
    std::printf("clock ratio: %.3f\n", engine.ms / bare.ms);
    // Processor time, engine over bare: 6 ms against 4 ms prints 1.500, and above 1 the engine
    // costs more.
    std::printf("ratio: %.3f\n", engine.cpuMs / bare.cpuMs);
    return 0;
}
