// Test hooks of the DirectInput layer: simulated force-feedback devices and a failing create.
#pragma once
#include "dinput/dijoystate2.h"
#include "win32/win32_types.h"

#include <cstdint>

namespace dinput {

// What a simulated force-feedback device was last told.
struct SimulatedEffect {
    bool created = false;
    bool playing = false;
    DWORD axes = 0;
    LONG direction[3] = {};
    LONG magnitude = 0;
    int stopAllCommands = 0;
    bool autocenter = true;
};
// Test hook: controllers whose product identifier is `product` report `actuators` force-feedback
// axes (0 ends the simulation); their effects are recorded instead of played.
void ForceFeedbackSimulate(uint32_t product, int actuators);
const SimulatedEffect& SimulatedEffectOf(uint32_t product);
// Test hook: another program holds the controllers of `product` exclusively (exclusive access
// fails with DIERR_OTHERAPPHASPRIO) until called with false.
void OtherApplicationHolds(uint32_t product, bool holds);
// Test hook: the next DirectInput8Create fails.
void CreateFailOverride(bool fail);

} // namespace dinput
