// The full-screen video player: one file with its sound in a borderless window of its own, on SDL2
// and SDL2_ttf, while the engine window is hidden and the engine skips its drawing.
//
// Threads: the player thread (window, events, refresh, display, teardown), the decode thread
// (demuxing into two packet queues), the video thread (decoding and scaling into the one picture
// slot), SDL's audio callback (decoding sound on demand; the sound is the master clock) and SDL's
// timer (refresh events). The player's events travel in a queue of its own, because the engine's
// message pump reads SDL's; the window's close and keys reach it through an SDL event watch.
#include "audio/services.h"
#include "audio/video_input.h"
#include "audio/video_player.h"
#include "core/device.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/window.h"
#include "core/zip.h"
#include "ke2_display.h"
#include "ke2_files.h"
#include "ke2_video.h"
#include "win32/files.h"
#include "win32/message_box.h"
#include "win32/window.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The event types that Run's loop tells apart. Their values only have to differ, since the events
// travel in gEvents and not in SDL's queue.
constexpr int kEventQuit = 12;     // SDL 1.2's SDL_QUIT: the teardown
constexpr int kEventAllocate = 24; // SDL 1.2's SDL_USEREVENT: make the picture's texture
constexpr int kEventRefresh = 25;  // show the next picture
// In bytes, so how long it lasts depends on the format: 16-bit stereo takes 4 bytes a sample
// frame, which gives 72000 frames, or 1.5 seconds at 48 kHz.
constexpr int kAudioBufferSize = 288000;
// Bytes of queued packets, 81920 for sound and 1310720 for video. The decode thread stops reading
// while either queue is above its limit; it checks before a read, so a queue can pass its limit by
// the last packet put in.
constexpr int kAudioQueueLimit = 5 * 16 * 1024;
constexpr int kVideoQueueLimit = 5 * 256 * 1024;
constexpr int kEndedWaitMs = 4500;

// A one-picture handover guarded by pictureMutex and pictureCount. While the count is 0 the video
// thread may fill the planes; while it is 1 they belong to the player thread until Refresh sets it
// back to 0.
struct VideoPictureSlot {
    SDL_Texture* overlay = nullptr; // YV12, made and used on the player thread
    std::vector<uint8_t> planes;    // Y, U, V of the scaled picture, written by the video thread
    int width = 0, height = 0;
    bool allocated = false;
    bool shown = false; // the texture holds a picture
    double pts = 0.0;
};

// Run allocates it, publishes it in gVideoCurrentState and deletes it after Teardown. Until then
// the player, decode, video and audio threads all hold references to it, so it must not move or go
// away before they have ended.
struct VideoPlayerState {
    AVFormatContext* formatContext = nullptr;
    int videoStreamIndex = -1, audioStreamIndex = -1;
    // Set last by iVideoSeekPositionSet and cleared by the decode thread once the seek is done.
    // While it is true, the position and flags below do not change.
    std::atomic<bool> seekRequest{false};
    std::atomic<int> seekFlags{0};
    std::atomic<int64_t> seekPosition{0};

    // Sound: decoded on the audio thread, read by the refresh and iVideoSeekPosition.
    std::atomic<double> audioClock{0.0};
    AVStream* audioStream = nullptr;
    AVCodecContext* audioCodec = nullptr;
    SwrContext* resampler = nullptr;
    PacketQueue audioQueue;
    AVFrame* audioFrame = nullptr;
    uint8_t audioBuffer[kAudioBufferSize] = {};
    // Bytes held in audioBuffer and bytes of them already given to SDL. The difference is sound
    // not yet handed over; when the two are equal, as at the start, the callback decodes more.
    std::atomic<uint32_t> audioBufferSize{0}, audioBufferIndex{0};
    AVPacket* audioPacket = nullptr; // being decoded; its frames still come from the decoder
    int audioChannels = 0, audioRate = 0;
    SDL_AudioDeviceID audioDevice = 0;

    // The wall-clock time in seconds, on av_gettime's scale, at which the next picture is due.
    // Refresh moves it on by one delay for each picture shown.
    double frameTimer = 0.0;
    double frameLastPts = 0.0, frameLastDelay = 0.0;
    // The time in seconds expected for the next picture, used by ClockSync when a picture brings
    // no time of its own.
    double videoClock = 0.0;
    AVStream* videoStream = nullptr;
    AVCodecContext* videoCodec = nullptr;
    PacketQueue videoQueue;
    VideoPictureSlot picture;
    // 0 or 1, guarded by pictureMutex: whether the slot holds a picture not yet shown.
    int pictureCount = 0;
    std::mutex pictureMutex;
    std::condition_variable pictureCondition;

    std::thread decodeThread, videoThread;
    char filename[1024] = {};
    std::atomic<bool> quit{false};
    // Opened by the decode thread before the input, as a test that the file can be read. Packets
    // come through formatContext, and this one just stays open until the teardown.
    AVIOContext* ioContext = nullptr;
    SwsContext* scaler = nullptr;
    // Asks the decode thread to leave its loop, after which it posts the quit event. The quit flag
    // above is different: Teardown sets it, and it ends the waits of all the threads.
    std::atomic<bool> stopRequest{false};
    std::atomic<bool> decodeStarted{false};

    // The window.
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    int width = 0, height = 0;
    bool sdlStarted = false; // timer and audio
    TTF_Font* font = nullptr;
    bool ttfStarted = false;
    SDL_Texture* message = nullptr;
    SDL_Rect messageRect{0, 0, 0, 0};
    bool videoStarted = false;
};

