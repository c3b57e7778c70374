/*
 * Checks how a mesh's instances are created, copied, removed and carried over to its bounding box
 * mesh. Instance 0 is the mesh itself and imposter i is instance i + 1, so the imposter calls and
 * the direct reads of the record differ by one. The tests change a mesh through the public calls
 * and then look at its record in gMeshTable, held by reference so that later checks see the
 * current state. The box mesh is a record of its own in the same table and has to keep the same
 * instance count.
 */
#include "mesh_fixture.h"

namespace {

using meshtest::MeshTest;

TEST_F(MeshTest, ImpostersCopyInstanceZeroAndCollapseBackToIt) {
    MD5MESH* mesh = Quad();
    // Location, colour, scale, lights and visibility are set before the imposters exist, because
    // creation is what copies them from instance 0.
    D3DXVECTOR3 at(1, 2, 3), colour(0.5f, 0.2f, 0.1f);
    iMeshLocationSet(mesh, &at, false);
    iMeshColorSet(mesh, &colour, false);
    iMeshScaleSet(mesh, 2.0f, false);
    iMeshPointLightEnableSet(mesh, true, true, 7, false, 1, true, 2, false, 3, false);
    iMeshShow(mesh, false);
    iMeshImpostersCreate(mesh, 3);
    MeshRecord& m = Record(mesh);
    EXPECT_EQ(m.instanceCount, 4);
    EXPECT_EQ(m.shownInstanceCount, 4);
    // Fatal, because the loop below indexes up to instances[3].
    ASSERT_EQ(m.instances.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        D3DXVECTOR3 loc, scale, c;
        iMeshImposterLocation(mesh, i, &loc);
        iMeshImposterScale(mesh, i, &scale);
        iMeshImposterColor(mesh, i, &c);
        EXPECT_EQ(loc, at);
        EXPECT_EQ(scale, D3DXVECTOR3(2, 2, 2));
        EXPECT_EQ(c, colour);
        EXPECT_TRUE(iMeshImposterIsShown(mesh, i));
        EXPECT_EQ(m.instances[i + 1].pointLightFixedIndex[0], 7);
        // With all four instances shown, the shown list is the identity: entry 1 holds 1, entry 3
        // holds 3.
        EXPECT_EQ(m.instances[i + 1].shownInstanceList, i + 1);
    }
    // Each instance's light blocks are its own.
    m.instances[2].lightLocations[0] = {5, 5, 5, 1};
    EXPECT_EQ(m.instances[1].lightLocations[0], D3DXVECTOR4(0, 0, 0, 0));
    D3D11_BUFFER_DESC d;
    m.instanceBuffer->GetDesc(&d);
    EXPECT_EQ(d.ByteWidth, 4u * 416);

    // A second create leaves the first count; the box mesh follows the count.
    iMeshImpostersCreate(mesh, 9);
    EXPECT_EQ(m.instanceCount, 4);
    EXPECT_EQ(gMeshTable.Slot(m.boundingBoxMesh).instanceCount, 4);

    // Moving an imposter first proves that the collapse keeps instance 0's placement and not that
    // of a copy.
    D3DXVECTOR3 moved(9, 9, 9);
    iMeshImposterLocationSet(mesh, 1, &moved, false);
    iMeshImpostersDestroy(mesh);
    EXPECT_EQ(m.instanceCount, 1);
    EXPECT_EQ(m.shownInstanceCount, 1);
    EXPECT_EQ(m.instanceBufferShownCount, 1);
    EXPECT_EQ(gMeshTable.Slot(m.boundingBoxMesh).instanceCount, 1);
    D3DXVECTOR3 loc;
    iMeshLocation(mesh, &loc);
    EXPECT_EQ(loc, at);
    EXPECT_TRUE(iMeshIsShown(mesh));
    // Four instances took 1664 bytes; the single one left takes 416 in a newly made buffer.
    m.instanceBuffer->GetDesc(&d);
    EXPECT_EQ(d.ByteWidth, 416u);
}

TEST_F(MeshTest, ImposterCreationRefusesBadCountsSubPartsAndReachesSubParts) {
    MD5MESH* mesh = Quad();
    MD5MESH* part = Quad();
    // From here on part follows mesh: calls on mesh reach it, and imposter calls on part itself
    // are refused.
    MeshSubPartAdd(MeshSlot(mesh), MeshSlot(part));
    iMeshImpostersCreate(mesh, 0);
    iMeshImpostersCreate(mesh, -5);
    EXPECT_EQ(Record(mesh).instanceCount, 1);
    iMeshImpostersCreate(part, 2);
    EXPECT_EQ(Record(part).instanceCount, 1);
    iMeshImpostersCreate(mesh, 2);
    EXPECT_EQ(Record(part).instanceCount, 3);
    EXPECT_EQ(gMeshTable.Slot(Record(part).boundingBoxMesh).instanceCount, 3);
    EXPECT_EQ(Record(mesh).shownInstanceCount, 0); // hidden instance 0: hidden copies
    iMeshImpostersDestroy(part);                   // refused on a sub-part
    EXPECT_EQ(Record(part).instanceCount, 3);
    iMeshImpostersDestroy(mesh);
    EXPECT_EQ(Record(part).instanceCount, 1);
}

TEST_F(MeshTest, TheBoxMeshFollowsEachInstanceAndItsCullValue) {
    MD5MESH* mesh = Quad();
    iMeshImpostersCreate(mesh, 1);
    MeshRecord& m = Record(mesh);
    D3DXVECTOR3 at(10, 0, 0);
    iMeshImposterLocationSet(mesh, 0, &at, false);
    iMeshImposterScaleSet(mesh, 0, 2.0f, false);
    iMeshImposterAABBAutoFrustumCullingEnable(mesh, 0, true, 0.5f, 0, false); // hidden: no change
    // Still the starting value, as the call above met a hidden imposter.
    EXPECT_EQ(m.instances[1].aabbCullValue, 1.0f);
    iMeshImposterShow(mesh, 0, false);
    iMeshImposterAABBAutoFrustumCullingEnable(mesh, 0, true, 0.5f, 0, false);
    EXPECT_EQ(m.instances[1].aabbCullValue, 0.5f);
    // Called directly, so the box is brought up to date without rendering a frame. The quad's own
    // box runs from (0, 0, 0) to (1, 1, 0).
    MeshBoundingBoxUpdate(m.instances[0].aabbMin, m.instances[0].aabbMax, MeshSlot(mesh));
    const MeshRecord& box = gMeshTable.Slot(m.boundingBoxMesh);
    EXPECT_EQ(box.instances[1].location, at);
    EXPECT_EQ(box.instances[1].scale, D3DXVECTOR3(2, 2, 2));
    // Corner 7 (max) of instance 1: (1, 1, 0) x 0.5 x 2 + (10, 0, 0), scaled about the mesh origin.
    EXPECT_EQ(box.instances[1].aabbCorners[7], D3DXVECTOR3(11, 1, 0));
    // Instance 0 was neither moved, scaled nor given another cull value, so its corner stays at
    // the plain maximum.
    EXPECT_EQ(box.instances[0].aabbCorners[7], D3DXVECTOR3(1, 1, 0));
    // With the display off the box's vertices keep their corners.
    EXPECT_EQ(box.animatedVertices[7].position, D3DXVECTOR3(1, 1, 0));
}

TEST_F(MeshTest, TheRenderEndStoresTheShownInstancesPreviousTransforms) {
    MD5MESH* mesh = Quad();
    D3DXVECTOR3 a(1, 0, 0), b(2, 0, 0);
    // Two sets in a row leave a as the previous location and b as the current one, which lets the
    // checks tell whether a render stored the transform.
    iMeshLocationSet(mesh, &a, false);
    iMeshLocationSet(mesh, &b, false);
    // This refers into the instances array, so no imposters may be created while it is in use.
    const MeshInstanceState& i = Record(mesh).instances[0];
    iKestraneEngine_Render();
    EXPECT_EQ(i.previousLocation, a); // hidden: not in the shown list
    iMeshShow(mesh, false);
    iMeshScaleSet(mesh, 3.0f, false);
    iKestraneEngine_Render();
    // Now that the instance is shown, the render moves b into the previous location, and the scale
    // of 3 along with it.
    EXPECT_EQ(i.previousLocation, b);
    EXPECT_EQ(i.previousScale, D3DXVECTOR3(3, 3, 3));
}

} // namespace
