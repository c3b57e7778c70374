// Source voices, per-send matrices and filters, X3DAudio's calculation and the output capture.
#include "xaudio2/xaudio2.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// FAudio hands back the address of the bridge's native member, which CreateSourceVoice registered.
// The cast to Bridge in this and the following functions holds only while native sits at the very
// start of Bridge.
void FAUDIOCALL BridgePassStart(FAudioVoiceCallback* cb, uint32_t bytes) {
    reinterpret_cast<IXAudio2SourceVoice::Bridge*>(cb)->callback->OnVoiceProcessingPassStart(bytes);
}
void FAUDIOCALL BridgePassEnd(FAudioVoiceCallback* cb) {
    reinterpret_cast<IXAudio2SourceVoice::Bridge*>(cb)->callback->OnVoiceProcessingPassEnd();
}
void FAUDIOCALL BridgeStreamEnd(FAudioVoiceCallback* cb) {
    reinterpret_cast<IXAudio2SourceVoice::Bridge*>(cb)->callback->OnStreamEnd();
}
void FAUDIOCALL BridgeBufferStart(FAudioVoiceCallback* cb, void* context) {
    reinterpret_cast<IXAudio2SourceVoice::Bridge*>(cb)->callback->OnBufferStart(context);
}
void FAUDIOCALL BridgeBufferEnd(FAudioVoiceCallback* cb, void* context) {
    reinterpret_cast<IXAudio2SourceVoice::Bridge*>(cb)->callback->OnBufferEnd(context);
}
void FAUDIOCALL BridgeLoopEnd(FAudioVoiceCallback* cb, void* context) {
    reinterpret_cast<IXAudio2SourceVoice::Bridge*>(cb)->callback->OnLoopEnd(context);
}
// FAudio reports the error as an unsigned value; the cast keeps its bits, so a failure code
// becomes a negative HRESULT.
void FAUDIOCALL BridgeVoiceError(FAudioVoiceCallback* cb, void* context, uint32_t error) {
    reinterpret_cast<IXAudio2SourceVoice::Bridge*>(cb)->callback->OnVoiceError(context,
                                                                               static_cast<HRESULT>(error));
}

// Null passes through as null, which XAudio2 accepts as the destination of a voice that has a
// single send.
FAudioVoice* NativeOf(IXAudio2Voice* voice) {
    return voice ? voice->Native() : nullptr;
}

// State shared between the audio thread, which appends in CaptureProcedure, and the callers of the
// xaudio2 functions at the end. The lock guards all fields but on, which is atomic so that the
// audio thread can leave without locking when no capture runs. maxSamples counts single floats,
// not frames.
struct Capture {
    std::mutex lock;
    std::vector<float> samples;
    size_t maxSamples = 0;
    uint32_t channels = 0;
    uint64_t quanta = 0;
    std::atomic<bool> on{false};
};
Capture gCapture;

void FAUDIOCALL CaptureProcedure(FAudioEngineCallEXT defaultProcedure, FAudio* audio, float* output, void*) {
    // The default procedure has to run first: it mixes the quantum into output, which is then
    // copied from there.
    defaultProcedure(audio, output);
    if (!gCapture.on.load(std::memory_order_acquire)) return;
    uint32_t frames = 0, rate = 0;
    FAudio_GetProcessingQuantum(audio, &frames, &rate);
    std::lock_guard<std::mutex> hold(gCapture.lock);
    // Counted before the room is checked, so quanta goes on rising after the sample buffer is
    // full.
    ++gCapture.quanta;
    size_t count = static_cast<size_t>(frames) * gCapture.channels;
    // The inner min keeps the unsigned subtraction from wrapping. With maxSamples 2000 and 1920
    // samples held, room is 80, so a quantum of 480 stereo frames (960 floats) is cut to its first
    // 80.
    size_t room = gCapture.maxSamples - std::min(gCapture.maxSamples, gCapture.samples.size());
    if (count > room) count = room;
    gCapture.samples.insert(gCapture.samples.end(), output, output + count);
}

} // namespace

