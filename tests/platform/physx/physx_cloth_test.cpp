// Cloth and soft bodies stepped in the scene: a pinned sheet hangs, a tetrahedral block falls and
// rests on the floor, and the mesh buffers follow the simulation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "physx_fixture.h"

namespace {

// Cooks the cloth meshes and owns the buffers that the simulation writes its vertices and indices
// into. The tests compare those buffers with the positions read from the body itself.
class ClothTest : public PhysxTest {
  protected:
    // A square sheet in the xz plane, n cells a side, its corner (0, 0, 0).
    NxClothMesh* Sheet(int n, NxReal size) {
        // Rows run along z and columns along x, so vertex i * (n + 1) + j lies at column j of row
        // i. For n = 10 the first row is 0 to 10 and the far corner is 120; the tests pick their
        // particles by this rule.
        std::vector<NxVec3> p;
        std::vector<NxU32> t;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                p.emplace_back(size * j / n, 0, size * i / n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // The corners of one cell, split along the diagonal a-d. For n = 10 the first cell
                // is 0, 1, 11, 12 and gives triangles 0, 11, 12 and 0, 12, 1.
                NxU32 a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
                t.insert(t.end(), {a, c, d, a, d, b});
            }
        NxClothMeshDesc d;
        d.numVertices = NxU32(p.size());
        d.numTriangles = NxU32(t.size() / 3);
        d.pointStrideBytes = 12;
        d.triangleStrideBytes = 12;
        d.points = p.data();
        d.triangles = t.data();
        d.flags = NX_CLOTH_MESH_WELD_VERTICES;
        MemoryWriteBuffer out;
        // A refused mesh comes back as null, which callers check before use.
        if (!NxCookClothMesh(d, out)) return nullptr;
        return sdk->createClothMesh(MemoryReadBuffer(out.data, out.currentSize));
    }
    // Points the descriptor at the fixture's own vectors, so it has to run before the body is
    // created. A second call may move the storage and leave the first body's pointers dangling:
    // use it for one body per test. Vertices get room for twice the starting number, indices for
    // exactly the number given.
    void Buffers(NxMeshData& m, NxU32 vertices, NxU32 indices) {
        positions.assign(vertices * 2, NxVec3());
        index.assign(indices, 0);
        m.verticesPosBegin = positions.data();
        m.verticesPosByteStride = 12;
        m.maxVertices = vertices * 2;
        m.numVerticesPtr = &count;
        m.indicesBegin = index.data();
        m.indicesByteStride = 4;
        m.maxIndices = indices;
        m.numIndicesPtr = &indexCount;
    }
    std::vector<NxVec3> positions;
    std::vector<NxU32> index;
    // Written through the descriptor's pointers. They start at 0, so a matching number later shows
    // that the buffers were filled.
    NxU32 count = 0, indexCount = 0;
};

TEST_F(ClothTest, SheetPinnedAtTwoCornersHangsBelowThem) {
    // Far below the sheet, so that only the pins can hold it up.
    Plane(-5);
    NxClothMesh* mesh = Sheet(10, 2);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbVertices(), 121u);
    NxClothDesc d;
    d.clothMesh = mesh;
    d.globalPose.t = NxVec3(0, 3, 0);
    d.flags |= NX_CLF_BENDING;
    // 11 * 11 vertices, and 10 * 10 cells of two triangles with three indices each.
    Buffers(d.meshData, 121, 600);
    NxCloth* cloth = scene->createCloth(d);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
    // One corner on a position, the other inside a static box.
    cloth->attachVertexToGlobalPosition(0, NxVec3(0, 3, 0));
    // Vertex 10 starts at (2, 3, 0), the centre of this box. Its neighbours are 0.2 away, well
    // outside, so the attachment takes that corner alone.
    NxActor* post = Box(NxVec3(2, 3, 0), NxVec3(0.05f, 0.05f, 0.05f), 0);
    cloth->attachToShape(post->getShapes()[0], 0);
    Run(180);
    EXPECT_LT(cloth->getPosition(0).distance(NxVec3(0, 3, 0)), 1e-3f);
    EXPECT_LT(cloth->getPosition(10).distance(NxVec3(2, 3, 0)), 1e-3f);
    // Starts above anything the sheet can reach, so the first particle replaces it.
    NxReal lowest = 10;
    for (NxU32 i = 0; i < cloth->getNumberOfParticles(); ++i)
        lowest = std::min(lowest, cloth->getPosition(i).y);
    EXPECT_LT(cloth->getPosition(120).y, 2.0f); // the free far corner hangs
    EXPECT_GT(lowest, 3 - 2.5f);                // held up by the pins, not falling away
    ASSERT_EQ(count, 121u);
    EXPECT_EQ(indexCount, 600u);
    EXPECT_LT(positions[120].distance(cloth->getPosition(120)), 1e-5f);
    // The cloth goes first because it holds the reference on the mesh; the count has to be back at
    // 0 before the mesh is released.
    scene->releaseCloth(*cloth);
    EXPECT_TRUE(cloth->isReleased());
    EXPECT_EQ(mesh->getReferenceCount(), 0u);
    sdk->releaseClothMesh(*mesh);
    EXPECT_TRUE(mesh->isReleased());
}

