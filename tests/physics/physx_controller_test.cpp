// Character controllers through the engine interface, walked by real frames: floor, walls, steps,
// gravity, the jump phases, pushes, masks, resizing, teleports and the slot rules.
#include "core/settings.h"
#include "mesh/mesh_record.h"
#include "physics_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {
using physicstest::PhysicsTest;

constexpr float kSkin = 0.05f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravityStep = 9.8f * kFrame;

class EngineControllerTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        ASSERT_TRUE(StartPhysics(FixedStep()));
    }
    virtual bool FixedStep() const { return false; }
    // A static box the controllers walk against (group 1: met, never pushed).
    PHYSXACTOR* Solid(D3DXVECTOR3 at, D3DXVECTOR3 size) {
        PHYSXACTOR* a = Box(at, size, 2);
        iPhysxActorGroupNonPushableSet(a);
        return a;
    }
    void Floor() { Solid({0, -0.5f, 0}, {60, 1, 60}); }
    // Radius 0.5, cap-to-cap 1: the centre rests 1 + skin above the ground.
    static PHYSXCHARACTERCONTROLLER* Capsule(D3DXVECTOR3 at, PHYSXCOLLISIONMASK* with = nullptr,
                                             bool visual = false) {
        return iPhysxCharacterControllerCapsuleCreate(&at, 0.5f, 1.0f, kSkin, 0.3f, 45, with, visual);
    }
    // Half extents (0.4, 0.9, 0.4), step offset 0.3.
    static PHYSXCHARACTERCONTROLLER* BoxController(D3DXVECTOR3 at, PHYSXCOLLISIONMASK* with = nullptr,
                                                   bool visual = false) {
        D3DXVECTOR3 half(0.4f, 0.9f, 0.4f);
        return iPhysxCharacterControllerBoxCreate(&at, &half, kSkin, 0.3f, 45, with, visual);
    }
    static D3DXVECTOR3 At(PHYSXCHARACTERCONTROLLER* c) {
        D3DXVECTOR3 v(-99, -99, -99);
        iPhysxCharacterControllerLocation(c, &v);
        return v;
    }
    static void Walk(PHYSXCHARACTERCONTROLLER* c, D3DXVECTOR3 direction, float speed) {
        iPhysxCharacterControllerMove(c, &direction, speed);
    }
    // Lets a controller settle, then stops on a frame whose move reported no ground (a standing
    // controller's zero move does not), so the next frame's move is the gravity push that lands.
    void SettleAirborne(PHYSXCHARACTERCONTROLLER* c) {
        Frames(30);
        for (int i = 0; i < 3 && iPhysxCharacterControllerCollisionDown(c); ++i)
            Frame();
        ASSERT_FALSE(iPhysxCharacterControllerCollisionDown(c));
    }
};

TEST_F(EngineControllerTest, FallsAtGravitysSpeedAndLandsASkinWidthAboveTheFloor) {
    Floor();
    PHYSXCHARACTERCONTROLLER* c = Capsule({0, 5, 0});
    ASSERT_NE(c, nullptr);
    Frame(); // a new controller is not airborne yet: its first move is empty
    EXPECT_NEAR(At(c).y, 5, 1e-4f);
    EXPECT_FALSE(iPhysxCharacterControllerCollisionDown(c));
    Frames(10);
    EXPECT_NEAR(At(c).y, 5 - 10 * kGravityStep, 1e-3f);
    Frames(40);
    EXPECT_NEAR(At(c).y, 1 + kSkin, 0.01f);
    EXPECT_NEAR(At(c).x, 0, 1e-4f);
}

TEST_F(EngineControllerTest, WalksAlongTheFloorAtItsSpeedWhateverTheDirectionsLength) {
    Floor();
    PHYSXCHARACTERCONTROLLER* c = Capsule({0, 1.1f, 0});
    Frames(20);
    const float y = At(c).y;
    Walk(c, {3, 0, 0}, 6); // normalised: only the speed sets the rate
    Frames(60);
    EXPECT_NEAR(At(c).x, 6, 0.02f);
    EXPECT_NEAR(At(c).y, y, 0.01f);
    EXPECT_TRUE(iPhysxCharacterControllerCollisionDown(c));
    EXPECT_FALSE(iPhysxCharacterControllerCollisionSide(c));
    Walk(c, {0, 0, 0}, 6);
    const float x = At(c).x;
    Frames(20);
    EXPECT_NEAR(At(c).x, x, 1e-4f);
}

