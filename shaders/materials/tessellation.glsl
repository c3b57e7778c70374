// The tessellated mesh materials' vertex, hull and domain stages; their pixel stages are those of the
// untessellated smooth and normal-map materials, so the domain stage ends in the material varyings.
// The manifest picks the permutation:
//   vertex: VERTEX_FACTOR 1 (the instance's factor, which the draw sets by distance or as a constant)
//     or 2 (a factor per vertex from its own distance to the camera);
//   hull: HULL 1..8, the switches none, a, b, c, ab, ac, bc, abc of a frustum cull (a), a back-face
//     cull (b) and a finer edge along the silhouette (c), each scaled by its mesh factor;
//   domain: PHONG (the smooth and normal-map kinds: Phong tessellation rounds the silhouette), or
//     DISPLACE_base, DISPLACE_base_AB, DISPLACE_AB_map (the displacement kind: the height map of
//     layer A, of A and B blended by the A/B blend, or by a blend map), with FLAT_PLANE to move along
//     the patch's face normal instead of the vertex normals; PATH (the scene path); CLIP for every stage.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "mesh_common.glsl"
#include "material_block.glsl"

#ifndef CLIP
#define CLIP 0
#endif
#ifndef PATH
#define PATH 1
#endif
#define SCENE_PATH PATH
#include "scene_path.glsl"
#include "mesh_varyings.glsl"

#if defined(DISPLACE_base) || defined(DISPLACE_base_AB) || defined(DISPLACE_AB_map)
#define DISPLACEMENT 1
#else
#define DISPLACEMENT 0
#endif
#ifndef FLAT_PLANE
#define FLAT_PLANE 0
#endif
#ifndef PHONG
#define PHONG 0
#endif
#ifndef VERTEX_FACTOR
#define VERTEX_FACTOR 1
#endif
#ifndef HULL
#define HULL 1
#endif

// What one control point carries from the vertex stage through the hull stage to the domain stage:
// the vertex in world space with its frame, and its instance's values.
#define KE2_CONTROL_POINT(dir, p, arrayed)                                                                  \
    layout(location = 0) dir vec3 p##World arrayed;                                                         \
    layout(location = 1) dir vec3 p##Normal arrayed;                                                        \
    layout(location = 2) dir vec3 p##Tangent arrayed;                                                       \
    layout(location = 3) dir vec3 p##Binormal arrayed;                                                      \
    layout(location = 4) dir vec2 p##Texcoord arrayed;                                                      \
    layout(location = 5) dir vec4 p##Color arrayed;                                                         \
    layout(location = 6) dir vec4 p##ClipPlane arrayed;                                                     \
    layout(location = 7) flat dir vec4 p##LightLocation arrayed[4];                                         \
    layout(location = 11) flat dir vec4 p##LightColor arrayed[4];                                           \
    layout(location = 15) flat dir int p##LightCount arrayed;                                               \
    layout(location = 16) dir vec3 p##PreviousWorld arrayed;                                                \
    layout(location = 17) dir vec2 p##Masks arrayed;                                                        \
    layout(location = 18) dir float p##Factor arrayed

#define KE2_NOTHING

#if KE2_STAGE == KE2_STAGE_VS
#extension GL_ARB_shader_draw_parameters : require
KE2_TRANSFORM_BLOCK(KE2_STAGE_VS, 0);
KE2_MESH_VERTEX_INPUTS;
KE2_CONTROL_POINT(out, c, KE2_NOTHING);

vec3 Placed(vec3 position, vec4 columns[3]) {
    vec4 p = vec4(position, 1.0);
    return vec3(dot(p, columns[0]), dot(p, columns[1]), dot(p, columns[2]));
}

void main() {
    MeshInstance inst = instances[gl_BaseInstanceARB + gl_InstanceID];
    cWorld = Placed(inPosition, inst.world);
    cNormal = normalize(InstanceDirection(inNormal, inst.normalMatrix));
    cTangent = InstanceDirection(inTangent.xyz, inst.world);
    cBinormal = InstanceDirection(inBinormal, inst.world);
    cTexcoord = inTexcoord;
    cColor = inst.color;
    cClipPlane = inst.clipPlane;
    for (int i = 0; i < 4; ++i) {
        cLightLocation[i] = vec4(inst.lightLocation[i].xyz, inst.lightRange[i]);
        cLightColor[i] = vec4(inst.lightColor[i].xyz, inst.lightFallOff[i]);
    }
    cLightCount = int(min(inst.lightCountSpot.x, 4u));
    cPreviousWorld = Placed(inPositionLast, inst.previousWorld);
    cMasks = inst.masks.yz;
#if VERTEX_FACTOR == 2
    // The level-of-detail pair over the range pair, as the draw does it for a whole instance.
    vec2 lod = TessellationFactors[1].xy, range = TessellationFactors[1].zw;
    float d = length(CameraPosition.xyz - cWorld);
    float t = range.y > range.x ? clamp((d - range.x) / (range.y - range.x), 0.0, 1.0) : (d >= range.y ? 1.0 : 0.0);
    cFactor = mix(lod.y, lod.x, t);
#else
    cFactor = inst.masks.x;
#endif
    gl_Position = vec4(cWorld, 1.0);
}

