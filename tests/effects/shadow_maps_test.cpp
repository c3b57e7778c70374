// The shadow-map sets, the camera shadow buffers and texture projection on the recording back end:
// creation clamps and index rules, the shadow switch's targets and flags, the blur setting, the
// pipelines loaded, caster culling, and the projector entries, receivers and pipeline numbering.
#include <set>
#include <string>

#include "core/shader_pipelines.h"
#include "d3dx/d3dx_math.h"
#include "effects/shadow_maps.h"
#include "effects/texture_projection.h"
#include "ke2_camera.h"
#include "ke2_shadows.h"
#include "mesh/mesh_fixture.h"
#include "render/camera_record.h"
#include "render/frustum_culling.h"
#include "render/services.h"
#include "win32/message_box.h"

namespace {

// Drives the public shadow and projection calls, then reads the engine's global tables to see what
// they left behind. The fixture makes one camera on top of the mesh fixture, and its accessors
// look up that camera's record and shadow block again on each use. The shadow-map sets are global
// while buffers and densities belong to the camera, so the order of set creation, shadow switch
// and camera setters decides what a test sees. Tests that create a set destroy it before they end,
// since a create on an existing set changes nothing.
class ShadowMapsTest : public meshtest::MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        camera_ = iCameraCreate(0, 0, 1, 1);
        // A fatal failure here makes gtest skip the test body, so the tests can use the handle
        // without checking it again.
        ASSERT_NE(camera_, nullptr);
    }
    // The CAMERA pointer is a table index in pointer form, not an address, so it must be cast back
    // and never dereferenced.
    int Camera() const { return int(reinterpret_cast<intptr_t>(camera_)); }
    CameraRecord& Cam() { return gCameraTable.Slot(Camera()); }
    CameraShadowBlock& Block() { return Cam().shadow; }
    // Returns 0 when the target has no texture, so a description left from an earlier texture
    // can't pass for a live one.
    static UINT Width(const RenderTargetRecord& r) { return r.texture ? r.textureDesc.Width : 0; }
    CAMERA* camera_ = nullptr;
};

TEST_F(ShadowMapsTest, EverySetClampsItsCountAndSizes) {
    struct Case {
        int count, sizeType, wantCount, wantSize;
    };
    // Each row gives count and size type, then the results: count is held to 1..4, and the three
    // sizes fit 128 doubled once per step, so type 3 gives 128 * 8 = 1024. Type -1 lands on the
    // smallest size and 9 on 8192.
    for (const Case& c : {Case{9, 9, 4, 8192}, Case{0, -1, 1, 128}, Case{2, 3, 2, 1024}}) {
        iShadowMapCascadeCreate(c.count, c.sizeType);
        EXPECT_EQ(gShadowMapCascade.count, c.wantCount);
        EXPECT_EQ(gShadowMapCascade.size[0], c.wantSize);
        iShadowMapCascadeCreate(1, 0); // a second create changes nothing
        EXPECT_EQ(gShadowMapCascade.count, c.wantCount);
        iShadowMapCascadeDestroy();
        EXPECT_FALSE(gShadowMapCascade.created);
    }

    // The second size is larger than the first and comes down to 512, while the third is already
    // smaller and stays at 256.
    int sizes[3] = {512, 1024, 256};
    iShadowMapPointCreate(3, sizes);
    EXPECT_EQ(gShadowMapPoint.count, 3);
    EXPECT_EQ(sizes[1], 512); // the caller's array is lowered too
    EXPECT_EQ(gShadowMapPoint.sizes[1], 512);
    EXPECT_EQ(gShadowMapPoint.sizes[2], 256);
    iShadowMapPointDestroy();
    // A null array is 1024 each; sizes are kept to 1..8192; the count to 1..4.
    iShadowMapPointCreate(9, nullptr);
    EXPECT_EQ(gShadowMapPoint.count, 4);
    EXPECT_EQ(gShadowMapPoint.sizes[3], 1024);
    iShadowMapPointDestroy();
    // Both arguments are below range: count 0 becomes 1, so one array element is enough, and size
    // -5 becomes 1.
    int bad[1] = {-5};
    iShadowMapSpotCreate(0, bad);
    EXPECT_EQ(gShadowMapSpot.count, 1);
    EXPECT_EQ(gShadowMapSpot.sizes[0], 1);
    iShadowMapSpotDestroy();
}

