// The movement model on a small course of boxes (a floor and two walls far from anything else),
// the player's drift and energy rules, and the computer and network drivers.
#include "game_fixture.h"

#include "KestraneEngine2.h"
#include "presentation/track_scene.h"
#include "race/ai_bikes.h"
#include "race/bike_movement.h"
#include "race/bike_records.h"
#include "race/race_state.h"

#include <cmath>
#include <limits>

namespace drovane_test {
namespace {

using namespace drovane;

// The course: a floor whose top is at y = kFloorTop, from z = 0 to z = kFloorLength, and two walls
// parallel to z at x = kCourseX -/+ half the gap.
constexpr float kCourseX = 20000.0f, kFloorTop = 100.0f, kFloorLength = 400.0f;

// Calls the movement code directly on hand-placed bikes instead of running the frame loop. The
// game is started for its physics, and the track scene's floor and wall pointers are aimed at
// boxes made here.
class BikeCourseTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The engine has to be up before the material, mask and boxes below are created.
        ASSERT_TRUE(Start());
        material_ = iPhysxMaterialCreate(0.0f, 0.5f, 0.5f);
        mask_ = iPhysxCollisionMaskCreate(1, 1, 1, 1);
        // The box is 2 high and centred 1 below kFloorTop, so its upper face lies at exactly 100.
        gTrackScene.floorActor = Box({kCourseX, kFloorTop - 1.0f, kFloorLength / 2}, {200, 2, kFloorLength});
        gTrackScene.wallActor = nullptr;
        // Track 0 is the menu track, where the player is driven automatically at menu speed, so
        // the course poses as track 1.
        gTrack = 1;
        gSpeedClass = 0;
        // With this at 0 a bike only takes its hover height and does not drive.
        gRaceRunning = 1;
        gRacePhase = 1;
    }
    void TearDown() override {
        // The scene must not keep pointers to the test's boxes while the base TearDown shuts the
        // game down.
        gTrackScene.floorActor = gTrackScene.wallActor = nullptr;
        GameTest::TearDown();
    }
    // Makes an unrotated box centred at the given point, with size as its full extents.
    PHYSXACTOR* Box(D3DXVECTOR3 at, D3DXVECTOR3 size) {
        D3DXQUATERNION q(0, 0, 0, 1);
        return iPhysxActorBoxCreate(&at, &q, &size, 1.0f, material_, mask_, 2, false);
    }
    // The wall actor: two boxes, gap apart around the course's middle.
    void Walls(float gap) {
        // Half the gap plus half the wall's own thickness of 2, so the gap is measured between the
        // inner faces: a gap of 5 puts the centres 3.5 from the middle and the faces 2.5.
        const float h = gap / 2 + 1.0f;
        D3DXVECTOR3 sizes[2] = {{2, 40, kFloorLength}, {2, 40, kFloorLength}};
        D3DXVECTOR3 at[2] = {{kCourseX - h, kFloorTop + 10, kFloorLength / 2},
                             {kCourseX + h, kFloorTop + 10, kFloorLength / 2}};
        D3DXQUATERNION q[2] = {{0, 0, 0, 1}, {0, 0, 0, 1}};
        PHYSXMATERIAL* materials[2] = {material_, material_};
        // Both walls are shapes of a single actor because the track scene has one wall pointer.
        gTrackScene.wallActor = iPhysxActorMultiShapeCreate(2, sizes, at, q, materials, 0, nullptr, nullptr, nullptr,
                                                            nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                            0, nullptr, false, nullptr, nullptr, nullptr, 1.0f,
                                                            mask_, 2, false);
        ASSERT_NE(gTrackScene.wallActor, nullptr);
    }
    // A bike at hover height over the floor at z, facing +z.
    static void Spawn(BikeRecord& b, float z, float x = kCourseX) {
        // 4 above the floor is the height the hover settles at, so a bike spawned here starts
        // without any vertical correction to make.
        const float at[3] = {x, kFloorTop + 4.0f, z};
        const float q[4] = {0, 0, 0, 1};
        // Spawns with the player's index and player speeds, even when the record is a computer
        // bike's. A test that needs computer speeds calls BikeSpawnComputer afterwards.
        BikeSpawnHuman(b, gAICount, at, q);
        for (int i = 0; i < 4; ++i)
            b.smoothOrientation[i] = q[i];
        b.alive = 1;
    }
    // Runs the movement alone, with no driver or energy rules around it. The last flag is collide,
    // left off here, so other bikes do not push.
    static float Move(BikeRecord& b, int control, int frames, float steer = 0.0f) {
        for (int i = 0; i < frames; ++i)
            BikeMove(b, control, steer, false, false);
        return steer;
    }

