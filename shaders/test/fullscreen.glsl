// A triangle over the whole target at the depth of constant b0's x, and pixel stages for it: a solid
// colour from constant b0, or (READ_DEPTH) the depth texture at t0 written as red.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#if KE2_STAGE == KE2_STAGE_VS
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 0)) uniform Placement {
    vec4 depth;
};
void main() {
    // Clockwise on the target: top left, far right, far down.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? -3.0 : 1.0);
    gl_Position = vec4(p, depth.x, 1.0);
}
#elif KE2_STAGE == KE2_STAGE_PS
layout(location = 0) out vec4 target;
#ifdef READ_DEPTH
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D depthTexture;
void main() {
    target = vec4(texelFetch(depthTexture, ivec2(gl_FragCoord.xy), 0).r, 0.0, 0.0, 1.0);
}
#else
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform Fill {
    vec4 colour;
};
void main() {
    target = colour;
}
#endif
#endif
