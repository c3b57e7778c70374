// The ocean's gradient and folding map from its displacement map: the height's slope along x and
// y in world units, and the Jacobian of the horizontal displacement (below 0 where the surface folds).
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#define OCEAN_CONSTANT_STAGE KE2_STAGE_PS
#include "ocean_constants.glsl"
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D displacement;
layout(location = 0) out vec4 outGradient;

vec3 At(ivec2 t) {
    ivec2 size = textureSize(displacement, 0);
    return texelFetch(displacement, (t + size) % size, 0).xyz;
}

void main() {
    ivec2 t = ivec2(gl_FragCoord.xy);
    vec3 l = At(t - ivec2(1, 0)), r = At(t + ivec2(1, 0)), b = At(t - ivec2(0, 1)), u = At(t + ivec2(0, 1));
    float k = 0.5 * sizeOverPatch; // central differences over two texels, per world unit
    vec2 gradient = vec2(r.z - l.z, u.z - b.z) * k;
    vec2 dDx = vec2(r.x - l.x, u.x - b.x) * k, dDy = vec2(r.y - l.y, u.y - b.y) * k;
    float jacobian = (1.0 + dDx.x) * (1.0 + dDy.y) - dDx.y * dDy.x;
    outGradient = vec4(gradient, jacobian, 1.0);
}
