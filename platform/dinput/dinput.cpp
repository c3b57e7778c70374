// DirectInput 8 on SDL2 joysticks: enumeration, device objects with DIJOYSTATE2 reads, exclusive
// access, and constant-force effects on SDL haptics (or a simulation for tests).
#include "dinput/dinput.h"
#include "xinput/xinput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

// Presents SDL joysticks through DirectInput 8 interfaces. A caller creates the DirectInput
// object, enumerates sticks, and passes an instance GUID back to open a Device, which must be
// given a data format and acquired before it can be polled and read. Force effects come from the
// Device and use its SDL haptic handle, so they must be released before it. Products registered
// for simulation bypass SDL haptics and record their effect state in maps shared across the file.
// Exclusive access is also tracked in a shared map, keyed by SDL instance id.
bool operator==(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// Carries nothing but the structure size, which is what SetDataFormat compares.
const DIDATAFORMAT c_dfDIJoystick2{sizeof(DIJOYSTATE2)};
const GUID IID_IDirectInput8A{0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_ConstantForce{0x13541C20, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};

namespace {

constexpr uint16_t kInstanceMark = 0x4449; // "DI": an instance GUID made by this layer
constexpr DWORD kGameControllerType = 0x14;
// Byte offsets of the first eight LONGs of DIJOYSTATE2, indexed by SDL axis number. Device caps
// its axis count at 8 to stay inside this table.
constexpr DWORD kAxisOffsets[] = {0, 4, 8, 12, 16, 20, 24, 28}; // X Y Z Rx Ry Rz, two sliders

bool gCreateFails = false;
// Presence of a product here is what makes it simulated; the value is its actuator count.
std::map<uint32_t, int> gSimulatedActuators;
// Keyed by product, so two sticks of the same product share one record.
std::map<uint32_t, dinput::SimulatedEffect> gSimulatedEffects;
// Maps a stick to the Device that holds it exclusively. The pointer serves as an identity to
// compare and is not dereferenced.
std::map<SDL_JoystickID, const void*> gExclusiveHolders;
std::map<uint32_t, bool> gHeldElsewhere;

// Product id in the high half, vendor id in the low half: product 0x1234 of vendor 0x5678 gives
// 0x12345678.
uint32_t ProductOf(int deviceIndex) {
    return (static_cast<uint32_t>(SDL_JoystickGetDeviceProduct(deviceIndex)) << 16) |
           SDL_JoystickGetDeviceVendor(deviceIndex);
}

// A simulated count wins without touching the hardware. Otherwise the stick is opened briefly, and
// one that cannot be opened, has no haptics or lacks constant force counts as 0. The result is
// capped at 3, the number of direction components an effect carries.
int ActuatorsOf(int deviceIndex, uint32_t product) {
    auto it = gSimulatedActuators.find(product);
    if (it != gSimulatedActuators.end()) return it->second;
    SDL_Joystick* j = SDL_JoystickOpen(deviceIndex);
    if (!j) return 0;
    int axes = 0;
    if (SDL_JoystickIsHaptic(j) == SDL_TRUE) {
        if (SDL_Haptic* h = SDL_HapticOpenFromJoystick(j)) {
            if (SDL_HapticQuery(h) & SDL_HAPTIC_CONSTANT) axes = std::min(SDL_HapticNumAxes(h), 3);
            SDL_HapticClose(h);
        }
    }
    // SDL counts opens per joystick, so this close does not disturb a Device that already has the
    // same stick open.
    SDL_JoystickClose(j);
    return axes;
}

// Encodes SDL's instance id, which CreateDevice reads back from Data1. SDL assigns a new id when a
// stick is plugged in again, so the GUID identifies a connection and should not be stored as a
// lasting name.
GUID InstanceGuid(SDL_JoystickID id) {
    GUID g{};
    g.Data1 = static_cast<uint32_t>(id);
    g.Data2 = kInstanceMark;
    return g;
}

GUID ProductGuid(uint32_t product) {
    GUID g{};
    g.Data1 = product;
    g.Data2 = 0;
    g.Data3 = 0;
    // DirectInput's usual tail for product GUIDs built from USB ids. The length is explicit
    // because the text starts with zero bytes, where a string copy would stop.
    std::memcpy(g.Data4, "\0\0PIDVID", 8);
    return g;
}

void CopyName(char (&out)[MAX_PATH], const char* name) {
    std::strncpy(out, name ? name : "", MAX_PATH - 1);
    // strncpy leaves no terminator when the name fills the space, so the last byte is set by hand.
    // A null name becomes an empty string.
    out[MAX_PATH - 1] = '\0';
}

// Hundredths of a degree clockwise from up, so right is 9000. A centred hat falls to the default,
// which DirectInput programs read as "not pressed".
DWORD PovFromHat(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return 0xFFFFFFFFu;
    }
}

// One constant-force effect. The haptic handle is borrowed from the Device that created it; a
// simulated effect has a null handle and id -1, so each method must test simulated_ before calling
// SDL.
class Effect final : public IDirectInputEffect {
  public:
    Effect(SDL_Haptic* haptic, int id, uint32_t product, bool simulated)
        : haptic_(haptic), id_(id), product_(product), simulated_(simulated) {}
    HRESULT Start(DWORD iterations, DWORD) override {
        if (simulated_) {
            gSimulatedEffects[product_].playing = true;
            return DI_OK;
        }
        return SDL_HapticRunEffect(haptic_, id_, iterations) == 0 ? DI_OK : DIERR_GENERIC;
    }
    HRESULT Stop() override {
        if (simulated_) {
            gSimulatedEffects[product_].playing = false;
            return DI_OK;
        }
        return SDL_HapticStopEffect(haptic_, id_) == 0 ? DI_OK : DIERR_GENERIC;
    }
    HRESULT SetParameters(const DIEFFECT* e, DWORD flags) override;
    // There is no reference count: the first Release frees the object. The SDL effect is destroyed
    // through the borrowed handle, which the Device must not have closed yet.
    DWORD Release() override {
        if (!simulated_ && haptic_) SDL_HapticDestroyEffect(haptic_, id_);
        if (simulated_) gSimulatedEffects[product_].created = false;
        delete this;
        return 0;
    }

  private:
    SDL_Haptic* haptic_;
    int id_;
    uint32_t product_;
    bool simulated_;
};

// Owns one SDL joystick open and, once something needs it, one haptic open. Reading follows a
// fixed order: SetDataFormat, Acquire, Poll, GetDeviceState.
class Device final : public IDirectInputDevice8A {
  public:
    // Whether the device is simulated is decided here once; later changes to the simulation table
    // do not switch an open device over.
    Device(SDL_Joystick* j, uint32_t product, int actuators)
        : joystick_(j), id_(SDL_JoystickInstanceID(j)), product_(product), actuators_(actuators),
          simulated_(gSimulatedActuators.count(product) > 0) {
        // The caps are the capacity of DIJOYSTATE2: six axes plus two sliders, 128 buttons and 4
        // hats. The read loops rely on them to stay within the arrays.
        axes_ = std::min(SDL_JoystickNumAxes(j), 8);
        buttons_ = std::min(SDL_JoystickNumButtons(j), 128);
        hats_ = std::min(SDL_JoystickNumHats(j), 4);
    }
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        if (!format || format->dwSize != sizeof(DIJOYSTATE2)) return DIERR_INVALIDPARAM;
        formatSet_ = true;
        return DI_OK;
    }
    // Exclusive access fails if another application is marked as holding the product or another
    // Device holds this stick. Asking again from the same Device succeeds, and a non-exclusive
    // request gives up a hold it had.
    HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
        const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
        if (exclusive) {
            if (gHeldElsewhere[product_]) return DIERR_OTHERAPPHASPRIO;
            auto it = gExclusiveHolders.find(id_);
            if (it != gExclusiveHolders.end() && it->second != this) return DIERR_OTHERAPPHASPRIO;
            gExclusiveHolders[id_] = this;
        } else {
            ExclusiveDrop();
        }
        return DI_OK;
    }
    HRESULT SetProperty(DIPROP property, const DIPROPHEADER* header) override {
        if (!header || property != DIPROP_AUTOCENTER) return DIERR_UNSUPPORTED;
        // The header is the leading part of a DIPROPDWORD, so the caller must pass the full
        // structure for this property.
        const bool on = reinterpret_cast<const DIPROPDWORD*>(header)->dwData != DIPROPAUTOCENTER_OFF;
        if (simulated_) {
            gSimulatedEffects[product_].autocenter = on;
            return DI_OK;
        }
        if (!Haptic() || !(SDL_HapticQuery(haptic_) & SDL_HAPTIC_AUTOCENTER)) return DIERR_UNSUPPORTED;
        return SDL_HapticSetAutocenter(haptic_, on ? 100 : 0) == 0 ? DI_OK : DIERR_GENERIC;
    }
    // Reports axes and nothing else; a request without the axis flag succeeds with no callbacks.
    // The object description lives on the stack, so a callback must copy what it wants to keep.
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* context, DWORD flags) override {
        if (!callback) return DIERR_INVALIDPARAM;
        if (!(flags & DIDFT_AXIS)) return DI_OK;
        for (int a = 0; a < axes_; ++a) {
            DIDEVICEOBJECTINSTANCEA o{};
            o.dwSize = sizeof(o);
            o.dwOfs = kAxisOffsets[a];
            o.dwType = DIDFT_AXIS;
            // Actuators are assigned to the lowest axes: with 2 of them, axes 0 and 1 at offsets 0
            // and 4 carry the flag.
            o.dwFlags = a < actuators_ ? DIDOI_FFACTUATOR : 0;
            std::snprintf(o.tszName, sizeof o.tszName, "Axis %d", a);
            if (callback(&o, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }
    HRESULT CreateEffect(const GUID& kind, const DIEFFECT* e, IDirectInputEffect** out, void*) override {
        if (!out || !e) return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (!(kind == GUID_ConstantForce) || actuators_ == 0) return DIERR_UNSUPPORTED;
        if (simulated_) {
            dinput::SimulatedEffect& s = gSimulatedEffects[product_];
            s.created = true;
            s.playing = false;
            s.axes = e->cAxes;
            *out = new Effect(nullptr, -1, product_, true);
            return DI_OK;
        }
        if (!Haptic()) return DIERR_UNSUPPORTED;
        // The effect is uploaded with level 0 and is not started, so it exerts no force until
        // SetParameters supplies a magnitude.
        SDL_HapticEffect h{};
        h.type = SDL_HAPTIC_CONSTANT;
        h.constant.direction.type = SDL_HAPTIC_CARTESIAN;
        h.constant.length = SDL_HAPTIC_INFINITY;
        const int id = SDL_HapticNewEffect(haptic_, &h);
        if (id < 0) return DIERR_GENERIC;
        *out = new Effect(haptic_, id, product_, false);
        return DI_OK;
    }
    HRESULT Acquire() override {
        if (!formatSet_) return DIERR_INVALIDPARAM;
        if (!SDL_JoystickGetAttached(joystick_)) return DIERR_INPUTLOST;
        acquired_ = true;
        return DI_OK;
    }
    HRESULT Unacquire() override {
        if (!acquired_) return DI_NOEFFECT;
        acquired_ = false;
        return DI_OK;
    }
    // A lost stick also drops the acquisition, so the caller has to get through Acquire again
    // before reading.
    HRESULT Poll() override {
        if (!acquired_) return DIERR_NOTACQUIRED;
        if (!SDL_JoystickGetAttached(joystick_)) {
            acquired_ = false;
            return DIERR_INPUTLOST;
        }
        // The refresh serves all controllers at once. If the count has moved since this device
        // last looked, someone else has already refreshed and that data is used; if it has not,
        // this device does the refresh. Several devices polled in turn can thus share one update.
        if (xinput::ControllersUpdateCount() == seenUpdate_) xinput::ControllersUpdate();
        seenUpdate_ = xinput::ControllersUpdateCount();
        return DI_OK;
    }
    // Copies SDL's current values and does not refresh them; that is Poll's part. The state is
    // built locally, so a failed call leaves the caller's buffer unchanged.
    HRESULT GetDeviceState(DWORD size, void* data) override {
        if (!data || size != sizeof(DIJOYSTATE2)) return DIERR_INVALIDPARAM;
        if (!acquired_) return DIERR_NOTACQUIRED;
        DIJOYSTATE2 s{};
        LONG* axes = &s.lX;
        for (int a = 0; a < axes_; ++a) {
            // Shifts SDL's signed range to 0..65535: -32768 becomes 0, the centre 0 becomes 32768
            // and 32767 becomes 65535.
            const LONG v = SDL_JoystickGetAxis(joystick_, a) + 32768;
            // Axes 0 to 5 rely on lX to lRz being adjacent LONGs; axes 6 and 7 go to the sliders.
            if (a < 6)
                axes[a] = v;
            else
                s.rglSlider[a - 6] = v;
        }
        // Hats the stick lacks must read as centred, since a zero would mean "up".
        for (int p = 0; p < 4; ++p)
            s.rgdwPOV[p] = p < hats_ ? PovFromHat(SDL_JoystickGetHat(joystick_, p)) : 0xFFFFFFFFu;
        // DirectInput marks a pressed button by the high bit of its byte.
        for (int b = 0; b < buttons_; ++b)
            s.rgbButtons[b] = SDL_JoystickGetButton(joystick_, b) ? 0x80 : 0;
        std::memcpy(data, &s, sizeof s);
        return DI_OK;
    }
    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* info) override {
        if (!info) return DIERR_INVALIDPARAM;
        if (!SDL_JoystickGetAttached(joystick_)) return DIERR_INPUTLOST;
        std::memset(info, 0, sizeof *info);
        info->dwSize = sizeof *info;
        info->guidInstance = InstanceGuid(id_);
        info->guidProduct = ProductGuid(product_);
        info->dwDevType = kGameControllerType;
        CopyName(info->tszInstanceName, SDL_JoystickName(joystick_));
        CopyName(info->tszProductName, SDL_JoystickName(joystick_));
        return DI_OK;
    }
    // Needs an acquired device, unlike starting or stopping a single effect.
    HRESULT SendForceFeedbackCommand(DWORD command) override {
        if (command != DISFFC_STOPALL) return DIERR_UNSUPPORTED;
        if (!acquired_) return DIERR_NOTACQUIRED;
        if (simulated_) {
            dinput::SimulatedEffect& s = gSimulatedEffects[product_];
            ++s.stopAllCommands;
            s.playing = false;
            return DI_OK;
        }
        if (!Haptic()) return DIERR_UNSUPPORTED;
        return SDL_HapticStopAll(haptic_) == 0 ? DI_OK : DIERR_GENERIC;
    }
    // The exclusive entry goes first, since it would otherwise keep the address of a deleted
    // object and block the stick for others. The haptic handle was opened from the joystick, so it
    // is closed before it.
    DWORD Release() override {
        ExclusiveDrop();
        if (haptic_) SDL_HapticClose(haptic_);
        SDL_JoystickClose(joystick_);
        delete this;
        return 0;
    }

    bool Simulated() const { return simulated_; }

  private:
    // Opens the haptic side on first use and keeps it for the device's life. Returns null when
    // there is none, and a failed open is tried again on the next call.
    SDL_Haptic* Haptic() {
        if (!haptic_ && SDL_JoystickIsHaptic(joystick_) == SDL_TRUE)
            haptic_ = SDL_HapticOpenFromJoystick(joystick_);
        return haptic_;
    }
    // Erases the entry solely when this Device is the holder, so releasing a second Device on the
    // same stick leaves the first one's hold intact.
    void ExclusiveDrop() {
        auto it = gExclusiveHolders.find(id_);
        if (it != gExclusiveHolders.end() && it->second == this) gExclusiveHolders.erase(it);
    }

    SDL_Joystick* joystick_;
    SDL_Haptic* haptic_ = nullptr;
    SDL_JoystickID id_;
    uint32_t product_;
    int actuators_;
    bool simulated_;
    int axes_ = 0, buttons_ = 0, hats_ = 0;
    bool formatSet_ = false;
    bool acquired_ = false;
    uint64_t seenUpdate_ = xinput::ControllersUpdateCount(); // the refresh this device last read
};

HRESULT Effect::SetParameters(const DIEFFECT* e, DWORD flags) {
    if (!e) return DIERR_INVALIDPARAM;
    // Caps the copy at the three direction components, whatever count the caller gives.
    const DWORD axes = std::min<DWORD>(e->cAxes, 3);
    LONG direction[3] = {};
    if ((flags & DIEP_DIRECTION) && e->rglDirection)
        for (DWORD a = 0; a < axes; ++a)
            direction[a] = e->rglDirection[a];
    LONG magnitude = 0;
    if ((flags & DIEP_TYPESPECIFICPARAMS) && e->lpvTypeSpecificParams)
        magnitude = static_cast<const DICONSTANTFORCE*>(e->lpvTypeSpecificParams)->lMagnitude;
    if (simulated_) {
        dinput::SimulatedEffect& s = gSimulatedEffects[product_];
        s.axes = axes;
        std::copy(direction, direction + 3, s.direction);
        s.magnitude = magnitude;
        if (flags & DIEP_START) s.playing = true;
        return DI_OK;
    }
    // An SDL update takes a whole effect description, so type, direction system and length are
    // repeated as CreateEffect set them.
    SDL_HapticEffect h{};
    h.type = SDL_HAPTIC_CONSTANT;
    h.constant.direction.type = SDL_HAPTIC_CARTESIAN;
    for (int a = 0; a < 3; ++a)
        h.constant.direction.dir[a] = direction[a];
    h.constant.length = SDL_HAPTIC_INFINITY;
    // Scales DirectInput's 10000 to SDL's 32767: 5000 gives 16383. Larger input is clamped before
    // narrowing, so 12000, which scales to 39320, becomes 32767 and does not wrap to a negative
    // force.
    h.constant.level =
        static_cast<Sint16>(std::clamp<long>(static_cast<long>(magnitude) * 32767 / 10000, -32768, 32767));
    if (SDL_HapticUpdateEffect(haptic_, id_, &h) != 0) return DIERR_GENERIC;
    // One iteration suffices because the length is infinite; the force lasts until it is stopped.
    if ((flags & DIEP_START) && SDL_HapticRunEffect(haptic_, id_, 1) != 0) return DIERR_GENERIC;
    return DI_OK;
}

class DirectInput final : public IDirectInput8A {
  public:
    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* context,
                        DWORD flags) override {
        if (!callback) return DIERR_INVALIDPARAM;
        if (deviceClass != DI8DEVCLASS_GAMECTRL) return DI_OK;
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n; ++i) {
            const uint32_t product = ProductOf(i);
            // With this flag, sticks without actuators are skipped, which may open each real stick
            // briefly to ask.
            if ((flags & DIEDFL_FORCEFEEDBACK) && ActuatorsOf(i, product) == 0) continue;
            DIDEVICEINSTANCEA d{};
            d.dwSize = sizeof d;
            d.guidInstance = InstanceGuid(SDL_JoystickGetDeviceInstanceID(i));
            d.guidProduct = ProductGuid(product);
            d.dwDevType = kGameControllerType;
            CopyName(d.tszInstanceName, SDL_JoystickNameForIndex(i));
            CopyName(d.tszProductName, SDL_JoystickNameForIndex(i));
            if (callback(&d, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }
    // Looks the stick up by instance id rather than by index, since SDL indices shift as sticks
    // come and go. A GUID without this layer's mark, or one whose stick has gone, is reported as
    // not registered.
    HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8A** out, void*) override {
        if (!out) return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (instance.Data2 != kInstanceMark) return DIERR_DEVICENOTREG;
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n; ++i) {
            if (static_cast<uint32_t>(SDL_JoystickGetDeviceInstanceID(i)) != instance.Data1) continue;
            const uint32_t product = ProductOf(i);
            const int actuators = ActuatorsOf(i, product);
            SDL_Joystick* j = SDL_JoystickOpen(i);
            if (!j) return DIERR_GENERIC;
            *out = new Device(j, product, actuators);
            return DI_OK;
        }
        return DIERR_DEVICENOTREG;
    }
    DWORD Release() override {
        delete this;
        return 0;
    }
};

} // namespace

