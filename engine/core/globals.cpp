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
