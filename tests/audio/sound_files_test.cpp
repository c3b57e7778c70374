/*
 * Checks the readers that turn sound files into a format and raw samples: WAV through
 * WaveFileReader, Ogg through OggFileDecode and wave banks through WaveBankReader. Most tests
 * build a file in memory with the gen_audio writers, write it to disk under a bare name and open
 * it again, while known good files come from the generated sounds folder. Results are compared
 * with a tone computed again from the same parameters, or with format fields worked out by hand.
 * Bad input has to fail without leaving samples, entries or a large allocation behind.
 */
#include "../../tools/gen_audio/audio_writer.h"
#include "audio_fixture.h"
#include "audio/sound_files.h"
#include "support/test_support.h"
#include "win32/files.h"
#include "win32/message_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace gen_audio;

class SoundFilesTest : public ke2test::TempDirTest {
  protected:
    // Generated sounds are reached through oldDir_, while a bare name such as "bad.wav" is a file
    // the test itself has just written.
    std::string Generated(const std::string& name) const { return oldDir_ + "/_res/default/Sounds/" + name; }
};

TEST_F(SoundFilesTest, PcmWavesDecodeToTheirSamples) {
    struct Case {
        const char* file;
        uint16_t channels, bits;
        std::vector<double> tones;
    };
    const Case cases[] = {{"tone_8bit_mono.wav", 1, 8, {440}},
                          {"tone_8bit_stereo.wav", 2, 8, {440, 660}},
                          {"tone_16bit_mono.wav", 1, 16, {440}},
                          {"tone_16bit_stereo.wav", 2, 16, {440, 660}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WaveFileReader reader;
        ASSERT_EQ(reader.Open(Generated(c.file).c_str()), S_OK);
        // The format comes out as a whole WAVEFORMATEX, 16 bytes of PCM fields and a two-byte
        // cbSize, which is why cbSize can be read below.
        ASSERT_EQ(reader.FormatBlock().size(), 18u);
        const WAVEFORMATEX* f = reader.Format();
        EXPECT_EQ(f->wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(f->nChannels, c.channels);
        EXPECT_EQ(f->wBitsPerSample, c.bits);
        EXPECT_EQ(f->nSamplesPerSec, 22050u);
        EXPECT_EQ(f->cbSize, 0);
        // A quarter of a second is 22050 / 4 = 5512 frames by integer division. That makes 5512
        // bytes for 8-bit mono and 22048 for 16-bit stereo.
        const std::string expected = Tone(c.channels, 22050, c.bits, 22050 / 4, c.tones, 0.5);
        ASSERT_EQ(reader.Size(), expected.size());
        std::string got(reader.Size(), '\0');
        uint32_t read = 0;
        // The request is 100 bytes larger than the buffer. The reader has to cut it to what the
        // data chunk still holds, or it would write past the end of the string.
        ASSERT_EQ(reader.Read(reinterpret_cast<uint8_t*>(got.data()), reader.Size() + 100, &read), S_OK);
        EXPECT_EQ(read, expected.size());
        EXPECT_TRUE(got == expected);
        // The data chunk is used up: nothing more comes.
        EXPECT_EQ(reader.Read(reinterpret_cast<uint8_t*>(got.data()), 10, &read), S_OK);
        EXPECT_EQ(read, 0u);
    }
}

TEST_F(SoundFilesTest, NonPcmFormatsKeepEveryExtraByte) {
    // Format tag 3 is 32-bit float. Its two extra bytes follow the 18 of WAVEFORMATEX, which gives
    // the 20 expected below.
    WriteFile("two_extra.wav",
              WaveFile(FormatBlock(3, 1, 8000, 32000, 4, 32, "\x01\x02"), Chunk("data", "abcd")));
    WaveFileReader reader;
    ASSERT_EQ(reader.Open("two_extra.wav"), S_OK);
    ASSERT_EQ(reader.FormatBlock().size(), 20u);
    EXPECT_EQ(reader.Format()->cbSize, 2);
    EXPECT_EQ(reader.FormatBlock()[18], 1);
    EXPECT_EQ(reader.FormatBlock()[19], 2);
    EXPECT_EQ(reader.Size(), 4u);

    ASSERT_EQ(reader.Open(Generated("tone_adpcm_mono.wav").c_str()), S_OK);
    // The ADPCM format is 18 + 32 = 50 bytes. The extra 32 are the samples per block, the
    // coefficient count and seven pairs of 16-bit coefficients: 2 + 2 + 28.
    ASSERT_EQ(reader.FormatBlock().size(), sizeof(ADPCMWAVEFORMAT));
    const ADPCMWAVEFORMAT* adpcm = reinterpret_cast<const ADPCMWAVEFORMAT*>(reader.FormatBlock().data());
    EXPECT_EQ(adpcm->wfx.wFormatTag, WAVE_FORMAT_ADPCM);
    EXPECT_EQ(adpcm->wfx.cbSize, 32);
    EXPECT_EQ(adpcm->wSamplesPerBlock, 500);
    // This is the last field of the last pair, so the right value here shows that the block was
    // kept to its very end.
    EXPECT_EQ(adpcm->aCoef[6].iCoef2, -232);
}

TEST_F(SoundFilesTest, MalformedRiffFilesFailToOpen) {
    const std::string data = Chunk("data", "abcd");
    const std::string pcm = FormatBlock(1, 1, 8000, 8000, 1, 8);
    struct Case {
        const char* what;
        std::string file;
    };
    // The chunk with extra bytes declares four of them after its 18, so it needs 22, but it is cut
    // to 19. The last case ends in a data header that claims 0xFFFF bytes and has none behind it.
    // Its append takes an explicit length of 8 because the header contains zero bytes.
    const Case cases[] = {
        {"form type is not WAVE", WaveFile(pcm, data, "AVI ")},
        {"no data chunk", WaveFile(pcm, Chunk("LIST", "xx"))},
        {"format shorter than 16 bytes",
         Chunk("RIFF", std::string("WAVE") + Chunk("fmt ", pcm.substr(0, 14)) + data)},
        {"extra bytes past the format chunk",
         WaveFile(FormatBlock(2, 1, 8000, 4000, 256, 4, std::string(4, 'x')).substr(0, 19), data)},
        {"not RIFF at all", std::string("RIFX") + std::string(40, '\0')},
        {"data chunk longer than the file",
         Chunk("RIFF", std::string("WAVE") + Chunk("fmt ", pcm)).append("data\xff\xff\x00\x00", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("bad.wav", c.file);
        WaveFileReader reader;
        // A failed HRESULT is negative. Which failure code comes back is left open for malformed
        // files, unlike the two fixed codes at the end of the test.
        EXPECT_LT(reader.Open("bad.wav"), 0);
        uint32_t read = 0;
        uint8_t byte;
        // After a failed open, a read must report that nothing is open. S_OK with zero bytes would
        // look the same as the normal end of the data.
        EXPECT_EQ(reader.Read(&byte, 1, &read), CO_E_NOTINITIALIZED);
    }
    WaveFileReader reader;
    EXPECT_EQ(reader.Open(nullptr), E_INVALIDARG);
    EXPECT_EQ(reader.Open("missing.wav"), E_FAIL);
}

TEST_F(SoundFilesTest, OnlyFormatsASoundCardPlaysOpen) {
    // A mono block of 256 bytes has a 7-byte header that carries two samples, then two samples in
    // each byte: (256 - 7) * 2 + 2 = 500.
    const std::string adpcm = AdpcmExtra(500);
    // WAVE_FORMAT_EXTENSIBLE's extra bytes: valid bits, channel mask, the sub-format GUID.
    auto extensible = [](uint16_t sub) {
        std::string e;
        Put16(e, 16);
        Put32(e, 3);
        Put16(e, sub);
        // The first two zero bytes complete the GUID's leading 32-bit field, whose low half is the
        // sub-format tag. The length of 14 is given because the literal contains zeros, and it
        // brings the extra bytes to 2 + 4 + 2 + 14 = 22.
        e += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
        return e;
    };
    struct Case {
        const char* what;
        std::string format;
        bool opens;
    };
    // Refused cases mostly break one rule and keep the rest consistent. Nine channels of 16 bits
    // do have a block align of 18, so only the channel count is wrong, and 384,001 Hz is one past
    // the highest rate. Two channels of 16 bits need 4 bytes, so a block align of 2 is too short.
    // A 128-byte ADPCM block holds (128 - 7) * 2 + 2 = 244 samples and not 500. A stereo ADPCM
    // header takes 14 bytes, more than a block of 12.
    const Case cases[] = {
        {"8 channels at 384 kHz", FormatBlock(1, 8, 384000, 384000 * 16, 16, 16), true},
        {"mono at 1 Hz", FormatBlock(1, 1, 1, 1, 1, 8), true},
        {"float stereo", FormatBlock(3, 2, 48000, 48000 * 8, 8, 32), true},
        {"65,535 channels", FormatBlock(1, 65535, 22050, 44100, 2, 16), false},
        {"50 channels at 4.2 GHz", FormatBlock(1, 50, 4200000000u, 0, 100, 16), false},
        {"no channels", FormatBlock(1, 0, 22050, 0, 0, 16), false},
        {"9 channels", FormatBlock(1, 9, 22050, 22050 * 18, 18, 16), false},
        {"0 Hz", FormatBlock(1, 1, 0, 0, 2, 16), false},
        {"384,001 Hz", FormatBlock(1, 1, 384001, 768002, 2, 16), false},
        {"PCM block align short of the samples", FormatBlock(1, 2, 22050, 44100, 2, 16), false},
        {"PCM of 0 bits", FormatBlock(1, 1, 22050, 0, 0, 0), false},
        {"MS ADPCM", FormatBlock(2, 1, 22050, 11289, 256, 4, adpcm), true},
        {"MS ADPCM samples per block that do not fill the block",
         FormatBlock(2, 1, 22050, 11289, 128, 4, adpcm), false},
        {"MS ADPCM block shorter than its header", FormatBlock(2, 2, 22050, 11289, 12, 4, AdpcmExtra(2)),
         false},
        {"MS ADPCM of 3 channels", FormatBlock(2, 3, 22050, 11289, 768, 4, adpcm), false},
        {"PCM inside WAVE_FORMAT_EXTENSIBLE", FormatBlock(0xFFFE, 2, 44100, 176400, 4, 16, extensible(1)),
         true},
        {"an unknown sub-format inside WAVE_FORMAT_EXTENSIBLE",
         FormatBlock(0xFFFE, 2, 44100, 176400, 4, 16, extensible(0x11)), false},
        {"WMA", FormatBlock(0x161, 2, 44100, 4000, 2230, 16), true},
        // The mixer has no decoder for these and calls a null one.
        {"WMA Pro", FormatBlock(0x162, 2, 44100, 4000, 2230, 16), false},
        {"IMA ADPCM", FormatBlock(0x11, 1, 8000, 4000, 256, 4, "\x01\x02"), false},
        {"other tag, no block align", FormatBlock(0x11, 1, 8000, 4000, 0, 4, "\x01\x02"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The data chunk is the same in each case, so the format alone decides whether the file
        // opens.
        WriteFile("format.wav", WaveFile(c.format, Chunk("data", std::string(64, '\0'))));
        WaveFileReader reader;
        // This catches errors both ways, a playable format that is refused and an unplayable one
        // that is let through.
        EXPECT_EQ(reader.Open("format.wav") >= 0, c.opens);
    }
}

TEST_F(SoundFilesTest, OggDecodesToSixteenBitPcmOfTheTone) {
    std::string pcm;
    WAVEFORMATEX format{};
    ASSERT_TRUE(OggFileDecode(Generated("tone_10s_44100_stereo.ogg").c_str(), pcm, format));
    // Ten seconds of 44100 frames, with two channels of two bytes each, make 1,764,000 bytes.
    EXPECT_EQ(pcm.size(), 1764000u);
    EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(format.wBitsPerSample, 16);
    // Lossy, but close to the tone it was made from.
    std::vector<int16_t> got = Samples16(pcm);
    std::vector<int16_t> want = Samples16(Tone(2, 44100, 16, 441000, {440, 660}, 0.5));
    double error = 0.0, power = 0.0;
    // The samples are interleaved, so these 44100 values are 22050 stereo frames, the half second
    // from 0.5 s to 1.0 s. The sums give the energy of the difference and of the tone, and the
    // limit of 0.01 puts the error at least 20 dB below the tone.
    for (size_t i = 44100; i < 88200; ++i) {
        error += std::pow(got[i] - want[i], 2);
        power += std::pow(want[i], 2);
    }
    EXPECT_LT(error / power, 0.01);
}

// The Ogg file with its identification header rewritten to another channel count and rate, the
// first page's checksum made good again.
std::string OggWithFormat(std::string ogg, uint8_t channels, uint32_t rate) {
    // An Ogg page has a 27-byte header whose last byte is the number of segments, then a table
    // with one length byte per segment. The packet data starts after that table.
    const size_t segments = static_cast<uint8_t>(ogg[26]), packet = 27 + segments;
    size_t pageEnd = packet;
    // The segment lengths add up to the page's body. With one segment of 30 bytes the packet
    // starts at 28 and the page ends at 58.
    for (size_t i = 0; i < segments; ++i)
        pageEnd += static_cast<uint8_t>(ogg[27 + i]);
    // A Vorbis identification packet opens with a type byte, the six letters "vorbis" and a
    // four-byte version, so the channel count is at 11 and the rate at 12.
    ogg[packet + 11] = static_cast<char>(channels);
    std::memcpy(&ogg[packet + 12], &rate, 4);
    // The checksum is defined over the page with its own four bytes set to zero, so they have to
    // be cleared before the loop.
    std::memset(&ogg[22], 0, 4);
    uint32_t crc = 0;
    for (size_t i = 0; i < pageEnd; ++i) {
        // Ogg's CRC takes the highest bit first, starts from zero and has no final inversion. The
        // common zlib CRC-32 gives a different value and cannot replace this loop.
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(ogg[i])) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    std::memcpy(&ogg[22], &crc, 4);
    return ogg;
}

TEST_F(SoundFilesTest, OggOfARateNoCardPlaysFails) {
    std::string good;
    ASSERT_TRUE(win32::ReadWholeFile(Generated("tone_10s_44100_stereo.ogg").c_str(), good));
    std::string pcm;
    WAVEFORMATEX format{};
    // This is the control case. It shows that a rewritten file still decodes, so the failure of
    // the next one comes from its rate and not from a bad checksum.
    WriteFile("same.ogg", OggWithFormat(good, 2, 44100));
    EXPECT_TRUE(OggFileDecode("same.ogg", pcm, format)) << "the checksum is made good";
    WriteFile("fast.ogg", OggWithFormat(good, 2, 4200000000u));
    // A fresh string is needed because pcm already holds the samples of the good file.
    std::string nothing;
    EXPECT_FALSE(OggFileDecode("fast.ogg", nothing, format));
    EXPECT_TRUE(nothing.empty()) << "refused before decoding";
}

TEST_F(SoundFilesTest, DamagedOrMissingOggFails) {
    std::string good;
    ASSERT_TRUE(win32::ReadWholeFile(Generated("tone_10s_44100_stereo.ogg").c_str(), good));
    std::string damaged = good;
    // One page in the middle no longer passes its checksum: the stream has a hole.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 200; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    WriteFile("damaged.ogg", damaged);
    std::string pcm;
    WAVEFORMATEX format{};
    // The pages before the hole are intact, yet the whole decode fails and none of their samples
    // are handed out.
    EXPECT_FALSE(OggFileDecode("damaged.ogg", pcm, format));
    EXPECT_TRUE(pcm.empty());
    WriteFile("not_ogg.ogg", "plain text, not a stream");
    EXPECT_FALSE(OggFileDecode("not_ogg.ogg", pcm, format));
    EXPECT_TRUE(win32::MessageBoxLog().empty()); // only an unopenable file says so

    EXPECT_FALSE(OggFileDecode("missing.ogg", pcm, format));
    auto log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Failed to open audio: missing.ogg\nNo such file or directory");
}

// Wave banks.

std::string Bank(uint32_t entries, uint32_t metaLength, uint32_t version = 44) {
    std::vector<WaveBankEntrySource> list(entries,
                                          {MiniFormat(0, 1, 22050, 2, true), std::string(100, '\1')});
    std::string s = WaveBank(list, 512, version);
    // The signature and two version numbers take 12 bytes, and each segment is an offset and a
    // length of 4 bytes each. Segment 1 starts at 20 and its length is at 24.
    std::memcpy(&s[24], &metaLength, 4); // Segments[1].dwLength
    return s;
}

TEST_F(SoundFilesTest, WaveBankHeaderChecks) {
    struct Case {
        const char* what;
        std::string file;
        bool opens;
    };
    std::string bigEndian = Bank(3, 72);
    // Only the four signature bytes are reversed, so this is the one thing that can make the bank
    // fail.
    std::memcpy(bigEndian.data(), "DNBW", 4);
    // An entry takes 24 bytes of metadata, so three need exactly 72. The header is 12 + 5 * 8 = 52
    // bytes long, so a file of 40 ends inside the segment table.
    const Case cases[] = {
        {"three entries in 72 bytes", Bank(3, 72), true},
        {"version 44", Bank(3, 72, 44), true},
        {"version 45", Bank(3, 72, 45), false},
        {"big-endian signature", bigEndian, false},
        {"metadata of 70 bytes", Bank(3, 70), false},
        // 73..95 bytes hold three entries by integer division but more than three entries' room.
        {"metadata of 90 bytes", Bank(3, 90), false},
        {"truncated header", Bank(3, 72).substr(0, 40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("bank.xwb", c.file);
        WaveBankReader reader;
        HRESULT hr = reader.Open("bank.xwb");
        EXPECT_EQ(hr >= 0, c.opens) << std::hex << hr;
        // A refused bank must also report no entries, so that a caller going by the count finds
        // nothing to play.
        EXPECT_EQ(reader.EntryCount(), c.opens ? 3u : 0u);
    }
    WaveBankReader reader;
    EXPECT_LT(reader.Open("missing.xwb"), 0);
}

TEST_F(SoundFilesTest, WaveBankSegmentsPastTheFileAllocateNothing) {
    WriteFile("huge.xwb", ke2test::WaveBankClaimingFourGigabytes());
    WaveBankReader reader;
    HRESULT hr = S_OK;
    // The lengths have to be held against the real file size before memory is reserved for them.
    // The open runs inside the measured call, and hr is captured by reference to bring its result
    // out.
    EXPECT_LT(ke2test::PeakMemoryGrowthMb([&] { hr = reader.Open("huge.xwb"); }), 100.0);
    EXPECT_LT(hr, 0);
    EXPECT_EQ(reader.EntryCount(), 0u);
}

TEST_F(SoundFilesTest, WaveBankEntriesAndFormats) {
    WaveBankReader reader;
    ASSERT_EQ(reader.Open(Generated("test_bank.xwb").c_str()), S_OK);
    ASSERT_EQ(reader.EntryCount(), 3u);
    EXPECT_EQ(reader.PlayRegion(0).dwLength, 150000u);
    EXPECT_EQ(reader.PlayRegion(0).dwOffset, 0u);
    // Wave data starts on 2048-byte boundaries. The first boundary after the 150000 bytes of entry
    // 0 is 151552.
    EXPECT_EQ(reader.PlayRegion(1).dwOffset % 2048, 0u);
    // Index 3 is one past the last entry. It gives an empty region instead of reading beyond the
    // list, and GetFormat answers the same index with E_FAIL.
    EXPECT_EQ(reader.PlayRegion(3).dwLength, 0u);

    // ADPCMWAVEFORMAT begins with a WAVEFORMATEX and has room for the coefficients, so one buffer
    // serves PCM and ADPCM entries alike.
    ADPCMWAVEFORMAT f{};
    ASSERT_EQ(reader.GetFormat(0, &f), S_OK);
    EXPECT_EQ(f.wfx.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f.wfx.wBitsPerSample, 16);
    EXPECT_EQ(f.wfx.nBlockAlign, 2);
    EXPECT_EQ(f.wfx.nAvgBytesPerSec, 44100u);
    ASSERT_EQ(reader.GetFormat(1, &f), S_OK);
    EXPECT_EQ(f.wfx.wBitsPerSample, 8);
    EXPECT_EQ(f.wfx.nChannels, 2);
    ASSERT_EQ(reader.GetFormat(2, &f), S_OK); // mono ADPCM, block align 48 + 22
    EXPECT_EQ(f.wfx.wFormatTag, WAVE_FORMAT_ADPCM);
    EXPECT_EQ(f.wfx.nBlockAlign, 70);
    // A mono block of 70 bytes gives (70 - 7) * 2 + 2 = 128 samples.
    EXPECT_EQ(f.wSamplesPerBlock, 128);
    EXPECT_EQ(f.wfx.cbSize, 32);
    EXPECT_EQ(f.wNumCoef, 7);
    EXPECT_EQ(f.aCoef[1].iCoef1, 512);
    // The multiplication comes before the integer division: 70 * 22050 / 128 = 12058.
    EXPECT_EQ(f.wfx.nAvgBytesPerSec, 70u * 22050 / 128);
    EXPECT_EQ(reader.GetFormat(3, &f), E_FAIL);
}

TEST_F(SoundFilesTest, MiniFormatsOfEveryKind) {
    struct Case {
        uint32_t mini;
        HRESULT hr;
        uint16_t tag, channels, blockAlign;
        uint32_t avgBytes;
    };
    // For WMA, the block align field holds two table indices, the low five bits for the block
    // align and the bits above for the average byte rate. Indices 17 and 7 lie past the ends of
    // the tables and give zeros without failing the call. In the last case the stereo block is (48
    // + 22) * 2 = 140 bytes.
    const Case cases[] = {
        {MiniFormat(3, 2, 44100, (2 << 5) | 3, false), S_OK, WAVE_FORMAT_WMAUDIO2, 2, 2230, 4000},
        {MiniFormat(3, 2, 44100, (7 << 5) | 17, true), S_OK, WAVE_FORMAT_WMAUDIO3, 2, 0, 0},
        {MiniFormat(1, 2, 44100, 0, false), E_FAIL, 0, 0, 0, 0},  // XMA
        {MiniFormat(2, 0, 22050, 48, false), E_FAIL, 0, 0, 0, 0}, // ADPCM without channels
        {MiniFormat(2, 3, 22050, 48, false), E_FAIL, 0, 0, 0, 0}, // ADPCM of three: crashes the mixer
        {MiniFormat(2, 2, 22050, 48, false), S_OK, WAVE_FORMAT_ADPCM, 2, 140, 140u * 22050 / 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mini);
        WaveBankReader reader;
        // The entry is put straight into the reader, because GetFormat needs only the list and not
        // an open file.
        reader.entries.push_back({0, c.mini, {0, 0}, 0, 0});
        ADPCMWAVEFORMAT f{};
        ASSERT_EQ(reader.GetFormat(0, &f), c.hr);
        // In the failing cases the expected zeros are those f started with, so a failed call must
        // not leave half a format behind.
        EXPECT_EQ(f.wfx.wFormatTag, c.tag);
        EXPECT_EQ(f.wfx.nChannels, c.channels);
        EXPECT_EQ(f.wfx.nBlockAlign, c.blockAlign);
        EXPECT_EQ(f.wfx.nAvgBytesPerSec, c.avgBytes);
    }
    // A compact bank gives every entry the bank's one format.
    WaveBankReader compact;
    compact.data.dwFlags = WAVEBANK_FLAGS_COMPACT;
    compact.data.CompactFormat = MiniFormat(0, 2, 48000, 4, true);
    compact.entries.resize(2);
    // Entry 1 gets a format of its own that differs from the bank's, and entry 0 keeps a zero one.
    // Both have to be ignored.
    compact.entries[1].Format = MiniFormat(0, 1, 8000, 1, false);
    ADPCMWAVEFORMAT a{}, b{};
    ASSERT_EQ(compact.GetFormat(0, &a), S_OK);
    ASSERT_EQ(compact.GetFormat(1, &b), S_OK);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0);
    EXPECT_EQ(b.wfx.nSamplesPerSec, 48000u);
}

} // namespace
