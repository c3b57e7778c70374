// Building meshes for the md5mesh and CTG writers: parts of positions, texture coordinates and
// triangles, and the shapes made of them (sweeps of cross-section rings, lathes, extrusions, boxes).
// Every triangle is wound clockwise seen from its visible side, the engine's front face, by giving
// the side it must face.
#pragma once
#include "vec.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetkit {

// A rectangle of texture space a shape's coordinates are mapped into (t grows downwards).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float U(float s) const { return u0 + (u1 - u0) * s; }
    float V(float t) const { return v0 + (v1 - v0) * t; }
};

struct MeshVertex {
    Vec3 position;
    float u = 0, v = 0;
};

struct MeshPart {
    std::string shader;
    std::vector<MeshVertex> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;

    uint32_t Add(Vec3 p, float u, float v);
    // A triangle wound to face along `facing`; degenerate ones are left out.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 facing);
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 facing);
    Vec3 Normal(const std::array<uint32_t, 3>& t) const;
    // Appends another part's vertices and triangles.
    void Append(const MeshPart& other);
    void Transform(const std::function<Vec3(Vec3)>& f);
};

// A ring is a closed loop of points; a sweep joins consecutive rings of equal size with quads that
// face away from the line through the rings' centres (or towards it when `inward`). Texture s runs
// around each ring (the seam column doubled), t along the rings. Caps close the first and last ring
// with a fan from its centre.
struct SweepOptions {
    UvRect uv;
    bool capStart = false, capEnd = false;
    bool inward = false;
};
void Sweep(MeshPart& part, const std::vector<std::vector<Vec3>>& rings, const SweepOptions& options);

// A ring of n points around `centre` in the plane of `right` and `up`: a superellipse of half sizes
// (a, b) and exponent e (2 an ellipse, larger squarer). Point 0 is at +up, going towards +right.
std::vector<Vec3> Ring(Vec3 centre, Vec3 right, Vec3 up, float a, float b, float e, int n);

// A solid of revolution about the y axis: profile points (radius, y) from one end to the other,
// n segments around.
void Lathe(MeshPart& part, const std::vector<std::array<float, 2>>& profile, int n,
           const SweepOptions& options);

// A flat polygon (star-shaped about its centroid, in the xy plane) extruded along z between
// z = -depth/2 and +depth/2, with bevelled front and back faces of the given inset.
void Extrude(MeshPart& part, const std::vector<std::array<float, 2>>& outline, float depth, float bevel,
             const UvRect& uv);

// An ellipsoid of radii (a, b, c) about `centre`, rings from top to bottom.
void Ellipsoid(MeshPart& part, Vec3 centre, float a, float b, float c, int columns, int rings,
               const UvRect& uv, bool inward = false);

// A box with rounded vertical edges, from its centre and half sizes.
void RoundedBox(MeshPart& part, Vec3 centre, Vec3 half, float exponent, int n, const UvRect& uv);

} // namespace assetkit
