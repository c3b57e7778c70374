// Video textures at 1280 x 720: the pictures a second the engine shows through its frames (the
// workers' decoding and RGBA conversion, the frame's upload) beside FFmpeg alone decoding and
// converting the same 150-picture clip, and what a playing video adds to an engine frame. The last
// line is the ratio of FFmpeg's rate over the engine's.
#include "KestraneEngine2.h"
#include "audio/video_textures.h"
#include "d3d11/backend.h"
#include "support/bench_engine.h"
#include "support/bench_gl.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// FFmpeg's own loop: every packet decoded, every picture scaled to RGBA at its size. Pictures a second.
double FfmpegRate(const char* path, int* pictures) {
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path, nullptr, nullptr) < 0) return -1;
    avformat_find_stream_info(input, nullptr);
    const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* decoder =
        stream >= 0 ? avcodec_find_decoder(input->streams[stream]->codecpar->codec_id) : nullptr;
    AVCodecContext* codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!codec || avcodec_parameters_to_context(codec, input->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0) {
        avformat_close_input(&input);
        return -1;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<uint8_t> rgba(size_t(codec->width) * codec->height * 4);
    SwsContext* scaler = nullptr;
    *pictures = 0;
    const auto t0 = Clock::now();
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
            while (avcodec_receive_frame(codec, frame) >= 0) {
                scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                              AVPixelFormat(frame->format), codec->width, codec->height,
                                              AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
                uint8_t* dst[4] = {rgba.data()};
                const int stride[4] = {codec->width * 4};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, stride);
                ++*pictures;
            }
        av_packet_unref(packet);
    }
    const double seconds = Seconds(t0);
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&input);
    return *pictures / seconds;
}

bool EngineStart() {
    bench::ScratchFolderEnter("ke2-bench-video");
    std::filesystem::remove_all("_res");
    bench::EngineRunTreeMake(KE2_RUN_DIR, 640, 360);
    d3d11::ForceRecordingBackend(false);
    if (!iKestraneEngine_Init(nullptr, 1, false) || !iKestraneEngine_GameLogicInitBegin()) return false;
    iKestraneEngine_GameLogicInitEnd();
    iVsyncEnable(false);
    return true;
}

// The clip played once through the engine's frames, fast enough that a step is due every frame, and
// each frame run as soon as the workers have the next picture (a host spinning empty frames would
// only take their processors). Pictures a second; -1 when the video does not play.
double EngineRate(TEXTURE2DVIDEO* video, int pictures) {
    iTexture2DVideoPlay(video, 1e6f, false);
    if (!iTexture2DVideoIsPlaying(video)) return -1;
    const auto t0 = Clock::now();
    while (iTexture2DVideoIsPlaying(video)) {
        Texture2DVideoStepWait(reinterpret_cast<intptr_t>(video));
        bench::EngineFrame();
    }
    return pictures / Seconds(t0);
}

// The mean of 60 engine frames run at 60 a second, as a game runs them (the wait between frames
// left out, so the workers decode ahead as they would in play): on the frame, and in processor time
// of every thread of the process.
bench::FrameCost PacedFrames() {
    const auto period = std::chrono::microseconds(16667);
    auto next = Clock::now();
    double wall = 0;
    const double cpu0 = bench::ProcessCpuMs();
    for (int i = 0; i < 60; ++i) {
        next += period;
        std::this_thread::sleep_until(next);
        const auto t0 = Clock::now();
        bench::EngineFrame();
        wall += Seconds(t0);
    }
    return {wall / 60 * 1000.0, (bench::ProcessCpuMs() - cpu0) / 60};
}

struct Result {
    double ffmpeg = -1, engine = -1; // pictures a second
    int pictures = 0;
    bench::FrameCost paused, playing; // an engine frame, the video paused and playing at 30
};

void KeepBest(bench::FrameCost& best, const bench::FrameCost& c) {
    best.wallMs = std::min(best.wallMs, c.wallMs);
    best.cpuMs = std::min(best.cpuMs, c.cpuMs);
}

// Each measure in turns with its counterpart, keeping the best run of each, so that a moment when
// the machine is busy slows both alike.
Result Measure(const char* path) {
    Result out;
    if (!EngineStart()) return out;
    // Hidden, so the frames draw nothing but what every frame does (clear and present) and the
    // video's upload: a frame takes one step, and a camera's own draw would bound the rate by its
    // frame rate and bury the frame time a video adds in its own variation. (Without a live camera
    // the engine does not render, and nothing would step the video.)
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    iCameraHide(camera);
    std::string p = path;
    TEXTURE2DVIDEO* video = iTexture2DVideoCreate(p.data());
    for (int run = 0; run < kRuns; ++run) {
        out.ffmpeg = std::max(out.ffmpeg, FfmpegRate(path, &out.pictures));
        if (out.pictures > 0) out.engine = std::max(out.engine, EngineRate(video, out.pictures));
    }
    iTexture2DVideoPlay(video, 30.0f, true);
    for (int run = 0; run < 5; ++run) {
        iTexture2DVideoPause(video, true);
        KeepBest(out.paused, PacedFrames());
        iTexture2DVideoPause(video, false);
        KeepBest(out.playing, PacedFrames());
    }
    iTexture2DVideoDestroy(video);
    iKestraneEngine_Exit();
    return out;
}

} // namespace

int main() {
    // Fixed allocator thresholds (as the scene benchmark keeps): picture-sized blocks stay in the
    // heap instead of being mapped and faulted in again for every picture on either side.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    setenv("KESTRANE_HEADLESS", "1", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    av_log_set_level(AV_LOG_ERROR);
    const char* path = KE2_BENCH_CLIP;
    const Result r = Measure(path);
    if (r.ffmpeg <= 0 || r.engine <= 0) {
        std::printf("bench_video: a side failed (ffmpeg %g, engine %g)\n", r.ffmpeg, r.engine);
        return 1;
    }
    std::printf("bench_video: %s, %d pictures 1280x720 FLV1, best of %d runs each, in turns\n", path,
                r.pictures, kRuns);
    std::printf("FFmpeg alone, decode and convert to RGBA:              %8.1f pictures/s\n", r.ffmpeg);
    std::printf("engine video texture (decode, convert, upload):        %8.1f pictures/s\n", r.engine);
    std::printf("engine frame at 60 a second, the video paused:         %8.3f ms (%.3f ms processor)\n",
                r.paused.wallMs, r.paused.cpuMs);
    std::printf("the same, the video playing at 30 pictures a second:   %8.3f ms (%.3f ms processor)\n",
                r.playing.wallMs, r.playing.cpuMs);
    std::printf("a playing video adds to the frame:                     %+8.3f ms (%+.3f ms processor, "
                "all threads)\n",
                r.playing.wallMs - r.paused.wallMs, r.playing.cpuMs - r.paused.cpuMs);
    std::printf("ratio: %.3f\n", r.ffmpeg / r.engine);
    return 0;
}
