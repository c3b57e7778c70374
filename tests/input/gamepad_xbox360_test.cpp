// Xbox 360 pads on SDL's virtual game controllers: dead zones, buttons, triggers, auto-repeat,
// rumble and the handle rules.
#include "input/gamepad_xbox360.h"
#include "input_fixture.h"
#include "ke2_input.h"
#include "win32/message_box.h"

#include <utility>
#include <vector>

namespace {

using ke2test::InputTest;

// Filled by the Rumble callback, in the order SDL makes the calls. It is a global that outlives a
// single test, so SetUp empties it.
std::vector<std::pair<Uint16, Uint16>> gRumbles;
// SDL calls this when something sets the virtual pad's motors: low is the left, low-frequency
// motor and high the right one. Returning 0 tells SDL that the rumble worked.
int Rumble(void*, Uint16 low, Uint16 high) {
    gRumbles.emplace_back(low, high);
    return 0;
}

constexpr Sint16 kTrigger128 = 130; // a virtual trigger's raw value that reads 128

// Handles are small numbers carried in a pointer type, so a test can make up any handle, good or
// bad. The pointer must never be dereferenced.
GAMEPAD_XBOX360_CONTROLLER* Handle(intptr_t h) {
    return reinterpret_cast<GAMEPAD_XBOX360_CONTROLLER*>(h);
}

// Each test starts with a running engine, one attached pad that has been polled once, and the
// first handle. The base class keeps the joystick in its list and detaches it in TearDown, so pad_
// is not closed here.
class GamepadTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        gRumbles.clear();
        ASSERT_TRUE(StartEngine());
        // Only the rumble callback is set here. AttachPad copies the description and fills in the
        // version, type, axes, buttons and ids.
        SDL_VirtualJoystickDesc d{};
        d.Rumble = Rumble;
        pad_ = AttachPad(0x028e, &d);
        Poll();
        handle_ = iGamepadXbox360Create();
    }
    SDL_Joystick* pad_ = nullptr;
    GAMEPAD_XBOX360_CONTROLLER* handle_ = nullptr;
};

TEST_F(GamepadTest, SticksGetXInputNumbersAndSquareDeadZones) {
    ASSERT_EQ(iGamepadXbox360ConnectedCount(), 1);
    struct Case {
        int x, sdlY;      // SDL's y points down
        int readX, readY; // XInput's y points up
    };
    // The zone is square: a stick reads 0,0 only while both axes are inside it. 7848,7848 is
    // dropped, but at 7849,-100 the x axis is outside, so the small y survives as 100. Flipping y
    // must also keep -32768 in range: its negative, 32768, does not fit 16 bits, so the reading is
    // 32767.
    const Case cases[] = {{7848, 7848, 0, 0},          {7849, 0, 7849, 0},    {7849, -100, 7849, 100},
                          {-100, -32767, -100, 32767}, {0, -32768, 0, 32767}, {0, 32767, 0, -32767}};
    for (const Case& c : cases) {
        // SDL holds values set on a virtual joystick until its next update, so nothing can be read
        // from the handle before Poll.
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(c.x));
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(c.sdlY));
        Poll();
        EXPECT_EQ(iGamepadXbox360ThumbStickLeftX(handle_), c.readX) << c.x << "," << c.sdlY;
        EXPECT_EQ(iGamepadXbox360ThumbStickLeftY(handle_), c.readY) << c.x << "," << c.sdlY;
    }
    // The right stick's zone is wider.
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTX, 8688);
    // Both 8688 and -8000 lie beyond the left stick's limit of 7848, so zeros here show that the
    // right stick has its own limit.
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTY, -8000);
    Poll();
    EXPECT_EQ(iGamepadXbox360ThumbStickRightX(handle_), 0);
    EXPECT_EQ(iGamepadXbox360ThumbStickRightY(handle_), 0);
}

TEST_F(GamepadTest, TriggersAndButtonsWithTheClickRule) {
    // A virtual trigger runs over the whole axis range.
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    // The released end of a virtual trigger is -32768. A raw 0 would be a trigger pulled halfway.
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_START, 1);
    Poll();
    EXPECT_EQ(iGamepadXbox360TriggerLeft(handle_), 255);
    EXPECT_EQ(iGamepadXbox360TriggerRight(handle_), 0);
    EXPECT_TRUE(iGamepadXbox360ButtonDown(handle_, 6)); // D-pad left
    EXPECT_TRUE(iGamepadXbox360ButtonDown(handle_, 9)); // Start
    EXPECT_FALSE(iGamepadXbox360ButtonDown(handle_, 8));
    // The order of these queries matters. The click takes the press, and from then on both the
    // down and the click query answer false until a query has seen the button up.
    EXPECT_TRUE(iGamepadXbox360ButtonClick(handle_, 0));
    EXPECT_FALSE(iGamepadXbox360ButtonDown(handle_, 0)); // taken by the click
    EXPECT_FALSE(iGamepadXbox360ButtonClick(handle_, 0));
    Poll();
    EXPECT_FALSE(iGamepadXbox360ButtonDown(handle_, 0)); // still held, still taken
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 0);
    Poll();
    EXPECT_FALSE(iGamepadXbox360ButtonClick(handle_, 0)); // seen up: the next press counts
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 1);
    Poll();
    EXPECT_TRUE(iGamepadXbox360ButtonDown(handle_, 0));
}

