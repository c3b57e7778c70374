// A mesh-layout vertex stage: the vertex stream in attributes, the instance record and a structured
// buffer of per-vertex offsets read from storage blocks.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#if KE2_STAGE == KE2_STAGE_VS
#include "instance.glsl"
layout(location = KE2_LOCATION_POSITION) in vec3 inPosition;
struct Instance {
    vec4 world[22];
    uvec4 flags;
    vec4 extra[2];
    vec4 color;
};
layout(std430, binding = KE2_INSTANCE_BUFFER_BINDING) readonly buffer Instances {
    Instance instances[];
};
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_VS, 0)) readonly buffer Offsets {
    vec4 offsets[];
};
layout(location = 0) out vec4 color;
void main() {
    Instance inst = instances[ke2InstanceRecord()];
    gl_Position = vec4(inPosition.xy + inst.world[3].xy + offsets[gl_VertexID].xy, 0.5, 1.0);
    color = inst.flags.x == 7u ? inst.color : vec4(1.0, 0.0, 1.0, 1.0);
}
#elif KE2_STAGE == KE2_STAGE_PS
layout(location = 0) in vec4 color;
layout(location = 0) out vec4 target;
void main() {
    target = color;
}
#endif
