// Pictures of a weapon fight on llvmpipe, from the race camera behind the player's bike: Annihilation
// on Zezev with the weapons brought online at the start and every computer bike given a Fusion
// Missile or a Shox Wave, first with the pack's shots in the air, then at the first missile
// explosion on screen within 300 of the camera. Saved as build/pictures/weapons_shots.png and
// weapons_explosion.png.
#include "KestraneEngine2.h"
#include "game/race/game_fixture.h"
#include "race/bike_movement.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/weapons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using namespace drovane;

class WeaponsPictures : public drovane_test::GamePictureTest {
  protected:
    static int ShotsFlying() {
        int n = 0;
        for (int b = 0; b <= gAICount; ++b)
            for (int s = 0; s < kShotSlots; ++s)
                n += BikeAt(b).shotFlying[s];
        return n;
    }
    // An explosion running within reach of the camera.
    static bool ExplosionInView() {
        for (int b = 0; b <= gAICount; ++b) {
            if (!gExplosions[b].flag || gExplosions[b].timer < 4.0f) continue;
            const float* p = BikeAt(b).bodyLocation;
            const float dx = p[0] - gCameraLocation[0], dy = p[1] - gCameraLocation[1],
                        dz = p[2] - gCameraLocation[2];
            D3DXVECTOR3 at(p[0], p[1], p[2]);
            D3DXVECTOR2 screen;
            if (dx * dx + dy * dy + dz * dz < 300.0f * 300.0f && i3DLocationToScreen(&screen, &at, gCamera) &&
                std::fabs(screen.x) < 14.0f && std::fabs(screen.y) < 10.0f)
                return true;
        }
        return false;
    }
};

TEST_F(WeaponsPictures, ShotsThenAnExplosion) {
#ifdef DROVANE_SANITIZED
    GTEST_SKIP()
        << "minutes of 40-bike frames on llvmpipe under the sanitizers; the release build draws them";
#endif
    const std::filesystem::path folder = PictureFolder();
    RaceEnter(kAnnihilation, 1);
    IntroSkip(5);
    ASSERT_TRUE(Frames(10));
    ASSERT_EQ(gRacePhase, kRaceRacing);
    gWeaponsDelay.counter = gWeaponsDelay.limit;
    for (int b = 0; b < gAICount; ++b) {
        BikeAt(b).secondary = b % 3 == 0 ? kShoxWave : kFusionMissile;
        BikeAt(b).aiFireRoll = 1; // the whole pack fires its first burst
    }
    // The camera follows the player's bike: a shield keeps it in the fight.
    const auto frame = [] {
        gPlayerBike.utility = kShield;
        gPlayerBike.utilityActive = 1;
        gPlayerBike.utilityFrames = 0;
        return Frames(1);
    };
    int frames = 0;
    while (ShotsFlying() < 6 && frames < 240) {
        ASSERT_TRUE(frame());
        ++frames;
    }
    EXPECT_GE(ShotsFlying(), 6);
    Save(folder / "weapons_shots.png");
    frames = 0;
    while (!ExplosionInView() && frames < 600) {
        ASSERT_TRUE(frame());
        ++frames;
    }
    EXPECT_TRUE(ExplosionInView()) << "no explosion near the camera in " << frames << " frames";
    Save(folder / "weapons_explosion.png");
    gPlayerAutopilot = 0;
}

} // namespace
