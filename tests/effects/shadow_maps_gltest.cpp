// Shadows and projected textures drawn on the OpenGL back end (llvmpipe, off-screen): a box over a
// floor shadowed by a directional light in cascades, by a point light and by a spot light, read back
// from the camera's projection targets; a projector painting its texture on a wall; the cascade
// debug visuals following the cascades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "KestraneEngine2.h"
#include "core/device.h"
#include "d3dx/d3dx_math.h"
#include "effects/shadow_maps.h"
#include "mesh/mesh_record.h"
#include "render/camera_record.h"
#include "render/texture_fixture.h"
#include "support/gl_engine.h"
#include "win32/message_box.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
// What a shadowed pixel holds at the default density 0.35: 1 - 0.35 of white.
constexpr int kShadowed = int((1.0f - 0.35f) * 255.0f + 0.5f);

class ShadowMapsGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        for (const char* file : {"cross/cross.bin", "shadowmap/shadowmap.bin"}) {
            const std::filesystem::path to = std::filesystem::path("_res/default/debug_visuals") / file;
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy_file(oldDir_ + "/_res/default/debug_visuals/" + file, to);
        }
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Shadows GL", kWidth, kHeight));
        iVsyncEnable(false);
        // Straight down onto the floor from 10 above: +z is up on the screen.
        camera_ = iCameraCreate(0, 0, 1, 1);
        ASSERT_NE(camera_, nullptr);
        D3DXVECTOR3 eye(0, 10, 0);
        iCameraLocationSet(camera_, &eye);
        iCameraEulerOrientationSet(camera_, 90, 0, 0);
        floor_ = Box({0, -0.05f, 0}, {8, 0.05f, 8});
        box_ = Box({0, 1, 0}, {0.5f, 0.5f, 0.5f});
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }

    static MD5MESH* Box(D3DXVECTOR3 c, D3DXVECTOR3 h) { return ke2test::BoxMesh(c, h); }

    int Camera() const { return int(reinterpret_cast<intptr_t>(camera_)); }
    CameraShadowBlock& Block() { return gCameraTable.Slot(Camera()).shadow; }

    // The target's red channel where the world point lands on screen.
    int At(const RenderTargetRecord& target, D3DXVECTOR3 world) {
        const D3DXMATRIX vp = ShadowCameraViewProjection(gCameraTable.Slot(Camera()));
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &world, &vp);
        const int x = int((clip.x * 0.5f + 0.5f) * kWidth), y = int((0.5f - clip.y * 0.5f) * kHeight);
        const std::vector<uint32_t> texels = texturetest::Texels(target.texture);
        if (texels.size() != size_t(kWidth) * kHeight || x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return -1;
        return int(texels[size_t(y) * kWidth + x] & 0xff);
    }

    static void Quaternion(D3DXQUATERNION* q, D3DXVECTOR3 eye, D3DXVECTOR3 target) {
        D3DXVECTOR3 up(0, 1, 0);
        iQuaternionLookAt(q, &eye, &target, &up);
    }

    // A light at (-3, 4, 0) throws the box's shadow onto the floor towards +x (from x 0.5 to about
    // 2.6): (1.5, 0, 0) is in it, (-1.5, 0, 0) on the light's side and (4, 0, 0) past it are lit.
    void ExpectSideShadow(const RenderTargetRecord& target) {
        EXPECT_NEAR(At(target, {1.5f, 0, 0}), kShadowed, 3);
        EXPECT_EQ(At(target, {-1.5f, 0, 0}), 255);
        EXPECT_EQ(At(target, {4, 0, 0}), 255);
        EXPECT_EQ(At(target, {0, 1.5f, 0}), 255); // the box's own top
    }

    void PointShadows(int maps) {
        int sizes[4] = {256, 256, 256, 256};
        iShadowMapPointCreate(maps, sizes);
        for (MD5MESH* m : {floor_, box_})
            iMeshShadowMapPointEnable(m, 0, true, false);
    }

    // A projector of a red texture at `at`, straight down with a 30 degree cone, enabled on the floor,
    // which receives; the camera gets its projection map.
    void RedProjectorOnTheFloor(D3DXVECTOR3 at) {
        texturetest::WriteDds(
            "red.dds", texturetest::Rgba8(4, 4, [](uint32_t, uint32_t, uint32_t) { return 0xff0000ffu; }));
        TEXTURE2D* red = iTexture2DCreate(std::string("red.dds").data());
        ASSERT_NE(red, nullptr);
        projector_ = iTextureProjectionCreate(red, nullptr, nullptr);
        ASSERT_NE(projector_, nullptr);
        iTextureProjectionLocationSet(projector_, &at);
        iTextureProjectionEulerOrientationSet(projector_, 90, 0, 0);
        iTextureProjectionConeAngleSet(projector_, 30);
        iMeshTextureProjectionSet(floor_, projector_);
        iMeshTextureProjectionEnable(floor_, projector_, true);
        iTextureProjectionMeshRecieverAdd(floor_);
        iCameraTextureProjectionMapsCreate(camera_);
    }

    // Floor and box cast into one cascade looking down and along +z at 45 degrees: the shadow falls
    // 1.5 beyond the box's +z side. Returns the cascade's orientation.
    D3DXQUATERNION CascadeAlongZ() {
        for (MD5MESH* m : {floor_, box_})
            iMeshShadowMapCascadeEnable(m, true, false);
        D3DXVECTOR3 focus(0, 10, -10);
        D3DXQUATERNION q;
        Quaternion(&q, focus, {0, 0, 0});
        iShadowMapCascadeFocusSet(camera_, 0, &focus, &q);
        iShadowMapCascadeConfigureSet(camera_, 0, 20, 40);
        return q;
    }

    // The smooth material with a white diffuse and a black specular map (no highlights), lit by
    // directional light 0 alone along `q`.
    void DressAndLight(const D3DXQUATERNION& q) {
        texturetest::WriteDds(
            "white.dds", texturetest::Rgba8(2, 2, [](uint32_t, uint32_t, uint32_t) { return 0xffffffffu; }));
        texturetest::WriteDds(
            "black.dds", texturetest::Rgba8(2, 2, [](uint32_t, uint32_t, uint32_t) { return 0xff000000u; }));
        TEXTURE2D* white = iTexture2DCreate(std::string("white.dds").data());
        TEXTURE2D* black = iTexture2DCreate(std::string("black.dds").data());
        ASSERT_NE(white, nullptr);
        ASSERT_NE(black, nullptr);
        for (MD5MESH* m : {floor_, box_}) {
            iMeshShaderSmoothTextureUpdate(m, white, black, nullptr, false);
            iMeshDirectionalLightEnableSet(m, true, false, false, false, false);
        }
        D3DXVECTOR4 on(1, 1, 1, 1), off(0, 0, 0, 1);
        D3DXQUATERNION light = q;
        for (int k = 0; k < 4; ++k)
            iLightDirectionalSet(&light, k == 0 ? &on : &off, k);
    }
    // The post-processed camera of a normal frame, with shadows on and a light blur that keeps the
    // inside of a shadow at its full density.
    void ShadowsOn() {
        iCameraPostProcessApply(camera_);
        iCameraPostProcess_Shadows_Use(camera_);
        iCameraShadowMapBlurSet(camera_, 1, 1);
    }
    // The back buffer's pixel where a world point lands.
    ke2test::Rgb Pixel(D3DXVECTOR3 world) {
        const D3DXMATRIX vp = ShadowCameraViewProjection(gCameraTable.Slot(Camera()));
        D3DXVec3TransformCoord(&world, &world, &vp);
        std::vector<ke2test::Rgb> pixels;
        ke2test::ReadBackBufferRgb(pixels);
        const int x = int((world.x * 0.5f + 0.5f) * kWidth), y = int((0.5f - world.y * 0.5f) * kHeight);
        return pixels[size_t(y) * kWidth + size_t(x)];
    }
    // An sRGB channel value with its light scaled by `factor`.
    static int Scaled(int channel, float factor) {
        float c = float(channel) / 255.0f;
        c = c > 0.04045f ? std::pow((c + 0.055f) / 1.055f, 2.4f) : c / 12.92f;
        c *= factor;
        c = c > 0.0031308f ? 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f : c * 12.92f;
        return int(c * 255.0f + 0.5f);
    }

    CAMERA* camera_ = nullptr;
    MD5MESH* floor_ = nullptr;
    MD5MESH* box_ = nullptr;
    TEXTUREPROJECTION* projector_ = nullptr;
};

