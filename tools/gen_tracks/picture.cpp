// Course pictures as PNG, drawn into an RGB buffer.
#include "picture.h"

#include "writers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tracks {

namespace {

// Projects world points into a plan view and a side view, set side by side in one pixel buffer,
// and saves that as a PNG. Both entry points first gather the bounds of their points, because
// Views derives its single scale from them, then draw the road or mesh, the spots and the start
// box, and finish in Save. Every shape is reduced to Line and then to Dot, so clipping happens in
// one place. Nothing is blended: later shapes overwrite earlier ones, so the order of the draw
// calls decides what stays visible.
constexpr int kPanel = 640, kMargin = 20;

struct Canvas {
    int width = 2 * kPanel, height = kPanel;
    // Three bytes per pixel, row by row from the top, starting as a uniform dark grey of 24.
    std::vector<uint8_t> rgb = std::vector<uint8_t>(static_cast<size_t>(2 * kPanel * kPanel * 3), 24);
    void Dot(int x, int y, const uint8_t (&colour)[3]) {
        // Clips to the whole canvas, not to one panel, so callers may pass coordinates beyond the
        // edges.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::copy(colour, colour + 3, rgb.begin() + (static_cast<ptrdiff_t>(y) * width + x) * 3);
    }
    void Line(float x0, float y0, float x1, float y1, const uint8_t (&colour)[3]) {
        // The longer axis sets the count, so neighbouring dots are less than a pixel apart and
        // leave no gaps; the + 1 keeps a zero-length line from dividing by zero. From (0,0) to
        // (10,4) this gives 11 steps and 12 dots.
        const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            Dot(static_cast<int>(x0 + (x1 - x0) * t), static_cast<int>(y0 + (y1 - y0) * t), colour);
        }
    }
    void Circle(float cx, float cy, float r, const uint8_t (&colour)[3]) {
        // Six chords per pixel of radius make each about a pixel long: r = 3 gives 18. The floor
        // of 12 keeps tiny circles round.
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
    // Subtracted because pixel rows count downwards while the world axis points up the page; minB
    // lands on row 620.
    float Y(float b) const { return static_cast<float>(kPanel - kMargin) - (b - minB) * scale; }
};

// The two views of everything within lo..hi (one scale for all axes).
struct Views {
    View top, side;
    float scale;
    Views(V3 lo, V3 hi) {
        // The padding leaves room for the road's width, as the course bounds come from ring
        // centres, and keeps the span above zero for a single point. A longest extent of 1080
        // becomes 1200, a scale of 0.5 pixels per unit.
        lo = lo - V3{60, 60, 60};
        hi = hi + V3{60, 60, 60};
        const float span = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
        scale = static_cast<float>(kPanel - 2 * kMargin) / span;
        top = {lo.x, lo.z, scale, 0};
        side = {lo.z, lo.y, scale, kPanel};
    }
    void Segment(Canvas& canvas, V3 p, V3 q, const uint8_t (&colour)[3]) const {
        canvas.Line(top.X(p.x), top.Y(p.z), top.X(q.x), top.Y(q.z), colour);
        canvas.Line(side.X(p.z), side.Y(p.y), side.X(q.z), side.Y(q.y), colour);
    }
    // The radius is in world units and shrinks with the scale, unlike the fixed 3-pixel spot
    // marks.
    void Ring(Canvas& canvas, V3 p, float r, const uint8_t (&colour)[3]) const {
        canvas.Circle(top.X(p.x), top.Y(p.z), r * scale, colour);
        canvas.Circle(side.X(p.z), side.Y(p.y), r * scale, colour);
    }
};

const uint8_t kRoad[3] = {150, 150, 160}, kEdge[3] = {230, 230, 240}, kCheckpoint[3] = {230, 60, 60},
              kLanded[3] = {60, 220, 90}, kStays[3] = {240, 170, 40}, kMissed[3] = {255, 0, 255},
              kBox[3] = {80, 140, 255}, kDivider[3] = {70, 70, 70};

void Spots(Canvas& canvas, const Views& v, const std::vector<SpotResult>& spots) {
    for (const SpotResult& s : spots) {
        // Unreachable wins over landed. The reference keeps the array type that Circle's parameter
        // requires.
        const auto& colour = !s.reachable ? kMissed : s.landed ? kLanded : kStays;
        canvas.Circle(v.top.X(s.placed.x), v.top.Y(s.placed.z), 3, colour);
        canvas.Circle(v.side.X(s.placed.z), v.side.Y(s.placed.y), 3, colour);
    }
}

// Each of the four sign pairs draws one edge along each axis, reusing a sign to pick z, which
// gives the box's 12 edges once each.
void StartBox(Canvas& canvas, const Views& v) {
    const drovane::RaceVec h = drovane::kStartBoxHalf;
    for (float sy : {-h.y, h.y})
        for (float sx : {-h.x, h.x}) {
            v.Segment(canvas, {sx, sy, -h.z}, {sx, sy, h.z}, kBox);
            v.Segment(canvas, {-h.x, sy, sx > 0 ? h.z : -h.z}, {h.x, sy, sx > 0 ? h.z : -h.z}, kBox);
            v.Segment(canvas, {sx, -h.y, sy > 0 ? h.z : -h.z}, {sx, h.y, sy > 0 ? h.z : -h.z}, kBox);
        }
}

bool Save(const std::filesystem::path& path, Canvas& canvas) {
    // Drawn last so that shapes crossing the panel border don't hide the divider.
    canvas.Line(kPanel, 0, kPanel, kPanel - 1, kDivider);
    const std::string png = assetkit::PngRgb(canvas.rgb, canvas.width, canvas.height);
    return !png.empty() && assetkit::WriteFile(path, png);
}

} // namespace

