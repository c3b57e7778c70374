// Fonts on FreeType and fontconfig: file lookup, one glyph sheet per font filled on demand, and the
// layout of 8-bit strings into glyph quads.
#include "dwrite/dwrite.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "win32/files.h"

namespace dwrite {
namespace {

// Turns 8-bit text into glyph quads over one coverage sheet per font. FontCreate resolves a family
// to a file and opens its face; StringLayout and StringMeasure pick a raster size and pull bytes
// through GlyphOf, which rasterises a glyph on first use and packs it into the sheet. A full sheet
// that cannot grow is emptied together with the size tables, so held tables and glyphs can be
// replaced midway. The caller lays out text, uploads the dirty rows, then calls SheetClean. Fonts
// need FactoryCreate first and must be released before FactoryRelease, because closing the library
// closes its faces.
FT_Library gLibrary = nullptr;
bool gFontconfigUsed = false;

// Sizes are rasterised at whole pixels up to this; larger text scales the largest glyphs up.
constexpr int kLargestRasterSize = 256;
// The width is fixed, so growth only appends rows and the texel boxes already handed out stay
// valid. The height doubles from 256 to 4096 at most.
constexpr int kSheetWidth = 1024, kSheetFirstHeight = 256, kSheetLargestHeight = 4096;
// No glyph of sane text is wider or taller than four times its size: a larger outline (a hostile
// font's) is skipped before FreeType allocates its bitmap.
constexpr int kLargestGlyphSide = 4 * kLargestRasterSize;

// Metrics are in raster pixels, before StringLayout applies its scale. A glyph with an empty box
// can still have an advance, as a space does.
struct Glyph {
    bool loaded = false;
    uint16_t u0 = 0, v0 = 0, u1 = 0, v1 = 0; // texels of the sheet; empty box for blank glyphs
    float left = 0, top = 0;                 // bitmap offset from the pen, pixels (y up)
    float advance = 0;
};

// The 256 glyphs of the 8-bit code page at one pixel size, with the line metrics of that size.
struct SizeTable {
    int pixels = 0;
    float ascender = 0, lineHeight = 0;
    std::array<Glyph, 256> glyphs;
};

} // namespace

// Owns the face, the size tables and the sheet. Glyphs of all sizes share the one sheet, so
// running out of room for one size drops the glyphs of the others too.
struct Font {
    std::string path;
    FT_Face face = nullptr;
    bool embolden = false, slant = false;
    // Held by pointer so that a table keeps its address when the vector grows; last and the table
    // pointers of callers depend on that.
    std::vector<std::unique_ptr<SizeTable>> sizes;
    SizeTable* last = nullptr;
    // The sheet and its shelf packing.
    std::vector<uint8_t> texels;
    int sheetHeight = kSheetFirstHeight;
    // The next free place on the open shelf, and the height of its tallest box including the
    // 1-texel gap. Rows from shelfY + shelfHeight down are unused.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    int dirtyTop = 0, dirtyBottom = 0;
    unsigned generation = 0;
};

namespace {

// Keeps a single half-open range covering all changes, so untouched rows between two changes count
// as well: 0..20 followed by 100..120 gives 0..120. An empty range is replaced, not merged, or its
// zeros would pull the top to row 0.
void Dirty(Font& f, int top, int bottom) {
    if (f.dirtyTop >= f.dirtyBottom) {
        f.dirtyTop = top;
        f.dirtyBottom = bottom;
    } else {
        f.dirtyTop = std::min(f.dirtyTop, top);
        f.dirtyBottom = std::max(f.dirtyBottom, bottom);
    }
}

// The tables go with the texels because their boxes would point at cleared rows. Any SizeTable or
// Glyph reference into this font dangles afterwards; the raised generation is how GlyphOf notices.
// The sheet keeps its height.
void SheetReset(Font& f) {
    f.sizes.clear();
    f.last = nullptr;
    std::fill(f.texels.begin(), f.texels.end(), 0);
    f.shelfX = f.shelfY = f.shelfHeight = 0;
    ++f.generation;
    Dirty(f, 0, f.sheetHeight);
}

// A w x h box of the sheet (1 texel apart from its neighbours): grows the sheet, and empties it when
// it cannot grow. False only for a glyph larger than the whole sheet.
bool SheetPlace(Font& f, int w, int h, int* x, int* y) {
    // A box too large for an empty sheet would keep the loop below running forever. The spare
    // texel counts: a glyph 1023 wide fits, one 1024 wide does not.
    if (w + 1 > kSheetWidth || h + 1 > kSheetLargestHeight) return false;
    for (;;) {
        // The new shelf starts under the tallest box of the old one. With shelfX at 1000, a glyph
        // 30 wide would need 1031 columns, so it wraps to column 0.
        if (f.shelfX + w + 1 > kSheetWidth) {
            f.shelfY += f.shelfHeight;
            f.shelfX = 0;
            f.shelfHeight = 0;
        }
        if (f.shelfY + h + 1 <= f.sheetHeight) break;
        if (f.sheetHeight < kSheetLargestHeight) {
            f.sheetHeight *= 2;
            // Resizing may move the texels, which makes pointers from an earlier FontSheet stale.
            f.texels.resize(size_t(kSheetWidth) * f.sheetHeight, 0);
            Dirty(f, 0, f.sheetHeight);
        } else {
            // The shelf is back at the origin after this, so the next pass of the loop finds room.
            SheetReset(f);
        }
    }
    *x = f.shelfX;
    *y = f.shelfY;
    f.shelfX += w + 1;
    f.shelfHeight = std::max(f.shelfHeight, h + 1);
    return true;
}

// Finds the table of a pixel size or makes one holding only the line metrics; glyphs come later,
// through GlyphOf. last spares the search when the same size is asked for again.
SizeTable* SizeTableOf(Font& f, int pixels) {
    if (f.last && f.last->pixels == pixels) return f.last;
    for (auto& t : f.sizes)
        if (t->pixels == pixels) return f.last = t.get();
    auto t = std::make_unique<SizeTable>();
    t->pixels = pixels;
    FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixels));
    // FreeType's metrics count 64 units to the pixel, so 832 is 13 pixels. The descender is
    // negative below the baseline, hence the subtraction that adds it to the line height.
    t->ascender = static_cast<float>(f.face->size->metrics.ascender) / 64.0f;
    const float descender = static_cast<float>(f.face->size->metrics.descender) / 64.0f;
    t->lineHeight = t->ascender - descender;
    f.sizes.push_back(std::move(t));
    return f.last = f.sizes.back().get();
}

