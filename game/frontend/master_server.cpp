#include "frontend/master_server.h"

#include "KestraneEngine2.h"
#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "frontend/race_names.h"
#include "frontend/rankings.h"
#include "frontend/settings_file.h"
#include "ftp/ftp_client.h"
#include "race/race_state.h"
#include "win32/files.h"
#include "win32/profile.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace drovane {

uint8_t gMasterServerOnline = 0;
std::string gMasterServerMessage;
std::string gMasterServerVersion;
MasterServerPaths gMasterServerPaths;

namespace {

constexpr const char* kNetworkFolder = "drovane_res\\settings\\#Network\\";
constexpr const char* kOffline = "Master Server Offline";
constexpr int64_t kMotdLimit = 64 * 1024;

std::string Local(const char* name) {
    return std::string(kNetworkFolder) + name;
}

// One session's work: it runs on the worker with a logged-out client and returns what the main
// thread applies afterwards.
using Apply = std::function<void()>;
using Job = std::function<Apply(ftp::FtpClient&)>;

// The worker thread and its queue. One session at a time, in the order asked.
class SessionRunner {
  public:
    ~SessionRunner() { Shutdown(); }

    void Queue(Job job) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!worker_.joinable()) {
            stop_ = false;
            worker_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

    void Frame() {
        std::deque<Apply> done;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done.swap(done_);
        }
        for (Apply& apply : done)
            if (apply) apply();
    }

    bool Busy() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !jobs_.empty() || running_ || !done_.empty();
    }

    void Shutdown() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            jobs_.clear();
            if (current_) current_->Cancel();
            wake_.notify_one();
        }
        if (worker_.joinable()) worker_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        done_.clear();
    }

  private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            ftp::FtpClient client;
            current_ = &client;
            running_ = true;
            lock.unlock();
            Apply apply = job(client);
            client.Quit();
            lock.lock();
            current_ = nullptr;
            running_ = false;
            done_.push_back(std::move(apply));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::deque<Apply> done_;
    std::thread worker_;
    ftp::FtpClient* current_ = nullptr;
    bool running_ = false;
    bool stop_ = false;
};

SessionRunner gSessions;

bool LogIn(ftp::FtpClient& client, const MasterServerSettings& s) {
    client.DeadlineSet(ftp::FtpClient::Clock::now() + std::chrono::seconds(s.sessionSeconds));
    return client.Connect(s.host, s.port) && client.Login(s.user, s.password, "");
}

void RemoveLocal(const std::string& relative) {
    const std::string path = GameFilePath(relative.c_str());
    if (!path.empty()) std::remove(path.c_str());
}

void MakeNetworkFolder() {
    std::error_code ec;
    std::filesystem::create_directories(GameFilePath(Local("x").c_str()), ec);
    std::filesystem::remove(GameFilePath(Local("x").c_str()), ec);
}

struct RankingFile {
    int kind;
    int track, speedClass, reverse;
    std::string name;  // the remote file's name in the records folder
    std::string local; // its local copy
};

RankingFile Ranking(int kind, int track = 0, int speedClass = 0, int reverse = 0) {
    RankingFile f{kind, track, speedClass, reverse, "", RankingLocalPath(kind, track, speedClass, reverse)};
    const size_t slash = f.local.rfind('\\');
    if (slash != std::string::npos) f.name = f.local.substr(slash + 1);
    return f;
}

// The rankings the status check downloads: the three tables, then the lap tables of the race
// tracks (the menu track has none).
std::vector<RankingFile> AllRankings() {
    std::vector<RankingFile> all = {Ranking(kRankingKD), Ranking(kRankingWL), Ranking(kRankingPlayTime)};
    for (int t = 1; t <= 3; ++t)
        for (int c = 0; c < 4; ++c)
            for (int d = 0; d < 2; ++d)
                all.push_back(Ranking(kRankingLaps, t, c, d));
    return all;
}

