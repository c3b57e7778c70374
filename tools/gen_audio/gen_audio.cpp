// Writes the generated sound files of the run tree: tones and noise as WAV (8 and 16 bit, mono
// and stereo), an MS ADPCM WAV, an Ogg Vorbis tone (libvorbisenc) and a small wave bank.
//
// usage: ke2_gen_audio <output folder>
#include "wave_writer.h"
#include "writers.h"

#include <cstdio>
#include <filesystem>

namespace {

bool Write(const std::filesystem::path& path, const std::string& data) {
    const bool ok = assetkit::WriteFile(path, data);
    if (!ok) std::fprintf(stderr, "ke2_gen_audio: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ke2_gen_audio <output folder>\n");
        return 2;
    }
    using namespace gen_audio;
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = true;

    // Short tones: 0.25 s at 22050 Hz, 440 Hz left and 660 Hz right.
    const uint32_t rate = 22050, frames = rate / 4;
    ok &= Write(dir / "tone_8bit_mono.wav", PcmWave(1, rate, 8, Tone(1, rate, 8, frames, {440}, 0.5)));
    ok &= Write(dir / "tone_8bit_stereo.wav", PcmWave(2, rate, 8, Tone(2, rate, 8, frames, {440, 660}, 0.5)));
    ok &= Write(dir / "tone_16bit_mono.wav", PcmWave(1, rate, 16, Tone(1, rate, 16, frames, {440}, 0.5)));
    ok &= Write(dir / "tone_16bit_stereo.wav",
                PcmWave(2, rate, 16, Tone(2, rate, 16, frames, {440, 660}, 0.5)));
    ok &= Write(dir / "noise_16bit_mono.wav", PcmWave(1, rate, 16, Noise(1, frames, 0.3)));
    // One second of 44.1 kHz 16-bit stereo.
    ok &= Write(dir / "tone_1s_44100_stereo.wav",
                PcmWave(2, 44100, 16, Tone(2, 44100, 16, 44100, {440, 660}, 0.5)));

    // MS ADPCM, mono, blocks of 256 bytes.
    std::vector<int16_t> mono = Samples16(Tone(1, rate, 16, frames, {440}, 0.5));
    ok &= Write(dir / "tone_adpcm_mono.wav", AdpcmWave(1, rate, 256, AdpcmEncode(mono, 1, 256)));

    // Ten seconds of 44.1 kHz stereo Ogg Vorbis.
    std::vector<int16_t> stereo = Samples16(Tone(2, 44100, 16, 441000, {440, 660}, 0.5));
    std::string ogg = assetkit::OggVorbis(stereo, 2, 44100, 0.4f, 0x4B453200);
    ok &= !ogg.empty() && Write(dir / "tone_10s_44100_stereo.ogg", ogg);

    // A wave bank of three entries: 16-bit mono PCM of 150,000 bytes, 8-bit stereo PCM, MS ADPCM.
    std::vector<WaveBankEntrySource> entries;
    entries.push_back({MiniFormat(0, 1, rate, 2, true), Tone(1, rate, 16, 75000, {440}, 0.5)});
    entries.push_back({MiniFormat(0, 2, rate, 2, false), Tone(2, rate, 8, 11025, {330, 550}, 0.5)});
    std::vector<int16_t> adpcmSource = Samples16(Tone(1, rate, 16, rate / 2, {550}, 0.5));
    entries.push_back({MiniFormat(2, 1, rate, 48, false), AdpcmEncode(adpcmSource, 1, 70)});
    ok &= Write(dir / "test_bank.xwb", WaveBank(entries));
    return ok ? 0 : 1;
}
