// The video textures' decoding workers: FFmpeg's send/receive decoding on one thread, the scaler
// to RGBA on another.
#include "audio/video_decode.h"
#include "audio/video_input.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

// swscale's vector code writes a few bytes past the last row of a small picture (2 texels wide,
// say): every picture buffer has this much room after its rows.
constexpr size_t kPictureTail = 64;

int Interrupted(void* pipeline) {
    return static_cast<VideoDecodePipeline*>(pipeline)->quit.load() ? 1 : 0;
}

// Converts a decoded picture into a buffer; -1 when the scaler cannot be made.
int Convert(VideoDecodePipeline& p, const AVFrame* f, int buffer, bool& hasAlpha) {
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

// Keeps the decoded picture for the converter, in place of one kept before: of several pictures
// a packet finishes only the last is shown.
void Keep(VideoDecodePipeline& p, VideoQueuedStep& q) {
    ++q.step.pictures;
    if (!q.frame) q.frame = av_frame_alloc();
    if (q.frame) {
        av_frame_unref(q.frame);
        av_frame_move_ref(q.frame, p.frame);
    }
    av_frame_unref(p.frame);
}

bool Reopen(VideoDecodePipeline& p) {
    avformat_close_input(&p.formatContext);
    const AVIOInterruptCB interrupt{Interrupted, &p};
    p.formatContext = VideoInputOpen(p.path.c_str(), &interrupt);
    return p.formatContext && p.videoStream < static_cast<int>(p.formatContext->nb_streams) &&
           p.formatContext->streams[p.videoStream]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
}

// One step's reading and decoding, outside the lock.
VideoQueuedStep Produce(VideoDecodePipeline& p) {
    VideoQueuedStep q;
    if (p.dead) return q;
    if (p.draining) {
        // The end of the file: what the decoder still holds comes out a picture a step.
        if (avcodec_receive_frame(p.codecContext, p.frame) >= 0) {
            q.step.packetRead = true;
            Keep(p, q);
            return q;
        }
        p.draining = false;
        avcodec_flush_buffers(p.codecContext);
        if (!p.loop)
            p.finished = true;
        else if (!Reopen(p))
            p.dead = true;
        p.readAny = false;
        return q; // the end-of-file step
    }
    if (av_read_frame(p.formatContext, p.packet) < 0) {
        if (!p.readAny) return q; // nothing read yet in this run: tried again at the next step
        p.draining = true;
        avcodec_send_packet(p.codecContext, nullptr);
        return Produce(p);
    }
    p.readAny = true;
    q.step.packetRead = true;
    if (p.packet->stream_index == p.videoStream && avcodec_send_packet(p.codecContext, p.packet) >= 0)
        while (avcodec_receive_frame(p.codecContext, p.frame) >= 0)
            Keep(p, q);
    av_packet_unref(p.packet);
    return q;
}

void DecodeWork(VideoDecodePipeline* p) {
    std::unique_lock<std::mutex> lock(p->mutex);
    for (;;) {
        p->decodeWake.wait(lock,
                           [p] { return p->quit || (!p->finished && p->steps.size() < kVideoQueuedSteps); });
        if (p->quit) return;
        lock.unlock();
        VideoQueuedStep q = Produce(*p);
        q.ready = !q.frame;
        lock.lock();
        p->steps.push_back(q);
        (q.ready ? p->readyWake : p->convertWake).notify_one();
    }
}

// The oldest step still waiting for its conversion, or null. The queue's other threads only add at
// its back and take ready steps from its front, so the step stays in place while it converts.
VideoQueuedStep* Unconverted(VideoDecodePipeline& p) {
    for (VideoQueuedStep& q : p.steps)
        if (!q.ready) return &q;
    return nullptr;
}

void ConvertWork(VideoDecodePipeline* p) {
    std::unique_lock<std::mutex> lock(p->mutex);
    for (;;) {
        VideoQueuedStep* q = nullptr;
        p->convertWake.wait(lock, [p, &q] {
            if (p->quit) return true;
            q = Unconverted(*p);
            return q && !p->freePictures.empty();
        });
        if (p->quit) return;
        const int buffer = p->freePictures.back();
        p->freePictures.pop_back();
        lock.unlock();
        q->step.picture = Convert(*p, q->frame, buffer, q->step.pictureHasAlpha);
        av_frame_free(&q->frame);
        lock.lock();
        if (q->step.picture < 0) p->freePictures.push_back(buffer);
        q->ready = true;
        p->readyWake.notify_one();
    }
}

void Free(VideoDecodePipeline& p) {
    for (VideoQueuedStep& q : p.steps)
        av_frame_free(&q.frame);
    p.steps.clear();
    sws_freeContext(p.scaler);
    p.scaler = nullptr;
    av_frame_free(&p.frame);
    av_packet_free(&p.packet);
    avcodec_free_context(&p.codecContext);
    avformat_close_input(&p.formatContext);
}

} // namespace

bool VideoPictureSizeFits(int width, int height) {
    return width > 0 && height > 0 && width <= kVideoLargestSide && height <= kVideoLargestSide &&
           int64_t(width) * height * 4 <= kVideoLargestPictureBytes;
}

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
    if (!p->codecContext || !p->frame || !p->packet || !VideoPictureSizeFits(p->codecContext->width,
                                                                             p->codecContext->height)) {
        Free(*p);
        return nullptr;
    }
    p->width = p->codecContext->width;
    p->height = p->codecContext->height;
    p->pictures.resize(kVideoQueuedSteps + 1);
    for (int i = 0; i < static_cast<int>(p->pictures.size()); ++i) {
        p->pictures[i].resize(size_t(p->width) * p->height * 4 + kPictureTail);
        p->freePictures.push_back(i);
    }
    p->worker = std::thread(DecodeWork, p.get());
    p->converter = std::thread(ConvertWork, p.get());
    return p;
}

bool VideoDecodeStepTake(VideoDecodePipeline& p, VideoStep& step) {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.steps.empty() || !p.steps.front().ready) return false;
    step = p.steps.front().step;
    p.steps.pop_front();
    p.decodeWake.notify_one();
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
    p.convertWake.notify_one();
}

void VideoDecodeWaitReady(VideoDecodePipeline& p) {
    std::unique_lock<std::mutex> lock(p.mutex);
    p.readyWake.wait(lock, [&p] {
        return (!p.steps.empty() && p.steps.front().ready) || (p.finished && p.steps.empty()) || p.quit;
    });
}

void VideoDecodeClose(std::unique_ptr<VideoDecodePipeline>& p) {
    if (!p) return;
    {
        std::lock_guard<std::mutex> lock(p->mutex);
        p->quit = true;
    }
    for (std::condition_variable* c : {&p->decodeWake, &p->convertWake, &p->readyWake})
        c->notify_all();
    if (p->worker.joinable()) p->worker.join();
    if (p->converter.joinable()) p->converter.join();
    Free(*p);
    p.reset();
}