    PHYSXMATERIAL* material_ = nullptr;
    PHYSXCOLLISIONMASK* mask_ = nullptr;
};

TEST_F(BikeCourseTest, HoversAtFourAndApproachesTopSpeed) {
    BikeRecord& b = gPlayerBike;
    Spawn(b, 10.0f);
    b.location[1] += 1.5f; // starts too high: the hover correction brings it down
    Move(b, kBikeAccelerate, 200);
    EXPECT_NEAR(b.location[1], kFloorTop + 4.0f, 0.05f);
    // The course is straight and the steer is zero, so any sideways drift would be an error of the
    // model.
    EXPECT_NEAR(b.location[0], kCourseX, 0.01f);
    // First-order approach with divisor 140: after 200 frames 1 - (139/140)^200 of the way.
    EXPECT_NEAR(b.speed, b.topSpeed * (1.0f - std::pow(139.0f / 140.0f, 200.0f)), 0.02f);
    EXPECT_GT(b.location[2], 10.0f + 100.0f);
    // The bike must still be over the floor, or the height checked above would not be a hover
    // height.
    EXPECT_LT(b.location[2], kFloorLength);
    // The body and mesh points hang under the hover point.
    EXPECT_NEAR(b.bodyLocation[1], b.location[1] - 2.0f, 0.01f);
    EXPECT_NEAR(b.meshLocation[1], b.location[1] - 2.24f, 0.01f);
}

TEST_F(BikeCourseTest, BeforeTheStartOnlyTheHoverHeightIsTaken) {
    // The throttle is held all the same, to show that it has no effect on place or speed until the
    // race runs.
    gRaceRunning = 0;
    BikeRecord& b = gPlayerBike;
    Spawn(b, 10.0f);
    // 2 units above the hover height; three frames have to bring it within 0.01 of 104.
    b.location[1] = kFloorTop + 6.0f;
    Move(b, kBikeAccelerate, 3);
    EXPECT_NEAR(b.location[1], kFloorTop + 4.0f, 0.01f);
    EXPECT_FLOAT_EQ(b.location[2], 10.0f);
    EXPECT_FLOAT_EQ(b.speed, 0.0f);
}

TEST_F(BikeCourseTest, WithoutFloorTheBikeFliesStraightAndNeverFalls) {
    BikeRecord& b = gPlayerBike;
    Spawn(b, kFloorLength + 50.0f); // past the floor's end
    b.speed = 2.0f;
    const float y = b.location[1];
    Move(b, kBikeCoast, 60);
    // Exactly the old height: with no floor under it the bike gets neither gravity nor hover
    // correction.
    EXPECT_FLOAT_EQ(b.location[1], y);
    EXPECT_NEAR(b.location[0], kCourseX, 1e-3f);
    // 60 frames must carry it more than 60 units, so coasting from 2.0 has to keep an average
    // above 1 a frame.
    EXPECT_GT(b.location[2], kFloorLength + 50.0f + 60.0f);
    EXPECT_EQ(b.hoverCorrection, 0.0f);
}

TEST_F(BikeCourseTest, SqueezedBetweenWallsCreepsAndPaysOnceBySpeed) {
    // The inner faces are 2.5 to each side of the bike, well under the distance of 8 on both sides
    // that counts as squeezed.
    Walls(5.0f);
    // The charge rises in proportion to speed up to 400 at 7.5 and is capped there: 3.75 is half
    // of 7.5 and costs 200, while 12 still costs 400.
    const struct {
        float speed, impact;
    } cases[] = {{0.0f, 0.0f}, {3.75f, 200.0f}, {7.5f, 400.0f}, {12.0f, 400.0f}};
    for (const auto& c : cases) {
        BikeRecord& b = gPlayerBike;
        // Each case needs a fresh squeeze. If the latch of the case before survived the spawn, the
        // later impacts would read 0.
        Spawn(b, 100.0f);
        b.wallRayLength = 9.0f;
        b.speed = c.speed;
        const float z = b.location[2];
        Move(b, kBikeAccelerate, 1);
        ASSERT_LT(b.leftWallDistance, 8.0f) << c.speed;
        ASSERT_LT(b.rightWallDistance, 8.0f);
        EXPECT_NEAR(b.wallImpact, c.impact, 0.01f) << c.speed;
        const float mean = (b.leftWallDistance + b.rightWallDistance) / 2.0f;
        // The creep speed comes from the wall distances alone and replaces the speed the bike came
        // in with. A mean distance of 2.5 would give -5.5, or 5.55 when reversing.
        EXPECT_FLOAT_EQ(b.speed, b.reversing ? 8.05f - mean : mean - 8.0f) << c.speed;
        EXPECT_NEAR(b.location[2] - z, b.speed, 0.05f) << "no drive step, only the creep";
        // A second frame in the same squeeze: the latch set on the first one stops the impact from
        // being charged again.
        Move(b, kBikeAccelerate, 1);
        EXPECT_EQ(b.wallImpact, 0.0f) << "charged on the first frame only";
        EXPECT_EQ(b.squeezeLatched, 1);
    }
}

