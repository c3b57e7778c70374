// The network game's own rules, without a session: the table-width check, the client's record
// mapping, the lobby reset, the race signal and the chat history and input.
#include "frontend/network_game.h"
#include "game/race/race_fixture.h"
#include "presentation/post_process.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <gtest/gtest.h>

namespace {

using namespace drovane;

TEST(NetTables, WidthsMustHoldTheSlotMap) {
    struct Case {
        NetTableLimits limits;
        bool usable;
    } cases[] = {
        {{8, 2000, 100, 100, 100}, true},  // the shipped arrays.ini
        {{8, 1509, 41, 70, 41}, true},     // just enough
        {{9, 2000, 100, 100, 100}, false}, // more clients than the lobby holds
        {{100, 2000, 100, 100, 100}, false},
        {{8, 1508, 100, 100, 100}, false}, // the last ready flag would be dropped
        {{8, 100, 100, 100, 100}, false},
        {{8, 2000, 40, 100, 100}, false},
        {{8, 2000, 100, 69, 100}, false}, // the last colour
        {{8, 2000, 100, 100, 40}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetTableLimitsProblem(c.limits).empty(), c.usable)
            << c.limits.maxClients << " clients, " << c.limits.ints << " ints, " << c.limits.vec3 << " vec3";
}

TEST(NetTables, RunTreeFileIsRead) {
    const NetTableLimits l = NetTableLimitsRead(); // the tests run in the run tree
    EXPECT_EQ(l.maxClients, 8);
    EXPECT_EQ(l.ints, 2000);
    EXPECT_TRUE(NetTableLimitsProblem(l).empty());
}

TEST(NetSlots, ClientRecordsSkipTheirOwnPlayer) {
    // Machine id 1 of three clients: record 0 the host, 1 client 0, 2 client 2.
    EXPECT_EQ(NetClientRecordPlayer(0, 1), 0);
    EXPECT_EQ(NetClientRecordPlayer(1, 1), 1);
    EXPECT_EQ(NetClientRecordPlayer(2, 1), 3);
    EXPECT_EQ(NetClientRecordPlayer(0, 0), 0);
    EXPECT_EQ(NetClientRecordPlayer(1, 0), 2);
}

TEST(NetSlots, ResetMakesEveryValueGoOutAgain) {
    gNetSentInts[500] = 3;
    gNetSentColours[4][1] = 1.0f;
    gNetPlayerReady[2] = 1;
    gNetReady = 1;
    gNetPlayerNames[3] = "Clio";
    NetPlayerSlotsReset();
    for (int v : gNetSentInts)
        ASSERT_EQ(v, -1000);
    EXPECT_EQ(gNetSentColours[4][1], -5000.0f);
    EXPECT_EQ(gNetPlayerReady[2], 0);
    EXPECT_EQ(gNetReady, 0);
    for (int i = 0; i < kNetNameSlots; ++i) {
        EXPECT_EQ(gNetPlayerNames[i], "No Connection");
        EXPECT_EQ(gNetSentNames[i], "No Connection");
    }
}

TEST(NetRaceSignal, EachChangeActsOnce) {
    NetSessionReset();
    gTrack = 0;
    gMenuOpen = 1;
    NetRaceStateAct(-1); // on the menu track the menu closes
    EXPECT_EQ(gMenuOpen, 0);
    gMenuOpen = 1;
    NetRaceStateAct(-1);
    EXPECT_EQ(gMenuOpen, 1);
    gTrack = 2;
    gRaceCountdownRequest = 0;
    NetRaceStateAct(1);
    EXPECT_EQ(gRaceCountdownRequest, 1);
    gLeaveTrackRequest = 0;
    NetRaceStateAct(-1); // on a race track it leaves
    EXPECT_EQ(gLeaveTrackRequest, 1);
    gLeaveTrackRequest = 0;
    gTrack = 0;
}

TEST(NetChat, NewestFirstAndTheOldestDrops) {
    NetLobbyReset();
    for (int i = 0; i < 5; ++i)
        NetChatLineAdd(("p" + std::to_string(i)).c_str(), ("line " + std::to_string(i)).c_str());
    EXPECT_EQ(gNetChatHistory[0].text, "line 4");
    EXPECT_EQ(gNetChatHistory[0].sender, "p4");
    EXPECT_EQ(gNetChatHistory[0].age, 0);
    EXPECT_EQ(gNetChatHistory[3].text, "line 1");
}

TEST(NetChat, PeerTextIsBoundedAndShownAsData) {
    const std::string name = std::string("%s%n\n\x1b[2J") + std::string(100, 'x');
    const std::string text(3000, 'y');
    NetChatLineAdd(name.c_str(), text.c_str());
    EXPECT_EQ(gNetChatHistory[0].sender.size(), kNetNameMax);
    EXPECT_EQ(gNetChatHistory[0].sender.substr(0, 9), "%s%n??[2J");
    EXPECT_EQ(gNetChatHistory[0].text.size(), kNetChatTextMax);
}

TEST(NetChat, InputKeepsSeventyAndAnEmptyEnterSendsNothing) {
    gNetChatInput.clear();
    gNetChatOpen = 1;
    for (int i = 0; i < 71; ++i)
        NetChatTyped('a' + i % 26);
    EXPECT_EQ(gNetChatInput.size(), 70u);
    NetChatTyped('\t'); // not printable
    EXPECT_EQ(gNetChatInput.size(), 70u);
    gNetChatInput.clear();
    NetChatTyped(-1); // nothing to send: the input just closes
    EXPECT_EQ(gNetChatOpen, 0);
    EXPECT_TRUE(gNetChatInput.empty());
}

// The Network Host and Client screens stop the player's bike on the menu track: the race their
// Start loads drives it again, and the menu track's load leaves it as the menus set it.
class NetRaceLoad : public drovane_test::RaceFixture {};

TEST_F(NetRaceLoad, ARaceTrackDrivesThePlayersBikeAgain) {
    gPlayerBikeEnabled = 0;
    Load(kTrackZezev, kPureRace, 5, 0, 1);
    EXPECT_EQ(gPlayerBikeEnabled, 1);
    gPlayerBikeEnabled = 0;
    gTrackSelected = kTrackMenu;
    RaceSessionStart();
    EXPECT_EQ(gPlayerBikeEnabled, 0);
}

} // namespace
