// XACT wave banks as iSoundBankCreate and its stream channels read them: the reader, every entry's
// format and play region, and a voice made from each of the first entries' formats.
#include "audio/audio_internal.h"
#include "audio/sound_files.h"
#include "sound_fuzz.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ke2fuzz::SoundEngineStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = ke2fuzz::WriteInput("input.xwb", data, size);
    WaveBankReader bank;
    if (bank.Open(path.c_str()) < 0) return 0;
    const uint32_t count = bank.EntryCount();
    for (uint32_t i = 0; i <= std::min(count, 64u); ++i) {
        bank.PlayRegion(i);
        ADPCMWAVEFORMAT format{};
        if (bank.GetFormat(i, &format) < 0 || i >= 4 || !AudioOn()) continue;
        IXAudio2SourceVoice* voice = nullptr;
        if (gXAudio2->CreateSourceVoice(&voice, &format.wfx, 0, 1.0f, nullptr, nullptr, nullptr) >= 0 &&
            voice)
            voice->DestroyVoice();
    }
    return 0;
}