TEST_F(BikeCourseTest, NearWallPushesAwayAndComputerSteersBetweenWalls) {
    // The inner faces are 30 to each side of the middle, wide enough that the bike is near one
    // wall only.
    Walls(60.0f);
    BikeRecord& b = gPlayerBike;
    Spawn(b, 20.0f, kCourseX - 27.0f); // 3 from the left wall
    Move(b, kBikeAccelerate, 1);
    EXPECT_GT(b.lateralPush, 0.0f); // pushed right, away from the left wall
    EXPECT_LT(b.leftWallDistance, b.rightWallDistance);

    // A computer bike starting near the left wall ends up driving along the course between them.
    gAICount = 1;
    AIBikeRecord& ai = gAIBikes[0];
    AIBikeLoad(0);
    // Placed after the load, so the bike stands on the course wherever the load put it. Spawn also
    // sets the smoothed orientation and alive; BikeSpawnComputer then brings in the computer's
    // speeds at the same spot.
    Spawn(ai, 20.0f, kCourseX - 20.0f);
    const float at[3] = {ai.location[0], ai.location[1], ai.location[2]}, q[4] = {0, 0, 0, 1};
    BikeSpawnComputer(ai, 0, at, q);
    // Stops at z = 360, short of the floor's end at 400, so the height check below is made over
    // the floor. The frame limit ends the loop if the bike gets stuck.
    for (int i = 0; i < 600 && ai.location[2] < kFloorLength - 40.0f; ++i)
        AIBikeFrame(0);
    // Started at 20, so this fails for a bike that hangs on the wall instead of driving on.
    EXPECT_GT(ai.location[2], 150.0f);
    // The limits on x are the inner faces of the two walls.
    EXPECT_GT(ai.location[0], kCourseX - 30.0f);
    EXPECT_LT(ai.location[0], kCourseX + 30.0f);
    EXPECT_NEAR(ai.location[1], kFloorTop + 4.0f, 0.3f);
}

TEST_F(BikeCourseTest, CloseBikesPushApartAndBump) {
    gAICount = 1;
    AIBikeRecord& ai = gAIBikes[0];
    // The bikes are 1.6 apart across the course and 2 along it, with the computer bike on the
    // lower x side.
    Spawn(ai, 50.0f, kCourseX - 0.8f);
    Spawn(gPlayerBike, 52.0f, kCourseX + 0.8f);
    Move(gPlayerBike, kBikeCoast, 1); // places its body point
    ai.speed = 1.0f;
    float steer = 0.0f;
    // Only the computer bike is moved, with collide on, so the push can be read from its record.
    BikeMove(ai, kBikeAccelerate, steer, false, true);
    EXPECT_EQ(ai.bumped, 1);
    EXPECT_LT(ai.localVelocity[0], 0.0f) << "pushed to its left, away from the player";
    // Without collide (the player, network players) nothing pushes.
    Spawn(ai, 50.0f, kCourseX - 0.8f);
    // The same place and speed as in the first half, so the missing bump can only come from the
    // collide flag.
    ai.speed = 1.0f;
    BikeMove(ai, kBikeAccelerate, steer, false, false);
    EXPECT_EQ(ai.bumped, 0);
}

TEST_F(BikeCourseTest, MenuTrackAutopilotDrivesThePlayerAtMenuSpeed) {
    // Track 0 with no computer bikes: the player has index 0 and its frame supplies the controls
    // itself.
    gTrack = 0;
    gAICount = 0;
    const float spawn[3] = {kCourseX, kFloorTop + 4.0f, 10.0f};
    for (int i = 0; i < 3; ++i)
        gPlayerBike.spawnLocation[i] = spawn[i];
    PlayerBikeLoad();
    EXPECT_FLOAT_EQ(gPlayerBike.topSpeed, 1.3f);
    // At no more than 1.3 a frame, 120 frames cover at most 156 units from z = 10, so the bike
    // stays over the 400 long floor.
    for (int i = 0; i < 120; ++i)
        PlayerBikeFrame();
    // The test gives no input, so the throttle can only come from the autopilot.
    EXPECT_EQ(gPlayerBike.controlState, kBikeAccelerate);
    EXPECT_GT(gPlayerBike.speed, 0.5f);
    EXPECT_LE(gPlayerBike.speed, 1.3f);
    EXPECT_FALSE(gPlayerBike.firstControlFrame);
}

