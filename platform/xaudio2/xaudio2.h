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

#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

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

// The I3DL2 rooms of the reverb preset list, in FAudio's values.
#define XAUDIO2FX_I3DL2_PRESET_DEFAULT FAUDIOFX_I3DL2_PRESET_DEFAULT
#define XAUDIO2FX_I3DL2_PRESET_GENERIC FAUDIOFX_I3DL2_PRESET_GENERIC
#define XAUDIO2FX_I3DL2_PRESET_PADDEDCELL FAUDIOFX_I3DL2_PRESET_PADDEDCELL
#define XAUDIO2FX_I3DL2_PRESET_ROOM FAUDIOFX_I3DL2_PRESET_ROOM
#define XAUDIO2FX_I3DL2_PRESET_BATHROOM FAUDIOFX_I3DL2_PRESET_BATHROOM
#define XAUDIO2FX_I3DL2_PRESET_LIVINGROOM FAUDIOFX_I3DL2_PRESET_LIVINGROOM
#define XAUDIO2FX_I3DL2_PRESET_STONEROOM FAUDIOFX_I3DL2_PRESET_STONEROOM
#define XAUDIO2FX_I3DL2_PRESET_AUDITORIUM FAUDIOFX_I3DL2_PRESET_AUDITORIUM
#define XAUDIO2FX_I3DL2_PRESET_CONCERTHALL FAUDIOFX_I3DL2_PRESET_CONCERTHALL
#define XAUDIO2FX_I3DL2_PRESET_CAVE FAUDIOFX_I3DL2_PRESET_CAVE
#define XAUDIO2FX_I3DL2_PRESET_ARENA FAUDIOFX_I3DL2_PRESET_ARENA
#define XAUDIO2FX_I3DL2_PRESET_HANGAR FAUDIOFX_I3DL2_PRESET_HANGAR
#define XAUDIO2FX_I3DL2_PRESET_CARPETEDHALLWAY FAUDIOFX_I3DL2_PRESET_CARPETEDHALLWAY
#define XAUDIO2FX_I3DL2_PRESET_HALLWAY FAUDIOFX_I3DL2_PRESET_HALLWAY
#define XAUDIO2FX_I3DL2_PRESET_STONECORRIDOR FAUDIOFX_I3DL2_PRESET_STONECORRIDOR
#define XAUDIO2FX_I3DL2_PRESET_ALLEY FAUDIOFX_I3DL2_PRESET_ALLEY
#define XAUDIO2FX_I3DL2_PRESET_CITY FAUDIOFX_I3DL2_PRESET_CITY
#define XAUDIO2FX_I3DL2_PRESET_MOUNTAINS FAUDIOFX_I3DL2_PRESET_MOUNTAINS
#define XAUDIO2FX_I3DL2_PRESET_QUARRY FAUDIOFX_I3DL2_PRESET_QUARRY
#define XAUDIO2FX_I3DL2_PRESET_PLAIN FAUDIOFX_I3DL2_PRESET_PLAIN
#define XAUDIO2FX_I3DL2_PRESET_PARKINGLOT FAUDIOFX_I3DL2_PRESET_PARKINGLOT
#define XAUDIO2FX_I3DL2_PRESET_SEWERPIPE FAUDIOFX_I3DL2_PRESET_SEWERPIPE
#define XAUDIO2FX_I3DL2_PRESET_UNDERWATER FAUDIOFX_I3DL2_PRESET_UNDERWATER
#define XAUDIO2FX_I3DL2_PRESET_SMALLROOM FAUDIOFX_I3DL2_PRESET_SMALLROOM
#define XAUDIO2FX_I3DL2_PRESET_MEDIUMROOM FAUDIOFX_I3DL2_PRESET_MEDIUMROOM
#define XAUDIO2FX_I3DL2_PRESET_LARGEROOM FAUDIOFX_I3DL2_PRESET_LARGEROOM
#define XAUDIO2FX_I3DL2_PRESET_MEDIUMHALL FAUDIOFX_I3DL2_PRESET_MEDIUMHALL
#define XAUDIO2FX_I3DL2_PRESET_LARGEHALL FAUDIOFX_I3DL2_PRESET_LARGEHALL
#define XAUDIO2FX_I3DL2_PRESET_PLATE FAUDIOFX_I3DL2_PRESET_PLATE

