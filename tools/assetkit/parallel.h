// Running the generators' independent jobs on a few threads (the build runs several tools at once).
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace assetkit {

// Runs job(i) for i in [0, n) on up to three threads.
template <class Job> void Parallel(size_t n, Job job) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    const size_t threads = std::min<size_t>(3, std::max<size_t>(1, n));
    for (size_t t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < n;)
                job(i);
        });
    for (auto& t : pool)
        t.join();
}

} // namespace assetkit
