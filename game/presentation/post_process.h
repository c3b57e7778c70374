// The game camera's post-process chain, built from the player's settings, and its per-frame work:
// the motion blur that follows the watched bike's speed and the colour-correction fade that ends a
// race (fade-out, then the unload request) and brings the next track up (fade-in).
#pragma once
#include <cstdint>

namespace drovane {

extern float gMotionBlurAmount; // rewritten every frame
extern int gMotionBlurSamples;
extern float gMotionBlurScale;
extern float gGlowParameters[4];
extern float gColourCorrection[3]; // contrast and the two values after it, in every correction call
extern float gHbaoRadius;

// The fade. One direction value says which fade is running, so that a fade that begins on top of
// the other always starts from its own origin (fade-out from gGamma, fade-in from black).
enum FadeDirection : int8_t { kFadeNone = 0, kFadeOut = -1, kFadeIn = 1 };
extern float gFadeLevel;
extern FadeDirection gFadeDirection;
extern uint8_t gFadeInPending;     // the next track comes up with a fade-in
extern uint8_t gLeaveTrackRequest; // set by the pause menu and the race end: fade out, then unload
extern float gSceneBrightness;     // 1 each frame; menus dim the scene under their text

// Start-of-program values of everything above.
void PostProcessGlobalsInit();
void PostProcessSetup();
void PostProcessUpdate();
// One step of the fade (the last part of PostProcessUpdate).
void RaceFadeUpdate();

} // namespace drovane
