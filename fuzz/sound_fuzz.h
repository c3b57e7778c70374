// The audio engine the sound targets make their voices on: SDL's dummy device, a small sound table.
#pragma once
#include "audio/audio_internal.h"
#include "audio/services.h"
#include "audio/audio_startup.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "ke2_sound.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace ke2fuzz {

inline void SoundEngineStart() {
    Headless();
    gObjectLimits.Sound = 4;
    AudioStartup();
    SoundTableAllocate();
    std::atexit([] { // everything released before the leak check
        SoundTableRelease();
        AudioShutdown();
    });
}

// Waits (50 ms at most) until the mixer, which decodes on its own thread, has played some of the
// voice's queued audio.
inline void MixerPlayedSome(IXAudio2SourceVoice* voice) {
    for (int wait = 0; wait < 50; ++wait) {
        XAUDIO2_VOICE_STATE state{};
        voice->GetState(&state);
        if (state.SamplesPlayed > 0 || state.BuffersQueued == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A sound as the game plays it: looping, until the mixer has decoded some of it; then gone.
inline void SoundPlayBriefly(SOUND* sound) {
    iSoundPlay(sound, 0, true);
    MixerPlayedSome(SoundTable().Slot(static_cast<int>(reinterpret_cast<intptr_t>(sound))).voice);
    iSoundStop(sound);
    iSoundDestroy(sound);
}

} // namespace ke2fuzz
