// Cartoon shading: the scene's colours banded into flat steps and dark outlines where the image's
// luminance changes sharply (a Sobel edge, c1 pixels wide, faded in between the thresholds c3 and c4).
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "pp_common.glsl"

PS_TEXTURE(0) sampler2D scene;
PS_CB(0) ToonOutlineConstants {
    float EdgeWidth;     // c1: pixels between the edge taps
    float EdgeStrength;  // c2: how dark an outline gets
    float EdgeLow;       // c3
    float EdgeHigh;      // c4
    float BandBlend;     // c5: 0 keeps the colours, 1 bands them fully
    float BandCount;     // c6
    vec2 PassSize;
};

float L(vec2 uv) {
    return Luminance(texture(scene, uv).rgb);
}

void main() {
    vec2 uv = vTexcoord;
    vec2 d = max(EdgeWidth, 0.0) / max(PassSize, vec2(1.0));
    float tl = L(uv + d * vec2(-1, -1)), t = L(uv + d * vec2(0, -1)), tr = L(uv + d * vec2(1, -1));
    float l = L(uv + d * vec2(-1, 0)), r = L(uv + d * vec2(1, 0));
    float bl = L(uv + d * vec2(-1, 1)), b = L(uv + d * vec2(0, 1)), br = L(uv + d * vec2(1, 1));
    float gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
    float gy = (bl + 2.0 * b + br) - (tl + 2.0 * t + tr);
    float edge = smoothstep(EdgeLow, max(EdgeHigh, EdgeLow + 1e-4), sqrt(gx * gx + gy * gy));
    vec3 c = texture(scene, uv).rgb;
    float bands = max(BandCount, 1.0);
    vec3 banded = floor(c * bands + 0.5) / bands;
    c = mix(c, banded, clamp(BandBlend, 0.0, 1.0));
    target = vec4(c * (1.0 - clamp(edge * EdgeStrength, 0.0, 1.0)), 1.0);
}
