// The Upgrades screen's purchase rule and line table, and the texts of the Statistics and World
// Ranking screens: play and lap times and the ranking rows with the player's own row.
#include "frontend/menu_play.h"
#include "frontend/menu_statistics.h"
#include "frontend/player_profile.h"
#include "frontend/upgrades.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace drovane;

namespace {

TEST(UpgradePurchase, StatusByLevelPlayerLevelAndPoints) {
    const struct {
        int level, playerLevel, points;
        const char* status;
    } cases[] = {
        {0, 0, 1, "Upgrade"},  {0, 0, 0, "-------"},  {1, 6, 9, "Level 7+"},
        {1, 7, 2, "Upgrade"},  {1, 7, 1, "-------"},  {2, 14, 9, "Level 15+"},
        {2, 15, 3, "Upgrade"}, {2, 30, 2, "-------"}, {3, 30, 99, "Max"},
    };
    for (const auto& c : cases) {
        char buffer[32];
        EXPECT_STREQ(UpgradeStatusText(c.level, c.playerLevel, c.points, buffer, sizeof buffer), c.status)
            << c.level << " " << c.playerLevel << " " << c.points;
        EXPECT_EQ(UpgradeBuyable(c.level, c.playerLevel, c.points), std::string(c.status) == "Upgrade");
    }
    EXPECT_EQ(UpgradeCost(0), 1);
    EXPECT_EQ(UpgradeCost(2), 3);
}

TEST(UpgradePurchase, BuyingSpendsThePointsAndRaisesTheSavedLevel) {
    UpgradeTablesInit();
    PlayerProfileReset(gPlayerProfile);
    gPlayerProfile.level = 8;
    gPlayerProfile.points = 2;
    gPlayerProfile.pointsSpent = 5;
    gUpgradeTables[12].savedLevel = 1;
    ASSERT_TRUE(UpgradeBuy(12));
    EXPECT_EQ(gUpgradeTables[12].savedLevel, 2);
    EXPECT_EQ(gPlayerProfile.points, 0);
    EXPECT_EQ(gPlayerProfile.pointsSpent, 7);
    char buffer[32];
    EXPECT_STREQ(UpgradeStatusText(2, gPlayerProfile.level, gPlayerProfile.points, buffer, sizeof buffer),
                 "Level 15+");
    EXPECT_FALSE(UpgradeBuy(12)); // no points, level too low: nothing changes
    EXPECT_EQ(gUpgradeTables[12].savedLevel, 2);
    // A level out of range (a damaged file) is taken as the top level, never indexed past it.
    gUpgradeTables[3].savedLevel = 7;
    gPlayerProfile.points = 10;
    EXPECT_FALSE(UpgradeBuy(3));
    EXPECT_EQ(gPlayerProfile.points, 10);
}

TEST(UpgradeLines, EveryUpgradeHasExactlyOneLine) {
    std::set<int> seen;
    int lines = 0;
    for (const UpgradeRowLines& row : kUpgradeRowLines) {
        ASSERT_LE(row.count, kUpgradeLinesMax);
        for (int j = 0; j < row.count; ++j) {
            seen.insert(row.lines[j].upgrade);
            ++lines;
        }
    }
    EXPECT_EQ(lines, kUpgradeCount);
    EXPECT_EQ(seen.size(), static_cast<size_t>(kUpgradeCount));
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), kUpgradeCount - 1);
    // Spot checks against the upgrade table's order.
    EXPECT_EQ(kUpgradeRowLines[0].lines[0].upgrade, 22); // Boost Power
    EXPECT_EQ(kUpgradeRowLines[2].lines[1].upgrade, 2);  // Lock-on Time
    EXPECT_EQ(kUpgradeRowLines[6].lines[4].upgrade, 16); // Auto Pilot
}