TEST_F(ClothTest, DampingSlowsOnlyMotionRelativeToTheSheet) {
    NxClothMesh* mesh = Sheet(8, 2);
    ASSERT_NE(mesh, nullptr);
    // Even fully damped, a free sheet falls as gravity says; a pinned, damped one still sags.
    NxClothDesc d;
    d.clothMesh = mesh;
    d.flags |= NX_CLF_DAMPING | NX_CLF_BENDING;
    d.dampingCoefficient = 1;
    d.globalPose.t = NxVec3(0, 10, 0);
    NxCloth* falling = scene->createCloth(d);
    d.dampingCoefficient = 0.5f;
    d.globalPose.t = NxVec3(5, 10, 0);
    NxCloth* hanging = scene->createCloth(d);
    ASSERT_TRUE(falling && hanging);
    // Vertices 0 and 8 are the two ends of the first row, 2 apart in x.
    hanging->attachVertexToGlobalPosition(0, NxVec3(5, 10, 0));
    hanging->attachVertexToGlobalPosition(8, NxVec3(7, 10, 0));
    Run(30);
    // Thirty frames are half a second, so free fall from 10 ends at 10 - 1.225 = 8.775. Damping
    // that acted on the overall velocity would leave the sheet higher. Particle 40 is the middle
    // of the 9 by 9 grid.
    EXPECT_NEAR(falling->getPosition(40).y, 10 - 0.5f * 9.8f * 0.25f, 0.1f);
    Run(150);
    EXPECT_LT(hanging->getPosition(80).y, 9.0f);
}

TEST_F(ClothTest, SheetFallsOntoTheFloorAndMasksKeepItApart) {
    Plane(0, MaskBits(2));
    SharedBitFilter(scene);
    NxClothMesh* mesh = Sheet(6, 1);
    NxClothDesc d;
    d.clothMesh = mesh;
    d.globalPose.t = NxVec3(0, 1, 0);
    // Same bit as the floor, so this sheet lands. The other gets 4, which shares no bit with 2,
    // and falls through.
    d.groupsMask = MaskBits(2);
    NxCloth* onFloor = scene->createCloth(d);
    d.globalPose.t = NxVec3(3, 1, 0);
    d.groupsMask = MaskBits(4);
    NxCloth* through = scene->createCloth(d);
    ASSERT_TRUE(onFloor && through);
    Run(120);
    // Resting within the contact margins above the floor.
    for (NxU32 i = 0; i < onFloor->getNumberOfParticles(); ++i) {
        EXPECT_GT(onFloor->getPosition(i).y, -0.02f) << i;
        EXPECT_LT(onFloor->getPosition(i).y, 0.15f) << i;
    }
    EXPECT_LT(through->getPosition(0).y, -1);
}

