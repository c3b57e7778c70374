// Writes the engine's own binary meshes from geometry built here, in engine space (left-handed,
// y up): front faces are clockwise seen from the drawn side, so each triangle's
// (v1 - v0) x (v2 - v0) points at its viewer. Normals, tangents (direction of growing u) and
// binormals (direction of growing v) are exact for these shapes. Single part, no joints, no
// weights.
//
// Usage: ke2_gen_meshes <run folder>
#include "mesh/mesh_binary_format.h"
#include "vec.h"
#include "writers.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr float kPi = 3.14159265358979323846f;
using Vec = assetkit::Vec3;
using assetkit::Cross;
using assetkit::Dot;
using assetkit::Normalized;

void Set(float (&out)[3], Vec v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

struct Builder {
    MeshBinaryPart part;

    uint32_t Vertex(Vec position, Vec normal, float u, float v, Vec tangent, Vec binormal) {
        BinaryVertexRecord r{};
        Set(r.position, position);
        Set(r.previousPosition, position);
        Set(r.normal, Normalized(normal));
        r.u = u;
        r.v = v;
        Set(r.tangent, Normalized(tangent));
        r.tangentW = 1.0f;
        Set(r.binormal, Normalized(binormal));
        part.vertices.push_back(r);
        part.weightedVertices.push_back(MeshWeightedVertexRecord{u, v, 0, 0});
        return static_cast<uint32_t>(part.vertices.size() - 1);
    }

    Vec At(uint32_t i) const {
        const float* p = part.vertices[i].position;
        return {p[0], p[1], p[2]};
    }

    // A triangle wound so that it faces along `facing`; degenerate ones are left out.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, Vec facing) {
        const Vec n = Cross(At(b) - At(a), At(c) - At(a));
        if (Dot(n, n) < 1e-12f) return;
        if (Dot(n, facing) >= 0)
            part.faces.push_back(BinaryFaceRecord{{a, b, c}});
        else
            part.faces.push_back(BinaryFaceRecord{{a, c, b}});
    }

    // A square of side `size` centred at `centre` seen from `normal`'s side: u grows to the
    // viewer's right, v downwards, from 0 to 1.
    void Square(Vec centre, Vec normal, Vec up, float size) {
        const Vec right = Cross(normal, up), down = up * -1.0f;
        uint32_t k[4];
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            const Vec p = centre + right * ((uv[i][0] - 0.5f) * size) + down * ((uv[i][1] - 0.5f) * size);
            k[i] = Vertex(p, normal, uv[i][0], uv[i][1], right, down);
        }
        Triangle(k[0], k[1], k[2], normal);
        Triangle(k[0], k[2], k[3], normal);
    }
};

// The six faces of a cube of half-extent h: outward-facing (seen from outside) or inward (from
// inside).
MeshBinaryPart Cube(float h, bool inside) {
    Builder b;
    const Vec axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec out : axes) {
        const Vec normal = inside ? out * -1.0f : out;
        Vec up = {0, 1, 0};
        if (out.y != 0) up = Vec{0, 0, 1} * (normal.y > 0 ? 1.0f : -1.0f);
        b.Square(out * h, normal, up, 2 * h);
    }
    return b.part;
}

