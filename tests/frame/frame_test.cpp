/*
 * Exercises the work of a running frame: frame begin and end, the logic update, interpolation,
 * drawing, and the ways the loop is told to stop. The fixture starts the engine for each test and
 * empties the message queue and the recorded GPU calls, so what a test sees comes from its own
 * calls. Most tests set global switches directly, run one or a few frame calls, and then read
 * other globals, key records or recorded calls. The frame end carries much of the state between
 * frames, as it consumes the Escape click, clears one-frame flags and opens the light-search gate.
 */
#include "core/device.h"
#include "core/light_search_gate.h"
#include "core/settings.h"
#include "core/engine_fixture.h"
#include "input/services.h"
#include "../../game/race/logic_clock.h"
#include "win32/clock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ke2test::EngineTest;
using Names = std::vector<std::string>;

// A name that does not occur gives 0, which is how the tests below assert that a call was not
// made. The match is on the whole name.
int Count(const Names& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Starts the engine before a test and exits it afterwards, so the tests here do not call the exit
// themselves. The base set-up runs first and the base teardown last, which keeps the base
// fixture's environment in place for the whole life of the engine.
class FrameTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplaySettings();
        ASSERT_TRUE(Start());
        // Start-up can leave messages and GPU calls behind. Without these two resets, the tests
        // that expect a count of zero or inspect the queue would also see those.
        win32::MessageQueueClear();
        d3d11::ClearRecordedCalls();
    }
    void TearDown() override {
        // Undoes a clock override before the exit runs, including when a test stopped early at a
        // failed assertion.
        win32::ClockRestore();
        iKestraneEngine_Exit();
        EngineTest::TearDown();
    }
    // Down in this frame (a release before the frame end would clear the click again).
    void PressEscape() { iKestraneEngine_WinProc(gWindow, WM_KEYDOWN, 27, 0); }
};

// A plain TEST without the fixture, so no engine start changes the globals before they are read.
// The due flag being true at load is what makes the first frame begin fetch the step that the
// scene creation started.
TEST(FrameStateAtLoad, PhysicsStepIsDueSoTheFirstFrameBeginCollectsTheSceneStep) {
    EXPECT_TRUE(gPhysicsStepDue);
    EXPECT_FALSE(gRenderEnabled);
    EXPECT_TRUE(gEscEnabled);
}

TEST_F(FrameTest, InterpolateGatesThePhysicsStep) {
    // Vsync on: a step every frame, whatever the frame time.
    gVsyncEnabled = true;
    // Lowered before each case, so that a true value afterwards must come from the Interpolate
    // call itself.
    gPhysicsStepDue = false;
    iKestraneEngine_GameLogic_Interpolate(0.001f, 0.05f, 0.1f);
    EXPECT_TRUE(gPhysicsStepDue);
    EXPECT_FLOAT_EQ(gPhysicsStepAccumulator, 1.0f);
    // The factor is the second argument over the third: 0.05 / 0.1 = 0.5. The first argument is
    // the frame time and does not enter into it.
    EXPECT_FLOAT_EQ(gInterpolationAlpha, 0.5f);
    EXPECT_FLOAT_EQ(gFrameSeconds, 0.001f);
    EXPECT_FLOAT_EQ(gPhysicsFrameSeconds, 0.001f);

    // Vsync off and fixed stepping: two frames of 1/120 s make one step.
    gVsyncEnabled = false;
    gFixedStepPhysics = true;
    gPhysicsStepDue = false;
    gPhysicsStepAccumulator = 0.0f;
    // The accumulator counts in physics steps, not seconds. A frame of 1/120 s adds half a step,
    // so the first call leaves about 0.5 and no step is due; the second brings it to about 1.0. It
    // still reads 1.0 afterwards, so the call that makes the step due does not take it off again.
    iKestraneEngine_GameLogic_Interpolate(1.0f / 120.0f, 0.0f, 0.1f);
    EXPECT_FALSE(gPhysicsStepDue);
    iKestraneEngine_GameLogic_Interpolate(1.0f / 120.0f, 0.0f, 0.1f);
    EXPECT_TRUE(gPhysicsStepDue);
    EXPECT_NEAR(gPhysicsStepAccumulator, 1.0f, 1e-5f);

    // Vsync off without fixed stepping: every frame.
    gFixedStepPhysics = false;
    gPhysicsStepDue = false;
    // A frame of 0.0001 s would be far too short to complete a fixed step, so the flag can be true
    // only because fixed stepping is off.
    iKestraneEngine_GameLogic_Interpolate(0.0001f, 0.0f, 0.1f);
    EXPECT_TRUE(gPhysicsStepDue);
}

