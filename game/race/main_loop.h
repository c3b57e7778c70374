// Drovane's main loop: the engine's frame calls around the game's own frame, with the logic
// running in fixed steps of 0.1 s (six engine frames of 1/60 s) and drawing interpolated between them.
#pragma once

namespace drovane {

constexpr float kLogicStepSeconds = 0.1f;
constexpr float kLogicStepFrames = 6.0f; // engine frames of 1/60 s in one logic step
constexpr float kFrameClampSeconds = 0.25f;

// The fixed-step accumulator. A long frame (a stall, a breakpoint) adds at most 0.25 s, so the
// logic never tries to catch up more than a few steps at once.
struct LogicStepClock {
    float accumulator = 0.0f;

    // Adds one frame's time (clamped) and returns how many whole logic steps are due; those steps'
    // time leaves the accumulator.
    int Advance(float frameSeconds) {
        if (frameSeconds < 0.0f) frameSeconds = 0.0f;
        if (frameSeconds > kFrameClampSeconds) frameSeconds = kFrameClampSeconds;
        lastFrameSeconds = frameSeconds;
        accumulator += frameSeconds;
        int steps = 0;
        while (accumulator >= kLogicStepSeconds) {
            accumulator -= kLogicStepSeconds;
            ++steps;
        }
        return steps;
    }
    float lastFrameSeconds = 0.0f; // the clamped time of the last frame
};

// Starts the engine, runs the loop until the window is closed or Escape is pressed, shuts down.
// Returns the program's exit code.
int MainLoopRun();

} // namespace drovane
