// Advances the ocean's initial spectrum H0 to time t: the height spectrum and the two horizontal
// displacement spectra, written one block after the other into Ht.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(local_size_x = 16, local_size_y = 16) in;
#define OCEAN_CONSTANT_STAGE KE2_STAGE_CS
#include "ocean_constants.glsl"
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 0)) readonly buffer H0 { vec2 h0[]; };
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 1)) readonly buffer Omega { float omega[]; };
layout(std430, binding = KE2_UAV_BUFFER_BINDING(KE2_STAGE_CS, 0)) writeonly buffer Ht { vec2 ht[]; };

vec2 Mul(vec2 a, vec2 b) { return vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x); }

void main() {
    uvec2 id = gl_GlobalInvocationID.xy;
    if (id.x >= outWidth || id.y >= outHeight) return;
    uint in0 = id.y * inWidth + id.x;
    // H0 at -k: the mirrored entry (the arrays hold one row and one column more than the map).
    uint in1 = (mapSize - id.y) * inWidth + (mapSize - id.x);
    vec2 a = h0[in0], b = h0[in1];
    float w = omega[in0] * time;
    vec2 e = vec2(cos(w), sin(w));
    vec2 h = Mul(a, e) + Mul(vec2(b.x, -b.y), vec2(e.x, -e.y));

    vec2 k = vec2(float(id.x) - float(mapSize) * 0.5, float(id.y) - float(mapSize) * 0.5);
    float len = length(k);
    vec2 kn = len > 1e-12 ? k / len : vec2(0.0);
    // i * k/|k| * h for each horizontal axis.
    vec2 dx = vec2(-h.y * kn.x, h.x * kn.x);
    vec2 dy = vec2(-h.y * kn.y, h.x * kn.y);

    uint out0 = id.y * outWidth + id.x;
    ht[out0] = h;
    ht[out0 + xBlock] = dx;
    ht[out0 + yBlock] = dy;
}