// --- Rules without a course -----------------------------------------------------------------------

class BikeRulesTest : public ::testing::Test {
  protected:
    // Unlike the course tests this never starts the game: the rules work on records and globals
    // that each test fills in by hand.
    void SetUp() override {
        RaceStateReset();
        UpgradeTablesInit();
        gRaceRunning = 1;
        gRacePhase = 1;
    }
};

TEST_F(BikeRulesTest, DriftStartsOnATapAndEnds) {
    enum Step { B, A, C, Boost };
    // A drift starts when accelerate follows a brake held for at most 24 frames, with enough
    // steer. Coast, brake, boost, a wall push or 20 frames of small steer target end it.
    const struct {
        const char* name;
        std::vector<Step> steps;
        float steer, steerTarget, lateralPush;
        bool drifting;
    } cases[] = {
        {"tap then accelerate", {B, B, B, A}, 0.5f, 0.5f, 0, true},
        {"held 24 frames", std::vector<Step>(24, B), 0.5f, 0.5f, 0, true}, // then A below
        {"held 25 frames", std::vector<Step>(25, B), 0.5f, 0.5f, 0, false},
        {"steer too small", {B, A}, 0.1f, 0.1f, 0, false},
        {"coast ends it", {B, A, C}, 0.5f, 0.5f, 0, false},
        {"brake ends it", {B, A, B}, 0.5f, 0.5f, 0, false},
        {"boost ends it", {B, A, Boost}, 0.5f, 0.5f, 0, false},
        {"wall push ends it", {B, A, A}, 0.5f, 0.5f, 0.3f, false},
        {"19 calm frames keep it", std::vector<Step>{B, A}, 0.5f, 0.05f, 0, true},
    };
    for (const auto& c : cases) {
        // The brake and calm frames counted in one case must not carry over into the next.
        gPlayerBike = PlayerBikeRecord();
        std::vector<Step> steps = c.steps;
        // Adds the accelerate that the two held cases leave out. They alone have 24 steps or more,
        // so the other lists stay as written.
        if (c.steps.size() >= 24) steps.push_back(A);
        // One accelerate is in the list already, so 18 more make the 19 calm frames, one short of
        // the end.
        if (std::string(c.name) == "19 calm frames keep it")
            for (int i = 0; i < 18; ++i)
                steps.push_back(A);
        for (size_t i = 0; i < steps.size(); ++i) {
            gPlayerBike.controlState = steps[i] == B   ? kBikeBrake
                                       : steps[i] == A ? kBikeAccelerate
                                       : steps[i] == C ? kBikeCoast
                                                       : kBikeBoost;
            gPlayerBike.steer = c.steer;
            gPlayerBike.steerTarget = c.steerTarget;
            // The push comes on the last step only, so the wall case has its drift under way
            // before the push ends it.
            gPlayerBike.lateralPush = i + 1 == steps.size() ? c.lateralPush : 0.0f;
            PlayerDriftUpdate();
        }
        EXPECT_EQ(gPlayerBike.drifting != 0, c.drifting) << c.name;
        // The record holds the drift in two fields, which must agree after every update.
        EXPECT_EQ(gPlayerBike.driftingInt, gPlayerBike.drifting) << c.name;
    }
    // The 20th calm frame ends the drift.
    PlayerDriftUpdate();
    // Relies on the last case of the table: its record is still drifting with 19 calm frames
    // behind it. A case added after it would break this check.
    EXPECT_EQ(gPlayerBike.drifting, 0);
}

