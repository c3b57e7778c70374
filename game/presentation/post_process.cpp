/*
 * Builds the game camera's effect chain and then drives it frame by frame. PostProcessSetup
 * rebuilds the chain from the settings and leaves the picture black; PostProcessUpdate picks the
 * motion blur and ends with RaceFadeUpdate, which sets the brightness from then on. The two fades
 * share one level and one direction, and the end of a fade-out arms the fade-in that follows the
 * track change.
 */
#include "presentation/post_process.h"

#include "frontend/settings_file.h"
#include "race/race_state.h"

#include "ke2_maths.h"
#include "ke2_postprocess.h"

#include <cmath>

namespace drovane {

float gMotionBlurAmount = 24.0f;
int gMotionBlurSamples = 8;
float gMotionBlurScale = 0.0f;
float gGlowParameters[4] = {1.5f, 2.62f, 1.175f, 1.0f};
float gColourCorrection[3] = {1.9f, 3.3f, 0.0f};
float gHbaoRadius = 0.01f;
float gFadeLevel = 0.0f;
FadeDirection gFadeDirection = kFadeNone;
uint8_t gFadeInPending = 0;
uint8_t gLeaveTrackRequest = 0;
float gSceneBrightness = 1.0f;

namespace {

constexpr float kHbaoShared = 25.0f;
constexpr float kFadeEnd = 0.001f;
// Each frame closes 1/35 or 1/50 of the remaining gap, so a fade slows down towards its end and
// needs a cut-off. From a gGamma of 1 the fade-out falls to 0.001 in about 239 steps; the fade-in
// reaches 95 % of gGamma in about 149.
constexpr float kFadeOutDivisor = 35.0f, kFadeInDivisor = 50.0f, kFadeInReach = 0.95f;

void ColourCorrectionSet(float brightness) {
    iPostProcessColorCorrectionSet(gCamera, brightness, gColourCorrection[0], gColourCorrection[1],
                                   gColourCorrection[2]);
}

void MotionBlurSet() {
    iPostProcessMotionBlurSet(gCamera, gMotionBlurAmount, gMotionBlurScale, gMotionBlurSamples);
}

} // namespace

void PostProcessGlobalsInit() {
    gMotionBlurAmount = 24.0f;
    gMotionBlurSamples = 8;
    gMotionBlurScale = 0.0f;
    gFadeLevel = 0.0f;
    gFadeDirection = kFadeNone;
    gFadeInPending = 0;
    gLeaveTrackRequest = 0;
    gSceneBrightness = 1.0f;
}

void PostProcessSetup() {
    // The old chain goes first, so effects the settings have since switched off do not stay on the
    // camera.
    iCameraPostProcessRemove(gCamera, true);
    if (gHbaoEnable) {
        iCameraPostProcess_HBAO_Use(gCamera, false);
        iPostProcessHBAOStrengthSet(gCamera, 0.6f);
        iPostProcessHBAOSceneDataSet(gCamera, gHbaoRadius, 2000.0f, kHbaoShared);
        iPostProcessHBAOAngleBiasSet(gCamera, kHbaoShared);
    }
    if (gGlowEnable) {
        iCameraPostProcess_ObjectGlow_Use(gCamera, false, true);
        iPostProcessGlowSet(gCamera, gGlowParameters[0], gGlowParameters[1], gGlowParameters[2],
                            gGlowParameters[3]);
    }
    if (gDoFEnable) {
        iCameraPostProcess_DOF_Blur_Use(gCamera, gDoFBlurLevel, false, gDoFBlurLevel);
        iPostProcessDepthOfFieldSet(gCamera, 0.005f, 0.15f, 3.5f, 26.0f);
    }
    if (gBlurEnable) {
        iCameraPostProcess_MotionBlur_Use(gCamera, true);
        MotionBlurSet();
    }
    iCameraPostProcess_BleachBypass_Use(gCamera);
    iPostProcessBleachBypassIntensitySet(gCamera, 0.6f);
    iCameraPostProcess_Vignette_Use(gCamera);
    iPostProcessVignetteSet(gCamera, 2.0f, 0.2f);
    iCameraPostProcessApply(gCamera);
    ColourCorrectionSet(0.0f); // black until the fade brings the scene up
    iCameraFXAAEnable(gCamera, gFxaaEnable);
    iCameraFXAALevelSet(gCamera, gFxaaLevel);
}

// A leave request is tested first, so it overrides a fade-in that is still running.
void RaceFadeUpdate() {
    if (gLeaveTrackRequest) {
        if (gFadeDirection != kFadeOut) {
            // A fade-out starts from full brightness even when it interrupts a fade-in.
            gFadeLevel = gGamma;
            gFadeDirection = kFadeOut;
            return;
        }
        if (gFadeLevel > kFadeEnd) {
            gFadeLevel += (0.0f - gFadeLevel) / kFadeOutDivisor;
            ColourCorrectionSet(gFadeLevel);
            return;
        }
        // gFadeDirection stays at kFadeOut here; that mismatch makes the first fade-in frame reset
        // the level to black.
        gFadeInPending = 1;
        gLeaveTrackRequest = 0;
        gTrackUnloadRequest = 1;
        return;
    }
    if (gFadeInPending) {
        if (gFadeDirection != kFadeIn) {
            gFadeLevel = 0.0f;
            gFadeDirection = kFadeIn;
        }
        if (gGamma * kFadeInReach > gFadeLevel) {
            gFadeLevel += (gGamma - gFadeLevel) / kFadeInDivisor;
            ColourCorrectionSet(gFadeLevel);
            return;
        }
        // The last 5 % is covered in one jump by the next call, which sets the full scene
        // brightness.
        gFadeInPending = 0;
        gLeaveTrackRequest = 0;
        return;
    }
    gFadeDirection = kFadeNone;
    ColourCorrectionSet(gSceneBrightness * gGamma);
}

void PostProcessUpdate() {
    // Starts from zero so that no blur carries over from the last frame when neither the menu nor
    // race phase 1 picks an amount.
    gMotionBlurAmount = 0.0f;
    if (gBlurEnable) {
        D3DXVECTOR3 bike(gPlayerBike.location[0], gPlayerBike.location[1], gPlayerBike.location[2]);
        iPostProcessCameraMotionBlurMaskUpdate(gCamera, &bike, 250.0f);
        const float speed = std::fabs(gPlayerBike.speed);
        if (gMenuOpen)
            gMotionBlurAmount = 50.0f;
        else if (gRacePhase == 1)
            gMotionBlurAmount = gSoundBarrierActive ? iFloatInterpolate(speed, 7.0f, 8.0f, 100.0f, 200.0f)
                                                    : iFloatInterpolateSmooth(speed, 2.0f, 10.0f, 0.0f, 5.0f);
        MotionBlurSet();
    }
    // Outside the blur test, so the fade runs with blur switched off too.
    RaceFadeUpdate();
}

} // namespace drovane
