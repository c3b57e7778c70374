// The full-screen video player's inner rules, for its own module and its tests: the display
// rectangle, the refresh timing, seek requests, the packet queues and SDL 1.2's key numbers.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <atomic>

struct AVPacket;

// floor(v + 0.5), except that a value halfway between two integers goes to the even one.
int RoundHalfEven(double v);

struct VideoDisplayRectangle {
    int x = 0, y = 0, w = 0, h = 0;
};
// Where a picture of the codec's size and sample aspect ratio (num / den, num 0 for none) goes on
// a screen that keeps bandHeight pixels at its top and bottom for the message line.
VideoDisplayRectangle VideoDisplayRect(int screenWidth, int screenHeight, int bandHeight, int codecWidth,
                                       int codecHeight, int aspectNum, int aspectDen);

// The refresh of one picture: the delay since the last one (the last delay again when it is out
// of (0, 1) seconds), then shortened to 0 for a late picture or doubled for an early one against
// the master clock, unless they are 10 seconds or more apart. Updates the last pts and delay.
double VideoRefreshDelay(double pts, double masterClock, double& frameLastPts, double& frameLastDelay);

struct VideoSeekTarget {
    int64_t position = 0; // microseconds
    int flags = 0;        // 1 (seek backwards) for targets whose whole seconds are negative
};
VideoSeekTarget VideoSeekTargetOf(double seconds);

// The SDL 1.2 key number (0 .. 322) of an SDL2 key; -1 for a key SDL 1.2 has no number for.
int VideoSdl12Key(int32_t sdl2Keycode);
constexpr int kVideoSdl12KeyCount = 323;

// A first-in first-out list of packets between the decode thread and a decoder. A flush entry
// (null packet) tells the consumer to flush its decoder.
struct PacketQueue {
    std::deque<AVPacket*> packets;
    std::atomic<int> count{0};
    std::atomic<int> byteSize{0};
    std::mutex mutex;
    std::condition_variable condition;
};
// Takes over the packet's data (the caller's packet is left empty); a null packet queues a flush.
// -1 when the packet cannot be copied.
int PacketQueuePut(PacketQueue& q, AVPacket* packet);
// Blocks until a packet comes (1: *packet is the caller's to free, null for a flush) or quit is set
// (-1). quit is read under the queue's lock.
int PacketQueueGet(PacketQueue& q, AVPacket** packet, const std::atomic<bool>& quit);
void PacketQueueFlush(PacketQueue& q);
// Wakes every wait on the queue (quit was set).
void PacketQueueWake(PacketQueue& q);
