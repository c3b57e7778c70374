// Engine-wide state that several modules read. Flags that the host's worker thread may read
// are atomics.
#pragma once
#include "ke2_types.h"

#include <atomic>

extern HWND gWindow; // the engine window (null until the window exists)

// Frame state.
extern float gFrameSeconds;              // seconds of the current frame (0 before the first)
extern std::atomic<bool> gExiting;       // set by iExit and WM_CLOSE
extern std::atomic<bool> gLightSearchThreadKnown; // the host's light-search thread may be held and released

// Pause and program switches.
extern std::atomic<bool> gPhysxPaused;
extern std::atomic<bool> gVectorMotionPaused;
extern std::atomic<bool> gMeshAnimationPaused;
extern std::atomic<bool> gGlobalActivityPaused;
extern std::atomic<bool> gEscEnabled; // a click of Escape ends the program
extern std::atomic<bool> gLostDevice;
extern std::atomic<bool> gLostDeviceReset;

// Frame state of the frame calls.
extern float gPhysicsFrameSeconds;    // the copy of gFrameSeconds that the physics timing reads
extern float gInterpolationAlpha;     // accumulated time / logic step of the last interpolate call
extern float gPhysicsStepAccumulator; // frames of 1/60 s since the last 60 Hz step
extern bool gPhysicsStepDue;          // a physics step is due; true at load: the scene's first step,
                                      // started with the scene, is collected by the first frame begin
extern bool gFixedStepPhysics;        // the host's fixed-step flag given to the Init call
extern bool gFirstFrameRendered;      // set by the end of the first render
extern float gMeshQueryPeriodAccumulator;
extern bool gAnimationSetsChanged; // the frame end skips animation and skinning once
extern bool gAnimationSetAdded;    // the frame end marks the meshes concerned animation-ready
extern std::atomic<bool> gRenderEnabled;
extern std::atomic<bool> gRenderHeld; // the host turned drawing off (iRenderDisable) and has not turned it on
extern std::atomic<bool> gScreenWipePending;
extern int gScreenWipeFrames;
extern std::atomic<bool> gVideoPlayerActive; // the full-screen video player plays: no drawing, no Present
extern bool gSpritePassActive;               // one camera's sprites and prints are being drawn
extern std::atomic<bool> gMeshListChanged;   // meshes or instances were created or destroyed this frame
