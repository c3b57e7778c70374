// A throw-away FTP server for one test (tests/support/ftp_server.py, pyftpdlib on 127.0.0.1).
#pragma once
#include "support/script_server.h"

namespace ke2test {

class FtpServer : public ScriptServer {
  public:
    // Serves root (a native folder) to user / password; files under noReadDir (relative to
    // root) cannot be downloaded.
    FtpServer(const std::string& root, const std::string& user, const std::string& password,
              const std::string& noReadDir = "")
        : ScriptServer("support/ftp_server.py",
                       noReadDir.empty() ? std::vector<std::string>{root, user, password}
                                         : std::vector<std::string>{root, user, password, noReadDir}) {}
};

} // namespace ke2test