// Takes the caller's table pointer by reference because a sheet reset replaces the table. Use the
// returned glyph before the next call, which may reset the sheet and destroy it.
const Glyph& GlyphOf(Font& f, SizeTable*& table, uint8_t byte) {
    Glyph& g = table->glyphs[byte];
    if (g.loaded) return g;
    // Set before anything can fail, so a glyph that cannot be drawn is tried once and then stays
    // blank until a reset. Failures ahead of the advance also leave the pen where it is.
    g.loaded = true;
    const int pixels = table->pixels;
    // The face has one current size for all tables, and work on another table may have changed it.
    FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixels));
    // Outlines only: embedded bitmaps may be 1 bit a texel, which the sheet does not hold.
    if (FT_Load_Char(f.face, Cp1252ToUnicode(byte), FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = f.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return g;
    // Both calls change the outline, so they must precede rendering. Emboldening also widens the
    // advance, which is why that is read later.
    if (f.embolden) FT_GlyphSlot_Embolden(slot);
    if (f.slant) FT_GlyphSlot_Oblique(slot);
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const long long boxW = (static_cast<long long>(box.xMax) - box.xMin) / 64,
                    boxH = (static_cast<long long>(box.yMax) - box.yMin) / 64;
    if (boxW > kLargestGlyphSide || boxH > kLargestGlyphSide) return g;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    const FT_Bitmap& b = slot->bitmap;
    const int w = static_cast<int>(b.width), h = static_cast<int>(b.rows);
    if (w <= 0 || h <= 0) return g;
    // The copy below takes w bytes a row at one byte a texel, top row first, so other pixel
    // formats and negative (bottom-up) pitches are refused.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.pitch < w) return g;
    const unsigned generation = f.generation;
    int x = 0, y = 0;
    if (!SheetPlace(f, w, h, &x, &y)) return g;
    Glyph* target = &g;
    if (generation != f.generation) {
        // The sheet was emptied to make room, and this table with it (g is gone): the glyph goes
        // into the table made again, at the place it was given in the empty sheet.
        table = SizeTableOf(f, pixels);
        target = &table->glyphs[byte];
        *target = {};
        target->loaded = true;
        target->advance = static_cast<float>(slot->advance.x) / 64.0f;
    }
    for (int row = 0; row < h; ++row)
        std::memcpy(&f.texels[size_t(y + row) * kSheetWidth + x], b.buffer + ptrdiff_t(row) * b.pitch,
                    static_cast<size_t>(w));
    Dirty(f, y, y + h);
    target->u0 = static_cast<uint16_t>(x);
    target->v0 = static_cast<uint16_t>(y);
    target->u1 = static_cast<uint16_t>(x + w);
    target->v1 = static_cast<uint16_t>(y + h);
    target->left = static_cast<float>(slot->bitmap_left);
    target->top = static_cast<float>(slot->bitmap_top);
    return *target;
}

// Size 14.4 gives 14 pixels and a scale of about 1.03; 300 gives 256 and about 1.17; 0.3 gives 1
// pixel and 0.3. Sizes that round alike share a table.
int RasterSize(float size, float* scale) {
    const int pixels = std::clamp(static_cast<int>(std::lround(size)), 1, kLargestRasterSize);
    *scale = size / static_cast<float>(pixels);
    return pixels;
}

// Measuring rasterises, so it can reset the sheet and replace t just as drawing can.
float LineWidth(Font& f, SizeTable*& t, const char* s, const char* end, float scale) {
    float w = 0;
    for (; s < end; ++s)
        w += GlyphOf(f, t, static_cast<uint8_t>(*s)).advance * scale;
    return w;
}

const char* LineEnd(const char* s) {
    const char* e = std::strchr(s, '\n');
    return e ? e : s + std::strlen(s);
}

bool ExistingFile(const std::string& enginePath, std::string* native) {
    std::error_code ec;
    const std::string p = win32::NativePath(enginePath.c_str());
    // The error_code overload turns a file system error into a plain false instead of an
    // exception.
    if (!std::filesystem::is_regular_file(p, ec)) return false;
    *native = p;
    return true;
}

int FontconfigWidth(int stretch) {
    static const int kWidths[10] = {FC_WIDTH_NORMAL,       FC_WIDTH_ULTRACONDENSED, FC_WIDTH_EXTRACONDENSED,
                                    FC_WIDTH_CONDENSED,    FC_WIDTH_SEMICONDENSED,  FC_WIDTH_NORMAL,
                                    FC_WIDTH_SEMIEXPANDED, FC_WIDTH_EXPANDED,       FC_WIDTH_EXTRAEXPANDED,
                                    FC_WIDTH_ULTRAEXPANDED};
    // Stretch 0 (undefined) means normal width, the same as 5.
    return kWidths[std::clamp(stretch, 0, 9)];
}

} // namespace

