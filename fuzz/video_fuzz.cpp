// Video files through a video texture's decoding: the file opened, then its steps taken (each
// picture converted to RGBA and given back) until it ends or a few dozen steps have run.
#include "audio/video_decode.h"
#include "fuzz_support.h"

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ke2fuzz::WriteInput("input.bin", data, size);
    std::unique_ptr<VideoDecodePipeline> p = VideoDecodeOpen(path.c_str(), false);
    if (!p) return 0;
    for (int i = 0; i < 48 && !(p->finished && p->steps.empty()); ++i) {
        VideoDecodeWaitReady(*p);
        VideoStep step;
        if (!VideoDecodeStepTake(*p, step)) continue;
        if (uint8_t* rgba = VideoDecodePicture(*p, step.picture)) {
            volatile uint8_t first = rgba[0];
            (void)first;
            VideoDecodePictureReturn(*p, step.picture);
        }
    }
    VideoDecodeClose(p);
    return 0;
}
