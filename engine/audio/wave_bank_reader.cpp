// The XACT3 wave bank reader of sound banks: header, bank data, entry table and the entries' voice formats.
#include "audio/sound_files.h"
#include "win32/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr uint32_t kWmaBlockAlign[17] = {929,  1487, 1280, 2230, 8917, 8192, 4459, 5945, 2304,
                                         1536, 1485, 1008, 2731, 4096, 6827, 5462, 1280};
constexpr uint32_t kWmaAvgBytesPerSec[7] = {12000, 24000, 4000, 6000, 8000, 20000, 2500};
constexpr ADPCMCOEFSET kAdpcmCoefficients[7] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                {240, 0}, {460, -208}, {392, -232}};

} // namespace

HRESULT WaveBankReader::Open(const char* path) {
    // Releasing first means the reader starts from nothing, whether or not the new file can be
    // opened.
    Release();
    FILE* f = path ? std::fopen(win32::NativePath(path).c_str(), "rb") : nullptr;
    if (!f) return HResultFromErrno(errno);
    // Once the file is open, each failure must leave through this helper, or the handle would stay
    // open. Its argument is evaluated before fclose runs, so closing cannot overwrite the errno
    // being reported.
    auto fail = [&](HRESULT hr) {
        std::fclose(f);
        Release();
        return hr;
    };
    // Every segment read must lie inside the file: its length sizes the entry table.
    struct stat st {};
    if (fstat(fileno(f), &st) != 0) return fail(HResultFromErrno(errno));
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    auto inside = [fileSize](uint64_t offset, uint64_t length) {
        // The offset is tested first so that the subtraction cannot wrap. In a file of 100 bytes,
        // offset 90 with length 20 fails because 20 is more than the 10 bytes left.
        return offset <= fileSize && length <= fileSize - offset;
    };
    if (std::fread(&header, 1, sizeof(header), f) != sizeof(header)) return fail(HResultFromErrno(EIO));
    if (std::memcmp(header.dwSignature, "WBND", 4) != 0 || header.dwHeaderVersion > WAVEBANK_HEADER_VERSION)
        return fail(E_FAIL);
    if (!inside(header.Segments[0].dwOffset, sizeof(data)) ||
        std::fseek(f, static_cast<long>(header.Segments[0].dwOffset), SEEK_SET) != 0 ||
        std::fread(&data, 1, sizeof(data), f) != sizeof(data))
        return fail(HResultFromErrno(EIO));
    // The metadata segment must hold exactly the entries the bank declares: a longer segment is
    // never read into the table, so no file can write past it.
    const uint32_t metaLength = header.Segments[1].dwLength;
    // The division drops a remainder, so the product is compared as well: it refuses a segment
    // that ends in part of an entry.
    if (data.dwEntryCount != metaLength / sizeof(WaveBankEntry) ||
        static_cast<uint64_t>(data.dwEntryCount) * sizeof(WaveBankEntry) != metaLength)
        return fail(E_FAIL);
    // This must come before the resize, so that a bank cannot ask for a table larger than its own
    // file.
    if (!inside(header.Segments[1].dwOffset, metaLength)) return fail(HResultFromErrno(EIO));
    entries.resize(data.dwEntryCount);
    if (std::fseek(f, static_cast<long>(header.Segments[1].dwOffset), SEEK_SET) != 0 ||
        std::fread(entries.data(), 1, metaLength, f) != metaLength)
        return fail(HResultFromErrno(EIO));
    std::fclose(f);
    return S_OK;
}

