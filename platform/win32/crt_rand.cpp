/*
 * Advances one process-wide generator state with a compare-and-swap, so concurrent callers each
 * take their own step.
 */
#include "win32/crt_rand.h"

#include <atomic>
#include <cstdint>

namespace win32 {

namespace {
std::atomic<uint32_t> gHoldRand{1};
}

void CrtSrand(unsigned int seed) { gHoldRand.store(seed, std::memory_order_relaxed); }

int CrtRand() {
    uint32_t old = gHoldRand.load(std::memory_order_relaxed), next;
    do {
        // A failed exchange reloads old, so next is computed again.
        next = old * 214013u + 2531011u;
    } while (!gHoldRand.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

} // namespace win32