TEST_F(ShadowMapsTest, PointSettersIgnoreAMapPastTheCountWhereSpotSettersClampIt) {
    int sizes[2] = {64, 64};
    iShadowMapPointCreate(2, sizes);
    iShadowMapSpotCreate(2, sizes);
    CameraShadowBuffersSet(Camera(), true);
    // With two maps, index 5 is dropped, so map 1 keeps its bias of 0.1. A negative index isn't
    // dropped: -2 becomes map 0, which takes the 3.0.
    iShadowMapPointBiasSet(5, 9.0f);
    iShadowMapPointBiasSet(-2, 3.0f);
    EXPECT_FLOAT_EQ(gShadowMapPoint.casterPixelConstants.bias[0], 3.0f);
    EXPECT_FLOAT_EQ(gShadowMapPoint.casterPixelConstants.bias[1], 0.1f);
    // Index 7 is past the two point maps, so the last one keeps 0.35. The same index on the spot
    // setter below becomes 1 and writes 0.9 there.
    iCameraShadowMapPointDensitySet(camera_, 7, 0.9f);
    EXPECT_FLOAT_EQ(Block().pointDensity[1], 0.35f);
    iCameraShadowMapSpotDensitySet(camera_, 7, 0.9f);
    EXPECT_FLOAT_EQ(Block().spotDensity[1], 0.9f);
    // The cone angle is held to 1..90, checked once from below and once from above.
    iCameraShadowMapSpotConeAngleSet(camera_, 0, 0.5f);
    EXPECT_FLOAT_EQ(Block().spotConeAngle[0], 1.0f);
    iCameraShadowMapSpotConeAngleSet(camera_, 0, 120.0f);
    EXPECT_FLOAT_EQ(Block().spotConeAngle[0], 90.0f);
    iCameraShadowMapPointActiveCount(camera_, 9);
    EXPECT_EQ(Block().pointActiveCount, 2);
    iShadowMapPointDestroy();
    // The active count is limited by the set's own count, 9 becoming 2 above. With the set gone
    // the call returns without writing, so the 2 remains.
    iCameraShadowMapPointActiveCount(camera_, 1); // no set: nothing
    EXPECT_EQ(Block().pointActiveCount, 2);
    iShadowMapSpotDestroy();
}

TEST_F(ShadowMapsTest, CascadeCameraSettersClampIndexAndValues) {
    iShadowMapCascadeCreate(2, 0);
    // Index 7 becomes 1, the last of the two cascades, and the extent and depth are stored there
    // unchanged.
    iShadowMapCascadeConfigureSet(camera_, 7, 12, 34);
    EXPECT_FLOAT_EQ(Block().cascadeExtent[1], 12);
    EXPECT_FLOAT_EQ(Block().cascadeDepth[1], 34);
    // Scale and distance have lower limits, so 0.5 rises to 1 and 10 rises to 80. The height of 20
    // is kept as given.
    iCameraShadowMapCascadeAutoManagerSet(camera_, 0.5f, 10, 20);
    EXPECT_FLOAT_EQ(Block().cascadeAutoScale, 1.0f);
    EXPECT_FLOAT_EQ(Block().cascadeAutoDistance, 80.0f);
    EXPECT_FLOAT_EQ(Block().cascadeAutoHeight, 20.0f);
    iCameraShadowMapCascadeDensitySet(camera_, 3);
    EXPECT_FLOAT_EQ(Block().cascadeDensity, 1.0f);
    iShadowMapCascadeDestroy();
}

