/*
 * Builds a zenity command line from the dialog record, runs the program and turns the path it
 * prints into a Windows-style one. Both public calls go through FileDialog, which differs for them
 * only in the --save argument. The call blocks until zenity closes its output and exits. The
 * caller's buffer is written only at the very end, so each earlier return leaves the initial name
 * in it.
 */
#include "win32/file_dialog.h"
#include "win32/files.h"
#include "win32/message_box.h"
#include "win32/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Windows patterns are separated by ';' and "*.*" means every file; zenity takes blanks and "*".
std::string FilterArgument(const std::string& description, const std::string& patterns) {
    std::string desc = description;
    // zenity splits the name from the patterns at '|', so one inside the description must go.
    for (char& c : desc)
        if (c == '|') c = '/';
    std::string out = desc + " |";
    size_t i = 0;
    // "Images" with "*.bmp; *.jpg" becomes "Images | *.bmp *.jpg"; blanks around a pattern are
    // trimmed and empty patterns skipped.
    while (i <= patterns.size()) {
        size_t j = patterns.find(';', i);
        if (j == std::string::npos) j = patterns.size();
        std::string p = patterns.substr(i, j - i);
        i = j + 1;
        size_t a = p.find_first_not_of(' ');
        if (a == std::string::npos) continue;
        p = p.substr(a, p.find_last_not_of(' ') - a + 1);
        out += " " + (p == "*.*" ? std::string("*") : p);
    }
    return out;
}

// Runs the program with the arguments and collects what it writes; true when it exited with 0.
bool RunAndRead(const std::string& program, const std::vector<std::string>& args, std::string& output) {
    int fds[2];
    // Both ends close on exec; the child keeps only the copy that dup2 puts on its standard
    // output.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before reading, or read would never report the end of the
    // output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    output.clear();
    char buf[4096];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // Reaps the child; a signal during the wait only repeats it.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

BOOL FileDialog(OPENFILENAMEA* ofn, bool save) {
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return 0;
    if (win32::IsHeadless()) return 0;
    const std::string zenity = win32::ProgramOnPath("zenity");
    if (zenity.empty()) return 0;

    std::vector<std::string> args{"--file-selection"};
    if (save) args.push_back("--save");
    if (ofn->lpstrTitle) args.push_back(std::string("--title=") + ofn->lpstrTitle);
    // strnlen keeps the read inside the buffer even when it holds no terminator.
    std::string initial(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    if (!initial.empty()) {
        std::string native = win32::NativePath(initial.c_str());
        if (native[0] != '/') {
            char cwd[4096];
            if (getcwd(cwd, sizeof cwd)) native = std::string(cwd) + "/" + native;
        }
        args.push_back("--filename=" + native);
    }
    for (const char* f = ofn->lpstrFilter; f && *f;) {
        std::string description = f;
        // Steps over the description and its terminator to the pattern.
        f += description.size() + 1;
        if (!*f) break; // a description without its pattern ends the list
        std::string patterns = f;
        f += patterns.size() + 1;
        args.push_back("--file-filter=" + FilterArgument(description, patterns));
    }

    std::string chosen;
    if (!RunAndRead(zenity, args, chosen)) return 0;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r'))
        chosen.pop_back();
    // The terminator needs room too: nMaxFile 260 takes a path of up to 259 bytes.
    if (chosen.empty() || chosen.size() + 1 > ofn->nMaxFile) return 0;
    for (char& c : chosen)
        if (c == '/') c = '\\';
    memcpy(ofn->lpstrFile, chosen.c_str(), chosen.size() + 1);
    return 1;
}

} // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
    return FileDialog(ofn, false);
}
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) {
    return FileDialog(ofn, true);
}