// A hemisphere seen from inside with its base at y = 0 and a skirt below the horizon. u follows
// the azimuth (the seam column is doubled), v runs from 0 at the zenith to 1 at the horizon.
MeshBinaryPart Dome(float radius, float skirt, int columns, int rings) {
    Builder b;
    auto index = [&](int ring, int column) { return static_cast<uint32_t>(ring * (columns + 1) + column); };
    for (int i = 0; i <= rings; ++i) {
        const float elevation = 0.5f * kPi * (1.0f - static_cast<float>(i) / rings);
        for (int j = 0; j <= columns; ++j) {
            const float azimuth = 2.0f * kPi * j / columns;
            const Vec around = {std::sin(azimuth), 0, std::cos(azimuth)};
            const Vec p = {radius * std::cos(elevation) * around.x, radius * std::sin(elevation),
                           radius * std::cos(elevation) * around.z};
            const Vec tangent = {std::cos(azimuth), 0, -std::sin(azimuth)};
            // Towards the horizon along the sphere.
            const Vec binormal = {std::sin(elevation) * around.x, -std::cos(elevation),
                                  std::sin(elevation) * around.z};
            b.Vertex(p, p * -1.0f, static_cast<float>(j) / columns, static_cast<float>(i) / rings, tangent,
                     binormal);
        }
    }
    for (int j = 0; j <= columns; ++j) {
        const float azimuth = 2.0f * kPi * j / columns;
        const Vec around = {std::sin(azimuth), 0, std::cos(azimuth)};
        b.Vertex(Vec{around.x * radius, -skirt, around.z * radius}, around * -1.0f,
                 static_cast<float>(j) / columns, 1.0f, {std::cos(azimuth), 0, -std::sin(azimuth)},
                 {0, -1, 0});
    }
    for (int i = 0; i <= rings; ++i) {
        if (i == rings && skirt <= 0) break;
        for (int j = 0; j < columns; ++j) {
            const uint32_t a = index(i, j), c = index(i, j + 1), d = index(i + 1, j), e = index(i + 1, j + 1);
            // Faces the centre of the sphere.
            const Vec inward = (b.At(a) + b.At(d)) * -1.0f;
            b.Triangle(a, c, e, inward);
            b.Triangle(a, e, d, inward);
        }
    }
    return b.part;
}

