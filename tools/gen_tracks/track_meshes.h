// Triangle meshes swept along a course, and the two file forms the engine reads them from.
#pragma once
#include "course.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tracks {

struct Mesh {
    std::string name; // the md5mesh block's shader name
    std::vector<V3> positions;
    std::vector<float> u, v;
    std::vector<std::array<uint32_t, 3>> triangles;

    uint32_t Add(V3 p, float s, float t);
    // Wound so that (b - a) x (c - a) points along facing; degenerate triangles are left out.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, V3 facing);
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, V3 facing);
    void Append(const Mesh& other);
};

// A point of a cross-section: lateral = widthFactor * halfWidth + offset along the ring's right,
// height along its up; u is the texture coordinate across.
struct Section {
    float widthFactor, offset, height, u;
};
// Which way a swept strip faces, in the ring's frame.
struct Facing {
    float up, right;
};

// Sweeps the profile along every stride-th ring (closed: the first ring again at the end with v
// running on), v = arc length / vLength.
void Sweep(Mesh& m, const Course& c, int stride, const std::vector<Section>& profile, Facing facing,
           float vLength);

// A box seen from outside, in a ring's frame: centre offset (right, up, along) and half sizes.
void Box(Mesh& m, const Ring& r, V3 centre, V3 half);
// The frame of the world axes at the origin.
inline Ring WorldFrame() {
    Ring r;
    r.right = {1, 0, 0};
    r.up = {0, 1, 0};
    r.tangent = {0, 0, 1};
    return r;
}

// The collision meshes: the floor (5 beyond each wall's inner face, kFloorStrips quads across) and
// the two walls' inner faces, 35 high, from 2 below the floor.
Mesh CollisionFloor(const Course& c);
Mesh CollisionWalls(const Course& c);
constexpr float kWallHeight = 35.0f;
constexpr float kFloorOverhang = 5.0f;
constexpr int kFloorStrips = 7;

// Writers, through a temporary file renamed into place. md5mesh: the asset library's static mesh,
// block i from blocks[i], numbers to three decimals; .bin: the single part with normals from the faces.
bool WriteMd5Mesh(const std::filesystem::path& path, const std::vector<const Mesh*>& blocks);
bool WriteBinaryMesh(const std::filesystem::path& path, const Mesh& mesh);

} // namespace tracks
