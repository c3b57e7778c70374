// The ocean surface: the vertex stage places one patch's grid points on the simulated waves (fading
// into Perlin noise far away), the pixel stage shades water against sky with the Fresnel lookup, the
// ocean's colour view, the sun's highlight and, with FOG, the ocean's fog. PATH is the scene path.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#define SCENE_PATH PATH
#include "../materials/scene_path.glsl"

#ifndef FOG
#define FOG 0
#endif

layout(std140, binding = KE2_CB_BINDING(KE2_STAGE, 2)) uniform OceanShading {
    vec3 skyColor;
    vec3 waterColor;
    float shininess;
    vec3 sunDirection;
    vec3 sunColor;
    vec3 bend;
    float perlinSize;
    vec3 perlinAmplitude;
    vec3 perlinOctave;
    vec3 perlinGradient;
    float texelLength2;
    float uvScale;
    float uvOffset;
    vec2 fogRange;
    vec4 fogColor;
    float specularIntensity;
    float distortion;
};

// Matrices arrive transposed: column-major here, multiplied as row vectors.
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE, 4)) uniform OceanPatch {
    mat4 localMatrix;
    mat4 worldViewProjection;
    mat4 worldViewProjectionScreen;
    vec2 perlinUvBase;
    vec2 perlinMovement;
    vec3 localEye;
    int perlinStart; // distance where the Perlin noise starts to replace the simulated waves
    int perlinFull;  // distance where it has replaced them
};

#if KE2_STAGE == KE2_STAGE_VS
#define VARYING out
#else
#define VARYING in
#endif

layout(location = 0) VARYING vec2 vUv;
layout(location = 1) VARYING vec3 vLocal;
layout(location = 2) VARYING vec4 vScreen;
layout(location = 3) VARYING vec2 vPerlinUv;
layout(location = 4) VARYING float vPerlinBlend;

#if KE2_STAGE == KE2_STAGE_VS
layout(location = KE2_LOCATION_POSITION) in vec2 inGrid;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_VS, 0)) uniform sampler2D displacementMap;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_VS, 1)) uniform sampler2D perlinMap;

void main() {
    vec2 local = (vec4(inGrid, 0.0, 1.0) * localMatrix).xy;
    vec2 base = perlinUvBase / max(perlinSize, 1e-6);
    vUv = base + local * uvScale + vec2(uvOffset);
    vec3 displacement = textureLod(displacementMap, vUv, 0.0).xyz;
    vPerlinUv = (base + local * uvScale) * perlinSize + perlinMovement;
    float distance = length(localEye.xy - local);
    vPerlinBlend = clamp((distance - float(perlinStart)) / max(float(perlinFull - perlinStart), 1.0), 0.0, 1.0);
    float noise = 0.0;
    for (int i = 0; i < 3; ++i)
        noise += (textureLod(perlinMap, vPerlinUv * perlinOctave[i], 0.0).x - 0.5) * perlinAmplitude[i];
    vec3 p = vec3(local + displacement.xy * (1.0 - vPerlinBlend),
                  mix(displacement.z, noise * 0.05, vPerlinBlend));
    vLocal = p;
    gl_Position = vec4(p, 1.0) * worldViewProjection;
    vScreen = vec4(p, 1.0) * worldViewProjectionScreen;
}
#else
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 1)) uniform sampler2D perlinMap;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 2)) uniform sampler2D gradientMap;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 3)) uniform sampler2D fresnelMap; // one row
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 4)) uniform sampler2D colorView;
layout(location = 0) out vec4 outColor;

void main() {
    vec3 g = texture(gradientMap, vUv).xyz;
    vec2 perlinSlope = vec2(0.0);
    for (int i = 0; i < 3; ++i)
        perlinSlope += (texture(perlinMap, vPerlinUv * perlinOctave[i]).xy * 2.0 - 1.0) * perlinGradient[i];
    vec2 slope = mix(g.xy, perlinSlope * 0.02, vPerlinBlend);
    vec3 n = normalize(vec3(-slope, 1.0));
    vec3 toEye = localEye - vLocal;
    float distance = length(toEye);
    vec3 v = toEye / max(distance, 1e-6);
    float cosine = clamp(dot(n, v), 0.0, 1.0);
    vec2 lookup = texture(fresnelMap, vec2(cosine, 0.5)).xy; // Fresnel term, sky blend
    vec2 screen = vScreen.xy / vScreen.w + n.xy * distortion * 0.1;
    vec3 reflection = mix(texture(colorView, screen).rgb, skyColor, lookup.y);
    vec3 color = mix(waterColor, reflection, lookup.x);
    // Plane coordinates are the world's x, z, y.
    vec3 sun = normalize(vec3(sunDirection.x, sunDirection.z, sunDirection.y) + vec3(0.0, 0.0, 1e-6));
    float highlight = pow(max(dot(reflect(-v, n), -sun), 0.0), max(shininess, 1.0));
    color += sunColor * highlight * specularIntensity;
#if FOG
    float fog = clamp((distance - fogRange.x) / max(fogRange.y - fogRange.x, 1e-3), 0.0, 1.0) * fogColor.a;
    color = mix(color, fogColor.rgb, fog);
#endif
    outColor = vec4(color, 1.0);
#if OUT_MOTION
    motionMask = vec4(0.0);
#endif
#if OUT_GLOW
    glowScene = vec4(0.0, 0.0, 0.0, 1.0);
#endif
    SceneDepthWrite();
}
#endif
