/*
 * Checks mesh raycasts, the triangle search beneath them, and the building of a picking ray from a
 * mouse position and a camera view. The raycast tests fire along +z at quads of known depth, so
 * hit point, distance and texture coordinates can be worked out by hand. The ray is taken in the
 * mesh's own space, and the hit point is then placed by the location and orientation of the mesh
 * or imposter. The picking ray tests need no engine, since MeshPickRayBuild gets its view,
 * matrices and mouse position as arguments.
 */
#include "mesh/mesh_picking.h"
#include "mesh_fixture.h"

namespace {

using meshtest::Face;
using meshtest::MeshTest;
using meshtest::Vertex;

// Two quads facing the ray along +z: one at z = 6, one at z = 4 (listed second).
class RaycastTest : public MeshTest {
  protected:
    // The nearer quad is listed last, so a search that stopped at its first hit would wrongly
    // report z = 6.
    void SetUp() override {
        MeshTest::SetUp();
        MESHVERTEX v[8] = {Vertex(-1, -1, 6, 0, 0), Vertex(-1, 1, 6, 0, 1),  Vertex(1, 1, 6, 1, 1),
                           Vertex(1, -1, 6, 1, 0),  Vertex(-1, -1, 4, 0, 0), Vertex(-1, 1, 4, 0, 1),
                           Vertex(1, 1, 4, 1, 1),   Vertex(1, -1, 4, 1, 0)};
        MESHFACE f[4] = {Face(0, 1, 2), Face(0, 2, 3), Face(4, 5, 6), Face(4, 6, 7)};
        mesh_ = iMeshFromBuffersCreate(v, 8, f, 4, false, false, false, 1, 1, true);
    }
    MD5MESH* mesh_ = nullptr;
    // Off the quads' shared diagonal y = x, so the ray crosses just one triangle of each quad.
    D3DXVECTOR3 origin_{0.5f, 0.25f, 0};
    // The identity rotation, which leaves the ray pointing along +z.
    D3DXQUATERNION forward_{0, 0, 0, 1};
};

TEST_F(RaycastTest, TheNearestHitWithinTheLengthWins) {
    D3DXVECTOR3 hit(9, 9, 9), normal(9, 9, 9);
    D3DXVECTOR2 uv(9, 9);
    // Values no hit could give, so an output that a miss has touched would show.
    float distance = -1;
    // A length of 3.5 ends short of the nearer quad at z = 4.
    EXPECT_FALSE(iMeshRaycast(mesh_, &origin_, &forward_, 3.5f, &hit, &normal, distance, false));
    EXPECT_EQ(distance, -1);
    EXPECT_EQ(hit, D3DXVECTOR3(9, 9, 9));
    ASSERT_TRUE(iMeshRaycastEx(mesh_, &origin_, &forward_, 5.0f, &hit, &normal, &uv, distance, false));
    EXPECT_FLOAT_EQ(distance, 4.0f);
    EXPECT_NEAR(hit.z, 4.0f, 1e-5f);
    // The sign is left open; only the axis of the normal is checked.
    EXPECT_NEAR(std::fabs(normal.z), 1.0f, 1e-6f);
    // Across the quad from -1 to 1, u = (0.5 + 1) / 2 = 0.75 and v = (0.25 + 1) / 2 = 0.625.
    EXPECT_NEAR(uv.x, 0.75f, 1e-5f); // barycentric interpolation of the hit face's coordinates
    EXPECT_NEAR(uv.y, 0.625f, 1e-5f);
    ASSERT_TRUE(iMeshRaycast(mesh_, &origin_, &forward_, 100.0f, &hit, &normal, distance, false));
    EXPECT_FLOAT_EQ(distance, 4.0f);

    // A miss on a mesh with faces writes (0, 0) into the coordinate and nothing else.
    D3DXVECTOR3 away(50, 50, 0);
    distance = -1;
    EXPECT_FALSE(iMeshRaycastEx(mesh_, &away, &forward_, 100, &hit, &normal, &uv, distance, false));
    EXPECT_EQ(uv, D3DXVECTOR2(0, 0));
    EXPECT_EQ(distance, -1);
}

TEST_F(RaycastTest, TheHitPointIsTurnedAndMovedButNotScaled) {
    D3DXVECTOR3 at(10, 0, 0), hit;
    D3DXVECTOR3 normal;
    float distance = 0;
    iMeshLocationSet(mesh_, &at, false);
    iMeshScaleSet(mesh_, 2.0f, false);
    iMeshEulerOrientationSet(mesh_, 0, 180, 0, false);
    ASSERT_TRUE(iMeshRaycast(mesh_, &origin_, &forward_, 100, &hit, &normal, distance, false));
    // The model space hit (0.5, 0.25, 4) turned 180 degrees about y is (-0.5, 0.25, -4), and
    // moving it by 10 gives x = 9.5. Had the scale of 2 been applied, x would be 9 and z would be
    // -8.
    EXPECT_NEAR(hit.x, 10 - 0.5f, 1e-5f);
    EXPECT_NEAR(hit.z, -4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(distance, 4.0f);
}

TEST_F(RaycastTest, ImposterRaycastsUseTheImpostersPlacementAndTheIndexRule) {
    D3DXVECTOR3 hit, normal;
    float distance = 0;
    // Without imposters even index 0 is refused; with one imposter index 0 works and index 1 is
    // out of range.
    EXPECT_FALSE(iMeshImposterRaycast(mesh_, 0, &origin_, &forward_, 100, &hit, &normal, distance, false));
    iMeshImpostersCreate(mesh_, 1);
    D3DXVECTOR3 at(0, 100, 0);
    iMeshImposterLocationSet(mesh_, 0, &at, false);
    ASSERT_TRUE(iMeshImposterRaycast(mesh_, 0, &origin_, &forward_, 100, &hit, &normal, distance, false));
    EXPECT_NEAR(hit.y, 100.25f, 1e-5f);
    EXPECT_FALSE(iMeshImposterRaycast(mesh_, 1, &origin_, &forward_, 100, &hit, &normal, distance, false));
}

TEST_F(MeshTest, EqualDistancesReportTheFirstFaceAndBadIndicesAreSkipped) {
    MESHVERTEX v[3] = {Vertex(-1, -1, 2, 0, 0), Vertex(-1, 3, 2, 0, 1), Vertex(3, -1, 2, 1, 0)};
    // Face 0 names vertex 7 of a mesh with three vertices and must be skipped, not read. Faces 1
    // and 2 are the same triangle with opposite winding, both hit at t = 2, and the earlier one is
    // kept.
    MESHFACE f[3] = {Face(0, 1, 7), Face(0, 2, 1), Face(0, 1, 2)};
    MD5MESH* mesh = iMeshFromBuffersCreate(v, 3, f, 3, false, false, false, 1, 1, false);
    const MeshRecord& m = Record(mesh);
    const MeshRayHit hit = MeshRayTrianglesNearest(m, m.vertices, {0, 0, 0}, {0, 0, 1}, 100, true);
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.face, 1);
    EXPECT_FLOAT_EQ(hit.t, 2.0f);
}

TEST_F(MeshTest, PickingNeedsACameraAndAShownInstance) {
    MD5MESH* mesh = Quad(5);
    D3DXVECTOR3 hit;
    float distance;
    EXPECT_FALSE(iMeshPicked(mesh, nullptr, &hit, &distance));
    iMeshShow(mesh, false);
    // The mesh is shown now, so the missing camera is reason enough to refuse.
    EXPECT_FALSE(iMeshPicked(mesh, nullptr, &hit, &distance));
    EXPECT_FALSE(iMeshImposterPicked(mesh, 0, ke2::HandleFromSlot<CAMERA>(1), &hit, &distance));
}

// The picking ray of a camera at the origin looking along +z, 800 x 600, 90 degrees vertically.
class PickRayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Elements 0, 2 and 3 of the viewport are its left edge, width and height in pixels.
        view_.viewport[2] = 800;
        view_.viewport[3] = 600;
        view_.viewport[5] = 1;
        // Given in degrees here but in radians to the projection below; the two must describe the
        // same angle.
        view_.fieldOfView = 90;
        D3DXMatrixIdentity(&view_.view);
        D3DXMatrixPerspectiveFovLH(&view_.projection, static_cast<float>(M_PI / 2), 800.0f / 600.0f, 1, 100);
        D3DXMatrixIdentity(&world_);
    }
    CameraPickView view_;
    D3DXMATRIX world_;
};