// Module state: one playback at a time.
std::atomic<bool> gVideoPlayerRun{false};
std::thread gVideoPlayerThread;
std::string gVideoPath;
std::atomic<bool> gVideoFromZip{false}, gVideoDeleteAfter{false};
std::mutex gVideoStateMutex; // guards gVideoCurrentState against the teardown's release
VideoPlayerState* gVideoCurrentState = nullptr;
bool gVideoMessageEnabled = false;
std::string gVideoFontPath;
int gVideoFontSize = 24;
std::mutex gVideoMessageMutex;
std::string gVideoMessageText;
SDL_Color gVideoMessageColour{255, 255, 255, 0};
// Events handled in this playback, counted up to 11 and then left alone. The message line appears
// once it is above 10, and iVideoSeekPosition returns 0 while it is below 10.
std::atomic<int> gVideoEventCount{0};
std::atomic<bool> gVideoEnded{false};
bool gVideoWasFullScreen = false;
int gVideoTextBandHeight = 0;
// Written by EventWatch as keys go down and up. Run copies it into gVideoKeyStateCopy after each
// handled event, so what iVideoSDLKeyClick reads changes only between events.
std::array<std::atomic<uint8_t>, kVideoSdl12KeyCount> gVideoKeysDown{};
std::array<std::atomic<uint8_t>, kVideoSdl12KeyCount> gVideoKeyStateCopy{};
// Null outside a playback and until its first event has been handled; iVideoSDLKeyClick then
// reports no key as down.
std::atomic<std::atomic<uint8_t>*> gVideoKeyState{nullptr};

// The player's event queue. Each event carries the playback it was made for, so a timer that
// fires after its playback has ended changes nothing.
struct PlayerEvent {
    int type;
    uint64_t playback;
};
std::mutex gEventMutex;
std::condition_variable gEventCondition;
std::deque<PlayerEvent> gEvents;
// The number of the current playback. Teardown raises it, which makes Run drop whatever is still
// queued, or still to fire, under the old number.
std::atomic<uint64_t> gPlayback{0};
std::atomic<uint32_t> gPlayerWindowId{0};

void EventPush(int type, uint64_t playback) {
    std::lock_guard<std::mutex> lock(gEventMutex);
    gEvents.push_back({type, playback});
    gEventCondition.notify_one();
}

// Waits without a time limit. Run depends on the refresh timer being armed again at every refresh,
// or on a quit event, to get out of here.
PlayerEvent EventWait() {
    std::unique_lock<std::mutex> lock(gEventMutex);
    gEventCondition.wait(lock, [] { return !gEvents.empty(); });
    PlayerEvent e = gEvents.front();
    gEvents.pop_front();
    return e;
}

void VideoFrameThread(VideoPlayerState& s);

// The format may hold one %s at most, filled with the value or with nothing when it is null. Text
// beyond 1023 characters is cut off.
void ErrorBox(const char* format, const char* value = nullptr) {
    char text[1024];
    std::snprintf(text, sizeof text, format, value ? value : "");
    MessageBoxA(nullptr, text, "SDL - Error", MB_OK);
}

// Runs on SDL's timer thread, so it touches neither the window nor the playback state and just
// posts an event. The pointer argument is not an address: it carries the playback's number as its
// value.
uint32_t RefreshTimer(uint32_t, void* playback) {
    EventPush(kEventRefresh, reinterpret_cast<uintptr_t>(playback));
    return 0; // one-shot: every refresh arms the next
}

void RefreshAdd(int milliseconds) {
    SDL_AddTimer(static_cast<uint32_t>(milliseconds), RefreshTimer,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(gPlayback.load())));
}

// Keys and the window's close, from whichever thread pumps SDL's events.
int EventWatch(void*, SDL_Event* e) {
    if (e->type == SDL_KEYDOWN || e->type == SDL_KEYUP) {
        // Keys without a place in the SDL 1.2 numbering come back negative and are ignored, which
        // keeps the index inside the array.
        const int key = VideoSdl12Key(e->key.keysym.sym);
        if (key >= 0) gVideoKeysDown[key] = e->type == SDL_KEYDOWN ? 1 : 0;
    } else if ((e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE &&
                e->window.windowID == gPlayerWindowId) ||
               e->type == SDL_QUIT) {
        EventPush(kEventQuit, gPlayback);
    }
    // SDL ignores what an event watch returns, so the event stays in its queue for the engine's
    // message pump.
    return 1;
}

// Two bytes a sample: stereo at 48000 Hz gives 192000 bytes a second. It is 0 until StreamOpen has
// filled in the channels and the rate, which is why AudioClockOf tests it before dividing.
double AudioByteRate(const VideoPlayerState& s) {
    return 2.0 * s.audioChannels * s.audioRate;
}

// audioClock is the time at the end of the decoded buffer, so the part not yet handed to SDL is
// taken off. With the clock at 10.0 s and 19200 bytes left at 192000 bytes a second, the result is
// 9.9 s.
double AudioClockOf(const VideoPlayerState& s) {
    double clock = s.audioClock;
    const double rate = AudioByteRate(s);
    if (rate > 0.0) clock -= double(s.audioBufferSize - s.audioBufferIndex) / rate;
    return clock;
}

