// Network games between real game processes on the loopback address (drovane_net_player, headless,
// fixed frame time, seeded): the lobby, chat, ready flags, a race to the finish with the same
// results everywhere, how closely the host follows each client's bike, a client leaving, the host
// quitting, and a hostile peer. Then, in this process, the client's connection wait and the
// server start's failures.
#include "frontend/network_game.h"
#include "game/network/net_processes.h"
#include "game/network/thin_client.h"
#include "game/race/game_fixture.h"
#include "frontend/settings_file.h"
#include "race/race_state.h"
#include "game/network/net_player_log.h"

#include "KestraneEngine2_RakNet.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace drovane;
using namespace drovane_test;

// Ports of this test process's own, so parallel runs do not meet.
int BasePort() {
    return 20000 + static_cast<int>(getpid() % 2000) * 10;
}

// How far the view of a bike on one machine is from where its own machine puts it, at the same
// moments of the machine's clock: the median and the largest gap.
struct Gap {
    float median = 0, p99 = 0, largest = 0;
    size_t samples = 0;
    Sample worst{};           // the view's sample of the largest gap
    int ownPhaseAtWorst = -1; // the owner's race phase at its nearest sample
};

Gap Gaps(const std::vector<Sample>& view, const std::vector<Sample>& own) {
    std::vector<float> gaps;
    for (const Sample& v : view) {
        auto it = std::lower_bound(own.begin(), own.end(), v.t, [](const Sample& s, long long t) { return s.t < t; });
        if (it == own.begin() || it == own.end()) continue;
        const Sample& o = (it->t - v.t < v.t - (it - 1)->t) ? *it : *(it - 1);
        gaps.push_back(std::sqrt((v.x - o.x) * (v.x - o.x) + (v.y - o.y) * (v.y - o.y) + (v.z - o.z) * (v.z - o.z)));
    }
    Gap g;
    g.samples = gaps.size();
    if (gaps.empty()) return g;
    std::sort(gaps.begin(), gaps.end());
    g.median = gaps[gaps.size() / 2];
    g.largest = gaps.back();
    return g;
}

// How far the view of a bike is from the path its own machine drove (the nearest of its own
// samples within 3 s of the machine's clock): what the view shows, whatever the lag.
Gap PathGaps(const std::vector<Sample>& view, const std::vector<Sample>& own) {
    std::vector<float> gaps;
    Gap g;
    for (const Sample& v : view) {
        auto lo = std::lower_bound(own.begin(), own.end(), v.t - 3000000,
                                   [](const Sample& s, long long t) { return s.t < t; });
        float best = 1e30f;
        auto nearest = own.end();
        for (auto it = lo; it != own.end() && it->t <= v.t + 3000000; ++it) {
            best = std::min(best, (v.x - it->x) * (v.x - it->x) + (v.y - it->y) * (v.y - it->y) +
                                      (v.z - it->z) * (v.z - it->z));
            if (nearest == own.end() || std::llabs(it->t - v.t) < std::llabs(nearest->t - v.t)) nearest = it;
        }
        if (best >= 1e30f) continue;
        gaps.push_back(std::sqrt(best));
        if (gaps.back() >= g.largest) {
            g.largest = gaps.back();
            g.worst = v;
            g.ownPhaseAtWorst = nearest->phase;
        }
    }
    g.samples = gaps.size();
    if (gaps.empty()) return g;
    std::sort(gaps.begin(), gaps.end());
    g.median = gaps[gaps.size() / 2];
    g.p99 = gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
    g.largest = gaps.back();
    return g;
}

constexpr int kSlowInterval = 2; // a LAN game's work ticks between slow sends

const char* kNames[] = {"Hosty", "Clio", "Cleo"};
const char* kColours[] = {"1,0,0", "0,1,0", "0,0,1"};

