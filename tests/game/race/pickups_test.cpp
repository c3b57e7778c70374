// The start grid and the pickup sets: collection order, qualification, respawn and the utility
// kinds by mode.
#include "KestraneEngine2.h"
#include "game/race/race_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace drovane;
using drovane_test::RaceFixture;

class Pickups : public RaceFixture {
  protected:
    // Weapon Race on track 1 with the sets switched on and every bike far from every spot.
    void Ready() {
        Load(1, kWeaponRace, 3);
        Racing();
        // The bound is inclusive because bike 0 comes on top of the gAICount others. All are
        // parked before the first updates below, so no spot is taken before a test places a bike
        // on it.
        for (int b = 0; b <= gAICount; ++b)
            Place(b, RaceVec{0, -3000, 0});
        gWeaponsOnline = 1;
        WeaponPickupsUpdate();
        UtilityPickupsUpdate();
        EnergyPickupsUpdate();
    }
    // Puts a bike at a spot's own position, moved only along x, so dx is also its distance from
    // the spot.
    static void At(int bike, const PickupSet& set, int spot, float dx = 0) {
        const float p[3] = {set.position[spot][0] + dx, set.position[spot][1], set.position[spot][2]};
        Place(bike, p);
    }
};

TEST_F(Pickups, GridSlotsAndOrientationForBothDirections) {
    for (int reverse = 0; reverse < 2; ++reverse) {
        gTrackReverse = reverse;
        StartGridSetUp();
        // The grid is mirrored through z = 0 for the reverse direction: the first slot moves from
        // -10 to 10 and the last from -218 to 218.
        const float sign = reverse ? 1.0f : -1.0f;
        EXPECT_EQ(gStartGrid[0][2], sign * 10.0f);
        EXPECT_EQ(gStartGrid[39][2], sign * 218.0f);
        EXPECT_EQ(gStartGrid[4][0], 0.0f);
        D3DXQUATERNION q(gStartGridOrientation);
        D3DXVECTOR3 euler;
        iQuaternionToEulerAngles(&q, &euler);
        // The absolute value is used because 180 and -180 degrees are the same heading.
        EXPECT_NEAR(std::fabs(euler.y), reverse ? 180.0f : 0.0f, 1e-3f);
    }
    // The grid has 40 slots, 0 to 39; a client index outside them gets -1.
    EXPECT_EQ(StartGridClientSlot(39), 39);
    EXPECT_EQ(StartGridClientSlot(40), -1);
    EXPECT_EQ(StartGridClientSlot(-1), -1);
}

TEST_F(Pickups, WeaponSpotGoesToTheFirstBikeWithoutASecondary) {
    Ready();
    ASSERT_EQ(gWeaponPickups.available[0], 1);
    // Three bikes share the spot, each testing one rule: bike 0 already holds a secondary, bike 1
    // is within reach but destroyed, so bike 2 gets the weapon. The kind is checked only as a
    // range.
    BikeAt(0).secondary = kLancerRail;
    At(0, gWeaponPickups, 0);
    At(1, gWeaponPickups, 0, 8.9f);
    At(2, gWeaponPickups, 0, -5.0f);
    BikeAt(1).alive = 0; // destroyed bikes take nothing
    WeaponPickupsUpdate();
    EXPECT_EQ(BikeAt(0).secondary, kLancerRail);
    EXPECT_EQ(BikeAt(1).secondary, kSecondaryNone);
    EXPECT_GE(BikeAt(2).secondary, kFusionMissile);
    EXPECT_LE(BikeAt(2).secondary, kLancerRail);
    EXPECT_EQ(gWeaponPickups.available[0], 0);
    // Out of reach by a little: nothing.
    At(3, gWeaponPickups, 1, 9.01f);
    WeaponPickupsUpdate();
    EXPECT_EQ(BikeAt(3).secondary, kSecondaryNone);
}

