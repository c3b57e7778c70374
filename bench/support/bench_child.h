// One side of a benchmark run in a child process of its own, in its own empty folder, so that the
// two sides never share a GL driver, a heap or the engine's globals. Its figures come back through a
// pipe.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

} // namespace bench
