/*
 * Drives the engine's physics interface against a live PhysX scene and checks timing, pausing,
 * resting contact, materials and collision masks. Each test first calls StartPhysics, because the
 * scene, the material and the mask it uses must exist before any actor is made. A step starts at
 * the end of one frame and is collected when the next game logic begins, so results lag behind the
 * frame that caused them. The tests therefore run frames first and then read gPhysxScene, the
 * records or the interface getters.
 */
#include "physics_fixture.h"

#include "core/globals.h"
#include "core/settings.h"

namespace {
using physicstest::PhysicsTest;

TEST_F(PhysicsTest, VariableTimingStepsTheFrameTimeScaledBySettings) {
    ASSERT_TRUE(StartPhysics(false));
    iPhysxSimulationFrqSet(2.0f);
    iPhysxSimulationTimingSet(0.5f);
    Frame(0.05f); // the frame end starts a step of 0.05 x 2 with sub-steps of at most 0.05 x 0.5
    NxReal maxStep;
    NxU32 iterations;
    NxTimeStepMethod method;
    // The step of 0.1 needs four sub-steps of 0.025, which fits within the limit of 8 read here.
    gPhysxScene->getTiming(maxStep, iterations, method);
    EXPECT_NEAR(maxStep, 0.025f, 1e-6f);
    EXPECT_EQ(iterations, 8u);
    EXPECT_EQ(method, NX_TIMESTEP_VARIABLE);
    iKestraneEngine_GameLogic_Begin(); // collects it
    EXPECT_FALSE(gPhysicsStepDue);
    EXPECT_NEAR(gPhysxScene->getLastStepTime(), 0.1f, 1e-5f);
}

TEST_F(PhysicsTest, FixedTimingStepsOneRefreshPeriod) {
    ASSERT_TRUE(StartPhysics(true));
    gRefreshRate = 75.0f;
    // One frame at the new refresh rate runs before the sum begins, so the loop does not start by
    // reading a step made under the earlier setting.
    Frame(1.0f / 60.0f);
    // Fixed sub-steps carry the remainder over, so add up what ten steps simulated.
    float simulated = 0;
    for (int i = 0; i < 10; ++i) {
        Frame(1.0f / 60.0f);
        simulated += gPhysxScene->getLastStepTime();
    }
    // Ten steps of 1/75 give about 0.133, while following the frame time would give 10/60, about
    // 0.167. The tolerance of one period, about 0.013, allows for the carried remainder and still
    // tells the two apart.
    EXPECT_NEAR(simulated, 10.0f / 75.0f, 1.0f / 75.0f + 1e-5f);
    NxReal maxStep;
    NxU32 iterations;
    NxTimeStepMethod method;
    gPhysxScene->getTiming(maxStep, iterations, method);
    EXPECT_NEAR(maxStep, 1.0f / 75.0f, 1e-6f);
    EXPECT_EQ(method, NX_TIMESTEP_FIXED);
}

TEST_F(PhysicsTest, PauseHoldsTheStepAndResumeStartsAgain) {
    ASSERT_TRUE(StartPhysics());
    PHYSXACTOR* box = Box({0, 10, 0}, {1, 1, 1}, 0);
    Frames(2);
    float before = Location(box).y;
    EXPECT_LT(before, 10.0f);
    iPhysxPause(true);
    Frames(10);
    // Exact equality is meant: with no step run, the pose may not change by even a rounding error.
    EXPECT_EQ(Location(box).y, before);
    EXPECT_TRUE(gPhysicsStepDue);
    iPhysxPause(false);
    Frames(3);
    EXPECT_LT(Location(box).y, before);
}

TEST_F(PhysicsTest, BoxDroppedOnTheGroundPlaneComesToRestOnIt) {
    ASSERT_TRUE(StartPhysics());
    ASSERT_NE(iPhysxActorGroundPlaneCreate(material, mask, false), nullptr);
    PHYSXACTOR* box = Box({3, 2, -4}, {1, 1, 1}, 0);
    ASSERT_NE(box, nullptr);
    Frames(300);
    D3DXVECTOR3 at = Location(box);
    // The actor's pose is where the box is, not the origin it was built at.
    EXPECT_NEAR(at.x, 3.0f, 0.25f);
    // The box is 1 high and its location is its centre, so at rest on the plane it reads 0.5.
    EXPECT_NEAR(at.y, 0.5f, 0.03f);
    EXPECT_NEAR(at.z, -4.0f, 0.25f);
    D3DXVECTOR3 v;
    iPhysxActorLinearVelocity(box, &v);
    EXPECT_LT(std::abs(v.y), 0.05f);
    EXPECT_TRUE(iPhysxActorIsSleeping(box));
    D3DXVECTOR3 previous;
    iPhysxActorPreviousLocation(box, &previous);
    EXPECT_NEAR(previous.y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, MasksWithoutSharedBitsKeepGroupsApart) {
    ASSERT_TRUE(StartPhysics());
    PHYSXCOLLISIONMASK* other = iPhysxCollisionMaskCreate(2, 2, 2, 2);
    ASSERT_NE(iPhysxActorGroundPlaneCreate(material, mask, false), nullptr);
    PHYSXACTOR* kept = Box({0, 1, 0}, {1, 1, 1}, 0);
    // The boxes stand 3 apart so that they cannot touch; only the mask decides which one the plane
    // stops.
    PHYSXACTOR* apart = Box({3, 1, 0}, {1, 1, 1}, 0, 1.0f, other);
    Frames(90);
    EXPECT_NEAR(Location(kept).y, 0.5f, 0.05f);
    EXPECT_LT(Location(apart).y, -2.0f);
}

TEST_F(PhysicsTest, MaterialsAndMasksFromTheirTables) {
    ASSERT_TRUE(StartPhysics());
    ASSERT_NE(gPhysxDefaultMaterial, nullptr);
    PhysxMaterialRecord* m = PhysxMaterialGet(material);
    ASSERT_NE(m, nullptr);
    // Index 0 is the scene's default material, so a created material must get another index.
    EXPECT_NE(m->index, 0);
    EXPECT_FLOAT_EQ(gPhysxScene->getMaterialFromIndex(m->index)->getStaticFriction(), 0.5f);
    EXPECT_FLOAT_EQ(gPhysxScene->getMaterialFromIndex(0)->getRestitution(), 0.5f);

    const NxGroupsMask& words = PhysxCollisionMaskGet(mask)->mask;
    EXPECT_EQ(words.bits0, 2u);
    EXPECT_EQ(words.bits3, 2u);
    // These are the values just outside the range at either end. One bad argument among four good
    // ones refuses the whole mask.
    for (int bad : {0, 32}) {
        win32::MessageBoxLogClear();
        EXPECT_EQ(iPhysxCollisionMaskCreate(1, bad, 1, 1), nullptr);
        EXPECT_EQ(LastMessage(), "Collision Mask Not Created: out of range (1 - 31)");
    }
    EXPECT_TRUE(iPhysxMaterialDestroy(material));
    EXPECT_FALSE(iPhysxMaterialDestroy(material));
}

TEST_F(PhysicsTest, DestroyingAMaskClearsItFromItsActors) {
    ASSERT_TRUE(StartPhysics());
    PHYSXACTOR* box = Box({0, 1, 0}, {1, 1, 1}, 2);
    ASSERT_TRUE(iPhysxCollisionMaskDestroy(mask));
    PhysxActorRecord* r = PhysxActorGet(box);
    EXPECT_EQ(r->collisionMask, nullptr);
    // The shape holds its own copy of the mask words, so clearing the record's pointer is not
    // enough; the shape must be reset too.
    EXPECT_EQ(r->shapes[0]->getGroupsMask(), NxGroupsMask());
    EXPECT_FALSE(iPhysxCollisionMaskDestroy(mask));
}
} // namespace
