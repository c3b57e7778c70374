// The master-server worker thread and the pieces every session uses.
#include "frontend/master_server_session.h"

#include "frontend/game_files.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace drovane {

namespace {

// The worker thread and its queue. One session at a time, in the order asked.
class SessionRunner {
  public:
    // A std::thread destroyed while joinable ends the program, so the worker is joined here even
    // when nobody called MasterServerSessionsShutdown.
    ~SessionRunner() { Shutdown(); }

    void Queue(MasterServerJob job, bool atExit) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(job), atExit});
        // The thread starts with the first job. Shutdown joins it, so a later job starts a new
        // one, and stop_ must be cleared first or Run would return at once.
        if (!worker_.joinable()) {
            stop_ = false;
            worker_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

    void Frame() {
        std::deque<MasterServerApply> done;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Taken out under the lock but run without it: a callback that queues another session
            // would otherwise deadlock on mutex_.
            done.swap(done_);
        }
        for (MasterServerApply& apply : done)
            if (apply) apply();
    }

    bool Busy() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Results still waiting count as busy, so a caller that polls this goes on calling Frame
        // until they are applied.
        return !jobs_.empty() || running_ || !done_.empty();
    }

    // Work that must reach the server before the program goes (a hosted game's delisting) gets a
    // few seconds; everything else is dropped and the session running now is cut short.
    void Shutdown() {
        std::unique_lock<std::mutex> lock(mutex_);
        std::erase_if(jobs_, [](const Job& j) { return !j.atExit; });
        // current_ points to a client on the worker's stack; Run clears it under mutex_ before
        // that client is destroyed, so it is valid while the lock is held.
        if (current_ && !currentAtExit_) current_->Cancel();
        if (worker_.joinable())
            idle_.wait_for(lock, kExitGrace, [this] { return jobs_.empty() && !running_; });
        stop_ = true;
        jobs_.clear();
        // The grace is over: a job still running is cut short as well.
        if (current_) current_->Cancel();
        wake_.notify_one();
        // Run needs mutex_ to finish its job and see stop_, so joining with the lock held would
        // hang.
        lock.unlock();
        if (worker_.joinable()) worker_.join();
        lock.lock();
        done_.clear();
    }

  private:
    struct Job {
        MasterServerJob run;
        bool atExit = false;
    };
    static constexpr std::chrono::seconds kExitGrace{3};

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            ftp::FtpClient client;
            current_ = &client;
            currentAtExit_ = job.atExit;
            running_ = true;
            // The session runs unlocked, so queueing and the frame's polling do not wait for the
            // network.
            lock.unlock();
            MasterServerApply apply = job.run(client);
            client.Quit();
            lock.lock();
            current_ = nullptr;
            running_ = false;
            done_.push_back(std::move(apply));
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::deque<MasterServerApply> done_;
    std::thread worker_;
    ftp::FtpClient* current_ = nullptr;
    bool currentAtExit_ = false;
    bool running_ = false;
    bool stop_ = false;
};

SessionRunner gSessions;

} // namespace

void MasterServerQueue(MasterServerJob job, bool atExit) {
    gSessions.Queue(std::move(job), atExit);
}

void MasterServerSessionsFrame() {
    gSessions.Frame();
}

bool MasterServerSessionsBusy() {
    return gSessions.Busy();
}

void MasterServerSessionsShutdown() {
    gSessions.Shutdown();
}

bool MasterServerLogIn(ftp::FtpClient& client, const MasterServerSettings& s) {
    // One absolute deadline, set before Connect so that connecting counts towards the session
    // time.
    client.DeadlineSet(ftp::FtpClient::Clock::now() + std::chrono::seconds(s.sessionSeconds));
    return client.Connect(s.host, s.port) && client.Login(s.user, s.password, "");
}

std::string MasterServerLocalPath(const char* name) {
    return std::string("drovane_res\\settings\\#Network\\") + name;
}

void MasterServerLocalRemove(const std::string& relative) {
    const std::string path = GameFilePath(relative.c_str());
    if (!path.empty()) std::remove(path.c_str());
}

void MasterServerNetworkFolderMake() {
    std::error_code ec;
    // No file x is created here; the name only gives a path whose parent is the folder. With ec
    // passed, a folder that cannot be made raises no exception.
    const std::string probe = GameFilePath(MasterServerLocalPath("x").c_str());
    if (!probe.empty()) std::filesystem::create_directories(std::filesystem::path(probe).parent_path(), ec);
}

std::string MasterServerToken() {
    std::random_device random;
    char text[17];
    // Two 32-bit values padded to eight digits each, 0x2a as 0000002a, fill 16 characters; the
    // seventeenth is the terminator.
    std::snprintf(text, sizeof text, "%08x%08x", random(), random());
    return text;
}

bool MasterServerUploadReplacing(ftp::FtpClient& client, const std::string& data, const std::string& remote) {
    const std::string temporary = remote + "." + MasterServerToken() + ".tmp";
    if (client.Store(data, temporary) && client.Rename(temporary, remote)) return true;
    // Also tried after a failed Store, which may have left part of the file behind.
    client.Delete(temporary);
    return false;
}

std::string MasterServerIniValue(std::string text) {
    // Unsigned, or bytes above 127 would compare as negative where char is signed and be blanked
    // too.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return text;
}

bool MasterServerListed(const std::string& listing, const std::string& name) {
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t slash = line.rfind('/');
        // The whole last part must match: a line ending in /games/a.bin matches a.bin, not
        // games/a.bin.
        if ((slash == std::string::npos ? line : line.substr(slash + 1)) == name) return true;
    }
    return false;
}

} // namespace drovane
