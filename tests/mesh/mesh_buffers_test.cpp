/*
 * Checks how a mesh's arrays in memory and its Direct3D buffers are kept in step or deliberately
 * apart. Setting vertices or faces writes only the buffer, and a reset copies the mesh's own
 * vertices back over it, while a resize replaces both within the capacity fixed at creation. The
 * tests compare the MeshRecord arrays with bytes read back through BufferBytes, where one vertex
 * takes 72 bytes. The last test reads the per-instance stream the same way.
 */
#include "mesh_fixture.h"

namespace {

using meshtest::BufferBytes;
using meshtest::Face;
using meshtest::MeshTest;
using meshtest::Vertex;

TEST_F(MeshTest, BufferQueriesPointIntoTheMesh) {
    MD5MESH* mesh = Quad(2.0f);
    ASSERT_NE(iMeshVertexBufferOriginal(mesh), nullptr);
    // Quad's argument is the height of its plane, so corner 2 lies at z = 2.
    EXPECT_EQ(iMeshVertexBufferOriginal(mesh)[2].position, D3DXVECTOR3(1, 1, 2));
    EXPECT_EQ(iMeshVertexBufferSize(mesh), 4);
    EXPECT_EQ(iMeshFaceBufferSize(mesh), 2);
    EXPECT_EQ(iMeshFaceBufferOriginal(mesh)[1].index[2], 3u);
    EXPECT_EQ(iMeshVertexBufferAnimated(mesh), nullptr); // not animated
    EXPECT_EQ(iMeshVertexBufferOriginal(nullptr), nullptr);
    EXPECT_EQ(iMeshVertexBufferSize(nullptr), 0);
}

TEST_F(MeshTest, VertexBufferSetWritesTheBufferOnlyAndResetRestoresIt) {
    MD5MESH* mesh = Quad();
    MeshRecord& m = Record(mesh);
    // Two triangles sharing the edge 0-2, folded: the shared vertices take the second face's normal.
    MESHVERTEX v[4] = {Vertex(0, 0, 0, 0, 0), Vertex(0, 1, 0, 0, 1), Vertex(1, 1, 0, 1, 1),
                       Vertex(1, 0, 1, 1, 0)};
    // The normals and tangents are computed into the caller's array before the upload, so v itself
    // changes. That is why the buffer can be compared with v below.
    iMeshVertexBufferSet(mesh, v, true, true);
    D3DXVECTOR3 second;
    {
        // The second face is (0, 2, 3), with edges (1, 1, 0) and (1, 0, 1) and a normal along (1,
        // -1, -1). Vertex 1 is on the first face only and keeps (0, 0, -1).
        const D3DXVECTOR3 e1 = v[2].position - v[0].position, e2 = v[3].position - v[0].position;
        D3DXVECTOR3 c;
        iVectorCross(&c, &e1, &e2);
        D3DXVec3Normalize(&second, &c);
    }
    EXPECT_EQ(v[0].normal, second);
    EXPECT_EQ(v[2].normal, second);
    EXPECT_EQ(v[1].normal, D3DXVECTOR3(0, 0, -1));
    EXPECT_NE(v[1].tangent, D3DXVECTOR3(0, 0, 0));
    std::vector<uint8_t> bytes = BufferBytes(m.vertexBuffer);
    EXPECT_EQ(std::memcmp(bytes.data(), v, sizeof(v)), 0);
    EXPECT_EQ(m.vertices[3].position, D3DXVECTOR3(1, 0, 0)); // the mesh's arrays are untouched
    iMeshVertexBufferReset(mesh);
    bytes = BufferBytes(m.vertexBuffer);
    EXPECT_EQ(std::memcmp(bytes.data(), m.vertices.data(), 4 * 72), 0);

    MESHFACE f[2] = {Face(3, 2, 1), Face(1, 0, 3)};
    iMeshFaceBufferSet(mesh, f);
    bytes = BufferBytes(m.indexBuffer);
    EXPECT_EQ(std::memcmp(bytes.data(), f, sizeof(f)), 0);
    // As with the vertices, setting the faces leaves the mesh's own face array as it was.
    EXPECT_EQ(m.faces[0].index[0], 0u);
}

TEST_F(MeshTest, ResizeStaysWithinTheCreatedCapacity) {
    std::vector<MESHVERTEX> v(6, Vertex(0, 0, 0));
    for (int i = 0; i < 6; ++i)
        v[i].position = {static_cast<float>(i), static_cast<float>(i % 2), 0};
    std::vector<MESHFACE> f = {Face(0, 1, 2), Face(2, 3, 4), Face(3, 4, 5)};
    MD5MESH* trail = iMeshFromBuffersCreate(v.data(), 6, f.data(), 3, false, false, false, 1, 1, true);
    MeshRecord& m = Record(trail);

    MESHVERTEX four[4] = {Vertex(0, 0, 5), Vertex(1, 0, 5), Vertex(1, 1, 5), Vertex(0, 1, 5)};
    four[2].previousPosition = {7, 7, 7};
    // Only face (0, 1, 2) yields normals, since index 9 is outside the four vertices. Vertex 3 is
    // in neither face, so its normal ends as zero.
    MESHFACE two[2] = {Face(0, 1, 2), Face(0, 2, 9)}; // the second names a vertex past the count
    iMeshBuffersResize(trail, four, 4, two, 2, true, false);
    EXPECT_EQ(iMeshVertexBufferSize(trail), 4);
    EXPECT_EQ(iMeshFaceBufferSize(trail), 2);
    // The mesh's copy restarts with its previous position equal to its position, while the
    // caller's (7, 7, 7) stays.
    EXPECT_EQ(m.vertices[2].previousPosition, m.vertices[2].position);
    EXPECT_EQ(m.animatedVertices[2].position, D3DXVECTOR3(1, 1, 5));
    EXPECT_EQ(four[2].previousPosition, D3DXVECTOR3(7, 7, 7)); // the buffer gets the caller's array as is
    EXPECT_EQ(BufferBytes(m.vertexBuffer)[2 * 72 + 12], reinterpret_cast<uint8_t*>(&four[2])[12]);
    EXPECT_EQ(four[3].normal, D3DXVECTOR3(0, 0, 0)); // only named by the skipped face

    std::vector<MESHVERTEX> seven(7, Vertex(0, 0, 0));
    std::vector<MESHFACE> four_faces(4, Face(0, 0, 0));
    // Seven vertices exceed the capacity of 6, and four faces exceed 3. Each call is refused
    // whole, not cut down, so the counts stay 4 and 2.
    iMeshBuffersResize(trail, seven.data(), 7, f.data(), 3, false, false);
    iMeshBuffersResize(trail, v.data(), 6, four_faces.data(), 4, false, false);
    EXPECT_EQ(iMeshVertexBufferSize(trail), 4);
    EXPECT_EQ(iMeshFaceBufferSize(trail), 2);
    // The earlier shrink to 4 and 2 did not lower the capacity.
    iMeshBuffersResize(trail, v.data(), 6, f.data(), 3, false, false); // back to the full capacity
    EXPECT_EQ(iMeshVertexBufferSize(trail), 6);

    m.animated = 1; // the skinning owns an animated mesh's buffers
    iMeshBuffersResize(trail, four, 4, two, 1, false, false);
    EXPECT_EQ(iMeshVertexBufferSize(trail), 6);
}

TEST_F(MeshTest, TheInstanceStreamHoldsInstanceZerosRecord) {
    MD5MESH* mesh = Quad();
    const MeshRecord& m = Record(mesh);
    const std::vector<uint8_t> bytes = BufferBytes(m.instanceBuffer);
    ASSERT_EQ(bytes.size(), 416u);
    MeshInstanceRecord r;
    std::memcpy(&r, bytes.data(), sizeof(r));
    EXPECT_EQ(r.worldColumns[0], D3DXVECTOR4(1, 0, 0, 0));
    EXPECT_EQ(r.worldColumns[2], D3DXVECTOR4(0, 0, 1, 0));
    EXPECT_EQ(r.normalColumns[1], D3DXVECTOR4(0, 1, 0, 0));
    EXPECT_EQ(r.masks, D3DXVECTOR4(1, 1, 1, 1));
    EXPECT_EQ(r.clipPlane, D3DXVECTOR4(0, 0, 0, 0));
    EXPECT_EQ(r.spotSlot2, D3DXVECTOR4(0, 0, 1, 1));
    EXPECT_EQ(r.color, D3DXVECTOR4(1, 1, 1, 1));

    // The bare defaults differ from a live instance's record: the clip plane has w = 1 where the
    // live one is all zero, and the world columns are zero where the live ones hold the identity.
    MeshInstanceRecord blank;
    MeshInstanceRecordInit(blank);
    EXPECT_EQ(blank.clipPlane, D3DXVECTOR4(0, 0, 0, 1));
    EXPECT_EQ(blank.spotSlot3, D3DXVECTOR4(0, 0, 1, 1));
    EXPECT_EQ(blank.worldColumns[0], D3DXVECTOR4(0, 0, 0, 0));
}

} // namespace