// ---------------------------------------------------------------------------------------------

HRESULT IXAudio2Voice::SetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                       UINT32 destinationChannels, const float* levels, UINT32 operationSet) {
    return static_cast<HRESULT>(FAudioVoice_SetOutputMatrix(voice_, NativeOf(destination), sourceChannels,
                                                            destinationChannels, levels, operationSet));
}

void IXAudio2Voice::GetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                    UINT32 destinationChannels, float* levels) {
    if (levels)
        FAudioVoice_GetOutputMatrix(voice_, NativeOf(destination), sourceChannels, destinationChannels,
                                    levels);
}

HRESULT IXAudio2Voice::SetOutputFilterParameters(IXAudio2Voice* destination,
                                                 const XAUDIO2_FILTER_PARAMETERS* parameters,
                                                 UINT32 operationSet) {
    if (!parameters) return XAUDIO2_E_INVALID_CALL;
    return static_cast<HRESULT>(
        FAudioVoice_SetOutputFilterParameters(voice_, NativeOf(destination), parameters, operationSet));
}

void IXAudio2Voice::GetOutputFilterParameters(IXAudio2Voice* destination,
                                              XAUDIO2_FILTER_PARAMETERS* parameters) {
    if (parameters) FAudioVoice_GetOutputFilterParameters(voice_, NativeOf(destination), parameters);
}

// ---------------------------------------------------------------------------------------------

IXAudio2SourceVoice::IXAudio2SourceVoice(FAudioVoice* voice, const XAUDIO2_EFFECT_CHAIN* chain,
                                         Bridge* bridge)
    : IXAudio2Voice(voice, chain), bridge_(bridge) {}

IXAudio2SourceVoice::~IXAudio2SourceVoice() {
    delete bridge_; // the native voice is gone: no callback can arrive any more
}

// The lock keeps the native call and run_ in step for the other queue methods. A start given an
// operation set other than XAUDIO2_COMMIT_NOW takes effect at some later commit, so the state
// becomes Unknown until an immediate Start or Stop succeeds. A failed call leaves run_ as it was.
HRESULT IXAudio2SourceVoice::Start(UINT32 flags, UINT32 operationSet) {
    std::lock_guard<std::mutex> hold(queueLock_);
    const HRESULT result = static_cast<HRESULT>(FAudioSourceVoice_Start(voice_, flags, operationSet));
    if (result == 0) run_ = operationSet == XAUDIO2_COMMIT_NOW ? Run::Started : Run::Unknown;
    return result;
}

HRESULT IXAudio2SourceVoice::Stop(UINT32 flags, UINT32 operationSet) {
    std::lock_guard<std::mutex> hold(queueLock_);
    const HRESULT result = static_cast<HRESULT>(FAudioSourceVoice_Stop(voice_, flags, operationSet));
    if (result == 0) run_ = operationSet == XAUDIO2_COMMIT_NOW ? Run::Stopped : Run::Unknown;
    return result;
}

HRESULT IXAudio2SourceVoice::SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const void* wmaBuffer) {
    if (!buffer) return XAUDIO2_E_INVALID_CALL;
    std::lock_guard<std::mutex> hold(queueLock_);
    const HRESULT result = static_cast<HRESULT>(
        FAudioSourceVoice_SubmitSourceBuffer(voice_, buffer, static_cast<const FAudioBufferWMA*>(wmaBuffer)));
    // Counts only accepted buffers, and only while a flush is outstanding; GetState uses the
    // number to tell new buffers from flushed ones.
    if (result == 0 && flushPending_) ++submittedSinceFlush_;
    return result;
}