TEST_F(ClothTest, CookingRefusesBadIndices) {
    NxVec3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Index 3 is one past the last of three vertices, the smallest index that is out of range. The
    // tetrahedron below does the same with 4 of four.
    NxU32 t[3] = {0, 1, 3};
    NxClothMeshDesc d;
    d.numVertices = 3, d.numTriangles = 1;
    d.pointStrideBytes = 12, d.triangleStrideBytes = 12;
    d.points = p, d.triangles = t;
    MemoryWriteBuffer out;
    EXPECT_FALSE(NxCookClothMesh(d, out));
    NxSoftBodyMeshDesc s;
    NxU32 tet[4] = {0, 1, 2, 4};
    NxVec3 q[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    s.numVertices = 4, s.numTetrahedra = 1;
    s.vertexStrideBytes = 12, s.tetrahedronStrideBytes = 16;
    s.vertices = q, s.tetrahedra = tet;
    EXPECT_FALSE(NxCookSoftBodyMesh(s, out));
    // A descriptor without a mesh gives no cloth.
    NxClothDesc none;
    EXPECT_EQ(scene->createCloth(none), nullptr);
}

TEST_F(ClothTest, SoftBlockFallsAndRestsOnTheFloor) {
    Plane(0);
    // A unit cube as five tetrahedra.
    std::vector<NxVec3> v;
    // The bits of i are the x, y and z of the corner: 5 is binary 101 and gives (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        v.emplace_back(NxReal(i & 1), NxReal((i >> 1) & 1), NxReal((i >> 2) & 1));
    // Four tetrahedra cut off corners 0, 3, 5 and 6, and the last fills the middle between 1, 2, 4
    // and 7. Their volumes, 4 * 1/6 + 1/3, add up to the whole cube.
    NxU32 tets[] = {0, 1, 2, 4, 1, 2, 3, 7, 1, 4, 5, 7, 2, 4, 6, 7, 1, 2, 4, 7};
    NxSoftBodyMeshDesc md;
    md.numVertices = 8, md.numTetrahedra = 5;
    md.vertexStrideBytes = 12, md.tetrahedronStrideBytes = 16;
    md.vertices = v.data(), md.tetrahedra = tets;
    MemoryWriteBuffer out;
    ASSERT_TRUE(NxCookSoftBodyMesh(md, out));
    NxSoftBodyMesh* mesh = sdk->createSoftBodyMesh(MemoryReadBuffer(out.data, out.currentSize));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbTetrahedra(), 5u);
    NxSoftBodyDesc d;
    d.softBodyMesh = mesh;
    d.globalPose.t = NxVec3(0, 2, 0);
    d.particleRadius = 0.02f;
    // Five tetrahedra of four indices make 20.
    Buffers(d.meshData, 8, 20);
    NxSoftBody* body = scene->createSoftBody(d);
    ASSERT_NE(body, nullptr);
    // One second; falling the 2 units to the floor takes about 0.64, so the block has landed by
    // then. The next 120 frames let it settle.
    Run(60);
    NxReal lowAfterFall = 10;
    for (NxU32 i = 0; i < 8; ++i)
        lowAfterFall = std::min(lowAfterFall, body->getPosition(i).y);
    Run(120);
    NxReal low = 10, high = -10;
    // Takes both ends of the block, since a low point near 0 alone would also fit a block squashed
    // flat.
    for (NxU32 i = 0; i < 8; ++i)
        low = std::min(low, body->getPosition(i).y), high = std::max(high, body->getPosition(i).y);
    EXPECT_LT(lowAfterFall, 1.0f); // it fell
    EXPECT_NEAR(low, 0, 0.1f);     // rests on the floor
    EXPECT_GT(high, 0.6f);         // and keeps its shape
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(indexCount, 20u);
    EXPECT_LT(positions[7].distance(body->getPosition(7)), 1e-5f);
    scene->releaseSoftBody(*body);
    EXPECT_EQ(scene->getNbSoftBodies(), 0u);
}

} // namespace
