// The master-server sessions against a real local FTP server with a throw-away account: the
// status check, the statistics upload, rankings merged across players, and uploads that must not
// lose or escape anything.
#include "frontend/master_server.h"

#include "KestraneEngine2_RakNet.h"
#include "game/frontend/frontend_fixture.h"
#include "network/echo_server.h"
#include "support/ftp_server.h"
#include "support/script_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

using namespace drovane;
namespace fs = std::filesystem;

namespace {

// Relative to the test's own temporary folder, which is also the working directory; Start() serves
// the "served" part of it, so a test can put files on the server or read them back straight from
// disk.
constexpr const char* kRoot = "served/drovane_masterserver";
constexpr const char* kUser = "drovane-test";
constexpr const char* kPassword = "throwaway-7f3a";

// A test lays out the server's folder, calls Start() to serve it and write matching settings,
// begins a session and lets Settle() run frames until its result has been applied. Uploads are
// then checked on disk, not through the client that made them.
class MasterServer : public drovane_test::FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        for (const char* folder : {"#records/live", "#teststats/live", "#feedback/live", "#games/live"})
            fs::create_directories(std::string(kRoot) + "/" + folder);
        // The version the game takes as current; the offline test shows that v0.70 is refused as
        // out of date.
        Motd("v0.71");
    }
    void TearDown() override {
        // Sessions run beside the test's own thread, so they are ended first; only then are the
        // globals reset and the server and its folder taken away.
        MasterServerShutdown();
        gMasterServerOnline = 0;
        gMasterServerMessage.clear();
        gMasterServerVersion.clear();
        server_.reset();
        FrontendTest::TearDown();
    }
    // Replaces the whole file, so a test can change the version between two sessions while the
    // server runs.
    void Motd(const char* version) {
        WriteFile(std::string(kRoot) + "/#MOTD.ini",
                  std::string("[MOTD]\r\nrelease=Welcome back, riders\r\n[VERSION]\r\nrelease=") + version +
                      "\r\n");
    }
    // `noReadDir` names a folder whose files the server lists but will not hand out. The settings
    // are written last because they need the port the server was given. A failed ASSERT here
    // leaves only this function, not the test that called it.
    void Start(const std::string& noReadDir = "") {
        server_ = std::make_unique<ke2test::FtpServer>(dir_ + "/served", kUser, kPassword, noReadDir);
        ASSERT_NE(server_->Port(), 0);
        Settings("127.0.0.1", server_->Port(), kPassword);
    }
    // Sessions work from this file, so rewriting it points the next one at another host, port or
    // login without touching the server.
    void Settings(const char* host, int port, const char* password) {
        WriteFile("drovane_res/settings/masterserver.ini",
                  std::string("[MASTER SERVER]\nHost=") + host + "\nPort=" + std::to_string(port) +
                      "\nUser=" + kUser + "\nPassword=" + password +
                      "\nDownloadPage=https://download.example\nSessionSeconds=20\n");
    }
    // Runs frames until every session has ended and been applied.
    static void Settle() {
        // The limit of 30 seconds keeps a session that never ends from hanging the whole run; the
        // caller's own checks then fail instead.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (MasterServerBusy() && std::chrono::steady_clock::now() < end) {
            MasterServerFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One more frame once nothing is busy, in case a session ended after the loop's last frame
        // and its result still waits to be applied.
        MasterServerFrame();
    }
    static void Check() {
        MasterServerStatusCheck();
        Settle();
    }
    // One player's career so far, uploaded after a race on track 1.
    static void Upload(const char* name, int kills, int wins, int playTime) {
        // Copies no more than the name's buffer holds, so a longer name arrives cut.
        std::snprintf(gPlayerName, sizeof gPlayerName, "%s", name);
        // These are career totals and replace the previous player's; nothing is added up between
        // calls. Deaths, losses and level are the same for everyone, so the order of the rankings
        // rests on the arguments alone.
        gPlayerProfile.kills = kills;
        gPlayerProfile.deaths = 1;
        gPlayerProfile.wins = wins;
        gPlayerProfile.losses = 2;
        gPlayerProfile.playTime = playTime;
        gPlayerProfile.level = 3;
        MasterServerStatsUpload();
        Settle();
    }
    RankingTables ServerRanking(const char* file, int kind) {
        // The server's file is copied into the game's folder first, because RankingFileRead()
        // takes a name inside that folder. A file that cannot be read fails the test here, though
        // the table is still returned.
        const std::string copy = ReadFile(std::string(kRoot) + "/#records/live/" + file);
        WriteFile("check.bin", copy);
        RankingTables t;
        EXPECT_TRUE(RankingFileRead("check.bin", kind, t)) << file << " " << copy.size();
        return t;
    }
    // Tests take this set before and after an upload; the difference shows every file made,
    // wherever on the server it landed.
    std::set<std::string> ServedFiles() {
        std::set<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator("served"))
            if (e.is_regular_file()) files.insert(e.path().string());
        return files;
    }
    // A loopback port that accepts connections (the system does) but never says a word; -1 when
    // none could be had.
    static int SilentListener(int& port) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // The port is left at zero, so the system picks a free one; getsockname() below finds out
        // which. Nothing ever calls accept(): the listen queue completes the connection by itself
        // and the client waits for a greeting. The caller closes the returned descriptor.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
            if (fd >= 0) close(fd);
            return -1;
        }
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        return fd;
    }
    // Held by pointer so that a test can stop the server and start another one over the same
    // folder.
    std::unique_ptr<ke2test::FtpServer> server_;
};

} // namespace

