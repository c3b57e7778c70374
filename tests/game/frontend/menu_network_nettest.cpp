// The Network Host and Network Client screens in the running game with a session on the loopback
// address, driven by keys: a thin client of the library's wire format joins the host's lobby, whose
// rows, bikes and settings it sees and whose start and leave reach it; this game joins a host
// process's LAN game, shows what the host chose, chats, and follows the host's start.
#include "frontend/menu.h"
#include "frontend/network_game.h"
#include "frontend/race_names.h"
#include "frontend/settings_file.h"
#include "game/network/net_processes.h"
#include "game/network/thin_client.h"
#include "menu_driver.h"
#include "print_spy.h"
#include "race/race_rules.h"
#include "race/race_tables.h"
#include "race/race_state.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

using namespace drovane;
using namespace drovane_test;

namespace {

int BasePort() {
    return 20005 + static_cast<int>(getpid() % 2000) * 10;
}

// A print of `text` in about this colour (the rows print in the bike's colour; shadows are black).
bool PrintedIn(const std::string& text, float r, float g, float b) {
    for (const printspy::Print& p : printspy::Of(text))
        if (std::fabs(p.colour[0] - r) < 0.02f && std::fabs(p.colour[1] - g) < 0.02f &&
            std::fabs(p.colour[2] - b) < 0.02f)
            return true;
    return false;
}

class NetworkScreens : public MenuDriver {
  protected:
    void SetUp() override {
        ReturningPlayerSetUp("Hosty");
        std::snprintf(gServerPort, sizeof gServerPort, "%d", BasePort());
        std::snprintf(gClientPort, sizeof gClientPort, "%d", BasePort() + 2);
    }
    void TearDown() override {
        thin_.Stop();
        if (host_.pid > 0 && waitpid(host_.pid, &host_.status, WNOHANG) == 0) {
            kill(host_.pid, SIGKILL);
            waitpid(host_.pid, &host_.status, 0);
        }
        MenuDriver::TearDown();
    }
    // Frames at a player's pace, the thin client taking what arrives, until `done`.
    bool Paced(const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (thin_.peer) thin_.Drain();
            if (done()) return true;
            if (!Frames(1)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return done();
    }
    // The thin client's own block: its name, colour, ready flag and a heartbeat change that makes
    // the host read the slow values.
    void ThinValues(bool ready) {
        const int s = thin_.slot, p = s + 1;
        heartbeat_ = 1 - heartbeat_;
        thin_.tables.Queue<int32_t>(s * 2000 + kNetIntHeartbeat + s, heartbeat_);
        thin_.tables.Queue<int32_t>(s * 2000 + kNetIntReady + p, ready ? 1 : 0);
        thin_.tables.Queue(s * ke2net::kNetStringWidth + p, std::string("Thin Rider"));
        thin_.tables.Queue(s * 100 + kNetVec3Colour + p, D3DXVECTOR3(0.0f, 0.5f, 1.0f));
        thin_.Send(thin_.Encode());
    }
    int ThinReceived(int intSlot) {
        int32_t v = -99;
        thin_.received.Received(thin_.slot * 2000 + intSlot, v);
        return v;
    }
    // Main menu, Multi Player, "Lan - Host": the server runs and the thin client holds slot 0.
    void HostLobbyWithThinClient() {
        ToMenu();
        ASSERT_TRUE(OnScreen(kScreenMain, 300));
        ASSERT_TRUE(Choose(2));
        ASSERT_TRUE(OnScreen(kScreenMultiPlayer));
        ASSERT_TRUE(Choose(2)); // "Lan - Host"
        ASSERT_TRUE(OnScreen(kScreenNetworkHost));
        ASSERT_TRUE(Paced([] { return gNetServerState == 2; }, 10));
        thin_.read = true;
        ASSERT_TRUE(thin_.Start(BasePort() + 1, BasePort()));
        ASSERT_TRUE(Paced([this] { return thin_.slot == 0 && gNetPlayerCount == 1; }, 20));
        ASSERT_TRUE(Paced(
            [this] {
                ThinValues(true);
                return gNetPlayerNames[1] == "Thin Rider" && gNetPlayerReady[1] == 1 &&
                       gAIBikes[0].colourTarget[2] == 1.0f;
            },
            20))
            << gNetPlayerNames[1];
    }

    ThinClient thin_;
    int heartbeat_ = 0;
    Process host_;
};

TEST_F(NetworkScreens, HostLobbyShowsThePlayerSendsItsSettingsAndBackEndsTheSession) {
    HostLobbyWithThinClient();
    // The player's name in the connected-players panel, its bike in its colour on the lobby's
    // grid, the free slots grey.
    printspy::Clear();
    Frames(1);
    EXPECT_FALSE(printspy::Of("Total Connected Players : 1/8").empty());
    EXPECT_FALSE(printspy::Of("Thin Rider").empty());
    EXPECT_FALSE(printspy::Of("Hosty").empty());
    EXPECT_NEAR(gAIBikes[0].colour[1], 0.5f, 1e-4f);
    EXPECT_NEAR(gAIBikes[0].colour[2], 1.0f, 1e-4f);
    for (int i = 1; i < gAICount && i < kAIBikeSlots; ++i)
        EXPECT_EQ(gAIBikes[i].colour[0], 0.6f) << "slot " << i;
    // The host's own name and the lobby's values went to the client.
    std::string hostName;
    EXPECT_TRUE(thin_.received.Received(thin_.slot * ke2net::kNetStringWidth + 0, hostName));
    EXPECT_EQ(hostName, "Hosty");
    EXPECT_EQ(ThinReceived(kNetIntPlayerCount), 1);
    EXPECT_EQ(ThinReceived(kNetIntReady + 1), 1); // its own flag, relayed

    // Settings chosen on the screen reach the client.
    ASSERT_TRUE(Focus(2)); // "Track"
    const int track = gTrackSelected;
    Press(SDLK_RIGHT);
    ASSERT_NE(gTrackSelected, track);
    // The AI count stops at 19 while a session runs.
    ASSERT_TRUE(Adjust(5, SDLK_RIGHT, [] { return gAICountSelected == 19; })); // "Ai - Count"
    Press(SDLK_RIGHT);
    EXPECT_EQ(gAICountSelected, 19);
    EXPECT_TRUE(Paced([this] { return ThinReceived(kNetIntTrack) == gTrackSelected; }, 10)) << ThinReceived(kNetIntTrack);
    EXPECT_TRUE(Paced([this] { return ThinReceived(kNetIntAICountSelected) == gAICountSelected; }, 10));

    // Back is refused while a player is connected; the "Back" row leaves all the same, ending the
    // session, which the client sees.
    Press(SDLK_ESCAPE);
    Paced([] { return false; }, 0.3);
    EXPECT_EQ(gMenuScreen, kScreenNetworkHost);
    EXPECT_EQ(gNetServerState, 2);
    ASSERT_TRUE(Choose(7));
    ASSERT_TRUE(OnScreen(kScreenMultiPlayer));
    EXPECT_TRUE(Paced([this] { return gNetServerState == 0 && thin_.closed; }, 20));
    EXPECT_EQ(gNetPlayerNames[1], "No Connection");
}

TEST_F(NetworkScreens, HostStartTakesTheLobbyToTheTrackWhereReadyFlagsStartTheRaceAndALeaverIsDropped) {
    HostLobbyWithThinClient();
    const int track = gTrackSelected;
    ASSERT_NE(track, kTrackMenu);
    ASSERT_TRUE(Choose(0)); // "Start"
    EXPECT_EQ(gMenuOpen, 0);
    ASSERT_TRUE(Paced([this] { return ThinReceived(kNetIntRaceState) == -1; }, 10)); // the client follows
    ASSERT_TRUE(Paced([track] { return gTrack == track && !gTrackLoadRequest && !gTrackUnloadRequest; }, 120));

    // The race's lobby: every player's row in its bike's colour with its flag; the client is ready,
    // the host not yet.
    ASSERT_TRUE(Paced(
        [this] {
            ThinValues(true);
            printspy::Clear();
            Frames(1);
            return PrintedIn("Thin Rider", 0.0f, 0.5f, 1.0f) && !printspy::Of("Not Ready - Press Start").empty() &&
                   gNetPlayerReady[1] == 1;
        },
        60))
        << gRacePhase << " ready " << gNetPlayerReady[1] << " colour " << gAIBikes[0].colour[0] << ","
        << gAIBikes[0].colour[1] << "," << gAIBikes[0].colour[2] << " name " << gNetPlayerNames[1] << " "
        << printspy::Of("Not Ready - Press Start").size() << " " << printspy::Of("Thin Rider").size();
    EXPECT_FALSE(printspy::Of("Ready").empty());
    EXPECT_FALSE(printspy::Of("Not Ready").empty());
    EXPECT_NE(ThinReceived(kNetIntRaceState), 1);
    // The host's Enter makes everyone ready: the countdown's signal goes out.
    Press(SDLK_RETURN);
    EXPECT_TRUE(Paced([this] { return ThinReceived(kNetIntRaceState) == 1; }, 10));
    EXPECT_EQ(gAIBikes[0].controlMode, kBikeNetPlayer);

    // The client goes away: its row, its name and its bike's driver go with it.
    thin_.Stop();
    ASSERT_TRUE(Paced([] { return gNetPlayerCount == 0; }, 60));
    Frames(2);
    EXPECT_EQ(gNetPlayerNames[1], "No Connection");
    EXPECT_EQ(gAIBikes[0].controlMode, kBikeComputer);
    printspy::Clear();
    Frames(1);
    EXPECT_TRUE(printspy::Of("Thin Rider").empty());
    EXPECT_EQ(gNetServerState, 2);
}

TEST_F(NetworkScreens, ClientScreenJoinsAHostShowsItsChoicesChatsAndFollowsItsStart) {
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "Clio");
    SettingsSave();
    char dir[] = "/tmp/drovane_netscreen_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string log = std::string(dir) + "/host.log";
    host_ = Spawn(DROVANE_NET_PLAYER,
                  {"--role", "host", "--name", "Hosty", "--port", std::to_string(BasePort()), "--client-port",
                   std::to_string(BasePort() + 1), "--clients", "1", "--track", "3", "--ai", "6"},
                  log);
    ToMenu();
    ASSERT_TRUE(OnScreen(kScreenMain, 300));
    ASSERT_TRUE(Choose(2));
    ASSERT_TRUE(OnScreen(kScreenMultiPlayer));
    ASSERT_TRUE(Choose(3)); // "Lan - Join"
    ASSERT_TRUE(OnScreen(kScreenNetworkClient));
    // The address typed over the last one, then Connect.
    ASSERT_TRUE(Choose(1));
    Key(SDLK_BACKSPACE, true);
    ASSERT_TRUE(Until([] { return gLanAddress[0] == '\0'; }, 200));
    Key(SDLK_BACKSPACE, false);
    Type("127.0.0.1");
    Press(SDLK_RETURN);
    ASSERT_STREQ(gLanAddress, "127.0.0.1");
    // The host process may still be starting: Connect until the connection holds.
    ASSERT_TRUE(Paced(
        [] {
            if (gNetClientState == 0 && gMenuIdle && gMenuCursor == 0) Press(SDLK_RETURN);
            if (gMenuCursor != 0) Focus(0);
            return gNetClientState == 2 && gMenuValues[0] == "Established" && gTrackSelected == 3;
        },
        120))
        << gNetClientState << " " << ke2test::FileBytes(log);
    Paced([] { return gNetPlayerNames[0] == "Hosty" && gMenuValues[6] == "6"; }, 10);
    EXPECT_EQ(gMenuValues[1], "127.0.0.1");
    EXPECT_EQ(gMenuValues[3], gRaceNames.track); // the host's choices, as names
    EXPECT_FALSE(gMenuValues[3].empty());
    EXPECT_EQ(gMenuValues[6], "6");
    EXPECT_EQ(gNetPlayerNames[0], "Hosty");
    // Connect does nothing while connected.
    Press(SDLK_RETURN);
    EXPECT_EQ(gNetClientState, 2);

    // A chat line typed after T reaches the host under this player's name; the host's own line
    // arrives here under the server's.
    ASSERT_TRUE(Paced([] { return gNetChatHistory[0].text == "hello from Hosty"; }, 60));
    EXPECT_EQ(gNetChatHistory[0].sender, "Server");
    Press(SDLK_t);
    ASSERT_EQ(gNetChatOpen, 1);
    Type("hello from clio");
    Press(SDLK_RETURN);
    Frames(1);
    EXPECT_EQ(gNetChatOpen, 0);
    // The host starts: the menu closes and this game follows it to its track.
    ASSERT_TRUE(Paced([] { return gTrack == 3 && !gTrackLoadRequest; }, 120)) << ke2test::FileBytes(log);
    EXPECT_EQ(gNetClientState, 2);
    kill(host_.pid, SIGKILL);
    waitpid(host_.pid, &host_.status, 0);
    EXPECT_NE(ke2test::FileBytes(log).find("chat Clio|hello from clio"), std::string::npos) << ke2test::FileBytes(log);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
