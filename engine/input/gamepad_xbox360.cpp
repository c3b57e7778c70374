// Xbox 360 pads: the per-frame poll of XInput users 0 to 4 with the square dead zones, buttons with
// click and auto-repeat, triggers and sticks with their threshold events, rumble and the stick
// driven cursor.
#include "core/globals.h"
#include "core/helpers.h"
#include "input/gamepad_xbox360.h"
#include "input/services.h"
#include "ke2_input.h"
#include "win32/window.h"
#include "xinput/xinput.h"

#include <algorithm>

// Polls XInput into a table of records, which the query functions then read, so within a frame
// they agree with each other whatever the hardware does meanwhile. A controller handle is a small
// integer cast to a pointer, and Pad turns it into a record. GamepadXbox360TableAllocate has to
// run first; until then Pad finds nothing and queries answer false or 0. Rumble flows the other
// way: setters store motor speeds and the next poll sends them. The timer passes move the
// auto-repeat states on which the AutoRepeat queries fire.
GamepadXbox360Record gGamepadXbox360Table[kGamepadXbox360Records];
int gGamepadXbox360ConnectedCount = 0;

namespace {

constexpr int kMaxPads = 4;
constexpr int kLeftDeadZone = 7848, kRightDeadZone = 8688;
// The position in this list is the button number callers pass, and it also indexes down, reported
// and buttonRepeat. Reordering the masks would renumber the buttons for the game.
constexpr WORD kButtonBits[kGamepadButtons] = {0x1000, 0x2000, 0x4000, 0x8000, 0x0001, 0x0002, 0x0004,
                                               0x0008, 0x0020, 0x0010, 0x0040, 0x0080, 0x0100, 0x0200};

bool gTableBuilt = false;
// Next handle to give out. It starts at 1 because 0 cast to a pointer would be null, which
// iGamepadXbox360Create returns for failure.
int gHandleCounter = 1;

// The pointer is never dereferenced, only converted back to its number: handle 1 is record 0 and
// handle 4 is record 3. A null pointer gives 0 and fails the range test, so callers need just a
// null check on the result.
GamepadXbox360Record* Pad(GAMEPAD_XBOX360_CONTROLLER* pad) {
    const intptr_t h = reinterpret_cast<intptr_t>(pad);
    if (!gTableBuilt || h < 1 || h > kMaxPads) return nullptr;
    return &gGamepadXbox360Table[h - 1];
}

// The zone is a square and a stick is zeroed only when both axes lie inside it. With zone 7848,
// (7848, -100) is dead, while (7849, -100) passes with its small y intact. Values outside are not
// rescaled, so an axis can jump from 0 to 7849.
bool InDeadZone(int x, int y, int zone) {
    return x >= -zone && x <= zone && y >= -zone && y <= zone;
}

// The member pointer picks the axis, which lets the four public stick functions share one path. An
// unknown handle returns false before any repeat state is touched.
bool StickEvent(GAMEPAD_XBOX360_CONTROLLER* pad, int GamepadXbox360Record::*axis, AxisRepeatEvent up,
                int threshold, bool direction, float firstDelay, float interval) {
    GamepadXbox360Record* r = Pad(pad);
    return r && StickRepeatFire(r->axisRepeat, up, r->*axis, threshold, direction, firstDelay, interval);
}

// Moves the cursor relative to where it is now, so speed is the number of pixels per call at full
// deflection. A stick at 16384 with speed 10 adds 16384 / 32768 * 10 = 5 pixels.
void CursorByStick(GAMEPAD_XBOX360_CONTROLLER* pad, bool left, float speed) {
    const GamepadXbox360Record* r = Pad(pad);
    if (!r || gLostDevice) return;
    POINT p{};
    GetCursorPos(&p);
    // The bounds use the absolute speed because std::clamp needs lo <= hi, which a negative speed
    // would otherwise break.
    const float lo = -std::abs(speed), hi = std::abs(speed);
    const float dx = std::clamp(static_cast<float>(left ? r->leftX : r->rightX) / 32768.0f * speed, lo, hi);
    // Y is negated: XInput counts stick up as positive, while screen y grows downwards.
    const float dy = std::clamp(-static_cast<float>(left ? r->leftY : r->rightY) / 32768.0f * speed, lo, hi);
    SetCursorPos(static_cast<int>(static_cast<float>(p.x) + dx),
                 static_cast<int>(static_cast<float>(p.y) + dy));
}

template <typename F> void EachPolledPad(F f) {
    for (GamepadXbox360Record& r : gGamepadXbox360Table)
        if (r.polled) f(r);
}

} // namespace