std::string UploadToken() {
    std::random_device random;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", random(), random());
    return text;
}

// Replaces the remote file without a moment in which it is missing or half written: the bytes
// go up under a name of this session's own, which is then renamed over the old file.
bool UploadReplacing(ftp::FtpClient& client, const std::string& data, const std::string& remote) {
    const std::string temporary = remote + "." + UploadToken() + ".tmp";
    if (client.Store(data, temporary) && client.Rename(temporary, remote)) return true;
    client.Delete(temporary);
    return false;
}

bool Listed(const std::string& listing, const std::string& name) {
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == name ||
            (line.size() > name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0 &&
             line[line.size() - name.size() - 1] == '/'))
            return true;
    }
    return false;
}

std::string ProfileText(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' '; // one value, one line
    return text;
}

// What the statistics upload needs, taken on the main thread when it is asked for.
struct StatsSnapshot {
    MasterServerSettings settings;
    bool online;
    std::string playerName, fileName, remoteStats;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> ini;
    int32_t kills, deaths, wins, losses, playTime, level;
    bool lapRecord;
    RankingFile lapRanking;
    float lapTime;
};

StatsSnapshot TakeStatsSnapshot() {
    StatsSnapshot s;
    s.settings = MasterServerSettingsRead();
    s.online = gMasterServerOnline != 0;
    s.playerName = gPlayerName;
    s.fileName = MasterServerFileName(gPlayerName);
    const bool network = gNetServerState != 0 || gNetClientState != 0;
    s.remoteStats = gMasterServerPaths.stats + (network ? "/mp_" : "/sp_") + s.fileName + ".txt";
    const PlayerProfileRecord& p = gPlayerProfile;
    s.kills = p.kills;
    s.deaths = p.deaths;
    s.wins = p.wins;
    s.losses = p.losses;
    s.playTime = p.playTime;
    s.level = p.level;
    const int lapIndex = LapRecordIndex(gTrack, gSpeedClass, gTrackReverse);
    s.lapRecord = gLapRecordSet && lapIndex >= 0;
    s.lapRanking = Ranking(kRankingLaps, gTrack, gSpeedClass, gTrackReverse);
    s.lapTime = lapIndex >= 0 ? p.lapRecords[lapIndex] : kNoLapTime;

    auto d = [](long long v) { return std::to_string(v); };
    auto f = [](const char* format, double v) {
        char text[64];
        std::snprintf(text, sizeof text, format, v);
        return std::string(text);
    };
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    const RaceNamesRecord& n = gRaceNames;
    // No address of this machine or of any server: the file is readable by every player.
    s.ini = {
        {"NETWORK", {{"TotalClients", d(gNetPlayerCount)}}},
        {"GAMETYPE",
         {{"GameMode", n.gameMode},
          {"TrackName", n.track},
          {"TrackReverse", n.direction},
          {"SpeedClass", n.speedClass}}},
        {"AI", {{"Difficulty", n.difficulty}, {"Total", d(gAICount)}}},
        {"PLAYER",
         {{"PlayerName", ProfileText(gPlayerName)},
          {"PlayerLevel", d(p.level)},
          {"CameraPreference", n.cameraPreset}}},
        {"STATS",
         {{"TotalPlayTime", d(p.playTime)},
          {"TotalKills", d(p.kills)},
          {"TotalDeaths", d(p.deaths)},
          {"BikeColour", f("%0.0f", gBikeColourHue)},
          {"MenuColour", d(gMenuColourIndex)}}},
        {"GFX",
         {{"Resolution", d(iDisplayWidth()) + " x " + d(iDisplayHeight())},
          {"gGlowEnable", b(gGlowEnable)},
          {"gDoFEnable", b(gDoFEnable)},
          {"gBlurEnable", b(gBlurEnable)},
          {"gFxaaEnable", b(gFxaaEnable)},
          {"OptimiserBypass", b(gOptimiserBypass)},
          {"MultiThreading", b(DROVANE_MULTITHREADING != 0)}}},
        {"SOUND", {{"gVolumeFx", f("%0.2f", gVolumeFx)}, {"gVolumeMusic", f("%0.2f", gVolumeMusic)}}},
    };
    return s;
}

