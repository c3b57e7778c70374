// A video texture's decoding, off the frame: a worker thread reads the file a packet at a time
// ahead of the frames and decodes it, queueing one step per packet read; a second thread converts
// each step's picture to RGBA at the texture's size while the next packet decodes. The frame takes
// one converted step when it is due and only uploads.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// What one decoding step found.
struct VideoStep {
    bool packetRead = false; // false: the end of the file or a read error
    int pictures = 0;        // pictures the packet finished
    int picture = -1;        // the last of them, converted: a buffer index, -1 none
    bool pictureHasAlpha = false;
};

// A step in the queue: decoded, then converted by the converter (ready); a step without a picture
// is ready as it is queued.
struct VideoQueuedStep {
    VideoStep step;
    AVFrame* frame = nullptr; // the decoded picture waiting for conversion
    bool ready = false;
};

struct VideoDecodePipeline {
    AVFormatContext* formatContext = nullptr;
    AVCodecContext* codecContext = nullptr;
    int videoStream = -1;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr; // the converter's
    int width = 0, height = 0;
    std::string path;
    bool loop = false;

    // Worker state: read ahead of the steps taken, at most kVideoQueuedSteps.
    std::thread worker, converter;
    std::mutex mutex;
    std::condition_variable decodeWake, convertWake, readyWake; // room in the queue; a picture to
                                                                // convert; a ready step at the front
    std::deque<VideoQueuedStep> steps;
    std::vector<std::vector<uint8_t>> pictures; // RGBA, width * 4 bytes a row
    std::vector<int> freePictures;
    std::atomic<bool> quit{false};
    bool readAny = false;              // this run of the file has read a packet
    bool draining = false;             // the file ended: the decoder gives up what it holds
    std::atomic<bool> finished{false}; // ended without loop: nothing more comes
    bool dead = false;                 // the file could not be opened again for a loop
};

constexpr int kVideoQueuedSteps = 4;
// The largest picture a video texture takes: D3D11's largest texture side, and as RGBA no more
// than the 128 MiB every D3D11 device must accept for one resource (8K UHD fits). A file asking
// for more is refused before its pictures are allocated.
constexpr int kVideoLargestSide = 16384;
constexpr int64_t kVideoLargestPictureBytes = int64_t(128) << 20;
bool VideoPictureSizeFits(int width, int height);

// Opens the file's first video stream, its decoder and the worker; null when the file has no
// decodable video stream or its pictures do not fit.
std::unique_ptr<VideoDecodePipeline> VideoDecodeOpen(const char* path, bool loop);
// The next step when the worker has it ready; false when it has not (the step stays due). A
// step's picture stays valid until VideoDecodePictureReturn.
bool VideoDecodeStepTake(VideoDecodePipeline& p, VideoStep& step);
uint8_t* VideoDecodePicture(VideoDecodePipeline& p, int picture);
void VideoDecodePictureReturn(VideoDecodePipeline& p, int picture);
// Waits until the worker has a step ready or nothing more will come (tests and benchmarks).
void VideoDecodeWaitReady(VideoDecodePipeline& p);
// Ends the worker and frees everything; safe on a null pipeline.
void VideoDecodeClose(std::unique_ptr<VideoDecodePipeline>& p);
