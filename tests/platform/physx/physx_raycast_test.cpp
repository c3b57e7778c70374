// Cooking and ray casts: triangle-mesh floors with face and smooth normals on a bent strip,
// single-sided meshes, the closest-shape filters, each shape kind's exact hit, convex hulls.
#include "physx_fixture.h"

#include <cmath>

namespace {

// Rise of the slope per unit of x, about 0.577. The vertex heights and the expected normals both
// derive from it, so the geometry and the checks cannot drift apart.
const NxReal kTan30 = std::tan(30.0f * NxPi / 180.0f);

// Two unit panels along x meeting at x = 0: flat for x < 0, rising 30 degrees for x > 0.
// With split = true the crease vertices are repeated for the second panel, as a mesh with a hard
// edge stores them.
void BentStrip(bool split, std::vector<NxVec3>& points, std::vector<NxU32>& tris) {
    // Vertices run in pairs by x, even index at z = 0 and odd at z = 1, so 2 and 3 are the crease.
    // The split form leaves these six in place and appends 6 and 7, which only the sloped panel
    // uses.
    points = {{-1, 0, 0}, {-1, 0, 1}, {0, 0, 0}, {0, 0, 1}, {1, kTan30, 0}, {1, kTan30, 1}};
    NxU32 c0 = 2, c1 = 3;
    if (split) {
        points.push_back({0, 0, 0});
        points.push_back({0, 0, 1});
        c0 = 6, c1 = 7;
    }
    // The winding makes the faces look up. For face 0 the edges are (0, 0, 1) and (1, 0, 0), whose
    // cross product is (0, 1, 0). Rays from above depend on this, and the order also fixes which
    // face is 0 and which corners u and v run towards.
    tris = {0, 1, 2, 2, 1, 3, c0, c1, 4, 4, c1, 5};
}

NxVec3 Unit(NxVec3 v) {
    v.normalize();
    return v;
}

// Compares each component within an absolute tolerance. A failure is reported at these lines
// rather than at the caller's, so look to the surrounding checks to find which vector was wrong.
void ExpectVec(const NxVec3& a, const NxVec3& b, NxReal tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The direction has unit length, so hit distances are in scene units: from the default height of
// 10, a floor at y = 0 is met at distance 10.
NxRay Down(NxReal x, NxReal z, NxReal y = 10) {
    return NxRay(NxVec3(x, y, z), NxVec3(0, -1, 0));
}

} // namespace

// The parameter goes straight to BentStrip as its split argument, so the same checks run on shared
// and on repeated crease vertices.
class PhysxStrip : public PhysxTest, public ::testing::WithParamInterface<bool> {};

// Both forms must give the same smooth normal. With split vertices, vertex 2 belongs to flat faces
// alone, so averaging by index would give (0, 1, 0) there. The expected tilt appears only if
// vertices at the same position are joined before averaging.
TEST_P(PhysxStrip, SmoothNormalInterpolatesWeldedVertexNormals) {
    std::vector<NxVec3> points;
    std::vector<NxU32> tris;
    BentStrip(GetParam(), points, tris);
    NxTriangleMesh* mesh = CookMesh(points, tris);
    ASSERT_NE(mesh, nullptr);
    NxActor* strip = MeshActor(mesh);
    ASSERT_NE(strip, nullptr);

    // The crease vertex (0, 0, 0) gathers two flat faces of area 1/2 and one sloped face of area
    // tan30/cos30... its area-weighted sum is (-tan30, 3, 0); the far flat vertices keep (0, 1, 0).
    const NxVec3 crease = Unit(NxVec3(-kTan30, 3, 0));
    // (-0.25, 0, 0.1) lies in face 0 at u = 0.1 (towards (-1, 0, 1)) and v = 0.75 (towards the crease).
    const NxVec3 expected = Unit(NxVec3(0, 0.25f, 0) + crease * 0.75f);

    NxRaycastHit hit;
    NxShape* shape = scene->raycastClosestShape(Down(-0.25f, 0.1f), NX_STATIC_SHAPES, hit, 0xffffffff, 25,
                                                NX_RAYCAST_IMPACT | NX_RAYCAST_NORMAL | NX_RAYCAST_DISTANCE);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(&shape->getActor(), strip);
    EXPECT_EQ(hit.faceID, 0u);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
    ExpectVec(hit.worldImpact, NxVec3(-0.25f, 0, 0.1f));
    EXPECT_NEAR(hit.u, 0.1f, 1e-4f);
    EXPECT_NEAR(hit.v, 0.75f, 1e-4f);
    ExpectVec(hit.worldNormal, expected);

    // The same ray again with the face normal requested in place of the smooth one. Both arrive in
    // worldNormal, so the hint flag alone decides which of the two a caller reads.
    ASSERT_NE(scene->raycastClosestShape(Down(-0.25f, 0.1f), NX_STATIC_SHAPES, hit, 0xffffffff, 25,
                                         NX_RAYCAST_IMPACT | NX_RAYCAST_FACE_NORMAL | NX_RAYCAST_DISTANCE),
              nullptr);
    ExpectVec(hit.worldNormal, NxVec3(0, 1, 0));

    // On the slope the face normal leans back by 30 degrees.
    ASSERT_NE(scene->raycastClosestShape(Down(0.5f, 0.5f), NX_STATIC_SHAPES, hit, 0xffffffff, 25,
                                         NX_RAYCAST_FACE_NORMAL),
              nullptr);
    // Normalised, this is (-0.5, 0.866, 0).
    ExpectVec(hit.worldNormal, Unit(NxVec3(-kTan30, 1, 0)));
    // The impact point is read although this query asked for the face normal alone, so the check
    // also requires the impact to be filled in without its own hint. Halfway up the slope the
    // height is about 0.289.
    EXPECT_NEAR(hit.worldImpact.y, 0.5f * kTan30, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Vertices, PhysxStrip, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Split" : "Shared"; });

TEST_F(PhysxTest, MeshActorPoseMovesHitsAndNormals) {
    std::vector<NxVec3> points;
    std::vector<NxU32> tris;
    BentStrip(false, points, tris);
    NxTriangleMesh* mesh = CookMesh(points, tris);
    NxMat34 pose;
    pose.M.rotY(NxPi / 2); // local x becomes world -z, local z becomes world x
    pose.t.set(10, 2, 0);
    MeshActor(mesh, 0, pose);
    // The smooth normal at the point the strip test uses, here in the mesh's own frame, so that
    // any difference in the result comes from the pose.
    const NxVec3 local = Unit(NxVec3(0, 0.25f, 0) + Unit(NxVec3(-kTan30, 3, 0)) * 0.75f);
    NxRaycastHit hit;
    // local (-0.25, 0, 0.1) -> world (10 + 0.1, 2, 0.25)
    ASSERT_NE(
        scene->raycastClosestShape(Down(10.1f, 0.25f), NX_ALL_SHAPES, hit, 0xffffffff, 25, NX_RAYCAST_NORMAL),
        nullptr);
    EXPECT_NEAR(hit.worldImpact.y, 2.0f, 1e-4f);
    // The rotation takes (x, y, z) to (z, y, -x), turning the local normal of about (-0.142,
    // 0.990, 0) into (0, 0.990, 0.142). A normal left in local space would still lean along x and
    // fail.
    ExpectVec(hit.worldNormal, NxVec3(local.z, local.y, -local.x));
}

TEST_F(PhysxTest, TriangleMeshesAreSingleSidedForRaysUnlessDoubleSided) {
    std::vector<NxVec3> points;
    std::vector<NxU32> tris;
    BentStrip(false, points, tris);
    NxTriangleMesh* mesh = CookMesh(points, tris);
    NxActor* single = MeshActor(mesh);
    NxRaycastHit hit;
    // Starts 5 below the flat panel, aimed at its back. The point (-0.5, 0, 0.5) lies on the
    // diagonal between faces 0 and 1, so either may report the hit, but both have the same normal
    // and distance.
    NxRay up(NxVec3(-0.5f, -5, 0.5f), NxVec3(0, 1, 0));
    EXPECT_EQ(scene->raycastClosestShape(up, NX_ALL_SHAPES, hit), nullptr);
    // Removes the actor but not the mesh, which the double-sided actor below uses again. It leaves
    // that actor as the one shape on the ray.
    scene->releaseActor(*single);
    MeshActor(mesh, NX_MESH_DOUBLE_SIDED);
    ASSERT_NE(
        scene->raycastClosestShape(up, NX_ALL_SHAPES, hit, 0xffffffff, NX_MAX_F32, NX_RAYCAST_FACE_NORMAL),
        nullptr);
    ExpectVec(hit.worldNormal, NxVec3(0, -1, 0)); // towards the ray
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
}

TEST_F(PhysxTest, ClosestShapeHonoursDistanceGroupsTypesAndMasks) {
    SharedBitFilter(scene);
    // Three unit cubes stand on the ray's line with tops at 2.5, 0.5 and 5.5, so a ray from y = 10
    // meets them at 7.5, 9.5 and 4.5. The density argument of 0 makes the first two static. The
    // scene is never stepped here, so the dynamic one stays at y = 5.
    NxActor* high = Box(NxVec3(0, 2, 0), NxVec3(0.5f, 0.5f, 0.5f), 0, NxMat33(), 0, MaskBits(2));
    NxActor* low = Box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 0, NxMat33(), 0, MaskBits(4));
    NxActor* body = Box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    // The groups argument of a ray cast is a bit set indexed by group number, so group 3 is
    // selected by 1 << 3. The other two boxes stay in group 0.
    high->getShapes()[0]->setGroup(3);
    NxRaycastHit hit;
    // Writes into the hit captured by reference, so a distance check has to follow directly after
    // the call it belongs to.
    auto first = [&](NxShapesType types, NxU32 groups, NxReal maxDist = 25,
                     const NxGroupsMask* mask = nullptr) -> NxActor* {
        NxShape* s = scene->raycastClosestShape(Down(0, 0), types, hit, groups, maxDist, 0xffffffff, mask);
        return s ? &s->getActor() : nullptr;
    };
    EXPECT_EQ(first(NX_ALL_SHAPES, 0xffffffff), body);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(first(NX_DYNAMIC_SHAPES, 0xffffffff), body);
    EXPECT_EQ(first(NX_STATIC_SHAPES, 0xffffffff), high);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    EXPECT_EQ(first(NX_STATIC_SHAPES, 1u << 0), low); // group 3 left out
    EXPECT_EQ(first(NX_STATIC_SHAPES, 1u << 3), high);
    // The nearest static top is 7.5 away, just past this limit.
    EXPECT_EQ(first(NX_STATIC_SHAPES, 0xffffffff, 7.0f), nullptr);
    NxGroupsMask four = MaskBits(4);
    EXPECT_EQ(first(NX_ALL_SHAPES, 0xffffffff, 25, &four), low); // mask shares a bit with low only
    high->getShapes()[0]->setFlag(NX_SF_DISABLE_RAYCASTING, true);
    EXPECT_EQ(first(NX_STATIC_SHAPES, 0xffffffff), low);

    // Returning false from onHit ends the query. The comma expression counts the hit before the
    // answer is given, so a stopped query still shows one hit.
    struct Count : NxUserRaycastReport {
        int hits = 0;
        bool keepGoing = true;
        bool onHit(const NxRaycastHit&) override { return ++hits, keepGoing; }
    } all;
    // The box must be visible to rays again, or the count below would be 2 instead of 3.
    high->getShapes()[0]->setFlag(NX_SF_DISABLE_RAYCASTING, false);
    EXPECT_EQ(scene->raycastAllShapes(Down(0, 0), all, NX_ALL_SHAPES), 3u);
    all.hits = 0, all.keepGoing = false;
    scene->raycastAllShapes(Down(0, 0), all, NX_ALL_SHAPES);
    EXPECT_EQ(all.hits, 1);
    EXPECT_TRUE(scene->raycastAnyShape(Down(0, 0), NX_STATIC_SHAPES));
    EXPECT_FALSE(scene->raycastAnyShape(NxRay(NxVec3(0, 10, 0), NxVec3(0, 1, 0)), NX_ALL_SHAPES));
    EXPECT_FALSE(
        scene->raycastAnyShape(NxRay(NxVec3(0, 10, 0), NxVec3(0, 0, 0)), NX_ALL_SHAPES)); // no direction
}

TEST_F(PhysxTest, EachShapeKindIsHitExactly) {
    std::vector<NxVec3> cube;
    // The bits of i pick the signs of x, y and z: i = 5 gives (1, -1, 1). The eight values give
    // the corners of a cube of side 2.
    for (int i = 0; i < 8; ++i)
        cube.push_back(NxVec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f));
    cube.push_back(NxVec3(0.1f, 0.2f, 0.3f)); // inside: not on the hull
    NxConvexMeshDesc cd;
    cd.numVertices = NxU32(cube.size());
    cd.pointStrideBytes = 12;
    cd.points = cube.data();
    cd.flags = NX_CF_COMPUTE_CONVEX;
    MemoryWriteBuffer cooked;
    ASSERT_TRUE(NxCookConvexMesh(cd, cooked));
    NxConvexMesh* hull = sdk->createConvexMesh(MemoryReadBuffer(cooked.data, cooked.currentSize));
    ASSERT_NE(hull, nullptr);
    NxConvexMeshDesc back;
    ASSERT_TRUE(hull->saveToDesc(back));
    // Nine points go in and eight come out because the inner one is dropped. Six square faces of
    // two triangles each make 12.
    EXPECT_EQ(back.numVertices, 8u);
    EXPECT_EQ(back.numTriangles, 12u);

    NxSphereShapeDesc sphere;
    sphere.radius = 1;
    NxCapsuleShapeDesc capsule;
    // The height is the distance between the cap centres, so the top lies at 1 + 0.5 = 1.5 and a
    // ray from y = 5 travels 3.5.
    capsule.radius = 0.5f, capsule.height = 2;
    NxBoxShapeDesc box;
    // These are half extents: the top is at y = 2, 3 below a ray from 5, and the front at z = 3, 7
    // from a ray at 10.
    box.dimensions.set(1, 2, 3);
    NxConvexShapeDesc convex;
    convex.meshData = hull;
    NxPlaneShapeDesc plane;
    struct Case {
        NxShapeDesc* shape;
        NxRay ray;
        NxReal distance;
        NxVec3 normal;
    } cases[] = {
        {&sphere, Down(0, 0, 5), 4, {0, 1, 0}},
        {&sphere, NxRay(NxVec3(5, 0, 0), NxVec3(-1, 0, 0)), 4, {1, 0, 0}},
        {&capsule, Down(0, 0, 5), 3.5f, {0, 1, 0}},
        {&capsule, NxRay(NxVec3(5, 0.5f, 0), NxVec3(-1, 0, 0)), 4.5f, {1, 0, 0}},
        {&box, NxRay(NxVec3(0, 0, 10), NxVec3(0, 0, -1)), 7, {0, 0, 1}},
        {&box, Down(0.5f, 0.5f, 5), 3, {0, 1, 0}},
        {&convex, Down(0.2f, -0.3f, 5), 4, {0, 1, 0}},
        {&convex, NxRay(NxVec3(-4, 0, 0), NxVec3(1, 0, 0)), 3, {-1, 0, 0}},
        {&plane, Down(3, 4, 5), 5, {0, 1, 0}},
    };
    // One actor exists at a time. It is released at the end of each pass because the shapes all
    // sit at the origin and would otherwise block each other's rays.
    for (const Case& c : cases) {
        NxActorDesc desc;
        desc.shapes.pushBack(c.shape);
        NxActor* a = scene->createActor(desc);
        ASSERT_NE(a, nullptr);
        NxRaycastHit hit;
        NxShape* s = scene->raycastClosestShape(c.ray, NX_ALL_SHAPES, hit);
        ASSERT_NE(s, nullptr) << "shape type " << c.shape->type;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << "shape type " << c.shape->type;
        ExpectVec(hit.worldNormal, c.normal);
        EXPECT_TRUE(s->raycast(c.ray, 100, NX_RAYCAST_NORMAL, hit, false));
        // Asks the shape directly with a limit a tenth short of the surface. For the capsule that
        // is 3.15 against 3.5, so it has to miss.
        EXPECT_FALSE(s->raycast(c.ray, c.distance * 0.9f, NX_RAYCAST_NORMAL, hit, false));
        scene->releaseActor(*a);
    }

    // A dynamic hull weighs its volume times the density.
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.pushBack(&convex);
    desc.body = &body;
    desc.density = 2;
    NxActor* a = scene->createActor(desc);
    ASSERT_NE(a, nullptr);
    // The cube has volume 8, so density 2 gives mass 16. Its inertia about each axis is 16 / 12 *
    // (2² + 2²), which is the 16 * 2 / 3 checked next.
    EXPECT_NEAR(a->getMass(), 16.0f, 1e-3f);
    EXPECT_NEAR(a->getMassSpaceInertiaTensor().x, 16.0f * 2 / 3, 1e-2f);
}

TEST_F(PhysxTest, CookingRefusesBadInput) {
    std::vector<NxVec3> points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(CookMesh(points, {0, 2, 3}), nullptr); // index past the vertices
    EXPECT_EQ(CookMesh(points, {}), nullptr);
    // The valid counterpart on the same points, showing that the refusals above come from the
    // indices and not from the vertices.
    EXPECT_NE(CookMesh(points, {0, 2, 1}), nullptr);
    NxU8 junk[64] = {1, 2, 3};
    EXPECT_EQ(sdk->createTriangleMesh(MemoryReadBuffer(junk, sizeof junk)), nullptr);
    EXPECT_EQ(sdk->createConvexMesh(MemoryReadBuffer(junk, 4)), nullptr);
    // Four points in the plane y = 0, enough in number for a hull but not in depth.
    std::vector<NxVec3> flat = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    NxConvexMeshDesc cd;
    cd.numVertices = 4;
    cd.pointStrideBytes = 12;
    cd.points = flat.data();
    cd.flags = NX_CF_COMPUTE_CONVEX;
    MemoryWriteBuffer out;
    EXPECT_FALSE(NxCookConvexMesh(cd, out)); // no volume
    // A truncated cooked mesh is refused, not read past its end.
    std::vector<NxU32> tri = {0, 2, 1};
    NxTriangleMeshDesc md;
    // Both strides are 12 bytes: three floats per vertex and three 32-bit indices per triangle.
    md.numVertices = 3, md.numTriangles = 1, md.pointStrideBytes = 12, md.triangleStrideBytes = 12;
    md.points = points.data(), md.triangles = tri.data();
    ASSERT_TRUE(NxCookTriangleMesh(md, out));
    EXPECT_EQ(sdk->createTriangleMesh(MemoryReadBuffer(out.data, out.currentSize - 4)), nullptr);
}

// A tilted, twisted strip of quads split along their diagonals, as a swept road's floor is: a ray
// through any point of an edge two triangles share must meet one of them.
TEST_F(PhysxTest, RaysThroughSharedEdgesAlwaysHit) {
    std::vector<NxVec3> points;
    std::vector<NxU32> tris;
    const int rows = 24;
    for (int i = 0; i <= rows; ++i) {
        // The roll grows by 0.02 radians per row, so the corners of a quad are not coplanar and
        // its diagonal is a real fold. The uneven factors make points on the edges round to either
        // side of them.
        const NxReal s = 5.3f * i, roll = 0.02f * i;
        const NxVec3 centre(0.37f * s, 1.9f + 0.21f * s, s),
            right(33 * std::cos(roll), 33 * std::sin(roll), 0.8f);
        points.push_back(centre - right);
        points.push_back(centre + right);
    }
    for (NxU32 i = 0; i < rows; ++i) {
        // Row i owns points 2i (left) and 2i + 1 (right). For i = 0 the corners a, b, c, d are 0,
        // 1, 3, 2, and the triangles (0, 2, 3) and (0, 3, 1) share the diagonal from 0 to 3.
        const NxU32 a = 2 * i, b = a + 1, c = a + 3, d = a + 2;
        tris.insert(tris.end(), {a, d, c, a, c, b}); // front faces up
    }
    ASSERT_NE(MeshActor(CookMesh(points, tris)), nullptr);
    int misses = 0, rays = 0;
    for (int i = 0; i < rows; ++i) {
        const NxVec3 a = points[size_t(2 * i)], c = points[size_t(2 * i + 3)], d = points[size_t(2 * i + 2)];
        // The diagonal a-c inside a quad, and the edge d-c across the strip to the next quad (the
        // last quad's is the strip's end).
        std::vector<std::pair<NxVec3, NxVec3>> edges = {{a, c}};
        // The end edge has a triangle on one side only, so a ray rounded off it may rightly miss.
        // It is left out.
        if (i + 1 < rows) edges.push_back({d, c});
        for (const auto& [p, q] : edges)
            for (int k = 1; k < 64; ++k) {
                // k runs from 1 to 63, which leaves out the end points. With 24 diagonals, 23
                // cross edges and three directions this makes 47 * 63 * 3 = 8883 rays.
                NxVec3 on = p + (q - p) * (NxReal(k) / 64);
                for (const NxVec3& dir :
                     {NxVec3(0, -1, 0), Unit(NxVec3(0.1f, -1, 0.3f)), Unit(NxVec3(-0.4f, -1, -0.2f))}) {
                    NxRaycastHit hit;
                    ++rays;
                    // Backs off 4 along the unit direction, so the edge is met at distance 4, well
                    // within the limit of 12.
                    if (!scene->raycastClosestShape(NxRay(on - dir * 4, dir), NX_STATIC_SHAPES, hit,
                                                    0xffffffff, 12))
                        ++misses;
                }
            }
    }
    EXPECT_EQ(misses, 0) << "of " << rays;
}
