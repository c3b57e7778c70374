// Writers of RIFF WAVE files (PCM, MS ADPCM, any format block), tones and noise, and XACT wave
// banks, for the generated sound files and the tests that build their own cases from them.
// Header-only so the sound tests can write variants of the same files.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gen_audio {

inline void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A RIFF chunk: id, size, data, and the pad byte of an odd size.
inline std::string Chunk(const char* id, const std::string& data) {
    std::string s(id, 4);
    Put32(s, static_cast<uint32_t>(data.size()));
    s += data;
    if (data.size() & 1) s.push_back('\0');
    return s;
}

// The "fmt " payload: 16 bytes, then for a non-PCM format cbSize and its extra bytes.
inline std::string FormatBlock(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes,
                               uint16_t blockAlign, uint16_t bits, const std::string& extra = "") {
    std::string f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, avgBytes);
    Put16(f, blockAlign);
    Put16(f, bits);
    if (tag != 1) {
        Put16(f, static_cast<uint32_t>(extra.size()));
        f += extra;
    }
    return f;
}

// A WAVE file of the given chunks after "fmt " (a "data" chunk among them, or not).
inline std::string WaveFile(const std::string& format, const std::string& chunksAfterFormat,
                            const char* form = "WAVE") {
    std::string body(form, 4);
    body += Chunk("fmt ", format);
    body += chunksAfterFormat;
    return Chunk("RIFF", body);
}

inline std::string PcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return WaveFile(FormatBlock(1, channels, rate, rate * align, align, bits), Chunk("data", data));
}

// A sine per channel (frequency Hz, 0 for silence) at the given amplitude (0..1), as 8-bit unsigned or
// 16-bit signed samples, interleaved.
inline std::string Tone(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames,
                        const std::vector<double>& frequencies, double amplitude) {
    std::string s;
    s.reserve(static_cast<size_t>(frames) * channels * bits / 8);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint16_t c = 0; c < channels; ++c) {
            double f = c < frequencies.size() ? frequencies[c] : frequencies.back();
            double v = amplitude * std::sin(2.0 * 3.14159265358979323846 * f * i / rate);
            if (bits == 8)
                s.push_back(static_cast<char>(static_cast<uint8_t>(std::lround(128.0 + v * 127.0))));
            else
                Put16(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
        }
    return s;
}

// White noise from a fixed linear congruential sequence, 16-bit.
inline std::string Noise(uint16_t channels, uint32_t frames, double amplitude, uint32_t seed = 1) {
    std::string s;
    for (uint32_t i = 0; i < frames * channels; ++i) {
        seed = seed * 214013u + 2531011u;
        double r = static_cast<double>((seed >> 16) & 0x7FFF) / 16383.5 - 1.0;
        Put16(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(r * amplitude * 32767.0))));
    }
    return s;
}

inline std::vector<int16_t> Samples16(const std::string& pcm) {
    std::vector<int16_t> out(pcm.size() / 2);
    std::memcpy(out.data(), pcm.data(), out.size() * 2);
    return out;
}

// MS ADPCM.
constexpr int16_t kAdpcmCoef1[7] = {256, 512, 0, 192, 240, 460, 392};
constexpr int16_t kAdpcmCoef2[7] = {0, -256, 0, 64, 0, -208, -232};
constexpr int kAdpcmAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                      768, 614, 512, 409, 307, 230, 230, 230};

inline uint16_t AdpcmSamplesPerBlock(uint16_t blockAlign, uint16_t channels) {
    return static_cast<uint16_t>((blockAlign - 7 * channels) * 2 / channels + 2);
}

// The ADPCMWAVEFORMAT extra bytes: samples per block, coefficient count and the seven pairs.
inline std::string AdpcmExtra(uint16_t samplesPerBlock) {
    std::string e;
    Put16(e, samplesPerBlock);
    Put16(e, 7);
    for (int i = 0; i < 7; ++i) {
        Put16(e, static_cast<uint16_t>(kAdpcmCoef1[i]));
        Put16(e, static_cast<uint16_t>(kAdpcmCoef2[i]));
    }
    return e;
}

struct AdpcmChannel {
    int predictor = 1;
    int delta = 16;
    int sample1 = 0, sample2 = 0;
    // Encodes one sample as the decoder will rebuild it.
    int Encode(int target) {
        int predicted = (sample1 * kAdpcmCoef1[predictor] + sample2 * kAdpcmCoef2[predictor]) / 256;
        int nibble = static_cast<int>(std::lround(static_cast<double>(target - predicted) / delta));
        nibble = std::clamp(nibble, -8, 7);
        int value = std::clamp(predicted + nibble * delta, -32768, 32767);
        sample2 = sample1;
        sample1 = value;
        delta = std::max(16, kAdpcmAdaptation[nibble & 0xF] * delta / 256);
        return nibble & 0xF;
    }
};

