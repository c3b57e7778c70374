// Stand-in for the pads and DirectInput controllers: none attached. Replaced in place by the input
// module's work.
#include "input/services.h"

void GamepadXbox360TableAllocate() {}
void GamepadXbox360TableFree() {}
void GamepadXbox360Poll() {}
void DirectInputDeviceTableAllocate() {}
void DirectInputDeviceTableRelease() {}
void DirectInputDevicesPoll() {}
void DirectInputTimersPrevStore() {}
void GamepadXbox360TimersPrevStore() {}
void DirectInputTimersAdvance(float) {}
void GamepadXbox360TimersAdvance(float) {}
void DirectInputTimersInterpolate(float) {}
void GamepadXbox360TimersInterpolate(float) {}
