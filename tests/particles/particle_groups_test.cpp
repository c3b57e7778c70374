#include "ke2_files.h"
#include "particle_fixture.h"
#include "win32/files.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using particletest::ParticleTest;
using particletest::System;

constexpr float kPi = 3.14159265358979f;

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(ParticleTest, GroupTablesHold99OfAKindAndReuseFreedSlots) {
    PARTICLE_COLLISION_SPHERE sphere{0, 0, 0, 1, 0.5f};
    PARTICLE_CSG* first = nullptr;
    for (int i = 1; i <= 99; ++i) {
        PARTICLE_CSG* g = iParticleCSGCreate(&sphere, 1);
        ASSERT_EQ(reinterpret_cast<intptr_t>(g), i);
        if (i == 1) first = g;
    }
    EXPECT_EQ(iParticleCSGCreate(&sphere, 1), nullptr);
    EXPECT_EQ(Messages("Max Particle CSG Created!"), 1);
    // The other kinds have tables of their own.
    PARTICLE_ACTION_AVOID_SPHERE avoid{0, 0, 0, 1, 1, 1};
    EXPECT_EQ(reinterpret_cast<intptr_t>(iParticleAASGCreate(&avoid, 1)), 1);
    EXPECT_EQ(iParticleFOPGCreate(nullptr, 1), nullptr);
    EXPECT_EQ(Messages("Particle FOPG not Created!\nNo force orbital point data present."), 1);

    PARTICLE_CSG* copy = first;
    EXPECT_TRUE(iParticleCSGDestroy(first));
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(iParticleCSGDestroy(copy));
    EXPECT_EQ(iParticleCSGCreate(&sphere, 1), copy);
}

TEST_F(ParticleTest, SubPartsAreClampedAndReadInWorldOrGroupSpace) {
    PARTICLE_FORCE_ORBITAL_LINE lines[2] = {{1, 0, 0, 0, 0, 1, 2, 3, 4, 5}, {0, 2, 0, 1, 0, 0, 6, 7, 8, 9}};
    PARTICLE_FOLG* g = iParticleFOLGCreate(lines, 2);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(iParticleFOLGSubPartRadius(g, -5), 2.0f);
    EXPECT_FLOAT_EQ(iParticleFOLGSubPartTimeStrength(g, 1000), 9.0f);
    iParticleFOLGSubPartMagnitudeSet(g, 1000, 11.0f);
    EXPECT_FLOAT_EQ(iParticleFOLGSubPartMagnitude(g, 1), 11.0f);

    D3DXVECTOR3 at{10, 0, 0};
    D3DXQUATERNION turn;
    D3DXQuaternionRotationYawPitchRoll(&turn, kPi / 2, 0, 0); // 90 degrees about y
    iParticleFOLGLocationSet(g, &at);
    iParticleFOLGOrientationSet(g, &turn);
    D3DXVECTOR3 out;
    iParticleFOLGSubPartLocation(g, 0, &out, true);
    ExpectNear(out, {1, 0, 0});
    iParticleFOLGSubPartLocation(g, 0, &out, false);
    ExpectNear(out, {10, 0, -1});
    iParticleFOLGSubPartAxis(g, 0, &out, false); // turned, not moved
    ExpectNear(out, {1, 0, 0});

    const ParticleFOLGElement* e =
        reinterpret_cast<const ParticleFOLGElement*>(gParticleFOLGTable.Slot(1).elements.data());
    EXPECT_EQ(e[0].gravitySwitch, 0.0f);
    EXPECT_EQ(e[0].gravityModifier, 0.0f);
    iParticleFOLGSubPartGravityModSet(g, 0, false, 3.0f);
    EXPECT_EQ(e[0].gravitySwitch, 0.0f);
    EXPECT_EQ(e[0].gravityModifier, 1.0f);
    iParticleFOLGSubPartGravityModSet(g, 0, true, 3.0f);
    EXPECT_EQ(e[0].gravitySwitch, 1.0f);
    EXPECT_EQ(e[0].gravityModifier, 3.0f);

    // A group needs an element for its sub-part calls to address.
    EXPECT_EQ(iParticleFOLGCreate(lines, 0), nullptr);
    EXPECT_FLOAT_EQ(iParticleFOLGSubPartRadius(nullptr, 0), 0.0f);
}