class NetworkRace : public ::testing::Test {
  protected:
    std::string Dir() {
        if (dir_.empty()) {
            char pattern[] = "/tmp/drovane_nettest_XXXXXX";
            dir_ = mkdtemp(pattern);
        }
        return dir_;
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) std::filesystem::remove_all(dir_, ec);
    }
    // A host and `clients` clients, started in order (the first client gets machine id 0).
    std::vector<Process> Players(int clients, std::vector<std::vector<std::string>> extra = {}) {
        extra.resize(clients + 1);
        const std::string port = std::to_string(BasePort());
        std::vector<Process> ps;
        for (int i = 0; i <= clients; ++i) {
            std::vector<std::string> args = {"--role", i == 0 ? "host" : "client", "--name", kNames[i], "--port", port,
                                             "--client-port", std::to_string(BasePort() + 1 + i), "--clients",
                                             std::to_string(clients), "--colour", kColours[i]};
            args.insert(args.end(), extra[i].begin(), extra[i].end());
            ps.push_back(Spawn(DROVANE_NET_PLAYER, args, Dir() + "/player" + std::to_string(i) + ".log"));
            // The next one starts once this one serves or has joined: a loaded machine may take
            // seconds to start a process, and the join order gives the machine ids.
            const std::string joined = i == 0 ? "state 2 0 track 0" : "state 0 2 track 0";
            for (int wait = 0; wait < 1200 && !Read(ps.back().log).Has(joined); ++wait) {
                if (waitpid(ps.back().pid, &ps.back().status, WNOHANG) != 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        return ps;
    }
    std::string dir_;
};

class NetworkRaceOf : public NetworkRace, public ::testing::WithParamInterface<int> {};

// Under the sanitizers three whole races take many minutes: the races to the finish run in the
// release build, and there the hostile peer's race alone runs its whole course, with room for the
// slower frames.
#ifdef DROVANE_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST_P(NetworkRaceOf, LobbyChatReadyAndRaceAgreeOnEveryMachine) {
    if (kSanitized) GTEST_SKIP() << "three races to the finish: the release build runs them";
    const int clients = GetParam();
    std::vector<Process> ps = Players(clients);
    std::vector<Process*> all;
    for (Process& p : ps)
        all.push_back(&p);
    WaitAll(all);
    std::vector<Log> logs;
    for (const Process& p : ps)
        logs.push_back(Read(p.log));
    for (int i = 0; i <= clients; ++i)
        ASSERT_TRUE(Exited0(ps[i])) << "player " << i << "\n" << Dump(logs[i]);

    for (int i = 0; i <= clients; ++i) {
        const Log& log = logs[i];
        SCOPED_TRACE("machine " + std::to_string(i));
        // Every name and colour, on every machine.
        for (int p = 0; p <= clients; ++p) {
            ASSERT_TRUE(log.lobby.count(p)) << Dump(log);
            EXPECT_EQ(log.lobby.at(p).first, kNames[p]);
            float want[3];
            std::sscanf(kColours[p], "%f,%f,%f", &want[0], &want[1], &want[2]);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(log.lobby.at(p).second[c], want[c], 1e-3) << "player " << p;
        }
        // The host's line under the server's name, each client's under its own.
        EXPECT_TRUE(log.Has("chat Server|hello from Hosty")) << Dump(log);
        for (int p = 1; p <= clients; ++p)
            EXPECT_TRUE(log.Has("chat " + std::string(kNames[p]) + "|hello from " + kNames[p])) << Dump(log);
        // Every other player's ready flag arrived.
        for (int p = 0; p <= clients; ++p)
            if (p != i) {
                EXPECT_EQ(log.readySeen.count(p) ? log.readySeen.at(p) : 0, 1) << "player " << p;
            }
        ASSERT_EQ(log.results.size(), static_cast<size_t>(clients + 1)) << Dump(log);
        EXPECT_EQ(log.results, logs[0].results) << "results differ from the host's";
        EXPECT_TRUE(log.Has("boxes 0"));
    }

    // Where the host shows each client's bike against where that client puts it, and the
    // host's bike on each client. One slow tick's travel: the interval at the top speed.
    // At the same moment of the machine's clock the gap depends on how the processes are
    // scheduled: on a quiet machine its median is within one slow tick's travel, on a loaded one
    // each process falls behind its frame schedule at its own times and it grows with the load,
    // so it is printed, not checked. The view's distance from the path the bike drove does not
    // depend on that; it is checked: its median within one slow tick's travel, 99% of it within
    // two. Each side's worst sample is printed with its time in the race and both machines' race
    // phases.
    float largest = 0;
    for (int i = 1; i <= clients; ++i) {
        const float slowTravel = kSlowInterval * logs[i].maxSpeed;
        const Gap onHost = Gaps(logs[0].view.at(i), logs[i].own);
        const Gap onClient = Gaps(logs[i].view.at(0), logs[0].own);
        const Gap pathOnHost = PathGaps(logs[0].view.at(i), logs[i].own);
        const Gap pathOnClient = PathGaps(logs[i].view.at(0), logs[0].own);
        for (const Gap& g : {pathOnHost, pathOnClient}) {
            ASSERT_GT(g.samples, 500u);
            EXPECT_LE(g.median, slowTravel);
            // A viewer held up by the machine's load takes a burst of positions at once and eases
            // across a curve's inside for a moment, so the tail grows with the load (on a quiet
            // machine all of it stays within one slow tick's travel); a bike shown away from its
            // path for more than a hundredth of the race goes past this.
            EXPECT_LE(g.p99, 2.0f * slowTravel);
        }
        largest = std::max({largest, onHost.largest, onClient.largest});
        const long long start = std::min(logs[0].own.front().t, logs[i].own.front().t);
        for (const auto& [side, g] : {std::pair<const char*, const Gap&>{"on the host", pathOnHost},
                                      std::pair<const char*, const Gap&>{"host's bike on it", pathOnClient}})
            std::printf("client %d: %s worst off the path %.2f at %.2f s, viewer's phase %d, owner's phase %d\n", i,
                        side, g.largest, (g.worst.t - start) / 1e6, g.worst.phase, g.ownPhaseAtWorst);
        std::printf("client %d: at the same moment, gap on the host median %.2f largest %.2f, host's bike on it "
                    "median %.2f largest %.2f; off the driven path median %.2f / %.2f 99%% %.2f / %.2f largest "
                    "%.2f / %.2f; one slow tick's travel %.2f\n",
                    i, onHost.median, onHost.largest, onClient.median, onClient.largest, pathOnHost.median,
                    pathOnClient.median, pathOnHost.p99, pathOnClient.p99, pathOnHost.largest, pathOnClient.largest,
                    slowTravel);
    }
    std::printf("largest gap %.2f\n", largest);
}

INSTANTIATE_TEST_SUITE_P(Players, NetworkRaceOf, ::testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("HostAndOneClient") : std::string("HostAndTwoClients");
                         });