HRESULT WaveBankReader::GetFormat(uint32_t index, ADPCMWAVEFORMAT* out) const {
    if (!out || index >= entries.size()) return E_FAIL;
    // A compact bank shares one format among its entries, yet the index must still lie inside the
    // table. The packed word holds, from the low end, 2 bits of tag, 3 of channels, 18 of rate, 8
    // of block alignment and 1 whose meaning depends on the tag.
    const uint32_t mini =
        (data.dwFlags & WAVEBANK_FLAGS_COMPACT) ? data.CompactFormat : entries[index].Format;
    const uint32_t tag = mini & 0x3;
    const uint32_t channels = (mini >> 2) & 0x7;
    const uint32_t rate = (mini >> 5) & 0x3FFFF;
    const uint32_t blockAlign = (mini >> 23) & 0xFF;
    const bool bit31 = (mini >> 31) & 1;
    *out = {};
    WAVEFORMATEX& w = out->wfx;
    w.nChannels = static_cast<uint16_t>(channels);
    w.nSamplesPerSec = rate;
    switch (tag) {
    case WAVEBANKMINIFORMAT_TAG_PCM:
        w.wFormatTag = WAVE_FORMAT_PCM;
        w.cbSize = 0;
        w.wBitsPerSample = bit31 ? 16 : 8;
        w.nBlockAlign = static_cast<uint16_t>(blockAlign);
        w.nAvgBytesPerSec = blockAlign * rate;
        return S_OK;
    case WAVEBANKMINIFORMAT_TAG_ADPCM: {
        // A channel count of 0 has no block layout, and the mixer decodes mono and stereo only.
        if (channels == 0 || channels > 2) {
            *out = {};
            return E_FAIL;
        }
        w.wFormatTag = WAVE_FORMAT_ADPCM;
        w.cbSize = 32;
        w.wBitsPerSample = 4;
        // The bank stores the alignment per channel, less 22. A stored 48 in stereo gives (48 +
        // 22) * 2 = 140 bytes, and then 140 * 2 / 2 - 12 = 128 samples per block, the same count
        // WaveFormatPlayable works out from the alignment.
        w.nBlockAlign = static_cast<uint16_t>((blockAlign + 22) * channels);
        out->wSamplesPerBlock = static_cast<uint16_t>(w.nBlockAlign * 2 / channels - 12);
        out->wNumCoef = 7;
        std::memcpy(out->aCoef, kAdpcmCoefficients, sizeof(kAdpcmCoefficients));
        w.nAvgBytesPerSec = out->wSamplesPerBlock ? w.nBlockAlign * rate / out->wSamplesPerBlock : 0;
        return S_OK;
    }
    case WAVEBANKMINIFORMAT_TAG_WMA: {
        w.wFormatTag = bit31 ? WAVE_FORMAT_WMAUDIO3 : WAVE_FORMAT_WMAUDIO2;
        w.cbSize = 0;
        w.wBitsPerSample = 16;
        // For WMA the alignment byte is two table indices: the low five bits pick the block size,
        // the top three the byte rate. A value of 37 gives a = 5 and b = 1, so 8192 and 24000. An
        // index past its table yields 0 instead of reading beyond it.
        uint32_t a = blockAlign & 0x1F, b = blockAlign >> 5;
        w.nBlockAlign = static_cast<uint16_t>(a <= 16 ? kWmaBlockAlign[a] : 0);
        w.nAvgBytesPerSec = b <= 6 ? kWmaAvgBytesPerSec[b] : 0;
        return S_OK;
    }
    default: // XMA
        *out = {};
        return E_FAIL;
    }
}

// Stricter than GetFormat, which can succeed on formats the mixer cannot play: WMA with bit 31
// set, a block alignment of 0 or a rate out of range is refused here, and the output is cleared
// again.
HRESULT WaveBankReader::GetVoiceFormat(uint32_t index, ADPCMWAVEFORMAT* out) const {
    HRESULT hr = GetFormat(index, out);
    if (hr < 0) return hr;
    if (!WaveFormatPlayable(reinterpret_cast<const uint8_t*>(out), sizeof(WAVEFORMATEX) + out->wfx.cbSize)) {
        *out = {};
        return E_FAIL;
    }
    return S_OK;
}
