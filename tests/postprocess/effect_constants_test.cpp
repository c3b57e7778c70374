// The effect constant blocks: the ambient-occlusion terms for a known camera and for degenerate scene
// data, the god-ray screen position and fade, the colour pass's slot table and the film timers.
#include "postprocess/effect_constants.h"
#include "postprocess/postprocess_slots.h"

#include "d3dx/d3dx_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

HBAOInputs GameCamera() {
    HBAOInputs in;
    in.passWidth = 1280;
    in.passHeight = 720;
    in.fieldOfViewDegrees = 60;
    in.sceneNear = 0.01f;
    in.sceneFar = 2000.0f;
    in.sceneScale = 25.0f;
    in.angleBiasDegrees = 25.0f;
    in.strength = 0.6f;
    return in;
}

// The values of a 1280 x 720, 60-degree camera clipping at 0.01 and 2000, worked out by hand.
TEST(HBAOConstants, KnownCameraGivesTheBlock) {
    HBAOWorkingValues w;
    HBAOConstants c;
    HBAOConstantsCompute(GameCamera(), &w, &c);
    // 1 / tan 30 degrees, and that times the aspect 720 / 1280.
    EXPECT_NEAR(c.focalLength[1], 1.7320508f, 1e-5f);
    EXPECT_NEAR(c.focalLength[0], 0.9742786f, 1e-5f);
    // Texture coordinates to view rays: the left and right edges reach the half-width tan 30 x 16 / 9
    // = 1.0264004, the top and bottom the half-height tan 30 = 0.5773503, y up.
    const float uv[2][2] = {{0, 0}, {1, 1}}, expected[2][2] = {{-1.0264004f, 0.5773503f}, {1.0264004f, -0.5773503f}};
    for (int k = 0; k < 2; ++k)
        for (int a = 0; a < 2; ++a)
            EXPECT_NEAR(c.uvToViewA[a] * uv[k][a] + c.uvToViewB[a], expected[k][a], 1e-5f) << k << a;
    EXPECT_FLOAT_EQ(c.r, 25.0f);
    EXPECT_FLOAT_EQ(c.negativeInverseR2, -0.0016f);
    EXPECT_FLOAT_EQ(c.maxRadiusPixels, 72.0f); // a tenth of the shorter side
    EXPECT_NEAR(c.tanAngleBias, 0.4663077f, 1e-6f);
    // Scene scale 25 over sharpness 8, times 2 sqrt(ln 2).
    EXPECT_NEAR(c.blurDepthThreshold, 5.2034665f, 1e-5f);
    // Kernel radius 16: sigma 8.5, 1 / (2 sigma^2 ln 2) = 0.0099840.
    EXPECT_NEAR(c.blurFalloff, 0.0099840f, 1e-7f);
    // Depth d back to distance 1 / (linA d + linB): 1 / far - 1 / near and 1 / near.
    EXPECT_FLOAT_EQ(c.linA, -99.9995f);
    EXPECT_FLOAT_EQ(c.linB, 100.0f);
    EXPECT_EQ(w.kernelIndex, 8u);
    EXPECT_EQ(w.stepIndex, 4);
    EXPECT_EQ(LineTileCount(w.aoWidth), 4);
    EXPECT_EQ(LineTileCount(w.aoHeight), 3);
}

TEST(HBAOConstants, SceneScaleAndRadiusFallBack) {
    HBAOInputs in = GameCamera();
    in.sceneNear = 0.01f;
    in.sceneFar = 500.0f;
    in.sceneScale = 0.0f;
    in.radius = 0.0f;
    HBAOWorkingValues w;
    HBAOConstants c;
    HBAOConstantsCompute(in, &w, &c);
    EXPECT_FLOAT_EQ(w.sceneScale, 0.01f);
    EXPECT_FLOAT_EQ(c.r, 1e-8f * 0.01f);
    EXPECT_GT(c.r, 0.0f);
}