// The sound: the next decoded frame, resampled to interleaved 16-bit at the device's layout and at
// most the buffer's size (what does not fit stays in the resampler for the next call).
int AudioDecode(VideoPlayerState& s) {
    const int frameBytes = 2 * s.audioChannels;
    // In sample frames, the unit swr_convert counts in. The division needs a channel count above
    // 0; StreamOpen sets it before it starts the device, and opens no device for 0 channels.
    const int capacity = kAudioBufferSize / frameBytes;
    for (;;) {
        if (s.quit) return -1;
        // What the resampler holds back comes first.
        if (swr_get_out_samples(s.resampler, 0) > 0) {
            uint8_t* out[1] = {s.audioBuffer};
            const int n = swr_convert(s.resampler, out, capacity, nullptr, 0);
            // swr_get_out_samples gives an upper bound, so the resampler may still return nothing
            // here. The loop then goes on to the decoder instead of returning an empty buffer.
            if (n > 0) {
                s.audioClock = s.audioClock + double(n) / s.audioRate;
                return n * frameBytes;
            }
        }
        // One packet can hold several frames. audioPacket stays set between calls so that the next
        // call asks the decoder for another frame before it takes a new packet.
        if (s.audioPacket && avcodec_receive_frame(s.audioCodec, s.audioFrame) >= 0) {
            uint8_t* out[1] = {s.audioBuffer};
            const int n = swr_convert(s.resampler, out, capacity,
                                      const_cast<const uint8_t**>(s.audioFrame->extended_data),
                                      s.audioFrame->nb_samples);
            av_frame_unref(s.audioFrame);
            if (n > 0) {
                // The clock moves on by what was put out, not by what was decoded: 1024 frames at
                // 48000 Hz add about 0.021 s. Samples held back in the resampler are counted when
                // they come out.
                s.audioClock = s.audioClock + double(n) / s.audioRate;
                return n * frameBytes;
            }
            // The resampler kept all of this frame's samples and gave none yet, so the next frame
            // is needed.
            continue;
        }
        av_packet_free(&s.audioPacket);
        AVPacket* next = nullptr;
        if (PacketQueueGet(s.audioQueue, &next, s.quit) < 0) return -1;
        // A null packet is the marker that DecodeThread queues after a seek. The flush drops what
        // the decoder still holds from the old position, so it does not sound after the jump.
        if (!next) {
            avcodec_flush_buffers(s.audioCodec);
            continue;
        }
        // The packet's own time replaces the running sum, which follows seeks and stops rounding
        // errors from adding up. A packet without a time leaves the sum to carry on.
        if (next->pts != AV_NOPTS_VALUE) s.audioClock = double(next->pts) * av_q2d(s.audioStream->time_base);
        if (avcodec_send_packet(s.audioCodec, next) < 0) {
            av_packet_free(&next);
            continue;
        }
        s.audioPacket = next;
    }
}

// SDL asks for a fixed number of bytes while decoded frames have sizes of their own, so the buffer
// carries the rest over. A stereo frame of 1152 samples is 4608 bytes; a request for 4096 leaves
// 512 for the next callback.
void AudioCallback(void* userdata, uint8_t* stream, int length) {
    auto& s = *static_cast<VideoPlayerState*>(userdata);
    while (length > 0) {
        if (s.audioBufferIndex >= s.audioBufferSize) {
            const int n = AudioDecode(s);
            // The playback is ending. SDL still expects the whole request filled, so 1024 bytes of
            // silence go in as often as needed; zero is silence in signed 16-bit sound.
            if (n < 0) {
                std::memset(s.audioBuffer, 0, 1024);
                s.audioBufferSize = 1024;
            } else {
                s.audioBufferSize = static_cast<uint32_t>(n);
            }
            s.audioBufferIndex = 0;
        }
        const int n = std::min<int>(length, static_cast<int>(s.audioBufferSize - s.audioBufferIndex));
        std::memcpy(stream, s.audioBuffer + s.audioBufferIndex, n);
        stream += n;
        length -= n;
        s.audioBufferIndex += n;
    }
}