// Wave formats (packed, as in the files): 18 bytes, then cbSize extra bytes.
typedef FAudioWaveFormatEx WAVEFORMATEX;
typedef FAudioADPCMCoefSet ADPCMCOEFSET;
constexpr uint16_t WAVE_FORMAT_PCM = FAUDIO_FORMAT_PCM;
constexpr uint16_t WAVE_FORMAT_ADPCM = FAUDIO_FORMAT_MSADPCM;
constexpr uint16_t WAVE_FORMAT_WMAUDIO2 = FAUDIO_FORMAT_WMAUDIO2;
constexpr uint16_t WAVE_FORMAT_WMAUDIO3 = FAUDIO_FORMAT_WMAUDIO3;
#pragma pack(push, 1)
// MS ADPCM with its seven coefficient pairs (50 bytes).
struct ADPCMWAVEFORMAT {
    WAVEFORMATEX wfx;
    uint16_t wSamplesPerBlock;
    uint16_t wNumCoef;
    ADPCMCOEFSET aCoef[7];
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18 && sizeof(ADPCMWAVEFORMAT) == 50);

// Buffers, states and filters of source voices.
typedef FAudioBuffer XAUDIO2_BUFFER;
typedef FAudioVoiceState XAUDIO2_VOICE_STATE;
typedef FAudioFilterParameters XAUDIO2_FILTER_PARAMETERS;
constexpr FAudioFilterType LowPassFilter = FAudioLowPassFilter;
constexpr UINT32 XAUDIO2_END_OF_STREAM = FAUDIO_END_OF_STREAM;
constexpr UINT32 XAUDIO2_LOOP_INFINITE = FAUDIO_LOOP_INFINITE;
constexpr UINT32 XAUDIO2_SEND_USEFILTER = FAUDIO_SEND_USEFILTER;
constexpr UINT32 XAUDIO2_VOICE_NOSAMPLESPLAYED = FAUDIO_VOICE_NOSAMPLESPLAYED;
constexpr UINT32 XAUDIO2_MAX_QUEUED_BUFFERS = FAUDIO_MAX_QUEUED_BUFFERS;
constexpr float XAUDIO2_DEFAULT_FREQ_RATIO = FAUDIO_DEFAULT_FREQ_RATIO;

// A voice's notifications, called on the audio thread.
class IXAudio2VoiceCallback {
  public:
    virtual void OnVoiceProcessingPassStart(UINT32 bytesRequired) = 0;
    virtual void OnVoiceProcessingPassEnd() = 0;
    virtual void OnStreamEnd() = 0;
    virtual void OnBufferStart(void* bufferContext) = 0;
    virtual void OnBufferEnd(void* bufferContext) = 0;
    virtual void OnLoopEnd(void* bufferContext) = 0;
    virtual void OnVoiceError(void* bufferContext, HRESULT error) = 0;
    virtual ~IXAudio2VoiceCallback() = default;
};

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

// A value last applied to a voice at once, so setting the same bits again costs no FAudio call (and
// no lock the mixer may hold); unknown until the first such call and after a deferred or failed one.
class HeldVoiceValue {
  public:
    template <class Set> HRESULT Apply(float value, UINT32 operationSet, Set set) {
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        if (operationSet == XAUDIO2_COMMIT_NOW && known_ && bits == bits_) return 0;
        const HRESULT hr = set();
        known_ = hr == 0 && operationSet == XAUDIO2_COMMIT_NOW;
        bits_ = bits;
        return hr;
    }

  private:
    uint32_t bits_ = 0;
    bool known_ = false;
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
    // The mix of this voice's channels into one of its destinations (null: the only one).
    HRESULT SetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels, UINT32 destinationChannels,
                            const float* levels, UINT32 operationSet = XAUDIO2_COMMIT_NOW);
    void GetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels, UINT32 destinationChannels,
                         float* levels);
    // The filter of one send made with XAUDIO2_SEND_USEFILTER.
    HRESULT SetOutputFilterParameters(IXAudio2Voice* destination, const XAUDIO2_FILTER_PARAMETERS* parameters,
                                      UINT32 operationSet = XAUDIO2_COMMIT_NOW);
    void GetOutputFilterParameters(IXAudio2Voice* destination, XAUDIO2_FILTER_PARAMETERS* parameters);
    FAudioVoice* Native() const { return voice_; }

  protected:
    IXAudio2Voice(FAudioVoice* voice, const XAUDIO2_EFFECT_CHAIN* chain);
    virtual ~IXAudio2Voice();
    FAudioVoice* voice_;
    XAudio2Effect* effects_[8] = {}; // the chain's effects, held while the voice lives
    HeldVoiceValue volume_;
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

