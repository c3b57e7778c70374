// Checkpoints, laps and positions on the course's own checkpoints, with bikes placed by hand.
#include "game/race/race_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace drovane;
using drovane_test::RaceFixture;

class RaceProgress : public RaceFixture {};

TEST_F(RaceProgress, StartLineCountsLapsOnlyWhenEnteredAfterLeaving) {
    for (int reverse = 0; reverse < 2; ++reverse) {
        SetUp();
        Load(1, kPureRace, 3, reverse); // 3 laps
        Racing();
        const int b = 1;
        CrossLine(b);
        EXPECT_EQ(gBikeLap[b], 1) << "reverse " << reverse;
        Frame(5); // staying in the box counts nothing more
        EXPECT_EQ(gBikeLap[b], 1);
        CrossLine(b, false); // backwards loses the lap
        EXPECT_EQ(gBikeLap[b], 0);
        CrossLine(b, false); // never below 0
        EXPECT_EQ(gBikeLap[b], 0);
        for (int i = 0; i < 8; ++i)
            CrossLine(b);
        EXPECT_EQ(gBikeLap[b], gLapCount + 1); // never above the lap count + 1
        EXPECT_EQ(gBikeNextCheckpoint[b], 0);
    }
}

TEST_F(RaceProgress, StartBoxBoundsAreInside) {
    struct Case {
        RaceVec at;
        bool inside;
    };
    const Case cases[] = {{{60, 15, 5}, true},
                          {{-60, -15, -5}, true},
                          {{60.01f, 0, 0}, false},
                          {{0, 15.01f, 0}, false},
                          {{0, 0, -5.01f}, false}};
    for (const Case& c : cases) {
        SetUp();
        Load(1, kPureRace, 1);
        Racing();
        Place(0, RaceVec{0, 2, -30});
        Frame();
        Place(0, c.at);
        Frame();
        EXPECT_EQ(gBikeLap[0], c.inside ? 1 : 0) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
}

TEST_F(RaceProgress, LapTimesAndBestLaps) {
    Load(1, kPureRace, 2);
    Racing();
    const int player = gAICount;
    gPlayerProfile.lapRecords[LapRecordIndex(1, 0, 0)] = 817.123f;
    gFrameDelta = 0.5f;
    Frame(4);
    CrossLine(player); // the first crossing records nothing; the time runs on from the grid
    EXPECT_EQ(gBikeLastLapTime[player], 0.0f);
    EXPECT_EQ(gBikeBestLapSet[player], 0);
    EXPECT_FLOAT_EQ(gBikeLapTime[player], 3.0f);
    gBikeLapTime[player] = 40.0f - 0.5f * 2; // CrossLine adds two frames
    gBikeBestLapTime[player] = 40.0f;
    gFrameDelta = 0.5f;
    const float outside[3] = {0, 2, -20}, inside[3] = {0, 2, 0};
    Place(player, outside);
    Frame();
    Place(player, inside);
    Frame();
    // An equal lap is a new best, and the player's lap record follows it.
    EXPECT_EQ(gBikeLap[player], 2);
    EXPECT_FLOAT_EQ(gBikeLastLapTime[player], 40.0f);
    EXPECT_FLOAT_EQ(gBikeBestLapTime[player], 40.0f);
    EXPECT_EQ(gBikeNewBestLap[player], 1);
    EXPECT_EQ(gBikeBestLapSet[player], 1);
    EXPECT_FLOAT_EQ(gPlayerProfile.lapRecords[LapRecordIndex(1, 0, 0)], 40.0f);
    EXPECT_EQ(gBikeLapTime[player], 0.0f);
    Frame();
    EXPECT_EQ(gBikeNewBestLap[player], 0); // set for that frame only
    gFrameDelta = 0.0f;
}

TEST_F(RaceProgress, PlayerBestLapFromTheRecordsOnlyOnRaceTracks) {
    for (float& t : gPlayerProfile.lapRecords)
        t = 55.0f;
    Load(3, kPureRace, 2, 1);
    EXPECT_EQ(gBikeBestLapTime[gAICount], 55.0f);
    EXPECT_EQ(gBikeBestLapTime[0], 817.0f);
    // The arena has no lap records: its index would run past the 32 records.
    SetUp();
    for (float& t : gPlayerProfile.lapRecords)
        t = 55.0f;
    Load(10, kDMArena, 2);
    EXPECT_EQ(gBikeBestLapTime[gAICount], 817.0f);
    EXPECT_EQ(gCheckpointCount, 0);
    EXPECT_EQ(gLapTiming, 0);
}

TEST_F(RaceProgress, CheckpointsInOrderAndTheNextIndexStaysInTheTable) {
    struct Case {
        int track, reverse, count;
    };
    for (const Case c : {Case{1, 0, 19}, Case{2, 0, 17}, Case{3, 1, 18}}) {
        SetUp();
        Load(c.track, kPureRace, 1, c.reverse);
        Racing();
        ASSERT_EQ(gCheckpointCount, c.count);
        EXPECT_EQ(gCheckpoints[c.count - 1][0], gCheckpoints[0][0]);
        EXPECT_EQ(gCheckpoints[c.count - 1][2], gCheckpoints[0][2]);
        CrossLine(0);
        for (int i = 0; i + 1 < gCheckpointCount; ++i) {
            Place(0, gCheckpoints[i]);
            Frame(2);
            EXPECT_GE(gBikeNextCheckpoint[0], i + 1) << "track " << c.track << " checkpoint " << i;
            EXPECT_EQ(gBikeOffCourse[0], 0);
            EXPECT_EQ(gBikeRespawnLocation[0][2], gCheckpoints[gBikeNextCheckpoint[0] - 1][2]);
        }
        // Reaching the final entry without crossing the line: it keeps aiming at that entry.
        Place(0, gCheckpoints[gCheckpointCount - 1]);
        Frame(4);
        EXPECT_EQ(gBikeNextCheckpoint[0], gCheckpointCount - 1);
        EXPECT_EQ(gBikeLap[0], 1);
        CrossLine(0);
        EXPECT_EQ(gBikeLap[0], 2);
        EXPECT_EQ(gBikeNextCheckpoint[0], 0);
    }
}

TEST_F(RaceProgress, StrayingPastTheLimitDestroysTheBike) {
    Load(1, kPureRace, 2);
    Racing();
    CrossLine(0);
    Place(0, gCheckpoints[0]);
    Frame(2); // reached: the limit is the distance to checkpoint 1 plus 175
    const float limit = gBikeDistanceLimit[0];
    const float toNext = gBikeCheckpointDistance[0];
    EXPECT_NEAR(limit, toNext + 175.0f, 1e-3f);
    // Straight away from checkpoint 1, to just inside the limit, then past it.
    const float* c0 = gCheckpoints[0];
    const float* c1 = gCheckpoints[1];
    float away[3];
    for (int k = 0; k < 3; ++k)
        away[k] = c0[k] - c1[k];
    const float length = std::sqrt(away[0] * away[0] + away[1] * away[1] + away[2] * away[2]);
    for (float beyond : {174.0f, 176.0f}) {
        float at[3];
        for (int k = 0; k < 3; ++k)
            at[k] = c0[k] + away[k] / length * beyond;
        Place(0, at);
        Frame();
        EXPECT_EQ(gBikeOffCourse[0], beyond > 175.0f) << beyond;
        EXPECT_EQ(BikeAt(0).energy<0.0f, beyond> 175.0f) << beyond;
    }
    // On a network client only the host destroys computer bikes; the player is always checked.
    SetUp();
    Load(1, kPureRace, 2);
    Racing();
    gNetClientState = 2;
    const float far[3] = {0, 2, -5000};
    Place(0, far);
    Place(gAICount, far);
    Frame();
    EXPECT_EQ(BikeAt(0).energy, 100.0f);
    EXPECT_LT(BikeAt(gAICount).energy, 0.0f);
    gNetClientState = 0;
}

TEST_F(RaceProgress, RankingOrdersLapsThenCheckpointThenDistanceThenIndex) {
    Load(1, kPureRace, 5); // bikes 0..5
    Racing();
    struct Bike {
        int lap, next;
        float distance;
    };
    const Bike bikes[6] = {{1, 3, 50}, {2, 0, 90}, {1, 3, 20}, {1, 3, 50}, {1, 5, 300}, {0, 0, 10}};
    for (int b = 0; b < 6; ++b) {
        gBikeLap[b] = bikes[b].lap;
        gBikeNextCheckpoint[b] = bikes[b].next;
        gBikeCheckpointDistance[b] = bikes[b].distance;
    }
    RankByProgress();
    const int want[6] = {1, 4, 2, 0, 3, 5}; // by position
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(gBikeAtPosition[p], want[p]) << "position " << p + 1;
        EXPECT_EQ(gBikePosition[want[p]], p + 1);
    }
    // A bike out of the race keeps its position; the others start after the bikes that are out.
    gBikeInRace[1] = 0;
    gBikeLap[4] = 2;
    RankByProgress();
    EXPECT_EQ(gBikePosition[1], 1);
    EXPECT_EQ(gBikePosition[4], 2);
    EXPECT_EQ(gBikePosition[2], 3);
    EXPECT_EQ(gBikePosition[5], 6);
}

