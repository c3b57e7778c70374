// SDK and scene: creation, PhysX defaults, the step with fixed and variable timing, results at fetch,
// resting, sleep, forces in every mode, kinematic moves and the angular speed limit.
#include "physx_fixture.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

// Drives an NxPhysicsSDK and its scenes through the public API and compares the numbers that come
// out with worked values. Tests built on PhysxTest take sdk and scene from it, place bodies with
// Box, Sphere or Plane, and step either through Run or by hand: setTiming, simulate, fetchResults,
// then read. That order matters, because poses change at the fetch and timing set after simulate
// counts from the next step. The parameterised suites feed a case table or a bool to one body
// through GetParam. The first test makes the SDK itself: two successful creates return one object,
// which then needs two releases.
TEST(PhysxSdk, VersionIsCheckedAndTheSdkIsShared) {
    NxSDKCreateError error = NXCE_NO_ERROR;
    // Adding 1 << 16 makes the number differ from the header's own, so the call must give null and
    // write its reason through the last argument.
    EXPECT_EQ(
        NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION + (1u << 16), nullptr, nullptr, NxPhysicsSDKDesc(), &error),
        nullptr);
    EXPECT_EQ(error, NXCE_WRONG_VERSION);
    NxPhysicsSDK* a = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    NxPhysicsSDK* b = NxCreatePhysicsSDKWithID(NX_PHYSICS_SDK_VERSION, "c", "a", "1", "");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    b->release();
    EXPECT_FALSE(a->isReleased()); // released as often as made
    EXPECT_EQ(a->getHWVersion(), NX_HW_VERSION_NONE);
    a->release();
    EXPECT_TRUE(a->isReleased());
    // The pointer is still used after its last release, so the object has to stay readable and
    // refuse work: null for a scene, false for a parameter.
    EXPECT_EQ(a->createScene(NxSceneDesc()), nullptr);
    EXPECT_FALSE(a->setParameter(NX_SKIN_WIDTH, 0.01f));
}

TEST_F(PhysxTest, DefaultsTheEngineRelies) {
    // The defaults are read before any setParameter call, since the skin width changes further
    // down.
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_MAX_ANGULAR_VELOCITY), 7.0f);
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_SKIN_WIDTH), 0.025f);
    // Sleep limits are stored squared: 0.15 x 0.15 = 0.0225 and 0.14 x 0.14 = 0.0196. The box at
    // the end reports the unsquared 0.15.
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED), 0.0225f);
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED), 0.0196f);
    EXPECT_FALSE(sdk->setParameter(NX_SKIN_WIDTH, -1));
    EXPECT_TRUE(sdk->setParameter(NX_SKIN_WIDTH, 0.01f));
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_SKIN_WIDTH), 0.01f);

    NxScene* plain = sdk->createScene(NxSceneDesc());
    // Starts non-zero, so the zero check passes only if getGravity really writes to it.
    NxVec3 g(1, 2, 3);
    plain->getGravity(g);
    EXPECT_TRUE(g.isZero()); // no gravity until set
    NxMaterial* m0 = plain->getMaterialFromIndex(0);
    ASSERT_NE(m0, nullptr);
    EXPECT_EQ(m0->getMaterialIndex(), 0);
    EXPECT_EQ(plain->getMaterialFromIndex(77), m0); // unused index: the default material
    plain->releaseMaterial(*m0);                    // the default material stays
    EXPECT_FALSE(m0->isReleased());

    // Sizes are half extents: 0.5 each way gives a 1 x 1 x 1 m box, hence mass 1 at density 1.
    NxActor* box = Box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->getMaxAngularVelocity(), 7.0f);
    EXPECT_FLOAT_EQ(box->getAngularDamping(), 0.05f);
    EXPECT_FLOAT_EQ(box->getMass(), 1.0f); // density 1 x 1 m^3
    EXPECT_EQ(box->getSolverIterationCount(), 4u);
    EXPECT_NEAR(box->getSleepLinearVelocity(), 0.15f, 1e-6f);
}

// One row of the timing table: a frame of elapsed seconds is cut by method and maxStep into
// subSteps steps that cover simulated seconds. The last falls short of elapsed when the cap of 8
// steps cuts in or a fixed step does not fit.
struct TimingCase {
    const char* name;
    NxTimeStepMethod method;
    NxReal maxStep;
    NxReal elapsed;
    NxU32 subSteps;
    NxReal simulated;
};

