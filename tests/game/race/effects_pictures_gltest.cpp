// Pictures on llvmpipe: the showroom under the menu track, with the player's bike and the primary
// weapon's display standing on the mirror floor, from the menu's showroom camera; and a Weapon Race
// on Silence five seconds in with every bike's hit burst and weapon flash going off in front of the
// chase camera. Saved as build/pictures/showroom.png and race_silence_particles.png.
#include "KestraneEngine2.h"
#include "game/race/game_fixture.h"
#include "presentation/bike_particles.h"
#include "presentation/showroom.h"
#include "race/bike_movement.h"
#include "race/engine_lock.h"
#include "race/race_camera.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/weapons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace drovane;

class EffectsPictures : public drovane_test::GamePictureTest {
  protected:
    static void Save(const char* name) { GamePictureTest::Save(PictureFolder() / name); }
};

TEST_F(EffectsPictures, Showroom) {
#ifdef DROVANE_SANITIZED
    GTEST_SKIP() << "menu frames with 30 bikes on llvmpipe are slow under the sanitizers; the release build draws them";
#endif
    ToMenu();
    ASSERT_TRUE(Frames(2));
    {
        std::lock_guard<EngineLock> engine(gEngineLock);
        ShowroomCreate();
        // As the Upgrades screen shows the primary weapon: at its display point, three-quarters scale.
        if (MD5MESH* primary = gShowroomDisplayMeshes[kShowroomPrimary]) {
            D3DXVECTOR3 at(0.0f, -4998.0f, 6.4f), scale(0.75f, 0.75f, 0.75f);
            iMeshLocationSet(primary, &at, true);
            iMeshScaleSet(primary, &scale, true);
            iMeshShow(primary, true);
        }
    }
    // The camera cuts to the showroom's first shot rather than easing down from the menu track.
    ASSERT_TRUE(Frames(1));
    gCameraState.firstFrame = 1;
    gCameraState.shotIndex[kShotsShowroom] = 0;
    ASSERT_TRUE(Frames(60));
    Save("showroom.png");
    std::lock_guard<EngineLock> engine(gEngineLock);
    ShowroomDestroy();
}

TEST_F(EffectsPictures, WeaponRaceWithParticles) {
#ifdef DROVANE_SANITIZED
    GTEST_SKIP() << "40-bike frames on llvmpipe take minutes under the sanitizers; the release build draws them";
#endif
    RaceEnter(kWeaponRace, 2);
    IntroSkip();
    ASSERT_TRUE(Frames(300));
    ASSERT_EQ(gRacePhase, kRaceRacing);
    // Every bike takes a heavy hit and fires, frame after frame, for a third of a second.
    for (int f = 0; f < 20; ++f) {
        for (int i = 0; i <= gAICount; ++i) {
            BikeRecord& b = BikeAt(i);
            gBikeHits.flag[i] = 1;
            gBikeHits.level[i] = 40;
            b.secondaryFired = 1;
            b.secondaryAge = 1;
        }
        ASSERT_TRUE(Frames(1));
    }
    for (int i = 0; i <= gAICount; ++i) {
        BikeRecord& b = BikeAt(i);
        b.secondaryFired = 0;
        b.secondaryAge = 0;
    }
    Save("race_silence_particles.png");
    gPlayerAutopilot = 0;
}

} // namespace
