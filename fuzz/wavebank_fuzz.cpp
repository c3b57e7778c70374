// XACT wave banks as iSoundBankCreate and its stream channels read them: the reader, every entry's
// format and play region, and the first entries played through voices of their formats.
#include "audio/audio_internal.h"
#include "audio/sound_files.h"
#include "audio/sound_bank.h"
#include "sound_fuzz.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ke2fuzz::SoundEngineStart();
    return 0;
}

namespace {

// One entry as a stream channel plays it: a voice of its format fed the entry's first bytes (as
// far as the file holds them), until the mixer has decoded some of them.
void EntryPlay(const ADPCMWAVEFORMAT& format, const WaveBankReader& bank, uint32_t entry, const uint8_t* data,
               size_t size) {
    IXAudio2SourceVoice* voice = nullptr;
    if (gXAudio2->CreateSourceVoice(&voice, &format.wfx, 0, 1.0f, nullptr, nullptr, nullptr) < 0 || !voice)
        return;
    const uint64_t at = static_cast<uint64_t>(bank.header.Segments[WAVEBANK_SEGIDX_ENTRYWAVEDATA].dwOffset) +
                        bank.PlayRegion(entry).dwOffset;
    const uint64_t length = std::min<uint64_t>(bank.PlayRegion(entry).dwLength, kStreamBlockBytes);
    if (at < size && length > 0) {
        XAUDIO2_BUFFER buffer{};
        buffer.AudioBytes = static_cast<UINT32>(std::min<uint64_t>(length, size - at));
        buffer.pAudioData = data + at;
        buffer.Flags = XAUDIO2_END_OF_STREAM;
        voice->SubmitSourceBuffer(&buffer);
        voice->Start(0);
        ke2fuzz::MixerPlayedSome(voice);
        voice->Stop(0);
    }
    voice->DestroyVoice();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = ke2fuzz::WriteInput("input.xwb", data, size);
    WaveBankReader bank;
    if (bank.Open(path.c_str()) < 0) return 0;
    const uint32_t count = bank.EntryCount();
    for (uint32_t i = 0; i <= std::min(count, 64u); ++i) {
        bank.PlayRegion(i);
        ADPCMWAVEFORMAT format{};
        bank.GetFormat(i, &format);
        if (bank.GetVoiceFormat(i, &format) >= 0 && i < 2 && AudioOn())
            EntryPlay(format, bank, i, data, size);
    }
    return 0;
}