TEST_F(EngineControllerTest, SlidesAlongAWallItWalksInto) {
    Floor();
    Solid({2, 2, 0}, {1, 4, 60}); // its face at x = 1.5
    PHYSXCHARACTERCONTROLLER* c = Capsule({0, 1.1f, 0});
    Frames(20);
    Walk(c, {1, 0, 1}, 6);
    Frames(60);
    const D3DXVECTOR3 p = At(c);
    EXPECT_NEAR(p.x, 1.5f - 0.5f - kSkin, 0.02f); // held off the face by its skin
    EXPECT_GT(p.z, 3.5f);                         // still going along the wall
    EXPECT_TRUE(iPhysxCharacterControllerCollisionSide(c));
}

TEST_F(EngineControllerTest, ClimbsAStepUpToItsStepOffsetOnly) {
    Floor();
    struct Case {
        float stepHeight;
        bool climbs;
    };
    const Case cases[] = {{0.25f, true}, {0.45f, false}};
    PHYSXCHARACTERCONTROLLER* walkers[2];
    for (int i = 0; i < 2; ++i) {
        const float z = 4.0f * i;
        Solid({3, cases[i].stepHeight / 2, z}, {2, cases[i].stepHeight, 2}); // near face at x = 2
        walkers[i] = BoxController({0, 1, z});
    }
    Frames(20);
    for (PHYSXCHARACTERCONTROLLER* c : walkers)
        Walk(c, {1, 0, 0}, 3);
    Frames(60);
    for (int i = 0; i < 2; ++i) {
        const D3DXVECTOR3 p = At(walkers[i]);
        if (cases[i].climbs) {
            EXPECT_GT(p.x, 2.5f) << i;
            EXPECT_NEAR(p.y, cases[i].stepHeight + 0.9f + kSkin, 0.02f) << i;
        } else {
            EXPECT_NEAR(p.x, 2 - 0.4f - kSkin, 0.02f) << i;
            EXPECT_NEAR(p.y, 0.9f + kSkin, 0.02f) << i;
            EXPECT_TRUE(iPhysxCharacterControllerCollisionSide(walkers[i])) << i;
        }
    }
}

TEST_F(EngineControllerTest, JumpSwitchesPhaseFirstThenRisesCarriesFallsAndLands) {
    Floor();
    PHYSXCHARACTERCONTROLLER* c = Capsule({0, 1.1f, 0});
    SettleAirborne(c);
    const D3DXVECTOR3 start = At(c);
    Walk(c, {1, 0, 0}, 6); // ignored during the jump
    D3DXQUATERNION straight(0, 0, 0, 1);
    iPhysxCharacterControllerJump(c, &straight);
    EXPECT_TRUE(iPhysxCharacterControllerIsJumping(c));
    EXPECT_FALSE(iPhysxCharacterControllerIsJumpingUp(c));

    Frame(); // only switches to rising; the gravity push lands it
    EXPECT_TRUE(iPhysxCharacterControllerIsJumpingUp(c));
    EXPECT_NEAR(At(c).y, start.y, 1e-3f);
    EXPECT_TRUE(iPhysxCharacterControllerCollisionDown(c));

    Frame(); // on the ground the rise also cancels gravity: 1 + 9.8
    EXPECT_NEAR(At(c).y, start.y + 10.8f * kFrame, 1e-3f);
    Frame(); // airborne: gravity and its correction cancel
    EXPECT_NEAR(At(c).y, start.y + 11.8f * kFrame, 1e-3f);
    EXPECT_NEAR(At(c).z, start.z + 2 * 2 * kFrame, 1e-3f); // carried along +Z at the forward speed
    EXPECT_NEAR(At(c).x, start.x, 1e-4f);

    Frames(38); // 40 rising frames: the duration 10 at 0.25 a frame
    EXPECT_TRUE(iPhysxCharacterControllerIsJumpingUp(c));
    Frame();
    EXPECT_TRUE(iPhysxCharacterControllerIsJumpingDown(c));
    EXPECT_TRUE(iPhysxCharacterControllerIsJumping(c));
    EXPECT_NEAR(At(c).z, start.z + 40 * 2 * kFrame, 1e-3f);

    int falling = 0;
    while (iPhysxCharacterControllerIsJumping(c) && falling < 60) {
        Frame();
        ++falling;
    }
    EXPECT_LT(falling, 10); // 0.83 up, then 9.8 a second down
    EXPECT_FALSE(iPhysxCharacterControllerIsJumpingDown(c));
    EXPECT_NEAR(At(c).y, start.y, 0.01f);
    const float x = At(c).x;
    EXPECT_NEAR(x, start.x, 1e-3f);
    Frames(10); // landed: the walk applies again
    EXPECT_NEAR(At(c).x, x + 10 * 6 * kFrame, 0.02f);
}

