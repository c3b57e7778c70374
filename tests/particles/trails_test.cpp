/*
 * Drives trails through the engine's iTrail calls and checks the results in the trail record and
 * its mesh record. A test creates a trail, then calls Step or TurnStep once per logic frame; both
 * emit at a chosen pose, set the frame time and run TrailsUpdate, so the record can be read
 * straight after. Step keeps the facing fixed, which stretches one quad, while TurnStep turns the
 * emitter, which appends nodes. Vertices 2n and 2n + 1 are the two edges of node n, and many of
 * the expected numbers follow from that.
 */
#include "core/globals.h"
#include "materials/material_pipeline_sets.h"
#include "mesh/mesh_record.h"
#include "particle_fixture.h"
#include "particles/services.h"
#include "particles/trail_record.h"

#include <cmath>

namespace {

using particletest::ParticleTest;

class TrailTest : public ParticleTest {
  protected:
    // Two trails fill the table, so the create test can reach the refusal with its third trail and
    // then see a freed slot taken again.
    void Limits() override { WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nTrail=2\r\n"); }
    // A handle is the slot number cast to a pointer, not an address, so it must go through the
    // table and never be dereferenced.
    static TrailRecord& Record(TRAIL* t) {
        return gTrailTable.Slot(static_cast<int>(reinterpret_cast<intptr_t>(t)));
    }
    // One logic frame with the emitter at x along +z, facing +z.
    void Step(TRAIL* t, float x, bool emitting, int sector = 0, float z = 0.0f) {
        D3DXVECTOR3 at{x, 0, z};
        D3DXQUATERNION facing{0, 0, 0, 1};
        iTrailEmit(t, &at, &facing, 0, 0, false, 0.0f, 1.0f, sector, emitting);
        // Set again on each step, so the update sees a sixtieth of a second whatever ran before.
        gFrameSeconds = 1.0f / 60.0f;
        TrailsUpdate();
    }
    // The emitter turns a little each frame (mode 0 spaces nodes by turning).
    void TurnStep(TRAIL* t, int frame, bool emitting = true, int sector = 0) {
        // The frame number gives both the place and the turn: frame 6 stands at z = 6 with a yaw
        // of 0.6 radians. Passing the same number again holds the emitter still.
        D3DXVECTOR3 at{0, 0, float(frame)};
        D3DXQUATERNION q;
        D3DXQuaternionRotationYawPitchRoll(&q, 0.1f * float(frame), 0, 0);
        iTrailEmit(t, &at, &q, 0, 0, false, 0.0f, 1.0f, sector, emitting);
        gFrameSeconds = 1.0f / 60.0f;
        TrailsUpdate();
    }
};

TEST_F(TrailTest, CreateClampsItsArgumentsAndSizesItsRecordByItsNodeLimit) {
    TRAIL* a = iTrailCreate(50, 2, 0, false, true, false, true, 3, false, 0);
    TRAIL* b = iTrailCreate(20000, 1, 0, true, true, true, true, 3, true, 4);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The node limit is held between 500 and 16000, so 50 is raised and 20000 cut. There are two
    // faces to a node, hence 1000 faces for 500 nodes.
    EXPECT_EQ(Record(a).nodeLimit, 500);
    EXPECT_EQ(Record(a).nodePositions.size(), 500u);
    EXPECT_EQ(Record(a).faces.size(), 1000u);
    EXPECT_EQ(Record(a).sectorCount, 1);
    EXPECT_EQ(Record(a).delayArmed, 1);
    EXPECT_EQ(Record(a).delayTime, 3.0f);
    EXPECT_EQ(Record(b).nodeLimit, 16000);
    EXPECT_EQ(Record(b).fade, 0); // trim mode ignores the fade arguments
    EXPECT_EQ(Record(b).trimMode, 1);
    EXPECT_EQ(Record(a).shaderMode, 0);
    // Shader modes run from 0 to 12, and a value outside takes the nearer end.
    iTrailShaderSet(a, -3);
    EXPECT_EQ(Record(a).shaderMode, 0);
    iTrailShaderSet(a, 99);
    EXPECT_EQ(Record(a).shaderMode, 12);
    // The arguments are good; the call fails because a and b hold both slots.
    EXPECT_EQ(iTrailCreate(500, 1, 0, false, false, false, false, 0, false, 1), nullptr);
    EXPECT_EQ(Messages("Max Trails Created!"), 1);
    // The old handle value is kept so that the emptied record, and the slot's reuse by the next
    // create, can be checked after the destroy.
    TRAIL* copy = a;
    MD5MESH* mesh = iTrailMeshGet(a);
    EXPECT_TRUE(iTrailDestroy(a));
    EXPECT_EQ(MeshGet(mesh), nullptr); // the mesh goes with it
    EXPECT_EQ(Record(copy).nodePositions.size(), 0u);
    EXPECT_EQ(iTrailCreate(500, 1, 0, false, false, false, false, 0, false, 1), copy);
}

// The three normal-map modes and the three displacement modes take their own techniques.
TEST_F(TrailTest, ShaderModesTakeTheirTechniques) {
    TRAIL* t = iTrailCreate(500, 1, 0, false, false, false, false, 0, false, 1);
    ASSERT_NE(t, nullptr);
    const struct {
        int mode, kind, variant;
    } cases[] = {{7, kMaterialNormalMap, 0},
                 {8, kMaterialNormalMap, 6},
                 {9, kMaterialNormalMap, 12},
                 {10, kMaterialTessellationDisplacement, 0},
                 {11, kMaterialTessellationDisplacement, 6},
                 {12, kMaterialTessellationDisplacement, 12}};
    // One trail goes through all the modes, so each call must replace both values: from mode 9 to
    // 10 the kind changes and the variant falls from 12 back to 0.
    for (const auto& c : cases) {
        iTrailShaderSet(t, c.mode);
        const MeshRecord* m = MeshGet(iTrailMeshGet(t));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->materialKind, c.kind) << "mode " << c.mode;
        EXPECT_EQ(m->materialVariant, c.variant) << "mode " << c.mode;
    }
}

TEST_F(TrailTest, AStripStartsAtTheEmitterFollowsItAndARestartIsNotJoined) {
    TRAIL* t = iTrailCreate(500, 1, 0, false, false, false, false, 0, false, 1);
    TrailRecord& r = Record(t);
    EXPECT_EQ(iTrailNodeCount(t), 0);
    Step(t, 0, true);
    // The count is the index of the newest node: the first frame makes nodes 0 and 1 at the same
    // place and the count is 1.
    EXPECT_EQ(iTrailNodeCount(t), 1);
    EXPECT_TRUE(MeshGet(r.mesh)->instances[0].shown);
    EXPECT_EQ(r.faceCount, 2);
    EXPECT_EQ(r.vertices[0].position.x, r.vertices[2].position.x); // a quad of no length
    // A straight run with a fixed facing stretches the one quad.
    for (int i = 1; i <= 5; ++i)
        Step(t, 0, true, 0, float(i));
    EXPECT_EQ(iTrailNodeCount(t), 1);
    D3DXVECTOR3 head;
    // An index past the newest node gives the newest one, here the head at z = 5.
    iTrailNodeLocation(t, 99, &head);
    EXPECT_EQ(head.z, 5.0f);
    // Vertex 3 is an edge of node 1, half of the ribbon's width of 1 away from the centre line at
    // x = 0.
    EXPECT_FLOAT_EQ(r.vertices[3].position.x, 0.5f);

    // A frame without emission closes the strip, and the flag on node 1 marks where it ended.
    Step(t, 0, false, 0, 6);
    EXPECT_EQ(r.stripEnd[1], 1);
    Step(t, 0, true, 0, 7);
    EXPECT_EQ(iTrailNodeCount(t), 3); // nodes 2 and 3
    EXPECT_EQ(r.faceCount, 4);
    // Faces 0 and 1 use the vertices of nodes 0 and 1, faces 2 and 3 those of nodes 2 and 3. A
    // shared index would draw ribbon across the gap.
    for (int f = 0; f < r.faceCount; ++f)
        for (uint32_t v : r.faces[f].index)
            EXPECT_TRUE(f < 2 ? v < 4 : v >= 4); // no face joins the strips

    iTrailReset(t);
    EXPECT_EQ(iTrailNodeCount(t), 0);
    EXPECT_FALSE(MeshGet(r.mesh)->instances[0].shown);
}

TEST_F(TrailTest, TurningAppendsNodesAndNearTheLimitTheOldestAreRecycled) {
    TRAIL* t = iTrailCreate(500, 1, 0, false, false, false, false, 0, false, 1);
    TrailRecord& r = Record(t);
    int frame = 0;
    TurnStep(t, frame++);
    // One strip: two faces a node. 788 faces (head 394) reach the threshold of a 500-node trail.
    while (iTrailNodeCount(t) < 393 && frame < 1000)
        TurnStep(t, frame++);
    ASSERT_EQ(iTrailNodeCount(t), 393);
    EXPECT_EQ(r.faceCount, 2 * 393);
    // Copied by value, because the recycling moves the nodes down and node 106 becomes node 0.
    const D3DXVECTOR3 node106 = r.nodePositions[106];
    TurnStep(t, frame++); // 106 nodes, 212 vertices and 212 faces go
    EXPECT_EQ(iTrailNodeCount(t), 394 - 106);
    EXPECT_EQ(r.faceCount, 2 * 394 - 212);
    EXPECT_EQ(r.vertexCount, 2 * 395 - 212);
    EXPECT_EQ(r.nodePositions[0].z, node106.z);
    // The indices of the faces that stay are lowered by the 212 vertices removed; otherwise they
    // would point past the shortened vertex list.
    EXPECT_EQ(r.faces[0].index[2], 0u);
    EXPECT_EQ(MeshGet(r.mesh)->faceCount, r.faceCount);
}

TEST_F(TrailTest, NodesFadeOutAndCollapseWhileTheRibbonKeepsItsWidth) {
    TRAIL* t = iTrailCreate(500, 1, 0, false, true, false, true, 0.2f, false, 1);
    TrailRecord& r = Record(t);
    for (int i = 0; i < 10; ++i)
        TurnStep(t, i);
    // The delay holds the ageing while the strip is under way.
    EXPECT_EQ(r.ages[0], 0.0f);
    for (int i = 10; i < 20; ++i)
        TurnStep(t, i);
    EXPECT_GT(r.ages[0], 0.0f);
    TurnStep(t, 20, false);
    // The strip has ended and the emitter stands still, so these 80 frames, about 1.3 seconds, do
    // nothing but age the nodes.
    for (int i = 0; i < 80; ++i)
        TurnStep(t, 20, false);
    EXPECT_EQ(r.alphas[0], 0.0f);
    EXPECT_EQ(r.dead[0], 1);
    EXPECT_EQ(r.vertices[0].binormal.x, 0.0f);
    EXPECT_EQ(r.vertices[0].position.x, r.vertices[1].position.x);
    EXPECT_EQ(r.vertices[0].position.z, r.vertices[1].position.z);
}

TEST_F(TrailTest, ClosestNodeQueriesFindAdjacentPairsInTheirSectors) {
    TRAIL* t = iTrailCreate(500, 1, 0, false, false, false, false, 0, false, 3);
    int frame = 0;
    for (; frame < 6; ++frame)
        TurnStep(t, frame, true, 0);
    for (; frame < 10; ++frame)
        TurnStep(t, frame, true, 2);
    // These start at -1 so that the zeros expected from a failed query are seen to be written.
    int n1 = -1, n2 = -1;
    float length = -1;
    D3DXVECTOR3 i1, o1, i2, o2;
    D3DXVECTOR3 near{0, 0, 8.2f};
    ASSERT_TRUE(iTrailClosestTwoNodesInSectorToLocation(t, 2, &near, n1, &i1, &o1, n2, &i2, &o2, length));
    D3DXVECTOR3 a, b;
    iTrailNodeLocation(t, n1, &a);
    iTrailNodeLocation(t, n2, &b);
    EXPECT_EQ(std::abs(n1 - n2), 1);
    EXPECT_NEAR(a.z, 8.0f, 1e-5f);
    // The length is the distance between the two nodes found, not the distance from the query
    // point.
    EXPECT_NEAR(length, std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)), 1e-5f);
    EXPECT_EQ(i1.x, Record(t).vertices[2 * n1].position.x);
    EXPECT_EQ(iTrailNodeSectorIndex(t, n1), 2);
    // An empty sector, or queries switched off, find nothing.
    EXPECT_FALSE(iTrailClosestTwoNodesInSectorToLocation(t, 1, &near, n1, &i1, &o1, n2, &i2, &o2, length));
    iTrailClosestNodesCanBeFound(t, false);
    EXPECT_FALSE(iTrailClosestTwoNodesInSectorToLocation(t, 2, &near, n1, &i1, &o1, n2, &i2, &o2, length));
    EXPECT_EQ(n1, 0);
    EXPECT_EQ(length, 0.0f);

    // All trails: none has nodes in sector 1, so slot 0's distance wins and the result is null.
    TRAIL* found = t;
    D3DXVECTOR3 origin{0, 0, 0};
    iTrailClosestTwoNodesFromAllInSectorToLocation(1, &origin, found, n1, &i1, &o1, n2, &i2, &o2, length);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(n1, 0);
    // Searching from all trails also needs the trail's queries switched on.
    iTrailClosestNodesCanBeFound(t, true);
    iTrailClosestTwoNodesFromAllInSectorToLocation(2, &near, found, n1, &i1, &o1, n2, &i2, &o2, length);
    EXPECT_EQ(found, t);
}

} // namespace
