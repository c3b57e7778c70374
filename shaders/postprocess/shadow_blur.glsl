// The shadow buffer's and thickness map's separable box blur. VERTICAL: one thread a column, the blurred
// column written row-major (element y * width + x); otherwise one thread a row, written column-major
// (element x * height + y) for the transposing copy.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(local_size_x = 32) in;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_CS, 0)) uniform sampler2D source;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_CS, 0)) uniform Grid {
    ivec4 groupsAndThreads; // group counts x, y; threads per group x, y
    ivec4 sizeAndRadius;    // width, height, horizontal and vertical radius
};
layout(std430, binding = KE2_UAV_BUFFER_BINDING(KE2_STAGE_CS, 0)) writeonly buffer Elements {
    vec4 elements[];
};

// The window's sum slides along the line: one texel enters and one leaves at each step, so a line
// costs its length plus one window whatever the radius (a loop of length x radius taps would also
// run past the iteration cap some GL drivers put on a loop).
vec4 Texel(ivec2 p, ivec2 limit) {
    return texelFetch(source, clamp(p, ivec2(0), limit), 0);
}

void main() {
    const int width = sizeAndRadius.x, height = sizeAndRadius.y;
    const ivec2 limit = textureSize(source, 0) - 1;
    const int line = int(gl_GlobalInvocationID.x);
#ifdef VERTICAL
    if (line >= width) return;
    const ivec2 along = ivec2(0, 1), start = ivec2(line, 0);
    const int length = height, radius = clamp(sizeAndRadius.w, 0, length);
#else
    if (line >= height) return;
    const ivec2 along = ivec2(1, 0), start = ivec2(0, line);
    const int length = width, radius = clamp(sizeAndRadius.z, 0, length);
#endif
    const float scale = 1.0 / float(2 * radius + 1);
    vec4 sum = vec4(0.0);
    for (int k = -radius; k <= radius; ++k)
        sum += Texel(start + along * k, limit);
    for (int i = 0; i < length; ++i) {
#ifdef VERTICAL
        elements[i * width + line] = sum * scale;
#else
        elements[i * height + line] = sum * scale;
#endif
        sum += Texel(start + along * (i + radius + 1), limit) - Texel(start + along * (i - radius), limit);
    }
}
