// Screen text: one instance per glyph quad, read from a structured buffer of the vertex stage
// (pixel box, sheet box in texels, packed colour), and a pixel stage that takes the glyph's coverage
// from the font's 8-bit sheet as alpha.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#if KE2_STAGE == KE2_STAGE_VS
struct GlyphQuad {
    vec4 box;    // x0 y0 x1 y1, pixels of the viewport, y down
    uvec2 sheet; // u0 | v0 << 16, u1 | v1 << 16
    uint colour; // 0xAABBGGRR
    uint unused;
};
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_VS, 0)) readonly buffer Glyphs {
    GlyphQuad glyphs[];
};
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 0)) uniform Target {
    vec4 pixelToClip; // 2 / width, 2 / height, 1 / sheet width, 1 / sheet height
};
layout(location = 0) out vec2 texcoord;
layout(location = 1) out vec4 color;
void main() {
    GlyphQuad g = glyphs[gl_InstanceID];
    // Corners 0..3: (x0, y0), (x1, y0), (x0, y1), (x1, y1).
    bool right = (gl_VertexID & 1) != 0, low = (gl_VertexID & 2) != 0;
    vec2 p = vec2(right ? g.box.z : g.box.x, low ? g.box.w : g.box.y);
    uvec2 s0 = uvec2(g.sheet.x & 0xFFFFu, g.sheet.x >> 16), s1 = uvec2(g.sheet.y & 0xFFFFu, g.sheet.y >> 16);
    vec2 t = vec2(right ? s1.x : s0.x, low ? s1.y : s0.y);
    gl_Position = vec4(p.x * pixelToClip.x - 1.0, 1.0 - p.y * pixelToClip.y, 0.0, 1.0);
    texcoord = t * pixelToClip.zw;
    color = unpackUnorm4x8(g.colour);
}
#elif KE2_STAGE == KE2_STAGE_PS
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D sheet;
layout(location = 0) in vec2 texcoord;
layout(location = 1) in vec4 color;
layout(location = 0) out vec4 target;
void main() {
    target = vec4(color.rgb, color.a * texture(sheet, texcoord).r);
}
#endif
