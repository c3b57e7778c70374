// The readers sounds and banks load from: RIFF WAVE files, Ogg Vorbis files and XACT wave banks.
#pragma once
#include "xaudio2/xaudio2.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// COM's result codes, spelt as the graphics layer spells them so both headers may meet.
#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef E_FAIL
#define E_FAIL ((HRESULT)0x80004005)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057)
#endif
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
inline HRESULT HResultFromErrno(int error) {
    return error ? static_cast<HRESULT>(0x80070000u | (static_cast<uint32_t>(error) & 0xFFFFu)) : E_FAIL;
}

// What a sound card plays: 1 to 8 channels at 1 Hz to 384 kHz. The mixer sizes its buffers from
// these fields, so a file's format is checked against them before a voice is made from it.
constexpr uint32_t kMostSoundChannels = 8, kMostSoundRate = 384000;
bool SoundChannelsAndRatePlayable(uint32_t channels, uint32_t rate);
// The whole format block (18 + cbSize bytes) plays: a format the mixer decodes (PCM, float, PCM or
// float inside WAVE_FORMAT_EXTENSIBLE, MS ADPCM mono or stereo, WMA), channels and rate as above,
// and a block alignment that matches the samples (PCM and float: channels x bytes per sample; MS
// ADPCM: the samples per block its header announces).
bool WaveFormatPlayable(const uint8_t* block, size_t size);

// A RIFF WAVE file read chunk by chunk: Open parses up to the start of the "data" chunk, Read copies
// from it. Chunks are walked with RIFF's rules (sizes padded to even bytes). A format no sound card
// plays fails Open.
class WaveFileReader {
  public:
    ~WaveFileReader() { Close(); }
    HRESULT Open(const char* path);
    HRESULT Read(uint8_t* destination, uint32_t count, uint32_t* read);
    void Close();

    // The whole format block: 18 bytes of WAVEFORMATEX and its cbSize extra bytes.
    const std::vector<uint8_t>& FormatBlock() const { return format_; }
    const WAVEFORMATEX* Format() const {
        return format_.empty() ? nullptr : reinterpret_cast<const WAVEFORMATEX*>(format_.data());
    }
    uint32_t Size() const { return dataSize_; }

  private:
    std::vector<uint8_t> format_;
    FILE* file_ = nullptr;
    uint32_t dataSize_ = 0;
    uint32_t dataLeft_ = 0;
};

// The decoded Ogg Vorbis file as 16-bit little-endian PCM, with its format. False on failure (the
// message is shown only when the file cannot be opened).
bool OggFileDecode(const char* path, std::string& pcm, WAVEFORMATEX& format);

// XACT3 wave bank layout.
#pragma pack(push, 1)
struct WaveBankRegion {
    uint32_t dwOffset;
    uint32_t dwLength;
};
struct WaveBankHeader {
    char dwSignature[4];
    uint32_t dwVersion;
    uint32_t dwHeaderVersion;
    WaveBankRegion Segments[5];
};
struct WaveBankData {
    uint32_t dwFlags;
    uint32_t dwEntryCount;
    char szBankName[64];
    uint32_t dwEntryMetaDataElementSize;
    uint32_t dwEntryNameElementSize;
    uint32_t dwAlignment;
    uint32_t CompactFormat;
    uint64_t BuildTime;
};
struct WaveBankEntry {
    uint32_t dwFlagsAndDuration;
    uint32_t Format;
    WaveBankRegion PlayRegion;
    uint32_t LoopStartSample;
    uint32_t LoopTotalSamples;
};
#pragma pack(pop)
static_assert(sizeof(WaveBankHeader) == 52 && sizeof(WaveBankData) == 96 && sizeof(WaveBankEntry) == 24);

constexpr uint32_t WAVEBANK_FLAGS_COMPACT = 0x00020000;
constexpr uint32_t WAVEBANK_HEADER_VERSION = 44;
constexpr int WAVEBANK_SEGIDX_ENTRYWAVEDATA = 4;
constexpr uint32_t WAVEBANKMINIFORMAT_TAG_PCM = 0, WAVEBANKMINIFORMAT_TAG_XMA = 1,
                   WAVEBANKMINIFORMAT_TAG_ADPCM = 2, WAVEBANKMINIFORMAT_TAG_WMA = 3;

// The parts of a wave bank that streaming needs: header, bank data and entry table.
struct WaveBankReader {
    WaveBankHeader header{};
    WaveBankData data{};
    std::vector<WaveBankEntry> entries;

    HRESULT Open(const char* path);
    // The voice format of an entry, into room for an ADPCMWAVEFORMAT (50 bytes).
    HRESULT GetFormat(uint32_t index, ADPCMWAVEFORMAT* format) const;
    // GetFormat, and E_FAIL as well for a format that is not one a sound card plays: what a voice
    // is made from.
    HRESULT GetVoiceFormat(uint32_t index, ADPCMWAVEFORMAT* format) const;
    uint32_t EntryCount() const { return static_cast<uint32_t>(entries.size()); }
    WaveBankRegion PlayRegion(uint32_t index) const {
        return index < entries.size() ? entries[index].PlayRegion : WaveBankRegion{0, 0};
    }
    void Release() { *this = WaveBankReader{}; }
};
