// XAudio2, its reverb effect and X3DAudio as the engine calls them, on FAudio (output through SDL2's
// audio). Result codes are XAudio2's (FAudio keeps them): 0 is success, failures print with "%#X".
//
// Objects are reference counted as in XAudio2: the engine and effects with AddRef/Release, voices
// with DestroyVoice. Every wrapper keeps its FAudio object reachable with Native() so the sound
// module can call what this header does not wrap yet.
//
// Headless (KESTRANE_HEADLESS set) SDL's "dummy" audio driver is used unless SDL_AUDIODRIVER names
// another; with no audio device at all the mastering voice cannot be made.
#pragma once
#include <FAudio.h>
#include <FAPO.h>
#include <FAudioFX.h>
#include <F3DAudio.h>

#include <cstdint>

#include "win32/win32_types.h"

typedef int32_t HRESULT;
typedef uint32_t UINT32;
typedef uint32_t ULONG;

constexpr UINT32 XAUDIO2_DEFAULT_PROCESSOR = FAUDIO_DEFAULT_PROCESSOR;
constexpr UINT32 XAUDIO2_DEFAULT_CHANNELS = FAUDIO_DEFAULT_CHANNELS;
constexpr UINT32 XAUDIO2_DEFAULT_SAMPLERATE = FAUDIO_DEFAULT_SAMPLERATE;
constexpr UINT32 XAUDIO2_COMMIT_NOW = 0;
constexpr HRESULT XAUDIO2_E_INVALID_CALL = static_cast<HRESULT>(0x88960001u);
constexpr HRESULT XAUDIO2_E_DEVICE_INVALIDATED = static_cast<HRESULT>(0x88960004u);
constexpr HRESULT XAUDIO2_E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT XAUDIO2_E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

typedef FAudioDeviceDetails XAUDIO2_DEVICE_DETAILS;
typedef FAudioVoiceDetails XAUDIO2_VOICE_DETAILS;
typedef FAudioFXReverbParameters XAUDIO2FX_REVERB_PARAMETERS; // 52 bytes
typedef FAudioFXReverbI3DL2Parameters
    XAUDIO2FX_REVERB_I3DL2_PARAMETERS; // converted by ReverbConvertI3DL2ToNative

// The I3DL2 "forest" room: wet-dry mix, room, room HF, roll-off, decay time, decay HF ratio,
// reflections, reflections delay, reverb, reverb delay, diffusion, density, HF reference.
#define XAUDIO2FX_I3DL2_PRESET_FOREST                                                                        \
    { 100.0f, -1000, -3300, 0.0f, 1.49f, 0.54f, -2560, 0.162f, -613, 0.088f, 79.0f, 100.0f, 5000.0f }

class IXAudio2Voice;

// An effect object (an XAPO); made by XAudio2CreateReverb.
class XAudio2Effect {
  public:
    ULONG AddRef();
    ULONG Release();
    FAPO* Native() const { return apo_; }

  private:
    friend HRESULT XAudio2CreateReverb(XAudio2Effect** effect, UINT32 flags);
    explicit XAudio2Effect(FAPO* apo);
    ~XAudio2Effect();
    FAPO* apo_;
    ULONG refs_ = 1;
};

struct XAUDIO2_EFFECT_DESCRIPTOR {
    XAudio2Effect* pEffect;
    BOOL InitialState;
    UINT32 OutputChannels;
};

struct XAUDIO2_EFFECT_CHAIN {
    UINT32 EffectCount;
    const XAUDIO2_EFFECT_DESCRIPTOR* pEffectDescriptors;
};

struct XAUDIO2_SEND_DESCRIPTOR {
    UINT32 Flags;
    IXAudio2Voice* pOutputVoice;
};

struct XAUDIO2_VOICE_SENDS {
    UINT32 SendCount;
    const XAUDIO2_SEND_DESCRIPTOR* pSends;
};

class IXAudio2Voice {
  public:
    // Destroys the voice; the pointer is invalid afterwards.
    void DestroyVoice();
    void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details);
    HRESULT SetEffectParameters(UINT32 effectIndex, const void* parameters, UINT32 size,
                                UINT32 operationSet = XAUDIO2_COMMIT_NOW);
    HRESULT GetEffectParameters(UINT32 effectIndex, void* parameters, UINT32 size);
    HRESULT SetVolume(float volume, UINT32 operationSet = XAUDIO2_COMMIT_NOW);
    void GetVolume(float* volume);
    FAudioVoice* Native() const { return voice_; }

  protected:
    IXAudio2Voice(FAudioVoice* voice, const XAUDIO2_EFFECT_CHAIN* chain);
    virtual ~IXAudio2Voice();
    FAudioVoice* voice_;
    XAudio2Effect* effects_[8] = {}; // the chain's effects, held while the voice lives
};

