// The mesh material family: smooth, normal-map and emissive permutations of every variant, on the
// three render paths, with fog and clip-plane groups. The manifest picks the permutation:
//   KIND_SMOOTH, KIND_NORMAL_MAP or KIND_EMISSIVE; VARIANT_<directory>; FOG, CLIP (0 or 1);
//   RENDER_RT2D or RENDER_CEM (neither: the camera's scene pass); PATH (the scene path).
// Lighting sums run in linear space: textures and outputs are sRGB. Specular is normalised
// Blinn-Phong with Schlick's Fresnel, and the diffuse part keeps what the specular does not take.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "mesh_common.glsl"
#include "material_block.glsl"

#ifndef FOG
#define FOG 0
#endif
#ifndef CLIP
#define CLIP 0
#endif

// --- What the variant does, from its directory name.
#if defined(KIND_EMISSIVE)
#define LIT 0
#else
#define LIT 1
#endif
#if defined(KIND_NORMAL_MAP)
#define NORMAL_MAPPED 1
#else
#define NORMAL_MAPPED 0
#endif
#if defined(VARIANT_base_AB) || defined(VARIANT_base_subsurface_AB) || defined(VARIANT_subsurface_3d_AB) ||  \
    defined(VARIANT_AB_map) || defined(VARIANT_subsurface_AB_map) || defined(VARIANT_subsurface_3d_AB_map) || \
    defined(VARIANT_reflect_AB) || defined(VARIANT_base_AB_alpha_map_luv)
#define LAYER_B 1
#else
#define LAYER_B 0
#endif
#if defined(VARIANT_AB_map) || defined(VARIANT_subsurface_AB_map) || defined(VARIANT_subsurface_3d_AB_map)
#define BLEND_MAP 1
#else
#define BLEND_MAP 0
#endif
#if defined(VARIANT_base_subsurface) || defined(VARIANT_base_subsurface_AB) || defined(VARIANT_subsurface_3d) || \
    defined(VARIANT_subsurface_3d_AB) || defined(VARIANT_subsurface_AB_map) || defined(VARIANT_subsurface_3d_AB_map)
#define SUBSURFACE 1
#else
#define SUBSURFACE 0
#endif
#if defined(VARIANT_subsurface_3d) || defined(VARIANT_subsurface_3d_AB) || defined(VARIANT_subsurface_3d_AB_map)
#define SUBSURFACE_3D 1
#else
#define SUBSURFACE_3D 0
#endif
#if defined(VARIANT_reflect) || defined(VARIANT_reflect_AB)
#define REFLECT 1
#else
#define REFLECT 0
#endif
#if defined(VARIANT_refract)
#define REFRACT 1
#else
#define REFRACT 0
#endif
#if defined(VARIANT_glass_solid) || defined(VARIANT_glass_hollow)
#define GLASS 1
#else
#define GLASS 0
#endif
#if defined(VARIANT_mirror)
#define MIRROR 1
#else
#define MIRROR 0
#endif
#if defined(VARIANT_planar_glass)
#define PLANAR_GLASS 1
#else
#define PLANAR_GLASS 0
#endif
#if defined(VARIANT_base_alpha_map) || defined(VARIANT_base_AB_alpha_map_luv)
#define ALPHA_MAP 1
#else
#define ALPHA_MAP 0
#endif
// Binding expressions need plain 0 or 1, so the combined switches are settled here.
#if REFLECT || REFRACT || GLASS
#define CUBE_MAP 1
#else
#define CUBE_MAP 0
#endif
#if MIRROR || PLANAR_GLASS
#define PLANAR_TARGET 1
#else
#define PLANAR_TARGET 0
#endif
#if GLASS || PLANAR_GLASS
#define FRESNEL_MAP 1
#else
#define FRESNEL_MAP 0
#endif
// Each layer's textures: diffuse, normal (normal-map kinds), specular (lit kinds), then one mask
// texture (white by default) for the variants that take one.
#if CUBE_MAP || PLANAR_TARGET || SUBSURFACE || ALPHA_MAP
#define LAYER_EXTRA 1
#else
#define LAYER_EXTRA 0
#endif
#define LAYER_SIZE (1 + NORMAL_MAPPED + LIT + LAYER_EXTRA)

