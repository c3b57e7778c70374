// The DirectInput layer on SDL's virtual joysticks: enumeration with pads' products, exclusive
// access, the joystick state in DirectInput's numbers and a lost device.
#include "dinput/dinput.h"
#include "xinput/xinput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the DirectInput layer with joysticks that exist only inside SDL, so that no hardware is
// needed. Each test attaches virtual devices, enumerates them through di_ and opens devices by the
// instance GUID it got back. The controller layer must be running before the DirectInput object is
// created, and it is shut down after that object is released. Devices returned by Open belong to
// the test, which has to release them before TearDown.
class DirectInputLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(xinput::ControllersInit());
        void* out = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &out, nullptr), DI_OK);
        di_ = static_cast<IDirectInput8A*>(out);
    }
    void TearDown() override {
        di_->Release();
        // The remaining devices move down when one is detached, so index 0 is removed until none
        // are left.
        while (SDL_NumJoysticks() > 0)
            SDL_JoystickDetachVirtual(0);
        xinput::ControllersShutdown();
    }
    static int Attach(SDL_JoystickType type, uint16_t product) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = static_cast<Uint16>(type);
        // Eight axes reach as far as the second slider, which the state test reads from axis 7.
        d.naxes = 8;
        d.nbuttons = 16;
        d.nhats = 1;
        // Vendor and product together form the identifier the tests look for: the product in the
        // high 16 bits, the vendor in the low 16.
        d.vendor_id = 0x046d;
        d.product_id = product;
        d.name = "Virtual";
        return SDL_JoystickAttachVirtualEx(&d);
    }
    std::vector<DIDEVICEINSTANCEA> Enumerate(DWORD flags) {
        std::vector<DIDEVICEINSTANCEA> found;
        di_->EnumDevices(
            DI8DEVCLASS_GAMECTRL,
            [](const DIDEVICEINSTANCEA* d, void* c) {
                // The callback can't capture anything because it has to convert to a plain
                // function pointer, so the vector travels through the context argument. The record
                // is copied and stays usable after the enumeration.
                static_cast<std::vector<DIDEVICEINSTANCEA>*>(c)->push_back(*d);
                return DIENUM_CONTINUE;
            },
            &found, flags);
        return found;
    }
    IDirectInputDevice8A* Open(const DIDEVICEINSTANCEA& d) {
        IDirectInputDevice8A* device = nullptr;
        // On failure the test is marked as failed but still gets the pointer, which may be null.
        EXPECT_EQ(di_->CreateDevice(d.guidInstance, &device, nullptr), DI_OK);
        return device;
    }
    IDirectInput8A* di_ = nullptr;
};

TEST_F(DirectInputLayerTest, EveryControllerIsEnumeratedAndForceFeedbackNeedsActuators) {
    Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0x0001);
    Attach(SDL_JOYSTICK_TYPE_WHEEL, 0x0002);
    const auto all = Enumerate(DIEDFL_ATTACHEDONLY);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].guidProduct.Data1, (0x0001u << 16) | 0x046d);
    // Only the game controller counts as a pad. The wheel is enumerated by DirectInput but must
    // not appear in this list.
    EXPECT_EQ(xinput::PadProductIdentifiers(), (std::vector<uint32_t>{(0x0001u << 16) | 0x046d}));
    EXPECT_TRUE(Enumerate(DIEDFL_ATTACHEDONLY | DIEDFL_FORCEFEEDBACK).empty()); // no haptics here
    dinput::ForceFeedbackSimulate((0x0002u << 16) | 0x046d, 2);
    const auto ff = Enumerate(DIEDFL_ATTACHEDONLY | DIEDFL_FORCEFEEDBACK);
    ASSERT_EQ(ff.size(), 1u);
    EXPECT_EQ(ff[0].guidProduct.Data1, (0x0002u << 16) | 0x046d);
    // The simulation is set by product and isn't tied to di_, so it is put back to 0 for the tests
    // that follow.
    dinput::ForceFeedbackSimulate((0x0002u << 16) | 0x046d, 0);
}

TEST_F(DirectInputLayerTest, OneExclusiveHolderAtATime) {
    Attach(SDL_JOYSTICK_TYPE_WHEEL, 0x0002);
    const auto all = Enumerate(DIEDFL_ATTACHEDONLY);
    ASSERT_EQ(all.size(), 1u);
    // Two separate device objects for one joystick: exclusive access has to be tracked per
    // joystick and not per object.
    IDirectInputDevice8A* a = Open(all[0]);
    IDirectInputDevice8A* b = Open(all[0]);
    EXPECT_EQ(a->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    EXPECT_EQ(b->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_BACKGROUND), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(b->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    // a gives up its exclusive hold just by being released, with no other call, and the same
    // request from b then succeeds.
    a->Release();
    EXPECT_EQ(b->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    b->Release();
}

TEST_F(DirectInputLayerTest, TheStateInDirectInputsNumbersAndALostDevice) {
    const int index = Attach(SDL_JOYSTICK_TYPE_WHEEL, 0x0002);
    // The test's own handle, used to set axes, hat and buttons on the virtual joystick.
    SDL_Joystick* j = SDL_JoystickOpen(index);
    IDirectInputDevice8A* d = Open(Enumerate(DIEDFL_ATTACHEDONLY)[0]);
    DIJOYSTATE2 s{};
    EXPECT_EQ(d->Acquire(), DIERR_INVALIDPARAM); // no data format yet
    ASSERT_EQ(d->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    EXPECT_EQ(d->Poll(), DIERR_NOTACQUIRED);
    ASSERT_EQ(d->Acquire(), DI_OK);
    // SDL's range of -32768 to 32767 is shifted by 32768 into 0 to 65535: this axis reads 0, an
    // untouched one 32768, and the full slider 65535.
    SDL_JoystickSetVirtualAxis(j, 0, -32768);
    SDL_JoystickSetVirtualAxis(j, 7, 32767); // slider 1
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_LEFTDOWN);
    SDL_JoystickSetVirtualButton(j, 15, 1);
    ASSERT_EQ(d->Poll(), DI_OK); // nothing else updated the controllers: the poll does
    ASSERT_EQ(d->GetDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.lX, 0);
    EXPECT_EQ(s.lY, 32768);
    EXPECT_EQ(s.rglSlider[1], 65535);
    // Hats are given in hundredths of a degree clockwise from up: down-left is 225 degrees, so
    // 22500. A hat the device doesn't have reads as centred, with all bits set.
    EXPECT_EQ(s.rgdwPOV[0], 22500u);
    EXPECT_EQ(s.rgdwPOV[1], 0xFFFFFFFFu);
    EXPECT_EQ(s.rgbButtons[15], 0x80);
    // The device has 16 buttons, numbered 0 to 15, so entry 16 has no source and stays zero.
    EXPECT_EQ(s.rgbButtons[16], 0);
    // The size must match the data format that was set; 100 bytes is not the size of that state.
    EXPECT_EQ(d->GetDeviceState(100, &s), DIERR_INVALIDPARAM);
    SDL_JoystickClose(j);
    SDL_JoystickDetachVirtual(index);
    // Once the joystick is gone, both polling and a fresh Acquire report the loss, so a caller
    // can't get the device back by acquiring it again.
    EXPECT_EQ(d->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(d->Acquire(), DIERR_INPUTLOST);
    d->Release();
}

} // namespace
