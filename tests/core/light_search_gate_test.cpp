#include "core/light_search_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(LightSearchGate, PassesAreSkippedWhileHeldAndRunAgainAfterRelease) {
    ke2::LightSearchGateReset();
    {
        ke2::LightSearchPass pass;
        EXPECT_TRUE(pass);
        ke2::LightSearchPass second; // one pass at a time
        EXPECT_FALSE(second);
    }
    ke2::LightSearchHold();
    ke2::LightSearchHold(); // several holds in one frame
    EXPECT_FALSE(ke2::LightSearchPass());
    ke2::LightSearchRelease(); // one release opens it
    EXPECT_TRUE(ke2::LightSearchPass());
}

TEST(LightSearchGate, HoldWaitsForTheRunningPassToEnd) {
    ke2::LightSearchGateReset();
    std::atomic<bool> inPass{false}, passDone{false};
    std::thread worker([&] {
        ke2::LightSearchPass pass;
        ASSERT_TRUE(pass);
        inPass = true;
        std::this_thread::sleep_for(50ms);
        passDone = true;
    });
    while (!inPass)
        std::this_thread::yield();
    ke2::LightSearchHold();
    EXPECT_TRUE(passDone); // the main thread never changes meshes under a running search
    worker.join();
    ke2::LightSearchRelease();
}

TEST(LightSearchGate, StopKeepsItClosed) {
    ke2::LightSearchGateReset();
    ke2::LightSearchGateStop();
    ke2::LightSearchRelease();
    EXPECT_TRUE(ke2::LightSearchGateStopped());
    EXPECT_FALSE(ke2::LightSearchPass());
    ke2::LightSearchHold(); // does not wait: nothing can be running
    ke2::LightSearchGateReset();
    EXPECT_TRUE(ke2::LightSearchPass());
}

} // namespace
