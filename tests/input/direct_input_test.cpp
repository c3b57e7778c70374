// DirectInput controllers on SDL's virtual joysticks: the device count beside pads, axes in
// DirectInput's range, the hat as a D-pad, buttons, force feedback and the table's bounds.
#include "input_fixture.h"
#include "dinput/dinput_sim.h"
#include "ke2_input.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using ke2test::InputTest;

// Both ids reach the simulation through WheelProduct, and its settings are kept per product, so
// sticks attached under the same id share one setting.
constexpr uint16_t kWheel = 0xc294, kStick = 0xc215;

// Device handles are slot numbers dressed as pointers, counted from 1 so that null can mean no
// device: Handle(1) is the first slot. They are compared and passed on, never dereferenced here.
DIRECTINPUTDEVICE* Handle(intptr_t h) {
    return reinterpret_cast<DIRECTINPUTDEVICE*>(h);
}

class DirectInputTest : public InputTest {
  protected:
    // The simulated actuators and the hold by another application are set per product, outside the
    // fixture object, so they are put back here; otherwise one test's setup would leak into the
    // next.
    void TearDown() override {
        InputTest::TearDown();
        dinput::ForceFeedbackSimulate(WheelProduct(kWheel), 0);
        dinput::ForceFeedbackSimulate(WheelProduct(kStick), 0);
        dinput::OtherApplicationHolds(WheelProduct(kWheel), false);
    }
};

TEST_F(DirectInputTest, PadsAreLeftToXInputAndTheWheelReadsInDirectInputsRange) {
    AttachPad();
    SDL_Joystick* wheel = AttachWheel(kWheel);
    dinput::ForceFeedbackSimulate(WheelProduct(kWheel), 2);
    ASSERT_TRUE(StartEngine());
    EXPECT_EQ(iDirectInputDeviceCount(), 1);
    DIRECTINPUTDEVICE* d = iDirectInputDeviceCreate(true, 0);
    ASSERT_EQ(d, Handle(1));
    // The pad is not counted, so the wheel just opened used up the only device.
    EXPECT_EQ(iDirectInputDeviceCreate(false, 0), nullptr); // beyond the count
    char name[260];
    iDirectInputDeviceName(d, name);
    EXPECT_STREQ(name, "Virtual Wheel");
    EXPECT_FALSE(dinput::SimulatedEffectOf(WheelProduct(kWheel)).autocenter);

    // SDL's signed axis value is shifted by 32768 into 0 to 65535: -32768 reads as 0, 0 as 32768
    // and 32767 as 65535.
    SDL_JoystickSetVirtualAxis(wheel, 0, -32768);
    SDL_JoystickSetVirtualAxis(wheel, 1, 32767);
    SDL_JoystickSetVirtualAxis(wheel, 2, 0);
    SDL_JoystickSetVirtualAxis(wheel, 5, 1000);  // Rz
    SDL_JoystickSetVirtualAxis(wheel, 6, -1000); // slider 0
    SDL_JoystickSetVirtualButton(wheel, 3, 1);
    SDL_JoystickSetVirtualButton(wheel, 31, 1);
    Poll();
    EXPECT_EQ(iDirectInputDeviceThumbStickLeftX(d), 0);
    EXPECT_EQ(iDirectInputDeviceThumbStickLeftY(d), 65535);
    EXPECT_EQ(iDirectInputDeviceThumbStickRightX(d), 32768);
    EXPECT_EQ(iDirectInputDeviceThumbStickRightY(d, true), 33768); // Rz of the last poll
    // No axis moves between the two polls, yet the same call changes its source: 1000 + 32768 =
    // 33768 came from Rz, and -1000 + 32768 = 31768 comes from the slider. Without this second
    // poll the slider's value would not show yet.
    Poll();
    EXPECT_EQ(iDirectInputDeviceThumbStickRightY(d, true), 31768); // slider 0 from then on
    EXPECT_TRUE(iDirectInputDeviceButtonDown(d, 3));
    EXPECT_TRUE(iDirectInputDeviceButtonDown(d, 31));
    // A click uses up the press: button 3 reads as up afterwards although the virtual button is
    // still held. Button 31 was only looked at, so it stays down in the state read below.
    EXPECT_TRUE(iDirectInputDeviceButtonClick(d, 3));
    EXPECT_FALSE(iDirectInputDeviceButtonDown(d, 3));
    DIJOYSTATE2 state{};
    iDirectInputDeviceState(d, &state);
    EXPECT_EQ(state.rgbButtons[31], 0x80);
    EXPECT_EQ(state.rglSlider[0], 31768);
    EXPECT_EQ(state.lRz, 33768);

    // DIJOYSTATE2 has 128 buttons, so -1 and 128 are the nearest indices outside the array on
    // either side.
    for (int b : {-1, 128, 1000}) {
        EXPECT_FALSE(iDirectInputDeviceButtonDown(d, b)) << b;
        EXPECT_FALSE(iDirectInputDeviceButtonClick(d, b)) << b;
        EXPECT_FALSE(iDirectInputDeviceButtonClickAutoRepeat(d, b, 25.0f, 3.5f)) << b;
    }
    // Valid handles run from 1 to 4. The values here are null, the first one past the table, a
    // distant one and a negative one; an axis then reads 0, not the centre value 32768.
    for (intptr_t h : {0, 5, 1000, -3}) {
        EXPECT_EQ(iDirectInputDeviceThumbStickLeftY(Handle(h)), 0) << h;
        EXPECT_FALSE(iDirectInputDeviceDPadUpButtonDown(Handle(h))) << h;
    }
    iDirectInputDeviceName(nullptr, name);
    EXPECT_STREQ(name, "No Direct Input Device.Error Code: 001");
}