// A normal frame of a post-processed camera: the box's cascade shadow darkens the floor as its
// material draws it, by 1 - density of the lit value, and nowhere else; with the cascade switched
// off the same pixel is lit again.
TEST_F(ShadowMapsGlTest, TheFloorsMaterialDarkensByTheCascadeShadowInTheCameraFrame) {
    iShadowMapCascadeCreate(1, 2);
    ShadowsOn();
    ASSERT_NO_FATAL_FAILURE(DressAndLight(CascadeAlongZ()));
    const D3DXVECTOR3 inShadow(0, 0, 1.25f), lit(0, 0, -2.5f);
    ke2test::GlFrame();
    const ke2test::Rgb shadowed = Pixel(inShadow), open = Pixel(lit);
    iCameraShadowMapCascadeEnable(camera_, false);
    ke2test::GlFrame();
    const ke2test::Rgb unshadowed = Pixel(inShadow);
    EXPECT_GT(unshadowed.r, 120);
    EXPECT_NEAR(unshadowed.r, open.r, 3); // one light over a flat matte floor
    EXPECT_NEAR(shadowed.r, Scaled(unshadowed.r, 1.0f - 0.35f), 4);
    EXPECT_NEAR(shadowed.g, Scaled(unshadowed.g, 1.0f - 0.35f), 4);
    EXPECT_NEAR(Pixel(lit).r, open.r, 2);
}

