/*
 * Gives the shared engine state its load-time values: drawing is off, nothing is paused, no frame
 * has been rendered and Escape is enabled. These initialisers run once per load, so a second start
 * in the same process sees the values left behind unless other code sets them again.
 */
#include "core/globals.h"

HWND gWindow = nullptr;

float gFrameSeconds = 0.0f;
std::atomic<bool> gExiting{false};
std::atomic<bool> gLightSearchThreadKnown{false};

std::atomic<bool> gPhysxPaused{false};
std::atomic<bool> gVectorMotionPaused{false};
std::atomic<bool> gMeshAnimationPaused{false};
std::atomic<bool> gGlobalActivityPaused{false};
std::atomic<bool> gEscEnabled{true};
std::atomic<bool> gLostDevice{false};
std::atomic<bool> gLostDeviceReset{false};

float gPhysicsFrameSeconds = 0.0f;
float gInterpolationAlpha = 0.0f;
float gPhysicsStepAccumulator = 0.0f;
bool gPhysicsStepDue = true;
bool gFixedStepPhysics = false;
bool gFirstFrameRendered = false;
float gMeshQueryPeriodAccumulator = 0.0f;
bool gAnimationSetsChanged = false;
bool gAnimationSetAdded = false;
std::atomic<bool> gRenderEnabled{false};
std::atomic<bool> gRenderHeld{false};
std::atomic<bool> gScreenWipePending{false};
int gScreenWipeFrames = 0;
std::atomic<bool> gVideoPlayerActive{false};
bool gSpritePassActive = false;
std::atomic<bool> gMeshListChanged{false};
