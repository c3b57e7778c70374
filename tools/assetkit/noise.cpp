// Gradient noise with hashed lattice gradients and a quintic fade.
#include "noise.h"

#include <cmath>

namespace assetkit {
namespace {

// Relies on unsigned arithmetic wrapping round; signed integers here would overflow. Negative
// lattice indices arrive already cast to unsigned.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t seed) {
    uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// The remainder takes the sign of i, so negatives are shifted up: with period 4, -1 gives 3. A
// period of 0 or less turns tiling off.
int Wrap(int i, int period) {
    if (period <= 0) return i;
    const int m = i % period;
    return m < 0 ? m + period : m;
}

// Goes from 0 to 1 with zero first and second derivatives at both ends, so neighbouring cells join
// smoothly.
double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double Gradient1(int i, uint32_t seed) {
    // The top 24 bits of the hash are scaled by 2 / 2^24, giving a slope from -1 up to just under
    // 1.
    return (Mix(static_cast<uint32_t>(i), 0, seed) >> 8) * (2.0 / 16777216.0) - 1.0;
}

void Gradient2(int i, int j, uint32_t seed, double& gx, double& gy) {
    // The same 24 bits become an angle within one full turn, so the gradient has unit length.
    const double a = (Mix(static_cast<uint32_t>(i), static_cast<uint32_t>(j), seed) >> 8) *
                     (6.283185307179586 / 16777216.0);
    gx = std::cos(a);
    gy = std::sin(a);
}

} // namespace

double Noise1(double x, int period, uint32_t seed) {
    const double fx = std::floor(x);
    const int i = static_cast<int>(fx);
    const double t = x - fx;
    const double a = Gradient1(Wrap(i, period), seed) * t;
    const double b = Gradient1(Wrap(i + 1, period), seed) * (t - 1);
    // The sum is 0 at whole x. Slopes of 1 and -1 meet at 0.5 in mid-cell, hence the factor 2.
    return 2.0 * (a + (b - a) * Fade(t));
}

double Noise2(double x, double y, int periodX, int periodY, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int i = static_cast<int>(fx), j = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    double corner[4];
    for (int k = 0; k < 4; ++k) {
        // Bit 0 of k picks the column and bit 1 the row, so corners 0 and 1 form one row and 2 and
        // 3 the next.
        const int di = k & 1, dj = k >> 1;
        double gx, gy;
        Gradient2(Wrap(i + di, periodX), Wrap(j + dj, periodY), seed, gx, gy);
        corner[k] = gx * (tx - di) + gy * (ty - dj);
    }
    const double u = Fade(tx), v = Fade(ty);
    const double top = corner[0] + (corner[1] - corner[0]) * u;
    const double bottom = corner[2] + (corner[3] - corner[2]) * u;
    // Unit gradients all pointing at the middle of a cell reach about 0.707 there; the square root
    // of 2 brings that to 1.
    return 1.41421356 * (top + (bottom - top) * v);
}

double Fbm1(double x, int period, int octaves, double gain, uint32_t seed) {
    double sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int k = 0; k < octaves; ++k) {
        // Each octave takes its own seed, so the layers do not repeat the same lattice. With
        // period 4, octave 2 samples x * 4 with period 16.
        sum += amplitude * Noise1(x * frequency, period * static_cast<int>(frequency), seed + k);
        total += amplitude;
        amplitude *= gain;
        frequency *= 2;
    }
    // With no octaves the total stays 0, and the result is 0 instead of a division by zero.
    return total > 0 ? sum / total : 0;
}

double Fbm2(double x, double y, int periodX, int periodY, int octaves, double gain, uint32_t seed) {
    double sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int k = 0; k < octaves; ++k) {
        const int f = static_cast<int>(frequency);
        sum += amplitude * Noise2(x * frequency, y * frequency, periodX * f, periodY * f, seed + k);
        total += amplitude;
        amplitude *= gain;
        frequency *= 2;
    }
    return total > 0 ? sum / total : 0;
}

} // namespace assetkit