// A unit square in the xy plane facing +z, the side the point-light indicator turns to the camera.
MeshBinaryPart Billboard() {
    Builder b;
    b.Square({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 1.0f);
    return b.part;
}

// A square of side `size` in the xz plane facing up: the ground-plane visual.
MeshBinaryPart GroundPlane(float size) {
    Builder b;
    b.Square({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, size);
    return b.part;
}

// Part of a sphere of radius r seen from outside: elevations from `top` down to `bottom` (radians,
// +pi/2 the north pole), centred at the origin. u follows the azimuth, v runs down.
MeshBinaryPart SphereBand(float r, float top, float bottom, int columns, int rings) {
    Builder b;
    for (int i = 0; i <= rings; ++i) {
        const float elevation = top + (bottom - top) * static_cast<float>(i) / rings;
        for (int j = 0; j <= columns; ++j) {
            const float azimuth = 2.0f * kPi * j / columns;
            const Vec n = {std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                           std::cos(elevation) * std::cos(azimuth)};
            const Vec tangent = {std::cos(azimuth), 0, -std::sin(azimuth)};
            const Vec binormal = {std::sin(elevation) * std::sin(azimuth), -std::cos(elevation),
                                  std::sin(elevation) * std::cos(azimuth)};
            b.Vertex(n * r, n, static_cast<float>(j) / columns, static_cast<float>(i) / rings, tangent,
                     binormal);
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < columns; ++j) {
            const uint32_t a = i * (columns + 1) + j, c = a + 1, d = a + columns + 1, e = d + 1;
            const Vec outward = b.At(a) + b.At(e);
            b.Triangle(a, c, e, outward);
            b.Triangle(a, e, d, outward);
        }
    return b.part;
}

// An open cylinder of radius r and height h along y, centred at the origin, seen from outside.
MeshBinaryPart Cylinder(float r, float h, int columns) {
    Builder b;
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= columns; ++j) {
            const float azimuth = 2.0f * kPi * j / columns;
            const Vec n = {std::sin(azimuth), 0, std::cos(azimuth)};
            b.Vertex(Vec{n.x * r, i == 0 ? h * 0.5f : -h * 0.5f, n.z * r}, n, static_cast<float>(j) / columns,
                     static_cast<float>(i), {std::cos(azimuth), 0, -std::sin(azimuth)}, {0, -1, 0});
        }
    for (int j = 0; j < columns; ++j) {
        const uint32_t a = j, c = j + 1, d = j + columns + 1, e = d + 1;
        const float azimuth = 2.0f * kPi * (j + 0.5f) / columns;
        const Vec outward = {std::sin(azimuth), 0, std::cos(azimuth)};
        b.Triangle(a, c, e, outward);
        b.Triangle(a, e, d, outward);
    }
    return b.part;
}

// The wheel debug visual: a closed cylinder of radius r and width w along x, the axle, centred at
// the origin, seen from outside. The wheels scale it by (radius / 2, radius, radius), so with r = 1
// it shows a wheel of the shape's radius, half a radius wide.
MeshBinaryPart Wheel(float r, float w, int columns) {
    Builder b;
    auto around = [&](int j) {
        const float azimuth = 2.0f * kPi * j / columns;
        return Vec{0, std::cos(azimuth), std::sin(azimuth)};
    };
    // The tread: u follows the rim, v runs across from +x to -x.
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= columns; ++j) {
            const Vec n = around(j);
            b.Vertex(Vec{i == 0 ? w * 0.5f : -w * 0.5f, n.y * r, n.z * r}, n, static_cast<float>(j) / columns,
                     static_cast<float>(i), Vec{0, -n.z, n.y}, {-1, 0, 0});
        }
    for (int j = 0; j < columns; ++j) {
        const uint32_t a = j, c = j + 1, d = j + columns + 1, e = d + 1;
        const Vec outward = around(j) + around(j + 1);
        b.Triangle(a, c, e, outward);
        b.Triangle(a, e, d, outward);
    }
    // The two hub faces: a fan around a centre vertex, u to the viewer's right and v down over the disc.
    for (float side : {1.0f, -1.0f}) {
        const Vec normal = {side, 0, 0};
        const Vec tangent = {0, 0, side}, binormal = {0, -1, 0};
        const uint32_t centre = b.Vertex(Vec{side * w * 0.5f, 0, 0}, normal, 0.5f, 0.5f, tangent, binormal);
        const uint32_t first = static_cast<uint32_t>(b.part.vertices.size());
        for (int j = 0; j <= columns; ++j) {
            const Vec n = around(j);
            b.Vertex(Vec{side * w * 0.5f, n.y * r, n.z * r}, normal, 0.5f + 0.5f * side * n.z,
                     0.5f - 0.5f * n.y, tangent, binormal);
        }
        for (int j = 0; j < columns; ++j)
            b.Triangle(centre, first + j, first + j + 1, normal);
    }
    return b.part;
}

// A part's positions scaled per axis and moved (normals kept: the debug frames draw as wireframes).
MeshBinaryPart Placed(MeshBinaryPart part, Vec scale, Vec offset) {
    for (BinaryVertexRecord& v : part.vertices) {
        const float s[3] = {scale.x, scale.y, scale.z}, o[3] = {offset.x, offset.y, offset.z};
        for (int k = 0; k < 3; ++k) {
            v.position[k] = v.position[k] * s[k] + o[k];
            v.previousPosition[k] = v.position[k];
        }
    }
    return part;
}

MeshBinaryPart Joined(std::vector<MeshBinaryPart> parts) {
    MeshBinaryPart all = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) {
        const uint32_t base = static_cast<uint32_t>(all.vertices.size());
        all.vertices.insert(all.vertices.end(), parts[i].vertices.begin(), parts[i].vertices.end());
        all.weightedVertices.insert(all.weightedVertices.end(), parts[i].weightedVertices.begin(),
                                    parts[i].weightedVertices.end());
        for (BinaryFaceRecord f : parts[i].faces) {
            for (uint32_t& k : f.index)
                k += base;
            all.faces.push_back(f);
        }
    }
    return all;
}

