// The front end's formatted text: the shared text buffer and the shadowed print.
#pragma once
#include <cstddef>

struct FONT;

namespace drovane {

constexpr size_t kTextBufferSize = 1024;
constexpr size_t kTextShortSize = 16;
constexpr size_t kTextStatusSize = 256; // the menu's status line
constexpr size_t kTextColourSize = 32;  // the bike-colour value
constexpr size_t kTextRatingSize = 24;  // a feedback rating
extern char gTextBuffer[kTextBufferSize];

// printf into a caller's buffer of `size` characters, truncated: the one formatter the others use.
void TextFormatSized(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// printf into a buffer of kTextBufferSize characters, truncated.
void TextFormat(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
// printf into a buffer of 16 characters: at most 15 characters and the terminator.
void TextFormatShort(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
// An opaque black shadow at (+0.025, -0.025), then the text in its colour.
void TextPrintShadowed(float x, float y, bool centred, const char* text, float size, const float colour[4],
                       FONT* font);

} // namespace drovane
