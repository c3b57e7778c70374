// Object glow: the glow the scene pass wrote taken out at half size (EXTRACT), blended with last
// frame's for a trail (TRAIL), and, once blurred, added over the image (COMBINE).
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "pp_common.glsl"

#if defined(EXTRACT)
PS_TEXTURE(0) sampler2D scene;
PS_TEXTURE(1) sampler2D glowScene;
void main() {
    // The glow target holds each glowing surface's colour (black elsewhere); a bright scene behind
    // a glowing particle adds a little of its own light.
    vec4 g = texture(glowScene, vTexcoord);
    vec3 s = texture(scene, vTexcoord).rgb;
    float lit = step(1e-3, max(g.r, max(g.g, g.b)));
    target = vec4(g.rgb + s * lit * 0.25, 1.0);
}
#elif defined(TRAIL)
PS_TEXTURE(0) sampler2D current;
PS_TEXTURE(1) sampler2D previous;
PS_CB(0) GlowTrailConstants {
    float TrailKeep;
};
void main() {
    vec3 now = texture(current, vTexcoord).rgb, before = texture(previous, vTexcoord).rgb;
    target = vec4(max(now, before * clamp(TrailKeep, 0.0, 1.0)), 1.0);
}
#else // COMBINE
PS_TEXTURE(0) sampler2D image;
PS_TEXTURE(1) sampler2D glow;
PS_CB(0) GlowCombineConstants {
    float GlowIntensity;
    float GlowContrast;
};
void main() {
    vec3 c = texture(image, vTexcoord).rgb;
    vec3 g = pow(max(texture(glow, vTexcoord).rgb, 0.0), vec3(max(GlowContrast, 1e-3))) * GlowIntensity;
    // Screen-blended, so the halo brightens without clipping straight to white.
    target = vec4(1.0 - (1.0 - c) * (1.0 - clamp(g, 0.0, 1.0)), 1.0);
}
#endif
