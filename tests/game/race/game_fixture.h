// The real game, started headless in the run tree and driven frame by frame in-process. The game's
// own files (settings, profile, upgrades) go to a fresh folder of the test's, the engine's clock takes
// 1/60 s a frame, and by default the GPU is the recording back end (fast, no pixels) with a bounded log.
#pragma once
#include "KestraneEngine2.h"
#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "race/bike_movement.h"
#include "race/main_loop.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Whole 40-bike races take minutes under the sanitizers; those tests skip themselves there.
#if defined(__SANITIZE_ADDRESS__)
#define DROVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DROVANE_SANITIZED 1
#endif
#endif

namespace drovane_test {

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override { SetUpGame(false); }
    void SetUpGame(bool openGl) {
        setenv("KESTRANE_FIXED_FRAME_TIME", "1", 1);
        setenv("KESTRANE_RECORD_LOG_MAX", "4096", 1);
        if (!openGl) setenv("KE2_D3D11_BACKEND", "recording", 1);
        char pattern[] = "/tmp/drovane_game_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        files_ = pattern;
        std::filesystem::create_directories(files_ + "/drovane_res/settings");
        drovane::GameFolderOverrideSet(files_.c_str());
        drovane::RaceStateReset();
        drovane::SettingsDefaultsSet();
        drovane::PlayerProfileReset(drovane::gPlayerProfile);
        drovane::UpgradeTablesInit();
    }
    void TearDown() override {
        if (started_) drovane::GameShutdown();
        drovane::GameFolderOverrideSet(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(files_, ec);
    }
    bool Start() {
        started_ = drovane::GameStart();
        return started_;
    }

  public:
    // n passes of the frame loop; false when the loop would have ended.
    static bool Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            if (!drovane::GameFrame()) return false;
        return true;
    }

  protected:
    // First frame, then the menu track's load: the game stands on the menu.
    void ToMenu() {
        ASSERT_TRUE(Start());
        ASSERT_TRUE(Frames(2));
        ASSERT_EQ(drovane::gTrack, 0);
        ASSERT_EQ(drovane::gTrackLoadRequest, 0);
    }
    // The unload of the current track and the load of `track` (reversed or not).
    static void Switch(int track, int reverse = 0) {
        drovane::gTrackSelected = track;
        drovane::gTrackReverse = reverse;
        drovane::gTrackUnloadRequest = 1;
        ASSERT_TRUE(Frames(2));
        ASSERT_EQ(drovane::gTrack, track);
    }
    // From the first frame to a race of `mode` with 40 bikes on `track`, the player's bike on the
    // autopilot and the start confirmed as the start button confirms it. Callers check
    // HasFatalFailure() when they go on in a function that returns a value.
    void RaceEnter(int mode, int track, int reverse = 0) {
        ASSERT_NO_FATAL_FAILURE(ToMenu());
        drovane::gGameModeSelected = mode;
        drovane::gAICountSelected = 39;
        drovane::gSpeedClass = 0;
        ASSERT_NO_FATAL_FAILURE(Switch(track, reverse));
        ASSERT_EQ(drovane::gAICount, 39);
        drovane::gPlayerAutopilot = 1;
        drovane::gRaceStart.startConfirmed = 1;
        drovane::gNetRaceState = 1;
    }
    // The intro seen to its end and the countdown run to `countdownLeft` frames before it ends.
    static void IntroSkip(int countdownLeft = 0) {
        drovane::gRaceStart.introFrames = drovane::gRaceStart.introLength;
        drovane::gRaceStart.countdownFrames = drovane::gRaceStart.countdownLength - countdownLeft;
    }
    // Resident set size in bytes.
    // What the game holds: the allocator's free lists go back to the system first, since how much
    // of them a worker thread's arena keeps depends on the machine's load, not on the game.
    static long long ResidentBytes() {
        malloc_trim(0);
        std::ifstream statm("/proc/self/statm");
        long long pages = 0, resident = 0;
        statm >> pages >> resident;
        return resident * sysconf(_SC_PAGESIZE);
    }

    std::string files_;
    bool started_ = false;
};

// The game seeded and drawn on the GPU (llvmpipe headless), saving its pictures to build/pictures.
class GamePictureTest : public GameTest {
  protected:
    void SetUp() override {
        setenv("KESTRANE_RANDOM_SEED", "1234", 1);
        SetUpGame(true);
    }
    static std::filesystem::path PictureFolder() {
        const std::filesystem::path folder = std::filesystem::current_path().parent_path() / "pictures";
        std::filesystem::create_directories(folder);
        return folder;
    }
    static void Save(const std::filesystem::path& png) {
        std::filesystem::remove(png);
        std::string path = png.string();
        iScreenShotSave(path.data(), false, 0, false, 32, const_cast<char*>("png"), false);
        EXPECT_GT(std::filesystem::file_size(png), 20000u) << png;
    }
};

} // namespace drovane_test