TEST_F(NetworkRace, ClientLeavingMidRaceIsDroppedEverywhere) {
    if (kSanitized) GTEST_SKIP() << "a race to the finish: the release build runs it";
    std::vector<Process> ps = Players(2, {{}, {}, {"--leave-race-frame", "700"}});
    WaitAll({&ps[0], &ps[1], &ps[2]});
    const Log host = Read(ps[0].log), stays = Read(ps[1].log), leaves = Read(ps[2].log);
    ASSERT_TRUE(Exited0(ps[0])) << Dump(host);
    ASSERT_TRUE(Exited0(ps[1])) << Dump(stays);
    ASSERT_TRUE(leaves.Has("event left")) << Dump(leaves);
    EXPECT_TRUE(host.Has("chat Server|Cleo Has left the session.")) << Dump(host);
    for (const Log* log : {&host, &stays}) {
        ASSERT_FALSE(log->counts.empty());
        EXPECT_EQ(log->counts.front(), 2);
        EXPECT_EQ(log->counts.back(), 1);
        // The race ends for the two left, with the same results.
        ASSERT_EQ(log->results.size(), 2u) << Dump(*log);
    }
    // The two agree on their order (the client shows the host's places).
    EXPECT_EQ(stays.results.at(0) < stays.results.at(1), host.results.at(0) < host.results.at(1));
}

