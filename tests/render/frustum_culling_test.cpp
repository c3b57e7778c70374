// Frustum planes, the sphere test and the per-instance box culling with its reset.
#include "render_fixture.h"

#include "render/camera_record.h"
#include "render/frustum_culling.h"

namespace {

// The identity view-projection: the frustum is the box -1..1 x -1..1 x 0..1.
class FrustumTest : public rendertest::RenderTest {
  protected:
    // Sets the planes directly from an identity matrix, without drawing a frame, so the distances
    // in the tests can be worked out by hand.
    void SetUp() override {
        RenderTest::SetUp();
        camera_ = iCameraCreate(0, 0, 1, 1);
        ASSERT_NE(camera_, nullptr);
        D3DXMATRIX identity{};
        identity._11 = identity._22 = identity._33 = identity._44 = 1;
        CameraFrustumPlanesUpdate(&identity, Slot());
    }
    // A camera handle is its slot number carried in a pointer, so it is converted and never
    // dereferenced.
    int Slot() const { return static_cast<int>(reinterpret_cast<intptr_t>(camera_)); }
    // Each bit of the corner number picks low or high on one axis: bit 0 for x, bit 1 for y, bit 2
    // for z. Corner 5 is therefore (hi.x, lo.y, hi.z).
    static void Box(D3DXVECTOR3 corners[8], D3DXVECTOR3 lo, D3DXVECTOR3 hi) {
        for (int k = 0; k < 8; ++k)
            corners[k] = {k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
    }
    CAMERA* camera_ = nullptr;
};

TEST_F(FrustumTest, PlanesAreNormalisedAndTheSphereTestIsStrict) {
    const D3DXPLANE& left = gCameraTable.Slot(Slot()).frustumPlanes[0];
    // The left plane is x + 1 = 0 with its normal pointing into the view, so points outside have a
    // negative distance.
    EXPECT_EQ(left, D3DXPLANE(1, 0, 0, 1));
    D3DXVECTOR3 touching{-3, 0, 0.5f}; // distance -2 from the left plane
    // A sphere is rejected when its distance is below minus the radius: -2 is not below -2, but it
    // is below -1.999.
    EXPECT_TRUE(iCameraFrustumCheck(camera_, &touching, 2.0f));
    EXPECT_FALSE(iCameraFrustumCheck(camera_, &touching, 1.999f));
    // A camera never drawn: every plane component 1, so the origin passes.
    D3DXVECTOR3 origin{0, 0, 0};
    EXPECT_TRUE(iCameraFrustumCheck(nullptr, &origin, 0));
    // Handles past the end of the table and below zero are answered with false.
    EXPECT_FALSE(iCameraFrustumCheck(reinterpret_cast<CAMERA*>(intptr_t(100000)), &origin, 0));
    EXPECT_FALSE(iCameraFrustumCheck(reinterpret_cast<CAMERA*>(intptr_t(-1)), &origin, 0));
}

TEST_F(FrustumTest, ABoxIsCulledOnlyWhenAllItsCornersAreOutsideOnePlane) {
    // The margin case repeats the left box: its nearest corners are 2 outside the plane, and a
    // margin of 2 keeps it. The floor and the bar have no corner inside the view, yet they stay
    // because their corners lie beyond different planes.
    const struct {
        const char* name;
        D3DXVECTOR3 lo, hi;
        float margin;
        bool culled;
    } cases[] = {
        {"inside", {-0.5f, -0.5f, 0.2f}, {0.5f, 0.5f, 0.8f}, 0, false},
        {"left of the view", {-5, -0.5f, 0.2f}, {-3, 0.5f, 0.8f}, 0, true},
        {"behind the camera", {-0.5f, -0.5f, -3}, {0.5f, 0.5f, -1}, 0, true},
        {"within the margin", {-5, -0.5f, 0.2f}, {-3, 0.5f, 0.8f}, 2, false},
        {"a floor around the camera", {-100, -0.5f, -100}, {100, -0.4f, 100}, 0, false},
        {"a thin bar across the view", {-5, 0, 0.5f}, {5, 0.01f, 0.51f}, 0, false},
    };
    const D3DXPLANE* planes = gCameraTable.Slot(Slot()).frustumPlanes;
    for (const auto& c : cases) {
        D3DXVECTOR3 corners[8];
        Box(corners, c.lo, c.hi);
        EXPECT_EQ(BoxOutsideFrustum(planes, corners, c.margin), c.culled) << c.name;
    }
}

TEST_F(FrustumTest, CulledInstancesLeaveTheDrawForOnePassOnly) {
    MD5MESH* quad = Quad();
    iMeshImpostersCreate(quad, 4);
    MeshRecord& m = Record(quad);
    MeshRecord& box = gMeshTable.Slot(m.boundingBoxMesh);
    // The quad itself is instance 0 and the four imposters are instances 1 to 4. The bounding box
    // mesh holds a matching instance for each.
    ASSERT_EQ(m.instanceCount, 5);
    ASSERT_EQ(box.instances.size(), 5u);
    // Instances 0..2 shown; 1 and 2 (and the hidden 4) outside the view.
    m.shownInstanceCount = 3;
    // Instance 4 is outside but already hidden, so it must not be subtracted as well: 3 shown
    // minus instances 1 and 2 leaves 1.
    for (int i = 0; i < 5; ++i) {
        m.instances[i].shown = i < 3;
        m.instances[i].aabbAutoCull = 1;
        const bool outside = i == 1 || i == 2 || i == 4;
        Box(box.instances[i].aabbCorners, {outside ? 10.0f : 0, 0, 0.5f},
            {outside ? 11.0f : 0.1f, 0.1f, 0.6f});
    }
    MeshInstancesFrustumCull(Slot());
    EXPECT_EQ(m.shownInstanceCount, 1);
    MeshInstancesFrustumCull(Slot()); // a second pass before the reset changes nothing
    EXPECT_EQ(m.shownInstanceCount, 1);
    EXPECT_FALSE(iMeshIsCulled(quad)); // only the scene pass keeps its result for the queries
    // Gives the culled instances back to the shown count, so the next pass starts from 3 again.
    MeshInstancesCullReset();
    EXPECT_EQ(m.shownInstanceCount, 3);
    for (const MeshInstanceState& inst : m.instances)
        EXPECT_FALSE(inst.culled);

    // This pass culls the same way, but its result outlives the reset and answers the two queries
    // below.
    CameraMeshesFrustumCull(Slot());
    MeshInstancesCullReset();
    EXPECT_FALSE(iMeshIsCulled(quad));
    EXPECT_TRUE(iMeshImposterIsCulled(quad, 0)); // instance 1
    EXPECT_EQ(m.shownInstanceCount, 3);
}

TEST_F(FrustumTest, SpritesSkiesAndBoxMeshesAreNeverCulled) {
    MD5MESH* quad = Quad();
    MeshRecord& m = Record(quad);
    MeshRecord& box = gMeshTable.Slot(m.boundingBoxMesh);
    m.instances[0].shown = 1;
    m.instances[0].aabbAutoCull = 1;
    m.shownInstanceCount = 1;
    Box(box.instances[0].aabbCorners, {10, 0, 0.5f}, {11, 1, 0.6f});
    // Sets one exempting flag at a time and clears it again, so each flag has to keep the instance
    // on its own.
    for (uint8_t MeshRecord::*flag :
         {&MeshRecord::isSprite, &MeshRecord::isSkyBoxMesh, &MeshRecord::isSkyDomeMesh,
          &MeshRecord::isBoundingBoxMesh, &MeshRecord::subSurfaceObject}) {
        m.*flag = 1;
        MeshInstancesFrustumCull(Slot());
        EXPECT_EQ(m.shownInstanceCount, 1);
        m.*flag = 0;
    }
    // The same instance with no flag set is culled, which proves the box really was outside in the
    // loop above.
    MeshInstancesFrustumCull(Slot());
    EXPECT_EQ(m.shownInstanceCount, 0);
}

} // namespace
