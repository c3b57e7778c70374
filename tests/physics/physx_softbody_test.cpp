// Soft bodies through the engine interface: the .tet reader, the ties of visual vertices to
// tetrahedra, a block that falls onto a floor, refusals, attachment and deferred destruction.
#include "mesh/mesh_record.h"
#include "physics/physx_deformable.h"
#include "core/globals.h"
#include "core/settings.h"
#include "physics_fixture.h"

#include <cstring>
#include <filesystem>

namespace {
using physicstest::PhysicsTest;

// A cube of half size 0.6 in five tetrahedra.
const char* const kCubeTet = "# cube\n"
                             "v -0.6 -0.6 -0.6\nv 0.6 -0.6 -0.6\nv 0.6 0.6 -0.6\nv -0.6 0.6 -0.6\n"
                             "v -0.6 -0.6 0.6\nv 0.6 -0.6 0.6\nv 0.6 0.6 0.6\nv -0.6 0.6 0.6\n"
                             "t 0 1 3 4\nt 1 2 3 6\nt 1 4 5 6\nt 3 4 6 7\nt 1 3 4 6\n";

class SoftBodyTest : public PhysicsTest {
  protected:
    void SetUp() override {
        // The base class comes first because oldDir_ and the scene helpers belong to it, and
        // physics must run before a body can be made. A failed ASSERT here makes googletest skip
        // the test body.
        PhysicsTest::SetUp();
        ASSERT_TRUE(StartPhysics());
        // Light damping of the body's internal motion.
        descriptor = iPhysxSoftBodyDescriptorCreate(0.1f, 1.0f, 0.5f, 1.0f, 0.05f, 1.0f, 1.0f, 0.2f, 0.1f, 5,
                                                    false, true, true, false, false);
        ASSERT_NE(descriptor, nullptr);
        std::filesystem::copy_file(oldDir_ + "/_res/default/Primitives/Box/box.bin", "box.bin");
        WriteFile("cube.tet", kCubeTet);
    }
    // Null for the descriptor or the mask means the fixture's own, so a null descriptor cannot be
    // passed to the engine through this helper; the refusal test calls the interface directly for
    // that. The rotation is the identity, so file axes and world axes agree in all the tests.
    PHYSXSOFTBODY* Create(const char* tet, D3DXVECTOR3 at, PHYSXSOFTBODYDESC* desc = nullptr,
                          PHYSXCOLLISIONMASK* withMask = nullptr, const char* meshPath = "box.bin") {
        D3DXQUATERNION q(0, 0, 0, 1);
        return iPhysxSoftBodyCreate(const_cast<char*>(meshPath), true, const_cast<char*>(tet), &at, &q,
                                    desc ? desc : descriptor, withMask ? withMask : mask);
    }
    // Needs a live soft body, as the mesh record is read without a null check.
    static int VertexCount(PHYSXSOFTBODY* s) { return MeshGet(iPhysxSoftBodyMeshGet(s))->vertexCount; }
    static D3DXVECTOR3 Vertex(PHYSXSOFTBODY* s, int i) {
        // The getter leaves its output alone for a bad handle or index, so a failed read shows up
        // as -99 and breaks the range checks of the callers.
        D3DXVECTOR3 v(-99, -99, -99);
        iPhysxSoftBodyVertexLocation(s, &v, i);
        return v;
    }
    // Counts the slots that still resolve to a mesh, starting at 1 because slot 0 is never a valid
    // handle. Comparing the count before and after a refused creation reveals a visual mesh left
    // behind.
    static int LiveMeshes() {
        int n = 0;
        for (int i = 1; i < gMeshTable.HighWater(); ++i)
            n += MeshGet(static_cast<intptr_t>(i)) != nullptr;
        return n;
    }