// Also empties records left from an earlier run. The handle counter is not touched here, so
// handles already given out keep pointing at the same record numbers.
void GamepadXbox360TableAllocate() {
    xinput::ControllersInit();
    for (GamepadXbox360Record& r : gGamepadXbox360Table)
        r = GamepadXbox360Record{};
    gGamepadXbox360ConnectedCount = 0;
    // Must be set before the poll below, which returns at once while it is false. That first poll
    // makes the connected count and the inputs valid as soon as this function returns.
    gTableBuilt = true;
    GamepadXbox360Poll();
}

void GamepadXbox360TableFree() {
    // Cleared first, so handles the game still holds resolve to nothing from here on. With the
    // counter back at 1, numbering starts again after the next allocate.
    gTableBuilt = false;
    for (GamepadXbox360Record& r : gGamepadXbox360Table)
        r = GamepadXbox360Record{};
    gGamepadXbox360ConnectedCount = 0;
    gHandleCounter = 1;
    xinput::ControllersShutdown();
}

// Refreshes every record and recounts the connected pads from zero. The order inside matters: down
// is cleared before the lost-device exit, and the dead zones are applied to the XInput copy before
// it is stored.
void GamepadXbox360Poll() {
    if (!gTableBuilt) return;
    xinput::ControllersUpdate();
    gGamepadXbox360ConnectedCount = 0;
    for (DWORD user = 0; user < kGamepadXbox360Records; ++user) {
        GamepadXbox360Record& r = gGamepadXbox360Table[user];
        XINPUT_STATE s{};
        r.polled = XInputGetState(user, &s) == ERROR_SUCCESS;
        if (!r.polled) {
            // An unplugged pad reads as released: its last throttle must not stay held.
            std::fill(std::begin(r.down), std::end(r.down), false);
            for (AutoRepeatState& b : r.buttonRepeat)
                b.ResetUnlessIdle();
            r.leftTrigger = r.rightTrigger = 0;
            r.leftX = r.leftY = r.rightX = r.rightY = 0;
            continue;
        }
        ++gGamepadXbox360ConnectedCount;
        std::fill(std::begin(r.down), std::end(r.down), false);
        XINPUT_GAMEPAD& g = s.Gamepad;
        if (InDeadZone(g.sThumbLX, g.sThumbLY, kLeftDeadZone)) g.sThumbLX = g.sThumbLY = 0;
        if (InDeadZone(g.sThumbRX, g.sThumbRY, kRightDeadZone)) g.sThumbRX = g.sThumbRY = 0;
        // With the device lost, a pad still counts as connected but its buttons read as released
        // and its motors are stopped. The stored motor speeds stay in the record, so rumble
        // resumes with the first poll after the device is back.
        if (gLostDevice) {
            XINPUT_VIBRATION still{0, 0};
            XInputSetState(user, &still);
            continue;
        }
        // The speeds are sent again on each normal poll. The cast keeps the low 16 bits, so the
        // useful range is 0 to 65535; 65536 would arrive as 0.
        XINPUT_VIBRATION v{static_cast<WORD>(r.leftMotor), static_cast<WORD>(r.rightMotor)};
        XInputSetState(user, &v);
        // A one-shot request that overrides the speeds just sent. The stored speeds must be zeroed
        // too, or the next poll would start the motors again.
        if (r.rumbleReset) {
            XINPUT_VIBRATION still{0, 0};
            XInputSetState(user, &still);
            r.leftMotor = r.rightMotor = 0;
            r.rumbleReset = false;
        }
        // Repeat state is reset here rather than in the queries, so a release is noticed even in a
        // frame where the game does not ask about that button.
        for (int b = 0; b < kGamepadButtons; ++b) {
            if (g.wButtons & kButtonBits[b])
                r.down[b] = true;
            else
                r.buttonRepeat[b].ResetUnlessIdle();
        }
        // Triggers are stored raw, 0 to 255, without a dead zone. Stick axes span -32768 to 32767
        // and are 0 inside theirs.
        r.leftTrigger = g.bLeftTrigger;
        r.rightTrigger = g.bRightTrigger;
        r.leftX = g.sThumbLX;
        r.leftY = g.sThumbLY;
        r.rightX = g.sThumbRX;
        r.rightY = g.sThumbRY;
    }
}

