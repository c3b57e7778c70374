// The plain colour scene: the image through the camera's colour-correction matrix. The matrix's
// contrast term carries a -1 offset on every channel, put back here.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 target;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D source;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform ColorGrading {
    layout(row_major) mat4 colorMatrix; // uploaded transposed: column vectors
    vec4 grading;
};

void main() {
    const vec3 c = texture(source, texcoord).rgb;
    const vec3 graded = (colorMatrix * vec4(c, 1.0)).rgb + 1.0;
    target = vec4(clamp(graded, 0.0, 1.0), 1.0);
}
