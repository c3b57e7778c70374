/*
 * Wraps FAudio objects in XAudio2-shaped classes, so a caller written for XAudio2 can create an
 * engine, voices and a reverb. XAudio2Create yields the engine, the engine makes the voices, and
 * their calls go on to the FAudio handle each wrapper holds. The create functions share one
 * pattern: refuse a null out pointer, clear it, consume a matching injected fault, make the native
 * object, then wrap it. Wrapper constructors and destructors keep a shared live count. Voices take
 * no reference on the engine, so destroy them before its last Release.
 */
#include "xaudio2/xaudio2.h"
#include "win32/message_box.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace {

// Raised by wrapper constructors and lowered by their destructors; a nonzero value after teardown
// means a leaked engine, voice or effect.
std::atomic<int> gLiveObjects{0};
std::atomic<int> gComInits{0};
// Holds one pending fault at a time; it stays armed until the matching step runs.
xaudio2::Fault gFault = xaudio2::Fault::None;
int gChannelOverride = 0;

// One-shot test: a match disarms the fault, so the same call succeeds when retried. A different
// pending fault is left for its own step.
bool TakeFault(xaudio2::Fault fault) {
    if (gFault != fault) return false;
    gFault = xaudio2::Fault::None;
    return true;
}

// Copies the chain into FAudio's descriptor layout, swapping each wrapper for its FAPO and keeping
// null effects as null. A null chain gives an empty vector, so callers must test the original
// pointer to tell "no chain" from an empty one.
std::vector<FAudioEffectDescriptor> NativeChain(const XAUDIO2_EFFECT_CHAIN* chain) {
    std::vector<FAudioEffectDescriptor> out;
    if (!chain) return out;
    for (UINT32 i = 0; i < chain->EffectCount; ++i) {
        const XAUDIO2_EFFECT_DESCRIPTOR& d = chain->pEffectDescriptors[i];
        out.push_back({d.pEffect ? d.pEffect->Native() : nullptr, d.InitialState, d.OutputChannels});
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------

XAudio2Effect::XAudio2Effect(FAPO* apo) : apo_(apo) {
    ++gLiveObjects;
}

XAudio2Effect::~XAudio2Effect() {
    // Gives back the reference that creation handed to this wrapper; voices keep the wrapper, and
    // so the FAPO, alive through AddRef.
    if (apo_) apo_->Release(apo_);
    --gLiveObjects;
}

ULONG XAudio2Effect::AddRef() {
    return ++refs_;
}

ULONG XAudio2Effect::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// ---------------------------------------------------------------------------------------------

IXAudio2Voice::IXAudio2Voice(FAudioVoice* voice, const XAUDIO2_EFFECT_CHAIN* chain) : voice_(voice) {
    ++gLiveObjects;
    // Slot i matches effect index i, which SetEffectParameters relies on. A null chain or null
    // effect leaves the slot null.
    for (UINT32 i = 0; chain && i < chain->EffectCount && i < 8; ++i)
        if ((effects_[i] = chain->pEffectDescriptors[i].pEffect)) effects_[i]->AddRef();
}

IXAudio2Voice::~IXAudio2Voice() {
    for (XAudio2Effect* effect : effects_)
        if (effect) effect->Release();
    --gLiveObjects;
}

// The native voice goes first: deleting the wrapper releases the effects, and the mixer could
// still be running them while the voice exists.
void IXAudio2Voice::DestroyVoice() {
    if (voice_) FAudioVoice_DestroyVoice(voice_);
    voice_ = nullptr;
    delete this;
}

void IXAudio2Voice::GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) {
    if (details) FAudioVoice_GetVoiceDetails(voice_, details);
}

// An immediate change to a held effect bypasses the voice and returns 0, since a FAPO's
// SetParameters reports no result. A deferred operation set, an empty slot, an index of 8 or more
// or null parameters go through FAudio, whose result is returned.
HRESULT IXAudio2Voice::SetEffectParameters(UINT32 effectIndex, const void* parameters, UINT32 size,
                                           UINT32 operationSet) {
    // Applied now: straight to the effect, as XAudio2 does. (FAudio's own path keeps a copy of the
    // parameters for its audio thread that it never frees when the voice goes first.)
    if (operationSet == XAUDIO2_COMMIT_NOW && effectIndex < 8 && effects_[effectIndex] && parameters) {
        FAPO* apo = effects_[effectIndex]->Native();
        apo->SetParameters(apo, parameters, size);
        return 0;
    }
    return static_cast<HRESULT>(
        FAudioVoice_SetEffectParameters(voice_, effectIndex, parameters, size, operationSet));
}

HRESULT IXAudio2Voice::GetEffectParameters(UINT32 effectIndex, void* parameters, UINT32 size) {
    return static_cast<HRESULT>(FAudioVoice_GetEffectParameters(voice_, effectIndex, parameters, size));
}

// volume_ skips repeats: SetVolume(0.5f) twice in a row with XAUDIO2_COMMIT_NOW reaches FAudio
// once if the first succeeds, and the second returns 0. A deferred set in between clears the held
// value, so the next call goes through again. The lambda runs inside Apply, so capturing by
// reference is fine.
HRESULT IXAudio2Voice::SetVolume(float volume, UINT32 operationSet) {
    return volume_.Apply(volume, operationSet, [&] {
        return static_cast<HRESULT>(FAudioVoice_SetVolume(voice_, volume, operationSet));
    });
}

void IXAudio2Voice::GetVolume(float* volume) {
    if (volume) FAudioVoice_GetVolume(voice_, volume);
}

HRESULT IXAudio2MasteringVoice::GetChannelMask(DWORD* mask) {
    // Starts at 0 so that a non-null mask gets a defined value even when the query fails.
    uint32_t m = 0;
    HRESULT hr = static_cast<HRESULT>(FAudioMasteringVoice_GetChannelMask(voice_, &m));
    if (mask) *mask = m;
    return hr;
}

// ---------------------------------------------------------------------------------------------

IXAudio2::IXAudio2(FAudio* audio) : audio_(audio) {
    ++gLiveObjects;
}

IXAudio2::~IXAudio2() {
    // Returns the reference obtained from FAudioCreate; runs only when the wrapper's own count
    // reaches zero.
    FAudio_Release(audio_);
    --gLiveObjects;
}

ULONG IXAudio2::AddRef() {
    return ++refs_;
}

ULONG IXAudio2::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT IXAudio2::GetDeviceCount(UINT32* count) {
    return static_cast<HRESULT>(FAudio_GetDeviceCount(audio_, count));
}

HRESULT IXAudio2::GetDeviceDetails(UINT32 index, XAUDIO2_DEVICE_DETAILS* details) {
    if (TakeFault(xaudio2::Fault::DeviceDetails)) return XAUDIO2_E_FAIL;
    HRESULT hr = static_cast<HRESULT>(FAudio_GetDeviceDetails(audio_, index, details));
    // Only a successful query is altered, and only its nChannels field: with an override of 6 a
    // stereo device reports 6 channels while the rest of the format stays the device's. Zero or a
    // negative override changes nothing.
    if (hr == 0 && details && gChannelOverride > 0)
        details->OutputFormat.Format.nChannels = static_cast<uint16_t>(gChannelOverride);
    return hr;
}

HRESULT IXAudio2::CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 inputChannels,
                                       UINT32 inputSampleRate, UINT32 flags, UINT32 deviceIndex,
                                       const XAUDIO2_EFFECT_CHAIN* effectChain) {
    // Checked before TakeFault, so a call with a null out pointer does not use up an armed fault.
    if (!voice) return XAUDIO2_E_INVALID_CALL;
    *voice = nullptr;
    if (TakeFault(xaudio2::Fault::MasteringVoice)) return XAUDIO2_E_FAIL;
    std::vector<FAudioEffectDescriptor> effects = NativeChain(effectChain);
    // Points into the effects vector, which therefore has to stay alive and unchanged until the
    // create call returns.
    FAudioEffectChain chain{static_cast<uint32_t>(effects.size()), effects.data()};
    FAudioMasteringVoice* native = nullptr;
    uint32_t hr = FAudio_CreateMasteringVoice(audio_, &native, inputChannels, inputSampleRate, flags,
                                              deviceIndex, effectChain ? &chain : nullptr);
    // No wrapper is made on failure; the caller's pointer stays null and the live count is
    // untouched.
    if (hr != 0) return static_cast<HRESULT>(hr);
    *voice = new IXAudio2MasteringVoice(native, effectChain);
    return 0;
}