// The server offers one ranking with a row in it, one lap file of zeros and no win and loss file.
// Together they show that rankings are fetched, that an empty lap table is taken too and that a
// file the server lacks leaves nothing behind locally.
TEST_F(MasterServer, StatusCheckReadsTheMessageOfTheDayAndTheRankingsOffTheMainThread) {
    RankingTables kd;
    RankingTablesClear(kd);
    RankingMerge(kd, 40, 4, "Veteran", nullptr);
    ASSERT_TRUE(
        RankingFileWrite("served\\drovane_masterserver\\#records\\live\\Records_KD.bin", kRankingKD, kd));
    WriteFile(std::string(kRoot) + "/#records/live/Records_LAPS_3_1_1.bin", std::string(1632, '\0'));
    Start();

    MasterServerStatusCheck();
    EXPECT_EQ(gMasterServerOnline, 0); // the session runs on; its result comes with a later frame
    Settle();
    EXPECT_EQ(gMasterServerOnline, 1);
    EXPECT_EQ(gMasterServerMessage, "Welcome back, riders");
    EXPECT_EQ(gMasterServerVersion, "v0.71");
    // The page is loaded from the local copy the session stored, so the name shows that the
    // download reached the game's folder.
    RankingLoad(kRankingKD);
    ASSERT_EQ(gRankingPageLoaded, kRankingKD);
    EXPECT_STREQ(gRankingTables.names[0], "Veteran");
    EXPECT_EQ(ReadFile("drovane_res/settings/#Network/Records_LAPS_3_1_1.bin").size(), 1632u);
    EXPECT_FALSE(fs::exists("drovane_res/settings/#Network/Records_WL.bin")); // the server has none
}

