// The state machine through every track and back to the menu, three times, in both MultiThreading
// values: nothing on stderr (so no message box), the engine's live objects back at the menu's own
// count after every return, the worker stopped around every load and unload, and the resident
// memory steady.
#include "core/live_objects.h"
#include "game/race/game_fixture.h"
#include "race/main_loop.h"
#include "win32/message_box.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ke2 {
void PrintTo(const LiveObjectCounts& c, std::ostream* os) {
    *os << "meshes " << c.meshes << ", textures " << c.textures << ", sounds " << c.sounds
        << ", particle systems " << c.particleSystems << ", actors " << c.physicsActors << ", cameras "
        << c.cameras << ", sprites " << c.sprites << ", sky domes " << c.skyDomes << ", fonts " << c.fonts;
}
} // namespace ke2

namespace {

using drovane_test::GameTest;

class GameCycle : public GameTest, public ::testing::WithParamInterface<int> {};

// One unload or load frame: the worker is stopped at its start and stays stopped through it.
void LoadOrUnloadFrame() {
    ASSERT_TRUE(GameTest::Frames(1));
    EXPECT_EQ(drovane::gWorkerRunning, 0);
    EXPECT_EQ(drovane::WorkerHandleGiven(), nullptr);
}

// The first playing frame starts a new worker, whose handle the engine was given.
void FirstPlayingFrame() {
    const int starts = drovane::WorkerStartCount();
    ASSERT_TRUE(GameTest::Frames(1));
    EXPECT_EQ(drovane::gWorkerRunning, 1);
    EXPECT_EQ(drovane::WorkerStartCount(), starts + 1);
    EXPECT_NE(drovane::WorkerHandleGiven(), nullptr);
}

void Visit(int track, int reverse) {
    drovane::gTrackSelected = track;
    drovane::gTrackReverse = reverse;
    drovane::gTrackUnloadRequest = 1; // as the menus raise it, during a playing frame
    LoadOrUnloadFrame();              // unload
    LoadOrUnloadFrame();              // load
    ASSERT_EQ(drovane::gTrack, track);
    ASSERT_EQ(drovane::gTrackReverse, reverse);
    FirstPlayingFrame();
    ASSERT_TRUE(GameTest::Frames(3));
    // A loaded track stands on its floor and wall actors and shows its meshes under a sky dome.
    const ke2::LiveObjectCounts loaded = ke2::LiveObjectCountsGet();
    EXPECT_GE(loaded.physicsActors, 2) << "track " << track;
    EXPECT_GT(loaded.meshes, 0) << "track " << track;
    EXPECT_EQ(loaded.skyDomes, 1) << "track " << track;
}

TEST_P(GameCycle, EveryTrackBothWaysThreeTimesLeavesNothingBehind) {
    drovane::MultiThreading = static_cast<uint8_t>(GetParam());
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Start());
    LoadOrUnloadFrame(); // first frame
    EXPECT_EQ(drovane::gGameInitialised, 1);
    LoadOrUnloadFrame(); // the menu's load
    ASSERT_EQ(drovane::gTrack, 0);
    EXPECT_EQ(drovane::gTrackSelected, 1); // the menu offers track 1 first
    FirstPlayingFrame();
    ASSERT_TRUE(Frames(3));
    const ke2::LiveObjectCounts menu = ke2::LiveObjectCountsGet();
    EXPECT_GT(menu.meshes, 0);
    EXPECT_EQ(menu.cameras, 1);

    long long residentFirst = 0;
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (int track : {1, 2, 3, 10}) {
            for (int reverse : {0, 1}) {
                Visit(track, reverse);
                Visit(0, 0);
                EXPECT_EQ(ke2::LiveObjectCountsGet(), menu)
                    << "cycle " << cycle << ", track " << track << (reverse ? " reversed" : "");
            }
        }
        if (cycle == 0) residentFirst = ResidentBytes();
    }
    const long long residentThird = ResidentBytes();
#ifndef DROVANE_SANITIZED
    // Under the sanitizers freed memory waits in the address checker's quarantine (up to 256 MB),
    // so the resident size there says nothing of what the game keeps; the leak check covers it.
    EXPECT_LE(residentThird - residentFirst, 16ll << 20)
        << "first " << (residentFirst >> 20) << " MB, third " << (residentThird >> 20) << " MB";
#else
    (void)residentFirst;
    (void)residentThird;
#endif

    drovane::GameShutdown();
    started_ = false;
    EXPECT_EQ(drovane::gWorkerRunning, 0);
    EXPECT_EQ(drovane::WorkerHandleGiven(), nullptr);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(MultiThreading, GameCycle, ::testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "On" : "Off"; });

} // namespace