// Downloads a ranking, merges the player's values and puts it back. A ranking the server has is
// merged only when its whole file arrived; one it lacks starts empty. Anything else leaves the
// server's file as it was.
void RankingUpload(ftp::FtpClient& client, const std::string& listing, const RankingFile& file,
                   const std::function<void(RankingTables&)>& merge) {
    RankingTables tables;
    RankingTablesClear(tables);
    const std::string remote = gMasterServerPaths.records + "/" + file.name;
    const std::string local = GameFilePath(file.local.c_str());
    RemoveLocal(file.local);
    if (Listed(listing, file.name)) {
        const int64_t size = static_cast<int64_t>(RankingFileSize(file.kind));
        if (!client.Retrieve(remote, local, size) || !RankingFileRead(file.local.c_str(), file.kind, tables))
            return;
    }
    merge(tables);
    std::string bytes;
    if (!win32::ReadWholeFile(local.c_str(), bytes) || bytes.size() != RankingFileSize(file.kind)) return;
    UploadReplacing(client, bytes, remote);
}

Apply StatsUploadSession(ftp::FtpClient& client, const StatsSnapshot& s) {
    const std::string localStats = gMasterServerPaths.localStats;
    RemoveLocal(localStats);
    if (s.fileName.empty() || !LogIn(client, s.settings)) return {};
    MakeNetworkFolder();
    const std::string statsPath = GameFilePath(localStats.c_str());
    for (const auto& [section, keys] : s.ini)
        for (const auto& [key, value] : keys)
            WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), statsPath.c_str());
    std::string stats;
    if (win32::ReadWholeFile(statsPath.c_str(), stats)) UploadReplacing(client, stats, s.remoteStats);

    if (s.online) {
        std::string listing;
        if (client.List(gMasterServerPaths.records, listing)) {
            const std::string& name = s.playerName;
            RankingUpload(client, listing, Ranking(kRankingKD), [&](RankingTables& t) {
                RankingMerge(t, s.kills, s.deaths, name.c_str(), Ranking(kRankingKD).local.c_str());
            });
            RankingUpload(client, listing, Ranking(kRankingWL), [&](RankingTables& t) {
                RankingMerge(t, s.wins, s.losses, name.c_str(), Ranking(kRankingWL).local.c_str());
            });
            RankingUpload(client, listing, Ranking(kRankingPlayTime), [&](RankingTables& t) {
                RankingMerge(t, s.playTime, s.level, name.c_str(), Ranking(kRankingPlayTime).local.c_str());
            });
            if (s.lapRecord && !s.lapRanking.name.empty())
                RankingUpload(client, listing, s.lapRanking, [&](RankingTables& t) {
                    LapRankingMerge(t, s.lapTime, name.c_str(), s.lapRanking.local.c_str());
                });
        }
    }
    RemoveLocal(localStats);
    return {};
}

struct StatusResult {
    bool online = false;
    bool versionRead = false;
    std::string message, version;
};

StatusResult StatusSession(ftp::FtpClient& client, const MasterServerSettings& settings) {
    StatusResult r;
    const MasterServerPaths& p = gMasterServerPaths;
    RemoveLocal(p.localMotd);
    for (const RankingFile& f : AllRankings())
        RemoveLocal(f.local);
    if (!LogIn(client, settings)) return r;
    r.online = true;
    MakeNetworkFolder();
    std::string listing;
    client.List(p.folder, listing);
    const std::string motd = GameFilePath(p.localMotd.c_str());
    if (client.Retrieve(p.motd, motd, kMotdLimit)) {
        char text[261];
        GetPrivateProfileStringA("MOTD", "release", "File Error release MOTD", text, sizeof text,
                                 motd.c_str());
        r.message = text;
        GetPrivateProfileStringA("VERSION", "release", "File Error debug VERSION", text, sizeof text,
                                 motd.c_str());
        r.version = text;
        r.versionRead = true;
        if (r.version != kProgramVersion) r.online = false;
    }
    if (r.online)
        for (const RankingFile& f : AllRankings())
            client.Retrieve(p.records + "/" + f.name, GameFilePath(f.local.c_str()),
                            static_cast<int64_t>(RankingFileSize(f.kind)));
    return r;
}

} // namespace

