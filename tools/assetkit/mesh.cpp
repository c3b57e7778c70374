// Shape building for the mesh tools.
#include "mesh.h"

#include <cmath>

namespace assetkit {
namespace {
constexpr float kPi = 3.14159265358979323846f;

// The mean of the points. An empty ring returns the starting value and avoids dividing by zero.
Vec3 Centre(const std::vector<Vec3>& ring) {
    Vec3 c;
    for (Vec3 p : ring)
        c = c + p;
    return ring.empty() ? c : c * (1.0f / ring.size());
}
} // namespace

// Returns the new vertex's index for use in Triangle and Quad. Equal positions are not merged, so
// one point can carry several texture coordinates.
uint32_t MeshPart::Add(Vec3 p, float u, float v) {
    vertices.push_back({p, u, v});
    return static_cast<uint32_t>(vertices.size() - 1);
}

// The cross product is left unnormalised: its direction follows the winding and its length is
// twice the triangle's area.
Vec3 MeshPart::Normal(const std::array<uint32_t, 3>& t) const {
    const Vec3 a = vertices[t[0]].position, b = vertices[t[1]].position, c = vertices[t[2]].position;
    return Cross(b - a, c - a);
}

void MeshPart::Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 facing) {
    const std::array<uint32_t, 3> t{a, b, c};
    const Vec3 n = Normal(t);
    // Compares the squared length, so the limit is a normal of length 1e-7. A dropped triangle
    // leaves its vertices in place, and callers cannot count on one triangle per call.
    if (Dot(n, n) < 1e-14f) return;
    if (Dot(n, facing) >= 0)
        triangles.push_back(t);
    else
        triangles.push_back({a, c, b});
}

// The corners must run round the outline, since the split is along a-c. Each half is tested and
// wound by itself, so a quad with one collapsed edge still yields its other half.
void MeshPart::Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 facing) {
    Triangle(a, b, c, facing);
    Triangle(a, c, d, facing);
}

void MeshPart::Append(const MeshPart& other) {
    // Taken before the insert, as it is the offset of the copied vertices: with 10 vertices
    // already here, index 3 becomes 13. The shader of the other part is not carried over.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (auto t : other.triangles)
        triangles.push_back({t[0] + base, t[1] + base, t[2] + base});
}

// Moves positions and leaves the index order alone, so a mapping that mirrors the part also turns
// its faces round.
void MeshPart::Transform(const std::function<Vec3(Vec3)>& f) {
    for (MeshVertex& v : vertices)
        v.position = f(v.position);
}

