// Writes the menu track's logo video: 848 x 480, Sorenson H.263 (FLV1) in an FLV file at 60 frames
// a second, no audio stream, 8 seconds. The player never shows the first picture it decodes after
// opening, so frame 1 is frame 0 again. Encoded bit-exact on one thread with a fixed
// quantiser, so the file is the same on every run.
//
// With --clip it writes a test clip instead: FLV1 pictures of one flat colour each (ClipColour of
// the frame number), at a chosen size, rate and length, and optionally a stereo AAC tone.
//
// usage: ke2_gen_video <output.flv> <font file>
//        ke2_gen_video --clip <output.flv> <width> <height> <rate> <frames> <audio 0|1>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include "clip_colour.h"
#include "noise.h"
#include "picture.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Renders 480 frames in software, encodes them as FLV1 and muxes them into an FLV file, or does
// the same with flat test pictures and a tone. For the logo, Prepare computes the per-pixel layers
// once, DrawFrame turns them into a YUV picture for each frame, and Drain moves finished packets
// from encoder to muxer through Write. Encode and EncodeClip share one order: open the codec, copy
// its parameters to the stream, write the header, send frames, flush, write the trailer. A running
// ok flag skips the remaining steps after a failure but still reaches the cleanup. main writes to
// a temporary name and renames it on success.
constexpr int kWidth = 848, kHeight = 480, kRate = 60, kFrames = 480, kQuantiser = 3;
constexpr double kPi = 3.14159265358979323846;

using assetkit::Picture;
using assetkit::Rgba;

// The logo's text as coverage, drawn once.
Picture Logo(const std::string& font) {
    // Starts fully transparent, because Prepare reads only the alpha of this picture as the logo's
    // coverage.
    Picture p(kWidth, kHeight, Rgba{1, 1, 1, 0});
    assetkit::TextFace face(font);
    face.DrawCentred(p, "KESTRANE", kWidth / 2, 230, 96, Rgba{1, 1, 1, 1});
    face.DrawCentred(p, "ENGINE 2", kWidth / 2, 320, 64, Rgba{1, 1, 1, 1});
    return p;
}

// What every frame shares: the gradient's phase, a noise field that tiles across the width and
// the logo's coverage.
struct Layers {
    // One value per pixel, row by row, so pixel (px, py) is at py * kWidth + px in all three.
    std::vector<float> phase, noise, logo;
};

Layers Prepare(const std::string& font) {
    Layers l;
    const Picture text = Logo(font);
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px) {
            const double u = px / double(kWidth), v = py / double(kHeight);
            // Phase runs from 0 to just under 1.2, a diagonal gradient; DrawFrame wraps it back
            // into one period.
            l.phase.push_back(float(u * 0.8 + v * 0.4));
            l.noise.push_back(float(0.5 + 0.5 * assetkit::Noise2(u * 6, v * 4, 6, 64, 11)));
            l.logo.push_back(text.At(px, py).a);
        }
    return l;
}

