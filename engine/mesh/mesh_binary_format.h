// The engine's binary mesh file: raw little-endian records, no header, version or checksum.
//
//   int32 part count P, int32 joint count J
//   P x (int32 vertex count V, int32 triangle count T, int32 weight count W)
//   per part: V vertices (72 bytes), T triangles (12), V weighted vertices (16), W weights (60)
//   J joints (260)
//
// Shared by the engine's reader and writer and by the asset tool, so it depends on nothing but
// the standard library. The in-memory skinning records are these same records.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the records are copied as they are stored");

// Laid out as the engine's 72-byte vertex.
struct BinaryVertexRecord {
    float position[3];
    float previousPosition[3];
    float normal[3];
    float u, v;
    float tangent[3];
    float tangentW;
    float binormal[3];
};
static_assert(sizeof(BinaryVertexRecord) == 72);

struct BinaryFaceRecord {
    uint32_t index[3];
};
static_assert(sizeof(BinaryFaceRecord) == 12);

// Texture coordinate and the vertex's run of weights within its part.
struct MeshWeightedVertexRecord {
    float s = 0, t = 0;
    int32_t firstWeight = 0;
    int32_t weightCount = 0;
};
static_assert(sizeof(MeshWeightedVertexRecord) == 16);

// One weight; the vectors are in the joint's space.
struct MeshWeightRecord {
    int32_t joint = 0;
    float bias = 0;
    float position[3] = {};
    float normal[3] = {};
    float tangent[3] = {};
    float unused = 0; // carried unchanged
    float binormal[3] = {};
};
static_assert(sizeof(MeshWeightRecord) == 60);

struct BinaryJointRecord {
    char name[200];
    int32_t parent;
    float position[3];
    float orientation[4];
    float worldPosition[3];
    float worldOrientation[4];
};
static_assert(sizeof(BinaryJointRecord) == 260);
static_assert(offsetof(BinaryJointRecord, parent) == 200);
static_assert(offsetof(BinaryJointRecord, worldOrientation) == 244);

// A joint as first set before it is filled: the name "NULL", every number 0.
inline BinaryJointRecord BinaryJointRecordInit() {
    BinaryJointRecord j;
    std::memset(&j, 0, sizeof(j));
    std::memcpy(j.name, "NULL", 5);
    return j;
}

struct MeshBinaryPart {
    std::vector<BinaryVertexRecord> vertices;
    std::vector<BinaryFaceRecord> faces;
    std::vector<MeshWeightedVertexRecord> weightedVertices; // one per vertex
    std::vector<MeshWeightRecord> weights;
};

struct MeshBinaryFile {
    std::vector<MeshBinaryPart> parts;
    std::vector<BinaryJointRecord> joints;
};

constexpr uint64_t kMeshBinaryHeaderBytes = 8, kMeshBinaryCountBytes = 12;
constexpr uint64_t kMeshBinaryVertexBytes = 72 + 16, kMeshBinaryFaceBytes = 12, kMeshBinaryWeightBytes = 60;
constexpr uint64_t kMeshBinaryJointBytes = 260;

namespace meshbinary {

template <class T> void Put(std::vector<uint8_t>& out, const T* data, size_t count) {
    if (count == 0) return;
    const auto* p = reinterpret_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + count * sizeof(T));
}

inline void PutInt(std::vector<uint8_t>& out, int32_t value) {
    Put(out, &value, 1);
}

} // namespace meshbinary

// The file's bytes. Each part's weighted-vertex list must hold one record per vertex.
inline std::vector<uint8_t> MeshBinaryEncode(const MeshBinaryFile& file) {
    using namespace meshbinary;
    std::vector<uint8_t> out;
    PutInt(out, static_cast<int32_t>(file.parts.size()));
    PutInt(out, static_cast<int32_t>(file.joints.size()));
    for (const MeshBinaryPart& p : file.parts) {
        PutInt(out, static_cast<int32_t>(p.vertices.size()));
        PutInt(out, static_cast<int32_t>(p.faces.size()));
        PutInt(out, static_cast<int32_t>(p.weights.size()));
    }
    for (const MeshBinaryPart& p : file.parts) {
        Put(out, p.vertices.data(), p.vertices.size());
        Put(out, p.faces.data(), p.faces.size());
        std::vector<MeshWeightedVertexRecord> weighted = p.weightedVertices;
        weighted.resize(p.vertices.size());
        Put(out, weighted.data(), weighted.size());
        Put(out, p.weights.data(), p.weights.size());
    }
    Put(out, file.joints.data(), file.joints.size());
    return out;
}