// Every kind of failure ends in the same offline state, and only an old version has a message of
// its own. Each case writes its settings and message file anew, so none depends on the one before.
TEST_F(MasterServer, OfflineOutOfDateAndARejectedLogin) {
    Start();
    const struct {
        const char* name;
        const char* host;
        int port;
        const char* password;
        const char* version;
        const char* message;
    } cases[] = {
        {"rejected login", "127.0.0.1", server_->Port(), "not-the-password", "v0.71",
         "Master Server Offline"},
        {"nobody listening", "127.0.0.1", 1, kPassword, "v0.71", "Master Server Offline"},
        {"no host set", "", server_->Port(), kPassword, "v0.71", "Master Server Offline"},
        {"older server version", "127.0.0.1", server_->Port(), kPassword, "v0.70",
         "This version of Drovane is out of Date. Please update https://download.example"},
        {"no message of the day", "127.0.0.1", server_->Port(), kPassword, nullptr, "Master Server Offline"},
    };
    for (const auto& c : cases) {
        Settings(c.host, c.port, c.password);
        if (c.version)
            Motd(c.version);
        else
            fs::remove(std::string(kRoot) + "/#MOTD.ini");
        // Starts from online, so the 0 checked below has to come from this session and not from
        // the one before.
        gMasterServerOnline = 1;
        Check();
        EXPECT_EQ(gMasterServerOnline, 0) << c.name;
        EXPECT_EQ(gMasterServerMessage, c.message) << c.name;
    }
    // Offline, a track unload uploads nothing.
    gTrack = 1;
    // An upload is due only while online and while the program is not exiting. Both conditions are
    // switched here in turn, on a track other than the menu's.
    EXPECT_FALSE(MasterServerStatsUploadDue());
    Settings("127.0.0.1", server_->Port(), kPassword);
    Motd("v0.71");
    Check();
    EXPECT_TRUE(MasterServerStatsUploadDue());
    gExitRequest = 1;
    EXPECT_FALSE(MasterServerStatsUploadDue());
}

// Each upload downloads the rankings, merges one player and writes them back. Rows with equal
// values come out of every merge in reverse order: Carol's upload puts her above Bob at 20 kills
// each, and Alice's second one, which changes neither of them, swaps them back.
TEST_F(MasterServer, StatisticsAndRankingsKeepEveryPlayerWithTheirTieRules) {
    Start();
    Check();
    ASSERT_EQ(gMasterServerOnline, 1);
    // Track 2, class 1 and direction 0 choose both the lap record's slot and the server file
    // Records_LAPS_2_1_0.bin. gLapRecordSet is on for Alice's first upload only, so hers is the
    // one lap that goes up.
    gTrack = 2, gSpeedClass = 1, gTrackReverse = 0, gLapRecordSet = 1;
    gPlayerProfile.lapRecords[LapRecordIndex(2, 1, 0)] = 70.5f;
    Upload("Alice", 10, 5, 300);
    gLapRecordSet = 0;
    Upload("Bob", 20, 1, 900);
    Upload("Carol", 20, 5, 100);
    RankingTables kd = ServerRanking("Records_KD.bin", kRankingKD);
    EXPECT_STREQ(kd.names[0], "Carol"); // equal kills end in the reverse of their earlier order
    EXPECT_STREQ(kd.names[1], "Bob");
    Upload("Alice", 8, 6, 400); // fewer kills than her row: it stays

    kd = ServerRanking("Records_KD.bin", kRankingKD);
    EXPECT_STREQ(kd.names[0], "Bob"); // and every merge reverses them again
    EXPECT_STREQ(kd.names[1], "Carol");
    EXPECT_STREQ(kd.names[2], "Alice");
    // Alice's row keeps her best, 10 kills, although her latest upload said 8.
    EXPECT_EQ(kd.value1[2], 10);
    // The fourth place is empty: the second upload found Alice's row by name and made no new one.
    EXPECT_EQ(kd.names[3][0], '\0');
    const RankingTables wl = ServerRanking("Records_WL.bin", kRankingWL);
    EXPECT_STREQ(wl.names[0], "Alice");
    // Wins rose from 5 to 6, so unlike the kills this row was replaced, which also puts her ahead
    // of Carol's 5.
    EXPECT_EQ(wl.value1[0], 6);
    EXPECT_STREQ(wl.names[1], "Carol");
    const RankingTables time = ServerRanking("Records_PLAYTIME.bin", kRankingPlayTime);
    EXPECT_STREQ(time.names[0], "Bob");
    // The second value of the play time ranking is the level, which Upload() sets to 3 for
    // everyone.
    EXPECT_EQ(time.value2[0], 3);
    const RankingTables laps = ServerRanking("Records_LAPS_2_1_0.bin", kRankingLaps);
    EXPECT_STREQ(laps.names[0], "Alice");
    EXPECT_FLOAT_EQ(laps.lapTimes[0], 70.5f);

    const std::string stats = ReadFile(std::string(kRoot) + "/#teststats/live/sp_Alice.txt");
    EXPECT_NE(stats.find("PlayerName=Alice"), std::string::npos);
    // The statistics file, unlike the rankings, holds the latest upload, so the lower count of 8
    // replaces the 10.
    EXPECT_NE(stats.find("TotalKills=8"), std::string::npos);
    EXPECT_NE(stats.find("TrackName="), std::string::npos);
    EXPECT_EQ(stats.find("Ip"), std::string::npos); // no address of anyone
    EXPECT_TRUE(fs::exists(std::string(kRoot) + "/#teststats/live/sp_Bob.txt"));
    // Files go up under a temporary name; none of those names may be left once the sessions are
    // over.
    for (const std::string& f : ServedFiles())
        EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
    EXPECT_FALSE(fs::exists("drovane_res/settings/#Network/stats.txt"));

    // With this server state the statistics file gets the prefix mp_ in place of sp_.
    gNetServerState = 2;
    Upload("Dave", 1, 1, 1);
    EXPECT_TRUE(fs::exists(std::string(kRoot) + "/#teststats/live/mp_Dave.txt"));
}

