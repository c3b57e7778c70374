// God rays: the bright parts of the scene (EXTRACT), laid out around the light's screen position with
// the angle across and the distance down (POLAR_TO_RECT), so that the column blur smears them along
// the rays, then laid back (RECT_TO_POLAR).
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "pp_common.glsl"

const float kTwoPi = 6.28318531;
const float kReach = 1.41421356; // from anywhere on the screen to its farthest corner

PS_TEXTURE(0) sampler2D source;

#if defined(EXTRACT)
PS_CB(0) ExtractConstants {
    float Threshold;
};
void main() {
    target = vec4(min(BrightPart(texture(source, vTexcoord).rgb, Threshold), vec3(1.0)), 1.0);
}
#else
PS_CB(0) LightPosition {
    vec2 ScreenPosition; // -1..1, y down
};
vec2 LightUv() {
    return ScreenPosition * 0.5 + 0.5;
}
#if defined(POLAR_TO_RECT)
void main() {
    float angle = vTexcoord.x * kTwoPi, distance = vTexcoord.y * kReach;
    vec2 at = LightUv() + vec2(cos(angle), sin(angle)) * distance;
    bool inside = all(greaterThanEqual(at, vec2(0.0))) && all(lessThanEqual(at, vec2(1.0)));
    target = vec4(inside ? texture(source, at).rgb : vec3(0.0), 1.0);
}
#else // RECT_TO_POLAR
void main() {
    vec2 d = vTexcoord - LightUv();
    float angle = fract(atan(d.y, d.x) / kTwoPi + 1.0);
    target = vec4(texture(source, vec2(angle, length(d) / kReach)).rgb, 1.0);
}
#endif
#endif
