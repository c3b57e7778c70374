// Statistics, World Ranking and FeedBack in the running game against a local FTP master server:
// a race left from the pause menu uploads the player's values, the next load brings the merged
// rankings down and the World Ranking screen shows them in order; feedback is sent once.
#include "frontend/master_server.h"
#include "frontend/menu.h"
#include "frontend/menu_statistics.h"
#include "frontend/player_profile.h"
#include "frontend/rankings.h"
#include "frontend/settings_file.h"
#include "menu_driver.h"
#include "print_spy.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "support/ftp_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

using namespace drovane;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "drovane-test";
constexpr const char* kPassword = "throwaway-7f3a";

// The last print of `text` since the spy was cleared (any colour but a shadow's black).
std::optional<printspy::Print> Shown(const std::string& text) {
    const std::vector<printspy::Print> found = printspy::Of(text);
    if (found.empty()) return std::nullopt;
    return found.back();
}

// The prints of `text` in the ranking table's name column.
int InNameColumn(const std::string& text) {
    int n = 0;
    for (const printspy::Print& p : printspy::Of(text))
        n += p.x == 2.0f;
    return n;
}

class RankingMenus : public drovane_test::MenuDriver {
  protected:
    void SetUp() override {
        ReturningPlayerSetUp("Tester");
        gFeedbackSent = 0;
        gPlayerProfile.kills = 5;
        gPlayerProfile.deaths = 2;
        gPlayerProfile.level = 4;
        PlayerStatsSave(gPlayerProfile);
    }
    void TearDown() override {
        MenuDriver::TearDown();
        server_.reset();
        gMasterServerOnline = 0;
        gFeedbackSent = 0;
    }
    std::string Root() const { return files_ + "/served/drovane_masterserver"; }
    void Serve() {
        for (const char* folder : {"#records/live", "#teststats/live", "#feedback/live", "#games/live"})
            fs::create_directories(Root() + "/" + folder);
        std::ofstream(Root() + "/#MOTD.ini") << "[MOTD]\r\nrelease=Ride on\r\n[VERSION]\r\nrelease=v0.71\r\n";
        server_ = std::make_unique<ke2test::FtpServer>(files_ + "/served", kUser, kPassword);
        ASSERT_NE(server_->Port(), 0);
        std::ofstream(files_ + "/drovane_res/settings/masterserver.ini")
            << "[MASTER SERVER]\nHost=127.0.0.1\nPort=" << server_->Port() << "\nUser=" << kUser
            << "\nPassword=" << kPassword << "\nForumPage=https://forum.example\nSessionSeconds=20\n";
    }
    // The main menu with the master server's answer applied.
    void ToOnlineMainMenu() {
        ToMenu();
        ASSERT_TRUE(OnScreen(kScreenMain, 300));
        ASSERT_TRUE(Until([] { return !MasterServerBusy(); }, 1800));
        Frames(1);
        ASSERT_EQ(gMasterServerOnline, 1);
    }
    std::unique_ptr<ke2test::FtpServer> server_;
};

