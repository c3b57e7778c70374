// WAV files as iSoundCreate takes them: the reader, then a voice of the audio engine (SDL's dummy
// device) made from what it accepts, played until the mixer has decoded some of it.
#include "audio/sound_files.h"
#include "sound_fuzz.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ke2fuzz::SoundEngineStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = ke2fuzz::WriteInput("input.wav", data, size);
    WaveFileReader reader;
    if (reader.Open(path.c_str()) >= 0) {
        std::vector<uint8_t> pcm(reader.Size());
        uint32_t read = 0;
        reader.Read(pcm.data(), reader.Size(), &read);
    }
    reader.Close();
    if (SOUND* sound = iSoundCreate(path.data(), false)) ke2fuzz::SoundPlayBriefly(sound);
    ke2fuzz::MessagesClear();
    return 0;
}
