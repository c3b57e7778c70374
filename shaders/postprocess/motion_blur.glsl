// Per-pixel motion blur: each pixel is smeared along its screen motion, taken from the motion mask the
// scene pass wrote (zero where an instance is kept sharp) or, where no mesh was drawn, from the
// camera's motion between the previous and the current frame. Samples of sharp geometry in front are
// kept out of the smear so a masked object does not bleed into its surroundings.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "pp_common.glsl"

PS_TEXTURE(0) sampler2D image;
PS_TEXTURE(1) sampler2D motionMask;
PS_TEXTURE(2) sampler2D sceneDepth;
PS_TEXTURE(3) sampler2D glowScene;
PS_CB(0) MotionBlurConstants {
    // Row-major D3DX matrices: clip to world (this frame) and world to clip (last frame).
    layout(row_major) mat4 ClipToWorld;
    layout(row_major) mat4 PreviousWorldToClip;
    vec2 PassSize;
    float Amount;
    float Scale;
    int Samples;
};

void main() {
    vec2 uv = vTexcoord;
    vec2 motion = texture(motionMask, uv).rg;
    float depth = texture(sceneDepth, uv).r;
    if (depth >= 1.0) {
        // Nothing drawn: the far plane moves with the camera only.
        vec4 world = vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, 1.0, 1.0) * ClipToWorld;
        vec4 before = vec4(world.xyz / world.w, 1.0) * PreviousWorldToClip;
        vec2 beforeUv = before.xy / max(abs(before.w), 1e-6) * vec2(0.5, -0.5) + 0.5;
        motion = before.w > 0.0 ? uv - beforeUv : vec2(0.0);
    }
    vec2 smear = motion * Amount * Scale;
    float length2 = dot(smear, smear);
    const float kLongest = 0.1; // of the screen, so a fast frame never smears the whole image
    if (length2 > kLongest * kLongest) smear *= kLongest * inversesqrt(length2);
    vec4 centre = texture(image, uv);
    int samples = clamp(Samples, 1, 64);
    if (samples == 1 || dot(smear, smear) * dot(PassSize, PassSize) < 0.25) {
        target = vec4(centre.rgb, 1.0);
        return;
    }
    vec3 sum = centre.rgb;
    float weights = 1.0;
    for (int i = 0; i < samples; ++i) {
        float t = (float(i) + 0.5) / float(samples) - 0.5;
        vec2 at = uv + smear * t;
        // A sharp (unmoving) sample nearer than this pixel is a masked object in front: leave it out.
        vec2 itsMotion = texture(motionMask, at).rg;
        float itsDepth = texture(sceneDepth, at).r;
        float w = (itsDepth < depth && dot(itsMotion, itsMotion) == 0.0) ? 0.0 : 1.0;
        // Glowing samples streak a little brighter.
        vec3 c = texture(image, at).rgb + texture(glowScene, at).rgb * 0.25;
        sum += c * w;
        weights += w;
    }
    target = vec4(sum / weights, 1.0);
}
