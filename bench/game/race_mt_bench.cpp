// The main thread's time per frame of the same seeded 40-bike race with MultiThreading 1 (drovane_mt:
// the effect updates on the worker) beside MultiThreading 0 (drovane: all on the main thread), on
// the engine's recording back end so that the game's own work is what is measured: Weapon Race on
// Silence, the player's bike on the autopilot, fifteen seconds in (the weapons come online at ten,
// so shots, sphere particles and weapon sounds are in the frame), in a small window. The main
// thread's time is its own processor time (its waits for the worker's pass cost it nothing); the
// frame's clock time is shown beside it. Each side runs in a child process of its own, in turns,
// and keeps its best round: the machine is shared.
// Usage: bench_race_mt [st|mt]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "presentation/bike_particles.h"
#include "presentation/bike_visuals.h"
#include "presentation/game_sounds.h"
#include "race/bike_movement.h"
#include "race/main_loop.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "support/bench_child.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRacingFrames = 900, kFrames = 60, kRounds = 10, kRuns = 3;
constexpr int kWidth = 320, kHeight = 180;

struct Result {
    double mainMs = -1, wallMs = -1, effectsMs = -1;
    char problem[160] = {};
};

// The run tree seen from the side's own folder, with a small window: the recording back end clears
// its targets pixel by pixel on the processor, and at the desktop's size those fills would be most
// of a frame and hide the game's own work.
void RunTreeLink(int width, int height) {
    const fs::path run = KE2_RUN_DIR;
    for (const fs::directory_entry& e : fs::directory_iterator(run))
        if (e.path().filename() != "_res") fs::create_symlink(e.path(), e.path().filename());
    fs::create_directories("_res/settings");
    for (const fs::directory_entry& e : fs::directory_iterator(run / "_res"))
        if (e.path().filename() != "settings") fs::create_symlink(e.path(), "_res" / e.path().filename());
    for (const fs::directory_entry& e : fs::directory_iterator(run / "_res" / "settings"))
        if (e.path().filename() != "display_settings.ini")
            fs::copy_file(e.path(), "_res/settings" / e.path().filename());
    std::ofstream("_res/settings/display_settings.ini")
        << "[DISPLAY SETTINGS]\r\nWindowed=1\r\nDeskTopResolution=0\r\nWindowedMode_Width=" << width
        << "\r\nWindowedMode_Height=" << height << "\r\n";
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <int kMultiThreading> Result Side() {
    Result result;
    auto fail = [&](const char* why) {
        std::snprintf(result.problem, sizeof result.problem, "%s", why);
        return result;
    };
    using namespace drovane;
    setenv("KESTRANE_FIXED_FRAME_TIME", "1", 1);
    setenv("KESTRANE_RANDOM_SEED", "1234", 1);
    setenv("KE2_D3D11_BACKEND", "recording", 1);
    setenv("KESTRANE_RECORD_LOG_MAX", "4096", 1);
    const fs::path side = fs::current_path();
    fs::create_directories(side / "files" / "drovane_res" / "settings");
    RunTreeLink(kWidth, kHeight);
    GameFolderOverrideSet((side / "files").c_str());
    RaceStateReset();
    SettingsDefaultsSet();
    PlayerProfileReset(gPlayerProfile);
    UpgradeTablesInit();
    MultiThreading = kMultiThreading;
    if (!GameStart()) return fail("the engine did not start");
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i)
            if (!GameFrame()) return false;
        return true;
    };
    if (!frames(2)) return fail("no menu");
    gGameModeSelected = kWeaponRace;
    gAICountSelected = 39;
    gTrackSelected = 2;
    gTrackUnloadRequest = 1;
    if (!frames(2) || gTrack != 2) return fail("Silence did not load");
    gPlayerAutopilot = 1;
    gRaceStart.startConfirmed = 1;
    gRaceStart.introFrames = gRaceStart.introLength;
    gRaceStart.countdownFrames = gRaceStart.countdownLength;
    if (!frames(kRacingFrames) || gRacePhase != kRaceRacing) return fail("the race did not run");
    double bestMain = 1e9, bestWall = 1e9;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuMs();
        if (!frames(kFrames)) return fail("the race ended");
        bestMain = std::min(bestMain, (ThreadCpuMs() - c0) / kFrames);
        bestWall = std::min(bestWall,
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                                kFrames);
    }
    // The effect updates' own share of the main thread's frame: the same calls, once a frame, timed alone.
    if (kMultiThreading == 0) {
        const double c0 = ThreadCpuMs();
        for (int i = 0; i < kFrames; ++i) {
            BikeVisualsUpdate();
            GameSoundsUpdate();
            BikeImpostersCull();
            BikeParticleCollisionUpdate();
            BikeShapeParticlesUpdate();
            if (GameModeHasWeapons()) BikeSphereParticlesUpdate();
        }
        result.effectsMs = (ThreadCpuMs() - c0) / kFrames;
    }
    result.mainMs = bestMain;
    result.wallMs = bestWall;
    GameShutdown();
    GameFolderOverrideSet(nullptr);
    return result;
}

void KeepBest(Result& into, const Result& got) {
    if (got.mainMs <= 0) {
        if (!into.problem[0]) std::snprintf(into.problem, sizeof into.problem, "%s", got.problem);
        return;
    }
    if (into.mainMs <= 0 || got.mainMs < into.mainMs) into = got;
}

} // namespace

int main(int argc, char** argv) {
    setenv("KESTRANE_HEADLESS", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string only = argc > 1 ? argv[1] : "";
    Result st, mt;
    for (int run = 0; run < (only.empty() ? kRuns : 1); ++run) {
        if (only != "mt") KeepBest(st, bench::InChild(Side<0>, "ke2-bench-race-mt-st", Result{}));
        if (only != "st") KeepBest(mt, bench::InChild(Side<1>, "ke2-bench-race-mt-mt", Result{}));
    }
    if (!only.empty()) {
        const Result& shown = only == "mt" ? mt : st;
        if (shown.mainMs <= 0) {
            std::printf("bench_race_mt %s side failed: %s\n", only.c_str(), shown.problem);
            return 1;
        }
        std::printf("bench_race_mt %s side: main thread %.3f ms, frame %.3f ms clock\n", only.c_str(), shown.mainMs,
                    shown.wallMs);
        return 0;
    }
    if (st.mainMs <= 0 || mt.mainMs <= 0) {
        std::printf("bench_race_mt: a side failed (drovane: %s; drovane_mt: %s)\n", st.problem, mt.problem);
        return 1;
    }
    std::printf("bench_race_mt: Weapon Race on Silence, 40 bikes, %d racing frames in, recording back end at %d x %d, "
                "best of %d runs of %d rounds of %d frames\n",
                kRacingFrames, kWidth, kHeight, kRuns, kRounds, kFrames);
    std::printf("drovane_mt (MultiThreading 1): main thread %8.3f ms a frame, frame %8.3f ms clock\n", mt.mainMs,
                mt.wallMs);
    std::printf("drovane    (MultiThreading 0): main thread %8.3f ms a frame, frame %8.3f ms clock\n", st.mainMs,
                st.wallMs);
    std::printf("of which the effect updates (bike visuals, game sounds, imposter culling, particles): %8.3f ms\n",
                st.effectsMs);
    std::printf("clock ratio: %.3f\n", mt.wallMs / st.wallMs);
    std::printf("ratio: %.3f\n", mt.mainMs / st.mainMs);
    return 0;
}
