// The master server's status check and statistics upload with the ranking merges.
#include "frontend/master_server.h"
#include "frontend/master_server_session.h"

#include "KestraneEngine2.h"
#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "frontend/race_names.h"
#include "frontend/rankings.h"
#include "frontend/settings_file.h"
#include "race/race_state.h"
#include "win32/files.h"
#include "win32/profile.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace drovane {

// Builds the master server's jobs and turns their outcomes into game state, while the queueing and
// the worker thread belong to the session functions it calls. Each job copies what it needs on the
// main thread, runs its FTP steps against that copy, and returns a function that MasterServerFrame
// later applies. The status check replaces the local rankings and decides whether the server
// counts as online; the statistics upload depends on that decision. Local files are the meeting
// point of both jobs: downloads, INI calls and ranking merges all pass through them.
uint8_t gMasterServerOnline = 0;
std::string gMasterServerMessage;
std::string gMasterServerVersion;
// Sessions read these paths on the worker thread without a lock, so they must not be reassigned
// while a session is queued or running.
MasterServerPaths gMasterServerPaths;

namespace {

constexpr const char* kOffline = "Master Server Offline";
constexpr int64_t kMotdLimit = 64 * 1024;

// One ranking table on both sides. Track, class and direction matter only for lap tables and stay
// 0 for the other kinds.
struct RankingFile {
    int kind;
    int track, speedClass, reverse;
    std::string name;  // the remote file's name in the records folder
    std::string local; // its local copy
};

RankingFile Ranking(int kind, int track = 0, int speedClass = 0, int reverse = 0) {
    RankingFile f{kind, track, speedClass, reverse, "", RankingLocalPath(kind, track, speedClass, reverse)};
    // The remote name is the part after the last backslash: "a\b.dat" gives "b.dat". A path
    // without a backslash leaves the name empty, and StatsUploadSession then skips that lap table.
    const size_t slash = f.local.rfind('\\');
    if (slash != std::string::npos) f.name = f.local.substr(slash + 1);
    return f;
}

// The rankings the status check downloads: the three tables, then the lap tables of the race
// tracks (the menu track has none).
std::vector<RankingFile> AllRankings() {
    std::vector<RankingFile> all = {Ranking(kRankingKD), Ranking(kRankingWL), Ranking(kRankingPlayTime)};
    // 3 tracks x 4 speed classes x 2 directions make 24 lap tables, 27 files with the three above.
    for (int t = 1; t <= 3; ++t)
        for (int c = 0; c < 4; ++c)
            for (int d = 0; d < 2; ++d)
                all.push_back(Ranking(kRankingLaps, t, c, d));
    return all;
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

// Everything is copied by value, the race names included, so the queued session is unaffected when
// the profile or the track changes before it runs.
StatsSnapshot TakeStatsSnapshot() {
    StatsSnapshot s;
    s.settings = MasterServerSettingsRead();
    s.online = gMasterServerOnline != 0;
    s.playerName = gPlayerName;
    s.fileName = MasterServerFileName(gPlayerName);
    // Hosting and joining both count as network play. A player "Rex" racing alone gets a remote
    // file ending in "/sp_Rex.txt", on a network "/mp_Rex.txt", so the two never replace each
    // other.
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
    // A negative index means this race has no slot in lapRecords. It must not reach the array, so
    // the lap time falls back to kNoLapTime and lapRecord stays false, which keeps the lap merge
    // from running.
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
         {{"PlayerName", MasterServerIniValue(gPlayerName)},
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
          {"MultiThreading", b(MultiThreading != 0)}}},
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
    // The merged file is read back from this path below. A copy left from an earlier download
    // could otherwise be uploaded as if it were the merge's result.
    MasterServerLocalRemove(file.local);
    if (MasterServerListed(listing, file.name)) {
        const int64_t size = static_cast<int64_t>(RankingFileSize(file.kind));
        if (!client.Retrieve(remote, local, size) || !RankingFileRead(file.local.c_str(), file.kind, tables))
            return;
    }
    // The callback must also write the merged tables to file.local, since only that file is
    // uploaded; the tables in memory are dropped on return.
    merge(tables);
    std::string bytes;
    // A ranking file has one fixed size per kind, so a missing or partly written result is caught
    // here and the server keeps its old file.
    if (!win32::ReadWholeFile(local.c_str(), bytes) || bytes.size() != RankingFileSize(file.kind)) return;
    MasterServerUploadReplacing(client, bytes, remote);
}

// Runs on the worker thread. The returned function is empty because an upload changes nothing in
// the game's state. A player without a usable file name is turned away before any login.
MasterServerApply StatsUploadSession(ftp::FtpClient& client, const StatsSnapshot& s) {
    const std::string localStats = gMasterServerPaths.localStats;
    // WritePrivateProfileStringA edits an existing file key by key, so a leftover file would carry
    // its old keys into the new upload.
    MasterServerLocalRemove(localStats);
    if (s.fileName.empty() || !MasterServerLogIn(client, s.settings)) return {};
    MasterServerNetworkFolderMake();
    const std::string statsPath = GameFilePath(localStats.c_str());
    for (const auto& [section, keys] : s.ini)
        for (const auto& [key, value] : keys)
            WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), statsPath.c_str());
    std::string stats;
    if (win32::ReadWholeFile(statsPath.c_str(), stats))
        MasterServerUploadReplacing(client, stats, s.remoteStats);

    if (s.online) {
        std::string listing;
        // Without a listing the rankings must be left alone: RankingUpload takes an unlisted table
        // as absent and would start it empty, replacing the one on the server.
        if (client.List(gMasterServerPaths.records, listing)) {
            const char* name = s.playerName.c_str();
            const struct {
                int kind;
                int32_t value1, value2;
            } tables[] = {{kRankingKD, s.kills, s.deaths},
                          {kRankingWL, s.wins, s.losses},
                          {kRankingPlayTime, s.playTime, s.level}};
            for (const auto& r : tables) {
                const RankingFile file = Ranking(r.kind);
                RankingUpload(client, listing, file, [&](RankingTables& t) {
                    RankingMerge(t, r.value1, r.value2, name, file.local.c_str());
                });
            }
            // The lap table is merged only when a record was set, unlike the three tables above,
            // which are merged on every upload.
            if (s.lapRecord && !s.lapRanking.name.empty())
                RankingUpload(client, listing, s.lapRanking, [&](RankingTables& t) {
                    LapRankingMerge(t, s.lapTime, name, s.lapRanking.local.c_str());
                });
        }
    }
    MasterServerLocalRemove(localStats);
    return {};
}

