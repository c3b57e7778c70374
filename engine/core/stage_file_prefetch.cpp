// The stage-file read-ahead: workers share a queue of directories, list each one relative to its
// open descriptor and read its files whole, each into its own map; the maps are merged once.
#include "core/stage_file_prefetch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char* kRoot = "_res/default/Precompiled";
constexpr int kWorkers = 3;

using FileMap = std::unordered_map<std::string, std::string>;

// The mutex guards directories and busy. The maps in found need no lock: each worker writes only
// its own, and Join reads them after the threads have ended.
struct Prefetch {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> directories;
    int busy = 0; // workers listing a directory (which may queue more)
    // Sized once before the first worker starts, since the workers hold references to its elements
    // and a later resize could move them.
    std::vector<FileMap> found;
    std::vector<std::thread> workers;
    FileMap files;
    bool merged = false;
};

Prefetch* gPrefetch = nullptr;
// Freeing thousands of buffers takes a while: a thread of its own does it, joined by the next start
// or the exit.
std::thread gRelease;

// Reads a regular file whole. An empty file succeeds with an empty string. EINTR is retried, but
// any other error, or an end of file before the size fstat gave, returns false.
bool ReadAt(int dir, const char* name, std::string& out) {
    const int fd = openat(dir, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.resize(size_t(st.st_size));
        size_t done = 0;
        while (ok && done < out.size()) {
            const ssize_t n = read(fd, out.data() + done, out.size() - done);
            if (n > 0)
                done += size_t(n);
            else
                ok = n < 0 && errno == EINTR;
        }
        out.resize(done);
    }
    close(fd);
    return ok;
}

void ListDirectory(Prefetch& p, const std::string& path, FileMap& into) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // From here the DIR owns the descriptor and closedir closes it, so only the failure path
    // closes it by hand.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    std::vector<std::string> subdirectories;
    while (dirent* e = readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        const std::string full = path + "/" + name;
        if (e->d_type == DT_DIR) {
            subdirectories.push_back(full);
            continue;
        }
        std::string bytes;
        if (ReadAt(fd, name, bytes))
            into.emplace(full, std::move(bytes));
        else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            // Some file systems report no entry type, and a link may lead to a folder. ReadAt has
            // refused such an entry as not regular, so a stat that follows links decides whether
            // to queue it.
            if (fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode)) subdirectories.push_back(full);
        }
    }
    closedir(dir);
    if (subdirectories.empty()) return;
    // The caller still counts as busy here, so no waiting worker can leave before these folders
    // are queued.
    std::lock_guard<std::mutex> lock(p.mutex);
    for (std::string& d : subdirectories)
        p.directories.push_back(std::move(d));
    p.wake.notify_all();
}

void Work(Prefetch& p, FileMap& into) {
    std::unique_lock<std::mutex> lock(p.mutex);
    for (;;) {
        // An empty queue alone does not mean the end: a busy worker may still add folders. A
        // worker leaves only when the queue is empty and busy is 0.
        p.wake.wait(lock, [&] { return !p.directories.empty() || p.busy == 0; });
        if (p.directories.empty()) return; // nothing queued and nobody left to queue more
        std::string path = std::move(p.directories.front());
        p.directories.pop_front();
        ++p.busy;
        // The lock is dropped during the disk work, so the other workers can take folders
        // meanwhile.
        lock.unlock();
        ListDirectory(p, path, into);
        lock.lock();
        // The last busy worker wakes the waiting ones, which would otherwise sleep on after the
        // work has run out.
        if (--p.busy == 0) p.wake.notify_all();
    }
}

void Join(Prefetch& p) {
    for (std::thread& t : p.workers)
        t.join();
    p.workers.clear();
    if (p.merged) return;
    size_t total = 0;
    for (const FileMap& m : p.found)
        total += m.size();
    p.files.reserve(total);
    // merge moves the map nodes over without copying the file contents.
    for (FileMap& m : p.found)
        p.files.merge(m);
    p.found.clear();
    p.merged = true;
}

} // namespace

void StageFilesPrefetchStart() {
    if (gPrefetch) return;
    // Waits until the previous read-ahead's buffers are freed before new ones are filled.
    if (gRelease.joinable()) gRelease.join();
    struct stat st;
    if (stat(kRoot, &st) != 0 || !S_ISDIR(st.st_mode)) return;
    gPrefetch = new Prefetch();
    Prefetch& p = *gPrefetch;
    p.directories.push_back(kRoot);
    p.found.resize(kWorkers);
    for (int i = 0; i < kWorkers; ++i)
        p.workers.emplace_back(Work, std::ref(p), std::ref(p.found[size_t(i)]));
}

bool StageFilePrefetchTake(const char* path, std::string& bytes) {
    if (!gPrefetch || !path) return false;
    // The first call blocks until the whole tree is read. Later calls find no workers and merged
    // set, so they go straight to the lookup.
    Join(*gPrefetch);
    std::string key(path);
    for (char& c : key)
        if (c == '\\') c = '/';
    auto it = gPrefetch->files.find(key);
    if (it == gPrefetch->files.end()) return false;
    bytes = std::move(it->second);
    gPrefetch->files.erase(it);
    return true;
}

void StageFilesPrefetchEnd() {
    if (gRelease.joinable()) gRelease.join();
    if (!gPrefetch) return;
    Join(*gPrefetch);
    // The pointer is captured by value, so gPrefetch can be cleared at once. gRelease was joined
    // above because assigning to a joinable std::thread ends the program.
    gRelease = std::thread([p = gPrefetch] { delete p; });
    gPrefetch = nullptr;
}

void StageFilesPrefetchWait() {
    StageFilesPrefetchEnd();
    if (gRelease.joinable()) gRelease.join();
}
