// The ocean's initial spectrum: repeatable, finite, zero at the mean, shaped by the wind, and built
// without disturbing the engine's shared random sequence.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "effects/ocean_simulation.h"
#include "win32/crt_rand.h"

namespace {

// The arrays have one more row and column than the grid, so indices run from 0 to 512. The stride
// of 516 leaves three unused entries at the end of each row.
constexpr int kSize = 512, kStride = kSize + 4, kRows = kSize + 1;

struct Spectrum {
    std::vector<OceanComplex> h0 = std::vector<OceanComplex>(kStride * kRows, OceanComplex{0, 0});
    std::vector<float> omega = std::vector<float>(kStride * kRows, 0.0f);
};

Spectrum Build(const OceanSimulationParams& p = {}) {
    Spectrum s;
    OceanSpectrumInit(p, s.h0.data(), s.omega.data());
    return s;
}

TEST(OceanSpectrum, IsRepeatableFiniteAndLeavesTheSharedSequenceAlone) {
    win32::CrtSrand(7);
    // The first number after seed 7. After reseeding, two builds are run, and the next draw must
    // still be this one.
    int expected = win32::CrtRand();
    win32::CrtSrand(7);
    Spectrum a = Build(), b = Build();
    EXPECT_EQ(win32::CrtRand(), expected);
    win32::CrtSrand(1);

    bool anyWave = false;
    for (int i = 0; i < kRows; ++i)
        for (int j = 0; j <= kSize; ++j) {
            const OceanComplex& x = a.h0[i * kStride + j];
            ASSERT_TRUE(std::isfinite(x.re) && std::isfinite(x.im)) << i << "," << j;
            ASSERT_EQ(x.re, b.h0[i * kStride + j].re);
            ASSERT_EQ(x.im, b.h0[i * kStride + j].im);
            anyWave |= x.re != 0;
        }
    EXPECT_TRUE(anyWave);
}

TEST(OceanSpectrum, MeanIsZeroButStillTakesItsDraws) {
    OceanSimulationParams p;
    Spectrum s = Build(p);
    const int mid = kSize / 2;
    EXPECT_EQ(s.h0[mid * kStride + mid].re, 0.0f);
    EXPECT_EQ(s.h0[mid * kStride + mid].im, 0.0f);
    EXPECT_EQ(s.omega[mid * kStride + mid], 0.0f);

    // The entry after the mean uses the draws that follow the mean's two.
    unsigned int hold = 0;
    // Each entry takes two draws and the padding takes none, so rows count as 513. Up to and
    // including the mean that is 256 * 513 + 257 = 131585 entries, or 263170 draws.
    for (int n = 0; n < 2 * (mid * kRows + mid + 1); ++n)
        OceanGaussianRandom(&hold);
    float g1 = OceanGaussianRandom(&hold), g2 = OceanGaussianRandom(&hold);
    // One column past the mean is one step of 2 pi over the patch length along x, with no y part.
    float kx = 6.2831853f / p.patchLength;
    float amp = std::sqrt(
        OceanPhillipsSpectrum(p.windSpeed, p.waveAmplitude * 1e-7f, p.windDependency, kx, 0, 0.8f, 0.6f));
    // The first draw goes to the real part and the second to the imaginary part, each scaled by
    // one over the square root of two.
    EXPECT_FLOAT_EQ(s.h0[mid * kStride + mid + 1].re, g1 * amp * 0.7071068f);
    EXPECT_FLOAT_EQ(s.h0[mid * kStride + mid + 1].im, g2 * amp * 0.7071068f);
}

TEST(OceanSpectrum, WavesAgainstTheWindAreDampedAndAcrossItVanish) {
    const float v = 600, a = 0.35e-7f, d = 0.07f, wx = 0.8f, wy = 0.6f;
    struct Case {
        // Each vector has a positive dot product with the wind, for example 0.008 + 0.012 = 0.02
        // for the first, so its negation runs against the wind.
        float kx, ky;
    } cases[] = {{0.01f, 0.02f}, {0.05f, -0.01f}, {0.003f, 0.004f}};
    for (const Case& c : cases) {
        float with = OceanPhillipsSpectrum(v, a, d, c.kx, c.ky, wx, wy);
        float against = OceanPhillipsSpectrum(v, a, d, -c.kx, -c.ky, wx, wy);
        EXPECT_GT(with, 0.0f);
        EXPECT_FLOAT_EQ(against, with * d);
    }
    // At a right angle to the wind the dot product is -0.0096 + 0.0096 = 0, and so is the
    // spectrum.
    EXPECT_EQ(OceanPhillipsSpectrum(v, a, d, -0.6f * 0.02f, 0.8f * 0.02f, wx, wy), 0.0f);
}

} // namespace
