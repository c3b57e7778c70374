// The RIFF WAVE reader of sounds, and the check that a format is one a sound card plays.
#include "audio/sound_files.h"
#include "win32/files.h"

#include <cerrno>
#include <cstring>

namespace {

bool ReadExact(FILE* f, void* out, size_t n) {
    return std::fread(out, 1, n, f) == n;
}

struct ChunkHeader {
    char id[4];
    uint32_t size;
};

// Finds the chunk `id` between the current position and `end`; leaves the file at its data.
bool FindChunk(FILE* f, const char* id, long end, uint32_t* size) {
    for (;;) {
        long at = std::ftell(f);
        if (at < 0 || at + 8 > end) return false;
        ChunkHeader c{};
        if (!ReadExact(f, &c, sizeof(c))) return false;
        if (std::memcmp(c.id, id, 4) == 0) {
            if (static_cast<uint64_t>(at) + 8 + c.size > static_cast<uint64_t>(end)) return false;
            *size = c.size;
            return true;
        }
        uint64_t next = static_cast<uint64_t>(at) + 8 + c.size + (c.size & 1);
        if (next > static_cast<uint64_t>(end) || std::fseek(f, static_cast<long>(next), SEEK_SET) != 0)
            return false;
    }
}

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

constexpr uint16_t kWaveFormatIeeeFloat = 3, kWaveFormatExtensible = 0xFFFE;

} // namespace

bool SoundChannelsAndRatePlayable(uint32_t channels, uint32_t rate) {
    return channels >= 1 && channels <= kMostSoundChannels && rate >= 1 && rate <= kMostSoundRate;
}

bool WaveFormatPlayable(const uint8_t* block, size_t size) {
    if (!block || size < sizeof(WAVEFORMATEX)) return false;
    const uint16_t tag = Le16(&block[0]), channels = Le16(&block[2]), align = Le16(&block[12]),
                   bits = Le16(&block[14]);
    const uint32_t rate = Le16(&block[4]) | static_cast<uint32_t>(Le16(&block[6])) << 16;
    if (!SoundChannelsAndRatePlayable(channels, rate) || align == 0) return false;
    auto samplesFill = [&] { return bits != 0 && bits % 8 == 0 && align == channels * (bits / 8); };
    switch (tag) {
    case WAVE_FORMAT_PCM:
    case kWaveFormatIeeeFloat:
        return samplesFill();
    case kWaveFormatExtensible: {
        // Only PCM or float samples inside: the sub-format GUID at byte 24 is one of those two.
        static constexpr uint8_t kBaseGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        if (size < 40) return false;
        const uint16_t sub = Le16(&block[24]);
        return (sub == WAVE_FORMAT_PCM || sub == kWaveFormatIeeeFloat) &&
               std::memcmp(&block[26], kBaseGuidTail, sizeof(kBaseGuidTail)) == 0 && samplesFill();
    }
    case WAVE_FORMAT_ADPCM: {
        // Mono or stereo only: the mixer's decoder knows no other layout. Each channel's block
        // starts with a 7-byte header holding two samples; two more a byte.
        if (channels > 2 || align % channels != 0 || align / channels < 7 || size < 22) return false;
        return Le16(&block[18]) == (align / channels - 7) * 2 + 2;
    }
    case WAVE_FORMAT_WMAUDIO2:
        return true;
    default:
        // No decoder in the mixer (WMA Pro and XMA among them): it would call none.
        return false;
    }
}

HRESULT WaveFileReader::Open(const char* path) {
    if (!path) return E_INVALIDARG;
    Close();
    format_.clear();
    dataSize_ = dataLeft_ = 0;
    // There are no executable resources to fall back on here: a file that cannot be opened fails.
    file_ = std::fopen(win32::NativePath(path).c_str(), "rb");
    if (!file_) return E_FAIL;
    auto fail = [this] {
        format_.clear();
        Close();
        return E_FAIL;
    };
    if (std::fseek(file_, 0, SEEK_END) != 0) return fail();
    long fileEnd = std::ftell(file_);
    std::rewind(file_);
    ChunkHeader riff{};
    char form[4];
    if (!ReadExact(file_, &riff, sizeof(riff)) || std::memcmp(riff.id, "RIFF", 4) != 0 ||
        !ReadExact(file_, form, 4) || std::memcmp(form, "WAVE", 4) != 0)
        return fail();
    long riffEnd = static_cast<long>(std::min<uint64_t>(static_cast<uint64_t>(fileEnd), 8ull + riff.size));

    uint32_t fmtSize = 0;
    if (!FindChunk(file_, "fmt ", riffEnd, &fmtSize) || fmtSize < 16) return fail();
    uint8_t pcm[16];
    if (!ReadExact(file_, pcm, 16)) return fail();
    uint16_t tag = static_cast<uint16_t>(pcm[0] | (pcm[1] << 8));
    if (tag == WAVE_FORMAT_PCM) {
        format_.assign(pcm, pcm + 16);
        format_.resize(18, 0);
    } else {
        // Every byte the format declares is kept: the voice reads cbSize bytes past the 18.
        uint16_t extra = 0;
        if (fmtSize < 18 || !ReadExact(file_, &extra, 2) || 18u + extra > fmtSize) return fail();
        format_.assign(pcm, pcm + 16);
        format_.push_back(static_cast<uint8_t>(extra & 0xFF));
        format_.push_back(static_cast<uint8_t>(extra >> 8));
        format_.resize(18u + extra);
        if (extra && !ReadExact(file_, format_.data() + 18, extra)) return fail();
    }
    if (!WaveFormatPlayable(format_.data(), format_.size())) return fail();

    if (std::fseek(file_, 12, SEEK_SET) != 0) return fail();
    uint32_t dataSize = 0;
    if (!FindChunk(file_, "data", riffEnd, &dataSize)) return fail();
    dataSize_ = dataLeft_ = dataSize;
    return S_OK;
}

HRESULT WaveFileReader::Read(uint8_t* destination, uint32_t count, uint32_t* read) {
    if (!file_) return CO_E_NOTINITIALIZED;
    if (!destination || !read) return E_INVALIDARG;
    *read = 0;
    uint32_t n = std::min(dataLeft_, count);
    size_t got = std::fread(destination, 1, n, file_);
    dataLeft_ -= static_cast<uint32_t>(got);
    if (got != n) return E_FAIL;
    *read = n;
    return S_OK;
}

void WaveFileReader::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}
