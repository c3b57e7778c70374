// The arithmetic of the effect constant blocks; the passes upload what it computes.
#include "postprocess/effect_constants.h"

#include "core/helpers.h"
#include "d3dx/d3dx_math.h"
#include "ke2_maths.h"

#include <algorithm>
#include <cmath>

// Computes the numbers the effect shaders and dispatches need, without touching the device or any
// camera record. Callers pass in plain parameters and get a filled block back, and the film timers
// are the one piece of state carried from frame to frame, owned by the caller. Ambient occlusion
// works in two stages, first limiting its inputs into working values and then deriving the shader
// block from those.
int LineTileCount(int pixels) {
    if (pixels <= 0) return 0;
    return pixels / 320 + (pixels % 320 ? 1 : 0);
}

void HBAOConstantsCompute(const HBAOInputs& in, HBAOWorkingValues* w, HBAOConstants* c) {
    w->tileWidth = 320;
    w->blurWidth = static_cast<int>(in.passWidth);
    w->blurHeight = static_cast<int>(in.passHeight);
    w->aoWidth = w->blurWidth;
    w->aoHeight = w->blurHeight;
    w->radiusUsed = std::max(in.radius, 1e-8f);
    w->sharpnessUsed = std::max(in.blurSharpness, kHBAOSmallest);
    w->kernelRadius = in.blurRadius;
    w->fieldOfView = static_cast<float>(in.fieldOfViewDegrees * 3.14159265358979323846 / 180.0);
    w->nearZ = std::max(in.sceneNear, kHBAOSmallest);
    w->farZ = std::max(in.sceneFar, kHBAOSmallest);
    // A scene scale of 0 means unset and falls back to the smaller clip distance: 0.01 for a range
    // of 0.01 to 500.
    w->sceneScale = in.sceneScale != 0.0f ? in.sceneScale : std::min(w->nearZ, w->farZ);
    w->stepIndex = static_cast<int>(in.stepSize);
    w->kernelIndex = in.blurRadius >> 1;

    c->fullResolution[0] = in.passWidth;
    c->fullResolution[1] = in.passHeight;
    c->inverseFullResolution[0] = 1.0f / in.passWidth;
    c->inverseFullResolution[1] = 1.0f / in.passHeight;
    c->aoResolution[0] = static_cast<float>(w->aoWidth);
    c->aoResolution[1] = static_cast<float>(w->aoHeight);
    c->inverseAoResolution[0] = 1.0f / c->aoResolution[0];
    c->inverseAoResolution[1] = 1.0f / c->aoResolution[1];
    // Cotangent of half the vertical angle: 60 degrees gives about 1.732, and at 1920 by 1080 the
    // horizontal value is 1.732 * 1080 / 1920, about 0.974.
    const float f = 1.0f / std::tan(w->fieldOfView * 0.5f);
    c->focalLength[0] = f * c->aoResolution[1] / c->aoResolution[0];
    c->focalLength[1] = f;
    c->inverseFocalLength[0] = 1.0f / c->focalLength[0];
    c->inverseFocalLength[1] = 1.0f / c->focalLength[1];
    // Scale A and offset B take a 0..1 texture coordinate to a view-plane position. Horizontally 0
    // becomes -1/f and 1 becomes +1/f; vertically the signs are reversed, because texture rows run
    // downwards.
    c->uvToViewA[0] = 2.0f * c->inverseFocalLength[0];
    c->uvToViewA[1] = -2.0f * c->inverseFocalLength[1];
    c->uvToViewB[0] = -1.0f * c->inverseFocalLength[0];
    c->uvToViewB[1] = c->inverseFocalLength[1];
    c->r = w->sceneScale * w->radiusUsed;
    c->r2 = c->r * c->r;
    c->negativeInverseR2 = -1.0f / c->r2;
    c->maxRadiusPixels = 0.1f * std::min(c->fullResolution[0], c->fullResolution[1]);
    c->angleBias = static_cast<float>(in.angleBiasDegrees * 0.0174532923847);
    c->tanAngleBias = std::tan(c->angleBias);
    c->powerExponent = in.powerExponent;
    c->strength = in.strength;
    c->blurDepthThreshold = static_cast<float>(w->sceneScale / w->sharpnessUsed * 1.66510927677);
    // A blur radius of 16 gives a sigma of 8.5 and a falloff of about 0.00998.
    const float sigma = (static_cast<float>(w->kernelRadius) + 1.0f) * 0.5f;
    c->blurFalloff = static_cast<float>(1.44269502163 / (2.0f * sigma * sigma));
    // Depth range 0..1.
    c->linA = (1.0f / w->farZ - 1.0f / w->nearZ) / (1.0f - 0.0f);
    c->linB = 1.0f / w->nearZ - 0.0f * c->linA;
}

DepthOfFieldConstants DepthOfFieldConstantsCompute(const float ranges[4], float nearDistance, float farDistance,
                                                   float passWidth, float passHeight) {
    // Depth 0..1 back to distance, 1 / (linA d + linB), for this camera's clip range: a fixed pair
    // (the one of a 0.01..500 camera) puts every pixel of any other camera at the wrong distance.
    const float n = std::max(nearDistance, kHBAOSmallest), f = std::max(farDistance, n + kHBAOSmallest);
    return {ranges[0],
            ranges[1],
            ranges[2],
            ranges[3],
            1.0f / f - 1.0f / n,
            1.0f / n,
            static_cast<int32_t>(passWidth),
            static_cast<int32_t>(passHeight)};
}