// Opens one stream's decoder (and for sound the device); -1 on failure.
int StreamOpen(VideoPlayerState& s, int index) {
    // VideoStreamFirst gives -1 for a stream that is not there. On a failure further down, what
    // was already opened stays in the state, and Teardown frees it.
    if (index < 0 || index >= static_cast<int>(s.formatContext->nb_streams)) return -1;
    AVStream* stream = s.formatContext->streams[index];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
        SDL_AudioSpec wanted{}, got{};
        wanted.freq = stream->codecpar->sample_rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = static_cast<uint8_t>(stream->codecpar->ch_layout.nb_channels);
        wanted.silence = 0;
        wanted.samples = 1024;
        wanted.callback = AudioCallback;
        wanted.userdata = &s;
        // With no changes allowed (the last argument), SDL converts to the hardware's format
        // itself. The callback therefore delivers exactly the wanted format, and the resampler
        // below is set up from it.
        s.audioDevice =
            wanted.freq > 0 && wanted.channels > 0 ? SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0) : 0;
        if (!s.audioDevice) {
            std::fprintf(stderr, "SDL_OpenAudio: %s\n", SDL_GetError());
            return -1;
        }
        s.audioCodec = VideoDecoderOpen(stream);
        AVChannelLayout out{};
        av_channel_layout_default(&out, wanted.channels);
        if (s.audioCodec &&
            swr_alloc_set_opts2(&s.resampler, &out, AV_SAMPLE_FMT_S16, wanted.freq, &s.audioCodec->ch_layout,
                                s.audioCodec->sample_fmt, s.audioCodec->sample_rate, 0, nullptr) < 0)
            swr_free(&s.resampler);
        if (!s.audioCodec || !s.resampler || swr_init(s.resampler) < 0) {
            std::fprintf(stderr, "Unsupported codec!\n");
            return -1;
        }
        s.audioFrame = av_frame_alloc();
        s.audioChannels = wanted.channels;
        s.audioRate = wanted.freq;
        s.audioStreamIndex = index;
        s.audioStream = stream;
        s.audioBufferSize = s.audioBufferIndex = 0;
        // SDL opens a device paused, so the callback first runs after this call. It has to come
        // last: the callback uses the decoder, resampler, frame, channel count and rate set above.
        SDL_PauseAudioDevice(s.audioDevice, 0);
        return 0;
    }
    s.videoCodec = VideoDecoderOpen(stream);
    if (!s.videoCodec || s.videoCodec->width <= 0 || s.videoCodec->height <= 0) {
        std::fprintf(stderr, "Unsupported codec!\n");
        return -1;
    }
    s.videoStreamIndex = index;
    s.videoStream = stream;
    // The schedule of pictures starts from now, and the first delay is taken as 0.04 s, 25
    // pictures a second, until there are two picture times to compare.
    s.frameTimer = double(av_gettime()) / 1000000.0;
    s.frameLastDelay = 0.04;
    // The size stays the same and only the pixel format changes, to the three separate planes that
    // the slot and its texture use.
    s.scaler =
        sws_getContext(s.videoCodec->width, s.videoCodec->height, s.videoCodec->pix_fmt, s.videoCodec->width,
                       s.videoCodec->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Started last, because the thread uses the decoder, stream and scaler at once.
    s.videoThread = std::thread(VideoFrameThread, std::ref(s));
    return 0;
}

// Sleeps up to ms milliseconds, less when the playback ends or (with stops) a stop is asked for.
void PlayerSleep(VideoPlayerState& s, int ms, bool stops) {
    // Short steps let a stop or the teardown end the wait within about 10 ms. A wait of 4500 ms is
    // 450 such sleeps.
    for (int t = 0; t < ms && !s.quit && !(stops && s.stopRequest); t += 10)
        SDL_Delay(10);
}

// FFmpeg calls this during blocking input, and a non-zero answer makes it give up. Without it,
// Teardown's join could hang on a slow read.
int DecodeInterrupt(void* state) {
    return static_cast<VideoPlayerState*>(state)->quit.load() ? 1 : 0;
}

// Opens the file and its two streams, then moves packets into the queues until the end, a stop or
// quit. Every way out, a failed open included, reaches the quit event at the bottom, so Run learns
// that the playback is over.
void DecodeThread(VideoPlayerState& s) {
    const AVIOInterruptCB interrupt{DecodeInterrupt, &s};
    if (VideoIoOpen(&s.ioContext, s.filename, &interrupt) < 0) {
        std::fprintf(stderr, "Unable to open I/O for %s\n", s.filename);
    } else if ((s.formatContext = VideoInputOpen(s.filename, &interrupt)) != nullptr) {
        av_dump_format(s.formatContext, 0, s.filename, 0);
        const int audio = VideoStreamFirst(s.formatContext, AVMEDIA_TYPE_AUDIO);
        const int video = VideoStreamFirst(s.formatContext, AVMEDIA_TYPE_VIDEO);
        if (audio >= 0) StreamOpen(s, audio);
        // The sound is the master clock, so video opens only once sound has. A file with no usable
        // sound stream is not played.
        if (video >= 0 && s.audioStreamIndex >= 0) StreamOpen(s, video);
        if (s.videoStreamIndex < 0 || s.audioStreamIndex < 0) {
            std::fprintf(stderr, "%s: could not open codecs\n", s.filename);
        } else {
            AVPacket* packet = av_packet_alloc();
            while (packet && !s.quit) {
                if (s.seekRequest) {
                    const int index = s.videoStreamIndex >= 0 ? s.videoStreamIndex : s.audioStreamIndex;
                    // The position is in microseconds and the seek wants the stream's own units:
                    // 2500000 in a stream with a time base of 1/90000 becomes 225000.
                    const int64_t target = av_rescale_q(s.seekPosition, AVRational{1, 1000000},
                                                        s.formatContext->streams[index]->time_base);
                    if (av_seek_frame(s.formatContext, index, target, s.seekFlags) < 0) {
                        std::fprintf(stderr, "%s: error while seeking\n", s.formatContext->url);
                    } else {
                        // For each queue the old packets go first and the null marker follows, so
                        // the marker is ahead of everything read from the new position. The
                        // decoding threads flush their decoders when they reach it.
                        PacketQueueFlush(s.audioQueue);
                        PacketQueuePut(s.audioQueue, nullptr);
                        PacketQueueFlush(s.videoQueue);
                        PacketQueuePut(s.videoQueue, nullptr);
                    }
                    // Cleared after a failed seek too, otherwise iVideoSeekPositionSet would turn
                    // down every later request.
                    s.seekRequest = false;
                }
                // Tested after the seek, so a seek is served even while the queues are full; the
                // flush then makes room for reading to go on.
                if (s.audioQueue.byteSize > kAudioQueueLimit || s.videoQueue.byteSize > kVideoQueueLimit) {
                    SDL_Delay(10);
                    continue;
                }
                const int r = av_read_frame(s.formatContext, packet);
                if (r == AVERROR_EOF) {
                    gVideoEnded = true;
                    PlayerSleep(s, kEndedWaitMs, true); // what is queued plays out meanwhile
                    break;
                }
                if (r < 0) {
                    // After an input error the thread stays here until a stop or quit, instead of
                    // ending the playback by itself. Other read errors are tried again after 100
                    // ms.
                    if (s.formatContext->pb && s.formatContext->pb->error) {
                        PlayerSleep(s, INT32_MAX, true);
                        break;
                    }
                    SDL_Delay(100);
                    continue;
                }
                if (packet->stream_index == s.videoStreamIndex)
                    PacketQueuePut(s.videoQueue, packet);
                else if (packet->stream_index == s.audioStreamIndex)
                    PacketQueuePut(s.audioQueue, packet);
                av_packet_unref(packet);
                if (s.stopRequest) break;
            }
            av_packet_free(&packet);
        }
    }
    EventPush(kEventQuit, gPlayback);
    SDL_TLSCleanup();
}