// The timer passes visit every pad whose last poll read it, wherever its user index lies.
void GamepadXbox360TimersPrevStore() {
    // Buttons and axis events keep separate state arrays, so each of the three timer passes has to
    // cover both.
    EachPolledPad([](GamepadXbox360Record& r) {
        AutoRepeatPrevStore(r.buttonRepeat, kGamepadButtons);
        AutoRepeatPrevStore(r.axisRepeat, kGamepadAxisEvents);
    });
}

void GamepadXbox360TimersAdvance(float step) {
    EachPolledPad([step](GamepadXbox360Record& r) {
        AutoRepeatAdvance(r.buttonRepeat, kGamepadButtons, step);
        AutoRepeatAdvance(r.axisRepeat, kGamepadAxisEvents, step);
    });
}

void GamepadXbox360TimersInterpolate(float alpha) {
    EachPolledPad([alpha](GamepadXbox360Record& r) {
        AutoRepeatInterpolate(r.buttonRepeat, kGamepadButtons, alpha);
        AutoRepeatInterpolate(r.axisRepeat, kGamepadAxisEvents, alpha);
    });
}

// Hands out the numbers 1 to 4 in call order without checking that a pad is plugged in. No memory
// stands behind a handle, and numbers return only through GamepadXbox360TableFree. The fifth call
// shows the message and returns null.
GAMEPAD_XBOX360_CONTROLLER* iGamepadXbox360Create() {
    if (gHandleCounter > kMaxPads) {
        ke2::ShowEngineMessage("Too Many Gamepad XBOX360 Controllers Created!\nMax is 4.");
        return nullptr;
    }
    return reinterpret_cast<GAMEPAD_XBOX360_CONTROLLER*>(static_cast<intptr_t>(gHandleCounter++));
}

// The count belongs to the last poll, not to this moment.
int iGamepadXbox360ConnectedCount() {
    return gGamepadXbox360ConnectedCount;
}

// False as well once a click has taken the press, even though the button is still held. The
// unsigned index means a negative number passed in becomes huge and fails the range test.
bool iGamepadXbox360ButtonDown(GAMEPAD_XBOX360_CONTROLLER* pad, unsigned long button) {
    const GamepadXbox360Record* r = Pad(pad);
    return r && button < kGamepadButtons && r->down[button] && !r->reported[button];
}

// The poll never touches reported, so its upkeep rests on this call; iGamepadXbox360ButtonDown and
// the auto-repeat query only read it.
bool iGamepadXbox360ButtonClick(GAMEPAD_XBOX360_CONTROLLER* pad, unsigned long button) {
    GamepadXbox360Record* r = Pad(pad);
    return r && button < kGamepadButtons && ButtonClickTake(r->down[button], r->reported[button]);
}

bool iGamepadXbox360ButtonClickAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, unsigned long button,
                                          float firstDelay, float interval) {
    GamepadXbox360Record* r = Pad(pad);
    if (!r || button >= kGamepadButtons || !r->down[button] || r->reported[button]) return false;
    return r->buttonRepeat[button].Fire(firstDelay, interval);
}

int iGamepadXbox360TriggerLeft(GAMEPAD_XBOX360_CONTROLLER* pad) {
    const GamepadXbox360Record* r = Pad(pad);
    return r ? r->leftTrigger : 0;
}

int iGamepadXbox360TriggerRight(GAMEPAD_XBOX360_CONTROLLER* pad) {
    const GamepadXbox360Record* r = Pad(pad);
    return r ? r->rightTrigger : 0;
}

