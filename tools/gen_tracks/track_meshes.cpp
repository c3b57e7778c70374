// Swept strips, and the track generator's meshes written as md5mesh text and in the engine's binary form.
#include "track_meshes.h"

#include "mesh/mesh_binary_format.h"
#include "writers.h"

#include <cmath>

namespace tracks {

uint32_t Mesh::Add(V3 p, float s, float t) {
    positions.push_back(p);
    u.push_back(s);
    v.push_back(t);
    return static_cast<uint32_t>(positions.size() - 1);
}

void Mesh::Triangle(uint32_t a, uint32_t b, uint32_t c, V3 facing) {
    const V3 n = Cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (Dot(n, n) < 1e-8f) return;
    if (Dot(n, facing) >= 0)
        triangles.push_back({a, b, c});
    else
        triangles.push_back({a, c, b});
}

void Mesh::Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, V3 facing) {
    Triangle(a, b, c, facing);
    Triangle(a, c, d, facing);
}

void Mesh::Append(const Mesh& other) {
    const uint32_t base = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    u.insert(u.end(), other.u.begin(), other.u.end());
    v.insert(v.end(), other.v.begin(), other.v.end());
    for (auto t : other.triangles)
        triangles.push_back({t[0] + base, t[1] + base, t[2] + base});
}

void Sweep(Mesh& m, const Course& c, int stride, const std::vector<Section>& profile, Facing facing,
           float vLength) {
    const int n = static_cast<int>(c.rings.size());
    const size_t width = profile.size();
    std::vector<int> stations;
    for (int i = 0; i < n; i += stride)
        stations.push_back(i);
    stations.push_back(n); // the first ring again
    std::vector<uint32_t> previous;
    for (size_t k = 0; k < stations.size(); ++k) {
        const Ring& r = c.rings[static_cast<size_t>(stations[k] % n)];
        const float s = stations[k] == n ? c.length : r.s;
        std::vector<uint32_t> row;
        for (const Section& p : profile) {
            const V3 at = r.at + r.right * (p.widthFactor * r.halfWidth + p.offset) + r.up * p.height;
            row.push_back(m.Add(at, p.u, s / vLength));
        }
        if (!previous.empty()) {
            const V3 f = r.up * facing.up + r.right * facing.right;
            for (size_t i = 0; i + 1 < width; ++i)
                m.Quad(previous[i], previous[i + 1], row[i + 1], row[i], f);
        }
        previous = std::move(row);
    }
}

// A box in a ring's frame: centre offset (right, up, along) and half sizes.
void Box(Mesh& m, const Ring& r, V3 centre, V3 half) {
    const V3 o = r.at + r.right * centre.x + r.up * centre.y + r.tangent * centre.z;
    const V3 axes[3] = {r.right, r.up, r.tangent};
    const float h[3] = {half.x, half.y, half.z};
    for (int a = 0; a < 3; ++a)
        for (float sign : {-1.0f, 1.0f}) {
            const V3 n = axes[a] * sign, u = axes[(a + 1) % 3] * h[(a + 1) % 3],
                     v = axes[(a + 2) % 3] * h[(a + 2) % 3];
            const V3 f = o + n * h[a];
            const uint32_t k0 = m.Add(f - u - v, 0, 0), k1 = m.Add(f + u - v, 1, 0),
                           k2 = m.Add(f + u + v, 1, 1), k3 = m.Add(f - u + v, 0, 1);
            m.Quad(k0, k1, k2, k3, n);
        }
}

Mesh CollisionFloor(const Course& c) {
    Mesh m;
    m.name = "track_floor";
    // Seven quads across: on a road that rolls as it bends a quad spanning the whole width is
    // far from flat (its corners lie 2 off its plane at 3 degrees of roll a ring), and the floor
    // ray of a bike then meets a sawtooth of two slopes; strips a seventh of the width stay within
    // a few tenths. Seven also keeps the edges off the centre and off the grid's columns at 15.
    std::vector<Section> across;
    for (int k = 0; k <= kFloorStrips; ++k) {
        const float f = static_cast<float>(k) / kFloorStrips;
        across.push_back({-1 + 2 * f, -kFloorOverhang + 2 * kFloorOverhang * f, 0, f});
    }
    Sweep(m, c, 1, across, {1, 0}, 64);
    return m;
}