double ClockSync(VideoPlayerState& s, const AVFrame* frame, double pts) {
    if (pts != 0.0)
        s.videoClock = pts;
    else
        pts = s.videoClock;
    AVRational rate = s.videoStream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = s.videoStream->r_frame_rate;
    double delay = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0.04;
    // Each repeat adds half a picture's time: 0.04 s becomes 0.06 s with repeat_pict at 1.
    delay += frame->repeat_pict * (delay * 0.5);
    s.videoClock += delay;
    return pts;
}

// Runs on the video thread and blocks until the slot is empty, which holds decoding to the pace of
// the display. Returns -1 only when the playback is quitting.
int PictureQueue(VideoPlayerState& s, const AVFrame* frame, double pts) {
    std::unique_lock<std::mutex> lock(s.pictureMutex);
    s.pictureCondition.wait(lock, [&s] { return s.pictureCount < 1 || s.quit; });
    if (s.quit) return -1;
    VideoPictureSlot& slot = s.picture;
    if (!slot.overlay || slot.width != s.videoCodec->width || slot.height != s.videoCodec->height) {
        slot.allocated = false;
        // The texture belongs to the renderer's thread, so the player thread is asked to make it.
        // The wait below gives up the mutex, which PictureAllocate needs.
        EventPush(kEventAllocate, gPlayback);
        s.pictureCondition.wait(lock, [&s] { return s.picture.allocated || s.quit; });
        if (s.quit) return -1;
    }
    // If the texture could not be made the picture is dropped and the count stays 0. The next
    // picture asks for a texture again.
    if (slot.overlay) {
        // The colour planes have half the size, rounded up so that odd sizes keep their last
        // column and row: 5 by 3 gives 3 by 2. PictureAllocate and Display use the same rounding
        // and must stay in step with it.
        const int w = slot.width, h = slot.height, cw = (w + 1) / 2, ch = (h + 1) / 2;
        uint8_t* planes[4] = {slot.planes.data(), slot.planes.data() + size_t(w) * h,
                              slot.planes.data() + size_t(w) * h + size_t(cw) * ch, nullptr};
        const int pitches[4] = {w, cw, cw, 0};
        sws_scale(s.scaler, frame->data, frame->linesize, 0, s.videoCodec->height, planes, pitches);
        slot.pts = pts;
        s.pictureCount = 1;
    }
    return 0;
}

void PictureAllocate(VideoPlayerState& s) {
    std::lock_guard<std::mutex> lock(s.pictureMutex);
    VideoPictureSlot& slot = s.picture;
    if (slot.overlay) SDL_DestroyTexture(slot.overlay);
    const int w = s.videoCodec->width, h = s.videoCodec->height;
    slot.overlay =
        s.renderer ? SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_YV12, SDL_TEXTUREACCESS_STREAMING, w, h)
                   : nullptr;
    // One full plane and two quarter-size ones: 5 by 3 needs 15 + 2 * 6 = 27 bytes.
    slot.planes.assign(size_t(w) * h + 2 * size_t((w + 1) / 2) * ((h + 1) / 2), 0);
    slot.width = w;
    slot.height = h;
    slot.shown = false;
    // Set even when there is no texture, because the video thread waits for this flag and would
    // otherwise stay blocked until the playback ends.
    slot.allocated = true;
    s.pictureCondition.notify_all();
}

