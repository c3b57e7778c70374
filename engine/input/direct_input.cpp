// DirectInput game controllers other than pads: the table of up to four devices, their per-frame
// poll into buttons, a D-pad from the first hat and four stick copies, click and auto-repeat, and
// one constant-force effect.
#include "core/globals.h"
#include "core/settings.h"
#include "dinput/dinput.h"
#include "input/gamepad_xbox360.h"
#include "input/services.h"
#include "ke2_input.h"
#include "xinput/xinput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <forward_list>

namespace {

// A device handle here is a slot number in one shared table, so the queries and timer passes all
// start from the same records. DirectInputDeviceTableAllocate counts the controllers,
// iDirectInputDeviceCreate then opens them one by one in slot order, and
// DirectInputDeviceTableRelease frees whatever was opened. DirectInputDevicesPoll copies each
// device's state into its record, and the input queries answer from that copy without touching the
// device. The three timer passes move the auto-repeat clocks that the repeat queries start and
// read. With XInputOnly set no table is built, and the calls fall through to null, zero or false.
constexpr int kSlots = 5; // slot 0 is never given out
constexpr int kMaxDevices = kSlots - 1;
// Matches the length of rgbButtons in DIJOYSTATE2, which the poll walks with this bound.
constexpr int kButtons = 128;
// The values index dpadDown, dpadReported and dpadRepeat, so those arrays need four entries in
// this order.
enum DPad { kUp, kDown, kLeft, kRight };
constexpr size_t kNameSize = 260;

struct DirectInputDeviceRecord {
    // How many controllers that are not pads to pass over before opening one; enumerationCounter
    // counts them during the enumeration. Slot 3 has the ordinal 2, so it takes the third.
    int targetOrdinal = 0;
    int enumerationCounter = 0;
    IDirectInput8A* input = nullptr;
    IDirectInputDevice8A* device = nullptr;
    DIJOYSTATE2 state{};
    IDirectInputEffect* effect = nullptr;
    // First the number of actuator axes found on the device, then capped to what the caller asked
    // for. It stays 0 when no effect was requested, and it picks the formula in the effect update.
    int forceFeedbackAxes = 0;
    int lastX = 0, lastY = 0, lastZ = 0;
    bool effectCreated = false, effectStarted = false;
    // down is rebuilt by each poll; reported lasts across polls and marks a press already taken by
    // a click query. A click query that finds the button up is what clears it.
    bool down[kButtons] = {}, reported[kButtons] = {};
    bool dpadDown[4] = {}, dpadReported[4] = {};
    int leftX = 0, leftY = 0, rightX = 0, rightY = 0;
    // Chosen by the caller of the right Y queries and applied by the next poll.
    bool rightYFromSlider = false;
    AutoRepeatState buttonRepeat[kButtons];
    AutoRepeatState dpadRepeat[4];
    AutoRepeatState stickRepeat[8]; // per stick copy: below, then above its threshold
};

DirectInputDeviceRecord* gDirectInputDeviceTable = nullptr;
// Raw total while the counting enumeration runs, afterwards the number of usable slots, 0 to 4.
// Loops over slots 1 to gDeviceCount stay inside the table because of that clamp.
int gDeviceCount = 0;
// The slot the next create call will try. It moves on when a device has been opened, so a failed
// attempt is repeated on the same slot.
int gNextSlot = 1;
std::forward_list<uint32_t> gXInputDeviceIdList;

// Turns a handle back into its record. The handle is a small integer stored in a pointer type and
// must not be dereferenced; null becomes 0 and is refused by the range check. A record that was
// never opened is still returned, so callers that use the device or effect test those pointers
// themselves.
DirectInputDeviceRecord* Slot(DIRECTINPUTDEVICE* device) {
    const intptr_t h = reinterpret_cast<intptr_t>(device);
    if (gDisplaySettings.XInputOnly || !gDirectInputDeviceTable || h < 1 || h > kMaxDevices) return nullptr;
    return &gDirectInputDeviceTable[h];
}

IDirectInput8A* DirectInputOpen() {
    void* out = nullptr;
    if (FAILED(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &out, nullptr)))
        return nullptr;
    return static_cast<IDirectInput8A*>(out);
}

BOOL DirectInputDeviceCountCallback(const DIDEVICEINSTANCEA*, void*) {
    ++gDeviceCount;
    return DIENUM_CONTINUE;
}