// The scene pass's extra outputs (scene_path.glsl): the motion mask is the pixel's own screen motion
// since the last frame, scaled by the instance's motion-blur mask; the glow scene the colour of glowing
// instances. Off-screen targets write colour only.
#ifndef PATH
#define PATH 1
#endif
#if defined(RENDER_RT2D) || defined(RENDER_CEM)
#define SCENE_PATH 1
#else
#define SCENE_PATH PATH
#endif
#include "scene_path.glsl"

#include "mesh_varyings.glsl"

#if KE2_STAGE == KE2_STAGE_VS
#extension GL_ARB_shader_draw_parameters : require
KE2_TRANSFORM_BLOCK(KE2_STAGE_VS, 0);
KE2_MESH_VERTEX_INPUTS;
KE2_MESH_VARYINGS(out);
out gl_PerVertex {
    vec4 gl_Position;
#if CLIP
    float gl_ClipDistance[1];
#endif
};

void main() {
    MeshInstance inst = instances[gl_BaseInstanceARB + gl_InstanceID];
    vec4 p = vec4(inPosition, 1.0);
    vec3 world = vec3(dot(p, inst.world[0]), dot(p, inst.world[1]), dot(p, inst.world[2]));
    vWorldPosition = world;
    vNormal = normalize(InstanceDirection(inNormal, inst.normalMatrix));
    vTangent = InstanceDirection(inTangent.xyz, inst.world);
    vBinormal = InstanceDirection(inBinormal, inst.world);
    vTexcoord = inTexcoord;
    vColor = inst.color;
    for (int i = 0; i < 4; ++i) {
        vLightLocation[i] = vec4(inst.lightLocation[i].xyz, inst.lightRange[i]);
        vLightColor[i] = vec4(inst.lightColor[i].xyz, inst.lightFallOff[i]);
    }
    vLightCount = int(min(inst.lightCountSpot.x, 4u));
#if CLIP
    gl_ClipDistance[0] = dot(vec4(world, 1.0), inst.clipPlane);
#endif
#if defined(RENDER_CEM)
    // The geometry stage projects into each cube face.
    gl_Position = vec4(world, 1.0);
#else
    gl_Position = vec4(world, 1.0) * ViewProjection;
#endif
    vClip = gl_Position;
#if OUT_MASKS
    vec4 last = vec4(inPositionLast, 1.0);
    vec3 lastWorld = vec3(dot(last, inst.previousWorld[0]), dot(last, inst.previousWorld[1]),
                          dot(last, inst.previousWorld[2]));
    vPreviousClip = vec4(lastWorld, 1.0) * ViewProjectionPrevious;
    vMasks = inst.masks.yz;
#endif
}

#elif KE2_STAGE == KE2_STAGE_GS
// One triangle into each of the six faces of the cube target.
layout(triangles) in;
layout(triangle_strip, max_vertices = 18) out;
KE2_CUBE_FACES_BLOCK(0);
layout(location = 0) in vec3 inWorldPosition[];
layout(location = 1) in vec3 inNormal[];
layout(location = 2) in vec3 inTangent[];
layout(location = 3) in vec3 inBinormal[];
layout(location = 4) in vec2 inTexcoord[];
layout(location = 5) in vec4 inColor[];
layout(location = 6) in vec4 inClip[];
layout(location = 7) flat in vec4 inLightLocation[][4];
layout(location = 11) flat in vec4 inLightColor[][4];
layout(location = 15) flat in int inLightCount[];
in gl_PerVertex {
    vec4 gl_Position;
#if CLIP
    float gl_ClipDistance[1];
#endif
} gl_in[];
KE2_MESH_VARYINGS(out);
out gl_PerVertex {
    vec4 gl_Position;
#if CLIP
    float gl_ClipDistance[1];
#endif
};
void main() {
    for (int face = 0; face < 6; ++face) {
        for (int i = 0; i < 3; ++i) {
            gl_Layer = face;
            vWorldPosition = inWorldPosition[i];
            vNormal = inNormal[i];
            vTangent = inTangent[i];
            vBinormal = inBinormal[i];
            vTexcoord = inTexcoord[i];
            vColor = inColor[i];
            vLightLocation = inLightLocation[i];
            vLightColor = inLightColor[i];
            vLightCount = inLightCount[i];
#if CLIP
            gl_ClipDistance[0] = gl_in[i].gl_ClipDistance[0];
#endif
            gl_Position = vec4(inWorldPosition[i], 1.0) * FaceViewProjection[face];
            vClip = gl_Position;
            EmitVertex();
        }
        EndPrimitive();
    }
}

