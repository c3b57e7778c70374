// The ocean on the OpenGL back end (llvmpipe, off-screen): its life cycle through the exports, and the
// sea drawn into a post-processed camera's scene, with and without fog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "KestraneEngine2.h"
#include "core/device.h"
#include "d3dx/d3dx_math.h"
#include "effects/ocean.h"
#include "effects/ocean_simulation.h"
#include "effects/services.h"
#include "input/oculus_rift.h"
#include "mesh/mesh_record.h"
#include "render/camera_record.h"
#include "support/gl_engine.h"
#include "win32/message_box.h"

namespace {

// The fixture starts the engine at this size and At maps projected points to pixels with the same
// numbers, so the two uses have to agree. The width is even, which lets the stereo check expect
// exactly 80.
constexpr int kWidth = 160, kHeight = 120;

// Each test gets a freshly started engine, and TearDown doubles as a leak check on whatever the
// test created.
class OceanGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        std::error_code ec;
        // The link path is relative to the current directory and its target lies under oldDir_.
        // The error_code overload reports a failure, such as a link that already exists, through
        // ec instead of throwing.
        std::filesystem::create_directory_symlink(oldDir_ + "/_res/default/Ocean", "_res/default/Ocean", ec);
        // A fatal failure inside a helper returns from that helper alone. The macro makes SetUp
        // return as well, and the test body is then skipped while TearDown still runs.
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Ocean GL", kWidth, kHeight));
        iVsyncEnable(false);
    }
    void TearDown() override {
        // The ocean goes first, while the engine and its device are still up, and the engine exits
        // before live objects are counted. The call does no harm in a test that has already
        // destroyed its ocean.
        iOceanDestroy();
        iKestraneEngine_Exit();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }
    static void Create(float choppy, float planeHeight) {
        // The wind direction has unit length: 0.64 + 0.36 = 1.
        D3DXVECTOR2 wind(0.8f, 0.6f);
        iOceanCreate(2000.0f, 800, 20000, 0.35f, &wind, 600.0f, 0.07f, choppy, false, 0, planeHeight);
    }
};