// Point shadows reach the floor through the material too; a floor that no longer takes the shadow
// buffer (cascade casting off clears it while it still casts for the point light) stays lit although
// the buffer is dark under it.
TEST_F(ShadowMapsGlTest, AFloorWithReceivingOffStaysLitOverItsPointShadow) {
    PointShadows(1);
    ShadowsOn();
    D3DXVECTOR3 light(-3, 4, 0);
    iCameraShadowMapPointLocationSet(camera_, 0, &light);
    D3DXQUATERNION down;
    Quaternion(&down, {0, 10, 0}, {0, 0, 0.01f});
    ASSERT_NO_FATAL_FAILURE(DressAndLight(down));
    const D3DXVECTOR3 inShadow(1.5f, 0, 0);
    ke2test::GlFrame();
    const ke2test::Rgb shadowed = Pixel(inShadow), open = Pixel({-1.5f, 0, 0});
    EXPECT_GT(open.r, 120);
    EXPECT_NEAR(shadowed.r, Scaled(open.r, 1.0f - 0.35f), 6);

    iMeshShadowMapCascadeEnable(floor_, false, false);
    ASSERT_FALSE(gMeshTable.Slot(MeshSlot(floor_)).shadowMapBound);
    ASSERT_TRUE(gMeshTable.Slot(MeshSlot(floor_)).castsAnyPointShadow);
    ke2test::GlFrame();
    EXPECT_LT(At(Block().cascadeProjection, inShadow), 200); // still shadowed in the buffer
    EXPECT_NEAR(Pixel(inShadow).r, open.r, 3);
}

// A projector's texture tints the receiving floor through its material where it falls; the box,
// which is no receiver, is drawn untinted over the projection that the floor behind it took.
TEST_F(ShadowMapsGlTest, AProjectorTintsTheReceiverThroughItsMaterialAndNotTheBoxInFront) {
    D3DXQUATERNION down;
    Quaternion(&down, {0, 10, 0}, {0, 0, 0.01f});
    ASSERT_NO_FATAL_FAILURE(DressAndLight(down));
    // Straight down over the box's right edge: a spot of radius about 1.6.
    ASSERT_NO_FATAL_FAILURE(RedProjectorOnTheFloor({1, 6, 0}));
    ke2test::GlFrame();
    const ke2test::Rgb spot = Pixel({1.8f, 0, 0}), away = Pixel({-3, 0, 0}), top = Pixel({0.3f, 1.5f, 0});
    EXPECT_GT(away.r, 120);
    EXPECT_NEAR(spot.r, away.r, 3);
    EXPECT_LT(spot.g, 10);
    EXPECT_LT(spot.b, 10);
    EXPECT_NEAR(away.g, away.r, 3);
    EXPECT_GT(top.g, 120); // the box top is not red
    EXPECT_NEAR(top.g, top.r, 3);
}

