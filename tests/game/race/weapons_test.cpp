// The weapons on a flat floor far from any track: the primary gun's heat and shots, each secondary
// weapon and utility, lock-on, damage, kills, the order damage lands in within a frame, and the
// values a peer sends, range-checked before they pick a bike or a weapon.
#include "game_fixture.h"

#include "KestraneEngine2.h"
#include "presentation/track_scene.h"
#include "presentation/weapon_visuals.h"
#include "race/ai_bikes.h"
#include "race/bike_movement.h"
#include "race/bike_records.h"
#include "race/pickups.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/weapons.h"

#include <cmath>

namespace drovane_test {
namespace {

using namespace drovane;

constexpr float kX = 30000.0f, kTop = 100.0f;

class WeaponsTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(Start());
        material_ = iPhysxMaterialCreate(0.0f, 0.5f, 0.5f);
        mask_ = iPhysxCollisionMaskCreate(1, 1, 1, 1);
        D3DXVECTOR3 at(kX, kTop - 1.0f, 0.0f), size(3000, 2, 3000);
        D3DXQUATERNION q(0, 0, 0, 1);
        gTrackScene.floorActor = iPhysxActorBoxCreate(&at, &q, &size, 1.0f, material_, mask_, 2, false);
        gTrackScene.wallActor = nullptr;
        gTrack = 1;
        gGameMode = kWeaponRace;
        gAICount = 3;
        gRaceRunning = 1;
        gRacePhase = kRaceRacing;
        gWeaponsOnline = 1;
        for (int b = 0; b < kMaxBikes; ++b) {
            gBikeInRace[b] = 1;
            gBikeHits.flag[b] = 0;
            gBikeHits.level[b] = 0;
            gExplosions[b] = ExplosionEntry();
        }
        gPlayerBike = PlayerBikeRecord();
        for (AIBikeRecord& r : gAIBikes)
            r = AIBikeRecord();
        // Nobody fires unless a test says so: the fire roll never comes up 1.
        gAIWeaponTuning = {1.0f, 10000, 1};
        for (int b = 0; b <= gAICount; ++b)
            Put(b, 0.0f, 1000.0f + 100.0f * b);
    }
    void TearDown() override {
        gTrackScene.floorActor = gTrackScene.wallActor = nullptr;
        gAIWeaponTuning = AIWeaponTuning();
        gBikeHits = BikeHitTables();
        for (ExplosionEntry& e : gExplosions)
            e = ExplosionEntry();
        GameTest::TearDown();
    }

    // A live bike hovering over the floor at (x, z), facing yaw degrees about y (0 is +z).
    static void Put(int bike, float x, float z, float yaw = 0.0f, float energy = 200.0f) {
        BikeRecord& r = BikeAt(bike);
        WeaponsReset(r, bike);
        r.bikeIndex = r.statIndex = bike;
        r.alive = 1;
        r.energy = energy;
        r.speed = 0.0f;
        const float at[3] = {kX + x, kTop + 4.0f, z};
        const float half = yaw * 3.14159265f / 360.0f;
        const float q[4] = {0.0f, std::sin(half), 0.0f, std::cos(half)};
        for (int k = 0; k < 3; ++k)
            r.location[k] = at[k];
        r.bodyLocation[0] = at[0];
        r.bodyLocation[1] = kTop + 2.0f;
        r.bodyLocation[2] = at[2];
        for (int k = 0; k < 4; ++k)
            r.orientation[k] = r.smoothOrientation[k] = q[k];
        WeaponsAimPoint(r, false);
    }
    static void Shoot(int bike) {
        BikeAt(bike).aiFireRoll = 1;
        BikeAt(bike).aiBurstFrames = 0;
    }
    // The weapons part of a race frame, in the race's order: the player, then the other bikes.
    static void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            PlayerWeaponsFrame();
            for (int b = 0; b < gAICount; ++b)
                AIWeaponsFrame(b);
        }
    }
    static float Energy(int bike) { return BikeAt(bike).energy; }

    PHYSXMATERIAL* material_ = nullptr;
    PHYSXCOLLISIONMASK* mask_ = nullptr;
};