TEST_F(NetworkRace, HostQuittingReturnsItsClientToTheMenu) {
    std::vector<Process> ps = Players(1, {{"--quit-race-frame", "500"}, {}});
    WaitAll({&ps[0], &ps[1]});
    const Log host = Read(ps[0].log), client = Read(ps[1].log);
    ASSERT_TRUE(host.Has("event quit")) << Dump(host);
    EXPECT_TRUE(Exited0(ps[1])) << Dump(client);
    EXPECT_TRUE(client.Has("event menu state 0")) << Dump(client);
    EXPECT_TRUE(client.Has("boxes 0")) << Dump(client);
}

TEST_F(NetworkRace, HostilePeerMovesNothingButItsOwnBike) {
    const std::string port = std::to_string(BasePort());
    std::vector<std::string> args = {"--clients", "2"};
    if (kSanitized) args.insert(args.end(), {"--max-frames", "120000"});
    std::vector<Process> ps = Players(1, {args, args});
    // The hostile comes second, after the real client holds slot 0.
    for (int i = 0; i < 1200 && !Read(ps[1].log).HasPrefix("chat Server|Clio Has Joined"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // It stays until the host goes away; its own limit is a backstop under the players'.
    Process hostile = Spawn(DROVANE_NET_HOSTILE, {"--port", port, "--local-port", std::to_string(BasePort() + 5),
                                                  "--seconds", "780"},
                            Dir() + "/hostile.log");
    WaitAll({&ps[0], &ps[1], &hostile}, 830);
    const Log host = Read(ps[0].log), client = Read(ps[1].log);
    // The whole exchange, the hostile's floods among it, without a report from the sanitizer build
    // (whose reports end the process) or from anything else.
    for (const Process* p : {&ps[0], &ps[1], &hostile})
        EXPECT_FALSE(SanitizerReported(Printed(*p))) << p->log << "\n" << Printed(*p);
    ASSERT_TRUE(Exited0(ps[0])) << Dump(host);
    ASSERT_TRUE(Exited0(ps[1])) << Dump(client);
    ASSERT_TRUE(Exited0(hostile));
    // The hostile's values for the real client (sent under the client's slot) never moved it.
    for (const Log* log : {&host, &client}) {
        // Nobody was renamed; the hostile's own name is bounded and printed as data.
        ASSERT_TRUE(log->lobby.count(2)) << Dump(*log);
        EXPECT_EQ(log->lobby.at(0).first, "Hosty");
        EXPECT_EQ(log->lobby.at(1).first, "Clio");
        const std::string& name = log->lobby.at(2).first;
        EXPECT_LE(name.size(), kNetNameMax);
        EXPECT_EQ(name.find('\n'), std::string::npos);
        EXPECT_FALSE(log->HasPrefix("chat Clio|I am Clio")) << Dump(*log);
        EXPECT_FALSE(log->HasPrefix("chat Server|Impostor")) << Dump(*log);
        for (const std::string& line : log->chat)
            EXPECT_LE(line.size(), kNetNameMax + 1 + kNetChatTextMax);
        // The hostile bike never took a non-finite or far-away place.
        for (const Sample& s : log->view.at(2))
            ASSERT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) && std::fabs(s.x) < 1e5f);
        ASSERT_EQ(log->results.size(), 3u) << Dump(*log);
    }
    for (const Sample& s : host.view.at(1))
        ASSERT_GT(std::fabs(s.x - 5000) + std::fabs(s.y - 5000) + std::fabs(s.z - 5000), 1000);
    // The real players finish in the same order on both machines.
    EXPECT_EQ(host.results.at(0) < host.results.at(1), client.results.at(0) < client.results.at(1));
    const Gap g = Gaps(host.view.at(1), client.own);
    std::printf("real client beside the hostile: gap on the host median %.2f largest %.2f; %zu frames of the "
                "hostile's exchange\n",
                g.median, g.largest, host.own.size());
}

