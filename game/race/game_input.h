// The game's input layer: the pad record filled once a frame, the race inputs, the menu inputs
// with auto-repeat and their click sounds, and the pad's rumble.
#pragma once
#include <cstdint>

namespace drovane {

// The pad record.
extern int gGamepadCount;
extern int gPadTriggerLeft, gPadTriggerRight;
extern int gPadStickLeftX, gPadStickLeftY, gPadStickRightX, gPadStickRightY;
extern uint8_t gPadADown, gPadBDown, gPadXDown, gPadYClick, gPadRightShoulderDown, gPadStartClick,
    gPadBackClick;
extern uint8_t gPadRightTriggerDown, gPadLeftTriggerDown, gPadLeftShoulderDown;

extern uint8_t gInputLocked; // the chat entry is open (the menus call it gMenuTextEntry)
extern float gSteerKeyLevel;
extern float gRumbleLeft, gRumbleRight;
extern uint8_t& gRumbleEnabled; // the player's vibration option of the settings file
extern float gRumbleThreshold;
extern float gMenuRepeatDelay; // engine frames of 1/60 s
extern float gMenuRepeatRate;
extern uint8_t gMouseCursorHidden;
extern float gMenuMousePosition[2]; // menu screen space (the menus call it gMenuPointer)

// The virtual keys the layer reads.
enum : int {
    kKeyEnter = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyP = 80,
    kKeyZ = 90,
    kKeyF12 = 123,
};

void GamepadStateReset();
void GamepadPoll();
float InputSteerAxis();
float InputThrottleAxis();
bool InputBrake();
bool InputStart();
bool InputMenuUp();
bool InputMenuDown();
bool InputMenuLeft();
bool InputMenuRight();
bool InputMenuSelect();
bool InputMenuBack();
void GamepadRumbleUpdate();

} // namespace drovane
