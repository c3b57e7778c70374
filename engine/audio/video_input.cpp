// FFmpeg inputs and decoders shared by the video textures and the video player.
#include "audio/video_input.h"
#include "audio/video_decode.h"
#include "win32/files.h"

#include <string>
#include <vector>

namespace {

AVDictionary* LocalOnly() {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    return options;
}

// FFmpeg reads "name:rest" as a protocol; a plain relative path with a colon must stay a file.
std::string FileUrl(const char* path) {
    const std::string native = win32::NativePath(path);
    return native.find(':') == std::string::npos ? native : "file:" + native;
}

} // namespace

AVFormatContext* VideoInputOpen(const char* path, const AVIOInterruptCB* interrupt) {
    if (!path) return nullptr;
    AVFormatContext* input = avformat_alloc_context();
    if (!input) return nullptr;
    if (interrupt) input->interrupt_callback = *interrupt;
    AVDictionary* options = LocalOnly();
    const int opened = avformat_open_input(&input, FileUrl(path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return nullptr; // avformat_open_input freed the context
    // The probing decoders keep to the largest picture too.
    std::vector<AVDictionary*> probe(input->nb_streams, nullptr);
    for (AVDictionary*& d : probe)
        av_dict_set_int(&d, "max_pixels", kVideoLargestPictureBytes / 4, 0);
    const int found = avformat_find_stream_info(input, probe.empty() ? nullptr : probe.data());
    for (AVDictionary*& d : probe)
        av_dict_free(&d);
    if (found < 0) {
        avformat_close_input(&input);
        return nullptr;
    }
    return input;
}

int VideoIoOpen(AVIOContext** io, const char* path, const AVIOInterruptCB* interrupt) {
    if (!path) return AVERROR(EINVAL);
    AVDictionary* options = LocalOnly();
    const int r = avio_open2(io, FileUrl(path).c_str(), AVIO_FLAG_READ, interrupt, &options);
    av_dict_free(&options);
    return r;
}

AVCodecContext* VideoDecoderOpen(const AVStream* stream) {
    if (!stream) return nullptr;
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) return nullptr;
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    if (!codec) return nullptr;
    if (avcodec_parameters_to_context(codec, stream->codecpar) < 0) {
        avcodec_free_context(&codec);
        return nullptr;
    }
    codec->pkt_timebase = stream->time_base;
    // A picture larger than the largest video texture (a size change inside the stream) is refused
    // by the decoder itself, before it allocates the picture.
    codec->max_pixels = kVideoLargestPictureBytes / 4;
    if (avcodec_open2(codec, decoder, nullptr) < 0) avcodec_free_context(&codec);
    return codec;
}

int VideoStreamFirst(const AVFormatContext* input, AVMediaType type) {
    for (unsigned i = 0; input && i < input->nb_streams; ++i)
        if (input->streams[i]->codecpar->codec_type == type) return static_cast<int>(i);
    return -1;
}
