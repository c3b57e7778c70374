// Video textures on the recording device: generated flat-colour clips played into the frame
// texture step by step, looping and stopping, the zip source and the table's refusals.
#include "../../tools/gen_video/clip_colour.h"
#include "audio/services.h"
#include "audio/video_textures.h"
#include "ke2_camera.h"
#include "ke2_video.h"
#include "render/render_fixture.h"
#include "render/texture_fixture.h"
#include "render/texture_tables.h"
#include "win32/message_box.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string kClips = KE2_TEST_VIDEO_DIR;

class VideoTextureTest : public rendertest::RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_NE(iCameraCreate(0, 0, 1, 1), nullptr); // the render runs once a camera exists
    }
    // Room for two videos is enough for the fullest test here, and it lets the refusal test fill
    // the table with two creates and see the third fail. A test that makes more must destroy some
    // first, as the zip test does.
    void Limits() override {
        WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nTexture2DVideo=2\r\n");
    }

    static TEXTURE2DVIDEO* Create(const std::string& clip) {
        std::string path = kClips + "/" + clip;
        return iTexture2DVideoCreate(path.data());
    }
    // One frame, once the video's next step is decoded, so every due step is taken.
    void StepFrame(TEXTURE2DVIDEO* v) {
        Texture2DVideoStepWait(reinterpret_cast<intptr_t>(v));
        Frame();
    }
    // The frame texture's middle texel as the draws see it; {-1} when it has none.
    static ClipRgb Middle(TEXTURE2DVIDEO* v) {
        ID3D11ShaderResourceView* view = nullptr;
        ID3D11SamplerState* sampler = nullptr;
        if (!Texture2DBinding(reinterpret_cast<intptr_t>(iTexture2DVideoHandleGet(v)), &view, &sampler))
            return {-1, -1, -1};
        const std::vector<uint32_t> t = texturetest::ViewTexels(view);
        // The clip is 64 texels wide and 48 high, so row 24, column 32 is texel 24 * 64 + 32 =
        // 1568, the middle. The at() call throws if the view holds fewer texels than that.
        const uint32_t p = t.at(24 * 64 + 32);
        // Red is in the lowest byte, then green, then blue: 0xff643210 gives r = 0x10, g = 0x32, b
        // = 0x64. The shift binds tighter than the mask, so no brackets are needed.
        return {int(p & 0xff), int(p >> 8 & 0xff), int(p >> 16 & 0xff)};
    }
    // Reads the top byte of the texel that Middle reads. The -1 without a binding cannot be
    // mistaken for an alpha, which is 0 to 255.
    static int Alpha(TEXTURE2DVIDEO* v) {
        ID3D11ShaderResourceView* view = nullptr;
        ID3D11SamplerState* sampler = nullptr;
        if (!Texture2DBinding(reinterpret_cast<intptr_t>(iTexture2DVideoHandleGet(v)), &view, &sampler))
            return -1;
        return int(texturetest::ViewTexels(view).at(24 * 64 + 32) >> 24);
    }
    // Each channel is compared by itself and may be off by 12: 100 matches 112 but not 113.
    static bool Near(ClipRgb a, ClipRgb b) {
        return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
    }
};