uint32_t Cp1252ToUnicode(uint8_t byte) {
    static const uint16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // Byte 0x93 reads k80[19], which is 0x201C. Outside 0x80..0x9F the byte already equals its
    // code point.
    return byte >= 0x80 && byte < 0xA0 ? k80[byte - 0x80] : byte;
}

bool FactoryCreate() {
    if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) gLibrary = nullptr;
    return gLibrary != nullptr;
}

void FactoryRelease() {
    if (gLibrary) FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
    // What fontconfig keeps after a look-up goes with the fonts (nothing else here uses it).
    if (gFontconfigUsed) FcFini();
    gFontconfigUsed = false;
}

bool FactoryCreated() {
    return gLibrary != nullptr;
}

std::string FontFileFind(const char* family, int weight, int style, int stretch) {
    if (!family) return {};
    std::string native;
    // A file in the run tree wins whatever weight, style and stretch were asked for; FontCreate
    // then adds the missing bold or slant itself.
    for (const char* ext : {".ttf", ".otf"})
        if (ExistingFile(std::string("_res\\fonts\\") + family + ext, &native)) return native;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return {};
    gFontconfigUsed = true;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 999)));
    FcPatternAddInteger(pattern, FC_SLANT,
                        style == DWRITE_FONT_STYLE_ITALIC    ? FC_SLANT_ITALIC
                        : style == DWRITE_FONT_STYLE_OBLIQUE ? FC_SLANT_OBLIQUE
                                                             : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FontconfigWidth(stretch));
    // FcFontMatch expects both the configuration's substitutions and the defaults to have been
    // applied to the pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // path points into match, so the text is copied before match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