bool WritePicture(const std::filesystem::path& path, const Course& c, const Findings& f) {
    Canvas canvas;
    // Inverted bounds, so the first point replaces both corners.
    V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Ring& r : c.rings) {
        lo = {std::min(lo.x, r.at.x), std::min(lo.y, r.at.y), std::min(lo.z, r.at.z)};
        hi = {std::max(hi.x, r.at.x), std::max(hi.y, r.at.y), std::max(hi.z, r.at.z)};
    }
    const Views v(lo, hi);
    const size_t n = c.rings.size();
    for (size_t i = 0; i < n; ++i) {
        const Ring& a = c.rings[i];
        // The wrap joins the last ring to the first, closing the loop.
        const Ring& b = c.rings[(i + 1) % n];
        // Nine lengthwise lines from -1 to 1, the outer two drawn as rims; the slack in the limit
        // keeps the last one in.
        for (float across = -1; across <= 1.01f; across += 0.25f) {
            const bool rim = across < -0.99f || across > 0.99f;
            v.Segment(canvas, a.at + a.right * (across * a.halfWidth),
                      b.at + b.right * (across * b.halfWidth), rim ? kEdge : kRoad);
        }
    }
    for (const auto& cp : drovane::TrackCheckpoints(c.spec.track))
        v.Ring(canvas, {cp.at.x, cp.at.y, cp.at.z}, cp.radius, kCheckpoint);
    Spots(canvas, v, f.spots);
    StartBox(canvas, v);
    return Save(path, canvas);
}

bool WriteMeshPicture(const std::filesystem::path& path, const Mesh& floor,
                      const std::vector<SpotResult>& spots) {
    Canvas canvas;
    V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const V3& p : floor.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const Views v(lo, hi);
    // Outlines each triangle by its three edges, so an edge shared by two triangles is drawn
    // twice.
    for (const auto& t : floor.triangles)
        for (int k = 0; k < 3; ++k)
            v.Segment(canvas, floor.positions[t[k]], floor.positions[t[(k + 1) % 3]], kRoad);
    Spots(canvas, v, spots);
    StartBox(canvas, v);
    return Save(path, canvas);
}

} // namespace tracks
