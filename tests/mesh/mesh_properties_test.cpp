/*
 * Drives the exported mesh property calls and reads each result back, either through a matching
 * query or straight from the MeshRecord behind the handle. In that record instance 0 is the mesh
 * itself and imposter k is instance k + 1. PartsTest builds a main mesh with sub-parts to see
 * which calls spread from it; the other cases build their own quads. Most steps start from the
 * state the previous step left, so statements within a test can't be reordered freely.
 */
#include "mesh_fixture.h"

namespace {

using meshtest::MeshTest;

// A main mesh with three sub-parts.
class PartsTest : public MeshTest {
  protected:
    void SetUp() override {
        // The parts are attached in array order, so parts_[i] is also sub-part index i. A failed
        // ASSERT_TRUE leaves SetUp, and googletest then skips the test body, so no test runs on a
        // half-built family.
        MeshTest::SetUp();
        main_ = Quad();
        for (auto*& p : parts_) {
            p = Quad();
            ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main_), MeshSlot(p)));
        }
    }
    MD5MESH* main_ = nullptr;
    MD5MESH* parts_[3] = {};
};

TEST_F(PartsTest, SettersReachTheSubPartsOnlyFromTheMainMeshAndOnlyWhenAsked) {
    D3DXVECTOR3 a(1, 0, 0), b(2, 0, 0), c(3, 0, 0), out;
    // The last argument asks for the sub-parts to be included. With false only the main mesh
    // moves, and the part still reads the origin it was created at.
    iMeshLocationSet(main_, &a, false);
    iMeshLocation(parts_[0], &out);
    EXPECT_EQ(out, D3DXVECTOR3(0, 0, 0));
    iMeshLocationSet(main_, &b, true);
    for (MD5MESH* p : parts_) {
        iMeshLocation(p, &out);
        EXPECT_EQ(out, b);
    }
    // The switch is on here too, but it works downwards only: the sibling and the main mesh both
    // keep b.
    iMeshLocationSet(parts_[1], &c, true); // a sub-part changes alone
    iMeshLocation(parts_[0], &out);
    EXPECT_EQ(out, b);
    iMeshLocation(parts_[1], &out);
    EXPECT_EQ(out, c);
    iMeshLocation(main_, &out);
    EXPECT_EQ(out, b);
    // Calls without a switch always reach the parts.
    iMeshAnimationPauseIgnore(main_, true);
    iMeshClipPlaneEnable(main_, true);
    EXPECT_EQ(Record(parts_[2]).animationPauseIgnore, 1);
    EXPECT_EQ(Record(parts_[2]).clipPlaneEnabled, 1);
    // Switching one part off does not climb to the main mesh, whose own flag stays 1.
    iMeshClipPlaneEnable(parts_[0], false);
    EXPECT_EQ(Record(parts_[0]).clipPlaneEnabled, 0);
    EXPECT_EQ(Record(main_).clipPlaneEnabled, 1);
}

TEST_F(PartsTest, HideAndShowStopBeforeThePartsWhenTheMeshItselfDoesNotChange) {
    // A new quad is hidden, so this gives the family one shown part under a hidden main mesh.
    iMeshShow(parts_[1], false);
    iMeshHide(main_, true); // already hidden: the shown part keeps its state
    EXPECT_TRUE(iMeshIsShown(parts_[1]));
    iMeshShow(main_, true);
    for (MD5MESH* p : parts_)
        EXPECT_TRUE(iMeshIsShown(p));
    // This part went from 0 to 1 through the main mesh, while part 1 was at 1 beforehand and must
    // not reach 2.
    EXPECT_EQ(Record(parts_[0]).shownInstanceCount, 1);
    EXPECT_EQ(Record(parts_[1]).shownInstanceCount, 1); // shown once, counted once
    iMeshHide(parts_[2], false);
    iMeshShow(main_, true); // already shown: part 2 stays hidden
    EXPECT_FALSE(iMeshIsShown(parts_[2]));
}

