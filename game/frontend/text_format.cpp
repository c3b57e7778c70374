// Formatted and shadowed text.
#include "frontend/text_format.h"

#include "KestraneEngine2.h"

#include <cstdarg>
#include <cstdio>

namespace drovane {

// Formats text into caller-supplied buffers, cutting what does not fit, and prints text with a
// shadow. Two of the formatters take no size and assume a fixed one, so the buffer passed must be
// at least that large.
char gTextBuffer[kTextBufferSize] = {};

void TextFormatSized(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, size, format, args);
    va_end(args);
}

void TextFormat(char* buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The buffer must hold kTextBufferSize bytes, terminator included.
    std::vsnprintf(buffer, kTextBufferSize, format, args);
    va_end(args);
}

void TextFormatShort(char* buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, kTextShortSize, format, args);
    va_end(args);
}

void TextPrintShadowed(float x, float y, bool centred, const char* text, float size, const float colour[4],
                       FONT* font) {
    D3DXVECTOR2 shadowAt(x + 0.025f, y - 0.025f);
    D3DXVECTOR4 black(0.0f, 0.0f, 0.0f, 1.0f);
    // The shadow is printed before the text, and its black stays at alpha 1 whatever colour[3] is.
    iPrint(const_cast<char*>(text), size, &shadowAt, &black, font, centred);
    D3DXVECTOR2 at(x, y);
    D3DXVECTOR4 c(colour[0], colour[1], colour[2], colour[3]);
    iPrint(const_cast<char*>(text), size, &at, &c, font, centred);
}

} // namespace drovane
