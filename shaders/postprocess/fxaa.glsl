// FXAA: finds luminance edges from the four diagonal neighbours and blends along the edge; MODE 0..5
// widens the search span (2 to 16 pixels).
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 target;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D source;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform Frame {
    vec4 frame; // 1 / width, 1 / height, width, height
};

const float kSpan[6] = float[](2.0, 4.0, 6.0, 8.0, 12.0, 16.0);
const float kReduceMul = 1.0 / 8.0;
const float kReduceMin = 1.0 / 128.0;

float Luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

void main() {
    const vec2 px = frame.xy;
    const vec3 m = texture(source, texcoord).rgb;
    const float lNW = Luma(texture(source, texcoord + vec2(-1.0, -1.0) * px).rgb);
    const float lNE = Luma(texture(source, texcoord + vec2(1.0, -1.0) * px).rgb);
    const float lSW = Luma(texture(source, texcoord + vec2(-1.0, 1.0) * px).rgb);
    const float lSE = Luma(texture(source, texcoord + vec2(1.0, 1.0) * px).rgb);
    const float lM = Luma(m);
    const float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    const float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));

    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    const float reduce = max((lNW + lNE + lSW + lSE) * 0.25 * kReduceMul, kReduceMin);
    const float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    const float span = kSpan[clamp(MODE, 0, 5)];
    dir = clamp(dir * rcpMin, vec2(-span), vec2(span)) * px;

    const vec3 a = 0.5 * (texture(source, texcoord + dir * (1.0 / 3.0 - 0.5)).rgb +
                          texture(source, texcoord + dir * (2.0 / 3.0 - 0.5)).rgb);
    const vec3 b = a * 0.5 + 0.25 * (texture(source, texcoord - dir * 0.5).rgb +
                                     texture(source, texcoord + dir * 0.5).rgb);
    const float lB = Luma(b);
    target = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