// Walks one ocean through create, a repeated create, the setters, destroy and a new create. Each
// stage relies on the state left by the one before.
TEST_F(OceanGlTest, CreateOnceDestroyRestoresTheDefaults) {
    Create(1.3f, 5.0f);
    ASSERT_NE(gOcean, nullptr);
    // Kept past the destroy as a handle to look up; the test never dereferences it.
    MD5MESH* mesh = gOcean->mesh;
    const MeshRecord* m = MeshGet(mesh);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isOcean);
    EXPECT_GT(m->shownInstanceCount, 0); // shown, so its reflection pass runs
    EXPECT_EQ(gOceanCasterMesh, MeshSlot(mesh));
    EXPECT_TRUE(gOceanSimulation.created);
    EXPECT_FLOAT_EQ(iOceanChoppyScale(), 1.3f);
    EXPECT_EQ(gOcean->planeHeight, 5.0f);
    EXPECT_EQ(gOcean->colorView.width, kWidth);
    EXPECT_EQ(gOcean->colorView.height, kHeight);
    // The tree stops at the coarsest level whose patterns exist.
    EXPECT_EQ(gOcean->shading.levelCount, 6);
    // Patterns are stored 81 to a level, so six levels are numbered 0 to 5 and index 405 is the
    // first pattern of the coarsest one.
    EXPECT_GT(gOcean->surface.patterns[81 * 5].innerFaceCount, 0);

    // Both arguments differ from the first call's, so a second create that took effect would show
    // in the choppiness or the plane height.
    Create(3.0f, 9.0f); // ignored
    EXPECT_EQ(gOcean->mesh, mesh);
    EXPECT_FLOAT_EQ(iOceanChoppyScale(), 1.3f);
    EXPECT_EQ(gOcean->planeHeight, 5.0f);

    // The three components of each colour differ, so a mixed-up channel shows: color2[1] has to be
    // the water's green, 0.5.
    D3DXVECTOR3 sky(0.1f, 0.2f, 0.3f), water(0.4f, 0.5f, 0.6f);
    D3DXVECTOR4 fog(0.5f, 0.5f, 0.5f, 1);
    iOceanChoppyScaleSet(2.0f);
    iOceanColorSet(&sky, &water);
    iOceanSpecularSet(50.0f, 0.5f);
    iOceanFogEnable(true);
    iOceanFogRangeSet(1.0f, 2.0f);
    iOceanFogColorSet(&fog);
    iOceanPauseSet(true);
    iMeshReflRefrPlaneHeightSet(7.0f);
    EXPECT_FLOAT_EQ(iOceanChoppyScale(), 2.0f);
    EXPECT_EQ(gOcean->surface.shadingImage.color2[1], 0.5f);
    EXPECT_EQ(gOcean->surface.shadingImage.shininess, 50.0f);
    EXPECT_EQ(gOcean->planeHeight, 7.0f);

    iOceanDestroy();
    EXPECT_EQ(gOcean, nullptr);
    EXPECT_EQ(MeshGet(mesh), nullptr);
    EXPECT_EQ(gOceanCasterMesh, 0);
    EXPECT_FALSE(gOceanSimulation.created);
    // The simulator's parameters fall back to their defaults, yet the export on the next line
    // answers 0, because it reports on an ocean and there is none.
    EXPECT_EQ(gOceanSimulation.params.choppyScale, OceanSimulationParams().choppyScale);
    EXPECT_EQ(iOceanChoppyScale(), 0.0f);
    // gOcean is null by now, so the reset is read from the static record itself.
    const OceanRecord& o = gOceanRecord;
    EXPECT_EQ(o.created, 0);
    // This flag rests at 1, unlike the flags around it, which rest at 0.
    EXPECT_EQ(o.stepDue, 1);
    EXPECT_EQ(o.paused, 0);
    EXPECT_EQ(o.fogEnabled, 0);
    EXPECT_EQ(o.fogNear, 100.0f);
    EXPECT_EQ(o.fogColor[0], 1.0f);
    EXPECT_EQ(o.specular[1], 1.0f);
    EXPECT_EQ(o.intSetting1, 800);
    EXPECT_EQ(o.intSetting2, 20000);
    EXPECT_EQ(o.colorView.colour.texture, nullptr);
    EXPECT_EQ(o.surface.indices, nullptr);
    EXPECT_EQ(o.shading.levelCount, 0);

    Create(1.0f, 0.0f); // a later create builds it again
    ASSERT_NE(gOcean, nullptr);
    EXPECT_FLOAT_EQ(iOceanChoppyScale(), 1.0f);

    // In stereo the colour view takes half the display's width.
    gOculusRiftState.started = gOculusRiftState.eyeCamerasCreated = true;
    // The full display size is passed in and the halving happens inside: 160 becomes 80. Both
    // stereo flags are cleared right afterwards so that nothing later in the test or its teardown
    // runs in stereo.
    OceanViewResize(kWidth, kHeight);
    gOculusRiftState.started = gOculusRiftState.eyeCamerasCreated = false;
    EXPECT_EQ(gOcean->colorView.width, kWidth / 2);
    EXPECT_EQ(gOcean->colorView.viewport.Width, float(kWidth / 2));
}

TEST_F(OceanGlTest, CastersOfTheGlassMeshAndADestroyedMesh) {
    Create(1.3f, 0.0f);
    ASSERT_NE(gOcean, nullptr);
    // A reference to the live list, so the checks below see each add and remove without fetching
    // it again.
    const std::vector<int32_t>& casters = MeshGet(gOcean->mesh)->planarGlassView.casters;
    MD5MESH* mesh = ke2test::RectangleMesh(1, 1);
    iMeshOceanReflRefrCasterAdd(mesh, false, false, false, false, 0.0f, false);
    ASSERT_EQ(casters.size(), 1u);
    // The list holds slot numbers, not mesh pointers.
    EXPECT_EQ(casters[0], MeshSlot(mesh));
    iMeshOceanReflRefrCasterRemove(mesh, false);
    EXPECT_TRUE(casters.empty());

    // Copied before the destroy, so the next call is sure to get the old handle value. Adding a
    // handle whose mesh is gone has to leave the list empty.
    MD5MESH* stale = mesh;
    iMeshDestroy(mesh);
    iMeshOceanReflRefrCasterAdd(stale, false, false, false, false, 0.0f, false);
    EXPECT_TRUE(casters.empty());
}