TEST_F(WeaponsTest, AlignToGroundAndTheCone) {
    float q[4] = {0, 0, 0, 1}, at[3] = {kX, kTop + 3.0f, 0.0f};
    ASSERT_TRUE(AlignToGround(q, at, 5.0f, 2.5f));
    EXPECT_NEAR(at[1], kTop + 2.5f, 1e-3f);
    EXPECT_NEAR(at[2], 5.0f, 1e-3f);
    float far[3] = {kX + 5000.0f, kTop + 3.0f, 0.0f};
    EXPECT_FALSE(AlignToGround(q, far, 5.0f, 2.5f)) << "no floor under the point";

    struct Cone {
        float x, y, z;
        bool inside;
    } cases[] = {{0, 0, 100, true},   {40, 0, 100, true},  {50, 0, 100, false},
                 {-40, 0, 100, true}, {0, 60, 100, true},  {0, 75, 100, false},
                 {0, -60, 100, true}, {0, 0, -100, false}, {0, 0, 0.001f, true}};
    const float identity[4] = {0, 0, 0, 1}, eye[3] = {0, 0, 0};
    for (const Cone& c : cases) {
        const float target[3] = {c.x, c.y, c.z};
        EXPECT_EQ(TargetInCone(identity, eye, target), c.inside) << c.x << " " << c.y << " " << c.z;
    }
    // Turned 90 degrees right, the cone looks along +x.
    const float right[4] = {0, std::sin(3.14159265f / 4), 0, std::cos(3.14159265f / 4)};
    const float ahead[3] = {100, 0, 0};
    EXPECT_TRUE(TargetInCone(right, eye, ahead));
}

TEST_F(WeaponsTest, AITuningByModeAndDifficulty) {
    struct Case {
        int mode, difficulty;
        AIWeaponTuning expected;
    } cases[] = {{kWeaponRace, 0, {0.2f, 150, 14}},   {kWeaponRace, 1, {0.25f, 160, 13}},
                 {kWeaponRace, 2, {0.3f, 180, 12}},   {kWeaponRace, 3, {0.4f, 200, 11}},
                 {kWeaponRace, 4, {0.5f, 250, 10}},   {kWeaponRace, 9, {0.5f, 250, 10}},
                 {kAnnihilation, 0, {1.0f, 250, 10}}, {kDMArena, 2, {1.0f, 250, 10}}};
    for (const Case& c : cases) {
        const AIWeaponTuning t = AIWeaponTuningFor(c.mode, c.difficulty);
        EXPECT_FLOAT_EQ(t.damageFactor, c.expected.damageFactor) << c.mode << " " << c.difficulty;
        EXPECT_EQ(t.burstLength, c.expected.burstLength);
        EXPECT_EQ(t.fireRollMax, c.expected.fireRollMax);
    }
}

// Heat and cooldown of one frame with the trigger held: whether a shot leaves, at what damage.
TEST_F(WeaponsTest, PrimaryHeatCooldownAndShotDamage) {
    struct Case {
        int heat, cooldown;
        bool shot;
        float damage; // cold 15 below heat 50, hot 10 from 100 (level 0)
        int heatAfter, cooldownAfter;
    } cases[] = {
        {0, 0, true, 15.0f, 16, 5},    // cold gun: +16 heat, cooldown 0 / 25 + 5
        {40, 0, true, 14.5f, 55, 6},   // cools to 39 first, fires at 55
        {100, 0, true, 10.0f, 115, 8}, // 99 + 16, cooldown 99 / 25 + 5
        {101, 0, false, 0.0f, 100, 0}, // overheated: cools, no shot
        {20, 3, false, 0.0f, 19, 2},   // cooling down
    };
    for (const Case& c : cases) {
        Put(0, 0.0f, 0.0f);
        BikeRecord& b = BikeAt(0);
        b.heat = c.heat;
        b.shotCooldown = c.cooldown;
        Shoot(0);
        Step();
        int flying = 0;
        for (int s = 0; s < kShotSlots; ++s)
            if (b.shotFlying[s]) {
                ++flying;
                EXPECT_FLOAT_EQ(b.shotDamage[s], c.damage) << "heat " << c.heat;
            }
        EXPECT_EQ(flying, c.shot ? 1 : 0) << "heat " << c.heat << " cooldown " << c.cooldown;
        EXPECT_EQ(b.heat, c.heatAfter) << "heat " << c.heat;
        EXPECT_EQ(b.shotCooldown, c.cooldownAfter) << "heat " << c.heat;
    }
}

TEST_F(WeaponsTest, HeldTriggerFiresEverySixFramesUntilOverheatedAndRecyclesTheOldestSlot) {
    Put(0, 0.0f, 0.0f);
    Shoot(0);
    int launches = 0, maxHeat = 0;
    for (int f = 0; f < 120; ++f) {
        const int before = BikeAt(0).heat;
        Step();
        if (BikeAt(0).heat > before) ++launches;
        maxHeat = std::max(maxHeat, BikeAt(0).heat);
    }
    EXPECT_LE(maxHeat, 116);
    EXPECT_GE(launches, 12);
    EXPECT_LE(launches, 20);
    // Ten slots at most: every one in use, none beyond.
    int used = 0;
    for (int s = 0; s < kShotSlots; ++s)
        used += BikeAt(0).shotUsed[s];
    EXPECT_LE(used, kShotSlots);
}