// Zero scene data or sharpness would divide by zero in the block the shaders read.
TEST(HBAOConstants, DegenerateInputsStayFinite) {
    const struct {
        float a, b, c, sharpness;
    } cases[] = {{0, 500, 0, 8}, {0, 0, 0, 8}, {0.01f, 500, 0, 0}, {-1, -1, 0, -2}};
    for (const auto& k : cases) {
        HBAOInputs in = GameCamera();
        in.sceneNear = k.a;
        in.sceneFar = k.b;
        in.sceneScale = k.c;
        in.blurSharpness = k.sharpness;
        HBAOWorkingValues w;
        HBAOConstants c;
        HBAOConstantsCompute(in, &w, &c);
        const float* f = &c.fullResolution[0];
        for (int i = 0; i < 28; ++i)
            EXPECT_TRUE(std::isfinite(f[i])) << "float " << i << " with a=" << k.a << " b=" << k.b;
    }
}

TEST(BlurDispatch, GroupCountsAndTruncatedSize) {
    BlurDispatchConstants c{};
    BlurDispatchConstantsFill(&c, 1280, 720, 3);
    EXPECT_EQ(c.groupCountX, 40);
    EXPECT_EQ(c.groupCountY, 23);
    BlurDispatchConstantsFill(&c, 160.75f, 90.5f, 2);
    EXPECT_EQ(c.groupCountX, 6);
    EXPECT_EQ(c.groupCountY, 3);
    EXPECT_EQ(c.width, 160);
    EXPECT_EQ(c.height, 90);
    EXPECT_EQ(c.radiusX, 2);
    EXPECT_EQ(c.radiusY, 2);
}

TEST(DepthOfField, ConstantsAndBokehSpriteSize) {
    const float ranges[4] = {0.005f, 0.15f, 3.5f, 26.0f};
    // A camera clipping at 0.01 and 500: 1 / (100 - 99.998 d).
    DepthOfFieldConstants d = DepthOfFieldConstantsCompute(ranges, 0.01f, 500.0f, 640.5f, 360.75f);
    EXPECT_FLOAT_EQ(d.linA, -99.998f);
    EXPECT_FLOAT_EQ(d.linB, 100.0f);
    // The engine's default clip range: a point 10 in front has depth (10000 - 1000) / 9999 = 0.90009
    // and the pair turns that back into 10, as it does the near and far planes' 0 and 1.
    const DepthOfFieldConstants wide = DepthOfFieldConstantsCompute(ranges, 1.0f, 10000.0f, 640, 360);
    for (const auto& [depth, distance] : {std::pair{9000.0f / 9999.0f, 10.0f}, {0.0f, 1.0f}, {1.0f, 10000.0f}})
        EXPECT_NEAR(1.0f / (wide.linA * depth + wide.linB), distance, distance * 1e-3f) << depth;
    EXPECT_EQ(d.blurWidth, 640);
    EXPECT_EQ(d.blurHeight, 360);
    const float p[5] = {0.75f, 0.05f, 25.0f, 0.88f, 1.5f};
    EXPECT_FLOAT_EQ(BokehShapeConstantsCompute(320, 180, 0, p).spriteSize, 25.0f);
    EXPECT_FLOAT_EQ(BokehShapeConstantsCompute(320, 180, 1, p).spriteSize, 12.5f);
    BokehShapeConstants s = BokehShapeConstantsCompute(320, 180, 2, p);
    EXPECT_FLOAT_EQ(s.spriteSize, 6.25f);
    EXPECT_FLOAT_EQ(s.size[4], 320.0f);
    EXPECT_FLOAT_EQ(s.size[5], 180.0f);
}

// A camera at the origin looking down +z with a plain perspective.
struct GodRayCase {
    D3DXMATRIX viewProjection;
    D3DXQUATERNION identity{0, 0, 0, 1};
    D3DXVECTOR3 eye{0, 0, 0};
    GodRayCase() {
        D3DXMATRIX view, projection;
        D3DXVECTOR3 at(0, 0, 1), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 3.0f, 1.0f, 1.0f, 100.0f);
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
    }
};

