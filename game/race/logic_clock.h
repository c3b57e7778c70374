// The fixed-step logic clock over a variable render rate: each frame adds its measured time, clamped
// to 0.25 s so that a stall slows the game down instead of making it catch up, and every whole 0.1 s
// in the accumulator is one logic step of six engine frames (so at most three steps a frame).
#pragma once

namespace drovane {

constexpr float kLogicStepFrames = 6.0f;

// From the engine's time reading at this frame: the frame's clamped time into `delta`, the reading
// into `timeLast`; returns the logic steps due, whose time leaves `accumulator`.
inline int LogicClockStep(float reading, double& timeLast, float& delta, float& accumulator,
                          float deltaMax = 0.25f) {
    float d = static_cast<float>(static_cast<double>(reading) - timeLast);
    timeLast = reading;
    if (d > deltaMax) d = deltaMax;
    delta = d;
    accumulator += d;
    int steps = 0;
    while (static_cast<double>(accumulator) >= static_cast<double>(0.1f)) {
        accumulator -= 0.1f;
        ++steps;
    }
    return steps;
}

} // namespace drovane
