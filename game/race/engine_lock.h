// The one lock between the game's two threads. The engine takes no locks of its own, so the main
// thread holds this one for its frame's engine and network calls and the worker takes it for each
// pass: their calls never overlap, in either MultiThreading value. The turns are not taken in
// arrival order: the worker's idle passes (no work request raised) run only while the main thread
// neither holds nor wants the lock, so the main thread never waits one out; a work pass, once its
// request is raised, goes before the main thread's next taking when the worker is waiting for its
// turn, and whether it is waiting yet or not while the worker is bound to serve every frame (the
// effect updates: running, MultiThreading 1, no load pending), so a worker held up by the machine's
// load does not lose a frame's effects.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace drovane {

class EngineLock {
  public:
    EngineLock(const std::atomic<uint8_t>& workDue, bool (*workerBound)())
        : workDue_(workDue), workerBound_(workerBound) {}

    // The main thread's side (and any thread but the worker).
    void lock() {
        std::unique_lock<std::mutex> hold(mutex_);
        ++mainWaiting_;
        turn_.wait(hold, [&] { return !held_ && !(workDue_.load() && (workerWaiting_ || workerBound_())); });
        --mainWaiting_;
        held_ = true;
    }
    // The worker's side.
    void WorkerLock() {
        std::unique_lock<std::mutex> hold(mutex_);
        ++workerWaiting_;
        turn_.wait(hold, [&] { return !held_ && (workDue_.load() || mainWaiting_ == 0); });
        --workerWaiting_;
        held_ = true;
    }
    void unlock() {
        bool waiters;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            held_ = false;
            waiters = mainWaiting_ + workerWaiting_ > 0;
        }
        // No wake-up call when nobody waits: the main thread's frame pays for one only when the
        // worker is there to take its pass.
        if (waiters) turn_.notify_all();
    }

  private:
    const std::atomic<uint8_t>& workDue_;
    bool (*workerBound_)();
    std::mutex mutex_;
    std::condition_variable turn_;
    bool held_ = false;
    int mainWaiting_ = 0;
    int workerWaiting_ = 0;
};

extern EngineLock gEngineLock;

} // namespace drovane
