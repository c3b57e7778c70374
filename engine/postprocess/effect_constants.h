// The constant blocks the effect shaders read, byte for byte, and the arithmetic that fills them
// from a camera's parameters: ambient occlusion, depth of field and bokeh, the separable blurs, god
// rays and the film timers of the final colour pass.
#pragma once
#include "d3dx/d3dx_types.h"
#include "postprocess/camera_postprocess.h"

#include <cstdint>

// --- Ambient occlusion

struct HBAOInputs {
    float passWidth = 0, passHeight = 0;
    float fieldOfViewDegrees = 60;
    float radius = 1, angleBiasDegrees = 10, strength = 1, powerExponent = 1, blurSharpness = 8;
    unsigned stepSize = 4, blurRadius = 16;
    float sceneNear = 0.01f, sceneFar = 500, sceneScale = 0; // scene data a, b, c
};

struct HBAOWorkingValues {
    int blurWidth = 0, blurHeight = 0, aoWidth = 0, aoHeight = 0;
    float radiusUsed = 0, sharpnessUsed = 0;
    unsigned kernelRadius = 0;
    float fieldOfView = 0, nearZ = 0, farZ = 0, sceneScale = 0;
    int stepIndex = 0;
    unsigned kernelIndex = 0;
    int tileWidth = 320;
};

struct HBAOConstants {
    float fullResolution[2], inverseFullResolution[2], aoResolution[2], inverseAoResolution[2];
    float focalLength[2], inverseFocalLength[2], uvToViewA[2], uvToViewB[2];
    float r, r2, negativeInverseR2, maxRadiusPixels, angleBias, tanAngleBias, powerExponent, strength;
    float blurDepthThreshold, blurFalloff, linA, linB;
};
static_assert(sizeof(HBAOConstants) == 112);

// Near, far and sharpness below this are raised to it: a zero would make the constants infinite.
constexpr float kHBAOSmallest = 1e-6f;
void HBAOConstantsCompute(const HBAOInputs& in, HBAOWorkingValues* working, HBAOConstants* constants);

// Thread groups of a 320-pixel line pass over `pixels`.
int LineTileCount(int pixels);

// --- Depth of field and bokeh

struct DepthOfFieldConstants {
    float firstStart, firstEnd, secondStart, secondEnd;
    float linA, linB; // the blur factor's depth linearisation from the camera's clip distances
    int32_t blurWidth, blurHeight;
};
static_assert(sizeof(DepthOfFieldConstants) == 32);
DepthOfFieldConstants DepthOfFieldConstantsCompute(const float ranges[4], float nearDistance, float farDistance,
                                                   float passWidth, float passHeight);

struct BokehPointConstants {
    float width, height, p1, p2;
};
struct BokehShapeConstants {
    float size[6];
    float spriteSize, p4, p5;
};
static_assert(sizeof(BokehShapeConstants) == 36);
BokehShapeConstants BokehShapeConstantsCompute(float width, float height, int level, const float p[5]);

// --- The separable compute blurs

// Groups of 32 lines over the pass size; the size truncated; the radius given.
void BlurDispatchConstantsFill(BlurDispatchConstants* c, float width, float height, int radius);

// --- God rays

struct GodRayFrame {
    float screenX, screenY; // -1..1, y down
    float extract;          // the extract threshold after the behind-the-viewer fade
    float radius;           // the blur radius after the fade
};
GodRayFrame GodRayFrameCompute(const D3DXMATRIX& viewProjection, const D3DXVECTOR3& light,
                               const D3DXVECTOR3& cameraLocation, const D3DXQUATERNION& cameraOrientation,
                               float a, float b);

// --- Final colour pass

// The film permutation p of the colour slots (none, G, V, GV, S, SV, GS, GSV, D, DV, GD, GDV); scan
// lines win over film dirt.
int ColorPermutation(bool grain, bool vignette, bool scanlines, bool dirt);

struct FilmTimers {
    float grainOffset = 5.0f;
    float dirtTimer = 0.0f;
    float dirtOffsets[4] = {0, 0, 0, 0};
    float scanlineOffset = 0.0f;
};
// One frame of the film animation for the switches that are on; the dirt offsets are redrawn with
// `rand` (min, max) once the timer passes the interval.
void FilmTimersAdvance(FilmTimers* t, float seconds, bool grain, float grainSpeed, bool dirt,
                       float dirtInterval, bool scanlines, float scanlineSpeed, float (*rand)(float, float));