TEST_F(DirectInputTest, TheHatIsTheDPad) {
    SDL_Joystick* wheel = AttachWheel(kWheel);
    dinput::ForceFeedbackSimulate(WheelProduct(kWheel), 1);
    ASSERT_TRUE(StartEngine());
    DIRECTINPUTDEVICE* d = iDirectInputDeviceCreate(false, 1);
    ASSERT_NE(d, nullptr);
    struct Case {
        Uint8 hat;
        DWORD pov;
        bool up, down, left, right;
    };
    // The POV angle is in hundredths of a degree clockwise from up, so right-up is 4500 and sets
    // two directions at once. Centred is all bits set, which must not be taken for an angle; up
    // itself is 0.
    const Case cases[] = {{SDL_HAT_UP, 0, true, false, false, false},
                          {SDL_HAT_RIGHTUP, 4500, true, false, false, true},
                          {SDL_HAT_RIGHTDOWN, 13500, false, true, false, true},
                          {SDL_HAT_LEFT, 27000, false, false, true, false},
                          {SDL_HAT_LEFTUP, 31500, true, false, true, false},
                          {SDL_HAT_CENTERED, 0xFFFFFFFFu, false, false, false, false}};
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualHat(wheel, 0, c.hat);
        Poll();
        DIJOYSTATE2 state{};
        iDirectInputDeviceState(d, &state);
        EXPECT_EQ(state.rgdwPOV[0], c.pov);
        EXPECT_EQ(iDirectInputDeviceDPadUpButtonDown(d), c.up) << c.pov;
        EXPECT_EQ(iDirectInputDeviceDPadDownButtonDown(d), c.down) << c.pov;
        EXPECT_EQ(iDirectInputDeviceDPadLeftButtonDown(d), c.left) << c.pov;
        EXPECT_EQ(iDirectInputDeviceDPadRightButtonDown(d), c.right) << c.pov;
    }
    // A direction repeats while held and clicks once.
    SDL_JoystickSetVirtualHat(wheel, 0, SDL_HAT_DOWN);
    Poll();
    std::vector<int> fired;
    // The check runs before the time step, so s is the time already held. The press fires at 0,
    // the first repeat at 11 with a delay of 10, the next at 16 with an interval of 3.5. Swapping
    // check and step would shift this list.
    for (int s = 0; s <= 16; ++s) {
        if (iDirectInputDeviceDPadDownButtonClickAutoRepeat(d, 10.0f, 3.5f)) fired.push_back(s);
        Step(1.0f);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 11, 16}));
    // The hat is still held down here, so the second call is false only because the first one used
    // up the click.
    EXPECT_TRUE(iDirectInputDeviceDPadDownButtonClick(d));
    EXPECT_FALSE(iDirectInputDeviceDPadDownButtonClick(d));
    // Stick events on the copies (left x centred at 32768).
    SDL_JoystickSetVirtualAxis(wheel, 0, 32767);
    Poll();
    // The axis now reads 65535: above 60000 for the upper direction, and not below 5000 for the
    // lower one.
    EXPECT_TRUE(iDirectInputDeviceThumbStickLeftXAutoRepeat(d, 60000, true, 10.0f, 3.5f));
    EXPECT_FALSE(iDirectInputDeviceThumbStickLeftXAutoRepeat(d, 5000, false, 10.0f, 3.5f));
}

