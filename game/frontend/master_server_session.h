// What every master-server session shares: the one worker thread that runs sessions in turn, the
// login with the configured account, the session's files in the local #Network folder, and the
// upload that replaces a remote file without a moment in which it is missing.
#pragma once
#include "frontend/master_server.h"
#include "ftp/ftp_client.h"

#include <functional>
#include <string>

namespace drovane {

// A session's work runs on the worker with a fresh client and returns what the main thread
// applies afterwards (may be empty).
using MasterServerApply = std::function<void()>;
using MasterServerJob = std::function<MasterServerApply(ftp::FtpClient&)>;

// A job queued `atExit` still runs at shut-down, within a few seconds.
void MasterServerQueue(MasterServerJob job, bool atExit = false);
void MasterServerSessionsFrame();
bool MasterServerSessionsBusy();
void MasterServerSessionsShutdown();

// Forgets this run's listing and the hosts that failed (with the sessions, at shut-down).
void MasterServerGamesReset();

// Connects and logs in; the whole session then ends by the settings' session time.
bool MasterServerLogIn(ftp::FtpClient& client, const MasterServerSettings& settings);
// A file of the local #Network folder (relative to the program folder).
std::string MasterServerLocalPath(const char* name);
void MasterServerLocalRemove(const std::string& relative);
void MasterServerNetworkFolderMake();
// Sixteen random hex digits: names that no other player's upload can share.
std::string MasterServerToken();
// The bytes go up under a name of this session's own, which is then renamed over the old file.
bool MasterServerUploadReplacing(ftp::FtpClient& client, const std::string& data, const std::string& remote);
// Text as one INI value: control characters (a line break would start a new key) become spaces.
std::string MasterServerIniValue(std::string text);
// Whether a folder listing (one name a line, maybe with its path) holds the name.
bool MasterServerListed(const std::string& listing, const std::string& name);

} // namespace drovane