Mesh CollisionWalls(const Course& c) {
    Mesh m;
    m.name = "track_wall";
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Section> wall;
        for (float h : {-2.0f, 12.0f, 24.0f, kWallHeight})
            wall.push_back({side, 0, h, h / kWallHeight});
        Sweep(m, c, 1, wall, {0, -side}, kWallHeight);
    }
    return m;
}

namespace {

// Three decimals as the nearest float, and never -0: the library writes each number in its shortest
// exact form, so the files stay small and the same whichever side of zero a value rounds from.
float Tidy(float x) {
    const float r = static_cast<float>(std::round(static_cast<double>(x) * 1000.0) / 1000.0);
    return r == 0 ? 0.0f : r;
}

assetkit::Vec3 Tidy(V3 p) {
    return {Tidy(p.x), Tidy(p.y), Tidy(p.z)};
}

} // namespace

bool WriteMd5Mesh(const std::filesystem::path& path, const std::vector<const Mesh*>& blocks) {
    std::vector<assetkit::MeshPart> parts;
    for (const Mesh* m : blocks) {
        assetkit::MeshPart& part = parts.emplace_back();
        part.shader = m->name;
        part.vertices.reserve(m->positions.size());
        for (size_t i = 0; i < m->positions.size(); ++i)
            part.vertices.push_back({Tidy(m->positions[i]), Tidy(m->u[i]), Tidy(m->v[i])});
        part.triangles = m->triangles;
    }
    return assetkit::WriteFile(path, assetkit::Md5MeshText(parts));
}

bool WriteBinaryMesh(const std::filesystem::path& path, const Mesh& mesh) {
    // Normals summed from the faces; tangent along growing u, binormal along growing v.
    std::vector<V3> normal(mesh.positions.size()), tangent(mesh.positions.size());
    for (const auto& t : mesh.triangles) {
        const V3 a = mesh.positions[t[0]], b = mesh.positions[t[1]], c = mesh.positions[t[2]];
        const V3 n = Cross(b - a, c - a);
        const float du1 = mesh.u[t[1]] - mesh.u[t[0]], du2 = mesh.u[t[2]] - mesh.u[t[0]];
        const float dv1 = mesh.v[t[1]] - mesh.v[t[0]], dv2 = mesh.v[t[2]] - mesh.v[t[0]];
        const float det = du1 * dv2 - du2 * dv1;
        const V3 tu = std::fabs(det) > 1e-12f ? ((b - a) * dv2 - (c - a) * dv1) * (1 / det) : b - a;
        for (uint32_t k : t) {
            normal[k] = normal[k] + n;
            tangent[k] = tangent[k] + Normalized(tu);
        }
    }
    MeshBinaryPart part;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const V3 n = Normalized(normal[i]);
        const V3 t = Normalized(tangent[i] - n * Dot(tangent[i], n));
        const V3 b = Cross(n, t);
        BinaryVertexRecord r{};
        const V3 p = mesh.positions[i];
        const float xyz[3] = {p.x, p.y, p.z}, nn[3] = {n.x, n.y, n.z}, tt[3] = {t.x, t.y, t.z},
                    bb[3] = {b.x, b.y, b.z};
        for (int k = 0; k < 3; ++k) {
            r.position[k] = r.previousPosition[k] = xyz[k];
            r.normal[k] = nn[k];
            r.tangent[k] = tt[k];
            r.binormal[k] = bb[k];
        }
        r.u = mesh.u[i];
        r.v = mesh.v[i];
        r.tangentW = 1.0f;
        part.vertices.push_back(r);
        part.weightedVertices.push_back(MeshWeightedVertexRecord{r.u, r.v, 0, 0});
    }
    for (const auto& t : mesh.triangles)
        part.faces.push_back(BinaryFaceRecord{{t[0], t[1], t[2]}});
    MeshBinaryFile file;
    file.parts.push_back(std::move(part));
    const std::vector<uint8_t> bytes = MeshBinaryEncode(file);
    return assetkit::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

} // namespace tracks