// GoogleTest finds this overload by argument lookup and prints the name in failures in place of
// the struct's bytes.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysxTiming : public PhysxTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(PhysxTiming, SubStepsFollowTheTiming) {
    const TimingCase& c = GetParam();
    scene->setTiming(c.maxStep, 8, c.method);
    scene->simulate(c.elapsed);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    NxReal maxStep;
    // 99 is a marker: the rows that expect 0 steps pass only if getTiming writes the count.
    NxU32 iter, steps = 99;
    NxTimeStepMethod method;
    scene->getTiming(maxStep, iter, method, &steps);
    EXPECT_EQ(steps, c.subSteps);
    // The time is the sum over the sub-steps, not the length of the last one: 5 x 0.01 = 0.05.
    EXPECT_NEAR(scene->getLastStepTime(), c.simulated, 1e-5f);
}

// Worked rows: 0.05 / 0.01 gives 5 steps; 0.2 / 0.01 would give 20, but the cap leaves 8 x 0.01 =
// 0.08. A fixed step is never shortened, so half of 1/60 gives none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysxTiming,
    ::testing::Values(TimingCase{"VariableOneStep", NX_TIMESTEP_VARIABLE, 0.05f, 0.05f, 1, 0.05f},
                      TimingCase{"VariableSplit", NX_TIMESTEP_VARIABLE, 0.01f, 0.05f, 5, 0.05f},
                      TimingCase{"VariableBeyondEightDropsTheRest", NX_TIMESTEP_VARIABLE, 0.01f, 0.2f, 8,
                                 0.08f},
                      TimingCase{"Fixed75Hz", NX_TIMESTEP_FIXED, 1.0f / 75, 1.0f / 75, 1, 1.0f / 75},
                      TimingCase{"FixedTwoSteps", NX_TIMESTEP_FIXED, 1.0f / 60, 2.0f / 60, 2, 2.0f / 60},
                      TimingCase{"FixedTooShort", NX_TIMESTEP_FIXED, 1.0f / 60, 0.5f / 60, 0, 0.0f},
                      TimingCase{"NothingToSimulate", NX_TIMESTEP_VARIABLE, 0.01f, 0.0f, 0, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Half a step is too short to simulate but must be kept: 0.5/60 + 0.5/60 makes one full 1/60 step,
// so the box first moves on the second frame.
TEST_F(PhysxTest, FixedTimingAccumulatesShortFrames) {
    scene->setTiming(1.0f / 60, 8, NX_TIMESTEP_FIXED);
    NxActor* box = Box(NxVec3(0, 10, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    scene->simulate(0.5f / 60);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    EXPECT_FLOAT_EQ(box->getGlobalPosition().y, 10.0f);
    scene->simulate(0.5f / 60);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    EXPECT_LT(box->getGlobalPosition().y, 10.0f);
}

TEST_F(PhysxTest, TimingSetAfterSimulateActsFromTheNextStep) {
    scene->setTiming(0.01f, 8, NX_TIMESTEP_VARIABLE);
    scene->simulate(0.04f);
    // Called while a step is pending. That step keeps its old limit, 0.04 / 0.01 = 4 sub-steps;
    // the new limit would have given 1.
    scene->setTiming(0.04f, 8, NX_TIMESTEP_VARIABLE);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    NxReal maxStep;
    NxU32 iter, steps;
    NxTimeStepMethod method;
    scene->getTiming(maxStep, iter, method, &steps);
    EXPECT_EQ(steps, 4u);
}

TEST_F(PhysxTest, ResultsArriveAtFetchAndNothingMovesWithoutAStep) {
    NxActor* box = Box(NxVec3(0, 10, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    Run(10, 0); // a zero step simulates nothing
    EXPECT_FLOAT_EQ(box->getGlobalPosition().y, 10.0f);
    scene->simulate(1.0f / 60);
    EXPECT_FLOAT_EQ(box->getGlobalPosition().y, 10.0f); // still the state before the step
    // Results can be reported ready while the old pose still shows; it is the fetch that makes the
    // new one visible.
    EXPECT_TRUE(scene->checkResults(NX_RIGID_BODY_FINISHED, false));
    EXPECT_TRUE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true));
    NxReal y = box->getGlobalPosition().y;
    EXPECT_LT(y, 10.0f);
    // Paused: no simulate, no fetch. A fetch with no step pending returns at once.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(scene->fetchResults(NX_RIGID_BODY_FINISHED, false));
    EXPECT_FLOAT_EQ(box->getGlobalPosition().y, y);
}

// The parameter picks the timing: true for variable frames, false for fixed steps.
class PhysxRest : public PhysxTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysxRest, BoxDroppedOnAPlaneComesToRestOnIt) {
    const bool variable = GetParam();
    sdk->setParameter(NX_SKIN_WIDTH, 0.01f);
    Plane();
    NxActor* box = Box(NxVec3(0.3f, 3, -0.2f), NxVec3(0.5f, 0.5f, 0.5f), 1);
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < 300; ++i) {
        // The engine's two timings: variable frames of changing length, or fixed 60 Hz steps.
        NxReal frame = variable ? (i % 3 == 0 ? 0.025f : 0.012f) : 1.0f / 60;
        // Each frame runs under the timing set in the pass before, the first one under the
        // fixture's. With variable frames a 0.025 frame therefore follows a limit of 0.012 and has
        // to be split, while the 0.012 after it fits in one step.
        scene->simulate(frame);
        scene->setTiming(variable ? frame : 1.0f / 60, 8,
                         variable ? NX_TIMESTEP_VARIABLE : NX_TIMESTEP_FIXED);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    NxVec3 p = box->getGlobalPosition();
    // The half height is 0.5, so a box standing exactly on the plane has its centre at y = 0.5.
    EXPECT_NEAR(p.y, 0.5f, 0.02f); // resting, sunk at most about the skin width
    EXPECT_NEAR(p.x, 0.3f, 0.01f);
    EXPECT_NEAR(p.z, -0.2f, 0.01f);
    EXPECT_LT(box->getLinearVelocity().magnitude(), 0.01f);
    EXPECT_TRUE(box->isSleeping());
}

INSTANTIATE_TEST_SUITE_P(Timing, PhysxRest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Variable" : "Fixed"; });

// A box dropped 1.5 m sinks no deeper into the ground plane than into a static box, from the first
// touch on: the plane gives it a full manifold of contacts.
class PhysxLanding : public PhysxTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysxLanding, DroppedBoxSinksLittleAtFirstTouch) {
    sdk->setParameter(NX_SKIN_WIDTH, 0.01f);
    if (GetParam())
        Plane();
    else
        Box(NxVec3(0, -5, 0), NxVec3(20, 5, 20), 0); // top face at 0
    // The centre starts at 2 and the underside at 1.5, which is the height of the drop.
    NxActor* box = Box(NxVec3(0.3f, 2, -0.2f), NxVec3(0.5f, 0.5f, 0.5f), 1);
    ASSERT_NE(box, nullptr);
    // Lowest height of the underside over the ground so far; below zero means sunk in.
    NxReal deepest = 1;
    for (int i = 0; i < 120; ++i) {
        // Steps one at a time, because the deepest point may last a single step and the resting
        // height alone would not show it.
        Run(1);
        deepest = std::min(deepest, box->getGlobalPosition().y - 0.5f);
    }
    EXPECT_GT(deepest, -0.04f);
    EXPECT_NEAR(box->getGlobalPosition().y, 0.5f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Ground, PhysxLanding, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Plane" : "StaticBox"; });

TEST_F(PhysxTest, SleepWakeAndPutToSleep) {
    NxActor* box = Box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    box->putToSleep();
    EXPECT_TRUE(box->isSleeping());
    // Gravity does not reach a sleeping body: ten steps leave height and velocity untouched until
    // wakeUp.
    Run(10);
    EXPECT_FLOAT_EQ(box->getGlobalPosition().y, 5.0f);
    EXPECT_TRUE(box->getLinearVelocity().isZero());
    box->wakeUp();
    EXPECT_FALSE(box->isSleeping());
    Run(10);
    EXPECT_LT(box->getGlobalPosition().y, 5.0f);
    // A zero force without a wake leaves a sleeping body alone.
    box->putToSleep();
    box->addForce(NxVec3(0, 100, 0), NX_FORCE, false);
    Run(5);
    EXPECT_TRUE(box->isSleeping());
}

struct ForceCase {
    NxForceMode mode;
    NxReal expectedSpeed; // after 0.1 s, mass 2, vector (2, 0, 0)
};

void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << "mode " << int(c.mode);
}

class PhysxForces : public PhysxTest, public ::testing::WithParamInterface<ForceCase> {};

// With gravity off, the speed along x comes from the one addForce call alone.
TEST_P(PhysxForces, EachModeChangesVelocityAsPhysxDoes) {
    scene->setGravity(NxVec3());
    NxActor* box = Box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 2); // mass 2
    ASSERT_FLOAT_EQ(box->getMass(), 2.0f);
    box->addForce(NxVec3(2, 0, 0), GetParam().mode);
    // Splits the 0.1 s into 4 sub-steps. A plain force has to act through them all: in the first
    // only, it would reach 0.025 instead of 0.1.
    scene->setTiming(0.025f, 8, NX_TIMESTEP_VARIABLE);
    scene->simulate(0.1f);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    EXPECT_NEAR(box->getLinearVelocity().x, GetParam().expectedSpeed, 1e-4f);
    Run(3); // forces last one step
    EXPECT_NEAR(box->getLinearVelocity().x, GetParam().expectedSpeed, 1e-4f);
}

// For vector 2, mass 2 and 0.1 s: force 2 / 2 x 0.1 = 0.1, impulse 2 / 2 = 1, velocity change 2
// whatever the mass, acceleration 2 x 0.1 = 0.2. The smooth modes end at the same speeds as their
// plain ones.
INSTANTIATE_TEST_SUITE_P(Modes, PhysxForces,
                         ::testing::Values(ForceCase{NX_FORCE, 0.1f}, ForceCase{NX_IMPULSE, 1.0f},
                                           ForceCase{NX_VELOCITY_CHANGE, 2.0f},
                                           ForceCase{NX_SMOOTH_IMPULSE, 1.0f},
                                           ForceCase{NX_SMOOTH_VELOCITY_CHANGE, 2.0f},
                                           ForceCase{NX_ACCELERATION, 0.2f}),
                         [](const auto& info) { return "Mode" + std::to_string(int(info.param.mode)); });

TEST_F(PhysxTest, AngularSpeedIsLimitedToSevenRadiansASecondByDefault) {
    scene->setGravity(NxVec3());
    NxActor* fast = Sphere(NxVec3(0, 0, 0), 0.5f, 1);
    NxActor* free = Sphere(NxVec3(5, 0, 0), 0.5f, 1);
    // Damping has to go for the exact check on the free sphere: at 0.05 a step of 1/60 s would
    // take about 0.017 off its 20.
    fast->setAngularDamping(0);
    free->setAngularDamping(0);
    free->setMaxAngularVelocity(100);
    fast->setAngularVelocity(NxVec3(0, 20, 0));
    free->setAngularVelocity(NxVec3(0, 20, 0));
    Run(1);
    EXPECT_NEAR(fast->getAngularVelocity().magnitude(), 7.0f, 1e-4f);
    EXPECT_NEAR(free->getAngularVelocity().magnitude(), 20.0f, 1e-4f);
}

// One step of 0.1 s gives 1 x (1 - 2 x 0.1) = 0.8. The limit equals the frame because two steps of
// 0.05 would give 0.9 x 0.9 = 0.81, and exponential decay about 0.819.
TEST_F(PhysxTest, DampingFollowsPhysxFormula) {
    scene->setGravity(NxVec3());
    NxActor* box = Box(NxVec3(), NxVec3(0.5f, 0.5f, 0.5f), 1);
    box->setLinearDamping(2);
    box->setLinearVelocity(NxVec3(1, 0, 0));
    scene->setTiming(0.1f, 8, NX_TIMESTEP_VARIABLE);
    scene->simulate(0.1f);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    EXPECT_NEAR(box->getLinearVelocity().x, 0.8f, 1e-5f); // v * (1 - c dt)
}

// No step runs in this test, so setters and the velocity change must show in the getters at once.
// At mass 2 and speed 10 the momentum is 20 and the energy 0.5 x 2 x 100 = 100.
TEST_F(PhysxTest, MomentaEnergyAndFrozenAxes) {
    scene->setGravity(NxVec3());
    NxActor* box = Box(NxVec3(), NxVec3(0.5f, 0.5f, 0.5f), 2);
    box->setLinearVelocity(NxVec3(10, 0, 0));
    EXPECT_NEAR(box->getLinearMomentum().x, 20.0f, 1e-4f);
    EXPECT_NEAR(box->computeKineticEnergy(), 100.0f, 1e-3f);
    box->setAngularMomentum(NxVec3(0, 1, 0));
    EXPECT_NEAR(box->getAngularMomentum().y, 1.0f, 1e-4f);
    box->setAngularVelocity(NxVec3());
    box->raiseBodyFlag(NX_BF_FROZEN_POS_X);
    box->addForce(NxVec3(5, 5, 0), NX_VELOCITY_CHANGE);
    EXPECT_NEAR(box->getLinearVelocity().x, 10.0f, 1e-4f); // x frozen: the push does not reach it
    EXPECT_NEAR(box->getLinearVelocity().y, 5.0f, 1e-4f);
    box->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    EXPECT_TRUE(box->readBodyFlag(NX_BF_DISABLE_GRAVITY));
}

TEST_F(PhysxTest, GravityCanBeSwitchedOffPerBody) {
    NxActor* floating = Box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, NxMat33(), 0, NxGroupsMask(),
                            NX_BF_DISABLE_GRAVITY);
    // The control: same height and size without the flag, so it shows that gravity was acting.
    NxActor* falling = Box(NxVec3(3, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    Run(30);
    EXPECT_FLOAT_EQ(floating->getGlobalPosition().y, 5.0f);
    EXPECT_LT(falling->getGlobalPosition().y, 4.0f);
    // The body has hung still for 30 steps and must now fall without a wakeUp call.
    floating->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
    Run(30);
    EXPECT_LT(floating->getGlobalPosition().y, 4.0f);
}

TEST_F(PhysxTest, KinematicMoveReachesItsTargetAndPushes) {
    scene->setGravity(NxVec3());
    NxActor* pusher =
        Box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, NxMat33(), 0, NxGroupsMask(), NX_BF_KINEMATIC);
    // The ball's near side is at 1.1 and the pusher's face at 0.5, so they meet once the pusher
    // has moved 0.6, at about the twelfth move.
    NxActor* ball = Sphere(NxVec3(1.6f, 0, 0), 0.5f, 1);
    ASSERT_TRUE(pusher->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_TRUE(pusher->isDynamic());
    for (int i = 1; i <= 30; ++i) {
        // Sets a target that the following step reaches, so a new one is given before each Run.
        pusher->moveGlobalPosition(NxVec3(0.05f * NxReal(i), 0, 0));
        Run(1);
        EXPECT_NEAR(pusher->getGlobalPosition().x, 0.05f * NxReal(i), 1e-4f);
    }
    EXPECT_GT(ball->getGlobalPosition().x, 2.0f); // pushed on
    pusher->addForce(NxVec3(100, 0, 0));          // kinematic actors take no forces
    Run(1);
    EXPECT_NEAR(pusher->getGlobalPosition().x, 1.5f, 1e-4f);
}

TEST_F(PhysxTest, ShapeLocalPoseAndCentreOfMass) {
    scene->setGravity(NxVec3());
    // The actor description holds pointers to the shape and body descriptions, so these must live
    // until createActor returns.
    NxBoxShapeDesc box;
    box.dimensions.set(0.5f, 0.5f, 0.5f);
    box.localPose.t.set(2, 0, 0);
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.pushBack(&box);
    desc.body = &body;
    desc.density = 1;
    desc.globalPose.t.set(0, 1, 0);
    NxActor* a = scene->createActor(desc);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->getGlobalPosition().x, 0.0f, 1e-5f); // the actor frame, not the shape
    EXPECT_NEAR(a->getCMassGlobalPosition().x, 2.0f, 1e-5f);
    NxShape* s = a->getShapes()[0];
    EXPECT_NEAR(s->getGlobalPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(s->getGlobalPosition().y, 1.0f, 1e-5f);
    // Moves the actor frame, and the shape follows at once without a step.
    a->setGlobalPosition(NxVec3(0, 3, 0));
    EXPECT_NEAR(s->getGlobalPosition().y, 3.0f, 1e-5f);
    // Brings the mass centre from x = 2 to the actor's origin; neither the actor frame nor the
    // shape may shift with it.
    a->setCMassOffsetLocalPosition(NxVec3());
    EXPECT_NEAR(a->getGlobalPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(s->getGlobalPosition().x, 2.0f, 1e-5f);
}
