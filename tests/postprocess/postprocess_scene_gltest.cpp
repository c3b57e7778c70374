// The post-process effects as a game uses them: a lit scene with a floor, a box, a glowing white sphere
// and a far bright panel, 1024 x 768 on llvmpipe, driven through the exports alone. Each effect is
// compared with the same frame without it; the pictures land in pictures/ beside the run tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "KestraneEngine2.h"
#include "ke2_postprocess.h"
#include "render/texture_tables.h"
#include "support/gl_engine.h"
#include "win32/message_box.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
using ke2test::Rgb;
using Image = std::vector<Rgb>;

int Grey(const Rgb& p) {
    return (p.r + p.g + p.b) / 3;
}

class PostProcessSceneGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Post-process scene", kWidth, kHeight));
        iVsyncEnable(false);
        camera_ = iCameraCreate(0, 0, 1, 1); // at (0, 0, -10) looking along +z
        ASSERT_NE(camera_, nullptr);
        iLightDirectionalEulerOrientationSet(50, 30, 0, 0);
        D3DXVECTOR4 white(1, 1, 1, 1);
        iLightDirectionalColorSet(&white, 0);
        D3DXVECTOR4 black(0, 0, 0, 1);
        iBackgroundColorSet(&black);

        MD5MESH* floor = ke2test::RectangleMesh(60, 80, true);
        D3DXVECTOR3 floorAt(0, -2, 30);
        iMeshLocationSet(floor, &floorAt, false);
        iMeshShow(floor, false);
        ke2test::BoxMesh({-4, -1, 4}, {1, 1, 1});
        sphere_ = SphereMesh(1.0f);
        Emissive(sphere_);
        // A far panel, well behind anything a focus range below 40 keeps sharp.
        MD5MESH* panel = ke2test::RectangleMesh(12, 12);
        D3DXVECTOR3 panelAt(14, 6, 60);
        iMeshLocationSet(panel, &panelAt, false);
        iMeshShow(panel, false);
        Emissive(panel);
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }

    // A unit-radius sphere at the origin, 24 x 12 facets.
    static MD5MESH* SphereMesh(float r) {
        std::vector<MESHVERTEX> v;
        std::vector<MESHFACE> f;
        constexpr int kAround = 24, kUp = 12;
        for (int i = 0; i <= kUp; ++i)
            for (int j = 0; j <= kAround; ++j) {
                const float th = 3.14159265f * float(i) / kUp, ph = 6.2831853f * float(j) / kAround;
                const D3DXVECTOR3 n(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
                MESHVERTEX x{};
                x.position = x.previousPosition = n * r;
                x.normal = n;
                x.u = float(j) / kAround;
                x.v = float(i) / kUp;
                x.tangent = {1, 0, 0};
                x.tangentW = 1;
                x.binormal = {0, 1, 0};
                v.push_back(x);
            }
        for (uint32_t i = 0; i < kUp; ++i)
            for (uint32_t j = 0; j < kAround; ++j) {
                const uint32_t a = i * (kAround + 1) + j, b = a + kAround + 1;
                f.push_back({{a, a + 1, b}});
                f.push_back({{a + 1, b + 1, b}});
            }
        MD5MESH* m = iMeshFromBuffersCreate(v.data(), int(v.size()), f.data(), int(f.size()), false, false,
                                            false, 1, 1.0f, true);
        EXPECT_NE(m, nullptr);
        iMeshCullModeSet(m, 1);
        iMeshShow(m, false);
        return m;
    }
    // Full white whatever the light (the material's own diffuse colour is a light grey).
    static void Emissive(MD5MESH* m) {
        iMeshShaderEmissiveSet(m, false);
        D3DXVECTOR2 one(1, 1);
        iMeshShaderEmissiveTextureUpdate(m, gDefaultTextures.white, &one, false);
        D3DXVECTOR4 white(1, 1, 1, 1);
        iMeshMaterialDiffuseSet(m, &white, false);
    }

    // The frame after `frames` frames with the chain set up from scratch by `use`, saved as `name`.
    Image Shot(const std::string& name, const std::function<void()>& use, int frames = 2) {
        iCameraPostProcessRemove(camera_, true);
        use();
        iCameraPostProcessApply(camera_);
        for (int i = 0; i < frames; ++i)
            ke2test::GlFrame();
        Image pixels;
        ke2test::ReadBackBufferRgb(pixels);
        SavePicture("postprocess_" + name, pixels, kWidth, kHeight);
        return pixels;
    }
    Image Plain() {
        return Shot("off", [] {});
    }

    // The pixel a world point lands on.
    void Pixel(D3DXVECTOR3 world, int* x, int* y) {
        D3DXVECTOR2 s;
        EXPECT_TRUE(i3DLocationToScreen(&s, &world, camera_));
        *x = int((s.x + 16) / 32 * kWidth);
        *y = int((12 - s.y) / 24 * kHeight);
    }
    static int At(const Image& p, int x, int y) {
        return Grey(p[size_t(std::clamp(y, 0, kHeight - 1)) * kWidth + size_t(std::clamp(x, 0, kWidth - 1))]);
    }
    // Mean grey of the rectangle [x0, x1) x [y0, y1).
    static double Mean(const Image& p, int x0, int y0, int x1, int y1) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                sum += At(p, x, y);
        return sum / std::max(1, (x1 - x0) * (y1 - y0));
    }
    // The steepest step between neighbours along row y from x0 to x1: a sharp edge steps at once, a
    // blurred one in many small steps.
    static int EdgeStep(const Image& p, int y, int x0, int x1) {
        int best = 0;
        for (int x = x0; x < x1; ++x)
            best = std::max(best, std::abs(At(p, x + 1, y) - At(p, x, y)));
        return best;
    }
    // The sphere's centre and radius on screen.
    void SphereOnScreen(int* x, int* y, int* r) {
        Pixel({0, 0, 0}, x, y);
        int ex = 0, ey = 0;
        Pixel({1, 0, 0}, &ex, &ey);
        *r = ex - *x;
    }
    // The mean of a band `from` to `to` pixels above the sphere's edge, where the plain frame is sky.
    double AboveSphere(const Image& p, int from, int to) {
        int x, y, r;
        SphereOnScreen(&x, &y, &r);
        return Mean(p, x - r / 3, y - r - to, x + r / 3, y - r - from);
    }

    // Light added `distance` pixels from the sphere's centre above, below and to both sides.
    void ExpectLightAllRound(const Image& on, const Image& off, int distance, double by) {
        int x, y, r;
        SphereOnScreen(&x, &y, &r);
        for (const auto& [dx, dy] : {std::pair{0, -1}, {-1, 0}, {1, 0}, {0, 1}}) {
            const int px = x + dx * distance, py = y + dy * distance;
            EXPECT_GT(Mean(on, px - 4, py - 4, px + 4, py + 4), Mean(off, px - 4, py - 4, px + 4, py + 4) + by)
                << "towards " << dx << "," << dy;
        }
    }

    CAMERA* camera_ = nullptr;
    MD5MESH* sphere_ = nullptr;
};