// Opens the target controller during enumeration. Pads are skipped before the counter is touched,
// so they do not use up ordinals: with a pad listed first, the next controller still counts as
// number 0. If CreateDevice fails on the target, the counter moves past the ordinal and the
// enumeration ends with r->device still null, which the create call takes as failure.
BOOL DirectInputDeviceOpenCallback(const DIDEVICEINSTANCEA* instance, void* context) {
    auto* r = static_cast<DirectInputDeviceRecord*>(context);
    // For HID controllers Data1 of the product GUID carries the vendor and product numbers, which
    // is what the pad list is compared with.
    for (uint32_t id : gXInputDeviceIdList)
        if (instance->guidProduct.Data1 == id) return DIENUM_CONTINUE;
    if (r->enumerationCounter == r->targetOrdinal &&
        SUCCEEDED(r->input->CreateDevice(instance->guidInstance, &r->device, nullptr)))
        return DIENUM_STOP;
    ++r->enumerationCounter;
    return DIENUM_CONTINUE;
}

BOOL DirectInputForceFeedbackAxisCallback(const DIDEVICEOBJECTINSTANCEA* object, void* context) {
    if (object->dwFlags & DIDOI_FFACTUATOR)
        ++static_cast<DirectInputDeviceRecord*>(context)->forceFeedbackAxes;
    return DIENUM_CONTINUE;
}

// Pads are read through XInput; their products are left out of the DirectInput devices.
void XInputDeviceIdFilterBuild() {
    for (uint32_t id : xinput::PadProductIdentifiers())
        gXInputDeviceIdList.push_front(id);
}

// Releases what a slot holds; slots never opened hold nothing.
void SlotRelease(DirectInputDeviceRecord& r) {
    // The effect is stopped and the device unacquired before anything is released, and the objects
    // go in reverse order of creation: effect, device, interface. Clearing the pointers afterwards
    // makes a second call on the same slot do nothing, which matters because a failed create and
    // the table release can both reach it.
    if (r.effect) {
        r.effect->Stop();
    }
    if (r.device) {
        r.device->SendForceFeedbackCommand(DISFFC_STOPALL);
        r.device->Unacquire();
    }
    if (r.effect) r.effect->Release();
    if (r.device) r.device->Release();
    if (r.input) r.input->Release();
    r.effect = nullptr;
    r.device = nullptr;
    r.input = nullptr;
    r.effectCreated = r.effectStarted = false;
}

// Builds the constant force with zero magnitude, so starting it produces no push until an update
// supplies one. If any step fails, r.effect stays null and the force feedback calls on this device
// do nothing.
void EffectCreate(DirectInputDeviceRecord& r, int axes) {
    r.forceFeedbackAxes = 0;
    if (FAILED(r.device->EnumObjects(DirectInputForceFeedbackAxisCallback, &r, DIDFT_AXIS))) return;
    // A wheel with one actuator and a request for 3 gives 1; a stick with two actuators and a
    // request for 1 also gives 1.
    r.forceFeedbackAxes = std::min(r.forceFeedbackAxes, axes);
    if (r.forceFeedbackAxes <= 0) return;
    // cAxes decides how many entries are used, from the front: one axis means X, two mean X and Y,
    // three add the Z rotation.
    DWORD axisOffsets[3] = {DIJOFS_X, DIJOFS_Y, DIJOFS_RZ};
    LONG directions[3] = {0, 0, 0};
    DICONSTANTFORCE force{0};
    DIEFFECT e{};
    e.dwSize = sizeof e;
    e.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    // An infinite duration keeps the force on after a single start until it is stopped.
    e.dwDuration = INFINITE;
    e.dwSamplePeriod = 0;
    e.dwGain = DI_FFNOMINALMAX;
    e.dwTriggerButton = DIEB_NOTRIGGER;
    e.dwTriggerRepeatInterval = 0;
    e.cAxes = static_cast<DWORD>(r.forceFeedbackAxes);
    // These pointers refer to locals, which is enough because DirectInput reads them during
    // CreateEffect.
    e.rgdwAxes = axisOffsets;
    e.rglDirection = directions;
    e.lpEnvelope = nullptr;
    e.cbTypeSpecificParams = sizeof force;
    e.lpvTypeSpecificParams = &force;
    e.dwStartDelay = 0;
    if (FAILED(r.device->CreateEffect(GUID_ConstantForce, &e, &r.effect, nullptr))) {
        r.effect = nullptr;
        return;
    }
    r.device->Acquire();
    r.effectCreated = true;
}