// Adds a camera to the ocean fixture, along with the means to find the pixel where a world point
// was drawn.
class OceanDrawGlTest : public OceanGlTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OceanGlTest::SetUp());
        camera_ = iCameraCreate(0, 0, 1, 1);
        ASSERT_NE(camera_, nullptr);
        D3DXVECTOR3 eye(0, 300, 0);
        iCameraLocationSet(camera_, &eye);
        // From 300 units up, the point (0, 0, 600) lies about 27 degrees below the horizontal and
        // (0, 0, 2500) about 7, so they fall on either side of the view's axis. The sky point at
        // height 400 lies about 3 degrees above the horizontal.
        iCameraEulerOrientationSet(camera_, 20, 0, 0); // looking north, a little down
    }
    // The back buffer's pixel where a world point lands.
    ke2test::Rgb At(const std::vector<ke2test::Rgb>& pixels, D3DXVECTOR3 world) {
        // The camera handle is a slot number cast to a pointer, so it is cast back to index the
        // table.
        const CameraRecord& c = gCameraTable.Slot(int(reinterpret_cast<intptr_t>(camera_)));
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &world, &c.viewProjectionMatrix);
        // D3DXVec3TransformCoord has already divided by w, so x and y run from -1 to 1 across the
        // view. Rows count from the top, hence the flipped y: a point at (0, 0) lands on pixel
        // (80, 60), index 60 * 160 + 80 = 9680.
        const int x = int((clip.x * 0.5f + 0.5f) * kWidth), y = int((0.5f - clip.y * 0.5f) * kHeight);
        EXPECT_TRUE(x >= 0 && y >= 0 && x < kWidth && y < kHeight) << x << "," << y;
        // EXPECT_TRUE records the failure but does not stop, so this return is what keeps the
        // index inside the vector.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return {-1, -1, -1};
        return pixels[size_t(y) * kWidth + x];
    }
    // The back buffer is read once, after the last frame, so earlier frames leave no picture of
    // their own.
    std::vector<ke2test::Rgb> Frames(int n) {
        for (int i = 0; i < n; ++i)
            ke2test::GlFrame();
        std::vector<ke2test::Rgb> pixels;
        ke2test::ReadBackBufferRgb(pixels);
        return pixels;
    }
    CAMERA* camera_ = nullptr;
};

