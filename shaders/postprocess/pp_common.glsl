// What the post-process effect stages share: the quad's texture coordinate and the colour output of
// a pixel stage (unless PP_OWN_INPUTS: a stage fed by vertex stages of its own), binding shorthands
// and a few colour helpers. Included after common.glsl.
#define PS_TEXTURE(t) layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, t)) uniform
#define PS_CB(b) layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, b)) uniform
#define CS_TEXTURE(t) layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_CS, t)) uniform
#define CS_CB(b) layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_CS, b)) uniform
#define CS_IMAGE(u, format) layout(format, binding = KE2_UAV_IMAGE_UNIT(KE2_STAGE_CS, u)) writeonly uniform

#if KE2_STAGE == KE2_STAGE_PS && !defined(PP_OWN_INPUTS)
// Texture row 0 is the top of the image.
layout(location = 0) in vec2 vTexcoord;
layout(location = 0) out vec4 target;
#endif

float Luminance(vec3 c) {
    return dot(c, vec3(0.2126, 0.7152, 0.0722));
}

// A texture read at a pixel of its own, clamped to its edges.
vec4 FetchClamped(sampler2D s, ivec2 p) {
    return texelFetch(s, clamp(p, ivec2(0), textureSize(s, 0) - 1), 0);
}

// What of a colour lies above a luminance threshold (0..1), scaled so that white stays white.
vec3 BrightPart(vec3 c, float threshold) {
    float t = clamp(threshold, 0.0, 1.0);
    return c * (max(Luminance(c) - t, 0.0) / max(1.0 - t, 1e-3));
}
