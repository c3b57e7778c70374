// A video texture drawn on a mesh on the OpenGL back end (llvmpipe, off-screen): the mesh's
// pixels on screen follow the clip's pictures step by step, and hold while the video is paused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../tools/gen_video/clip_colour.h"
#include "audio/video_textures.h"
#include "KestraneEngine2.h"
#include "support/gl_engine.h"
#include "support/test_support.h"
#include "win32/message_box.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

using ke2test::Rgb;

class VideoTextureGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        win32::MessageBoxLogClear();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Video texture GL", kWidth, kHeight));
        iVsyncEnable(false);
        ASSERT_NE(iCameraCreate(0, 0, 1, 1), nullptr); // at (0, 0, -10) looking along +z
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }
    // One frame once the video's next step is decoded, so a due step is always taken; then the
    // back buffer's pixel at (x, y).
    Rgb FrameAndProbe(TEXTURE2DVIDEO* v, int x, int y) {
        Texture2DVideoStepWait(reinterpret_cast<intptr_t>(v));
        ke2test::GlFrame();
        ke2test::ReadBackBufferRgb(pixels_);
        return pixels_[size_t(y) * kWidth + size_t(x)];
    }
    // The camera's chain scales every colour alike: a pixel shows picture k when it is near k's
    // colour times that scale.
    static bool Near(Rgb a, ClipRgb b, double scale) {
        return std::abs(a.r - b.r * scale) <= 10 && std::abs(a.g - b.g * scale) <= 10 &&
               std::abs(a.b - b.b * scale) <= 10;
    }
    std::vector<Rgb> pixels_;
};

TEST_F(VideoTextureGlTest, AMeshShowsTheClipsPicturesAsTheVideoSteps) {
    std::string path = std::string(KE2_TEST_VIDEO_DIR) + "/clip_v_64x48.flv";
    TEXTURE2DVIDEO* video = iTexture2DVideoCreate(path.data());
    ASSERT_NE(video, nullptr);
    // An emissive panel across the middle of the view, showing the video's texture as it is.
    MD5MESH* panel = ke2test::RectangleMesh(8, 6);
    iMeshShaderEmissiveSet(panel, false);
    D3DXVECTOR2 one(1, 1);
    iMeshShaderEmissiveTextureUpdate(panel, iTexture2DVideoHandleGet(video), &one, false);
    iMeshShow(panel, false);
    iTexture2DVideoPlay(video, 30.0f, true);
    ASSERT_TRUE(iTexture2DVideoIsPlaying(video));

    // A step every second frame; step n shows picture n - 1 (the first is never shown).
    std::vector<Rgb> shown;
    for (int frame = 1; frame <= 16; ++frame) {
        const Rgb p = FrameAndProbe(video, kWidth / 2, kHeight / 2);
        const int steps = iTexture2DVideoCurrentFrame(video);
        ASSERT_EQ(steps, frame / 2) << "frame " << frame;
        if (steps >= 2 && frame % 2 == 0) shown.push_back(p);
    }
    ASSERT_EQ(shown.size(), 7u);
    double seen = 0, made = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const ClipRgb c = ClipColour(int(i) + 1);
        seen += shown[i].r + shown[i].g + shown[i].b;
        made += c.r + c.g + c.b;
    }
    const double scale = seen / made;
    EXPECT_GT(scale, 0.5);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(Near(shown[i], ClipColour(int(i) + 1), scale))
            << "picture " << i + 1 << ": " << shown[i].r << " " << shown[i].g << " " << shown[i].b;
    // The screen's corner is not the panel.
    EXPECT_FALSE(Near(pixels_[0], ClipColour(7), scale));

    // Paused, the panel keeps its picture over frames that would have stepped.
    iTexture2DVideoPause(video, true);
    for (int frame = 0; frame < 4; ++frame)
        ke2test::GlFrame();
    ke2test::ReadBackBufferRgb(pixels_);
    EXPECT_TRUE(Near(pixels_[size_t(kHeight / 2) * kWidth + kWidth / 2], ClipColour(7), scale));
    EXPECT_EQ(iTexture2DVideoCurrentFrame(video), 8);
}

} // namespace