TEST_F(BikeRulesTest, EnergyCostsRegenerationAndDeath) {
    const float max = BikeMaxEnergy(gAICount);
    // One cost is charged a frame, the first that applies. The first row has impact, scrape and
    // bump together and pays just the 150, leaving 50; a scrape takes 6 and a bump 1. A push of
    // 0.5 is too weak to count as a scrape. Regeneration adds 0.25, and an energy below zero
    // becomes exactly -1.
    const struct {
        const char* name;
        float energy, wallImpact, lateralPush;
        bool bumped;
        int control;
        bool regenerating;
        float want;
        int alive;
    } cases[] = {
        {"wall impact first", 200, 150, 2.0f, true, kBikeCoast, false, 50, 1},
        {"scrape", 200, 0, 2.0f, true, kBikeCoast, false, 194, 1},
        {"bump", 200, 0, 0.5f, true, kBikeCoast, false, 199, 1},
        {"boost first frame", 200, 0, 0, false, kBikeBoost, false, 200 - iFloatInterpolate(1, 0, 180, 0.3f, 0.6f), 1},
        {"regenerating", 100, 0, 0, false, kBikeCoast, true, 100.25f, 1},
        {"capped at maximum", max + 50, 0, 0, false, kBikeCoast, false, max, 1},
        {"destroyed", -0.5f, 0, 0, false, kBikeCoast, false, -1, 0},
        {"alive again when set non-negative", 0.0f, 0, 0, false, kBikeCoast, false, 0, 1},
    };
    for (const auto& c : cases) {
        gPlayerBike = PlayerBikeRecord();
        PlayerBikeRecord& p = gPlayerBike;
        // Index gAICount is the player's, so the maximum that caps the energy is the one computed
        // above.
        p.bikeIndex = p.statIndex = gAICount;
        // Starts at 0 in every case, so a wanted 1 shows that the step itself revived the bike.
        p.alive = 0;
        p.energy = c.energy;
        p.wallImpact = c.wallImpact;
        p.lateralPush = c.lateralPush;
        p.bumped = c.bumped;
        p.controlState = c.control;
        p.regenerating = c.regenerating;
        EnergyStep(p);
        EXPECT_NEAR(p.energy, c.want, 1e-3f) << c.name;
        EXPECT_EQ(p.alive, c.alive) << c.name;
    }
}

TEST_F(BikeRulesTest, SlopeRegenerationNeedsPitchInputAndFadesOut) {
    PlayerBikeRecord& p = gPlayerBike;
    p.bikeIndex = p.statIndex = gAICount;
    p.energy = 100.0f;
    // The slope is there from the start, but without pitch input it gives nothing.
    p.alignDelta[0] = 0.3f;
    gPlayerPitchInput = 0.0f;
    PlayerEnergyFrame();
    EXPECT_EQ(p.regenerating, 0);
    gPlayerPitchInput = 0.5f;
    PlayerEnergyFrame();
    EXPECT_EQ(p.regenCause, kRegenSlope);
    // One frame of slope regeneration adds 0.25 to the starting 100.
    EXPECT_NEAR(p.energy, 100.25f, 1e-4f);
    gPlayerPitchInput = 0.0f;
    PlayerEnergyFrame(); // fading: a little more, less each frame
    EXPECT_EQ(p.regenFading, 1);
    // The first fading frame divides the gain by 1.05, which adds about 0.238 instead of 0.25.
    EXPECT_NEAR(p.energy, 100.25f + 0.25f / 1.05f, 1e-4f);
    for (int i = 0; i < 80; ++i)
        PlayerEnergyFrame();
    // After the fade has run out the divisor is back at 1, so the next regeneration starts at the
    // full rate.
    EXPECT_EQ(p.regenFading, 0);
    EXPECT_FLOAT_EQ(p.regenDivisor, 1.0f);
}

TEST_F(BikeRulesTest, WheelAngleWrapsUpwardOnly) {
    // The step has to carry the angle past 360 and wrap it by subtracting a turn; the check above
    // 0 would catch a plain reset to zero.
    float angle = 359.0f;
    WheelAngleStep(angle, 4.0f);
    EXPECT_LT(angle, 360.0f);
    EXPECT_GT(angle, 0.0f);
    angle = -359.0f;
    // 20 backward steps are enough to pass -360, where a wrap in both directions would have
    // brought the angle back up.
    for (int i = 0; i < 20; ++i)
        WheelAngleStep(angle, -4.0f);
    EXPECT_LT(angle, -360.0f) << "a negative angle is never wrapped";
}

TEST_F(BikeRulesTest, BikeIndexAICountIsThePlayer) {
    gAICount = 5;
    // Both sides are compared as BikeRecord pointers, since the player and computer records are
    // different types sharing that base.
    EXPECT_EQ(&BikeAt(5), static_cast<BikeRecord*>(&gPlayerBike));
    EXPECT_EQ(&BikeAt(4), static_cast<BikeRecord*>(&gAIBikes[4]));
    // Indices above gAICount give the player as well, not an unused computer record.
    EXPECT_EQ(&BikeAt(39), static_cast<BikeRecord*>(&gPlayerBike));
    gAICount = 0;
    EXPECT_EQ(&BikeAt(0), static_cast<BikeRecord*>(&gPlayerBike));
}