// Frame k: a slowly drifting gradient, the logo fading in and a band of
// light sweeping across it.
void DrawFrame(int k, const Layers& l, AVFrame* frame) {
    const double t = k / double(kRate);
    // Invisible up to 0.2 s and full from 1.7 s: frame 57 is at 0.95 s, which gives (0.95 - 0.2) /
    // 1.5 = 0.5.
    const double fade = std::clamp((t - 0.2) / 1.5, 0.0, 1.0);
    // The band's position starts at -0.3, left of the picture, and starts over after 1.6 / 0.35,
    // about 4.6 s. The slanted coordinate it is compared with spans 0 to 1.3, so each pass crosses
    // the whole width.
    const double sweep = -0.3 + std::fmod(t * 0.35, 1.6);
    const int shift = int(std::lround(t * 40)) % kWidth;
    // The gradient's wave by table, in 1024 steps of phase.
    float wave[1024];
    // Time enters only through the table, so a frame costs 1024 sines instead of one for each of
    // its 407,040 pixels.
    for (int i = 0; i < 1024; ++i)
        wave[i] = float(0.5 + 0.5 * std::sin(2 * kPi * (i / 1024.0 - t * 0.15)));
    // Chroma is kept at full resolution in floating point first, so that it is rounded only once,
    // after the averaging below.
    std::vector<float> y(size_t(kWidth) * kHeight), cb(y.size()), cr(y.size());
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px) {
            const size_t i = size_t(py) * kWidth + px;
            // The mask wraps phases of 1 and above: 1.1 becomes step 1126, and 1126 & 1023 is 102.
            // It works only while the table length is a power of two.
            const double w = wave[int(l.phase[i] * 1024) & 1023];
            // Reading further right as time passes moves the noise left by 40 pixels a second. The
            // wrap at the right edge shows no seam because the field tiles across the width.
            const double n = l.noise[size_t(py) * kWidth + (px + shift) % kWidth];
            double r = 0.02 + 0.08 * w * n, g = 0.05 + 0.12 * w, b = 0.12 + 0.25 * w * (0.6 + 0.4 * n);
            const double a = l.logo[i] * fade;
            if (a > 0) {
                // Distance from the band's centre in units of 0.05 of the width. The py term
                // slants the band: its centre at the bottom lies 0.3 of the width left of where it
                // is at the top.
                const double x = (px / double(kWidth) + 0.3 * py / double(kHeight) - sweep) / 0.05;
                // Beyond 4 units the exponential is below about 0.0000002, so skipping it changes
                // nothing visible. At the centre lit is 1.45, which would take every channel above
                // 1, hence the min in the blend below.
                const double lit = 0.85 + (std::fabs(x) < 4 ? 0.6 * std::exp(-x * x) : 0.0);
                r += (std::min(1.0, 0.75 * lit) - r) * a;
                g += (std::min(1.0, 0.9 * lit) - g) * a;
                b += (std::min(1.0, 1.0 * lit) - b) * a;
            }
            // BT.601 studio range.
            y[i] = float(16 + 219 * (0.299 * r + 0.587 * g + 0.114 * b));
            cb[i] = float(128 + 224 * (-0.168736 * r - 0.331264 * g + 0.5 * b));
            cr[i] = float(128 + 224 * (0.5 * r - 0.418688 * g - 0.081312 * b));
        }
    // Rows are addressed by linesize, since the frame's buffer may pad them beyond the picture's
    // width.
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
            frame->data[0][py * frame->linesize[0] + px] = uint8_t(std::lround(y[size_t(py) * kWidth + px]));
    // 4:2:0 chroma: each sample is the mean of a 2 x 2 block, so sample (1, 0) covers columns 2
    // and 3 of rows 0 and 1. This relies on kWidth and kHeight being even.
    for (int py = 0; py < kHeight / 2; ++py)
        for (int px = 0; px < kWidth / 2; ++px) {
            float sb = 0, sr = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const size_t at = size_t(py * 2 + j) * kWidth + px * 2 + i;
                    sb += cb[at];
                    sr += cr[at];
                }
            frame->data[1][py * frame->linesize[1] + px] = uint8_t(std::lround(sb / 4));
            frame->data[2][py * frame->linesize[2] + px] = uint8_t(std::lround(sr / 4));
        }
}

// Timestamps arrive in the codec's time base and must be converted, because writing the header may
// replace the stream's time base; FLV counts milliseconds, so frame 1 at 60 a second lands on 17.
// The muxer takes over the packet's data and leaves it blank, so the caller can use the same
// packet again.
bool Write(AVFormatContext* format, AVStream* stream, AVCodecContext* codec, AVPacket* packet) {
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    return av_interleaved_write_frame(format, packet) >= 0;
}

