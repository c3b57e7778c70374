// Projected textures drawn into a camera's projection map: P 2D or video projections (perspective
// frusta) and C cube projections (by direction from the projector, faded by distance). The map starts
// white; each projection multiplies in its texture where it falls, weighted by its intensity. The
// alpha_clip tree cuts the receiver by its alpha source, CLIP by the instance clip plane.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "../materials/mesh_common.glsl"

// Member N's pair: 1..8 are (N, 0), 9..16 (0, N - 8), then rows of p = 1..7 with c = 1..8 - p.
#if N <= 8
#define P N
#define C 0
#elif N <= 16
#define P 0
#define C (N - 8)
#elif N <= 23
#define P 1
#define C (N - 16)
#elif N <= 29
#define P 2
#define C (N - 23)
#elif N <= 34
#define P 3
#define C (N - 29)
#elif N <= 38
#define P 4
#define C (N - 34)
#elif N <= 41
#define P 5
#define C (N - 38)
#elif N <= 43
#define P 6
#define C (N - 41)
#else
#define P 7
#define C 1
#endif
#if defined(TREE_alpha_clip)
#define ALPHA 1
#endif
#define COUNT (P + C)

#if KE2_STAGE == KE2_STAGE_VS
#define VARYING_DIR out
#else
#define VARYING_DIR in
#endif
layout(location = 0) VARYING_DIR vec3 vWorld;
layout(location = 1) VARYING_DIR vec2 vTexcoord;
layout(location = 2) VARYING_DIR float vClip;
// 2D entries: the projector's texture-space position; cubes: the turned direction from the projector.
layout(location = 3) VARYING_DIR vec4 vProjected[COUNT];

#if KE2_STAGE == KE2_STAGE_VS
#extension GL_ARB_shader_draw_parameters : require
KE2_TRANSFORM_BLOCK(KE2_STAGE_VS, 0);
layout(location = KE2_LOCATION_POSITION) in vec3 inPosition;
layout(location = KE2_LOCATION_TEXCOORD0) in vec2 inTexcoord;
layout(std430, binding = KE2_INSTANCE_BUFFER_BINDING) readonly buffer MeshInstances {
    MeshInstance instances[];
};
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 1)) uniform ProjectionConstants {
    layout(row_major) mat4 CasterWorldViewProjection;
    layout(row_major) mat4 Projector[8];
    vec4 ProjectorPosition[8];
};
void main() {
    MeshInstance inst = instances[gl_BaseInstanceARB + gl_InstanceID];
    vec4 p = vec4(inPosition, 1.0);
    vec4 world = vec4(dot(p, inst.world[0]), dot(p, inst.world[1]), dot(p, inst.world[2]), 1.0);
    mat4 inverseWorld = transpose(WorldInverseTranspose);
    vec4 local = world * inverseWorld;
    gl_Position = local * CasterWorldViewProjection;
    vWorld = world.xyz;
    vTexcoord = inTexcoord;
    vClip = dot(world, inst.clipPlane);
    for (int k = 0; k < P; ++k)
        vProjected[k] = local * Projector[k];
    for (int k = P; k < COUNT; ++k)
        vProjected[k] = vec4(world.xyz - ProjectorPosition[k].xyz, 0.0) * (inverseWorld * Projector[k]);
}

#elif KE2_STAGE == KE2_STAGE_PS
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform ProjectionPixelConstants {
    vec4 ClipFar[2];
    vec4 FadeStart[2];
    vec4 FadeEnd[2];
    vec4 Intensity[2];
    float AlphaReference;
};
#if P > 0
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D projected2D[P];
#endif
#if C > 0
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, P)) uniform samplerCube projectedCube[C];
#endif
#if defined(ALPHA)
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, COUNT)) uniform sampler2D alphaTex;
#endif
layout(location = 0) out vec4 outColor;

float At(vec4 v[2], int k) {
    return v[k >> 2][k & 3];
}

void main() {
#if defined(CLIP)
    if (vClip < 0.0) discard;
#endif
#if defined(ALPHA)
    if (texture(alphaTex, vTexcoord).a < AlphaReference) discard;
#endif
    vec3 result = vec3(1.0);
#if P > 0
    for (int k = 0; k < P; ++k) {
        vec4 q = vProjected[k];
        if (q.w <= 0.0) continue;
        vec3 t = q.xyz / q.w;
        if (any(lessThan(t, vec3(0.0))) || any(greaterThan(t, vec3(1.0)))) continue;
        result *= mix(vec3(1.0), texture(projected2D[k], t.xy).rgb, clamp(At(Intensity, k), 0.0, 1.0));
    }
#endif
#if C > 0
    for (int k = 0; k < C; ++k) {
        int s = P + k;
        vec3 d = vProjected[s].xyz;
        float dist = length(d);
        if (dist > At(ClipFar, s)) continue;
        float fade = 1.0 - clamp((dist - At(FadeStart, s)) / max(At(FadeEnd, s) - At(FadeStart, s), 1e-4), 0.0, 1.0);
        result *= mix(vec3(1.0), texture(projectedCube[k], d).rgb, clamp(At(Intensity, s) * fade, 0.0, 1.0));
    }
#endif
    outColor = vec4(result, 1.0);
}
#endif
