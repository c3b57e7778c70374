// The post-process effects drawn by a camera through the engine's frame calls on llvmpipe: a flat
// wall keeps its light under ambient occlusion while a crease darkens, an out-of-focus point spreads,
// a glowing mesh gains a halo, the vignette darkens the corners, and a bright patch blooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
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
        return HalfRed(CameraSlot(int(intptr_t(camera_)))->postProcessTargets.unordered[n].texture, 4);
    }
    // The red channel of a half-float texture of `pixelBytes` a pixel, row by row.
    static std::vector<float> HalfRed(ID3D11Texture2D* t, UINT pixelBytes) {
        std::vector<float> out;
        for (const auto& px : ke2test::TexturePixelBytes(t, pixelBytes))
            out.push_back(HalfToFloat(uint16_t(px[0] | px[1] << 8)));
        return out;
    }

    // The vertex count of the bokeh sprite draw's argument buffer.
    uint32_t SpriteCount() {
        ID3D11Buffer* args = CameraSlot(int(intptr_t(camera_)))->postProcessTargets.buffer[3].buffer;
        uint32_t count = ~0u;
        if (!args) return count;
        D3D11_BUFFER_DESC d{};
        args->GetDesc(&d);
        d.Usage = D3D11_USAGE_STAGING;
        d.BindFlags = 0;
        d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        d.MiscFlags = 0;
        ID3D11Buffer* st = nullptr;
        if (gD3DDevice->CreateBuffer(&d, nullptr, &st) != S_OK) return count;
        gD3DDeviceContext->CopyResource(st, args);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (gD3DDeviceContext->Map(st, 0, D3D11_MAP_READ, 0, &m) == S_OK) {
            std::memcpy(&count, m.pData, 4);
            gD3DDeviceContext->Unmap(st, 0);
        }
        st->Release();
        return count;
    }
    // One frame's image and the post-processing applied from scratch by `use`.
    template <class F> void Apply(F&& use) {
        iCameraPostProcessRemove(camera_, true);
        use();
        iCameraPostProcessApply(camera_);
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

// The smear follows the mesh's motion since last frame; an instance inside the camera's mask radius
// stays sharp.
TEST_F(PostProcessEffectsGlTest, MotionBlurSmearsAMovingMeshExceptInsideTheMask) {
    MD5MESH* m = BrightRectangle(4, 4, {-2, 0, 0}); // about 40 pixels wide
    auto frameAfterMove = [&](float fromX, float toX) {
        D3DXVECTOR3 from(fromX, 0, 0), to(toX, 0, 0);
        iMeshLocationSet(m, &from, false);
        Frames(2);
        iMeshLocationSet(m, &to, false);
        Frames(1); // one frame: last frame's place is still `from`
    };
    const int inside = kWidth / 2 - 20 + 2; // just inside the left edge once at x = 0
    Apply([] {});
    frameAfterMove(-2, 0);
    const int still = Grey(At(inside, kHeight / 2));
    ASSERT_GT(still, 200);
    Apply([&] {
        iCameraPostProcess_MotionBlur_Use(camera_, true);
        iPostProcessMotionBlurSet(camera_, 1.0f, 1.0f, 16);
    });
    frameAfterMove(-2, 0);
    EXPECT_LT(Grey(At(inside, kHeight / 2)), still - 40) << "the trailing edge mixes with what it left";
    D3DXVECTOR3 centre(0, 0, 0);
    iPostProcessCameraMotionBlurMaskUpdate(camera_, &centre, 5.0f);
    frameAfterMove(-2, 0);
    EXPECT_GT(Grey(At(inside, kHeight / 2)), still - 10) << "masked: sharp";
}

// Each grading mode does its own thing to a dark grey, a light grey and an orange: the plain scene
// copies, monochrome keeps only the luminance, bleach bypass overlays the image with its luminance
// (darks darker, lights lighter, the hue kept), sepia tones by luminance alone (the orange and a grey
// of its luminance come out alike, warm), cross-processing turns shadows blue and highlights yellow,
// and the crushed modes push further from mid grey than their plain forms.
TEST_F(PostProcessEffectsGlTest, EachGradingModeGradesAsItShould) {
    using Use = void (*)(CAMERA*);
    auto shot = [&](Use mode, D3DXVECTOR3 in) {
        Background(in.x, in.y, in.z);
        Apply([&] {
            if (mode) mode(camera_);
        });
        Frames(1);
        return At(kWidth / 2, kHeight / 2);
    };
    const D3DXVECTOR3 dark(0.2f, 0.2f, 0.2f), light(0.8f, 0.8f, 0.8f), orange(0.7f, 0.35f, 0.15f);
    // The orange as stored (178, 89, 38) has luminance 0.2126 r + 0.7152 g + 0.0722 b = 104.
    const int orangeLuminance = 104;
    const D3DXVECTOR3 orangeGrey(orangeLuminance / 255.0f, orangeLuminance / 255.0f, orangeLuminance / 255.0f);
    auto near = [](Rgb a, Rgb b, int t) {
        return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t;
    };

    for (D3DXVECTOR3 in : {dark, light, orange}) {
        const Rgb out = shot(nullptr, in);
        EXPECT_TRUE(near(out, {int(in.x * 255 + 0.5f), int(in.y * 255 + 0.5f), int(in.z * 255 + 0.5f)}, 2))
            << "scene " << out.r << " " << out.g << " " << out.b;
    }

    const Rgb mono = shot(iCameraPostProcess_Monochrome_Use, orange);
    EXPECT_TRUE(near(mono, {orangeLuminance, orangeLuminance, orangeLuminance}, 2))
        << "monochrome " << mono.r << " " << mono.g << " " << mono.b;

    // overlay(0.2, 0.2) = 2 x 0.2 x 0.2 = 0.08 and overlay(0.8, 0.8) = 1 - 2 x 0.2 x 0.2 = 0.92.
    EXPECT_NEAR(shot(iCameraPostProcess_BleachBypass_Use, dark).g, 20, 3);
    EXPECT_NEAR(shot(iCameraPostProcess_BleachBypass_Use, light).g, 235, 3);
    const Rgb bleached = shot(iCameraPostProcess_BleachBypass_Use, orange);
    EXPECT_GT(bleached.r, bleached.g + 40);
    EXPECT_GT(bleached.g, bleached.b + 20);

    const Rgb sepia = shot(iCameraPostProcess_Sepia_Use, orange);
    EXPECT_TRUE(near(sepia, shot(iCameraPostProcess_Sepia_Use, orangeGrey), 3))
        << "sepia reads the luminance only: " << sepia.r << " " << sepia.g << " " << sepia.b;
    EXPECT_GT(sepia.r, sepia.g + 15);
    EXPECT_GT(sepia.g, sepia.b + 25);
    const Rgb crushed = shot(iCameraPostProcess_SepiaCrush_Use, orange);
    EXPECT_GT(crushed.r - crushed.b, sepia.r - sepia.b + 20) << "sepia crush";

    const Use xpro = [](CAMERA* c) { iCameraPostProcess_XPro_Use(c, nullptr); };
    const Use xproCrush = [](CAMERA* c) { iCameraPostProcess_XProCrush_Use(c, nullptr); };
    const Rgb shadow = shot(xpro, dark), highlight = shot(xpro, light);
    EXPECT_GT(shadow.b, shadow.r + 20) << "cross-processed shadows turn blue";
    EXPECT_LT(highlight.b, highlight.r - 20) << "cross-processed highlights turn yellow";
    EXPECT_LT(Grey(shot(xproCrush, dark)), Grey(shadow) - 10);
    EXPECT_GT(Grey(shot(xproCrush, light)), Grey(highlight) + 10);
}

// Every grading mode with the film permutations that add constant buffers and textures: a mid-grey
// image stays within range (a block read from the wrong buffer turns it black or white) and the
// vignette permutations darken the corners.
TEST_F(PostProcessEffectsGlTest, EveryGradingModeDrawsItsFilmPermutations) {
    Background(0.5f, 0.5f, 0.5f);
    using Use = void (*)(CAMERA*);
    const struct {
        const char* name;
        Use mode;
    } modes[] = {
        {"scene", nullptr},
        {"bleach bypass", iCameraPostProcess_BleachBypass_Use},
        {"xpro", [](CAMERA* c) { iCameraPostProcess_XPro_Use(c, nullptr); }},
        {"xpro crush", [](CAMERA* c) { iCameraPostProcess_XProCrush_Use(c, nullptr); }},
        {"sepia", iCameraPostProcess_Sepia_Use},
        {"sepia crush", iCameraPostProcess_SepiaCrush_Use},
        {"monochrome", iCameraPostProcess_Monochrome_Use},
    };
    const struct {
        bool grain, vignette, scanlines, dirt;
    } films[] = {{false, false, false, false},
                 {true, true, false, false},
                 {false, true, true, false},
                 {true, true, false, true}};
    for (const auto& mode : modes)
        for (const auto& f : films) {
            Apply([&] {
                if (mode.mode) mode.mode(camera_);
                if (f.grain) iCameraPostProcess_FilmGrain_Use(camera_);
                if (f.vignette) iCameraPostProcess_Vignette_Use(camera_);
                if (f.scanlines) iCameraPostProcess_Scanlines_Use(camera_);
                if (f.dirt) iCameraPostProcess_FilmDirt_Use(camera_);
            });
            Frames(1);
            const int centre = Grey(At(kWidth / 2, kHeight / 2)), corner = Grey(At(1, 1));
            const std::string what = std::string(mode.name) + (f.grain ? " G" : "") +
                                     (f.vignette ? " V" : "") + (f.scanlines ? " S" : "") +
                                     (f.dirt ? " D" : "");
            EXPECT_GT(centre, 25) << what;
            EXPECT_LT(centre, 230) << what;
            if (f.vignette) EXPECT_LT(corner, centre - 20) << what;
        }
}

// The bokeh point pass appends one point for every fourth bright out-of-focus pixel and hands the
// count to the sprite draw on the device, which spreads each into a sprite of the shape around the
// point; a frame without such pixels appends none and draws nothing.
TEST_F(PostProcessEffectsGlTest, BokehSpritesSpreadBrightOutOfFocusPoints) {
    iCameraClipDistanceSet(camera_, 0.01f, 500.0f);
    MD5MESH* point = BrightRectangle(2, 2, {0, 0, 40}); // 50 away: about 4 x 4 pixels
    Apply([&] {
        iCameraPostProcess_DOF_Blur_Use(camera_, 0, true, 0);
        iPostProcessDepthOfFieldSet(camera_, 0.0f, 0.0f, 5.0f, 10.0f);
    });
    Frames(1);
    const uint32_t lit = SpriteCount();
    EXPECT_GE(lit, 2u);
    EXPECT_LE(lit, 9u);
    // The sprites (colour 19, full size at level 0) cover more than the point and stay around it.
    auto sprites = [&] {
        return HalfRed(CameraSlot(int(intptr_t(camera_)))->postProcessTargets.color[19].texture, 8);
    };
    std::vector<float> red = sprites();
    ASSERT_EQ(red.size(), size_t(kWidth * kHeight));
    int covered = 0, far = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (red[size_t(y * kWidth + x)] > 0.0f) {
                ++covered;
                far += std::abs(x - kWidth / 2) > 30 || std::abs(y - kHeight / 2) > 30;
            }
    EXPECT_GT(covered, 16);
    EXPECT_EQ(far, 0);
    EXPECT_GT(red[size_t(kHeight / 2 * kWidth + kWidth / 2)], 0.0f);
    iMeshHide(point, false);
    Frames(1);
    EXPECT_EQ(SpriteCount(), 0u);
    red = sprites();
    EXPECT_EQ(std::count_if(red.begin(), red.end(), [](float v) { return v != 0.0f; }), 0);
}

// The remaining stage-1 effects each run on a bright patch and change the image as they should.
TEST_F(PostProcessEffectsGlTest, StageOneEffectsChangeTheImage) {
    BrightRectangle(2, 2, {0, 0, 0}); // about 20 pixels wide, from column 70 to 90
    Apply([] {});
    Frames();
    const std::vector<Rgb> plain = pixels_;
    auto grey = [](const std::vector<Rgb>& p, int x, int y) {
        return Grey(p[size_t(y) * kWidth + size_t(x)]);
    };
    auto outsideLight = [&](const std::vector<Rgb>& p) {
        long sum = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (x < 66 || x > 94 || y < 46 || y > 74) sum += grey(p, x, y);
        return sum;
    };
    const long plainOutside = outsideLight(plain);

    Apply([&] {
        iCameraPostProcess_Blur_Use(camera_, 0);
        iPostProcessBoxBlurScaleSet(camera_, 1.0f, 4.0f, 1);
    });
    Frames();
    EXPECT_GT(Grey(At(92, kHeight / 2)), grey(plain, 92, kHeight / 2) + 10) << "box blur";

    Apply([&] { iCameraPostProcess_HDR_Use(camera_); });
    Frames(4);
    EXPECT_GT(Grey(At(kWidth / 2, kHeight / 2)), 60) << "tone-mapped patch";
    EXPECT_LT(Grey(At(5, 5)), 10) << "black stays black";

    D3DXVECTOR3 light(0, 0, 0);
    Apply([&] {
        iCameraPostProcess_GodRays_Use(camera_, 0);
        iPostProcessGodRaysSet(camera_, &light, 0.3f, 20.0f, 1.0f);
    });
    Frames();
    EXPECT_GT(outsideLight(pixels_), plainOutside + 2000) << "god rays";

    Apply([&] {
        iCameraPostProcess_LuminanceBloom_Use(camera_);
        iPostProcessLuminanceBloomSet(camera_, 0.3f, 2.0f, 2);
        iCameraPostProcess_LensFlare_Use(camera_);
        iPostProcessLensFlareEnable(camera_, true);
    });
    Frames();
    EXPECT_GT(outsideLight(pixels_), plainOutside + 2000) << "bloom with lens flare";

    Apply([&] { iCameraPostProcess_Cartoon_Use(camera_); });
    Frames();
    EXPECT_GT(Grey(At(kWidth / 2, kHeight / 2)), 200) << "cartoon keeps the flat inside";
    EXPECT_LT(Grey(At(70, kHeight / 2)), grey(plain, 70, kHeight / 2) - 40) << "cartoon outlines the edge";
}

} // namespace