TEST_F(DirectInputTest, TheEffectTakesTheActuatorsThereAreAndItsForceFromTheVector) {
    AttachWheel(kWheel);
    dinput::ForceFeedbackSimulate(WheelProduct(kWheel), 2);
    ASSERT_TRUE(StartEngine());
    DIRECTINPUTDEVICE* d = iDirectInputDeviceCreate(false, 3);
    ASSERT_NE(d, nullptr);
    // A reference, so the checks below see the simulation's current values after each call without
    // fetching it again.
    const dinput::SimulatedEffect& e = dinput::SimulatedEffectOf(WheelProduct(kWheel));
    ASSERT_TRUE(e.created);
    EXPECT_EQ(e.axes, 2u);
    EXPECT_FALSE(iDirectInputDeviceForceFeedEffectActive(d));
    iDirectInputDeviceForceFeedBackEffectStart(d);
    EXPECT_TRUE(iDirectInputDeviceForceFeedEffectActive(d));
    EXPECT_EQ(e.stopAllCommands, 1);
    // The magnitude is the length of the vector: the square root of 3000² + 4000² is 5000. The
    // last argument, 99, shows up in none of the values checked.
    iDirectInputDeviceForceFeedBackEffectUpdate(d, 3000, 4000, 99);
    EXPECT_EQ(e.direction[0], 3000);
    EXPECT_EQ(e.direction[1], 4000);
    EXPECT_EQ(e.magnitude, 5000);
    EXPECT_TRUE(e.playing);
    iDirectInputDeviceForceFeedBackEffectStop(d);
    EXPECT_FALSE(iDirectInputDeviceForceFeedEffectActive(d));
    EXPECT_FALSE(e.playing);
}

TEST_F(DirectInputTest, EachSlotOpensItsOwnControllerAndTheCountStopsAtFour) {
    std::vector<SDL_Joystick*> sticks;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Stick " + std::to_string(i);
        sticks.push_back(AttachWheel(kStick, name.c_str()));
    }
    dinput::ForceFeedbackSimulate(WheelProduct(kStick), 1);
    ASSERT_TRUE(StartEngine());
    EXPECT_EQ(iDirectInputDeviceCount(), 4); // the table's four slots
    char first[260], second[260];
    // Both calls pass 0 and still get different slots: each successful create takes the next free
    // one.
    DIRECTINPUTDEVICE* a = iDirectInputDeviceCreate(false, 0);
    DIRECTINPUTDEVICE* b = iDirectInputDeviceCreate(false, 0);
    ASSERT_EQ(a, Handle(1));
    ASSERT_EQ(b, Handle(2));
    iDirectInputDeviceName(a, first);
    iDirectInputDeviceName(b, second);
    EXPECT_STRNE(first, second);
    // The second stick attached is expected in the second slot, so its button must show through b
    // and not through a.
    SDL_JoystickSetVirtualButton(sticks[1], 0, 1);
    Poll();
    EXPECT_FALSE(iDirectInputDeviceButtonDown(a, 0));
    EXPECT_TRUE(iDirectInputDeviceButtonDown(b, 0));
    // Slots 3 and 4 were never opened: the exit releases only what exists.
}

