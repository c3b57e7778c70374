// Small helpers every engine module uses.
#pragma once
#include "ke2_core.h"

float FloatCeil(float value);
float FloatSqrt(float value);
// Mip levels of a full chain: 1024 x 256 gives 11.
int MipLevelCount(int width, int height);

namespace ke2 {
constexpr int kMessageBufferSize = 1024;
// The engine's failure message: owner the engine window, caption "Message Box", MB_SETFOREGROUND.
void ShowEngineMessage(const char* text);
} // namespace ke2
