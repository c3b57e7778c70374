// Mirrors, glass and the thickness map drawn on the OpenGL back end (llvmpipe, off-screen): a mirror
// floor showing the boxes above it upside down, glass showing what lies behind it through its
// refraction map, and the thickness map holding a sub-surface object's thickness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "KestraneEngine2.h"
#include "core/device.h"
#include "d3dx/d3dx_math.h"
#include "effects/subsurface_thickness_map.h"
#include "mesh/mesh_record.h"
#include "render/texture_fixture.h"
#include "render/texture_lists.h"
#include "support/gl_engine.h"
#include "win32/message_box.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
using ke2test::Rgb;

class PlanarMirrorsGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Mirrors GL", kWidth, kHeight));
        iVsyncEnable(false);
        camera_ = iCameraCreate(0, 0, 1, 1); // at (0, 0, -10) looking along +z, 60 degrees
        ASSERT_NE(camera_, nullptr);
        char white[] = "_res\\default\\Textures\\default_white.dds";
        white_ = iTexture2DCreate(white);
        ASSERT_NE(white_, nullptr);
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }

    // A box drawn in one flat colour, whatever the lights.
    MD5MESH* ColouredBox(D3DXVECTOR3 centre, D3DXVECTOR3 half, D3DXVECTOR3 rgb) {
        MD5MESH* m = ke2test::BoxMesh(centre, half);
        iMeshShaderEmissiveSet(m, false);
        MeshTexture2DAppend(m, reinterpret_cast<intptr_t>(white_), false);
        iMeshColorSet(m, &rgb, false);
        return m;
    }

    void Frame() {
        ke2test::GlFrame();
        ke2test::ReadBackBufferRgb(pixels_);
    }
    Rgb At(int x, int y) const { return pixels_[size_t(y) * kWidth + size_t(x)]; }
    static bool Red(Rgb p) { return p.r > 150 && p.g < 60 && p.b < 60; }
    static bool Green(Rgb p) { return p.g > 150 && p.r < 60 && p.b < 60; }
    // The row where a world height at depth 10 from the camera lands (60 degrees, camera at y).
    static int Row(float y, float cameraY) {
        return int(kHeight * (0.5f - (y - cameraY) / (10 * 0.57735f) / 2));
    }

    CAMERA* camera_ = nullptr;
    TEXTURE2D* white_ = nullptr;
    std::vector<Rgb> pixels_;
};

// A red box on a green one, 0.5 above a mirror floor, seen level from a height of 1: above the floor
// line red is over green, and in the floor the reflection has green over red.
TEST_F(PlanarMirrorsGlTest, AMirrorFloorShowsTheMeshAboveItUpsideDown) {
    D3DXVECTOR3 eye(0, 1, -10);
    iCameraLocationSet(camera_, &eye);
    MD5MESH* red = ColouredBox({0, 2, 0}, {0.5f, 0.5f, 0.5f}, {1, 0, 0});
    MD5MESH* green = ColouredBox({0, 1, 0}, {0.5f, 0.5f, 0.5f}, {0, 1, 0});
    MD5MESH* floor = ke2test::RectangleMesh(40, 40);
    D3DXQUATERNION flat;
    const D3DXVECTOR3 x(1, 0, 0);
    D3DXQuaternionRotationAxis(&flat, &x, -1.5707963f); // its plane's normal, local +z, turned up
    iMeshOrientationSet(floor, &flat, false);
    iMeshCullModeSet(floor, 1);
    iMeshShaderSmoothPlanarMirrorSet(floor, true, false, 0, false);
    iMeshShaderSmoothPlanarMirrorTextureUpdate(floor, white_, white_, white_, nullptr, false);
    iMeshFresnelEdgeSet(floor, 1, 0, 1, false); // all reflection
    iMeshShow(floor, false);
    for (MD5MESH* box : {red, green})
        iMeshPlanarMirrorCasterAdd(box, floor, false, false, false, false, 0, true, false);
    Frame();

    const int c = kWidth / 2;
    EXPECT_TRUE(Red(At(c, Row(2, 1)))) << At(c, Row(2, 1)).r;
    EXPECT_TRUE(Green(At(c, Row(1, 1))));
    // The reflections at the mirrored heights: green at -1, red at -2.
    const Rgb nearFloor = At(c, Row(-1, 1)), deeper = At(c, Row(-2, 1));
    EXPECT_TRUE(Green(nearFloor)) << nearFloor.r << " " << nearFloor.g << " " << nearFloor.b;
    EXPECT_TRUE(Red(deeper)) << deeper.r << " " << deeper.g << " " << deeper.b;
    // Beside the boxes the floor shows neither.
    EXPECT_FALSE(Red(At(c + 40, Row(-2, 1))) || Green(At(c + 40, Row(-1, 1))));

    // No longer a caster: the floor no longer shows the red box.
    iMeshPlanarMirrorCasterRemove(red, floor, false);
    Frame();
    EXPECT_FALSE(Red(At(c, Row(-2, 1))));
    EXPECT_TRUE(Green(At(c, Row(-1, 1))));
}