TEST_F(Pickups, EnergySpotNeedsEnergyBelowTheMaximumAndMayOvershoot) {
    Ready();
    BikeRecord& full = BikeAt(0);
    BikeRecord& low = BikeAt(1);
    const float max = BikeMaxEnergy(low.statIndex), add = BikeEnergyPickup(low.statIndex);
    full.energy = BikeMaxEnergy(full.statIndex);
    // One unit below the maximum is enough to qualify, and the whole amount is then added with no
    // cap, so the energy may end at max - 1 + add.
    low.energy = max - 1.0f;
    At(0, gEnergyPickups, 0);
    EnergyPickupsUpdate();
    EXPECT_EQ(gEnergyPickups.available[0], 1); // a full bike does not use it up
    At(1, gEnergyPickups, 0);
    EnergyPickupsUpdate();
    EXPECT_EQ(gEnergyPickups.available[0], 0);
    EXPECT_FLOAT_EQ(low.energy, max - 1.0f + add);
    EXPECT_EQ(low.padRecharge, 1);
    EXPECT_EQ(low.padFrames, 0);
    EXPECT_EQ(full.energy, BikeMaxEnergy(full.statIndex));
}

TEST_F(Pickups, ACollectedSpotIsGoneForSeventeenFrames) {
    Ready();
    BikeAt(1).energy = 1.0f;
    At(1, gEnergyPickups, 2);
    EnergyPickupsUpdate();
    ASSERT_EQ(gEnergyPickups.available[2], 0);
    // The bike leaves first, or it could take the spot again as it returns and hide the respawn.
    // The limit of 100 ends the loop if the spot never comes back.
    Place(1, RaceVec{0, -3000, 0});
    int frames = 0;
    while (!gEnergyPickups.available[2] && frames < 100) {
        EnergyPickupsUpdate();
        ++frames;
    }
    EXPECT_EQ(frames, kPickupRespawnFrames);
}

TEST_F(Pickups, UtilityKindsByModeAndDriver) {
    struct Case {
        int roll, mode;
        bool player;
        int want;
    };
    // In the arena mode both the warp and the autopilot roll end as warp. In the other modes shown
    // no one gets warp: the player receives the autopilot instead and a computer bike receives
    // nothing.
    const Case cases[] = {
        {kShield, kWeaponRace, false, kShield},
        {kDoubleDamage, kWeaponRace, false, kDoubleDamage},
        {kAutoPilot, kWeaponRace, true, kAutoPilot},
        {kAutoPilot, kWeaponRace, false, kUtilityNone},
        {kWarp, kWeaponRace, true, kAutoPilot},
        {kWarp, kAnnihilation, false, kUtilityNone},
        {kWarp, kDMArena, true, kWarp},
        {kAutoPilot, kDMArena, false, kWarp},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UtilityFromRoll(c.roll, c.player, c.mode), c.want) << c.roll << " mode " << c.mode;
    // The spot is used up even when a computer bike is left with nothing.
    Ready();
    // The kind is rolled at random, so only what holds for every roll is checked: the spot is used
    // up and Weapon Race never gives warp.
    At(0, gUtilityPickups, 0);
    UtilityPickupsUpdate();
    EXPECT_EQ(gUtilityPickups.available[0], 0);
    EXPECT_NE(BikeAt(0).utility, kWarp);
}

TEST_F(Pickups, SpotsWithoutTrackPositionsStayBelowTheWorld) {
    Ready();
    EXPECT_EQ(gUtilityPickups.count, kUtilitySpots);
    // Track 1 fills only the first three utility spots. The others still count in the set but lie
    // at y = -5000, where no bike on the track reaches them.
    for (int i = 3; i < kUtilitySpots; ++i)
        EXPECT_EQ(gUtilityPickups.position[i][1], -5000.0f);
    // No floor in this race: the spots keep their table positions.
    EXPECT_EQ(gWeaponPickups.position[0][0], -120.0f);
    // 159.3 has no exact float form, so this height is compared with a tolerance, while -120 above
    // can be compared exactly.
    EXPECT_FLOAT_EQ(gWeaponPickups.position[0][1], 159.3f);
}

} // namespace