HRESULT IXAudio2::CreateSubmixVoice(IXAudio2SubmixVoice** voice, UINT32 inputChannels, UINT32 inputSampleRate,
                                    UINT32 flags, UINT32 processingStage, const XAUDIO2_VOICE_SENDS* sends,
                                    const XAUDIO2_EFFECT_CHAIN* effectChain) {
    if (!voice) return XAUDIO2_E_INVALID_CALL;
    *voice = nullptr;
    if (TakeFault(xaudio2::Fault::SubmixVoice)) return XAUDIO2_E_FAIL;
    std::vector<FAudioSendDescriptor> sendList;
    // Null sends and an empty list differ in XAudio2: null routes the voice to the mastering
    // voice, while a list with no entries gives it no output. The distinction is kept by passing
    // null on below only when sends itself is null.
    if (sends)
        for (UINT32 i = 0; i < sends->SendCount; ++i)
            sendList.push_back({sends->pSends[i].Flags, sends->pSends[i].pOutputVoice
                                                            ? sends->pSends[i].pOutputVoice->Native()
                                                            : nullptr});
    FAudioVoiceSends nativeSends{static_cast<uint32_t>(sendList.size()), sendList.data()};
    std::vector<FAudioEffectDescriptor> effects = NativeChain(effectChain);
    FAudioEffectChain chain{static_cast<uint32_t>(effects.size()), effects.data()};
    FAudioSubmixVoice* native = nullptr;
    uint32_t hr =
        FAudio_CreateSubmixVoice(audio_, &native, inputChannels, inputSampleRate, flags, processingStage,
                                 sends ? &nativeSends : nullptr, effectChain ? &chain : nullptr);
    if (hr != 0) return static_cast<HRESULT>(hr);
    *voice = new IXAudio2SubmixVoice(native, effectChain);
    return 0;
}