// FireWhile is called even when the trigger is below the threshold, so it is told of the drop. The
// comparison is inclusive: threshold 30 accepts a reading of 30, and threshold 0 accepts an
// untouched trigger.
bool iGamepadXbox360TriggerLeftAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold, float firstDelay,
                                          float interval) {
    GamepadXbox360Record* r = Pad(pad);
    return r && r->axisRepeat[kLeftTriggerEvent].FireWhile(r->leftTrigger >= threshold, firstDelay, interval);
}

bool iGamepadXbox360TriggerRightAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold, float firstDelay,
                                           float interval) {
    GamepadXbox360Record* r = Pad(pad);
    return r &&
           r->axisRepeat[kRightTriggerEvent].FireWhile(r->rightTrigger >= threshold, firstDelay, interval);
}

int iGamepadXbox360ThumbStickLeftX(GAMEPAD_XBOX360_CONTROLLER* pad) {
    const GamepadXbox360Record* r = Pad(pad);
    return r ? r->leftX : 0;
}
int iGamepadXbox360ThumbStickLeftY(GAMEPAD_XBOX360_CONTROLLER* pad) {
    const GamepadXbox360Record* r = Pad(pad);
    return r ? r->leftY : 0;
}
int iGamepadXbox360ThumbStickRightX(GAMEPAD_XBOX360_CONTROLLER* pad) {
    const GamepadXbox360Record* r = Pad(pad);
    return r ? r->rightX : 0;
}
int iGamepadXbox360ThumbStickRightY(GAMEPAD_XBOX360_CONTROLLER* pad) {
    const GamepadXbox360Record* r = Pad(pad);
    return r ? r->rightY : 0;
}

// The axis member and the event constant must name the same axis, here and in the three functions
// below, or two axes would share one repeat state.
bool iGamepadXbox360ThumbStickLeftXAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold, bool direction,
                                              float firstDelay, float interval) {
    return StickEvent(pad, &GamepadXbox360Record::leftX, kLeftXUp, threshold, direction, firstDelay,
                      interval);
}
bool iGamepadXbox360ThumbStickLeftYAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold, bool direction,
                                              float firstDelay, float interval) {
    return StickEvent(pad, &GamepadXbox360Record::leftY, kLeftYUp, threshold, direction, firstDelay,
                      interval);
}
bool iGamepadXbox360ThumbStickRightXAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold, bool direction,
                                               float firstDelay, float interval) {
    return StickEvent(pad, &GamepadXbox360Record::rightX, kRightXUp, threshold, direction, firstDelay,
                      interval);
}
bool iGamepadXbox360ThumbStickRightYAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold, bool direction,
                                               float firstDelay, float interval) {
    return StickEvent(pad, &GamepadXbox360Record::rightY, kRightYUp, threshold, direction, firstDelay,
                      interval);
}

// Only stores the speed; the motor changes at the next normal poll and holds until another value
// is set or a reset is handled.
void iGamepadXbox360RumbleLeftMotorSet(GAMEPAD_XBOX360_CONTROLLER* pad, int speed) {
    if (GamepadXbox360Record* r = Pad(pad)) r->leftMotor = speed;
}

void iGamepadXbox360RumbleRightMotorSet(GAMEPAD_XBOX360_CONTROLLER* pad, int speed) {
    if (GamepadXbox360Record* r = Pad(pad)) r->rightMotor = speed;
}

// Handled at the next normal poll, where it clears both speeds. A speed set after this call but
// before that poll is therefore dropped too.
void iGamepadXbox360RumbleReset(GAMEPAD_XBOX360_CONTROLLER* pad) {
    if (GamepadXbox360Record* r = Pad(pad)) r->rumbleReset = true;
}

// Each call moves the cursor once, so the pace on screen depends on how often the game calls it.
void iGamepadXbox360ThumbstickLeftMouseCursorControl(GAMEPAD_XBOX360_CONTROLLER* pad, float speed) {
    CursorByStick(pad, true, speed);
}

void iGamepadXbox360ThumbstickRightMouseCursorControl(GAMEPAD_XBOX360_CONTROLLER* pad, float speed) {
    CursorByStick(pad, false, speed);
}