// A ranking is written back only if it was first read whole. Otherwise the merge would start from
// an empty table, and the upload would wipe out every other player's row.
TEST_F(MasterServer, AFailedOrWrongSizedDownloadLeavesTheServersRankingUntouched) {
    RankingTables kd;
    RankingTablesClear(kd);
    for (const char* name : {"One", "Two", "Three"})
        RankingMerge(kd, static_cast<int32_t>(std::strlen(name)), 0, name, nullptr);
    ASSERT_TRUE(
        RankingFileWrite("served\\drovane_masterserver\\#records\\live\\Records_KD.bin", kRankingKD, kd));
    // 100 bytes is not the size of a ranking file, so this one downloads without trouble and is
    // refused afterwards.
    WriteFile(std::string(kRoot) + "/#records/live/Records_WL.bin", std::string(100, 'w'));
    const std::string kdBefore = ReadFile(std::string(kRoot) + "/#records/live/Records_KD.bin");
    Start("drovane_masterserver/#records"); // listed, but cannot be downloaded
    Check();
    ASSERT_EQ(gMasterServerOnline, 1);
    Upload("Intruder", 999, 999, 999);
    EXPECT_EQ(ReadFile(std::string(kRoot) + "/#records/live/Records_KD.bin"), kdBefore);
    EXPECT_EQ(ReadFile(std::string(kRoot) + "/#records/live/Records_WL.bin"), std::string(100, 'w'));
    // The statistics file needs nothing from the server beforehand, so it goes up even when both
    // rankings are left alone.
    EXPECT_TRUE(fs::exists(std::string(kRoot) + "/#teststats/live/sp_Intruder.txt"));

    // Readable again, the short WL file is still refused, and KD now merges.
    server_.reset();
    Start();
    // No new status check is needed: the game is still online from the one above, and Start() has
    // written the new server's port.
    Upload("Intruder", 999, 999, 999);
    EXPECT_EQ(ReadFile(std::string(kRoot) + "/#records/live/Records_WL.bin"), std::string(100, 'w'));
    const RankingTables merged = ServerRanking("Records_KD.bin", kRankingKD);
    EXPECT_STREQ(merged.names[0], "Intruder");
    EXPECT_STREQ(merged.names[1], "Three");
    // This merge turns the pair with 3 kills round once more, from One, Two to Two, One, so One
    // ends last behind Intruder and Three.
    EXPECT_STREQ(merged.names[3], "One");
}