void Sweep(MeshPart& part, const std::vector<std::vector<Vec3>>& rings, const SweepOptions& o) {
    if (rings.size() < 2 || rings[0].size() < 3) return;
    // The point count comes from the first ring and is used to index all of them, so the other
    // rings must have at least as many points.
    const size_t n = rings[0].size(), m = rings.size();
    std::vector<Vec3> centres;
    for (const auto& r : rings)
        centres.push_back(Centre(r));
    const uint32_t base = static_cast<uint32_t>(part.vertices.size());
    // Column n repeats point 0 with the far end of the texture range. Sharing column 0 instead
    // would squeeze the whole texture backwards into the last segment.
    for (size_t i = 0; i < m; ++i)
        for (size_t j = 0; j <= n; ++j)
            part.Add(rings[i][j % n], o.uv.U(static_cast<float>(j) / n),
                     o.uv.V(static_cast<float>(i) / (m - 1)));
    // Rows are n + 1 vertices long: with n = 4, at(1, 0) is base + 5. The base lets a sweep be
    // added to a part that already has vertices.
    auto at = [&](size_t i, size_t j) { return static_cast<uint32_t>(base + i * (n + 1) + j); };
    Vec3 centroid;
    for (Vec3 c : centres)
        centroid = centroid + c * (1.0f / m);
    for (size_t i = 0; i + 1 < m; ++i)
        for (size_t j = 0; j < n; ++j) {
            const Vec3 mid =
                (rings[i][j] + rings[i][(j + 1) % n] + rings[i + 1][j] + rings[i + 1][(j + 1) % n]) * 0.25f;
            // Away from the nearest point of the centre line segment; for a face nearly across the
            // line (a step in radius), away from the middle of the whole sweep.
            const Vec3 axis = centres[i + 1] - centres[i];
            const float len2 = Dot(axis, axis);
            // Rings with the same centre give an axis of zero length; the fixed 0.5 avoids the
            // division.
            float t = len2 > 0 ? Dot(mid - centres[i], axis) / len2 : 0.5f;
            t = std::fmin(1.0f, std::fmax(0.0f, t));
            Vec3 out = mid - Lerp(centres[i], centres[i + 1], t);
            const Vec3 normal =
                Normalized(Cross(rings[i][(j + 1) % n] - rings[i][j], rings[i + 1][j] - rings[i][j]));
            // Below 0.35 the direction lies within about 20 degrees of the face's own plane, where
            // its sign says little about which side is outside.
            if (std::fabs(Dot(normal, Normalized(out))) < 0.35f) out = mid - centroid;
            if (o.inward) out = out * -1.0f;
            part.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), out);
        }
    // The cap adds one centre vertex and reuses the ring's vertices. No modulo is needed at j + 1,
    // because the doubled seam column closes the fan.
    auto cap = [&](size_t i, Vec3 facing) {
        const uint32_t c = part.Add(centres[i], o.uv.U(0.5f), o.uv.V(i == 0 ? 0.0f : 1.0f));
        for (size_t j = 0; j < n; ++j)
            part.Triangle(c, at(i, j), at(i, j + 1), facing);
    };
    // A cap faces away from the neighbouring ring's centre, or towards it for an inward sweep.
    if (o.capStart) cap(0, (centres[0] - centres[1]) * (o.inward ? -1.0f : 1.0f));
    if (o.capEnd) cap(m - 1, (centres[m - 1] - centres[m - 2]) * (o.inward ? -1.0f : 1.0f));
}

std::vector<Vec3> Ring(Vec3 centre, Vec3 right, Vec3 up, float a, float b, float e, int n) {
    std::vector<Vec3> ring;
    for (int k = 0; k < n; ++k) {
        const float t = 2.0f * kPi * k / n;
        const float s = std::sin(t), c = std::cos(t);
        // The power works on the absolute value and copysign restores the quadrant. With e = 2 the
        // power is 1, a plain ellipse; with e = 4 the sine at 45 degrees goes from 0.707 to 0.841,
        // pushing the point towards the corner.
        const float x = std::copysign(std::pow(std::fabs(s), 2.0f / e), s) * a;
        const float y = std::copysign(std::pow(std::fabs(c), 2.0f / e), c) * b;
        ring.push_back(centre + right * x + up * y);
    }
    return ring;
}

void Lathe(MeshPart& part, const std::vector<std::array<float, 2>>& profile, int n,
           const SweepOptions& options) {
    std::vector<std::vector<Vec3>> rings;
    // A radius of 0 on the axis becomes a tiny ring instead of one repeated point, so its edges
    // still have a direction for the normals.
    for (auto [r, y] : profile)
        rings.push_back(
            Ring({0, y, 0}, {1, 0, 0}, {0, 0, 1}, std::fmax(r, 1e-4f), std::fmax(r, 1e-4f), 2, n));
    Sweep(part, rings, options);
}