HRESULT IXAudio2::StartEngine() {
    return static_cast<HRESULT>(FAudio_StartEngine(audio_));
}

void IXAudio2::StopEngine() {
    FAudio_StopEngine(audio_);
}

HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags, UINT32 processor) {
    if (!engine) return XAUDIO2_E_INVALID_CALL;
    *engine = nullptr;
    if (TakeFault(xaudio2::Fault::Create)) return XAUDIO2_E_FAIL;
    // Must run before FAudioCreate, because SDL picks its driver from this variable when its audio
    // subsystem starts. A driver already named in the environment wins.
    if (!std::getenv("SDL_AUDIODRIVER") && win32::IsHeadless()) setenv("SDL_AUDIODRIVER", "dummy", 0);
    FAudio* audio = nullptr;
    uint32_t hr = FAudioCreate(&audio, flags, processor);
    if (hr != 0) return static_cast<HRESULT>(hr);
    *engine = new IXAudio2(audio);
    return 0;
}

// The new effect starts with one reference, owned by the caller. A voice created with it adds its
// own, so the caller may Release right after creating the voice.
HRESULT XAudio2CreateReverb(XAudio2Effect** effect, UINT32 flags) {
    if (!effect) return XAUDIO2_E_INVALID_CALL;
    *effect = nullptr;
    if (TakeFault(xaudio2::Fault::Reverb)) return XAUDIO2_E_FAIL;
    FAPO* apo = nullptr;
    uint32_t hr = FAudioCreateReverb(&apo, flags);
    if (hr != 0) return static_cast<HRESULT>(hr);
    *effect = new XAudio2Effect(apo);
    return 0;
}

// Both arguments are ignored; nested calls each add one and return 0, so each needs its own
// CoUninitialize.
HRESULT CoInitializeEx(void*, DWORD) {
    ++gComInits;
    return 0;
}

void CoUninitialize() {
    // An end without a start leaves the count at 0 instead of going negative.
    if (gComInits > 0) --gComInits;
}

void X3DAudioInitialize(UINT32 speakerChannelMask, float speedOfSound, X3DAUDIO_HANDLE instance) {
    F3DAudioInitialize(speakerChannelMask, speedOfSound, instance);
}

namespace xaudio2 {

int LiveObjectCount() {
    return gLiveObjects;
}
int ComInitCount() {
    return gComInits;
}
// Replaces any fault still pending; Fault::None disarms it.
void FaultInject(Fault fault) {
    gFault = fault;
}
void DeviceChannelCountOverride(int channels) {
    gChannelOverride = channels;
}

} // namespace xaudio2
