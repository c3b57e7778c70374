// The Ogg Vorbis decoder of sounds: a whole file into 16-bit PCM through libvorbisfile.
#include "audio/sound_files.h"
#include "core/helpers.h"
#include "win32/files.h"

#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstring>

namespace {

// fread's item count is what libvorbisfile expects back, with 0 at the end of the file.
size_t OggRead(void* out, size_t size, size_t count, void* file) {
    return std::fread(out, size, count, static_cast<FILE*>(file));
}
int OggSeek(void* file, ogg_int64_t offset, int whence) {
    if (!file) return -1;
    return fseeko(static_cast<FILE*>(file), static_cast<off_t>(offset), whence);
}
// Called by ov_clear, so once the open has succeeded ov_clear also closes the file, and a separate
// fclose would close it twice.
int OggClose(void* file) {
    return std::fclose(static_cast<FILE*>(file));
}
long OggTell(void* file) {
    return std::ftell(static_cast<FILE*>(file));
}

} // namespace

bool OggFileDecode(const char* path, std::string& pcm, WAVEFORMATEX& format) {
    FILE* file = std::fopen(win32::NativePath(path).c_str(), "rb");
    if (!file) {
        char reason[260];
        // The reason is copied at once, before later calls can change errno.
        std::snprintf(reason, sizeof(reason), "%s", std::strerror(errno));
        char text[ke2::kMessageBufferSize];
        StringFormat(text, "Failed to open audio: %s\n%s", path, reason);
        ke2::ShowEngineMessage(text);
        return false;
    }
    OggVorbis_File state;
    const ov_callbacks callbacks{OggRead, OggSeek, OggClose, OggTell};
    if (ov_open_callbacks(file, &state, nullptr, 0, callbacks) < 0) {
        // The decoder did not take the file: it is still ours to close.
        ov_clear(&state);
        std::fclose(file);
        return false;
    }
    vorbis_info* info = ov_info(&state, -1);
    int channels = info ? info->channels : 0;
    long rate = info ? info->rate : 0;
    // Checked before decoding: the voice is made from these, and up to 255 channels decode.
    if (channels < 1 || rate < 1 || rate > static_cast<long>(kMostSoundRate) ||
        !SoundChannelsAndRatePlayable(static_cast<uint32_t>(channels), static_cast<uint32_t>(rate))) {
        ov_clear(&state);
        return false;
    }
    pcm.clear();
    char block[4096];
    int section = 0;
    for (;;) {
        // Asks for little-endian, 16-bit, signed samples, matching the format filled in below. One
        // call may return less than the block holds.
        long got = ov_read(&state, block, sizeof(block), 0, 2, 1, &section);
        if (got == 0) break;
        // Any decoding error discards the whole sound, and so does a total that would no longer
        // fit a 32-bit byte count.
        if (got < 0 || pcm.size() + static_cast<size_t>(got) > 0xFFFFFFFFu) {
            ov_clear(&state);
            pcm.clear();
            pcm.shrink_to_fit();
            return false;
        }
        pcm.append(block, static_cast<size_t>(got));
    }
    format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<uint16_t>(channels);
    format.nSamplesPerSec = static_cast<uint32_t>(rate);
    // Two bytes a sample: stereo at 44100 Hz gives 176400 bytes a second and a block of 4.
    format.nAvgBytesPerSec = static_cast<uint32_t>(channels * rate * 2);
    format.nBlockAlign = static_cast<uint16_t>(channels * 2);
    format.wBitsPerSample = 16;
    ov_clear(&state);
    return true;
}
