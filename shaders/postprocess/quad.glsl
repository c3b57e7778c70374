// The full-screen quad's vertex stage every post-process pixel stage draws with: the quad's clip-space
// corners and texture coordinates, (0, 0) at the target's top left.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(location = KE2_LOCATION_POSITION) in vec4 inPosition;
layout(location = KE2_LOCATION_TEXCOORD0) in vec2 inTexcoord;
layout(location = KE2_LOCATION_COLOR0) in vec4 inColor;
layout(location = 0) out vec2 texcoord;
void main() {
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
    texcoord = inTexcoord;
}