class IXAudio2MasteringVoice : public IXAudio2Voice {
  public:
    HRESULT GetChannelMask(DWORD* mask);

  private:
    friend class IXAudio2;
    using IXAudio2Voice::IXAudio2Voice;
};

class IXAudio2SubmixVoice : public IXAudio2Voice {
  private:
    friend class IXAudio2;
    using IXAudio2Voice::IXAudio2Voice;
};

class IXAudio2 {
  public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetDeviceCount(UINT32* count);
    HRESULT GetDeviceDetails(UINT32 index, XAUDIO2_DEVICE_DETAILS* details);
    HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice,
                                 UINT32 inputChannels = XAUDIO2_DEFAULT_CHANNELS,
                                 UINT32 inputSampleRate = XAUDIO2_DEFAULT_SAMPLERATE, UINT32 flags = 0,
                                 UINT32 deviceIndex = 0, const XAUDIO2_EFFECT_CHAIN* effectChain = nullptr);
    HRESULT CreateSubmixVoice(IXAudio2SubmixVoice** voice, UINT32 inputChannels, UINT32 inputSampleRate,
                              UINT32 flags = 0, UINT32 processingStage = 0,
                              const XAUDIO2_VOICE_SENDS* sends = nullptr,
                              const XAUDIO2_EFFECT_CHAIN* effectChain = nullptr);
    HRESULT StartEngine();
    void StopEngine();
    FAudio* Native() const { return audio_; }

  private:
    friend HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags, UINT32 processor);
    explicit IXAudio2(FAudio* audio);
    ~IXAudio2();
    FAudio* audio_;
    ULONG refs_ = 1;
};

HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags = 0, UINT32 processor = XAUDIO2_DEFAULT_PROCESSOR);
// The reverb effect (XAudio2's reverb class), taking the 52-byte XAUDIO2FX_REVERB_PARAMETERS.
HRESULT XAudio2CreateReverb(XAudio2Effect** effect, UINT32 flags = 0);

// COM's start and end on the thread: balanced counts, nothing else is needed here.
constexpr DWORD COINIT_MULTITHREADED = 0x0;
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();

// X3DAudio.
typedef F3DAUDIO_VECTOR X3DAUDIO_VECTOR;
typedef F3DAUDIO_CONE X3DAUDIO_CONE;
typedef F3DAUDIO_LISTENER X3DAUDIO_LISTENER;
typedef F3DAUDIO_EMITTER X3DAUDIO_EMITTER;
typedef F3DAUDIO_DSP_SETTINGS X3DAUDIO_DSP_SETTINGS;
typedef F3DAUDIO_DISTANCE_CURVE X3DAUDIO_DISTANCE_CURVE;
typedef F3DAUDIO_DISTANCE_CURVE_POINT X3DAUDIO_DISTANCE_CURVE_POINT;
constexpr int X3DAUDIO_HANDLE_BYTESIZE = F3DAUDIO_HANDLE_BYTESIZE;
typedef uint8_t X3DAUDIO_HANDLE[X3DAUDIO_HANDLE_BYTESIZE];
constexpr float X3DAUDIO_PI = 3.141592654f;
constexpr float X3DAUDIO_2PI = 6.283185307f;
constexpr float X3DAUDIO_SPEED_OF_SOUND = 343.5f;
constexpr DWORD SPEAKER_LOW_FREQUENCY_BIT = SPEAKER_LOW_FREQUENCY;
void X3DAudioInitialize(UINT32 speakerChannelMask, float speedOfSound, X3DAUDIO_HANDLE instance);

namespace xaudio2 {

// Engines, voices and effects alive now (for leak tests).
int LiveObjectCount();
// COM starts not yet matched by an end.
int ComInitCount();

// Test hooks: make one step fail with E_FAIL (the engine, the mastering voice, the device query,
// the reverb effect or the submix voice), and report another channel count for the device.
enum class Fault { None, Create, MasteringVoice, DeviceDetails, Reverb, SubmixVoice };
void FaultInject(Fault fault);
void DeviceChannelCountOverride(int channels); // 0: the device's own

} // namespace xaudio2
