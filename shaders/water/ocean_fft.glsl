// One radix-8 pass of the ocean's 512 x 512 complex FFT (forward sign), over every slice at once.
// Each thread reads eight elements `inputStride` apart, transforms them, turns them by the pass's
// twiddle factors and writes them `outputStride` apart (a self-sorting form: six passes, three along
// each axis, leave the result in natural order). LAST_PASS: input stride 1, where every twiddle is 1.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(local_size_x = 128) in;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_CS, 0)) uniform Pass {
    uint threadCount;
    uint outputStride;
    uint inputStride;
    uint phaseStride;
    float phaseBase;
};
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 0)) readonly buffer Source { vec2 src[]; };
layout(std430, binding = KE2_UAV_BUFFER_BINDING(KE2_STAGE_CS, 0)) writeonly buffer Destination { vec2 dst[]; };

vec2 Mul(vec2 a, vec2 b) { return vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x); }

void Fft2(inout vec2 a, inout vec2 b) {
    vec2 t = a - b;
    a += b;
    b = t;
}

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= threadCount) return;
    uint imod = i & (inputStride - 1u);
    uint base = ((i - imod) << 3) + imod;
    vec2 v[8];
    for (int r = 0; r < 8; ++r)
        v[r] = src[base + uint(r) * inputStride];

    // The 8-point forward DFT in place, as three radix-2 stages; it leaves the result bit-reversed.
    const float s = 0.70710678;
    Fft2(v[0], v[4]);
    Fft2(v[1], v[5]);
    Fft2(v[2], v[6]);
    Fft2(v[3], v[7]);
    v[5] = Mul(v[5], vec2(s, -s));
    v[6] = vec2(v[6].y, -v[6].x);
    v[7] = Mul(v[7], vec2(-s, -s));
    Fft2(v[0], v[2]);
    Fft2(v[1], v[3]);
    Fft2(v[4], v[6]);
    Fft2(v[5], v[7]);
    v[3] = vec2(v[3].y, -v[3].x);
    v[7] = vec2(v[7].y, -v[7].x);
    Fft2(v[0], v[1]);
    Fft2(v[2], v[3]);
    Fft2(v[4], v[5]);
    Fft2(v[6], v[7]);
    // Bit-reversed positions: X[k] sits at v[rev(k)].
    vec2 x[8] = vec2[8](v[0], v[4], v[2], v[6], v[1], v[5], v[3], v[7]);

#ifndef LAST_PASS
    float phase = phaseBase * float(imod - (imod & (phaseStride - 1u)));
    for (int r = 1; r < 8; ++r) {
        float a = phase * float(r);
        x[r] = Mul(x[r], vec2(cos(a), sin(a)));
    }
#endif
    uint omod = i & (outputStride - 1u);
    uint outBase = ((i - omod) << 3) + omod;
    for (int r = 0; r < 8; ++r)
        dst[outBase + uint(r) * outputStride] = x[r];
}