TEST_F(DirectInputTest, ADeviceHeldElsewhereIsNotHandedOutAndItsSlotIsTriedAgain) {
    AttachWheel(kWheel);
    dinput::ForceFeedbackSimulate(WheelProduct(kWheel), 1);
    ASSERT_TRUE(StartEngine());
    // The hold begins after the engine has started, so it is the create call that meets it.
    dinput::OtherApplicationHolds(WheelProduct(kWheel), true);
    EXPECT_EQ(iDirectInputDeviceCreate(false, 1), nullptr);
    char name[260];
    iDirectInputDeviceName(Handle(1), name);
    EXPECT_STREQ(name, "No Direct Input Device.Error Code: 002"); // the slot holds nothing
    dinput::OtherApplicationHolds(WheelProduct(kWheel), false);
    // The failed attempt did not use up the slot: the retry gets handle 1 again, not 2.
    EXPECT_EQ(iDirectInputDeviceCreate(false, 1), Handle(1));
    EXPECT_TRUE(dinput::SimulatedEffectOf(WheelProduct(kWheel)).created);
}

TEST_F(DirectInputTest, AnUnpluggedDeviceKeepsItsLastStateAndTheFrameGoesOn) {
    SDL_Joystick* wheel = AttachWheel(kWheel);
    dinput::ForceFeedbackSimulate(WheelProduct(kWheel), 1);
    ASSERT_TRUE(StartEngine());
    DIRECTINPUTDEVICE* d = iDirectInputDeviceCreate(false, 0);
    ASSERT_NE(d, nullptr);
    SDL_JoystickSetVirtualAxis(wheel, 1, 32767);
    Poll();
    Detach(wheel);
    for (int i = 0; i < 3; ++i)
        Poll(); // acquisition is tried once a frame, not until it succeeds
    // The value from before the unplugging, 32767 + 32768, is still served, while the name query
    // below does report an error.
    EXPECT_EQ(iDirectInputDeviceThumbStickLeftY(d), 65535);
    char name[260];
    iDirectInputDeviceName(d, name);
    EXPECT_STREQ(name, "No Direct Input Device.Error Code: 003");
}

TEST_F(DirectInputTest, ALongProductNameIsCutToTheCallersBuffer) {
    const std::string longName(300, 'n');
    AttachWheel(kWheel, longName.c_str());
    dinput::ForceFeedbackSimulate(WheelProduct(kWheel), 1);
    ASSERT_TRUE(StartEngine());
    DIRECTINPUTDEVICE* d = iDirectInputDeviceCreate(false, 0);
    ASSERT_NE(d, nullptr);
    // Filled with x so that the terminator at index 259 can only come from the call; 259
    // characters plus the zero fill the 260 bytes.
    std::vector<char> name(260, 'x'); // exactly the size the interface promises
    iDirectInputDeviceName(d, name.data());
    EXPECT_EQ(std::strlen(name.data()), 259u);
}

TEST_F(DirectInputTest, XInputOnlySwitchesEverythingOff) {
    AttachWheel(kWheel);
    dinput::ForceFeedbackSimulate(WheelProduct(kWheel), 1);
    // The wheel is attached as in the other tests, so the count of 0 comes from the option and not
    // from a lack of devices.
    ASSERT_TRUE(StartEngine("XInputOnly=1\r\n"));
    EXPECT_EQ(iDirectInputDeviceCount(), 0);
    EXPECT_EQ(iDirectInputDeviceCreate(false, 0), nullptr);
    char name[260];
    iDirectInputDeviceName(Handle(1), name);
    EXPECT_STREQ(name, "Direct Input Not Active.");
}

} // namespace
