// The text layer the engine's fonts stand on, in place of DirectWrite and its font wrapper: fonts
// chosen by family name, weight, style and stretch (DirectWrite's numbers), rasterised by FreeType
// into one glyph sheet per font, and 8-bit strings (Windows-1252) laid out into glyph quads that the
// caller draws in one batch.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum DWRITE_FONT_WEIGHT : int {
    DWRITE_FONT_WEIGHT_THIN = 100,
    DWRITE_FONT_WEIGHT_EXTRA_LIGHT = 200,
    DWRITE_FONT_WEIGHT_LIGHT = 300,
    DWRITE_FONT_WEIGHT_NORMAL = 400,
    DWRITE_FONT_WEIGHT_MEDIUM = 500,
    DWRITE_FONT_WEIGHT_SEMI_BOLD = 600,
    DWRITE_FONT_WEIGHT_BOLD = 700,
    DWRITE_FONT_WEIGHT_EXTRA_BOLD = 800,
    DWRITE_FONT_WEIGHT_BLACK = 900,
};
enum DWRITE_FONT_STYLE : int {
    DWRITE_FONT_STYLE_NORMAL = 0,
    DWRITE_FONT_STYLE_OBLIQUE = 1,
    DWRITE_FONT_STYLE_ITALIC = 2,
};
enum DWRITE_FONT_STRETCH : int {
    DWRITE_FONT_STRETCH_UNDEFINED = 0,
    DWRITE_FONT_STRETCH_ULTRA_CONDENSED = 1,
    DWRITE_FONT_STRETCH_NORMAL = 5,
    DWRITE_FONT_STRETCH_ULTRA_EXPANDED = 9,
};

// Placement flags of a string, the font wrapper's numbers: horizontal (left, centre, right) plus
// vertical (top, centre, bottom) of the string's box against the given point.
enum : uint32_t {
    FW1_LEFT = 0x0,
    FW1_CENTER = 0x1,
    FW1_RIGHT = 0x2,
    FW1_TOP = 0x0,
    FW1_VCENTER = 0x4,
    FW1_BOTTOM = 0x8,
};

namespace dwrite {

// The FreeType library every font uses: made once, before any font.
bool FactoryCreate();
void FactoryRelease();
bool FactoryCreated();

// The font file for a family: `_res\fonts\<family>.ttf` (or .otf) of the run tree, else the file
// fontconfig finds for the family, weight, style and stretch (its best match, as DirectWrite falls
// back to another family). Empty when there is none.
std::string FontFileFind(const char* family, int weight, int style, int stretch);

// One glyph of a laid-out string: its box in pixels of the target (x right, y down), its box in the
// glyph sheet in texels, its colour (0xAABBGGRR). 32 bytes, the layout the text shader reads.
struct GlyphQuad {
    float x0, y0, x1, y1;
    uint16_t u0, v0, u1, v1;
    uint32_t colour;
    uint32_t unused;
};
static_assert(sizeof(GlyphQuad) == 32);

struct Font;

// Null when no file was found, FreeType cannot open it or it holds no outlines (a bitmap font). A
// glyph wider or taller than 1,024 pixels (four times the largest raster size) stays blank. A
// weight of 600 or more on a face that is not bold is emboldened, and an italic or oblique style
// on an upright face is slanted.
Font* FontCreate(const char* family, int weight, int style, int stretch);
void FontRelease(Font* font);
const std::string& FontFilePath(const Font* font);

// Appends the glyph quads of `text` (8-bit, Windows-1252; '\n' starts a new line) at `size` pixels
// per em, placed against (x, y) by `flags`, to `out`. Returns the number of quads added.
int StringLayout(Font* font, const char* text, float size, float x, float y, uint32_t colour, uint32_t flags,
                 std::vector<GlyphQuad>& out);
// The box the string takes (width of its widest line, height of its lines), in pixels.
void StringMeasure(Font* font, const char* text, float size, float* width, float* height);

// The glyph sheet: 8-bit coverage, `width` x `height` texels, rows top down. The rows from
// `dirtyTop` to `dirtyBottom` (exclusive) changed since the last SheetClean; the sheet's size changes
// only when it grows (then every row is dirty). `generation` counts the times the sheet was emptied to
// make room: quads laid out before a change of it point at glyphs that are gone.
struct Sheet {
    const uint8_t* texels;
    int width, height;
    int dirtyTop, dirtyBottom;
    unsigned generation;
};
Sheet FontSheet(const Font* font);
void SheetClean(Font* font);

// Windows-1252 byte to Unicode code point (the five unassigned bytes map to themselves).
uint32_t Cp1252ToUnicode(uint8_t byte);

} // namespace dwrite