TEST(GodRays, ScreenPositionAndBehindViewerFade) {
    GodRayCase k;
    // Up and to the right in front: positive x, y down is negative.
    GodRayFrame f =
        GodRayFrameCompute(k.viewProjection, D3DXVECTOR3(1, 1, 10), k.eye, k.identity, 0.95f, 50.0f);
    EXPECT_GT(f.screenX, 0.0f);
    EXPECT_LT(f.screenY, 0.0f);
    EXPECT_FLOAT_EQ(f.extract, 0.95f);
    EXPECT_FLOAT_EQ(f.radius, 50.0f);
    // Straight behind: d2 - d1 = 0.1, past the 0.075 ramp.
    f = GodRayFrameCompute(k.viewProjection, D3DXVECTOR3(0, 0, -10), k.eye, k.identity, 0.95f, 50.0f);
    EXPECT_FLOAT_EQ(f.extract, 1.0f);
    EXPECT_FLOAT_EQ(f.radius, 0.0f);
    // Exactly to the side: d2 = d1 keeps both.
    f = GodRayFrameCompute(k.viewProjection, D3DXVECTOR3(10, 0, 0.05f), k.eye, k.identity, 0.95f, 50.0f);
    EXPECT_FLOAT_EQ(f.extract, 0.95f);
    EXPECT_FLOAT_EQ(f.radius, 50.0f);
    // Behind and up-right: the divide by a negative w mirrors it, the negation puts it back up-right.
    f = GodRayFrameCompute(k.viewProjection, D3DXVECTOR3(1, 1, -10), k.eye, k.identity, 0.95f, 50.0f);
    EXPECT_GT(f.screenX, 0.0f);
    EXPECT_LT(f.screenY, 0.0f);
}

TEST(ColorPass, SlotByModeAndPermutation) {
    using namespace PostProcessPipelineSlot;
    const struct {
        int mode;
        bool g, v, s, d;
        int slot;
    } cases[] = {
        {kColorScene, false, false, false, false, 46},
        {kColorScene, true, false, true, true, 118}, // scan lines win over dirt
        {kColorScene, true, true, false, true, 123},
        {kBleachBypass, false, true, false, false, 91},
        {kBleachBypass, true, true, false, false, 92},
        {kXPro, true, false, false, true, 138},
        {kXProCrush, false, false, false, false, 109},
        {kSepia, false, true, true, false, 149},
        {kSepiaCrush, true, true, true, false, 159},
        {kMonochrome, true, true, false, true, 171},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Color(k.mode, ColorPermutation(k.g, k.v, k.s, k.d)), k.slot)
            << k.mode << k.g << k.v << k.s << k.d;
}

float Draw(float a, float b) {
    return (a + b) * 0.5f;
}

TEST(FilmTimers, WrapsAndRedraws) {
    FilmTimers t;
    t.grainOffset = 5.9f;
    FilmTimersAdvance(&t, 0.1f, true, 1.0f, false, 0, false, 0, Draw);
    EXPECT_FLOAT_EQ(t.grainOffset, 5.0f); // 6.0 or more becomes 5.0
    // Interval 0: the timer is above it after any frame, so every frame redraws.
    FilmTimersAdvance(&t, 1.0f / 60, false, 0, true, 0.0f, false, 0, Draw);
    EXPECT_FLOAT_EQ(t.dirtOffsets[0], 2.0f);
    EXPECT_FLOAT_EQ(t.dirtOffsets[3], 1.0f);
    EXPECT_FLOAT_EQ(t.dirtTimer, 0.0f);
    // Strictly greater: a timer equal to the interval keeps running.
    FilmTimers u;
    FilmTimersAdvance(&u, 0.05f, false, 0, true, 0.05f, false, 0, Draw);
    EXPECT_FLOAT_EQ(u.dirtTimer, 0.05f);
    EXPECT_FLOAT_EQ(u.dirtOffsets[0], 0.0f);
    // Scan lines: exactly 0.5 stays, above returns to 0.
    FilmTimers s;
    FilmTimersAdvance(&s, 0.5f, false, 0, false, 0, true, 1.0f, Draw);
    EXPECT_FLOAT_EQ(s.scanlineOffset, 0.5f);
    FilmTimersAdvance(&s, 0.01f, false, 0, false, 0, true, 1.0f, Draw);
    EXPECT_FLOAT_EQ(s.scanlineOffset, 0.0f);
}

} // namespace
