// The master server's hosted-game listings and feedback uploads.
#include "frontend/master_server.h"
#include "frontend/master_server_session.h"

#include "KestraneEngine2.h"
#include "KestraneEngine2_RakNet.h"
#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "frontend/rankings.h"
#include "frontend/settings_file.h"
#include "race/race_state.h"
#include "win32/files.h"
#include "win32/profile.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <set>
#include <sstream>
#include <vector>

namespace drovane {

// Finds, advertises and withdraws hosted games through small record files on an FTP server, and
// uploads feedback there as INI files. A search, a listing, a delisting or a feedback upload
// copies the settings and game state it needs and queues a job for the session worker. The search
// hands its result back as a callback that writes the two search globals when
// MasterServerSessionsFrame runs. The refresh timer, the listed flag and the failed hosts are kept
// between jobs. Queue order matters: a delisting runs after any listing upload queued before it.
int gGameSearchState = kGameSearchIdle;
std::string gNetFoundGameAddress;
uint8_t gHostingRevoked = 0;

namespace {

constexpr int kListingsRead = 32; // a search reads at most this many listings
const std::string kGamePort = "6001";

// This run's listing name.
const std::string& ListingName() {
    // The token is drawn once, so each refresh replaces the same remote file and the delisting
    // finds it.
    static const std::string name = "game_" + MasterServerToken() + ".bin";
    return name;
}

// The length check comes first, 5 + 16 + 4 = 25, so the fixed offsets 5 and 21 lie inside the
// name. It also turns away the temporary names of MasterServerUploadReplacing, which add a token
// and .tmp to a listing's name.
bool ListingNameValid(const std::string& name) {
    if (name.size() != 5 + 16 + 4 || name.compare(0, 5, "game_") != 0 || name.compare(21, 4, ".bin") != 0)
        return false;
    for (size_t i = 5; i < 21; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// A field's text when it ends inside the field and holds only the allowed characters.
bool FieldText(const char* field, size_t size, const char* allowed, std::string& out) {
    // The bytes come from a file on the server, so a terminator is not certain: strnlen stops at
    // the field's end, and n == size means none was found. An empty allowed list leaves letters
    // and digits only.
    const size_t n = strnlen(field, size);
    if (n == 0 || n == size) return false;
    for (size_t i = 0; i < n; ++i)
        if (!std::isalnum(static_cast<unsigned char>(field[i])) && !std::strchr(allowed, field[i]))
            return false;
    out.assign(field, n);
    return true;
}

// The address of an open, recent, well-formed listing, or "".
std::string OpenGameAddress(const HostedGameFileRecord& r, uint32_t now) {
    std::string address, port;
    if (!FieldText(r.address, sizeof r.address, ".-:", address) ||
        !FieldText(r.port, sizeof r.port, "", port))
        return "";
    const long portNumber = std::strtol(port.c_str(), nullptr, 10);
    if (portNumber < 1 || portNumber > 65535) return "";
    // With maxPlayers 8, a count of 6 is open (7 < 8) and 7 is full (8 >= 8).
    if (r.players < 0 || r.players + 1 >= r.maxPlayers) return ""; // full (one slot is the host's)
    // Signed 64-bit, because a writer's clock may be ahead: written at 1030 and read at 1000 gives
    // -30, where unsigned arithmetic would wrap to a huge age.
    const int64_t age = static_cast<int64_t>(now) - static_cast<int64_t>(r.writtenTime);
    if (age > kGameListingLifetimeSeconds || age < -kGameListingLifetimeSeconds) return "";
    return address;
}

double gLastListingWrite = -1e9;
// Set when a listing is queued, not when its upload succeeds, so a delisting is also sent after an
// upload that failed.
bool gListed = false;
std::set<std::string> gFailedHosts;

} // namespace

void MasterServerGamesReset() {
    gGameSearchState = kGameSearchIdle;
    gNetFoundGameAddress.clear();
    gLastListingWrite = -1e9;
    gListed = false;
    gFailedHosts.clear();
}

void MasterServerGameFind() {
    gGameSearchState = kGameSearchRunning;
    gNetFoundGameAddress.clear();
    const MasterServerSettings settings = MasterServerSettingsRead();
    // A copy, because the worker reads it while the main thread may add to gFailedHosts.
    const std::set<std::string> failed = gFailedHosts;
    MasterServerQueue([settings, failed](ftp::FtpClient& client) -> MasterServerApply {
        // Stays offline unless both the login and the folder listing succeed; only then can an
        // empty result mean that no game was found.
        int state = kGameSearchOffline;
        std::string found;
        std::string listing;
        if (MasterServerLogIn(client, settings) && client.List(gMasterServerPaths.games, listing)) {
            state = kGameSearchNoneFound;
            MasterServerNetworkFolderMake();
            const std::string local = GameFilePath(gMasterServerPaths.localGame.c_str());
            std::istringstream lines(listing);
            std::string line;
            for (int read = 0; found.empty() && read < kListingsRead && std::getline(lines, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                const std::string name =
                    line.substr(line.rfind('/') == std::string::npos ? 0 : line.rfind('/') + 1);
                if (!ListingNameValid(name) || name == ListingName()) continue;
                // Counted before the download, so unreadable listings use up the limit too;
                // foreign names and this run's own listing do not.
                ++read;
                HostedGameFileRecord r;
                if (!client.Retrieve(gMasterServerPaths.games + "/" + name, local, sizeof r) ||
                    GameFileRead(gMasterServerPaths.localGame.c_str(), &r, sizeof r) != sizeof r)
                    continue;
                const std::string address = OpenGameAddress(r, static_cast<uint32_t>(std::time(nullptr)));
                if (!address.empty() && !failed.count(address)) found = address;
            }
            if (!found.empty()) state = kGameSearchFound;
        }
        // Runs on the main thread from MasterServerSessionsFrame, so the two globals change
        // together and need no lock.
        return [state, found] {
            gGameSearchState = state;
            gNetFoundGameAddress = found;
        };
    });
}

void MasterServerGameWrite() {
    const double now = iTimeHighPrecision();
    if (gHostingRevoked || now - gLastListingWrite < kGameListingRefreshSeconds) return;
    gLastListingWrite = now;
    gListed = true;
    HostedGameFileRecord r;
    std::memset(&r, 0, sizeof r);
    // No terminator is copied: the zeroed record supplies it, and FieldText refuses a field
    // without one.
    std::memcpy(r.port, kGamePort.c_str(), kGamePort.size());
    RankingNameMake(gPlayerName, r.hostName);
    r.players = gNetPlayerCount;
    r.maxPlayers = iNetServerMaxClientCount();
    r.gameMode = gGameModeSelected;
    r.track = gTrackSelected;
    r.speedClass = gSpeedClass;
    const MasterServerSettings settings = MasterServerSettingsRead();
    MasterServerQueue([settings, r](ftp::FtpClient& client) mutable -> MasterServerApply {
        // The address query may take a while the first time: it runs here, not on a frame.
        const std::string address = iNetExternalIp();
        // Strictly shorter than the field, so at least one zero byte is left to end the address.
        if (!address.empty() && address.size() < sizeof r.address && MasterServerLogIn(client, settings)) {
            std::memcpy(r.address, address.c_str(), address.size());
            // Stamped at upload time; waiting in the queue or for the address query does not age
            // the listing.
            r.writtenTime = static_cast<uint32_t>(std::time(nullptr));
            GameFileWrite(gMasterServerPaths.localGame.c_str(), &r, sizeof r);
            MasterServerUploadReplacing(client, std::string(reinterpret_cast<const char*>(&r), sizeof r),
                                        gMasterServerPaths.games + "/" + ListingName());
        }
        return {};
    });
}

void MasterServerGameDelete() {
    if (!gListed) return;
    gListed = false;
    gLastListingWrite = -1e9; // a new listing goes up at once
    const MasterServerSettings settings = MasterServerSettingsRead();
    MasterServerQueue([settings](ftp::FtpClient& client) -> MasterServerApply {
        if (MasterServerLogIn(client, settings))
            client.Delete(gMasterServerPaths.games + "/" + ListingName());
        return {};
    }, true); // a listing left behind would send players to a host that is gone
}

void MasterServerHostFailed() {
    if (!gNetFoundGameAddress.empty()) gFailedHosts.insert(gNetFoundGameAddress);
}

void MasterServerGameFileRemove() {
    MasterServerLocalRemove(gMasterServerPaths.localGame);
}

void MasterServerFeedbackUpload(const int ratings[7]) {
    static const char* const keys[7] = {"Overall", "Gameplay", "Performance", "Visuals",
                                        "SoundFX", "Music",    "Difficulty"};
    std::vector<std::pair<std::string, std::string>> values;
    // Ratings are held to 0..10: -3 is sent as 0 and 12 as 10.
    for (int i = 0; i < 7; ++i)
        values.emplace_back(keys[i], std::to_string(ratings[i] < 0 ? 0 : ratings[i] > 10 ? 10 : ratings[i]));
    const std::string player = MasterServerIniValue(gPlayerName);
    const std::string level = std::to_string(gPlayerProfile.level);
    std::string fileName = MasterServerFileName(gPlayerName);
    if (fileName.empty()) fileName = "Player";
    const std::string remote =
        gMasterServerPaths.feedback + "/fb_" + fileName + "_" + MasterServerToken() + ".ini";
    const MasterServerSettings settings = MasterServerSettingsRead();
    // Captured by value: the job runs later, when the profile may have changed and this call's
    // locals are gone.
    MasterServerQueue([=](ftp::FtpClient& client) -> MasterServerApply {
        const std::string local = GameFilePath(gMasterServerPaths.localFeedback.c_str());
        // WritePrivateProfileStringA changes keys in an existing file, so a leftover file would
        // carry its old keys into this upload.
        MasterServerLocalRemove(gMasterServerPaths.localFeedback);
        if (local.empty() || !MasterServerLogIn(client, settings)) return {};
        MasterServerNetworkFolderMake();
        for (const auto& [key, value] : values)
            WritePrivateProfileStringA("FEEDBACK", key.c_str(), value.c_str(), local.c_str());
        WritePrivateProfileStringA("PLAYER", "PlayerName", player.c_str(), local.c_str());
        WritePrivateProfileStringA("PLAYER", "PlayerLevel", level.c_str(), local.c_str());
        WritePrivateProfileStringA("GAME", "Version", kProgramVersion, local.c_str());
        std::string bytes;
        if (win32::ReadWholeFile(local.c_str(), bytes)) MasterServerUploadReplacing(client, bytes, remote);
        MasterServerLocalRemove(gMasterServerPaths.localFeedback);
        return {};
    });
}

} // namespace drovane
