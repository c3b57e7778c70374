// The particle geometry stage: a camera-facing quad from each living point, for a pipeline that
// draws one point a particle. The engine's particle pipelines make their quads in the vertex stage
// (particle_draw.glsl) instead, so this stage is loaded but draws in none of them.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#if KE2_STAGE == KE2_STAGE_GS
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

#endif
