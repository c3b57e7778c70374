// Starts tests/network/echo_server.py for one test and stops it when it goes out of scope.
#pragma once
#include <string>

#include "support/script_server.h"

namespace ke2test {

class EchoServer {
  public:
    EchoServer() : server_("network/echo_server.py", {}) {}
    // Answers with `address` as the caller's address.
    explicit EchoServer(const std::string& address) : server_("network/echo_server.py", {address}) {}
    int Port() const { return server_.Port(); } // 0 when the server did not start
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }

  private:
    ScriptServer server_;
};

} // namespace ke2test