TEST_F(RaceProgress, KillRankingTiesByDamageThenIndex) {
    Load(10, kDMArena, 4);
    Racing();
    const int kills[5] = {2, 5, 2, 0, 2};
    const int damage[5] = {100, 0, 300, 50, 100};
    for (int b = 0; b < 5; ++b) {
        BikeAt(b).kills = kills[b];
        BikeAt(b).damageDealtTotal = damage[b];
    }
    RankByKills();
    const int want[5] = {1, 2, 0, 4, 3};
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(gBikeAtPosition[p], want[p]) << "position " << p + 1;
    EXPECT_EQ(gBikeRankedKills[1], 5);
}

TEST_F(RaceProgress, PositionsRefreshEveryThirtyFrames) {
    Load(1, kPureRace, 1);
    Racing();
    Frame(kRankingPeriod); // ranked once
    const int before = gBikePosition[1];
    CrossLine(1); // bike 1 takes the lead
    Frame(kRankingPeriod - 3);
    EXPECT_EQ(gBikePosition[1], before);
    Frame(1);
    EXPECT_EQ(gBikePosition[1], 1);
}

TEST_F(RaceProgress, ABikeOverTheFinishingLineKeepsItsPlaceAtTheLine) {
    Load(1, kPureRace, 2);
    Racing();
    gLapCount = 1;
    for (int b = 0; b <= gAICount; ++b)
        CrossLine(b);
    // Bike 0 leads on the last ranking; bike 1 then finishes first, between two rankings.
    Place(0, gCheckpoints[0]);
    Frame(2);
    RankByProgress();
    ASSERT_EQ(gBikePosition[0], 1);
    gRankingFrame = 5;
    CrossLine(1);
    ASSERT_EQ(gBikeLap[1], 2);
    EXPECT_EQ(gBikePosition[1], 1);
    EXPECT_EQ(gBikePosition[0], 2);
    Frame();
    EXPECT_EQ(gBikeInRace[1], 0);
    CrossLine(0);
    EXPECT_EQ(gBikePosition[0], 2);
    EXPECT_EQ(gBikePosition[1], 1);
}

