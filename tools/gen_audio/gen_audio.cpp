// Writes the generated sound files of the run tree: tones and noise as WAV (8 and 16 bit, mono
// and stereo), an MS ADPCM WAV, an Ogg Vorbis tone (libvorbisenc) and a small wave bank.
//
// usage: ke2_gen_audio <output folder>
#include "audio_writer.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

bool Write(const std::filesystem::path& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!f) std::fprintf(stderr, "ke2_gen_audio: cannot write %s\n", path.c_str());
    return static_cast<bool>(f);
}

// Interleaved 16-bit PCM to an Ogg Vorbis stream at a fixed quality, deterministic for a fixed serial.
std::string OggEncode(const std::vector<int16_t>& pcm, int channels, long rate) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "ke2_gen_audio");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4B453200);
    std::string out;
    ogg_page page;
    ogg_packet packet;
    auto flushPages = [&](bool all) {
        while (all ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
        }
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    flushPages(true);

    const size_t frames = pcm.size() / channels;
    const size_t step = 1024;
    for (size_t at = 0;; at += step) {
        size_t n = std::min(step, frames - std::min(frames, at));
        if (n == 0) { // the end of the stream
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = pcm[(at + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                flushPages(false);
            }
        }
        if (n == 0) break;
    }
    flushPages(true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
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
    std::string ogg = OggEncode(stereo, 2, 44100);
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
