// The menu track's intro video: playing from the load on, shown on the screen slot, and looping.
#include "presentation_fixture.h"

namespace {

using namespace drovane;

class IntroVideo : public presentationtest::PresentationTest {};

TEST_F(IntroVideo, StartsAtTheMenuLoadAndLoops) {
    // The textures' step makes the video; the meshes, whose reflections are costly to draw for 480
    // frames, are left out.
    gTrack = 0;
    TrackTexturesCreate(gTrackScene);
    TEXTURE2DVIDEO* video = gTrackScene.introVideo;
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(iTexture2DVideoIsPlaying(video));
    EXPECT_EQ(gTrackScene.textures[kIntroVideoRow][0], iTexture2DVideoHandleGet(video));
    // Eight seconds of pictures at one a frame, then it starts again.
    int frames = 0;
    while (iTexture2DVideoPlayCount(video) < 1 && frames < 700) {
        TrackMenuAnimate();
        ASSERT_NO_FATAL_FAILURE(presentationtest::EngineFrame());
        ++frames;
    }
    EXPECT_GE(frames, 470);
    EXPECT_LT(frames, 700);
    EXPECT_TRUE(iTexture2DVideoIsPlaying(video));
    TrackDestroy();
    EXPECT_EQ(gTrackScene.introVideo, nullptr);
    EXPECT_FALSE(iTexture2DVideoIsPlaying(video));
}

} // namespace
