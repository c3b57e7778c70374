// The audio engine shared by the whole engine: XAudio2, the mastering voice, the mono reverb submix
// and X3DAudio with the listener. Everything stays null when start-up fails part way, and then every
// sound call is a no-op.
#pragma once
#include "xaudio2/xaudio2.h"

#include <cstdint>

struct CAMERA;

extern IXAudio2* gXAudio2;
extern IXAudio2MasteringVoice* gMasteringVoice;
extern IXAudio2SubmixVoice* gReverbSubmixVoice;
extern XAudio2Effect* gReverbEffect;
extern DWORD gAudioChannelMask;
extern UINT32 gAudioChannelCount; // at most 8
extern UINT32 gAudioSampleRate;   // the device's own rate
extern X3DAUDIO_HANDLE gX3DAudio;
extern X3DAUDIO_LISTENER gListener;
extern X3DAUDIO_CONE gListenerCone;
extern X3DAUDIO_DSP_SETTINGS gDspSettings;
extern bool gSoundEngineRunning;
extern CAMERA* gListenerCamera;

// What the sound module keeps of the listener between frames.
struct AudioListenerState {
    float previousPosition[3] = {0.0f, 0.0f, 0.0f};
    float value = 0.0f;
    uint8_t switches[3] = {0, 0, 0}; // the third: the device has a low-frequency channel
};
extern AudioListenerState gAudioListenerState;

void AudioStartup();
void AudioShutdown();
