// The race tables against values read off the race rules, and the spot ray directions against
// the engine's own Euler conversion.
#include "race/race_tables.h"

#include "ke2_maths.h"

#include <gtest/gtest.h>

using namespace drovane;

TEST(RaceTables, LapCountsByTrackAndClass) {
    // Each row is the track followed by its laps for classes 0 to 3, hence the c + 1: track 2 in
    // class 3 reads row[4], 10 laps.
    const int expected[][5] = {{1, 3, 4, 5, 6}, {2, 5, 6, 8, 10}, {3, 2, 3, 4, 5}};
    for (const auto& row : expected)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(RaceLapCount(row[0], c), row[c + 1]) << "track " << row[0] << " class " << c;
    // Tracks 0 and 10 and class 4 lie outside the table above, and each gets the same fallback
    // instead of a lap count.
    EXPECT_EQ(RaceLapCount(0, 0), 808);
    EXPECT_EQ(RaceLapCount(10, 3), 808);
    EXPECT_EQ(RaceLapCount(1, 4), 808);
}

TEST(RaceTables, CheckpointsInBothDirectionsKeepTheirRadii) {
    // The count includes the closing entry, so track 1 has 18 distinct points and its last valid
    // index is 18.
    EXPECT_EQ(CheckpointCount(1), 19);
    EXPECT_EQ(CheckpointCount(2), 17);
    EXPECT_EQ(CheckpointCount(3), 18);
    EXPECT_EQ(CheckpointCount(0), 0);
    EXPECT_EQ(CheckpointCount(10), 0);
    // Forward: the closing entry repeats the first.
    EXPECT_FLOAT_EQ(CheckpointAt(1, false, 18).at.z, 280.0f);
    // Neighbouring entries with different radii, so that a reversal off by one entry, or one that
    // moves the points but not their radii, shows below.
    EXPECT_FLOAT_EQ(CheckpointAt(1, false, 12).radius, 150.0f);
    EXPECT_FLOAT_EQ(CheckpointAt(1, false, 13).radius, 125.0f);
    // Reversed: from the last point back to the first, then the last again.
    EXPECT_FLOAT_EQ(CheckpointAt(1, true, 0).at.z, -401.3f);
    EXPECT_FLOAT_EQ(CheckpointAt(1, true, 1).at.x, 230.0f);
    // On track 1, reversed entry i is forward entry 17 - i for i up to 17: 4 takes forward 13
    // (125) and 5 takes forward 12 (150).
    EXPECT_FLOAT_EQ(CheckpointAt(1, true, 4).radius, 125.0f);
    EXPECT_FLOAT_EQ(CheckpointAt(1, true, 5).radius, 150.0f);
    EXPECT_FLOAT_EQ(CheckpointAt(1, true, 17).at.y, 10.0f);
    EXPECT_FLOAT_EQ(CheckpointAt(1, true, 18).at.z, -401.3f);
    EXPECT_FLOAT_EQ(CheckpointAt(2, false, 15).at.z, -281.2f);
    EXPECT_FLOAT_EQ(CheckpointAt(3, false, 9).at.y, 973.4f);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(CheckpointAt(2, false, i).at.x, 0.0f);
}

TEST(RaceTables, StartBoxAndGrid) {
    // The limits belong to the box: two opposite corners, exactly on all three bounds, are inside.
    EXPECT_TRUE(InStartBox({60, -15, 5}));
    EXPECT_TRUE(InStartBox({-60, 15, -5}));
    // Only one axis is out here, by 0.01, so that axis alone must reject the point.
    EXPECT_FALSE(InStartBox({60.01f, 0, 0}));
    EXPECT_FALSE(InStartBox({0, 0, -5.01f}));
    const struct {
        int slot;
        // Slots fill rows of three at x 15, 0, -15; z falls by 4 for each slot in a row and by 16
        // for each row. Slot 39 opens row 13: -10 - 13 * 16 = -218.
        RaceVec forward;
    } cases[] = {
        {0, {15, 2, -10}}, {1, {0, 2, -14}}, {2, {-15, 2, -18}}, {3, {15, 2, -26}}, {39, {15, 2, -218}}};
    for (const auto& c : cases) {
        const RaceVec f = StartGridSlot(c.slot, false), r = StartGridSlot(c.slot, true);
        EXPECT_EQ(f.x, c.forward.x) << c.slot;
        EXPECT_EQ(f.y, 2.0f) << c.slot;
        EXPECT_EQ(f.z, c.forward.z) << c.slot;
        // The reversed grid mirrors z, and its bikes are turned by 180 degrees to match.
        EXPECT_EQ(r.z, -c.forward.z) << c.slot;
    }
    // Last slot of row 9: -10 - 9 * 16 - 2 * 4 = -162.
    EXPECT_EQ(StartGridSlot(29, false).z, -162.0f);
    EXPECT_EQ(StartGridYaw(true), 180.0f);
}

TEST(RaceTables, PickupSpotsAndTheirRays) {
    EXPECT_EQ(TrackPickupSpots(0, PickupKind::Weapon).size, 0u);
    EXPECT_EQ(TrackPickupSpots(3, PickupKind::Utility).size, 3u);
    EXPECT_FLOAT_EQ(TrackPickupSpots(1, PickupKind::Weapon)[9].at.y, 278.6f);
    EXPECT_FLOAT_EQ(TrackPickupSpots(2, PickupKind::Energy)[9].at.x, 20.0f);
    EXPECT_FLOAT_EQ(TrackPickupSpots(10, PickupKind::Utility)[1].euler.x, -90.0f);
    EXPECT_FLOAT_EQ(TrackPickupSpots(3, PickupKind::Energy)[7].euler.x, 90.0f);
    // Every Euler angle of the tables, through the engine's conversion.
    for (int track : {1, 2, 3, 10})
        for (PickupKind kind : {PickupKind::Weapon, PickupKind::Energy, PickupKind::Utility})
            for (const PickupSpot& s : TrackPickupSpots(track, kind)) {
                // The ray of an unrotated spot is +z, so turning that vector by the spot's angles
                // gives the direction to expect.
                D3DXVECTOR3 forward(0, 0, 1), engine;
                D3DXQUATERNION q;
                iQuaternionFromEulerAngles(&q, s.euler.x, s.euler.y, s.euler.z);
                iVectorRotate(&engine, &forward, &q);
                const RaceVec d = SpotRayDirection(s);
                EXPECT_NEAR(d.x, engine.x, 1e-5f);
                EXPECT_NEAR(d.y, engine.y, 1e-5f);
                EXPECT_NEAR(d.z, engine.z, 1e-5f);
            }
    // The named cases: identity along +z, [90, 0, 0] down, [0, 90, 0] along +x.
    EXPECT_NEAR(SpotRayDirection({{0, 0, 0}, {90, 0, 0}}).y, -1.0f, 1e-6f);
    // A negative x angle points the ray up, as for the track 10 utility spot at -90 above.
    EXPECT_NEAR(SpotRayDirection({{0, 0, 0}, {-90, 0, 0}}).y, 1.0f, 1e-6f);
    EXPECT_NEAR(SpotRayDirection({{0, 0, 0}, {0, 90, 0}}).x, 1.0f, 1e-6f);
    EXPECT_NEAR(SpotRayDirection({{0, 0, 0}, {0, -180, 0}}).z, -1.0f, 1e-6f);
}