TEST_F(WeaponsTest, ShotHitsTheFirstOtherBikeInRangeNeverItsOwnerAndDiesAfterNinetyFrames) {
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 30.0f);
    Put(2, 1.0f, 30.0f); // as near as bike 1: the lower index takes the shot
    Shoot(0);
    Step(12);
    const BikeRecord& owner = BikeAt(0);
    EXPECT_GT(BikeAt(1).damageTakenTotal, 0);
    EXPECT_EQ(BikeAt(2).damageTakenTotal, 0);
    EXPECT_EQ(owner.damageTakenTotal, 0);
    EXPECT_EQ(owner.lastShotVictim, 1);
    EXPECT_EQ(BikeAt(1).lastAttacker, 0);
    EXPECT_EQ(owner.damageDealtTotal, BikeAt(1).damageTakenTotal);

    // Out of reach: the shot flies 90 frames (5.5 a frame from standing) and is gone.
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 560.0f);
    Put(2, 0.0f, -100.0f);
    BikeAt(0).heat = 0;
    Shoot(0);
    Step();
    BikeAt(0).aiFireRoll = 0; // one shot only
    int lastAge = 0;
    for (int f = 0; f < 100; ++f) {
        Step();
        for (int s = 0; s < kShotSlots; ++s)
            if (BikeAt(0).shotFlying[s]) lastAge = std::max(lastAge, BikeAt(0).shotAge[s]);
    }
    EXPECT_EQ(lastAge, kShotLifeFrames);
    EXPECT_EQ(BikeAt(1).damageTakenTotal, 0);
}

// Damage lands in the victim's own weapons frame: a bike that has its frame after the attacker's
// feels it at once, one that had its frame before feels it a frame later.
TEST_F(WeaponsTest, DamageLandsInTheVictimsFrame) {
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 16.0f, 180.0f);
    Shoot(0);
    Shoot(1);
    const float e0 = Energy(0), e1 = Energy(1);
    Step();
    EXPECT_LT(Energy(1), e1) << "bike 0 shot first; bike 1's frame came after";
    EXPECT_EQ(Energy(0), e0) << "bike 1's shot waits for bike 0's next frame";
    EXPECT_TRUE(BikeAt(1).hitThisFrame);
    EXPECT_FALSE(BikeAt(0).hitThisFrame);
    gAIWeaponTuning.burstLength = 1;
    Step();
    EXPECT_LT(Energy(0), e0);
    EXPECT_TRUE(BikeAt(0).hitThisFrame);
    EXPECT_EQ(gBikeHits.flag[0], 1);
    EXPECT_EQ(gBikeHits.level[0], static_cast<int>(iFloatInterpolate(15.0f, 1, 100, 5, 40)));
}

TEST_F(WeaponsTest, AKillCountsOnceForTheAttackerInTheFrameTheEnergyDropsBelowZero) {
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 16.0f, 0.0f, 20.0f);
    Shoot(0);
    int diedFrames = 0;
    for (int f = 0; f < 40; ++f) {
        Step();
        diedFrames += BikeAt(1).diedThisFrame;
        if (BikeAt(1).energy < 0.0f) BikeAt(1).alive = 0; // as its energy step does
    }
    EXPECT_EQ(diedFrames, 1);
    EXPECT_EQ(BikeAt(0).kills, 1);
    EXPECT_EQ(BikeAt(1).deaths, 1);
    EXPECT_EQ(BikeAt(1).lastKiller, 0);
    EXPECT_EQ(gBikeHits.level[1], kHitLevelKill + static_cast<int>(iFloatInterpolate(15.0f, 1, 100, 5, 40)));

    // Damage that leaves the energy at or above zero kills nobody.
    Put(2, 0.0f, 2000.0f, 0.0f, 15.0f);
    BikeAt(2).damageTakenFrame = 15.0f;
    BikeAt(2).lastAttacker = 0;
    DamageApply(BikeAt(2));
    EXPECT_EQ(BikeAt(2).energy, 0.0f);
    EXPECT_EQ(BikeAt(2).deaths, 0);
    EXPECT_EQ(BikeAt(0).kills, 1);
}