// The player's name becomes part of a file name on the server. Characters that could form a path
// or end a command line each turn into an underscore, and no more than 15 characters of the name
// are used.
TEST_F(MasterServer, AHostilePlayerNameCannotLeaveTheStatisticsFolder) {
    Start();
    Check();
    ASSERT_EQ(gMasterServerOnline, 1);
    const std::set<std::string> before = ServedFiles();
    Upload("../../../x\r\nDELE /drovane_masterserver/#MOTD.ini", 1, 1, 1);
    Upload("/../#MOTD.ini", 1, 1, 1);
    EXPECT_TRUE(fs::exists(std::string(kRoot) + "/#MOTD.ini"));
    std::set<std::string> made;
    for (const std::string& f : ServedFiles())
        if (!before.count(f)) made.insert(f);
    // In the first name the nine characters of "../../../" give nine underscores, x stays, the
    // line break gives two more and DEL fills the 15. Comparing the complete set also rules out a
    // file anywhere else on the server.
    const std::set<std::string> expected = {
        std::string(kRoot) + "/#teststats/live/sp__________x__DEL.txt",
        std::string(kRoot) + "/#teststats/live/sp______MOTD_ini.txt",
        std::string(kRoot) + "/#records/live/Records_KD.bin",
        std::string(kRoot) + "/#records/live/Records_WL.bin",
        std::string(kRoot) + "/#records/live/Records_PLAYTIME.bin",
    };
    EXPECT_EQ(made, expected);
    // "[MOTD]" with its line end takes 8 characters and "release=" another 8, so an unchanged file
    // has the text at 16.
    EXPECT_EQ(ReadFile("served/drovane_masterserver/#MOTD.ini").find("Welcome"), 16u); // untouched
}

// The connection succeeds, so only the session's own time limit can end the wait for a greeting.
TEST_F(MasterServer, ASilentServerCostsNoMoreThanTheSessionTimeAndShutdownCutsItShort) {
    int port = 0;
    const int silent = SilentListener(port);
    ASSERT_GE(silent, 0);

    WriteFile("drovane_res/settings/masterserver.ini",
              "[MASTER SERVER]\nHost=127.0.0.1\nPort=" + std::to_string(port) + "\nSessionSeconds=1\n");
    auto start = std::chrono::steady_clock::now();
    Check();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)); // not the 10 s of one reply
    EXPECT_EQ(gMasterServerOnline, 0);
    EXPECT_EQ(gMasterServerMessage, "Master Server Offline");

    WriteFile("drovane_res/settings/masterserver.ini",
              "[MASTER SERVER]\nHost=127.0.0.1\nPort=" + std::to_string(port) + "\nSessionSeconds=60\n");
    MasterServerStatusCheck();
    // A second request while the first is still waiting; the shut-down has to deal with both.
    MasterServerStatusCheck();
    // Gives the session time to connect, so that the shut-down meets it in the middle of its wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    start = std::chrono::steady_clock::now();
    MasterServerShutdown();
    // Far below the session's 60 seconds, so the shut-down must have cut it short and not waited
    // it out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(MasterServerBusy());
    close(silent);
}

