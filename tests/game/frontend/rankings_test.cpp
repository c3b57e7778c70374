// The ranking files (exact sizes, the 28-byte name field) and the merge of a player's values
// with its sort and tie rules.
#include "frontend/rankings.h"

#include "game/frontend/frontend_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace drovane;

namespace {

constexpr const char* kKD = "drovane_res\\settings\\#Network\\Records_KD.bin";

class Rankings : public drovane_test::FrontendTest {
  protected:
    // Rows 0..n-1 named P0.. with value1 descending from top in steps of step.
    static RankingTables Table(int n, int top, int step) {
        RankingTables t;
        RankingTablesClear(t);
        for (int i = 0; i < n; ++i) {
            std::snprintf(t.names[i], sizeof t.names[i], "P%d", i);
            t.value1[i] = top - i * step;
            t.value2[i] = i;
            t.lapTimes[i] = 60.0f + static_cast<float>(i);
        }
        return t;
    }
    template <typename T> static T At(const std::string& file, size_t offset) {
        T v;
        std::memcpy(&v, file.data() + offset, sizeof v);
        return v;
    }
};

} // namespace

TEST_F(Rankings, FilesHoldFiftyOneRowsWithTheNameFieldLaidOut) {
    RankingTables t = Table(3, 30, 10);
    ASSERT_TRUE(RankingFileWrite(kKD, kRankingKD, t));
    const std::string kd = ReadFile("drovane_res/settings/#Network/Records_KD.bin");
    ASSERT_EQ(kd.size(), 1836u);
    const struct {
        const char* name;
        size_t offset;
        uint32_t value;
    } fields[] = {{"row 1 value1", 36, 20},
                  {"row 1 value2", 40, 1},
                  {"row 1 name zero", 44, 0},
                  {"row 1 length", 36 + 28, 2},
                  {"row 1 capacity", 36 + 32, 15},
                  {"empty row length", 36 * 50 + 28, 0},
                  {"empty row capacity", 36 * 50 + 32, 15}};
    for (const auto& f : fields)
        EXPECT_EQ(At<uint32_t>(kd, f.offset), f.value) << f.name;
    EXPECT_EQ(std::string(kd.data() + 36 + 12, 3), std::string("P1\0", 3));

    ASSERT_TRUE(RankingFileWrite("laps.bin", kRankingLaps, t));
    const std::string laps = ReadFile("laps.bin");
    ASSERT_EQ(laps.size(), 1632u);
    EXPECT_FLOAT_EQ(At<float>(laps, 32 * 2), 62.0f);
    EXPECT_EQ(At<uint32_t>(laps, 32 * 2 + 24), 2u);
    EXPECT_FLOAT_EQ(At<float>(laps, 32 * 50), kNoLapTime);

    RankingTables back;
    ASSERT_TRUE(RankingFileRead(kKD, kRankingKD, back));
    EXPECT_EQ(std::memcmp(back.names, t.names, sizeof t.names), 0);
    EXPECT_EQ(std::memcmp(back.value1, t.value1, sizeof t.value1), 0);
}

TEST_F(Rankings, OnlyFilesOfTheExactSizeAreTakenAndNamesAlwaysEnd) {
    RankingTables t = Table(2, 9, 1);
    ASSERT_TRUE(RankingFileWrite(kKD, kRankingKD, t));
    const std::string good = ReadFile("drovane_res/settings/#Network/Records_KD.bin");
    for (const std::string& bad : {good.substr(0, 1835), good + "x", std::string()}) {
        WriteFile("drovane_res/settings/#Network/Records_KD.bin", bad);
        RankingTables back = Table(1, 5, 1);
        EXPECT_FALSE(RankingFileRead(kKD, kRankingKD, back)) << bad.size();
        EXPECT_EQ(back.names[0][0], '\0');
        RankingLoad(kRankingKD);
        EXPECT_EQ(gRankingPageLoaded, -1);
    }
    // Sixteen letters with no terminator, a length field of 4 GB: the text stops at 15.
    std::string hostile = good;
    hostile.replace(12, 16, std::string(16, 'Z'));
    hostile.replace(28, 4, "\xff\xff\xff\xff");
    WriteFile("drovane_res/settings/#Network/Records_KD.bin", hostile);
    RankingLoad(kRankingKD);
    EXPECT_EQ(gRankingPageLoaded, kRankingKD);
    EXPECT_EQ(std::string(gRankingTables.names[0]), std::string(15, 'Z'));
}

