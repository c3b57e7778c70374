// The post-process effects drawn by a camera through the engine's frame calls on llvmpipe: a flat
// wall keeps its light under ambient occlusion while a crease darkens, an out-of-focus point spreads,
// a glowing mesh gains a halo, the vignette darkens the corners, and a bright patch blooms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/device.h"
#include "KestraneEngine2.h"
#include "ke2_postprocess.h"
#include "mesh/mesh_record.h"
#include "render/camera_record.h"
#include "render/texture_tables.h"
#include "support/gl_engine.h"
#include "support/test_support.h"
#include "win32/message_box.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
using ke2test::Rgb;

float HalfToFloat(uint16_t h) {
    const int e = (h >> 10) & 31, m = h & 1023;
    const float s = (h & 0x8000) ? -1.0f : 1.0f;
    if (e == 0) return s * std::ldexp(float(m), -24);
    if (e == 31) return m ? NAN : s * INFINITY;
    return s * std::ldexp(float(m + 1024), e - 25);
}

class PostProcessEffectsGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Post-process GL", kWidth, kHeight));
        iVsyncEnable(false);
        camera_ = iCameraCreate(0, 0, 1, 1); // at (0, 0, -10) looking along +z, 60 degrees
        ASSERT_NE(camera_, nullptr);
        D3DXQUATERNION identity(0, 0, 0, 1);
        D3DXVECTOR4 white(1, 1, 1, 1), black(0, 0, 0, 1);
        for (int k = 0; k < 4; ++k)
            iLightDirectionalSet(&identity, k == 0 ? &white : &black, k);
        Background(0, 0, 0);
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }

    static void Background(float r, float g, float b) {
        D3DXVECTOR4 c(r, g, b, 1);
        iBackgroundColorSet(&c);
    }
    // A w x h rectangle in the xy plane facing -z, or with `floor` in the xz plane facing up, placed at p.
    static MD5MESH* Rectangle(float w, float h, D3DXVECTOR3 p, bool floor = false) {
        MD5MESH* m = ke2test::RectangleMesh(w, h, floor);
        iMeshLocationSet(m, &p, false);
        iMeshShow(m, false);
        return m;
    }
    // Emissive white: full brightness whatever the light.
    static MD5MESH* BrightRectangle(float w, float h, D3DXVECTOR3 p) {
        MD5MESH* m = Rectangle(w, h, p);
        iMeshShaderEmissiveSet(m, false);
        D3DXVECTOR2 one(1, 1);
        iMeshShaderEmissiveTextureUpdate(m, gDefaultTextures.white, &one, false);
        return m;
    }
    void Frames(int n = 2) {
        for (int i = 0; i < n; ++i)
            ke2test::GlFrame();
        ke2test::ReadBackBufferRgb(pixels_);
    }
    Rgb At(int x, int y) const { return pixels_[size_t(y) * kWidth + size_t(x)]; }
    static int Grey(const Rgb& p) { return (p.r + p.g + p.b) / 3; }

    // The red channel of an RG16F unordered target of the camera, row by row.
    std::vector<float> UnorderedRed(int n) {
        ID3D11Texture2D* t = CameraSlot(int(intptr_t(camera_)))->postProcessTargets.unordered[n].texture;
        std::vector<float> out;
        if (!t) return out;
        ID3D11Texture2D* s = ke2test::StagingCopy(t);
        if (!s) return out;
        D3D11_TEXTURE2D_DESC d{};
        s->GetDesc(&d);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (gD3DDeviceContext->Map(s, 0, D3D11_MAP_READ, 0, &m) == S_OK) {
            for (UINT y = 0; y < d.Height; ++y)
                for (UINT x = 0; x < d.Width; ++x) {
                    uint16_t h;
                    std::memcpy(&h, static_cast<const uint8_t*>(m.pData) + y * m.RowPitch + x * 4, 2);
                    out.push_back(HalfToFloat(h));
                }
            gD3DDeviceContext->Unmap(s, 0);
        }
        s->Release();
        return out;
    }

    CAMERA* camera_ = nullptr;
    std::vector<Rgb> pixels_;
};

TEST_F(PostProcessEffectsGlTest, AmbientOcclusionLeavesAFlatWallOpenAndDarkensACrease) {
    iCameraPostProcessRemove(camera_, true);
    iCameraPostProcess_HBAO_Use(camera_, false);
    iPostProcessHBAOSceneDataSet(camera_, 1.0f, 10000.0f, 1.0f);
    iPostProcessHBAORadiusSet(camera_, 2.0f);
    iCameraPostProcessApply(camera_);
    Rectangle(40, 40, {0, 0, 5});
    Frames();
    std::vector<float> ao = UnorderedRed(3);
    ASSERT_EQ(ao.size(), size_t(kWidth * kHeight));
    float lowest = 1.0f;
    for (float v : ao)
        lowest = std::min(lowest, v);
    EXPECT_GT(lowest, 0.97f) << "a flat wall facing the camera is not occluded";

    // A floor meeting the wall: the crease darkens, the open wall above it does not.
    Rectangle(40, 40, {0, -2, 5}, true);
    Frames();
    ao = UnorderedRed(3);
    ASSERT_EQ(ao.size(), size_t(kWidth * kHeight));
    // The crease at (0, -2, 5) lands at row 60 + 2 / (15 tan 30) * 60.
    const int creaseRow = int(kHeight / 2 + 2.0f / (15 * 0.57735f) * kHeight / 2);
    float crease = 1.0f;
    for (int y = creaseRow - 3; y <= creaseRow + 3; ++y)
        crease = std::min(crease, ao[size_t(y) * kWidth + kWidth / 2]);
    EXPECT_LT(crease, 0.9f);
    EXPECT_GT(ao[size_t(10) * kWidth + kWidth / 2], 0.97f);
}

