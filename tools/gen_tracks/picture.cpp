// Course pictures as PNG, drawn into an RGB buffer.
#include "picture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8 0
#include <stb/stb_image_write.h>

namespace tracks {

namespace {

constexpr int kPanel = 640, kMargin = 20;

struct Canvas {
    int width = 2 * kPanel, height = kPanel;
    std::vector<uint8_t> rgb = std::vector<uint8_t>(static_cast<size_t>(2 * kPanel * kPanel * 3), 24);
    void Dot(int x, int y, const uint8_t (&colour)[3]) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::copy(colour, colour + 3, rgb.begin() + (static_cast<ptrdiff_t>(y) * width + x) * 3);
    }
    void Line(float x0, float y0, float x1, float y1, const uint8_t (&colour)[3]) {
        const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            Dot(static_cast<int>(x0 + (x1 - x0) * t), static_cast<int>(y0 + (y1 - y0) * t), colour);
        }
    }
    void Circle(float cx, float cy, float r, const uint8_t (&colour)[3]) {
        const int steps = std::max(12, static_cast<int>(r * 6));
        for (int i = 0; i < steps; ++i) {
            const float a = 2 * kPi * i / steps, b = 2 * kPi * (i + 1) / steps;
            Line(cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b), cy + r * std::sin(b),
                 colour);
        }
    }
};

// Maps two world axes into a panel with one scale for both.
struct View {
    float minA, minB, scale;
    int left;
    float X(float a) const { return static_cast<float>(left + kMargin) + (a - minA) * scale; }
    float Y(float b) const { return static_cast<float>(kPanel - kMargin) - (b - minB) * scale; }
};

} // namespace

bool WritePicture(const std::filesystem::path& path, const Course& c, const Findings& f) {
    Canvas canvas;
    V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Ring& r : c.rings) {
        lo = {std::min(lo.x, r.at.x), std::min(lo.y, r.at.y), std::min(lo.z, r.at.z)};
        hi = {std::max(hi.x, r.at.x), std::max(hi.y, r.at.y), std::max(hi.z, r.at.z)};
    }
    lo = lo - V3{60, 60, 60};
    hi = hi + V3{60, 60, 60};
    const float span = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    const float scale = static_cast<float>(kPanel - 2 * kMargin) / span;
    const View top{lo.x, lo.z, scale, 0}, side{lo.z, lo.y, scale, kPanel};
    const uint8_t road[3] = {150, 150, 160}, edge[3] = {230, 230, 240}, checkpoint[3] = {230, 60, 60},
                  landed[3] = {60, 220, 90}, stays[3] = {240, 170, 40}, missed[3] = {255, 0, 255},
                  box[3] = {80, 140, 255}, divider[3] = {70, 70, 70};
    canvas.Line(kPanel, 0, kPanel, kPanel - 1, divider);
    const size_t n = c.rings.size();
    for (size_t i = 0; i < n; ++i) {
        const Ring& a = c.rings[i];
        const Ring& b = c.rings[(i + 1) % n];
        for (float across = -1; across <= 1.01f; across += 0.25f) {
            const V3 p = a.at + a.right * (across * a.halfWidth), q = b.at + b.right * (across * b.halfWidth);
            const bool rim = across < -0.99f || across > 0.99f;
            canvas.Line(top.X(p.x), top.Y(p.z), top.X(q.x), top.Y(q.z), rim ? edge : road);
            canvas.Line(side.X(p.z), side.Y(p.y), side.X(q.z), side.Y(q.y), rim ? edge : road);
        }
    }
    for (const auto& cp : drovane::TrackCheckpoints(c.spec.track)) {
        canvas.Circle(top.X(cp.at.x), top.Y(cp.at.z), cp.radius * scale, checkpoint);
        canvas.Circle(side.X(cp.at.z), side.Y(cp.at.y), cp.radius * scale, checkpoint);
    }
    for (const SpotResult& s : f.spots) {
        const auto& colour = !s.reachable ? missed : s.landed ? landed : stays;
        canvas.Circle(top.X(s.placed.x), top.Y(s.placed.z), 3, colour);
        canvas.Circle(side.X(s.placed.z), side.Y(s.placed.y), 3, colour);
    }
    const drovane::RaceVec h = drovane::kStartBoxHalf;
    auto rect = [&](const View& v, float a0, float b0, float a1, float b1) {
        canvas.Line(v.X(a0), v.Y(b0), v.X(a1), v.Y(b0), box);
        canvas.Line(v.X(a1), v.Y(b0), v.X(a1), v.Y(b1), box);
        canvas.Line(v.X(a1), v.Y(b1), v.X(a0), v.Y(b1), box);
        canvas.Line(v.X(a0), v.Y(b1), v.X(a0), v.Y(b0), box);
    };
    rect(top, -h.x, -h.z, h.x, h.z);
    rect(side, -h.z, -h.y, h.z, h.y);
    std::filesystem::create_directories(path.parent_path());
    return stbi_write_png(path.string().c_str(), canvas.width, canvas.height, 3, canvas.rgb.data(),
                          canvas.width * 3) != 0;
}

} // namespace tracks