// The screen: black, the picture last shown in its rectangle, the message line.
void Present(VideoPlayerState& s) {
    if (!s.renderer) return;
    // Everything is drawn anew each time, since SDL does not promise that the back buffer keeps
    // its contents after a present.
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    const VideoPictureSlot& slot = s.picture;
    // False until Display has filled the texture, so a newly made one is not drawn with undefined
    // contents.
    if (slot.shown) {
        const AVRational sar = s.videoCodec->sample_aspect_ratio;
        const VideoDisplayRectangle r = VideoDisplayRect(s.width, s.height, gVideoTextBandHeight, slot.width,
                                                         slot.height, sar.num, sar.den);
        const SDL_Rect rect{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(s.renderer, slot.overlay, nullptr, &rect);
    }
    if (s.message) SDL_RenderCopy(s.renderer, s.message, nullptr, &s.messageRect);
    SDL_RenderPresent(s.renderer);
}

// The picture waiting in the slot into its texture (the video thread leaves it alone meanwhile).
void Display(VideoPlayerState& s) {
    VideoPictureSlot& slot = s.picture;
    if (!slot.overlay) return;
    const int w = slot.width, h = slot.height, cw = (w + 1) / 2, ch = (h + 1) / 2;
    const uint8_t* y = slot.planes.data();
    // The call takes U before V whatever order the texture stores them in, which matches the
    // layout that PictureQueue writes.
    SDL_UpdateYUVTexture(slot.overlay, nullptr, y, w, y + size_t(w) * h, cw,
                         y + size_t(w) * h + size_t(cw) * ch, cw);
    slot.shown = true;
    Present(s);
}

// Each way through arms exactly one timer. With none, the chain of refresh events would break and
// the picture freeze; with two, the events would multiply.
void Refresh(VideoPlayerState& s) {
    if (!s.videoStream) {
        RefreshAdd(100);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s.pictureMutex);
        // The video thread has nothing ready yet, so look again after a millisecond.
        if (s.pictureCount == 0) {
            RefreshAdd(1);
            return;
        }
    }
    const double delay = VideoRefreshDelay(s.picture.pts, AudioClockOf(s), s.frameLastPts, s.frameLastDelay);
    s.frameTimer += delay;
    // The wait runs to the due time, not for the length of the delay, so lateness does not add up.
    // A picture due in 35 ms waits 35 ms; one already 200 ms late waits the least, 10 ms, and
    // playback catches up.
    const double wait = std::max(0.010, s.frameTimer - double(av_gettime()) / 1000000.0);
    RefreshAdd(static_cast<int>(wait * 1000.0 + 0.5));
    Display(s);
    std::lock_guard<std::mutex> lock(s.pictureMutex);
    // Emptied only after Display has copied the planes. This is what lets the video thread write
    // over them.
    s.pictureCount = 0;
    s.pictureCondition.notify_all();
}

// Called before every wait in Run, so new text shows up at the next event. Once the file has been
// read to its end, the old message is removed and no new one is made.
void MessageLine(VideoPlayerState& s) {
    if (!gVideoMessageEnabled || gVideoEventCount <= 10 || !s.font || !s.renderer) return;
    int w = 0, h = 0;
    if (s.message) SDL_DestroyTexture(s.message);
    s.message = nullptr;
    if (!gVideoEnded) {
        std::string text;
        SDL_Color colour;
        {
            std::lock_guard<std::mutex> lock(gVideoMessageMutex);
            // Copied under the lock, so that iVideoTextMessageSet never waits for the text to be
            // drawn.
            text = gVideoMessageText;
            colour = gVideoMessageColour;
        }
        SDL_Surface* surface = text.empty() ? nullptr : TTF_RenderText_Solid(s.font, text.c_str(), colour);
        if (surface) {
            TTF_SizeText(s.font, text.c_str(), &w, &h);
            // Centred on the bottom edge: a text of 300 by 30 on a 1920 by 1080 screen goes to
            // 810, 1050.
            s.messageRect = {s.width / 2 - w / 2, s.height - h, w, h};
            gVideoTextBandHeight = h;
            s.message = SDL_CreateTextureFromSurface(s.renderer, surface);
            SDL_FreeSurface(surface);
        }
    }
    Present(s);
}