// A pad that stops answering (unplugged) reads as released, not as its last buttons and axes.
TEST_F(GamepadTest, AnUnpluggedPadReadsAsReleased) {
    // The stick values are far outside the dead zones, so the zeros expected after the unplugging
    // cannot come from the zones.
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTY, -30000);
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 1);
    Poll();
    ASSERT_EQ(iGamepadXbox360TriggerRight(handle_), 255);
    ASSERT_TRUE(iGamepadXbox360ButtonDown(handle_, 0));
    // Detach closes the joystick and takes it off the fixture's list, so pad_ must not be used
    // after this. The handle stays valid to query.
    Detach(pad_);
    Poll();
    EXPECT_EQ(iGamepadXbox360ConnectedCount(), 0);
    EXPECT_EQ(iGamepadXbox360TriggerRight(handle_), 0);
    EXPECT_EQ(iGamepadXbox360TriggerLeft(handle_), 0);
    EXPECT_EQ(iGamepadXbox360ThumbStickLeftX(handle_), 0);
    EXPECT_EQ(iGamepadXbox360ThumbStickRightY(handle_), 0);
    EXPECT_FALSE(iGamepadXbox360ButtonDown(handle_, 0));
    EXPECT_FALSE(iGamepadXbox360ButtonClick(handle_, 0));
    EXPECT_FALSE(iGamepadXbox360ButtonClickAutoRepeat(handle_, 0, 25.0f, 3.5f));
}

TEST_F(GamepadTest, BadHandlesAndButtonIndicesAreRefused) {
    // With A held, a good handle would answer true to button 0, so each false below comes from the
    // handle being refused.
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 1);
    Poll();
    // Good handles run from 1 to 4. The values tried are null, the first two past the end, one far
    // beyond and a negative one.
    for (intptr_t h : {0, 5, 6, 1000, -1}) {
        EXPECT_FALSE(iGamepadXbox360ButtonDown(Handle(h), 0)) << h;
        EXPECT_FALSE(iGamepadXbox360ButtonClick(Handle(h), 0)) << h;
        EXPECT_EQ(iGamepadXbox360TriggerLeft(Handle(h)), 0) << h;
        iGamepadXbox360RumbleLeftMotorSet(Handle(h), 5);
    }
    for (unsigned long b : {14ul, 15ul, 1000ul, ~0ul}) {
        EXPECT_FALSE(iGamepadXbox360ButtonDown(handle_, b)) << b;
        EXPECT_FALSE(iGamepadXbox360ButtonClick(handle_, b)) << b;
        EXPECT_FALSE(iGamepadXbox360ButtonClickAutoRepeat(handle_, b, 25.0f, 3.5f)) << b;
    }
    // Four handles, then the message and null.
    EXPECT_NE(iGamepadXbox360Create(), nullptr);
    EXPECT_NE(iGamepadXbox360Create(), nullptr);
    EXPECT_EQ(iGamepadXbox360Create(), Handle(4));
    EXPECT_EQ(iGamepadXbox360Create(), nullptr);
    ASSERT_FALSE(win32::MessageBoxLog().empty());
    EXPECT_EQ(win32::MessageBoxLog().back().text, "Too Many Gamepad XBOX360 Controllers Created!\nMax is 4.");
}

TEST_F(GamepadTest, TriggerAndStickEventsRepeatWhilePastTheirThreshold) {
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTrigger128);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, 30000); // down
    Poll();
    // The reading equals the threshold passed to the repeat calls below, so a trigger exactly at
    // its threshold counts as pulled.
    ASSERT_EQ(iGamepadXbox360TriggerRight(handle_), 128);
    std::vector<int> trigger, down, up;
    for (int s = 0; s <= 32; ++s) {
        if (s == 20) { // let go and come back: an immediate event again
            SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
            Poll();
            // The result is dropped on purpose. Without this call no query would meet the trigger
            // below its threshold, as both polls happen between two queries.
            iGamepadXbox360TriggerRightAutoRepeat(handle_, 128, 10.0f, 3.5f);
            SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTrigger128);
            Poll();
        }
        if (iGamepadXbox360TriggerRightAutoRepeat(handle_, 128, 10.0f, 3.5f)) trigger.push_back(s);
        // SDL's 30000 downwards reads as -30000. The flag picks the side: false fires at or below
        // -22768, true would need 22768 or more, so the same axis never fires upwards.
        if (iGamepadXbox360ThumbStickLeftYAutoRepeat(handle_, -22768, false, 10.0f, 3.5f)) down.push_back(s);
        if (iGamepadXbox360ThumbStickLeftYAutoRepeat(handle_, 22768, true, 10.0f, 3.5f)) up.push_back(s);
        Step(1.0f);
    }
    // The delay runs from the first query after an event. The event at 0 starts it at 1, and 1 +
    // 10 gives 11; then 12 + 3.5 = 15.5 is first reached at 16. The release at 20 fires at once
    // and brings back the long delay: 21 + 10 = 31. The stick, never released, goes on at 21, 26
    // and 31.
    EXPECT_EQ(trigger, (std::vector<int>{0, 11, 16, 20, 31}));
    EXPECT_EQ(down, (std::vector<int>{0, 11, 16, 21, 26, 31}));
    EXPECT_TRUE(up.empty());
}