#elif KE2_STAGE == KE2_STAGE_PS
// Registers: the transform buffer first in the fog groups, the directional lights for lit kinds,
// then the material block.
#define REGISTER_TRANSFORM 0
#define REGISTER_LIGHTS (FOG)
#define REGISTER_MATERIAL (FOG + LIT)
#if FOG
KE2_TRANSFORM_BLOCK(KE2_STAGE_PS, REGISTER_TRANSFORM);
#endif
#if LIT
KE2_DIRECTIONAL_LIGHT_BLOCK(KE2_STAGE_PS, REGISTER_LIGHTS);
#endif
KE2_MATERIAL_BLOCK(KE2_STAGE_PS, REGISTER_MATERIAL);

// Texture slots: the mesh's 2D list in its update's order, then the sub-surface thickness map, the
// glass refraction view, the cube, 3D or planar target, the camera's shadow buffer (none in cube
// passes; a planar-glass mesh drawn into a mirror takes a second one), the HBAO mask and the camera's
// texture-projection map, as the draw binds them.
#define T(slot) layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, slot))
#define SLOT_A 0
#define SLOT_B (SLOT_A + LAYER_SIZE * LAYER_B)
#define SLOT_AFTER_LAYERS (LAYER_SIZE * (1 + LAYER_B))
#define SLOT_FRESNEL SLOT_AFTER_LAYERS
#define SLOT_BLEND (SLOT_AFTER_LAYERS + FRESNEL_MAP)
#define SLOT_LIST_END (SLOT_BLEND + BLEND_MAP)
#define SLOT_THICKNESS SLOT_LIST_END
#define SLOT_REFRACTION_VIEW (SLOT_THICKNESS + SUBSURFACE)
#define SLOT_TARGET (SLOT_REFRACTION_VIEW + PLANAR_GLASS)
#if CUBE_MAP || SUBSURFACE_3D || PLANAR_TARGET
#define SLOT_SHADOW (SLOT_TARGET + 1)
#else
#define SLOT_SHADOW SLOT_TARGET
#endif
#if defined(RENDER_CEM)
#define RECEIVES 0
#define SLOT_HBAO_MASK SLOT_SHADOW
#elif defined(RENDER_RT2D)
#define RECEIVES 1
#define SLOT_HBAO_MASK (SLOT_SHADOW + 1 + PLANAR_GLASS)
#else
#define RECEIVES 1
#define SLOT_HBAO_MASK (SLOT_SHADOW + 1)
#endif
#define SLOT_PROJECTION (SLOT_HBAO_MASK + 1)

#if NORMAL_MAPPED
#define IF_NORMAL(x) x
#else
#define IF_NORMAL(x)
#endif
#if LIT
#define IF_LIT(x) x
#else
#define IF_LIT(x)
#endif
#if LAYER_EXTRA
#define IF_EXTRA(x) x
#else
#define IF_EXTRA(x)
#endif

// One layer's samplers from its first slot; the IF_ switches drop what the variant lacks.
#define LAYER_SAMPLERS(first, diffuseTex, normalTex, specularTex, maskTex)                                  \
    T(first) uniform sampler2D diffuseTex;                                                                  \
    IF_NORMAL(T(first + 1) uniform sampler2D normalTex;)                                                    \
    IF_LIT(T(first + 1 + NORMAL_MAPPED) uniform sampler2D specularTex;)                                     \
    IF_EXTRA(T(first + 1 + NORMAL_MAPPED + LIT) uniform sampler2D maskTex;)
