// The internet path of a network game against the suite's FTP master server: a host (its own
// process, driven through the menus by keys) searches, finds no game and hosts one, which it
// lists; this process's game finds it through the Multi Player screen's internet search and joins
// it. The host keeps its listing fresh on its timer without its frames waiting for the server,
// and its "Back" delists it. The session password is never printed or shown.
#include "frontend/master_server.h"
#include "frontend/menu.h"
#include "frontend/network_game.h"
#include "frontend/settings_file.h"
#include "game/frontend/menu_driver.h"
#include "game/frontend/print_spy.h"
#include "game/network/net_processes.h"
#include "network/echo_server.h"
#include "race/race_state.h"
#include "support/script_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

using namespace drovane;
using namespace drovane_test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "drovane-test";
constexpr const char* kFtpPassword = "throwaway-7f3a";
constexpr const char* kSessionPassword = "kestrel-0192";
// Every upload of the master server takes this long: a host that waited on one would miss frames.
constexpr double kStoreDelaySeconds = 3.0;

class InternetGame : public MenuDriver {
  protected:
    void SetUp() override {
        MenuDriver::SetUp();
        gFirstRun = 0;
        std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "Clio");
        SettingsSave();
        port_ = 21000 + static_cast<int>(getpid() % 2000) * 10;
    }
    void TearDown() override {
        if (host_.pid > 0 && waitpid(host_.pid, &host_.status, WNOHANG) == 0) {
            kill(host_.pid, SIGKILL);
            waitpid(host_.pid, &host_.status, 0);
        }
        MenuDriver::TearDown();
        ftp_.reset();
        gMasterServerOnline = 0;
    }
    std::string Games() const { return files_ + "/served/drovane_masterserver/#games/live"; }
    // The listings in the games folder (with any upload's leftovers).
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(Games(), ec))
            names.push_back(e.path().filename().string());
        return names;
    }
    std::optional<HostedGameFileRecord> Listing() const {
        for (const std::string& name : Listed()) {
            if (name.size() < 4 || name.substr(name.size() - 4) != ".bin") continue;
            const std::string bytes = ke2test::FileBytes(Games() + "/" + name);
            if (bytes.size() != sizeof(HostedGameFileRecord)) continue;
            HostedGameFileRecord r;
            std::memcpy(&r, bytes.data(), sizeof r);
            return r;
        }
        return std::nullopt;
    }
    // Frames at the pace of a player's machine (the connection wait counts frames) until `done`.
    static bool Paced(const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            if (!Frames(1)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return done();
    }
    bool HostRunning() { return waitpid(host_.pid, &host_.status, WNOHANG) == 0; }

    int port_ = 0;
    Process host_;
    std::unique_ptr<ke2test::ScriptServer> ftp_;
};

