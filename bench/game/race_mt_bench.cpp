// The main thread's time per frame of the same seeded 40-bike race with MultiThreading 1 (drovane_mt:
// the effect updates on the worker) beside MultiThreading 0 (drovane: all on the main thread), on
// the engine's recording back end so that the game's own work is what is measured: Weapon Race on
// Silence, the player's bike on the autopilot, fifteen seconds in (the weapons come online at ten,
// so shots, sphere particles and weapon sounds are in the frame), in a small window.
// How it is measured, so that the machine's load does not decide the ratio:
// - the main thread's own processor time (CLOCK_THREAD_CPUTIME_ID): its waits for the worker's
//   pass cost it nothing, and the worker's time is not counted (it is shown, with the frame's
//   clock time);
// - each side is a child process of its own; both are set up, then run in lock step, one round of
//   20 frames at a time, drovane's and drovane_mt's rounds alternating (who goes first changes every
//   round), so both measure the same stretch of the race and a burst of load falls on both alike;
//   the side waiting for its turn holds its engine lock, so its worker sleeps;
// - three such pairs of children (their threads land on other processors each time), 48 rounds a
//   side each; load only ever lengthens a round, so each side keeps the lower quartile of its 144
//   rounds and the ratio is of those two; the medians and the best rounds are shown beside it.
// Usage: bench_race_mt [st|mt] (one side alone: its lower quartile, median and best round)
#include <pthread.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "race/bike_movement.h"
#include "race/engine_lock.h"
#include "race/main_loop.h"
#include "race/race_rules.h"
#include "race/race_state.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRacingFrames = 900, kFrames = 20, kRounds = 48, kPairs = 3;
constexpr int kWidth = 320, kHeight = 180;

// What a child sends back: once when it is ready (or failed), once a round, and at the end.
struct Report {
    double mainMs = -1, wallMs = -1, workerMs = -1;
    char problem[160] = {};
};

// The run tree seen from the side's own folder, with a small window: the recording back end clears
// its targets on the processor, and at the desktop's size those fills would be most of a frame and
// hide the game's own work.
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

bool Frames(int n) {
    for (int i = 0; i < n; ++i)
        if (!drovane::GameFrame()) return false;
    return true;
}

// The race set up to the measured point; a problem's text, or null.
const char* RaceStart(int multiThreading) {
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
    MultiThreading = uint8_t(multiThreading);
    if (!GameStart()) return "the engine did not start";
    if (!Frames(2)) return "no menu";
    gGameModeSelected = kWeaponRace;
    gAICountSelected = 39;
    gTrackSelected = 2;
    gTrackUnloadRequest = 1;
    if (!Frames(2) || gTrack != 2) return "Silence did not load";
    gPlayerAutopilot = 1;
    gRaceStart.startConfirmed = 1;
    gRaceStart.introFrames = gRaceStart.introLength;
    gRaceStart.countdownFrames = gRaceStart.countdownLength;
    if (!Frames(kRacingFrames) || gRacePhase != kRaceRacing) return "the race did not run";
    return nullptr;
}