// Shield, Warp and Double Damage on the damage of one frame.
TEST_F(WeaponsTest, UtilitiesOnDamage) {
    struct Case {
        int utility;
        float siphonLevel; // the upgrade's stat for the victim (shield siphon / warp factor)
        float energyAfter;
    } cases[] = {
        {kUtilityNone, 0.0f, 160.0f}, // 200 - 40
        {kShield, 0.0f, 200.0f},      // absorbed
        {kShield, 0.5f, 220.0f},      // absorbed, half of it siphoned in
        {kWarp, 0.8f, 168.0f},        // 200 - 0.8 x 40
        {kWarp, 0.2f, 192.0f},
    };
    for (const Case& c : cases) {
        Put(1, 0.0f, 0.0f);
        BikeRecord& v = BikeAt(1);
        v.utility = c.utility;
        v.utilityActive = c.utility != kUtilityNone;
        if (c.utility == kShield) gUpgradeTables[15].stat[0][1] = c.siphonLevel;
        if (c.utility == kWarp) gUpgradeTables[19].stat[0][1] = c.siphonLevel;
        v.damageTakenFrame = 40.0f;
        v.lastAttacker = 0;
        DamageApply(v);
        EXPECT_FLOAT_EQ(v.energy, c.energyAfter) << "utility " << c.utility << " " << c.siphonLevel;
        EXPECT_TRUE(v.hitThisFrame);
    }

    // Double Damage doubles what leaves the gun and siphons energy from the damage dealt.
    gUpgradeTables[18].stat[0][0] = 0.24f;
    Put(0, 0.0f, 0.0f, 0.0f, 100.0f);
    Put(1, 0.0f, 16.0f);
    BikeAt(0).utility = kDoubleDamage;
    BikeAt(0).utilityActive = 1;
    BikeAt(0).utilityDuration = 300;
    Shoot(0);
    gAIWeaponTuning.burstLength = 1;
    Step();
    EXPECT_EQ(BikeAt(1).damageTakenTotal, 30);
    EXPECT_FLOAT_EQ(BikeAt(0).energy, 100.0f + 0.24f * 30.0f);
    // The computer's damage factor scales it too.
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 16.0f);
    gAIWeaponTuning = {0.25f, 1, 1};
    Shoot(0);
    Step();
    EXPECT_EQ(BikeAt(1).damageTakenTotal, 3); // 15 x 0.25, truncated
}

TEST_F(WeaponsTest, UtilityDurationsWarpAndRespawnShield) {
    // A computer AutoPilot runs for its duration like the player's.
    Put(0, 0.0f, 0.0f);
    BikeAt(0).utility = kAutoPilot;
    Step();
    EXPECT_TRUE(BikeAt(0).utilityActive);
    Step(298);
    EXPECT_TRUE(BikeAt(0).utilityActive);
    Step();
    EXPECT_FALSE(BikeAt(0).utilityActive);
    EXPECT_EQ(BikeAt(0).utility, kUtilityNone);

    // Warp without an earlier primary hit is not activated and stays held.
    Put(0, 0.0f, 0.0f);
    Put(1, 50.0f, 300.0f, 90.0f);
    BikeAt(0).utility = kWarp;
    Step(5);
    EXPECT_FALSE(BikeAt(0).utilityActive);
    EXPECT_EQ(BikeAt(0).utility, kWarp);
    // After a hit it takes the victim's place on its 25th frame, then ends at 120.
    BikeAt(0).lastShotVictim = 1;
    BikeAt(1).speed = 2.5f;
    Step();
    EXPECT_TRUE(BikeAt(0).utilityActive);
    EXPECT_EQ(BikeAt(0).warpTarget, 1);
    Step(23);
    EXPECT_NE(BikeAt(0).location[2], BikeAt(1).location[2]);
    Step();
    EXPECT_FLOAT_EQ(BikeAt(0).location[0], BikeAt(1).location[0]);
    EXPECT_FLOAT_EQ(BikeAt(0).location[2], BikeAt(1).location[2]);
    EXPECT_FLOAT_EQ(BikeAt(0).speed, 2.5f);
    EXPECT_FLOAT_EQ(gAIBikes[0].steer, 0.0f);
    Step(94);
    EXPECT_TRUE(BikeAt(0).utilityActive);
    Step();
    EXPECT_FALSE(BikeAt(0).utilityActive);

    // Shield and Double Damage last their upgrade's frames.
    Put(2, 0.0f, 0.0f);
    BikeAt(2).utility = kShield;
    gUpgradeTables[14].stat[0][2] = 420.0f;
    Step();
    EXPECT_EQ(BikeAt(2).utilityDuration, 420);

    // The respawn's shield: active at once for 180 frames.
    Put(2, 0.0f, 0.0f);
    RespawnShieldGive(BikeAt(2));
    EXPECT_TRUE(BikeAt(2).utilityActive);
    EXPECT_EQ(BikeAt(2).utility, kShield);
    Step(180);
    EXPECT_FALSE(BikeAt(2).utilityActive);
}