// The host loop with the engine's clock on a fixed 1/60 s step: six frames make one 0.1 s logic
// step of six engine frames, the interpolation factor is the accumulator over the step, and a
// stall counts as 0.25 s at most.
TEST_F(FrameTest, HostLoopRunsSixtyHertzFramesInTenthSecondSteps) {
    KeyRecord* key = KeyFind('A');
    ASSERT_NE(key, nullptr);
    key->timerRunning = 1;
    // Both values start equal, so the final timer value comes from the logic steps alone.
    key->previousTimer = key->timer = 0.0f;

    win32::ClockOverride(0, win32::kNanosecondsPerSecond / 60);
    double last = iTimeHighPrecision();
    float delta = 0.0f, accumulator = 0.0f;
    int updates = 0;
    for (int frame = 1; frame <= 12; ++frame) {
        iKestraneEngine_GameLogic_Begin();
        // The call updates last, delta and accumulator for the next pass and returns how many
        // logic steps are due, which may be zero. For most of these frames it is zero, and then
        // Interpolate alone moves the picture forward.
        int steps = drovane::LogicClockStep(iTimeHighPrecision(), last, delta, accumulator);
        for (int i = 0; i < steps; ++i, ++updates)
            iKestraneEngine_GameLogic_Update(drovane::kLogicStepFrames);
        iKestraneEngine_GameLogic_Interpolate(delta, accumulator, 0.1f);
        EXPECT_NEAR(gFrameSeconds, 1.0f / 60.0f, 1e-5f);
        EXPECT_NEAR(gInterpolationAlpha, accumulator / 0.1f, 1e-5f);
        iKestraneEngine_GameLogic_End();
        // Three frames of 1/60 s make 0.05 s, half of the 0.1 s step, and no step has been taken
        // off yet.
        if (frame == 3) {
            EXPECT_NEAR(gInterpolationAlpha, 0.5f, 1e-3f) << "half a step after three frames";
        }
    }
    // 12 frames of 1/60 s: two logic steps, each advancing the running timer by six frames (a
    // frame that lands a hair short of the step boundary carries it into the next frame).
    EXPECT_GE(updates, 1);
    EXPECT_LE(updates, 2);
    EXPECT_FLOAT_EQ(key->timer, 6.0f * updates);
}

TEST_F(FrameTest, UpdateAdvancesTimersByTheStepUnlessExiting) {
    KeyRecord* key = KeyFind('B');
    ASSERT_NE(key, nullptr);
    key->timerRunning = 1;
    key->previousTimer = key->timer = 10.0f;
    iKestraneEngine_GameLogic_Update(6.0f);
    EXPECT_FLOAT_EQ(key->previousTimer, 10.0f);
    EXPECT_FLOAT_EQ(key->timer, 16.0f);
    // The factor is 0.025 / 0.1 = 0.25, so the result is 7.5 + 4 = 11.5, a quarter of the way from
    // the previous value to the current one.
    iKestraneEngine_GameLogic_Interpolate(0.0f, 0.025f, 0.1f);
    EXPECT_FLOAT_EQ(key->interpolatedTimer, 0.75f * 10.0f + 0.25f * 16.0f);
    gExiting = true;
    iKestraneEngine_GameLogic_Update(6.0f);
    EXPECT_FLOAT_EQ(key->timer, 16.0f);
    // Lowered again so that the flag does not carry over into the exit made by TearDown.
    gExiting = false;
}

// Leaving takes two stages. The frame end turns the click into the exit flag, and the loop stops
// when the message pump next returns false, so a render between the two still happens.
TEST_F(FrameTest, EscapeClickEndsTheLoopAtTheNextPump) {
    PressEscape();
    iKestraneEngine_GameLogic_End();
    EXPECT_TRUE(gExiting);
    EXPECT_FALSE(KeyFind(27)->clicked); // the click is consumed
    iKestraneEngine_Render();           // the current frame is still drawn
    EXPECT_FALSE(iKestraneEngine_HandleMessages());
}

TEST_F(FrameTest, EscapeDoesNothingWhenSwitchedOffOrOnlyHeld) {
    iEscEnable(false);
    PressEscape();
    iKestraneEngine_GameLogic_End();
    EXPECT_FALSE(gExiting);
    EXPECT_TRUE(iKestraneEngine_HandleMessages());
    iEscEnable(true);

    // Held down but its click already taken: no exit.
    iKestraneEngine_WinProc(gWindow, WM_KEYDOWN, 27, 0);
    // Clearing the click by hand leaves a key that is down but not clicked, which shows that the
    // exit depends on the click and not on the key's state.
    KeyFind(27)->clicked = 0;
    iKestraneEngine_GameLogic_End();
    EXPECT_FALSE(gExiting);
    EXPECT_TRUE(iKestraneEngine_HandleMessages());
}

