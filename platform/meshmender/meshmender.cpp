#include "meshmender/meshmender.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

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

// Exact-bit keys, so that -0 and 0 differ only as the caller's data does.
struct Key {
    uint32_t v[5];
    int n;
    bool operator==(const Key& o) const { return n == o.n && std::memcmp(v, o.v, sizeof(uint32_t) * n) == 0; }
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        size_t h = 1469598103934665603ull;
        for (int i = 0; i < k.n; ++i)
            h = (h ^ k.v[i]) * 1099511628211ull;
        return h;
    }
};
uint32_t Bits(float f) {
    if (f == 0.0f) f = 0.0f; // weld +0 and -0
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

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
    std::unordered_map<Key, std::vector<uint32_t>, KeyHash> byPosition, byPositionUv;
    std::vector<const std::vector<uint32_t>*> positionFaces(n, nullptr), uvFaces(n, nullptr);
    for (uint32_t fi = 0; fi < faces.size(); ++fi)
        for (uint32_t c = 0; c < 3; ++c) {
            const Vertex& v = vertices[faces[fi].i[c]];
            Key p{{Bits(v.pos.x), Bits(v.pos.y), Bits(v.pos.z), 0, 0}, 3};
            Key pu{{Bits(v.pos.x), Bits(v.pos.y), Bits(v.pos.z), Bits(v.s), Bits(v.t)}, 5};
            auto& a = byPosition[p];
            if (a.empty() || a.back() != fi) a.push_back(fi);
            auto& b = byPositionUv[pu];
            if (b.empty() || b.back() != fi) b.push_back(fi);
        }
    for (uint32_t vi = 0; vi < n; ++vi) {
        const Vertex& v = vertices[vi];
        auto p = byPosition.find(Key{{Bits(v.pos.x), Bits(v.pos.y), Bits(v.pos.z), 0, 0}, 3});
        if (p != byPosition.end()) positionFaces[vi] = &p->second;
        auto pu =
            byPositionUv.find(Key{{Bits(v.pos.x), Bits(v.pos.y), Bits(v.pos.z), Bits(v.s), Bits(v.t)}, 5});
        if (pu != byPositionUv.end()) uvFaces[vi] = &pu->second;
    }

    // The frame of each face corner.
    auto cornerFrame = [&](uint32_t fi, uint32_t vi) {
        const Face& f = faces[fi];
        Frame fr;
        Vec3 nsum{};
        for (uint32_t g : *positionFaces[vi])
            if (g == fi || Dot(f.unitNormal, faces[g].unitNormal) >= options.minNormalsCreaseCosAngle)
                nsum = Add(nsum, faces[g].weightedNormal);
        fr.normal = Normalized(nsum);
        if (Dot(fr.normal, fr.normal) == 0.0f) fr.normal = f.unitNormal;
        Vec3 tsum{}, bsum{};
        for (uint32_t g : *uvFaces[vi]) {
            const bool normalGroup =
                g == fi || Dot(f.unitNormal, faces[g].unitNormal) >= options.minNormalsCreaseCosAngle;
            if (!normalGroup) continue;
            if (g == fi || Dot(f.tangent, faces[g].tangent) >= options.minTangentsCreaseCosAngle)
                tsum = Add(tsum, faces[g].tangent);
            if (g == fi || Dot(f.binormal, faces[g].binormal) >= options.minBinormalsCreaseCosAngle)
                bsum = Add(bsum, faces[g].binormal);
        }
        // Orthogonal to the normal (Gram-Schmidt), unit length.
        fr.tangent = Normalized(Sub(tsum, Scale(fr.normal, Dot(fr.normal, tsum))));
        fr.binormal = Normalized(Sub(bsum, Scale(fr.normal, Dot(fr.normal, bsum))));
        return fr;
    };

    std::vector<std::vector<std::pair<Frame, uint32_t>>> copies(n); // frames given out per input vertex
    mappingNewToOld.resize(n);
    for (uint32_t vi = 0; vi < n; ++vi) {
        mappingNewToOld[vi] = vi;
        vertices[vi].normal = vertices[vi].tangent = vertices[vi].binormal = Vec3{};
    }
    std::vector<uint32_t> out;
    out.reserve(faces.size() * 3);
    for (uint32_t fi = 0; fi < faces.size(); ++fi)
        for (uint32_t c = 0; c < 3; ++c) {
            const uint32_t vi = faces[fi].i[c];
            const Frame fr = cornerFrame(fi, vi);
            uint32_t target = UINT32_MAX;
            for (const auto& [frame, index] : copies[vi])
                if (frame == fr) {
                    target = index;
                    break;
                }
            if (target == UINT32_MAX) {
                if (copies[vi].empty()) {
                    target = vi;
                } else {
                    target = static_cast<uint32_t>(vertices.size());
                    Vertex copy = vertices[vi];
                    vertices.push_back(copy);
                    mappingNewToOld.push_back(vi);
                }
                vertices[target].normal = fr.normal;
                vertices[target].tangent = fr.tangent;
                vertices[target].binormal = fr.binormal;
                copies[vi].push_back({fr, target});
            }
            out.push_back(target);
        }
    indices.swap(out);
    return true;
}

} // namespace meshmender
