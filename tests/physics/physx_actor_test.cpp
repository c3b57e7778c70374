/*
 * Checks rigid actors through the iPhysxActor calls: raycasts, triggers, contact reports, creation
 * limits, bad handles, motion and vortex fields. Each test starts the engine with StartPhysics,
 * builds actors with the fixture's Box and Sphere, and runs frames where the simulation has to
 * move something. Results are read through the interface and, where it does not show enough, from
 * the actor record, its user data or the PhysX scene. Output variables are often filled with odd
 * values such as 7 or -1 first, so that a call which should write nothing can be told from one
 * that writes zero.
 */
#include "physics_fixture.h"

#include "core/settings.h"
#include "ke2_maths.h"

#include <cmath>
#include <cstring>

namespace {
using physicstest::PhysicsTest;

// Turns +Z onto -Y: the ground probe's downward ray.
D3DXQUATERNION Down() {
    // The sine and cosine of 45 degrees are both 0.7071, so this is a turn of 90 degrees about X,
    // taking (0, 0, 1) to (0, -1, 0).
    float s = std::sqrt(0.5f);
    return D3DXQUATERNION(s, 0, 0, s);
}

TEST_F(PhysicsTest, RaycastIsTrueOnlyForTheClosestStaticActorNamed) {
    ASSERT_TRUE(StartPhysics());
    D3DXQUATERNION down = Down();
    D3DXVECTOR3 forward(0, 0, 1), turned;
    iVectorRotate(&turned, &forward, &down);
    // Checked first, because the distances below hold only for a ray that points straight down.
    ASSERT_NEAR(turned.y, -1.0f, 1e-5f);

    // The floor's top is at 0.5, so a ray from y = 10 travels 9.5. The plank's top is at 3 + 0.1 =
    // 3.1, which gives 6.9.
    PHYSXACTOR* floor = Box({0, 0, 0}, {10, 1, 10}, 2);
    PHYSXACTOR* plank = Box({3, 3, 0}, {2, 0.2f, 2}, 2);
    PHYSXACTOR* crate = Box({-3, 1, 0}, {1, 1, 1}, 0);
    ASSERT_TRUE(floor && plank && crate);

    D3DXVECTOR3 origin(0, 10, 0), point(7, 7, 7), normal(7, 7, 7);
    float distance = -1;
    EXPECT_TRUE(
        iPhysxActorRaycastClosestStaticShape(floor, &origin, &down, 100, &point, &normal, distance, true));
    EXPECT_NEAR(distance, 9.5f, 1e-3f);
    EXPECT_NEAR(point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-4f);

    // Over the plank the floor is not the closest static surface: false and nothing written.
    D3DXVECTOR3 overPlank(3, 10, 0), untouched(7, 7, 7);
    point = normal = untouched;
    distance = -1;
    EXPECT_FALSE(
        iPhysxActorRaycastClosestStaticShape(floor, &overPlank, &down, 100, &point, &normal, distance, true));
    EXPECT_EQ(distance, -1);
    EXPECT_EQ(point.x, 7);
    // The point and normal may be null when the caller wants just the distance.
    EXPECT_TRUE(iPhysxActorRaycastClosestStaticShape(plank, &overPlank, &down, 100, nullptr, nullptr,
                                                     distance, false));
    EXPECT_NEAR(distance, 6.9f, 1e-3f);

    // Dynamic actors are refused; a ray too short misses.
    D3DXVECTOR3 overCrate(-3, 10, 0);
    EXPECT_FALSE(
        iPhysxActorRaycastClosestStaticShape(crate, &overCrate, &down, 100, &point, &normal, distance, true));
    // A length of 5 ends the ray at y = 5, well above the floor's top at 0.5.
    EXPECT_FALSE(
        iPhysxActorRaycastClosestStaticShape(floor, &origin, &down, 5, &point, &normal, distance, true));

    // This variant takes a direction in place of a rotation and normalises the caller's vector in
    // place, so (0, -4, 0) comes back as (0, -1, 0).
    D3DXVECTOR3 direction(0, -4, 0);
    EXPECT_TRUE(iPhysxActorRaycastClosestStaticShape_Alt(floor, &origin, &direction, 100, nullptr, nullptr,
                                                         distance, true));
    EXPECT_FLOAT_EQ(direction.y, -1.0f);
}

TEST_F(PhysicsTest, RaycastHitsTheGroundPlane) {
    ASSERT_TRUE(StartPhysics());
    PHYSXACTOR* plane = iPhysxActorGroundPlaneCreate(material, mask, false);
    D3DXQUATERNION down = Down();
    // The start lies far from the origin in x and z because the plane has no edges; it is hit
    // straight below, at y = 0.
    D3DXVECTOR3 origin(50, 4, -20), point;
    float distance = 0;
    EXPECT_TRUE(
        iPhysxActorRaycastClosestStaticShape(plane, &origin, &down, 10, &point, nullptr, distance, true));
    EXPECT_NEAR(distance, 4.0f, 1e-4f);
    EXPECT_NEAR(point.x, 50.0f, 1e-4f);
    EXPECT_EQ(iPhysxActorShapeType(plane, 0), 6);
}

TEST_F(PhysicsTest, TriggerEnterStayAndLeave) {
    ASSERT_TRUE(StartPhysics());
    PHYSXACTOR* gate = Box({0, 0, 0}, {2, 2, 2}, 2);
    PHYSXACTOR* ball = Sphere({-3, 0, 0}, 0.25f, 0);
    ASSERT_TRUE(gate && ball);
    iPhysxActorTriggerEnable(gate, true);
    // Without this the ball would fall below the gate before reaching it.
    iPhysxActorGlobalGravityDisable(ball);
    // At 6 units a second, 90 frames carry the ball about 9 units, from x = -3 to 6. It overlaps
    // the gate while its centre is between -1.25 and 1.25, about 25 frames.
    D3DXVECTOR3 v(6, 0, 0);
    iPhysxActorLinearVelocitySet(ball, &v);

    bool wasInside = false;
    int insideFrames = 0;
    for (int i = 0; i < 90; ++i) {
        Frame();
        // Set again after each frame so that the ball keeps its speed all the way through.
        iPhysxActorLinearVelocitySet(ball, &v);
        bool inside = iPhysxActorInsideTrigger(gate, ball);
        // One call asks about this pair and the other about the gate alone; with a single visitor
        // they must agree in each frame.
        EXPECT_EQ(inside, iPhysxActorTiggerContact(gate));
        if (inside) ++insideFrames;
        wasInside |= inside;
    }
    EXPECT_TRUE(wasInside);
    EXPECT_GT(insideFrames, 5);
    EXPECT_GT(Location(ball).x, 3.0f);
    EXPECT_FALSE(iPhysxActorInsideTrigger(gate, ball));
    EXPECT_FALSE(iPhysxActorTiggerContact(gate));
    // The ball kept its own handle while inside.
    EXPECT_EQ(PhysxActorGet(ball)->userData->handle, reinterpret_cast<intptr_t>(ball));

    // Switching the trigger off must also clear the flag in the user data.
    iPhysxActorTriggerEnable(gate, false);
    EXPECT_FALSE(PhysxActorGet(gate)->userData->flags & kPhysxUserTrigger);
}

TEST_F(PhysicsTest, ContactReportsReachOnlyTheChosenPair) {
    ASSERT_TRUE(StartPhysics());
    PHYSXACTOR* plane = iPhysxActorGroundPlaneCreate(material, mask, false);
    // The boxes start with their undersides 0.1 above the plane, so 20 frames give them time to
    // land and rest.
    PHYSXACTOR* watched = Box({0, 0.6f, 0}, {1, 1, 1}, 0);
    PHYSXACTOR* quiet = Box({4, 0.6f, 0}, {1, 1, 1}, 0);
    PhysxActorRecord* w = PhysxActorGet(watched);
    // The flags are set on the PhysX scene for this one pair, so the scene reports no touches for
    // the other box.
    gPhysxScene->setActorPairFlags(*w->actor, *PhysxActorGet(plane)->actor,
                                   NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH | NX_NOTIFY_FORCES);
    // The pair flags alone do not fill the plane's lists, as the end of the test shows: an actor
    // also needs its own feedback switch.
    w->userData->feedback = true;
    Frames(20);
    const PhysxActorUserData& u = *w->userData;
    EXPECT_NE(u.lastContactEvents & NX_NOTIFY_ON_TOUCH, 0u);
    ASSERT_FALSE(u.contactPoints.empty());
    // The three lists run in parallel, one entry per contact point, so an index found in one is
    // good in the others.
    EXPECT_EQ(u.contactPoints.size(), u.forceLines.size());
    EXPECT_EQ(u.contactPoints.size(), u.forceMagnitudes.size());
    EXPECT_NEAR(u.contactPoints[0].y, 0.0f, 0.05f);
    const PhysxForceLine& line = u.forceLines[0];
    float length =
        std::sqrt((line.x1 - line.x0) * (line.x1 - line.x0) + (line.y1 - line.y0) * (line.y1 - line.y0) +
                  (line.z1 - line.z0) * (line.z1 - line.z0));
    // The line has a length of 3 units; the size of the force is kept apart, in forceMagnitudes.
    EXPECT_NEAR(length, 3.0f, 1e-3f);
    EXPECT_EQ(line.b, 1.0f);
    // The plane's feedback is off and the other box was never asked for.
    EXPECT_TRUE(PhysxActorGet(plane)->userData->contactPoints.empty());
    EXPECT_EQ(PhysxActorGet(quiet)->userData->lastContactEvents, 0u);
}

TEST_F(PhysicsTest, CreationRaisesSizesReusesSlotsAndReportsFailures) {
    ASSERT_TRUE(StartPhysics());
    D3DXVECTOR3 at(0, 0, 0), size(0, -1, 2);
    D3DXQUATERNION q(0, 0, 0, 1);
    PHYSXACTOR* a = iPhysxActorBoxCreate(&at, &q, &size, 1, material, mask, 2, false);
    ASSERT_NE(a, nullptr);
    // Sizes of 0 and -1 are raised to 0.005 in the caller's own vector, while the 2 is left as it
    // is.
    EXPECT_EQ(size.x, 0.005f);
    EXPECT_EQ(size.y, 0.005f);
    EXPECT_EQ(size.z, 2.0f);
    PHYSXACTOR* b = Sphere({0, 5, 0}, 1, 0);
    PHYSXACTOR* c = Sphere({0, 9, 0}, 1, 1);
    EXPECT_TRUE(iPhysxActorIsDynamic(c)); // kinematic actors have a body
    EXPECT_FALSE(iPhysxActorIsDynamic(a));
    // Destroy is given a copy so that b keeps the old handle value for the comparison further
    // down.
    PHYSXACTOR* gone = b;
    EXPECT_TRUE(iPhysxActorDestroy(gone));
    EXPECT_FALSE(iPhysxActorDestroy(gone));
    D3DXQUATERNION r(0, 0, 0, 1);
    PHYSXACTOR* reused = iPhysxActorCapsuleCreate(&at, &r, 0.5f, 1, 1, material, mask, 0, false);
    // A freed slot is handed out again with the same handle value, so a stale copy of a handle can
    // come to name a different actor.
    EXPECT_EQ(reused, b);
    EXPECT_EQ(iPhysxActorShapeType(reused, 0), 3);

    EXPECT_EQ(iPhysxActorBoxCreate(&at, &q, &size, 1, nullptr, mask, 0, false), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Actor: Box Not Created.\nMaterial or CollisionMask Not Valid");
    EXPECT_EQ(iPhysxActorSphereCreate(&at, &q, 1, 1, material, nullptr, 0, false), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Actor: Sphere Not Created.\nMaterial or CollisionMask Not Valid");

    PHYSXACTOR* plane = iPhysxActorGroundPlaneCreate(material, mask, false);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(iPhysxActorGroundPlaneCreate(material, mask, false), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Actor: Ground Plane Not Created.\nOnly 1 Ground Plane Allowed Per Scene");
    // The ground plane cannot be made a trigger; the call leaves it as it was.
    iPhysxActorTriggerEnable(plane, true);
    EXPECT_FALSE(PhysxActorGet(plane)->triggerEnabled);
    EXPECT_TRUE(iPhysxActorDestroy(plane));
    // The limit of one plane counts living planes, so a new one is allowed after the destroy.
    EXPECT_NE(iPhysxActorGroundPlaneCreate(material, mask, false), nullptr);
}

TEST_F(PhysicsTest, TableFullShowsItsMessage) {
    ASSERT_TRUE(StartPhysics());
    gObjectLimits.PhysxActor = 3; // slots 1 and 2
    // The new limit takes effect when the table is allocated again. Slot 0 would be the null
    // handle, so a limit of 3 leaves room for two actors.
    PhysxActorTableAllocate();
    EXPECT_NE(Sphere({0, 0, 0}, 1, 2), nullptr);
    EXPECT_NE(Sphere({0, 3, 0}, 1, 2), nullptr);
    EXPECT_EQ(Sphere({0, 6, 0}, 1, 2), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Actor: Sphere Not Created.\nToo many physx actors created");
}

TEST_F(PhysicsTest, BadActorAndShapeHandlesAreSilentNoOps) {
    ASSERT_TRUE(StartPhysics());
    PHYSXACTOR* live = Box({0, 0, 0}, {1, 1, 1}, 2);
    PHYSXACTOR* destroyed = Box({0, 5, 0}, {1, 1, 1}, 0);
    // Destroying through a copy leaves the old value in destroyed, which serves below as a stale
    // handle.
    PHYSXACTOR* handle = destroyed;
    ASSERT_TRUE(iPhysxActorDestroy(handle));
    PHYSXACTOR* never = reinterpret_cast<PHYSXACTOR*>(intptr_t(40));
    PHYSXACTOR* outside = reinterpret_cast<PHYSXACTOR*>(intptr_t(100000));
    // Four kinds of bad handle are tried: a destroyed actor, a slot no actor was put in, a number
    // far out of range, and null.
    for (PHYSXACTOR* bad : {destroyed, never, outside, static_cast<PHYSXACTOR*>(nullptr)}) {
        D3DXVECTOR3 v(7, 7, 7);
        iPhysxActorLocation(bad, &v);
        iPhysxActorLinearVelocity(bad, &v);
        iPhysxActorLocationSet(bad, &v);
        iPhysxActorAccelerationApply(bad, &v, 0);
        // The vector was passed both to calls that read it and to calls that would write it; a 7
        // shows that the getters left it alone.
        EXPECT_EQ(v.x, 7);
        EXPECT_EQ(iPhysxActorShapeCount(bad), 0);
        EXPECT_EQ(iPhysxActorMass(bad), 0.0f);
        EXPECT_FALSE(iPhysxActorIsDynamic(bad));
        float d = 0;
        D3DXQUATERNION q = Down();
        EXPECT_FALSE(iPhysxActorRaycastClosestShape(bad, &v, &q, 100, &v, &v, d, true));
    }
    win32::MessageBoxLogClear();
    char path[300] = "kept";
    // A null handle leaves the buffer untouched, a destroyed actor writes the word NULL, and a
    // live actor that came from no file writes an empty string.
    iPhysxActorFilePath(nullptr, path);
    EXPECT_STREQ(path, "kept");
    iPhysxActorFilePath(destroyed, path);
    EXPECT_STREQ(path, "NULL");
    iPhysxActorFilePath(live, path);
    EXPECT_STREQ(path, "");
    EXPECT_TRUE(win32::MessageBoxLog().empty());

    // The box has one shape, so -1 and 1 lie just outside the range. Type 0 means no such shape.
    for (int shape : {-1, 1}) {
        EXPECT_EQ(iPhysxActorShapeType(live, shape), 0);
        D3DXVECTOR3 v(7, 7, 7);
        iPhysxActorShapeLocation(live, shape, &v);
        EXPECT_EQ(v.x, 7);
    }
    EXPECT_EQ(iPhysxActorShapeType(live, 0), 1);
}

TEST_F(PhysicsTest, MotionQueriesAndZeroVectorRules) {
    ASSERT_TRUE(StartPhysics());
    PHYSXACTOR* ball = Sphere({0, 0, 0}, 0.5f, 0);
    iPhysxActorGlobalGravityDisable(ball);
    D3DXVECTOR3 v(0, 0, 10);
    iPhysxActorLinearVelocitySet(ball, &v);
    // 10 metres a second is 10 * 3.6 = 36 kilometres an hour, or 22.369 miles an hour.
    EXPECT_NEAR(iPhysxActorKPH(ball), 36.0f, 1e-3f);
    EXPECT_NEAR(iPhysxActorMPH(ball), 22.369f, 1e-3f);

    D3DXVECTOR3 zero(0, 0, 0), p;
    iPhysxActorLinearMomentumSet(ball, &zero); // ignored
    iPhysxActorLinearMomentum(ball, &p);
    // The momentum is still 10 times the mass, which shows the zero vector was dropped. The
    // angular setter below differs: there a zero vector stops the spin.
    EXPECT_NEAR(p.z, 10 * iPhysxActorMass(ball), 1e-3f);
    D3DXVECTOR3 spin(0, 1, 0);
    iPhysxActorAngularVelocitySet(ball, &spin);
    iPhysxActorAngularMomentumSet(ball, &zero); // applied
    iPhysxActorAngularVelocity(ball, &p);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);

    // A zero force leaves a sleeping actor asleep; a real one wakes it.
    iPhysxActorPutToSleep(ball);
    ASSERT_TRUE(iPhysxActorIsSleeping(ball));
    iPhysxActorAccelerationApply(ball, &zero, 1);
    iPhysxActorTorqueApply(ball, &zero, 1);
    EXPECT_TRUE(iPhysxActorIsSleeping(ball));
    D3DXVECTOR3 push(1, 0, 0);
    iPhysxActorAccelerationApply(ball, &push, 1);
    EXPECT_FALSE(iPhysxActorIsSleeping(ball));
    EXPECT_FLOAT_EQ(iPhysxActorAngularVelocityMaximum(ball), 7.0f);
}

TEST_F(PhysicsTest, VortexIsAddedOnceUntilRemovedAndGoesWithTheActor) {
    ASSERT_TRUE(StartPhysics());
    PHYSXACTOR* post = Box({0, 0, 0}, {4, 4, 4}, 2);
    PHYSXACTOR* plane = iPhysxActorGroundPlaneCreate(material, mask, false);
    D3DXVECTOR3 exclude(1, 1, 1);
    iPhysxActorForceFieldVortexAdd(plane, mask, &exclude, 5, 1, 0); // refused for the ground plane
    EXPECT_EQ(gPhysxScene->getNbForceFields(), 0u);
    iPhysxActorForceFieldVortexAdd(post, mask, &exclude, 5, 1, 0);
    // An actor holds one vortex at a time, so the second call changes nothing and the scene still
    // counts one field.
    iPhysxActorForceFieldVortexAdd(post, mask, &exclude, 5, 1, 0);
    EXPECT_EQ(gPhysxScene->getNbForceFields(), 1u);
    iPhysxActorForceFieldVortexRemove(post);
    EXPECT_EQ(gPhysxScene->getNbForceFields(), 0u);
    iPhysxActorForceFieldVortexAdd(post, mask, &exclude, 5, 1, 2);
    EXPECT_EQ(gPhysxScene->getNbForceFields(), 1u);
    // The actor's field must leave the scene with it; otherwise it would go on pushing with
    // nothing left to remove it by.
    ASSERT_TRUE(iPhysxActorDestroy(post));
    EXPECT_EQ(gPhysxScene->getNbForceFields(), 0u);
}
} // namespace
