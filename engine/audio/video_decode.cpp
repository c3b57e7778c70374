// The video textures' decoding worker: FFmpeg's send/receive decoding and a scaler to RGBA.
#include "audio/video_decode.h"
#include "audio/video_input.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

int Interrupted(void* pipeline) {
    return static_cast<VideoDecodePipeline*>(pipeline)->quit.load() ? 1 : 0;
}

// Converts the decoded frame into a free buffer; -1 when the scaler cannot be made.
int Convert(VideoDecodePipeline& p, int buffer, bool& hasAlpha) {
    const AVFrame* f = p.frame;
    p.scaler =
        sws_getCachedContext(p.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), p.width,
                             p.height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!p.scaler) return -1;
    uint8_t* dst[4] = {p.pictures[buffer].data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {p.width * 4, 0, 0, 0};
    sws_scale(p.scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    hasAlpha = d && (d->flags & AV_PIX_FMT_FLAG_ALPHA);
    return buffer;
}

// Takes every picture the decoder has ready into the step (the last one kept); the buffer is
// taken from the free list under the lock by the caller.
void ReceivePictures(VideoDecodePipeline& p, VideoStep& step, int buffer) {
    while (avcodec_receive_frame(p.codecContext, p.frame) >= 0) {
        ++step.pictures;
        step.picture = Convert(p, buffer, step.pictureHasAlpha);
        av_frame_unref(p.frame);
    }
}

bool Reopen(VideoDecodePipeline& p) {
    avformat_close_input(&p.formatContext);
    const AVIOInterruptCB interrupt{Interrupted, &p};
    p.formatContext = VideoInputOpen(p.path.c_str(), &interrupt);
    return p.formatContext && p.videoStream < static_cast<int>(p.formatContext->nb_streams) &&
           p.formatContext->streams[p.videoStream]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
}

// One step's worth of work, outside the lock.
VideoStep Produce(VideoDecodePipeline& p, int buffer) {
    VideoStep step;
    if (p.dead) return step;
    if (p.draining) {
        // The end of the file: what the decoder still holds comes out a picture a step.
        if (avcodec_receive_frame(p.codecContext, p.frame) >= 0) {
            step.packetRead = true;
            step.pictures = 1;
            step.picture = Convert(p, buffer, step.pictureHasAlpha);
            av_frame_unref(p.frame);
            return step;
        }
        p.draining = false;
        avcodec_flush_buffers(p.codecContext);
        if (!p.loop)
            p.finished = true;
        else if (!Reopen(p))
            p.dead = true;
        p.readAny = false;
        return step; // the end-of-file step
    }
    if (av_read_frame(p.formatContext, p.packet) < 0) {
        if (!p.readAny) return step; // nothing read yet in this run: tried again at the next step
        p.draining = true;
        avcodec_send_packet(p.codecContext, nullptr);
        return Produce(p, buffer);
    }
    p.readAny = true;
    step.packetRead = true;
    if (p.packet->stream_index == p.videoStream && avcodec_send_packet(p.codecContext, p.packet) >= 0)
        ReceivePictures(p, step, buffer);
    av_packet_unref(p.packet);
    return step;
}

void Work(VideoDecodePipeline* p) {
    std::unique_lock<std::mutex> lock(p->mutex);
    for (;;) {
        p->wake.wait(lock, [p] {
            return p->quit ||
                   (!p->finished && p->steps.size() < kVideoQueuedSteps && !p->freePictures.empty());
        });
        if (p->quit) return;
        const int buffer = p->freePictures.back();
        p->freePictures.pop_back();
        lock.unlock();
        VideoStep step = Produce(*p, buffer);
        lock.lock();
        if (step.picture < 0) p->freePictures.push_back(buffer);
        p->steps.push_back(step);
        p->wake.notify_all();
    }
}

void Free(VideoDecodePipeline& p) {
    sws_freeContext(p.scaler);
    p.scaler = nullptr;
    av_frame_free(&p.frame);
    av_packet_free(&p.packet);
    avcodec_free_context(&p.codecContext);
    avformat_close_input(&p.formatContext);
}

} // namespace

std::unique_ptr<VideoDecodePipeline> VideoDecodeOpen(const char* path, bool loop) {
    auto p = std::make_unique<VideoDecodePipeline>();
    p->path = path ? path : "";
    p->loop = loop;
    const AVIOInterruptCB interrupt{Interrupted, p.get()};
    p->formatContext = VideoInputOpen(path, &interrupt);
    if (!p->formatContext) return nullptr;
    av_dump_format(p->formatContext, 0, p->path.c_str(), 0);
    p->videoStream = VideoStreamFirst(p->formatContext, AVMEDIA_TYPE_VIDEO);
    if (p->videoStream >= 0) p->codecContext = VideoDecoderOpen(p->formatContext->streams[p->videoStream]);
    p->frame = av_frame_alloc();
    p->packet = av_packet_alloc();
    if (!p->codecContext || !p->frame || !p->packet || p->codecContext->width <= 0 ||
        p->codecContext->height <= 0) {
        Free(*p);
        return nullptr;
    }
    p->width = p->codecContext->width;
    p->height = p->codecContext->height;
    p->pictures.resize(kVideoQueuedSteps + 1);
    for (int i = 0; i < static_cast<int>(p->pictures.size()); ++i) {
        p->pictures[i].resize(size_t(p->width) * p->height * 4);
        p->freePictures.push_back(i);
    }
    p->worker = std::thread(Work, p.get());
    return p;
}

bool VideoDecodeStepTake(VideoDecodePipeline& p, VideoStep& step) {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.steps.empty()) return false;
    step = p.steps.front();
    p.steps.pop_front();
    p.wake.notify_all();
    return true;
}

uint8_t* VideoDecodePicture(VideoDecodePipeline& p, int picture) {
    return picture >= 0 && picture < static_cast<int>(p.pictures.size()) ? p.pictures[picture].data()
                                                                         : nullptr;
}

void VideoDecodePictureReturn(VideoDecodePipeline& p, int picture) {
    if (picture < 0 || picture >= static_cast<int>(p.pictures.size())) return;
    std::lock_guard<std::mutex> lock(p.mutex);
    p.freePictures.push_back(picture);
    p.wake.notify_all();
}

void VideoDecodeWaitReady(VideoDecodePipeline& p) {
    std::unique_lock<std::mutex> lock(p.mutex);
    p.wake.wait(lock, [&p] { return !p.steps.empty() || p.finished || p.quit; });
}

void VideoDecodeClose(std::unique_ptr<VideoDecodePipeline>& p) {
    if (!p) return;
    {
        std::lock_guard<std::mutex> lock(p->mutex);
        p->quit = true;
    }
    p->wake.notify_all();
    if (p->worker.joinable()) p->worker.join();
    Free(*p);
    p.reset();
}
