// The instance lock keeps one holder at a time while its bias moves between threads.
#include "net_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using ke2net::NetLock;

namespace {

// A plain counter that only the lock's holder touches, and a check that nobody else is inside.
struct Guarded {
    NetLock lock;
    std::atomic<int> inside{0};
    long count = 0;
    std::atomic<bool> overlap{false};

    void Enter() {
        lock.lock();
        if (inside.fetch_add(1, std::memory_order_relaxed) != 0) overlap = true;
        ++count;
        inside.fetch_sub(1, std::memory_order_relaxed);
        lock.unlock();
    }
};

} // namespace

// Bursts long enough to earn the bias, from threads that take it from each other, and single takes
// between them that withdraw it.
TEST(NetLock, OneHolderAtATimeAsTheBiasMoves) {
    Guarded g;
    constexpr int kThreads = 4, kRounds = 300, kBurst = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                int n = (r + t) % 3 == 0 ? 1 : kBurst;
                for (int i = 0; i < n; ++i)
                    g.Enter();
                if (r % 50 == 0) std::this_thread::yield();
            }
        });
    for (auto& th : threads)
        th.join();
    long expected = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int r = 0; r < kRounds; ++r)
            expected += (r + t) % 3 == 0 ? 1 : kBurst;
    EXPECT_EQ(g.count, expected);
    EXPECT_FALSE(g.overlap);
}

// A thread holding one lock through its bias takes a second lock it also holds the bias of,
// while another thread waits for that second lock: neither waits for ever.
TEST(NetLock, TwoLocksHeldAtOnceWhileAnotherThreadWants) {
    NetLock a, b;
    for (int i = 0; i < 20; ++i) { // the bias of both
        a.lock(), a.unlock();
        b.lock(), b.unlock();
    }
    std::atomic<bool> bTaken{false};
    a.lock();
    b.lock();
    std::thread other([&] {
        b.lock();
        bTaken = true;
        b.unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(bTaken); // still ours
    b.unlock();
    a.unlock();
    other.join();
    EXPECT_TRUE(bTaken);
    a.lock(), a.unlock(); // the first thread's lock is still usable
}
