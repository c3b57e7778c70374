// Mirrors, render views and the thickness map on the recording back end: the caster lists and what a
// remove or a released target leaves of them, the mirror flags, the reflected camera and the side
// test, the render views' release and reset, and the thickness map's blur settings and resize.
#include <algorithm>
#include <cmath>

#include "core/window.h"
#include "d3dx/d3dx_math.h"
#include "effects/planar_mirrors.h"
#include "effects/reflection_targets.h"
#include "core/render_views.h"
#include "effects/shadow_maps.h"
#include "effects/subsurface_thickness_map.h"
#include "ke2_camera.h"
#include "ke2_materials.h"
#include "ke2_maths.h"
#include "ke2_shadows.h"
#include "mesh/mesh_fixture.h"
#include "render/camera_record.h"
#include "render/draw_constants.h"

namespace {

// Fixture whose helpers read the mesh records directly, so a test sees what the API calls left
// behind rather than what they return. A target number of 0 means the mirror has no target, and a
// caster's list names mirrors by target number, not by mesh.
class PlanarMirrorsTest : public meshtest::MeshTest {
  protected:
    // A mirror lying flat at the origin: its quad's local +z (the plane's normal) turned up.
    MD5MESH* Mirror(bool shadows = false) {
        MD5MESH* m = Quad();
        D3DXQUATERNION q;
        const D3DXVECTOR3 x(1, 0, 0);
        // A quarter turn of -90 degrees about x takes (0, 0, 1) to (0, 1, 0), which makes the
        // mirror's plane y = 0 with its normal up; the reflection and side tests below count on
        // that.
        D3DXQuaternionRotationAxis(&q, &x, -1.5707963f);
        iMeshOrientationSet(m, &q, false);
        iMeshShaderSmoothPlanarMirrorSet(m, true, shadows, 0, false);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(Record(m).planarMirrorTarget, 0);
        return m;
    }
    // Reads the record at the time of the call, so the number must be saved beforehand if it is
    // needed after the target is released.
    static int Target(MD5MESH* mirror) { return Record(mirror).planarMirrorTarget; }
    // Keeps list order and duplicates: a caster added twice to one mirror gives that target twice.
    static std::vector<int> Targets(MD5MESH* caster) {
        std::vector<int> out;
        for (const PlanarMirrorCasterEntry& e : Record(caster).planarMirrorCasters)
            out.push_back(e.target);
        return out;
    }
    // Adds to the caster alone: the last argument, false here, is the one that carries the call on
    // to sub-parts.
    static void Add(MD5MESH* caster, MD5MESH* mirror, float value = 0, bool clip = false) {
        iMeshPlanarMirrorCasterAdd(caster, mirror, false, false, false, false, value, clip, false);
    }
};

TEST_F(PlanarMirrorsTest, OneRemoveDropsEveryEntryOfTheMirrorAndKeepsTheOthersInOrder) {
    MD5MESH* a = Mirror();
    MD5MESH* b = Mirror();
    MD5MESH* caster = Quad();
    // The values 1 to 4 tag the entries. Removing a must take out 1 and 3 and leave 2 and 4 in
    // that order, with the clip flag of entry 4 still attached to it.
    Add(caster, a, 1);
    Add(caster, b, 2);
    Add(caster, a, 3, true);
    Add(caster, b, 4, true);
    ASSERT_EQ(Targets(caster), (std::vector<int>{Target(a), Target(b), Target(a), Target(b)}));
    EXPECT_EQ(Record(caster).planarMirrorCaster, 1);

    iMeshPlanarMirrorCasterRemove(caster, a, false);
    ASSERT_EQ(Targets(caster), (std::vector<int>{Target(b), Target(b)}));
    EXPECT_FLOAT_EQ(Record(caster).planarMirrorCasters[0].value, 2);
    EXPECT_FLOAT_EQ(Record(caster).planarMirrorCasters[1].value, 4);
    EXPECT_EQ(Record(caster).planarMirrorCasters[1].clip, 1);
    // The per-target query has to agree with the list, not just with the caster flag, which stays
    // 1 while an entry for another mirror remains.
    EXPECT_TRUE(MeshCastsIntoRenderTexture2D(MeshSlot(caster), Target(b)));
    EXPECT_FALSE(MeshCastsIntoRenderTexture2D(MeshSlot(caster), Target(a)));
    // Still drawn into b; a remove that names no entry changes nothing.
    EXPECT_EQ(Record(caster).planarMirrorCaster, 1);
    iMeshPlanarMirrorCasterRemove(caster, a, false);
    EXPECT_EQ(Targets(caster).size(), 2u);

    // With the last entries gone the caster flag must fall too.
    iMeshPlanarMirrorCasterRemove(caster, b, false);
    EXPECT_TRUE(Targets(caster).empty());
    EXPECT_EQ(Record(caster).planarMirrorCaster, 0);
}

// Adding through the main mesh gives main and part one entry each; adding through the part raises
// only the part to two. The remove through main then clears both lists, including the entry the
// part was given on its own.
TEST_F(PlanarMirrorsTest, AddReachesTheSubPartsOfAMainMeshOnly) {
    MD5MESH* mirror = Mirror();
    MD5MESH* main = Quad();
    MD5MESH* part = Quad();
    ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main), MeshSlot(part)));
    iMeshPlanarMirrorCasterAdd(main, mirror, true, false, false, false, 0, false, true);
    EXPECT_EQ(Targets(main).size(), 1u);
    EXPECT_EQ(Targets(part).size(), 1u);
    EXPECT_EQ(Record(part).planarMirrorCasters[0].projection, 1);
    iMeshPlanarMirrorCasterAdd(part, mirror, false, false, false, false, 0, false, true);
    EXPECT_EQ(Targets(main).size(), 1u);
    EXPECT_EQ(Targets(part).size(), 2u);
    iMeshPlanarMirrorCasterRemove(main, mirror, true);
    EXPECT_TRUE(Targets(main).empty());
    EXPECT_TRUE(Targets(part).empty());
}

