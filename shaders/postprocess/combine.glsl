// The combines of the chain's second stage: the scene image with the effects' results (occlusion,
// box blur, depth-of-field blur and bokeh, bloom, lens flare, god rays), one macro per member.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 target;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D t0;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 1)) uniform sampler2D t1;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 2)) uniform sampler2D t2;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 3)) uniform sampler2D t3;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 4)) uniform sampler2D t4;

#if defined(BLUR) || defined(BLUR_GODRAYS) || defined(BLUR_LUMINANCE)
// The box blur's grid: eight ints, three floats (the second the strength), the pass count.
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform BoxBlur {
    ivec4 groupsAndThreads;
    ivec4 sizeAndRadius;
    vec3 gridFloats;
    int passes;
};
float Strength() {
    return clamp(gridFloats.y, 0.0, 1.0);
}
#endif
#if defined(HBAO)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform Hbao {
    float powerExponent;
};
float Occlusion(sampler2D s) {
    return pow(clamp(texture(s, texcoord).r, 0.0, 1.0), max(powerExponent, 0.0));
}
#endif
#if defined(BLUR_GODRAYS)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 1)) uniform GodRayBlend {
    float godRayBlend;
};
#endif
#if defined(LUMINANCE_GODRAYS)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform Blend {
    float blend;
};
#endif

vec3 T(sampler2D s) {
    return texture(s, texcoord).rgb;
}
// The depth-of-field blur over the sharp image by the blur factor (the larger of near and far).
vec3 Dof(vec3 image) {
    const vec2 factor = texture(t2, texcoord).rg;
    return mix(image, T(t1), clamp(max(factor.r, factor.g), 0.0, 1.0));
}

void main() {
    vec3 c = T(t0);
#if defined(HBAO)
    c *= Occlusion(t1);
#if defined(LUMINANCE)
    c += T(t2);
#endif
#if defined(LENS_FLARE)
    c += T(t3);
#endif
#elif defined(BLUR)
    c = mix(c, T(t1), Strength());
#elif defined(BLUR_LUMINANCE)
    c = mix(c, T(t2), Strength()) + T(t1);
#elif defined(BLUR_GODRAYS)
    c = mix(c + T(t1) * godRayBlend, T(t2), Strength());
#elif defined(DOF)
    c = Dof(c);
#if defined(BOKEH)
    c += T(t3);
#if defined(LUMINANCE)
    c += T(t4);
#endif
#elif defined(LUMINANCE)
    c += T(t3);
#endif
#elif defined(LUMINANCE_GODRAYS)
    c += T(t1) * blend;
#else
    // Bloom, bloom with lens flare, god rays: added light.
    c += T(t1);
#if defined(LENS_FLARE)
    c += T(t2);
#endif
#endif
    target = vec4(c, 1.0);
}
