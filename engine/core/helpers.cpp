/*
 * Formats text into fixed-size buffers, wraps two maths calls, counts mip levels and shows the
 * engine's message box.
 */
#include "core/helpers.h"
#include "core/globals.h"
#include "win32/message_box.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

// buffer must hold 1024 bytes however short the text is expected to be, since that is the limit
// given to vsnprintf; longer text is cut to 1023 characters.
void StringFormat(char* buffer, const char* format, ...) {
    if (!buffer) return;
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, ke2::kMessageBufferSize, format ? format : "", args);
    va_end(args);
    if (n < 0) buffer[0] = '\0';
}

float FloatCeil(float value) { return std::ceil(value); }
float FloatSqrt(float value) { return std::sqrt(value); }

int MipLevelCount(int width, int height) {
    int levels = 1;
    // A side that reaches 1 stays there while the other goes on halving: 5 x 3, 2 x 1, 1 x 1 gives
    // 3 levels.
    while (width > 1 || height > 1) {
        width = width / 2 > 1 ? width / 2 : 1;
        height = height / 2 > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

namespace ke2 {
void ShowEngineMessage(const char* text) { MessageBoxA(gWindow, text, "Message Box", MB_SETFOREGROUND); }
} // namespace ke2
