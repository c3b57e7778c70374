// Tileable noise for textures and sound modulation: gradient noise on an integer lattice that wraps
// at a chosen period, and fractal sums of it. Same seed, same field.
#pragma once
#include <cstdint>

namespace assetkit {

// 1D gradient noise in about [-1, 1], periodic in x with the given integer period.
double Noise1(double x, int period, uint32_t seed);
// 2D gradient noise in about [-1, 1], periodic in x and y.
double Noise2(double x, double y, int periodX, int periodY, uint32_t seed);
// Fractal sums: octave k at frequency 2^k (so the periods double and the sum stays tileable),
// amplitude gain^k, normalised to about [-1, 1].
double Fbm1(double x, int period, int octaves, double gain, uint32_t seed);
double Fbm2(double x, double y, int periodX, int periodY, int octaves, double gain, uint32_t seed);

} // namespace assetkit
