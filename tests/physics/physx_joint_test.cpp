// Joints and six-degree-of-freedom joints through the engine interface, with real steps.
#include "physics_fixture.h"

#include <cmath>

namespace {
using physicstest::PhysicsTest;

// Every test here starts with physics running, since SetUp starts it, and then checks where the
// bodies end up after real steps. Tolerances leave room for the solver's small errors.
class EngineJointTest : public PhysicsTest {
  protected:
    // The base SetUp has to run before physics starts. A failed assertion here is fatal, so
    // googletest skips the test body and no joint is made without a scene.
    void SetUp() override {
        PhysicsTest::SetUp();
        ASSERT_TRUE(StartPhysics());
    }
    // The last argument 0 gives a body that falls; the distance test passes 2 for a box that has
    // to stay put. The edges of 0.5 give a volume of 0.125.
    PHYSXACTOR* Cube(D3DXVECTOR3 at) { return Box(at, {0.5f, 0.5f, 0.5f}, 0); }
    static float Distance(D3DXVECTOR3 a, D3DXVECTOR3 b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
};

TEST_F(EngineJointTest, RevoluteKeepsItsAxisWhileTheBodySwings) {
    PHYSXACTOR* bob = Cube({1, 3, 0});
    D3DXVECTOR3 anchor(0, 3, 0), axis(0, 0, 1);
    // The null first actor hinges the cube to the world. The anchor lies one unit to the side of
    // the cube's centre, so gravity has a full lever arm from the first step.
    PHYSXJOINT* hinge = iPhysxJointRevoluteCreate(nullptr, bob, &anchor, &axis, false);
    ASSERT_NE(hinge, nullptr);
    Frames(30);
    D3DXVECTOR3 p = Location(bob);
    // A drop of 0.4 on an arm of 1 is a turn of about 24 degrees, so the cube has clearly left its
    // starting level.
    EXPECT_LT(p.y, 2.6f);                       // swung down
    EXPECT_NEAR(Distance(p, anchor), 1, 0.05f); // about the anchor
    EXPECT_NEAR(p.z, 0, 0.02f);                 // in the plane normal to the axis
}

TEST_F(EngineJointTest, PrismaticSlidesAlongItsAxisUpToItsLimitPlanes) {
    PHYSXACTOR* free = Cube({-2, 3, 0});
    PHYSXACTOR* held = Cube({2, 3, 0});
    D3DXVECTOR3 up(0, 1, 0), a1(-2, 3, 0), a2(2, 3, 0);
    // This joint gets no limits and serves as the comparison: it shows that the other cube is
    // stopped by its planes and not by the joint itself.
    PHYSXJOINT* j1 = iPhysxJointPrismaticCreate(nullptr, free, &a1, &up, false);
    PHYSXJOINT* j2 = iPhysxJointPrismaticCreate(nullptr, held, &a2, &up, false);
    ASSERT_TRUE(j1 && j2);
    // The limits are offsets along the axis from the anchor. With the anchor at y = 3, -0.5 puts
    // the lower plane at 2.5 and 0 puts the upper one at the starting height.
    iPhysxJointPrismaticLimitSet(j2, -0.5f, 0.0f);
    Frames(60);
    D3DXVECTOR3 p1 = Location(free), p2 = Location(held);
    EXPECT_LT(p1.y, 1.5f); // slid down its axis
    EXPECT_NEAR(p1.x, -2, 0.02f);
    EXPECT_NEAR(p2.y, 2.5f, 0.06f); // stopped by the lower plane
    EXPECT_NEAR(p2.x, 2, 0.02f);
}

TEST_F(EngineJointTest, FixedHoldsAndBreaksAboveItsBreakForce) {
    PHYSXACTOR* strong = Cube({-2, 3, 0});
    PHYSXACTOR* weak = Cube({2, 3, 0});
    D3DXVECTOR3 up(0, 1, 0), a1(-2, 3.5f, 0), a2(2, 3.5f, 0);
    PHYSXJOINT* js = iPhysxJointFixedCreate(nullptr, strong, &a1, &up);
    PHYSXJOINT* jw = iPhysxJointFixedCreate(nullptr, weak, &a2, &up);
    ASSERT_TRUE(js && jw);
    // Each cube weighs 0.125 kg (about 1.2 N).
    iPhysxJointBreakableSet(js, 50, 50);
    // The first value, 0.2, is below the cube's weight of about 1.2 N, so hanging at rest is
    // enough to break the joint. The second is so large that it plays no part.
    iPhysxJointBreakableSet(jw, 0.2f, 1000);
    Frames(60);
    EXPECT_FALSE(iPhysxJointIsBroken(js));
    EXPECT_NEAR(Location(strong).y, 3, 0.02f);
    EXPECT_TRUE(iPhysxJointIsBroken(jw)); // stays in the table, broken, until destroyed
    EXPECT_LT(Location(weak).y, 2.0f);
    // Destroy takes the handle by reference and clears it. The calls after it therefore pass null,
    // which has to give false and not a crash.
    EXPECT_TRUE(iPhysxJointDestroy(jw));
    EXPECT_EQ(jw, nullptr);
    EXPECT_FALSE(iPhysxJointDestroy(jw));
    EXPECT_FALSE(iPhysxJointIsBroken(jw));
}

TEST_F(EngineJointTest, DistanceFactorsOfOneFixTheCurrentDistance) {
    // The type 2 keeps this box in place, which the loop relies on: it measures from the fixed
    // point (0, 4, 0) and not from the box's current location.
    PHYSXACTOR* top = Box({0, 4, 0}, {0.5f, 0.5f, 0.5f}, 2);
    PHYSXACTOR* bob = Cube({1.5f, 4, 0});
    D3DXVECTOR3 zero(0, 0, 0), axis(0, 1, 0);
    // The two factors scale the distance at creation, here 1.5, into the shortest and longest
    // allowed. With both at 1 the joint acts as a rigid rod of 1.5.
    PHYSXJOINT* rope = iPhysxJointDistanceCreate(top, bob, &zero, &zero, 1, 1, &axis, false);
    ASSERT_NE(rope, nullptr);
    // The length is sampled at four points of the swing, because it has to hold during the motion
    // and not just at the end.
    for (int i = 0; i < 4; ++i) {
        Frames(15);
        EXPECT_NEAR(Distance(Location(bob), {0, 4, 0}), 1.5f, 0.05f);
    }
    // A bob that never moved would pass the distance checks too; this shows that it really swung.
    EXPECT_LT(Location(bob).y, 3.5f);
}

TEST_F(EngineJointTest, CreatesRefuseInvalidActorsWithTheKindsMessage) {
    PHYSXACTOR* cube = Cube({0, 3, 0});
    PHYSXACTOR* gone = Cube({3, 3, 0});
    // The actor destroy leaves the variable alone, so gone stays a non-null handle to an empty
    // slot. Making another actor before the loop could fill that slot and turn the handle valid
    // again.
    ASSERT_TRUE(iPhysxActorDestroy(gone));
    D3DXVECTOR3 v(0, 1, 0);
    struct Case {
        // The table holds the creates that share this signature. Fixed, pulley and distance take
        // other arguments and are checked one by one after the loop.
        PHYSXJOINT* (*create)(PHYSXACTOR*, PHYSXACTOR*, D3DXVECTOR3*, D3DXVECTOR3*, bool);
        const char* type;
    } cases[] = {
        {iPhysxJointRevoluteCreate, "Revolute(hinge)"},  {iPhysxJointSphericalCreate, "Spherical"},
        {iPhysxJointPrismaticCreate, "Prismatic"},       {iPhysxJointCylindicalCreate, "Cylindrical"},
        {iPhysxJointPointOnLineCreate, "Point On Line"}, {iPhysxJointPointInPlaneCreate, "Point In Plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The cast gives both list elements the same type; a bare nullptr beside a PHYSXACTOR*
        // would not let the compiler deduce the list.
        for (PHYSXACTOR* bad : {static_cast<PHYSXACTOR*>(nullptr), gone}) {
            EXPECT_EQ(c.create(cube, bad, &v, &v, false), nullptr);
            EXPECT_EQ(LastMessage(), std::string("Physx Joint Not Created.\nType: ") + c.type +
                                         "\n(param2)physx actors is not valid.");
        }
    }
    EXPECT_EQ(iPhysxJointFixedCreate(cube, nullptr, &v, &v), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Joint Not Created.\nType: Fixed\n(param2)physx actors is not valid.");
    EXPECT_EQ(iPhysxJointPulleyCreate(cube, nullptr, &v, &v, &v, &v, &v, false), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Joint Not Created.\nType: Pulley\n(param2)physx actors is not valid.");
    // The distance joint wants both ends; the others join a null actor 1 to the world.
    EXPECT_EQ(iPhysxJointDistanceCreate(nullptr, cube, &v, &v, 1, 1, &v, false), nullptr);
    EXPECT_EQ(LastMessage(),
              "Physx Joint Not Created.\nType: Distance\nDetails: one or more physx actors are not valid.");
    // Emptying the log first makes the later check speak for this one create, which has to succeed
    // without any message.
    win32::MessageBoxLogClear();
    PHYSXJOINT* j = iPhysxJointSphericalCreate(nullptr, cube, &v, &v, false);
    EXPECT_NE(j, nullptr);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
    // Setters of another kind, and unknown handles, are ignored.
    iPhysxJointRevoluteLimitSet(j, -10, 10, 0, 1);
    // The handle 77 belongs to no joint made in this test. The setters return nothing to check, so
    // the test is that they come back without harm.
    iPhysxJointPrismaticLimitSet(reinterpret_cast<PHYSXJOINT*>(intptr_t{77}), 0, 1);
    EXPECT_FALSE(iPhysxJointIsBroken(reinterpret_cast<PHYSXJOINT*>(intptr_t{77})));
    // A freed slot is taken again by the next create.
    PHYSXJOINT* first = j;
    // Destroy clears j, which is why its value was copied to first beforehand.
    ASSERT_TRUE(iPhysxJointDestroy(j));
    EXPECT_EQ(iPhysxJointRevoluteCreate(nullptr, cube, &v, &v, false), first);
}

TEST_F(EngineJointTest, SixDofPresetsHoldSlideOrBreak) {
    PHYSXACTOR* fixedCube = Cube({-3, 3, 0});
    PHYSXACTOR* slider = Cube({0, 3, 0});
    PHYSXACTOR* weak = Cube({3, 3, 0});
    D3DXVECTOR3 axis(1, 0, 0), a1(-3, 3, 0), a2(0, 3, 0), a3(3, 3, 0);
    // The orientation turns the x axis to point up.
    D3DXQUATERNION toUp(0, 0, 0.70710678f, 0.70710678f);
    // The quaternion is a quarter turn about z (sin 45 = cos 45 = 0.7071), so the joint's x axis
    // ends up along world y, in line with gravity.
    PHYSXJOINT6DOF* f = iPhysxJoint6DOFCreate(nullptr, fixedCube, &a1, &axis, &toUp);
    PHYSXJOINT6DOF* s = iPhysxJoint6DOFCreate(nullptr, slider, &a2, &axis, &toUp);
    PHYSXJOINT6DOF* w = iPhysxJoint6DOFCreate(nullptr, weak, &a3, &axis, &toUp);
    ASSERT_TRUE(f && s && w);
    iPhysxJoint6DOFReconfigureFixed(f);
    // The limits run along the turned axis from the anchor at y = 3, so the cube may slide from 3
    // down to 2.5.
    iPhysxJoint6DOFReconfigurePrismatic(s, -0.5f, 0.0f, false);
    iPhysxJoint6DOFReconfigureFixed(w);
    iPhysxJoint6DOFBreakableSet(w, 0.2f, 1000);
    Frames(60);
    EXPECT_NEAR(Location(fixedCube).y, 3, 0.02f);
    EXPECT_FALSE(iPhysxJoint6DOFIsBroken(f));
    D3DXVECTOR3 p = Location(slider);
    EXPECT_NEAR(p.y, 2.5f, 0.06f); // slid down the turned axis to its plane
    EXPECT_NEAR(p.x, 0, 0.02f);
    EXPECT_TRUE(iPhysxJoint6DOFIsBroken(w));
    EXPECT_LT(Location(weak).y, 2.0f);

    // A later preset keeps the frames and drops the planes: the locked axes pull the cube back to
    // the anchor it was made at.
    iPhysxJoint6DOFReconfigureRevolute(s, -181, 180, 0, 0, false);
    // These frames give the cube time to climb the 0.5 back to its anchor.
    Frames(30);
    EXPECT_NEAR(Location(slider).y, 3.0f, 0.03f);

    EXPECT_TRUE(iPhysxJoint6DOFDestroy(w));
    EXPECT_EQ(w, nullptr);
    EXPECT_FALSE(iPhysxJoint6DOFDestroy(w));
    EXPECT_FALSE(iPhysxJoint6DOFIsBroken(w));

    EXPECT_EQ(iPhysxJoint6DOFCreate(fixedCube, nullptr, &a1, &axis, &toUp), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Joint Not Created.\nType: 6DOF\n(param2)physx actors is not valid.");
}

TEST_F(EngineJointTest, RevoluteLimitStopsTheSwingAndTheMotorTurnsOnlyOnceEnabled) {
    PHYSXACTOR* limited = Cube({1, 3, 0});
    // The cube hangs straight below its anchor, where gravity has no lever arm, so any sideways
    // motion has to come from the motor.
    PHYSXACTOR* driven = Cube({4, 2, 0});
    D3DXVECTOR3 axis(0, 0, 1), a1(0, 3, 0), a2(4, 3, 0);
    PHYSXJOINT* j1 = iPhysxJointRevoluteCreate(nullptr, limited, &a1, &axis, false);
    PHYSXJOINT* j2 = iPhysxJointRevoluteCreate(nullptr, driven, &a2, &axis, false);
    ASSERT_TRUE(j1 && j2);
    // The angles are in degrees from the pose at creation, where the arm is level. At -30 the cube
    // is sin 30 = 0.5 below the anchor, at y = 2.5.
    iPhysxJointRevoluteLimitSet(j1, -30, 30, 0, 1);
    iPhysxJointRevoluteMotorCreate(j2, 3, 1000, false);
    Frames(60);
    EXPECT_NEAR(Location(limited).y, 2.5f, 0.08f); // 30 degrees below the anchor's level
    EXPECT_NEAR(Location(driven).x, 4, 0.02f);     // the motor waits for its enable
    iPhysxJointRevoluteMotorEnable(j2, true);
    Frames(20);
    D3DXVECTOR3 p = Location(driven);
    // The absolute value accepts a turn either way. On an arm of 1, half a unit sideways means at
    // least 30 degrees.
    EXPECT_GT(std::fabs(p.x - 4), 0.5f);
    EXPECT_NEAR(Distance(p, a2), 1, 0.05f);
}

TEST_F(EngineJointTest, RigidPulleyKeepsTheRopeLength) {
    PHYSXACTOR* left = Cube({-1, 3, 0});
    PHYSXACTOR* right = Cube({1, 3, 0});
    D3DXVECTOR3 p1(-1, 5, 0), p2(1, 5, 0), zero(0, 0, 0), up(0, 1, 0);
    PHYSXJOINT* pulley = iPhysxJointPulleyCreate(left, right, &p1, &p2, &zero, &zero, &up, false);
    ASSERT_NE(pulley, nullptr);
    // Each cube starts 2 below its pulley point, so the length of 4 matches the starting pose and
    // the rope is neither slack nor stretched.
    iPhysxJointPulleyLimitSet(pulley, 4, 1, 1);
    Frames(60);
    float rope = Distance(Location(left), p1) + Distance(Location(right), p2);
    EXPECT_NEAR(rope, 4, 0.08f);
    // The cubes weigh the same and should balance, so the left one stays close to its starting
    // height of 3.
    EXPECT_GT(Location(left).y, 2.7f);
}

TEST_F(EngineJointTest, JointsOutliveTheirActorsSafely) {
    PHYSXACTOR* cube = Cube({0, 3, 0});
    PHYSXACTOR* other = Cube({2, 3, 0});
    D3DXVECTOR3 axis(1, 0, 0), at(0, 3, 0), at2(2, 3, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    PHYSXJOINT6DOF* d6 = iPhysxJoint6DOFCreate(nullptr, cube, &at, &axis, &q);
    PHYSXJOINT* hinge = iPhysxJointRevoluteCreate(nullptr, other, &at2, &axis, false);
    ASSERT_TRUE(d6 && hinge);
    // Both actors go before their joints. The joint handles stay valid after that: setters and
    // steps must cope, and each joint's own destroy still returns true.
    ASSERT_TRUE(iPhysxActorDestroy(cube));
    ASSERT_TRUE(iPhysxActorDestroy(other));
    iPhysxJoint6DOFReconfigureFixed(d6);
    iPhysxJointRevoluteLimitSet(hinge, -10, 10, 0, 1);
    Frames(5);
    EXPECT_FALSE(iPhysxJoint6DOFIsBroken(d6));
    EXPECT_TRUE(iPhysxJoint6DOFDestroy(d6));
    EXPECT_TRUE(iPhysxJointDestroy(hinge));
}

} // namespace