TEST_F(PlanarMirrorsTest, AReleasedTargetLeavesEveryCastersList) {
    MD5MESH* a = Mirror();
    MD5MESH* b = Mirror();
    MD5MESH* caster = Quad();
    // Two entries for a, so that a release which dropped just the first match would leave one
    // behind and fail.
    Add(caster, a);
    Add(caster, a);
    Add(caster, b);
    // Saved before the release, to be compared with the number the new mirror gets at the end.
    const int released = Target(a);
    iMeshShaderSmoothSet(a, false); // another material releases the target
    EXPECT_EQ(Targets(caster), (std::vector<int>{Target(b)}));
    // A mirror without a target takes no casters.
    Add(caster, a);
    EXPECT_EQ(Targets(caster).size(), 1u);

    MD5MESH* doomed = b;
    iMeshDestroy(doomed);
    EXPECT_TRUE(Targets(caster).empty());
    EXPECT_EQ(Record(caster).planarMirrorCaster, 0);
    // The reused slot starts with no casters of the old one.
    MD5MESH* c = Mirror();
    // The new mirror takes over a's old number. Since lists hold numbers, a stale entry would make
    // the caster appear in a mirror it was never added to.
    EXPECT_EQ(Target(c), released);
    EXPECT_FALSE(MeshCastsIntoRenderTexture2D(MeshSlot(caster), Target(c)));
}

// The flags are recomputed by PlanarMirrorFlagsUpdate, so the test calls it after each change and
// before reading them. One live mirror raises the active flag; the shadow flag needs a live mirror
// that was made with shadows.
TEST_F(PlanarMirrorsTest, TheFlagsFollowTheLiveTargets) {
    PlanarMirrorFlagsUpdate();
    EXPECT_FALSE(gAnyPlanarMirrorActive);
    MD5MESH* plain = Mirror(false);
    PlanarMirrorFlagsUpdate();
    EXPECT_TRUE(gAnyPlanarMirrorActive);
    EXPECT_FALSE(gAnyPlanarMirrorShadows);
    MD5MESH* shadowed = Mirror(true);
    PlanarMirrorFlagsUpdate();
    EXPECT_TRUE(gAnyPlanarMirrorShadows);
    EXPECT_TRUE(RenderTexture2DTakesRt2dTree(Target(shadowed)));
    EXPECT_FALSE(RenderTexture2DMasks(Target(shadowed)));
    // Switching to another material releases the target, so after both calls no live mirror is
    // left to hold either flag up.
    iMeshShaderSmoothSet(shadowed, false);
    iMeshShaderSmoothSet(plain, false);
    PlanarMirrorFlagsUpdate();
    EXPECT_FALSE(gAnyPlanarMirrorActive);
    EXPECT_FALSE(gAnyPlanarMirrorShadows);
}

