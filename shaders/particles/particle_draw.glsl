// Particle drawing: the vertex stage reads the state rows itself (no vertex input) and expands each
// living particle into a camera-facing quad of six vertices (its spin, the clip plane); the pixel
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
// The geometry constants, given to this stage as its second block.
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 1)) uniform ParticleGeometryConstants {
    vec4 eye;
    layout(row_major) mat4 quadViewProjection;
    layout(row_major) mat4 viewInverse;
    vec4 corners[5];
    vec4 clipPlane;
    vec4 clipEnable;
};
out gl_PerVertex {
    vec4 gl_Position;
};
layout(location = 0) out vec4 outColor;
layout(location = 1) out vec2 outTexcoord;
layout(location = 2) flat out float outKind;
layout(location = 3) out float outEyeDistance;
void main() {
    // Six vertices a particle: the quad's two clockwise triangles.
    const int kCorner[6] = int[6](0, 1, 2, 2, 1, 3);
    int particle = gl_VertexID / 6;
    int k = kCorner[gl_VertexID % 6];
    ParticleState s = states[particle];
    vec3 centre = s.posKind.xyz;
    bool hidden = s.life.y < 0.5 || (clipEnable.x == 1.0 && dot(clipPlane.xyz, centre) + clipPlane.w < 0.0);
    // The inverse view's first two rows are the camera's right and up axes in the world.
    vec3 right = viewInverse[0].xyz;
    vec3 up = viewInverse[1].xyz;
    float spin = radians(s.velSpin.w);
    float c = cos(spin), sn = sin(spin);
    vec2 corner[4] = vec2[4](corners[0].xy, corners[1].xy, corners[2].xy, vec2(corners[0].w, corners[1].w));
    vec2 uv[4] = vec2[4](corners[3].xy, corners[3].zw, corners[4].xy, corners[4].zw);
    vec2 q = vec2(c * corner[k].x - sn * corner[k].y, sn * corner[k].x + c * corner[k].y) * s.scale.x;
    vec3 world = centre + right * q.x + up * q.y;
    // A dead or clipped particle folds to a point outside the view.
    gl_Position = hidden ? vec4(2.0, 2.0, 2.0, 1.0) : vec4(world, 1.0) * quadViewProjection;
    outColor = s.color;
    outTexcoord = uv[k];
    outKind = s.posKind.w;
    outEyeDistance = distance(world, eye.xyz);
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
