// The video player's rules that need no window: rounding, the display rectangle, refresh timing,
// seek targets, SDL 1.2's key numbers and the packet queues.
#include "audio/video_player.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <SDL2/SDL_keycode.h>

#include <cmath>

int RoundHalfEven(double v) {
    const double up = v + 0.5;
    if (up != std::floor(up)) return static_cast<int>(std::floor(up));
    const double c = std::ceil(v);
    return static_cast<int>(std::fmod(c, 2.0) == 0.0 ? c : std::floor(v));
}

VideoDisplayRectangle VideoDisplayRect(int screenWidth, int screenHeight, int bandHeight, int codecWidth,
                                       int codecHeight, int aspectNum, int aspectDen) {
    float aspect = 0.0f;
    if (aspectNum != 0 && aspectDen != 0)
        aspect = float(aspectNum) / float(aspectDen) * float(codecWidth) / float(codecHeight);
    if (aspect <= 0.0f) aspect = float(codecWidth) / float(codecHeight);
    VideoDisplayRectangle r;
    r.h = screenHeight - 2 * bandHeight;
    // Bit 1 cleared, as the overlay wants (AND with -3).
    r.w = RoundHalfEven(double(float(r.h) * aspect)) & -3;
    // Too wide for the screen, so the width rules instead: 1920x1080 on 1024x768 with no band
    // first gives 1365x768, then 1024x576 at x 0, y 96.
    if (r.w > screenWidth) {
        r.w = screenWidth;
        r.h = RoundHalfEven(double(float(r.w) / aspect)) & -3;
    }
    r.x = (screenWidth - r.w) / 2;
    r.y = (screenHeight - r.h) / 2;
    return r;
}

double VideoRefreshDelay(double pts, double masterClock, double& frameLastPts, double& frameLastDelay) {
    double delay = pts - frameLastPts;
    if (delay <= 0.0 || delay >= 1.0) delay = frameLastDelay;
    // Stored before the clock correction, so a doubled or zeroed delay does not become the
    // fallback for the next picture.
    frameLastDelay = delay;
    frameLastPts = pts;
    const double diff = pts - masterClock;
    // Differences smaller than the delay, or than 0.01 s if that is larger, change nothing. With
    // pts 5.04 after 5.00, a clock at 4.90 doubles 0.04 to 0.08 and one at 5.20 gives 0.
    const double threshold = delay > 0.01 ? delay : 0.01;
    if (std::fabs(diff) < 10.0) {
        if (diff <= -threshold)
            delay = 0.0;
        else if (diff >= threshold)
            delay = 2.0 * delay;
    }
    return delay;
}

VideoSeekTarget VideoSeekTargetOf(double seconds) {
    VideoSeekTarget t;
    t.position = static_cast<int64_t>(seconds * 1000000.0);
    // The cast drops the fraction first, so -0.5 seeks to -500000 without the flag, while -2.5
    // seeks to -2500000 with it.
    t.flags = static_cast<int>(seconds) < 0 ? AVSEEK_FLAG_BACKWARD : 0;
    return t;
}

int VideoSdl12Key(int32_t k) {
    if (k >= 0 && k < 128) return k; // SDL2 keeps ASCII for the keys SDL 1.2 numbered by it
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 257 + (k - SDLK_KP_1);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 282 + (k - SDLK_F1);
    // A separate range because SDL2's F13 does not follow F12, though the results do: 293, then
    // 294.
    if (k >= SDLK_F13 && k <= SDLK_F15) return 294 + (k - SDLK_F13);
    switch (k) {
    case SDLK_CLEAR:
        return 12;
    case SDLK_PAUSE:
        return 19;
    case SDLK_KP_0:
        return 256;
    case SDLK_KP_PERIOD:
        return 266;
    case SDLK_KP_DIVIDE:
        return 267;
    case SDLK_KP_MULTIPLY:
        return 268;
    case SDLK_KP_MINUS:
        return 269;
    case SDLK_KP_PLUS:
        return 270;
    case SDLK_KP_ENTER:
        return 271;
    case SDLK_KP_EQUALS:
        return 272;
    case SDLK_UP:
        return 273;
    case SDLK_DOWN:
        return 274;
    case SDLK_RIGHT:
        return 275;
    case SDLK_LEFT:
        return 276;
    case SDLK_INSERT:
        return 277;
    case SDLK_HOME:
        return 278;
    case SDLK_END:
        return 279;
    case SDLK_PAGEUP:
        return 280;
    case SDLK_PAGEDOWN:
        return 281;
    case SDLK_NUMLOCKCLEAR:
        return 300;
    case SDLK_CAPSLOCK:
        return 301;
    case SDLK_SCROLLLOCK:
        return 302;
    case SDLK_RSHIFT:
        return 303;
    case SDLK_LSHIFT:
        return 304;
    case SDLK_RCTRL:
        return 305;
    case SDLK_LCTRL:
        return 306;
    case SDLK_RALT:
        return 307;
    case SDLK_LALT:
        return 308;
    case SDLK_LGUI:
        return 311;
    case SDLK_RGUI:
        return 312;
    case SDLK_MODE:
        return 313;
    case SDLK_HELP:
        return 315;
    case SDLK_PRINTSCREEN:
        return 316;
    case SDLK_SYSREQ:
        return 317;
    case SDLK_APPLICATION:
    case SDLK_MENU:
        return 319;
    case SDLK_POWER:
        return 320;
    case SDLK_UNDO:
        return 322;
    default:
        return -1;
    }
}

int PacketQueuePut(PacketQueue& q, AVPacket* packet) {
    AVPacket* copy = nullptr;
    if (packet) {
        copy = av_packet_alloc();
        // Leaves before the move, so on failure the caller's packet still has its data.
        if (!copy) return -1;
        av_packet_move_ref(copy, packet);
    }
    std::lock_guard<std::mutex> lock(q.mutex);
    q.packets.push_back(copy);
    ++q.count;
    // A flush entry adds to count but not to byteSize.
    q.byteSize += copy ? copy->size : 0;
    q.condition.notify_one();
    return 0;
}

int PacketQueueGet(PacketQueue& q, AVPacket** packet, const std::atomic<bool>& quit) {
    std::unique_lock<std::mutex> lock(q.mutex);
    for (;;) {
        // Tested before the list, so once quit is set the remaining packets stay queued and
        // *packet is not written.
        if (quit) return -1;
        if (!q.packets.empty()) {
            *packet = q.packets.front();
            q.packets.pop_front();
            --q.count;
            q.byteSize -= *packet ? (*packet)->size : 0;
            return 1;
        }
        q.condition.wait(lock);
    }
}

void PacketQueueFlush(PacketQueue& q) {
    std::lock_guard<std::mutex> lock(q.mutex);
    // Pending flush entries are dropped too; av_packet_free does nothing for their null pointers.
    for (AVPacket*& p : q.packets)
        av_packet_free(&p);
    q.packets.clear();
    q.count = q.byteSize = 0;
}

void PacketQueueWake(PacketQueue& q) {
    // Get holds this lock from its test of quit until it waits, so taking it here keeps the
    // wake-up from falling between the two. quit must be set before the call.
    std::lock_guard<std::mutex> lock(q.mutex);
    q.condition.notify_all();
}
