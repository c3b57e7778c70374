// Luminance bloom and HDR tone mapping: the scene's log luminance at 1024 x 1024 (LUMINANCE), its eye
// adaption over time (ADAPTION, whose target's last mip is the adapted average), the bright pass of
// each effect (THRESHOLD for HDR, EXTRACT for the luminance bloom) and the tone map (TONE_MAP).
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "pp_common.glsl"

const float kKey = 0.18; // the middle grey the adapted average maps to

// The adapted average luminance: the last mip of the adaption target, in log units.
float AdaptedLuminance(sampler2D adapted) {
    float lastMip = float(textureQueryLevels(adapted) - 1);
    float l = textureLod(adapted, vec2(0.5), lastMip).r;
    return exp(isnan(l) || isinf(l) ? 0.0 : l);
}

#if defined(LUMINANCE)
PS_TEXTURE(0) sampler2D source;
void main() {
    target = vec4(log(Luminance(texture(source, vTexcoord).rgb) + 1e-4), 0.0, 0.0, 1.0);
}
#elif defined(ADAPTION)
PS_TEXTURE(0) sampler2D previous;
PS_TEXTURE(1) sampler2D current;
PS_CB(0) AdaptionConstants {
    float AdaptionRate;
    float FrameSeconds;
};
void main() {
    float lastMip = float(textureQueryLevels(previous) - 1);
    float before = textureLod(previous, vec2(0.5), lastMip).r;
    float now = texelFetch(current, ivec2(gl_FragCoord.xy), 0).r;
    // A first frame (or a history that holds no number) starts from the current image.
    if (isnan(before) || isinf(before) || before == 0.0) before = now;
    float k = 1.0 - exp(-max(FrameSeconds, 0.0) * max(AdaptionRate, 0.0) * 2.0);
    target = vec4(before + (now - before) * k, 0.0, 0.0, 1.0);
}
#elif defined(THRESHOLD)
PS_TEXTURE(0) sampler2D scene;
PS_TEXTURE(1) sampler2D adapted;
PS_CB(0) ThresholdConstants {
    float ThresholdScale;
    float ThresholdOffset;
};
void main() {
    vec3 c = texture(scene, vTexcoord).rgb * (kKey / max(AdaptedLuminance(adapted), 1e-4));
    vec3 bright = max(c - ThresholdOffset, 0.0) * (ThresholdScale / 3.0);
    target = vec4(bright, 1.0);
}
#elif defined(TONE_MAP)
PS_TEXTURE(0) sampler2D scene;
PS_TEXTURE(1) sampler2D adapted;
PS_TEXTURE(2) sampler2D bloom;
PS_CB(0) ToneMapConstants {
    float BloomScale;
    float White;
    float BloomOffset;
};
void main() {
    vec3 c = texture(scene, vTexcoord).rgb * (kKey / max(AdaptedLuminance(adapted), 1e-4));
    // Extended Reinhard on luminance, the colour scaled along.
    float l = Luminance(c), w2 = max(White * White, 1e-4);
    float mapped = l * (1.0 + l / w2) / (1.0 + l);
    vec3 toned = c * (mapped / max(l, 1e-6));
    toned += texture(bloom, vTexcoord).rgb * (BloomScale / 3.0) / (1.0 + BloomOffset);
    target = vec4(clamp(toned, 0.0, 1.0), 1.0);
}
#else // EXTRACT
PS_TEXTURE(0) sampler2D scene;
PS_CB(0) ExtractConstants {
    float Threshold;
};
void main() {
    target = vec4(BrightPart(texture(scene, vTexcoord).rgb, Threshold), 1.0);
}
#endif
