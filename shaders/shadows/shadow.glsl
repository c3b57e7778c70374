// The shadow-map casters and the projection of shadows from a camera, for the three light kinds.
// The manifest picks the kind (KIND_cascade, KIND_point_light or KIND_spot_light), PASS_DEPTH or PASS_PROJECTION with MAPS
// (the maps compared), and MASK (the mesh's own texture cuts the caster), ALPHA (the shadow alpha
// source cuts it) and CLIP (the instance clip plane).
//
// The maps hold light-space depth: the depth-buffer value for cascades, the distance along the view
// axis for spots and along the face's axis for point cubes (so their bias is in world units). A projection writes 1 where lit and 1 - density where shadowed.
// Own matrices arrive multiplied by the mesh's world matrix; instances carry their own world, so the
// shaders take positions back into the mesh's space with the inverse world first.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "../materials/mesh_common.glsl"

#if defined(KIND_cascade)
#define KIND_CASCADE 1
#elif defined(KIND_point_light)
#define KIND_POINT 1
#else
#define KIND_SPOT 1
#endif
#ifndef MAPS
#define MAPS 4
#endif

#if KE2_STAGE == KE2_STAGE_VS
#define VARYING_DIR out
#elif KE2_STAGE == KE2_STAGE_PS
#define VARYING_DIR in
#endif

#if KE2_STAGE != KE2_STAGE_GS
layout(location = 0) VARYING_DIR vec3 vWorld;
layout(location = 1) VARYING_DIR vec2 vTexcoord;
layout(location = 2) VARYING_DIR float vDepth;
layout(location = 3) VARYING_DIR float vClip;
// The projection passes' values (the point casters' geometry stage passes none of them on).
#if KE2_STAGE == KE2_STAGE_VS || defined(PASS_PROJECTION)
layout(location = 4) VARYING_DIR float vEyeDistance;
layout(location = 5) VARYING_DIR vec4 vLight[4];
layout(location = 10) VARYING_DIR vec4 vLightDistance;
#endif
#if KE2_STAGE == KE2_STAGE_VS && defined(KIND_POINT) && defined(PASS_DEPTH)
layout(location = 9) out vec4 vLocal;
#endif
#endif

#if KE2_STAGE == KE2_STAGE_VS
#extension GL_ARB_shader_draw_parameters : require
KE2_TRANSFORM_BLOCK(KE2_STAGE_VS, 0);
layout(location = KE2_LOCATION_POSITION) in vec3 inPosition;
layout(location = KE2_LOCATION_TEXCOORD0) in vec2 inTexcoord;
layout(std430, binding = KE2_INSTANCE_BUFFER_BINDING) readonly buffer MeshInstances {
    MeshInstance instances[];
};
#if defined(PASS_DEPTH) && !defined(KIND_POINT)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 1)) uniform DepthConstants {
    layout(row_major) mat4 DepthMatrix;
};
#elif defined(PASS_PROJECTION) && defined(KIND_CASCADE)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 1)) uniform ProjectionConstants {
    layout(row_major) mat4 CasterWorldViewProjection;
    layout(row_major) mat4 LightMatrix[4];
};
#elif defined(PASS_PROJECTION)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 1)) uniform CasterConstants {
    layout(row_major) mat4 CasterWorldViewProjection;
    layout(row_major) mat4 LightMatrix[4];
    vec4 LightPosition[4];
};
#endif
void main() {
    MeshInstance inst = instances[gl_BaseInstanceARB + gl_InstanceID];
    vec4 p = vec4(inPosition, 1.0);
    vec4 world = vec4(dot(p, inst.world[0]), dot(p, inst.world[1]), dot(p, inst.world[2]), 1.0);
    vec4 local = world * transpose(WorldInverseTranspose);
    vWorld = world.xyz;
    vTexcoord = inTexcoord;
    vClip = dot(world, inst.clipPlane);
    vEyeDistance = distance(world.xyz, CameraPosition.xyz);
    vDepth = 0.0;
    vLightDistance = vec4(0.0);
    for (int i = 0; i < 4; ++i)
        vLight[i] = vec4(0.0);
#if defined(PASS_DEPTH) && defined(KIND_POINT)
    vLocal = local;
    gl_Position = local;
#elif defined(PASS_DEPTH)
    gl_Position = local * DepthMatrix;
#if defined(KIND_CASCADE)
    vDepth = gl_Position.z; // orthographic: w is 1
#else
    vDepth = gl_Position.w;
#endif
#else
    gl_Position = local * CasterWorldViewProjection;
    for (int i = 0; i < MAPS; ++i) {
#if defined(KIND_CASCADE)
        vLight[i] = world * LightMatrix[i];
#elif defined(KIND_SPOT)
        vLight[i] = local * LightMatrix[i];
        vLightDistance[i] = distance(world.xyz, LightPosition[i].xyz);
#else
        vLight[i] = vec4(world.xyz - LightPosition[i].xyz, 0.0);
#endif
    }
#endif
}