TEST_F(RaceProgress, BikesOverTheFinishingLineInOneFrameFinishInTheOrderTheyCrossedIt) {
    // Each bike moves from (x, zBefore) to (x, zAfter) in the finishing frame; the box's face is
    // at z = -5. The first bike reaches it earlier in the frame, but by its distance to the next
    // lap's first checkpoint (wide of the centre, or less far in at a lower speed) it looks behind.
    struct Move {
        float x, zBefore, zAfter;
    };
    struct Case {
        const char* name;
        Move first, second;
    };
    const Case cases[] = {
        {"wide of the centre", {58.0f, -5.5f, 0.0f}, {0.0f, -7.0f, -3.0f}},
        {"slower, less far in", {0.0f, -5.2f, -4.5f}, {0.0f, -14.0f, -4.0f}},
    };
    for (const Case& c : cases) {
        // Both ways round, so the bikes' update order in the frame does not decide.
        for (const int firstBike : {1, 2}) {
            SetUp();
            Load(1, kPureRace, 2);
            Racing();
            gLapCount = 1;
            for (int b = 0; b <= gAICount; ++b)
                CrossLine(b);
            const int secondBike = 3 - firstBike;
            const float frontBefore[3] = {0.0f, 2.0f, 40.0f};
            Place(0, frontBefore); // bike 0 stays on its lap
            gRankingFrame = 5;
            auto place = [](int bike, const Move& m, bool after) {
                const float at[3] = {m.x, 2.0f, after ? m.zAfter : m.zBefore};
                Place(bike, at);
            };
            place(firstBike, c.first, false);
            place(secondBike, c.second, false);
            Frame();
            place(firstBike, c.first, true);
            place(secondBike, c.second, true);
            Frame();
            ASSERT_EQ(gBikeLap[firstBike], 2) << c.name;
            ASSERT_EQ(gBikeLap[secondBike], 2) << c.name;
            EXPECT_EQ(gBikePosition[firstBike], 1) << c.name << ", bike " << firstBike << " first";
            EXPECT_EQ(gBikePosition[secondBike], 2) << c.name << ", bike " << firstBike << " first";
            EXPECT_EQ(gBikePosition[0], 3) << c.name;
            // They keep those places once they are out of the race.
            Frame(kRankingPeriod);
            EXPECT_EQ(gBikePosition[firstBike], 1) << c.name;
            EXPECT_EQ(gBikePosition[secondBike], 2) << c.name;
        }
    }
}

} // namespace