void Extrude(MeshPart& part, const std::vector<std::array<float, 2>>& outline, float depth, float bevel,
             const UvRect& uv) {
    float cx = 0, cy = 0, minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (auto [x, y] : outline) {
        cx += x;
        cy += y;
        minX = std::fmin(minX, x), maxX = std::fmax(maxX, x), minY = std::fmin(minY, y),
        maxY = std::fmax(maxY, y);
    }
    // This is the mean of the outline's points, not its area centroid, so unevenly spaced points
    // shift it. The outline must not be empty.
    cx /= outline.size();
    cy /= outline.size();
    auto inset = [&](float k) {
        std::vector<std::array<float, 2>> out;
        for (auto [x, y] : outline)
            out.push_back({cx + (x - cx) * k, cy + (y - cy) * k});
        return out;
    };
    const float size = std::fmax(maxX - minX, maxY - minY);
    // Turns the inset into a scale about the centre, measured on the longer side: size 10 and
    // bevel 1 give 0.8, moving an edge 5 from the centre to 4. Shorter extents move in by less.
    // The 0.1 floor stops a large bevel from turning the face inside out.
    const float k = size > 0 ? std::fmax(0.1f, 1.0f - 2.0f * bevel / size) : 1.0f;
    const float h = depth * 0.5f;
    // Back face, bevel, side, bevel, front face: rings from z = -h to +h.
    std::vector<std::vector<Vec3>> rings;
    auto ring = [&](const std::vector<std::array<float, 2>>& pts, float z) {
        std::vector<Vec3> r;
        for (auto [x, y] : pts)
            r.push_back({x, y, z});
        rings.push_back(r);
    };
    const auto in = inset(k);
    ring(in, -h);
    // With depth 4 and bevel 0.5 the rings lie at z = -2, -1.5, 1.5 and 2. They stay in order as
    // long as the bevel is no more than half the depth.
    ring(outline, -h + bevel);
    ring(outline, h - bevel);
    ring(in, h);
    // Both caps are off because the end faces are built below with vertices of their own.
    Sweep(part, rings, {uv, false, false});
    // Flat faces with planar texture coordinates.
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * h;
        // Coordinates are scaled by the bounds of the full outline, so the inset face shows the
        // inner portion of the rectangle. v is measured down from maxY, as t grows downwards.
        auto planar = [&](float x, float y) {
            return part.Add({x, y, z}, uv.U((x - minX) / (maxX - minX)), uv.V((maxY - y) / (maxY - minY)));
        };
        const uint32_t c = planar(cx, cy);
        const uint32_t first = static_cast<uint32_t>(part.vertices.size());
        for (auto [x, y] : in)
            planar(x, y);
        const uint32_t n = static_cast<uint32_t>(in.size());
        for (uint32_t j = 0; j < n; ++j)
            part.Triangle(c, first + j, first + (j + 1) % n, {0, 0, side});
    }
}

void Ellipsoid(MeshPart& part, Vec3 centre, float a, float b, float c, int columns, int rings,
               const UvRect& uv, bool inward) {
    std::vector<std::vector<Vec3>> rs;
    for (int i = 0; i <= rings; ++i) {
        // The elevation runs from +90 to -90 degrees: 4 rings give 90, 45, 0, -45 and -90, five
        // loops in all.
        const float el = kPi * (0.5f - static_cast<float>(i) / rings);
        // Keeps the pole loops from shrinking to a point, which would leave their edges without a
        // direction.
        const float r = std::fmax(std::cos(el), 1e-3f);
        rs.push_back(
            Ring(centre + Vec3{0, b * std::sin(el), 0}, {1, 0, 0}, {0, 0, 1}, a * r, c * r, 2, columns));
    }
    SweepOptions o{uv};
    o.inward = inward;
    // Facing from the centre, not the axis, near the poles.
    MeshPart shape;
    // Built in a separate part so that the rewinding below touches just this ellipsoid's triangles
    // and not those already in the target.
    Sweep(shape, rs, o);
    for (auto& t : shape.triangles) {
        const Vec3 mid =
            (shape.vertices[t[0]].position + shape.vertices[t[1]].position + shape.vertices[t[2]].position) *
            (1.0f / 3.0f);
        Vec3 out = mid - centre;
        if (inward) out = out * -1.0f;
        // Swapping two corners reverses the winding and leaves the vertices untouched.
        if (Dot(shape.Normal(t), out) < 0) std::swap(t[1], t[2]);
    }
    part.Append(shape);
}

void RoundedBox(MeshPart& part, Vec3 centre, Vec3 half, float exponent, int n, const UvRect& uv) {
    std::vector<std::vector<Vec3>> rings;
    // The top ring comes first, so v runs from the top down and the start cap is the upper face.
    for (float y : {half.y, -half.y})
        rings.push_back(Ring(centre + Vec3{0, y, 0}, {1, 0, 0}, {0, 0, 1}, half.x, half.z, exponent, n));
    Sweep(part, rings, {uv, true, true});
}

} // namespace assetkit
