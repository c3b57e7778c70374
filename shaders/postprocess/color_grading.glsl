// The final colour pass: colour correction, one grading mode (MODE_bleach_bypass, MODE_xpro,
// MODE_xpro_crush, MODE_sepia, MODE_sepia_crush, MODE_monochrome, named after their folders; none for
// the plain colour scene), then the film effects each permutation switches on: FILM_GRAIN, SCANLINE or
// FILM_DIRT, VIGNETTE. Own constant buffers come in the order sepia, grain, scan lines or dirt,
// vignette, grading; the textures after the image in the order grain, dirt, cross-processing lookup.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "pp_common.glsl"

#if defined(MODE_sepia) || defined(MODE_sepia_crush)
#define USES_SEPIA 1
#else
#define USES_SEPIA 0
#endif
#if defined(MODE_xpro) || defined(MODE_xpro_crush)
#define USES_LOOKUP 1
#else
#define USES_LOOKUP 0
#endif
#ifndef FILM_GRAIN
#define FILM_GRAIN 0
#endif
#ifndef SCANLINE
#define SCANLINE 0
#endif
#ifndef FILM_DIRT
#define FILM_DIRT 0
#endif
#ifndef VIGNETTE
#define VIGNETTE 0
#endif

#define CB_SEPIA 0
#define CB_GRAIN (CB_SEPIA + USES_SEPIA)
#define CB_LINES (CB_GRAIN + FILM_GRAIN)
#define CB_VIGNETTE (CB_LINES + SCANLINE + FILM_DIRT)
#define CB_GRADING (CB_VIGNETTE + VIGNETTE)
#define T_GRAIN 1
#define T_DIRT (T_GRAIN + FILM_GRAIN)
#define T_LOOKUP (T_DIRT + FILM_DIRT)

PS_TEXTURE(0) sampler2D image;

#if USES_SEPIA
PS_CB(CB_SEPIA) SepiaConstants {
    vec3 SepiaLight;
    float SepiaBlend;
    vec3 SepiaDark;
};
#endif
#if FILM_GRAIN
PS_CB(CB_GRAIN) FilmGrainConstants {
    float GrainOffset;
    float GrainJitterX;
    float GrainJitterY;
    int GrainTiles;
    float GrainAmount;
    float GrainShadowBias;
};
PS_TEXTURE(T_GRAIN) sampler2D grainTexture;
#endif
#if SCANLINE
PS_CB(CB_LINES) ScanlineConstants {
    vec3 ScanlineColor;
    float ScanlineAmount;
    float ScanlineCount;
    float ScanlineOffset;
};
#endif
#if FILM_DIRT
PS_CB(CB_LINES) FilmDirtConstants {
    layout(offset = 16) vec2 DirtOffsetA;
    vec2 DirtOffsetB;
    float DirtAmount;
    float DirtScale;
};
PS_TEXTURE(T_DIRT) sampler2D dirtTexture;
#endif
#if VIGNETTE
PS_CB(CB_VIGNETTE) VignetteConstants {
    float VignettePower;
    float VignetteAmount;
};
#endif
PS_CB(CB_GRADING) ColorGradingConstants {
    mat4 ColorMatrix;
    float BleachBypassIntensity;
    float XProBlend;
    float SepiaAmount;
    float XProCrush;
};
#if USES_LOOKUP
PS_TEXTURE(T_LOOKUP) sampler2D lookupTexture;
#endif

float Overlay(float base, float blend) {
    return base < 0.5 ? 2.0 * base * blend : 1.0 - 2.0 * (1.0 - base) * (1.0 - blend);
}

// Contrast about mid grey, for the crushed modes.
vec3 Crush(vec3 c, float amount) {
    return (c - 0.5) * (1.0 + amount) + 0.5;
}

vec3 Grade(vec3 c) {
#if defined(MODE_bleach_bypass)
    // The silver kept in: the image overlaid with its own luminance.
    float l = Luminance(c);
    vec3 bleached = vec3(Overlay(c.r, l), Overlay(c.g, l), Overlay(c.b, l));
    c = mix(c, bleached, BleachBypassIntensity);
#elif USES_LOOKUP
    // Cross-processing: each channel through its own curve of the lookup gradient.
    vec3 c0 = clamp(c, 0.0, 1.0);
    vec3 crossed = vec3(texture(lookupTexture, vec2(c0.r, 0.5)).r, texture(lookupTexture, vec2(c0.g, 0.5)).g,
                        texture(lookupTexture, vec2(c0.b, 0.5)).b);
#if defined(MODE_xpro_crush)
    crossed = Crush(crossed, XProCrush);
#endif
    c = mix(c, crossed, XProBlend);
#elif USES_SEPIA
    float l = Luminance(c);
    vec3 toned = mix(SepiaDark, SepiaLight, l);
#if defined(MODE_sepia_crush)
    toned = Crush(toned, SepiaAmount);
#else
    toned = mix(vec3(l), toned, SepiaAmount);
#endif
    c = mix(c, toned, SepiaBlend);
#elif defined(MODE_monochrome)
    c = vec3(Luminance(c));
#endif
    return c;
}

void main() {
    vec2 uv = vTexcoord;
    vec3 c = texture(image, uv).rgb;
    // The correction matrix carries the contrast matrix's offset of -1 on every channel.
    c = (vec4(c, 1.0) * ColorMatrix).rgb + 1.0;
    c = Grade(c);
    vec2 size = vec2(textureSize(image, 0));
#if FILM_GRAIN
    vec2 grainUv = uv * vec2(size.x / size.y, 1.0) * (float(max(GrainTiles, 1)) * 0.04) +
                   GrainOffset * vec2(GrainJitterX, GrainJitterY) * 100.0;
    float grain = texture(grainTexture, fract(grainUv)).r - 0.5;
    c += grain * GrainAmount * (1.0 - GrainShadowBias * Luminance(clamp(c, 0.0, 1.0)));
#endif
#if SCANLINE
    float line = 0.5 + 0.5 * sin((uv.y + ScanlineOffset) * ScanlineCount * 3.14159265);
    c = mix(c, c * ScanlineColor, line * clamp(ScanlineAmount, 0.0, 1.0) * 0.35);
#endif
#if FILM_DIRT
    float dirt = texture(dirtTexture, fract(uv + DirtOffsetA * 0.1)).r * texture(dirtTexture, fract(uv * 0.5 + DirtOffsetB * 0.1)).r;
    c *= 1.0 - clamp(dirt * DirtAmount + DirtScale * dirt * dirt, 0.0, 1.0);
#endif
#if VIGNETTE
    // 0 at the centre, 1 in the corners.
    vec2 q = uv - 0.5;
    float r2 = dot(q, q) * 2.0;
    c *= clamp(1.0 - pow(r2, max(VignettePower, 0.0) * 0.5) * VignetteAmount * 4.0, 0.0, 1.0);
#endif
    target = vec4(clamp(c, 0.0, 1.0), 1.0);
}
