// The one lock between the game's two threads. The engine takes no locks of its own, so the main
// thread holds this one for its frame's engine and network calls and the worker takes it for each
// pass: their calls never overlap, in either MultiThreading value. It is served in arrival order,
// so a worker waiting for it runs before the main thread's next frame.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace drovane {

class FairLock {
  public:
    void lock() {
        std::unique_lock<std::mutex> hold(mutex_);
        const uint64_t ticket = next_++;
        turn_.wait(hold, [&] { return serving_ == ticket; });
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            ++serving_;
        }
        turn_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable turn_;
    uint64_t next_ = 0;
    uint64_t serving_ = 0;
};

extern FairLock gEngineLock;

} // namespace drovane
