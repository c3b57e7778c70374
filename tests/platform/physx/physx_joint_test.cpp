// Joints with real steps: each kind holds two bodies as its kind says, limits stop them, and a
// joint breaks above its break force.
#include <algorithm>
#include <cmath>

#include "physx_fixture.h"

namespace {

// Joins boxes to each other or to the world, gives them a push or lets gravity pull, and checks
// after some simulated time that the locked directions held and the free ones moved. Most tests go
// through Join, which fills the actors, anchor and axis of any joint descriptor and creates the
// joint; the rope, pulley and refusal tests fill their descriptors by hand. A null first actor
// ties the joint to the world. Expected positions follow from one metre cubes of mass 1 under a
// gravity of 9.8.
class JointTest : public PhysxTest {
  protected:
    NxActor* HangingBox(const NxVec3& pos, NxReal density = 1) {
        return Box(pos, NxVec3(0.5f, 0.5f, 0.5f), density);
    }
    // The actors are set before the anchor and axis, because the global setters convert a world
    // position and direction into each actor's own frame. In the other order the local frames
    // would be worked out without the actors. Anything else the joint needs, such as limits,
    // motors or drives, must be in the descriptor before the call.
    template <class D>
    NxJoint* Join(D& desc, NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis) {
        desc.actor[0] = a0;
        desc.actor[1] = a1;
        desc.setGlobalAnchor(anchor);
        desc.setGlobalAxis(axis);
        return scene->createJoint(desc);
    }
};

struct BreakCounter : NxUserNotify {
    int breaks = 0;
    NxJoint* last = nullptr;
    // Returning false keeps the broken joint in the scene, so its state can still be read and the
    // caller releases it. Returning true would let the SDK delete it.
    bool onJointBreak(NxReal, NxJoint& j) override {
        ++breaks;
        last = &j;
        return false;
    }
    void onWake(NxActor**, NxU32) override {}
    void onSleep(NxActor**, NxU32) override {}
};

TEST_F(JointTest, RevoluteKeepsItsAxisAndAnchor) {
    NxActor* box = HangingBox(NxVec3(0, 2, 0));
    NxRevoluteJointDesc d;
    ASSERT_NE(Join(d, nullptr, box, NxVec3(0.5f, 2.5f, 0), NxVec3(0, 0, 1)), nullptr);
    box->setAngularVelocity(NxVec3(3, 2, 0)); // the x part fights the hinge
    Run(120);
    // The anchor is the box's upper right edge, (0.5, 0.5, 0) from its centre. Carrying that local
    // point through the current pose should give the anchor again, however the box has turned.
    NxVec3 corner = box->getGlobalPose() * NxVec3(0.5f, 0.5f, 0);
    EXPECT_LT(corner.distance(NxVec3(0.5f, 2.5f, 0)), 0.05f);
    NxVec3 z = box->getGlobalOrientation().getColumn(2);
    EXPECT_GT(z.z, 0.99f);                       // turned about z only
    EXPECT_LT(box->getGlobalPosition().y, 2.0f); // swung down under gravity
}

TEST_F(JointTest, RevoluteLimitStopsTheSwing) {
    // The centre is one metre out from the pivot at (0, 2, 0), so gravity turns the box at once.
    // Held at 0.3 rad it sinks by sin(0.3), about 0.3, to y = 1.7; hanging free it would end at y
    // = 1.
    NxActor* box = HangingBox(NxVec3(1, 2, 0));
    NxRevoluteJointDesc d;
    d.flags = NX_RJF_LIMIT_ENABLED;
    d.limit.low.value = -0.3f;
    d.limit.high.value = 0.3f;
    NxJoint* j = Join(d, nullptr, box, NxVec3(0, 2, 0), NxVec3(0, 0, 1));
    ASSERT_NE(j, nullptr);
    Run(120);
    // Unlimited it would hang straight down (a quarter turn); the limit holds it near 0.3 rad.
    NxVec3 x = box->getGlobalOrientation().getColumn(0);
    // The direction of the box's own x axis in the xy plane gives its turn about z, which starts
    // at 0.
    EXPECT_LT(std::fabs(std::atan2(x.y, x.x)), 0.4f);
    EXPECT_GT(box->getGlobalPosition().y, 1.5f);
}

TEST_F(JointTest, RevoluteMotorAndSpringActOnlyWhenEnabled) {
    NxActor* box = HangingBox(NxVec3(0, 2, 0));
    NxRevoluteJointDesc d;
    // A target speed of 2 rad/s with a force of at most 100. The axis is vertical through the
    // box's centre, so gravity has no lever and any spin must come from the motor.
    d.motor = NxMotorDesc(2, 100);
    NxRevoluteJoint* j = Join(d, nullptr, box, NxVec3(0, 2, 0), NxVec3(0, 1, 0))->isRevoluteJoint();
    ASSERT_NE(j, nullptr);
    Run(30);
    EXPECT_NEAR(box->getAngularVelocity().y, 0, 0.05f); // motor set, not enabled
    // Saving first fills the descriptor with the joint's present state, so loading it back changes
    // nothing but the motor flag.
    j->saveToDesc(d);
    d.flags |= NX_RJF_MOTOR_ENABLED;
    j->loadFromDesc(d);
    Run(60);
    // The speeds are compared without sign, because the direction depends on which of the two
    // bodies the joint measures from.
    EXPECT_NEAR(std::fabs(box->getAngularVelocity().y), 2, 0.2f);
    EXPECT_NEAR(std::fabs(j->getVelocity()), 2, 0.2f);
}

TEST_F(JointTest, PrismaticSlidesAlongItsAxisBetweenLimitPlanes) {
    NxActor* box = HangingBox(NxVec3(0, 2, 0));
    NxPrismaticJointDesc d;
    NxJoint* j = Join(d, nullptr, box, NxVec3(0, 2, 0), NxVec3(1, 0, 0));
    ASSERT_NE(j, nullptr);
    NxVec3 anchor = j->getGlobalAnchor(), axis = j->getGlobalAxis();
    j->setLimitPoint(anchor);
    // The limit point must stay on the side each normal points to. The first plane faces back
    // along the axis from +0.5, the second forward from -0.2, so the box may slide only between x
    // = -0.2 and 0.5.
    EXPECT_TRUE(j->addLimitPlane(-axis, anchor + axis * 0.5f));
    EXPECT_TRUE(j->addLimitPlane(axis, anchor + axis * -0.2f));
    EXPECT_EQ(j->getNbLimitPlanes(), 2u);
    // The x part would carry the box 3 m in 90 frames, far past the plane. The z part must be
    // taken up by the joint.
    box->setLinearVelocity(NxVec3(2, 0, 1));
    Run(90);
    NxVec3 p = box->getGlobalPosition();
    EXPECT_NEAR(p.y, 2, 0.03f); // held against gravity
    EXPECT_NEAR(p.z, 0, 0.03f);
    EXPECT_GT(p.x, 0.3f);  // slid
    EXPECT_LT(p.x, 0.56f); // and stopped at the plane
    box->setLinearVelocity(NxVec3(-3, 0, 0));
    Run(90);
    EXPECT_GT(box->getGlobalPosition().x, -0.26f);
}

TEST_F(JointTest, FixedHoldsAndBreaksAboveItsForce) {
    BreakCounter notify;
    scene->setUserNotify(&notify);
    NxActor* strong = HangingBox(NxVec3(-3, 2, 0));
    NxActor* weak = HangingBox(NxVec3(3, 2, 0));
    NxFixedJointDesc d1, d2;
    NxJoint* js = Join(d1, nullptr, strong, NxVec3(-3, 2.5f, 0), NxVec3(0, 1, 0));
    NxJoint* jw = Join(d2, nullptr, weak, NxVec3(3, 2.5f, 0), NxVec3(0, 1, 0));
    ASSERT_TRUE(js && jw);
    // Each box pulls with 9.8. That is far below 100 and above 5, so only the second joint gives
    // way.
    js->setBreakable(100, 100); // weight 1 kg x 9.8: holds
    jw->setBreakable(5, 1000);
    Run(60);
    EXPECT_EQ(js->getState(), NX_JS_SIMULATING);
    EXPECT_NEAR(strong->getGlobalPosition().y, 2, 0.02f);
    EXPECT_EQ(jw->getState(), NX_JS_BROKEN);
    EXPECT_EQ(notify.breaks, 1);
    EXPECT_EQ(notify.last, jw);
    // There is no floor in this test, so the freed box keeps falling; one second of free fall is
    // about 4.9 m.
    EXPECT_LT(weak->getGlobalPosition().y, 1.0f); // fell once free
    EXPECT_EQ(scene->getNbJoints(), 2u);          // the broken joint stays until released
    scene->releaseJoint(*jw);
    EXPECT_TRUE(jw->isReleased());
    EXPECT_EQ(scene->getNbJoints(), 1u);
}

TEST_F(JointTest, FixedAndSphericalHoldTwoBodiesTogether) {
    Plane(0);
    // The cubes start face to face at x = 0.5, exactly where the joint is anchored, so their
    // centres must stay 1 apart through the fall and the landing.
    NxActor *a = HangingBox(NxVec3(0, 3, 0)), *b = HangingBox(NxVec3(1, 3, 0));
    NxFixedJointDesc f;
    ASSERT_NE(Join(f, a, b, NxVec3(0.5f, 3, 0), NxVec3(1, 0, 0)), nullptr);
    NxActor *c = HangingBox(NxVec3(4, 3, 0), 1), *d = HangingBox(NxVec3(4, 2, 0), 1);
    NxSphericalJointDesc s;
    ASSERT_NE(Join(s, c, d, NxVec3(4, 2.5f, 0), NxVec3(0, 1, 0)), nullptr);
    c->raiseBodyFlag(NX_BF_KINEMATIC); // c holds, d swings below it
    d->setLinearVelocity(NxVec3(0, 0, 2));
    Run(120);
    NxVec3 offset = b->getGlobalPosition() - a->getGlobalPosition();
    EXPECT_NEAR(offset.magnitude(), 1, 0.02f); // fell together, still one piece
    EXPECT_NEAR(a->getGlobalPosition().y, 0.5f, 0.05f);
    // The socket is in the middle of the top face of d, half a metre above its centre. Following
    // that point tests the joint apart from the swing of the body.
    NxVec3 ball = d->getGlobalPose() * NxVec3(0, 0.5f, 0);
    EXPECT_LT(ball.distance(NxVec3(4, 2.5f, 0)), 0.05f);   // the ball stays in its socket
    EXPECT_GT(std::fabs(d->getGlobalPosition().z), 0.05f); // while the body swings
}

TEST_F(JointTest, DistanceRopeAndPulley) {
    NxActor* box = HangingBox(NxVec3(0, 3, 0));
    NxDistanceJointDesc d;
    d.actor[1] = box;
    // The first actor is left null, so this local anchor is a world position. The box starts 2
    // below it, exactly the rope's length, so the rope is taut from the first frame and the box
    // should hardly drop.
    d.localAnchor[0] = NxVec3(0, 5, 0);
    d.maxDistance = 2;
    d.flags = NX_DJF_MAX_DISTANCE_ENABLED;
    ASSERT_NE(scene->createJoint(d), nullptr);

    // Two boxes over two pulleys, equal ropes: together they cannot fall.
    NxActor *a = HangingBox(NxVec3(4, 3, 0)), *b = HangingBox(NxVec3(6, 3, 0));
    NxPulleyJointDesc p;
    p.actor[0] = a, p.actor[1] = b;
    p.pulley[0] = NxVec3(4, 5, 0), p.pulley[1] = NxVec3(6, 5, 0);
    // The distance is the sum of both rope parts, 2 + 2 at the start. The rigid flag holds that
    // sum as a minimum too, not just as a maximum, and the equal weights balance each other.
    p.distance = 4;
    p.flags = NX_PJF_IS_RIGID;
    ASSERT_NE(scene->createJoint(p), nullptr);
    Run(120);
    EXPECT_LT(box->getGlobalPosition().distance(NxVec3(0, 5, 0)), 2.06f);
    EXPECT_GT(box->getGlobalPosition().y, 2.9f);
    NxReal rope = a->getGlobalPosition().distance(p.pulley[0]) + b->getGlobalPosition().distance(p.pulley[1]);
    EXPECT_NEAR(rope, 4, 0.1f);
}

TEST_F(JointTest, D6PositionDriveMovesAlongTheFreeAxis) {
    NxActor* box = HangingBox(NxVec3(0, 2, 0));
    NxD6JointDesc d;
    // Motions are named in the joint's own frame, whose x is the axis passed to Join. Here that is
    // world x, so gravity works only against a locked direction.
    d.xMotion = NX_D6JOINT_MOTION_FREE;
    d.yMotion = d.zMotion = NX_D6JOINT_MOTION_LOCKED;
    d.swing1Motion = d.swing2Motion = d.twistMotion = NX_D6JOINT_MOTION_LOCKED;
    d.xDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
    d.xDrive.spring = 200;
    // For a mass of 1 and a spring of 200, critical damping is 2 * sqrt(200), about 28.3. At 30
    // the box creeps up to the target without swinging past it.
    d.xDrive.damping = 30;
    d.drivePosition = NxVec3(1, 0, 0);
    NxJoint* j = Join(d, nullptr, box, NxVec3(0, 2, 0), NxVec3(1, 0, 0));
    ASSERT_NE(j, nullptr);
    ASSERT_NE(j->isD6Joint(), nullptr);
    Run(240);
    NxVec3 p = box->getGlobalPosition();
    EXPECT_NEAR(std::fabs(p.x), 1, 0.1f);
    EXPECT_NEAR(p.y, 2, 0.03f);

    // Reloading a descriptor without the drive leaves the box where it is.
    NxD6JointDesc plain;
    j->isD6Joint()->saveToDesc(plain);
    plain.xDrive = NxJointDriveDesc();
    j->isD6Joint()->loadFromDesc(plain);
    NxReal x = box->getGlobalPosition().x;
    // With the drive gone nothing pulls along x, and the box had come to rest at the target, so it
    // may drift only a little.
    Run(60);
    EXPECT_NEAR(box->getGlobalPosition().x, x, 0.15f);
}

TEST_F(JointTest, D6RadialLimitAndVelocityDrive) {
    NxActor* ball = HangingBox(NxVec3(0, 2, 0));
    NxD6JointDesc d;
    d.xMotion = d.yMotion = d.zMotion = NX_D6JOINT_MOTION_LIMITED;
    d.swing1Motion = d.swing2Motion = d.twistMotion = NX_D6JOINT_MOTION_LOCKED;
    // One limit serves all three limited directions together, so the box may move within a ball of
    // radius 0.5 and not a cube.
    d.linearLimit.value = 0.5f;
    ASSERT_NE(Join(d, nullptr, ball, NxVec3(0, 2, 0), NxVec3(1, 0, 0)), nullptr);
    ball->setLinearVelocity(NxVec3(4, 3, -2));
    NxReal furthest = 0;
    // Stepping frame by frame catches the greatest distance; the position after the last frame
    // alone could miss an overshoot. The lower bound of 0.4 proves that the limit was really
    // reached for.
    for (int i = 0; i < 60; ++i) {
        Run(1);
        furthest = std::max(furthest, ball->getGlobalPosition().distance(NxVec3(0, 2, 0)));
    }
    EXPECT_LT(furthest, 0.6f);
    EXPECT_GT(furthest, 0.4f);

    NxActor* wheel = HangingBox(NxVec3(5, 2, 0));
    NxD6JointDesc v;
    v.xMotion = v.yMotion = v.zMotion = NX_D6JOINT_MOTION_LOCKED;
    v.swing1Motion = v.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
    v.twistMotion = NX_D6JOINT_MOTION_FREE;
    v.twistDrive.driveType = NX_D6JOINT_DRIVE_VELOCITY;
    v.twistDrive.forceLimit = 100;
    // Given in the joint's frame, where x is the twist axis. Join lays that axis along world z, so
    // the 3 shows up as w.z while w.x stays near 0.
    v.driveAngularVelocity = NxVec3(3, 0, 0);
    ASSERT_NE(Join(v, nullptr, wheel, NxVec3(5, 2, 0), NxVec3(0, 0, 1)), nullptr);
    Run(60);
    NxVec3 w = wheel->getAngularVelocity();
    EXPECT_NEAR(std::fabs(w.z), 3, 0.3f); // driven about the joint axis only
    EXPECT_NEAR(w.x, 0, 0.05f);
}

TEST_F(JointTest, RefusedAndReleasedWithTheActor) {
    NxActor* stat = Box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 0);
    NxFixedJointDesc two;
    two.actor[0] = stat;
    // The second actor is null, meaning the world, and the first is static, so the joint would
    // have no body to act on.
    EXPECT_EQ(scene->createJoint(two), nullptr); // nothing moves
    NxActor* box = HangingBox(NxVec3(0, 2, 0));
    NxRevoluteJointDesc d;
    d.actor[1] = box;
    NxJoint* j = scene->createJoint(d);
    ASSERT_NE(j, nullptr);
    // Releasing an actor does not release its joint. The joint becomes unbound, its pointer can
    // still be asked for its state, and the scene must step over it until it is released itself.
    scene->releaseActor(*box);
    EXPECT_EQ(j->getState(), NX_JS_UNBOUND);
    Run(5); // steps without the actor
    scene->releaseJoint(*j);
    EXPECT_EQ(j->getState(), NX_JS_UNBOUND);
    EXPECT_EQ(scene->getNbJoints(), 0u);
}

} // namespace
