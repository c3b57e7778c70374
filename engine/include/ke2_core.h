// Engine life cycle, frame calls and the helpers every host and module shares.
#pragma once
#include "ke2_types.h"

// printf-style into the caller's 1024-character buffer; an over-long result is cut, never overrun.
KE2_API void StringFormat(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Start-up with a window of the engine's own, or rendering into the host's window. True when a
// Direct3D 11 device exists; on false the host must not go on.
KE2_API bool iKestraneEngine_Init(HINSTANCE instance, int showCommand, bool fixedStepPhysics);
KE2_API bool iKestraneEngine_Init_forClientWindow(HWND window, bool fixedStepPhysics);
// Gives every module its tables and loads every shader permutation; opens the first frame.
KE2_API bool iKestraneEngine_GameLogicInitBegin();
// Closes the set-up frame and makes the default box mesh (once).
KE2_API void iKestraneEngine_GameLogicInitEnd();
// Shuts everything down; the library must not be used afterwards.
KE2_API void iKestraneEngine_Exit();
// Runs one frame begin and returns true; the host calls it after its loop.
KE2_API bool iKestraneEngine_IsExiting();
// The engine library's own module handle.
KE2_API HINSTANCE iKestraneEngine_GetCurrentModuleHandle();

// The frame calls, every rendered frame, in this order: HandleMessages (until it gives false),
// GameLogic_Begin, GameLogic_Update once per whole logic step, GameLogic_Interpolate, the host's
// own frame, GameLogic_End, Render.
KE2_API bool iKestraneEngine_HandleMessages();
KE2_API void iKestraneEngine_GameLogic_Begin();
// One logic step of `step` frames of 1/60 s.
KE2_API void iKestraneEngine_GameLogic_Update(float step);
KE2_API void iKestraneEngine_GameLogic_Interpolate(float frameSeconds, float accumulatedSeconds,
                                                   float stepSeconds);
KE2_API void iKestraneEngine_GameLogic_End();
KE2_API void iKestraneEngine_Render();
