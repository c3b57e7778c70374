// Appends the even thread numbers to an append buffer (u0 and its hidden counter) and writes every
// thread's number times three into a typed R32_UINT buffer (u1).
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(local_size_x = 64) in;
layout(std430, binding = KE2_UAV_BUFFER_BINDING(KE2_STAGE_CS, 0)) writeonly buffer Items {
    uint items[];
};
layout(std430, binding = KE2_UAV_COUNTER_BINDING(KE2_STAGE_CS, 0)) buffer Count {
    uint count;
};
layout(r32ui, binding = KE2_UAV_IMAGE_UNIT(KE2_STAGE_CS, 1)) writeonly uniform uimageBuffer typed;
void main() {
    uint id = gl_GlobalInvocationID.x;
    if ((id & 1u) == 0u) items[atomicAdd(count, 1u)] = id;
    imageStore(typed, int(id), uvec4(id * 3u));
}