// --- In this process: the library's real client and server ------------------------------------

class NetGameSession : public ::testing::Test {
  protected:
    void SetUp() override {
        iKestraneEngine2_Raknet_Init(nullptr);
        NetSessionReset();
        NetLobbyReset();
        gNetUsable = gNetHostUsable = 1;
    }
    void TearDown() override {
        if (gNetServerState) NetServerStop();
        if (gNetClientState) NetClientStop();
        iKestraneEngine2_Raknet_Exit();
    }
    // One worker pass's network part.
    static void WorkTick() {
        iKestraneEngine2_Raknet_Update();
        NetStateUpdate();
        iKestraneEngine2_Raknet_Update();
    }
};

TEST_F(NetGameSession, JoiningNobodyGivesUpAfter240WorkTicks) {
    gNetLanGame = 1;
    std::snprintf(gLanAddress, sizeof gLanAddress, "127.0.0.1");
    std::snprintf(gServerPort, sizeof gServerPort, "%d", BasePort() + 7);
    std::snprintf(gClientPort, sizeof gClientPort, "%d", BasePort() + 8);
    gNetClientState = 1;
    int ticks = 0;
    while (gNetClientState == 1 && ticks < 1000) {
        WorkTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, kNetConnectTicksMax);
    EXPECT_EQ(gNetClientState, -1);
    WorkTick();
    EXPECT_EQ(gNetClientState, 0);
    EXPECT_FALSE(iNetworkIsActive());
    for (const std::string& name : gNetPlayerNames)
        EXPECT_EQ(name, "No Connection");
}

TEST_F(NetGameSession, ServerRunsOnlyWhenTheLibraryServes) {
    // The port is taken: the library's box reports it (without the password) and the state goes
    // back to idle.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(BasePort() + 9));
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    std::snprintf(gServerPort, sizeof gServerPort, "%d", BasePort() + 9);
    std::snprintf(gHostPassword, sizeof gHostPassword, "s3cret-token");
    gNetServerState = 1;
    testing::internal::CaptureStderr();
    WorkTick();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gNetServerState, 0);
    EXPECT_FALSE(iNetMachineIsServer());
    EXPECT_NE(said.find("Failed To Start Server"), std::string::npos) << said;
    EXPECT_EQ(said.find("s3cret"), std::string::npos) << said; // the password is never shown
    std::snprintf(gHostPassword, sizeof gHostPassword, "BRAMBLE");
    close(fd);

    // Free, it runs.
    gNetServerState = 1;
    WorkTick();
    EXPECT_EQ(gNetServerState, 2);
    EXPECT_TRUE(iNetMachineIsServer());
    gNetServerState = -1;
    WorkTick();
    EXPECT_EQ(gNetServerState, 0);
    EXPECT_FALSE(iNetworkIsActive());
}

TEST_F(NetGameSession, TooManyClientsRefuseHosting) {
    gNetHostUsable = 0;
    std::snprintf(gServerPort, sizeof gServerPort, "%d", BasePort() + 9);
    gNetServerState = 1;
    WorkTick();
    EXPECT_EQ(gNetServerState, 0);
    EXPECT_FALSE(iNetworkIsActive());
}

TEST_F(NetGameSession, TablesTooSmallRefuseEverySession) {
    gNetUsable = gNetHostUsable = 0;
    std::snprintf(gServerPort, sizeof gServerPort, "%d", BasePort() + 9);
    gNetServerState = 1;
    gNetClientState = 1;
    WorkTick();
    EXPECT_EQ(gNetServerState, 0);
    EXPECT_EQ(gNetClientState, 0);
    EXPECT_FALSE(iNetworkIsActive());
}


