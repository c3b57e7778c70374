// Physics materials from values and from multi-shape files, their destruction, and the scene settings.
#include "d3dx/d3dx_math.h"
#include "physics/physics_fixture.h"
#include "win32/message_box.h"

#include <string>

namespace {
using physicstest::PhysicsTest;

// A record of n lines whose last three are the material values r, s, d; the rest are filler.
std::string Record(int lines, float r, float s, float d) {
    std::string text;
    // The filler 5 differs from every value the tests expect, so reading a line too early shows up
    // as a wrong number. Record(16, ...) gives 13 filler lines and 3 values.
    for (int i = 0; i < lines - 3; ++i)
        text += "5\n";
    // The closing newline lets records be joined end to end without merging two lines.
    return text + std::to_string(r) + "\n" + std::to_string(s) + "\n" + std::to_string(d) + "\n";
}

TEST_F(PhysicsTest, MaterialFromMultiShapeFileReadsTheRecordsLastThreeLines) {
    ASSERT_TRUE(StartPhysics());
    // Two boxes and one sphere: the sphere's values are lines 48 to 50.
    WriteFile("shapes.txt", "2\n1\n0\n0\n" + Record(16, 0.1f, 0.2f, 0.3f) + Record(16, 0.4f, 0.5f, 0.6f) +
                                Record(14, 0.7f, 0.8f, 0.9f));
    struct Case {
        int type, index;
        float restitution, staticFriction, dynamicFriction;
    } cases[] = {
        {1, 0, 0.1f, 0.2f, 0.3f},
        {1, 1, 0.4f, 0.5f, 0.6f},
        {2, 0, 0.7f, 0.8f, 0.9f},
        // Shapes the file does not hold still make a material, with zeros.
        {2, 1, 0, 0, 0},
        {3, 0, 0, 0, 0},
        {4, 0, 0, 0, 0},
        {5, 0, 0, 0, 0},
        {1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " index " << c.index);
        // The cast is needed because the interface takes a non-const char*.
        PHYSXMATERIAL* m = iPhysxMaterialFromMultiShapeFileCreate((char*)"shapes.txt", c.type, c.index);
        PhysxMaterialRecord* r = PhysxMaterialGet(m);
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->restitution, c.restitution);
        EXPECT_FLOAT_EQ(r->staticFriction, c.staticFriction);
        EXPECT_FLOAT_EQ(r->dynamicFriction, c.dynamicFriction);
        // The record stores the index of the SDK's own material. Looking it up there shows that
        // the values reached the simulation and not just the engine's table.
        NxMaterial* nx = gPhysxScene->getMaterialFromIndex(r->index);
        ASSERT_NE(nx, nullptr);
        EXPECT_FLOAT_EQ(nx->getStaticFriction(), c.staticFriction);
    }
    // A file cut inside the record gives zeros too.
    WriteFile("short.txt", "1\n0\n0\n0\n0\n0\n");
    // The counts promise one box of 16 lines, but two lines follow them.
    EXPECT_FLOAT_EQ(
        PhysxMaterialGet(iPhysxMaterialFromMultiShapeFileCreate((char*)"short.txt", 1, 0))->restitution,
        0.0f);
    // So do counts that are no number of shapes or more than the file holds (a box count near the
    // largest integer once wrapped the sphere's offset round to the first record's lines).
    for (const char* boxes : {"9223372036854775000", "1152921504606846976", "nan", "1e10", "-1"}) {
        SCOPED_TRACE(boxes);
        WriteFile("hostile.txt", std::string(boxes) + "\n1\n0\n0\n" + Record(14, 0.7f, 0.8f, 0.9f));
        PhysxMaterialRecord* r =
            PhysxMaterialGet(iPhysxMaterialFromMultiShapeFileCreate((char*)"hostile.txt", 2, 0));
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->restitution, 0.0f);
        EXPECT_FLOAT_EQ(r->staticFriction, 0.0f);
        EXPECT_FLOAT_EQ(r->dynamicFriction, 0.0f);
    }

    win32::MessageBoxLogClear();
    // A missing file gives no material at all, unlike a missing shape, which gives one with zeros.
    EXPECT_EQ(iPhysxMaterialFromMultiShapeFileCreate((char*)"missing.txt", 1, 0), nullptr);
    EXPECT_EQ(LastMessage(), "MultiShape filepath does not exist, material not created.");
}

