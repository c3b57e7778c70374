// Skies, sprites and point-light visuals drawn through the engine's frame calls on the OpenGL back
// end (llvmpipe, off-screen), checked by probing the back buffer's pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/device.h"
#include "d3d11/backend.h"
#include "KestraneEngine2.h"
#include "render/draw.h"
#include "support/gl_engine.h"
#include "support/test_support.h"
#include "win32/message_box.h"
#include "win32/window.h"

namespace {

constexpr int kWidth = 160, kHeight = 120; // 4:3

using ke2test::Rgb;

// Texture handles the test's resolver gives out: a red 2D texture and a green cube.
constexpr intptr_t kRed = 7101, kGreenCube = 7102;
ID3D11ShaderResourceView* gRedView = nullptr;
ID3D11ShaderResourceView* gCubeView = nullptr;
bool Resolve(DrawTextureKind kind, intptr_t handle, DrawTexture* out) {
    out->sampler = nullptr;
    if (kind == DrawTextureKind::Texture2D && handle == kRed)
        out->view = gRedView;
    else if (kind == DrawTextureKind::TextureCube && handle == kGreenCube)
        out->view = gCubeView;
    else
        return false;
    return out->view != nullptr;
}

class SkySpriteGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        for (const char* file : {"SkyBox/default_skybox.bin", "debug_visuals/pointlight/pointlight.bin"}) {
            const std::filesystem::path to = std::string("_res/default/") + file;
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy_file(oldDir_ + "/_res/default/" + file, to);
        }
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Sky GL", 160, 120));
        iVsyncEnable(false);
        camera_ = iCameraCreate(0, 0, 1, 1); // at (0, 0, -10) looking along +z, 60 degrees
        ASSERT_NE(camera_, nullptr);
        D3DXQUATERNION identity(0, 0, 0, 1);
        D3DXVECTOR4 white(1, 1, 1, 1), black(0, 0, 0, 1);
        for (int k = 0; k < 4; ++k)
            iLightDirectionalSet(&identity, k == 0 ? &white : &black, k);
        Textures();
    }
    void TearDown() override {
        DrawTextureResolversSet(nullptr, nullptr);
        for (auto* v : {&gRedView, &gCubeView})
            if (*v) (*v)->Release(), *v = nullptr;
        iKestraneEngine_Exit();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }

    static void Textures() {
        const uint32_t red = 0xFF0000FFu;
        D3D11_TEXTURE2D_DESC d{
            1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE,
            0, 0};
        D3D11_SUBRESOURCE_DATA one{&red, 4, 0};
        ID3D11Texture2D* t = nullptr;
        ASSERT_EQ(gD3DDevice->CreateTexture2D(&d, &one, &t), S_OK);
        gD3DDevice->CreateShaderResourceView(t, nullptr, &gRedView);
        t->Release();
        const uint32_t green = 0xFF00FF00u;
        D3D11_SUBRESOURCE_DATA faces[6];
        for (auto& f : faces)
            f = {&green, 4, 0};
        d.ArraySize = 6;
        d.MiscFlags = D3D11_RESOURCE_MISC_TEXTURECUBE;
        ASSERT_EQ(gD3DDevice->CreateTexture2D(&d, faces, &t), S_OK);
        gD3DDevice->CreateShaderResourceView(t, nullptr, &gCubeView);
        t->Release();
        DrawTextureResolversSet(Resolve, nullptr);
    }

    static void Frame() { ke2test::GlFrame(); }

    void Read() { ke2test::ReadBackBufferRgb(pixels_); }
    Rgb At(int x, int y) const { return pixels_[size_t(y) * kWidth + size_t(x)]; }
    // The clear colour (0, 40, 100) within a step of rounding.
    bool Background(int x, int y) const {
        const Rgb p = At(x, y);
        return std::abs(p.r) <= 2 && std::abs(p.g - 40) <= 2 && std::abs(p.b - 100) <= 2;
    }
    bool Red(int x, int y) const {
        const Rgb p = At(x, y);
        return p.r > 200 && p.g < 40 && p.b < 40;
    }
    bool Green(int x, int y) const {
        const Rgb p = At(x, y);
        return p.g > 200 && p.r < 40 && p.b < 40;
    }
    int CameraSlot() const { return static_cast<int>(reinterpret_cast<intptr_t>(camera_)); }

    CAMERA* camera_ = nullptr;
    std::vector<Rgb> pixels_;
};