TEST_F(PickRayTest, TheCentreOfThePerspectiveViewLooksDownTheViewAxis) {
    D3DXVECTOR3 origin, direction;
    ASSERT_TRUE(MeshPickRayBuild(view_, world_, 400, 300, 0.5f, 0.5f, 800, 600, &origin, &direction));
    EXPECT_EQ(origin, D3DXVECTOR3(0, 0, 0));
    EXPECT_NEAR(direction.x, 0, 1e-6f);
    EXPECT_NEAR(direction.y, 0, 1e-6f);
    EXPECT_NEAR(direction.z, 1, 1e-6f); // not normalised: t is the depth along the view axis
    // The top edge of the view: 45 degrees up, so the ray climbs one unit per unit of depth.
    ASSERT_TRUE(MeshPickRayBuild(view_, world_, 400, 0, 0.5f, 0.01f, 800, 600, &origin, &direction));
    EXPECT_NEAR(direction.y, 1, 1e-5f);
    EXPECT_NEAR(direction.z, 1, 1e-6f);
    // A mesh moved by (0, 0, 5): the ray comes in its model space.
    D3DXMatrixTranslation(&world_, 0, 0, 5);
    ASSERT_TRUE(MeshPickRayBuild(view_, world_, 400, 300, 0.5f, 0.5f, 800, 600, &origin, &direction));
    EXPECT_NEAR(origin.z, -5, 1e-5f);
}

