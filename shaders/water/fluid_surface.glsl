// Fluid ripple surfaces: the pixel stages of the four full-screen quad passes (PASS_DYNAMICS,
// PASS_FINAL, PASS_NORMAL or PASS_HEIGHT; VARIANT 1..3 of the map passes mixes in 0, 1 or 2
// textures), drawn with the post-process quad's vertex stage.
// The state holds the height (red) and the previous height (green), both offset by 0.5 so that the
// cleared 0.5 is still water. The dynamics step is the damped wave equation on the texel grid:
//   next = h + (h - previous) * damping + speed * (sum of the four neighbours - 4 h)
// (speed at most 0.5 keeps the step stable); blocked texels stay flat. The step also hands the seed
// and drop strengths to the final pass in blue and alpha. The final pass pushes the water down where
// the seed map shows a caster and where a pending drop falls (a cosine bowl of the drop's size).
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"

#define T(slot) layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, slot))

layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 result;

// The height of a texel of the state or dynamics target, the edges mirrored by clamping.
float HeightAt(sampler2D s, ivec2 p) {
    const ivec2 size = textureSize(s, 0);
    return texelFetch(s, clamp(p, ivec2(0), size - 1), 0).r - 0.5;
}

#if defined(PASS_DYNAMICS)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform Dynamics {
    vec4 properties; // damping, speed, seed strength, drop strength
};
T(0) uniform sampler2D state;
T(1) uniform sampler2D blocker;
void main() {
    const ivec2 p = ivec2(gl_FragCoord.xy);
    const vec4 here = texelFetch(state, p, 0);
    const float h = here.r - 0.5, previous = here.g - 0.5;
    const float around = HeightAt(state, p + ivec2(1, 0)) + HeightAt(state, p - ivec2(1, 0)) +
                         HeightAt(state, p + ivec2(0, 1)) + HeightAt(state, p - ivec2(0, 1));
    const float speed = clamp(properties.y, 0.0, 0.5);
    float next = h + (h - previous) * clamp(properties.x, 0.0, 1.0) + speed * (around - 4.0 * h);
    if (texture(blocker, texcoord).r < 0.5) next = 0.0;
    result = vec4(next + 0.5, h + 0.5, properties.z, properties.w);
}

#elif defined(PASS_FINAL)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform Drop {
    vec2 dropPosition;
    vec2 aspect;
    float dropSize;
    uint dropPending; // the low byte
};
T(0) uniform sampler2D dynamics;
T(1) uniform sampler2D seedMap;
void main() {
    const vec4 d = texelFetch(dynamics, ivec2(gl_FragCoord.xy), 0);
    float push = texture(seedMap, texcoord).r * d.b * 0.05;
    if ((dropPending & 0xffu) != 0u && dropSize > 0.0) {
        const float r = length((texcoord - dropPosition) * aspect) / dropSize;
        if (r < 1.0) push += d.a * (0.5 + 0.5 * cos(3.14159265 * r));
    }
    // Both heights move, so the push displaces the water without setting it in motion.
    result = vec4(d.r - push, d.g - push, 0.5, 1.0);
}

#else
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform MapGeneration {
    vec2 texelSize;
    float normalScale;
    float weight; // of the ripples against the textures
    vec2 tiling1;
    vec2 tiling2;
    vec2 offset1;
    vec2 offset2;
    layout(row_major) mat4 turn;
};
T(0) uniform sampler2D dynamics;
#if VARIANT >= 2
T(1) uniform sampler2D texture1;
#endif
#if VARIANT >= 3
T(2) uniform sampler2D texture2;
#endif

// A texture's coordinates: turned about the centre, then tiled and scrolled.
vec2 Turned(vec2 tiling, vec2 offset) {
    const vec2 t = (vec4(texcoord - 0.5, 0.0, 1.0) * turn).xy + 0.5;
    return t * tiling + offset;
}

vec4 Mixed() {
#if VARIANT == 2
    return texture(texture1, Turned(tiling1, offset1));
#elif VARIANT == 3
    return 0.5 * (texture(texture1, Turned(tiling1, offset1)) + texture(texture2, Turned(tiling2, offset2)));
#else
    return vec4(0.0);
#endif
}

void main() {
    const ivec2 p = ivec2(gl_FragCoord.xy);
#if defined(PASS_NORMAL)
    const float dx = HeightAt(dynamics, p + ivec2(1, 0)) - HeightAt(dynamics, p - ivec2(1, 0));
    const float dy = HeightAt(dynamics, p + ivec2(0, 1)) - HeightAt(dynamics, p - ivec2(0, 1));
    vec3 n = normalize(vec3(-dx, -dy, max(normalScale, 1e-4)));
#if VARIANT >= 2
    n = normalize(mix(Mixed().xyz * 2.0 - 1.0, n, weight));
#endif
    result = vec4(n * 0.5 + 0.5, 1.0);
#else
    float h = HeightAt(dynamics, p);
#if VARIANT >= 2
    h = mix(Mixed().r, h, weight);
#endif
    result = vec4(h, 0.0, 0.0, 1.0);
#endif
}
#endif
