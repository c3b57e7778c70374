// The game program itself, run headless from the run tree.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

pid_t Spawn(const char* program, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    env.emplace_back("KESTRANE_HEADLESS=1");
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return pid;
}

// The exit code, or -1 when the program did not end by itself within the time (it is killed then).
int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DrovaneHeadless, RunsSomeFramesAndEndsCleanly) {
    for (const char* program : {"./drovane", "./drovane_mt"}) {
        pid_t pid = Spawn(program, {"DROVANE_TEST_FRAMES=10"});
        ASSERT_GT(pid, 0) << program;
        EXPECT_EQ(WaitExit(pid, 60s), 0) << program;
    }
}

// True once the process catches SIGINT (its window layer turns it into a quit request); before
// that an interrupt would simply kill it, however long start-up takes on a loaded machine.
bool CatchesInterrupt(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
}

// Asking the program to end (the desktop's close, here an interrupt) closes the window: the loop
// ends and the engine shuts down normally.
TEST(DrovaneHeadless, EndsWhenAskedToClose) {
    pid_t pid = Spawn("./drovane", {});
    ASSERT_GT(pid, 0);
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!CatchesInterrupt(pid) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);
    kill(pid, SIGINT);
    EXPECT_EQ(WaitExit(pid, 60s), 0);
}

} // namespace