TEST_F(PartsTest, SubPartQueriesClampTheIndex) {
    EXPECT_EQ(iMeshSubPartCount(main_), 3);
    // Three parts make 0 to 2 the valid range, so 7 becomes 2 and -4 becomes 0. A mesh without
    // parts has nothing to clamp to and answers null even for index 0.
    EXPECT_EQ(iMeshSubPartGet(main_, 7), parts_[2]);
    EXPECT_EQ(iMeshSubPartGet(main_, -4), parts_[0]);
    EXPECT_EQ(iMeshSubPartGet(parts_[0], 0), nullptr);
    EXPECT_EQ(iMeshSubPartCount(parts_[0]), 0);
}

TEST_F(MeshTest, ShownCountsFollowCullingAndTheInstanceCount) {
    MD5MESH* mesh = Quad();
    MeshRecord& m = Record(mesh);
    iMeshShow(mesh, false);
    EXPECT_EQ(m.shownInstanceCount, 1);
    iMeshShow(mesh, false);
    EXPECT_EQ(m.shownInstanceCount, 1);
    // The mesh is shown when its imposters are created, so both join the count at once: 1 + 2 = 3.
    // For a hidden mesh the count stays 0, as the imposter index test shows.
    iMeshImpostersCreate(mesh, 2);
    EXPECT_EQ(m.shownInstanceCount, 3);
    iMeshShow(mesh, false); // the count already equals the instance count
    EXPECT_EQ(m.shownInstanceCount, 3);
    m.instances[0].culled = 1; // as the frustum cull leaves it mid-pass, counted out
    m.shownInstanceCount = 2;
    // The hidden instance was already taken off the count, 3 to 2, when it was culled. Hiding must
    // clear its shown flag without subtracting again, which would leave 1 for two imposters still
    // shown.
    iMeshHide(mesh, false);
    EXPECT_FALSE(iMeshIsShown(mesh));
    EXPECT_EQ(m.shownInstanceCount, 2);
}

TEST_F(MeshTest, TransformSettersKeepThePreviousValues) {
    MD5MESH* mesh = Quad();
    D3DXVECTOR3 a(1, 0, 0), b(2, 0, 0);
    iMeshLocationSet(mesh, &a, false);
    iMeshLocationSet(mesh, &b, false);
    // A live view of the mesh's own instance: the later expectations read through it after each
    // setter. It stays valid because no imposters are added in this test.
    const MeshInstanceState& i = Record(mesh).instances[0];
    EXPECT_EQ(i.previousLocation, a);
    EXPECT_EQ(i.location, b);
    D3DXQUATERNION q(0, 0, 0, 2); // stored as given, not normalised
    iMeshEulerOrientationSet(mesh, 0, 90, 0, false);
    // Copied by value, because the next setter overwrites the orientation that i refers to.
    const D3DXQUATERNION turned = i.orientation;
    iMeshOrientationSet(mesh, &q, false);
    EXPECT_EQ(i.previousOrientation, turned);
    EXPECT_EQ(i.orientation, q);
    D3DXQUATERNION expected;
    iQuaternionFromEulerAngles(&expected, 0, 90, 0);
    EXPECT_EQ(turned, expected);
    D3DXVECTOR3 s(1, 3, 3);
    iMeshScaleSet(mesh, &s, false);
    // The single-number overload writes the same factor to all three components, and the vector
    // set before it becomes the previous scale.
    iMeshScaleSet(mesh, 0.5f, false);
    EXPECT_EQ(i.previousScale, s);
    EXPECT_EQ(i.scale, D3DXVECTOR3(0.5f, 0.5f, 0.5f));
}

TEST_F(MeshTest, ScaleRescalesTheBoundingSphere) {
    MD5MESH* mesh = Quad();
    const MeshRecord& m = Record(mesh);
    // Taken before any scaling, as the unit for the expectations below. The record's own radius
    // serves as the fixed base, and the scaled one is kept per instance.
    const float r = m.boundingSphereRadius;
    D3DXVECTOR3 s(1, 3, 3), centre;
    iMeshScaleSet(mesh, &s, false);
    // The largest scale component is 3, yet the query answers 6r, so its result is not simply the
    // base radius times that component.
    EXPECT_FLOAT_EQ(iMeshBoundingSphereRadius(mesh), 6 * r);
    iMeshBoundingSphereCentreOriginal(mesh, &centre);
    // The centre follows the scale per component: x is multiplied by 1 and y by 3, which gives 0.5
    // and 1.5.
    EXPECT_EQ(centre, D3DXVECTOR3(0.5f, 1.5f, 0));
    D3DXVECTOR3 negative(-4, -2, -3);
    iMeshScaleSet(mesh, &negative, false);
    // Of -4, -2 and -3 the largest is -2, so the radius becomes -2r. Comparing magnitudes would
    // have picked 4r instead.
    EXPECT_FLOAT_EQ(m.instances[0].boundingSphereRadius, -2 * r); // the largest component, signed
}