TEST_F(EngineControllerTest, DoubleJumpRisesAgainAndGravityOffFreezesTheJump) {
    Floor();
    PHYSXCHARACTERCONTROLLER* c = Capsule({0, 1.1f, 0});
    SettleAirborne(c);
    D3DXQUATERNION q(0, 0, 0, 1);
    iPhysxCharacterControllerDoubleJump(c); // not jumping: refused
    EXPECT_FALSE(iPhysxCharacterControllerIsJumpingUp(c));
    iPhysxCharacterControllerJump(c, &q);
    Frames(43); // into the falling phase
    ASSERT_TRUE(iPhysxCharacterControllerIsJumpingDown(c));
    iPhysxCharacterControllerDoubleJump(c);
    EXPECT_TRUE(iPhysxCharacterControllerIsJumpingUp(c));
    float y = At(c).y;
    Frame();
    EXPECT_NEAR(At(c).y, y + kFrame, 1e-3f);

    iPhysxCharacterControllerGravityEnable(c, false);
    y = At(c).y;
    const float z = At(c).z;
    Frames(30);
    EXPECT_TRUE(iPhysxCharacterControllerIsJumpingUp(c)); // frozen where it was
    EXPECT_NEAR(At(c).y, y, 1e-4f);
    EXPECT_NEAR(At(c).z, z, 1e-4f);
    iPhysxCharacterControllerGravityEnable(c, true);
    Frame();
    EXPECT_NEAR(At(c).y, y + kFrame, 1e-3f);

    // Gravity off: nothing falls and no jump starts.
    PHYSXCHARACTERCONTROLLER* floating = Capsule({10, 6, 0});
    iPhysxCharacterControllerGravityEnable(floating, false);
    iPhysxCharacterControllerJump(floating, &q);
    EXPECT_FALSE(iPhysxCharacterControllerIsJumping(floating));
    Frames(20);
    EXPECT_NEAR(At(floating).y, 6, 1e-4f);
}

