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

void main() {
    const int width = sizeAndRadius.x, height = sizeAndRadius.y;
    const ivec2 limit = textureSize(source, 0) - 1;
    const int line = int(gl_GlobalInvocationID.x);
#ifdef VERTICAL
    if (line >= width) return;
    const int radius = clamp(sizeAndRadius.w, 0, 64);
    for (int y = 0; y < height; ++y) {
        vec4 sum = vec4(0.0);
        for (int k = -radius; k <= radius; ++k)
            sum += texelFetch(source, clamp(ivec2(line, y + k), ivec2(0), limit), 0);
        elements[y * width + line] = sum / float(2 * radius + 1);
    }
#else
    if (line >= height) return;
    const int radius = clamp(sizeAndRadius.z, 0, 64);
    for (int x = 0; x < width; ++x) {
        vec4 sum = vec4(0.0);
        for (int k = -radius; k <= radius; ++k)
            sum += texelFetch(source, clamp(ivec2(x + k, line), ivec2(0), limit), 0);
        elements[x * height + line] = sum / float(2 * radius + 1);
    }
#endif
}
