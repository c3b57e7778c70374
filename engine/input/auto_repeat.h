// The auto-repeat scheme every input device shares: a press fires at once, again after the first
// delay, then every interval, measured in frames of 1/60 s on the interpolated timer.
#pragma once

constexpr float kAutoRepeatIdle = 500.0f;

struct AutoRepeatState {
    int repeatCount = 0; // events since the press, counted up to 2
    unsigned char timerRunning = 0;
    float previousTimer = kAutoRepeatIdle;
    float timer = kAutoRepeatIdle;
    float interpolatedTimer = kAutoRepeatIdle;

    void Reset() { *this = AutoRepeatState{}; }
    // The device polls reset a released entry unless it is idle already.
    void ResetUnlessIdle() {
        if (interpolatedTimer != kAutoRepeatIdle) Reset();
    }
    // One query on a held entry: true when an event is due.
    bool Fire(float firstDelay, float interval) {
        const float threshold = repeatCount < 2 ? firstDelay : interval;
        if (interpolatedTimer >= threshold) {
            if (repeatCount < 2) ++repeatCount;
            previousTimer = timer = interpolatedTimer = 0.0f;
            timerRunning = 0;
            return true;
        }
        timerRunning = 1;
        return false;
    }
    // An axis or trigger event: held while past its threshold, reset whenever found not held.
    bool FireWhile(bool held, float firstDelay, float interval) {
        if (!held) {
            Reset();
            return false;
        }
        return Fire(firstDelay, interval);
    }
    void PrevStore() {
        if (timerRunning) previousTimer = timer;
    }
    void Advance(float step) {
        if (timerRunning) timer += step;
    }
    void Interpolate(float alpha) {
        if (timerRunning) interpolatedTimer = (1.0f - alpha) * previousTimer + alpha * timer;
    }
};

// The three timer passes over a run of states.
template <typename T> void AutoRepeatPrevStore(T* states, int count) {
    for (int i = 0; i < count; ++i)
        states[i].PrevStore();
}
template <typename T> void AutoRepeatAdvance(T* states, int count, float step) {
    for (int i = 0; i < count; ++i)
        states[i].Advance(step);
}
template <typename T> void AutoRepeatInterpolate(T* states, int count, float alpha) {
    for (int i = 0; i < count; ++i)
        states[i].Interpolate(alpha);
}

// The ten axis events of pads and motion controllers: the two triggers, then each stick axis at
// or above its threshold (up) and at or below it (down).
enum AxisRepeatEvent {
    kLeftTriggerEvent,
    kRightTriggerEvent,
    kLeftXUp,
    kLeftXDown,
    kLeftYUp,
    kLeftYDown,
    kRightXUp,
    kRightXDown,
    kRightYUp,
    kRightYDown,
    kAxisRepeatEvents
};

// A stick event: `up` names the axis's pair of events; direction true tests at or above.
inline bool StickRepeatFire(AutoRepeatState* events, AxisRepeatEvent up, int value, int threshold,
                            bool direction, float firstDelay, float interval) {
    return events[direction ? up : up + 1].FireWhile(direction ? value >= threshold : value <= threshold,
                                                     firstDelay, interval);
}

// The click rule of device buttons: true once per press; a query with the button up clears it.
inline bool ButtonClickTake(bool down, bool& reported) {
    if (!down) {
        reported = false;
        return false;
    }
    if (reported) return false;
    reported = true;
    return true;
}
