// Stand-in for the motion controllers: never started. Replaced in place by the input module's work.
#include "input/services.h"

bool gSixenseStarted = false;

void SixenseFramePoll() {}
bool SixenseExit() {
    return true;
}
void SixenseTimersPrevStore() {}
void SixenseTimersAdvance(float) {}
void SixenseTimersInterpolate(float) {}
