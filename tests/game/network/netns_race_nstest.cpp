// A network race between two game processes in two network namespaces, joined through a link that
// delays every packet by 60 ms each way and drops 5% of the UDP packets each way (netns_link.sh):
// the host in one, the client in the other, a Pure Race to the finish on both, with the same
// results. Needs root, network namespaces, tap devices, vde2 and nftables; skips without them.
#include "game/network/net_player_log.h"
#include "game/network/net_processes.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace drovane_test;

const std::string kLink = std::string(KE2_SOURCE_DIR) + "/tests/game/network/netns_link.sh";

// What a command printed, and its exit code.
struct Ran {
    int code = -1;
    std::string out;
};

Ran Shell(const std::string& command) {
    Ran r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p))
        r.out += buffer;
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct Rtt {
    float min = 0, avg = 0, max = 0;
    int sent = 0, received = 0;
};

Rtt ParsePing(const std::string& out) {
    Rtt r;
    const size_t at = out.find(" packets transmitted, ");
    if (at != std::string::npos) {
        r.sent = std::atoi(out.c_str() + out.rfind('\n', at) + 1);
        r.received = std::atoi(out.c_str() + at + 22);
    }
    const size_t rtt = out.find("rtt min/avg/max/mdev = ");
    if (rtt != std::string::npos) std::sscanf(out.c_str() + rtt + 23, "%f/%f/%f", &r.min, &r.avg, &r.max);
    return r;
}

// The UDP packets each side sent out on its tap, and those its table dropped.
struct Loss {
    long long sent[2] = {}, dropped[2] = {};
};

Loss ParseLoss(const std::string& out) {
    Loss l;
    std::istringstream in(out);
    std::string side;
    long long sent, dropped;
    while (in >> side >> sent >> dropped)
        if (side == "a" || side == "b") l.sent[side == "b"] = sent, l.dropped[side == "b"] = dropped;
    return l;
}

class NamespaceRace : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
        char pattern[] = "/tmp/drovane_netns_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Names of this process's own (a tap's name holds at most 15 characters).
        name_ = "drv" + std::to_string(getpid() % 10000000);
        const Ran up = Shell(kLink + " up " + dir_ + " " + name_);
        linked_ = true; // whatever part of it stands comes down again
        if (up.code == 77) GTEST_SKIP() << up.out;
        ASSERT_EQ(up.code, 0) << up.out;
    }
    void TearDown() override {
        // Only the players this test started, then the link's own daemons by their PID files.
        for (Process& p : players_)
            if (p.pid > 0 && waitpid(p.pid, &p.status, WNOHANG) == 0) {
                kill(p.pid, SIGKILL);
                waitpid(p.pid, &p.status, 0);
            }
        if (linked_) {
            const Ran down = Shell(kLink + " down " + dir_ + " " + name_);
            EXPECT_EQ(down.code, 0) << down.out;
            const Ran left = Shell("ip netns list");
            EXPECT_EQ(left.out.find(name_), std::string::npos) << left.out;
        }
        std::error_code ec;
        if (!dir_.empty() && !HasFailure()) std::filesystem::remove_all(dir_, ec);
    }
    // A player in namespace `side`: the PID is the player's own (the script and ip exec it).
    Process& Player(const char* side, std::vector<std::string> args) {
        args.insert(args.begin(), {"exec", name_, side, DROVANE_NET_PLAYER});
        players_.push_back(Spawn(kLink.c_str(), args, dir_ + "/player_" + side + ".log"));
        return players_.back();
    }
    // Waits until the log has `line` or the player ended.
    static bool WaitFor(Process& p, const std::string& line) {
        for (int i = 0; i < 1200; ++i) {
            if (Read(p.log).Has(line)) return true;
            if (waitpid(p.pid, &p.status, WNOHANG) != 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::string dir_, name_;
    bool linked_ = false;
    std::vector<Process> players_;
};

TEST_F(NamespaceRace, RaceOverLossyDelayedLinkFinishesWithTheSameResults) {
    // The delay the link gives: 2 × 60 ms, whatever the first packet's neighbour lookup adds.
    const Ran ping = Shell(kLink + " ping " + name_ + " 20");
    const Rtt rtt = ParsePing(ping.out);
    ASSERT_EQ(ping.code, 0) << ping.out;
    EXPECT_EQ(rtt.received, rtt.sent) << ping.out; // the loss is UDP's only
    EXPECT_GE(rtt.min, 115.f) << ping.out;
    EXPECT_LT(rtt.min, 250.f) << ping.out;
    std::printf("link rtt min %.1f avg %.1f max %.1f ms over %d pings\n", rtt.min, rtt.avg, rtt.max,
                rtt.sent);

    players_.reserve(2);
    const std::vector<std::string> common = {"--port", "7100", "--clients", "1"};
    std::vector<std::string> host = {"--role", "host", "--name", "Hosty", "--colour", "1,0,0"};
    host.insert(host.end(), common.begin(), common.end());
    Process& h = Player("a", host);
    ASSERT_TRUE(WaitFor(h, "state 2 0 track 0")) << Dump(Read(h.log)) << Printed(h);
    std::vector<std::string> client = {"--role", "client", "--name", "Clio", "--colour", "0,1,0"};
    client.insert(client.end(), {"--address", "10.77.0.1", "--client-port", "7101"});
    client.insert(client.end(), common.begin(), common.end());
    Process& c = Player("b", client);
    WaitAll({&h, &c});
    const Log hostLog = Read(h.log), clientLog = Read(c.log);
    const Loss loss = ParseLoss(Shell(kLink + " loss " + name_).out);
    EXPECT_TRUE(Exited0(h)) << Dump(hostLog) << Printed(h);
    EXPECT_TRUE(Exited0(c)) << Dump(clientLog) << Printed(c);
    ASSERT_FALSE(HasFailure());

    // Both raced to the finish over the link and agree on the order.
    for (const Log* log : {&hostLog, &clientLog}) {
        EXPECT_TRUE(log->HasPrefix("event race track")) << Dump(*log);
        ASSERT_EQ(log->results.size(), 2u) << Dump(*log);
        EXPECT_TRUE(log->Has("boxes 0")) << Dump(*log);
    }
    EXPECT_EQ(clientLog.results, hostLog.results) << "results differ from the host's";

    // The loss the race met, each way: 5% of enough packets lies well within 3-7%.
    const char* way[] = {"host to client", "client to host"};
    for (int s = 0; s < 2; ++s) {
        ASSERT_GT(loss.sent[s], 1000) << way[s];
        const double share = 100.0 * loss.dropped[s] / loss.sent[s];
        EXPECT_GT(share, 3.0) << way[s];
        EXPECT_LT(share, 7.0) << way[s];
        std::printf("%s: %lld UDP packets, %lld dropped (%.2f%%)\n", way[s], loss.sent[s], loss.dropped[s],
                    share);
    }
    // The race in the players' frames (4 ms each) from the start to the session's end, and on the
    // wall clock.
    for (const Log* log : {&hostLog, &clientLog}) {
        const double seconds = log->own.empty() ? 0 : (log->own.back().t - log->own.front().t) / 1e6;
        std::string results;
        for (const auto& [player, position] : log->results)
            results += " player " + std::to_string(player) + " place " + std::to_string(position);
        std::printf("%s: %zu frames from the start to the end (%.1f s),%s\n",
                    log == &hostLog ? "host" : "client", log->own.size(), seconds, results.c_str());
    }
}

} // namespace