// Arguments are checked before any SDL subsystem is started, and `out` is null on each failure
// after the first check.
HRESULT DirectInput8Create(HINSTANCE, DWORD version, const GUID& iid, void** out, void*) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (gCreateFails || version != DIRECTINPUT_VERSION || !(iid == IID_IDirectInput8A)) return DIERR_GENERIC;
    if (!xinput::ControllersInit()) return DIERR_NOTINITIALIZED;
    // The result is ignored on purpose: without haptics, real sticks simply report no actuators
    // and input still works.
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) SDL_InitSubSystem(SDL_INIT_HAPTIC); // no haptics: no effects
    *out = static_cast<IDirectInput8A*>(new DirectInput());
    return DI_OK;
}

namespace dinput {

// A positive count starts the product with a fresh effect record, discarding what was recorded
// before; zero or less returns it to real hardware. Call it before the device is created, because
// Device reads the table in its constructor.
void ForceFeedbackSimulate(uint32_t product, int actuators) {
    if (actuators > 0) {
        gSimulatedActuators[product] = actuators;
        gSimulatedEffects[product] = SimulatedEffect{};
    } else {
        gSimulatedActuators.erase(product);
        gSimulatedEffects.erase(product);
    }
}

// Asking about an unknown product inserts a default record. The reference stays valid until
// ForceFeedbackSimulate removes that product.
const SimulatedEffect& SimulatedEffectOf(uint32_t product) {
    return gSimulatedEffects[product];
}

// Consulted when exclusive access is requested, so a hold already granted is not revoked.
void OtherApplicationHolds(uint32_t product, bool holds) {
    gHeldElsewhere[product] = holds;
}

void CreateFailOverride(bool fail) {
    gCreateFails = fail;
}

} // namespace dinput