TEST_F(Rankings, LapRankingsFollowTheTrackSlotAndTheArenaHasNone) {
    RankingTables t = Table(1, 0, 0);
    ASSERT_TRUE(RankingFileWrite(RankingLocalPath(kRankingLaps, 2, 3, 1).c_str(), kRankingLaps, t));
    EXPECT_EQ(RankingLocalPath(kRankingLaps, 2, 3, 1),
              "drovane_res\\settings\\#Network\\Records_LAPS_2_3_1.bin");
    gTrack = 0, gTrackSelected = 2, gSpeedClass = 3, gTrackReverse = 1;
    RankingLoad(kRankingLaps);
    EXPECT_EQ(gRankingPageLoaded, kRankingLaps);
    EXPECT_FLOAT_EQ(gRankingTables.lapTimes[0], 60.0f);
    for (int track : {10, 11}) {
        gTrack = track;
        RankingLoad(kRankingLaps);
        EXPECT_EQ(gRankingPageLoaded, -1);
        EXPECT_EQ(RankingLocalPath(kRankingLaps, track, 0, 0), "");
    }
}

TEST_F(Rankings, MergeKeepsTheBetterRowAndSortsWithItsTieRules) {
    // Already in the table with more kills than now: the stored row stays, the spare stays empty.
    RankingTables t = Table(50, 500, 10);
    RankingMerge(t, 105, 1, "P30", kKD);
    EXPECT_EQ(t.value1[30], 200);
    EXPECT_EQ(t.names[50][0], '\0');
    EXPECT_EQ(t.value1[50], 0);
    // With more: the row takes both values and moves up.
    RankingMerge(t, 455, 77, "P30", kKD);
    EXPECT_STREQ(t.names[5], "P30");
    EXPECT_EQ(t.value2[5], 77);

    // A new player above the 50th row enters; the lowest row drops to the spare slot.
    t = Table(50, 500, 10);
    RankingMerge(t, 15, 3, "Newcomer", kKD);
    EXPECT_STREQ(t.names[49], "Newcomer");
    EXPECT_STREQ(t.names[50], "P49");
    EXPECT_EQ(ReadFile("drovane_res/settings/#Network/Records_KD.bin").size(), 1836u);

    // Equal values end in the reverse of their earlier order: the newcomer (last) comes first.
    t = Table(3, 10, 0);
    RankingMerge(t, 10, 0, "Late", nullptr);
    EXPECT_STREQ(t.names[0], "Late");
    EXPECT_STREQ(t.names[1], "P2");
    EXPECT_STREQ(t.names[3], "P0");

    // A name of 16 or more characters is its first 15, in the row and when it is looked for.
    t = Table(0, 0, 0);
    RankingMerge(t, 5, 0, "ABCDEFGHIJKLMNOPQ", nullptr);
    EXPECT_STREQ(t.names[0], "ABCDEFGHIJKLMNO");
    RankingMerge(t, 9, 0, "ABCDEFGHIJKLMNOxyz", nullptr);
    EXPECT_EQ(t.value1[0], 9);
    EXPECT_EQ(t.names[1][0], '\0');
}

TEST_F(Rankings, LapMergeKeepsTheFasterTimeAndEqualTimesInOrder) {
    RankingTables t = Table(3, 0, 0); // 60, 61, 62 s
    LapRankingMerge(t, 65.0f, "P1", nullptr);
    EXPECT_FLOAT_EQ(t.lapTimes[1], 61.0f);
    EXPECT_FLOAT_EQ(t.lapTimes[50], kNoLapTime);
    LapRankingMerge(t, 59.5f, "P2", nullptr);
    EXPECT_STREQ(t.names[0], "P2");
    LapRankingMerge(t, 60.0f, "Tie", nullptr);
    EXPECT_STREQ(t.names[1], "P0"); // the earlier row first
    EXPECT_STREQ(t.names[2], "Tie");
    EXPECT_EQ(t.names[4][0], '\0');
    EXPECT_FLOAT_EQ(t.lapTimes[4], kNoLapTime);
}