// Writes what the encoder has ready. For the logo, frame 1 is frame 0's packet again (a coded copy
// would refine the picture and differ from it), so the encoder never sees frame 1.
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet,
           bool repeatFirst = true) {
    for (;;) {
        const int r = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants another frame and EOF that a flush is complete; both are
        // normal ends.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // The clone has to be taken before Write, which rescales the packet and gives its data
        // away. The clone's timestamps are therefore still in frames, and 1 below means one frame
        // later.
        AVPacket* again = repeatFirst && packet->pts == 0 ? av_packet_clone(packet) : nullptr;
        if (!Write(format, stream, codec, packet)) return false;
        if (again) {
            again->pts = again->dts = 1;
            const bool ok = Write(format, stream, codec, again);
            // Write takes the data but not the packet structure, so the clone is freed whether or
            // not the write succeeded.
            av_packet_free(&again);
            if (!ok) return false;
        }
    }
}

// Returns false on any failure and may then leave a partial file at path, which main removes.
bool Encode(const std::string& path, const std::string& font) {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_FLV1);
    if (!encoder) return false;
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "flv", path.c_str()) < 0) return false;
    // Keeps the muxer from writing volatile data such as library versions, which the codec's own
    // bit-exact flag doesn't cover.
    format->flags |= AVFMT_FLAG_BITEXACT;
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = stream && codec && frame && packet;
    if (ok) {
        codec->width = kWidth;
        codec->height = kHeight;
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->time_base = AVRational{1, kRate};
        codec->framerate = AVRational{kRate, 1};
        codec->gop_size = kRate;
        // Without B-frames packets leave in the order the frames went in with dts equal to pts,
        // which Drain relies on when it stamps the repeated packet.
        codec->max_b_frames = 0;
        codec->thread_count = 1;
        // QSCALE selects a constant quantiser, passed in global_quality in lambda units, hence the
        // FF_QP2LAMBDA factor.
        codec->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
        codec->global_quality = FF_QP2LAMBDA * kQuantiser;
        // Must be set before the codec is opened, as the headers are produced then; the parameters
        // are copied to the stream only afterwards for the same reason.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(codec, encoder, nullptr) >= 0 &&
             avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    }
    if (ok) {
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;
        ok = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    }
    ok = ok && avformat_write_header(format, nullptr) >= 0;
    if (ok) {
        frame->format = codec->pix_fmt;
        frame->width = kWidth;
        frame->height = kHeight;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    // The layers don't change over time, so they are built once, and not at all if the setup
    // failed.
    const Layers layers = ok ? Prepare(font) : Layers();
    for (int k = 0; ok && k < kFrames; ++k) {
        // Drain has already written timestamp 1 as a copy of frame 0. The encoder gets 479
        // pictures and the file holds 480.
        if (k == 1) continue;
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a buffer of its own before it is drawn over.
        ok = av_frame_make_writable(frame) >= 0;
        if (!ok) break;
        DrawFrame(k, layers, frame);
        frame->pts = k;
        frame->quality = codec->global_quality;
        ok = avcodec_send_frame(codec, frame) >= 0 && Drain(codec, format, stream, packet);
    }
    // A null frame tells the encoder to finish, and Drain then collects what is left until EOF.
    ok = ok && avcodec_send_frame(codec, nullptr) >= 0 && Drain(codec, format, stream, packet);
    // pb is set only once the file has been opened. The trailer needs everything before it to have
    // worked, but the file is closed either way.
    if (format->pb) {
        ok = ok && av_write_trailer(format) >= 0;
        avio_closep(&format->pb);
    }
    // These calls accept null, so they also serve a setup that stopped halfway. The stream belongs
    // to the format context and goes with it.
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_free_context(format);
    return ok;
}

// In clip mode main sets every field from the command line, so these defaults never reach a file.
struct ClipSpec {
    int width = 64, height = 48, rate = 30, frames = 30;
    bool audio = true;
};