// The configured jump, the simulation frequency and the orientation: the rise lasts
// ceil(duration / (frequency x rate)) updates, the carry runs along +Z turned by the orientation with
// its vertical part dropped (not renormalised), and a new orientation turns it mid-jump.
TEST_F(EngineControllerTest, JumpParametersFrequencyAndOrientationShapeTheRise) {
    Floor();
    const float s45 = std::sqrt(0.5f), s30 = 0.5f, c30 = std::sqrt(3.0f) / 2;
    struct Case {
        float duration, rate, frq, rise, forward;
        D3DXQUATERNION orientation;
        int risingUpdates;
        D3DXVECTOR3 carry; // per second, along the orientation
    };
    const Case cases[] = {
        {10, 0.25f, 1, 1, 2, {0, s45, 0, s45}, 40, {2, 0, 0}}, // a quarter turn about y: along +X
        {3, 0.5f, 2, 4, 3, {s30, 0, 0, c30}, 3, {0, 0, 1.5f}}, // pitched 60 degrees: cos 60 of the speed
        {2, 0.25f, 2, 2, 1, {0, 0, 0, 1}, 4, {0, 0, 1}},
    };
    D3DXQUATERNION straight(0, 0, 0, 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.risingUpdates);
        iPhysxSimulationFrqSet(1);
        PHYSXCHARACTERCONTROLLER* c = Capsule({0, 1.1f, 0});
        SettleAirborne(c);
        iPhysxCharacterControllerJumpConfigureSet(c, k.duration, k.rate, k.rise, k.forward);
        iPhysxSimulationFrqSet(k.frq);
        D3DXQUATERNION q = k.orientation;
        iPhysxCharacterControllerJump(c, &q);
        Frame(); // phase switch
        Frame(); // first rise, from the ground
        D3DXVECTOR3 p = At(c);
        Frame();
        D3DXVECTOR3 step = At(c) - p;
        EXPECT_NEAR(step.y, k.rise * kFrame, 1e-4f);
        EXPECT_NEAR(step.x, k.carry.x * kFrame, 1e-4f);
        EXPECT_NEAR(step.z, k.carry.z * kFrame, 1e-4f);
        iPhysxCharacterControllerJumpOrientationSet(c, &straight);
        p = At(c);
        Frame();
        step = At(c) - p;
        EXPECT_NEAR(step.x, 0, 1e-4f);
        EXPECT_NEAR(step.z, k.forward * kFrame, 1e-4f);
        int updates = 4; // the frames since the jump
        while (iPhysxCharacterControllerIsJumpingUp(c) && updates < 100) {
            Frame();
            ++updates;
        }
        EXPECT_EQ(updates - 2, k.risingUpdates); // less the phase switches into and out of rising
        EXPECT_TRUE(iPhysxCharacterControllerIsJumpingDown(c));
        ASSERT_TRUE(iPhysxCharacterControllerDestroy(c));
    }
}

// A fall longer than the duration carries for a duration, pauses one update while the timer
// restarts, then carries again.
TEST_F(EngineControllerTest, AFallingCarryPausesOneUpdateEachDuration) {
    PHYSXCHARACTERCONTROLLER* c = Capsule({0, 50, 0});
    Frames(2); // airborne, nothing below
    iPhysxCharacterControllerJumpConfigureSet(c, 1, 0.5f, 1, 3);
    D3DXQUATERNION q(0, 0, 0, 1);
    iPhysxCharacterControllerJump(c, &q);
    Frames(4); // switch, two rising updates, switch to falling
    ASSERT_TRUE(iPhysxCharacterControllerIsJumpingDown(c));
    const bool carries[] = {true, true, false, true, true, false};
    for (bool carry : carries) {
        const float z = At(c).z;
        Frame();
        EXPECT_NEAR(At(c).z - z, carry ? 3 * kFrame : 0, 1e-4f);
    }
    EXPECT_TRUE(iPhysxCharacterControllerIsJumpingDown(c));
}

