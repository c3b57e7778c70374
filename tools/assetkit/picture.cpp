// Picture halving and FreeType text.
#include "picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace assetkit {

Picture Picture::Halved() const {
    Picture out(std::max(1, width / 2), std::max(1, height / 2));
    // A side of length 1 is read once instead of twice, which keeps the reads inside the picture.
    // For an odd side the last row or column is left out: width 5 gives 2 texels from columns 0 to
    // 3.
    const int sx = width > 1 ? 2 : 1, sy = height > 1 ? 2 : 1;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            Rgba sum;
            float alpha = 0;
            for (int j = 0; j < sy; ++j)
                for (int i = 0; i < sx; ++i) {
                    const Rgba& c = At(x * sx + i, y * sy + j);
                    // Colours are summed times alpha and divided by the summed alpha below. One
                    // opaque red texel among three clear ones gives pure red with alpha 0.25.
                    sum = sum + Rgba{c.r * c.a, c.g * c.a, c.b * c.a, 0};
                    alpha += c.a;
                }
            const float n = float(sx * sy);
            Rgba& d = out.At(x, y);
            if (alpha > 0) {
                d = {sum.r / alpha, sum.g / alpha, sum.b / alpha, alpha / n};
            } else {
                // Fully transparent: keep the plain mean colour so filtering at the edge stays clean.
                Rgba plain;
                for (int j = 0; j < sy; ++j)
                    for (int i = 0; i < sx; ++i)
                        plain = plain + At(x * sx + i, y * sy + j);
                d = plain * (1.0f / n);
                d.a = 0;
            }
        }
    return out;
}

std::vector<uint8_t> Picture::Rgb8(Rgba background) const {
    std::vector<uint8_t> out(size_t(width) * height * 3);
    for (size_t i = 0; i < texels.size(); ++i) {
        // The blend uses the clamped alpha as its weight; the alpha of the background has no
        // effect on the output.
        const Rgba c = Mix(background, texels[i], std::clamp(texels[i].a, 0.0f, 1.0f));
        const float v[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            out[i * 3 + k] = static_cast<uint8_t>(std::lround(std::clamp(v[k], 0.0f, 1.0f) * 255));
    }
    return out;
}

struct TextFace::State {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// Failure does not throw: a failed step leaves its handle null, which Ok reports and the
// destructor checks.
TextFace::TextFace(const std::string& fontPath) : state_(new State) {
    if (FT_Init_FreeType(&state_->library)) {
        state_->library = nullptr;
        return;
    }
    if (FT_New_Face(state_->library, fontPath.c_str(), 0, &state_->face)) state_->face = nullptr;
}

TextFace::~TextFace() {
    // The face must go first, as closing the library also destroys the faces opened from it.
    if (state_->face) FT_Done_Face(state_->face);
    if (state_->library) FT_Done_FreeType(state_->library);
}

bool TextFace::Ok() const {
    return state_->face != nullptr;
}

int TextFace::Width(const std::string& text, int pixelHeight) {
    if (!Ok()) return 0;
    // A width of 0 tells FreeType to use the height for both. The size is set on every call
    // because the face keeps the last one used.
    FT_Set_Pixel_Sizes(state_->face, 0, pixelHeight);
    long advance = 0;
    for (unsigned char ch : text)
        if (!FT_Load_Char(state_->face, ch, FT_LOAD_DEFAULT)) advance += state_->face->glyph->advance.x;
    // Advances are in 64ths of a pixel, so they are summed first and rounded down once at the end.
    return static_cast<int>(advance >> 6);
}

void TextFace::Draw(Picture& picture, const std::string& text, int x, int y, int pixelHeight, Rgba colour) {
    if (!Ok()) return;
    FT_Face face = state_->face;
    FT_Set_Pixel_Sizes(face, 0, pixelHeight);
    long penX = long(x) << 6;
    for (unsigned char ch : text) {
        // Each byte is looked up as one character code. One that fails to load is skipped without
        // moving the pen, as in Width.
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot g = face->glyph;
        // bitmap_top counts upwards from the baseline while picture rows grow downwards: baseline
        // 100 and top 12 start the glyph at row 88.
        const int left = static_cast<int>(penX >> 6) + g->bitmap_left, top = y - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                // Rows are stepped by pitch, which may differ from the width in pixels. Parts
                // outside the picture are dropped by Over.
                const uint8_t c = g->bitmap.buffer[row * g->bitmap.pitch + col];
                if (c) picture.Over(left + int(col), top + int(row), colour, c / 255.0f);
            }
        penX += g->advance.x;
    }
}

} // namespace assetkit
