// The race fade's curve and length, a leave request that interrupts a fade-in, the picture outside a
// fade, and the motion blur's amount by the state of the race.
#include "engine_spy.h"
#include "presentation_fixture.h"

#include <cmath>

namespace {

using namespace drovane;
using Fixture = presentationtest::PresentationTest;

class PostProcess : public Fixture {};

// Frames of PostProcessUpdate until `done` holds (at most 1000).
template <class Done> int FramesUntil(Done done) {
    for (int frame = 1; frame <= 1000; ++frame) {
        PostProcessUpdate();
        if (done()) return frame;
    }
    return -1;
}

TEST_F(PostProcess, FadeCurvesAndLengthsByGamma) {
    // Frames: the start frame, one step a frame while above the end level, then the end frame.
    const auto outFrames = [](float gamma) {
        return 2 + int(std::ceil(std::log(0.001 / gamma) / std::log(34.0 / 35.0)));
    };
    const auto inFrames = [](float) { return 1 + int(std::ceil(std::log(0.05) / std::log(49.0 / 50.0))); };
    const struct {
        float gamma;
        int out, in;
    } cases[] = {{1.0f, 241, 150}, {0.5f, 217, 150}, {1.5f, 255, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE("gamma " + std::to_string(c.gamma));
        ASSERT_EQ(outFrames(c.gamma), c.out);
        ASSERT_EQ(inFrames(c.gamma), c.in);
        PostProcessGlobalsInit();
        gGamma = c.gamma;
        gTrackUnloadRequest = 0;
        spy::Clear();
        gLeaveTrackRequest = 1;
        EXPECT_EQ(FramesUntil([] { return gTrackUnloadRequest != 0; }), c.out);
        EXPECT_EQ(gLeaveTrackRequest, 0);
        EXPECT_EQ(gFadeInPending, 1);
        // One correction a step, each 34/35 of the last, the first from gamma.
        ASSERT_EQ(int(spy::gCorrectionCalls.size()), c.out - 2);
        float expected = c.gamma;
        for (const spy::CorrectionCall& call : spy::gCorrectionCalls) {
            expected -= expected / 35.0f;
            EXPECT_NEAR(call.brightness, expected, 1e-5f);
            EXPECT_FLOAT_EQ(call.contrast, 1.9f);
            EXPECT_FLOAT_EQ(call.second, 3.3f);
            EXPECT_FLOAT_EQ(call.third, 0.0f);
        }
        EXPECT_LE(spy::gCorrectionCalls.back().brightness, 0.001f);

        // The next track comes up from black to 95 % of gamma.
        spy::Clear();
        EXPECT_EQ(FramesUntil([] { return gFadeInPending == 0; }), c.in);
        ASSERT_EQ(int(spy::gCorrectionCalls.size()), c.in - 1);
        EXPECT_NEAR(spy::gCorrectionCalls.front().brightness, c.gamma / 50.0f, 1e-5f);
        EXPECT_GE(spy::gCorrectionCalls.back().brightness, 0.95f * c.gamma);
        // Then the plain picture at the scene's brightness.
        spy::Clear();
        gSceneBrightness = 0.1f;
        PostProcessUpdate();
        ASSERT_EQ(spy::gCorrectionCalls.size(), 1u);
        EXPECT_FLOAT_EQ(spy::gCorrectionCalls[0].brightness, 0.1f * c.gamma);
        gSceneBrightness = 1.0f;
    }
}

TEST_F(PostProcess, ALeaveDuringAFadeInFadesOutFromGamma) {
    gGamma = 1.2f;
    gFadeInPending = 1;
    for (int i = 0; i < 50; ++i)
        PostProcessUpdate();
    ASSERT_GT(gFadeLevel, 0.5f);
    ASSERT_LT(gFadeLevel, 1.0f);
    gLeaveTrackRequest = 1;
    spy::Clear();
    PostProcessUpdate(); // the fade-out's start frame sets no correction
    PostProcessUpdate();
    ASSERT_EQ(spy::gCorrectionCalls.size(), 1u);
    EXPECT_NEAR(spy::gCorrectionCalls[0].brightness, 1.2f * 34.0f / 35.0f, 1e-5f);
    EXPECT_EQ(gFadeDirection, kFadeOut);
}

TEST_F(PostProcess, GammaTakesEffectOnTheNextFrameOutsideAFade) {
    gGamma = 1.0f;
    spy::Clear();
    PostProcessUpdate();
    gGamma = 0.7f;
    PostProcessUpdate();
    ASSERT_EQ(spy::gCorrectionCalls.size(), 2u);
    EXPECT_FLOAT_EQ(spy::gCorrectionCalls[0].brightness, 1.0f);
    EXPECT_FLOAT_EQ(spy::gCorrectionCalls[1].brightness, 0.7f);
}

TEST_F(PostProcess, MotionBlurAmountByRaceState) {
    const struct {
        uint8_t blur, menu;
        int phase;
        uint8_t barrier;
        float speed, amount; // amount -1: no blur call
    } cases[] = {
        {0, 0, 1, 0, 10, -1},                           // blur off: zeroed, no call
        {1, 1, 1, 0, 10, 50},                           // menu open
        {1, 0, 1, 0, -10, 5},                           // racing, either direction
        {1, 0, 1, 0, 2, 0},      {1, 0, 1, 0, 6, 2.5f}, // the eased ramp's ends and middle
        {1, 0, 1, 1, 7.5f, 150},                        // at the sound barrier
        {1, 0, 0, 0, 10, 0},                            // before the start
    };
    for (const auto& c : cases) {
        gBlurEnable = c.blur;
        gMenuOpen = c.menu;
        gRacePhase = c.phase;
        gSoundBarrierActive = c.barrier;
        gPlayerBike.speed = c.speed;
        spy::Clear();
        gMotionBlurAmount = 24;
        PostProcessUpdate();
        if (c.amount < 0) {
            EXPECT_TRUE(spy::gBlurCalls.empty());
            EXPECT_EQ(gMotionBlurAmount, 0.0f);
            continue;
        }
        ASSERT_EQ(spy::gBlurCalls.size(), 1u);
        EXPECT_NEAR(spy::gBlurCalls[0].amount, c.amount, 1e-4f) << c.speed;
        EXPECT_EQ(spy::gBlurCalls[0].samples, 8);
    }
}

TEST_F(PostProcess, SetupLeavesTheSceneBlack) {
    spy::Clear();
    PostProcessSetup();
    ASSERT_FALSE(spy::gCorrectionCalls.empty());
    EXPECT_EQ(spy::gCorrectionCalls.back().brightness, 0.0f);
}

} // namespace