TEST_F(WeaponsTest, MissileLocksOnFiresAndHits) {
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 120.0f);
    BikeAt(0).secondary = kFusionMissile;
    Step(45);
    EXPECT_EQ(BikeAt(0).lockCandidate, 1);
    EXPECT_EQ(BikeAt(0).lockFrames, 45);
    EXPECT_FALSE(BikeAt(0).lockComplete);
    EXPECT_FALSE(BikeAt(0).secondaryFired);
    EXPECT_FLOAT_EQ(BikeAt(1).lockIndicator[0], 1.5f);
    Step(45); // the lock time of level 0: 90 frames
    EXPECT_TRUE(BikeAt(0).lockComplete);
    EXPECT_TRUE(BikeAt(1).lockedOn);
    EXPECT_FLOAT_EQ(BikeAt(1).lockIndicator[0], 3.0f);
    Step();
    EXPECT_TRUE(BikeAt(0).secondaryFired);
    EXPECT_EQ(BikeAt(0).netSecondaryEvent, kFusionMissile);
    int frames = 0;
    while (BikeAt(0).secondaryFlying && frames < 360) {
        Step();
        ++frames;
    }
    EXPECT_LT(frames, 120);
    EXPECT_EQ(BikeAt(1).damageTakenTotal, 100);
    EXPECT_EQ(BikeAt(0).secondary, kSecondaryNone);
    EXPECT_EQ(gExplosions[1].flag, 1);
    EXPECT_FLOAT_EQ(gExplosions[1].radius, 40.0f);
    EXPECT_FALSE(BikeAt(1).lockedOn) << "the lock ends with the missile";
}

// The player's missile locks on the computer bike under the crosshair, within the tolerance that
// narrows with distance, and lets it go when it leaves.
TEST_F(WeaponsTest, PlayerLocksOnTheBikeUnderTheCrosshair) {
    if (!gCamera) gCamera = iCameraCreate(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_NE(gCamera, nullptr);
    D3DXVECTOR3 eye(kX, kTop + 2.0f, -12.0f);
    D3DXQUATERNION ahead(0, 0, 0, 1);
    iCameraLocationSet(gCamera, &eye);
    iCameraOrientationSet(gCamera, &ahead);
    gCameraLocation[0] = eye.x;
    gCameraLocation[1] = eye.y;
    gCameraLocation[2] = eye.z;
    Put(3, 0.0f, 0.0f);
    Put(0, 0.0f, 150.0f);
    WeaponsAimPoint(gPlayerBike, true);
    EXPECT_NEAR(gPlayerBike.crosshair[0], 0.0f, 0.05f);
    gPlayerBike.secondary = kFusionMissile;
    Step(10);
    EXPECT_EQ(gPlayerBike.lockCandidate, 0);
    EXPECT_EQ(gPlayerBike.lockFrames, 10);
    EXPECT_FLOAT_EQ(BikeAt(0).lockIndicator[0], 1.5f);
    // 40 to the side at 150 is far outside the tolerance there (1.4 screen units or so).
    Put(0, 40.0f, 150.0f);
    Step(10);
    EXPECT_EQ(gPlayerBike.lockFrames, 0);
    EXPECT_EQ(gPlayerBike.lockCandidate, -1);
    EXPECT_FLOAT_EQ(BikeAt(0).lockIndicator[0], 0.0f);
    // Beyond 400 from the camera nothing locks.
    Put(0, 0.0f, 420.0f);
    Step(5);
    EXPECT_EQ(gPlayerBike.lockCandidate, -1);
    Put(0, 0.0f, 150.0f);
    Step(90);
    EXPECT_TRUE(gPlayerBike.lockComplete);
    EXPECT_TRUE(BikeAt(0).lockedOn);
}

TEST_F(WeaponsTest, LockIsLostOutsideTheConeAndReplacedOnlyEarly) {
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 120.0f);
    BikeAt(0).secondary = kFusionMissile;
    Step(30);
    EXPECT_EQ(BikeAt(0).lockFrames, 30);
    Put(1, 200.0f, 0.0f); // beside the owner: out of the cone
    Step(10);
    EXPECT_EQ(BikeAt(0).lockFrames, 20);
    Step(20);
    EXPECT_EQ(BikeAt(0).lockFrames, 0);
    EXPECT_EQ(BikeAt(0).lockCandidate, -1);

    // Another candidate takes over while the lock is under half its time, not after.
    Put(1, 0.0f, 120.0f);
    Step(20);
    ASSERT_EQ(BikeAt(0).lockCandidate, 1);
    Put(1, 200.0f, 0.0f);
    Put(2, 0.0f, 150.0f);
    Step();
    EXPECT_EQ(BikeAt(0).lockCandidate, 2);
    EXPECT_EQ(BikeAt(0).lockFrames, 1);
    Step(50);
    Put(2, 200.0f, 0.0f);
    Put(1, 0.0f, 150.0f);
    Step();
    EXPECT_EQ(BikeAt(0).lockCandidate, 2) << "past half the lock time the lock holds on";
    EXPECT_EQ(BikeAt(0).lockFrames, 50);
    // A bike already locked by someone else is no candidate.
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 120.0f);
    Put(2, 0.0f, 2000.0f);
    BikeAt(0).secondary = kFusionMissile;
    BikeAt(1).lockedOn = 1;
    Step(5);
    EXPECT_EQ(BikeAt(0).lockCandidate, -1);
}

