/*
 * Brings up audio output in a fixed order: COM, the XAudio2 engine, the mastering voice, the
 * device's channel layout, the reverb submix, then X3DAudio with the listener's defaults. Each
 * stage needs the ones before it, and a stage that fails hands over to AudioStartupAbandon, which
 * releases what exists and nulls the pointers. The other audio sources test those shared pointers
 * before they act. The running flag is set last, after a full start, and AudioShutdown takes the
 * same objects down again.
 */
#include "audio/audio_startup.h"
#include "audio/services.h"
#include "core/call_trace.h"
#include "core/helpers.h"

#include <cstring>

IXAudio2* gXAudio2 = nullptr;
IXAudio2MasteringVoice* gMasteringVoice = nullptr;
IXAudio2SubmixVoice* gReverbSubmixVoice = nullptr;
XAudio2Effect* gReverbEffect = nullptr;
DWORD gAudioChannelMask = 0;
UINT32 gAudioChannelCount = 0;
UINT32 gAudioSampleRate = 0;
X3DAUDIO_HANDLE gX3DAudio = {};
X3DAUDIO_LISTENER gListener = {};
X3DAUDIO_CONE gListenerCone = {};
X3DAUDIO_DSP_SETTINGS gDspSettings = {};
bool gSoundEngineRunning = false;
CAMERA* gListenerCamera = nullptr;
AudioListenerState gAudioListenerState;

namespace {

constexpr UINT32 kMaxAudioChannels = 8;
// X3DAudioCalculate writes one coefficient per output channel here through gDspSettings, which is
// why start-up refuses a device with more than eight.
float gDspMatrix[kMaxAudioChannels]; // one source channel to at most eight speakers
bool gComStarted = false;

void Message(const char* format, HRESULT hr) {
    char text[ke2::kMessageBufferSize];
    StringFormat(text, format, static_cast<unsigned>(hr));
    ke2::ShowEngineMessage(text);
}

// Undoes whatever start-up made, newest first, so nothing is left pointing at a released engine.
void AudioStartupAbandon() {
    // The submix was made with no send list, so it feeds the mastering voice; XAudio2 won't
    // destroy a voice that another still sends to, so the submix goes first.
    if (gReverbSubmixVoice) gReverbSubmixVoice->DestroyVoice();
    gReverbSubmixVoice = nullptr;
    if (gMasteringVoice) gMasteringVoice->DestroyVoice();
    gMasteringVoice = nullptr;
    if (gXAudio2) gXAudio2->Release();
    gXAudio2 = nullptr;
    if (gReverbEffect) gReverbEffect->Release();
    gReverbEffect = nullptr;
    if (gComStarted) CoUninitialize();
    gComStarted = false;
}

} // namespace

