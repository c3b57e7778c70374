// Particle drawing, one point a particle: the vertex stage reads the particle's state row (no vertex
// input) and its screen motion, the geometry stage spreads each living point into a camera-facing quad
// (its spin), and the pixel stage cuts it at the clip plane, multiplies the colour by the particle's
// texture, drops what is below the alpha tolerance, fades into the fog and writes the extra scene
// targets of its path. PATH 1..12 is the camera's particle target code + 1; after the colour come, in
// this order, the motion mask (M), the glow scene (G) and the depth for ambient occlusion (H):
//   path   1  2  3   4  5  6   7   8   9    10   11  12
//   M      .  .  M+  M  .  M+  M   .   M+   M    M+  M     (M+: the particles' own motion, else none)
//   G      .  G  .   .  .  G   G   G   G    G    .   .
//   H      .  .  .   .  H  .   .   H   H    H    H   H
// The extra outputs carry the colour's alpha, so under the alpha-blended render mode a particle covers
// what lies behind it there as it does in the colour; particles that take no part write alpha 0.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "particle_common.glsl"

#ifndef PATH
#define PATH 1
#endif
#if PATH == 3 || PATH == 4 || PATH == 6 || PATH == 7 || PATH >= 9
#define OUT_MOTION 1
#else
#define OUT_MOTION 0
#endif
#if PATH == 3 || PATH == 6 || PATH == 9 || PATH == 11
#define OWN_MOTION 1
#else
#define OWN_MOTION 0
#endif
#if PATH == 2 || (PATH >= 6 && PATH <= 10)
#define OUT_GLOW 1
#else
#define OUT_GLOW 0
#endif
#if PATH == 5 || PATH >= 8
#define OUT_DEPTH 1
#else
#define OUT_DEPTH 0
#endif

#if KE2_STAGE == KE2_STAGE_VS
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_VS, 0)) readonly buffer States {
    ParticleState states[];
};
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 0)) uniform ParticleVertexConstants {
    layout(row_major) mat4 viewProjection;
    layout(row_major) mat4 viewProjectionPrevious;
};
layout(location = 0) out vec4 vPosKind;
layout(location = 1) out vec4 vColor;
layout(location = 2) out vec4 vSizeSpinAlive;
layout(location = 3) out vec2 vMotion;
void main() {
    ParticleState s = states[gl_VertexID];
    vPosKind = s.posKind;
    vColor = s.color;
    vSizeSpinAlive = vec4(s.scale.x, s.velSpin.w, s.life.y, 0.0);
    // Screen motion in texture units (y down) since the camera's last pass, the particle one step back.
    vec4 now = vec4(s.posKind.xyz, 1.0) * viewProjection;
    vec4 before = vec4(s.posKind.xyz - s.velSpin.xyz, 1.0) * viewProjectionPrevious;
    vMotion = now.w > 1e-6 && before.w > 1e-6 ? (now.xy / now.w - before.xy / before.w) * vec2(0.5, -0.5)
                                               : vec2(0.0);
    gl_Position = now;
}