#elif KE2_STAGE == KE2_STAGE_HS
layout(vertices = 3) out;
KE2_TRANSFORM_BLOCK(KE2_STAGE_HS, 0);
KE2_CONTROL_POINT(in, c, []);
KE2_CONTROL_POINT(out, h, []);

#define HULL_SWITCHES (HULL - 1)
#if HULL_SWITCHES == 1 || HULL_SWITCHES == 4 || HULL_SWITCHES == 5 || HULL_SWITCHES == 7
#define FRUSTUM_CULL 1
#else
#define FRUSTUM_CULL 0
#endif
#if HULL_SWITCHES == 2 || HULL_SWITCHES == 4 || HULL_SWITCHES == 6 || HULL_SWITCHES == 7
#define BACK_FACE_CULL 1
#else
#define BACK_FACE_CULL 0
#endif
#if HULL_SWITCHES == 3 || HULL_SWITCHES == 5 || HULL_SWITCHES == 6 || HULL_SWITCHES == 7
#define SILHOUETTE 1
#else
#define SILHOUETTE 0
#endif

// A patch that lies wholly outside one side plane (by more than the margin) is dropped.
bool OutsideFrustum(float margin) {
    for (int k = 0; k < 4; ++k) {
        bool outside = true;
        for (int i = 0; i < 3; ++i)
            outside = outside && dot(FrustumPlanes[k].xyz, cWorld[i]) + FrustumPlanes[k].w + margin < 0.0;
        if (outside) return true;
    }
    return false;
}

float Facing(int i) {
    return dot(normalize(cNormal[i]), normalize(CameraPosition.xyz - cWorld[i]));
}

// 1 where the edge's normals are at right angles to the view, 0 where they face it.
float SilhouetteOf(int a, int b) {
    return 1.0 - abs(0.5 * (Facing(a) + Facing(b)));
}

void main() {
    hWorld[gl_InvocationID] = cWorld[gl_InvocationID];
    hNormal[gl_InvocationID] = cNormal[gl_InvocationID];
    hTangent[gl_InvocationID] = cTangent[gl_InvocationID];
    hBinormal[gl_InvocationID] = cBinormal[gl_InvocationID];
    hTexcoord[gl_InvocationID] = cTexcoord[gl_InvocationID];
    hColor[gl_InvocationID] = cColor[gl_InvocationID];
    hClipPlane[gl_InvocationID] = cClipPlane[gl_InvocationID];
    hLightLocation[gl_InvocationID] = cLightLocation[gl_InvocationID];
    hLightColor[gl_InvocationID] = cLightColor[gl_InvocationID];
    hLightCount[gl_InvocationID] = cLightCount[gl_InvocationID];
    hPreviousWorld[gl_InvocationID] = cPreviousWorld[gl_InvocationID];
    hMasks[gl_InvocationID] = cMasks[gl_InvocationID];
    hFactor[gl_InvocationID] = cFactor[gl_InvocationID];
    if (gl_InvocationID != 0) return;

    // Each edge takes the mean of its two ends, so the patches either side of it agree and no crack opens.
    vec4 switches = TessellationFactors[0]; // frustum margin, back-face threshold, silhouette gain
    float edge[3] = float[3](0.5 * (cFactor[1] + cFactor[2]), 0.5 * (cFactor[2] + cFactor[0]),
                             0.5 * (cFactor[0] + cFactor[1]));
#if SILHOUETTE
    edge[0] *= 1.0 + switches.z * SilhouetteOf(1, 2);
    edge[1] *= 1.0 + switches.z * SilhouetteOf(2, 0);
    edge[2] *= 1.0 + switches.z * SilhouetteOf(0, 1);
#endif
    for (int k = 0; k < 3; ++k)
        edge[k] = clamp(edge[k], 1.0, 64.0);
    bool dropped = false;
#if FRUSTUM_CULL
    // Displacement may lift the patch into view: the margin includes it.
    dropped = dropped || OutsideFrustum(switches.x + abs(FogAndDisplacement.z));
#endif
#if BACK_FACE_CULL
    dropped = dropped || (Facing(0) < -switches.y && Facing(1) < -switches.y && Facing(2) < -switches.y);
#endif
    float scale = dropped ? 0.0 : 1.0;
    gl_TessLevelOuter[0] = edge[0] * scale;
    gl_TessLevelOuter[1] = edge[1] * scale;
    gl_TessLevelOuter[2] = edge[2] * scale;
    gl_TessLevelInner[0] = (edge[0] + edge[1] + edge[2]) / 3.0 * scale;
}

