// Filtering, materials and reports: group masks and the group table keep shapes apart, average
// friction decides slide or stick, triggers report enter, stay and leave, contact reports come
// for the chosen pair only and only at fetch.
#include "physx_fixture.h"

#include <cmath>
#include <ostream>
#include <string>

namespace {

// Keeps the callbacks in delivery order. Entries hold bare shape pointers, so they can be followed
// only while those shapes exist.
struct TriggerLog : NxUserTriggerReport {
    struct Entry {
        NxShape* trigger;
        NxShape* other;
        NxTriggerFlag status;
    };
    std::vector<Entry> entries;
    void onTrigger(NxShape& t, NxShape& o, NxTriggerFlag status) override {
        entries.push_back({&t, &o, status});
    }
    std::string Sequence() const { // E, S, L runs, e.g. "ESSSL"
        std::string s;
        // A status that is neither enter nor stay is written as L.
        for (const Entry& e : entries)
            s += e.status == NX_TRIGGER_ON_ENTER ? 'E' : e.status == NX_TRIGGER_ON_STAY ? 'S' : 'L';
        return s;
    }
};

// Records one entry per notified pair. The contact stream is reduced to a point count inside the
// callback, so an entry keeps no reference to it.
struct ContactLog : NxUserContactReport {
    struct Entry {
        NxActor* a;
        NxActor* b;
        NxU32 events;
        NxVec3 normalForce;
        int points;
    };
    std::vector<Entry> entries;
    void onContactNotify(NxContactPair& pair, NxU32 events) override {
        int points = 0;
        NxContactStreamIterator it(pair.stream);
        // The stream is nested as pairs, patches and points, and each inner loop runs until its
        // level is exhausted. An event without contact data leaves the count at 0.
        while (it.goNextPair())
            while (it.goNextPatch())
                while (it.goNextPoint())
                    ++points;
        entries.push_back({pair.actors[0], pair.actors[1], events, pair.sumNormalForce, points});
    }
};

// "E" then at least one "S" then "L": the shape passed through.
bool EnterStayLeave(const std::string& s) {
    // The first character after the E that is not S must be the last one. "ESSL" gives index 3 = 4
    // - 1 and passes, while "ESLEL" gives 2 and fails. The size test is needed because "EL" would
    // otherwise pass without a stay.
    return s.size() >= 3 && s.front() == 'E' && s.back() == 'L' &&
           s.find_first_not_of('S', 1) == s.size() - 1;
}

} // namespace