MasterServerSettings MasterServerSettingsRead() {
    MasterServerSettings s;
    const std::string path = GameFilePath(kMasterServerSettingsFile);
    if (path.empty()) return s;
    const char* section = "MASTER SERVER";
    char text[260];
    auto read = [&](const char* key, std::string& value) {
        GetPrivateProfileStringA(section, key, value.c_str(), text, sizeof text, path.c_str());
        value = text;
    };
    read("Host", s.host);
    read("User", s.user);
    read("Password", s.password);
    read("DownloadPage", s.downloadPage);
    s.port = static_cast<int>(GetPrivateProfileIntA(section, "Port", s.port, path.c_str()));
    s.sessionSeconds =
        static_cast<int>(GetPrivateProfileIntA(section, "SessionSeconds", s.sessionSeconds, path.c_str()));
    if (s.sessionSeconds < 1 || s.sessionSeconds > 300) s.sessionSeconds = 30;
    return s;
}

void MasterServerPathsInit() {
    MasterServerPaths& p = gMasterServerPaths;
    p.folder = "/drovane_masterserver";
    p.motd = p.folder + "/#MOTD.ini";
    p.records = p.folder + "/#records/live";
    p.stats = p.folder + "/#teststats/live";
    p.feedback = p.folder + "/#feedback/live";
    p.games = p.folder + "/#games/live";
    p.localMotd = Local("#MOTD.ini");
    p.localStats = Local("stats.txt");
    p.localFeedback = Local("feedback.ini");
    p.localGame = Local("game.bin");
}

namespace {
const bool kPathsReady = (MasterServerPathsInit(), true);
} // namespace

std::string MasterServerFileName(const char* playerName) {
    std::string name;
    for (size_t i = 0; playerName[i] && name.size() < kRankingNameLength; ++i) {
        const char c = playerName[i];
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_';
        name += safe ? c : '_';
    }
    return name;
}

void MasterServerStatusCheck() {
    gMasterServerOnline = 0;
    const MasterServerSettings settings = MasterServerSettingsRead();
    gSessions.Queue([settings](ftp::FtpClient& client) -> Apply {
        const StatusResult r = StatusSession(client, settings);
        return [r, page = settings.downloadPage] {
            gMasterServerOnline = r.online ? 1 : 0;
            if (r.versionRead) gMasterServerVersion = r.version;
            gMasterServerMessage = r.message;
            if (!r.online) {
                gMasterServerMessage = kOffline;
                // Only a version the server actually gave can make this copy out of date.
                if (r.versionRead && r.version != kProgramVersion)
                    gMasterServerMessage = "This version of Drovane is out of Date. Please update " + page;
            }
        };
    });
}

bool MasterServerStatsUploadDue() {
    return !gExitRequest && gTrack > 0 && gMasterServerOnline && gNetClientState == 0;
}

void MasterServerStatsUpload() {
    const StatsSnapshot snapshot = TakeStatsSnapshot();
    gSessions.Queue([snapshot](ftp::FtpClient& client) { return StatsUploadSession(client, snapshot); });
}

void MasterServerFrame() {
    gSessions.Frame();
}

bool MasterServerBusy() {
    return gSessions.Busy();
}

void MasterServerShutdown() {
    gSessions.Shutdown();
}

} // namespace drovane
