// The menu track's logo video read back through FFmpeg's demuxer and decoder: one FLV1 stream of
// 848 x 480 at 60 frames a second, no audio, eight seconds, and a first picture the same as the
// second (the player never shows the first one it decodes).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(LogoVideo, IsOneFlv1StreamAt60FramesASecondWithTheFirstPictureRepeated) {
    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, "drovane_res/video/KE2_Logo_480p.flv", nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    ASSERT_EQ(format->nb_streams, 1u); // no audio
    const AVStream* stream = format->streams[0];
    const AVCodecParameters* par = stream->codecpar;
    EXPECT_EQ(par->codec_type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(par->codec_id, AV_CODEC_ID_FLV1);
    EXPECT_EQ(par->width, 848);
    EXPECT_EQ(par->height, 480);

    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    ASSERT_NE(decoder, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    ASSERT_GE(avcodec_parameters_to_context(codec, par), 0);
    ASSERT_GE(avcodec_open2(codec, decoder, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<std::vector<uint8_t>> firstTwo;
    int packets = 0, frames = 0;
    int64_t firstPts = -1, lastPts = -1;
    auto receive = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            if (firstTwo.size() < 2) {
                std::vector<uint8_t> luma;
                for (int y = 0; y < frame->height; ++y)
                    luma.insert(luma.end(), frame->data[0] + y * frame->linesize[0],
                                frame->data[0] + y * frame->linesize[0] + frame->width);
                firstTwo.push_back(std::move(luma));
            }
            ++frames;
        }
    };
    while (av_read_frame(format, packet) == 0) {
        ++packets;
        if (firstPts < 0) firstPts = packet->pts;
        lastPts = packet->pts;
        ASSERT_GE(avcodec_send_packet(codec, packet), 0);
        av_packet_unref(packet);
        receive();
    }
    avcodec_send_packet(codec, nullptr);
    receive();
    EXPECT_EQ(packets, 480);
    EXPECT_EQ(frames, 480);
    // 479 frame steps in milliseconds at 60 a second.
    const double seconds = (lastPts - firstPts) * av_q2d(stream->time_base);
    EXPECT_NEAR(seconds, 479.0 / 60, 0.002);
    ASSERT_EQ(firstTwo.size(), 2u);
    EXPECT_EQ(firstTwo[0], firstTwo[1]);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
}

} // namespace
