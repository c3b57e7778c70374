// Points made into squares by the geometry stage: the vertex stage places point i at constant b0's
// row i (x, y in clip space; w its colour's red), the geometry stage spreads each into a square of
// the half size in its constant b0's x, and the pixel stage writes the colour.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#if KE2_STAGE == KE2_STAGE_VS
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 0)) uniform Points {
    vec4 points[4];
};
layout(location = 0) out vec4 vColor;
void main() {
    vec4 p = points[gl_VertexID];
    vColor = vec4(p.w, 1.0, 0.0, 1.0);
    gl_Position = vec4(p.xy, 0.5, 1.0);
}
#elif KE2_STAGE == KE2_STAGE_GS
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_GS, 0)) uniform Square {
    vec4 halfSize;
};
layout(location = 0) in vec4 inColor[];
layout(location = 0) out vec4 vColor;
void main() {
    const vec2 corners[4] = vec2[4](vec2(-1, 1), vec2(1, 1), vec2(-1, -1), vec2(1, -1));
    for (int i = 0; i < 4; ++i) {
        gl_Position = gl_in[0].gl_Position + vec4(corners[i] * halfSize.x, 0.0, 0.0);
        vColor = inColor[0];
        EmitVertex();
    }
    EndPrimitive();
}
#elif KE2_STAGE == KE2_STAGE_PS
layout(location = 0) in vec4 vColor;
layout(location = 0) out vec4 target;
void main() {
    target = vColor;
}
#endif
