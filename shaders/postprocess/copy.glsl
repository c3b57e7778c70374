// Copies: one or two textures into one or two targets, and a blur's structured buffer back into a
// texture. Buffers are row-major (element y * width + x); the transposing copy reads the column-major
// layout the horizontal blurs write (element x * height + y). Every copy writes alpha 1, so the quad's
// alpha blending replaces the target.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 target;
#if defined(COPY_TEXTURE) || defined(COPY_TEXTURE_2)
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D source;
#ifdef COPY_TEXTURE_2
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 1)) uniform sampler2D second;
layout(location = 1) out vec4 secondTarget;
#endif
void main() {
    target = vec4(texture(source, texcoord).rgb, 1.0);
#ifdef COPY_TEXTURE_2
    secondTarget = vec4(texture(second, texcoord).rgb, 1.0);
#endif
}
#else
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform Size {
    ivec4 size; // width, height
};
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_PS, 0)) readonly buffer Elements {
    vec4 elements[];
};
void main() {
    const ivec2 p = ivec2(gl_FragCoord.xy);
#ifdef TRANSPOSE
    const int i = p.x * size.y + p.y;
#else
    const int i = p.y * size.x + p.x;
#endif
    target = vec4(elements[i].rgb, 1.0);
}
#endif
