// Depth of field and bokeh. BLUR_FACTOR turns the scene depth into a two-channel blur factor (near
// blur, far blur). The compute passes (PASS_ and their folder's name): COC_SPREAD_H/V widen the near
// factor so a blurred foreground spills over what lies behind it; DOF_H/V gather the scene along
// rows, then columns, over up to SAMPLE_RADIUS pixels scaled by the factor (alpha keeps the factor).
// BOKEH_POINT appends bright out-of-focus pixels as points, which BOKEH_SHAPE draws as sprites of the
// chosen shape.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#if defined(BOKEH_SHAPE)
#define PP_OWN_INPUTS 1
#endif
#include "pp_common.glsl"

#if defined(PASS_coc_spread_h)
#define COC_SPREAD_H 1
#elif defined(PASS_coc_spread_v)
#define COC_SPREAD_V 1
#elif defined(PASS_dof_h)
#define DOF_H 1
#elif defined(PASS_dof_v)
#define DOF_V 1
#endif

// One bokeh point: texture coordinate, colour, blur factor, luminance (28 bytes).
struct BokehPoint {
    float x, y, r, g, b, factor, luminance;
};

float Ramp(float from, float to, float v) {
    return clamp((v - from) / max(to - from, 1e-6), 0.0, 1.0);
}

#if defined(BLUR_FACTOR)
PS_TEXTURE(0) sampler2D depth;
PS_CB(0) DepthOfFieldConstants {
    float NearStart;
    float NearEnd;
    float FarStart;
    float FarEnd;
    float LinA;
    float LinB;
};
void main() {
    float d = texelFetch(depth, ivec2(gl_FragCoord.xy), 0).r;
    float z = 1.0 / (LinA * d + LinB);
    // Sharp between the end of the near range and the start of the far range.
    target = vec4(1.0 - Ramp(NearStart, NearEnd, z), Ramp(FarStart, FarEnd, z), 0.0, 1.0);
}

#elif defined(COC_SPREAD_H) || defined(COC_SPREAD_V) || defined(DOF_H) || defined(DOF_V)
layout(local_size_x = 320) in;
#if defined(COC_SPREAD_H) || defined(DOF_H)
const ivec2 kAxis = ivec2(1, 0);
ivec2 Pixel() {
    return ivec2(gl_WorkGroupID.x * 320u + gl_LocalInvocationID.x, gl_WorkGroupID.y);
}
#else
const ivec2 kAxis = ivec2(0, 1);
ivec2 Pixel() {
    return ivec2(gl_WorkGroupID.x, gl_WorkGroupID.y * 320u + gl_LocalInvocationID.x);
}
#endif

#if defined(COC_SPREAD_H) || defined(COC_SPREAD_V)
CS_TEXTURE(0) sampler2D factors;
CS_IMAGE(0, rg16f) image2D spread;
void main() {
    ivec2 size = imageSize(spread), p = Pixel();
    if (any(greaterThanEqual(p, size))) return;
    vec2 inverseSize = 1.0 / vec2(size);
    vec2 own = textureLod(factors, (vec2(p) + 0.5) * inverseSize, 0.0).rg;
    float nearFactor = own.r;
    for (int i = 1; i <= SAMPLE_RADIUS; ++i) {
        float fade = 1.0 - float(i) / float(SAMPLE_RADIUS + 1);
        float a = textureLod(factors, (vec2(p + kAxis * i) + 0.5) * inverseSize, 0.0).r;
        float b = textureLod(factors, (vec2(p - kAxis * i) + 0.5) * inverseSize, 0.0).r;
        nearFactor = max(nearFactor, max(a, b) * fade);
    }
    imageStore(spread, p, vec4(nearFactor, own.g, 0.0, 0.0));
}
#else
CS_TEXTURE(0) sampler2D source;
CS_TEXTURE(1) sampler2D spreadFactors;
CS_IMAGE(0, rgba16f) image2D blurred;
CS_CB(0) BlurSize {
    ivec2 Size;
};
void main() {
    ivec2 p = Pixel();
    // The grid covers the full image; only the blur size's corner is written.
    if (any(greaterThanEqual(p, Size))) return;
    vec2 inverseSize = 1.0 / vec2(Size);
    vec2 f = texelFetch(spreadFactors, p, 0).rg;
    float own = max(f.r, f.g);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -SAMPLE_RADIUS; i <= SAMPLE_RADIUS; ++i) {
        ivec2 q = clamp(p + kAxis * i, ivec2(0), Size - 1);
        vec2 fq = texelFetch(spreadFactors, q, 0).rg;
        // A sharp sample does not spread into a blurred neighbour, except in front (near blur).
        float reach = min(own, max(max(fq.r, fq.g), f.r)) * float(SAMPLE_RADIUS);
        float w = clamp(1.0 + reach - abs(float(i)), 0.0, 1.0);
#if defined(DOF_H)
        vec3 c = textureLod(source, (vec2(q) + 0.5) * inverseSize, 0.0).rgb;
#else
        vec3 c = texelFetch(source, q, 0).rgb;
#endif
        sum += vec4(c, 1.0) * w;
        weights += w;
    }
    imageStore(blurred, p, vec4(sum.rgb / max(weights, 1e-6), own));
}
#endif