// A caster wholly outside the camera's view is excluded for the frame by the cascade pass: the point
// projection from the camera leaves it out, and the frame's end lowers the flag again.
TEST_F(ShadowMapsGlTest, AMeshTheCameraCullsIsLeftOutOfThePointReceiversForTheFrame) {
    iShadowMapCascadeCreate(1, 0);
    PointShadows(1);
    CameraShadowBuffersSet(Camera(), true);
    MD5MESH* far = Box({40, 1, 0}, {0.5f, 0.5f, 0.5f});
    for (MD5MESH* m : {far, floor_}) {
        iMeshShadowMapCascadeEnable(m, true, false);
        iMeshShadowMapPointEnable(m, 0, true, false);
        iMeshShadowMappingAABBAutoFrustumCullingEnable(m, true, false);
    }
    ke2test::GlFrame(); // the pass refreshes the box corners the culling reads
    ShadowMapCascadePassRender(Camera());
    const MeshRecord& farRecord = gMeshTable.Slot(MeshSlot(far));
    EXPECT_TRUE(farRecord.shadowFrameExcluded);
    EXPECT_FALSE(gMeshTable.Slot(MeshSlot(floor_)).shadowFrameExcluded);
    EXPECT_EQ(farRecord.shownInstanceCount, 1); // the culling is undone after the pass

    static std::vector<int> drawn;
    drawn.clear();
    ShadowObserversSet(nullptr, [](int mesh, const ShadowDraw& d) {
        if (d.pipeline == gShadowPipelines[kShadowPoint][0].projection[0].pipeline) drawn.push_back(mesh);
    });
    ShadowMapPointPassRender(Camera());
    ShadowObserversSet(nullptr, nullptr);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), MeshSlot(far)), 0);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), MeshSlot(floor_)), 1);
    ke2test::GlFrame();
    EXPECT_FALSE(farRecord.shadowFrameExcluded);
}

TEST_F(ShadowMapsGlTest, TheBoxShadowsTheFloorInTheCascadeFromADirectionalLight) {
    iShadowMapCascadeCreate(1, 2);
    CameraShadowBuffersSet(Camera(), true);
    CascadeAlongZ();
    ke2test::GlFrame();
    ShadowMapCascadePassRender(Camera());
    const RenderTargetRecord& buffer = Block().cascadeProjection;
    EXPECT_NEAR(At(buffer, {0, 0, 1.2f}), kShadowed, 3);
    EXPECT_EQ(At(buffer, {0, 0, -2}), 255);
    EXPECT_EQ(At(buffer, {3, 0, 0}), 255);
    EXPECT_EQ(At(buffer, {0, 1.5f, 0}), 255);

    // A darker density darkens by its own factor; switched off, the buffer is white again.
    iCameraShadowMapCascadeDensitySet(camera_, 0.8f);
    ShadowMapCascadePassRender(Camera());
    EXPECT_NEAR(At(buffer, {0, 0, 1.2f}), int(0.2f * 255 + 0.5f), 3);
    iCameraShadowMapCascadeEnable(camera_, false);
    ShadowMapCascadePassRender(Camera());
    EXPECT_EQ(At(buffer, {0, 0, 1.2f}), 255);
}

TEST_F(ShadowMapsGlTest, TheBoxShadowsTheFloorFromAPointLightThroughItsCubeMap) {
    PointShadows(1);
    CameraShadowBuffersSet(Camera(), true);
    D3DXVECTOR3 light(-3, 4, 0);
    iCameraShadowMapPointLocationSet(camera_, 0, &light);
    ke2test::GlFrame();
    ShadowMapPointPassRender(Camera());
    ExpectSideShadow(Block().pointProjection);
}