// A pyramid with its apex at the origin opening along +z to a unit square at z = 1: a spot light's
// frustum.
MeshBinaryPart Pyramid() {
    Builder b;
    const Vec apex{0, 0, 0};
    const Vec c[4] = {{-0.5f, -0.5f, 1}, {0.5f, -0.5f, 1}, {0.5f, 0.5f, 1}, {-0.5f, 0.5f, 1}};
    for (int i = 0; i < 4; ++i) {
        const Vec a = c[i], d = c[(i + 1) % 4];
        const Vec n = Cross(a - apex, d - apex);
        const uint32_t k0 = b.Vertex(apex, n, 0, 0, {1, 0, 0}, {0, 1, 0});
        const uint32_t k1 = b.Vertex(a, n, 0, 1, {1, 0, 0}, {0, 1, 0});
        const uint32_t k2 = b.Vertex(d, n, 1, 1, {1, 0, 0}, {0, 1, 0});
        b.Triangle(k0, k1, k2, n);
    }
    b.Square({0, 0, 1}, {0, 0, 1}, {0, 1, 0}, 1.0f);
    return b.part;
}

bool Write(const std::filesystem::path& path, MeshBinaryPart part) {
    MeshBinaryFile file;
    file.parts.push_back(std::move(part));
    const std::vector<uint8_t> bytes = MeshBinaryEncode(file);
    return assetkit::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <run folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "_res" / "default";
    bool ok = Write(root / "Primitives" / "Box" / "box.bin", Cube(0.5f, false));
    // Inside the far plane at every corner: 0.55 * sqrt(3) < 1.
    ok = Write(root / "SkyBox" / "default_skybox.bin", Cube(0.55f, true)) && ok;
    ok = Write(root / "SkyDome" / "default_skydome.bin", Dome(0.95f, 0.25f, 48, 16)) && ok;
    ok = Write(root / "debug_visuals" / "pointlight" / "pointlight.bin", Billboard()) && ok;
    // The ocean's glass plane: a unit square that the ocean turns flat and scales to the horizon.
    ok = Write(root / "Ocean" / "ocean.bin", Billboard()) && ok;
    // The shadow debug visuals: a cross of three bars, a cascade's box (unit across, z from 0 to 1), a
    // point light's cube of unit half-extent and a spot light's pyramid.
    const MeshBinaryPart bar = Cube(0.5f, false);
    ok = Write(root / "debug_visuals" / "cross" / "cross.bin",
               Joined({Placed(bar, {1, 0.1f, 0.1f}, {0, 0, 0}), Placed(bar, {0.1f, 1, 0.1f}, {0, 0, 0}),
                       Placed(bar, {0.1f, 0.1f, 1}, {0, 0, 0})})) &&
         ok;
    ok =
        Write(root / "debug_visuals" / "shadowmap" / "shadowmap.bin", Placed(bar, {1, 1, 1}, {0, 0, 0.5f})) &&
        ok;
    ok = Write(root / "debug_visuals" / "pointshadowmap" / "pointshadowmap.bin", Cube(1.0f, false)) && ok;
    ok = Write(root / "debug_visuals" / "spotshadowmap" / "spotshadowmap.bin", Pyramid()) && ok;
    // Physics debug primitives, unit sized: the actors scale them by their diameters and heights.
    const std::filesystem::path primitives = root / "Primitives";
    ok = Write(primitives / "Ground_Plane" / "ground_plane.bin", GroundPlane(1000.0f)) && ok;
    ok = Write(primitives / "Sphere" / "sphere.bin", SphereBand(0.5f, 0.5f * kPi, -0.5f * kPi, 24, 12)) && ok;
    // The capsule: the body (height 1, diameter 1) and the two caps, each at the origin; the
    // visuals place the caps at the ends of the body.
    ok = Write(primitives / "Capsule" / "capsule_001.bin", Cylinder(0.5f, 1.0f, 24)) && ok;
    ok = Write(primitives / "Capsule" / "capsule_000.bin", SphereBand(0.5f, 0.5f * kPi, 0, 24, 6)) && ok;
    ok = Write(primitives / "Capsule" / "capsule_002.bin", SphereBand(0.5f, 0, -0.5f * kPi, 24, 6)) && ok;
    ok = Write(primitives / "wheel" / "wheel.bin", Wheel(1.0f, 1.0f, 24)) && ok;
    if (!ok) std::fprintf(stderr, "%s: writing a mesh failed\n", argv[0]);
    return ok ? 0 : 1;
}
