// The tangent-space kit: smoothed normals, tangents and binormals for an indexed triangle list.
//
// Normals are averaged over every face that meets a vertex's position (so vertices duplicated for
// texture seams still smooth together) whose face normal lies within the normal crease angle of
// the face being shaded; tangents and binormals come from the texture-coordinate gradients and are
// averaged likewise over the faces that share position and texture coordinates, within their own
// crease angles. Where the faces around one vertex fall into different smoothing groups the vertex
// is split: the copies are appended after the input vertices, so the first input-count vertices
// keep their order and positions, and the index list is rewritten to use the copies.
#pragma once
#include <cstdint>
#include <vector>

namespace meshmender {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Vertex {
    Vec3 pos;
    Vec3 normal;
    float s = 0, t = 0;
    Vec3 tangent;
    Vec3 binormal;
};

struct Options {
    float minNormalsCreaseCosAngle = 0.0f;   // 1: every face keeps its own normal; -1: all smooth
    float minTangentsCreaseCosAngle = 0.0f;  // the same for the tangents
    float minBinormalsCreaseCosAngle = 0.0f; // and the binormals
    float weightNormalsByArea = 1.0f;        // 1: larger faces weigh more; 0: every face the same
};

// The options meshes are built with: normals crease by a smoothing from 0 (faceted, crease cosine 1)
// to 1 (smooth, -1), tangents and binormals smooth everywhere, normals weighted by face area.
inline Options SmoothingOptions(float smoothing) {
    const float s = smoothing < 0.0f ? 0.0f : smoothing > 1.0f ? 1.0f : smoothing;
    Options o;
    o.minNormalsCreaseCosAngle = 1.0f - 2.0f * s;
    o.minTangentsCreaseCosAngle = -1.0f;
    o.minBinormalsCreaseCosAngle = -1.0f;
    o.weightNormalsByArea = 1.0f;
    return o;
}

// Computes normals, tangents and binormals into `vertices` (the input normals, tangents and
// binormals are not read), appends split vertices, rewrites `indices` and fills `mappingNewToOld`
// (one entry per output vertex: the input vertex it was copied from). Faces with an index outside
// the vertex list are dropped from the index list. Vertices that no face uses keep zero vectors.
// False when the index count is not a multiple of three.
bool Mend(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices,
          std::vector<uint32_t>& mappingNewToOld, const Options& options);

} // namespace meshmender
