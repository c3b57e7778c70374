// The Windows C runtime's rand(): 15-bit results (RAND_MAX 32767) from the LCG 214013/2531011.
// The engine's formulas divide by 32767 or 32768, so glibc's 31-bit rand() must never be used.
#pragma once

namespace win32 {

constexpr int kCrtRandMax = 32767;

void CrtSrand(unsigned int seed);
int CrtRand();
// The same sequence over a caller's own state, for a user that must not reseed or advance the shared
// one.
inline int CrtRandNext(unsigned int* hold) {
    *hold = *hold * 214013u + 2531011u;
    return static_cast<int>((*hold >> 16) & 0x7FFF);
}

} // namespace win32