TEST_F(ParticleTest, DestroyingAGroupDetachesItFromEverySystem) {
    PARTICLE* a = iParticleCreate(4, 0, 0, false);
    PARTICLE* b = iParticleCreate(4, 0, 0, false);
    PARTICLE_FORCE_ORBITAL_POINT point{0, 0, 0, 1, 1, 1, 0};
    PARTICLE_FOPG* g = iParticleFOPGCreate(&point, 1);
    PARTICLE_FOPG* other = iParticleFOPGCreate(&point, 1);
    for (PARTICLE* p : {a, b}) {
        iParticleForceOrbitalPointGroupAdd(p, g);
        iParticleForceOrbitalPointGroupAdd(p, g); // once only
        iParticleForceOrbitalPointGroupAdd(p, other);
        iParticleForceOrbitalPointGroupAdd(p, nullptr); // ignored for this kind
    }
    EXPECT_EQ(System(a).groups[kFOPG].attached, (std::vector<int32_t>{1, 2}));
    iParticleFOPGDestroy(g);
    EXPECT_EQ(System(a).groups[kFOPG].attached, (std::vector<int32_t>{2}));
    EXPECT_EQ(System(b).groups[kFOPG].attached, (std::vector<int32_t>{2}));
    // Spheres and triangles take the null handle like any other.
    iParticleCollisionSphereGroupAdd(a, nullptr);
    EXPECT_EQ(System(a).groups[kCSG].attached, (std::vector<int32_t>{0}));
}

// CTG files live under the program's folder.
class CtgFileTest : public ParticleTest {
  protected:
    void SetUp() override {
        ParticleTest::SetUp();
        name_ = "ctg_test_" + std::to_string(getpid()) + ".bin";
        char global[260] = {};
        std::snprintf(global, sizeof global, "%s", name_.c_str());
        iGlobalPathMake(global);
        path_ = global;
    }
    void TearDown() override {
        std::remove(win32::NativePath(path_.c_str()).c_str());
        ParticleTest::TearDown();
    }
    void Write(int32_t count, int triangles) {
        std::string bytes(4 + 84 * size_t(triangles), '\0');
        std::memcpy(bytes.data(), &count, 4);
        ASSERT_TRUE(win32::ReplaceFile(path_.c_str(), bytes.data(), bytes.size()));
    }
    PARTICLE_CTG* Read() { return iParticleCTGCreate(name_.data()); }
    std::string name_, path_;
};

TEST_F(CtgFileTest, WrittenFromAMeshAndReadBackGivesTheSameTriangles) {
    MD5MESH* mesh = Floor(2.0f, 1.0f);
    iParticleCollisionTriangleGroupFileFromMeshCreate(mesh, name_.data(), 0.25f, 0.75f);
    EXPECT_EQ(ke2test::FileBytes(path_).size(), 4u + 84u * 2u);
    EXPECT_FALSE(path_.empty());
    PARTICLE_CTG* g = Read();
    ASSERT_NE(g, nullptr);
    const ParticleCTGRecord& r = gParticleCTGTable.Slot(1);
    ASSERT_EQ(r.triangleCount, 2);
    ExpectNear(r.cpu[1].v[1], {1, 2, 1});
    const ParticleCTGTriangle& t = r.gpu[0];
    ExpectNear(t.normal, {0, 1, 0}); // (0,0,1) x (1,0,1) turned the right way for x-z faces
    EXPECT_NEAR(t.d, -2.0f, 1e-6f);
    ExpectNear(t.vertex0, {-1, 2, -1});
    EXPECT_EQ(t.parameterA, 0.25f);
    EXPECT_EQ(t.parameterB, 0.75f);
    // The duals measure a point's coordinates along the two edges.
    const D3DXVECTOR3 q = D3DXVECTOR3{0, 2, 0.5f} - t.vertex0; // e1 = (0,0,2), e2 = (2,0,2)
    EXPECT_NEAR(D3DXVec3Dot(&q, &t.dual1) + D3DXVec3Dot(&q, &t.dual2), 0.75f, 1e-5f);
    D3DXVECTOR3 location;
    iParticleCTGLocation(g, &location);
    ExpectNear(location, {0, 0, 0});
    EXPECT_EQ(r.moved, 0);
    iParticleCTGLocationSet(g, &location);
    EXPECT_EQ(r.moved, 1);
}