TEST_F(PostProcessSceneGlTest, BloomSpreadsLightPastTheBrightEdge) {
    const Image plain = Plain();
    ASSERT_LT(AboveSphere(plain, 8, 40), 3.0);
    for (bool defaults : {true, false}) {
        const Image bloom = Shot(defaults ? "luminance_bloom" : "luminance_bloom_set", [&] {
            iCameraPostProcess_LuminanceBloom_Use(camera_);
            if (!defaults) iPostProcessLuminanceBloomSet(camera_, 0.5f, 8, 3);
        });
        EXPECT_GT(AboveSphere(bloom, 8, 40), 8.0) << defaults;
    }
}

TEST_F(PostProcessSceneGlTest, GlowSurroundsTheGlowingMeshOnly) {
    iMeshGlowEnable(sphere_, true, false);
    const Image plain = Plain();
    auto glow = [&] {
        iCameraPostProcess_ObjectGlow_Use(camera_, false, true);
        iPostProcessGlowSet(camera_, 2.0f, 2.0f, 1.0f, 0.95f);
    };
    int x, y, r;
    SphereOnScreen(&x, &y, &r);
    ExpectLightAllRound(Shot("object_glow", glow), plain, r + 10, 8);
    iMeshGlowEnable(sphere_, false, false);
    const Image dull = Shot("object_glow_mesh_off", glow);
    EXPECT_LT(AboveSphere(dull, 8, 30), AboveSphere(plain, 8, 30) + 2);
}

TEST_F(PostProcessSceneGlTest, GodRaysStreakFromTheLight) {
    const Image plain = Plain();
    D3DXVECTOR3 light(0, 0, 0);
    const Image rays = Shot("god_rays", [&] {
        iCameraPostProcess_GodRays_Use(camera_, 0);
        iPostProcessGodRaysSet(camera_, &light, 0.95f, 50.0f, 1.0f); // the defaults
    });
    // Light far past the edge all round the light: rays, not a halo.
    int x, y, r;
    SphereOnScreen(&x, &y, &r);
    ExpectLightAllRound(rays, plain, r + 100, 4);
}

