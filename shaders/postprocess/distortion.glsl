// The headset's lens distortion for one eye: a barrel warp of the eye's image around its lens centre,
// and with CHROMATIC the red and blue channels scaled apart to cancel the lens's colour fringes.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 target;
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D source;
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform Distortion {
    vec4 lensCentreScale; // lens centre, scale
    vec4 inputScale;      // xy
    vec4 warp;            // k0..k3
    vec4 chromatic;       // red scale, red r^2 term, blue scale, blue r^2 term
};

void main() {
    const vec2 centre = lensCentreScale.xy;
    const vec2 theta = (texcoord - centre) * inputScale.xy;
    const float r2 = dot(theta, theta);
    const vec2 warped = theta * (warp.x + warp.y * r2 + warp.z * r2 * r2 + warp.w * r2 * r2 * r2);
#ifdef CHROMATIC
    const vec2 blueUv = centre + lensCentreScale.zw * warped * (chromatic.z + chromatic.w * r2);
    const vec2 redUv = centre + lensCentreScale.zw * warped * (chromatic.x + chromatic.y * r2);
    const vec2 uv = centre + lensCentreScale.zw * warped;
    if (any(lessThan(blueUv, vec2(0.0))) || any(greaterThan(blueUv, vec2(1.0)))) {
        target = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    target = vec4(texture(source, redUv).r, texture(source, uv).g, texture(source, blueUv).b, 1.0);
#else
    const vec2 uv = centre + lensCentreScale.zw * warped;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) {
        target = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    target = vec4(texture(source, uv).rgb, 1.0);
#endif
}
