// The pad table: one record per XInput user index, read by the frame's poll.
#pragma once
#include "input/auto_repeat.h"

constexpr int kGamepadXbox360Records = 5; // user indices 0 to 4
constexpr int kGamepadButtons = 14;
constexpr int kGamepadAxisEvents = kAxisRepeatEvents;

struct GamepadXbox360Record {
    bool down[kGamepadButtons] = {};
    bool reported[kGamepadButtons] = {}; // a press already taken by a click
    int leftTrigger = 0, rightTrigger = 0;
    int leftX = 0, leftY = 0, rightX = 0, rightY = 0; // after the dead zones
    int leftMotor = 0, rightMotor = 0;
    bool rumbleReset = false;
    bool polled = false; // the last poll read this user index
    AutoRepeatState buttonRepeat[kGamepadButtons];
    AutoRepeatState axisRepeat[kGamepadAxisEvents];
};

extern GamepadXbox360Record gGamepadXbox360Table[kGamepadXbox360Records];
extern int gGamepadXbox360ConnectedCount;