#elif defined(BOKEH_POINT)
PS_TEXTURE(0) sampler2D scene;
PS_TEXTURE(1) sampler2D blurFactor;
PS_CB(0) BokehPointConstants {
    vec2 ViewportSize;
    float LuminanceThreshold;
    float FactorThreshold;
};
layout(std430, binding = KE2_UAV_BUFFER_BINDING(KE2_STAGE_PS, 1)) writeonly buffer Points {
    BokehPoint points[];
};
layout(std430, binding = KE2_UAV_COUNTER_BINDING(KE2_STAGE_PS, 1)) buffer PointCount {
    uint pointCount;
};
void main() {
    vec3 c = texture(scene, vTexcoord).rgb;
    vec2 f = texture(blurFactor, vTexcoord).rg;
    float factor = max(f.r, f.g), l = Luminance(c);
    ivec2 p = ivec2(gl_FragCoord.xy);
    // One pixel in four takes part; its sprite carries the light of the four.
    if (((p.x | p.y) & 1) == 0 && l > LuminanceThreshold && factor > FactorThreshold) {
        uint i = atomicAdd(pointCount, 1u);
        points[i] = BokehPoint(vTexcoord.x, vTexcoord.y, c.r, c.g, c.b, factor, l);
    }
    target = vec4(c, 1.0);
}

#elif defined(BOKEH_SHAPE)
#if KE2_STAGE == KE2_STAGE_VS || KE2_STAGE == KE2_STAGE_PS
#if KE2_STAGE == KE2_STAGE_VS
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 0)) uniform BokehShapeConstants {
#else
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_PS, 0)) uniform BokehShapeConstants {
#endif
    vec2 ViewportSize;
    vec2 ViewportSize2;
    vec2 ViewportSize3;
    float SpriteRadius; // pixels at the fullest blur
    float ShapeCutoff;
    float Brightness;
};
#endif
#if KE2_STAGE == KE2_STAGE_VS
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_VS, 0)) readonly buffer Points {
    BokehPoint points[];
};
layout(location = 0) out vec4 vColor;
layout(location = 1) out vec2 vHalfSize;
void main() {
    BokehPoint b = points[gl_VertexID];
    float radius = max(b.factor * SpriteRadius, 1.0);
    // The light of the pixels this point stands for, spread over the sprite.
    float spread = 4.0 / (3.14159265 * radius * radius);
    vColor = vec4(vec3(b.r, b.g, b.b) * spread * Brightness, 1.0);
    vHalfSize = radius * 2.0 / max(ViewportSize, vec2(1.0));
    gl_Position = vec4(b.x * 2.0 - 1.0, 1.0 - b.y * 2.0, 0.0, 1.0);
}
#elif KE2_STAGE == KE2_STAGE_GS
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
layout(location = 0) in vec4 inColor[];
layout(location = 1) in vec2 inHalfSize[];
layout(location = 0) out vec4 vColor;
layout(location = 1) out vec2 vShapeUv;
void main() {
    const vec2 corners[4] = vec2[4](vec2(-1, 1), vec2(1, 1), vec2(-1, -1), vec2(1, -1));
    for (int i = 0; i < 4; ++i) {
        gl_Position = gl_in[0].gl_Position + vec4(corners[i] * inHalfSize[0], 0.0, 0.0);
        vColor = inColor[0];
        vShapeUv = corners[i] * vec2(0.5, -0.5) + 0.5;
        EmitVertex();
    }
    EndPrimitive();
}
#else
PS_TEXTURE(0) sampler2D shape;
PS_TEXTURE(1) sampler2D blurFactor;
layout(location = 0) in vec4 vColor;
layout(location = 1) in vec2 vShapeUv;
layout(location = 0) out vec4 target;
void main() {
    float s = texture(shape, vShapeUv).r;
    if (s < ShapeCutoff * 0.05) discard;
    target = vec4(vColor.rgb * s, s);
}
#endif
#endif
