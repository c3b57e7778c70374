// Lens flare from the half-size bloom: the image mirrored through the centre (FLIP), then ghosts along
// the line through the centre and a halo ring, with the colour channels pulled apart (GHOSTS; MASK
// also weighs them by a mask texture), tinted by the lens texture.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "pp_common.glsl"

PS_TEXTURE(0) sampler2D source;
#if defined(FLIP)
void main() {
    target = vec4(texture(source, 1.0 - vTexcoord).rgb, 1.0);
}
#else
#if defined(MASK)
PS_TEXTURE(1) sampler2D mask;
PS_TEXTURE(2) sampler2D lens;
#else
PS_TEXTURE(1) sampler2D lens;
#endif
PS_CB(0) LensFlareConstants {
    vec3 ChannelSpread; // per-channel offset along the ghost direction
    int GhostCount;
    float GhostSpacing;
    float HaloWidth;
    float Intensity;
};

vec3 Distorted(vec2 uv, vec2 direction) {
    return vec3(texture(source, uv + direction * ChannelSpread.r).r, texture(source, uv + direction * ChannelSpread.g).g,
                texture(source, uv + direction * ChannelSpread.b).b);
}

void main() {
    vec2 uv = vTexcoord;
    vec2 ghostStep = (vec2(0.5) - uv) * GhostSpacing;
    vec2 direction = normalize(ghostStep + 1e-6);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < clamp(GhostCount, 1, 8); ++i) {
        vec2 at = fract(uv + ghostStep * float(i));
        // Ghosts near the centre are brightest.
        float weight = pow(1.0 - clamp(length(vec2(0.5) - at) / 0.70710678, 0.0, 1.0), 10.0);
        sum += Distorted(at, direction) * weight;
    }
    vec2 haloAt = uv + direction * HaloWidth;
    float haloWeight = pow(1.0 - clamp(length(vec2(0.5) - fract(haloAt)) / 0.70710678, 0.0, 1.0), 5.0);
    sum += Distorted(haloAt, direction) * haloWeight;
#if defined(MASK)
    sum *= texture(mask, uv).r;
#endif
    sum *= texture(lens, uv).rgb * Intensity;
    target = vec4(sum, 1.0);
}
#endif