TEST_F(EngineControllerTest, JumpingIntoALowCeilingReportsCollisionUp) {
    Floor();
    Solid({0, 3.5f, 0}, {4, 1, 4}); // its underside 0.95 above the capsule's top
    PHYSXCHARACTERCONTROLLER* c = Capsule({0, 1.1f, 0});
    SettleAirborne(c);
    iPhysxCharacterControllerJumpConfigureSet(c, 10, 0.25f, 6, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    iPhysxCharacterControllerJump(c, &q);
    bool up = false;
    for (int i = 0; i < 20; ++i) {
        Frame();
        up = up || iPhysxCharacterControllerCollisionUp(c);
    }
    EXPECT_TRUE(up);
    EXPECT_LT(At(c).y + 1 + kSkin, 3.0f + 1e-3f);
}

TEST_F(EngineControllerTest, PushesOnlyDynamicBodiesOfThePushableGroupAndOnlySideways) {
    Floor();
    PHYSXACTOR* pushable = Box({2, 0.5f, 0}, {1, 1, 1}, 0);
    iPhysxActorGroupPushableSet(pushable);
    PHYSXACTOR* fixed = Box({2, 0.5f, 5}, {1, 1, 1}, 0);
    iPhysxActorGroupNonPushableSet(fixed);
    PHYSXCHARACTERCONTROLLER* a = Capsule({0, 1.1f, 0});
    PHYSXCHARACTERCONTROLLER* b = Capsule({0, 1.1f, 5});
    Frames(20);
    Walk(a, {1, 0, 0}, 4);
    Walk(b, {1, 0, 0}, 4);
    Frames(60);
    const D3DXVECTOR3 pushed = Location(pushable), held = Location(fixed);
    EXPECT_GT(pushed.x, 3.0f);
    EXPECT_NEAR(pushed.y, 0.5f, 0.05f); // never lifted or pressed
    EXPECT_NEAR(pushed.z, 0, 0.05f);
    EXPECT_NEAR(held.x, 2, 0.01f);
    EXPECT_NEAR(At(b).x, 1.5f - 0.5f - kSkin, 0.02f);
    // Group 0 is not among the groups the controllers walk against: they pass through it.
    Solid({0, 1, 10}, {1, 2, 1});
    iPhysxActorGroupNonCollidableSet(Box({2, 1, 10}, {0.5f, 2, 4}, 2));
    PHYSXCHARACTERCONTROLLER* ghost = Capsule({0, 1.1f, 12});
    Frames(20);
    Walk(ghost, {1, 0, 0}, 6);
    Frames(40);
    EXPECT_GT(At(ghost).x, 3.5f);

    // Jumping into the underside of a pushable slab on two pillars: an upward hit, no push.
    Solid({-1.25f, 1.3f, 20}, {0.5f, 2.6f, 2});
    Solid({1.25f, 1.3f, 20}, {0.5f, 2.6f, 2});
    PHYSXACTOR* slab = Box({0, 2.8f, 20}, {3, 0.4f, 2}, 0);
    iPhysxActorGroupPushableSet(slab);
    PHYSXCHARACTERCONTROLLER* jumper = Capsule({0, 1.1f, 20});
    SettleAirborne(jumper);
    const float slabY = Location(slab).y;
    iPhysxCharacterControllerJumpConfigureSet(jumper, 10, 0.25f, 6, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    iPhysxCharacterControllerJump(jumper, &q);
    bool up = false;
    float highest = slabY;
    for (int i = 0; i < 30; ++i) {
        Frame();
        up = up || iPhysxCharacterControllerCollisionUp(jumper);
        highest = std::max(highest, Location(slab).y);
    }
    EXPECT_TRUE(up);
    EXPECT_NEAR(highest, slabY, 0.01f);
}

TEST_F(EngineControllerTest, TheCollisionMaskDecidesWhetherBodiesMeetTheController) {
    Floor();
    PHYSXCHARACTERCONTROLLER* masked = BoxController({-3, 1, 0}, mask);
    PHYSXCHARACTERCONTROLLER* unmasked = BoxController({3, 1, 0}, nullptr);
    ASSERT_TRUE(masked && unmasked);
    Frames(20);
    PHYSXACTOR* onMasked = Box({-3, 3, 0}, {0.5f, 0.5f, 0.5f}, 0);
    PHYSXACTOR* onUnmasked = Box({3, 3, 0}, {0.5f, 0.5f, 0.5f}, 0);
    Frames(90);
    EXPECT_GT(Location(onMasked).y, 2.0f);             // rests on the controller
    EXPECT_NEAR(Location(onUnmasked).y, 0.25f, 0.05f); // the all-zero mask: fell through to the floor
}

TEST_F(EngineControllerTest, ResizingKeepsTheBottomAndRefusesOverlaps) {
    Floor();
    PHYSXCHARACTERCONTROLLER* box = BoxController({0, 1, 0});
    PHYSXCHARACTERCONTROLLER* capsule = Capsule({5, 1.1f, 0});
    Frames(30);
    const D3DXVECTOR3 b0 = At(box);
    D3DXVECTOR3 taller(0.4f, 1.4f, 0.4f), e(0, 0, 0);
    ASSERT_TRUE(iPhysxCharacterControllerExtentsSet(box, &taller));
    EXPECT_NEAR(At(box).y, b0.y + 0.5f, 1e-4f);
    iPhysxCharacterControllerExtents(box, &e);
    EXPECT_NEAR(e.y, 1.4f, 1e-6f);

    // The capsule's getter swaps the axes of its setter: (height, radius) out, (radius, height) in.
    iPhysxCharacterControllerExtents(capsule, &e);
    EXPECT_NEAR(e.x, 1.0f, 1e-6f);
    EXPECT_NEAR(e.y, 0.5f, 1e-6f);
    EXPECT_EQ(e.z, 0.0f);
    const float c0 = At(capsule).y;
    // Radius 0.5, height 2: the centre rises by 0.5 and the top reaches c0 + 2.
    const float top = c0 + 0.5f + 1.5f;
    // A ceiling 0.1 above that top. Height 2.3 reaches 0.2 into it, though only with the upper half
    // of its cap: the overlap box must reach the capsule's real top.
    Solid({5, top + 0.1f + 0.5f, 0}, {3, 1, 3});
    D3DXVECTOR3 grown(0.5f, 2.0f, 0), tooTall(0.5f, 2.3f, 0);
    EXPECT_FALSE(iPhysxCharacterControllerExtentsSet(capsule, &tooTall));
    iPhysxCharacterControllerExtents(capsule, &e);
    EXPECT_NEAR(e.x, 1.0f, 1e-6f); // unchanged
    EXPECT_NEAR(At(capsule).y, c0, 1e-5f);
    ASSERT_TRUE(iPhysxCharacterControllerExtentsSet(capsule, &grown));
    EXPECT_NEAR(At(capsule).y, c0 + 0.5f, 1e-4f);
    iPhysxCharacterControllerExtents(capsule, &e);
    EXPECT_NEAR(e.x, 2.0f, 1e-6f);
    EXPECT_NEAR(e.y, 0.5f, 1e-6f);
    Frames(20); // stands where it grew
    EXPECT_NEAR(At(capsule).y, c0 + 0.5f, 0.01f);

    D3DXVECTOR3 bad(0, 1, 0);
    EXPECT_FALSE(iPhysxCharacterControllerExtentsSet(box, &bad));
}

TEST_F(EngineControllerTest, LocationSetTeleportsThroughWalls) {
    Floor();
    Solid({2, 2, 0}, {1, 4, 20});
    PHYSXCHARACTERCONTROLLER* c = Capsule({0, 1.1f, 0});
    Frames(10);
    D3DXVECTOR3 beyond(4, 1.05f, 0);
    iPhysxCharacterControllerLocationSet(c, &beyond);
    EXPECT_NEAR(At(c).x, 4, 1e-6f);
    Walk(c, {-1, 0, 0}, 3); // the wall is there again for the walk back
    Frames(60);
    EXPECT_NEAR(At(c).x, 2.5f + 0.5f + kSkin, 0.02f);
}

TEST_F(EngineControllerTest, DestroyClearsTheHandleAndAReusedSlotStartsClean) {
    Floor();
    PHYSXCHARACTERCONTROLLER* c = Capsule({0, 1.1f, 0});
    Frames(20);
    Walk(c, {1, 0, 0}, 6);
    iPhysxCharacterControllerCollisionEnable(c, false);
    D3DXQUATERNION q(0, 0, 0, 1);
    iPhysxCharacterControllerJump(c, &q);
    iPhysxCharacterControllerGravityEnable(c, false);
    PHYSXCHARACTERCONTROLLER* stale = c;
    EXPECT_TRUE(iPhysxCharacterControllerDestroy(c));
    EXPECT_EQ(c, nullptr);
    EXPECT_FALSE(iPhysxCharacterControllerDestroy(c));
    EXPECT_FALSE(iPhysxCharacterControllerDestroy(stale));

    // Every call ignores dead handles.
    D3DXVECTOR3 untouched(7, 7, 7), e = untouched;
    iPhysxCharacterControllerLocation(stale, &e);
    iPhysxCharacterControllerExtents(stale, &e);
    EXPECT_EQ(e.x, 7.0f);
    EXPECT_FALSE(iPhysxCharacterControllerExtentsSet(stale, &untouched));
    EXPECT_FALSE(iPhysxCharacterControllerIsJumping(stale));
    iPhysxCharacterControllerLocationSet(stale, &untouched);
    iPhysxCharacterControllerMove(stale, &untouched, 5);
    iPhysxCharacterControllerInteractionSet(stale, 1);
    auto* wild = reinterpret_cast<PHYSXCHARACTERCONTROLLER*>(intptr_t(100000));
    EXPECT_FALSE(iPhysxCharacterControllerCollisionDown(wild));
    iPhysxCharacterControllerLocation(wild, &e);
    EXPECT_EQ(e.x, 7.0f);

    PHYSXCHARACTERCONTROLLER* fresh = Capsule({0, 5, 0});
    ASSERT_EQ(fresh, stale); // the freed slot, reused
    EXPECT_FALSE(iPhysxCharacterControllerIsJumping(fresh));
    Frames(60); // falls (gravity on), lands (collision on) and does not walk
    EXPECT_NEAR(At(fresh).y, 1 + kSkin, 0.01f);
    EXPECT_NEAR(At(fresh).x, 0, 1e-4f);
    iPhysxCharacterControllerJump(fresh, &q);
    EXPECT_TRUE(iPhysxCharacterControllerIsJumping(fresh));
}

TEST_F(EngineControllerTest, ControllersMeetUnlessOneExcludesTheOther) {
    Floor();
    PHYSXCHARACTERCONTROLLER* walker = Capsule({0, 1.1f, 0});
    PHYSXCHARACTERCONTROLLER* other = Capsule({3, 1.1f, 0});
    Frames(20);
    Walk(walker, {1, 0, 0}, 3);
    Frames(40);
    EXPECT_NEAR(At(walker).x, 2.0f - 2 * kSkin, 0.05f);
    iPhysxCharacterControllerInteractionSet(walker, 1);
    Frames(60);
    EXPECT_GT(At(walker).x, 4.5f);
    EXPECT_NEAR(At(other).x, 3, 1e-4f);
}

TEST_F(EngineControllerTest, AFullTableRefusesWithTheKindsMessage) {
    const int usable = gObjectLimits.PhysxCharacterController - 1;
    for (int i = 0; i < usable; ++i)
        ASSERT_NE(BoxController({2.0f * i, 50, 0}), nullptr) << i;
    EXPECT_EQ(BoxController({0, 60, 0}), nullptr);
    EXPECT_EQ(LastMessage(), "Max Character controllers created.\nBox type.");
    EXPECT_EQ(Capsule({0, 60, 0}), nullptr);
    EXPECT_EQ(LastMessage(), "Max Character controllers created.\nCapsule type.");
}

class EngineControllerFixedStepTest : public EngineControllerTest {
  protected:
    bool FixedStep() const override { return true; }
};

// With the fixed step an update moves by one refresh period's worth, however long the frame was;
// the fall follows the scene's gravity as set.
TEST_F(EngineControllerFixedStepTest, UpdatesMoveByARefreshPeriodAtTheScenesGravity) {
    D3DXVECTOR3 gravity(0, -4, 0);
    iPhysxGlobalGravitySet(&gravity);
    PHYSXCHARACTERCONTROLLER* c = Capsule({0, 50, 0});
    Walk(c, {0, 0, 2}, 6);
    const float longFrame = 1.0f / 20.0f;
    Frame(longFrame); // not airborne yet: walks only
    const D3DXVECTOR3 p = At(c);
    EXPECT_NEAR(p.z, 6 * kFrame, 1e-4f);
    Frames(10, longFrame);
    EXPECT_NEAR(At(c).y - p.y, -10 * 4 * kFrame, 1e-3f);
    EXPECT_NEAR(At(c).z - p.z, 10 * 6 * kFrame, 1e-3f);
}

class EngineControllerVisualTest : public EngineControllerTest {
  protected:
    void SetUp() override {
        EngineControllerTest::SetUp();
        for (const char* f : {"Box/box.bin", "Capsule/capsule_000.bin", "Capsule/capsule_001.bin",
                              "Capsule/capsule_002.bin"}) {
            std::filesystem::path to = std::filesystem::path("_res/default/Primitives") / f;
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy_file(oldDir_ + "/_res/default/Primitives/" + f, to,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    static int Instances(int mesh) {
        MeshRecord* m = MeshGet(PhysxControllerDebugMesh(mesh));
        return m ? static_cast<int>(m->instances.size()) - 1 : -1;
    }
    static D3DXVECTOR3 InstanceAt(int mesh, int i) {
        D3DXVECTOR3 v(-99, -99, -99);
        iMeshImposterLocation(PhysxControllerDebugMesh(mesh), i, &v);
        return v;
    }
};

TEST_F(EngineControllerVisualTest, InstancesFollowTheirControllersAndRenumberAfterADestroy) {
    PHYSXCHARACTERCONTROLLER* a = BoxController({0, 10, 0}, nullptr, true);
    PHYSXCHARACTERCONTROLLER* b = BoxController({4, 10, 0}, nullptr, true);
    PHYSXCHARACTERCONTROLLER* plain = BoxController({8, 10, 0}, nullptr, false);
    PHYSXCHARACTERCONTROLLER* capsule = Capsule({0, 20, 5}, nullptr, true);
    ASSERT_TRUE(a && b && plain && capsule);
    ASSERT_NE(PhysxControllerDebugMesh(0), nullptr);
    for (int m = 1; m < kPhysxControllerDebugMeshCount; ++m)
        ASSERT_NE(PhysxControllerDebugMesh(m), nullptr) << m;
    Frames(2);
    EXPECT_EQ(Instances(0), 2);
    EXPECT_NEAR(InstanceAt(0, 1).x, 4, 1e-4f);
    EXPECT_NEAR(InstanceAt(0, 1).y, At(b).y - 2 * kSkin, 0.2f);
    D3DXVECTOR3 scale;
    iMeshImposterScale(PhysxControllerDebugMesh(0), 1, &scale);
    EXPECT_NEAR(scale.y, 2 * 0.9f - 2 * kSkin, 1e-5f);
    // Capsule: body, caps at half the visual height (height + skin / 2) above and below.
    const float hv = 1.0f + kSkin / 2;
    EXPECT_EQ(Instances(1), 1);
    EXPECT_NEAR(InstanceAt(2, 0).y - InstanceAt(1, 0).y, hv / 2, 1e-4f);
    EXPECT_NEAR(InstanceAt(1, 0).y - InstanceAt(3, 0).y, hv / 2, 1e-4f);

    ASSERT_TRUE(iPhysxCharacterControllerDestroy(a));
    EXPECT_EQ(Instances(0), 1);
    Frame();
    EXPECT_NEAR(InstanceAt(0, 0).x, 4, 1e-4f);
    EXPECT_TRUE(iMeshImposterIsShown(PhysxControllerDebugMesh(0), 0));
    ASSERT_TRUE(iPhysxCharacterControllerDestroy(b));
    EXPECT_EQ(Instances(0), 0);
    PHYSXCHARACTERCONTROLLER* again = BoxController({-6, 10, 0}, nullptr, true);
    Frame();
    EXPECT_EQ(Instances(0), 1);
    EXPECT_NEAR(InstanceAt(0, 0).x, -6, 1e-4f);
    (void)again;
}

TEST_F(EngineControllerVisualTest, DebugMeshesTakeTheLightDefaultsAndTheMeshWideSwitches) {
    iPhysxGlobalDirectionalLightEnableSet(true, false, true, false);
    ASSERT_NE(BoxController({0, 10, 0}, nullptr, true), nullptr);
    ASSERT_NE(Capsule({4, 10, 0}, nullptr, true), nullptr);
    iPhysxGlobalShadowMapCascadeModeSet(2);
    for (int i = 0; i < kPhysxControllerDebugMeshCount; ++i) {
        MeshRecord* m = MeshGet(PhysxControllerDebugMesh(i));
        ASSERT_NE(m, nullptr) << i;
        EXPECT_TRUE(m->directionalLightEnabled[0]) << i;
        EXPECT_FALSE(m->directionalLightEnabled[1]) << i;
        EXPECT_TRUE(m->directionalLightEnabled[2]) << i;
        EXPECT_EQ(m->cascadeShadowMode, 2) << i;
    }
    EXPECT_EQ(PhysxControllerDebugMesh(kPhysxControllerDebugMeshCount), nullptr);
}

} // namespace
