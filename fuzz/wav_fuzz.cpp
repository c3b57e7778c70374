// WAV files as iSoundCreate takes them: the reader, then a voice of the audio engine (SDL's dummy
// device) made from what it accepts, played until the mixer has decoded some of it.
#include "audio/audio_internal.h"
#include "audio/sound_files.h"
#include "ke2_sound.h"
#include "sound_fuzz.h"

#include <chrono>
#include <thread>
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
    if (SOUND* sound = iSoundCreate(path.data(), false)) {
        // The mixer decodes on its own thread: wait (briefly) until it has played some of it.
        iSoundPlay(sound, 0, true);
        IXAudio2SourceVoice* voice =
            SoundTable().Slot(static_cast<int>(reinterpret_cast<intptr_t>(sound))).voice;
        for (int wait = 0; wait < 50; ++wait) {
            XAUDIO2_VOICE_STATE state{};
            voice->GetState(&state);
            if (state.SamplesPlayed > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        iSoundStop(sound);
        iSoundDestroy(sound);
    }
    ke2fuzz::MessagesClear();
    return 0;
}
