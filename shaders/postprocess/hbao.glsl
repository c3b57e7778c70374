// Horizon-based ambient occlusion: the depth linearisation (LINEARIZE), the occlusion line sweeps
// along rows and columns (HBAO_H, HBAO_V with STEP_SIZE) and the depth-aware blur (BLUR_H, BLUR_V with
// KERNEL_RADIUS). A compute group covers 320 pixels of one row or column.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "pp_common.glsl"

#if defined(LINEARIZE)
PS_TEXTURE(0) sampler2D windowDepth;
PS_CB(0) Linearize {
    float LinA;
    float LinB;
};
void main() {
    float d = texelFetch(windowDepth, ivec2(gl_FragCoord.xy), 0).r;
    // Nothing drawn there (cleared to 0): as far as the depth range goes, so it hides no horizon.
    if (d <= 0.0) d = 1.0;
    target = vec4(1.0 / (LinA * d + LinB), 0.0, 0.0, 1.0);
}
#else

CS_CB(0) HBAOConstants {
    vec2 FullResolution;
    vec2 InvFullResolution;
    vec2 AOResolution;
    vec2 InvAOResolution;
    vec2 FocalLen;
    vec2 InvFocalLen;
    vec2 UVToViewA;
    vec2 UVToViewB;
    float R;
    float R2;
    float NegInvR2;
    float MaxRadiusPixels;
    float AngleBias;
    float TanAngleBias;
    float PowExponent;
    float Strength;
    float BlurDepthThreshold;
    float BlurFalloff;
    float LinA;
    float LinB;
};

const uint kTile = 320u;
layout(local_size_x = 320) in;

#if defined(HBAO_H) || defined(BLUR_H)
// Rows: group x is the tile along the row, group y the row.
ivec2 Pixel() {
    return ivec2(gl_WorkGroupID.x * kTile + gl_LocalInvocationID.x, gl_WorkGroupID.y);
}
const ivec2 kAxis = ivec2(1, 0);
#else
// Columns: group x is the tile along the column, group y the column.
ivec2 Pixel() {
    return ivec2(gl_WorkGroupID.y, gl_WorkGroupID.x * kTile + gl_LocalInvocationID.x);
}
const ivec2 kAxis = ivec2(0, 1);
#endif

#if defined(HBAO_H) || defined(HBAO_V)
CS_TEXTURE(0) sampler2D linearDepth;
#if defined(HBAO_H)
CS_IMAGE(0, r16f) image2D rowOcclusion;
#else
CS_TEXTURE(1) sampler2D rowOcclusionIn;
CS_IMAGE(0, rg16f) image2D occlusion;
#endif

vec3 ViewPosition(ivec2 p) {
    float z = FetchClamped(linearDepth, p).r;
    vec2 uv = (vec2(p) + 0.5) * InvAOResolution;
    return vec3((uv * UVToViewA + UVToViewB) * z, z);
}

float TanToSin(float t) {
    return t * inversesqrt(t * t + 1.0);
}

// The slope of a view-space vector above the view plane (towards the eye is up).
float Tangent(vec3 v) {
    return -v.z * inversesqrt(dot(v.xy, v.xy) + 1e-12);
}

// Occlusion seen from P along one screen direction: the horizon rises over the samples within R, each
// rise weighted by its distance fall-off.
float DirectionOcclusion(ivec2 p, vec3 P, ivec2 dir, int steps, vec3 tangentVec) {
    float tanH = Tangent(tangentVec) + TanAngleBias;
    float sinH = TanToSin(tanH);
    float ao = 0.0;
    for (int s = 1; s <= steps; ++s) {
        vec3 S = ViewPosition(p + dir * (s * STEP_SIZE));
        vec3 D = S - P;
        float d2 = dot(D, D);
        if (d2 >= R2) continue;
        float tanS = Tangent(D);
        if (tanS > tanH) {
            float sinS = TanToSin(tanS);
            ao += clamp(1.0 + d2 * NegInvR2, 0.0, 1.0) * (sinS - sinH);
            tanH = tanS;
            sinH = sinS;
        }
    }
    return ao;
}

void main() {
    ivec2 p = Pixel();
    if (any(greaterThanEqual(p, ivec2(AOResolution)))) return;
    vec3 P = ViewPosition(p);
    // The surface's slope along the line, from the nearer of the two neighbours.
    vec3 forward = ViewPosition(p + kAxis) - P, backward = P - ViewPosition(p - kAxis);
    vec3 slope = dot(forward, forward) < dot(backward, backward) ? forward : backward;
    float radiusPixels = min(R * FocalLen.x * 0.5 * AOResolution.x / max(P.z, 1e-6), MaxRadiusPixels);
    int steps = clamp(int(radiusPixels / float(STEP_SIZE)), 0, 64);
    float ao = 0.0;
    // Sky and anything at the far plane is left open.
    if (steps > 0 && P.z < 0.999 / (LinA + LinB))
        ao = DirectionOcclusion(p, P, kAxis, steps, slope) + DirectionOcclusion(p, P, -kAxis, steps, -slope);
#if defined(HBAO_H)
    imageStore(rowOcclusion, p, vec4(ao));
#else
    // Half the four directions' sum: a right-angled crease, open along its length, reads clearly dark.
    float total = (ao + texelFetch(rowOcclusionIn, p, 0).r) * 0.5;
    imageStore(occlusion, p, vec4(clamp(1.0 - Strength * total, 0.0, 1.0), P.z, 0.0, 0.0));
#endif
}

#else // BLUR_H, BLUR_V
CS_TEXTURE(0) sampler2D occlusionIn;
CS_IMAGE(0, rg16f) image2D occlusionOut;

void main() {
    ivec2 p = Pixel();
    if (any(greaterThanEqual(p, ivec2(FullResolution)))) return;
    vec2 centre = texelFetch(occlusionIn, p, 0).rg;
    float sum = centre.r, weights = 1.0;
    // Cross-bilateral: a tap counts less the farther it lies and the more its depth differs.
    float depthScale = 1.0 / max(BlurDepthThreshold, 1e-6);
    for (int r = 1; r <= KERNEL_RADIUS; ++r) {
        for (int side = -1; side <= 1; side += 2) {
            vec2 t = FetchClamped(occlusionIn, p + kAxis * (r * side)).rg;
            float dz = (t.g - centre.g) * depthScale;
            float w = exp2(-float(r * r) * BlurFalloff - dz * dz);
            sum += t.r * w;
            weights += w;
        }
    }
    imageStore(occlusionOut, p, vec4(sum / weights, centre.g, 0.0, 0.0));
}
#endif
#endif
