// Density maps: where a height map's surface bends, and per triangle of a mesh the highest density
// along each edge. The CPU cores are here for the exports and their tests.
#pragma once
#include "d3d11/d3d11.h"

#include <cstddef>
#include <cstdint>

constexpr float kDensityStrength = 20.0f;
constexpr float kDensityThreshold = 1.0f / 255.0f;

// Level 0 of a density map from 32-bit height texels (height = top byte / 255): border texels 1,
// interior texels the weighted second differences in four directions, times the strength, kept in
// 1/255 .. 1 and stored as 1..255 in the low byte.
void DensityTexelsCompute(const uint8_t* heights, size_t heightPitch, uint8_t* densities, size_t densityPitch,
                          uint32_t width, uint32_t height, float strength, float threshold);

// The highest low-byte density / 255 met on the texel walk from (s0, t0) to (s1, t1), coordinates in
// 0..1 wrapping outside it; 0 when none is above 0.
float DensityEdgeSample(uint32_t width, uint32_t height, const uint8_t* texels, size_t rowPitch, float s0,
                        float t0, float s1, float t1);

// A staging twin of a buffer (CPU read and write) holding a copy of its bytes; null on failure.
void BufferStagingCopyCreate(ID3D11Buffer* buffer, ID3D11Buffer** copy);