void AudioStartup() {
    // A COM failure does not stop start-up. It is remembered so that CoUninitialize runs just when
    // it has a successful call to balance.
    gComStarted = CoInitializeEx(nullptr, COINIT_MULTITHREADED) >= 0;

    HRESULT hr = XAudio2Create(&gXAudio2, 0, XAUDIO2_DEFAULT_PROCESSOR);
    if (hr < 0 || !gXAudio2) {
        // Nulled before the clean-up, which releases whatever is not null.
        gXAudio2 = nullptr;
        Message("Failed to init XAudio2 engine: %#X\n", hr);
        AudioStartupAbandon();
        return;
    }
    hr = gXAudio2->CreateMasteringVoice(&gMasteringVoice, XAUDIO2_DEFAULT_CHANNELS,
                                        XAUDIO2_DEFAULT_SAMPLERATE, 0, 0, nullptr);
    if (hr < 0 || !gMasteringVoice) {
        gMasteringVoice = nullptr;
        Message("Failed creating mastering voice: %#X\n", hr);
        AudioStartupAbandon();
        return;
    }
    XAUDIO2_DEVICE_DETAILS details{};
    // From here on a failure is silent: the engine is dropped without a message box.
    if (gXAudio2->GetDeviceDetails(0, &details) < 0 ||
        details.OutputFormat.Format.nChannels > kMaxAudioChannels) {
        AudioStartupAbandon();
        return;
    }
    gAudioChannelMask = details.OutputFormat.dwChannelMask;
    gAudioChannelCount = details.OutputFormat.Format.nChannels;
    gAudioSampleRate = details.OutputFormat.Format.nSamplesPerSec;

    if (XAudio2CreateReverb(&gReverbEffect, 0) < 0 || !gReverbEffect) {
        gReverbEffect = nullptr;
        AudioStartupAbandon();
        return;
    }
    XAUDIO2_EFFECT_DESCRIPTOR effect{gReverbEffect, 1, 1}; // initially enabled, mono
    XAUDIO2_EFFECT_CHAIN chain{1, &effect};
    if (gXAudio2->CreateSubmixVoice(&gReverbSubmixVoice, 1, gAudioSampleRate, 0, 0, nullptr, &chain) < 0 ||
        !gReverbSubmixVoice) {
        gReverbSubmixVoice = nullptr;
        AudioStartupAbandon();
        return;
    }

    // The same preset as index 0 of iListenerReverbSet, so that call with 0 returns to the
    // start-up room.
    const XAUDIO2FX_REVERB_I3DL2_PARAMETERS forest = XAUDIO2FX_I3DL2_PRESET_FOREST;
    XAUDIO2FX_REVERB_PARAMETERS native{};
    ReverbConvertI3DL2ToNative(&forest, &native);
    gReverbSubmixVoice->SetEffectParameters(0, &native, sizeof(native), XAUDIO2_COMMIT_NOW);

    X3DAudioInitialize(gAudioChannelMask, X3DAUDIO_SPEED_OF_SOUND, gX3DAudio);

    // Full volume within 150 degrees (5/6 pi), falling to 0.75 at 330 degrees (11/6 pi) and
    // beyond, with more low-pass and reverb towards the back.
    gListenerCone = {
        X3DAUDIO_PI * 5.0f / 6.0f, X3DAUDIO_PI * 11.0f / 6.0f, 1.0f, 0.75f, 0.0f, 0.25f, 0.708f, 1.0f};
    gListener = {};
    gListener.OrientFront = {0.0f, 0.0f, 1.0f};
    gListener.OrientTop = {0.0f, 1.0f, 0.0f};
    gListener.pCone = &gListenerCone;
    std::memset(gDspMatrix, 0, sizeof(gDspMatrix));
    gDspSettings = {};
    gDspSettings.SrcChannelCount = 1;
    gDspSettings.DstChannelCount = gAudioChannelCount;
    gDspSettings.pMatrixCoefficients = gDspMatrix;
    gAudioListenerState = AudioListenerState{};
    gAudioListenerState.switches[2] = (gAudioChannelMask & SPEAKER_LOW_FREQUENCY_BIT) ? 1 : 0;
    gSoundEngineRunning = true;
}

// Each pointer is tested and cleared, so this also works after a start-up that failed.
void AudioShutdown() {
    gListenerCamera = nullptr;
    if (gReverbSubmixVoice) gReverbSubmixVoice->DestroyVoice();
    gReverbSubmixVoice = nullptr;
    if (gMasteringVoice) gMasteringVoice->DestroyVoice();
    gMasteringVoice = nullptr;
    if (gXAudio2) {
        // Mixing is halted before the engine is released and before SoundBuffersFree runs.
        gXAudio2->StopEngine();
        gXAudio2->Release();
    }
    gXAudio2 = nullptr;
    if (gReverbEffect) gReverbEffect->Release();
    gReverbEffect = nullptr;
    KE2_STEP(SoundBuffersFree);
    gSoundEngineRunning = false;
    if (gComStarted) CoUninitialize();
    gComStarted = false;
}