// Carries the session's findings from the worker to the main thread. The defaults describe a
// failed login: offline, with no version read.
struct StatusResult {
    bool online = false;
    bool versionRead = false;
    std::string message, version;
};

StatusResult StatusSession(ftp::FtpClient& client, const MasterServerSettings& settings) {
    StatusResult r;
    const MasterServerPaths& p = gMasterServerPaths;
    // The old copies go before the login, so a failed check leaves no outdated message or rankings
    // behind.
    MasterServerLocalRemove(p.localMotd);
    for (const RankingFile& f : AllRankings())
        MasterServerLocalRemove(f.local);
    if (!MasterServerLogIn(client, settings)) return r;
    // Only provisional: a failed message download or a differing version below sets it back to
    // false.
    r.online = true;
    MasterServerNetworkFolderMake();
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
    } else {
        r.online = false; // a server that cannot give its message of the day is not taken as online
    }
    // A failed ranking download is passed over: the loop goes on with the next table and the
    // server still counts as online.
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
    // The current value doubles as the default, so a key missing from the file keeps what the
    // struct was initialised with. Values are cut at 259 characters.
    auto read = [&](const char* key, std::string& value) {
        GetPrivateProfileStringA(section, key, value.c_str(), text, sizeof text, path.c_str());
        value = text;
    };
    read("Host", s.host);
    read("User", s.user);
    read("Password", s.password);
    read("DownloadPage", s.downloadPage);
    read("ForumPage", s.forumPage);
    s.port = static_cast<int>(GetPrivateProfileIntA(section, "Port", s.port, path.c_str()));
    s.sessionSeconds =
        static_cast<int>(GetPrivateProfileIntA(section, "SessionSeconds", s.sessionSeconds, path.c_str()));
    // An out-of-range time returns to 30 instead of the nearest bound: 0 and 301 both become 30.
    if (s.sessionSeconds < 1 || s.sessionSeconds > 300) s.sessionSeconds = 30;
    return s;
}

void MasterServerPathsInit() {
    MasterServerPaths& p = gMasterServerPaths;
    // Must be set first, as the remote paths below are built from it.
    p.folder = "/drovane_masterserver";
    p.motd = p.folder + "/#MOTD.ini";
    p.records = p.folder + "/#records/live";
    p.stats = p.folder + "/#teststats/live";
    p.feedback = p.folder + "/#feedback/live";
    p.games = p.folder + "/#games/live";
    p.localMotd = MasterServerLocalPath("#MOTD.ini");
    p.localStats = MasterServerLocalPath("stats.txt");
    p.localFeedback = MasterServerLocalPath("feedback.ini");
    p.localGame = MasterServerLocalPath("game.bin");
}

namespace {
// Fills the paths during static initialisation. gMasterServerPaths is defined earlier in the same
// file and is therefore already constructed; moving it below this line would break that.
const bool kPathsReady = (MasterServerPathsInit(), true);
} // namespace

std::string MasterServerFileName(const char* playerName) {
    std::string name;
    for (size_t i = 0; playerName[i] && name.size() < kRankingNameLength; ++i) {
        const char c = playerName[i];
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_';
        // Characters are replaced, not dropped, so only an empty name gives an empty result: "Al
        // B!" becomes "Al_B_".
        name += safe ? c : '_';
    }
    return name;
}

void MasterServerStatusCheck() {
    // Cleared at once rather than when the result arrives, so no statistics upload is due until
    // this check has been applied.
    gMasterServerOnline = 0;
    const MasterServerSettings settings = MasterServerSettingsRead();
    MasterServerQueue([settings](ftp::FtpClient& client) -> MasterServerApply {
        const StatusResult r = StatusSession(client, settings);
        // This inner function runs on the main thread and owns copies of the result and the page,
        // because the session's own variables are gone by then.
        return [r, page = settings.downloadPage] {
            gMasterServerOnline = r.online ? 1 : 0;
            if (r.versionRead) gMasterServerVersion = r.version;
            // The server's message stands only if the check ended online; otherwise the lines
            // below overwrite it with the offline or the update text.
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
    // A network host may upload, a joined client may not. The online flag is the one from the last
    // applied status check.
    return !gExitRequest && gTrack > 0 && gMasterServerOnline && gNetClientState == 0;
}

void MasterServerStatsUpload() {
    // Taken here, before queueing, because the lambda runs on the worker thread, where the profile
    // and race globals must not be read.
    const StatsSnapshot snapshot = TakeStatsSnapshot();
    MasterServerQueue([snapshot](ftp::FtpClient& client) { return StatsUploadSession(client, snapshot); });
}

void MasterServerFrame() {
    MasterServerSessionsFrame();
}

bool MasterServerBusy() {
    return MasterServerSessionsBusy();
}

void MasterServerShutdown() {
    // Sessions end first, so none is still running when the game listing is reset.
    MasterServerSessionsShutdown();
    MasterServerGamesReset();
}

} // namespace drovane
