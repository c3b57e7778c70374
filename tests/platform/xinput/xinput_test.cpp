// The XInput layer on SDL's virtual game controllers: user indices in order of arrival, XInput's
// state layout and a pad that leaves.
#include "xinput/xinput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

// Six axes and fifteen buttons cover SDL's game controller layout, so its axis and button
// constants can serve as indices. The product number only tells the pads apart.
int AttachPad(uint16_t product) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = 6;
    d.nbuttons = 15;
    d.vendor_id = 0x045e;
    d.product_id = product;
    return SDL_JoystickAttachVirtualEx(&d);
}

TEST(XInputLayerTest, PadsTakeTheLowestFreeUserIndexAndReportXInputsNumbers) {
    ASSERT_TRUE(xinput::ControllersInit());
    XINPUT_STATE s{};
    EXPECT_EQ(XInputGetState(0, &s), ERROR_DEVICE_NOT_CONNECTED);
    AttachPad(1);
    AttachPad(2);
    // Pads that come, move or go are followed by an update here before any state is read.
    xinput::ControllersUpdate();
    ASSERT_EQ(XInputGetState(0, &s), ERROR_SUCCESS);
    ASSERT_EQ(XInputGetState(1, &s), ERROR_SUCCESS);
    EXPECT_EQ(XInputGetState(2, &s), ERROR_DEVICE_NOT_CONNECTED);
    // Index 4 lies past XInput's four users and gets the same answer as an empty index.
    EXPECT_EQ(XInputGetState(4, &s), ERROR_DEVICE_NOT_CONNECTED);

    SDL_Joystick* second = SDL_JoystickFromInstanceID(xinput::UserJoystickId(1));
    ASSERT_NE(second, nullptr);
    // SDL's vertical axis grows downwards and XInput's upwards, so the sign flips. Plain negation
    // of -32768 gives 32768, which does not fit in 16 bits, so the result must stop at 32767.
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTY, -32768); // up
    // A full SDL trigger, 32767, has to fill XInput's single byte, 255.
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_Y, 1);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_BACK, 1);
    xinput::ControllersUpdate();
    ASSERT_EQ(XInputGetState(1, &s), ERROR_SUCCESS);
    EXPECT_EQ(s.Gamepad.sThumbLY, 32767);
    EXPECT_EQ(s.Gamepad.bLeftTrigger, 255);
    EXPECT_EQ(s.Gamepad.wButtons, XINPUT_GAMEPAD_Y | XINPUT_GAMEPAD_BACK);

    // The first pad leaves: the second keeps its index, a newcomer takes index 0.
    SDL_JoystickDetachVirtual(0);
    xinput::ControllersUpdate();
    EXPECT_EQ(XInputGetState(0, &s), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(XInputGetState(1, &s), ERROR_SUCCESS);
    AttachPad(3);
    xinput::ControllersUpdate();
    EXPECT_EQ(XInputGetState(0, &s), ERROR_SUCCESS);
    // Device indices close up after a detach, so removing index 0 repeatedly clears them all.
    while (SDL_NumJoysticks() > 0)
        SDL_JoystickDetachVirtual(0);
    xinput::ControllersShutdown();
}

} // namespace
