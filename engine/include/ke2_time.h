// Time, frame rate, processor count, the host's interpolation helpers and the engine switches.
#pragma once
#include "ke2_types.h"

// Seconds since the first call, which returns exactly 0.0.
KE2_API float iTimeHighPrecision();
// One field of the UTC date and time: 0 year, 1 month, 2 day of the week (0 = Sunday), 3 day,
// 4 hour, 5 minute, 6 second, 7 milliseconds; any other value gives 0.
KE2_API int iSystemTime(int what);
// Frames per second of the last measured second (0 until a full second has passed).
KE2_API int iFrameRate();
// Processor cores (logical processors that share a core count once); 0 when the system cannot tell.
KE2_API int iGetPhysicalProcessorCount();

KE2_API void iPhysxPause(bool paused);
KE2_API bool iPhysxIsPaused();
KE2_API void iVectorMotionPause(bool paused);
KE2_API bool iVectorMotionIsPaused();
KE2_API void iMeshAnimationPause(bool paused);
KE2_API bool iMeshAnimationIsPaused();
KE2_API void iGlobalActivityPause(bool paused);
KE2_API bool iGlobalActivityIsPaused();

// Whether a click of Escape ends the program.
KE2_API void iEscEnable(bool enabled);
KE2_API bool iLostDevice();
KE2_API bool iLostDeviceReset();
// Ends the program: the host's loop stops at its next message pump.
KE2_API void iExit();

// Between two logic states: a the previous, b the current, t the interpolation factor.
// The int form computes in floating point and truncates toward zero.
KE2_API void DeltaTimeInterpolate_int(int& out, int a, int b, float t);
KE2_API void DeltaTimeInterpolate_float(float& out, float a, float b, float t);
KE2_API void DeltaTimeInterpolate_vec2(D3DXVECTOR2* out, D3DXVECTOR2* a, D3DXVECTOR2* b, float t);
KE2_API void DeltaTimeInterpolate_vec3(D3DXVECTOR3* out, D3DXVECTOR3* a, D3DXVECTOR3* b, float t);
KE2_API void DeltaTimeInterpolate_vec4(D3DXVECTOR4* out, D3DXVECTOR4* a, D3DXVECTOR4* b, float t);
KE2_API void DeltaTimeInterpolate_matrix(D3DXMATRIX* out, D3DXMATRIX* a, D3DXMATRIX* b, float t);
