/*
 * ShellExecuteA first turns down other verbs, an empty file name and headless runs, then asks
 * ProgramOnPath for the opener and spawns it with this process's environment.
 */
#include "win32/shell.h"
#include "win32/message_box.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace win32 {

std::string ProgramOnPath(const char* program) {
    const char* path = getenv("PATH");
    if (!path) return {};
    std::string all(path);
    size_t i = 0;
    while (i <= all.size()) {
        size_t j = all.find(':', i);
        if (j == std::string::npos) j = all.size();
        std::string dir = all.substr(i, j - i);
        i = j + 1;
        if (dir.empty()) continue; // an empty entry would mean the working directory: never trusted
        std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

} // namespace win32

HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char*, const char*, int) {
    // Win32 returns the status code in a handle type, so the number is cast to a pointer that must
    // not be dereferenced.
    auto result = [](intptr_t code) { return reinterpret_cast<HINSTANCE>(code); };
    if (!file || !*file || (verb && std::strcmp(verb, "open") != 0)) return result(2);
    if (win32::IsHeadless()) return result(2);
    const std::string opener = win32::ProgramOnPath("xdg-open");
    if (opener.empty()) return result(2);
    // One argument whatever characters it holds; no shell ever reads it.
    char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(file), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number directly; it gets the opener's full path, so PATH is
    // not searched a second time.
    if (posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) return result(2);
    return result(42);
}