TEST_F(RankingMenus, TwoPlayersRankingsMergedAndShownInOrder) {
#ifdef DROVANE_SANITIZED
    GTEST_SKIP()
        << "a race on the full grid of tracks is slow under the sanitizers; the release build runs it";
#endif
    Serve();
    // Another player's rankings are on the server already.
    RankingTables t;
    RankingTablesClear(t);
    RankingMerge(t, 40, 9, "Alice", nullptr);
    RankingMerge(t, 1, 0, "Zed", nullptr);
    ASSERT_TRUE(
        RankingFileWrite("served\\drovane_masterserver\\#records\\live\\Records_KD.bin", kRankingKD, t));
    RankingTablesClear(t);
    LapRankingMerge(t, 75.5f, "Alice", nullptr);
    ASSERT_TRUE(RankingFileWrite("served\\drovane_masterserver\\#records\\live\\Records_LAPS_1_0_0.bin",
                                 kRankingLaps, t));
    ToOnlineMainMenu();

    // A race on Zezev, left from the pause menu: the unload uploads this player's values.
    gGameModeSelected = kPureRace;
    gAICountSelected = 7;
    gSpeedClass = 0;
    ASSERT_TRUE(Choose(1));
    ASSERT_TRUE(OnScreen(kScreenSinglePlayer));
    ASSERT_TRUE(Choose(0));
    ASSERT_TRUE(Until([] { return gTrack == 1 && !gTrackLoadRequest; }, 900));
    ASSERT_TRUE(Until(
        [] {
            const bool asked = !printspy::Of("Press Start").empty();
            printspy::Clear();
            return asked;
        },
        1200));
    Press(SDLK_RETURN);
    ASSERT_TRUE(Until([] { return gRacePhase == kRaceRacing; }, 600));
    // The race's load asked the master server again; an upload goes only to a server known online,
    // and this race is far shorter than a player's, so its end waits for the answer.
    ASSERT_TRUE(Until([] { return !MasterServerBusy() && gMasterServerOnline == 1; }, 1800));
    Press(SDLK_p);
    ASSERT_TRUE(OnScreen(kScreenPaused));
    ASSERT_TRUE(Choose(3)); // "Exit"
    ASSERT_TRUE(Until([] { return gTrack == 0 && !gTrackLoadRequest; }, 900));
    ASSERT_TRUE(OnScreen(kScreenMain, 300));
    ASSERT_TRUE(Until([] { return !MasterServerBusy(); }, 1800));
    Frames(1);
    ASSERT_EQ(gMasterServerOnline, 1);

    ASSERT_TRUE(Choose(4)); // "Statistics"
    ASSERT_TRUE(OnScreen(kScreenStatistics));
    EXPECT_EQ(gMenuLabels[4], "World Ranking");
    Frames(1);
    EXPECT_EQ(gMenuValues[1], "5 / 2");
    ASSERT_TRUE(Choose(4));
    ASSERT_TRUE(OnScreen(kScreenWorldRanking));
    ASSERT_TRUE(Until([] { return gRankingPageLoaded == kRankingKD; }, 60));
    printspy::Clear();
    Frames(1);
    // Alice, then this player in the bike's colour, then Zed; no extra row.
    const auto alice = Shown("Alice");
    const auto me = Shown("Tester");
    const auto zed = Shown("Zed");
    ASSERT_TRUE(alice && me && zed);
    EXPECT_FLOAT_EQ(alice->y, 6.0f);
    EXPECT_FLOAT_EQ(me->y, 5.25f);
    EXPECT_FLOAT_EQ(zed->y, 4.5f);
    EXPECT_FLOAT_EQ(me->colour[0], gPlayerBike.colourTarget[0]);
    EXPECT_TRUE(Shown("40") && Shown("5") && Shown("Kills") && Shown("Deaths"));
    EXPECT_EQ(InNameColumn("Tester"), 1);
    // Page Down scrolls a row a frame down to rows 31-50 and stops there; Page Up back to the top.
    Key(SDLK_PAGEDOWN, true);
    Frames(40);
    Key(SDLK_PAGEDOWN, false);
    Frames(1);
    EXPECT_EQ(gRankingScroll, kRankingScrollMax);
    printspy::Clear();
    Frames(1);
    ASSERT_TRUE(Shown("- 31"));
    EXPECT_FLOAT_EQ(Shown("- 31")->y, 6.0f);
    EXPECT_FALSE(Shown("- 30"));
    EXPECT_EQ(InNameColumn("Tester"), 1); // now the extra row, with the rank it holds
    EXPECT_TRUE(Shown("- 2"));
    Key(SDLK_PAGEUP, true);
    Frames(40);
    Key(SDLK_PAGEUP, false);
    Frames(1);
    EXPECT_EQ(gRankingScroll, 0);

    // The lap records of the chosen track, then another track whose page never loads.
    ASSERT_TRUE(Focus(3));
    ASSERT_TRUE(Until([] { return gRankingPageLoaded == kRankingLaps; }, 60));
    EXPECT_EQ(gGameModeSelected, 2);
    printspy::Clear();
    Frames(1);
    ASSERT_TRUE(Shown("Alice"));
    EXPECT_TRUE(Shown("1 : 15.500"));
    EXPECT_TRUE(Shown("N/A")); // no lap of this player's there
    EXPECT_TRUE(Shown("13 : 37.123"));
    Press(SDLK_RIGHT);
    printspy::Clear();
    Frames(2);
    EXPECT_EQ(gTrackSelected, 2);
    EXPECT_TRUE(Shown("Loading Data"));
    EXPECT_FALSE(Shown("Alice"));

    Press(SDLK_ESCAPE);
    ASSERT_TRUE(OnScreen(kScreenStatistics));
}

