// Meshes drawn by a camera through the engine's frame calls on the OpenGL back end (llvmpipe,
// off-screen): lighting and a texture, instancing, and the per-instance frustum culling, checked by
// probing the back buffer's pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/device.h"
#include "d3d11/backend.h"
#include "KestraneEngine2.h"
#include "mesh/mesh_record.h"
#include "render/draw.h"
#include "render/texture_lists.h"
#include "support/gl_engine.h"
#include "support/test_support.h"
#include "win32/message_box.h"
#include "win32/window.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

using ke2test::Rgb;

// Texture handles the test's resolver gives out (a red diffuse map and a black specular map): the
// mesh texture lists hold them like any other.
constexpr intptr_t kRedTexture = 7001, kBlackTexture = 7002;
ID3D11ShaderResourceView* gViews[2] = {};
bool Resolve(DrawTextureKind kind, intptr_t handle, DrawTexture* out) {
    if (kind != DrawTextureKind::Texture2D || handle < kRedTexture || handle > kBlackTexture) return false;
    out->view = gViews[handle - kRedTexture];
    out->sampler = nullptr;
    return out->view != nullptr;
}

class MeshDrawGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Mesh draw GL", 160, 120));
        iVsyncEnable(false);
        camera_ = iCameraCreate(0, 0, 1, 1); // at (0, 0, -10) looking along +z, 60 degrees
        ASSERT_NE(camera_, nullptr);
        // Light 0 travels along +z, onto faces turned to the camera; the others are off.
        D3DXQUATERNION identity(0, 0, 0, 1);
        D3DXVECTOR4 white(1, 1, 1, 1), black(0, 0, 0, 1);
        for (int k = 0; k < 4; ++k)
            iLightDirectionalSet(&identity, k == 0 ? &white : &black, k);
    }
    void TearDown() override {
        DrawTextureResolversSet(nullptr, nullptr);
        for (auto*& v : gViews)
            if (v) v->Release(), v = nullptr;
        iKestraneEngine_Exit();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }

    // A w x h rectangle centred at the origin in the xy plane, facing -z, or with `floor` in the xz
    // plane facing up.
    static MD5MESH* Rectangle(float w, float h, bool floor = false) {
        return ke2test::RectangleMesh(w, h, floor);
    }

    static void Frame() { ke2test::GlFrame(); }

    // The back buffer after the last frame.
    void Read() { ke2test::ReadBackBufferRgb(pixels_); }
    Rgb At(int x, int y) const { return pixels_[size_t(y) * kWidth + size_t(x)]; }
    // The clear colour (0, 40, 100) within a step of rounding.
    bool Background(int x, int y) const {
        const Rgb p = At(x, y);
        return std::abs(p.r - 0) <= 2 && std::abs(p.g - 40) <= 2 && std::abs(p.b - 100) <= 2;
    }
    // Where a world point at depth z lands on screen (the camera at z = -10, 60 degrees, 4:3).
    static int ScreenX(float x, float z) {
        return int(kWidth / 2 + x / ((z + 10) * 0.57735f * 4 / 3) * kWidth / 2);
    }
    static int ScreenY(float y, float z) {
        return int(kHeight / 2 - y / ((z + 10) * 0.57735f) * kHeight / 2);
    }

    void Textures() {
        const uint32_t texels[2] = {0xFF0000FFu, 0xFF000000u}; // red, black
        for (int k = 0; k < 2; ++k) {
            D3D11_TEXTURE2D_DESC d{1,
                                   1,
                                   1,
                                   1,
                                   DXGI_FORMAT_R8G8B8A8_UNORM,
                                   {1, 0},
                                   D3D11_USAGE_IMMUTABLE,
                                   D3D11_BIND_SHADER_RESOURCE,
                                   0,
                                   0};
            D3D11_SUBRESOURCE_DATA init{&texels[k], 4, 0};
            ID3D11Texture2D* t = nullptr;
            ASSERT_EQ(gD3DDevice->CreateTexture2D(&d, &init, &t), S_OK);
            gD3DDevice->CreateShaderResourceView(t, nullptr, &gViews[k]);
            t->Release();
        }
        DrawTextureResolversSet(Resolve, nullptr);
    }

    CAMERA* camera_ = nullptr;
    std::vector<Rgb> pixels_;
};

TEST_F(MeshDrawGlTest, ATexturedMeshIsLitWhereThePointLightFallsWithTheBackgroundAround) {
    Textures();
    MD5MESH* wall = Rectangle(8, 6);
    iMeshShow(wall, false);
    MeshTexture2DAppend(wall, kRedTexture, false);
    MeshTexture2DAppend(wall, kBlackTexture, false); // no specular highlight
    // No directional light: only point light 0, near the wall's left half.
    iMeshDirectionalLightEnableSet(wall, false, false, false, false, false);
    iMeshPointLightEnableSet(wall, false, true, 0, false, 0, false, 0, false, 0, false);
    D3DXVECTOR3 at(-3, 0, -1);
    D3DXVECTOR4 white(1, 1, 1, 1);
    iLightPointSet(&at, &white, 0);
    iLightPointRangeSet(3.0f, 0);
    Frame(); // the frame end lets the light search run
    iKestraneEngine_LightPointSearch();
    Frame();
    Read();

    const Rgb lit = At(ScreenX(-3, 0), kHeight / 2);
    const Rgb unlit = At(ScreenX(3, 0), kHeight / 2);
    EXPECT_GT(lit.r, 120) << lit.g << " " << lit.b;
    EXPECT_LT(lit.g, 30);
    EXPECT_LT(lit.b, 30);
    EXPECT_LT(unlit.r, 60);
    EXPECT_GT(lit.r, unlit.r + 60);
    EXPECT_TRUE(Background(2, 2));
    EXPECT_TRUE(Background(kWidth - 3, kHeight - 3));
    EXPECT_TRUE(Background(ScreenX(5, 0), kHeight / 2));
}

