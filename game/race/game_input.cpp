/*
 * Turns keys, mouse and one gamepad into race and menu commands. GamepadPoll copies the pad's
 * state into globals, and the input functions combine that record with live key reads, so the poll
 * has to come first in the frame. A poll that finds no pad leaves the old values in place, which
 * is why the readers here test PadConnected before using them. Data also flows the other way:
 * GamepadRumbleUpdate turns the player bike's impacts and charge into motor speeds that fade from
 * call to call.
 */
#include "race/game_input.h"

#include "KestraneEngine2.h"
#include "frontend/menu.h"
#include "frontend/settings_file.h"
#include "race/race_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace drovane {

int gGamepadCount = 0;
int gPadTriggerLeft = 0, gPadTriggerRight = 0;
int gPadStickLeftX = 0, gPadStickLeftY = 0, gPadStickRightX = 0, gPadStickRightY = 0;
uint8_t gPadADown = 0, gPadBDown = 0, gPadXDown = 0, gPadYClick = 0, gPadRightShoulderDown = 0,
        gPadStartClick = 0, gPadBackClick = 0;
uint8_t gPadRightTriggerDown = 0, gPadLeftTriggerDown = 0, gPadLeftShoulderDown = 0;

uint8_t gInputLocked = 0;
float gSteerKeyLevel = 0.0f;
float gRumbleLeft = 0.0f, gRumbleRight = 0.0f;
// A reference, not a copy: a change to gPadVibration takes effect at the next rumble update.
uint8_t& gRumbleEnabled = gPadVibration;
float gRumbleThreshold = 0.01f;
float gMenuRepeatDelay = 25.0f;
float gMenuRepeatRate = 3.5f;
uint8_t gMouseCursorHidden = 0;
float gMenuMousePosition[2] = {0.5f, 0.5f};

namespace {

// About 69% of the stick's 32768 range; up and right use it as it is, down and left negated.
constexpr int kStickMenuThreshold = 22768;

bool PadConnected() {
    return gGamepadCount > 0;
}

// value += (target - value) / divisor, in double precision, stored as float.
float Approach(float value, float target, double divisor) {
    // The step is per call, not per second. From 0 towards 1 with divisor 3 the values run 0.333,
    // 0.556, 0.704.
    return static_cast<float>(value + (static_cast<double>(target) - value) / divisor);
}

// One menu direction: its key while held (with auto-repeat), else the stick, else the D-pad.
bool MenuDirection(int key, bool stickY, int threshold, bool atOrAbove, unsigned long button) {
    // A held key settles the answer even when its repeat gives false, so the pad cannot add a step
    // in between.
    if (iKeyDown(key)) return iKeyClickAutoRepeat(key, gMenuRepeatDelay, gMenuRepeatRate);
    if (!PadConnected()) return false;
    const bool stick = stickY ? iGamepadXbox360ThumbStickLeftYAutoRepeat(gGamepad, threshold, atOrAbove,
                                                                         gMenuRepeatDelay, gMenuRepeatRate)
                              : iGamepadXbox360ThumbStickLeftXAutoRepeat(gGamepad, threshold, atOrAbove,
                                                                         gMenuRepeatDelay, gMenuRepeatRate);
    if (stick) return true;
    return iGamepadXbox360ButtonClickAutoRepeat(gGamepad, button, gMenuRepeatDelay, gMenuRepeatRate);
}

void MenuSoundRestart(int index) {
    SOUND* s = gMenuSounds[index].sound;
    iSoundStop(s);
    iSoundPlay(s, 0, false);
}

bool FocusedLabelIs(const char* text) {
    // A cursor outside the table matches no label, so InputMenuSelect falls back to the plain
    // select sound.
    if (gMenuCursor < 0 || gMenuCursor >= kMenuItemsMax) return false;
    const char* label = gMenuLabels[gMenuCursor].c_str();
    return label && std::strcmp(label, text) == 0;
}

} // namespace

