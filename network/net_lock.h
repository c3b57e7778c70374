// The lock every call of a library instance takes. The value exports take it once per value, a
// thousand or more times a batch, and a locked instruction there costs more than the value's own
// work. So the lock leans towards the thread that takes it again and again: that thread (the bias
// holder) gets in by marking itself inside and checking it still holds the bias, with no locked
// instruction. Any other thread takes the plain lock beneath, then withdraws the bias: it clears
// it, runs a barrier on every processor of the process (the kernel's membarrier), and waits for
// the holder to be out. A thread that takes the plain lock several times in a row, with no other
// thread between, gets the bias. Where the kernel has no such barrier, nobody gets it.
#pragma once
#include <atomic>
#include <mutex>

namespace ke2net {

class NetLock {
  public:
    // One per thread that takes a lock, kept for the process's life (another thread may look at
    // it after its thread ends), handed to the next new thread.
    struct Thread {
        std::atomic<const NetLock*> inside{nullptr}; // the lock it holds through its bias
        Thread* next = nullptr;                      // the free list
    };

    NetLock() = default;
    NetLock(const NetLock&) = delete;
    NetLock& operator=(const NetLock&) = delete;

    void lock() {
        Thread* t = tThread;
        if (t && bias_.load(std::memory_order_relaxed) == t && !t->inside.load(std::memory_order_relaxed)) {
            t->inside.store(this, std::memory_order_relaxed);
            // The withdrawing thread's barrier orders the mark before the check below.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (bias_.load(std::memory_order_relaxed) == t) return;
            t->inside.store(nullptr, std::memory_order_release);
        }
        LockSlow();
    }
    void unlock() {
        Thread* t = tThread;
        if (t && t->inside.load(std::memory_order_relaxed) == this) {
            t->inside.store(nullptr, std::memory_order_release);
            return;
        }
        held_.store(false, std::memory_order_release);
    }

  private:
    __attribute__((noinline, cold)) void LockSlow();
    void TakeHeld();

    static constinit thread_local Thread* tThread __attribute__((tls_model("initial-exec")));

    std::atomic<bool> held_{false};        // the plain lock
    std::atomic<Thread*> bias_{nullptr};   // changed only by the plain lock's holder
    Thread* streakThread_ = nullptr;       // under the plain lock: who took it last, how often
    unsigned streak_ = 0;
};

using Lock = std::lock_guard<NetLock>;

} // namespace ke2net