// Shared body of the four stick repeat queries; the member pointer selects the stick copy. Each
// copy has two repeat states, so right Y (index 3) uses entry 6 for at or below the threshold and
// entry 7 for at or above it. The state is reset here when the stick is found outside the range,
// not in the poll, so the query has to keep being called for a release to be noticed.
bool StickEvent(DIRECTINPUTDEVICE* device, int DirectInputDeviceRecord::*stick, int index, int threshold,
                bool direction, float firstDelay, float interval) {
    DirectInputDeviceRecord* r = Slot(device);
    if (!r) return false;
    const int v = r->*stick;
    return r->stickRepeat[2 * index + (direction ? 1 : 0)].FireWhile(
        direction ? v >= threshold : v <= threshold, firstDelay, interval);
}

// Gives false once a click query has taken the press, until a later click query has seen the
// direction released.
bool DPadDown(DIRECTINPUTDEVICE* device, DPad d) {
    const DirectInputDeviceRecord* r = Slot(device);
    return r && r->dpadDown[d] && !r->dpadReported[d];
}

bool DPadClick(DIRECTINPUTDEVICE* device, DPad d) {
    DirectInputDeviceRecord* r = Slot(device);
    return r && ButtonClickTake(r->dpadDown[d], r->dpadReported[d]);
}

// The timer state is touched after the held and unreported tests pass, because Fire also starts
// the clock. Releases are handled by the poll, which resets the state.
bool DPadRepeat(DIRECTINPUTDEVICE* device, DPad d, float firstDelay, float interval) {
    DirectInputDeviceRecord* r = Slot(device);
    return r && r->dpadDown[d] && !r->dpadReported[d] && r->dpadRepeat[d].Fire(firstDelay, interval);
}

// The hat angle is in hundredths of a degree, clockwise from up, and the diagonals press two
// directions: 13500 sets right and down. A centred hat reports a value outside the circle and
// lands in the default case. Nothing is cleared here, so the caller must have emptied dpadDown
// first.
void DPadFromHat(DirectInputDeviceRecord& r, DWORD pov) {
    switch (pov) {
    case 0:
        r.dpadDown[kUp] = true;
        break;
    case 4500:
        r.dpadDown[kUp] = r.dpadDown[kRight] = true;
        break;
    case 9000:
        r.dpadDown[kRight] = true;
        break;
    case 13500:
        r.dpadDown[kRight] = r.dpadDown[kDown] = true;
        break;
    case 18000:
        r.dpadDown[kDown] = true;
        break;
    case 22500:
        r.dpadDown[kDown] = r.dpadDown[kLeft] = true;
        break;
    case 27000:
        r.dpadDown[kLeft] = true;
        break;
    case 31500:
        r.dpadDown[kUp] = r.dpadDown[kLeft] = true;
        break;
    default:
        break;
    }
}

// Visits the counted slots whether or not they have been opened, so a function that uses the
// device pointer must test it.
template <typename F> void EachDevice(F f) {
    if (gDisplaySettings.XInputOnly || !gDirectInputDeviceTable) return;
    for (int s = 1; s <= gDeviceCount; ++s)
        f(gDirectInputDeviceTable[s]);
}

} // namespace

// Needs gGamepadXbox360ConnectedCount to be set already, since the pads are subtracted from the
// controllers found.
void DirectInputDeviceTableAllocate() {
    if (gDisplaySettings.XInputOnly) return;
    delete[] gDirectInputDeviceTable;
    gDirectInputDeviceTable = new DirectInputDeviceRecord[kSlots];
    // Slot s opens the s-th controller that is not a pad.
    for (int s = 1; s < kSlots; ++s)
        gDirectInputDeviceTable[s].targetOrdinal = s - 1;
    // Must be zeroed before the enumeration, because the callback adds to it.
    gDeviceCount = 0;
    gNextSlot = 1;
    IDirectInput8A* input = DirectInputOpen();
    if (!input) return;
    // This interface serves for counting and is released below; each opened slot gets an interface
    // of its own.
    input->EnumDevices(DI8DEVCLASS_GAMECTRL, DirectInputDeviceCountCallback, nullptr, DIEDFL_ATTACHEDONLY);
    // With 3 controllers attached and 2 of them pads, 1 is left. With 7 attached and 1 pad, 6 are
    // left and the clamp reduces them to 4.
    gDeviceCount -= gGamepadXbox360ConnectedCount;
    // The table has four device slots.
    gDeviceCount = std::clamp(gDeviceCount, 0, kMaxDevices);
    if (gDeviceCount > 0) XInputDeviceIdFilterBuild();
    input->Release();
}