void GamepadStateReset() {
    gGamepadCount = 0;
    gPadTriggerLeft = gPadTriggerRight = 0;
    gPadStickLeftX = gPadStickLeftY = gPadStickRightX = gPadStickRightY = 0;
    gPadADown = gPadBDown = gPadXDown = gPadYClick = gPadRightShoulderDown = gPadStartClick = gPadBackClick =
        0;
    gPadRightTriggerDown = gPadLeftTriggerDown = gPadLeftShoulderDown = 0;
}

void GamepadPoll() {
    gGamepadCount = iGamepadXbox360ConnectedCount();
    // The count is already stored, so PadConnected turns false although the other fields keep
    // their last values.
    if (gGamepadCount <= 0) return;
    gPadTriggerLeft = iGamepadXbox360TriggerLeft(gGamepad);
    gPadTriggerRight = iGamepadXbox360TriggerRight(gGamepad);
    gPadStickLeftX = iGamepadXbox360ThumbStickLeftX(gGamepad);
    gPadStickLeftY = iGamepadXbox360ThumbStickLeftY(gGamepad);
    gPadStickRightX = iGamepadXbox360ThumbStickRightX(gGamepad);
    gPadStickRightY = iGamepadXbox360ThumbStickRightY(gGamepad);
    gPadADown = iGamepadXbox360ButtonDown(gGamepad, 0);
    gPadBDown = iGamepadXbox360ButtonDown(gGamepad, 1);
    gPadXDown = iGamepadXbox360ButtonDown(gGamepad, 2);
    gPadYClick = iGamepadXbox360ButtonClick(gGamepad, 3);
    gPadRightShoulderDown = iGamepadXbox360ButtonDown(gGamepad, 13);
    gPadStartClick = iGamepadXbox360ButtonClick(gGamepad, 9);
    gPadBackClick = iGamepadXbox360ButtonClick(gGamepad, 8);
    // The triggers double as buttons: a reading of 51 counts as pressed, 50 does not.
    gPadRightTriggerDown = gPadTriggerRight > 50;
    gPadLeftTriggerDown = gPadTriggerLeft > 50;
    gPadLeftShoulderDown = iGamepadXbox360ButtonDown(gGamepad, 12);
}

float InputSteerAxis() {
    float target = 0.0f;
    bool keyed = false;
    // Left is tested first and wins when both arrows are held.
    if (iKeyDown(kKeyLeft)) {
        target = -1.0f;
        keyed = true;
    } else if (iKeyDown(kKeyRight)) {
        target = 1.0f;
        keyed = true;
    }
    if (keyed) {
        // Every keyed call moves the stored level a third of the way to the target, so a second
        // call in one frame would steer faster.
        gSteerKeyLevel = Approach(gSteerKeyLevel, target, 3.0);
        return gSteerKeyLevel;
    }
    // Dead zone of 5000. The remaining travel is mapped from 0 rather than from 5000 / 32768, so
    // steering does not jump at the edge; the sign is put back afterwards.
    if (PadConnected() && std::abs(gPadStickLeftX) >= 5000) {
        const float r =
            iFloatInterpolate(static_cast<float>(std::abs(gPadStickLeftX)), 5000.0f, 32768.0f, 0.0f, 1.0f);
        return gPadStickLeftX > 0 ? r : -r;
    }
    return 0.0f;
}

float InputThrottleAxis() {
    // The key overrides the stick with full reverse deflection. The stick has no dead zone here.
    if (iKeyDown(kKeyDown)) return -1.0f;
    if (PadConnected())
        return iFloatInterpolateSmooth(static_cast<float>(gPadStickLeftY), -32768.0f, 32768.0f, -1.0f, 1.0f);
    return 0.0f;
}

bool InputBrake() {
    // A pad that went keeps its last poll's buttons: read only while one is connected.
    const bool pressed = iKeyDown(kKeyZ) || (PadConnected() && gPadBDown);
    return pressed && !gInputLocked;
}

bool InputStart() {
    bool pressed = iKeyClick(kKeyEnter);
    if (!pressed) pressed = iKeyClick(kKeySpace);
    if (!pressed) pressed = PadConnected() && gPadStartClick;
    return pressed && !gInputLocked;
}

