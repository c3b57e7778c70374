// Ogg Vorbis files as iSoundCreate takes them: decoded whole, then played through a voice of their
// format (SDL's dummy device) until the mixer has decoded some. Without an audio engine the decoder
// alone.
#include "audio/audio_internal.h"
#include "audio/sound_files.h"
#include "ke2_sound.h"
#include "sound_fuzz.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ke2fuzz::SoundEngineStart();
    return 0;
}

namespace {

// Every whole page's checksum made good again: a mutated page would otherwise never pass the
// demuxer, and the decoder behind it would go untried.
std::vector<uint8_t> PageChecksumsMended(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    for (size_t at = 0; at + 27 <= bytes.size();) {
        if (std::memcmp(&bytes[at], "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = bytes[at + 26];
        size_t end = at + 27 + segments;
        if (end > bytes.size()) break;
        for (size_t i = 0; i < segments; ++i)
            end += bytes[at + 27 + i];
        if (end > bytes.size()) break;
        std::memset(&bytes[at + 22], 0, 4);
        uint32_t crc = 0;
        for (size_t i = at; i < end; ++i) {
            crc ^= static_cast<uint32_t>(bytes[i]) << 24;
            for (int b = 0; b < 8; ++b)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        for (int i = 0; i < 4; ++i)
            bytes[at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        at = end;
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> mended = PageChecksumsMended(data, size);
    std::string path = ke2fuzz::WriteInput("input.ogg", mended.data(), mended.size());
    if (AudioOn()) {
        if (SOUND* sound = iSoundCreate(path.data(), false)) ke2fuzz::SoundPlayBriefly(sound);
    } else {
        std::string pcm;
        WAVEFORMATEX format{};
        OggFileDecode(path.c_str(), pcm, format);
    }
    ke2fuzz::MessagesClear();
    return 0;
}