TEST_F(PhysicsTest, MaterialTableFillsAtItsLimitAndReusesTheLowestFreedSlot) {
    ASSERT_TRUE(StartPhysics());
    // The default material and the fixture's take slots 1 and 2 of 128.
    std::vector<PHYSXMATERIAL*> made;
    // Handles 3 to 127 make 125 materials, which with the two already there use up the table.
    for (int i = 3; i < 128; ++i) {
        PHYSXMATERIAL* m = iPhysxMaterialCreate(0.1f, 0.2f, 0.3f);
        // A handle is the slot number cast to a pointer, so slot 0 would look like null.
        ASSERT_EQ(reinterpret_cast<intptr_t>(m), i);
        made.push_back(m);
    }
    win32::MessageBoxLogClear();
    EXPECT_EQ(iPhysxMaterialCreate(0.1f, 0.2f, 0.3f), nullptr);
    EXPECT_EQ(LastMessage(), "Too Many Physx Materials Created : max is 128");
    WriteFile("shapes.txt", "1\n0\n0\n0\n" + Record(16, 0.1f, 0.2f, 0.3f));
    // The file is valid, so the null comes from the full table: both ways of making a material
    // share the limit.
    EXPECT_EQ(iPhysxMaterialFromMultiShapeFileCreate((char*)"shapes.txt", 1, 0), nullptr);

    // Entry k of made holds handle k + 3, so this frees 7 and the next line frees 5. The creates
    // then have to return 5 before 7.
    ASSERT_TRUE(iPhysxMaterialDestroy(made[4]));
    ASSERT_TRUE(iPhysxMaterialDestroy(made[2]));
    EXPECT_EQ(iPhysxMaterialCreate(0.1f, 0.2f, 0.3f), made[2]);
    EXPECT_EQ(iPhysxMaterialCreate(0.1f, 0.2f, 0.3f), made[4]);
}

TEST_F(PhysicsTest, DestroyingAMaterialMovesItsShapesToTheDefault) {
    ASSERT_TRUE(StartPhysics());
    PHYSXMATERIAL* ice = iPhysxMaterialCreate(0.0f, 0.01f, 0.01f);
    D3DXVECTOR3 at(0, 1, 0), size(1, 1, 1);
    D3DXQUATERNION q(0, 0, 0, 1);
    PHYSXACTOR* onIce = iPhysxActorBoxCreate(&at, &q, &size, 1.0f, ice, mask, 0, false);
    PHYSXACTOR* other = Box({3, 1, 0}, {1, 1, 1}, 0);
    // Both indices are read before the destroy, since the record of ice cannot be looked up
    // afterwards.
    NxMaterialIndex iceIndex = PhysxMaterialGet(ice)->index, otherIndex = PhysxMaterialGet(material)->index;
    ASSERT_EQ(PhysxActorGet(onIce)->shapes[0]->getMaterial(), iceIndex);

    EXPECT_TRUE(iPhysxMaterialDestroy(ice));
    // Index 0 is the SDK's default material. The shape must not keep an index whose material has
    // been released.
    EXPECT_EQ(PhysxActorGet(onIce)->shapes[0]->getMaterial(), 0);
    EXPECT_EQ(PhysxActorGet(other)->shapes[0]->getMaterial(), otherIndex);
    EXPECT_EQ(PhysxMaterialGet(material)->index, otherIndex);
    // This destroy takes its handle by value, so ice is still non-null here and names an emptied
    // slot.
    EXPECT_FALSE(iPhysxMaterialDestroy(ice));
    EXPECT_FALSE(iPhysxMaterialDestroy(nullptr));
}