TEST_F(BikeRulesTest, ColoursApplyOnTheFirstFrameAndFollowTheBike) {
    PlayerBikeRecord& p = gPlayerBike;
    BikeVisualReset(p, gAICount);
    // The reset marks the colours as changed, so the first frame applies them even if the colour
    // itself stays the same.
    EXPECT_EQ(p.colourDirty, 1);
    const struct {
        const char* name;
        int control;
        float push, energy;
        bool regen, bumped;
        float engine[3];
    } cases[] = {
        {"brake", kBikeBrake, 0, 200, false, false, {2, 0, 0}},
        {"coast", kBikeCoast, 0, 200, false, false, {0.1f, 0.1f, 0.1f}},
        {"boost", kBikeBoost, 0, 200, false, false, {0.5f, 0, 2}},
    };
    for (const auto& c : cases) {
        // Each case starts from the reset state, so no target is left over from the one before.
        BikeVisualReset(p, gAICount);
        BikeColoursUpdate(p, c.control, c.push, c.energy, c.regen, c.bumped);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(p.engineColourTarget[k], c.engine[k]) << c.name;
    }
    // Low energy: the colour goes black and the glow blinks red for 24 of every 50 frames.
    BikeVisualReset(p, gAICount);
    // An energy of 50 is low enough to blink. Running exactly one 50 frame period makes the count
    // independent of where in the cycle it starts.
    int redFrames = 0;
    for (int i = 0; i < 50; ++i) {
        const float before = p.glow[0];
        BikeColoursUpdate(p, kBikeCoast, 0, 50, false, false);
        // The glow is compared with its own value before the update: a rise marks a red frame.
        if (p.glow[0] > before) ++redFrames;
    }
    EXPECT_EQ(redFrames, 24);
    // A bump halves the colour and flashes the glow toward (1, e, e).
    BikeVisualReset(p, gAICount);
    // Starts from full white so that the halving shows: 1 becomes 0.5, then a twentieth of the way
    // to black leaves 0.475.
    p.colour[0] = p.colour[1] = p.colour[2] = 1.0f;
    BikeColoursUpdate(p, kBikeCoast, 0, 200, false, true);
    EXPECT_NEAR(p.colour[0], 0.5f - 0.5f / 20.0f, 1e-6f); // halved, then eased toward the target at 20
    EXPECT_GT(p.glow[0], 0.4f);
}

TEST_F(BikeRulesTest, ComputerThrottleChoices) {
    // The player is index 3 here and the bike under test is 1.
    gAICount = 3;
    // The rows go by precedence: a dead bike coasts, a near wall brakes, and only then is boost
    // considered. The last two have energy 100, too little to boost, so they show the catch-up
    // alone: a divisor of 60 instead of 140 closes on top speed faster.
    const struct {
        const char* name;
        int alive;
        float left, energy;
        int boostOnline, behind, network;
        int want;
        float divisor;
    } cases[] = {
        {"dead coasts", 0, 85, 300, 1, 0, 0, kBikeCoast, 140},
        {"wall near brakes", 1, 40, 300, 1, 0, 0, kBikeBrake, 140},
        {"boost with energy", 1, 85, 300, 1, 0, 0, kBikeBoost, 140},
        {"no boost before it is online", 1, 85, 300, 0, 0, 0, kBikeAccelerate, 140},
        {"behind the player catches up", 1, 85, 100, 1, 1, 0, kBikeAccelerate, 60},
        {"not in a network game", 1, 85, 100, 1, 1, 1, kBikeAccelerate, 140},
    };
    for (const auto& c : cases) {
        AIBikeRecord& r = gAIBikes[1];
        r = AIBikeRecord();
        r.alive = c.alive;
        r.wallRayLength = 85;
        r.leftWallDistance = c.left;
        r.rightWallDistance = 85;
        r.energy = c.energy;
        r.topSpeed = 3;
        gBoostOnline = c.boostOnline;
        // Either two places behind the player, 4th against 2nd, or two ahead, 1st against 3rd.
        gBikePosition[1] = c.behind ? 4 : 1;
        gBikePosition[3] = c.behind ? 2 : 3;
        gNetServerState = c.network ? 2 : 0;
        AIThrottleDecide(r);
        EXPECT_EQ(r.controlState, c.want) << c.name;
        EXPECT_FLOAT_EQ(r.accelDivisor, c.divisor) << c.name;
    }
}