// The tolerance applies to each channel separately: a single channel that is too far off makes the
// colours differ, and 0 demands equality.
bool Near(ke2test::Rgb a, ke2test::Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

TEST_F(OceanDrawGlTest, SeaBelowTheHorizonSkyAboveAndFog) {
    const D3DXVECTOR3 sea(0, 0, 600), farSea(0, 0, 2500), sky(0, 400, 2000);
    // Taken before the ocean exists. The sea and sky pixels must match exactly here, so that later
    // differences between them come from the water.
    const std::vector<ke2test::Rgb> empty = Frames(1);
    const ke2test::Rgb background = At(empty, sky);
    EXPECT_TRUE(Near(At(empty, sea), background, 0));

    D3DXVECTOR3 waterColor(0.07f, 0.15f, 0.2f);
    Create(1.3f, 0.0f);
    iOceanColorSet(nullptr, &waterColor);
    const std::vector<ke2test::Rgb> plain = Frames(1);
    const ke2test::Rgb water = At(plain, sea);
    // The water colour in bytes: 0.07, 0.15 and 0.2 times 255 give about 18, 38 and 51. The
    // tolerance of 20 leaves room for what the waves and the reflection add.
    const ke2test::Rgb expected = {18, 38, 51};
    EXPECT_TRUE(Near(water, expected, 20)) << water.r << " " << water.g << " " << water.b;
    EXPECT_GT(water.b, water.r);
    EXPECT_TRUE(Near(At(plain, sky), background, 2));
    EXPECT_FALSE(gOcean->nodes.empty());
    // The glass mesh's reflection was rendered for this camera.
    EXPECT_EQ(RenderTexture2DOwnerCamera(MeshGet(gOcean->mesh)->planarMirrorTarget),
              int(reinterpret_cast<intptr_t>(camera_)));
    // Every patch drawn has a mesh of its level.
    for (const OceanQuadNode& n : gOcean->nodes) {
        // A child index below 0 means no child. Nodes that have children are covered by them, so
        // the check applies to leaves.
        if (n.children[0] >= 0 || n.children[1] >= 0 || n.children[2] >= 0 || n.children[3] >= 0) continue;
        const int pattern = OceanQuadPatternSelect(gOcean->nodes, gOcean->shading, n);
        EXPECT_GT(gOcean->surface.patterns[pattern].innerFaceCount, 0) << pattern;
    }

    // White fog from 400 to 2000 units: the near sea pales, the far sea turns white.
    iOceanFogEnable(true);
    // The near point is about 671 units from the eye, past the start of the fog, and the far one
    // about 2518, past its end.
    iOceanFogRangeSet(400.0f, 2000.0f);
    const std::vector<ke2test::Rgb> fogged = Frames(1);
    const ke2test::Rgb nearFog = At(fogged, sea), farFog = At(fogged, farSea);
    EXPECT_GT(nearFog.r, water.r + 30);
    EXPECT_GT(farFog.r, 200);
    EXPECT_GE(farFog.r, nearFog.r);
    // The fog belongs to the water, so the empty sky keeps its colour.
    EXPECT_TRUE(Near(At(fogged, sky), background, 2));
}

// Calm water at a raised plane height hides what lies under it: a floor a unit below shows nowhere and
// a box half sunk shows only its upper half.
TEST_F(OceanDrawGlTest, WaterAtItsPlaneHeightHidesWhatLiesUnderIt) {
    const float plane = 5.0f;
    // The eye is 6 units above the water and 10 behind the origin, so it looks down through the
    // surface at the floor and the box.
    D3DXVECTOR3 eye(0, plane + 6, -10);
    iCameraLocationSet(camera_, &eye);
    iCameraEulerOrientationSet(camera_, 25, 0, 0);
    MD5MESH* floor = ke2test::RectangleMesh(30, 30, true);
    D3DXVECTOR3 floorAt(0, plane - 1, 5);
    iMeshLocationSet(floor, &floorAt, false);
    iMeshShow(floor, false);
    ke2test::BoxMesh({3, plane, 3}, {1, 1, 1});
    // The two box points are on the side facing the camera, 0.8 above and 0.8 below the water
    // plane.
    const D3DXVECTOR3 onFloor(-3, plane - 1, 3), boxTop(3, plane + 0.8f, 2), boxBottom(3, plane - 0.8f, 2);
    // The same view without water is the reference for both halves of the check.
    const std::vector<ke2test::Rgb> dry = Frames(1);
    SavePicture("ocean_off", dry, kWidth, kHeight);

    D3DXVECTOR2 wind(0.8f, 0.6f);
    // The other tests use a wind of 600. With 10 the waves have to stay lower than 0.8, or they
    // would wash over the dry box point compared below.
    iOceanCreate(2000.0f, 800, 20000, 0.35f, &wind, 10.0f, 0.07f, 1.3f, false, 0, plane); // a light wind
    const std::vector<ke2test::Rgb> wet = Frames(2);
    SavePicture("ocean_on", wet, kWidth, kHeight);
    for (const D3DXVECTOR3& under : {onFloor, boxBottom}) {
        const ke2test::Rgb a = At(dry, under), b = At(wet, under);
        // A pixel counts as hidden when at least one channel moved by more than 6 from the dry
        // picture.
        EXPECT_FALSE(Near(a, b, 6)) << "still shows under the water: " << b.r << " " << b.g << " " << b.b;
        EXPECT_GT(b.b, b.r) << "water blue";
    }
    EXPECT_TRUE(Near(At(dry, boxTop), At(wet, boxTop), 6)) << "the box's dry half stays";
}

} // namespace
