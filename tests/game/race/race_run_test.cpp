// A whole race headless: Pure Race with 40 bikes on a generated course, the player's bike on the
// autopilot, fixed frame time and seed. Every bike passes every checkpoint in order and finishes
// its laps, none goes 30 s without reaching its next checkpoint, the results keep the order of
// the line, and (on Silence, in both MultiThreading values) the per-second log of laps, checkpoints
// and positions is the same on a second run with the same seed.
// One lap by default; DROVANE_RACE_FULL_LAPS=1 races the mode's lap count. DROVANE_RACE_TRACE=1
// prints every bike's checkpoint and lap changes and carries on past a failure;
// DROVANE_RACE_TRACE_BIKE=<n> follows bike n every 10 frames.
#include "game/race/game_fixture.h"
#include "race/bike_movement.h"
#include "race/checkpoints.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace drovane;
using drovane_test::GameTest;

constexpr int kStallFrames = 30 * 60;

struct RaceRunResult {
    std::vector<std::string> log; // one line a race second
    std::vector<int> finishOrder; // bikes in the order they went over the line for the last time
    std::vector<int> finishFrame; // the frame of each, to the frame only: same-frame order is the game's
    std::vector<int> positionAtLine;
    int frames = 0;
    std::string failure;
};

struct RaceCase {
    int track, reverse, multiThreading;
    bool twice; // run it again and compare (one track per build, to keep the suite's time down)
};

void PrintTo(const RaceCase& c, std::ostream* os) {
    *os << "track " << c.track << (c.reverse ? " reversed" : "") << ", MultiThreading " << c.multiThreading;
}

bool Tracing() {
    return std::getenv("DROVANE_RACE_TRACE") != nullptr;
}

void Trace(int frame, int b) {
    const BikeRecord& r = BikeAt(b);
    std::fprintf(stderr,
                 "f%d b%d lap %d next %d dist %.1f lim %.1f off %d e %.1f alive %d v %.2f walls %.1f %.1f at "
                 "%.1f %.1f "
                 "%.1f\n",
                 frame, b, gBikeLap[b], gBikeNextCheckpoint[b], gBikeCheckpointDistance[b],
                 gBikeDistanceLimit[b], gBikeOffCourse[b], r.energy, r.alive, r.speed, r.leftWallDistance,
                 r.rightWallDistance, r.location[0], r.location[1], r.location[2]);
}

class RaceRun : public GameTest, public ::testing::WithParamInterface<RaceCase> {
  protected:
    void SetUp() override {
        setenv("KESTRANE_RANDOM_SEED", "1234", 1);
        GameTest::SetUp();
    }