TEST_F(BikeRulesTest, SpawnSpeedsByKindIndexAndDifficulty) {
    // The highest computer index is 38, which makes 39 the player's own.
    gAICount = 39;
    gSpeedClass = 2;
    gTrack = 1;
    // A neutral factor, so what remains is the scaling by index.
    gAIDifficultyFactor = 1.0f;
    const float at[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1};
    BikeRecord b;
    BikeSpawnHuman(b, 39, at, q);
    EXPECT_FLOAT_EQ(b.topSpeed, 4.3f);
    EXPECT_FLOAT_EQ(b.wallRelax, 1.5f);
    // At a base of 4.3 the first two bikes get 5.16 and the last 3.87.
    const struct {
        int index;
        float factor;
    } cases[] = {{0, 1.2f}, {19, 1.2f}, {39, 0.9f}};
    for (const auto& c : cases) {
        BikeSpawnComputer(b, c.index, at, q);
        EXPECT_NEAR(b.topSpeed, 4.3f * c.factor, 1e-5f) << c.index;
        EXPECT_NEAR(b.boostTopSpeed, 4.3f * BikeBoostPower(c.index), 1e-5f) << "boost from the unscaled top speed";
        EXPECT_FLOAT_EQ(b.wallRayLength, 85.0f);
        EXPECT_FLOAT_EQ(b.brakeDivisor, 30.0f);
    }
    // Network players' slots spawn with player speeds.
    gNetPlayerCount = 2;
    // With a count of 2, slot 1 is still a network player's and slot 2 already a computer's, which
    // tests both sides of the boundary.
    AIBikeLoad(1);
    EXPECT_FLOAT_EQ(gAIBikes[1].topSpeed, 4.3f);
    AIBikeLoad(2);
    EXPECT_NE(gAIBikes[2].topSpeed, 4.3f);
}

TEST_F(BikeRulesTest, PeerValuesOutOfRangeOrNotFiniteAreDropped) {
    // Bike indices then run up to 39, so a lock target of 40 names no bike.
    gAICount = 39;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    AIBikeRecord& r = gAIBikes[3];
    r = AIBikeRecord();
    r.controlMode = kBikeNetPlayer;
    r.controlState = kBikeBoost;
    // This and the values around it differ from a fresh record's, so restoring the last good value
    // can be told from falling back to a default.
    r.netLockTarget = 7;
    r.netTargetLocation[0] = 12.0f;
    r.steer = 0.4f;
    ASSERT_TRUE(NetBikeValuesSanitise(r)); // remembered as good
    const struct {
        const char* name;
        // The lambdas are plain function pointers and cannot capture, so NaN and infinity are
        // passed in to each, used or not.
        void (*set)(AIBikeRecord&, float, float);
        bool (*kept)(const AIBikeRecord&);
    } cases[] = {
        {"control state 7", [](AIBikeRecord& b, float, float) { b.controlState = 7; },
         [](const AIBikeRecord& b) { return b.controlState == kBikeBoost; }},
        {"control mode 5", [](AIBikeRecord& b, float, float) { b.controlMode = 5; },
         [](const AIBikeRecord& b) { return b.controlMode == kBikeNetPlayer; }},
        {"drift 2", [](AIBikeRecord& b, float, float) { b.netDriftingInt = 2; },
         [](const AIBikeRecord& b) { return b.netDriftingInt == 0; }},
        {"regen cause -1", [](AIBikeRecord& b, float, float) { b.regenCause = -1; },
         [](const AIBikeRecord& b) { return b.regenCause == 0; }},
        {"lock target 40", [](AIBikeRecord& b, float, float) { b.netLockTarget = 40; },
         [](const AIBikeRecord& b) { return b.netLockTarget == 7; }},
        {"secondary event 4", [](AIBikeRecord& b, float, float) { b.netSecondaryEvent = 4; },
         [](const AIBikeRecord& b) { return b.netSecondaryEvent == -2; }},
        {"utility 9", [](AIBikeRecord& b, float, float) { b.netUtility = 9; },
         [](const AIBikeRecord& b) { return b.netUtility == -1; }},
        {"location NaN", [](AIBikeRecord& b, float n, float) { b.netTargetLocation[1] = n; },
         [](const AIBikeRecord& b) { return b.netTargetLocation[0] == 12.0f && b.netTargetLocation[1] == 0.0f; }},
        {"orientation zero", [](AIBikeRecord& b, float, float) { b.netTargetOrientation[3] = 0.0f; },
         [](const AIBikeRecord& b) { return b.netTargetOrientation[3] == 1.0f; }},
        {"orientation infinite", [](AIBikeRecord& b, float, float i) { b.netTargetOrientation[0] = i; },
         [](const AIBikeRecord& b) { return b.netTargetOrientation[0] == 0.0f; }},
        {"steer infinite", [](AIBikeRecord& b, float, float i) { b.steer = i; },
         [](const AIBikeRecord& b) { return b.steer == 0.4f; }},
        {"speed NaN", [](AIBikeRecord& b, float n, float) { b.speed = n; },
         [](const AIBikeRecord& b) { return b.speed == 0.0f; }},
        {"energy NaN", [](AIBikeRecord& b, float n, float) { b.energy = n; },
         [](const AIBikeRecord& b) { return std::isfinite(b.energy); }},
    };
    // All cases run on the same record without a reset, so each rejected value has to be put back
    // before the next one is set.
    for (const auto& c : cases) {
        c.set(r, nan, inf);
        EXPECT_FALSE(NetBikeValuesSanitise(r)) << c.name;
        EXPECT_TRUE(c.kept(r)) << c.name;
    }
    // An unnormalised orientation is accepted normalised.
    r.netTargetOrientation[0] = r.netTargetOrientation[1] = r.netTargetOrientation[2] = 0.0f;
    // Length 2 can be scaled down to 1, unlike the all-zero orientation above, which has no
    // direction to keep. Acceptance here also shows that no bad value was left in the record.
    r.netTargetOrientation[3] = 2.0f;
    EXPECT_TRUE(NetBikeValuesSanitise(r));
    EXPECT_FLOAT_EQ(r.netTargetOrientation[3], 1.0f);
}