TEST_F(NetGameSession, HostSendsOnChangeAndPositionsOnSlowTicks) {
    std::snprintf(gServerPort, sizeof gServerPort, "%d", BasePort() + 3);
    gNetServerState = 1;
    WorkTick();
    ASSERT_EQ(gNetServerState, 2);
    gAICount = 5;
    gTrack = 2; // no upgrades off the menu track
    gNetSendInterval = 3;
    gNetTick = 0;

    drovane_test::ThinClient client;
    client.read = true;
    std::vector<std::array<int, ke2net::kNetTypeCount>> sent; // entries per type of each message
    client.onValues = [&] {
        std::array<int, ke2net::kNetTypeCount> n;
        for (int t = 0; t < ke2net::kNetTypeCount; ++t)
            n[t] = client.received.ReceivedCount(t);
        sent.push_back(n);
    };
    ASSERT_TRUE(client.Start(BasePort() + 4, BasePort() + 3));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client.slot != 0 || iNetServerConnectedClientCount() != 1) {
        iKestraneEngine2_Raknet_Update();
        client.Drain();
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    }
    // One work tick of the host, and the message it sent (zero counts when none came).
    auto tick = [&] {
        iKestraneEngine2_Raknet_Update();
        NetServerReceive();
        ++gNetTick;
        NetServerSend();
        iKestraneEngine2_Raknet_Update();
        const size_t before = sent.size();
        const auto wait = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (sent.size() == before && std::chrono::steady_clock::now() < wait)
            client.Drain();
        if (sent.size() == before) sent.push_back({});
        return sent.back();
    };
    auto name = [&](const char* text) {
        client.tables.Queue<std::string>(client.slot * ke2net::kNetStringWidth + 1, text);
        client.Send(client.Encode());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };

    // The first tick after the connection sends every session and bike value, the host's name,
    // and the race positions the clients show: the host's bike at the block's base, AI record i
    // at base + 1 + i.
    for (int b = 0; b <= gAICount; ++b)
        gBikePosition[b] = gAICount + 1 - b;
    const auto first = tick();
    EXPECT_GT(first[ke2net::kNetInt], 9 + 9 + 6 * 6);
    EXPECT_EQ(first[ke2net::kNetString], 1);
    auto position = [&](int player) {
        int32_t v = 0;
        client.received.Received(client.slot * 2000 + kNetIntPosition + player, v);
        return v;
    };
    EXPECT_EQ(position(0), 1);
    for (int i = 0; i < gAICount; ++i)
        EXPECT_EQ(position(1 + i), gAICount + 1 - i) << "record " << i;
    // Positions only on every third tick; the colours (the host's and its one player's) with
    // the first of them, and not again while they stay the same.
    std::vector<int> slowVec3;
    for (int i = 0; i < 9; ++i) {
        const auto n = tick();
        if (n[ke2net::kNetVec3] > 0) {
            slowVec3.push_back(n[ke2net::kNetVec3]);
            EXPECT_EQ(n[ke2net::kNetQuat], gAICount + 1);
        } else {
            EXPECT_EQ(n[ke2net::kNetInt], 0) << "tick " << i;
        }
    }
    EXPECT_EQ(slowVec3, (std::vector<int>{gAICount + 1 + 2, gAICount + 1, gAICount + 1}));
    // A change of places goes out at once, on a tick that is not slow: two bikes swap, two values.
    std::swap(gBikePosition[0], gBikePosition[1]);
    EXPECT_EQ(tick()[ke2net::kNetInt], 2);
    EXPECT_EQ(position(1), gAICount);
    EXPECT_EQ(position(2), gAICount + 1);
    // A client's name goes out to every client once; the same name again, not at all.
    auto strings = [&](int ticks) {
        int n = 0;
        for (int i = 0; i < ticks; ++i)
            n += tick()[ke2net::kNetString];
        return n;
    };
    name("Thin Client");
    EXPECT_EQ(strings(3), 1);
    EXPECT_EQ(gNetPlayerNames[1], "Thin Client");
    name("Thin Client");
    EXPECT_EQ(strings(3), 0);
    name("Renamed");
    EXPECT_EQ(strings(3), 1);
    client.Stop();
}

} // namespace
