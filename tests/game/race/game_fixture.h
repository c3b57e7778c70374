// The real game, started headless in the run tree and driven frame by frame in-process. The game's
// own files (settings, profile, upgrades) go to a fresh folder of the test's, the engine's clock takes
// 1/60 s a frame, and by default the GPU is the recording back end (fast, no pixels) with a bounded log.
#pragma once
#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "race/main_loop.h"
#include "race/race_state.h"

#include <gtest/gtest.h>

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
    // Resident set size in bytes.
    static long long ResidentBytes() {
        std::ifstream statm("/proc/self/statm");
        long long pages = 0, resident = 0;
        statm >> pages >> resident;
        return resident * sysconf(_SC_PAGESIZE);
    }

    std::string files_;
    bool started_ = false;
};

} // namespace drovane_test
