#include "win32/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

} // namespace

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
        if (resolving && comp != "." && comp != ".." && !Exists(candidate)) {
            std::string m = MatchInDirectory(out.empty() ? "." : out, comp);
            if (!m.empty())
                candidate = join(out, m);
            else
                resolving = false;
        }
        out = candidate;
    }
    if (p.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

bool ReplaceFile(const char* path, const void* data, size_t size) {
    std::string target = NativePath(path);
    if (target.empty()) return false;
    std::string tmp = target + ".tmp" + std::to_string(getpid());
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
    if (rename(tmp.c_str(), target.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const char* path, std::string& out) {
    std::string p = NativePath(path);
    struct stat st;
    if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* f = fopen(p.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[16384];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

} // namespace win32
