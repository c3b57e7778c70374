// A video texture's decoder against pictures too large for any texture: refused at the file's
// opening, before its picture buffers exist.
#include "audio/video_decode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VideoDecode, PicturesLargerThanTheLargestTextureAreRefused) {
    const struct {
        int width, height;
        bool fits;
    } cases[] = {
        {16, 16, true},      {7680, 4320, true},  {16384, 2048, true}, // 8K UHD; 128 MiB exactly
        {16384, 2049, false}, {16000, 16000, false}, {16385, 1, false}, {1, 16385, false},
        {0, 16, false},      {16, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VideoPictureSizeFits(c.width, c.height), c.fits) << c.width << " x " << c.height;
}

TEST(VideoDecode, AFileAnnouncingHugePicturesOpensNoPipeline) {
    const std::string fuzz = std::string(KE2_SOURCE_DIR) + "/fuzz/";
    std::unique_ptr<VideoDecodePipeline> sane = VideoDecodeOpen((fuzz + "seeds/video/flv1_16x16_3frames.flv").c_str(), false);
    ASSERT_NE(sane, nullptr);
    EXPECT_EQ(sane->width, 16);
    VideoDecodeClose(sane);
    std::unique_ptr<VideoDecodePipeline> huge =
        VideoDecodeOpen((fuzz + "corpus/video/flv1_announcing_16000x16000.flv").c_str(), false);
    EXPECT_EQ(huge, nullptr);
}

} // namespace