TEST_F(PostProcessEffectsGlTest, DepthOfFieldSpreadsAnOutOfFocusPoint) {
    iCameraClipDistanceSet(camera_, 0.01f, 500.0f); // the blur factor's fixed depth range
    Background(0, 0, 0);
    BrightRectangle(6, 6, {0, 0, 40}); // 50 away: 12 or so pixels wide
    iCameraPostProcessRemove(camera_, true);
    Frames();
    const int edge = kWidth / 2 + 12;
    const int sharpOutside = Grey(At(edge, kHeight / 2));
    const int sharpCentre = Grey(At(kWidth / 2, kHeight / 2));
    ASSERT_GT(sharpCentre, 100);
    EXPECT_LT(sharpOutside, 5);

    iCameraPostProcess_DOF_Blur_Use(camera_, 0, false, 0);
    iPostProcessDepthOfFieldSet(camera_, 0.0f, 0.0f, 5.0f, 10.0f); // sharp up to 5, fully blurred past 10
    iCameraPostProcessApply(camera_);
    Frames();
    EXPECT_GT(Grey(At(edge, kHeight / 2)), sharpOutside + 5) << "light spreads past the point's edge";
    EXPECT_LT(Grey(At(kWidth / 2, kHeight / 2)), sharpCentre);
}

TEST_F(PostProcessEffectsGlTest, GlowingMeshGetsAHalo) {
    MD5MESH* m = BrightRectangle(2, 2, {0, 0, 0}); // about 20 pixels wide at 10
    iMeshGlowEnable(m, true, false);
    iCameraPostProcessRemove(camera_, true);
    Frames();
    const int outside = kWidth / 2 + 16;
    const int plain = Grey(At(outside, kHeight / 2));
    EXPECT_LT(plain, 5);
    iCameraPostProcess_ObjectGlow_Use(camera_, false, true);
    iPostProcessGlowSet(camera_, 2.0f, 2.0f, 1.0f, 0.95f);
    iCameraPostProcessApply(camera_);
    Frames();
    EXPECT_GT(Grey(At(outside, kHeight / 2)), plain + 5);
    // A mesh that does not glow gets none.
    iMeshGlowEnable(m, false, false);
    Frames();
    EXPECT_LT(Grey(At(outside, kHeight / 2)), plain + 3);
}

TEST_F(PostProcessEffectsGlTest, VignetteDarkensTheCorners) {
    Background(0.5f, 0.5f, 0.5f);
    iCameraPostProcessRemove(camera_, true);
    iCameraPostProcessApply(camera_);
    Frames();
    const int centre = Grey(At(kWidth / 2, kHeight / 2));
    // The identity colour correction keeps the image.
    EXPECT_NEAR(centre, 128, 3);
    EXPECT_NEAR(Grey(At(1, 1)), centre, 3);
    iCameraPostProcessRemove(camera_, true);
    iCameraPostProcess_Vignette_Use(camera_);
    iPostProcessVignetteSet(camera_, 2.0f, 0.2f);
    iCameraPostProcessApply(camera_);
    Frames();
    EXPECT_NEAR(Grey(At(kWidth / 2, kHeight / 2)), centre, 3);
    EXPECT_LT(Grey(At(1, 1)), centre - 40);
    EXPECT_LT(Grey(At(kWidth - 2, kHeight - 2)), centre - 40);
    EXPECT_LT(Grey(At(kWidth / 2, 1)), centre);
}

TEST_F(PostProcessEffectsGlTest, BrightPatchBlooms) {
    BrightRectangle(2, 2, {0, 0, 0}); // about 20 pixels wide
    iCameraPostProcessRemove(camera_, true);
    Frames();
    const int outside = kWidth / 2 + 18;
    const int plain = Grey(At(outside, kHeight / 2));
    EXPECT_LT(plain, 5);
    iCameraPostProcess_LuminanceBloom_Use(camera_);
    iPostProcessLuminanceBloomSet(camera_, 0.3f, 2.0f, 2);
    iCameraPostProcessApply(camera_);
    Frames();
    EXPECT_GT(Grey(At(outside, kHeight / 2)), plain + 5);
}

} // namespace