bool InputMenuUp() {
    const bool r = MenuDirection(kKeyUp, true, kStickMenuThreshold, true, 4);
    // Moving through the menu by key or pad hides the mouse cursor.
    if (r) gMouseCursorHidden = 1;
    return r;
}

bool InputMenuDown() {
    const bool r = MenuDirection(kKeyDown, true, -kStickMenuThreshold, false, 5);
    if (r) gMouseCursorHidden = 1;
    return r;
}

bool InputMenuLeft() {
    return MenuDirection(kKeyLeft, false, -kStickMenuThreshold, false, 6);
}

bool InputMenuRight() {
    return MenuDirection(kKeyRight, false, kStickMenuThreshold, true, 7);
}

bool InputMenuSelect() {
    bool selected = iKeyClick(kKeyEnter);
    if (!selected) selected = iMouseButtonClick(1) && gMenuMousePosition[0] < -6.5f;
    if (!selected) selected = PadConnected() && (gPadADown || gPadStartClick);
    // Tested before the sound, so a locked press neither selects nor clicks.
    if (gInputLocked) return false;
    if (selected) {
        MenuSoundsVolumeApply();
        MenuSoundRestart(FocusedLabelIs("Back") || FocusedLabelIs("Apply") ? kMenuSoundBack
                                                                           : kMenuSoundSelect);
    }
    return selected;
}

bool InputMenuBack() {
    bool selected = iKeyClick(kKeyEscape);
    if (!selected) selected = PadConnected() && gPadBDown;
    if (gInputLocked) return false;
    if (selected) {
        MenuSoundsVolumeApply();
        MenuSoundRestart(kMenuSoundBack);
    }
    return selected;
}

void GamepadRumbleUpdate() {
    // Fade first, so a cause found below overwrites the faded level and otherwise the fade stands:
    // 15000 becomes about 12692 after one call.
    gRumbleLeft = Approach(gRumbleLeft, 0.0f, 6.5);
    gRumbleRight = Approach(gRumbleRight, 0.0f, 6.5);
    // The motors are sent 0 explicitly, since returning without it would leave them at their last
    // speed.
    if (!gRumbleEnabled || !gRaceRunning) {
        gRumbleLeft = gRumbleRight = 0.0f;
        iGamepadXbox360RumbleLeftMotorSet(gGamepad, 0);
        iGamepadXbox360RumbleRightMotorSet(gGamepad, 0);
        return;
    }
    const PlayerBikeRecord& bike = gPlayerBike;
    // Wall impact outranks lateral push, and push outranks a plain hit; the first match alone sets
    // the left motor.
    const float wall = std::abs(bike.wallImpact);
    const float push = std::abs(bike.lateralPush);
    if (wall > gRumbleThreshold)
        gRumbleLeft = iFloatInterpolate(wall, 10.0f, 400.0f, 15000.0f, 35000.0f);
    else if (push > gRumbleThreshold)
        gRumbleLeft = iFloatInterpolate(push, 0.1f, 0.7f, 0.0f, 15000.0f);
    else if (bike.hitThisFrame)
        gRumbleLeft = 7500.0f;
    // True for a single age value, so the kick of 41000 is set once and then fades, to about 34692
    // on the next call unless charging takes over.
    if (bike.secondaryAge == 1)
        gRumbleRight = 41000.0f;
    else if (bike.charging)
        gRumbleRight = iFloatInterpolate(bike.chargeFrames, 0.0f, bike.chargeMax, 0.0f, 13000.0f);
    // Keeps both levels within the 16-bit range of the motor speeds, whatever the interpolation
    // returns.
    gRumbleLeft = std::clamp(gRumbleLeft, 0.0f, 65535.0f);
    gRumbleRight = std::clamp(gRumbleRight, 0.0f, 65535.0f);
    iGamepadXbox360RumbleLeftMotorSet(gGamepad, static_cast<int>(gRumbleLeft));
    iGamepadXbox360RumbleRightMotorSet(gGamepad, static_cast<int>(gRumbleRight));
}

} // namespace drovane