TEST_F(ShadowMapsTest, TheShadowSwitchMakesAndReleasesTheCameraBuffers) {
    const UINT w = UINT(Cam().viewport.Width);
    // No set yet: a camera-size white shadow buffer, 128 point and spot targets, nothing else.
    CameraShadowBuffersSet(Camera(), true);
    EXPECT_EQ(Width(Block().cascadeProjection), w);
    EXPECT_EQ(Width(Block().pointProjection), 128u);
    EXPECT_EQ(Block().shadowDepth.texture, nullptr);
    EXPECT_EQ(Block().shadowMergeTarget.texture, nullptr);
    EXPECT_FALSE(Block().cascadeBuffersCreated);

    iShadowMapCascadeCreate(1, 0);
    // The switch is already on, but the call has to be repeated: creating the set doesn't give the
    // camera its cascade buffers, and this second call makes them. The merge target is half the
    // camera's width.
    CameraShadowBuffersSet(Camera(), true);
    EXPECT_TRUE(Block().cascadeBuffersCreated && Block().cascadeEnabled);
    EXPECT_EQ(Width(Block().shadowMergeTarget), w / 2);
    EXPECT_NE(Block().shadowBlurBufferA.buffer, nullptr);
    EXPECT_NE(Block().shadowDepth.texture, nullptr);

    // Off: only the 128 x 128 buffer remains and every flag is clear.
    CameraShadowBuffersSet(Camera(), false);
    EXPECT_EQ(Width(Block().cascadeProjection), 128u);
    EXPECT_EQ(Block().shadowDepth.texture, nullptr);
    EXPECT_EQ(Block().pointProjection.texture, nullptr);
    EXPECT_EQ(Block().shadowBlurTargetB.texture, nullptr);
    EXPECT_FALSE(Block().cascadeBuffersCreated || Block().cascadeEnabled || Block().pointEnabled ||
                 Block().spotBuffersCreated);
    iShadowMapCascadeDestroy();
}

TEST_F(ShadowMapsTest, TheBlurSettingAndGridFollowTheCamera) {
    iCameraShadowMapBlurSet(camera_, 5, 5); // no set: nothing
    EXPECT_EQ(Block().shadowBlurPassCount, 2);
    iShadowMapCascadeCreate(1, 0);
    // Zero passes and a radius of 0.3 both come up to 1, so the blur can't be set to nothing while
    // a set exists.
    iCameraShadowMapBlurSet(camera_, 0, 0.3f);
    EXPECT_EQ(Block().shadowBlurPassCount, 1);
    EXPECT_EQ(Block().shadowBlurGrid.radiusX, 1);
    EXPECT_EQ(Block().shadowBlurGrid.radiusY, 1);
    // The viewport is written straight into the record before the switch and the pass run, so both
    // work from 1920 x 1080. The blur grid is half that, 960 x 540. The group counts match one
    // group per 32 pixels rounded up: 960 / 32 = 30, and 540 / 32 = 16.875 becomes 17.
    Cam().viewport.Width = 1920;
    Cam().viewport.Height = 1080;
    CameraShadowBuffersSet(Camera(), true);
    ShadowBufferPassRender(Camera());
    EXPECT_EQ(Block().shadowBlurGrid.groupCountX, 30);
    EXPECT_EQ(Block().shadowBlurGrid.groupCountY, 17);
    EXPECT_EQ(Block().shadowBlurGrid.width, 960);
    EXPECT_EQ(Block().shadowBlurGrid.height, 540);
    iShadowMapCascadeDestroy();
}