TEST_F(MeshTest, SetterClampsAndFlags) {
    MD5MESH* mesh = Quad();
    const MeshInstanceState& i = Record(mesh).instances[0];
    iMeshAABBAutoFrustumCullingEnable(mesh, true, 2.5f, 0.25f, false);
    EXPECT_EQ(i.aabbCullValue, 1.0f);
    EXPECT_EQ(i.aabbCullMargin, 0.25f);
    // Only the upper end is limited: 2.5 was cut to 1 above, but -3 is stored unchanged.
    iMeshAABBAutoFrustumCullingEnable(mesh, true, -3.0f, 0, false);
    EXPECT_EQ(i.aabbCullValue, -3.0f);
    D3DXVECTOR3 rgb(0.5f, 0.2f, 0.1f), out;
    iMeshColorSet(mesh, &rgb, false);
    // The colour is stored with a fourth component, which this call leaves at 1; the query hands
    // back only the first three.
    EXPECT_EQ(i.color, D3DXVECTOR4(0.5f, 0.2f, 0.1f, 1.0f));
    iMeshColor(mesh, &out);
    EXPECT_EQ(out, rgb);
    iMeshShadowMapHaloBiasSet(mesh, 0.3f, false);
    EXPECT_EQ(i.maskValues.z, 0.3f);
    iMeshGlowEnable(mesh, true, false);
    iMeshCameraMotionBlurMaskEnable(mesh, false, false);
    EXPECT_EQ(i.glow, 1);
    EXPECT_EQ(i.motionBlurMask, 0);
    // Starting at -1 makes an output that was never written visible.
    int l[4] = {-1, -1, -1, -1};
    iMeshClosetPointLights(mesh, l[0], l[1], l[2], l[3]);
    EXPECT_EQ(l[3], 3);
}

TEST_F(MeshTest, CameraFlagsIgnoreHandlesOutsideTheCameraTable) {
    MD5MESH* mesh = Quad();
    MeshRecord& m = Record(mesh);
    // The handle's slot number is the index into the flag table, and 0 there means the mesh is not
    // drawn in that camera.
    iMeshAllowRenderInCameraSet(mesh, ke2::HandleFromSlot<CAMERA>(3), false, false);
    EXPECT_EQ(m.cameraRenderFlags[3], 0);
    const size_t n = m.cameraRenderFlags.size();
    // Slot n is one past the last entry and -2 lies before the first. Both calls must neither
    // write nor grow the table.
    iMeshAllowRenderInCameraSet(mesh, ke2::HandleFromSlot<CAMERA>(static_cast<int>(n)), false, false);
    iMeshAllowRenderInCameraSet(mesh, ke2::HandleFromSlot<CAMERA>(-2), false, false);
    EXPECT_EQ(m.cameraRenderFlags.size(), n);
    iMeshPreventRenderInAllCameraSet(mesh, false); // no live camera: nothing changes
    EXPECT_EQ(m.cameraRenderFlags[1], 1);
}

TEST_F(MeshTest, HbaoMaskFlagFollowsTheLastMaskedMesh) {
    MD5MESH* a = Quad();
    MD5MESH* b = Quad();
    iMeshCameraHBAOMaskSet(a, ke2::HandleFromSlot<TEXTURE2D>(4), false);
    iMeshCameraHBAOMaskSet(b, ke2::HandleFromSlot<TEXTURE2D>(5), false);
    EXPECT_TRUE(gAnyMeshHbaoMask);
    // Mesh b still has a mask, so clearing one mesh's mask may not clear the shared flag; it falls
    // only when the last one goes.
    iMeshCameraHBAOMaskSet(a, nullptr, false);
    EXPECT_TRUE(gAnyMeshHbaoMask);
    iMeshCameraHBAOMaskSet(b, nullptr, false);
    EXPECT_FALSE(gAnyMeshHbaoMask);
}