// Every bike in the blast takes the damage of its own distance from the target, from the missile's
// whole damage: no victim's share becomes the base of the next one's.
TEST_F(WeaponsTest, MissileSplashByEachVictimsOwnDistance) {
    Put(0, 0.0f, -500.0f);
    Put(1, 0.0f, 0.0f);
    Put(2, 10.0f, 0.0f);
    Put(3, 0.0f, 20.0f, 0.0f, 500.0f); // the player
    BikeRecord& m = BikeAt(0);
    m.secondary = kFusionMissile;
    m.secondaryFired = m.secondaryFlying = 1;
    m.lockTarget = m.lockCandidate = 1;
    m.lockComplete = 1;
    m.secondaryDamage = 100.0f;
    m.secondarySpeed = 1.0f;
    m.secondaryLife = kMissileLife;
    m.secondaryLocation[0] = kX;
    m.secondaryLocation[1] = kTop + 3.5f;
    m.secondaryLocation[2] = -3.0f;
    m.secondaryOrientation[3] = 1.0f;
    Step();
    Step(); // the player's frame came first: its share lands now
    EXPECT_EQ(BikeAt(1).damageTakenTotal, 100);
    EXPECT_EQ(BikeAt(2).damageTakenTotal, 80); // 10 of 40: 100 -> 20
    EXPECT_EQ(BikeAt(3).damageTakenTotal, 60); // 20 of 40, from 100 again (not from 80)
    EXPECT_EQ(BikeAt(0).damageTakenTotal, 0);
    EXPECT_EQ(BikeAt(0).damageDealtTotal, 240);
}

TEST_F(WeaponsTest, ShoxWaveHurtsAndSlowsEveryBikeNearItEachFrame) {
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 40.0f);
    Put(2, 15.0f, 40.0f);
    BikeAt(1).speed = 3.0f;
    BikeAt(2).speed = 0.4f; // too slow to be slowed
    BikeAt(0).secondary = kShoxWave;
    Step();
    EXPECT_TRUE(BikeAt(0).secondaryFired);
    Step(120);
    const int hit1 = BikeAt(1).damageTakenTotal, hit2 = BikeAt(2).damageTakenTotal;
    EXPECT_GE(hit1, 6);
    EXPECT_EQ(hit1 % 2, 0);
    EXPECT_GE(hit2, 2);
    EXPECT_NEAR(BikeAt(1).speed, 3.0f - 0.02f * hit1 / 2, 1e-4f);
    EXPECT_FLOAT_EQ(BikeAt(2).speed, 0.4f);
    EXPECT_EQ(BikeAt(0).damageTakenTotal, 0);
}

TEST_F(WeaponsTest, EmBurstChargesToFullAndHurtsWithinItsRadius) {
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 50.0f);
    Put(2, 0.0f, 70.0f);
    BikeAt(1).speed = 4.0f;
    BikeAt(0).secondary = kEMBurst;
    Step(179);
    EXPECT_EQ(BikeAt(0).chargeFrames, 179);
    EXPECT_TRUE(BikeAt(0).charging);
    EXPECT_EQ(BikeAt(0).netSecondaryEvent, -1);
    EXPECT_FALSE(BikeAt(0).secondaryFired);
    Step(); // full: fires at once
    EXPECT_TRUE(BikeAt(0).secondaryFired);
    Step(50);
    EXPECT_FALSE(BikeAt(0).secondaryFlying);
    EXPECT_EQ(BikeAt(1).damageTakenTotal, 2 * kEMLife); // 2 a frame at full charge, 45 frames
    EXPECT_NEAR(BikeAt(1).speed, 4.0f - 0.05f * kEMLife, 1e-3f);
    EXPECT_EQ(BikeAt(2).damageTakenTotal, 0);
}