#elif KE2_STAGE == KE2_STAGE_GS
// Every triangle goes to the slice of the face being drawn.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_GS, 0)) uniform FaceConstants {
    layout(row_major) mat4 Faces[6];
    int FaceIndex;
};
layout(location = 0) in vec3 inWorld[];
layout(location = 1) in vec2 inTexcoord[];
layout(location = 3) in float inClip[];
layout(location = 9) in vec4 inLocal[];
layout(location = 0) out vec3 vWorld;
layout(location = 1) out vec2 vTexcoord;
layout(location = 2) out float vDepth;
layout(location = 3) out float vClip;
void main() {
    for (int i = 0; i < 3; ++i) {
        vec4 clip = inLocal[i] * Faces[FaceIndex];
        gl_Position = clip;
        gl_Layer = FaceIndex;
        vWorld = inWorld[i];
        vTexcoord = inTexcoord[i];
        vClip = inClip[i];
        vDepth = clip.w;
        EmitVertex();
    }
    EndPrimitive();
}

#elif KE2_STAGE == KE2_STAGE_PS
#if defined(KIND_CASCADE)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform BiasConstants {
    vec4 Bias;
    float MapSize;
    float Density;
    float HaloBias;
};
const float AlphaReference = 0.5;
#else
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform CasterPixelConstants {
    vec4 Bias;
    vec4 Density;
    vec4 ClipLimit;
    float AlphaReference;
};
#if defined(PASS_PROJECTION)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 1)) uniform FadeConstants {
    vec4 FadeStart;
    vec4 FadeEnd;
};
#endif
#endif

#if defined(PASS_PROJECTION)
#define CUT_FIRST MAPS
#if defined(KIND_POINT)
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform samplerCube shadowMaps[MAPS];
#else
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D shadowMaps[MAPS];
#endif
#if defined(KIND_CASCADE) && defined(MASK)
#undef CUT_FIRST
#define CUT_FIRST 4
#endif
#else
#define CUT_FIRST 0
#endif
#if defined(MASK)
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, CUT_FIRST)) uniform sampler2D maskTex;
#define ALPHA_SLOT (CUT_FIRST + 1)
#else
#define ALPHA_SLOT CUT_FIRST
#endif
#if defined(ALPHA)
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, ALPHA_SLOT)) uniform sampler2D alphaTex;
#endif

layout(location = 0) out vec4 outColor;

void main() {
#if defined(CLIP)
    if (vClip < 0.0) discard;
#endif
#if defined(MASK) && defined(PASS_DEPTH)
    if (texture(maskTex, vTexcoord).a < 0.5) discard;
#endif
#if defined(ALPHA)
    if (texture(alphaTex, vTexcoord).a < AlphaReference) discard;
#endif
#if defined(PASS_DEPTH)
    // Alpha 1: the caster keeps its own blend state, which must not mix the depth with the clear.
    outColor = vec4(vDepth, vDepth, vDepth, 1.0);
#else
    float lit = 1.0;
#if defined(KIND_CASCADE)
    // The first cascade that holds the point decides.
    for (int i = 0; i < MAPS; ++i) {
        vec3 q = vLight[i].xyz / vLight[i].w;
        if (any(lessThan(q, vec3(0.0))) || any(greaterThan(q, vec3(1.0)))) continue;
        if (q.z - Bias[i] > texture(shadowMaps[i], q.xy).r) lit = 1.0 - Density;
        break;
    }
#else
    for (int i = 0; i < MAPS; ++i) {
        float fade = 1.0 - clamp((vEyeDistance - FadeStart[i]) / max(FadeEnd[i] - FadeStart[i], 1e-4), 0.0, 1.0);
        float shadowed = 0.0;
#if defined(KIND_POINT)
        vec3 d = vLight[i].xyz;
        float axis = max(abs(d.x), max(abs(d.y), abs(d.z)));
        if (length(d) < ClipLimit[i] && axis - Bias[i] > texture(shadowMaps[i], d).r) shadowed = 1.0;
#else
        vec4 l = vLight[i];
        vec3 q = l.xyz / l.w;
        if (l.w > 0.0 && all(greaterThanEqual(q, vec3(0.0))) && all(lessThanEqual(q, vec3(1.0))) &&
            vLightDistance[i] < ClipLimit[i] && l.w - Bias[i] > texture(shadowMaps[i], q.xy).r)
            shadowed = 1.0;
#endif
        lit *= 1.0 - shadowed * Density[i] * fade;
    }
#endif
    outColor = vec4(lit, lit, lit, 1.0);
#endif
}
#endif