TEST_F(InternetGame, TheHostsListingIsFoundJoinedRefreshedAndDelisted) {
    const std::string root = files_ + "/served/drovane_masterserver";
    for (const char* folder : {"#records/live", "#teststats/live", "#feedback/live", "#games/live"})
        fs::create_directories(root + "/" + folder);
    std::ofstream(root + "/#MOTD.ini") << "[MOTD]\r\nrelease=Ride on\r\n[VERSION]\r\nrelease=v0.71\r\n";
    ftp_ = std::make_unique<ke2test::ScriptServer>(
        "support/ftp_server.py",
        std::vector<std::string>{files_ + "/served", kUser, kFtpPassword,
                                 "--store-delay=" + std::to_string(kStoreDelaySeconds)});
    ASSERT_NE(ftp_->Port(), 0);
    ke2test::EchoServer echo("127.0.0.1"); // the host's external address, as the listing carries it
    ASSERT_NE(echo.Port(), 0);
    std::ofstream(files_ + "/drovane_res/settings/masterserver.ini")
        << "[MASTER SERVER]\nHost=127.0.0.1\nPort=" << ftp_->Port() << "\nUser=" << kUser
        << "\nPassword=" << kFtpPassword << "\nSessionSeconds=20\n";

    const std::string hostLog = files_ + "/host.log";
    host_ = Spawn(DROVANE_NET_PLAYER,
                  {"--role", "host", "--internet", "1", "--name", "Hosty", "--clients", "1", "--port",
                   std::to_string(port_), "--client-port", std::to_string(port_ + 1), "--password",
                   kSessionPassword, "--master-port", std::to_string(ftp_->Port()), "--master-user", kUser,
                   "--master-password", kFtpPassword, "--echo-url", echo.Url("/"), "--max-frames", "200000"},
                  hostLog);
    // The host's search found nothing, so it hosts, and lists its game.
    std::optional<HostedGameFileRecord> first;
    auto hosting = [&] { return ke2test::FileBytes(hostLog).find("event hosting") != std::string::npos; };
    for (int i = 0; i < 1800 && !((first = Listing()) && hosting()) && HostRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(first) << ke2test::FileBytes(hostLog) << Printed(host_);
    ASSERT_TRUE(hosting()) << ke2test::FileBytes(hostLog);
    EXPECT_STREQ(first->address, "127.0.0.1");
    EXPECT_STREQ(first->hostName, "Hosty");
    EXPECT_EQ(first->players, 0);
    EXPECT_EQ(first->maxPlayers, 8);

    // This player finds the game through the Multi Player screen's search and joins it.
    std::snprintf(gServerPort, sizeof gServerPort, "%d", port_);
    std::snprintf(gClientPort, sizeof gClientPort, "%d", port_ + 2);
    std::snprintf(gHostPassword, sizeof gHostPassword, "%s", kSessionPassword);
    printspy::Clear();
    testing::internal::CaptureStderr();
    ToMenu();
    ASSERT_TRUE(OnScreen(kScreenMain, 300));
    ASSERT_TRUE(Paced([] { return !MasterServerBusy(); }, 60));
    Frames(1);
    ASSERT_EQ(gMasterServerOnline, 1);
    ASSERT_TRUE(Choose(2)); // "Multi Player"
    ASSERT_TRUE(OnScreen(kScreenMultiPlayer));
    EXPECT_EQ(gMenuLabels[0], "Internet - Search");
    ASSERT_TRUE(Choose(0));
    ASSERT_TRUE(Paced([] { return gMenuScreen == kScreenNetworkClient && gMenuIdle; }, 60)) << gMenuScreen;
    EXPECT_EQ(gNetFoundGameAddress, "127.0.0.1");
    EXPECT_EQ(gNetLanGame, 0);
    EXPECT_EQ(gNetSendInterval, 3);
    // The screen's rows once it has settled (the connection may be made while it comes in).
    ASSERT_TRUE(Paced(
        [] {
            return gNetClientState == 2 && gNetPlayerNames[0] == "Hosty" && gMenuScreen == kScreenNetworkClient &&
                   gMenuIdle && gMenuValues[0] == "Established";
        },
        60))
        << gNetClientState << " " << gNetPlayerNames[0] << " " << gMenuValues[0];
    EXPECT_EQ(gMenuValues[1], "127.0.0.1");
    EXPECT_EQ(gNetPlayerNames[1], "Clio");
    EXPECT_FALSE(printspy::Of("Hosty").empty()); // the connected-players panel

    // The host's timer brings its listing up to date (one player now) while it keeps its frames:
    // 30 s of its clock, 1,800 of its frames, which the sanitizer build takes minutes to run.
    const auto joined = std::chrono::steady_clock::now();
    std::optional<HostedGameFileRecord> refreshed;
    ASSERT_TRUE(Paced(
        [&] {
            refreshed = Listing();
            return (refreshed && refreshed->players == 1) || !HostRunning();
        },
        420))
        << ke2test::FileBytes(hostLog);
    ASSERT_TRUE(refreshed && refreshed->players == 1) << ke2test::FileBytes(hostLog) << Printed(host_);
    const double refreshSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - joined).count();
    EXPECT_GT(refreshed->writtenTime, first->writtenTime);
    EXPECT_EQ(gNetClientState, 2);

    // This player leaves; the host, alone again, leaves its lobby with "Back", which delists it.
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(OnScreen(kScreenMultiPlayer));
    ASSERT_TRUE(Paced([] { return gNetClientState == 0; }, 30));
    WaitAll({&host_}, 300);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string log = ke2test::FileBytes(hostLog), printed = Printed(host_);
    ASSERT_TRUE(Exited0(host_)) << log << printed;
    EXPECT_NE(log.find("lobby 1 Clio"), std::string::npos) << log;
    EXPECT_NE(log.find("event stopped"), std::string::npos) << log;
    EXPECT_TRUE(Listed().empty()) << Listed().front();
    long long gapUs = -1;
    std::sscanf(log.substr(log.find("gap-max ")).c_str(), "gap-max %lld", &gapUs);
    EXPECT_GE(gapUs, 0);
    EXPECT_LT(gapUs, static_cast<long long>(kStoreDelaySeconds * 1e6)) << "the host waited on an upload";
    std::printf("listing refreshed %.1f s after the join; the host's longest frame gap %.3f s with every "
                "upload taking %.1f s\n",
                refreshSeconds, gapUs / 1e6, kStoreDelaySeconds);

    // The password was never printed by either side nor shown on this one's screens.
    for (const std::string* text : {&log, &printed, &said})
        EXPECT_EQ(text->find(kSessionPassword), std::string::npos) << *text;
    for (const printspy::Print& p : printspy::gPrints)
        EXPECT_EQ(p.text.find(kSessionPassword), std::string::npos) << p.text;
}

} // namespace