// A camera switched on under four maps keeps counting four; after the set comes back with one map,
// the pass uses only that one, so the lit floor stays lit.
TEST_F(ShadowMapsGlTest, AnActiveCountPastTheRecreatedSetUsesOnlyTheMapsThatExist) {
    PointShadows(4);
    CameraShadowBuffersSet(Camera(), true);
    ASSERT_EQ(Block().pointActiveCount, 4);
    iShadowMapPointDestroy();
    PointShadows(1);
    D3DXVECTOR3 light(-3, 4, 0);
    iCameraShadowMapPointLocationSet(camera_, 0, &light);
    ke2test::GlFrame();
    ShadowMapPointPassRender(Camera());
    ExpectSideShadow(Block().pointProjection);
}

// A post-processed camera with shadows on: its render runs the passes, and the point shadow reaches
// the shadow buffer through the merge, the blur and the copy back.
TEST_F(ShadowMapsGlTest, ThePointShadowReachesTheShadowBufferThroughTheCameraRender) {
    iShadowMapCascadeCreate(1, 0);
    PointShadows(1);
    iCameraPostProcessApply(camera_);
    iCameraPostProcess_Shadows_Use(camera_);
    ASSERT_TRUE(Block().pointBuffersCreated);
    D3DXVECTOR3 light(-3, 4, 0);
    iCameraShadowMapPointLocationSet(camera_, 0, &light);
    ke2test::GlFrame();
    const RenderTargetRecord& buffer = Block().cascadeProjection;
    EXPECT_NEAR(At(buffer, {1.5f, 0, 0}), kShadowed, 8);
    EXPECT_GT(At(buffer, {-1.5f, 0, 0}), 250);
    EXPECT_GT(At(buffer, {4, 0, 0}), 250);
}

TEST_F(ShadowMapsGlTest, TheBoxShadowsTheFloorFromASpotLight) {
    int sizes[1] = {256};
    iShadowMapSpotCreate(1, sizes);
    for (MD5MESH* m : {floor_, box_})
        iMeshShadowMapSpotEnable(m, 0, true, false);
    CameraShadowBuffersSet(Camera(), true);
    D3DXVECTOR3 light(-3, 4, 0);
    D3DXQUATERNION q;
    Quaternion(&q, light, {1.5f, 0, 0});
    iCameraShadowMapSpotLocationSet(camera_, 0, &light);
    iCameraShadowMapSpotOrientationSet(camera_, 0, &q);
    ke2test::GlFrame();
    ShadowMapSpotPassRender(Camera());
    ExpectSideShadow(Block().spotProjection);
    // Outside the cone nothing is shadowed: a narrow cone aimed away leaves the floor white.
    iCameraShadowMapSpotConeAngleSet(camera_, 0, 10);
    Quaternion(&q, light, {-6, 0, 0});
    iCameraShadowMapSpotOrientationSet(camera_, 0, &q);
    ShadowMapSpotPassRender(Camera());
    EXPECT_EQ(At(Block().spotProjection, {1.5f, 0, 0}), 255);
}

// The caster has an opaque alpha texture and a video handle too: the texture is the alpha source the
// alpha pipeline samples, so the box still casts.
TEST_F(ShadowMapsGlTest, ACasterWithAnAlphaTextureAndAVideoCutsByTheTexture) {
    texturetest::WriteDds("opaque.dds",
                          texturetest::Rgba8(2, 2, [](uint32_t, uint32_t, uint32_t) { return 0xffffffffu; }));
    TEXTURE2D* opaque = iTexture2DCreate(std::string("opaque.dds").data());
    ASSERT_NE(opaque, nullptr);
    PointShadows(1);
    iMeshShadowMapTexture2DAlphaSet(box_, opaque, reinterpret_cast<TEXTURE2DVIDEO*>(intptr_t(1)), 0.5f,
                                    false);
    gMeshTable.Slot(MeshSlot(box_)).shadowAlphaVideo = 1; // a video that has no frame
    CameraShadowBuffersSet(Camera(), true);
    D3DXVECTOR3 light(-3, 4, 0);
    iCameraShadowMapPointLocationSet(camera_, 0, &light);
    ke2test::GlFrame();
    ShadowMapPointPassRender(Camera());
    EXPECT_NEAR(At(Block().pointProjection, {1.5f, 0, 0}), kShadowed, 3);
}