// Reads a whole file. Every count is checked against the bytes it claims before anything is
// allocated, and every index against its array: false for a short, oversized or inconsistent file
// (and for one without parts or with a part without vertices, which makes no mesh).
inline bool MeshBinaryDecode(const uint8_t* data, size_t size, MeshBinaryFile& out) {
    out = MeshBinaryFile();
    if (!data || size < kMeshBinaryHeaderBytes) return false;
    int32_t parts = 0, joints = 0;
    std::memcpy(&parts, data, 4);
    std::memcpy(&joints, data + 4, 4);
    if (parts < 1 || joints < 0) return false;
    uint64_t need = kMeshBinaryHeaderBytes + kMeshBinaryCountBytes * static_cast<uint64_t>(parts);
    if (need > size) return false;
    std::vector<int32_t> counts(static_cast<size_t>(parts) * 3);
    std::memcpy(counts.data(), data + kMeshBinaryHeaderBytes, counts.size() * 4);
    for (int32_t p = 0; p < parts; ++p) {
        const int32_t v = counts[p * 3], t = counts[p * 3 + 1], w = counts[p * 3 + 2];
        if (v < 1 || t < 0 || w < 0) return false;
        need += kMeshBinaryVertexBytes * static_cast<uint64_t>(v) +
                kMeshBinaryFaceBytes * static_cast<uint64_t>(t) +
                kMeshBinaryWeightBytes * static_cast<uint64_t>(w);
        if (need > size) return false;
    }
    need += kMeshBinaryJointBytes * static_cast<uint64_t>(joints);
    if (need != size) return false;

    size_t at = static_cast<size_t>(kMeshBinaryHeaderBytes + kMeshBinaryCountBytes * parts);
    auto take = [&](auto& list, int32_t count) {
        list.resize(static_cast<size_t>(count));
        const size_t bytes = list.size() * sizeof(list[0]);
        if (bytes) std::memcpy(list.data(), data + at, bytes);
        at += bytes;
    };
    out.parts.resize(static_cast<size_t>(parts));
    for (int32_t p = 0; p < parts; ++p) {
        MeshBinaryPart& part = out.parts[p];
        take(part.vertices, counts[p * 3]);
        take(part.faces, counts[p * 3 + 1]);
        take(part.weightedVertices, counts[p * 3]);
        take(part.weights, counts[p * 3 + 2]);
    }
    take(out.joints, joints);

    // Indices: triangles within their part, weight runs within the part's weights, joints known
    // (a file without joints carries made-up weights on joint 0), parents earlier joints or -1.
    const int64_t jointLimit = joints > 0 ? joints : 1;
    for (const MeshBinaryPart& part : out.parts) {
        const int64_t vertexCount = static_cast<int64_t>(part.vertices.size());
        const int64_t weightCount = static_cast<int64_t>(part.weights.size());
        for (const BinaryFaceRecord& f : part.faces)
            for (uint32_t k : f.index)
                if (k >= vertexCount) return false;
        for (const MeshWeightedVertexRecord& wv : part.weightedVertices)
            if (wv.firstWeight < 0 || wv.weightCount < 0 ||
                static_cast<int64_t>(wv.firstWeight) + wv.weightCount > weightCount)
                return false;
        for (const MeshWeightRecord& w : part.weights)
            if (w.joint < 0 || w.joint >= jointLimit) return false;
    }
    for (int32_t j = 0; j < joints; ++j)
        if (out.joints[j].parent < -1 || out.joints[j].parent >= j) return false;
    return true;
}

inline uint64_t MeshBinaryFileSize(const MeshBinaryFile& file) {
    uint64_t n = kMeshBinaryHeaderBytes + kMeshBinaryCountBytes * file.parts.size();
    for (const MeshBinaryPart& p : file.parts)
        n += kMeshBinaryVertexBytes * p.vertices.size() + kMeshBinaryFaceBytes * p.faces.size() +
             kMeshBinaryWeightBytes * p.weights.size();
    return n + kMeshBinaryJointBytes * file.joints.size();
}