// At (8, 6) units with scale (4, 4): centred at pixel (120, 30), 20 pixels square on 160 x 120.
TEST_F(SkySpriteGlTest, ASpriteDrawsCentredAtItsLocationAndAsLargeAsItsScale) {
    SPRITE* sprite = iSpriteCreate(reinterpret_cast<TEXTURE2D*>(kRed), camera_);
    ASSERT_NE(sprite, nullptr);
    D3DXVECTOR2 at(8, 6), scale(4, 4);
    iSpriteLocationSet(sprite, &at);
    iSpriteScaleSet(sprite, &scale);
    Frame();
    Read();
    EXPECT_TRUE(Background(120, 30)); // not until shown
    iSpriteShow(sprite);
    Frame();
    Read();
    EXPECT_TRUE(Red(120, 30));
    for (auto [x, y] : {std::pair{112, 22}, {127, 37}, {112, 37}, {127, 22}})
        EXPECT_TRUE(Red(x, y)) << x << ", " << y;
    for (auto [x, y] : {std::pair{107, 30}, {133, 30}, {120, 17}, {120, 43}, {80, 60}})
        EXPECT_TRUE(Background(x, y)) << x << ", " << y;
    // Drawn in its own camera's pass only, placed in that camera's viewport (the left half).
    CAMERA* left = iCameraCreate(0, 0, 0.5f, 1);
    iSpriteDestroy(sprite);
    sprite = iSpriteCreate(reinterpret_cast<TEXTURE2D*>(kRed), left);
    iSpriteLocationSet(sprite, &at);
    iSpriteScaleSet(sprite, &scale);
    iSpriteShow(sprite);
    Frame();
    Read();
    EXPECT_TRUE(Background(120, 30));
    EXPECT_TRUE(Red(60, 30));
}

// A lit white tile in front of a green sky box: the sky fills everything else and stays behind.
TEST_F(SkySpriteGlTest, ASkyBoxFillsTheBackgroundBehindTheScene) {
    SKYBOX* sky = iSkyBoxCreate(reinterpret_cast<TEXTURECUBE*>(kGreenCube));
    ASSERT_NE(sky, nullptr);
    iSkyBoxShow(sky);
    MESHVERTEX v[4] = {};
    const float c[4][2] = {{-2, -2}, {-2, 2}, {2, 2}, {2, -2}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = {c[i][0], c[i][1], 0};
        v[i].normal = {0, 0, -1};
        v[i].tangent = {1, 0, 0};
        v[i].tangentW = 1;
        v[i].binormal = {0, 1, 0};
    }
    MESHFACE f[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
    MD5MESH* tile = iMeshFromBuffersCreate(v, 4, f, 2, false, false, false, 1, 1.0f, true);
    iMeshDirectionalLightEnableSet(tile, true, false, false, false, false);
    iMeshShow(tile, false);
    Frame();
    Frame();
    Read();
    for (auto [x, y] :
         {std::pair{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}, {20, 60}})
        EXPECT_TRUE(Green(x, y)) << x << ", " << y;
    const Rgb centre = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 150) << centre.g << " " << centre.b; // the tile, not the sky
    EXPECT_FALSE(Green(kWidth / 2, kHeight / 2));
    // Hidden, the background is the clear colour again.
    iSkyBoxHide(sky);
    Frame();
    Read();
    EXPECT_TRUE(Background(2, 2));
}

// Light 0 at (1, 0.5, -7), 3 units before the camera: its red indicator covers the light's pixel
// (114, 43); the other lights are far out of view.
TEST_F(SkySpriteGlTest, APointLightVisualShowsWhereItsLightIs) {
    D3DXVECTOR3 at(1, 0.5f, -7), far(500, 500, 500);
    D3DXVECTOR4 red(1, 0, 0, 1);
    iLightPointSet(&at, &red, 0);
    for (int k = 1; k < iLightPointCount(); ++k)
        iLightPointLocationSet(&far, k);
    iPointLightVisualShow();
    Frame();
    Read();
    EXPECT_TRUE(Red(114, 43));
    EXPECT_TRUE(Background(80, 60));
    EXPECT_TRUE(Background(114, 60));
    iPointLightVisualHide();
    Frame();
    Read();
    EXPECT_TRUE(Background(114, 43));
}

} // namespace