TEST_F(ShadowMapsTest, SeventyShadowPipelinesLoadWithEveryNumberedVariantClamped) {
    // A set counts a pipeline shared by several rows once, and ids of 0 are skipped as having no
    // pipeline, so the total is of distinct loaded pipelines.
    std::set<int> pipelines;
    for (const auto& kind : gShadowPipelines)
        for (const ShadowPipelineRows& r : kind) {
            for (const ShadowPipelineId* id :
                 {&r.depth, &r.depthMask, &r.depthAlpha, &r.projectionMask, &r.projectionMaskAlpha})
                if (id->pipeline) pipelines.insert(id->pipeline);
            for (int v = 0; v < 4; ++v)
                for (const ShadowPipelineId* id : {&r.projection[v], &r.projectionAlpha[v]})
                    if (id->pipeline) pipelines.insert(id->pipeline);
        }
    EXPECT_EQ(pipelines.size(), 70u);
    EXPECT_NE(gShadowPipelines[kShadowPoint][1].depthAlpha.geometryShader, 0);
    EXPECT_EQ(gShadowPipelines[kShadowSpot][0].depth.geometryShader, 0);
    // Variant numbers run from 1 to 4, unlike the 0..3 array index used in the loop above.
    EXPECT_EQ(ShadowPipelineVariantClamp(0), 1);
    EXPECT_EQ(ShadowPipelineVariantClamp(5), 4);
}

// A floor far larger than the light's view has no corner inside it but crosses it: it stays. A box
// wholly to one side goes, and the reset brings it back.
TEST_F(ShadowMapsTest, CasterCullingDropsOnlyBoxesWhollyOutsideOnePlane) {
    MD5MESH* floor = Quad();
    iMeshShow(floor, false);
    iMeshShadowMappingAABBAutoFrustumCullingEnable(floor, true, false);
    MeshRecord& m = Record(floor);
    ASSERT_NE(m.boundingBoxMesh, 0);
    MeshRecord& box = gMeshTable.Slot(m.boundingBoxMesh);
    D3DXMATRIX view, projection, vp;
    // The light looks straight down, so up has to be +z; an up vector along y would be parallel to
    // the view direction and give no valid basis. With the 10 x 10 projection the view covers
    // -5..5 in x and z, and y from 9 down to -10.
    D3DXVECTOR3 eye(0, 10, 0), at(0, 0, 0), up(0, 0, 1);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixOrthoLH(&projection, 10, 10, 1, 20);
    D3DXMatrixMultiply(&vp, &view, &projection);
    D3DXPLANE planes[6];
    FrustumPlanesFromMatrix(vp, planes);
    // The bits of k choose the corner: bit 0 picks x, bit 1 y and bit 2 z, so k = 5 is (x1, -1,
    // z1). The corners go into the bounding-box mesh's instance, while the culled flag is read
    // from the floor's own.
    auto corners = [&](float x0, float x1, float z0, float z1) {
        for (int k = 0; k < 8; ++k)
            box.instances[0].aabbCorners[k] = {k & 1 ? x1 : x0, k & 2 ? 1.0f : -1.0f, k & 4 ? z1 : z0};
    };
    corners(-100, 100, -100, 100);
    const int shown = m.shownInstanceCount;
    ShadowCasterInstancesCull(planes);
    EXPECT_FALSE(m.instances[0].culled);
    // All eight corners lie beyond the view's edge at x = 5, so that one plane is enough to drop
    // the box.
    corners(40, 50, -1, 1);
    ShadowCasterInstancesCull(planes);
    EXPECT_TRUE(m.instances[0].culled);
    EXPECT_EQ(m.shownInstanceCount, shown - 1);
    MeshInstancesCullReset();
    EXPECT_FALSE(m.instances[0].culled);
    EXPECT_EQ(m.shownInstanceCount, shown);
}

TEST_F(ShadowMapsTest, ProjectionMembersNumberEveryPairOnce) {
    std::set<int> seen;
    for (int p = 0; p <= 8; ++p)
        for (int c = 0; p + c <= 8; ++c)
            if (p + c >= 1) seen.insert(TextureProjectionMemberNumber(p, c));
    // Pairs with p + c <= 8 number 9 * 10 / 2 = 45, less the empty pair makes 44. With 44 distinct
    // values between 1 and 44 there are no gaps or repeats.
    EXPECT_EQ(seen.size(), 44u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 44);
    // The values fit an order of p alone (1..8), c alone (9..16), then mixed pairs by rising p.
    // For (3, 2) that is 16, plus 7 pairs with p = 1, plus 6 with p = 2, plus 2, which is 31.
    EXPECT_EQ(TextureProjectionMemberNumber(3, 2), 31);
    EXPECT_EQ(TextureProjectionMemberNumber(7, 1), 44);
    EXPECT_EQ(TextureProjectionMemberNumber(0, 1), 9);
    EXPECT_EQ(TextureProjectionMemberNumber(0, 0), 0);
}

