// The lock every call of a library instance takes. The value exports take it once per value, a
// thousand or more times a batch, so its free path is one exchange and one plain store; a caller
// that finds it held spins a little, then sleeps in short steps (holders are brief, except a
// session stop, which waits for its notices).
#pragma once
#include <atomic>
#include <chrono>
#include <thread>

namespace ke2net {

class NetLock {
  public:
    void lock() {
        if (!held_.exchange(true, std::memory_order_acquire)) return;
        LockSlow();
    }
    void unlock() { held_.store(false, std::memory_order_release); }

  private:
    static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }
    __attribute__((noinline, cold)) void LockSlow() {
        for (int spin = 0;; ++spin) {
            if (!held_.load(std::memory_order_relaxed) && !held_.exchange(true, std::memory_order_acquire))
                return;
            if (spin < 1000) // a few tens of microseconds: about one decoded batch
                Pause();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    std::atomic<bool> held_{false};
};

using Lock = std::lock_guard<NetLock>;

} // namespace ke2net
