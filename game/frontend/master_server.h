// The master server: a plain FTP server holding the message of the day with the current version,
// the world rankings, every player's uploaded statistics, feedback and the hosted games. The game
// talks to it in short sessions on a worker thread of its own, each bounded in total time; what a
// session finds is applied on the main thread by MasterServerFrame, on a later frame.
//
// Where the server is and the account it uses are settings (drovane_res\settings\masterserver.ini,
// section "MASTER SERVER": Host, Port, User, Password, DownloadPage, SessionSeconds). With no host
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
// Program end: drops queued sessions, cuts the running one short and waits for it.
void MasterServerShutdown();

} // namespace drovane