// A camera at (0, 5, -10) looking down and forward over a floor mirror: its reflection stands at
// (0, -5, -10) and looks up and forward, its up turned as the mirror turns it.
TEST_F(PlanarMirrorsTest, TheReflectedCameraLooksAwayFromTheMirror) {
    MD5MESH* mirror = Mirror();
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    ASSERT_NE(camera, nullptr);
    D3DXVECTOR3 eye(0, 5, -10), centre(0, 0, 0), up(0, 1, 0);
    D3DXQUATERNION q;
    iQuaternionLookAt(&q, &eye, &centre, &up);
    iCameraLocationSet(camera, &eye);
    iCameraOrientationSet(camera, &q);
    const int slot = int(reinterpret_cast<intptr_t>(camera));
    // Needs the camera's location and orientation set first. It writes the reflected eye and
    // orientation into the target's record and the texture matrix into the mirror's material
    // constants, which are read back below.
    PlanarMirrorReflectedCameraBuild(slot, Target(mirror));

    const RenderTexture2DRecord& t = *gRenderTexture2DTable.Get(Target(mirror));
    EXPECT_NEAR(t.reflectedEye.x, 0, 1e-4);
    EXPECT_NEAR(t.reflectedEye.y, -5, 1e-4);
    EXPECT_NEAR(t.reflectedEye.z, -10, 1e-4);
    const D3DXVECTOR3 forward(0, 0, 1);
    D3DXVECTOR3 cameraForward, reflectedForward, cameraUp, reflectedUp;
    const D3DXQUATERNION cq = gCameraTable.Slot(slot).orientation;
    iVectorRotate(&cameraForward, &forward, &cq);
    iVectorRotate(&reflectedForward, &forward, &t.reflectedEyeOrientation);
    iVectorRotate(&cameraUp, &up, &cq);
    iVectorRotate(&reflectedUp, &up, &t.reflectedEyeOrientation);
    // Makes sure the camera really looks down, or the sign check below would pass on zeros. Here
    // forward is (0, -5, 10) normalised, about (0, -0.447, 0.894), so the reflected one is (0,
    // 0.447, 0.894).
    EXPECT_LT(cameraForward.y, -0.3f);
    EXPECT_NEAR(reflectedForward.x, cameraForward.x, 1e-4);
    EXPECT_NEAR(reflectedForward.y, -cameraForward.y, 1e-4);
    EXPECT_NEAR(reflectedForward.z, cameraForward.z, 1e-4);
    // Up goes from about (0, 0.894, 0.447) to (0, -0.894, 0.447). A quaternion can turn but not
    // mirror, so with forward and up both reflected the sideways axis comes out reversed.
    EXPECT_NEAR(reflectedUp.y, -cameraUp.y, 1e-4);
    EXPECT_NEAR(reflectedUp.z, cameraUp.z, 1e-4);

    // The point both look at lands in the middle of the target (and its half texel).
    const D3DXMATRIX& stored = Record(mirror).materialConstants.mirrorTextureMatrix;
    D3DXMATRIX m;
    // The constant is stored transposed, while D3DXVec4Transform multiplies a row vector, so it is
    // turned back first.
    D3DXMatrixTranspose(&m, &stored);
    D3DXVECTOR4 uv;
    const D3DXVECTOR4 at(0, 0, 0, 1);
    D3DXVec4Transform(&uv, &at, &m);
    // The transform does not divide by w, so the test does. With a width of 800, for example, the
    // expected u would be 0.5 + 0.5 / 800 = 0.500625.
    EXPECT_NEAR(uv.x / uv.w, 0.5f + 0.5f / float(t.textureDesc.Width), 1e-4);
    EXPECT_NEAR(uv.y / uv.w, 0.5f + 0.5f / float(t.textureDesc.Height), 1e-4);

    // The side the mirror shows is the camera's: above the floor, or as far below as the margin.
    EXPECT_TRUE(RenderTexture2DPlaneSideTest(Target(mirror), {0, 1, 0}, 0));
    EXPECT_FALSE(RenderTexture2DPlaneSideTest(Target(mirror), {0, -1, 0}, 0));
    // The point is 1 below the plane, which a margin of 2 still admits and a margin of 0 does not.
    EXPECT_TRUE(RenderTexture2DPlaneSideTest(Target(mirror), {0, -1, 0}, 2));
    iCameraDestroy(camera);
}