// Servers that log in but never answer QUIT, answer it with endless "221-" lines, or drip every
// reply: each status check ends within its session time (and is offline: no message of the day
// arrives), the next one as well, and a shut-down in the middle of a session ends it at once.
TEST_F(MasterServer, HostileServersCostNoMoreThanTheSessionTimeAndShutdownEndsThemAtOnce) {
    for (const char* mode : {"noquit", "quitlines", "drip"}) {
        ke2test::ScriptServer hostile("support/hostile_ftp_server.py", {mode});
        ASSERT_NE(hostile.Port(), 0);
        const std::string settings = "[MASTER SERVER]\nHost=127.0.0.1\nPort=" + std::to_string(hostile.Port());
        WriteFile("drovane_res/settings/masterserver.ini", settings + "\nSessionSeconds=2\n");
        // The second round shows that a session cut off by its time limit does not spoil the next
        // one.
        for (int session = 0; session < 2; ++session) {
            gMasterServerOnline = 1;
            const auto start = std::chrono::steady_clock::now();
            Check();
            // The session time of 2 seconds plus a margin for ending it.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500)) << mode;
            EXPECT_EQ(gMasterServerOnline, 0) << mode;
            EXPECT_EQ(gMasterServerMessage, "Master Server Offline") << mode;
        }
        WriteFile("drovane_res/settings/masterserver.ini", settings + "\nSessionSeconds=60\n");
        MasterServerStatusCheck();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto start = std::chrono::steady_clock::now();
        MasterServerShutdown();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500)) << mode;
        EXPECT_FALSE(MasterServerBusy());
    }
}

