// Particle drawing: the vertex stage reads one state row per point (no vertex input), the geometry
// stage turns each living particle into a camera-facing quad (its spin, the clip plane), the pixel
// stage multiplies the colour by the particle's texture, drops what is below the alpha tolerance and
// fades into the fog.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "particle_common.glsl"

#if KE2_STAGE == KE2_STAGE_VS
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_VS, 0)) readonly buffer States {
    ParticleState states[];
};
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 0)) uniform ParticleVertexConstants {
    layout(row_major) mat4 viewProjection;
    layout(row_major) mat4 viewProjectionPrevious;
};
layout(location = 0) out vec4 outPosKind;
layout(location = 1) out vec4 outColor;
layout(location = 2) out vec4 outSizeSpinAlive;
void main() {
    ParticleState s = states[gl_VertexID];
    outPosKind = s.posKind;
    outColor = s.color;
    outSizeSpinAlive = vec4(s.scale.x, s.velSpin.w, s.life.y, 0.0);
    gl_Position = vec4(s.posKind.xyz, 1.0) * viewProjection;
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
layout(location = 0) out vec4 outColor;
layout(location = 1) out vec2 outTexcoord;
layout(location = 2) flat out float outKind;
layout(location = 3) out float outEyeDistance;
void main() {
    if (inSizeSpinAlive[0].z < 0.5) return;
    vec3 centre = inPosKind[0].xyz;
    if (clipEnable.x == 1.0 && dot(clipPlane.xyz, centre) + clipPlane.w < 0.0) return;
    // The inverse view's first two rows are the camera's right and up axes in the world.
    vec3 right = viewInverse[0].xyz;
    vec3 up = viewInverse[1].xyz;
    float spin = radians(inSizeSpinAlive[0].y);
    float c = cos(spin), s = sin(spin);
    vec2 corner[4] = vec2[4](corners[0].xy, corners[1].xy, corners[2].xy, vec2(corners[0].w, corners[1].w));
    vec2 uv[4] = vec2[4](corners[3].xy, corners[3].zw, corners[4].xy, corners[4].zw);
    float size = inSizeSpinAlive[0].x;
    for (int i = 0; i < 4; ++i) {
        vec2 k = vec2(c * corner[i].x - s * corner[i].y, s * corner[i].x + c * corner[i].y) * size;
        vec3 world = centre + right * k.x + up * k.y;
        gl_Position = vec4(world, 1.0) * viewProjection;
        outColor = inColor[0];
        outTexcoord = uv[i];
        outKind = inPosKind[0].w;
        outEyeDistance = distance(world, eye.xyz);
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
layout(location = 0) out vec4 target;
void main() {
    vec4 texel = abs(inKind - 1.0) < 0.5 ? texture(secondTexture, inTexcoord) : texture(firstTexture, inTexcoord);
    vec4 color = inColor * texel;
    if (color.a <= alphaTolerance && alphaTolerance > 0.0) discard;
    if (fogEnable == 1.0) {
        float f = clamp((inEyeDistance - fogNear) / max(fogFar - fogNear, 1e-6), 0.0, 1.0);
        color.rgb = mix(color.rgb, fogColor.rgb, f);
    }
    target = color;
}
#endif
