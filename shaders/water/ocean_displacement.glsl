// The ocean's displacement map from the FFT's three spatial blocks: choppy-scaled x and y
// displacement and the height, one texel per FFT element, drawn as one full-target quad.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#if KE2_STAGE == KE2_STAGE_VS
layout(location = KE2_LOCATION_POSITION) in vec4 inPosition;
void main() { gl_Position = inPosition; }
#else
#define OCEAN_CONSTANT_STAGE KE2_STAGE_PS
#include "ocean_constants.glsl"
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_PS, 0)) readonly buffer Dxyz { vec2 dxyz[]; };
layout(location = 0) out vec4 outDisplacement;
void main() {
    uvec2 texel = uvec2(gl_FragCoord.xy);
    uint i = texel.y * outWidth + texel.x;
    // The spectrum is stored with the zero frequency in the middle, which leaves every other
    // spatial element negated.
    float s = ((texel.x + texel.y) & 1u) != 0u ? -1.0 : 1.0;
    outDisplacement = vec4(dxyz[i + xBlock].x * choppy * s, dxyz[i + yBlock].x * choppy * s, dxyz[i].x * s, 1.0);
}
#endif