// Once the table pointer is null, old handles resolve to no record and their calls become no-ops.
// The pad list is emptied as well, because the next allocation appends to it.
void DirectInputDeviceTableRelease() {
    if (gDisplaySettings.XInputOnly || !gDirectInputDeviceTable) return;
    for (int s = 0; s <= gDeviceCount; ++s)
        SlotRelease(gDirectInputDeviceTable[s]);
    delete[] gDirectInputDeviceTable;
    gDirectInputDeviceTable = nullptr;
    gXInputDeviceIdList.clear();
    gDeviceCount = 0;
    gNextSlot = 1;
}

// Run this before the frame's queries, which see the state of the last poll. Buttons and
// directions are first cleared and then set again from the fresh state, while the reported flags
// are left alone so that a held button does not click twice.
void DirectInputDevicesPoll() {
    EachDevice([](DirectInputDeviceRecord& r) {
        if (!r.device) return;
        std::fill(std::begin(r.down), std::end(r.down), false);
        std::fill(std::begin(r.dpadDown), std::end(r.dpadDown), false);
        // A lost device is asked back once a frame; the poll never waits for it.
        if (FAILED(r.device->Poll())) r.device->Acquire();
        // Creation acquires the device solely when it builds an effect; otherwise the failed Poll
        // and the Acquire above are what first bring it into use.
        r.device->GetDeviceState(sizeof(DIJOYSTATE2), &r.state);
        // A released button gets its repeat state back to idle here, so its next press fires at
        // once.
        for (int b = 0; b < kButtons; ++b) {
            if (r.state.rgbButtons[b])
                r.down[b] = true;
            else
                r.buttonRepeat[b].ResetUnlessIdle();
        }
        DPadFromHat(r, r.state.rgdwPOV[0]);
        for (int d = 0; d < 4; ++d)
            if (!r.dpadDown[d]) r.dpadRepeat[d].ResetUnlessIdle();
        // The sticks are copied as the device reports them; no axis range or dead zone is set in
        // this code, so thresholds must be given in the device's own units. The second stick is
        // read from the Z axis and the Z rotation, or from the first slider if the caller chose
        // it.
        r.leftX = r.state.lX;
        r.leftY = r.state.lY;
        r.rightX = r.state.lZ;
        r.rightY = r.rightYFromSlider ? r.state.rglSlider[0] : r.state.lRz;
    });
}

// Store the previous timers before advancing them. In the other order both values would be equal
// and the interpolation would have nothing to blend.
void DirectInputTimersPrevStore() {
    EachDevice([](DirectInputDeviceRecord& r) {
        AutoRepeatPrevStore(r.buttonRepeat, kButtons);
        AutoRepeatPrevStore(r.dpadRepeat, 4);
        AutoRepeatPrevStore(r.stickRepeat, 8);
    });
}

void DirectInputTimersAdvance(float step) {
    EachDevice([step](DirectInputDeviceRecord& r) {
        AutoRepeatAdvance(r.buttonRepeat, kButtons, step);
        AutoRepeatAdvance(r.dpadRepeat, 4, step);
        AutoRepeatAdvance(r.stickRepeat, 8, step);
    });
}

// Blends the stored and the advanced timer, and the repeat queries compare the result with their
// delays: with 4 before, 5 now and alpha 0.5 they see 4.5.
void DirectInputTimersInterpolate(float alpha) {
    EachDevice([alpha](DirectInputDeviceRecord& r) {
        AutoRepeatInterpolate(r.buttonRepeat, kButtons, alpha);
        AutoRepeatInterpolate(r.dpadRepeat, 4, alpha);
        AutoRepeatInterpolate(r.stickRepeat, 8, alpha);
    });
}

