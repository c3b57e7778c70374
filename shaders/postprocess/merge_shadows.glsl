// The camera's shadow buffer: the cascade, point-light and spot-light shadow projections multiplied
// into one light factor per pixel (1 lit, 0 in shadow).
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 target;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D cascade;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 1)) uniform sampler2D point;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 2)) uniform sampler2D spot;

void main() {
    const float light = texture(cascade, texcoord).r * texture(point, texcoord).r * texture(spot, texcoord).r;
    target = vec4(light, light, light, 1.0);
}
