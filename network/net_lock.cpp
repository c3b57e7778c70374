// The instance lock's slow side: the plain lock, withdrawing and granting the bias, and the
// per-thread records.
#include "net_lock.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace ke2net {

constinit thread_local NetLock::Thread* NetLock::tThread = nullptr;

namespace {

constexpr unsigned kBiasAfter = 8; // takes in a row by one thread before it gets the bias

std::once_flag gBarrierOnce;
bool gBarrierReady = false;

bool BarrierReady() {
    std::call_once(gBarrierOnce, [] {
        long cmds = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0);
        gBarrierReady = cmds >= 0 && (cmds & MEMBARRIER_CMD_PRIVATE_EXPEDITED) &&
                        syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0) == 0;
    });
    return gBarrierReady;
}

// Every running thread of the process passes a full memory barrier before this returns.
void ProcessBarrier() {
    syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0);
}

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins a little (holders are brief: about one decoded batch), then sleeps in short steps (a
// session stop waits for its notices).
void Wait(int spin) {
    if (spin < 1000)
        Pause();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

std::mutex gRecordsMutex;
NetLock::Thread* gFreeRecords = nullptr;
thread_local bool tThreadGone = false;

struct RecordReturn {
    NetLock::Thread** slot;
    ~RecordReturn() {
        NetLock::Thread* t = *slot;
        *slot = nullptr;
        tThreadGone = true;
        if (!t) return;
        std::lock_guard<std::mutex> lock(gRecordsMutex);
        t->next = gFreeRecords;
        gFreeRecords = t;
    }
};

NetLock::Thread* TakeRecord() {
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    NetLock::Thread* t = gFreeRecords;
    if (t)
        gFreeRecords = t->next;
    else
        t = new NetLock::Thread; // never freed: a withdrawing thread may still read it
    t->next = nullptr;
    return t;
}

} // namespace

void NetLock::TakeHeld() {
    for (int spin = 0;; ++spin) {
        if (!held_.load(std::memory_order_relaxed) && !held_.exchange(true, std::memory_order_acquire))
            return;
        Wait(spin);
    }
}

void NetLock::LockSlow() {
    Thread* me = tThread;
    if (!me && !tThreadGone) {
        me = tThread = TakeRecord();
        thread_local RecordReturn giveBack{&tThread};
        (void)giveBack;
    }
    TakeHeld();
    Thread* owner = bias_.load(std::memory_order_relaxed);
    if (owner && owner != me) {
        bias_.store(nullptr, std::memory_order_relaxed);
        ProcessBarrier();
        for (int spin = 0; owner->inside.load(std::memory_order_acquire) == this; ++spin)
            Wait(spin);
        streakThread_ = nullptr;
        streak_ = 0;
    } else if (!owner && me) {
        if (streakThread_ != me) {
            streakThread_ = me;
            streak_ = 0;
        }
        if (++streak_ >= kBiasAfter && BarrierReady()) bias_.store(me, std::memory_order_relaxed);
    }
}

} // namespace ke2net
