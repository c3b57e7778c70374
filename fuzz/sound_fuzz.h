// The audio engine the sound targets make their voices on: SDL's dummy device, a small sound table.
#pragma once
#include "audio/services.h"
#include "core/audio_startup.h"
#include "core/settings.h"
#include "fuzz_support.h"

#include <cstdlib>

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

} // namespace ke2fuzz
