// Starts tests/network/echo_server.py for one test and stops it when it goes out of scope.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace ke2test {

class EchoServer {
  public:
    EchoServer() {
        // Beside this header; KE2_SOURCE_DIR names the source tree when the build moved.
        std::string script = __FILE__;
        script = script.substr(0, script.find_last_of('/') + 1) + "echo_server.py";
        if (const char* src = std::getenv("KE2_SOURCE_DIR"))
            script = std::string(src) + "/tests/network/echo_server.py";
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        char* argv[] = {const_cast<char*>("python3"), script.data(), nullptr};
        if (posix_spawnp(&pid_, "python3", &fa, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        std::string line;
        char c;
        while (pid_ > 0 && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        port_ = std::atoi(line.c_str());
    }
    ~EchoServer() {
        if (stdin_ >= 0) close(stdin_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    int Port() const { return port_; } // 0 when the server did not start
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

} // namespace ke2test