TEST_F(WeaponsTest, LancerRailHitsOnConsecutiveFramesWithoutEnding) {
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 100.0f);
    BikeAt(0).secondary = kLancerRail;
    Step(60); // full charge in 60 frames: fires at once
    ASSERT_TRUE(BikeAt(0).secondaryFired);
    int hitFrames = 0;
    for (int f = 0; f < 30; ++f) {
        Step();
        hitFrames += BikeAt(1).hitThisFrame;
    }
    EXPECT_GE(hitFrames, 2);
    EXPECT_EQ(BikeAt(1).damageTakenTotal, 65 * hitFrames); // full charge: the high damage
}

// A network bike's charge and fire arrive as events; a partial charge fires at its own damage.
TEST_F(WeaponsTest, NetworkChargeEventsAndRangeChecks) {
    Put(0, 0.0f, 0.0f);
    Put(1, 0.0f, 50.0f);
    AIBikeRecord& n = gAIBikes[0];
    n.controlMode = kBikeNetPlayer;
    n.netSecondaryEvent = -1;
    Step(90);
    EXPECT_EQ(n.chargeFrames, 90);
    n.netSecondaryEvent = kEMBurst;
    Step();
    n.netSecondaryEvent = -2;
    EXPECT_TRUE(n.secondaryFired);
    EXPECT_FLOAT_EQ(n.secondaryDamage, 1.5f); // half way from 1 to 2

    // Out-of-range values from a peer pick no bike, weapon or utility.
    struct Map {
        int received, self, expected;
    } maps[] = {{2, 0, 2}, {3, 0, 3}, {0, 0, -1}, {4, 0, -1}, {-1, 0, -1}, {-7, 0, -1}, {1 << 30, 0, -1}};
    for (const Map& m : maps)
        EXPECT_EQ(NetLockTargetMap(m.received, m.self), m.expected) << m.received;
    Put(0, 0.0f, 0.0f);
    n.controlMode = kBikeNetPlayer;
    gNetClientState = 2;
    n.netLockTarget = 1000;
    n.netSecondaryEvent = 77;
    n.netUtility = -5;
    NetBikeFrame(0);
    EXPECT_EQ(n.netLockTarget, 0);
    EXPECT_EQ(n.netSecondaryEvent, -2);
    EXPECT_EQ(n.netUtility, kUtilityNone);
    n.netLockTarget = 0; // itself
    n.netSecondaryEvent = kFusionMissile;
    Step();
    EXPECT_EQ(n.lockTarget, -1);
    EXPECT_EQ(n.secondary, kFusionMissile);
    gNetClientState = 0;
}

// The weapon meshes follow the records: a flying shot's instance sits on the shot in its owner's
// colour, a flying missile shows, an explosion swells for its frames and then ends.
TEST_F(WeaponsTest, WeaponVisualsFollowTheRecords) {
    gWeaponPickupsEnabled = 0;
    WeaponVisualsCreate();
    EXPECT_FALSE(gWeaponVisuals.created) << "a mode without weapons has no weapon meshes";
    gWeaponPickupsEnabled = 1;
    WeaponVisualsCreate();
    WeaponVisualsRecord& w = gWeaponVisuals;
    ASSERT_TRUE(w.shots && w.missiles && w.explosions && w.shoxWaves && w.rails && w.emBursts && w.warps &&
                w.lockMarkers);
    Put(1, 0.0f, 0.0f);
    BikeRecord& b = BikeAt(1);
    b.colourTarget[0] = 0.25f;
    b.colourTarget[1] = 0.5f;
    b.colourTarget[2] = 1.0f;
    b.shotFlying[2] = b.shotUsed[2] = 1;
    b.shotLocation[2][0] = kX + 1.0f;
    b.shotLocation[2][1] = kTop + 2.5f;
    b.shotLocation[2][2] = 33.0f;
    b.secondary = kFusionMissile;
    b.secondaryFlying = b.secondaryFired = 1;
    gExplosions[2] = {1, 0.0f, 60.0f, {1, 0, 0}};
    WeaponVisualsUpdate();
    const int shot = kShotSlots * 1 + 2;
    EXPECT_TRUE(iMeshImposterIsShown(w.shots, shot));
    EXPECT_FALSE(iMeshImposterIsShown(w.shots, shot + 1));
    D3DXVECTOR3 at, rgb;
    iMeshImposterLocation(w.shots, shot, &at);
    EXPECT_FLOAT_EQ(at.z, 33.0f);
    iMeshImposterColor(w.shots, shot, &rgb);
    EXPECT_FLOAT_EQ(rgb.y, 0.5f);
    EXPECT_TRUE(iMeshImposterIsShown(w.missiles, 1));
    EXPECT_FALSE(iMeshImposterIsShown(w.missiles, 0));
    EXPECT_TRUE(iMeshImposterIsShown(w.explosions, 2));
    b.shotFlying[2] = 0;
    b.secondaryFlying = 0;
    for (int f = 1; f < kExplosionFrames; ++f)
        WeaponVisualsUpdate();
    EXPECT_FALSE(iMeshImposterIsShown(w.shots, shot));
    EXPECT_FALSE(iMeshImposterIsShown(w.missiles, 1));
    EXPECT_EQ(gExplosions[2].flag, 0);
    WeaponVisualsUpdate();
    EXPECT_FALSE(iMeshImposterIsShown(w.explosions, 2));
    WeaponVisualsDestroy();
    EXPECT_EQ(w.shots, nullptr);
    EXPECT_EQ(w.lockMarkers, nullptr);
    EXPECT_FALSE(w.created);
}

