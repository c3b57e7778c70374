// DirectInput 8's game-controller interfaces over SDL2 joysticks, with DirectInput's numbers: the
// 272-byte DIJOYSTATE2, axes 0..65535 (DirectInput's default range), point-of-view hats in
// hundredths of a degree (centred 0xFFFFFFFF), buttons 0x80 when down. Every SDL joystick is a
// game controller, pads included (as on Windows, where XInput pads show up here too); a pad's
// product identifier, (product id << 16) | vendor id, lets a caller skip it.
//
// Force feedback runs on SDL's haptic devices (a constant-force effect); devices without one are
// left out of force-feedback enumerations. A test may make devices of one product simulate
// actuators and read the effect they were given (dinput/dinput_sim.h).
//
// Devices read the controller state of the last xinput::ControllersUpdate; a device's Poll runs
// that update itself only when nothing did since its last Poll.
#pragma once
#include "dinput/dijoystate2.h"
#include "dinput/dinput_sim.h"
#include "win32/win32_types.h"

#include <cstdint>

typedef int32_t HRESULT;
typedef uint16_t WORD;

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
bool operator==(const GUID& a, const GUID& b);

constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;
constexpr HRESULT DIERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
#ifndef SUCCEEDED
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#endif
#ifndef FAILED
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#endif

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x00000001;
constexpr DWORD DIEDFL_FORCEFEEDBACK = 0x00000100;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;
constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;
constexpr DWORD DIDFT_AXIS = 0x00000003;
constexpr DWORD DIDOI_FFACTUATOR = 0x00000001;
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPROPAUTOCENTER_OFF = 0;
constexpr DWORD DIPROPAUTOCENTER_ON = 1;
constexpr DWORD DIEFF_OBJECTOFFSETS = 0x00000002;
constexpr DWORD DIEFF_CARTESIAN = 0x00000010;
constexpr DWORD DIEB_NOTRIGGER = 0xFFFFFFFFu;
constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD DI_FFNOMINALMAX = 10000;
constexpr DWORD DIEP_DIRECTION = 0x00000040;
constexpr DWORD DIEP_TYPESPECIFICPARAMS = 0x00000100;
constexpr DWORD DIEP_START = 0x20000000;
constexpr DWORD DISFFC_STOPALL = 0x00000004;

constexpr DWORD DIJOFS_X = 0;
constexpr DWORD DIJOFS_Y = 4;
constexpr DWORD DIJOFS_Z = 8;
constexpr DWORD DIJOFS_RZ = 20;

// The data formats the layer knows: only the joystick's DIJOYSTATE2.
struct DIDATAFORMAT {
    DWORD dwSize;
};
extern const DIDATAFORMAT c_dfDIJoystick2;

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct; // Data1 = (product id << 16) | vendor id
    DWORD dwDevType;
    char tszInstanceName[MAX_PATH];
    char tszProductName[MAX_PATH];
};

struct DIDEVICEOBJECTINSTANCEA {
    DWORD dwSize;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
    char tszName[MAX_PATH];
};

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
// Properties are named by number here.
enum DIPROP : int { DIPROP_AUTOCENTER = 9 };

struct DICONSTANTFORCE {
    LONG lMagnitude;
};
struct DIEFFECT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDuration;
    DWORD dwSamplePeriod;
    DWORD dwGain;
    DWORD dwTriggerButton;
    DWORD dwTriggerRepeatInterval;
    DWORD cAxes;
    DWORD* rgdwAxes;
    LONG* rglDirection;
    void* lpEnvelope;
    DWORD cbTypeSpecificParams;
    void* lpvTypeSpecificParams;
    DWORD dwStartDelay;
};

extern const GUID IID_IDirectInput8A;
extern const GUID GUID_ConstantForce;

typedef BOOL (*LPDIENUMDEVICESCALLBACKA)(const DIDEVICEINSTANCEA* instance, void* context);
typedef BOOL (*LPDIENUMDEVICEOBJECTSCALLBACKA)(const DIDEVICEOBJECTINSTANCEA* object, void* context);

class IDirectInputEffect {
  public:
    virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) = 0;
    virtual DWORD Release() = 0;

  protected:
    virtual ~IDirectInputEffect() = default;
};

class IDirectInputDevice8A {
  public:
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    // Exclusive access fails while another device object holds the same controller exclusively.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetProperty(DIPROP property, const DIPROPHEADER* header) = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* context, DWORD flags) = 0;
    virtual HRESULT CreateEffect(const GUID& kind, const DIEFFECT* effect, IDirectInputEffect** out,
                                 void* outer) = 0;
    // DIERR_INPUTLOST while the controller is unplugged.
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // DIERR_NOTACQUIRED before Acquire, DIERR_INPUTLOST once the controller is gone.
    virtual HRESULT Poll() = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* info) = 0;
    virtual HRESULT SendForceFeedbackCommand(DWORD command) = 0;
    virtual DWORD Release() = 0;

  protected:
    virtual ~IDirectInputDevice8A() = default;
};

class IDirectInput8A {
  public:
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* context,
                                DWORD flags) = 0;
    virtual HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8A** out, void* outer) = 0;
    virtual DWORD Release() = 0;

  protected:
    virtual ~IDirectInput8A() = default;
};

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, const GUID& iid, void** out, void* outer);
