// What the frame calls of the input module: the head-mounted display, the key and mouse
// tables, pads, DirectInput controllers and the motion controllers.
#pragma once
#include "input/auto_repeat.h"

#include <cstdint>
#include <vector>

// The headset record the window and adapter choice read.
struct OculusRiftHeadsetRecord {
    bool found = false;
    char displayDeviceName[260] = {};
    int resolutionWidth = 0;
    int resolutionHeight = 0;
    int desktopX = 0;
    int desktopY = 0;
};
extern OculusRiftHeadsetRecord gOculusRiftHeadset;

void OculusRiftInit();
void OculusRiftShutdown();
void OculusRiftEyeCamerasUpdate();
// Reads the headset's description again (display change); false keeps the old one.
bool OculusRiftHeadsetRefresh();

// One key of the key table, by Windows virtual-key code, with its auto-repeat state.
struct KeyRecord : AutoRepeatState {
    int code = 0;
    uint8_t down = 0;
    uint8_t clicked = 0;
};
struct MouseButtonRecord {
    int code = 0; // left 1, right 2, middle 4
    uint8_t down = 0;
    uint8_t clicked = 0;
};
constexpr int kKeyTableSize = 195;
extern std::vector<KeyRecord> gKeyTable;
extern MouseButtonRecord gMouseButtonTable[3];

void KeyTableCreate();
void KeyTableFree();
void KeyStatesReset();
void KeyDownHandle(int virtualKey);
void KeyUpHandle(int virtualKey);
KeyRecord* KeyFind(int virtualKey);

void GamepadXbox360TableAllocate();
void GamepadXbox360TableFree();
void GamepadXbox360Poll();
void DirectInputDeviceTableAllocate();
void DirectInputDeviceTableRelease();
void DirectInputDevicesPoll();

void KeyTimersPrevStore();
void DirectInputTimersPrevStore();
void GamepadXbox360TimersPrevStore();
void SixenseTimersPrevStore();
void KeyTimersAdvance(float step);
void DirectInputTimersAdvance(float step);
void GamepadXbox360TimersAdvance(float step);
void SixenseTimersAdvance(float step);
void KeyTimersInterpolate(float alpha);
void DirectInputTimersInterpolate(float alpha);
void GamepadXbox360TimersInterpolate(float alpha);
void SixenseTimersInterpolate(float alpha);

// The motion controllers: started flag, the frame-begin poll (active base 0, newest data, the
// controller manager's update, frame deltas reset, both hands read) and the library's exit.
extern bool gSixenseStarted;
void SixenseFramePoll();
bool SixenseExit();
