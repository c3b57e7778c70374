/*
 * Exercises the life of a mesh from creation through slot reuse to release. A handle is a slot
 * number in gMeshTable, and creating a stand-alone mesh also claims a second slot for its bounding
 * box mesh. Destruction follows the links from a mesh to its box and sub-parts, so several tests
 * put an unrelated mesh in a freed slot and check that a stale link does not reach it. Other tests
 * cover the limits, default states, bounds, capacity and tangent space. Creating or destroying a
 * mesh also holds the light search until Frame() runs.
 */
#include "core/light_search_gate.h"
#include "mesh/services.h"
#include "mesh_fixture.h"

namespace {

using meshtest::Face;
using meshtest::MeshTest;
using meshtest::Vertex;

class SmallMeshTable : public MeshTest {
  protected:
    // The limit counts usable handles; slot 0 stands for the null handle, so Mesh=4 gives five
    // slots.
    void Limits() override { WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nMesh=4\r\n"); }
};

TEST_F(SmallMeshTable, HandlesRunToTheLimitThenTheTableIsFullAndDestroyedSlotsAreReusedLowestFirst) {
    // Limit 5 slots: handles 1..4; each stand-alone mesh also takes a slot for its box mesh.
    MD5MESH* a = Quad(0, false);
    // Passing false leaves out the box mesh, so each of these calls uses exactly one slot and the
    // fifth one finds the table full.
    MD5MESH* b = Quad(0, false);
    MD5MESH* c = Quad(0, false);
    MD5MESH* d = Quad(0, false);
    EXPECT_EQ(MeshSlot(a), 1);
    EXPECT_EQ(MeshSlot(d), 4);
    EXPECT_EQ(Quad(0, false), nullptr);
    EXPECT_EQ(MessageCount("Max Meshes Created!"), 1);
    EXPECT_EQ(win32::MessageBoxLog()[0].caption, "Message Box");

    // iMeshDestroy nulls the pointer it is given, so a copy is needed to try the stale handle
    // again.
    MD5MESH* bCopy = b;
    EXPECT_TRUE(iMeshDestroy(b));
    EXPECT_EQ(b, nullptr);
    EXPECT_FALSE(iMeshDestroy(bCopy)); // a destroyed slot is not live
    EXPECT_TRUE(iMeshDestroy(a));
    // Slot 2 was freed before slot 1, yet 1 comes back first: reuse goes by lowest number, not by
    // order of release.
    EXPECT_EQ(MeshSlot(Quad(0, false)), 1);
    EXPECT_EQ(MeshSlot(Quad(0, false)), 2);
    (void)c;
}

TEST_F(SmallMeshTable, AStandAloneMeshWhoseBoxFindsNoSlotStaysLiveWithoutABox) {
    Quad(0, false);
    Quad(0, false);
    Quad(0, false);
    // The mesh takes slot 4, the last one, before its box is tried. The box's failure is reported
    // but does not undo the mesh, and a boundingBoxMesh of 0 means there is none.
    MD5MESH* last = Quad();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Record(last).boundingBoxMesh, 0);
    EXPECT_EQ(MessageCount("Max Meshes Created!"), 1);
}

TEST_F(MeshTest, ANewMeshIsHiddenBlendedAndHasTheDefaults) {
    MD5MESH* mesh = Quad();
    ASSERT_NE(mesh, nullptr);
    const MeshRecord& m = Record(mesh);
    EXPECT_EQ(m.name, "Created From Buffers");
    EXPECT_EQ(m.partCount, 1);
    EXPECT_EQ(m.instanceCount, 1);
    EXPECT_EQ(m.shownInstanceCount, 0);
    EXPECT_FALSE(iMeshIsShown(mesh));
    EXPECT_FALSE(iMeshIsCulled(mesh));
    // Target 7 is the last of Direct3D 11's eight, so this shows blending is enabled beyond the
    // first target.
    EXPECT_TRUE(m.blendDesc.RenderTarget[7].BlendEnable);
    EXPECT_EQ(m.blendDesc.RenderTarget[0].SrcBlend, D3D11_BLEND_SRC_ALPHA);
    EXPECT_EQ(m.rasterizerDesc.CullMode, D3D11_CULL_BACK);
    EXPECT_EQ(m.noCullRasterizerDesc.CullMode, D3D11_CULL_NONE);
    EXPECT_EQ(m.depthStencilDesc.FrontFace.StencilDepthFailOp, D3D11_STENCIL_OP_INCR);
    EXPECT_EQ(m.depthStencilDesc.BackFace.StencilDepthFailOp, D3D11_STENCIL_OP_DECR);
    EXPECT_NE(m.rasterizerState, nullptr);
    EXPECT_NE(m.blendState, nullptr);
    EXPECT_NE(m.depthStencilState, nullptr);
    EXPECT_EQ(m.statisticsQueryCreated, 1);
    EXPECT_EQ(m.occlusionQueryCreated, 1);
    EXPECT_EQ(m.materialConstants.diffuse, D3DXVECTOR4(0.8f, 0.8f, 0.8f, 1.0f));
    EXPECT_EQ(m.materialConstants.value692, 5.0f);
    // There is one flag per camera slot, sized by the camera limit, and the one checked here
    // starts at 1.
    ASSERT_EQ(m.cameraRenderFlags.size(), static_cast<size_t>(gObjectLimits.Camera));
    EXPECT_EQ(m.cameraRenderFlags[1], 1);

    D3DXVECTOR3 scale, colour;
    D3DXQUATERNION q;
    iMeshScale(mesh, &scale);
    iMeshColor(mesh, &colour);
    iMeshOrientation(mesh, &q);
    EXPECT_EQ(scale, D3DXVECTOR3(1, 1, 1));
    EXPECT_EQ(colour, D3DXVECTOR3(1, 1, 1));
    EXPECT_EQ(q, D3DXQUATERNION(0, 0, 0, 1));

    // The box mesh: hidden, drawn as lines, named like its mesh.
    const MeshRecord& box = gMeshTable.Slot(m.boundingBoxMesh);
    EXPECT_TRUE(box.inUse);
    EXPECT_EQ(box.isBoundingBoxMesh, 1);
    EXPECT_EQ(box.name, "Created From Buffers");
    EXPECT_EQ(box.vertexCount, 8);
    EXPECT_EQ(box.shownInstanceCount, 0);
}

TEST_F(MeshTest, AReusedSlotGetsTheDefaultStatesBackAndKeepsItsCameraFlags) {
    MD5MESH* mesh = Quad(0, false);
    const int slot = MeshSlot(mesh);
    iMeshCullModeSet(mesh, D3D11_CULL_NONE);
    iMeshBlendEnableSet(mesh, false);
    iMeshDepthSortEnable(mesh, false);
    // Unlike the three states changed above, this flag belongs to the slot and not to the mesh.
    // The 0 written here carries over to the next mesh that gets the slot.
    Record(mesh).cameraRenderFlags[2] = 0;
    iMeshDestroy(mesh);
    MD5MESH* again = Quad(0, false);
    ASSERT_EQ(MeshSlot(again), slot);
    const MeshRecord& m = Record(again);
    EXPECT_EQ(m.rasterizerDesc.CullMode, D3D11_CULL_BACK);
    EXPECT_TRUE(m.blendDesc.RenderTarget[0].BlendEnable);
    EXPECT_EQ(m.depthStencilDesc.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
    EXPECT_EQ(m.cameraRenderFlags[2], 0);
}

TEST_F(MeshTest, BoundsContainTheOriginAndTheBoxRunsOverTheVertices) {
    MESHVERTEX v[3] = {Vertex(5, 1, 1), Vertex(10, 2, 1), Vertex(7, 3, 2)};
    MESHFACE f[1] = {Face(0, 1, 2)};
    MD5MESH* mesh = iMeshFromBuffersCreate(v, 3, f, 1, false, false, false, 1, 1.0f, true);
    const MeshRecord& m = Record(mesh);
    // The sphere's range starts at the origin: x runs 0 to 10, y 0 to 3 and z 0 to 2, which gives
    // the centre (5, 1.5, 1). The box below starts from the vertices themselves, so its x begins
    // at 5.
    EXPECT_EQ(m.boundingSphereCentre, D3DXVECTOR3(5, 1.5f, 1));
    for (const MESHVERTEX& x : v) {
        const D3DXVECTOR3 d = x.position - m.boundingSphereCentre;
        EXPECT_LE(D3DXVec3Length(&d), m.boundingSphereRadius + 1e-5f);
    }
    EXPECT_EQ(m.aabbMin, D3DXVECTOR3(5, 1, 1));
    EXPECT_EQ(m.aabbMax, D3DXVECTOR3(10, 3, 2));
    // For this unscaled mesh the query returns twice the stored radius, so the two values are not
    // interchangeable.
    EXPECT_FLOAT_EQ(iMeshBoundingSphereRadius(mesh), 2.0f * m.boundingSphereRadius);
    // The box's corner 6 is (max.x, min.y, max.z).
    EXPECT_EQ(gMeshTable.Slot(m.boundingBoxMesh).vertices[6].position, D3DXVECTOR3(10, 1, 2));
}

TEST_F(MeshTest, CopiesMultiplyTheCapacityAndTheCallersPreviousPositionsFollow) {
    for (int copies : {-3, 0, 1, 2}) {
        MESHVERTEX v[3] = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)};
        v[1].previousPosition = {9, 9, 9};
        MESHFACE f[1] = {Face(0, 1, 2)};
        MD5MESH* mesh = iMeshFromBuffersCreate(v, 3, f, 1, false, false, false, copies, 1.0f, false);
        const MeshRecord& m = Record(mesh);
        // Counts below 1 are raised to 1, so -3 and 0 behave like a single copy.
        const size_t n = copies < 1 ? 1 : copies;
        EXPECT_EQ(m.vertexCopies, static_cast<int>(n));
        EXPECT_EQ(m.vertices.size(), 3 * n);
        EXPECT_EQ(m.faces.size(), n);
        D3D11_BUFFER_DESC d;
        m.vertexBuffer->GetDesc(&d);
        // The buffer is sized for all copies: two copies of three vertices take 3 * 2 * 72 = 432
        // bytes. Only the first copy's contents are compared below.
        EXPECT_EQ(d.ByteWidth, 3 * n * 72);
        EXPECT_EQ(d.Usage, D3D11_USAGE_DYNAMIC);
        // Creation writes back into the caller's array, replacing (9, 9, 9). The byte comparison
        // below relies on this, since it expects the buffer to match v.
        EXPECT_EQ(v[1].previousPosition, v[1].position);
        const std::vector<uint8_t> bytes = meshtest::BufferBytes(m.vertexBuffer);
        ASSERT_GE(bytes.size(), 3u * 72);
        EXPECT_EQ(std::memcmp(bytes.data(), v, 3 * 72), 0);
    }
}