TEST_F(BikeRulesTest, DroppedPlayerTurnsGreyAndTheNetworkPullIsOneTenth) {
    gAICount = 39;
    // Makes slot 1 a network player's, the kind of bike that NetBikeFrame drives.
    gNetPlayerCount = 2;
    gRaceRunning = 0; // no drive step: only the pull moves the bike
    AIBikeRecord& r = gAIBikes[1];
    AIBikeLoad(1);
    r.alive = 1;
    r.energy = 200.0f;
    // The mode of a bike whose player has gone; its colour target becomes the grey checked below.
    r.controlMode = kBikeNoDriver;
    r.location[0] = 0.0f;
    r.netTargetLocation[0] = 10.0f;
    // Marks the target as newly arrived. One frame uses it up, so each update pulls the bike once.
    r.netDataFresh = 1;
    NetBikeFrame(1);
    EXPECT_FLOAT_EQ(r.colourTarget[0], 0.6f);
    EXPECT_FLOAT_EQ(r.colourTarget[2], 0.6f);
    EXPECT_NEAR(r.location[0], 1.0f, 1e-4f) << "pulled a tenth of the way (no floor: no further move sideways)";
    EXPECT_EQ(r.netDataFresh, 0);
    // Without fresh data nothing pulls.
    NetBikeFrame(1);
    // The target is still 9 units away, so staying at 1 shows that the pull needs fresh data, not
    // just a distance.
    EXPECT_NEAR(r.location[0], 1.0f, 1e-4f);
}

} // namespace
} // namespace drovane_test

namespace drovane_test {
namespace {

using namespace drovane;

TEST(BikeRespawnTest, DestroyedComputerBikeRespawnsAfter420RacingFrames) {
    RaceStateReset();
    UpgradeTablesInit();
    gAICount = 3;
    gRaceRunning = 1;
    gRacePhase = 1;
    gRespawnEnabled = 1;
    AIBikeLoad(1);
    AIBikeRecord& r = gAIBikes[1];
    const float respawnAt[3] = {50.0f, 6.0f, 70.0f};
    // Set after the load, with a place away from the origin, so that arriving there shows the
    // respawn used it.
    for (int i = 0; i < 3; ++i)
        gBikeRespawnLocation[1][i] = respawnAt[i];
    r.energy = -1.0f; // off course
    gBikeNextCheckpoint[1] = 0;
    // One lap counted while checkpoint 0 is still the next: a line crossing that the respawn has
    // to undo.
    gBikeLap[1] = 1;
    int frames = 0;
    // Both conditions are needed: the energy is negative before the first frame has marked the
    // bike dead, and alive has to be set again before the respawn counts.
    while (!r.alive || r.energy < 0) {
        AIBikeFrame(1);
        ASSERT_LT(++frames, 500);
        // The first frame destroys the bike; by the second the wait for the respawn must be under
        // way.
        if (frames == 2) EXPECT_EQ(r.respawning, 1);
    }
    EXPECT_EQ(frames, 421) << "destroyed on the first frame, back on the 420th after";
    // A respawned bike comes back with half of its maximum energy, not a full charge.
    EXPECT_FLOAT_EQ(r.energy, 0.5f * BikeMaxEnergy(1));
    EXPECT_NEAR(r.location[0], 50.0f, 0.1f); // at its respawn point, one frame's drive on
    EXPECT_NEAR(r.location[2], 70.0f, 0.1f);
    EXPECT_EQ(r.respawning, 0);
    EXPECT_EQ(gBikeLap[1], 0) << "crossed the line without reaching checkpoint 0: the lap is taken back";
    // Without respawns the bike stays destroyed.
    gRespawnEnabled = 0;
    r.energy = -1.0f;
    // Longer than the 421 frames the respawn took above, so a respawn that still happened would be
    // seen.
    for (int i = 0; i < 500; ++i)
        AIBikeFrame(1);
    EXPECT_EQ(r.alive, 0);
}

} // namespace
} // namespace drovane_test