// The server's folder holds listings by other hosts, all but one of which must be passed over, and
// the game then adds, finds, skips and removes listings around them. `others` is the measure
// throughout: the game may add or remove its own listing and nothing else.
TEST_F(MasterServer, HostedGamesAreCheckedFoundAndNeverDelistedByAnotherPlayer) {
    ke2test::EchoServer echo; // this machine's external address
    ASSERT_NE(echo.Port(), 0);
    // Written before the network starts, so that the external address comes from the local echo
    // server; it ends up in this machine's listing.
    WriteFile("_res/settings/network.ini", "[NETWORK]\nEchoUrl=" + echo.Url("/") + "\n");
    iKestraneEngine2_Raknet_Init(nullptr);
    Start();
    const std::string games = std::string(kRoot) + "/#games/live/";
    // Builds the raw bytes of a listing file. `age` is in seconds and is taken off the current
    // time, so 3600 makes a listing an hour old.
    auto listing = [](const char* address, int players, int maxPlayers, int64_t age) {
        HostedGameFileRecord r{};
        std::snprintf(r.address, sizeof r.address, "%s", address);
        std::snprintf(r.port, sizeof r.port, "6001");
        std::snprintf(r.hostName, sizeof r.hostName, "Other");
        r.players = players;
        r.maxPlayers = maxPlayers;
        r.writtenTime = static_cast<uint32_t>(std::time(nullptr) - age);
        return std::string(reinterpret_cast<const char*>(&r), sizeof r);
    };
    // Each of the next five has one thing wrong: an address with a line break in it, a record cut
    // to 95 bytes, 7 of 8 places taken, an hour without a refresh, and a file name without the 16
    // hexadecimal digits. Only the sixth can be joined.
    WriteFile(games + "game_1111111111111111.bin", listing("1.2.3.4\r\nDELE x", 1, 8, 0));
    WriteFile(games + "game_2222222222222222.bin", listing("192.0.2.2", 1, 8, 0).substr(0, 95));
    WriteFile(games + "game_3333333333333333.bin", listing("192.0.2.3", 7, 8, 0));    // full
    WriteFile(games + "game_4444444444444444.bin", listing("192.0.2.4", 1, 8, 3600)); // abandoned
    WriteFile(games + "game_evil.bin", listing("192.0.2.5", 1, 8, 0));
    WriteFile(games + "game_abcdefabcdef0123.bin", listing("198.51.100.4", 2, 8, 5));
    const std::set<std::string> others = ServedFiles();

    std::snprintf(gPlayerName, sizeof gPlayerName, "Hoster");
    gNetPlayerCount = 1;
    MasterServerGameWrite();
    Settle();
    std::set<std::string> mine;
    for (const std::string& f : ServedFiles())
        if (!others.count(f)) mine.insert(f);
    ASSERT_EQ(mine.size(), 1u);
    const std::string own = *mine.begin();
    const std::string record = ReadFile(own);
    ASSERT_EQ(record.size(), sizeof(HostedGameFileRecord));
    HostedGameFileRecord r;
    // Copied out instead of cast, because the string's bytes need not be aligned for the record.
    std::memcpy(&r, record.data(), sizeof r);
    EXPECT_STREQ(r.address, "203.0.113.7");
    EXPECT_STREQ(r.hostName, "Hoster");
    EXPECT_EQ(r.players, 1);
    MasterServerGameWrite(); // again within the refresh time: nothing to do
    EXPECT_FALSE(MasterServerBusy());

    MasterServerGameFind();
    // The state changes at once, while the search itself runs in a session and reports in a later
    // frame.
    EXPECT_EQ(gGameSearchState, kGameSearchRunning);
    Settle();
    EXPECT_EQ(gGameSearchState, kGameSearchFound);
    EXPECT_EQ(gNetFoundGameAddress, "198.51.100.4");
    // That host could not be reached: this machine skips it; its listing stays for everyone else.
    MasterServerHostFailed();
    MasterServerGameFind();
    Settle();
    EXPECT_EQ(gGameSearchState, kGameSearchNoneFound); // its own listing is never a find
    EXPECT_EQ(gNetFoundGameAddress, "");
    EXPECT_EQ(gHostingRevoked, 0);

    // The game closed while hosting: the delisting still queued goes up before the program ends.
    MasterServerGameDelete();
    MasterServerShutdown();
    // The game's own listing is gone and every other file is still there, those passed over in the
    // search included.
    EXPECT_EQ(ServedFiles(), others);
    // Against a server that never answers, the exit waits a few seconds for it, no more.
    gNetPlayerCount = 1;
    MasterServerGameWrite();
    Settle();
    int port = 0;
    const int silent = SilentListener(port);
    ASSERT_GE(silent, 0);
    // The listing was just made on the real server, but its removal now goes to a port that never
    // answers, so the exit has to give up on it.
    Settings("127.0.0.1", port, kPassword);
    MasterServerGameDelete();
    const auto start = std::chrono::steady_clock::now();
    MasterServerShutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(MasterServerBusy());
    close(silent);
    // The removal never reached the real server, so the test takes the listing away itself.
    for (const std::string& f : ServedFiles())
        if (!others.count(f)) fs::remove(f);
    Settings("127.0.0.1", server_->Port(), kPassword);

    // The last rating lies past ten. Two different headings are expected to read 10 below, though
    // only one entry is 10, so the 11 is brought down to 10.
    const int ratings[7] = {10, 9, 8, 7, 6, 5, 11};
    MasterServerFeedbackUpload(ratings);
    MasterServerFeedbackUpload(ratings);
    Settle();
    std::vector<std::string> feedback;
    for (const auto& e : fs::directory_iterator(std::string(kRoot) + "/#feedback/live"))
        feedback.push_back(ReadFile(e.path().string()));
    ASSERT_EQ(feedback.size(), 2u); // one file each, never replacing
    // The order of directory entries is not fixed, but both files come from the same ratings and
    // player, so either will do.
    EXPECT_NE(feedback[0].find("Overall=10"), std::string::npos);
    EXPECT_NE(feedback[0].find("Difficulty=10"), std::string::npos);
    EXPECT_NE(feedback[0].find("PlayerName=Hoster"), std::string::npos);

    Settings("127.0.0.1", server_->Port(), "wrong");
    MasterServerGameFind();
    Settle();
    // A refused login counts as offline, which is told apart from a search that ran and found
    // nothing.
    EXPECT_EQ(gGameSearchState, kGameSearchOffline);
    iKestraneEngine2_Raknet_Exit();
}
