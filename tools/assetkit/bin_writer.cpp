// The engine's binary mesh file from mesh parts: the tangent kit fills in normals, tangents and
// binormals, because the reader takes them as stored.
#include "mesh/mesh_binary_format.h"
#include "meshmender/meshmender.h"
#include "writers.h"

namespace assetkit {

namespace {

void Set(float (&out)[3], meshmender::Vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

MeshBinaryPart BinaryPart(const MeshPart& part, float smoothing) {
    std::vector<meshmender::Vertex> list(part.vertices.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const MeshVertex& v = part.vertices[i];
        list[i].pos = {v.position.x, v.position.y, v.position.z};
        list[i].s = v.u;
        list[i].t = v.v;
    }
    std::vector<uint32_t> indices;
    for (const auto& t : part.triangles)
        indices.insert(indices.end(), t.begin(), t.end());
    std::vector<uint32_t> mapping;
    // The crease the engine gives an md5mesh of the same smoothing.
    meshmender::Mend(list, indices, mapping, meshmender::SmoothingOptions(smoothing));

    // The split copies are kept, so a crease stays sharp in the file.
    MeshBinaryPart out;
    for (const meshmender::Vertex& k : list) {
        BinaryVertexRecord r{};
        Set(r.position, k.pos);
        Set(r.previousPosition, k.pos);
        Set(r.normal, k.normal);
        r.u = k.s;
        r.v = k.t;
        Set(r.tangent, k.tangent);
        r.tangentW = 1.0f;
        Set(r.binormal, k.binormal);
        out.vertices.push_back(r);
        out.weightedVertices.push_back(MeshWeightedVertexRecord{k.s, k.t, 0, 0});
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        out.faces.push_back(BinaryFaceRecord{{indices[i], indices[i + 1], indices[i + 2]}});
    return out;
}

} // namespace

std::string MeshBinFile(const std::vector<MeshPart>& parts, float smoothing) {
    MeshBinaryFile file;
    for (const MeshPart& part : parts)
        file.parts.push_back(BinaryPart(part, smoothing));
    const std::vector<uint8_t> bytes = MeshBinaryEncode(file);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace assetkit
