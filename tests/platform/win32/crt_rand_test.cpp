/*
 * Pins the generator to a fixed sequence for seed 1, shows that seeding again restarts it, and
 * holds 100000 draws within 0 and kCrtRandMax.
 */
#include "win32/crt_rand.h"

#include <gtest/gtest.h>

TEST(CrtRand, MatchesTheWindowsRuntimeSequence) {
    win32::CrtSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) EXPECT_EQ(win32::CrtRand(), e);
    win32::CrtSrand(1);
    EXPECT_EQ(win32::CrtRand(), 41);
}

TEST(CrtRand, StaysIn15Bits) {
    win32::CrtSrand(12345);
    for (int i = 0; i < 100000; ++i) {
        int r = win32::CrtRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, win32::kCrtRandMax);
    }
}