#elif KE2_STAGE == KE2_STAGE_GS
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_GS, 0)) uniform ParticleGeometryConstants {
    vec4 eye;
    layout(row_major) mat4 viewProjection;
    layout(row_major) mat4 viewInverse;
    vec4 corners[5];
    vec4 clipPlane;
    vec4 clipEnable;
};
in gl_PerVertex {
    vec4 gl_Position;
} gl_in[];
out gl_PerVertex {
    vec4 gl_Position;
};
layout(location = 0) in vec4 inPosKind[];
layout(location = 1) in vec4 inColor[];
layout(location = 2) in vec4 inSizeSpinAlive[];
layout(location = 3) in vec2 inMotion[];
layout(location = 0) out vec4 outColor;
layout(location = 1) out vec2 outTexcoord;
layout(location = 2) flat out float outKind;
layout(location = 3) out float outEyeDistance;
layout(location = 4) flat out vec2 outMotion;
layout(location = 5) out float outPlaneDistance;
void main() {
    if (inSizeSpinAlive[0].z < 0.5) return;
    vec3 centre = inPosKind[0].xyz;
    // The inverse view's first two rows are the camera's right and up axes in the world.
    vec3 right = viewInverse[0].xyz;
    vec3 up = viewInverse[1].xyz;
    float spin = radians(inSizeSpinAlive[0].y);
    float c = cos(spin), s = sin(spin);
    // Rows 144..223: the corners' x, y in the first three rows (the fourth in their w), then the
    // corners' texture coordinates.
    vec2 corner[4] = vec2[4](corners[0].xy, corners[1].xy, corners[2].xy, vec2(corners[0].w, corners[1].w));
    vec2 uv[4] = vec2[4](corners[3].xy, corners[3].zw, corners[4].xy, corners[4].zw);
    float size = inSizeSpinAlive[0].x;
    vec3 world[4];
    float plane[4];
    bool behind = clipEnable.x == 1.0;
    for (int i = 0; i < 4; ++i) {
        vec2 k = vec2(c * corner[i].x - s * corner[i].y, s * corner[i].x + c * corner[i].y) * size;
        world[i] = centre + right * k.x + up * k.y;
        plane[i] = dot(clipPlane.xyz, world[i]) + clipPlane.w;
        behind = behind && plane[i] < 0.0;
    }
    // The plane keeps its front side: a quad wholly behind it is dropped here, one across it is cut
    // in the pixel stage, whose constants carry the clip switch too.
    if (behind) return;
    for (int i = 0; i < 4; ++i) {
        gl_Position = vec4(world[i], 1.0) * viewProjection;
        outPlaneDistance = plane[i];
        outColor = inColor[0];
        outTexcoord = uv[i];
        outKind = inPosKind[0].w;
        outEyeDistance = distance(world[i], eye.xyz);
        outMotion = inMotion[0];
        EmitVertex();
    }
    EndPrimitive();
}

#elif KE2_STAGE == KE2_STAGE_PS
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform ParticlePixelConstants {
    float alphaTolerance;
    float glow;
    float hbao;
    float clipEnable;
    vec4 fogColor;
    float fogEnable;
    float fogNear;
    float fogFar;
};
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D firstTexture;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 1)) uniform sampler2D secondTexture;
layout(location = 0) in vec4 inColor;
layout(location = 1) in vec2 inTexcoord;
layout(location = 2) flat in float inKind;
layout(location = 3) in float inEyeDistance;
layout(location = 4) flat in vec2 inMotion;
layout(location = 5) in float inPlaneDistance;
layout(location = 0) out vec4 target;
#include "../materials/scene_outputs.glsl"
void main() {
    if (clipEnable == 1.0 && inPlaneDistance < 0.0) discard;
    vec4 texel = abs(inKind - 1.0) < 0.5 ? texture(secondTexture, inTexcoord) : texture(firstTexture, inTexcoord);
    vec4 color = inColor * texel;
    if (color.a <= alphaTolerance && alphaTolerance > 0.0) discard;
    vec3 lit = color.rgb;
    if (fogEnable == 1.0) {
        float f = clamp((inEyeDistance - fogNear) / max(fogFar - fogNear, 1e-6), 0.0, 1.0);
        lit = mix(lit, fogColor.rgb, f);
    }
    target = vec4(lit, color.a);
#if OUT_MOTION
    // Without their own motion particles stay sharp: zero motion, as a masked mesh writes.
    motionMask = vec4(OWN_MOTION == 1 ? inMotion : vec2(0.0), 0.0, color.a);
#endif
#if OUT_GLOW
    // Glowing particles give their unfogged colour; the others hide the glow behind them.
    glowScene = vec4(glow == 1.0 ? color.rgb : vec3(0.0), color.a);
#endif
#if OUT_DEPTH
    sceneDepth = hbao == 1.0 ? vec4(gl_FragCoord.z, 0.0, 0.0, color.a) : vec4(0.0);
#endif
}
#endif