TEST_F(MeshTest, EmptyOrMissingArraysMakeNoMesh) {
    MESHVERTEX v[1] = {Vertex(0, 0, 0)};
    MESHFACE f[1] = {Face(0, 0, 0)};
    EXPECT_EQ(iMeshFromBuffersCreate(v, 0, f, 1, false, false, false, 1, 1, true), nullptr);
    EXPECT_EQ(iMeshFromBuffersCreate(nullptr, 1, f, 1, false, false, false, 1, 1, true), nullptr);
    EXPECT_EQ(iMeshFromBuffersCreate(v, 1, nullptr, 1, false, false, false, 1, 1, true), nullptr);
    EXPECT_EQ(iMeshFromBuffersCreate(v, 1, f, -1, false, false, false, 1, 1, true), nullptr);
    // A null face array is accepted when the face count is 0, so a mesh may consist of vertices
    // alone. With a count of 1 the same null is refused.
    EXPECT_NE(iMeshFromBuffersCreate(v, 1, nullptr, 0, false, false, false, 1, 1, false), nullptr);
}

TEST_F(MeshTest, TangentSpaceSmoothingRunsFromFacetedToSmooth) {
    // Two triangles folded 90 degrees along the shared edge (vertices 0 and 1).
    auto make = [](float smoothing, MESHVERTEX* v) {
        v[0] = Vertex(0, 0, 0, 0, 0);
        v[1] = Vertex(0, 1, 0, 0, 1);
        v[2] = Vertex(1, 0, 0, 1, 0);
        v[3] = Vertex(0, 0, 1, 1, 1);
        MESHFACE f[2] = {Face(0, 1, 2), Face(0, 3, 1)};
        return iMeshFromBuffersCreate(v, 4, f, 2, true, true, true, 1, smoothing, false);
    };
    MESHVERTEX faceted[4], smooth[4], clamped[4];
    make(0.0f, faceted);
    make(1.0f, smooth);
    // Smoothing above 1 is clamped, so 7 must give the same normals as 1.
    make(7.0f, clamped);
    // Vertex 2 lies on the first face only: its normal is that face's normal either way.
    EXPECT_NEAR(std::fabs(faceted[2].normal.z), 1.0f, 1e-5f);
    // The shared vertex 0: faceted keeps its first face's normal, smooth averages both.
    EXPECT_NEAR(std::fabs(faceted[0].normal.z), 1.0f, 1e-5f);
    // The faces' normals lie along z and x, so their normalised average has sqrt(0.5), about
    // 0.707, on each axis. The absolute value keeps the check independent of winding.
    EXPECT_NEAR(std::fabs(smooth[0].normal.x), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(smooth[0].normal.z), std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(clamped[0].normal, smooth[0].normal);
    EXPECT_EQ(smooth[0].tangentW, 1.0f);
    EXPECT_NEAR(D3DXVec3Length(&smooth[2].tangent), 1.0f, 1e-5f);
    // The written-back vertices are what the mesh holds.
    EXPECT_EQ(smooth[3].previousPosition, smooth[3].position);
}

TEST_F(MeshTest, CreationAndDestructionHoldTheLightSearchUntilTheFrameEnds) {
    gLightSearchThreadKnown = true;
    // Ends any hold left by the set-up, so that the one seen next comes from Quad().
    Frame();
    ASSERT_FALSE(ke2::LightSearchHeld());
    MD5MESH* mesh = Quad();
    EXPECT_TRUE(ke2::LightSearchHeld());
    EXPECT_TRUE(gMeshListChanged);
    Frame();
    EXPECT_FALSE(ke2::LightSearchHeld());
    EXPECT_FALSE(gMeshListChanged);
    iMeshImpostersCreate(mesh, 2);
    EXPECT_TRUE(ke2::LightSearchHeld());
    // The hold from creating the imposters must end first, or the check after iMeshDestroy would
    // pass without it.
    Frame();
    iMeshDestroy(mesh);
    EXPECT_TRUE(ke2::LightSearchHeld());
    Frame();
    EXPECT_FALSE(ke2::LightSearchHeld());
    // A bad handle holds nothing.
    MD5MESH* none = nullptr;
    EXPECT_FALSE(iMeshDestroy(none));
    EXPECT_FALSE(ke2::LightSearchHeld());
    // The flag is a global that outlives this test, so it is put back.
    gLightSearchThreadKnown = false;
}

TEST_F(MeshTest, DestroyingAMeshFreesItsBoxAndSubParts) {
    MD5MESH* main = Quad();
    MD5MESH* part = Quad();
    // The slot numbers are read before the destruction, while the records and handles still lead
    // to them. The part's box is reached in two steps, from main to part and from part to its box.
    const int box = Record(main).boundingBoxMesh, partBox = Record(part).boundingBoxMesh;
    ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main), MeshSlot(part)));
    const int partSlot = MeshSlot(part);
    iMeshDestroy(main);
    for (int slot : {box, partSlot, partBox}) {
        EXPECT_FALSE(gMeshTable.Slot(slot).inUse) << slot;
        EXPECT_TRUE(gMeshTable.Slot(slot).freed) << slot;
    }
}