// Weapon and utility spots: the first qualifying bike in index order takes the spot and its slot is
// filled, the spot's instance hides, and 17 frames later it shows and can be taken again.
TEST_F(WeaponsTest, WeaponAndUtilitySpotsTakenHiddenAndBack) {
    struct Case {
        PickupSet* set;
        MD5MESH** mesh;
        const char* file;
        void (*reset)();
        void (*update)();
        bool weapon;
    } cases[] = {
        {&gWeaponPickups, &gWeaponPickupMesh, "drovane_res\\md5mesh\\pickups\\weapon.md5mesh",
         WeaponPickupsReset, WeaponPickupsUpdate, true},
        {&gUtilityPickups, &gUtilityPickupMesh, "drovane_res\\md5mesh\\pickups\\utility.md5mesh",
         UtilityPickupsReset, UtilityPickupsUpdate, false},
    };
    for (const Case& c : cases) {
        MD5MESH* mesh = iMeshCreate(const_cast<char*>(c.file), 1.0f);
        ASSERT_NE(mesh, nullptr) << c.file;
        iMeshImpostersCreate(mesh, 10);
        *c.mesh = mesh;
        c.reset();
        PickupSet& set = *c.set;
        set.position[0][0] = kX;
        set.position[0][1] = kTop + 2.0f;
        set.position[0][2] = 0.0f;
        c.update(); // switched on: every spot available, nothing taken yet
        ASSERT_EQ(set.available[0], 1);
        // Bike 0 already holds one and drives through; bike 1 takes it; the player (last) gets nothing.
        Put(0, 0.0f, 0.0f);
        Put(1, 3.0f, 0.0f);
        Put(3, -3.0f, 0.0f);
        gGameMode = kDMArena; // every utility kind reaches a computer bike here but AutoPilot
        if (c.weapon)
            BikeAt(0).secondary = kShoxWave;
        else
            BikeAt(0).utility = kShield;
        c.update();
        EXPECT_EQ(set.available[0], 0);
        EXPECT_FALSE(iMeshImposterIsShown(mesh, 0));
        if (c.weapon) {
            EXPECT_EQ(BikeAt(0).secondary, kShoxWave);
            EXPECT_GE(BikeAt(1).secondary, kFusionMissile);
            EXPECT_LE(BikeAt(1).secondary, kLancerRail);
            EXPECT_EQ(BikeAt(3).secondary, kSecondaryNone);
        } else {
            EXPECT_EQ(BikeAt(0).utility, kShield);
            EXPECT_GE(BikeAt(1).utility, kShield);
            EXPECT_LE(BikeAt(1).utility, kWarp);
            EXPECT_NE(BikeAt(1).utility, kAutoPilot);
            EXPECT_EQ(BikeAt(3).utility, kUtilityNone);
        }
        // Everybody leaves; the spot is back 17 frames after it was taken.
        for (int b : {0, 1, 3})
            Put(b, 0.0f, 1000.0f + 100.0f * b);
        int frames = 1;
        while (!set.available[0] && frames < 100) {
            c.update();
            EXPECT_FALSE(iMeshImposterIsShown(mesh, 0));
            ++frames;
        }
        EXPECT_EQ(frames, kPickupRespawnFrames + 1);
        c.update();
        EXPECT_TRUE(iMeshImposterIsShown(mesh, 0));
        Put(3, 0.0f, 0.0f);
        c.update();
        EXPECT_EQ(set.available[0], 0) << "the player takes it now";
        EXPECT_NE(c.weapon ? BikeAt(3).secondary : BikeAt(3).utility, -1);
        iMeshDestroy(mesh);
        *c.mesh = nullptr;
        gGameMode = kWeaponRace;
    }
}

} // namespace
} // namespace drovane_test
