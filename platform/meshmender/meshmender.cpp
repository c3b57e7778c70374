// The tangent-space kit: face frames, vertices welded by position (and texture coordinate) in flat
// hash tables, corner frames averaged over each weld group, and split copies where frames differ.
#include "meshmender/meshmender.h"

#include <cmath>
#include <cstring>

namespace meshmender {
namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Scale(const Vec3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Normalized(const Vec3& a) {
    const float len = std::sqrt(Dot(a, a));
    return len > 0.0f ? Scale(a, 1.0f / len) : Vec3{};
}
bool Same(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

uint32_t Bits(float f) {
    if (f == 0.0f) f = 0.0f; // weld +0 and -0
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Exact-bit keys of a vertex: its position, and with `withUv` its texture coordinate too.
struct Key {
    uint32_t v[5];
    int n;
    Key(const Vertex& x, bool withUv)
        : v{Bits(x.pos.x), Bits(x.pos.y), Bits(x.pos.z), withUv ? Bits(x.s) : 0u, withUv ? Bits(x.t) : 0u},
          n(withUv ? 5 : 3) {}
    bool operator==(const Key& o) const { return std::memcmp(v, o.v, sizeof(uint32_t) * n) == 0; }
    uint64_t Hash() const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < n; ++i) {
            h = (h ^ v[i]) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return h;
    }
};

constexpr uint32_t kNone = UINT32_MAX;

// Numbers the distinct keys of the vertices (open addressing over one flat table): group[v] is
// the number of v's key, in order of first appearance.
uint32_t Weld(const std::vector<Vertex>& vertices, bool withUv, std::vector<uint32_t>& group) {
    const uint32_t n = static_cast<uint32_t>(vertices.size());
    size_t capacity = 16;
    while (capacity < 2 * static_cast<size_t>(n))
        capacity *= 2;
    std::vector<uint32_t> table(capacity, kNone); // the first vertex of a group
    group.assign(n, kNone);
    uint32_t groups = 0;
    for (uint32_t vi = 0; vi < n; ++vi) {
        const Key key(vertices[vi], withUv);
        size_t at = key.Hash() & (capacity - 1);
        while (table[at] != kNone && !(Key(vertices[table[at]], withUv) == key))
            at = (at + 1) & (capacity - 1);
        if (table[at] == kNone) {
            table[at] = vi;
            group[vi] = groups++;
        } else {
            group[vi] = group[table[at]];
        }
    }
    return groups;
}

// The faces that touch each group, in face order, each face once: faces of group g are
// list[start[g]] .. list[start[g + 1]].
struct GroupFaces {
    std::vector<uint32_t> start, list;
    template <class Corners> void Build(uint32_t groups, uint32_t faceCount, Corners corners) {
        start.assign(static_cast<size_t>(groups) + 1, 0);
        auto each = [&](auto visit) {
            for (uint32_t fi = 0; fi < faceCount; ++fi) {
                uint32_t g[3];
                corners(fi, g);
                for (int c = 0; c < 3; ++c)
                    if ((c < 1 || g[c] != g[0]) && (c < 2 || g[c] != g[1])) visit(g[c], fi);
            }
        };
        each([&](uint32_t g, uint32_t) { ++start[g + 1]; });
        for (uint32_t g = 0; g < groups; ++g)
            start[g + 1] += start[g];
        list.resize(start[groups]);
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        each([&](uint32_t g, uint32_t fi) { list[fill[g]++] = fi; });
    }
    template <class Visit> void ForEach(uint32_t g, Visit visit) const {
        for (uint32_t k = start[g]; k < start[g + 1]; ++k)
            visit(list[k]);
    }
};

struct Face {
    uint32_t i[3];
    Vec3 unitNormal;
    Vec3 weightedNormal; // unit normal times area (or times 1 without area weighting)
    Vec3 tangent, binormal;
};

struct Frame {
    Vec3 normal, tangent, binormal;
    bool operator==(const Frame& o) const {
        return Same(normal, o.normal) && Same(tangent, o.tangent) && Same(binormal, o.binormal);
    }
};

} // namespace

bool Mend(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices,
          std::vector<uint32_t>& mappingNewToOld, const Options& options) {
    if (indices.size() % 3 != 0) return false;
    const uint32_t n = static_cast<uint32_t>(vertices.size());

    std::vector<Face> faces;
    faces.reserve(indices.size() / 3);
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        Face f{{indices[k], indices[k + 1], indices[k + 2]}, {}, {}, {}, {}};
        if (f.i[0] >= n || f.i[1] >= n || f.i[2] >= n) continue;
        const Vertex& a = vertices[f.i[0]];
        const Vertex& b = vertices[f.i[1]];
        const Vertex& c = vertices[f.i[2]];
        const Vec3 e1 = Sub(b.pos, a.pos), e2 = Sub(c.pos, a.pos);
        const Vec3 cross = Cross(e1, e2);
        f.unitNormal = Normalized(cross);
        f.weightedNormal = options.weightNormalsByArea > 0.0f
                               ? Scale(cross, 0.5f * options.weightNormalsByArea)
                               : f.unitNormal;
        const float s1 = b.s - a.s, t1 = b.t - a.t, s2 = c.s - a.s, t2 = c.t - a.t;
        const float det = s1 * t2 - s2 * t1;
        if (det != 0.0f) {
            const float r = 1.0f / det;
            f.tangent = Normalized(Scale(Sub(Scale(e1, t2), Scale(e2, t1)), r));
            f.binormal = Normalized(Scale(Sub(Scale(e2, s1), Scale(e1, s2)), r));
        }
        faces.push_back(f);
    }

    // Position groups (normals) and position + texture-coordinate groups (tangents, binormals).
    std::vector<uint32_t> positionGroup, uvGroup;
    const uint32_t positionGroups = Weld(vertices, false, positionGroup);
    const uint32_t uvGroups = Weld(vertices, true, uvGroup);
    const uint32_t faceCount = static_cast<uint32_t>(faces.size());
    GroupFaces byPosition, byPositionUv;
    byPosition.Build(positionGroups, faceCount, [&](uint32_t fi, uint32_t g[3]) {
        for (int c = 0; c < 3; ++c)
            g[c] = positionGroup[faces[fi].i[c]];
    });
    byPositionUv.Build(uvGroups, faceCount, [&](uint32_t fi, uint32_t g[3]) {
        for (int c = 0; c < 3; ++c)
            g[c] = uvGroup[faces[fi].i[c]];
    });

    // The frame of each face corner.
    auto cornerFrame = [&](uint32_t fi, uint32_t vi) {
        const Face& f = faces[fi];
        Frame fr;
        Vec3 nsum{};
        byPosition.ForEach(positionGroup[vi], [&](uint32_t g) {
            if (g == fi || Dot(f.unitNormal, faces[g].unitNormal) >= options.minNormalsCreaseCosAngle)
                nsum = Add(nsum, faces[g].weightedNormal);
        });
        fr.normal = Normalized(nsum);
        if (Dot(fr.normal, fr.normal) == 0.0f) fr.normal = f.unitNormal;
        Vec3 tsum{}, bsum{};
        byPositionUv.ForEach(uvGroup[vi], [&](uint32_t g) {
            const bool normalGroup =
                g == fi || Dot(f.unitNormal, faces[g].unitNormal) >= options.minNormalsCreaseCosAngle;
            if (!normalGroup) return;
            if (g == fi || Dot(f.tangent, faces[g].tangent) >= options.minTangentsCreaseCosAngle)
                tsum = Add(tsum, faces[g].tangent);
            if (g == fi || Dot(f.binormal, faces[g].binormal) >= options.minBinormalsCreaseCosAngle)
                bsum = Add(bsum, faces[g].binormal);
        });
        // Orthogonal to the normal (Gram-Schmidt), unit length.
        fr.tangent = Normalized(Sub(tsum, Scale(fr.normal, Dot(fr.normal, tsum))));
        fr.binormal = Normalized(Sub(bsum, Scale(fr.normal, Dot(fr.normal, bsum))));
        return fr;
    };

    // The output vertices made from each input vertex: a chain from first[vi] through next[],
    // each with its own frame (held in the vertex itself).
    std::vector<uint32_t> first(n, kNone), next(n, kNone);
    mappingNewToOld.resize(n);
    for (uint32_t vi = 0; vi < n; ++vi) {
        mappingNewToOld[vi] = vi;
        vertices[vi].normal = vertices[vi].tangent = vertices[vi].binormal = Vec3{};
    }
    std::vector<uint32_t> out;
    out.reserve(faces.size() * 3);
    for (uint32_t fi = 0; fi < faceCount; ++fi)
        for (uint32_t c = 0; c < 3; ++c) {
            const uint32_t vi = faces[fi].i[c];
            const Frame fr = cornerFrame(fi, vi);
            uint32_t target = first[vi];
            while (target != kNone && !(Frame{vertices[target].normal, vertices[target].tangent,
                                              vertices[target].binormal} == fr))
                target = next[target];
            if (target == kNone) {
                if (first[vi] == kNone) {
                    target = vi;
                } else {
                    target = static_cast<uint32_t>(vertices.size());
                    Vertex copy = vertices[vi];
                    vertices.push_back(copy);
                    mappingNewToOld.push_back(vi);
                    next.push_back(first[vi]);
                }
                first[vi] = target;
                vertices[target].normal = fr.normal;
                vertices[target].tangent = fr.tangent;
                vertices[target].binormal = fr.binormal;
            }
            out.push_back(target);
        }
    indices.swap(out);
    return true;
}

} // namespace meshmender