// Opens the next unused slot and returns its number as the handle, so the first success gives 1,
// the second 2. Null means that no counted controller is left or that this one could not be
// opened. gWindow must exist by now, since the cooperative level is tied to it.
DIRECTINPUTDEVICE* iDirectInputDeviceCreate(bool autocenterOff, int forceFeedbackAxes) {
    const int axes = std::clamp(forceFeedbackAxes, 0, 3);
    if (gDisplaySettings.XInputOnly || !gDirectInputDeviceTable || gNextSlot > gDeviceCount) return nullptr;
    const int s = gNextSlot;
    DirectInputDeviceRecord& r = gDirectInputDeviceTable[s];
    r.input = DirectInputOpen();
    bool opened = false;
    if (r.input) {
        r.enumerationCounter = 0;
        r.input->EnumDevices(DI8DEVCLASS_GAMECTRL, DirectInputDeviceOpenCallback, &r,
                             DIEDFL_ATTACHEDONLY | DIEDFL_FORCEFEEDBACK);
        // A device that cannot be had exclusively is not handed out: the slot stays free to try again.
        opened = r.device && SUCCEEDED(r.device->SetDataFormat(&c_dfDIJoystick2)) &&
                 SUCCEEDED(r.device->SetCooperativeLevel(gWindow, DISCL_EXCLUSIVE | DISCL_BACKGROUND));
    }
    // Drops whatever part was opened, so the next attempt starts from an empty slot.
    if (!opened) {
        SlotRelease(r);
        return nullptr;
    }
    gNextSlot = s + 1;
    bool ok = true;
    // Autocentering can be changed only while the device is unacquired, so this must come before
    // EffectCreate, which acquires it.
    if (autocenterOff) {
        DIPROPDWORD p{};
        p.diph.dwSize = sizeof p;
        p.diph.dwHeaderSize = sizeof p.diph;
        p.diph.dwObj = 0;
        p.diph.dwHow = DIPH_DEVICE;
        p.dwData = DIPROPAUTOCENTER_OFF;
        ok = SUCCEEDED(r.device->SetProperty(DIPROP_AUTOCENTER, &p.diph));
    }
    // If autocentering could not be switched off no effect is built, but the device is still
    // handed out for input.
    if (ok && axes > 0) EffectCreate(r, axes);
    return reinterpret_cast<DIRECTINPUTDEVICE*>(static_cast<intptr_t>(s));
}

// The number found when the table was allocated, not the number opened; controllers plugged in
// later are not included.
int iDirectInputDeviceCount() {
    return gDisplaySettings.XInputOnly ? 0 : gDeviceCount;
}

void iDirectInputDeviceName(DIRECTINPUTDEVICE* device, char* name) {
    if (!name) return;
    const char* text = nullptr;
    // Declared outside the branches because text may point into it until the copy at the end.
    DIDEVICEINSTANCEA info{};
    if (gDisplaySettings.XInputOnly) {
        text = "Direct Input Not Active.";
    } else if (!device) {
        text = "No Direct Input Device.Error Code: 001";
    } else {
        // The codes tell the cases apart: 001 a null handle, 002 a handle out of range or a slot
        // not opened, 003 a device that did not answer.
        DirectInputDeviceRecord* r = Slot(device);
        if (!r || !r->input || !r->device) {
            text = "No Direct Input Device.Error Code: 002";
        } else {
            info.dwSize = sizeof info;
            text = FAILED(r->device->GetDeviceInfo(&info)) ? "No Direct Input Device.Error Code: 003"
                                                           : info.tszProductName;
        }
    }
    // The caller's buffer holds 260 characters; a longer product name is cut there.
    std::strncpy(name, text, kNameSize - 1);
    // strncpy adds no terminator when it cuts, and it fills the rest of a longer buffer with
    // zeros, so all 260 characters are written even for a short name.
    name[kNameSize - 1] = '\0';
}

// Copies the state of the last poll; with an unknown handle the caller's structure is left
// unchanged.
void iDirectInputDeviceState(DIRECTINPUTDEVICE* device, DIJOYSTATE2* state) {
    if (const DirectInputDeviceRecord* r = Slot(device); r && state)
        std::memcpy(state, &r->state, sizeof *state);
}