TEST_F(ShadowMapsTest, ProjectorsEntriesAndReceivers) {
    // Handles are small table numbers in pointer form, so 3 and 4 can stand for textures that are
    // never loaded; the entry below stores the 3 as it is.
    TEXTURE2D* texture = reinterpret_cast<TEXTURE2D*>(intptr_t(3));
    TEXTURECUBE* cube = reinterpret_cast<TEXTURECUBE*>(intptr_t(4));
    EXPECT_EQ(iTextureProjectionCreate(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(MessageCount("Texture Projection: No Textures Assigned"), 1);
    TEXTUREPROJECTION* p = iTextureProjectionCreate(texture, nullptr, cube);
    ASSERT_NE(p, nullptr);

    MD5MESH* mesh = Quad();
    MeshTextureProjectionBlock& b = Record(mesh).textureProjection;
    // The same projector may be set repeatedly and takes a new entry each time. Entries are
    // numbered from 1, so these eight calls fill 1..8 and the ninth is refused with a message.
    for (int k = 0; k < 8; ++k)
        iMeshTextureProjectionSet(mesh, p);
    EXPECT_EQ(b.entries[1].sourceKind, 0); // the texture, not the cube
    EXPECT_EQ(b.entries[1].texture, 3);
    EXPECT_EQ(MessageCount("MD5MESH: Max Texture Projections Created!"), 0);
    iMeshTextureProjectionSet(mesh, p);
    EXPECT_EQ(MessageCount("MD5MESH: Max Texture Projections Created!"), 1);

    // Setters reach every copy; removing the projector clears the mesh's flags with its entries.
    D3DXVECTOR3 at(1, 2, 3);
    iTextureProjectionLocationSet(p, &at);
    EXPECT_EQ(b.entries[8].location, at);
    iMeshTextureProjectionEnable(mesh, p, true);
    EXPECT_TRUE(b.anyEntryEnabled);
    // One removal frees all eight copies, otherwise hasProjections would still be set.
    iMeshTextureProjectionRemove(mesh, p);
    EXPECT_FALSE(b.anyEntryEnabled);
    EXPECT_FALSE(b.hasProjections);
    iMeshTextureProjectionSet(mesh, p); // a freed entry is taken again
    EXPECT_EQ(b.handles[1], int(reinterpret_cast<intptr_t>(p)));
    iMeshTextureProjectionEnable(mesh, p, true);
    // Destroying also clears the caller's pointer and the mesh's enabled flag. The second destroy
    // therefore gets null and returns false.
    EXPECT_TRUE(iTextureProjectionDestroy(p));
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(b.anyEntryEnabled);
    EXPECT_FALSE(iTextureProjectionDestroy(p));

    iTextureProjectionMeshRecieverAdd(mesh);
    // Adding the mesh twice still needs only one removal to stop it being a receiver.
    iTextureProjectionMeshRecieverAdd(mesh);
    EXPECT_TRUE(b.isReceiver);
    iTextureProjectionMeshRecieverRemove(mesh);
    EXPECT_FALSE(b.isReceiver);
    iTextureProjectionMeshRecieverAdd(mesh);
    MD5MESH* other = Quad();
    iTextureProjectionMeshRecieverRemove(other); // not listed: nothing
    EXPECT_TRUE(b.isReceiver);
    // Two messages were raised on purpose above, so the log is emptied to keep them from later
    // readers.
    win32::MessageBoxLogClear();
}

} // namespace