// The clip: flat FLV1 pictures and, with audio, a 440 Hz stereo AAC tone of the same length.
bool EncodeClip(const std::string& path, const ClipSpec& spec) {
    const AVCodec* videoEncoder = avcodec_find_encoder(AV_CODEC_ID_FLV1);
    const AVCodec* audioEncoder = spec.audio ? avcodec_find_encoder(AV_CODEC_ID_AAC) : nullptr;
    if (!videoEncoder || (spec.audio && !audioEncoder)) return false;
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "flv", path.c_str()) < 0) return false;
    format->flags |= AVFMT_FLAG_BITEXACT;
    AVStream* vs = avformat_new_stream(format, nullptr);
    AVStream* as = spec.audio ? avformat_new_stream(format, nullptr) : nullptr;
    AVCodecContext* video = avcodec_alloc_context3(videoEncoder);
    AVCodecContext* audio = spec.audio ? avcodec_alloc_context3(audioEncoder) : nullptr;
    AVFrame* picture = av_frame_alloc();
    AVFrame* sound = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = vs && video && picture && sound && packet && (!spec.audio || (as && audio));
    const bool global = format->oformat->flags & AVFMT_GLOBALHEADER;
    if (ok) {
        video->width = spec.width;
        video->height = spec.height;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = AVRational{1, spec.rate};
        video->framerate = AVRational{spec.rate, 1};
        video->gop_size = spec.rate;
        video->max_b_frames = 0;
        video->thread_count = 1;
        video->flags |=
            AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT | (global ? AV_CODEC_FLAG_GLOBAL_HEADER : 0);
        video->global_quality = FF_QP2LAMBDA * 2;
        ok = avcodec_open2(video, videoEncoder, nullptr) >= 0 &&
             avcodec_parameters_from_context(vs->codecpar, video) >= 0;
        vs->time_base = video->time_base;
        vs->avg_frame_rate = video->framerate;
    }
    if (ok && audio) {
        audio->sample_rate = 44100;
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&audio->ch_layout, 2);
        audio->bit_rate = 96000;
        audio->time_base = AVRational{1, 44100};
        audio->flags |= AV_CODEC_FLAG_BITEXACT | (global ? AV_CODEC_FLAG_GLOBAL_HEADER : 0);
        ok = avcodec_open2(audio, audioEncoder, nullptr) >= 0 &&
             avcodec_parameters_from_context(as->codecpar, audio) >= 0;
        as->time_base = audio->time_base;
    }
    ok = ok && avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(format, nullptr) >= 0;
    if (ok) {
        picture->format = video->pix_fmt;
        picture->width = spec.width;
        picture->height = spec.height;
        ok = av_frame_get_buffer(picture, 0) >= 0;
    }
    if (ok && audio) {
        sound->format = audio->sample_fmt;
        // The encoder's frame size is known only once it is open, and the sound buffer is sized
        // from it.
        sound->nb_samples = audio->frame_size;
        sound->sample_rate = audio->sample_rate;
        ok = av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout) >= 0 &&
             av_frame_get_buffer(sound, 0) >= 0;
    }
    // Pictures and sound in time order, so the muxer interleaves them evenly.
    const int64_t totalSamples = int64_t(spec.frames) * 44100 / spec.rate;
    int64_t samples = 0;
    for (int k = 0; ok && k < spec.frames; ++k) {
        // The sample at which picture k ends, computed from k each time so that rounding doesn't
        // add up. At 30 a second, picture 0 ends at 1470, so two frames of 1024 go out before it
        // and one before picture 1.
        const int64_t until = int64_t(k + 1) * 44100 / spec.rate;
        while (ok && audio && samples < until && samples < totalSamples) {
            ok = av_frame_make_writable(sound) >= 0;
            for (int i = 0; ok && i < sound->nb_samples; ++i) {
                // The sine follows the running sample count, so the wave continues without a jump
                // from one sound frame to the next.
                const float v = float(0.25 * std::sin(2 * kPi * 440.0 * double(samples + i) / 44100.0));
                // The sample format is planar: each channel has its own plane, and both get the
                // same tone.
                reinterpret_cast<float*>(sound->data[0])[i] = v;
                reinterpret_cast<float*>(sound->data[1])[i] = v;
            }
            sound->pts = samples;
            samples += sound->nb_samples;
            // No repeat here: the first sound packet could also carry timestamp 0 and would be
            // doubled.
            ok = ok && avcodec_send_frame(audio, sound) >= 0 && Drain(audio, format, as, packet, false);
        }
        ok = ok && av_frame_make_writable(picture) >= 0;
        if (!ok) break;
        const ClipRgb c = ClipColour(k);
        const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
        // The same studio-range conversion as in DrawFrame, done once since the picture is flat.
        // Frame 0 is RGB 40, 100, 160 and becomes Y 92, Cb 163, Cr 97 before coding.
        const auto y = uint8_t(std::lround(16 + 219 * (0.299 * r + 0.587 * g + 0.114 * b)));
        const auto cb = uint8_t(std::lround(128 + 224 * (-0.168736 * r - 0.331264 * g + 0.5 * b)));
        const auto cr = uint8_t(std::lround(128 + 224 * (0.5 * r - 0.418688 * g - 0.081312 * b)));
        for (int py = 0; py < spec.height; ++py)
            std::fill_n(picture->data[0] + py * picture->linesize[0], spec.width, y);
        for (int py = 0; py < spec.height / 2; ++py) {
            std::fill_n(picture->data[1] + py * picture->linesize[1], spec.width / 2, cb);
            std::fill_n(picture->data[2] + py * picture->linesize[2], spec.width / 2, cr);
        }
        picture->pts = k;
        picture->quality = video->global_quality;
        ok = avcodec_send_frame(video, picture) >= 0 && Drain(video, format, vs, packet, false);
    }
    // Each encoder holds its own backlog, so both are flushed before the trailer, which also
    // writes out what the muxer has queued for interleaving.
    ok = ok && avcodec_send_frame(video, nullptr) >= 0 && Drain(video, format, vs, packet, false);
    if (audio) ok = ok && avcodec_send_frame(audio, nullptr) >= 0 && Drain(audio, format, as, packet, false);
    if (format->pb) {
        ok = ok && av_write_trailer(format) >= 0;
        avio_closep(&format->pb);
    }
    av_packet_free(&packet);
    av_frame_free(&picture);
    av_frame_free(&sound);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(format);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Eight arguments are the program name, the flag and its six values.
    const bool clip = argc == 8 && std::string(argv[1]) == "--clip";
    if (argc != 3 && !clip) {
        std::fprintf(stderr,
                     "usage: %s <output.flv> <font file>\n"
                     "       %s --clip <output.flv> <width> <height> <rate> <frames> <audio 0|1>\n",
                     argv[0], argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[clip ? 2 : 1];
    std::error_code ec;
    // An error here isn't reported by itself; opening the output in the missing folder then fails
    // and is.
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    // Encoding under another name leaves an earlier output untouched if it fails. The encoders
    // name the FLV format explicitly, as this extension wouldn't reveal it.
    const std::string tmp = out.string() + ".tmp";
    ClipSpec spec;
    if (clip) {
        spec.width = std::atoi(argv[3]);
        spec.height = std::atoi(argv[4]);
        spec.rate = std::atoi(argv[5]);
        spec.frames = std::atoi(argv[6]);
        spec.audio = std::atoi(argv[7]) != 0;
    }
    if (clip ? !EncodeClip(tmp, spec) : !Encode(tmp, argv[2])) {
        std::fprintf(stderr, "%s: encoding %s failed\n", argv[0], out.c_str());
        std::filesystem::remove(tmp, ec);
        return 1;
    }
    // Both names are in the same folder, so the rename replaces an existing output in one step.
    std::filesystem::rename(tmp, out, ec);
    return ec ? 1 : 0;
}