TEST_F(PickRayTest, TheMouseMustLieStrictlyInsideTheViewport) {
    D3DXVECTOR3 origin, direction;
    view_.viewport[0] = 400; // right half
    view_.viewport[2] = 400;
    // Normalised 0.5 is exactly the left edge of the right half, and an edge counts as outside.
    EXPECT_FALSE(MeshPickRayBuild(view_, world_, 400, 300, 0.5f, 0.5f, 800, 600, &origin, &direction));
    // Pixel 799 lies inside, so it is the normalised 1.0 on the right edge that refuses the ray.
    EXPECT_FALSE(MeshPickRayBuild(view_, world_, 799, 300, 1.0f, 0.5f, 800, 600, &origin, &direction));
    EXPECT_TRUE(MeshPickRayBuild(view_, world_, 600, 300, 0.75f, 0.5f, 800, 600, &origin, &direction));
    EXPECT_NEAR(direction.x, 0, 1e-6f); // the centre of that viewport
}

TEST_F(PickRayTest, AnOrthographicCameraUnprojectsANormalisedRay) {
    // A negative field of view selects the orthographic path.
    view_.fieldOfView = -1;
    D3DXMatrixOrthoLH(&view_.projection, 8, 6, 1, 101);
    D3DXVECTOR3 origin, direction;
    ASSERT_TRUE(MeshPickRayBuild(view_, world_, 600, 300, 0.75f, 0.5f, 800, 600, &origin, &direction));
    // 8 units over 800 pixels is 100 pixels a unit, so pixel 600, 200 right of the centre, gives x
    // = 2. The ray starts on the near plane at z = 1.
    EXPECT_NEAR(origin.x, 2, 1e-4f);
    EXPECT_NEAR(origin.z, 1, 1e-4f);
    // The near and far planes are 100 apart, so a z of 1 shows that the direction was normalised.
    EXPECT_NEAR(direction.z, 1, 1e-5f);
}

} // namespace
