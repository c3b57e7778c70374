// Fills an unordered-access texture with a checker of two colours from a constant buffer.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(local_size_x = 8, local_size_y = 8) in;
layout(rgba8, binding = KE2_UAV_IMAGE_UNIT(KE2_STAGE_CS, 0)) writeonly uniform image2D target;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_CS, 0)) uniform Fill {
    vec4 colorA;
    vec4 colorB;
};
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, imageSize(target)))) return;
    imageStore(target, p, ((p.x ^ p.y) & 1) == 0 ? colorA : colorB);
}