TEST_F(RankingMenus, FeedbackIsSentOnce) {
    Serve();
    ToOnlineMainMenu();
    ASSERT_TRUE(Choose(5)); // "Send Feedback"
    ASSERT_TRUE(OnScreen(kScreenFeedBack));
    EXPECT_EQ(gMenuLabels[7], "Send >>");
    ASSERT_TRUE(Adjust(0, SDLK_RIGHT, [] { return gFeedbackRatings[0] == 9; }));
    Frames(1);
    EXPECT_EQ(gMenuValues[0], "9 | DoziRureda!");
    printspy::Clear();
    Frames(1);
    ASSERT_TRUE(Shown("Send Your Feedback on Drovane"));
    EXPECT_TRUE(Shown("For anything else, talk to us on our forums: https://forum.example"));

    ASSERT_TRUE(Choose(7));
    EXPECT_EQ(gFeedbackSent, 1);
    auto sent = [this] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(Root() + "/#feedback/live"))
            n += e.is_regular_file();
        return n;
    };
    ASSERT_TRUE(Until([&] { return sent() == 1 && !MasterServerBusy(); }, 1800));
    std::string text;
    for (const auto& e : fs::directory_iterator(Root() + "/#feedback/live")) {
        std::stringstream s;
        s << std::ifstream(e.path()).rdbuf();
        text = s.str();
    }
    EXPECT_NE(text.find("Overall=9"), std::string::npos) << text;
    EXPECT_NE(text.find("PlayerName=Tester"), std::string::npos) << text;
    printspy::Clear();
    Frames(1);
    const auto thanks = Shown("Thank you for your Feedback");
    ASSERT_TRUE(thanks);
    EXPECT_FLOAT_EQ(thanks->colour[1], 1.0f);
    EXPECT_FLOAT_EQ(thanks->colour[0], 0.0f);

    Press(SDLK_RETURN); // a second send does nothing
    Frames(120);
    EXPECT_EQ(sent(), 1);
}

TEST_F(RankingMenus, OfflineTheRankingAndTheSendRowsDoNothing) {
    ToMenu(); // no master server set: offline
    ASSERT_TRUE(OnScreen(kScreenMain, 300));
    ASSERT_EQ(gMasterServerOnline, 0);
    ASSERT_TRUE(Choose(4));
    ASSERT_TRUE(OnScreen(kScreenStatistics));
    EXPECT_EQ(gMenuLabels[4], "MstSrv Offline");
    ASSERT_TRUE(Choose(4));
    Frames(40);
    EXPECT_EQ(gMenuScreen, kScreenStatistics);
    ASSERT_TRUE(Choose(5)); // "Back"
    ASSERT_TRUE(OnScreen(kScreenMain));
    ASSERT_TRUE(Choose(5));
    ASSERT_TRUE(OnScreen(kScreenFeedBack));
    EXPECT_EQ(gMenuLabels[7], "MasterSrv Offline");
    ASSERT_TRUE(Choose(7));
    EXPECT_EQ(gFeedbackSent, 0);
}

} // namespace