bool iDirectInputDeviceButtonDown(DIRECTINPUTDEVICE* device, int button) {
    const DirectInputDeviceRecord* r = Slot(device);
    return r && button >= 0 && button < kButtons && r->down[button] && !r->reported[button];
}

// Once taken, the press is also hidden from the down and auto-repeat queries for this button.
// Polling it each frame lets the release be seen and the next press count.
bool iDirectInputDeviceButtonClick(DIRECTINPUTDEVICE* device, int button) {
    DirectInputDeviceRecord* r = Slot(device);
    return r && button >= 0 && button < kButtons && ButtonClickTake(r->down[button], r->reported[button]);
}

// Held with a first delay of 30 and an interval of 6, the button fires at about frames 0, 30, 36
// and 42. The first event comes at once because an idle timer stands at 500, which passes any
// delay up to that value.
bool iDirectInputDeviceButtonClickAutoRepeat(DIRECTINPUTDEVICE* device, int button, float firstDelay,
                                             float interval) {
    DirectInputDeviceRecord* r = Slot(device);
    if (!r || button < 0 || button >= kButtons || !r->down[button] || r->reported[button]) return false;
    return r->buttonRepeat[button].Fire(firstDelay, interval);
}

bool iDirectInputDeviceDPadUpButtonDown(DIRECTINPUTDEVICE* device) {
    return DPadDown(device, kUp);
}
bool iDirectInputDeviceDPadDownButtonDown(DIRECTINPUTDEVICE* device) {
    return DPadDown(device, kDown);
}
bool iDirectInputDeviceDPadLeftButtonDown(DIRECTINPUTDEVICE* device) {
    return DPadDown(device, kLeft);
}
bool iDirectInputDeviceDPadRightButtonDown(DIRECTINPUTDEVICE* device) {
    return DPadDown(device, kRight);
}
bool iDirectInputDeviceDPadUpButtonClick(DIRECTINPUTDEVICE* device) {
    return DPadClick(device, kUp);
}
bool iDirectInputDeviceDPadDownButtonClick(DIRECTINPUTDEVICE* device) {
    return DPadClick(device, kDown);
}
bool iDirectInputDeviceDPadLeftButtonClick(DIRECTINPUTDEVICE* device) {
    return DPadClick(device, kLeft);
}
bool iDirectInputDeviceDPadRightButtonClick(DIRECTINPUTDEVICE* device) {
    return DPadClick(device, kRight);
}
bool iDirectInputDeviceDPadUpButtonClickAutoRepeat(DIRECTINPUTDEVICE* device, float firstDelay,
                                                   float interval) {
    return DPadRepeat(device, kUp, firstDelay, interval);
}
bool iDirectInputDeviceDPadDownButtonClickAutoRepeat(DIRECTINPUTDEVICE* device, float firstDelay,
                                                     float interval) {
    return DPadRepeat(device, kDown, firstDelay, interval);
}
bool iDirectInputDeviceDPadLeftButtonClickAutoRepeat(DIRECTINPUTDEVICE* device, float firstDelay,
                                                     float interval) {
    return DPadRepeat(device, kLeft, firstDelay, interval);
}
bool iDirectInputDeviceDPadRightButtonClickAutoRepeat(DIRECTINPUTDEVICE* device, float firstDelay,
                                                      float interval) {
    return DPadRepeat(device, kRight, firstDelay, interval);
}

int iDirectInputDeviceThumbStickLeftX(DIRECTINPUTDEVICE* device) {
    const DirectInputDeviceRecord* r = Slot(device);
    return r ? r->leftX : 0;
}
int iDirectInputDeviceThumbStickLeftY(DIRECTINPUTDEVICE* device) {
    const DirectInputDeviceRecord* r = Slot(device);
    return r ? r->leftY : 0;
}
int iDirectInputDeviceThumbStickRightX(DIRECTINPUTDEVICE* device) {
    const DirectInputDeviceRecord* r = Slot(device);
    return r ? r->rightX : 0;
}
int iDirectInputDeviceThumbStickRightY(DIRECTINPUTDEVICE* device, bool useSlider) {
    DirectInputDeviceRecord* r = Slot(device);
    if (!r) return 0;
    // The choice takes effect at the next poll, so the value returned below still comes from the
    // source used by the last one. The auto-repeat query for this axis writes the same flag, so
    // both should be called with the same choice.
    r->rightYFromSlider = useSlider;
    return r->rightY;
}

