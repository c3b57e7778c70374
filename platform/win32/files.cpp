/*
 * Maps engine paths onto a case-sensitive file system and reads or replaces whole files through
 * that mapping. ReplaceFile resolves the target, clears what dead writers left for it, writes a
 * temporary file beside it and renames that over the target. The process id in the temporary's
 * name ties the steps together: LeftoversRemove reads it back and deletes a file only when no such
 * process runs.
 */
#include "win32/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace win32 {

namespace {

bool Exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// The entry of dir whose name equals name ignoring case, or "" when there is none.
std::string MatchInDirectory(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        // When several entries differ only in case, the first one that readdir returns wins.
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

// The writer's pid in a leftover's name ("<name>.tmp<pid>" or "<name>.part<pid>_<n>"), with the
// name it was written for; 0 when the file is no leftover.
pid_t LeftoverWriter(const std::string& file, std::string* name) {
    auto digits = [](const std::string& s, size_t from, size_t to) {
        // Nine digits at most keep the number within a 32-bit pid_t.
        if (from >= to || to - from > 9) return false;
        for (size_t i = from; i < to; ++i)
            if (s[i] < '0' || s[i] > '9') return false;
        return true;
    };
    // "map.dat.tmp123" gives the name "map.dat" and pid 123; at > 0 demands a name before the
    // suffix.
    size_t at = file.rfind(".tmp");
    if (at != std::string::npos && at > 0 && digits(file, at + 4, file.size())) {
        *name = file.substr(0, at);
        return static_cast<pid_t>(std::atol(file.c_str() + at + 4));
    }
    at = file.rfind(".part");
    const size_t under = file.rfind('_');
    if (at != std::string::npos && at > 0 && under != std::string::npos && under > at &&
        digits(file, at + 5, under) && digits(file, under + 1, file.size())) {
        *name = file.substr(0, at);
        return static_cast<pid_t>(std::atol(file.c_str() + at + 5));
    }
    return 0;
}

bool ProcessRuns(pid_t pid) {
    // Signal 0 sends nothing and only tests for the process; EPERM means that it exists but may
    // not be signalled by us.
    return pid == getpid() || kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

void LeftoversRemove(const std::string& folder, const std::string& name) {
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    // Names are gathered first and unlinked after closedir, so the folder is not changed while it
    // is being read.
    std::vector<std::string> dead;
    while (dirent* e = readdir(d)) {
        std::string of;
        const pid_t pid = LeftoverWriter(e->d_name, &of);
        if (pid > 0 && (name.empty() || of == name) && !ProcessRuns(pid)) dead.push_back(e->d_name);
    }
    closedir(d);
    const std::string prefix = folder.empty() ? "" : folder.back() == '/' ? folder : folder + "/";
    for (const std::string& file : dead)
        unlink((prefix + file).c_str());
}

std::string NativePath(const char* path) {
    if (!path) return {};
    std::string p(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || Exists(p)) return p;

    // Resolve component by component; once one is missing the rest is kept as given (a file
    // about to be created).
    auto join = [](const std::string& a, const std::string& b) {
        return a.empty() ? b : (a.back() == '/' ? a + b : a + "/" + b);
    };
    std::string out = p[0] == '/' ? "/" : "";
    bool resolving = true;
    size_t i = 0;
    while (i < p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string comp = p.substr(i, j - i);
        i = j + 1;
        if (comp.empty()) continue;
        std::string candidate = join(out, comp);
        // With data/maps on disk, "Data/Maps/New.txt" becomes "data/maps/New.txt": the two folders
        // are matched, and the missing last name ends the lookup.
        if (resolving && comp != "." && comp != ".." && !Exists(candidate)) {
            std::string m = MatchInDirectory(out.empty() ? "." : out, comp);
            if (!m.empty())
                candidate = join(out, m);
            else
                resolving = false;
        }
        out = candidate;
    }
    // The loop drops empty components, so a trailing slash is put back here.
    if (p.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

bool ReplaceFile(const char* path, const void* data, size_t size) {
    std::string target = NativePath(path);
    if (target.empty()) return false;
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        LeftoversRemove("", target);
    else
        LeftoversRemove(target.substr(0, slash + 1), target.substr(slash + 1));
    std::string tmp = target + ".tmp" + std::to_string(getpid());
    // Our own pid counts as running, so a file of this name may have survived the cleanup; O_TRUNC
    // empties it.
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    // Both names are in one folder, so the rename replaces the target in one step.
    if (rename(tmp.c_str(), target.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const char* path, std::string& out) {
    std::string p = NativePath(path);
    struct stat st;
    // fopen can open a directory for reading, so anything but a regular file is refused first.
    if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* f = fopen(p.c_str(), "rb");
    if (!f) return false;
    // From here on the old content of out is gone, and a read error leaves the part read so far.
    out.clear();
    char buf[16384];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

} // namespace win32
