// Tweak bars: the drawing library's triangles (pixel positions, font-sheet coordinates, colours)
// over the frame.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#if KE2_STAGE == KE2_STAGE_VS
layout(location = KE2_LOCATION_POSITION) in vec2 inPosition;
layout(location = KE2_LOCATION_TEXCOORD0) in vec2 inTexcoord;
layout(location = KE2_LOCATION_COLOR0) in vec4 inColor;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 0)) uniform Target {
    vec4 pixelToClip; // 2 / width, 2 / height
};
layout(location = 0) out vec2 texcoord;
layout(location = 1) out vec4 color;
void main() {
    gl_Position = vec4(inPosition.x * pixelToClip.x - 1.0, 1.0 - inPosition.y * pixelToClip.y, 0.0, 1.0);
    texcoord = inTexcoord;
    color = inColor;
}
#elif KE2_STAGE == KE2_STAGE_PS
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D sheet;
layout(location = 0) in vec2 texcoord;
layout(location = 1) in vec4 color;
layout(location = 0) out vec4 target;
void main() {
    target = color * texture(sheet, texcoord);
}
#endif