TEST_F(ShadowMapsGlTest, AProjectorPaintsItsTextureOnTheFloorAndLeavesTheRestWhite) {
    // From 5 above x = 3: a spot of radius about 1.3.
    ASSERT_NO_FATAL_FAILURE(RedProjectorOnTheFloor({3, 5, 0}));
    TEXTUREPROJECTION* projector = projector_;
    ke2test::GlFrame(); // the engine's render runs the projection pass
    const RenderTargetRecord& map = Block().textureProjectionMap;
    const std::vector<uint32_t> texels = texturetest::Texels(map.texture);
    ASSERT_EQ(texels.size(), size_t(kWidth) * kHeight);
    const D3DXMATRIX vp = ShadowCameraViewProjection(gCameraTable.Slot(Camera()));
    auto texel = [&](D3DXVECTOR3 p) {
        D3DXVec3TransformCoord(&p, &p, &vp);
        return texels[size_t((0.5f - p.y * 0.5f) * kHeight) * kWidth + size_t((p.x * 0.5f + 0.5f) * kWidth)];
    };
    EXPECT_EQ(texel({3, 0, 0}) & 0xffffff, 0x0000ffu);  // red where it falls
    EXPECT_EQ(texel({-3, 0, 0}) & 0xffffff, 0xffffffu); // white elsewhere on the floor

    // Removed, the floor keeps no enabled entry: the map stays white and nothing draws empty.
    iMeshTextureProjectionRemove(floor_, projector);
    EXPECT_FALSE(gMeshTable.Slot(MeshSlot(floor_)).textureProjection.anyEntryEnabled);
    ke2test::GlFrame();
    EXPECT_EQ(texturetest::Texels(map.texture)[size_t(kHeight / 2) * kWidth + kWidth / 2] & 0xffffff,
              0xffffffu);
}

// Two cascades placed by hand: the debug cross and frustum put one instance at each focus, the
// frustum scaled to the cascade's extent and depth, and follow when a focus moves.
TEST_F(ShadowMapsGlTest, TheCascadeDebugVisualsFollowTheCascades) {
    iShadowMapCascadeCreate(2, 0);
    CameraShadowBuffersSet(Camera(), true);
    iShadowMapCascadeDebugVisualShow();
    ASSERT_TRUE(gShadowMapCascadeDebugVisualShown);
    D3DXVECTOR3 a(1, 2, 3), b(-4, 5, 6);
    D3DXQUATERNION q(0, 0, 0, 1);
    iShadowMapCascadeFocusSet(camera_, 0, &a, &q);
    iShadowMapCascadeFocusSet(camera_, 1, &b, &q);
    iShadowMapCascadeConfigureSet(camera_, 1, 30, 70);
    ShadowMapCascadePassRender(Camera());
    const MeshRecord* frustum = nullptr;
    for (int k = 1; k < gMeshTable.HighWater(); ++k)
        if (const MeshRecord* m = gMeshTable.Get(k); m && m->isShadowMapDebugVisual && m->instanceCount == 2)
            frustum = m; // the frustum mesh is loaded after the cross
    ASSERT_NE(frustum, nullptr);
    EXPECT_EQ(frustum->instances[0].location, a);
    EXPECT_EQ(frustum->instances[1].location, b);
    EXPECT_EQ(frustum->instances[1].scale, D3DXVECTOR3(30, 30, 70));
    b = {7, 7, 7};
    iShadowMapCascadeFocusSet(camera_, 1, &b, &q);
    ShadowMapCascadePassRender(Camera());
    EXPECT_EQ(frustum->instances[1].location, b);
    ke2test::GlFrame(); // the markers draw with the debug material
    iShadowMapCascadeDebugVisualHide();
    EXPECT_FALSE(gShadowMapCascadeDebugVisualShown);
}

} // namespace