// A started voice keeps the buffer it plays, as in XAudio2; a stopped one lets every buffer go. After
// a start or stop left for a later commit the queue reads as FAudio has it.
HRESULT IXAudio2SourceVoice::FlushSourceBuffers() {
    std::lock_guard<std::mutex> hold(queueLock_);
    const HRESULT result = static_cast<HRESULT>(FAudioSourceVoice_FlushSourceBuffers(voice_));
    if (result == 0 && run_ == Run::Stopped) {
        // Asks FAudio what is still queued after the flush. An empty queue leaves nothing to hide,
        // so flushPending_ becomes false; otherwise the count of later buffers restarts at 0, also
        // when an earlier flush was still pending.
        XAUDIO2_VOICE_STATE state{};
        FAudioSourceVoice_GetState(voice_, &state, 0);
        flushPending_ = state.BuffersQueued > 0;
        submittedSinceFlush_ = 0;
    }
    return result;
}

HRESULT IXAudio2SourceVoice::Discontinuity() {
    return static_cast<HRESULT>(FAudioSourceVoice_Discontinuity(voice_));
}

HRESULT IXAudio2SourceVoice::ExitLoop(UINT32 operationSet) {
    return static_cast<HRESULT>(FAudioSourceVoice_ExitLoop(voice_, operationSet));
}

// Reports the queue as XAudio2 would after a flush of a stopped voice, though FAudio may still
// hold the flushed buffers. It also ends that correction, once the native count shows that they
// are gone.
void IXAudio2SourceVoice::GetState(XAUDIO2_VOICE_STATE* state, UINT32 flags) {
    if (!state) return;
    std::lock_guard<std::mutex> hold(queueLock_);
    FAudioSourceVoice_GetState(voice_, state, flags);
    if (!flushPending_) return;
    // Before FAudio's pass the flushed buffers still lead the queue; after it, only later ones remain.
    if (state->BuffersQueued <= submittedSinceFlush_) {
        flushPending_ = false;
        return;
    }
    // With 3 buffers flushed and 1 submitted since, FAudio still counts 4 and this reports 1. Once
    // FAudio itself counts 1, the branch above clears the flag and its figures stand unchanged.
    state->BuffersQueued = submittedSinceFlush_;
    // With nothing submitted since the flush, the context FAudio gives belongs to a flushed
    // buffer.
    if (submittedSinceFlush_ == 0) state->pCurrentBufferContext = nullptr;
}

// The minimum is tested with a negated comparison so that NaN, for which every comparison is
// false, also becomes the minimum.
HRESULT IXAudio2SourceVoice::SetFrequencyRatio(float ratio, UINT32 operationSet) {
    // XAudio2 takes any ratio down to its minimum; a ratio of 0 (a stopped bank) means that minimum.
    if (!(ratio >= FAUDIO_MIN_FREQ_RATIO)) ratio = FAUDIO_MIN_FREQ_RATIO;
    // The ratio is already raised to the minimum here, so Apply and the native call work with the
    // same value.
    return ratio_.Apply(ratio, operationSet, [&] {
        return static_cast<HRESULT>(FAudioSourceVoice_SetFrequencyRatio(voice_, ratio, operationSet));
    });
}

void IXAudio2SourceVoice::GetFrequencyRatio(float* ratio) {
    if (ratio) FAudioSourceVoice_GetFrequencyRatio(voice_, ratio);
}