TEST_F(MeshTest, ShadowCastingFlags) {
    MD5MESH* mesh = Quad();
    const MeshRecord& m = Record(mesh);
    // The map index is clamped, not rejected: 9 lands on point map 3, and -2 below lands on spot
    // map 0.
    iMeshShadowMapPointEnable(mesh, 9, true, false);
    EXPECT_EQ(m.castsPointShadow[3], 1);
    iMeshShadowMapSpotEnable(mesh, -2, true, false);
    EXPECT_EQ(m.castsSpotShadow[0], 1);
    // Spot map 0 was the only one on, so the "any" flag falls with it, while the bound flag waits
    // for the point maps as well.
    iMeshShadowMapSpotEnable(mesh, 0, false, false);
    EXPECT_EQ(m.castsAnySpotShadow, 0);
    EXPECT_EQ(m.shadowMapBound, 1); // point map 3 still casts
    iMeshShadowMapPointEnable(mesh, 3, false, false);
    EXPECT_EQ(m.castsAnyPointShadow, 0);
    EXPECT_EQ(m.shadowMapBound, 0);

    iMeshShadowMapCascadeEnable(mesh, true, false);
    iMeshShadowMapPointEnable(mesh, 0, true, false);
    iMeshShadowMapPointEnable(mesh, 0, false, false);
    // The cascade still casts, so switching the last point map off does not clear the bound flag
    // this time.
    EXPECT_EQ(m.shadowMapBound, 1);
    iMeshShadowMapPointEnable(mesh, 0, true, false);
    iMeshShadowMapCascadeEnable(mesh, false, false);
    EXPECT_EQ(m.shadowMapBound, 0); // cascade off clears it while point map 0 casts

    // Each mode is clamped to its own range: 7 becomes 3 for the cascade but 2 for point maps, and
    // -1 becomes 0 for spot maps.
    iMeshShadowMapCascadeModeSet(mesh, 7, false);
    iMeshShadowMapPointModeSet(mesh, 7, false);
    iMeshShadowMapSpotModeSet(mesh, -1, false);
    EXPECT_EQ(m.cascadeShadowMode, 3);
    EXPECT_EQ(m.pointShadowMode, 2);
    EXPECT_EQ(m.spotShadowMode, 0);

    // A texture handle that names no live texture keeps the old source but stores the threshold.
    iMeshShadowMapTexture2DAlphaSet(mesh, ke2::HandleFromSlot<TEXTURE2D>(900), nullptr, 0.3f, false);
    EXPECT_EQ(m.shadowAlphaTexture, 0);
    EXPECT_FLOAT_EQ(m.shadowAlphaThreshold, 0.3f);
    iMeshShadowMapTexture2DAlphaSet(mesh, ke2::HandleFromSlot<TEXTURE2D>(3), nullptr, 0.3f, false);
    EXPECT_EQ(m.shadowAlphaTexture, 3); // a default texture
    // A null texture makes the whole call do nothing, so 0.9 is not stored. This differs from the
    // dead handle above, which still updates the threshold.
    iMeshShadowMapTexture2DAlphaSet(mesh, nullptr, nullptr, 0.9f, false);
    EXPECT_FLOAT_EQ(m.shadowAlphaThreshold, 0.3f);
}

// Imposters ------------------------------------------------------------------------------------------

TEST_F(MeshTest, TheImposterIndexRule) {
    MD5MESH* mesh = Quad();
    D3DXVECTOR3 at(4, 0, 0), out(7, 7, 7);
    // No imposters: the "> 1" members do nothing, index -1 of the "> 0" members is the mesh itself.
    iMeshImposterLocationSet(mesh, -1, &at, false);
    iMeshLocation(mesh, &out);
    EXPECT_EQ(out, D3DXVECTOR3(0, 0, 0));
    iMeshImposterShow(mesh, -1, false);
    EXPECT_TRUE(iMeshIsShown(mesh));
    iMeshImposterHide(mesh, -1, false);
    EXPECT_FALSE(iMeshIsShown(mesh));
    iMeshImpostersCreate(mesh, 2);
    // With two imposters the usable indices are 0, 1 and -1. Anything else is ignored by setters,
    // while queries answer false or 0 instead of clamping.
    for (int bad : {2, 5, -2, -100}) {
        iMeshImposterLocationSet(mesh, bad, &at, false);
        iMeshImposterShow(mesh, bad, false);
        EXPECT_FALSE(iMeshImposterIsShown(mesh, bad));
        EXPECT_EQ(iMeshImposterBoundingSphereRadius(mesh, bad), 0.0f);
    }
    iMeshImposterLocationSet(mesh, 1, &at, false);
    iMeshImposterLocation(mesh, 1, &out);
    EXPECT_EQ(out, at);
    // Still 0, so the calls with bad indices did not count anything as shown.
    EXPECT_EQ(Record(mesh).shownInstanceCount, 0);
    // The same call did nothing at the top of the test; now that imposters exist, index -1 reaches
    // the mesh itself.
    iMeshImposterLocationSet(mesh, -1, &at, false);
    iMeshLocation(mesh, &out);
    EXPECT_EQ(out, at);
}