// Interleaved 16-bit samples to MS ADPCM blocks (the last block padded with silence). Also gives
// back the samples a decoder makes of them, to compare against.
inline std::string AdpcmEncode(const std::vector<int16_t>& in, uint16_t channels, uint16_t blockAlign,
                               std::vector<int16_t>* decoded = nullptr) {
    const uint16_t perBlock = AdpcmSamplesPerBlock(blockAlign, channels);
    const size_t frames = in.size() / channels;
    std::string out;
    for (size_t start = 0; start < frames; start += perBlock) {
        auto at = [&](size_t frame, int c) -> int { return frame < frames ? in[frame * channels + c] : 0; };
        std::vector<AdpcmChannel> ch(channels);
        std::string block;
        for (int c = 0; c < channels; ++c)
            block.push_back(static_cast<char>(ch[c].predictor));
        for (int c = 0; c < channels; ++c) {
            // A delta near the signal's first step keeps the start clean.
            ch[c].delta = std::max(16, std::abs(at(start + 1, c) - at(start, c)));
            Put16(block, static_cast<uint16_t>(ch[c].delta));
        }
        for (int c = 0; c < channels; ++c) {
            ch[c].sample1 = at(start + 1, c);
            Put16(block, static_cast<uint16_t>(static_cast<int16_t>(ch[c].sample1)));
        }
        for (int c = 0; c < channels; ++c) {
            ch[c].sample2 = at(start, c);
            Put16(block, static_cast<uint16_t>(static_cast<int16_t>(ch[c].sample2)));
        }
        if (decoded) {
            for (int c = 0; c < channels; ++c)
                decoded->push_back(static_cast<int16_t>(ch[c].sample2));
            for (int c = 0; c < channels; ++c)
                decoded->push_back(static_cast<int16_t>(ch[c].sample1));
        }
        int pending = -1;
        for (size_t f = start + 2; f < start + perBlock; ++f)
            for (int c = 0; c < channels; ++c) {
                int n = ch[c].Encode(at(f, c));
                if (decoded) decoded->push_back(static_cast<int16_t>(ch[c].sample1));
                if (pending < 0) {
                    pending = n;
                } else {
                    block.push_back(static_cast<char>((pending << 4) | n));
                    pending = -1;
                }
            }
        block.resize(blockAlign, '\0');
        out += block;
    }
    return out;
}

inline std::string AdpcmWave(uint16_t channels, uint32_t rate, uint16_t blockAlign, const std::string& data) {
    uint16_t perBlock = AdpcmSamplesPerBlock(blockAlign, channels);
    return WaveFile(
        FormatBlock(2, channels, rate, blockAlign * rate / perBlock, blockAlign, 4, AdpcmExtra(perBlock)),
        Chunk("data", data));
}

// XACT wave banks.
struct WaveBankEntrySource {
    uint32_t miniFormat;
    std::string data;
};

// Mini formats: tag 0 PCM, 2 MS ADPCM; PCM's block align is channels x bytes per sample, ADPCM's the
// block align minus 22 per channel.
constexpr uint32_t MiniFormat(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t blockAlign,
                              bool bit31) {
    return (tag & 3) | ((channels & 7) << 2) | ((rate & 0x3FFFF) << 5) | ((blockAlign & 0xFF) << 23) |
           (bit31 ? 0x80000000u : 0);
}

// A wave bank: header, bank data, entries and the wave data, each entry's audio aligned to
// `alignment` bytes. compactFormat != 0 sets the compact flag.
inline std::string WaveBank(const std::vector<WaveBankEntrySource>& entries, uint32_t alignment = 2048,
                            uint32_t headerVersion = 44, uint32_t compactFormat = 0) {
    const uint32_t headerSize = 52, dataSize = 96, entrySize = 24;
    const uint32_t bankDataOffset = headerSize;
    const uint32_t metaOffset = bankDataOffset + dataSize;
    const uint32_t metaLength = static_cast<uint32_t>(entries.size()) * entrySize;
    auto alignUp = [&](uint32_t v) { return (v + alignment - 1) / alignment * alignment; };
    const uint32_t waveOffset = alignUp(metaOffset + metaLength);
    std::string wave;
    std::vector<uint32_t> offsets;
    for (const auto& e : entries) {
        offsets.push_back(static_cast<uint32_t>(wave.size()));
        wave += e.data;
        wave.resize(alignUp(static_cast<uint32_t>(wave.size())), '\0');
    }
    std::string s = "WBND";
    Put32(s, 44);
    Put32(s, headerVersion);
    Put32(s, bankDataOffset);
    Put32(s, dataSize);
    Put32(s, metaOffset);
    Put32(s, metaLength);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, waveOffset);
    Put32(s, static_cast<uint32_t>(wave.size()));
    Put32(s, compactFormat ? 0x00020000u : 0u);
    Put32(s, static_cast<uint32_t>(entries.size()));
    std::string name = "generated";
    name.resize(64, '\0');
    s += name;
    Put32(s, entrySize);
    Put32(s, 0);
    Put32(s, alignment);
    Put32(s, compactFormat);
    Put32(s, 0);
    Put32(s, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        Put32(s, 0);
        Put32(s, entries[i].miniFormat);
        Put32(s, offsets[i]);
        Put32(s, static_cast<uint32_t>(entries[i].data.size()));
        Put32(s, 0);
        Put32(s, 0);
    }
    s.resize(waveOffset, '\0');
    s += wave;
    return s;
}

} // namespace gen_audio
