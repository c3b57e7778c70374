// Ogg Vorbis through libvorbisenc. The encoder marks the last packet with the true sample count, so
// a decoder gives back exactly the frames that went in.
#include "writers.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace assetkit {

std::string OggVorbis(const std::vector<int16_t>& input, int channels, long rate, float quality, int serial,
                      bool loop) {
    // The last block of a stream is coded against padding, which bends the final samples. A loop
    // goes on into its own start instead, and its granule positions end the stream at its length.
    const int64_t length = channels > 0 ? static_cast<int64_t>(input.size() / channels) : 0;
    std::vector<int16_t> pcm = input;
    if (loop)
        pcm.insert(pcm.end(), input.begin(), input.begin() + std::min<int64_t>(length, 4096) * channels);
    vorbis_info info;
    vorbis_info_init(&info);
    if (channels < 1 || vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "ke2 assetkit");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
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
    bool ended = false;
    for (size_t at = 0;; at += step) {
        const size_t n = std::min(step, frames - std::min(frames, at));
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
                if (ended) continue;
                // The first packet that completes the loop's length ends the stream there.
                if (loop && packet.granulepos >= length) {
                    packet.granulepos = length;
                    packet.e_o_s = 1;
                    ended = true;
                }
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

} // namespace assetkit