TEST_F(MeshTest, ImposterHideWithNoShownCountClearsTheFlagOnly) {
    MD5MESH* mesh = Quad();
    iMeshImpostersCreate(mesh, 2);
    MeshRecord& m = Record(mesh);
    // Instance 1 is imposter 0. Writing the flag directly leaves the count behind at 0, and the
    // hide must not take it to -1.
    m.instances[1].shown = 1; // shown while the count is 0
    iMeshImposterHide(mesh, 0, true);
    EXPECT_FALSE(iMeshImposterIsShown(mesh, 0));
    EXPECT_EQ(m.shownInstanceCount, 0);
}

TEST_F(MeshTest, GroupCullingKeepsTheNearestImpostersInIndexOrderOnTies) {
    MD5MESH* mesh = Quad();
    iMeshImpostersCreate(mesh, 4);
    // All four lie within the range of 10, but the limit of 2 keeps only the pair at distance 3; 5
    // and 9 lose.
    const float xs[4] = {5, 3, 3, 9};
    for (int k = 0; k < 4; ++k) {
        D3DXVECTOR3 at(xs[k], 0, 0);
        iMeshImposterLocationSet(mesh, k, &at, false);
        iMeshImposterShow(mesh, k, false);
    }
    D3DXVECTOR3 origin(0, 0, 0);
    iMeshImposterDistanceBasedGroupAutoCulling(mesh, &origin, 10, 2, false);
    EXPECT_FALSE(iMeshImposterIsShown(mesh, 0));
    EXPECT_TRUE(iMeshImposterIsShown(mesh, 1));
    EXPECT_TRUE(iMeshImposterIsShown(mesh, 2));
    EXPECT_FALSE(iMeshImposterIsShown(mesh, 3));

    iMeshImposterDistanceBasedGroupAutoCulling(mesh, &origin, 10, 0, false);
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(iMeshImposterIsShown(mesh, k));

    // An imposter exactly at the old "visited" distance is visited once, like any other.
    D3DXVECTOR3 far(10000, 0, 0);
    iMeshImposterLocationSet(mesh, 0, &far, false);
    iMeshImposterLocationSet(mesh, 3, &far, false);
    // Culling works both ways: the imposters hidden by the call with limit 0 are shown again once
    // range and limit admit them.
    iMeshImposterDistanceBasedGroupAutoCulling(mesh, &origin, 20000, 4, false);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(iMeshImposterIsShown(mesh, k)) << k;
    // The range is inclusive: imposters 0 and 3 are at distance 0 from this point and pass a range
    // of 0.
    iMeshImposterDistanceBasedGroupAutoCulling(mesh, &far, 0, 4, false); // only those exactly at the point
    EXPECT_TRUE(iMeshImposterIsShown(mesh, 0));
    EXPECT_FALSE(iMeshImposterIsShown(mesh, 1));
    EXPECT_TRUE(iMeshImposterIsShown(mesh, 3));
}

TEST_F(MeshTest, OcclusionQueryReadsZeroUntilEnabled) {
    MD5MESH* mesh = Quad();
    // The value needs more than 32 bits. Once the query is enabled only the low half comes back,
    // 5, and until then the stored result is ignored.
    Record(mesh).occlusionQueryResult = 0x100000005ull;
    EXPECT_EQ(iMeshOcclusionQuery(mesh), 0u);
    iMeshOcclusionQueryEnable(mesh, true);
    EXPECT_EQ(iMeshOcclusionQuery(mesh), 5u);
}

} // namespace