// The flag holds for a single frame end, which skips both updates and lowers it. Skinning is
// skipped together with animation, and the next frame end runs it again.
TEST_F(FrameTest, AnimationChangeSkipsAnimationAndSkinningOnce) {
    gAnimationSetsChanged = true;
    ke2::CallTraceStart();
    iKestraneEngine_GameLogic_End();
    Names first = Trace();
    EXPECT_EQ(Count(first, "MeshAnimationsUpdate"), 0);
    EXPECT_EQ(Count(first, "MeshSkinningUpdate"), 0);
    EXPECT_FALSE(gAnimationSetsChanged);
    ke2::CallTraceStart();
    iKestraneEngine_GameLogic_End();
    EXPECT_EQ(Count(Trace(), "MeshSkinningUpdate"), 1);
}

TEST_F(FrameTest, RenderDisabledClearsAndPresentsNothing) {
    iRenderDisable();
    iKestraneEngine_Render();
    Names gpu = RecordedGpuCalls();
    EXPECT_EQ(Count(gpu, "ClearRenderTargetView"), 0);
    EXPECT_EQ(Count(gpu, "Present"), 0);
    // The first-frame flag is set even though nothing was cleared or presented, so it records that
    // Render was called, not that a picture was shown.
    EXPECT_TRUE(gFirstFrameRendered);
}

TEST_F(FrameTest, RenderClearsBlackThenTheBackgroundAndPresentsWithVsync) {
    iRenderEnable();
    for (bool vsync : {true, false}) {
        iVsyncEnable(vsync);
        d3d11::ClearRecordedCalls();
        iKestraneEngine_Render();
        std::vector<std::string> clears, presents;
        for (const d3d11::RecordedCall& c : d3d11::RecordedCalls()) {
            if (c.name == "ClearRenderTargetView") clears.push_back(c.args);
            if (c.name == "Present") presents.push_back(c.args);
        }
        // Two clears per frame: first to black with alpha 0, then to the opaque background colour.
        // The order matters, as the second is the one left visible.
        ASSERT_EQ(clears.size(), 2u);
        EXPECT_NE(clears[0].find(" 0 0 0 0"), std::string::npos) << clears[0];
        EXPECT_NE(clears[1].find(" 0 0.156863 0.392157 1"), std::string::npos) << clears[1];
        ASSERT_EQ(presents.size(), 1u);
        // The recorded arguments are the sync interval and the flags, so vsync on waits for one
        // vertical blank and vsync off for none.
        EXPECT_EQ(presents[0], vsync ? "1 0" : "0 0");
    }
}

TEST_F(FrameTest, ScreenWipeShowsTwoBlackFramesThenTheScene) {
    iRenderEnable();
    iScreenWipe();
    for (int frame = 0; frame < 3; ++frame) {
        d3d11::ClearRecordedCalls();
        iKestraneEngine_Render();
        int clears = Count(RecordedGpuCalls(), "ClearRenderTargetView");
        // A wiped frame makes the black clear but not the background clear, hence 1 for frames 0
        // and 1 and the usual 2 from frame 2 on. Present is still called in every frame, otherwise
        // the black would not reach the screen.
        EXPECT_EQ(clears, frame < 2 ? 1 : 2) << frame;
        EXPECT_EQ(Count(RecordedGpuCalls(), "Present"), 1);
    }
    EXPECT_FALSE(gScreenWipePending);
}

TEST_F(FrameTest, VideoPlayerStopsDrawingAndWipeCounting) {
    iRenderEnable();
    iScreenWipe();
    gVideoPlayerActive = true;
    for (int frame = 0; frame < 3; ++frame)
        iKestraneEngine_Render();
    EXPECT_EQ(Count(RecordedGpuCalls(), "ClearRenderTargetView"), 0);
    EXPECT_EQ(Count(RecordedGpuCalls(), "Present"), 0);
    // The wipe counter does not move while the video plays, so the two black frames are still to
    // come when drawing resumes.
    EXPECT_EQ(gScreenWipeFrames, 0);
    gVideoPlayerActive = false;
}

// The gate starts held. A frame end with an unknown thread leaves it held; with a known one it
// opens the gate and also clears the mesh-list flag.
TEST_F(FrameTest, FrameEndLetsTheLightSearchGoOnlyWhenItsThreadIsKnown) {
    ke2::LightSearchHold();
    iKestraneEngine_GameLogic_End();
    EXPECT_TRUE(ke2::LightSearchHeld());
    gLightSearchThreadKnown = true;
    gMeshListChanged = true;
    iKestraneEngine_GameLogic_End();
    EXPECT_FALSE(ke2::LightSearchHeld());
    EXPECT_FALSE(gMeshListChanged);

    // iExit stops the gate for good: no later frame end opens it.
    iExit();
    EXPECT_FALSE(gLightSearchThreadKnown);
    // iExit has just cleared this flag, and raising it again rules it out as the reason the gate
    // stays shut: the stop itself must block the pass.
    gLightSearchThreadKnown = true;
    iKestraneEngine_GameLogic_End();
    EXPECT_TRUE(ke2::LightSearchGateStopped());
    EXPECT_FALSE(ke2::LightSearchPassBegin());
    gLightSearchThreadKnown = false;
}

} // namespace