LAYER_SAMPLERS(SLOT_A, diffuseA, normalA, specularA, maskA)
#if LAYER_B
LAYER_SAMPLERS(SLOT_B, diffuseB, normalB, specularB, maskB)
#endif
#if FRESNEL_MAP
T(SLOT_FRESNEL) uniform sampler2D fresnelMap;
#endif
#if BLEND_MAP
T(SLOT_BLEND) uniform sampler2D blendMap;
#endif
#if SUBSURFACE
T(SLOT_THICKNESS) uniform sampler2D thicknessMap;
#endif
#if PLANAR_GLASS
T(SLOT_REFRACTION_VIEW) uniform sampler2D refractionView;
#endif
#if CUBE_MAP
T(SLOT_TARGET) uniform samplerCube environment;
#elif SUBSURFACE_3D
T(SLOT_TARGET) uniform sampler3D subSurfaceVolume;
#elif PLANAR_TARGET
T(SLOT_TARGET) uniform sampler2D planarTarget;
#endif
#if RECEIVES
// Both hold a factor per screen pixel, white where nothing falls: the shadow buffer 1 where lit and
// 1 - density in shadow, the projection map the projected textures multiplied together.
T(SLOT_SHADOW) uniform sampler2D shadowBuffer;
T(SLOT_PROJECTION) uniform sampler2D projectionMap;
#endif

KE2_MESH_VARYINGS(in);
layout(location = 0) out vec4 target;

const float kPi = 3.14159265;

struct Surface {
    vec3 albedo;     // linear
    float alpha;
    vec3 normal;     // world space, unit
    float specular;  // reflectance strength 0..1 from the specular map
    float gloss;     // 0..1, scales the specular power
    float mask;      // the layer's mask texture (white when the variant has none)
};

vec2 LayerTexcoord(vec2 scale, vec2 pan) {
    vec2 uv = vTexcoord * scale + pan;
    return (vec4(uv, 0.0, 1.0) * TextureRotation).xy;
}

vec3 TangentNormal(vec3 n) {
    n.xy *= BumpScale;
    vec3 N = normalize(vNormal);
    vec3 Tn = normalize(vTangent - N * dot(N, vTangent));
    vec3 Bn = normalize(vBinormal - N * dot(N, vBinormal) - Tn * dot(Tn, vBinormal));
    return normalize(Tn * n.x + Bn * n.y + N * n.z);
}

#define SAMPLE_LAYER(result, diffuseTex, normalTex, specularTex, maskTex, uv)                              \
    {                                                                                                       \
        vec4 d = texture(diffuseTex, uv);                                                                   \
        result.albedo = SrgbToLinear(d.rgb);                                                                \
        result.alpha = d.a;                                                                                 \
        result.normal = normalize(vNormal);                                                                 \
        result.specular = 0.0;                                                                              \
        result.gloss = 1.0;                                                                                 \
        result.mask = 1.0;                                                                                  \
        IF_NORMAL(result.normal = TangentNormal(texture(normalTex, uv).xyz * 2.0 - 1.0);)                  \
        IF_LIT(vec4 s = texture(specularTex, uv); result.specular = s.r; result.gloss = max(s.g, 0.05);)  \
        IF_EXTRA(result.mask = texture(maskTex, uv).r;)                                                     \
    }

// Schlick's approximation for a dielectric of reflectance f0.
vec3 Fresnel(vec3 f0, float cosTheta) {
    return f0 + (1.0 - f0) * pow(1.0 - clamp(cosTheta, 0.0, 1.0), 5.0);
}

// One light's share: energy-conserving Blinn-Phong (normalised by (n + 8) / 8pi) over a Lambert base
// that keeps what the specular reflection does not take; `highlight` is the specular part of it.
vec3 LightShare(Surface s, vec3 V, vec3 L, vec3 radiance, out vec3 highlight) {
    float NdotL = dot(s.normal, L);
    vec3 lit = vec3(0.0);
    highlight = vec3(0.0);
    if (NdotL > 0.0) {
        vec3 H = normalize(L + V);
        float power = max(SpecularPower * s.gloss, 1.0);
        vec3 F = Fresnel(vec3(0.04 + 0.96 * s.specular * 0.25), dot(H, V));
        float normalisation = (power + 8.0) / (8.0 * kPi);
        vec3 specular = F * normalisation * pow(max(dot(s.normal, H), 0.0), power);
        vec3 diffuse = (1.0 - F) * s.albedo / kPi;
        highlight = specular * s.specular * radiance * NdotL * kPi;
        lit = diffuse * radiance * NdotL * kPi + highlight;
    }
#if SUBSURFACE
    // Light through thin parts: the back side's share, tinted, where the thickness map lets it.
    float through = max(dot(-s.normal, L), 0.0) * texture(thicknessMap, vClip.xy / vClip.w * vec2(0.5, -0.5) + 0.5).r;
    lit += SrgbToLinear(SubSurfaceColor.rgb) * s.albedo * through * s.mask * radiance;
#endif
    return lit;
}

