// The smallest valid stage of each kind, for files a loader names that nothing draws with yet.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#if KE2_STAGE == KE2_STAGE_VS
void main() {
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
#elif KE2_STAGE == KE2_STAGE_HS
layout(vertices = 3) out;
void main() {
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    gl_TessLevelOuter[0] = gl_TessLevelOuter[1] = gl_TessLevelOuter[2] = 1.0;
    gl_TessLevelInner[0] = 1.0;
}
#elif KE2_STAGE == KE2_STAGE_DS
layout(triangles, equal_spacing, cw) in;
void main() {
    gl_Position = gl_in[0].gl_Position * gl_TessCoord.x + gl_in[1].gl_Position * gl_TessCoord.y +
                  gl_in[2].gl_Position * gl_TessCoord.z;
}
#elif KE2_STAGE == KE2_STAGE_GS
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main() {
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
#elif KE2_STAGE == KE2_STAGE_PS
layout(location = 0) out vec4 target;
void main() {
    target = vec4(0.0);
}
#else
layout(local_size_x = 1) in;
void main() {
}
#endif