TEST_F(PhysicsTest, MaterialFrictionMakesABoxSlideOrStickOnASlope) {
    ASSERT_TRUE(StartPhysics());
    D3DXVECTOR3 g(0, -9.8f, 0);
    iPhysxGlobalGravitySet(&g);
    // A 20 degree slope (tan 0.364) falling towards -x, and a box on it of the same material.
    D3DXQUATERNION tilt;
    // The roll turns about z, and 20 degrees is about 0.349 radians. Up becomes roughly (-0.34,
    // 0.94, 0) and downhill (-0.94, -0.34, 0).
    D3DXQuaternionRotationYawPitchRoll(&tilt, 0, 0, 20.0f * 3.14159265f / 180.0f);
    D3DXMATRIX turn;
    D3DXMatrixRotationQuaternion(&turn, &tilt);
    D3DXVECTOR3 up, downhill, x(-1, 0, 0), y(0, 1, 0);
    D3DXVec3TransformNormal(&up, &y, &turn);
    D3DXVec3TransformNormal(&downhill, &x, &turn);
    // A box sticks when its friction exceeds the slope's tangent of 0.364: 0.6 holds and 0.1
    // slides.
    struct Case {
        float friction;
        bool slides;
    } cases[] = {{0.6f, false}, {0.1f, true}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.friction);
        PHYSXMATERIAL* m = iPhysxMaterialCreate(0, c.friction, c.friction);
        D3DXVECTOR3 slopeAt(0, 0, z), slopeSize(20, 1, 2), boxSize(0.5f, 0.5f, 0.5f);
        ASSERT_NE(iPhysxActorBoxCreate(&slopeAt, &tilt, &slopeSize, 1, m, mask, 2, false), nullptr);
        // Half the slope's thickness (0.5) plus half the box (0.25) is 0.75 along the slope's
        // normal, so the box starts just touching the surface, with no drop to disturb it.
        D3DXVECTOR3 start = slopeAt + up * 0.75f;
        PHYSXACTOR* box = iPhysxActorBoxCreate(&start, &tilt, &boxSize, 1, m, mask, 0, false);
        ASSERT_NE(box, nullptr);
        Frames(90);
        const D3DXVECTOR3 moved = Location(box) - start;
        // Projecting the movement on the downhill direction leaves out any settling into the
        // surface.
        const float travelled = D3DXVec3Dot(&moved, &downhill);
        if (c.slides)
            EXPECT_GT(travelled, 0.5f);
        else
            EXPECT_LT(travelled, 0.05f);
        // The slopes are 2 wide in z, so steps of 5 keep the second case clear of the first, whose
        // actors are still in the scene.
        z += 5;
        Frames(1);
    }
}

TEST_F(PhysicsTest, SceneSettingsReachTheSdk) {
    ASSERT_TRUE(StartPhysics());
    D3DXVECTOR3 g(1, 1, 1);
    // The starting value (1, 1, 1) shows that the call really writes its output.
    iPhysxGlobalGravity(&g);
    EXPECT_EQ(g, D3DXVECTOR3(0, -9.8f, 0));

    // The epsilon waits for continuous collision to be switched on, and goes with it either way.
    float before = gPhysxSDK->getParameter(NX_CCD_EPSILON);
    iPhysxDynamicCCDEpsilonSet(0.25f);
    EXPECT_FLOAT_EQ(gPhysxSDK->getParameter(NX_CCD_EPSILON), before);
    iPhysxDynamicCCDEnable(true);
    EXPECT_FLOAT_EQ(gPhysxSDK->getParameter(NX_CONTINUOUS_CD), 1.0f);
    EXPECT_FLOAT_EQ(gPhysxSDK->getParameter(NX_CCD_EPSILON), 0.25f);
    // With continuous collision on, a new epsilon reaches the SDK at once.
    iPhysxDynamicCCDEpsilonSet(0.5f);
    EXPECT_FLOAT_EQ(gPhysxSDK->getParameter(NX_CCD_EPSILON), 0.5f);
    iPhysxDynamicCCDEnable(false);
    EXPECT_FLOAT_EQ(gPhysxSDK->getParameter(NX_CONTINUOUS_CD), 0.0f);

    iPhysxSkinWidthSet(0.02f);
    EXPECT_FLOAT_EQ(gPhysxSDK->getParameter(NX_SKIN_WIDTH), 0.02f);
    // The setting is a squared speed: 0.04 stands for a speed of 0.2.
    iPhysxSleepModeLinearVelocitySquaredSet(0.04f);
    EXPECT_FLOAT_EQ(gPhysxSDK->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED), 0.04f);

    g = D3DXVECTOR3(0, -20, 0);
    iPhysxGlobalGravitySet(&g);
    NxVec3 scene;
    gPhysxScene->getGravity(scene);
    EXPECT_FLOAT_EQ(scene.y, -20.0f);
    iPhysxDynamicCCDEpsilonSet(0.01f);
    iPhysxSkinWidthSet(0.01f);
    iPhysxSleepModeLinearVelocitySquaredSet(0.0225f);
}
} // namespace
