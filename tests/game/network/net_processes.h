// The game's player programs as child processes of a network test: started with their output
// beside their logs, waited for with a backstop, and what they printed.
#pragma once
#include "support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace drovane_test {

struct Process {
    pid_t pid = -1;
    std::string log;
    int status = -1;
};

inline Process Spawn(const char* program, std::vector<std::string> args, const std::string& log) {
    args.insert(args.begin(), program);
    args.push_back("--log");
    args.push_back(log);
    Process p;
    p.log = log;
    p.pid = fork();
    if (p.pid == 0) {
        // What the program prints (a sanitizer's report among it) goes beside its log.
        const int out = open((log + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    return p;
}

// Waits for every process, killing those still running after the limit; their exit codes. The
// players end themselves after their own count of frames: this limit is only a backstop for a
// hung one, far above what a loaded machine needs.
inline void WaitAll(std::vector<Process*> ps, int seconds = 800) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (Process* p : ps) {
        while (waitpid(p->pid, &p->status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(p->pid, SIGKILL);
                waitpid(p->pid, &p->status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

inline bool Exited0(const Process& p) {
    return WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0;
}

// What a process printed: its sanitizer reports, if any.
inline std::string Printed(const Process& p) {
    return ke2test::FileBytes(p.log + ".out");
}

inline bool SanitizerReported(const std::string& printed) {
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        if (printed.find(mark) != std::string::npos) return true;
    return false;
}

} // namespace drovane_test