// Glass between the camera and a red box: its refraction map holds the box, and the glass shows it
// where the box lies behind it and the background elsewhere; without the caster it shows no box.
TEST_F(PlanarMirrorsGlTest, GlassShowsWhatLiesBehindItThroughItsRefractionMap) {
    MD5MESH* box = ColouredBox({0, 0, 4}, {1, 1, 1}, {1, 0, 0});
    MD5MESH* glass = ke2test::RectangleMesh(12, 9);
    iMeshShaderNormalMapPlanarGlassSet(glass, true, false, 0, false);
    texturetest::WriteDds("flat.dds", texturetest::Rgba8(4, 4, [](uint32_t, uint32_t, uint32_t) {
                              return 0xFFFF8080u; // the normal straight out of the surface
                          }));
    char flat[] = "flat.dds";
    TEXTURE2D* normal = iTexture2DCreate(flat);
    iMeshShaderNormalMapPlanarGlassTextureUpdate(glass, white_, normal, white_, white_, nullptr, white_,
                                                 false);
    iMeshFresnelEdgeSet(glass, 0, 0, 1, false); // all refraction
    iMeshRefractionAmountSet(glass, 1, false);
    iMeshShow(glass, false);
    iMeshPlanarGlassRefractionMapCasterAdd(box, glass, false);
    Frame();

    const RenderViewRecord& map = gMeshTable.Slot(MeshSlot(glass)).planarGlassView;
    ASSERT_EQ(map.created, 1);
    const std::vector<uint32_t> texels = texturetest::Texels(map.colour.texture);
    ASSERT_EQ(texels.size(), size_t(kWidth) * kHeight);
    const uint32_t middle = texels[size_t(kHeight / 2) * kWidth + kWidth / 2];
    EXPECT_GT(int(middle & 0xff), 150);
    EXPECT_LT(int((middle >> 8) & 0xff), 60);
    EXPECT_TRUE(Red(At(kWidth / 2, kHeight / 2)));
    EXPECT_FALSE(Red(At(10, 10)));

    iMeshPlanarGlassRefractionMapCasterRemove(box, glass, false);
    Frame();
    EXPECT_FALSE(Red(At(kWidth / 2, kHeight / 2)));
}

// A sub-surface object in front of the camera: the thickness map is white around it and holds the
// object's thickness where it lies (black without a thickness texture, the texture's grey with one).
TEST_F(PlanarMirrorsGlTest, TheThicknessMapHoldsTheThicknessOfASubSurfaceObject) {
    MD5MESH* source = ke2test::BoxMesh({0, 0, 0}, {1.5f, 1.5f, 1.5f});
    MD5MESH* object = iMeshSubSurfaceObjectFromMeshCreate(source, nullptr);
    ASSERT_NE(object, nullptr);
    iMeshHide(source, false);
    iMeshShow(object, false);
    ASSERT_TRUE(gSubSurfaceThicknessMapCreated);
    auto centreAndCorner = [](int* centre, int* corner) {
        const std::vector<uint32_t> t = texturetest::Texels(gSubSurfaceThicknessMap.thicknessTarget.texture);
        ASSERT_EQ(t.size(), size_t(kWidth) * kHeight);
        *centre = int(t[size_t(kHeight / 2) * kWidth + kWidth / 2] & 0xff);
        *corner = int(t[3 * kWidth + 3] & 0xff);
    };
    Frame();
    int centre = -1, corner = -1;
    centreAndCorner(&centre, &corner);
    EXPECT_LT(centre, 10);
    EXPECT_EQ(corner, 255);

    texturetest::WriteDds("grey.dds",
                          texturetest::Rgba8(4, 4, [](uint32_t, uint32_t, uint32_t) { return 0xFF808080u; }));
    char grey[] = "grey.dds";
    iMeshSubSurfaceObjectTextureSet(object, iTexture2DCreate(grey));
    Frame();
    centreAndCorner(&centre, &corner);
    EXPECT_GT(centre, 20);
    EXPECT_LT(centre, 235);
    EXPECT_EQ(corner, 255);
}

} // namespace