TEST(StatisticsTexts, PlayAndLapTimes) {
    EXPECT_EQ(PlayTimeText(3725), "1h : 2m : 5s");
    EXPECT_EQ(PlayTimeText(59), "0h : 0m : 59s");
    EXPECT_EQ(PlayTimeText(0), "0h : 0m : 0s");
    EXPECT_EQ(PlayTimeShortText(3725), "1h : 2m");
    EXPECT_EQ(PlayTimeShortText(86399), "23h : 59m");
    EXPECT_EQ(LapTimeText(817.123f), "13 : 37.123");
    EXPECT_EQ(LapTimeText(59.5f), "0 : 59.500");
    EXPECT_EQ(LapTimeText(60.0f), "1 : 0.000");
}

class RankingRows : public ::testing::Test {
  protected:
    void SetUp() override {
        RankingTablesClear(t_);
        for (int i = 0; i < 50; ++i) {
            std::snprintf(t_.names[i], sizeof t_.names[i], "Rider%02d", i + 1);
            t_.value1[i] = 1000 - i;
            t_.value2[i] = i;
            t_.lapTimes[i] = 60.0f + static_cast<float>(i);
        }
    }
    RankingTables t_;
    RankingRowText rows_[kRankingRowsShown + 1];
    int found_ = -2;
};

TEST_F(RankingRows, APlayerBelowTheShownRowsGetsAnExtraRow) {
    std::snprintf(t_.names[41], sizeof t_.names[41], "Me");
    ASSERT_EQ(RankingRowsBuild(t_, kRankingKD, 0, "Me", 7, 3, rows_, found_), kRankingRowsShown + 1);
    EXPECT_EQ(found_, 41);
    EXPECT_EQ(rows_[0].rank, "- 1");
    EXPECT_EQ(rows_[0].name, "Rider01");
    EXPECT_EQ(rows_[0].column1, "1000");
    EXPECT_FALSE(rows_[0].player);
    const RankingRowText& own = rows_[kRankingRowsShown];
    EXPECT_EQ(own.rank, "- 42");
    EXPECT_TRUE(own.player);
    EXPECT_EQ(own.column1, "7"); // the player's own values, not the table's
    EXPECT_EQ(own.column2, "3");

    // Scrolled to the end (a scroll past 30 is held there), the row is among the 20.
    ASSERT_EQ(RankingRowsBuild(t_, kRankingKD, 45, "Me", 7, 3, rows_, found_), kRankingRowsShown);
    EXPECT_EQ(rows_[0].rank, "- 31");
    EXPECT_EQ(rows_[19].rank, "- 50");
    EXPECT_TRUE(rows_[11].player);
    EXPECT_EQ(rows_[11].column1, "959");
}

TEST_F(RankingRows, AbsentPlayerLongNamesAndTheOtherPages) {
    ASSERT_EQ(RankingRowsBuild(t_, kRankingPlayTime, 0, "Nobody", 3725, 12, rows_, found_), 21);
    EXPECT_EQ(found_, -1);
    EXPECT_EQ(rows_[20].rank, "N/A");
    EXPECT_EQ(rows_[20].column1, "1h : 2m");
    EXPECT_EQ(rows_[20].column2, "12");
    EXPECT_EQ(rows_[0].column1, "0h : 16m"); // 1000 seconds

    // A ranking row keeps 15 characters of a name: a longer name still finds its row.
    std::snprintf(t_.names[3], sizeof t_.names[3], "ABCDEFGHIJKLMNO");
    ASSERT_EQ(RankingRowsBuild(t_, kRankingWL, 0, "ABCDEFGHIJKLMNOP", 0, 0, rows_, found_), 20);
    EXPECT_EQ(found_, 3);
    EXPECT_TRUE(rows_[3].player);

    ASSERT_EQ(RankingRowsBuild(t_, kRankingLaps, 0, "Nobody", kNoLapRecord, 0, rows_, found_), 21);
    EXPECT_EQ(rows_[0].column1, "1 : 0.000");
    EXPECT_TRUE(rows_[0].column2.empty());
    EXPECT_EQ(rows_[20].column1, "13 : 37.123");

    // Empty rows never match a player with no name.
    RankingTablesClear(t_);
    ASSERT_EQ(RankingRowsBuild(t_, kRankingKD, 0, "", 0, 0, rows_, found_), 21);
    EXPECT_FALSE(rows_[0].player);
}

} // namespace