// A whole placement (location and orientation) turns the triangles where it is made, while a system
// packs the group; the packing copies them. A group no awake system packed, or one only moved, is
// turned by the packing itself. Either way the packed triangles follow the last placement.
TEST_F(CtgFileTest, PlacedTrianglesAreTurnedOnceAndPackedAsPlaced) {
    iParticleCollisionTriangleGroupFileFromMeshCreate(Floor(2.0f, 1.0f), name_.data(), 0.25f, 0.75f);
    PARTICLE_CTG* g = Read();
    PARTICLE* p = iParticleCreate(4, 0, 0, false);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(p, nullptr);
    iParticleCollisionTriangleEnable(p, true);
    iParticleCollisionTriangleGroupAdd(p, g);
    const int slot = int(reinterpret_cast<intptr_t>(p));
    const ParticleCTGRecord& r = *gParticleCTGTable.Get(g);
    auto packed = [&] {
        return reinterpret_cast<const ParticleCTGTriangle*>(System(p).groups[kCTG].packed.data());
    };
    D3DXQUATERNION turn;
    D3DXQuaternionRotationYawPitchRoll(&turn, kPi / 2, 0, 0); // 90 degrees about y
    D3DXVECTOR3 at{10, 0, 0};

    // Never packed yet: the placement leaves the turning to the packing.
    iParticleCTGLocationSet(g, &at);
    iParticleCTGOrientationSet(g, &turn);
    EXPECT_EQ(r.worldCurrent, 0);
    ParticleCTGPack(slot);
    ASSERT_EQ(System(p).groups[kCTG].packedCount, 2);
    ExpectNear(packed()[0].vertex0, {9, 2, 1}); // (-1, 2, -1) turned to (-1, 2, 1), then moved
    ExpectNear(packed()[0].normal, {0, 1, 0});
    EXPECT_NEAR(packed()[0].d, -2.0f, 1e-5f);
    EXPECT_EQ(packed()[0].parameterA, 0.25f);
    EXPECT_EQ(r.moved, 0);

    // Packed since: the next whole placement turns them at once, and the packing copies them.
    at = {0, 5, 0};
    iParticleCTGLocationSet(g, &at);
    EXPECT_EQ(r.worldCurrent, 0);
    iParticleCTGOrientationSet(g, &turn);
    EXPECT_EQ(r.worldCurrent, 1);
    ExpectNear(r.world[0].vertex0, {-1, 7, 1});
    ParticleCTGPack(slot);
    ExpectNear(packed()[0].vertex0, {-1, 7, 1});
    EXPECT_NEAR(packed()[0].d, -7.0f, 1e-5f);

    // A move alone is not a whole placement: the packing turns the triangles with it.
    at = {0, 0, 3};
    iParticleCTGLocationSet(g, &at);
    EXPECT_EQ(r.worldCurrent, 0);
    ParticleCTGPack(slot);
    ExpectNear(packed()[0].vertex0, {-1, 2, 4});
    EXPECT_EQ(r.moved, 0);
}

TEST_F(CtgFileTest, EdgeDualsOfTheRightTriangleAndOfAFaceWithNoArea) {
    D3DXVECTOR3 d1, d2;
    CTGEdgeDualsCompute({1, 0, 0}, {0, 1, 0}, &d1, &d2);
    ExpectNear(d1, {1, 0, 0});
    ExpectNear(d2, {0, 1, 0});
    CTGEdgeDualsCompute({1, 0, 0}, {2, 0, 0}, &d1, &d2);
    ExpectNear(d1, {0, 0, 0});
    ExpectNear(d2, {0, 0, 0});
}

TEST_F(CtgFileTest, CountsTheFileCannotHoldAreRefusedAndTakeNoSlot) {
    struct Case {
        int32_t count;
        int triangles;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {64, 64, true, nullptr},
        {0, 0, true, nullptr},
        {65, 65, false, "Particle CTG exceeds 64 triangle limit.\n%s not created"},
        {-1, 0, false, "Particle CTG file is damaged.\n%s not created"},
        {-2147483647 - 1, 1, false, "Particle CTG file is damaged.\n%s not created"},
        {3, 2, false, "Particle CTG file is damaged.\n%s not created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Write(c.count, c.triangles);
        win32::MessageBoxLogClear();
        PARTICLE_CTG* g = Read();
        EXPECT_EQ(g != nullptr, c.accepted);
        if (g) {
            EXPECT_EQ(gParticleCTGTable.Get(g)->triangleCount, c.count);
            iParticleCTGDestroy(g);
        } else {
            char text[1024];
            std::snprintf(text, sizeof text, c.message, name_.c_str());
            EXPECT_EQ(Messages(text), 1);
        }
    }
    // Refusals took no slot: the next good file gets slot 1 (freed by the destroys above).
    Write(1, 1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(Read()), 1);
    // The file read is the one checked: a name only under the working directory is not found.
    WriteFile("cwd_only.bin", std::string(4, '\0'));
    char cwdOnly[] = "cwd_only.bin";
    EXPECT_EQ(iParticleCTGCreate(cwdOnly), nullptr);
    EXPECT_EQ(Messages("File Not Found: cwd_only.bin"), 1);
}

} // namespace
