// Character controllers walked through a scene: floors, steps, walls, slopes and gravity.
#include <algorithm>
#include <cmath>
#include <vector>

#include "controller_fixture.h"

namespace {

constexpr NxU32 kGroups = kControllerGroups;

class ControllerTest : public ControllerFixture {
  protected:
    // The base runs first because it creates the scene that the floor is added to. The floor has
    // no body, so it is static, and it sits in group 1 so that a move can leave it out through its
    // group mask.
    void SetUp() override {
        ControllerFixture::SetUp();
        NxPlaneShapeDesc floor;
        floor.group = 1;
        NxActorDesc a;
        a.shapes.pushBack(&floor);
        scene->createActor(a);
    }
    // Takes half sizes, and gives a static actor because no body is set. It shares group 1 with
    // the floor, so one mask bit covers both.
    NxActor* Block(const NxVec3& centre, const NxVec3& half, const NxMat33& orient = NxMat33()) {
        NxBoxShapeDesc box;
        box.dimensions = half;
        box.group = 1;
        NxActorDesc a;
        a.shapes.pushBack(&box);
        a.globalPose = NxMat34(orient, centre);
        return scene->createActor(a);
    }
    NxController* BoxController(const NxVec3& at, NxReal slopeDegrees = 45) {
        NxBoxControllerDesc d;
        d.position = NxExtendedVec3(at.x, at.y, at.z);
        d.extents = NxVec3(0.5f, 1, 0.5f);
        d.skinWidth = 0.01f;
        d.stepOffset = 0.5f;
        // The limit is the cosine of the steepest walkable angle, so a larger angle gives a
        // smaller number: 45 degrees gives about 0.707. A 20 degree slope (0.94) is above it, a 70
        // degree one (0.34) below.
        d.slopeLimit = std::cos(slopeDegrees * 0.017453292f);
        d.callback = &hits;
        return manager->createController(scene, d);
    }
    // One record for all controllers of a test, so counts from several walkers add up. It is a
    // member because each controller is given a pointer to it and the moves come later, after
    // BoxController has returned.
    struct Hits : NxUserControllerHitReport {
        int shapes = 0;
        std::vector<NxShape*> seen;
        NxControllerAction onShapeHit(const NxControllerShapeHit& h) override {
            ++shapes;
            seen.push_back(h.shape);
            return NX_ACTION_NONE;
        }
        int controllers = 0;
        NxControllerAction onControllerHit(const NxControllersHit&) override {
            ++controllers;
            return NX_ACTION_NONE;
        }
    } hits;
};

TEST_F(ControllerTest, FallsLandsAndWalksAlongTheFloor) {
    NxController* c = BoxController(NxVec3(0, 3, 0));
    ASSERT_NE(c, nullptr);
    // Five moves of 0.2 bring the centre from 3 to 2, still above the resting height of 1.01. The
    // next fifteen would reach -1, so the floor must stop them.
    EXPECT_EQ(Walk(c, NxVec3(0, -0.2f, 0), 5) & NXCC_COLLISION_DOWN, 0u); // still in the air
    EXPECT_NE(Walk(c, NxVec3(0, -0.2f, 0), 15) & NXCC_COLLISION_DOWN, 0u);
    EXPECT_NEAR(At(c).y, 1.01f, 0.01f); // resting a skin width above the floor
    // The small downward part presses the controller to the floor on each move; without it there
    // would be no reason for a down flag. The sideways part adds up to 30 * 0.1 = 3.
    NxU32 f = Walk(c, NxVec3(0.1f, -0.1f, 0), 30);
    EXPECT_NE(f & NXCC_COLLISION_DOWN, 0u);
    EXPECT_EQ(f & NXCC_COLLISION_SIDES, 0u);
    EXPECT_NEAR(At(c).x, 3, 0.02f);
    EXPECT_NEAR(At(c).y, 1.01f, 0.01f);
    EXPECT_EQ(manager->getNbControllers(), 1u);
}

TEST_F(ControllerTest, ClimbsAStepNoHigherThanItsOffset) {
    // Both blocks begin at x = 2. With a stepOffset of 0.5 the 0.3 block can be climbed, giving
    // 0.3 + 1.01 = 1.31, while the 0.8 block acts as a wall that stops the centre near 2 - 0.51 =
    // 1.49.
    Block(NxVec3(3, 0.15f, 0), NxVec3(1, 0.15f, 2)); // 0.3 high
    Block(NxVec3(3, 0.4f, 6), NxVec3(1, 0.4f, 2));   // 0.8 high
    NxController* low = BoxController(NxVec3(0, 1.01f, 0));
    NxController* high = BoxController(NxVec3(0, 1.01f, 6));
    Walk(low, NxVec3(0.1f, -0.1f, 0), 30);
    EXPECT_NEAR(At(low).y, 1.31f, 0.02f); // on top of the step
    EXPECT_GT(At(low).x, 2.9f);
    NxU32 f = Walk(high, NxVec3(0.1f, -0.1f, 0), 30);
    EXPECT_NE(f & NXCC_COLLISION_SIDES, 0u);
    EXPECT_LT(At(high).x, 1.5f);
    EXPECT_NEAR(At(high).y, 1.01f, 0.02f);
}

TEST_F(ControllerTest, SlidesAlongAWallAndReportsIt) {
    NxActor* wall = Block(NxVec3(2.5f, 2, 0), NxVec3(0.5f, 2, 10));
    NxController* c = BoxController(NxVec3(0, 1.01f, 0));
    // The wall's face is at 2.5 - 0.5 = 2, so x ends near 1.49, between the two bounds below. The
    // z part is free: 40 * 0.1 = 4, well inside the wall's reach of 10.
    NxU32 f = Walk(c, NxVec3(0.1f, -0.1f, 0.1f), 40);
    EXPECT_NE(f & NXCC_COLLISION_SIDES, 0u);
    EXPECT_LT(At(c).x, 1.52f);
    EXPECT_GT(At(c).x, 1.4f);
    EXPECT_NEAR(At(c).z, 4, 0.1f); // the wall took only the part into it
    EXPECT_GT(hits.shapes, 0);
    EXPECT_NE(std::find(hits.seen.begin(), hits.seen.end(), wall->getShapes()[0]), hits.seen.end());
}

TEST_F(ControllerTest, ControllersMeetUnlessOneExcludes) {
    NxController* walker = BoxController(NxVec3(0, 1.01f, 0));
    NxController* standing = BoxController(NxVec3(3, 1.01f, 0));
    // Forty moves would reach x = 4, but the other box begins at 2.5: less the walker's half width
    // of 0.5 and two skins of 0.01 this leaves 1.98.
    NxU32 f = Walk(walker, NxVec3(0.1f, 0, 0), 40);
    EXPECT_NE(f & NXCC_COLLISION_SIDES, 0u);
    EXPECT_NEAR(At(walker).x, 1.98f, 0.03f); // stopped by the other's box (and both skins)
    EXPECT_GT(hits.controllers, 0);
    // The flag is set on the standing controller alone, which is enough for the walker to pass.
    // Twenty more moves take it from 1.98 to about 3.98.
    standing->setInteraction(NXIF_INTERACTION_EXCLUDE);
    Walk(walker, NxVec3(0.1f, 0, 0), 20);
    EXPECT_GT(At(walker).x, 3.5f);
}

TEST_F(ControllerTest, WalkableSlopeClimbedSteepSlopeStops) {
    // The centre lies half a length, 3, up the slope from x = 2, so the low end stays at x = 2 for
    // any angle. At 20 degrees that is about (4.82, 0.93); the 0.1 taken off y sinks the plank by
    // its half thickness, leaving hardly any lip at the foot.
    auto ramp = [&](NxReal degrees, NxReal z) {
        NxReal a = degrees * 0.017453292f;
        NxMat33 m;
        m.rotZ(a);
        // A plank 6 long rising from x = 2.
        Block(NxVec3(2 + 3 * std::cos(a), 3 * std::sin(a) - 0.1f, z), NxVec3(3, 0.1f, 1.5f), m);
    };
    ramp(20, 0);
    ramp(70, 6);
    NxController* gentle = BoxController(NxVec3(0, 1.01f, 0));
    NxController* steep = BoxController(NxVec3(0, 1.01f, 6));
    Walk(gentle, NxVec3(0.1f, -0.1f, 0), 50);
    Walk(steep, NxVec3(0.1f, -0.1f, 0), 50);
    EXPECT_GT(At(gentle).y, 2.0f);
    EXPECT_GT(At(gentle).x, 4.0f);
    EXPECT_LT(At(steep).y, 1.3f);
    EXPECT_LT(At(steep).x, 2.0f);
}

// The overlap test behind a controller's resize: boxes meet the probe box too, whichever order the
// pair's collision algorithm puts them in.
TEST_F(ControllerTest, OverlapFindsStaticAndDynamicBoxes) {
    Block(NxVec3(0, 3, 0), NxVec3(1, 0.5f, 1));
    // Density 1 makes this one dynamic. No frame is stepped in this test, so it is still at y = 3
    // when it is probed.
    Box(NxVec3(6, 3, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    NxBounds3 probe;
    probe.setCenterExtents(NxVec3(0, 2.4f, 0), NxVec3(0.5f, 0.2f, 0.5f)); // 0.1 into the block
    EXPECT_TRUE(scene->checkOverlapAABB(probe));
    // The same probe that just hit must miss here, because the block is static and only dynamic
    // shapes are asked for.
    EXPECT_FALSE(scene->checkOverlapAABB(probe, NX_DYNAMIC_SHAPES));
    probe.setCenterExtents(NxVec3(0, 2.25f, 0), NxVec3(0.5f, 0.2f, 0.5f)); // 0.05 below it
    EXPECT_FALSE(scene->checkOverlapAABB(probe));
    probe.setCenterExtents(NxVec3(6, 3.6f, 0), NxVec3(0.2f, 0.2f, 0.2f));
    EXPECT_TRUE(scene->checkOverlapAABB(probe, NX_DYNAMIC_SHAPES));
}

TEST_F(ControllerTest, GroupsCollisionSwitchAndOverlap) {
    NxController* c = BoxController(NxVec3(0, 1.01f, 0));
    NxU32 f = 0;
    // The mask holds group 2 alone while the floor is in group 1, so the move goes straight
    // through: 1.01 - 0.5 = 0.51, with the box's bottom at -0.49.
    c->move(NxVec3(0, -0.5f, 0), 1u << 2, 0.001f, f); // the floor's group is not active
    EXPECT_EQ(f, 0u);
    EXPECT_NEAR(At(c).y, 0.51f, 0.01f);
    ASSERT_TRUE(c->setPosition(NxExtendedVec3(0, 5, 0)));
    Run(1);
    NxBounds3 around;
    around.setCenterExtents(NxVec3(0, 5, 0), NxVec3(0.2f, 0.2f, 0.2f));
    EXPECT_TRUE(scene->checkOverlapAABB(around)); // its own actor
    // Switching collision off works both ways: queries no longer find the controller's actor, and
    // its own moves meet nothing, so 5 - 10 ends at exactly -5, below the floor.
    c->setCollision(false);
    EXPECT_FALSE(scene->checkOverlapAABB(around));
    c->move(NxVec3(0, -10, 0), kGroups, 0.001f, f); // passes through everything
    EXPECT_NEAR(At(c).y, -5, 1e-4f);
    c->setCollision(true);

    NxCapsuleControllerDesc cd;
    cd.radius = 0.3f, cd.height = 1;
    cd.position = NxExtendedVec3(5, 2, 0);
    cd.skinWidth = 0.01f;
    NxController* cap = manager->createController(scene, cd);
    ASSERT_NE(cap, nullptr);
    Walk(cap, NxVec3(0, -0.2f, 0), 20);
    EXPECT_NEAR(At(cap).y, 0.81f, 0.02f); // half height 0.5 + radius 0.3 + skin
    // The same descriptor worked a moment ago, so the zero radius alone causes the refusal. The
    // refused one is not counted: after cap is released only c is left.
    cd.radius = 0;
    EXPECT_EQ(manager->createController(scene, cd), nullptr);
    manager->releaseController(*cap);
    EXPECT_TRUE(cap->isReleased());
    EXPECT_EQ(manager->getNbControllers(), 1u);
}

} // namespace
