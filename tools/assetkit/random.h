// Deterministic randomness for the asset tools: PCG32 seeded from a hash of the output path, so a
// file's content never depends on which other files were generated, or in what order.
#pragma once
#include <cstdint>
#include <string_view>

namespace assetkit {

// FNV-1a, 64 bits.
constexpr uint64_t Hash64(std::string_view s, uint64_t h = 0xcbf29ce484222325ull) {
    for (unsigned char c : s)
        h = (h ^ c) * 0x100000001b3ull;
    return h;
}

class Pcg32 {
  public:
    explicit Pcg32(uint64_t seed, uint64_t stream = 0x5851f42d4c957f2dull) : inc_((stream << 1) | 1) {
        Next();
        state_ += seed;
        Next();
    }
    // Seeded from the path a file is written to (and a salt for several streams per file).
    static Pcg32 For(std::string_view path, uint64_t salt = 0) {
        return Pcg32(Hash64(path) ^ salt, salt + 1);
    }

    uint32_t Next() {
        const uint64_t old = state_;
        state_ = old * 6364136223846793005ull + inc_;
        const uint32_t shifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
        const uint32_t rot = static_cast<uint32_t>(old >> 59);
        return (shifted >> rot) | (shifted << ((32 - rot) & 31));
    }
    // [0, 1)
    double Uniform() { return Next() * (1.0 / 4294967296.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // [-1, 1)
    double Signed() { return 2.0 * Uniform() - 1.0; }
    uint32_t Below(uint32_t n) { return n ? static_cast<uint32_t>(Uniform() * n) : 0; }

  private:
    uint64_t state_ = 0;
    uint64_t inc_;
};

} // namespace assetkit
