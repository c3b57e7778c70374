// The arena headless: DM Arena with 40 bikes, the player's on the autopilot, fixed frame time and
// seed. No bike leaves the arena and none stays in one place for 30 s of race time. One minute of
// racing by default; DROVANE_ARENA_FULL=1 drives the mode's whole 5 minutes.
#include "game/race/game_fixture.h"
#include "race/bike_movement.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace drovane;
using drovane_test::GameTest;

// 30 seconds at 60 frames a second make 1800, counted in racing frames, so the intro and countdown
// do not add to it.
constexpr int kStillFrames = 30 * 60;
constexpr float kStillRadius = 10.0f;
// The arena's extent with its side alcoves and end pockets (the generator's arena), a little slack.
constexpr float kArenaX = 575.0f, kArenaZ = 605.0f, kArenaTop = 425.0f, kArenaBottom = -5.0f;

class ArenaRun : public GameTest {
  protected:
    void SetUp() override {
        // Set ahead of the base SetUp, so the seed is in the environment before RaceEnter starts
        // the game.
        setenv("KESTRANE_RANDOM_SEED", "1234", 1);
        GameTest::SetUp();
    }
};

TEST_F(ArenaRun, FortyBikesStayInsideAndKeepMoving) {
#ifdef DROVANE_SANITIZED
    GTEST_SKIP() << "40 bikes for a minute of racing take many minutes under the sanitizers; the release build runs it";
#endif
    RaceEnter(kDMArena, 10);
    const char* full = std::getenv("DROVANE_ARENA_FULL");
    // Only the exact text 1 picks the full 18000 frames; unset or anything else gives 3600. getenv
    // returns null when unset, so that is tested before the string is built.
    const int racingFrames = full && std::string(full) == "1" ? 5 * 60 * 60 : 60 * 60;

    // The place each bike was last seen to move to, and the racing frame it got there.
    float anchor[kMaxBikes][3];
    int stillSince[kMaxBikes] = {};
    bool anchored = false;
    int racing = 0, frames = 0;
    std::string failure;
    while (racing < racingFrames && failure.empty()) {
        ASSERT_TRUE(Frames(1));
        // Counts the frames before the start too. Without this limit a race that never reaches
        // kRaceRacing would loop forever, since racing would stay 0.
        ASSERT_LT(++frames, racingFrames + 2000) << "the start never came";
        if (gRacePhase != kRaceRacing) continue;
        ++racing;
        // Index gAICount is the player's bike, so the inclusive bound covers 39 computer bikes and
        // the player.
        for (int b = 0; b <= gAICount && failure.empty(); ++b) {
            const BikeRecord& r = BikeAt(b);
            const float* p = r.location;
            // Optional trace to stderr of the one bike whose index is in the variable, every
            // fourth racing frame.
            if (const char* t = std::getenv("DROVANE_ARENA_TRACE"); t && std::atoi(t) == b && racing % 4 == 0)
                std::fprintf(stderr, "r%d at %.1f %.1f %.1f v %.2f gd %.2f gn %.2f %.2f %.2f hit %.1f %.1f %.1f walls %.1f %.1f e %.0f\n",
                             racing, p[0], p[1], p[2], r.speed, r.groundDistance, r.groundNormal[0], r.groundNormal[1],
                             r.groundNormal[2], r.groundHit[0], r.groundHit[1], r.groundHit[2], r.leftWallDistance,
                             r.rightWallDistance, r.energy);
            if (!std::isfinite(p[0]) || std::fabs(p[0]) > kArenaX || std::fabs(p[2]) > kArenaZ || p[1] > kArenaTop ||
                p[1] < kArenaBottom)
                failure = "bike " + std::to_string(b) + " left the arena at " + std::to_string(p[0]) + " " +
                          std::to_string(p[1]) + " " + std::to_string(p[2]) + " after " + std::to_string(racing) +
                          " racing frames";
            const float dx = p[0] - anchor[b][0], dy = p[1] - anchor[b][1], dz = p[2] - anchor[b][2];
            // Leaving the radius moves the anchor and restarts the clock, so circling inside 10
            // units counts as standing still. A bike anchored at frame 100 fails at frame 1901,
            // the first with a difference above 1800.
            if (!anchored || dx * dx + dy * dy + dz * dz > kStillRadius * kStillRadius) {
                for (int k = 0; k < 3; ++k)
                    anchor[b][k] = p[k];
                stillSince[b] = racing;
            } else if (racing - stillSince[b] > kStillFrames) {
                failure = "bike " + std::to_string(b) + " stayed within " + std::to_string(kStillRadius) + " of " +
                          std::to_string(anchor[b][0]) + " " + std::to_string(anchor[b][1]) + " " +
                          std::to_string(anchor[b][2]) + " for 30 s";
            }
        }
        // Set after the whole pass, so the first racing frame anchors every bike.
        anchored = true;
    }
    // RaceEnter switched this global on; it is put back before the results are checked.
    gPlayerAutopilot = 0;
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(racing, racingFrames);
}

} // namespace