    PHYSXSOFTBODYDESC* descriptor = nullptr;
};

TEST_F(SoftBodyTest, TetFileIsCentredOnItsBoxAndSkipsOtherLines) {
    // The comment, the empty line, vn and x must be skipped and the carriage return tolerated.
    // Indices follow C notation: 0x0 is read as 0, 01 as 1 and 03 as 3.
    WriteFile("t.tet", "# comment\n\nvn 5 5 5\nv 0 0 0\nv 2 0 0\r\nv 0 2 0\nv 0 0 2\nt 0x0 01 2 03\nx 1\n");
    SoftBodyTetData tet;
    ASSERT_TRUE(SoftBodyTetFileRead("t.tet", tet));
    ASSERT_EQ(tet.vertices.size(), 4u);
    // The box of the vertices runs from 0 to 2 on each axis, so its centre (1, 1, 1) is
    // subtracted: 0 becomes -1 and 2 becomes 1.
    EXPECT_FLOAT_EQ(tet.vertices[0].x, -1);
    EXPECT_FLOAT_EQ(tet.vertices[0].y, -1);
    EXPECT_FLOAT_EQ(tet.vertices[0].z, -1);
    EXPECT_FLOAT_EQ(tet.vertices[1].x, 1);
    EXPECT_FLOAT_EQ(tet.vertices[1].y, -1);
    EXPECT_EQ(tet.indices, (std::vector<NxU32>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(tet.boundsMin.x, -1);
    EXPECT_FLOAT_EQ(tet.boundsMax.z, 1);

    // The simulated body starts from the centred vertices placed at the location.
    PHYSXSOFTBODY* s = Create("t.tet", {0, 5, 0});
    ASSERT_NE(s, nullptr);
    NxVec3 p = PhysxSoftBodyObject(s)->getPosition(0);
    EXPECT_NEAR(p.x, -1, 1e-5f);
    // The centred y of -1 plus the location's 5 gives 4.
    EXPECT_NEAR(p.y, 4, 1e-5f);
}

TEST_F(SoftBodyTest, VisualMeshKeepsItsPlaceOnABodyNotCentredInItsFile) {
    // The cube of the file raised by 0.6: the visual box (-0.5 .. 0.5) is its lower part.
    WriteFile("raised.tet", "v -0.6 0 -0.6\nv 0.6 0 -0.6\nv 0.6 1.2 -0.6\nv -0.6 1.2 -0.6\n"
                            "v -0.6 0 0.6\nv 0.6 0 0.6\nv 0.6 1.2 0.6\nv -0.6 1.2 0.6\n"
                            "t 0 1 3 4\nt 1 2 3 6\nt 1 4 5 6\nt 3 4 6 7\nt 1 3 4 6\n");
    PHYSXSOFTBODY* s = Create("raised.tet", {0, 5, 0});
    ASSERT_NE(s, nullptr);
    // Two frames are needed, since the first update still uploads the undeformed vertices.
    Frames(2);
    float top = -99, bottom = 99;
    for (int i = 0; i < VertexCount(s); ++i) {
        top = std::max(top, Vertex(s, i).y);
        bottom = std::min(bottom, Vertex(s, i).y);
    }
    // The body spans 4.4 .. 5.6; the box keeps its place in the file, 0.6 below the body's centre.
    EXPECT_NEAR(top, 4.9f, 0.05f);
    EXPECT_NEAR(bottom, 3.9f, 0.05f);
}

TEST_F(SoftBodyTest, VisualVertexTiesToItsTetrahedronOrTheOneItLiesLeastOutsideOf) {
    SoftBodyTetData tet;
    // Two unit corner tetrahedra, at x = 0 and x = 3, leave a gap between them. The first two
    // points lie inside one each and the last two lie in the gap. For (1.5, 0.2, 0.2) the lowest
    // weight is -0.9 in the first and -1.5 in the second, so the first wins; for (2.6, 0.2, 0.2)
    // it is -2 against -0.4, so the second wins.
    tet.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 0, 0}, {4, 0, 0}, {3, 1, 0}, {3, 0, 1}};
    tet.indices = {0, 1, 2, 3, 4, 5, 6, 7};
    tet.boundsMin = {0, 0, 0};
    tet.boundsMax = {4, 1, 1};
    struct Case {
        D3DXVECTOR3 p;
        int tetrahedron;
    } cases[] = {
        {{0.1f, 0.1f, 0.1f}, 0}, {{3.1f, 0.1f, 0.2f}, 1}, {{1.5f, 0.2f, 0.2f}, 0}, {{2.6f, 0.2f, 0.2f}, 1}};
    std::vector<D3DXVECTOR3> points;
    for (const Case& c : cases)
        points.push_back(c.p);
    // Links come back in the order of the points, one for each, which is what lets the loop below
    // pair them with the cases by index.
    std::vector<TetraLink> links = SoftBodyTetraLinksBuild(tet, points);
    ASSERT_EQ(links.size(), 4u);
    for (size_t i = 0; i < links.size(); ++i) {
        const TetraLink& l = links[i];
        EXPECT_EQ(l.tetrahedron, cases[i].tetrahedron) << i;
        // The weights give the point back, inside or not.
        const NxVec3* c = &tet.vertices[4 * static_cast<size_t>(l.tetrahedron)];
        // Only three weights are stored; the fourth is one minus their sum, so the weights add up
        // to 1 even when some are negative.
        NxVec3 back = c[0] * l.b0 + c[1] * l.b1 + c[2] * l.b2 + c[3] * (1 - l.b0 - l.b1 - l.b2);
        EXPECT_NEAR(back.x, cases[i].p.x, 1e-5f) << i;
        EXPECT_NEAR(back.y, cases[i].p.y, 1e-5f) << i;
        EXPECT_NEAR(back.z, cases[i].p.z, 1e-5f) << i;
    }
}

TEST_F(SoftBodyTest, BlockFallsAndRestsOnTheFloor) {
    ASSERT_NE(Box({0, -0.5f, 0}, {20, 1, 20}, 2), nullptr); // top at y = 0
    PHYSXSOFTBODY* s = Create("cube.tet", {0, 2, 0});
    ASSERT_NE(s, nullptr);
    const int n = VertexCount(s);
    // Six faces with four vertices each: corners are not shared between faces.
    ASSERT_EQ(n, 24);
    EXPECT_NEAR(std::fabs(Vertex(s, 0).y), 0.5f, 1e-5f); // the file's vertices until the first update
    // Kept for the check of x near the end, where the record's vertex is compared with the one the
    // interface returns.
    const MeshRecord* m = MeshGet(iPhysxSoftBodyMeshGet(s));
    Frames(1);
    EXPECT_NEAR(std::fabs(Vertex(s, 0).y), 0.5f, 1e-5f); // the first update uploads them undeformed
    Frames(1);
    float top = -99;
    for (int i = 0; i < n; ++i)
        top = std::max(top, Vertex(s, i).y);
    // The visual top starts at 2 + 0.5 = 2.5, and the bound leaves room for the fall so far. An
    // undeformed mesh still at the origin would give 0.5.
    EXPECT_GT(top, 2.3f); // moved to the body's place
    Frames(240);
    auto lowest = [&] {
        float y = 99;
        for (int i = 0; i < n; ++i)
            y = std::min(y, Vertex(s, i).y);
        return y;
    };
    const float rest = lowest();
    // The visual bottom lies 0.1 above the simulated one, and the particle radius of 0.1 can hold
    // the body that much higher, so about 0.2 is expected. The range leaves room for squashing and
    // small contact errors.
    EXPECT_GT(rest, -0.1f);
    EXPECT_LT(rest, 0.35f);
    Frames(20);
    EXPECT_NEAR(lowest(), rest, 0.03f); // and stays
    // The body was created above x = 0 and falls straight down, so its vertex should still be near
    // the x it has in the mesh record.
    EXPECT_NEAR(Vertex(s, 0).x, m->vertices[0].position.x, 0.1f);
    // The visual mesh's vertex buffer has the moved vertices; indices outside leave the output alone.
    D3DXVECTOR3 untouched(7, 7, 7);
    // n is one past the last vertex and -1 is below the first, so both ends of the range are
    // covered.
    iPhysxSoftBodyVertexLocation(s, &untouched, n);
    iPhysxSoftBodyVertexLocation(s, &untouched, -1);
    EXPECT_EQ(untouched.x, 7.0f);
}

TEST_F(SoftBodyTest, CreationRefusesMissingFilesBadHandlesAndBadTetFiles) {
    const std::string prefix = "Physx Soft Body: Not Created.\n";
    const std::string tetInvalid = prefix + "Physx soft body .tet file filepath invalid.";
    const std::string four = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n";
    // Four vertices allow the indices 0 to 3, so 4 is the first one out of range.
    WriteFile("past.tet", four + "t 0 1 2 4\n");
    WriteFile("octal.tet", four + "t 0 1 2 010\n"); // 8 in octal
    WriteFile("negative.tet", four + "t -1 1 2 3\n");
    WriteFile("wrapped.tet", four + "t 0 1 2 4294967299\n"); // 3 once cut to 32 bits
    // All corners coincide, so the indices are valid but the tetrahedron has no volume.
    WriteFile("point.tet", "v 1 1 1\nv 1 1 1\nv 1 1 1\nv 1 1 1\nt 0 1 2 3\n");
    WriteFile("novertices.tet", "t 0 1 2 3\n");
    WriteFile("notetra.tet", four);
    // The tetrahedron uses only complete vertices, yet the short v line must still refuse the
    // file: a malformed line of a known kind is an error, unlike a line of an unknown kind, which
    // is skipped.
    WriteFile("shortv.tet", four + "v 1 2\nt 0 1 2 3\n");
    WriteFile("shortt.tet", four + "t 0 1 2\n");
    // A handle to a slot in which this test has created nothing, so it is not null but must not
    // resolve.
    PHYSXSOFTBODYDESC* deadDesc = ke2::HandleFromSlot<PHYSXSOFTBODYDESC>(30);
    // No solver iterations: the simulation refuses the body, without a message of its own.
    PHYSXSOFTBODYDESC* unsolvable = iPhysxSoftBodyDescriptorCreate(
        0.1f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f, 0.2f, 0.1f, 0, false, true, true, false, false);
    PHYSXCOLLISIONMASK* deadMask = ke2::HandleFromSlot<PHYSXCOLLISIONMASK>(100);
    // Each row spoils a single input and leaves the others good, so the message shows which check
    // refused it. The last row expects an empty message.
    struct Case {
        const char* mesh;
        const char* tet;
        PHYSXSOFTBODYDESC* desc;
        PHYSXCOLLISIONMASK* mask;
        std::string message;
    } cases[] = {
        {"missing.bin", "cube.tet", descriptor, mask, prefix + "Physx soft body .x file filepath invalid."},
        {"box.bin", "missing.tet", descriptor, mask, tetInvalid},
        {"box.bin", "cube.tet", deadDesc, mask, prefix + "Physx soft body descriptor invalid."},
        {"box.bin", "cube.tet", descriptor, deadMask, prefix + "Physx soft body collision mask invalid."},
        {"box.bin", "past.tet", descriptor, mask, tetInvalid},
        {"box.bin", "octal.tet", descriptor, mask, tetInvalid},
        {"box.bin", "negative.tet", descriptor, mask, tetInvalid},
        {"box.bin", "wrapped.tet", descriptor, mask, tetInvalid},
        {"box.bin", "point.tet", descriptor, mask, tetInvalid},
        {"box.bin", "novertices.tet", descriptor, mask, tetInvalid},
        {"box.bin", "notetra.tet", descriptor, mask, tetInvalid},
        {"box.bin", "shortv.tet", descriptor, mask, tetInvalid},
        {"box.bin", "shortt.tet", descriptor, mask, tetInvalid},
        {"box.bin", "cube.tet", unsolvable, mask, ""},
    };
    const int meshes = LiveMeshes();
    for (const Case& c : cases) {
        // The log must be emptied on every turn, or the last row would find the message of the row
        // before it.
        win32::MessageBoxLogClear();
        EXPECT_EQ(Create(c.tet, {0, 2, 0}, c.desc, c.mask, c.mesh), nullptr) << c.tet;
        EXPECT_EQ(LastMessage(), c.message) << c.tet;
        // In most rows the visual mesh file is good, so a mesh loaded before the refusal has to be
        // released again.
        EXPECT_EQ(LiveMeshes(), meshes) << c.tet; // nothing left behind
    }
    D3DXQUATERNION q(0, 0, 0, 1);
    D3DXVECTOR3 at(0, 2, 0);
    win32::MessageBoxLogClear();
    // Called directly because Create would replace the null descriptor with the fixture's.
    EXPECT_EQ(iPhysxSoftBodyCreate(const_cast<char*>("box.bin"), true, const_cast<char*>("cube.tet"), &at, &q,
                                   nullptr, mask),
              nullptr);
    EXPECT_EQ(LastMessage(), prefix + "Physx soft body descriptor invalid.");
    // The same inputs without a fault must still succeed, which shows that the refusals left
    // nothing that blocks a later creation.
    EXPECT_NE(Create("cube.tet", {0, 2, 0}), nullptr);
}

TEST_F(SoftBodyTest, DescriptorValuesAndSwitchesReachTheBody) {
    // These two flags are expected in every row, whatever the arguments are.
    constexpr NxU32 kAlways = NX_SBF_VOLUME_CONSERVATION | NX_SBF_DAMPING;
    // The float switches turn a flag on only when above zero: the third row's 2.0 sets adhesion,
    // while its -1.0 and -0.2 set neither the stretch limit nor two-way collision. The collisions
    // switch works the other way round, since false adds NX_SBF_DISABLE_COLLISION. In the second
    // row an attachment response of 0.5 with a collision response of 0 must not set two-way
    // collision, which catches the two being swapped.
    struct Case {
        float hardStretch, adhere, collisionResponse, attachmentResponse;
        bool self, gravity, collisions, fluid, isStatic;
        NxU32 flags;
    } cases[] = {
        {1.0f, 1.0f, 0.2f, 0.1f, false, true, true, false, false,
         kAlways | NX_SBF_HARD_STRETCH_LIMITATION | NX_SBF_ADHERE | NX_SBF_COLLISION_TWOWAY | NX_SBF_GRAVITY},
        // The eighth value is the collision response, the ninth the attachment response.
        {0.0f, 0.0f, 0.0f, 0.5f, true, false, false, true, true,
         kAlways | NX_SBF_SELFCOLLISION | NX_SBF_DISABLE_COLLISION | NX_SBF_FLUID_COLLISION | NX_SBF_STATIC},
        {-1.0f, 2.0f, -0.2f, 0.0f, false, true, true, false, false, kAlways | NX_SBF_ADHERE | NX_SBF_GRAVITY},
    };
    for (const Case& c : cases) {
        PHYSXSOFTBODYDESC* d = iPhysxSoftBodyDescriptorCreate(
            0.05f, 0.8f, 0.5f, c.hardStretch, 0.5f, 0.3f, c.adhere, c.collisionResponse, c.attachmentResponse,
            5, c.self, c.gravity, c.collisions, c.fluid, c.isStatic);
        PHYSXSOFTBODY* s = Create("cube.tet", {0, 2, 0}, d);
        ASSERT_NE(s, nullptr);
        NxSoftBody* body = PhysxSoftBodyObject(s);
        // Compares the whole word, so a flag too many fails as well as one missing.
        EXPECT_EQ(body->getFlags(), c.flags) << c.hardStretch;
        EXPECT_FLOAT_EQ(body->getParticleRadius(), 0.05f);
        EXPECT_FLOAT_EQ(body->getVolumeStiffness(), 0.8f);
        EXPECT_FLOAT_EQ(body->getFriction(), 0.3f);
        const NxGroupsMask words = body->getGroupsMask(), expected = PhysxCollisionMaskGet(mask)->mask;
        EXPECT_EQ(words.bits0, expected.bits0);
        EXPECT_EQ(words.bits3, expected.bits3);
        // The next row creates its body at the same place, so this one has to be gone first.
        iPhysxSoftBodyDestroy(s);
    }
}

TEST_F(SoftBodyTest, FullTablesRefuseAndAFreedSlotIsTakenAgain) {
    // A limit counts slot 0, which is never given out, so 2 leaves room for a single object. The
    // limits must be set before the tables are allocated again.
    gObjectLimits.PhysxSoftBodyDesc = 2; // slot 1 only
    gObjectLimits.PhysxSoftBody = 2;
    PhysxSoftBodyDescTableAllocate();
    PhysxSoftBodyTableAllocate();
    // The descriptor from SetUp belonged to the former table. The member is replaced because
    // Create falls back on it.
    descriptor = iPhysxSoftBodyDescriptorCreate(0.1f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f, 0.2f, 0.1f, 5,
                                                false, true, true, false, false);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(iPhysxSoftBodyDescriptorCreate(0.1f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f, 0.2f, 0.1f, 5, false,
                                             true, true, false, false),
              nullptr);
    EXPECT_EQ(LastMessage(), "Physx SoftBody: Not Created.\nToo many physx softbody descriptors created.");

    PHYSXSOFTBODY* first = Create("cube.tet", {0, 2, 0});
    ASSERT_NE(first, nullptr);
    const int meshes = LiveMeshes();
    win32::MessageBoxLogClear();
    EXPECT_EQ(Create("cube.tet", {0, 5, 0}), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Soft Body: Not Created.\nToo many physx soft bodies created.");
    // The refused creation must not keep a visual mesh, even though its files were good.
    EXPECT_EQ(LiveMeshes(), meshes);
    // Destroying sets the caller's handle to null, so a copy is needed to compare with later.
    PHYSXSOFTBODY* copy = first;
    ASSERT_TRUE(iPhysxSoftBodyDestroy(first));
    // No frame has run since the destruction and the table has no other slot, so the slot must be
    // free at once and give the same handle value.
    EXPECT_EQ(Create("cube.tet", {0, 5, 0}), copy);
}

TEST_F(SoftBodyTest, ExternalAccelerationHoldsItAgainstGravityAndItSleepsOnRequest) {
    PHYSXSOFTBODY* s = Create("cube.tet", {0, 5, 0});
    ASSERT_NE(s, nullptr);
    D3DXVECTOR3 g(0, 0, 0);
    iPhysxGlobalGravity(&g);
    ASSERT_LT(g.y, -1.0f);
    // The descriptor has gravity switched on, so an equal and opposite acceleration should cancel
    // it. The 7s in read show whether the getter wrote anything.
    D3DXVECTOR3 up = -g, read(7, 7, 7);
    iPhysxSoftBodyExternalAccelerationSet(s, &up);
    iPhysxSoftBodyExternalAcceleration(s, &read);
    EXPECT_FLOAT_EQ(read.y, up.y);
    NxSoftBody* body = PhysxSoftBodyObject(s);
    const float start = body->getPosition(0).y;
    // Sixty frames show that the acceleration lasts: if it acted for one step only, the body would
    // soon fall further than the 0.05 allowed.
    Frames(60);
    EXPECT_NEAR(body->getPosition(0).y, start, 0.05f);

    iPhysxSoftBodyPutToSleep(s);
    EXPECT_TRUE(iPhysxSoftBodyIsSleeping(s));
    iPhysxSoftBodyWakeUp(s);
    EXPECT_FALSE(iPhysxSoftBodyIsSleeping(s));
    // Nothing was created in this slot, so the getter must leave its output alone and the sleep
    // query must answer false.
    PHYSXSOFTBODY* dead = ke2::HandleFromSlot<PHYSXSOFTBODY>(40);
    D3DXVECTOR3 untouched(7, 7, 7);
    iPhysxSoftBodyExternalAcceleration(dead, &untouched);
    EXPECT_EQ(untouched.y, 7.0f);
    EXPECT_FALSE(iPhysxSoftBodyIsSleeping(dead));
}

TEST_F(SoftBodyTest, AttachedBodyHangsFromAStaticBoxUntilDetached) {
    PHYSXSOFTBODY* s = Create("cube.tet", {0, 3, 0});
    ASSERT_NE(s, nullptr);
    // The box spans y from 3.45 to 3.75 and x and z from -1 to 1. The cube's top corners, at 3 +
    // 0.6 = 3.6 and 0.6 out to each side, lie inside it, while the bottom ones at 2.4 are clear of
    // it.
    PHYSXACTOR* hook = Box({0, 3.6f, 0}, {2, 0.3f, 2}, 2); // holds the four top corners
    PHYSXACTOR* bogus = ke2::HandleFromSlot<PHYSXACTOR>(999);
    PHYSXACTOR* withBogus[] = {hook, bogus};
    iPhysxSoftBodyAttachPhysxActors(s, withBogus, 2, nullptr); // refused whole
    iPhysxSoftBodyAttachPhysxActors(s, &hook, 1, nullptr);
    Frames(120);
    // Particles keep the vertex order of the .tet file, so 2 is a top corner and 0 a bottom one.
    // Reading them directly avoids the visual mesh and its delay.
    NxSoftBody* body = PhysxSoftBodyObject(s);
    EXPECT_NEAR(body->getPosition(2).y, 3.6f, 0.02f); // a top corner
    EXPECT_LT(body->getPosition(0).y, 2.45f);         // the bottom sags a little at most
    EXPECT_GT(body->getPosition(0).y, 1.5f);
    iPhysxSoftBodyDetachPhysxActors(s);
    Frames(60);
    // Starting from 3.6, a body that was still attached could not get below 3.
    EXPECT_LT(body->getPosition(2).y, 3.0f);
}

TEST_F(SoftBodyTest, DestroyReleasesAtOnceAndPathsAreBounded) {
    // The path has 120 + 1 + 120 + 1 + 40 + 4 = 286 characters, split by slashes so that no single
    // name is too long for the file system.
    const std::string longTet =
        std::string(120, 't') + "/" + std::string(120, 'e') + "/" + std::string(40, 'x') + ".tet";
    WriteFile(longTet, kCubeTet);
    PHYSXSOFTBODY* s = Create(longTet.c_str(), {0, 2, 0});
    // Creation has to open the file by its full path; only the path reported later is cut.
    ASSERT_NE(s, nullptr);
    char meshOut[400], tetOut[400];
    // The filler makes visible how far the getter writes.
    std::memset(meshOut, 'X', sizeof meshOut);
    std::memset(tetOut, 'X', sizeof tetOut);
    iPhysxSoftBodyFilePath(s, meshOut, tetOut);
    EXPECT_STREQ(meshOut, "box.bin");
    // 259 characters and the terminator fill 260 bytes, so index 260 is the first that must still
    // hold the filler.
    EXPECT_EQ(std::string(tetOut), longTet.substr(0, 259));
    EXPECT_EQ(tetOut[260], 'X');

    PHYSXSOFTBODY* copy = s;
    MD5MESH* mesh = iPhysxSoftBodyMeshGet(s);
    Frames(1);
    EXPECT_TRUE(iPhysxSoftBodyDestroy(s));
    EXPECT_EQ(s, nullptr);
    // No frame runs between the destruction and this check, so the visual mesh has to go at once
    // and not at the end of the frame.
    EXPECT_EQ(MeshGet(mesh), nullptr);
    // The copy still holds the old handle value, and each call from here on must treat it as dead:
    // destroying fails, paths read NULL, the mesh is null with a message and the vertex output
    // stays as it was.
    EXPECT_FALSE(iPhysxSoftBodyDestroy(copy));
    iPhysxSoftBodyFilePath(copy, meshOut, tetOut);
    EXPECT_STREQ(meshOut, "NULL");
    EXPECT_STREQ(tetOut, "NULL");
    win32::MessageBoxLogClear();
    EXPECT_EQ(iPhysxSoftBodyMeshGet(copy), nullptr);
    EXPECT_EQ(LastMessage(), "Physx SoftBody Mesh Get: invalid cloth object");
    D3DXVECTOR3 untouched(7, 7, 7);
    iPhysxSoftBodyVertexLocation(copy, &untouched, 0);
    EXPECT_EQ(untouched.x, 7.0f);
    Frame(); // the end-of-frame pass settles the slot; the next creation takes it again
    EXPECT_EQ(Create("cube.tet", {0, 2, 0}), copy);
}

TEST_F(SoftBodyTest, TableReleaseWhileExitingForgetsTheMesh) {
    PHYSXSOFTBODY* s = Create("cube.tet", {0, 2, 0});
    ASSERT_NE(s, nullptr);
    MD5MESH* mesh = iPhysxSoftBodyMeshGet(s);
    // While the engine is exiting, the table drops its bodies but leaves their visual meshes
    // alone, so the mesh handle still resolves afterwards. The flag is set only around the
    // release, so that the fixture's own cleanup runs as usual.
    gExiting = true; // the engine's meshes go with the engine
    PhysxSoftBodyTableRelease();
    gExiting = false;
    EXPECT_NE(MeshGet(mesh), nullptr);
    EXPECT_EQ(PhysxSoftBodyObject(s), nullptr);
}

} // namespace
