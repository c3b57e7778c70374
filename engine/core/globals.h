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