// Instance 0 and two imposters at three places: one draw shows all three, nothing between them.
TEST_F(MeshDrawGlTest, ThreeInstancesDrawAtTheirThreePlaces) {
    MD5MESH* tile = Rectangle(1.5f, 1.5f);
    iMeshDirectionalLightEnableSet(tile, true, false, false, false, false);
    iMeshImpostersCreate(tile, 2);
    const float xs[3] = {-4, 0, 4};
    D3DXVECTOR3 at(xs[0], 0, 0);
    iMeshLocationSet(tile, &at, false);
    iMeshShow(tile, false);
    for (int i = 0; i < 2; ++i) {
        D3DXVECTOR3 p(xs[i + 1], 0, 0);
        iMeshImposterLocationSet(tile, i, &p, false);
        iMeshImposterShow(tile, i, false);
    }
    Frame();
    Read();
    for (float x : xs) {
        const Rgb p = At(ScreenX(x, 0), kHeight / 2);
        EXPECT_GT(p.r, 150) << "instance at x " << x;
        EXPECT_GT(p.g, 150);
    }
    EXPECT_TRUE(Background(ScreenX(-2, 0), kHeight / 2));
    EXPECT_TRUE(Background(ScreenX(2, 0), kHeight / 2));
    EXPECT_TRUE(Background(ScreenX(0, 0), ScreenY(1.5f, 0)));
}

// Culling on for every instance: the one behind the camera is left out of the draw, the two in
// front still show, and after the pass all three count as shown again.
TEST_F(MeshDrawGlTest, AnInstanceBehindTheCameraIsCulledFromTheDraw) {
    MD5MESH* tile = Rectangle(1.5f, 1.5f);
    iMeshDirectionalLightEnableSet(tile, true, false, false, false, false);
    iMeshImpostersCreate(tile, 2);
    const D3DXVECTOR3 places[3] = {{-2, 0, 0}, {2, 0, 0}, {0, 0, -20}};
    iMeshLocationSet(tile, const_cast<D3DXVECTOR3*>(&places[0]), false);
    iMeshShow(tile, false);
    iMeshAABBAutoFrustumCullingEnable(tile, true, 1.0f, 0.0f, false);
    for (int i = 0; i < 2; ++i) {
        iMeshImposterLocationSet(tile, i, const_cast<D3DXVECTOR3*>(&places[i + 1]), false);
        iMeshImposterShow(tile, i, false);
        iMeshImposterAABBAutoFrustumCullingEnable(tile, i, true, 1.0f, 0.0f, false);
    }
    Frame(); // the pass refreshes the box corners the next frame's culling reads
    Frame();
    Read();
    const MeshRecord& m = gMeshTable.Slot(MeshSlot(tile));
    EXPECT_EQ(m.instanceBufferShownCount, 2); // the instance stream of the last draw
    EXPECT_EQ(m.shownInstanceCount, 3);
    EXPECT_GT(At(ScreenX(-2, 0), kHeight / 2).r, 150);
    EXPECT_GT(At(ScreenX(2, 0), kHeight / 2).r, 150);

    // Moved in front, it draws again.
    D3DXVECTOR3 front(0, 1.5f, 0);
    iMeshImposterLocationSet(tile, 1, &front, false);
    Frame();
    Frame();
    Read();
    EXPECT_EQ(m.instanceBufferShownCount, 3);
    EXPECT_GT(At(ScreenX(0, 0), ScreenY(1.5f, 0)).r, 150);
}

// A floor much larger than the view, round the camera: every corner lies outside some plane, but
// no plane has all of them outside, so it stays.
TEST_F(MeshDrawGlTest, AFloorAroundTheCameraIsNotCulled) {
    MD5MESH* floor = Rectangle(1000, 1000, true);
    D3DXVECTOR3 at(0, -3, 0);
    iMeshLocationSet(floor, &at, false);
    iMeshShow(floor, false);
    iMeshDirectionalLightEnableSet(floor, true, false, false, false, false);
    iMeshAABBAutoFrustumCullingEnable(floor, true, 1.0f, 0.0f, false);
    iLightDirectionalEulerOrientationSet(90, 0, 0, 0); // straight down
    D3DXVECTOR3 down;
    iLightDirectionalDirection(&down, 0);
    ASSERT_NEAR(down.y, -1.0f, 1e-4f);
    Frame();
    Frame();
    Read();
    EXPECT_EQ(gMeshTable.Slot(MeshSlot(floor)).instanceBufferShownCount, 1);
    EXPECT_FALSE(Background(kWidth / 2, kHeight - 5));
    EXPECT_GT(At(kWidth / 2, kHeight - 5).r, 150);
    EXPECT_TRUE(Background(kWidth / 2, 5)); // above the horizon
}

} // namespace