// A voice fed with buffers of wave data. Thread-safe per voice (FAudio locks its own state); the
// caller keeps every submitted buffer's data alive until its OnBufferEnd or a flush.
class IXAudio2SourceVoice : public IXAudio2Voice {
  public:
    HRESULT Start(UINT32 flags = 0, UINT32 operationSet = XAUDIO2_COMMIT_NOW);
    HRESULT Stop(UINT32 flags = 0, UINT32 operationSet = XAUDIO2_COMMIT_NOW);
    HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const void* wmaBuffer = nullptr);
    HRESULT FlushSourceBuffers();
    HRESULT Discontinuity();
    HRESULT ExitLoop(UINT32 operationSet = XAUDIO2_COMMIT_NOW);
    void GetState(XAUDIO2_VOICE_STATE* state, UINT32 flags = 0);
    HRESULT SetFrequencyRatio(float ratio, UINT32 operationSet = XAUDIO2_COMMIT_NOW);
    void GetFrequencyRatio(float* ratio);

    // What FAudio calls back: its own callback table first, then ours.
    struct Bridge {
        FAudioVoiceCallback native;
        IXAudio2VoiceCallback* callback;
    };

  private:
    friend class IXAudio2;
    IXAudio2SourceVoice(FAudioVoice* voice, const XAUDIO2_EFFECT_CHAIN* chain, Bridge* bridge);
    ~IXAudio2SourceVoice() override;
    Bridge* bridge_;
    // FAudio keeps the buffers flushed from a stopped voice in its queue until its next pass; XAudio2
    // callers read an empty queue at once. Until that pass the queue counts only what was submitted
    // since the flush.
    std::mutex queueLock_;
    enum class Run { Stopped, Started, Unknown } run_ = Run::Stopped;
    bool flushPending_ = false;
    UINT32 submittedSinceFlush_ = 0;
    HeldVoiceValue ratio_;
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
    HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32 flags = 0,
                              float maxFrequencyRatio = XAUDIO2_DEFAULT_FREQ_RATIO,
                              IXAudio2VoiceCallback* callback = nullptr,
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
constexpr UINT32 X3DAUDIO_CALCULATE_MATRIX = F3DAUDIO_CALCULATE_MATRIX;
constexpr UINT32 X3DAUDIO_CALCULATE_LPF_DIRECT = F3DAUDIO_CALCULATE_LPF_DIRECT;
constexpr UINT32 X3DAUDIO_CALCULATE_LPF_REVERB = F3DAUDIO_CALCULATE_LPF_REVERB;
constexpr UINT32 X3DAUDIO_CALCULATE_REVERB = F3DAUDIO_CALCULATE_REVERB;
constexpr UINT32 X3DAUDIO_CALCULATE_DOPPLER = F3DAUDIO_CALCULATE_DOPPLER;
constexpr UINT32 X3DAUDIO_CALCULATE_REDIRECT_TO_LFE = F3DAUDIO_CALCULATE_REDIRECT_TO_LFE;
// Matrix, filter coefficients, reverb level and Doppler factor of one emitter against the listener.
void X3DAudioCalculate(const X3DAUDIO_HANDLE instance, const X3DAUDIO_LISTENER* listener,
                       const X3DAUDIO_EMITTER* emitter, UINT32 flags, X3DAUDIO_DSP_SETTINGS* dsp);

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

// The engine's mixed output, kept for tests: from the start call on, each processed quantum of the
// mastering voice's interleaved float samples is appended (up to maxFrames frames).
void OutputCaptureStart(IXAudio2* engine, size_t maxFrames);
void OutputCaptureStop(IXAudio2* engine);
// The frames kept so far, interleaved by the mastering voice's channel count.
std::vector<float> OutputCaptured();
// Quanta the engine has mixed since the capture started.
uint64_t OutputQuantaMixed();

} // namespace xaudio2
