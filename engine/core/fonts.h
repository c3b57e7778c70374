// The font module's internals for the engine's other modules and the tests (the module itself is
// render/fonts.cpp: its queues draw in a camera's pass).
#pragma once
#include <cstdint>

#include "ke2_text.h"

constexpr int kFontQueueEntries = 32768;

// A colour as the text draw packs it: alpha << 24 | blue << 16 | green << 8 | red, each channel
// 255 at or above 1, 0 at or below 0, else v x 255 + 0.5 truncated.
uint32_t FontColourPack(const D3DXVECTOR4& colour);

// Entry `entry` of a live font's queue this frame, as queued (pixel position, scaled size).
struct FontPrintEntryView {
    const char* text;
    D3DXVECTOR4 colour;
    D3DXVECTOR2 position;
    float size;
    bool centred;
};
bool FontPrintEntry(FONT* font, int entry, FontPrintEntryView* out);
int FontPrintCount(FONT* font);
// The text layer's font of a live font, else null.
namespace dwrite {
struct Font;
}
const dwrite::Font* FontWrapper(FONT* font);
// The font file a live font was made from, else null.
const char* FontFilePath(FONT* font);
// Draws one font's queue (the camera pass calls FontPrintsRender, which calls this for each font).
void FontPrintQueueDraw(int font);
