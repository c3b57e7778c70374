// Ogg Vorbis files as iSoundCreate takes them: decoded whole, then a voice made from the format
// (SDL's dummy device). Without an audio engine the decoder alone.
#include "audio/audio_internal.h"
#include "audio/sound_files.h"
#include "ke2_sound.h"
#include "sound_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ke2fuzz::SoundEngineStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = ke2fuzz::WriteInput("input.ogg", data, size);
    if (AudioOn()) {
        if (SOUND* sound = iSoundCreate(path.data(), false)) iSoundDestroy(sound);
    } else {
        std::string pcm;
        WAVEFORMATEX format{};
        OggFileDecode(path.c_str(), pcm, format);
    }
    ke2fuzz::MessagesClear();
    return 0;
}