TEST_F(PlanarMirrorsTest, RenderViewsReleaseToTheirDefaultsAndTheColourResetKeepsItsLevel) {
    RenderViewRecord view;
    RenderViewRelease(&view); // never created: nothing to release
    RenderViewRelease(&view);
    EXPECT_EQ(view.width, 800);
    EXPECT_EQ(view.created, 0);

    MD5MESH* glass = Quad();
    MD5MESH* caster = Quad();
    iMeshShaderNormalMapPlanarGlassSet(glass, true, false, 1, false);
    RenderViewRecord& map = Record(glass).planarGlassView;
    ASSERT_EQ(map.created, 1);
    iMeshPlanarGlassRefractionMapCasterAdd(caster, glass, false);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The frame is filled with values unlike the defaults, and one plane is changed, so the checks
    // after the release prove that each was put back.
    RenderViewFrameFill(map.frame, identity, identity, {1, 2, 3}, {1, 2, 4});
    map.frame.planes[2] = {0, 1, 0, 0};
    RenderViewRelease(&map);
    // A second release must find nothing left to free and leave the defaults alone.
    RenderViewRelease(&map);
    EXPECT_EQ(map.created, 0);
    EXPECT_EQ(map.divisor, 0);
    EXPECT_EQ(map.ownerMesh, 0);
    EXPECT_EQ(map.width, 800);
    EXPECT_EQ(map.height, 600);
    EXPECT_TRUE(map.casters.empty());
    EXPECT_EQ(map.colour.texture, nullptr);
    EXPECT_EQ(map.sampler, nullptr);
    EXPECT_FLOAT_EQ(map.frame.eye.z, 0);
    EXPECT_FLOAT_EQ(map.frame.view._11, 0);
    for (const D3DXPLANE& p : map.frame.planes)
        EXPECT_EQ(p, D3DXPLANE(1, 1, 1, 1));

    RenderViewColorRecord colour;
    colour.level = 3;
    RenderTargetCreate(&colour.colour, 16, 16, DXGI_FORMAT_R8G8B8A8_UNORM);
    colour.width = 16;
    // Reset drops the texture and restores the default size but keeps the level; the full release
    // further down clears the level as well.
    RenderViewColorReset(&colour);
    EXPECT_EQ(colour.level, 3);
    EXPECT_EQ(colour.width, 800);
    EXPECT_EQ(colour.colour.texture, nullptr);
    RenderViewColorRelease(&colour);
    EXPECT_EQ(colour.level, 0);
}

struct DrawnCaster {
    int mesh, pipeline;
};
// Global because the observer is a plain function that is handed no test object. It is cleared
// before each pass that is checked.
std::vector<DrawnCaster> gDrawn;
void CasterDrawn(int mesh, const ShadowDraw& draw) {
    gDrawn.push_back({mesh, draw.pipeline});
}

// The spot twin for a floor mirror draws only the mirror's casters, those whose entry asks for it
// with the clip-plane pipelines, and leaves out a caster wholly below the floor; afterwards the
// passes draw the camera's own view again.
TEST_F(PlanarMirrorsTest, AMirrorsShadowPassDrawsOnlyItsCastersFromTheReflectedEye) {
    MD5MESH* mirror = Mirror(true);
    auto caster = [this](float y) {
        MD5MESH* m = Quad();
        D3DXVECTOR3 at(0, y, 0);
        iMeshLocationSet(m, &at, false);
        iMeshShow(m, false);
        iMeshShadowMapSpotEnable(m, 0, true, false);
        const MeshRecord& r = Record(m);
        // The mesh has just moved, so its bounding box is brought up to date before the pass
        // judges which casters lie below the floor.
        MeshBoundingBoxUpdate(r.aabbMin, r.aabbMax, MeshSlot(m));
        return m;
    };
    MD5MESH* clipped = caster(1);
    MD5MESH* unclipped = caster(2);
    // Set up like the first caster but not added to the mirror, so its absence shows that the list
    // decides. The next one is listed, so its absence shows that its position decides.
    MD5MESH* unlisted = caster(1);
    MD5MESH* below = caster(-3);
    Add(clipped, mirror, 0, true);
    Add(unclipped, mirror);
    Add(below, mirror);
    int sizes[1] = {64};
    iShadowMapSpotCreate(1, sizes);
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    const int slot = int(reinterpret_cast<intptr_t>(camera));
    D3DXVECTOR3 eye(0, 5, -10);
    iCameraLocationSet(camera, &eye);
    CameraShadowBuffersSet(slot, true);
    PlanarMirrorFlagsUpdate();
    // The mirror pass draws from the reflected eye held in the target's record, so this must come
    // before it.
    PlanarMirrorReflectedCameraBuild(slot, Target(mirror));

    ShadowObserversSet(nullptr, CasterDrawn);
    gDrawn.clear();
    ShadowMapSpotMirrorPassRender(slot, Target(mirror));
    const ShadowPipelineRows& plain = gShadowPipelines[kShadowSpot][0];
    const ShadowPipelineRows& clip = gShadowPipelines[kShadowSpot][1];
    // Two surviving casters, each drawn once into the depth map and once into the projection, make
    // four draws. The second index of the pipeline table, 0 or 1, chooses the plain or the
    // clip-plane rows.
    std::vector<DrawnCaster> want = {{MeshSlot(clipped), clip.depth.pipeline},
                                     {MeshSlot(unclipped), plain.depth.pipeline},
                                     {MeshSlot(clipped), clip.projection[0].pipeline},
                                     {MeshSlot(unclipped), plain.projection[0].pipeline}};
    // Each loop issues its draws by pipeline: compare as sets.
    auto order = [](const DrawnCaster& a, const DrawnCaster& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.pipeline < b.pipeline;
    };
    std::sort(want.begin(), want.end(), order);
    std::sort(gDrawn.begin(), gDrawn.end(), order);
    // Fatal on a mismatch, since the loop indexes both lists by the size of one.
    ASSERT_EQ(gDrawn.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(gDrawn[k].mesh, want[k].mesh) << k;
        EXPECT_EQ(gDrawn[k].pipeline, want[k].pipeline) << k;
    }
    EXPECT_NEAR(gPassCameraPosition.y, -5, 1e-4); // the projection was drawn from the reflected eye
    // Back to 0, or the ordinary pass below would still be drawing for the mirror.
    EXPECT_EQ(ShadowMirrorTarget(), 0);
    EXPECT_EQ(Record(below).shownInstanceCount, 1); // culled for the pass only

    gDrawn.clear();
    ShadowMapSpotPassRender(slot);
    int unlistedDraws = 0;
    for (const DrawnCaster& d : gDrawn)
        unlistedDraws += d.mesh == MeshSlot(unlisted);
    // One depth draw and one projection draw for the single spot map: the mirror's list has no say
    // in the camera's own pass.
    EXPECT_EQ(unlistedDraws, 2);
    EXPECT_NEAR(gPassCameraPosition.y, 5, 1e-4);
    ShadowObserversSet(nullptr, nullptr);
    iShadowMapSpotDestroy();
    iCameraDestroy(camera);
}