TEST_F(VideoTextureTest, AClipPlaysIntoItsTextureAPictureAStepAtItsSpeed) {
    TEXTURE2DVIDEO* v = Create("clip_v_64x48.flv");
    ASSERT_NE(v, nullptr);
    // Starting at -1 shows that the call writes a width of 0 for a video that has not been played,
    // rather than leaving the argument alone.
    int w = -1, h = -1;
    iTexture2DVideoDimensions(v, w, h);
    EXPECT_EQ(w, 0);
    iTexture2DVideoPlay(v, 30.0f, false);
    ASSERT_TRUE(iTexture2DVideoIsPlaying(v));
    iTexture2DVideoDimensions(v, w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // 30 steps a second at 60 frames: a step every second frame. Step n shows picture n - 1; the
    // first picture is decoded and never shown.
    for (int frame = 1; frame <= 16; ++frame) {
        StepFrame(v);
        // Integer division gives the steps due: frame 1 has none, frames 2 and 3 have one, frame
        // 16 has eight.
        const int steps = frame / 2;
        ASSERT_EQ(iTexture2DVideoCurrentFrame(v), steps) << "frame " << frame;
        if (steps >= 2) {
            EXPECT_TRUE(Near(Middle(v), ClipColour(steps - 1))) << "step " << steps;
        } else {
            // Frames 1 to 3 come here. Middle gives -1 without a binding, so a red of 0 also shows
            // that the texture can already be drawn before its first picture arrives.
            EXPECT_EQ(Middle(v).r, 0) << "step " << steps;
        }
    }
    // A picture without alpha gives opaque texels either way.
    iTexture2DVideoAlphaEnable(v, true);
    // Two frames make one step at this speed, so a picture is taken with alpha enabled. This is
    // step 9, the count that the pause below must hold.
    StepFrame(v);
    StepFrame(v);
    EXPECT_EQ(Alpha(v), 255);
    // Paused, no step is taken; Play while playing changes nothing.
    iTexture2DVideoPause(v, true);
    EXPECT_TRUE(iTexture2DVideoIsPaused(v));
    // Were this speed taken, each frame after the pause would make a step, and the two frames
    // below would end at 11 instead of 10.
    iTexture2DVideoPlay(v, 1000.0f, true);
    // Unpaused, four frames would make two steps.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(iTexture2DVideoCurrentFrame(v), 9);
    iTexture2DVideoPause(v, false);
    StepFrame(v);
    StepFrame(v);
    EXPECT_EQ(iTexture2DVideoCurrentFrame(v), 10);
    EXPECT_TRUE(Near(Middle(v), ClipColour(9)));
}

TEST_F(VideoTextureTest, AtTheEndALoopingClipStartsAgainCountingItsRestartsAndAPlainOneStops) {
    TEXTURE2DVIDEO* looping = Create("clip_v_64x48.flv");
    TEXTURE2DVIDEO* once = Create("clip_av_64x48.flv"); // its sound packets are steps too, dropped
    // 1000 steps a second is far above the frame rate, yet a frame takes one step at most, so the
    // frames counted below are also steps.
    iTexture2DVideoPlay(looping, 1000.0f, true);
    iTexture2DVideoPlay(once, 1000.0f, false);
    int frames = 0;
    // The limit of 200 ends the loop if the clip never restarts; the exact frame count is checked
    // afterwards.
    while (iTexture2DVideoPlayCount(looping) < 2 && frames < 200) {
        // A frame steps both videos, so both must have their next step decoded before it.
        // StepFrame waits only for the one it is given.
        Texture2DVideoStepWait(reinterpret_cast<intptr_t>(once));
        StepFrame(looping);
        ++frames;
        // The step count starts again with each pass. At step 1 of the second pass the texture
        // still holds picture 29, the last of the 30 numbered from 0.
        if (iTexture2DVideoPlayCount(looping) == 1 && iTexture2DVideoCurrentFrame(looping) == 1) {
            EXPECT_TRUE(Near(Middle(looping), ClipColour(29))) << "the first picture again is not shown";
        }
        // Step 3 shows picture 2, by the same offset of one as in the first pass.
        if (iTexture2DVideoPlayCount(looping) == 1 && iTexture2DVideoCurrentFrame(looping) == 3) {
            EXPECT_TRUE(Near(Middle(looping), ClipColour(2)));
        }
    }
    // 30 packets and the end-of-file step, twice.
    EXPECT_EQ(frames, 62);
    EXPECT_EQ(iTexture2DVideoPlayCount(looping), 2);
    EXPECT_TRUE(iTexture2DVideoIsPlaying(looping));
    // The counter runs on from 62, so this loop has at most 338 frames left for the clip to
    // finish.
    while (iTexture2DVideoIsPlaying(once) && frames < 400) {
        StepFrame(once);
        ++frames;
    }
    EXPECT_FALSE(iTexture2DVideoIsPlaying(once));
    int w = -1, h = -1;
    iTexture2DVideoDimensions(once, w, h);
    // Reaching the end by itself puts the video back to its state before the first play: no size
    // and no steps.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(iTexture2DVideoCurrentFrame(once), 0);
    // Played again it starts from the beginning.
    iTexture2DVideoPlay(once, 1000.0f, false);
    StepFrame(once);
    EXPECT_EQ(iTexture2DVideoCurrentFrame(once), 1);
    iTexture2DVideoReset(looping);
    EXPECT_EQ(iTexture2DVideoPlayCount(looping), 0);
    EXPECT_EQ(iTexture2DVideoCurrentFrame(looping), 0);
}

TEST_F(VideoTextureTest, AZipClipIsExtractedAtEveryPlayAndDeletedAtStopOnlyWhenAsked) {
    std::ifstream in(kClips + "/clip_v_64x48.flv", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The archive lies in a subfolder to show that the member is extracted beside it, not into the
    // working directory.
    std::filesystem::create_directories("packs");
    meshtest::Zip("packs/v.zip", "intro.flv", bytes);
    std::string archive = "packs\\v.zip", item = "intro", extension = "flv", password = "";
    // The deleting pass must come first. In the other order the file kept by the first pass would
    // still exist when the second expects none after its create.
    for (bool deleteAfter : {true, false}) {
        TEXTURE2DVIDEO* v = iTexture2DVideoFromZipCreate(archive.data(), item.data(), extension.data(),
                                                         password.data(), deleteAfter);
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(std::filesystem::exists("packs/intro.flv"));
        iTexture2DVideoPlay(v, 30.0f, false);
        EXPECT_TRUE(iTexture2DVideoIsPlaying(v));
        EXPECT_TRUE(std::filesystem::exists("packs/intro.flv"));
        iTexture2DVideoStop(v);
        EXPECT_EQ(std::filesystem::exists("packs/intro.flv"), !deleteAfter) << deleteAfter;
        // The table holds two videos. Without this destroy the two passes would fill it and the
        // create after the loop would be refused.
        EXPECT_TRUE(iTexture2DVideoDestroy(v));
    }
    // A stale file of the member's name is extracted over.
    WriteFile("packs/intro.flv", "not a video");
    TEXTURE2DVIDEO* v =
        iTexture2DVideoFromZipCreate(archive.data(), item.data(), extension.data(), nullptr, false);
    iTexture2DVideoPlay(v, 30.0f, false);
    EXPECT_TRUE(iTexture2DVideoIsPlaying(v));
}

TEST_F(VideoTextureTest, TheTableRefusesWhenFullAndBadFilesAndHandlesDoNothing) {
    std::string missing = "no_such.flv", notVideo = "text.flv", url = "http://127.0.0.1:9/v.flv";
    WriteFile(notVideo, "plain text, not a video");
    // Creating does not open the file, so a missing file and a text file both get a handle; they
    // fail at Play.
    TEXTURE2DVIDEO* a = iTexture2DVideoCreate(missing.data());
    TEXTURE2DVIDEO* b = iTexture2DVideoCreate(notVideo.data());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    win32::MessageBoxLogClear();
    EXPECT_EQ(iTexture2DVideoCreate(url.data()), nullptr);
    ASSERT_EQ(win32::MessageBoxLog().size(), 1u);
    EXPECT_EQ(win32::MessageBoxLog()[0].text,
              "Video Texture2DVideo Not Created!\nerror code: Too many created.\nhttp://127.0.0.1:9/v.flv");
    for (TEXTURE2DVIDEO* v : {a, b}) {
        iTexture2DVideoPlay(v, 30.0f, false);
        EXPECT_FALSE(iTexture2DVideoIsPlaying(v));
        iTexture2DVideoPause(v, true);
        EXPECT_FALSE(iTexture2DVideoIsPaused(v));
    }
    // Only local files open: a URL stays a file name that does not exist.
    ASSERT_TRUE(iTexture2DVideoDestroy(b));
    // Destroy takes the handle by reference and clears it. It also frees the entry that the next
    // create needs, as the table was full.
    EXPECT_EQ(b, nullptr);
    b = iTexture2DVideoCreate(url.data());
    iTexture2DVideoPlay(b, 30.0f, false);
    EXPECT_FALSE(iTexture2DVideoIsPlaying(b));

    char path[260];
    iTexture2DVideoFilePath(a, path);
    EXPECT_STREQ(path, "no_such.flv");
    // Handles are small numbers held in pointers. 7 is beyond the two entries, so the calls must
    // check the number before using it.
    TEXTURE2DVIDEO* dead = reinterpret_cast<TEXTURE2DVIDEO*>(intptr_t(7));
    iTexture2DVideoFilePath(dead, path);
    EXPECT_STREQ(path, "NULL");
    EXPECT_EQ(iTexture2DVideoHandleGet(dead), nullptr);
    EXPECT_FALSE(iTexture2DVideoDestroy(dead));

    // The reserved texture slot stands for the video until it is destroyed.
    TEXTURE2D* texture = iTexture2DVideoHandleGet(a);
    ASSERT_NE(texture, nullptr);
    const int slot = int(reinterpret_cast<intptr_t>(texture));
    EXPECT_TRUE(gTexture2DTable.Slot(slot).isVideoTarget);
    // The link runs both ways: the video's handle gives the texture slot, and the slot holds the
    // video's number.
    EXPECT_EQ(gTexture2DTable.Slot(slot).video, int(reinterpret_cast<intptr_t>(a)));
    ASSERT_TRUE(iTexture2DVideoDestroy(a));
    EXPECT_FALSE(gTexture2DTable.Slot(slot).inUse);
}

TEST_F(VideoTextureTest, SamplerSettersClampAndRebuildTheSamplerThatDrawsBind) {
    TEXTURE2DVIDEO* v = Create("clip_v_64x48.flv");
    // The video must be playing, because a binding can be fetched only while it has a frame, as
    // the end of this test shows.
    iTexture2DVideoPlay(v, 30.0f, false);
    struct Case {
        int level;
        UINT expected;
    };
    // Levels are held to 0 to 16: 20 becomes 16, -1 becomes 0, and 5 passes unchanged.
    for (const Case c : {Case{20, 16}, Case{-1, 0}, Case{5, 5}}) {
        iTexture2DVideoAnisotropicMaxLevelSet(v, c.level);
        ID3D11ShaderResourceView* view = nullptr;
        ID3D11SamplerState* sampler = nullptr;
        // A Direct3D 11 sampler state cannot be changed once made, so a setter takes effect
        // through a new one. It has to be fetched again after each call.
        ASSERT_TRUE(
            Texture2DBinding(reinterpret_cast<intptr_t>(iTexture2DVideoHandleGet(v)), &view, &sampler));
        D3D11_SAMPLER_DESC d{};
        sampler->GetDesc(&d);
        EXPECT_EQ(d.MaxAnisotropy, c.expected) << c.level;
    }
    // Three setters run before one look at the sampler, so each must keep what the earlier ones
    // set.
    iTexture2DVideoModeSet(v, D3D11_TEXTURE_ADDRESS_MIRROR);
    iTexture2DVideoLODSet(v, 1.0f, 4.0f, 0.5f);
    iTexture2DVideoMinMagMipFilterModeSet(v, D3D11_FILTER_MIN_MAG_MIP_POINT);
    ID3D11ShaderResourceView* view = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    ASSERT_TRUE(Texture2DBinding(reinterpret_cast<intptr_t>(iTexture2DVideoHandleGet(v)), &view, &sampler));
    D3D11_SAMPLER_DESC d{};
    sampler->GetDesc(&d);
    EXPECT_EQ(d.AddressU, D3D11_TEXTURE_ADDRESS_MIRROR);
    EXPECT_EQ(d.AddressW, D3D11_TEXTURE_ADDRESS_MIRROR);
    EXPECT_EQ(d.Filter, D3D11_FILTER_MIN_MAG_MIP_POINT);
    EXPECT_FLOAT_EQ(d.MinLOD, 1.0f);
    EXPECT_FLOAT_EQ(d.MaxLOD, 4.0f);
    EXPECT_FLOAT_EQ(d.MipLODBias, 0.5f);
    // Stopped, the video has no frame for the draws.
    iTexture2DVideoStop(v);
    EXPECT_FALSE(Texture2DBinding(reinterpret_cast<intptr_t>(iTexture2DVideoHandleGet(v)), &view, &sampler));
}

} // namespace
