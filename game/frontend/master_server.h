// The master server: a plain FTP server holding the message of the day with the current version,
// the world rankings, every player's uploaded statistics, feedback and the hosted games. The game
// talks to it in short sessions on a worker thread of its own, each bounded in total time; what a
// session finds is applied on the main thread by MasterServerFrame, on a later frame.
//
// Where the server is and the account it uses are settings (drovane_res\settings\masterserver.ini,
// section "MASTER SERVER": Host, Port, User, Password, DownloadPage, ForumPage, SessionSeconds). With no host
// the game stays offline and touches no network.
#pragma once
#include <cstdint>
#include <string>

namespace drovane {

constexpr const char* kProgramVersion = "v0.71";
constexpr const char* kMasterServerSettingsFile = "drovane_res\\settings\\masterserver.ini";

struct MasterServerSettings {
    std::string host;
    int port = 21;
    std::string user = "root";
    std::string password = "pelican58";
    std::string downloadPage;
    std::string forumPage; // the feedback screen's invitation ends with it
    int sessionSeconds = 30; // the longest a whole session may take
};

MasterServerSettings MasterServerSettingsRead();

// The server was reached and runs this version (main thread only).
extern uint8_t gMasterServerOnline;
extern std::string gMasterServerMessage; // the message of the day, or why there is none
extern std::string gMasterServerVersion;

// The remote and local names of the master server's files.
struct MasterServerPaths {
    std::string folder, motd, records, stats, feedback, games;
    std::string localMotd, localStats, localFeedback, localGame;
};
extern MasterServerPaths gMasterServerPaths;

void MasterServerPathsInit();

// A player's name as it may appear in a remote file name: letters, digits, '-' and '_' (every
// other character becomes '_'), at most 15 of them; "" when nothing is left.
std::string MasterServerFileName(const char* playerName);

// Every track load: forgets the local copies and asks the server for its status, message of the
// day and rankings.
void MasterServerStatusCheck();
// Whether the track unload uploads the statistics: no exit pending, a race track, the server
// online and no network client running.
bool MasterServerStatsUploadDue();
// The player's statistics file and the rankings merged with the player's values.
void MasterServerStatsUpload();

// Main thread, every frame: applies what finished sessions found.
void MasterServerFrame();
// A session is queued or running, or its result waits for MasterServerFrame.
bool MasterServerBusy();
// Program end: drops queued sessions, cuts the running one short and waits for it; forgets this
// run's game listing.
void MasterServerShutdown();

} // namespace drovane

namespace drovane {

// Hosted games. A host lists its game as one file of its own, "#games/live/game_<id>.bin", where
// id is random per program run; it never writes or deletes any other file there. A search reads
// the listings, checks every one and takes the first open game. A failed connection only teaches
// this machine to skip that host: no player can delist or bar another.
#pragma pack(push, 1)
struct HostedGameFileRecord {
    char address[48]; // the host's external address, NUL-terminated
    char port[8];
    char hostName[16]; // the host player's name, at most 15 characters
    int32_t players;
    int32_t maxPlayers;
    int32_t gameMode;
    int32_t track;
    int32_t speedClass;
    uint32_t writtenTime; // seconds since 1970 (UTC) of the last refresh
};
#pragma pack(pop)
static_assert(sizeof(HostedGameFileRecord) == 96);

constexpr int kGameListingRefreshSeconds = 30;   // a host refreshes its listing at most this often
constexpr int kGameListingLifetimeSeconds = 600; // older listings are taken as abandoned

enum GameSearchState {
    kGameSearchIdle = 0,
    kGameSearchRunning = 1,
    kGameSearchFound = 2,     // gNetFoundGameAddress holds the game's address
    kGameSearchNoneFound = 3, // logged in, no open game: this machine may host
    kGameSearchOffline = 4,
};

extern int gGameSearchState;
extern std::string gNetFoundGameAddress;
// This machine may no longer host. Only this machine's own state sets it, never another's report.
extern uint8_t gHostingRevoked;

void MasterServerGameFind();
// Keeps this host's game listed: call every idle frame; it refreshes at most every 30 s.
void MasterServerGameWrite();
void MasterServerGameDelete();
// The found game could not be reached: later searches skip its address.
void MasterServerHostFailed();
// Removes the local copy of the last listing read or written.
void MasterServerGameFileRemove();

// Feedback: the seven ratings (0 to 10: overall, gameplay, performance, visuals, sound effects,
// music, difficulty) as an INI file uploaded under a name of its own in "#feedback/live", so one
// player's feedback never replaces another's.
void MasterServerFeedbackUpload(const int ratings[7]);

} // namespace drovane