// The running worker's processor time so far, or -1 when none runs.
double WorkerCpuMs() {
    void* handle = drovane::WorkerHandleGiven();
    clockid_t clock;
    if (!handle || pthread_getcpuclockid(reinterpret_cast<pthread_t>(handle), &clock) != 0) return -1;
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void Send(int fd, const Report& r) {
    if (write(fd, &r, sizeof r) != ssize_t(sizeof r)) _exit(1);
}

// A child's life: set up, report, then a round for every 'r' read and the end at 'q' (or a closed
// pipe). Between rounds it holds the engine lock, so its worker waits instead of spinning beside the
// other side's round.
void SideChild(int multiThreading, int commands, int reports) {
    const fs::path dir = fs::temp_directory_path() / ("ke2-bench-race-mt-" + std::to_string(multiThreading) +
                                                      "-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    Report r;
    if (const char* problem = RaceStart(multiThreading)) {
        std::snprintf(r.problem, sizeof r.problem, "%s", problem);
        Send(reports, r);
    } else {
        r.mainMs = 0;
        drovane::gEngineLock.lock();
        Send(reports, r);
        char command = 0;
        while (read(commands, &command, 1) == 1 && command == 'r') {
            drovane::gEngineLock.unlock();
            Report round;
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuMs(), w0 = WorkerCpuMs();
            const bool ran = Frames(kFrames);
            round.mainMs = (ThreadCpuMs() - c0) / kFrames;
            const double w1 = WorkerCpuMs();
            round.workerMs = w0 >= 0 && w1 >= 0 ? (w1 - w0) / kFrames : -1;
            round.wallMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                kFrames;
            drovane::gEngineLock.lock();
            if (!ran) {
                round = Report{};
                std::snprintf(round.problem, sizeof round.problem, "the race ended");
            }
            Send(reports, round);
            if (!ran) break;
        }
        drovane::gEngineLock.unlock();
        Report end;
        end.mainMs = 0;
        drovane::GameShutdown();
        drovane::GameFolderOverrideSet(nullptr);
        Send(reports, end);
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    _exit(0);
}

struct Child {
    pid_t pid = -1;
    int commands = -1, reports = -1;
};

Child ChildStart(int multiThreading) {
    int down[2], up[2];
    Child c;
    if (pipe(down) != 0) return c;
    if (pipe(up) != 0) {
        close(down[0]);
        close(down[1]);
        return c;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    c.pid = fork();
    if (c.pid == 0) {
        close(down[1]);
        close(up[0]);
        SideChild(multiThreading, down[0], up[1]);
    }
    close(down[0]);
    close(up[1]);
    c.commands = down[1];
    c.reports = up[0];
    return c;
}

bool Receive(const Child& c, Report& r) {
    r = Report{};
    if (c.pid <= 0 || read(c.reports, &r, sizeof r) != ssize_t(sizeof r)) {
        std::snprintf(r.problem, sizeof r.problem, "the side's process failed");
        return false;
    }
    return r.mainMs >= 0;
}

struct Side {
    std::vector<double> main, wall, worker;
    char problem[160] = {};
    bool Failed() const { return problem[0] != 0; }
    void Fail(const Report& r) {
        if (!problem[0]) std::snprintf(problem, sizeof problem, "%s", r.problem[0] ? r.problem : "failed");
    }
};

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The lower quartile: load only ever adds to a round, and it may fall on most of them.
double LowerQuartile(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) / 4];
}

double Best(const std::vector<double>& v) {
    return v.empty() ? -1 : *std::min_element(v.begin(), v.end());
}

// One pair of children (or one child, for a side alone), their rounds alternating.
void Pair(bool runSt, bool runMt, Side& st, Side& mt) {
    Child children[2];
    Side* sides[2] = {&st, &mt};
    const bool runs[2] = {runSt, runMt};
    // Set up side by side: nothing is measured before both are ready.
    for (int k = 0; k < 2; ++k)
        if (runs[k]) children[k] = ChildStart(k);
    bool ready[2] = {};
    for (int k = 0; k < 2; ++k) {
        if (!runs[k]) continue;
        Report r;
        ready[k] = Receive(children[k], r);
        if (!ready[k]) sides[k]->Fail(r);
    }
    for (int round = 0; round < kRounds; ++round)
        for (int j = 0; j < 2; ++j) {
            // Who goes first changes every round.
            const int k = (round + j) % 2;
            if (!ready[k]) continue;
            Report r;
            if (write(children[k].commands, "r", 1) != 1 || !Receive(children[k], r)) {
                sides[k]->Fail(r);
                ready[k] = false;
                continue;
            }
            sides[k]->main.push_back(r.mainMs);
            sides[k]->wall.push_back(r.wallMs);
            if (r.workerMs >= 0) sides[k]->worker.push_back(r.workerMs);
        }
    for (int k = 0; k < 2; ++k) {
        if (!runs[k]) continue;
        if (ready[k] && write(children[k].commands, "q", 1) == 1) {
            Report end;
            Receive(children[k], end);
        }
        if (children[k].commands >= 0) close(children[k].commands);
        if (children[k].reports >= 0) close(children[k].reports);
        int status = 0;
        if (children[k].pid > 0) waitpid(children[k].pid, &status, 0);
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("KESTRANE_HEADLESS", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string only = argc > 1 ? argv[1] : "";
    Side st, mt;
    for (int pair = 0; pair < kPairs; ++pair)
        Pair(only != "mt", only != "st", st, mt);
    if (!only.empty()) {
        const Side& shown = only == "mt" ? mt : st;
        if (shown.Failed() || shown.main.empty()) {
            std::printf("bench_race_mt %s side failed: %s\n", only.c_str(), shown.problem);
            return 1;
        }
        std::printf(
            "bench_race_mt %s side: main thread %.3f ms (median %.3f, best %.3f), frame %.3f ms clock\n",
            only.c_str(), LowerQuartile(shown.main), Median(shown.main), Best(shown.main),
            LowerQuartile(shown.wall));
        return 0;
    }
    if (st.Failed() || mt.Failed() || st.main.empty() || mt.main.empty()) {
        std::printf("bench_race_mt: a side failed (drovane: %s; drovane_mt: %s)\n", st.problem, mt.problem);
        return 1;
    }
    std::printf("bench_race_mt: Weapon Race on Silence, 40 bikes, %d racing frames in, recording back end at "
                "%d x %d, "
                "%d pairs of processes, %d alternating rounds of %d frames a side in each\n",
                kRacingFrames, kWidth, kHeight, kPairs, kRounds, kFrames);
    for (const auto& [name, side] :
         {std::pair<const char*, const Side*>{"drovane_mt (MultiThreading 1)", &mt},
          std::pair<const char*, const Side*>{"drovane    (MultiThreading 0)", &st}})
        std::printf("%s: main thread %6.3f ms a frame (median %6.3f, best %6.3f), frame %6.3f ms clock\n",
                    name, LowerQuartile(side->main), Median(side->main), Best(side->main),
                    LowerQuartile(side->wall));
    // Where the effect work went: the worker's own time beside the main thread's.
    std::printf("worker thread: drovane_mt %6.3f ms a frame, drovane %6.3f ms (medians)\n", Median(mt.worker),
                Median(st.worker));
    if (std::getenv("BENCH_ROUNDS"))
        for (size_t i = 0; i < st.main.size() && i < mt.main.size(); ++i)
            std::printf("round %2zu: %.3f %.3f %.3f\n", i, st.main[i], mt.main[i], mt.main[i] / st.main[i]);
    std::printf("medians' ratio: %.3f, best rounds' ratio: %.3f\n", Median(mt.main) / Median(st.main),
                Best(mt.main) / Best(st.main));
    std::printf("clock ratio: %.3f\n", LowerQuartile(mt.wall) / LowerQuartile(st.wall));
    std::printf("ratio: %.3f\n", LowerQuartile(mt.main) / LowerQuartile(st.main));
    return 0;
}