    RaceRunResult Run(const RaceCase& c) {
        RaceRunResult r;
        MultiThreading = static_cast<uint8_t>(c.multiThreading);
        RaceEnter(kPureRace, c.track, c.reverse);
        if (HasFatalFailure()) return r;
        const char* full = std::getenv("DROVANE_RACE_FULL_LAPS");
        if (!full || std::string(full) != "1") gLapCount = 1;
        const int bikes = gAICount + 1;
        const char* follow = std::getenv("DROVANE_RACE_TRACE_BIKE");
        const int followed = follow ? std::atoi(follow) : -1;
        int lastNext[kMaxBikes], lastLap[kMaxBikes], stall[kMaxBikes] = {};
        bool finished[kMaxBikes] = {};
        for (int b = 0; b < bikes; ++b) {
            lastNext[b] = gBikeNextCheckpoint[b];
            lastLap[b] = gBikeLap[b];
        }
        const int maxFrames = 320 + (gLapCount + 1) * 200 * 60;
        auto fail = [&](int b, const std::string& what) {
            if (!r.failure.empty()) return;
            r.failure = "bike " + std::to_string(b) + " " + what + " (lap " + std::to_string(gBikeLap[b]) +
                        ", frame " + std::to_string(r.frames) + ")";
            if (Tracing()) {
                std::fprintf(stderr, "FAIL %s\n", r.failure.c_str());
                r.failure.clear();
            }
        };
        while (r.frames < maxFrames && r.failure.empty()) {
            if (!Frames(1)) {
                r.failure = "the loop ended";
                break;
            }
            ++r.frames;
            if (gRacePhase == kRaceBeforeStart) continue;
            bool all = true;
            for (int b = 0; b < bikes; ++b) {
                const int next = gBikeNextCheckpoint[b], lap = gBikeLap[b];
                if (lap > gLapCount && !finished[b]) {
                    finished[b] = true;
                    r.finishOrder.push_back(b);
                    r.finishFrame.push_back(r.frames);
                }
                if (finished[b]) continue;
                all = false;
                const bool crossed = lap == lastLap[b] + 1 && next == 0;
                if (next != lastNext[b] && !crossed && next != lastNext[b] + 1)
                    fail(b, "went from checkpoint " + std::to_string(lastNext[b]) + " to " +
                                std::to_string(next));
                if (lap < lastLap[b]) fail(b, "lost a lap at checkpoint " + std::to_string(next));
                stall[b] = next != lastNext[b] || lap != lastLap[b] ? 0 : stall[b] + 1;
                if (stall[b] == kStallFrames + 1)
                    fail(b, "stalled before checkpoint " + std::to_string(next));
                if ((b == followed && r.frames % 10 == 0) ||
                    (Tracing() && (next != lastNext[b] || lap != lastLap[b])))
                    Trace(r.frames, b);
                lastNext[b] = next;
                lastLap[b] = lap;
            }
            if (gRaceSecondTick) {
                std::string line;
                for (int b = 0; b < bikes; ++b)
                    line += std::to_string(gBikeLap[b]) + "/" + std::to_string(gBikeNextCheckpoint[b]) + "/" +
                            std::to_string(gBikePosition[b]) + " ";
                r.log.push_back(line);
            }
            if (all) break;
        }
        // The positions the race shows once the last bike is over the line.
        Frames(kRankingPeriod);
        for (int b : r.finishOrder)
            r.positionAtLine.push_back(gBikePosition[b]);
        gPlayerAutopilot = 0;
        return r;
    }
};

TEST_P(RaceRun, EveryBikeFinishesInCheckpointOrder) {
#ifdef DROVANE_SANITIZED
    GTEST_SKIP() << "a 40-bike race is minutes long under the sanitizers; the release build runs it";
#endif
    const RaceCase c = GetParam();
    const RaceRunResult first = Run(c);
    ASSERT_TRUE(first.failure.empty()) << first.failure;
    ASSERT_EQ(first.finishOrder.size(), static_cast<size_t>(gAICount + 1)) << first.frames << " frames";
    // Bikes over the line in one frame share the places of that frame (their order within it, by
    // when in the frame each crossed, is the race progress tests' case).
    const size_t n = first.positionAtLine.size();
    std::vector<int> sorted = first.positionAtLine;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(sorted[i], static_cast<int>(i) + 1) << "positions are not 1.." << n;
        size_t from = i, to = i;
        while (from > 0 && first.finishFrame[from - 1] == first.finishFrame[i])
            --from;
        while (to + 1 < n && first.finishFrame[to + 1] == first.finishFrame[i])
            ++to;
        EXPECT_GE(first.positionAtLine[i], static_cast<int>(from) + 1) << "bike " << first.finishOrder[i];
        EXPECT_LE(first.positionAtLine[i], static_cast<int>(to) + 1) << "bike " << first.finishOrder[i];
    }
    std::fprintf(stderr, "race of %d frames, %zu seconds logged\n", first.frames, first.log.size());
    if (!c.twice) return;
    GameShutdown();
    started_ = false;
    RaceStateReset();
    const RaceRunResult second = Run(c);
    EXPECT_EQ(second.log, first.log);
    EXPECT_EQ(second.finishOrder, first.finishOrder);
}

std::string CaseName(const testing::TestParamInfo<RaceCase>& info) {
    const char* names[] = {"", "Zezev", "Silence", "Phantom"};
    return std::string(names[info.param.track]) + (info.param.reverse ? "Reverse" : "") +
           (info.param.multiThreading ? "Mt" : "");
}

INSTANTIATE_TEST_SUITE_P(Tracks, RaceRun,
                         ::testing::Values(RaceCase{1, 0, 0, false}, RaceCase{2, 0, 0, true},
                                           RaceCase{2, 0, 1, true}, RaceCase{3, 0, 0, false},
                                           RaceCase{1, 1, 0, false}, RaceCase{2, 1, 0, false},
                                           RaceCase{3, 1, 0, false}),
                         CaseName);

} // namespace
