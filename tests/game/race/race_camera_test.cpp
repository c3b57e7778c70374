// The race camera's chase presets, look-back, orbit and spectate bounds, on the player's bike
// standing at the origin.
#include "game/race/race_fixture.h"
#include "race/game_input.h"
#include "race/race_camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace drovane;
using drovane_test::RaceFixture;

// Checks the race camera by setting its state and the pad flags by hand, running whole camera
// frames and reading the state back. Neither the race rules nor bike movement run in between, so
// the bikes and the race phase stay as each test put them. With the player's bike at the origin
// and yaw 0, a camera location reads directly as its offset from the bike, with +z ahead.
class RaceCamera : public RaceFixture {
  protected:
    void SetUp() override {
        RaceFixture::SetUp();
        Load(1, kPureRace, 3);
        Racing();
        // The player's index is gAICount, here 3; this replaces the grid slot that Load gave the
        // bike.
        Place(gAICount, RaceVec{0, 0, 0});
        CameraStateReset();
    }
    void TearDown() override {
        // These flags are globals that outlive the fixture, so a press left set would reach the
        // next test.
        gPadYClick = 0;
        gPadRightShoulderDown = 0;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            SpectateUpdate();
            CameraUpdate();
        }
    }
};

TEST_F(RaceCamera, PresetKeyStepsThroughTheChaseOrbitAndFreeCameras) {
    EXPECT_EQ(gCameraState.preset, 0);
    // Preset 4 is skipped and 6 wraps to 0; the seventh press shows that stepping goes on after
    // the wrap.
    const int want[] = {1, 2, 3, 5, 6, 0, 1};
    for (int expected : want) {
        gPadYClick = 1;
        Frames(1);
        gPadYClick = 0;
        EXPECT_EQ(gCameraState.preset, expected);
    }
    // The free camera eases its field of view to 50.
    gCameraState.preset = 6;
    Frames(400);
    EXPECT_NEAR(gCameraState.fov, 50.0f, 0.1f);
    // Locked input (chat typing) keeps the preset.
    gCameraState.preset = 0;
    gInputLocked = 1;
    gPadYClick = 1;
    Frames(1);
    EXPECT_EQ(gCameraState.preset, 0);
    // TearDown does not clear this lock; a failed EXPECT does not end the test, so this line still
    // runs.
    gInputLocked = 0;
}

TEST_F(RaceCamera, InternalPresetSitsAheadOfTheBikeCentre) {
    gCameraState.preset = 3;
    // Enough frames for the easing to settle within the tolerances.
    Frames(300);
    EXPECT_NEAR(gCameraState.offset.y, 2.6f, 1e-3f);
    EXPECT_NEAR(gCameraState.offset.z, 1.44f, 1e-3f);
    EXPECT_NEAR(gCameraState.location.y, 2.6f, 1e-3f);
    EXPECT_NEAR(gCameraState.location.z, 1.44f, 1e-3f);
    EXPECT_NEAR(gCameraState.fov, 55.0f, 0.1f);
    // The default preset: behind and above.
    gCameraState.preset = 0;
    Frames(300);
    EXPECT_NEAR(gCameraState.location.y, 5.65f, 1e-2f);
    EXPECT_NEAR(gCameraState.location.z, -15.7f, 1e-2f);
}

TEST_F(RaceCamera, LookBackShowsTheFrontWideThenEasesBack) {
    Frames(100);
    gPadRightShoulderDown = 1;
    Frames(1);
    // Exact after a single frame: looking back jumps to 90 without easing.
    EXPECT_EQ(gCameraState.fov, 90.0f);
    EXPECT_NEAR(gCameraState.location.z, 12.0f, 1e-3f);
    EXPECT_NEAR(gCameraState.location.y, 5.0f, 1e-3f);
    gPadRightShoulderDown = 0;
    Frames(1);
    EXPECT_LT(gCameraState.fov, 90.0f);
    EXPECT_GT(gCameraState.fov, 60.0f);
    EXPECT_LT(gCameraState.location.z, 12.0f);
}

TEST_F(RaceCamera, OrbitAngleWrapsAtAFullTurn) {
    gCameraState.preset = 5;
    // Just under a full turn (about 6.28319), so a tiny step crosses it.
    gCameraState.orbitAngle = 6.2830f;
    Frames(2);
    EXPECT_GE(gCameraState.orbitAngle, 0.0f);
    EXPECT_LT(gCameraState.orbitAngle, 0.01f);
}

TEST_F(RaceCamera, SpectatedBikeOutsideTheFieldFollowsThePlayer) {
    // With this bike at x = 100 and the player at 0, x alone tells which one is followed.
    Place(0, RaceVec{100, 0, 0});
    gCameraState.spectating = 1;
    gCameraState.spectatedBike = 0;
    Frames(1);
    EXPECT_EQ(gCameraState.followLocation.x, 100.0f);
    gCameraState.spectatedBike = 45; // past the 39 computer bikes
    Frames(1);
    EXPECT_EQ(gCameraState.followLocation.x, 0.0f);
    // Before the start there is nothing to spectate.
    gRacePhase = kRaceBeforeStart;
    gCameraState.spectatedBike = 0;
    Frames(1);
    EXPECT_EQ(gCameraState.spectating, 0);
}

} // namespace