struct BlurCase {
    int passes;
    float radius;
    int wantPasses, wantRadius;
};

TEST_F(PlanarMirrorsTest, TheThicknessBlurClampsItsPassesAndTruncatesItsRadius) {
    // Passes have a floor of 1, so 0 and -3 both give 1. The radius is cut, not rounded (4.9 gives
    // 4), and is not clamped, so -1 stays -1.
    for (BlurCase c : {BlurCase{0, 2.7f, 1, 2}, {-3, -1.0f, 1, -1}, {3, 4.9f, 3, 4}}) {
        iSubSurfaceThicknessMapBlurSet(c.passes, c.radius);
        EXPECT_EQ(gSubSurfaceThicknessMap.blurPassCount, c.wantPasses) << c.passes;
        EXPECT_EQ(gSubSurfaceThicknessMap.blurRadius, c.wantRadius) << c.radius;
    }
    // The last case left 3 passes and radius 4, so the defaults of 2 and 0 can only come from the
    // release.
    SubSurfaceThicknessMapRelease();
    EXPECT_EQ(gSubSurfaceThicknessMap.blurPassCount, 2);
    EXPECT_EQ(gSubSurfaceThicknessMap.blurRadius, 0);
}

// A resize keeps the new size (the release before it puts back 800 x 600), and the blur settings.
TEST_F(PlanarMirrorsTest, TheThicknessMapResizesToTheNewDisplaySize) {
    MD5MESH* source = Quad();
    // Making a sub-surface object is what creates the map, at the display's size.
    ASSERT_NE(iMeshSubSurfaceObjectFromMeshCreate(source, nullptr), nullptr);
    ASSERT_TRUE(gSubSurfaceThicknessMapCreated);
    EXPECT_EQ(gSubSurfaceThicknessMap.width, gDisplayWidth);
    // Both settings differ from the released defaults of 2 and 0, so losing them in the resize
    // would show.
    iSubSurfaceThicknessMapBlurSet(3, 2);
    SubSurfaceThicknessMapResize(1920, 1080);
    const SubSurfaceThicknessMapRecord& r = gSubSurfaceThicknessMap;
    EXPECT_EQ(r.width, 1920);
    EXPECT_EQ(r.height, 1080);
    EXPECT_EQ(r.thicknessTarget.textureDesc.Width, 1920u);
    // The half-size target follows the new size: 1920 / 2 = 960 and 1080 / 2 = 540.
    EXPECT_EQ(r.halfSizeTarget.textureDesc.Width, 960u);
    EXPECT_EQ(r.halfSizeTarget.textureDesc.Height, 540u);
    EXPECT_EQ(r.blurPassCount, 3);
    EXPECT_EQ(r.blurRadius, 2);
    EXPECT_NE(r.sampler, nullptr);
}

} // namespace