void Teardown(VideoPlayerState& s) {
    // Every wait gives up on quit; the threads are joined before anything they use is freed.
    s.quit = true;
    PacketQueueWake(s.audioQueue);
    PacketQueueWake(s.videoQueue);
    {
        // quit is set without this mutex. Taking it before the notify makes sure that the video
        // thread is not between testing quit and falling asleep, where it would miss the wake-up.
        std::lock_guard<std::mutex> lock(s.pictureMutex);
        s.pictureCondition.notify_all();
    }
    // The decode thread starts the video thread, so it is joined first; after that videoThread can
    // no longer change.
    if (s.decodeThread.joinable()) s.decodeThread.join();
    if (s.videoThread.joinable()) s.videoThread.join();
    if (s.audioDevice) SDL_CloseAudioDevice(s.audioDevice); // the callback has returned
    gPlayback.fetch_add(1);                                 // timers still armed now change nothing
    avcodec_free_context(&s.videoCodec);
    avcodec_free_context(&s.audioCodec);
    av_packet_free(&s.audioPacket);
    av_frame_free(&s.audioFrame);
    swr_free(&s.resampler);
    PacketQueueFlush(s.audioQueue);
    PacketQueueFlush(s.videoQueue);
    // Textures go before the renderer that made them, and the renderer before its window.
    if (s.picture.overlay) SDL_DestroyTexture(s.picture.overlay);
    if (s.message) SDL_DestroyTexture(s.message);
    avio_closep(&s.ioContext);
    sws_freeContext(s.scaler);
    avformat_close_input(&s.formatContext);
    if (s.font) TTF_CloseFont(s.font);
    if (s.ttfStarted) TTF_Quit();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    gPlayerWindowId = 0;
    if (s.window) SDL_DestroyWindow(s.window);
    SDL_DelEventWatch(EventWatch, nullptr);
    if (s.sdlStarted) SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_AUDIO);
    if (s.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Comes after the input is closed, because Windows does not normally delete a file that is
    // still open.
    if (gVideoFromZip && gVideoDeleteAfter) {
        std::remove(win32::NativePath(gVideoPath.c_str()).c_str());
        gVideoFromZip = gVideoDeleteAfter = false;
    }
    // The engine window back, full screen again when it was.
    if (gVideoWasFullScreen && gDXGISwapChain) gDXGISwapChain->SetFullscreenState(TRUE, nullptr);
    if (gWindow) {
        ShowWindow(gWindow, SW_SHOW);
        if (gVideoWasFullScreen ||
            (gDisplaySettings.WindowedStyle >= 0 && gDisplaySettings.WindowedStyle <= 2))
            SetWindowPos(gWindow, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    gVideoWasFullScreen = false;
    // The cursor comes back as it was: both hides of the start are undone.
    ShowCursor(TRUE);
    ShowCursor(TRUE);
    gVideoKeyState = nullptr;
}

// The body of the player thread, which makes the window, handles its events and destroys it. A
// failed start still enters the event loop, with a quit event waiting, so Teardown always restores
// the engine's window and cursor.
void Run(const std::string& path) {
    ShowCursor(FALSE);
    auto* s = new VideoPlayerState;
    s->width = iDesktopWidth();
    s->height = iDesktopHeight();
    // Leave the engine's full screen and hide its window.
    if (gDXGISwapChain) {
        BOOL fullscreen = FALSE;
        gDXGISwapChain->GetFullscreenState(&fullscreen, nullptr);
        gVideoWasFullScreen = fullscreen != FALSE;
        gDXGISwapChain->SetFullscreenState(FALSE, nullptr);
    }
    if (gWindow) ShowWindow(gWindow, SW_HIDE);
    gVideoEventCount = 0;
    for (auto& k : gVideoKeysDown)
        k = 0;

    if (win32::IsHeadless()) {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    s->sdlStarted = SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_AUDIO) == 0;
    if (!s->sdlStarted) ErrorBox("Could not initialize SDL - %s\n", SDL_GetError());
    s->videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!s->videoStarted) ErrorBox("Could not initialize SDL - %s\n", SDL_GetError());
    ShowCursor(FALSE);
    const std::string caption = std::string(gWindowTitle) + " - VideoPlayer";
    if (s->videoStarted)
        s->window = SDL_CreateWindow(caption.c_str(), 0, 0, s->width, s->height,
                                     SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
    // The software renderer draws into the window's own framebuffer, not one that SDL would back
    // with a GL renderer (loading and unloading the GL driver at every playback).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (s->window) s->renderer = SDL_CreateRenderer(s->window, -1, SDL_RENDERER_SOFTWARE);
    SDL_AddEventWatch(EventWatch, nullptr);
    if (!s->renderer) {
        // Nothing to show on: the playback ends through the teardown.
        ErrorBox("SDL: could not set video mode - exiting\n");
        EventPush(kEventQuit, gPlayback);
    } else {
        // Lets EventWatch tell this window's close from that of another window.
        gPlayerWindowId = SDL_GetWindowID(s->window);
        SDL_SetWindowPosition(s->window, 0, 0);
        if (gVideoMessageEnabled) {
            s->ttfStarted = TTF_Init() == 0;
            if (!s->ttfStarted) ErrorBox("TTF_Init() Failed: - %s\n", TTF_GetError());
            s->font = s->ttfStarted
                          ? TTF_OpenFont(win32::NativePath(gVideoFontPath.c_str()).c_str(), gVideoFontSize)
                          : nullptr;
            int w = 0, h = 0;
            if (s->font && TTF_SizeText(s->font, "Video Player Start", &w, &h) == 0) gVideoTextBandHeight = h;
        } else {
            gVideoTextBandHeight = 0;
        }
        Present(*s);
        std::snprintf(s->filename, sizeof s->filename, "%s", path.c_str());
        {
            // Published once the size and file name are set. From here on iVideoStop and the seek
            // functions can reach the playback; before this they do nothing.
            std::lock_guard<std::mutex> lock(gVideoStateMutex);
            gVideoCurrentState = s;
        }
        RefreshAdd(40);
        try {
            s->decodeThread = std::thread(DecodeThread, std::ref(*s));
        } catch (...) {
            EventPush(kEventQuit, gPlayback); // no decode thread: the playback ends at once
        }
    }
    for (;;) {
        MessageLine(*s);
        const PlayerEvent e = EventWait();
        // A leftover of an earlier playback, such as a timer that fired late.
        if (e.playback != gPlayback) continue;
        if (e.type == kEventQuit) break;
        if (e.type == kEventAllocate) PictureAllocate(*s);
        if (e.type == kEventRefresh) Refresh(*s);
        if (gVideoEventCount <= 10) ++gVideoEventCount;
        for (int k = 0; k < kVideoSdl12KeyCount; ++k)
            gVideoKeyStateCopy[k] = gVideoKeysDown[k].load();
        gVideoKeyState = gVideoKeyStateCopy.data();
    }
    Teardown(*s);
    {
        // The pointer is cleared under the lock that the public functions hold while they use it,
        // so none of them can still be using the state when it is deleted.
        std::lock_guard<std::mutex> lock(gVideoStateMutex);
        gVideoCurrentState = nullptr;
        gVideoPlayerRun = false;
        gVideoPlayerActive = false;
    }
    delete s;
}

void VideoFrameThread(VideoPlayerState& s) {
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = nullptr;
    while (frame && PacketQueueGet(s.videoQueue, &packet, s.quit) > 0) {
        // The marker of a seek: the decoder forgets the old position's reference pictures before
        // packets from the new one arrive.
        if (!packet) {
            avcodec_flush_buffers(s.videoCodec);
            continue;
        }
        const int sent = avcodec_send_packet(s.videoCodec, packet);
        // The decoder holds its own reference to the data it needs, so the packet can go before
        // its pictures are fetched.
        av_packet_free(&packet);
        bool ended = false;
        while (sent >= 0 && !ended && avcodec_receive_frame(s.videoCodec, frame) >= 0) {
            // The packet's dts, else the picture's own time, else the clock's guess.
            int64_t stamp = frame->pkt_dts != AV_NOPTS_VALUE ? frame->pkt_dts : frame->best_effort_timestamp;
            // In seconds: a stamp of 180000 with a time base of 1/90000 is 2.0. The 0.0 for a
            // missing stamp makes ClockSync use its own clock.
            double pts = stamp != AV_NOPTS_VALUE ? double(stamp) * av_q2d(s.videoStream->time_base) : 0.0;
            pts = ClockSync(s, frame, pts);
            ended = PictureQueue(s, frame, pts) < 0;
            av_frame_unref(frame);
        }
        if (ended) break;
    }
    av_frame_free(&frame);
}

void PlayerStart(const std::string& path, bool fromZip, bool deleteAfter) {
    // Assigning to a std::thread that is still joinable ends the program, and a thread that has
    // finished stays joinable until it is joined.
    if (gVideoPlayerThread.joinable()) gVideoPlayerThread.join(); // the last playback's thread, ended
    gVideoPath = path;
    gVideoEnded = false;
    gVideoEventCount = 0;
    gVideoFromZip = fromZip;
    gVideoDeleteAfter = deleteAfter;
    gVideoPlayerRun = true;
    // Set before the thread starts, so that a second play request is turned away at once, not only
    // when the window is up.
    gVideoPlayerActive = true;
    gVideoPlayerThread = std::thread([path] {
        Run(path);
        SDL_TLSCleanup(); // SDL's error text of a thread it did not make
    });
}

} // namespace

void VideoPlayerStopRequest() {
    if (gVideoPlayerActive) EventPush(kEventQuit, gPlayback);
}

void VideoPlayerShutdown() {
    VideoPlayerStopRequest();
    // Waits for the whole teardown. A playback that ended by itself needs the join too, as
    // destroying a joinable std::thread ends the program.
    if (gVideoPlayerThread.joinable()) gVideoPlayerThread.join();
}

void iVideoPlay(char* path) {
    if (gVideoPlayerActive || !path || !iFileExists(path)) return;
    if (gVideoPlayerRun) return;
    PlayerStart(path, false, false);
}

void iVideoPlayFromZip(char* archive, char* item, char* extension, char* password, bool deleteAfter) {
    if (gVideoPlayerActive || !archive || !iFileExists(archive) || gVideoPlayerRun) return;
    char extracted[1024] = {};
    ZipItemExtract(password, item, extracted, archive, extension);
    // This is how a failed extraction is noticed: there is no file to play.
    if (!iFileExists(extracted)) return;
    PlayerStart(extracted, true, deleteAfter);
}

void iVideoStop() {
    std::lock_guard<std::mutex> lock(gVideoStateMutex);
    // Takes the long way round: the decode thread sees the request, leaves its loop and posts the
    // quit event, and the player thread then tears the playback down.
    if (gVideoPlayerActive && gVideoCurrentState) gVideoCurrentState->stopRequest = true;
}

bool iVideoIsPlaying() {
    return gVideoPlayerActive;
}

void iVideoSeekPositionSet(double seconds) {
    std::lock_guard<std::mutex> lock(gVideoStateMutex);
    VideoPlayerState* s = gVideoCurrentState;
    // One seek at a time: a request made while another is pending is dropped, not queued.
    if (!gVideoPlayerActive || !s || s->quit || s->seekRequest) return;
    const VideoSeekTarget t = VideoSeekTargetOf(seconds);
    s->seekPosition = t.position;
    s->seekFlags = t.flags;
    // Set last, because the decode thread reads the position and flags as soon as it sees this.
    s->seekRequest = true;
}

float iVideoSeekPosition() {
    std::lock_guard<std::mutex> lock(gVideoStateMutex);
    VideoPlayerState* s = gVideoCurrentState;
    if (!gVideoPlayerActive || gVideoEventCount < 10 || !s || s->quit) return 0.0f;
    // The position of the sound in seconds, not that of the picture on the screen.
    return static_cast<float>(AudioClockOf(*s));
}

void iVideoTextMessageCreate(char* fontPath, int size) {
    // Refused during a playback, because Run reads the font's path and size without a lock.
    if (gVideoPlayerActive || !fontPath || !iFileExists(fontPath)) return;
    gVideoFontPath = fontPath;
    gVideoFontSize = size;
}

void iVideoTextMessageEnable(bool enable) {
    if (!gVideoPlayerActive) gVideoMessageEnabled = enable;
}

void iVideoTextMessageSet(char* text, int r, int g, int b) {
    if (!gVideoPlayerActive || !text) return;
    std::lock_guard<std::mutex> lock(gVideoMessageMutex);
    gVideoMessageText = text;
    // Only the low 8 bits of each component are kept, so 300 becomes 44; values are expected from
    // 0 to 255.
    gVideoMessageColour =
        SDL_Color{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
}

bool iVideoSDLKeyClick(int key) {
    // Read once into a local, since Teardown may set the pointer to null between the test and the
    // use. The array it points to is static and outlives the playback.
    std::atomic<uint8_t>* state = gVideoKeyState;
    return state && key >= 0 && key < kVideoSdl12KeyCount && state[key] != 0;
}