// Translates the XAudio2 descriptions into FAudio's, creates the native voice and wraps it. *voice
// is cleared before the other checks, so after a failure the caller finds null there and not an
// old pointer.
HRESULT IXAudio2::CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32 flags,
                                    float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                                    const XAUDIO2_VOICE_SENDS* sends,
                                    const XAUDIO2_EFFECT_CHAIN* effectChain) {
    if (!voice) return XAUDIO2_E_INVALID_CALL;
    *voice = nullptr;
    if (!format) return XAUDIO2_E_INVALID_CALL;
    std::vector<FAudioSendDescriptor> sendList;
    if (sends)
        for (UINT32 i = 0; i < sends->SendCount; ++i)
            sendList.push_back({sends->pSends[i].Flags, NativeOf(sends->pSends[i].pOutputVoice)});
    // data() is taken only after the loop, since growing the vector may move its elements. The
    // vector must also outlive the create call, which reads through this pointer.
    FAudioVoiceSends nativeSends{static_cast<uint32_t>(sendList.size()), sendList.data()};
    std::vector<FAudioEffectDescriptor> effects;
    if (effectChain)
        for (UINT32 i = 0; i < effectChain->EffectCount; ++i) {
            const XAUDIO2_EFFECT_DESCRIPTOR& d = effectChain->pEffectDescriptors[i];
            // A null effect is passed on as null, leaving it to FAudio to accept or refuse the
            // chain.
            effects.push_back({d.pEffect ? d.pEffect->Native() : nullptr, d.InitialState, d.OutputChannels});
        }
    FAudioEffectChain chain{static_cast<uint32_t>(effects.size()), effects.data()};

    IXAudio2SourceVoice::Bridge* bridge = nullptr;
    if (callback) {
        bridge = new IXAudio2SourceVoice::Bridge{};
        // Filled by position, so the order must match FAudioVoiceCallback. Buffer end, buffer
        // start and loop end have the same signature, and swapping them would still compile.
        bridge->native = {BridgeBufferEnd,  BridgeBufferStart, BridgeLoopEnd,  BridgeStreamEnd,
                          BridgeVoiceError, BridgePassEnd,     BridgePassStart};
        bridge->callback = callback;
    }
    FAudioSourceVoice* native = nullptr;
    // Null sends and an empty list differ: null asks for the default route to the mastering voice,
    // while a list with SendCount 0 connects the voice to nothing. That is why the pointer depends
    // on sends and not on the size of sendList.
    uint32_t hr = FAudio_CreateSourceVoice(audio_, &native, format, flags, maxFrequencyRatio,
                                           bridge ? &bridge->native : nullptr, sends ? &nativeSends : nullptr,
                                           effectChain ? &chain : nullptr);
    if (hr != 0) {
        // No voice object exists yet to own the bridge, so it is freed here; on success the new
        // voice takes it and deletes it in its destructor.
        delete bridge;
        return static_cast<HRESULT>(hr);
    }
    *voice = new IXAudio2SourceVoice(native, effectChain, bridge);
    return 0;
}

// F3DAudio applies the emitter's cone but not the listener's: the listener cone is applied here as
// X3DAudio defines it, by the angle between the listener's front and the emitter: inside half the
// inner angle the inner values, outside half the outer angle the outer ones, linear between.
// Volume and reverb are scalers, the low-pass values are subtracted from both coefficients.
namespace {
// Adjusts results already in dsp, in place, and touches only those that flags asked for. For
// example, with an InnerAngle of pi/2 and an OuterAngle of pi, an emitter 3pi/8 off the front lies
// halfway between the half angles pi/4 and pi/2, so t is 0.5; volumes of 1 and 0.5 then scale the
// matrix by 0.75.
void ListenerConeApply(const X3DAUDIO_LISTENER* listener, const X3DAUDIO_EMITTER* emitter, UINT32 flags,
                       X3DAUDIO_DSP_SETTINGS* dsp) {
    const X3DAUDIO_CONE* cone = listener->pCone;
    const float dx = emitter->Position.x - listener->Position.x,
                dy = emitter->Position.y - listener->Position.y,
                dz = emitter->Position.z - listener->Position.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const X3DAUDIO_VECTOR& f = listener->OrientFront;
    const float frontLength = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    float t = 0.0f; // 0 inside the inner cone, 1 outside the outer one
    // With the emitter at the listener's position, or a front vector of length zero, there is no
    // angle to measure; t stays 0 and the inner values apply.
    if (distance > 0.0f && frontLength > 0.0f) {
        float c = (dx * f.x + dy * f.y + dz * f.z) / (distance * frontLength);
        // Rounding can push the cosine just past 1 or -1, where acos would give NaN and spoil
        // every coefficient.
        float angle = std::acos(std::clamp(c, -1.0f, 1.0f));
        const float inner = cone->InnerAngle / 2.0f, outer = cone->OuterAngle / 2.0f;
        // The outer test comes first so that equal inner and outer angles never reach the division
        // by their difference.
        if (angle >= outer)
            t = 1.0f;
        else if (angle > inner)
            t = (angle - inner) / (outer - inner);
    }
    auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    if ((flags & X3DAUDIO_CALCULATE_MATRIX) && dsp->pMatrixCoefficients) {
        const float volume = lerp(cone->InnerVolume, cone->OuterVolume);
        for (UINT32 i = 0; i < dsp->SrcChannelCount * dsp->DstChannelCount; ++i)
            dsp->pMatrixCoefficients[i] *= volume;
    }
    const float lpf = lerp(cone->InnerLPF, cone->OuterLPF);
    // Held at 0: a coefficient of 0.2 less a cone value of 0.5 gives 0, not -0.3.
    if (flags & X3DAUDIO_CALCULATE_LPF_DIRECT)
        dsp->LPFDirectCoefficient = std::max(0.0f, dsp->LPFDirectCoefficient - lpf);
    if (flags & X3DAUDIO_CALCULATE_LPF_REVERB)
        dsp->LPFReverbCoefficient = std::max(0.0f, dsp->LPFReverbCoefficient - lpf);
    if (flags & X3DAUDIO_CALCULATE_REVERB) dsp->ReverbLevel *= lerp(cone->InnerReverb, cone->OuterReverb);
}
} // namespace