BokehShapeConstants BokehShapeConstantsCompute(float width, float height, int level, const float p[5]) {
    // The sprite size shrinks with the target: 12 becomes 6 at level 1 and 3 at level 2. The six
    // size values stay at full resolution.
    const float divisor = level == 1 ? 2.0f : level == 2 ? 4.0f : 1.0f;
    return {{width, height, width, height, width, height}, p[2] / divisor, p[3], p[4]};
}

void BlurDispatchConstantsFill(BlurDispatchConstants* c, float width, float height, int radius) {
    // Rounding up covers the last partial band: a height of 1080 is 33.75 bands of 32 and needs 34
    // groups.
    c->groupCountX = static_cast<int32_t>(FloatCeil(width * 0.03125f));
    c->groupCountY = static_cast<int32_t>(FloatCeil(height * 0.03125f));
    c->width = static_cast<int32_t>(width);
    c->height = static_cast<int32_t>(height);
    c->radiusX = c->radiusY = radius;
}

GodRayFrame GodRayFrameCompute(const D3DXMATRIX& vp, const D3DXVECTOR3& light, const D3DXVECTOR3& eye,
                               const D3DXQUATERNION& orientation, float a, float b) {
    const D3DXVECTOR4 world(light.x, light.y, light.z, 1.0f);
    D3DXVECTOR4 clip;
    D3DXVec4Transform(&clip, &world, &vp);
    float x = clip.x / clip.w, y = clip.y / clip.w;
    // Dividing by a negative w mirrors the point. Undoing that keeps a light behind the viewer on
    // its own side: clip (2, 1) with w -1 divides to (-2, -1), flips back to (2, 1) and clamps to
    // (1, 1).
    if (clip.w < 0.0f) {
        x = -x;
        y = -y;
    }
    // A light on the eye plane projects to infinity (or nothing): it sits at the edge.
    if (std::isnan(x)) x = 0.0f;
    if (std::isnan(y)) y = 0.0f;
    // The clamps come after the NaN tests, since comparisons with NaN are false and std::clamp
    // would hand it through.
    x = std::clamp(x, -1.0f, 1.0f);
    y = std::clamp(y, -1.0f, 1.0f);
    const D3DXVECTOR3 ahead(0.0f, 0.0f, 0.1f);
    const D3DXVECTOR3 p = iVectorLocationOffset(&eye, &orientation, &ahead);
    const D3DXVECTOR3 toEye = light - eye, toAhead = light - p;
    const float d1 = FloatSqrt(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
    const float d2 = FloatSqrt(toAhead.x * toAhead.x + toAhead.y * toAhead.y + toAhead.z * toAhead.z);
    // A light further from the point ahead than from the eye lies behind the viewer. As the
    // difference grows to 0.075, the threshold heads for 1 and the radius for 0.
    if (d2 > d1) {
        a = iFloatInterpolate(d2, d1, d1 + 0.075f, a, 1.0f);
        b = iFloatInterpolate(d2, d1, d1 + 0.075f, b, 0.0f);
    }
    return {x, -y, a, b};
}

int ColorPermutation(bool grain, bool vignette, bool scanlines, bool dirt) {
    // Grain and vignette swap weights between the branches: the pair alone gives 1 + 2 = 3, while
    // with scan lines grain counts 2 and vignette 1, giving 7.
    if (scanlines) return 4 + (grain ? 2 : 0) + (vignette ? 1 : 0);
    if (dirt) return 8 + (grain ? 2 : 0) + (vignette ? 1 : 0);
    return (grain ? 1 : 0) + (vignette ? 2 : 0);
}

void FilmTimersAdvance(FilmTimers* t, float dt, bool grain, float grainSpeed, bool dirt, float dirtInterval,
                       bool scanlines, float scanlineSpeed, float (*rand)(float, float)) {
    if (grain) {
        t->grainOffset += dt * grainSpeed;
        // After the wrap the offset cycles from 5 up to 6, and any overshoot is dropped: 6.02
        // restarts at exactly 5.
        if (t->grainOffset >= 6.0f) t->grainOffset = 5.0f;
    }
    if (dirt) {
        t->dirtTimer += dt;
        // The timer restarts from zero without carrying the excess over, so the real spacing is
        // the interval rounded up to whole frames.
        if (t->dirtTimer > dirtInterval) {
            t->dirtOffsets[0] = rand(-1.0f, 5.0f);
            t->dirtOffsets[1] = rand(-1.0f, 5.0f);
            t->dirtOffsets[2] = rand(-1.0f, 3.0f);
            t->dirtOffsets[3] = rand(-1.0f, 3.0f);
            t->dirtTimer = 0.0f;
        }
    }
    if (scanlines) {
        t->scanlineOffset += dt * scanlineSpeed;
        if (t->scanlineOffset > 0.5f) t->scanlineOffset = 0.0f;
    }
}
