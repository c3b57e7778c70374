// The game program itself, run from the run tree: headless, and without a display or the headless switch.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Starts the program with this environment, less any display and headless switch, plus `extraEnv`;
// its stderr goes to `errPath` when one is given.
pid_t SpawnWith(const char* program, const std::vector<std::string>& extraEnv, const char* errPath = nullptr) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("DISPLAY=", 0) && v.rfind("WAYLAND_DISPLAY=", 0) && v.rfind("KESTRANE_HEADLESS=", 0) &&
            v.rfind("SDL_VIDEODRIVER=", 0))
            env.push_back(v);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errPath) posix_spawn_file_actions_addopen(&actions, 2, errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

pid_t Spawn(const char* program, std::vector<std::string> extraEnv) {
    extraEnv.emplace_back("KESTRANE_HEADLESS=1");
    return SpawnWith(program, extraEnv);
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

// With no display and no headless switch the program cannot show its window: start-up fails with
// the display message on stderr and a failing status. Headless, the same machine runs it off-screen.
TEST(DrovaneHeadless, WithoutADisplayStartUpFailsUnlessHeadless) {
    const std::string message = "[Message Box] Message Box: Could Not Enumerate Display Settings";
    const std::string errPath = "/tmp/drovane_stderr_" + std::to_string(getpid()) + ".txt";
    for (const char* program : {"./drovane", "./drovane_mt"})
        for (bool headless : {false, true}) {
            std::vector<std::string> env = {"DROVANE_TEST_FRAMES=10"};
            if (headless) env.emplace_back("KESTRANE_HEADLESS=1");
            pid_t pid = SpawnWith(program, env, errPath.c_str());
            ASSERT_GT(pid, 0) << program;
            const int status = WaitExit(pid, 60s);
            std::stringstream err;
            err << std::ifstream(errPath).rdbuf();
            std::remove(errPath.c_str());
            if (headless) {
                EXPECT_EQ(status, 0) << program << "\n" << err.str();
                EXPECT_EQ(err.str().find(message), std::string::npos) << program;
            } else {
                EXPECT_GT(status, 0) << program << "\n" << err.str(); // -1: it did not end by itself
                EXPECT_NE(err.str().find(message), std::string::npos) << program << "\n" << err.str();
            }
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
