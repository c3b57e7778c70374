// XInput's two calls over SDL2 game controllers: pads take user indices 0 to 3 in the order they
// appear, and report XInput's numbers (stick Y up positive, triggers 0..255, XInput's button bits).
//
// SDL's controller state is refreshed by xinput::ControllersUpdate, once per frame; both XInput
// calls and the DirectInput layer read what that update left.
#pragma once
#include "win32/win32_types.h"

#include <cstdint>
#include <vector>

typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int16_t SHORT;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;
constexpr DWORD XUSER_MAX_COUNT = 4;

constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001;
constexpr WORD XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
constexpr WORD XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
constexpr WORD XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
constexpr WORD XINPUT_GAMEPAD_START = 0x0010;
constexpr WORD XINPUT_GAMEPAD_BACK = 0x0020;
constexpr WORD XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
constexpr WORD XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
constexpr WORD XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
constexpr WORD XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
constexpr WORD XINPUT_GAMEPAD_A = 0x1000;
constexpr WORD XINPUT_GAMEPAD_B = 0x2000;
constexpr WORD XINPUT_GAMEPAD_X = 0x4000;
constexpr WORD XINPUT_GAMEPAD_Y = 0x8000;

struct XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
};

struct XINPUT_STATE {
    DWORD dwPacketNumber;
    XINPUT_GAMEPAD Gamepad;
};

struct XINPUT_VIBRATION {
    WORD wLeftMotorSpeed;
    WORD wRightMotorSpeed;
};

// ERROR_SUCCESS with the pad's state, else ERROR_DEVICE_NOT_CONNECTED (and the state untouched).
DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state);
// The motor speeds stay on until the next call (left: the low-frequency motor).
DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration);

namespace xinput {

// Starts SDL's game-controller subsystem once; false when it cannot start.
bool ControllersInit();
void ControllersShutdown();
// Refreshes SDL's controller state and picks up pads that came or went.
void ControllersUpdate();
// Counts the refreshes, so a reader can tell whether the state moved on since it last looked.
uint64_t ControllersUpdateCount();
// The SDL joystick instance id behind a user index, or -1.
int32_t UserJoystickId(DWORD userIndex);
// (product id << 16) | vendor id of every attached pad, as DirectInput names their products.
std::vector<uint32_t> PadProductIdentifiers();

} // namespace xinput