#if RECEIVES
// The camera's screen-space shadow at this pixel, faded towards lit at grazing angles by the shadow
// Fresnel fade.
float ShadowFactor(vec2 screen, float NdotV) {
    float shadow = texture(shadowBuffer, screen).r;
    return mix(shadow, 1.0, clamp(ShadowFresnelFade * pow(1.0 - NdotV, 5.0), 0.0, 1.0));
}
#endif

void main() {
    Surface a;
    SAMPLE_LAYER(a, diffuseA, normalA, specularA, maskA, LayerTexcoord(TextureScale1, TexturePan1));
#if defined(VARIANT_base_AB_alpha_map_luv)
    // Each layer's alpha map has its own scale and pan (slots 3 and 4).
    a.mask = texture(maskA, LayerTexcoord(TextureScale3, TexturePan3)).r;
#endif
    Surface s = a;
#if LAYER_B
    Surface b;
    SAMPLE_LAYER(b, diffuseB, normalB, specularB, maskB, LayerTexcoord(TextureScale2, TexturePan2));
#if defined(VARIANT_base_AB_alpha_map_luv)
    b.mask = texture(maskB, LayerTexcoord(TextureScale4, TexturePan4)).r;
#endif
#if BLEND_MAP
    float blend = texture(blendMap, LayerTexcoord(TextureScale1, TexturePan1)).r;
#elif defined(VARIANT_base_AB_alpha_map_luv)
    float blend = b.mask * (1.0 - TextureBlendAB) + TextureBlendAB;
#else
    float blend = TextureBlendAB;
#endif
    s.albedo = mix(a.albedo, b.albedo, blend);
    s.alpha = mix(a.alpha, b.alpha, blend);
    s.normal = normalize(mix(a.normal, b.normal, blend));
    s.specular = mix(a.specular, b.specular, blend);
    s.gloss = mix(a.gloss, b.gloss, blend);
    s.mask = mix(a.mask, b.mask, blend);
#endif
    s.albedo *= SrgbToLinear(DiffuseColor.rgb) * vColor.rgb;
    s.alpha *= DiffuseColor.a;

#if ALPHA_MAP
    // The mask cuts: at or below the tolerance nothing is drawn.
    s.alpha *= s.mask;
    if (s.mask <= AlphaTolerance) discard;
#else
    if (s.alpha < AlphaTolerance) discard;
#endif

    vec3 V = normalize(EyePosition - vWorldPosition);
    vec2 screen = vClip.xy / vClip.w * vec2(0.5, -0.5) + 0.5;
    vec3 color;
#if LIT
    // The shadow buffer merges every light kind's shadows, so it scales the whole lit colour: a
    // shadowed pixel keeps 1 - density of what it would have. Specular shadow occlusion takes the
    // highlights down further, by the shadow once more at 1.
#if RECEIVES
    float shadow = ShadowFactor(screen, clamp(dot(normalize(vNormal), V), 0.0, 1.0));
#else
    float shadow = 1.0;
#endif
    float highlights = mix(1.0, shadow, clamp(SpecularShadowOcclusion, 0.0, 1.0));
    vec3 specular = vec3(0.0), share;
    color = s.albedo * 0.03; // a little sky light, so unlit sides are not pure black
    for (int i = 0; i < LightCount && i < 4; ++i) {
        color += LightShare(s, V, -normalize(LightDirection[i].xyz), SrgbToLinear(LightColor[i].rgb), share);
        specular += share;
    }
    for (int i = 0; i < vLightCount; ++i) {
        vec3 toLight = vLightLocation[i].xyz - vWorldPosition;
        float range = max(vLightLocation[i].w, 1e-4);
        float fallOff = vLightColor[i].w > 0.0 ? vLightColor[i].w : 1.0;
        float attenuation = pow(clamp(1.0 - length(toLight) / range, 0.0, 1.0), fallOff);
        color += LightShare(s, V, normalize(toLight), SrgbToLinear(vLightColor[i].rgb) * attenuation, share);
        specular += share;
    }
    color = (color - specular * (1.0 - highlights)) * shadow;
#else
    // Emissive surfaces give their own light, which no caster blocks.
    color = s.albedo;
#endif
#if RECEIVES
    // Projected textures tint the surface like light through a slide.
    color *= SrgbToLinear(texture(projectionMap, screen).rgb);
#endif

    // Environment: cube reflection or refraction, glass blending both by Fresnel, a planar target
    // through its texture matrix and glass's refraction map where this pixel lies on screen.
    vec3 reflRefrTint = SrgbToLinear(ReflRefrColor.rgb);
    float NdotV = clamp(dot(s.normal, V), 0.0, 1.0);
    float edgePower = FresnelPower > 0.0 ? FresnelPower : 5.0;
    float edge = clamp(FresnelBias + FresnelScale * pow(1.0 - NdotV, edgePower), 0.0, 1.0);
#if CUBE_MAP
    vec3 reflected = SrgbToLinear(texture(environment, reflect(-V, s.normal)).rgb) * reflRefrTint;
    vec3 refracted = SrgbToLinear(texture(environment, refract(-V, s.normal, 1.0 / 1.33)).rgb) * reflRefrTint;
#if REFLECT
    color += reflected * ReflectionAmount * s.mask * edge;
#elif REFRACT
    color = mix(color, refracted, clamp(RefractionAmount * s.mask, 0.0, 1.0));
#else
    float glassEdge = edge * texture(fresnelMap, vec2(NdotV, 0.5)).r;
    vec3 glass = mix(refracted * RefractionAmount, reflected * ReflectionAmount, glassEdge);
    color = mix(color, glass, s.mask);
#if defined(VARIANT_glass_hollow)
    s.alpha *= glassEdge;
#endif
#endif
#elif SUBSURFACE_3D
    color += SrgbToLinear(texture(subSurfaceVolume, vec3(vTexcoord, NdotV)).rgb) * SrgbToLinear(SubSurfaceColor.rgb) * 0.25;
#elif PLANAR_TARGET
    vec2 ripple = (s.normal.xz) * 0.02 * BumpScale;
    // The mirror's target holds its reflected view: this point of the plane projected into it.
    vec4 projected = vec4(vWorldPosition, 1.0) * MirrorTextureMatrix;
    vec2 reflectedAt = projected.xy / projected.w;
    vec3 mirrored = SrgbToLinear(texture(planarTarget, reflectedAt + ripple).rgb) * reflRefrTint;
#if PLANAR_GLASS
    vec3 refracted = SrgbToLinear(texture(refractionView, screen - ripple).rgb) * reflRefrTint;
    float glassEdge = edge * texture(fresnelMap, vec2(NdotV, 0.5)).r;
    color = mix(color, mix(refracted * RefractionAmount, mirrored * ReflectionAmount, glassEdge), s.mask);
#else
    color = mix(color, mirrored, clamp(ReflectionAmount * s.mask * edge, 0.0, 1.0));
#endif
#endif

#if FOG
    float distanceToEye = length(CameraPosition.xyz - vWorldPosition);
    float fogRange = max(FogAndDisplacement.y - FogAndDisplacement.x, 1e-4);
    float fog = clamp((distanceToEye - FogAndDisplacement.x) / fogRange, 0.0, 1.0);
    color = mix(color, SrgbToLinear(FogColor.rgb), fog);
#endif
    target = vec4(LinearToSrgb(color), s.alpha);
#if OUT_MOTION
    // Screen motion in texture units (y down), zero where the instance is kept out of the blur.
    vec2 now = vClip.xy / vClip.w, before = vPreviousClip.xy / max(vPreviousClip.w, 1e-6);
    motionMask = vec4((now - before) * vec2(0.5, -0.5) * vMasks.x, 0.0, 1.0);
#endif
#if OUT_GLOW
    glowScene = vec4(LinearToSrgb(color * vMasks.y), vMasks.y * s.alpha);
#endif
    SceneDepthWrite();
}
#endif
