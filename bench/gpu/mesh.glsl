// The benchmarks' mesh stages: a quad placed by per-draw constants, shaded from four textures.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#if KE2_STAGE == KE2_STAGE_VS
layout(location = KE2_LOCATION_POSITION) in vec3 inPosition;
layout(location = KE2_LOCATION_TEXCOORD0) in vec2 inTexcoord;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 0)) uniform Draw {
    vec4 offsetScale; // xy offset, zw scale
    vec4 tint;
    vec4 spare[2];
};
layout(location = 0) out vec2 texcoord;
layout(location = 1) out vec4 colour;
void main() {
    gl_Position = vec4(inPosition.xy * offsetScale.zw + offsetScale.xy, inPosition.z, 1.0);
    texcoord = inTexcoord;
    colour = tint;
}
#elif KE2_STAGE == KE2_STAGE_PS
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D albedo;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 1)) uniform sampler2D normals;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 2)) uniform sampler2D detail;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 3)) uniform sampler2D light;
layout(location = 0) in vec2 texcoord;
layout(location = 1) in vec4 colour;
layout(location = 0) out vec4 target;
void main() {
    target = colour * (texture(albedo, texcoord) + texture(normals, texcoord) * 0.5 +
                       texture(detail, texcoord) * 0.25 + texture(light, texcoord) * 0.25);
}
#endif
