// Float RGBA pictures for the texture and video tools: drawing by coverage, blending, box-filtered
// halving for mip chains, and text set through FreeType.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace assetkit {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};
inline Rgba operator*(Rgba c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
inline Rgba operator+(Rgba a, Rgba b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline Rgba Mix(Rgba a, Rgba b, float t) {
    return a * (1 - t) + b * t;
}
// Opaque grey or colour.
inline Rgba Grey(float v) {
    return {v, v, v, 1};
}

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgba> texels; // rows top to bottom

    Picture() = default;
    Picture(int w, int h, Rgba fill = {}) : width(w), height(h), texels(size_t(w) * h, fill) {}
    Rgba& At(int x, int y) { return texels[size_t(y) * width + x]; }
    const Rgba& At(int x, int y) const { return texels[size_t(y) * width + x]; }
    // Wrapping reads, for filters over tileable pictures.
    const Rgba& Wrapped(int x, int y) const {
        return At(((x % width) + width) % width, ((y % height) + height) % height);
    }
    // Paints `c` over the texel with the given coverage (0..1) times c's alpha.
    void Over(int x, int y, Rgba c, float coverage) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        const float k = std::clamp(coverage, 0.0f, 1.0f) * c.a;
        Rgba& d = At(x, y);
        d.r += (c.r - d.r) * k;
        d.g += (c.g - d.g) * k;
        d.b += (c.b - d.b) * k;
        d.a += (1 - d.a) * k;
    }
    // Half the size (at least 1), each texel the mean of its 2x2 source block, colour weighted by
    // alpha so transparent texels do not darken the edges of what they surround.
    Picture Halved() const;
    // 8-bit RGB of the picture over a background colour, for contact sheets.
    std::vector<uint8_t> Rgb8(Rgba background) const;
};

// A font file's glyphs drawn as coverage. One object per thread.
class TextFace {
  public:
    explicit TextFace(const std::string& fontPath);
    ~TextFace();
    TextFace(const TextFace&) = delete;
    TextFace& operator=(const TextFace&) = delete;
    bool Ok() const;
    // Width in texels of the text at a pixel height.
    int Width(const std::string& text, int pixelHeight);
    // Draws the text with its baseline's left end at (x, y).
    void Draw(Picture& picture, const std::string& text, int x, int y, int pixelHeight, Rgba colour);
    // Centred on x.
    void DrawCentred(Picture& picture, const std::string& text, int x, int y, int pixelHeight, Rgba colour) {
        Draw(picture, text, x - Width(text, pixelHeight) / 2, y, pixelHeight, colour);
    }

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace assetkit