TEST_F(GamepadTest, AHeldButtonRepeatsAndItsReleaseStartsOver) {
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_X, 1);
    Poll();
    std::vector<int> fired;
    for (int s = 0; s <= 20; ++s) {
        if (iGamepadXbox360ButtonClickAutoRepeat(handle_, 2, 10.0f, 3.5f)) fired.push_back(s);
        Step(1.0f);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 11, 16}));
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_X, 0);
    Poll();
    // This query sees the button up and ends the repeat, so the next press fires at once instead
    // of waiting for an interval.
    EXPECT_FALSE(iGamepadXbox360ButtonClickAutoRepeat(handle_, 2, 10.0f, 3.5f));
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_X, 1);
    Poll();
    EXPECT_TRUE(iGamepadXbox360ButtonClickAutoRepeat(handle_, 2, 10.0f, 3.5f));
}

TEST_F(GamepadTest, APadAloneAtAHigherUserIndexKeepsRepeating) {
    SDL_Joystick* second = AttachPad(0x028f);
    Poll();
    ASSERT_EQ(iGamepadXbox360ConnectedCount(), 2);
    GAMEPAD_XBOX360_CONTROLLER* handle2 = iGamepadXbox360Create();
    Detach(pad_);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_B, 1);
    Poll();
    // One pad is connected and its user index is 1, so code that took the count as the limit for
    // indices would pass over it.
    ASSERT_EQ(iGamepadXbox360ConnectedCount(), 1);
    ASSERT_TRUE(iGamepadXbox360ButtonDown(handle2, 1)); // the pad kept user index 1
    int events = 0;
    for (int s = 0; s <= 20; ++s) {
        if (iGamepadXbox360ButtonClickAutoRepeat(handle2, 1, 10.0f, 3.5f)) ++events;
        Step(1.0f);
    }
    // The events fall at steps 0, 11 and 16; the next would come at 21, after the loop.
    EXPECT_EQ(events, 3);
}

TEST_F(GamepadTest, MotorsAreSentByThePollAndHeldBackWhileInactive) {
    gLostDevice = true;
    iGamepadXbox360RumbleLeftMotorSet(handle_, 0x12345); // low 16 bits are sent
    iGamepadXbox360RumbleRightMotorSet(handle_, 2000);
    Poll();
    // While inactive a poll may send nothing or send a stop, and either is accepted. The values
    // set above must not reach the pad.
    EXPECT_TRUE(gRumbles.empty() || gRumbles.back() == std::make_pair(Uint16(0), Uint16(0)));
    gLostDevice = false;
    // The motor values were kept while inactive, so this poll sends them without their being set
    // again.
    Poll();
    ASSERT_FALSE(gRumbles.empty());
    EXPECT_EQ(gRumbles.back(), std::make_pair(Uint16(0x2345), Uint16(2000)));
    // The reset is only a request: the next poll sends the zeros and clears the flag.
    iGamepadXbox360RumbleReset(handle_);
    Poll();
    EXPECT_EQ(gRumbles.back(), std::make_pair(Uint16(0), Uint16(0)));
    // The first handle, 1, belongs to table entry 0.
    const GamepadXbox360Record& r = gGamepadXbox360Table[0];
    EXPECT_EQ(r.leftMotor, 0);
    EXPECT_FALSE(r.rumbleReset);
}

TEST_F(GamepadTest, TheStickMovesTheCursor) {
    SetCursorPos(100, 100);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, -32768); // up
    Poll();
    iGamepadXbox360ThumbstickLeftMouseCursorControl(handle_, 10.0f);
    // Half deflection gives 16384 / 32767 * 10, about 5 pixels to the right. Full deflection
    // upwards takes 10 from y, because screen y grows downwards.
    EXPECT_EQ(Cursor().x, 105);
    EXPECT_EQ(Cursor().y, 90);
    // The stick is still held over, so a cursor that stays put shows that an inactive window does
    // not move it.
    gLostDevice = true;
    iGamepadXbox360ThumbstickLeftMouseCursorControl(handle_, 10.0f);
    EXPECT_EQ(Cursor().x, 105);
    gLostDevice = false;
}

} // namespace