bool iDirectInputDeviceThumbStickLeftXAutoRepeat(DIRECTINPUTDEVICE* device, int threshold, bool direction,
                                                 float firstDelay, float interval) {
    return StickEvent(device, &DirectInputDeviceRecord::leftX, 0, threshold, direction, firstDelay, interval);
}
bool iDirectInputDeviceThumbStickLeftYAutoRepeat(DIRECTINPUTDEVICE* device, int threshold, bool direction,
                                                 float firstDelay, float interval) {
    return StickEvent(device, &DirectInputDeviceRecord::leftY, 1, threshold, direction, firstDelay, interval);
}
bool iDirectInputDeviceThumbStickRightXAutoRepeat(DIRECTINPUTDEVICE* device, int threshold, bool direction,
                                                  float firstDelay, float interval) {
    return StickEvent(device, &DirectInputDeviceRecord::rightX, 2, threshold, direction, firstDelay,
                      interval);
}
bool iDirectInputDeviceThumbStickRightYAutoRepeat(DIRECTINPUTDEVICE* device, int threshold, bool direction,
                                                  float firstDelay, float interval, bool useSlider) {
    if (DirectInputDeviceRecord* r = Slot(device)) r->rightYFromSlider = useSlider;
    return StickEvent(device, &DirectInputDeviceRecord::rightY, 3, threshold, direction, firstDelay,
                      interval);
}

// Starts the effect with whatever force the last update gave it, after silencing the device; if
// the stop command fails, nothing is started.
void iDirectInputDeviceForceFeedBackEffectStart(DIRECTINPUTDEVICE* device) {
    DirectInputDeviceRecord* r = Slot(device);
    if (!r || !r->effect || !r->device) return;
    if (SUCCEEDED(r->device->SendForceFeedbackCommand(DISFFC_STOPALL))) {
        r->effect->Start(1, 0);
        r->effectStarted = true;
    }
}

void iDirectInputDeviceForceFeedBackEffectStop(DIRECTINPUTDEVICE* device) {
    DirectInputDeviceRecord* r = Slot(device);
    if (!r || !r->effect) return;
    r->effect->Stop();
    r->effectStarted = false;
}

// Follows the start and stop calls made here and does not ask the device.
bool iDirectInputDeviceForceFeedEffectActive(DIRECTINPUTDEVICE* device) {
    const DirectInputDeviceRecord* r = Slot(device);
    return r && r->effect && r->effectStarted;
}

// Turns a force vector into a direction and a length. With two axes, 3000 and 4000 give a
// magnitude of 5000 along that direction, and z is ignored.
void iDirectInputDeviceForceFeedBackEffectUpdate(DIRECTINPUTDEVICE* device, int x, int y, int z) {
    DirectInputDeviceRecord* r = Slot(device);
    if (!r || !r->effect || !r->device) return;
    r->lastX = x, r->lastY = y, r->lastZ = z;
    LONG direction[3] = {0, 0, 0};
    LONG magnitude = 0;
    // Squared as doubles, because the square of an int above 46340 no longer fits in an int.
    const double dx = x, dy = y, dz = z;
    switch (r->forceFeedbackAxes) {
    case 1:
        // With a single axis the sign of x carries the direction, so the direction array stays
        // zero.
        magnitude = x;
        break;
    case 2:
        direction[0] = x, direction[1] = y;
        magnitude = static_cast<LONG>(std::sqrt(dx * dx + dy * dy));
        break;
    default:
        direction[0] = x, direction[1] = y, direction[2] = z;
        magnitude = static_cast<LONG>(std::sqrt(dx * dx + dy * dy + dz * dz));
        break;
    }
    DICONSTANTFORCE force{magnitude};
    DIEFFECT e{};
    e.dwSize = sizeof e;
    e.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    e.cAxes = static_cast<DWORD>(r->forceFeedbackAxes);
    e.rglDirection = direction;
    e.cbTypeSpecificParams = sizeof force;
    e.lpvTypeSpecificParams = &force;
    // The flags limit the change to direction and force, so the fields left zero above do not
    // disturb the duration and gain set at creation. DIEP_START also starts the effect, or
    // restarts it if it is running.
    r->effect->SetParameters(&e, DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS | DIEP_START);
}