// The order matters: F3DAudioCalculate writes the matrix and coefficients that ListenerConeApply
// then scales or lowers, so applying the cone first would be overwritten.
void X3DAudioCalculate(const X3DAUDIO_HANDLE instance, const X3DAUDIO_LISTENER* listener,
                       const X3DAUDIO_EMITTER* emitter, UINT32 flags, X3DAUDIO_DSP_SETTINGS* dsp) {
    if (!listener || !emitter || !dsp) return;
    F3DAudioCalculate(instance, listener, emitter, flags, dsp);
    if (listener->pCone) ListenerConeApply(listener, emitter, flags, dsp);
}

namespace xaudio2 {

// Begins a new capture and drops the samples of the previous one. The channel count comes from
// device 0, and maxFrames is turned into floats with it: 48000 frames in stereo give room for
// 96000 samples.
void OutputCaptureStart(IXAudio2* engine, size_t maxFrames) {
    if (!engine) return;
    FAudioDeviceDetails details{};
    FAudio_GetDeviceDetails(engine->Native(), 0, &details);
    {
        std::lock_guard<std::mutex> hold(gCapture.lock);
        gCapture.samples.clear();
        gCapture.channels = details.OutputFormat.Format.nChannels;
        gCapture.maxSamples = maxFrames * gCapture.channels;
        // Reserving the full size now spares the audio thread from allocating memory while it
        // appends.
        gCapture.samples.reserve(gCapture.maxSamples);
        gCapture.quanta = 0;
    }
    FAudio_SetEngineProcedureEXT(engine->Native(), CaptureProcedure, nullptr);
    // Switched on last, so an audio thread that sees true also sees the cleared buffer and the new
    // limits.
    gCapture.on = true;
}

// The procedure stays installed (it only passes the mix through) so no quantum meets a half-changed
// hook.
void OutputCaptureStop(IXAudio2*) {
    // The samples and the quantum count stay readable until the next start clears them.
    gCapture.on = false;
}

// Returns a copy made under the lock, so the caller can use it while the audio thread goes on
// appending.
std::vector<float> OutputCaptured() {
    std::lock_guard<std::mutex> hold(gCapture.lock);
    return gCapture.samples;
}

// Quanta since the last start during which capture was on, including those that no longer fitted
// into the buffer.
uint64_t OutputQuantaMixed() {
    std::lock_guard<std::mutex> hold(gCapture.lock);
    return gCapture.quanta;
}

} // namespace xaudio2