Font* FontCreate(const char* family, int weight, int style, int stretch) {
    if (!gLibrary) return nullptr;
    const std::string path = FontFileFind(family, weight, style, stretch);
    if (path.empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(gLibrary, path.c_str(), 0, &face) != 0) return nullptr;
    // The text layer draws outlines; a bitmap-only font (BDF, PCF, ...) is refused whatever its name.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    // A face without a selected map falls back to its first one. If selecting Unicode then fails,
    // the map in use stays.
    if (!face->charmap && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    auto* f = new Font;
    f->path = path;
    f->face = face;
    // Weight 700 on a regular face is emboldened, while on a face already marked bold it is drawn
    // as it is.
    f->embolden = weight >= DWRITE_FONT_WEIGHT_SEMI_BOLD && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    f->slant = style != DWRITE_FONT_STYLE_NORMAL && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    f->texels.assign(size_t(kSheetWidth) * f->sheetHeight, 0);
    Dirty(*f, 0, f->sheetHeight);
    return f;
}

void FontRelease(Font* font) {
    if (!font) return;
    if (font->face) FT_Done_Face(font->face);
    delete font;
}

const std::string& FontFilePath(const Font* font) {
    return font->path;
}

int StringLayout(Font* font, const char* text, float size, float x, float y, uint32_t colour, uint32_t flags,
                 std::vector<GlyphQuad>& out) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!font || !text || !*text || !(size > 0)) return 0;
    float scale = 1;
    SizeTable* t = SizeTableOf(*font, RasterSize(size, &scale));
    const float lineHeight = t->lineHeight * scale;
    int lines = 1;
    // A trailing '\n' adds an empty line, so "a\n" is two lines high, as in StringMeasure.
    for (const char* s = text; *s; ++s)
        lines += *s == '\n';
    const float height = lines * lineHeight;
    float top = y;
    if (flags & FW1_VCENTER)
        top = y - height * 0.5f;
    else if (flags & FW1_BOTTOM)
        top = y - height;
    const size_t before = out.size();
    float baseline = top + t->ascender * scale;
    for (const char* line = text;; ++line) {
        const char* end = LineEnd(line);
        float pen = x;
        if (flags & (FW1_CENTER | FW1_RIGHT)) {
            const float w = LineWidth(*font, t, line, end, scale);
            pen = (flags & FW1_CENTER) ? x - w * 0.5f : x - w;
        }
        for (const char* s = line; s < end; ++s) {
            const Glyph& g = GlyphOf(*font, t, static_cast<uint8_t>(*s));
            if (g.u1 > g.u0) {
                GlyphQuad q;
                // Whole-pixel origins keep unscaled glyphs sharp.
                q.x0 = std::floor(pen + g.left * scale + 0.5f);
                q.y0 = std::floor(baseline - g.top * scale + 0.5f);
                q.x1 = q.x0 + (g.u1 - g.u0) * scale;
                q.y1 = q.y0 + (g.v1 - g.v0) * scale;
                q.u0 = g.u0;
                q.v0 = g.v0;
                q.u1 = g.u1;
                q.v1 = g.v1;
                q.colour = colour;
                q.unused = 0;
                out.push_back(q);
            }
            // The pen keeps its fraction and only quad origins are rounded, so rounding errors do
            // not add up along the line.
            pen += g.advance * scale;
        }
        if (!*end) break;
        // Leaves line on the '\n'; the loop's ++line steps past it.
        line = end;
        baseline += lineHeight;
    }
    return static_cast<int>(out.size() - before);
}

// An empty string measures 0 wide and one line high, although StringLayout adds no quads for it.
void StringMeasure(Font* font, const char* text, float size, float* width, float* height) {
    *width = *height = 0;
    if (!font || !text || !(size > 0)) return;
    float scale = 1;
    SizeTable* t = SizeTableOf(*font, RasterSize(size, &scale));
    int lines = 0;
    for (const char* line = text;; ++line) {
        const char* end = LineEnd(line);
        *width = std::max(*width, LineWidth(*font, t, line, end, scale));
        ++lines;
        if (!*end) break;
        line = end;
    }
    *height = lines * t->lineHeight * scale;
}

// A snapshot to take after layout: new glyphs can move the texels and extend the dirty range.
Sheet FontSheet(const Font* font) {
    return {font->texels.data(), kSheetWidth,       font->sheetHeight,
            font->dirtyTop,      font->dirtyBottom, font->generation};
}

// Call it once the dirty rows are uploaded. Glyphs rasterised between the snapshot and this call
// would lose their dirty mark without having been uploaded.
void SheetClean(Font* font) {
    font->dirtyTop = font->dirtyBottom = 0;
}

} // namespace dwrite
