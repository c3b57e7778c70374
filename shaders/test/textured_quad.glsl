// A quad-layout vertex stage placed by a constant buffer, and a pixel stage that tints a texture.
// CLIP_RIGHT_HALF: the vertex stage also clips away what lies left of the target's middle.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#if KE2_STAGE == KE2_STAGE_VS
layout(location = KE2_LOCATION_POSITION) in vec4 inPosition;
layout(location = KE2_LOCATION_TEXCOORD0) in vec2 inTexcoord;
layout(location = KE2_LOCATION_COLOR0) in vec4 inColor;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 0)) uniform Placement {
    vec4 offsetScale; // xy offset, zw scale
};
layout(location = 0) out vec2 texcoord;
layout(location = 1) out vec4 color;
void main() {
    gl_Position = vec4(inPosition.xy * offsetScale.zw + offsetScale.xy, inPosition.z, 1.0);
    texcoord = inTexcoord;
    color = inColor;
#ifdef CLIP_RIGHT_HALF
    gl_ClipDistance[0] = gl_Position.x;
#endif
}
#elif KE2_STAGE == KE2_STAGE_PS
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform Tint {
    vec4 tint;
};
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D image;
layout(location = 0) in vec2 texcoord;
layout(location = 1) in vec4 color;
layout(location = 0) out vec4 target;
void main() {
    target = texture(image, texcoord) * tint * color;
}
#endif