TEST_F(MeshTest, ADestroyedSubPartLeavesADeadEntryInItsParentsList) {
    MD5MESH* main = Quad();
    MD5MESH* part = Quad();
    MeshSubPartAdd(MeshSlot(main), MeshSlot(part));
    EXPECT_EQ(iMeshSubPartCount(main), 1);
    // Only the part goes. Its place in the list stays, so the count remains 1 while the lookup
    // gives null, and callers walking the parts must expect null entries.
    iMeshDestroy(part);
    // The list keeps its places (the parts' skinning arrays are by place); the entry is dead.
    EXPECT_EQ(iMeshSubPartCount(main), 1);
    EXPECT_EQ(iMeshSubPartGet(main, 0), nullptr);
    // The slot's next mesh is not destroyed with the old parent.
    MD5MESH* stranger = Quad();
    // Were the old slot number still followed, this would destroy whichever mesh has since taken
    // the part's slot.
    iMeshDestroy(main);
    EXPECT_NE(MeshGet(stranger), nullptr);
}

TEST_F(MeshTest, ABoxMeshDestroyedOnItsOwnLeavesItsOwner) {
    MD5MESH* mesh = Quad();
    MD5MESH* box = MeshHandle(Record(mesh).boundingBoxMesh);
    iMeshDestroy(box);
    // Destroying the box also clears its owner's link. A kept number would lead the later
    // destruction of the owner to the stranger now in that slot.
    EXPECT_EQ(Record(mesh).boundingBoxMesh, 0);
    MD5MESH* stranger = Quad(0, false); // takes the box's slot
    iMeshDestroy(mesh);
    EXPECT_NE(MeshGet(stranger), nullptr);
}

TEST_F(MeshTest, FreeingTheTablesReleasesEveryMeshsObjects) {
    // Counted before any mesh of this test exists, so the final comparison covers the buffers,
    // states and queries of both meshes, their boxes and the imposters.
    const int before = d3d11::LiveObjectCount();
    MD5MESH* mesh = Quad();
    MD5MESH* part = Quad();
    MeshSubPartAdd(MeshSlot(mesh), MeshSlot(part));
    iMeshImpostersCreate(mesh, 3);
    MeshTablesFree();
    // The table falls back to a high-water mark of 1, which leaves only the null slot 0 below it.
    EXPECT_EQ(gMeshTable.HighWater(), 1);
    EXPECT_FALSE(gMeshTable.Allocated());
    EXPECT_EQ(d3d11::LiveObjectCount(), before);
}

} // namespace
