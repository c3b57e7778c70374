// The motion controllers on the simulated base: buttons, triggers, sticks, poses, speed and the
// missing-device paths.
#include "input_fixture.h"
#include "ke2_input.h"
#include "sixense/sixense.h"
#include "win32/message_box.h"

#include <vector>

namespace {

using ke2test::InputTest;

// A zeroed record would hold an all-zero matrix, which is no rotation at all. Setting the diagonal
// to 1 gives a hand at rest: identity orientation, at the origin, nothing pressed. Tests then
// change just the fields they are about.
sixenseControllerData Still() {
    sixenseControllerData c{};
    c.rot_mat[0][0] = c.rot_mat[1][1] = c.rot_mat[2][2] = 1.0f;
    return c;
}

class SixenseTest : public InputTest {
  protected:
    // The simulator is reset before the engine starts, so the engine never sees records or
    // overrides set earlier. If the start fails, the assertion keeps the test body from running.
    void SetUp() override {
        InputTest::SetUp();
        sixense_sim::Reset();
        ASSERT_TRUE(StartEngine());
    }
    void TearDown() override {
        InputTest::TearDown();
        sixense_sim::Reset();
    }
    // One frame with the hands' records as given (left record 0, right record 1).
    void Hands(const sixenseControllerData& left, const sixenseControllerData& right) {
        sixense_sim::ControllerSet(0, left);
        sixense_sim::ControllerSet(1, right);
        // The frame must come after both records are set, since the queries answer from what a
        // frame has read.
        Frame();
    }
};

TEST_F(SixenseTest, WithoutABaseEveryQueryHasItsMissingValue) {
    iSixenseRazorHydraInit();
    Frame(); // no hand is assigned: nothing is read
    EXPECT_FALSE(iSixenseRazorHydraBaseIsConnected());
    EXPECT_FALSE(iSixenseRazorHydraControllersAreDocked());
    EXPECT_FALSE(iSixenseRazorHydraButtonDown(0));
    EXPECT_EQ(iSixenseRazorHydraLeftTrigger(), 0);
    // Filled with values that are not identity, so w turning from 4 to 1 proves that the query
    // wrote its default.
    D3DXQUATERNION q{1, 2, 3, 4};
    iSixenseRazorHydraLeftOrientation(&q);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    for (unsigned long b : {14ul, 1000ul, ~0ul}) {
        EXPECT_FALSE(iSixenseRazorHydraButtonDown(b));
        EXPECT_FALSE(iSixenseRazorHydraButtonClick(b));
        EXPECT_FALSE(iSixenseRazorHydraButtonClickAutoRepeat(b, 25.0f, 3.5f));
    }
}

TEST_F(SixenseTest, InitFailsWithItsMessageAndASecondInitDoesNothing) {
    sixense_sim::InitFailOverride(true);
    iSixenseRazorHydraInit();
    ASSERT_FALSE(win32::MessageBoxLog().empty());
    EXPECT_EQ(win32::MessageBoxLog().back().text, "Sixense - Razor Hydra - Failed to Init!");
    // A failed init must not count as done: with the override cleared, this next call has to be
    // free to try again.
    sixense_sim::InitFailOverride(false);
    iSixenseRazorHydraInit();
    // Counted after the retry, so the box from the first failure is already included and any
    // increase comes from the call below.
    const size_t boxes = win32::MessageBoxLog().size();
    sixense_sim::InitFailOverride(true); // a second init would fail if it called the library
    iSixenseRazorHydraInit();
    EXPECT_EQ(win32::MessageBoxLog().size(), boxes);
    sixense_sim::ExitFailOverride(true);
    iSixenseRazorHydraDestroy();
    EXPECT_EQ(win32::MessageBoxLog().back().text, "Sixense - Razor Hydra - Failed to Exit!");
    sixense_sim::ExitFailOverride(false);
}

TEST_F(SixenseTest, TriggersSticksButtonsAndFlags) {
    iSixenseRazorHydraInit();
    sixense_sim::BaseConnect(true);
    EXPECT_TRUE(iSixenseRazorHydraBaseIsConnected());
    sixenseControllerData left = Still(), right = Still();
    left.trigger = 0.999f;
    left.joystick_x = 0.5f;
    left.joystick_y = -1.0f;
    right.trigger = 2.0f;
    right.joystick_x = 1.0f;
    left.buttons = SIXENSE_BUTTON_1 | SIXENSE_BUTTON_BUMPER;
    right.buttons = SIXENSE_BUTTON_START;
    left.hemi_tracking_enabled = right.hemi_tracking_enabled = 1;
    right.is_docked = 1;
    Hands(left, right);
    // The trigger scales to 255 and is truncated, not rounded: 0.999 * 255 = 254.7 gives 254. The
    // right hand's 2.0 is clamped to 255.
    EXPECT_EQ(iSixenseRazorHydraLeftTrigger(), 254);
    EXPECT_EQ(iSixenseRazorHydraRightTrigger(), 255);
    // Sticks scale by 32768, so 0.5 gives 16384. Full right gives 32768, one more than a signed
    // 16-bit value can hold, so the result needs a wider type.
    EXPECT_EQ(iSixenseRazorHydraLeftThumbStickX(), 16384);
    EXPECT_EQ(iSixenseRazorHydraLeftThumbStickY(), -32768);
    EXPECT_EQ(iSixenseRazorHydraRightThumbStickX(), 32768);
    EXPECT_TRUE(iSixenseRazorHydraButtonDown(0));  // left button 1
    EXPECT_TRUE(iSixenseRazorHydraButtonDown(6));  // left bumper
    EXPECT_TRUE(iSixenseRazorHydraButtonDown(11)); // right start
    EXPECT_FALSE(iSixenseRazorHydraButtonDown(7));
    EXPECT_TRUE(iSixenseRazorHydraHemisphereTrackingIsEnabled());
    // Just the right hand is docked here; one is enough.
    EXPECT_TRUE(iSixenseRazorHydraControllersAreDocked());
    // A click uses up the press: button 0 was down above and is up straight afterwards, in the
    // same frame. The checks on holding below therefore use the bumper, which no click has
    // touched.
    EXPECT_TRUE(iSixenseRazorHydraButtonClick(0));
    EXPECT_FALSE(iSixenseRazorHydraButtonDown(0));
    // Held across frames: the button stays down; released: up.
    Hands(left, right);
    EXPECT_TRUE(iSixenseRazorHydraButtonDown(6));
    left.buttons = 0;
    Hands(left, right);
    EXPECT_FALSE(iSixenseRazorHydraButtonDown(6));
    // Clearing the buttons left trigger and sticks as they were. 254 passes the threshold of 200,
    // 16384 falls short of 20000, and -32768 lies beyond -20000, where false selects the negative
    // side.
    EXPECT_TRUE(iSixenseRazorHydraLeftTriggerAutoRepeat(200, 25.0f, 3.5f));
    EXPECT_FALSE(iSixenseRazorHydraLeftThumbStickXAutoRepeat(20000, true, 25.0f, 3.5f));
    EXPECT_TRUE(iSixenseRazorHydraLeftThumbStickYAutoRepeat(-20000, false, 25.0f, 3.5f));
    iSixenseRazorHydraDestroy();
    // The simulated base is still connected; it is the destroy that makes the queries answer
    // false.
    EXPECT_FALSE(iSixenseRazorHydraBaseIsConnected());
    EXPECT_FALSE(iSixenseRazorHydraHemisphereTrackingIsEnabled());
}

TEST_F(SixenseTest, PositionsOrientationAndTheFramesSpeed) {
    iSixenseRazorHydraInit();
    sixense_sim::BaseConnect(true);
    sixenseControllerData left = Still(), right = Still();
    left.pos[0] = 100.0f;
    left.pos[2] = 0.0f;
    // This frame supplies the earlier position that the speed is measured from.
    Hands(left, right);
    left.pos[2] = -1000.0f; // a metre forward in the engine's axes (z is turned)
    sixense_sim::ControllerSet(0, left);
    // The frame is run by hand instead of through Hands, so that its time is known to be 0.05
    // seconds.
    iKestraneEngine_GameLogic_Interpolate(0.05f, 0.0f, 0.1f);
    iKestraneEngine_GameLogic_Begin();
    D3DXVECTOR3 p;
    iSixenseRazorHydraLeftPosition(&p);
    EXPECT_FLOAT_EQ(p.z, -1000.0f);
    EXPECT_FLOAT_EQ(p.x, 100.0f);
    // 1000 units are one metre: 1 m in 0.05 s is 20 m/s, or 72 km/h. Passing false gives miles per
    // hour, about 44.7.
    EXPECT_NEAR(iSixenseRazorHydraLeftSpeed(true), 1.0f * 3600.0f / 0.05f / 1000.0f, 1e-2);
    EXPECT_NEAR(iSixenseRazorHydraLeftSpeed(false), 72.0f / 1.609344f, 1e-2);
    D3DXVECTOR3 dir;
    iSixenseRazorHydraLeftVelocityDirection(&dir);
    // The position keeps its raw z of -1000, while the direction has z turned, so forward is +1.
    EXPECT_NEAR(dir.z, 1.0f, 1e-5);
    // The right hand did not move.
    EXPECT_FLOAT_EQ(iSixenseRazorHydraRightSpeed(true), 0.0f);
    // The identity rotation matrix, mirrored and turned by the half turn, comes back as identity.
    D3DXQUATERNION q;
    iSixenseRazorHydraRightOrientation(&q);
    // A quaternion and its negative describe the same rotation, so the sign of w is left open.
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-5);
}

} // namespace
