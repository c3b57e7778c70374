// Cloth through the engine interface: grid geometry, a sheet hanging from two pinned corners,
// refusals, the switches' flag word, the torn latch and deferred destruction with a rigid core.
#include "mesh/md5mesh_fixture.h"
#include "mesh/mesh_fixture.h"
#include "physics/physx_deformable.h"
#include "core/globals.h"
#include "physics_fixture.h"

#include <cstring>
#include <filesystem>
#include <functional>

namespace {
using physicstest::PhysicsTest;

// Starts physics and makes a plain descriptor before each test. Grid reads the descriptor member
// on each call, so a test that replaces it changes the cloths it makes from then on.
class ClothTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        ASSERT_TRUE(StartPhysics());
        descriptor = iPhysxClothDescriptorCreate(1.0f, false, false);
        ASSERT_NE(descriptor, nullptr);
    }
    // Makes a sheet of width w and depth h with cells of size d. It lies flat at the height of at,
    // which is the corner of vertex 0, and for a positive d it spreads towards -x and -z.
    PHYSXCLOTH* Grid(float w, float h, float d, D3DXVECTOR3 at, bool twoSided = false) {
        D3DXQUATERNION q(0, 0, 0, 1);
        return iPhysxClothFromGridCreate(w, h, d, twoSided, &at, &q, descriptor, mask);
    }
    // The vertices the engine last sent to the cloth mesh's vertex buffer.
    static std::vector<MESHVERTEX> Uploaded(PHYSXCLOTH* cloth) {
        const MeshRecord* m = MeshGet(iPhysxClothMeshGet(cloth));
        if (!m) return {};
        // Reads the buffer itself rather than the record's vertex list, so a test sees what was
        // really uploaded.
        std::vector<uint8_t> bytes = meshtest::BufferBytes(m->vertexBuffer);
        std::vector<MESHVERTEX> v(static_cast<size_t>(m->vertexCount));
        // With a buffer that is too short the copy is skipped and the vertices stay zeroed, rather
        // than reading past its end.
        if (bytes.size() >= v.size() * sizeof(MESHVERTEX))
            std::memcpy(v.data(), bytes.data(), v.size() * sizeof(MESHVERTEX));
        return v;
    }
    // The box primitive (24 vertices, 8 positions) copied to path.
    void BoxMeshFile(const std::string& path) {
        // A bare name such as cloth.bin has no parent directory, so there is nothing to create for
        // it.
        if (std::filesystem::path(path).has_parent_path())
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(oldDir_ + "/_res/default/Primitives/Box/box.bin", path,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    PHYSXCLOTHDESC* descriptor = nullptr;
};

TEST_F(ClothTest, GridHasItsCellsVerticesAndTextureCoordinates) {
    PHYSXCLOTH* cloth = Grid(1.0f, 1.0f, 0.5f, {0, 0, 0}, true);
    ASSERT_NE(cloth, nullptr);
    const MeshRecord* m = MeshGet(iPhysxClothMeshGet(cloth));
    ASSERT_NE(m, nullptr);
    // Each side has 1 / 0.5 = 2 cells plus one, so 3. That makes 4 x 4 vertices and 2 * 9 faces.
    EXPECT_EQ(m->vertexCount, 16); // 3 x 3 cells
    EXPECT_EQ(m->faceCount, 18);
    // Vertices are stored row by row, four to a row. Column 2 lies at x = -2 * 0.5 and row 1 at z
    // = -0.5, while u and v are the column and row divided by 3.
    const MESHVERTEX& v = m->vertices[1 * 4 + 2]; // row 1, column 2
    EXPECT_FLOAT_EQ(v.position.x, -1.0f);
    EXPECT_FLOAT_EQ(v.position.y, 0.0f);
    EXPECT_FLOAT_EQ(v.position.z, -0.5f);
    EXPECT_FLOAT_EQ(v.u, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(v.v, 1.0f / 3.0f);
    // Cell (0, 0) is even: (P, R, S) and (P, S, Q); cell (0, 1) odd: (P, R, Q) and (Q, R, S).
    EXPECT_EQ(std::vector<uint32_t>(m->faces[0].index, m->faces[0].index + 3),
              (std::vector<uint32_t>{0, 4, 5}));
    // P is the cell's own vertex, Q the next in its row, R the one below P and S the one below Q.
    // For cell (0, 0) these are 0, 1, 4 and 5, for cell (0, 1) they are 1, 2, 5 and 6, so the
    // diagonal flips from one cell to the next.
    EXPECT_EQ(std::vector<uint32_t>(m->faces[1].index, m->faces[1].index + 3),
              (std::vector<uint32_t>{0, 5, 1}));
    EXPECT_EQ(std::vector<uint32_t>(m->faces[2].index, m->faces[2].index + 3),
              (std::vector<uint32_t>{1, 5, 2}));
    EXPECT_EQ(std::vector<uint32_t>(m->faces[3].index, m->faces[3].index + 3),
              (std::vector<uint32_t>{2, 5, 6}));
    EXPECT_EQ(m->name, "cloth");
    // The bounding box is a mesh record of its own, found through the slot number in the cloth's
    // mesh and named after it.
    const MeshRecord* box = MeshGet(static_cast<intptr_t>(m->boundingBoxMesh));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name, "cloth -BoundingBox-");
    // The grid was asked to be two-sided, so back faces must not be culled.
    EXPECT_EQ(m->rasterizerDesc.CullMode, D3D11_CULL_NONE);
    EXPECT_TRUE(iMeshIsShown(iPhysxClothMeshGet(cloth)));
    char path[300];
    iPhysxClothFilePath(cloth, path);
    EXPECT_STREQ(path, "Made From Grid");
}

TEST_F(ClothTest, GridCellCountsComeFromTheFloatQuotients) {
    // The cell count is the quotient cut towards zero, plus one. For -0.2 / 0.5 = -0.4 that gives
    // 0 + 1 = 1, and for 0.6 / 0.5 = 1.2 it gives 2.
    struct Case {
        float w, h, d;
        int nx, ny;
    } cases[] = {
        {1.0f, 1.0f, 0.1f, 11, 11}, // 1 / 0.1 is 10 in float, 9.99... in double
        {0.3f, 0.0f, 0.1f, 4, 1},
        {-0.2f, 0.6f, 0.5f, 1, 2}, // a quotient above -1 still makes one cell
        {-1.0f, -1.0f, -0.5f, 3, 3},
    };
    for (const Case& c : cases) {
        PHYSXCLOTH* cloth = Grid(c.w, c.h, c.d, {0, 0, 0});
        ASSERT_NE(cloth, nullptr) << c.w << " " << c.h << " " << c.d;
        const MeshRecord* m = MeshGet(iPhysxClothMeshGet(cloth));
        EXPECT_EQ(m->vertexCount, (c.nx + 1) * (c.ny + 1)) << c.w << " " << c.h << " " << c.d;
        EXPECT_EQ(m->faceCount, 2 * c.nx * c.ny);
        // The last vertex is the corner opposite the first, so its place proves both the counts
        // and the spacing. With a negative cell size the sheet spreads the other way: -0.5 and 3
        // cells end at +1.5.
        const MESHVERTEX& last = m->vertices[static_cast<size_t>(m->vertexCount - 1)];
        EXPECT_FLOAT_EQ(last.position.x, -c.d * c.nx);
        EXPECT_FLOAT_EQ(last.position.z, -c.d * c.ny);
        EXPECT_TRUE(iPhysxClothDestroy(cloth));
    }
}

TEST_F(ClothTest, SheetPinnedAtTwoCornersHangsBelowThem) {
    // 2 x 2 with cells of 0.25: 9 x 9 cells, corners of the first row at x = 0 and x = -2.25.
    PHYSXCLOTH* cloth = Grid(2.0f, 2.0f, 0.25f, {0, 3, 0});
    ASSERT_NE(cloth, nullptr);
    // Small static boxes placed over the corner vertices, for the attachment to hold on to.
    PHYSXACTOR* left = Box({0, 3, 0}, {0.1f, 0.1f, 0.1f}, 2);
    PHYSXACTOR* right = Box({-2.25f, 3, 0}, {0.1f, 0.1f, 0.1f}, 2);
    PHYSXACTOR* far = Box({0, 3, -2.25f}, {0.1f, 0.1f, 0.1f}, 2);
    PHYSXACTOR* bogus = ke2::HandleFromSlot<PHYSXACTOR>(999);
    // A list naming a dead actor ties nothing; a second list while tied is ignored.
    PHYSXACTOR* withBogus[] = {left, bogus};
    // This must leave the cloth untied. If it had tied the left box, the list of corners below
    // would be ignored as a second list.
    iPhysxClothAttachPhysxActors(cloth, withBogus, 2, nullptr);
    PHYSXACTOR* corners[] = {left, right};
    bool twoWay[] = {false, true};
    iPhysxClothAttachPhysxActors(cloth, corners, 2, twoWay);
    // Had this been accepted, vertex 90 would be held at y = 3 and the check on the hanging far
    // row would fail.
    iPhysxClothAttachPhysxActors(cloth, &far, 1, nullptr);
    iPhysxClothDampingCoefficientSet(cloth, 0.05f, false);

    Frames(2);
    const std::vector<MESHVERTEX> before = Uploaded(cloth);
    // Ten rows of ten vertices: 0 and 9 are the pinned corners, 90 to 99 the far row, and 45 lies
    // in the middle of the sheet.
    ASSERT_EQ(before.size(), 100u);
    EXPECT_NEAR(before[90].position.y, 3, 0.05f); // far row, still flat
    // Three seconds, long enough for the free side to swing down.
    Frames(180);
    const std::vector<MESHVERTEX> after = Uploaded(cloth);
    ASSERT_EQ(after.size(), 100u);
    EXPECT_NEAR(after[0].position.y, 3, 0.02f); // the pinned corners stay
    EXPECT_NEAR(after[9].position.y, 3, 0.02f);
    EXPECT_NEAR(after[9].position.x, -2.25f, 0.02f);
    for (int j = 0; j <= 9; ++j)
        EXPECT_LT(after[90 + j].position.y, 1.5f) << j; // the far row (unpinned) hangs below
    // The far row began at z = -2.25, so a value above -1 shows that it swung in rather than
    // dropping straight.
    EXPECT_GT(after[90].position.z, -1.0f);             // swung in towards the pinned row
    EXPECT_LT(after[45].position.y, 2.5f);

    // Detached, the corners fall too.
    iPhysxClothDetachPhysxActors(cloth);
    Frames(30);
    EXPECT_LT(Uploaded(cloth)[0].position.y, 2.5f);
}

TEST_F(ClothTest, CreationRefusesBadHandlesAndSizes) {
    BoxMeshFile("cloth.bin");
    // Neither slot holds anything, so these are handles that are not null and still name no
    // object.
    PHYSXCLOTHDESC* deadDesc = ke2::HandleFromSlot<PHYSXCLOTHDESC>(40);
    PHYSXCOLLISIONMASK* deadMask = ke2::HandleFromSlot<PHYSXCOLLISIONMASK>(100);
    // Each case has one bad argument and the message it must give. The mesh flag picks the
    // creating call; path matters just to the mesh cases and cell to the grid ones. A cell size of
    // -1 is refused because 1 / -1 plus one leaves no cells.
    struct Case {
        bool mesh;
        const char* path;
        float cell;
        PHYSXCLOTHDESC* desc;
        PHYSXCOLLISIONMASK* mask;
        const char* message;
    } cases[] = {
        {false, "", 0.5f, nullptr, mask,
         "Physx Cloth From Grid: Not Created.\nPhysx cloth descriptor invalid."},
        {false, "", 0.5f, deadDesc, mask,
         "Physx Cloth From Grid: Not Created.\nPhysx cloth descriptor invalid."},
        {false, "", 0.5f, descriptor, nullptr,
         "Physx Cloth From Grid: Not Created.\nPhysx cloth collision mask invalid."},
        {false, "", 0.5f, descriptor, deadMask,
         "Physx Cloth From Grid: Not Created.\nPhysx cloth collision mask invalid."},
        {false, "", 0.0f, descriptor, mask,
         "Physx Cloth From Grid: Not Created.\nPhysx cloth grid size invalid."},
        {false, "", -1.0f, descriptor, mask,
         "Physx Cloth From Grid: Not Created.\nPhysx cloth grid size invalid."},
        {true, "cloth.bin", 0, deadDesc, mask,
         "Physx Cloth From Mesh: Not Created.\nPhysx cloth descriptor invalid."},
        {true, "cloth.bin", 0, descriptor, deadMask,
         "Physx Cloth From Mesh: Not Created.\nPhysx cloth collision mask invalid."},
        {true, "missing.bin", 0, descriptor, mask,
         "Physx Cloth From Mesh: Not Created.\nFilepath does not exist."},
    };
    D3DXVECTOR3 at(0, 1, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    for (const Case& c : cases) {
        // Neighbouring cases expect the same text, so a message left from the case before would
        // hide a refusal that showed none.
        win32::MessageBoxLogClear();
        PHYSXCLOTH* cloth = c.mesh ? iPhysxClothFromMeshCreate(const_cast<char*>(c.path), true, false, &at,
                                                               &q, c.desc, c.mask)
                                   : iPhysxClothFromGridCreate(1, 1, c.cell, false, &at, &q, c.desc, c.mask);
        EXPECT_EQ(cloth, nullptr) << c.message;
        EXPECT_EQ(LastMessage(), c.message);
    }
    // The same file with a good descriptor and mask is accepted, so the refusals above came from
    // the one bad argument.
    EXPECT_NE(
        iPhysxClothFromMeshCreate(const_cast<char*>("cloth.bin"), true, false, &at, &q, descriptor, mask),
        nullptr);
}

TEST_F(ClothTest, MeshClothFollowsItsWeldedVerticesWithTheirTextureCoordinates) {
    BoxMeshFile("cloth.bin");
    D3DXVECTOR3 at(0, 2, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    PHYSXCLOTH* cloth =
        iPhysxClothFromMeshCreate(const_cast<char*>("cloth.bin"), true, false, &at, &q, descriptor, mask);
    ASSERT_NE(cloth, nullptr);
    const MeshRecord* m = MeshGet(iPhysxClothMeshGet(cloth));
    ASSERT_EQ(m->vertexCount, 24);
    // Copied before the first frame, because the update replaces the record's 24 vertices with the
    // simulated ones.
    std::vector<MESHVERTEX> source(m->vertices.begin(), m->vertices.begin() + 24);
    Frames(1);
    // The 24 box vertices share 8 positions: the mesh now shows the 8 simulated ones, moved to the
    // cloth's place, each with the texture coordinate of the first vertex at its position.
    ASSERT_EQ(m->vertexCount, 8);
    // The source position is relative to the mesh, so the cloth's height of 2 is added. The
    // tolerance leaves room for one frame of falling.
    EXPECT_NEAR(m->vertices[0].position.y, source[0].position.y + 2, 0.05f);
    EXPECT_FLOAT_EQ(m->vertices[0].u, source[0].u);
    EXPECT_FLOAT_EQ(m->vertices[0].v, source[0].v);
    // The faces must be renumbered to the welded vertices; an index kept from the 24 would point
    // past the 8 that remain.
    for (const MESHFACE& f : std::vector<MESHFACE>(m->faces.begin(), m->faces.begin() + m->faceCount))
        for (uint32_t i : f.index)
            EXPECT_LT(i, 8u);
    char path[300];
    iPhysxClothFilePath(cloth, path);
    EXPECT_STREQ(path, "cloth.bin");
}

TEST_F(ClothTest, SwitchesAndSettersApplyTheWholeFlagWord) {
    PHYSXCLOTH* cloth = Grid(1, 1, 0.5f, {0, 2, 0});
    NxCloth* c = PhysxClothObject(cloth);
    ASSERT_NE(c, nullptr);
    const NxU32 start = 0x40160; // gravity, bending, damping, adhere
    // The steps run in order on one cloth, so each flag word includes what the earlier steps left.
    // The first eight come back to the start value in pairs; from the two-way switch on, the
    // changes add up. After gravity goes off the word is 0x40340, tearing makes it 0x41340, and
    // the last step ends at 0x45134F.
    struct Step {
        void (*apply)(PHYSXCLOTH*);
        NxU32 flags;
    } steps[] = {
        {[](PHYSXCLOTH* h) { iPhysxClothPressureSet(h, 2.0f); }, start | 0x1},
        {[](PHYSXCLOTH* h) { iPhysxClothPressureSet(h, -1.0f); }, start},
        {[](PHYSXCLOTH* h) { iPhysxClothMinAdhereVelocitySet(h, 0.0f); }, start & ~0x40000u},
        {[](PHYSXCLOTH* h) { iPhysxClothMinAdhereVelocitySet(h, 0.5f); }, start},
        {[](PHYSXCLOTH* h) { iPhysxClothBendingStiffnessSet(h, 0.0f); }, start & ~0x40u},
        {[](PHYSXCLOTH* h) { iPhysxClothBendingStiffnessSet(h, 0.5f); }, start},
        {[](PHYSXCLOTH* h) { iPhysxClothDampingCoefficientSet(h, 0.0f, true); }, (start & ~0x100u) | 0x4000},
        {[](PHYSXCLOTH* h) { iPhysxClothDampingCoefficientSet(h, 0.5f, false); }, start},
        {[](PHYSXCLOTH* h) { iPhysxClothCollisionsTwoWayEnable(h, true); }, start | 0x200},
        {[](PHYSXCLOTH* h) { iPhysxClothWorldGravityEnable(h, false); }, (start | 0x200) & ~0x20u},
        {[](PHYSXCLOTH* h) { iPhysxClothTearingEnable(h, true); }, ((start | 0x200) & ~0x20u) | 0x1000},
        {[](PHYSXCLOTH* h) { iPhysxClothStaticEnable(h, true); }, ((start | 0x200) & ~0x20u) | 0x1002},
        {[](PHYSXCLOTH* h) { iPhysxClothPressureEnable(h, true); }, ((start | 0x200) & ~0x20u) | 0x1003},
        {[](PHYSXCLOTH* h) { iPhysxClothSelfCollisionsEnable(h, true); },
         ((start | 0x200) & ~0x20u) | 0x100B},
        {[](PHYSXCLOTH* h) { iPhysxClothDisableCollisionsEnable(h, true); },
         ((start | 0x200) & ~0x20u) | 0x100F},
        {[](PHYSXCLOTH* h) { iPhysxClothFluidCollisionsEnable(h, true); },
         ((start | 0x200) & ~0x20u) | 0x1100F},
        {[](PHYSXCLOTH* h) { iPhysxClothInterCollisionsEnable(h, true); },
         ((start | 0x200) & ~0x20u) | 0x41100F},
    };
    int n = 0;
    for (const Step& s : steps) {
        s.apply(cloth);
        // The whole word is compared, not one bit, so a setter that disturbs another switch fails
        // here too.
        EXPECT_EQ(c->getFlags(), s.flags) << "step " << n++;
    }
    // A negative pressure is stored as zero, besides clearing its flag.
    iPhysxClothPressureSet(cloth, -3.0f);
    EXPECT_EQ(c->getPressure(), 0.0f);
    D3DXVECTOR3 wind(1, 2, 3), out(0, 0, 0);
    iPhysxClothWindAccelerationSet(cloth, &wind);
    iPhysxClothWindAcceleration(cloth, &out);
    EXPECT_EQ(out.y, 2.0f);

    // A cloth starts with its descriptor's orthogonal bending and tearing; the flag word holds
    // neither, so the first switch drops them.
    descriptor = iPhysxClothDescriptorCreate(1.0f, true, true);
    PHYSXCLOTH* tearable = Grid(1, 1, 0.5f, {5, 2, 0});
    NxCloth* t = PhysxClothObject(tearable);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getFlags(), start | 0x1080);
    // Gravity is already on, so the loss of 0x1080 comes purely from the setter writing the whole
    // word again.
    iPhysxClothWorldGravityEnable(tearable, true);
    EXPECT_EQ(t->getFlags(), start);
}

TEST_F(ClothTest, TangentsComeOnTheFourthUpdateOrWhenAsked) {
    PHYSXCLOTH* plain = Grid(1, 1, 0.5f, {0, 5, 0});
    PHYSXCLOTH* asked = Grid(1, 1, 0.5f, {5, 5, 0});
    ASSERT_NE(asked, nullptr);
    // Asking makes the very next update compute the tangents of this cloth and leaves the other
    // one to its count.
    iPhysxClothTangentsRecompute(asked);
    Frames(1);
    // tangentW is zero until the tangents are first computed, which makes it a handy sign of
    // whether that has happened.
    EXPECT_EQ(Uploaded(plain)[0].tangentW, 0.0f);
    EXPECT_NE(Uploaded(asked)[0].tangentW, 0.0f); // the handedness, once computed
    Frames(2);
    EXPECT_EQ(Uploaded(plain)[0].tangentW, 0.0f);
    // This is the fourth update for the plain cloth; the three before it left its tangents alone.
    Frames(1);
    EXPECT_NE(Uploaded(plain)[0].tangentW, 0.0f);
}

TEST_F(ClothTest, ForceModesOutsideTheRangeTakeTheNearestMode) {
    // Four cloths without gravity, each pushed at its first vertex with one mode.
    const int modes[] = {9, 5, -2, 0};
    PHYSXCLOTH* cloths[4];
    for (int i = 0; i < 4; ++i) {
        // The cloths stand 10 units apart so that a push on one does not reach its neighbours.
        cloths[i] = Grid(1, 1, 0.5f, {10.0f * i, 5, 0});
        iPhysxClothWorldGravityEnable(cloths[i], false);
    }
    Frames(1);
    for (int i = 0; i < 4; ++i) {
        // The first vertex sits at x = 10 * i and the push is applied 0.2 beyond the sheet's edge,
        // so the vertex is driven along x, where the movement is measured.
        D3DXVECTOR3 at(10.0f * i + 0.2f, 5, 0);
        iPhysxClothAddForceAtPositionSet(cloths[i], &at, 50.0f, 0.5f, modes[i]);
    }
    Frames(3);
    float moved[4];
    for (int i = 0; i < 4; ++i)
        moved[i] = std::fabs(PhysxClothObject(cloths[i])->getPosition(0).x - 10.0f * i);
    EXPECT_NEAR(moved[0], moved[1], 0.01f * moved[1]); // 9 acts as 5 (acceleration)
    EXPECT_NEAR(moved[2], moved[3], 0.01f * moved[3]); // -2 acts as 0 (force)
    EXPECT_GT(moved[1], 0.0f);
    // If modes 5 and 0 moved the cloth alike, the two comparisons above could not show which mode
    // was used.
    EXPECT_NE(moved[1], moved[3]);
}

// The simulation grows the cloth's vertex count (as tearing does) between two mesh updates.
class ClothTornTest : public ClothTest {
  protected:
    // By default new vertex i splits from vertex i - 15.
    void Grow(
        PHYSXCLOTH* cloth, NxU32 count,
        std::function<NxU32(NxU32)> parentOf = [](NxU32 i) { return i - 15; }) {
        // The mesh data holds pointers to the arrays the simulation fills, so writing through them
        // imitates a tear as the engine would see it.
        NxMeshData d = PhysxClothObject(cloth)->getMeshData();
        auto* parents = static_cast<NxU32*>(d.parentIndicesBegin);
        auto* positions = static_cast<NxVec3*>(d.verticesPosBegin);
        // Starts at the present count, so existing vertices stay as they are. Going upwards lets a
        // new vertex copy the position of another new one made just before it.
        for (NxU32 i = *d.numVerticesPtr; i < count; ++i) {
            parents[i] = parentOf(i);
            positions[i] = positions[parents[i]];
        }
        *d.numVerticesPtr = count;
        *d.numParentIndicesPtr = count;
        // Runs the mesh update by itself, with no simulation step in between that could write the
        // counts again. It counts as one more update of the cloth.
        PhysxClothMeshesUpdate();
    }
};

TEST_F(ClothTornTest, TornLatchesPastTheDivisorsShareAndDivisorZeroLatchesAnyGrowth) {
    // The cloth is torn when its growth passes 16 divided by the divisor. With 2 the share is 8,
    // so 24 vertices are not enough and 25 are. With 4 the share is 4, so 20 and 21 mark the edge.
    // Divisor 0 has no share, and a single new vertex is enough.
    struct Case {
        int divisor;
        NxU32 count;
        bool torn;
    } cases[] = {{2, 24, false}, {2, 25, true}, {0, 17, true}, {4, 20, false}, {4, 21, true}};
    for (const Case& c : cases) {
        PHYSXCLOTH* cloth = Grid(1, 1, 0.5f, {0, 5, 0}); // 16 vertices
        ASSERT_NE(cloth, nullptr);
        EXPECT_FALSE(iPhysxClothIsTorn(cloth, c.divisor));
        // Four updates pass here, so the one inside Grow is the fifth.
        Frames(4); // the latch works from the fifth update on
        EXPECT_FALSE(iPhysxClothIsTearing(cloth));
        Grow(cloth, c.count);
        EXPECT_TRUE(iPhysxClothIsTearing(cloth));
        // Growth of any size counts as tearing, but torn depends on the divisor, so the two
        // answers can differ, as they do for 24 vertices.
        EXPECT_EQ(iPhysxClothIsTorn(cloth, c.divisor), c.torn) << c.divisor << " " << c.count;
        const MeshRecord* m = MeshGet(iPhysxClothMeshGet(cloth));
        ASSERT_EQ(m->vertexCount, static_cast<int>(c.count));
        // By the default rule vertex 16 splits from vertex 1, which is row 0, column 1: u is 1/3
        // and v is 0.
        EXPECT_FLOAT_EQ(m->vertices[16].u, 1.0f / 3.0f); // a new vertex takes its parent's coordinates
        EXPECT_FLOAT_EQ(m->vertices[16].v, 0.0f);
        EXPECT_TRUE(iPhysxClothDestroy(cloth));
    }
}

TEST_F(ClothTornTest, AVertexSplitFromANewVertexTakesThatVertexsCoordinates) {
    PHYSXCLOTH* cloth = Grid(1, 1, 0.5f, {0, 5, 0}); // 16 vertices
    ASSERT_NE(cloth, nullptr);
    Frames(1);
    // Vertex 17 must end up with the coordinates of vertex 5 by way of 16. That works when new
    // vertices are filled in rising order, since 16 has to have its coordinates before 17 copies
    // them.
    Grow(cloth, 18, [](NxU32 i) { return i == 16 ? 5u : 16u; }); // 17 splits from 16, 16 from 5
    const MeshRecord* m = MeshGet(iPhysxClothMeshGet(cloth));
    ASSERT_EQ(m->vertexCount, 18);
    for (int i : {16, 17}) {
        EXPECT_FLOAT_EQ(m->vertices[static_cast<size_t>(i)].u, 1.0f / 3.0f) << i; // row 1, column 1
        EXPECT_FLOAT_EQ(m->vertices[static_cast<size_t>(i)].v, 1.0f / 3.0f) << i;
    }
    EXPECT_FALSE(iPhysxClothIsTearing(cloth)); // only from the fifth update on
}

TEST_F(ClothTest, FullTablesRefuseInTheirOrder) {
    gObjectLimits.PhysxClothDesc = 2; // slot 1 only
    gObjectLimits.PhysxCloth = 2;
    // Allocating anew puts the small limits into effect. The descriptor made in SetUp does not
    // carry over, so another is made before any cloth.
    PhysxClothDescTableAllocate();
    PhysxClothTableAllocate();
    descriptor = iPhysxClothDescriptorCreate(1.0f, false, false);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(iPhysxClothDescriptorCreate(1.0f, false, false), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Cloth: Not Created.\nToo many physx cloth descriptors created.");

    // Takes the one cloth slot there is, so the next two creations fail for want of a slot.
    PHYSXCLOTH* cloth = Grid(1, 1, 0.5f, {0, 5, 0});
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(Grid(1, 1, 0.5f, {0, 5, 0}), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Cloth From Grid: Not Created.\nToo many physx cloths created.");
    D3DXVECTOR3 at(0, 1, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    EXPECT_EQ(
        iPhysxClothFromMeshCreate(const_cast<char*>("missing.bin"), true, false, &at, &q, descriptor, mask),
        nullptr); // the slot comes before the file
    EXPECT_EQ(LastMessage(), "Physx Cloth From Mesh: Not Created.\nToo many physx cloths created.");

    // The metal core's actor slot is chosen first, but a null cloth or material is named before it.
    gObjectLimits.PhysxActor = 1; // no actor slot
    PhysxActorTableAllocate();
    // Each case puts one more argument right while the actor slot stays missing, so the messages
    // show the order of the checks: cloth, material, then slot.
    struct Case {
        PHYSXCLOTH* cloth;
        PHYSXMATERIAL* material;
        const char* message;
    } cases[] = {
        {nullptr, nullptr, "Physx Cloth Metal Make Not Created: invalid physx cloth object"},
        {cloth, nullptr, "Physx Cloth Metal Make Not Created: invalid physx material."},
        {cloth, material, "Physx Cloth Metal Make Not Created: too many physx actors created."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(iPhysxClothMetalMake(c.cloth, 0, 0, 1, 0, 0, 0, 0, 1, c.material, 0), nullptr);
        EXPECT_EQ(LastMessage(), c.message);
    }
    // Destroy sets the handle it is given to null, so a copy is passed and cloth keeps the value
    // to compare with.
    PHYSXCLOTH* gone = cloth;
    ASSERT_TRUE(iPhysxClothDestroy(gone));
    EXPECT_EQ(Grid(1, 1, 0.5f, {0, 5, 0}), cloth); // the destroyed slot is taken again
}

TEST_F(ClothTest, DestroyReleasesAtOnceAndTheCoreActorGoesAtTheNextPass) {
    PHYSXCLOTH* cloth = Grid(1, 1, 0.5f, {0, 5, 0});
    ASSERT_NE(cloth, nullptr);
    PHYSXACTOR* core = iPhysxClothMetalMake(cloth, 1, 0, 1, 0, 0, 0, 0, 1, material, 2);
    ASSERT_NE(core, nullptr);
    // A cloth takes one core. A second try is refused, and the first core stays.
    EXPECT_EQ(iPhysxClothMetalMake(cloth, 1, 0, 1, 0, 0, 0, 0, 1, material, 2), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Cloth Metal Make Not Created: invalid physx cloth object : is metal");
    // Two things are wrong here, the core already present and the null material. The material is
    // named, so it is checked before the metal state.
    EXPECT_EQ(iPhysxClothMetalMake(cloth, 1, 0, 1, 0, 0, 0, 0, 1, nullptr, 2), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Cloth Metal Make Not Created: invalid physx material.");
    // A copy again, so core still names the actor whatever the refused call does to its argument.
    PHYSXACTOR* held = core;
    EXPECT_FALSE(iPhysxActorDestroy(held)); // the cloth owns its core
    ASSERT_NE(PhysxActorGet(core), nullptr);

    // Kept because the destroy below nulls cloth; the copy then serves as a stale handle and shows
    // later that the slot is reused.
    PHYSXCLOTH* copy = cloth;
    MD5MESH* mesh = iPhysxClothMeshGet(cloth);
    EXPECT_TRUE(iPhysxClothDestroy(cloth));
    EXPECT_EQ(cloth, nullptr);
    EXPECT_EQ(MeshGet(mesh), nullptr);
    EXPECT_FALSE(iPhysxClothDestroy(copy));
    char path[300];
    // Filled with X so that the text can come from nowhere but the call, ending included.
    std::memset(path, 'X', sizeof path);
    iPhysxClothFilePath(copy, path);
    EXPECT_STREQ(path, "NULL");
    win32::MessageBoxLogClear();
    EXPECT_EQ(iPhysxClothMeshGet(copy), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Cloth Mesh Get: invalid cloth object");
    EXPECT_NE(PhysxActorGet(core), nullptr); // until the end-of-frame pass
    // A frame ends with the pass that releases cores waiting from destroyed cloths.
    Frame();
    EXPECT_EQ(PhysxActorGet(core), nullptr);

    // A slot reused before its pass gives its core up first.
    PHYSXCLOTH* second = Grid(1, 1, 0.5f, {0, 5, 0});
    ASSERT_EQ(second, copy);
    PHYSXACTOR* core2 = iPhysxClothMetalMake(second, 3, 4, 1, 0, 0, 0, 0, 1, material, 2);
    ASSERT_NE(core2, nullptr);
    EXPECT_EQ(iPhysxActorShapeCount(core2), 4);
    EXPECT_TRUE(iPhysxClothDestroy(second));
    // No frame has run since the destroy, so the old core is still waiting in this slot. Creating
    // the new cloth must release it first, or the slot would lose track of an actor that nobody
    // else can destroy.
    PHYSXCLOTH* third = Grid(1, 1, 0.5f, {0, 5, 0});
    EXPECT_EQ(third, copy);
    EXPECT_EQ(PhysxActorGet(core2), nullptr);
}

TEST_F(ClothTest, FilePathNeverWritesPastItsBuffer) {
    // Split into directories because file systems commonly limit one name to 255 characters. The
    // sum is 120 + 1 + 120 + 1 + 60 + 8 = 310.
    const std::string dir = std::string(120, 'a') + "/" + std::string(120, 'b');
    const std::string path = dir + "/" + std::string(60, 'c') + ".md5mesh"; // 310 characters
    WriteFile(path, md5test::OneBlockMesh());
    D3DXVECTOR3 at(0, 1, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    PHYSXCLOTH* cloth =
        iPhysxClothFromMeshCreate(const_cast<char*>(path.c_str()), false, false, &at, &q, descriptor, mask);
    ASSERT_NE(cloth, nullptr);
    char out[400];
    // The fill shows how far the call writes. The text is cut to 259 characters, the ending takes
    // byte 259, and the X at byte 260 must survive.
    std::memset(out, 'X', sizeof out);
    iPhysxClothFilePath(cloth, out);
    EXPECT_EQ(std::strlen(out), 259u);
    EXPECT_EQ(std::string(out), path.substr(0, 259));
    EXPECT_EQ(out[260], 'X');
    iPhysxClothFilePath(nullptr, out); // a null handle writes nothing
    // The text from the call before is still there, so the null handle wrote neither a word nor an
    // empty string.
    EXPECT_EQ(std::strlen(out), 259u);
}

TEST_F(ClothTest, TableReleaseWhileExitingForgetsTheMeshAndKeepsTheCore) {
    PHYSXCLOTH* cloth = Grid(1, 1, 0.5f, {0, 5, 0});
    ASSERT_NE(cloth, nullptr);
    PHYSXACTOR* core = iPhysxClothMetalMake(cloth, 0, 0, 1, 0, 0, 0, 0, 1, material, 2);
    ASSERT_NE(core, nullptr);
    MD5MESH* mesh = iPhysxClothMeshGet(cloth);
    // With this set, the release lets go of the mesh and the core without destroying them. It is
    // cleared before the checks, so the teardown begins in the usual state.
    gExiting = true; // the engine's meshes go with the engine
    PhysxClothTableRelease();
    gExiting = false;
    EXPECT_NE(MeshGet(mesh), nullptr);
    EXPECT_NE(PhysxActorGet(core), nullptr);
    // The cloth itself is gone from the table, though its mesh and core live on.
    EXPECT_EQ(PhysxClothObject(cloth), nullptr);
}

} // namespace