// Two focus ranges, each with and without bokeh: what lies in the range keeps its edge, what lies
// outside it loses it.
TEST_F(PostProcessSceneGlTest, DepthOfFieldBlursOutsideTheFocusRangeOnly) {
    const Image plain = Plain();
    int sx, sy, sr, px, py, pe, unused;
    SphereOnScreen(&sx, &sy, &sr);
    Pixel({14, 6, 60}, &px, &py);     // the far panel's centre (about 70 away)
    Pixel({8, 6, 60}, &pe, &unused); // its left edge
    auto sphereEdge = [&](const Image& p) { return EdgeStep(p, sy, sx + sr - 12, sx + sr + 12); };
    auto panelEdge = [&](const Image& p) { return EdgeStep(p, py, pe - 12, pe + 12); };
    ASSERT_GT(sphereEdge(plain), 120);
    ASSERT_GT(panelEdge(plain), 120);
    const struct {
        const char* name;
        float nearStart, nearEnd, farStart, farEnd;
        bool sphereSharp;
    } cases[] = {
        {"far", 0, 0, 20, 40, true},        // sharp to 20, blurred past 40: the panel blurs
        {"near", 30, 50, 200, 400, false}, // blurred before 30, sharp from 50: the sphere blurs
    };
    for (const auto& c : cases)
        for (bool bokeh : {false, true}) {
            const std::string name = std::string("depth_of_field_") + c.name + (bokeh ? "_bokeh" : "");
            const Image p = Shot(name, [&] {
                iCameraPostProcess_DOF_Blur_Use(camera_, 0, bokeh, 0);
                iPostProcessDepthOfFieldSet(camera_, c.nearStart, c.nearEnd, c.farStart, c.farEnd);
            });
            const int sharp = c.sphereSharp ? sphereEdge(p) : panelEdge(p);
            const int soft = c.sphereSharp ? panelEdge(p) : sphereEdge(p);
            const int sharpBefore = c.sphereSharp ? sphereEdge(plain) : panelEdge(plain);
            const int softBefore = c.sphereSharp ? panelEdge(plain) : sphereEdge(plain);
            EXPECT_GT(sharp, sharpBefore * 3 / 4) << name << ": in focus stays sharp";
            EXPECT_LT(soft, softBefore / 2) << name << ": out of focus blurs";
        }
}

// A bright scene (a light grey sky behind it all) tone-maps to an image one can see: neither black
// nor burnt out, the sphere still standing out from the floor.
TEST_F(PostProcessSceneGlTest, HdrToneMapsABrightSceneToAVisibleImage) {
    D3DXVECTOR4 sky(0.8f, 0.8f, 0.85f, 1);
    iBackgroundColorSet(&sky);
    for (bool tuned : {false, true}) {
        const Image p = Shot(tuned ? "hdr_tuned" : "hdr", [&] {
            iCameraPostProcess_HDR_Use(camera_);
            if (tuned) iPostProcessHdrToneMappingSet(camera_, 0.5f, 0.2f, 3.0f, 1.5f, 2.0f);
        }, 6);
        const double mean = Mean(p, 0, 0, kWidth, kHeight);
        EXPECT_GT(mean, 30.0) << tuned;
        EXPECT_LT(mean, 235.0) << tuned;
        int x, y, r;
        SphereOnScreen(&x, &y, &r);
        EXPECT_GT(Mean(p, x - 5, y - 5, x + 5, y + 5), Mean(p, 0, kHeight - 40, kWidth, kHeight) + 10) << tuned;
    }
}

// At every level the blur softens the sphere's edge and keeps the picture's light: the frame's as a
// whole, and at least half of each quarter's (a blur that stops short leaves parts black).
TEST_F(PostProcessSceneGlTest, BoxBlurSoftensAnEdgeAtEveryLevel) {
    const Image plain = Plain();
    int x, y, r;
    SphereOnScreen(&x, &y, &r);
    const int sharp = EdgeStep(plain, y, x + r - 12, x + r + 12);
    ASSERT_GT(sharp, 120);
    for (int level = 0; level <= 2; ++level) {
        const Image p = Shot("box_blur_level" + std::to_string(level), [&] {
            iCameraPostProcess_Blur_Use(camera_, level); // the default size
        });
        EXPECT_LT(EdgeStep(p, y, x + r - 12, x + r + 12), sharp / 3) << level;
        const double whole = Mean(plain, 0, 0, kWidth, kHeight);
        EXPECT_NEAR(Mean(p, 0, 0, kWidth, kHeight), whole, whole * 0.25) << level;
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx) {
                const int x0 = qx * kWidth / 2, y0 = qy * kHeight / 2, x1 = x0 + kWidth / 2, y1 = y0 + kHeight / 2;
                EXPECT_GT(Mean(p, x0, y0, x1, y1), Mean(plain, x0, y0, x1, y1) / 2 - 1)
                    << "level " << level << " quarter " << qx << qy;
            }
    }
}

} // namespace