TEST_F(PhysxTest, SharedMaskBitsKeepTwoGroupsApart) {
    SharedBitFilter(scene);
    Plane(0, MaskBits(2));
    // 2 | 8 has bit 2 in common with the plane, so this box lands on it. The next one, with 4, has
    // none in common and falls through.
    NxActor* resting = Box(NxVec3(0, 2, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, NxMat33(), 0, MaskBits(2 | 8));
    NxActor* sinking = Box(NxVec3(3, 2, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, NxMat33(), 0, MaskBits(4));
    Run(120);
    EXPECT_NEAR(resting->getGlobalPosition().y, 0.5f, 0.05f);
    // The 120 steps are two seconds, in which free fall covers about 19.6 m, so a box that nothing
    // stopped is far below -5.
    EXPECT_LT(sinking->getGlobalPosition().y, -5.0f);
    // A mask change takes effect at once, also for a pair the filter had turned away.
    Box(NxVec3(6, 3, 0), NxVec3(0.5f, 0.5f, 0.5f), 0, NxMat33(), 0, MaskBits(2))
        ->getShapes()[0]
        ->setGroupsMask(MaskBits(16));
    // The static box below was created with bit 2, which this one lacks, and now has 16, which
    // both carry. Its top is at 3.5, so the resting centre is 4.0. Were the old mask still used,
    // this box would fall past.
    NxActor* late = Box(NxVec3(6, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, NxMat33(), 0, MaskBits(16));
    Run(60);
    EXPECT_NEAR(late->getGlobalPosition().y, 4.0f, 0.05f);
}

TEST_F(PhysxTest, GroupCollisionTableKeepsGroupsApart) {
    NxActor* floor = Plane();
    floor->getShapes()[0]->setGroup(2);
    NxActor* a = Box(NxVec3(0, 2, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    NxActor* b = Box(NxVec3(3, 2, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    b->getShapes()[0]->setGroup(1);
    // Only the pair of groups 1 and 2 is switched off. Box a stays in group 0 and still meets the
    // floor. The flag is read back with the groups swapped because the table is symmetric.
    scene->setGroupCollisionFlag(1, 2, false);
    EXPECT_FALSE(scene->getGroupCollisionFlag(2, 1));
    Run(120);
    EXPECT_NEAR(a->getGlobalPosition().y, 0.5f, 0.05f);
    EXPECT_LT(b->getGlobalPosition().y, -5.0f);
}

TEST_F(PhysxTest, DisabledCollisionAndIgnoredPairsPassThrough) {
    Plane();
    NxActor* ghost = Box(NxVec3(0, 2, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    NxActor* ignored = Box(NxVec3(3, 2, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    // Its top is level with the plane at y = 0, so the ignored box has two actors in its way. Both
    // pairs must be flagged, or the remaining one would hold it up.
    NxActor* floor = Box(NxVec3(3, -0.5f, 0), NxVec3(1, 0.5f, 1), 0);
    ghost->raiseActorFlag(NX_AF_DISABLE_COLLISION);
    scene->setActorPairFlags(*ignored, *floor, NX_IGNORE_PAIR);
    // Relies on creation order: the plane was made first, so it is actor 0. Creating another actor
    // before it would flag the wrong pair.
    NxActor* plane = scene->getActors()[0];
    scene->setActorPairFlags(*ignored, *plane, NX_IGNORE_PAIR);
    Run(60);
    EXPECT_LT(ghost->getGlobalPosition().y, -1.0f);
    EXPECT_LT(ignored->getGlobalPosition().y, -1.0f);
}

// One slope experiment: the friction of each side, the box's combine mode, its speed down the
// slope at the start, and whether it is expected to keep sliding.
struct FrictionCase {
    const char* name;
    NxReal boxStatic, boxDynamic, slopeStatic, slopeDynamic;
    NxCombineMode mode;
    NxReal startSpeed;
    bool slides;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in failure
// messages in place of raw bytes.
void PrintTo(const FrictionCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysxFriction : public PhysxTest, public ::testing::WithParamInterface<FrictionCase> {};

TEST_P(PhysxFriction, BoxOnASlopeSlidesOrSticksAsTheCombinedFrictionSays) {
    const FrictionCase& c = GetParam();
    const NxReal angle = 20.0f * NxPi / 180.0f; // tan 20 = 0.364
    NxMaterialDesc md;
    md.staticFriction = c.slopeStatic, md.dynamicFriction = c.slopeDynamic;
    NxMaterialIndex slopeMat = scene->createMaterial(md)->getMaterialIndex();
    md.staticFriction = c.boxStatic, md.dynamicFriction = c.boxDynamic;
    // Set after the slope's material was created, so the slope keeps the default mode and the
    // case's mode belongs to the box alone. The pair then has to settle which of the two modes
    // applies.
    md.frictionCombineMode = c.mode;
    NxMaterialIndex boxMat = scene->createMaterial(md)->getMaterialIndex();
    NxMat33 tilt;
    tilt.rotZ(angle); // the slope falls towards -x
    Box(NxVec3(0, 0, 0), NxVec3(10, 0.5f, 2), 0, tilt, slopeMat);
    const NxVec3 up = tilt * NxVec3(0, 1, 0), downhill = tilt * NxVec3(-1, 0, 0);
    // Half the slab's thickness plus half the box's height along the surface normal, so the box
    // starts just touching and no drop disturbs the result.
    const NxVec3 start = up * (0.5f + 0.25f);
    NxActor* box = Box(start, NxVec3(0.25f, 0.25f, 0.25f), 1, tilt, boxMat);
    box->setLinearVelocity(downhill * c.startSpeed);
    Run(120);
    // Measures movement along the slope only, so small settling across the surface does not count
    // as sliding.
    NxReal travelled = (box->getGlobalPosition() - start).dot(downhill);
    if (c.slides)
        EXPECT_GT(travelled, 0.5f);
    else
        EXPECT_LT(travelled, 0.05f + c.startSpeed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysxFriction,
    ::testing::Values(
        // Average 0.5 holds (Bullet's product, 0.09, would not).
        FrictionCase{"AverageSticks", 0.1f, 0.1f, 0.9f, 0.9f, NX_CM_AVERAGE, 0, false},
        FrictionCase{"AverageSlides", 0.1f, 0.1f, 0.3f, 0.3f, NX_CM_AVERAGE, 0, true},
        // The higher mode wins: multiply gives 0.3.
        FrictionCase{"MultiplyWins", 0.5f, 0.5f, 0.6f, 0.6f, NX_CM_MULTIPLY, 0, true},
        // Static friction holds a box at rest; once moving, dynamic friction cannot stop it.
        FrictionCase{"StaticHolds", 0.6f, 0.1f, 0.6f, 0.1f, NX_CM_AVERAGE, 0, false},
        FrictionCase{"DynamicSlides", 0.6f, 0.1f, 0.6f, 0.1f, NX_CM_AVERAGE, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysxTest, RestitutionAveragesAndSlowImpactsDoNotBounce) {
    NxMaterialDesc md;
    md.restitution = 1;
    NxMaterialIndex bouncy = scene->createMaterial(md)->getMaterialIndex();
    Plane(0, NxGroupsMask(), bouncy);
    NxSphereShapeDesc sphere;
    sphere.radius = 0.5f;
    sphere.materialIndex = bouncy;
    NxBodyDesc body;
    body.linearVelocity.set(0, -5, 0);
    NxActorDesc desc;
    desc.shapes.pushBack(&sphere);
    desc.body = &body;
    desc.density = 1;
    desc.globalPose.t.set(0, 0.7f, 0);
    NxActor* ball = scene->createActor(desc);
    // Without gravity the ball's speed changes only at the impact, so the velocity read afterwards
    // is the rebound itself.
    scene->setGravity(NxVec3());
    // The gap under the ball is 0.7 - 0.5 = 0.2, crossed at 5 m/s in 0.04 s, so the impact falls
    // well within these 10 steps.
    Run(10);
    EXPECT_GT(ball->getLinearVelocity().y, 4.5f); // restitution 1 both sides
    ball->setGlobalPosition(NxVec3(0, 0.7f, 0));
    ball->setLinearVelocity(NxVec3(0, -1, 0)); // below the 2 m/s bounce threshold
    // At 1 m/s the gap takes 0.2 s, or 12 of the 20 steps. A bounce would leave about +1 and a
    // ball that had not landed -1, so a speed near 0 means it was stopped.
    Run(20);
    EXPECT_LT(std::fabs(ball->getLinearVelocity().y), 0.1f);
}

// The flags are the trigger events to enable on the shape, and staticTrigger chooses between a
// static box and a kinematic one.
struct TriggerCase {
    const char* name;
    NxU32 flags;
    bool staticTrigger;
};

void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysxTrigger : public PhysxTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(PhysxTrigger, ReportsEnterStayAndLeaveAsFlagged) {
    const TriggerCase& c = GetParam();
    TriggerLog log;
    scene->setUserTriggerReport(&log);
    NxActor* trigger;
    if (c.staticTrigger) {
        trigger = Box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 0);
    } else { // a kinematic trigger volume
        trigger = Box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 1, NxMat33(), 0, NxGroupsMask(), NX_BF_KINEMATIC);
    }
    // Clears the whole set of trigger flags before raising the case's own, so that a partial set
    // such as enter alone starts from nothing.
    trigger->getShapes()[0]->setFlag(NX_TRIGGER_ENABLE, false);
    trigger->getShapes()[0]->setFlag(NxShapeFlag(c.flags), true);
    // The ball touches the volume from y = 1.25 down to -1.25, roughly from 0.6 to 0.93 s of its
    // fall. The 90 steps cover 1.5 s, so both crossings happen.
    NxActor* ball = Sphere(NxVec3(0, 3, 0), 0.25f, 1);
    Run(90);
    EXPECT_LT(ball->getGlobalPosition().y, -2.0f); // no response: it fell through
    std::string seq = log.Sequence();
    if (c.flags == NX_TRIGGER_ENABLE) {
        // The number of stay reports depends on how many steps the ball spends inside, so the full
        // set is matched by pattern. The partial sets give an exact string.
        EXPECT_TRUE(EnterStayLeave(seq)) << seq;
    } else {
        // The second operand is made a std::string because two character pointers cannot be added.
        std::string expected = (c.flags & NX_TRIGGER_ON_ENTER ? "E" : "") +
                               std::string(c.flags & NX_TRIGGER_ON_LEAVE ? "L" : "");
        EXPECT_EQ(seq, expected);
    }
    for (const auto& e : log.entries) {
        // The trigger shape must come first and the visitor second, whether the trigger is static
        // or kinematic.
        EXPECT_EQ(&e.trigger->getActor(), trigger);
        EXPECT_EQ(&e.other->getActor(), ball);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysxTrigger,
                         ::testing::Values(TriggerCase{"StaticAll", NX_TRIGGER_ENABLE, true},
                                           TriggerCase{"KinematicAll", NX_TRIGGER_ENABLE, false},
                                           TriggerCase{"EnterOnly", NX_TRIGGER_ON_ENTER, true},
                                           TriggerCase{"EnterLeave",
                                                       NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysxTest, TriggerStaysWhileABodyRestsInside) {
    TriggerLog log;
    scene->setUserTriggerReport(&log);
    Plane();
    // The zone spans y = 0 to 2, so the box resting on the plane lies wholly inside it from the
    // first step.
    NxActor* zone = Box(NxVec3(0, 1, 0), NxVec3(2, 1, 2), 0);
    zone->getShapes()[0]->setFlag(NX_TRIGGER_ENABLE, true);
    NxActor* box = Box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    Run(120); // settles and sleeps on the plane, inside the zone
    EXPECT_TRUE(box->isSleeping());
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.front().status, NX_TRIGGER_ON_ENTER);
    log.entries.clear();
    Run(5);
    // One stay per step, even though the box is asleep: reports must not depend on the body being
    // active.
    EXPECT_EQ(log.Sequence(), "SSSSS");
    box->setGlobalPosition(NxVec3(10, 0.5f, 0));
    // Cleared after the move, so the leave has to come from the two steps that follow. The second
    // of them must add nothing.
    log.entries.clear();
    Run(2);
    EXPECT_EQ(log.Sequence(), "L");
    // Triggers never push: the zone kept no contact with the box and the box never left the plane.
    EXPECT_NEAR(box->getGlobalPosition().y, 0.5f, 0.05f);
}

TEST_F(PhysxTest, ContactReportsComeForTheChosenPairOnlyAndAtFetch) {
    ContactLog log;
    scene->setUserContactReport(&log);
    NxActor* floor = Box(NxVec3(0, -0.5f, 0), NxVec3(10, 0.5f, 10), 0);
    // Starts with a gap of 0.1 above the floor, so the first touch happens during the run and can
    // be reported as a start.
    NxActor* watched = Box(NxVec3(0, 0.6f, 0), NxVec3(0.5f, 0.5f, 0.5f), 2); // mass 2
    NxActor* other = Box(NxVec3(3, 0.6f, 0), NxVec3(0.5f, 0.5f, 0.5f), 2);
    scene->setActorPairFlags(*watched, *floor,
                             NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH | NX_NOTIFY_ON_END_TOUCH |
                                 NX_NOTIFY_FORCES);
    // 142 is the combination of the four flags just set. Reading them with the actors swapped
    // checks that the pair has no order.
    EXPECT_EQ(scene->getActorPairFlags(*floor, *watched), 142u);
    for (int i = 0; i < 60; ++i) {
        scene->simulate(1.0f / 60);
        size_t before = log.entries.size();
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        (void)before;
    }
    ASSERT_FALSE(log.entries.empty());
    EXPECT_NE(log.entries.front().events & NX_NOTIFY_ON_START_TOUCH, 0u);
    int starts = 0;
    for (const auto& e : log.entries) {
        // Either actor may come first in a pair, so both orders are accepted.
        EXPECT_TRUE((e.a == watched && e.b == floor) || (e.a == floor && e.b == watched));
        EXPECT_NE(e.a, other);
        EXPECT_NE(e.b, other);
        starts += (e.events & NX_NOTIFY_ON_START_TOUCH) != 0;
    }
    // The box must settle without losing contact, as a second landing would report another start.
    EXPECT_EQ(starts, 1);
    // Resting: touch with the box's weight on it (on actors[0], against it for the floor).
    const auto& last = log.entries.back();
    EXPECT_NE(last.events & NX_NOTIFY_ON_TOUCH, 0u);
    EXPECT_GT(last.points, 0);
    // The force is the one on the first actor. If that is the floor it points down, and the sign
    // turns it back into the 19.6 N that carries the box.
    NxReal weight = (last.a == watched ? 1 : -1) * last.normalForce.y;
    EXPECT_NEAR(weight, 2 * 9.8f, 2.0f);

    // Nothing is delivered before the fetch.
    log.entries.clear();
    watched->setGlobalPosition(NxVec3(0, 5, 0));
    scene->simulate(1.0f / 60);
    EXPECT_TRUE(log.entries.empty());
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    // An assertion that stops the test, since the next lines index the entry. The step reports the
    // end of touch alone, and with the boxes apart there are no points left to count.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].events, NxU32(NX_NOTIFY_ON_END_TOUCH));
    EXPECT_EQ(log.entries[0].points, 0);

    // Pair flags off: silence.
    scene->setActorPairFlags(*watched, *floor, 0);
    log.entries.clear();
    // From y = 5 the box falls 4.5 m in about 0.96 s, so it lands on the floor again within these
    // 60 steps. The silence therefore covers a real new contact.
    Run(60);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(PhysxTest, SleepAndWakeAreNotified) {
    // Both callbacks may cover several actors at once, so the count is added rather than the
    // number of calls.
    struct Notify : NxUserNotify {
        int woken = 0, slept = 0;
        bool onJointBreak(NxReal, NxJoint&) override { return false; }
        void onWake(NxActor**, NxU32 n) override { woken += int(n); }
        void onSleep(NxActor**, NxU32 n) override { slept += int(n); }
    } notify;
    scene->setUserNotify(&notify);
    Plane();
    NxActor* box = Box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    Run(120);
    EXPECT_EQ(notify.slept, 1);
    box->wakeUp();
    Run(1);
    // The total for the whole test is 1, so being created awake must not be reported as waking.
    EXPECT_EQ(notify.woken, 1);
}

TEST_F(PhysxTest, ForceFieldsActInsideIncludeShapesAndOutsideExcludeGroups) {
    // Placed far below the spheres, out of their way. The offset in the field's pose brings the
    // field back up to the origin.
    NxActor* post = Box(NxVec3(0, -20, 0), NxVec3(0.1f, 0.1f, 0.1f), 0); // carries the field
    NxForceFieldLinearKernelDesc kd;
    kd.constant.set(0, 15, 0); // up, in the field's frame; an acceleration for gravitational fields
    NxForceFieldLinearKernel* kernel = scene->createForceFieldLinearKernel(kd);
    ASSERT_NE(kernel, nullptr);
    NxForceFieldDesc fd;
    fd.actor = post;
    fd.pose.t.set(0, 20, 0); // the field sits 20 m above the post, at the world origin
    fd.kernel = kernel;
    fd.flags = 0;
    fd.rigidBodyType = NX_FF_TYPE_GRAVITATIONAL;
    NxBoxForceFieldShapeDesc include;
    include.dimensions.set(5, 5, 5);
    fd.includeGroupShapes.pushBack(&include);
    NxForceField* field = scene->createForceField(fd);
    ASSERT_NE(field, nullptr);
    NxForceFieldShapeGroupDesc gd;
    gd.flags = NX_FFSG_EXCLUDE_GROUP;
    NxBoxForceFieldShapeDesc hole;
    hole.dimensions.set(2, 2, 2); // world space: groups other than the include group are not moved
    gd.shapes.pushBack(&hole);
    NxForceFieldShapeGroup* exclude = scene->createForceFieldShapeGroup(gd);
    field->addShapeGroup(*exclude);

    // With half extents of 5 for the field and 2 for the hole, x = 3 is in the field but outside
    // the hole, x = 0 is in both and x = 8 is in neither.
    NxActor* lifted = Sphere(NxVec3(3, 0, 0), 0.1f, 1);
    NxActor* inHole = Sphere(NxVec3(0, 0, 0), 0.1f, 1);
    NxActor* outside = Sphere(NxVec3(8, 0, 0), 0.1f, 1);
    Run(30);
    // After half a second the net acceleration of 5.2 gives 2.6 m/s, against -4.9 for the two that
    // only fall. The sphere in the hole drops about 1.2 m in that time and so stays within its 2
    // m.
    EXPECT_NEAR(lifted->getLinearVelocity().y, (15 - 9.8f) * 0.5f, 0.05f);
    EXPECT_NEAR(inHole->getLinearVelocity().y, -9.8f * 0.5f, 0.05f);
    EXPECT_NEAR(outside->getLinearVelocity().y, -9.8f * 0.5f, 0.05f);

    // Cylindrical coordinates: a velocity target along the tangent spins bodies about the axis.
    field->setCoordinates(NX_FFC_CYLINDRICAL);
    NxMat33 identity;
    // With the constant at zero, the force comes only from the gap between the target velocity and
    // the body's own. Gravity is removed below for the same reason.
    kernel->setConstant(NxVec3());
    kernel->setVelocityMultiplier(identity);
    kernel->setVelocityTarget(NxVec3(0, 0, 3));
    scene->setGravity(NxVec3());
    NxActor* spun = Sphere(NxVec3(3, 0, 0), 0.1f, 1);
    Run(2);
    EXPECT_GT(spun->getLinearVelocity().z, 0.0f); // tangent at +x is +z

    scene->releaseForceFieldLinearKernel(*kernel); // still in use: refused
    EXPECT_FALSE(kernel->isReleased());
    // The field goes first because it refers to both the group and the kernel. Once it is gone the
    // kernel has no user, and the release refused above succeeds.
    scene->releaseForceField(*field);
    scene->releaseForceFieldShapeGroup(*exclude);
    scene->releaseForceFieldLinearKernel(*kernel);
    EXPECT_TRUE(field->isReleased());
    EXPECT_TRUE(exclude->isReleased());
    EXPECT_TRUE(kernel->isReleased());
    EXPECT_EQ(scene->getNbForceFields(), 0u);
}
