// One side of a benchmark run in a child process of its own, in its own empty folder, so that the
// two sides never share a GL driver, a heap or the engine's globals. Its figures come back through a
// pipe.
#pragma once
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>

namespace bench {

// `side`'s result, or `failed` when the child could not run or report it. `T` is plain data.
template <class T> T InChild(T (*side)(), const char* folder, T failed) {
    static_assert(std::is_trivially_copyable_v<T>);
    namespace fs = std::filesystem;
    int fds[2];
    if (pipe(fds) != 0) return failed;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        fs::path dir = fs::temp_directory_path() / (std::string(folder) + "-" + std::to_string(getpid()));
        fs::create_directories(dir);
        fs::current_path(dir);
        T got = side();
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(dir);
        ssize_t written = write(fds[1], &got, sizeof got);
        _exit(written == sizeof got ? 0 : 1);
    }
    close(fds[1]);
    T got = failed;
    if (read(fds[0], &got, sizeof got) != sizeof got) got = failed;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got;
}

// What both children of a GL benchmark inherit: headless, off-screen video without a display, no
// sound device, and fixed heap thresholds. llvmpipe's vertex stage takes and frees blocks of a few
// hundred kilobytes per draw; whether glibc hands them back to the system (and faults them in again,
// tens of megabytes a frame) depends on where they land in the heap, which differs between the two
// sides by chance. Fixed thresholds keep that chance out of the figures.
inline void GlSidesEnvironment() {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    setenv("KESTRANE_HEADLESS", "1", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Keeps the best figures of a side's runs: `got` (fields ms and cpuMs, <= 0 for a failed run) into
// `into`.
template <class Result> void KeepBest(Result& into, const Result& got) {
    if (got.ms <= 0) return;
    if (into.ms <= 0) {
        into = got;
        return;
    }
    into.ms = std::min(into.ms, got.ms);
    into.cpuMs = std::min(into.cpuMs, got.cpuMs);
}

} // namespace bench