#elif KE2_STAGE == KE2_STAGE_DS
layout(triangles, fractional_odd_spacing, ccw) in;
KE2_TRANSFORM_BLOCK(KE2_STAGE_DS, 0);
KE2_CONTROL_POINT(in, h, []);
KE2_MESH_VARYINGS(out);
out gl_PerVertex {
    vec4 gl_Position;
#if CLIP
    float gl_ClipDistance[1];
#endif
};

#define BARYCENTRIC(v) (gl_TessCoord.x * v[0] + gl_TessCoord.y * v[1] + gl_TessCoord.z * v[2])

#if DISPLACEMENT
KE2_MATERIAL_BLOCK(KE2_STAGE_DS, 1);
// The domain texture list: layer A's height map, then layer B's, then the blend map.
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_DS, 0)) uniform sampler2D heightA;
#if defined(DISPLACE_base_AB) || defined(DISPLACE_AB_map)
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_DS, 1)) uniform sampler2D heightB;
#endif
#if defined(DISPLACE_AB_map)
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_DS, 2)) uniform sampler2D blendMap;
#endif

// The height (0 dark .. 1 bright) at a texture coordinate, tiled and panned as the pixel stage's layers.
float Height(vec2 texcoord) {
    vec2 uvA = texcoord * TextureScale1 + TexturePan1;
    float h = textureLod(heightA, uvA, 0.0).r;
#if defined(DISPLACE_base_AB) || defined(DISPLACE_AB_map)
    float b = textureLod(heightB, texcoord * TextureScale2 + TexturePan2, 0.0).r;
#if defined(DISPLACE_AB_map)
    float blend = textureLod(blendMap, uvA, 0.0).r;
#else
    float blend = TextureBlendAB;
#endif
    h = mix(h, b, blend);
#endif
    return h;
}
#endif

void main() {
    vec3 linear = BARYCENTRIC(hWorld);
    vec3 normal = normalize(BARYCENTRIC(hNormal));
    vec3 world = linear;
#if PHONG
    // Each point pulled towards the tangent planes of the corners (Phong tessellation, shape 0.75).
    vec3 projected = vec3(0.0);
    for (int i = 0; i < 3; ++i) {
        vec3 n = normalize(hNormal[i]);
        projected += gl_TessCoord[i] * (linear - dot(linear - hWorld[i], n) * n);
    }
    world = mix(linear, projected, 0.75);
#endif
    vec2 texcoord = BARYCENTRIC(hTexcoord);
#if DISPLACEMENT
#if FLAT_PLANE
    vec3 along = normalize(cross(hWorld[1] - hWorld[0], hWorld[2] - hWorld[0]));
    along = dot(along, normal) < 0.0 ? -along : along;
#else
    vec3 along = normal;
#endif
    world += along * Height(texcoord) * FogAndDisplacement.z;
#endif
    vWorldPosition = world;
    vNormal = normal;
    vTangent = BARYCENTRIC(hTangent);
    vBinormal = BARYCENTRIC(hBinormal);
    vTexcoord = texcoord;
    vColor = hColor[0];
    vLightLocation = hLightLocation[0];
    vLightColor = hLightColor[0];
    vLightCount = hLightCount[0];
#if CLIP
    gl_ClipDistance[0] = dot(vec4(world, 1.0), hClipPlane[0]);
#endif
    gl_Position = vec4(world, 1.0) * ViewProjection;
    vClip = gl_Position;
#if OUT_MASKS
    // Last frame's point moved by the same displacement, so displaced detail does not smear.
    vec3 previous = BARYCENTRIC(hPreviousWorld) + (world - linear);
    vPreviousClip = vec4(previous, 1.0) * ViewProjectionPrevious;
    vMasks = hMasks[0];
#endif
}
#endif
