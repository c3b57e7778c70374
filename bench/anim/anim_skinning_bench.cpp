// Times the engine's per-frame animation update and CPU skinning (MeshAnimationsUpdate and
// MeshSkinningUpdate) on a mesh of about 50,000 vertices, two weights each, over a chain of 60
// joints, on the recording back end; beside it a bare loop that does the same blend (two quaternion
// products per weight and vector) over the same weights and pose. Prints the cost per vertex.
#include "core/globals.h"
#include "mesh/animation.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "KestraneEngine2.h"
#include "support/bench_engine.h"
#include "win32/files.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
// The grid has 224 vertices a side, so 224 * 224 = 50,176 in all. kFrames is the length of the
// animation clip; kRuns is how often each of the two timed loops repeats, and both averages divide
// by it.
constexpr int kSide = 224, kJoints = 60, kFrames = 30, kRuns = 60;

double Ns(Clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count();
}

// Builds the grid row by row, so the vertex at (x, y) has index y * kSide + x, and returns the
// encoded bytes. The string is a byte container here and may hold zeros, so go by its size.
std::string MeshFile() {
    MeshBinaryFile file;
    MeshBinaryPart part;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            BinaryVertexRecord v{};
            v.position[0] = static_cast<float>(x) * 0.1f;
            v.position[1] = static_cast<float>(y) * 0.1f;
            part.vertices.push_back(v);
            // Taken before the pair of weights is appended, so it is the index of this vertex's
            // first weight: 0, 2, 4 and so on.
            const int32_t first = static_cast<int32_t>(part.weights.size());
            part.weightedVertices.push_back({0, 0, first, 2});
            for (int k = 0; k < 2; ++k) {
                MeshWeightRecord w;
                // Rows are spread over the joint chain by integer division: row 100 gives 6000 /
                // 224 = 26, so its weights go to joints 26 and 27. The last rows give 59, whose
                // second weight would be joint 60; the remainder wraps it to 0 and keeps the index
                // in range.
                w.joint = (y * kJoints / kSide + k) % kJoints;
                w.bias = 0.5f;
                w.position[0] = 0.1f * x;
                w.position[1] = 0.01f * k;
                w.normal[2] = 1;
                w.tangent[0] = 1;
                w.binormal[1] = 1;
                part.weights.push_back(w);
            }
        }
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x) {
            // The corners of one grid cell, which is why both loops stop one short of kSide. The
            // first cell has a = 0, b = 1, c = 224, d = 225 and is split along the diagonal from a
            // to d.
            const uint32_t a = y * kSide + x, b = a + 1, c = a + kSide, d = c + 1;
            part.faces.push_back({{a, c, d}});
            part.faces.push_back({{a, d, b}});
        }
    file.parts.push_back(std::move(part));
    for (int j = 0; j < kJoints; ++j) {
        BinaryJointRecord r = BinaryJointRecordInit();
        std::snprintf(r.name, sizeof(r.name), "joint%d", j);
        r.parent = j - 1;
        r.position[1] = 0.1f * j;
        r.orientation[3] = -1;
        file.joints.push_back(r);
    }
    const std::vector<uint8_t> bytes = MeshBinaryEncode(file);
    return std::string(bytes.begin(), bytes.end());
}

std::string AnimFile() {
    std::string s = "MD5Version 10\nnumFrames " + std::to_string(kFrames) + "\nnumJoints " +
                    std::to_string(kJoints) + "\nframeRate 30\nnumAnimatedComponents " +
                    std::to_string(3 * kJoints) + "\nhierarchy {\n";
    // In the MD5 format 56 is 8 + 16 + 32, the bits for an animated x, y and z of the orientation.
    // So a joint takes three values from a frame, starting at 3 * j, which agrees with the
    // component count in the header.
    for (int j = 0; j < kJoints; ++j)
        s += "\"joint" + std::to_string(j) + "\" " + std::to_string(j - 1) + " 56 " + std::to_string(3 * j) +
             "\n";
    s += "}\nbounds {\n";
    for (int f = 0; f < kFrames; ++f)
        s += "( 0 0 0 ) ( 1 1 1 )\n";
    s += "}\nbaseframe {\n";
    // Offsets are relative to the parent, so 0.1 a joint adds up along the chain to the 0.1 * j
    // that MeshFile stores as joint positions.
    for (int j = 0; j < kJoints; ++j)
        s += "( 0 " + std::string(j ? "0.1" : "0") + " 0 ) ( 0 0 0 )\n";
    s += "}\n";
    for (int f = 0; f < kFrames; ++f) {
        s += "frame " + std::to_string(f) + " {\n";
        for (int j = 0; j < kJoints; ++j) {
            char c[96];
            // These are x, y and z of a unit quaternion, whose w the format leaves to the reader.
            // They stay far below length 1, so a real w exists. Frame 0, joint 0 gives 0, 0.03, 0.
            std::snprintf(c, sizeof(c), "%.4f %.4f %.4f\n", 0.05f * std::sin(0.2f * f + j),
                          0.03f * std::cos(0.1f * f), 0.02f * j / kJoints);
            s += c;
        }
        s += "}\n";
    }
    return s;
}

inline D3DXQUATERNION Hamilton(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
    return D3DXQUATERNION(
        a.w * b.x + b.w * a.x + a.y * b.z - a.z * b.y, a.w * b.y + b.w * a.y + a.z * b.x - a.x * b.z,
        a.w * b.z + b.w * a.z + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// (a (x) (v, 0) (x) q).xyz
inline D3DXVECTOR3 Turn(const D3DXQUATERNION& a, const D3DXQUATERNION& q, const float* v) {
    const D3DXQUATERNION p = Hamilton(Hamilton(a, D3DXQUATERNION(v[0], v[1], v[2], 0)), q);
    return D3DXVECTOR3(p.x, p.y, p.z);
}

} // namespace

int main() {
    bench::ScratchFolderEnter("ke2_bench_anim");
    if (!bench::EngineStart()) return 1;

    const std::string meshBytes = MeshFile(), animText = AnimFile();
    win32::ReplaceFile("skinned.bin", meshBytes.data(), meshBytes.size());
    win32::ReplaceFile("wave.md5anim", animText.data(), animText.size());
    char meshPath[] = "skinned.bin", animPath[] = "wave.md5anim";
    MD5MESH* mesh = iMeshFromBinaryCreate(meshPath);
    MD5ANIM* anim = iAnimationCreate(animPath);
    if (!mesh || !anim) return 1;
    iMeshAnimationSetAdd(mesh, anim);
    iMeshAnimationSpeedSet(mesh, 0.5f / 60);
    gAnimationSetsChanged = false;
    MeshAnimationSetsActivate();
    gFrameSeconds = 1.0f / 60;

    const int slot = MeshSlot(mesh);
    const MeshRecord& m = gMeshTable.Slot(slot);
    const size_t vertices = static_cast<size_t>(m.vertexCount);
    // One untimed pass, so that first-call costs stay out of the average.
    MeshAnimationsUpdate();
    MeshSkinningUpdate();
    auto t0 = Clock::now();
    for (int r = 0; r < kRuns; ++r) {
        MeshAnimationsUpdate();
        MeshSkinningUpdate();
    }
    const double engineNs = Ns(Clock::now() - t0) / kRuns;

    // The bare blend over the same weights and the last pose.
    const MeshSkinningData* skin = MeshSkinningGet(slot);
    // Read after the last engine update, and no update follows, so the pose stays fixed while the
    // bare loop runs.
    const std::vector<MeshJointRecord>& pose = MeshAnimationStateGet(slot)->finalSkeleton;
    const std::vector<MeshWeightedVertexRecord>& weighted = skin->partWeightedVertices[0];
    const std::vector<MeshWeightRecord>& weights = skin->partWeights[0];
    std::vector<D3DXQUATERNION> inverses(pose.size());
    std::vector<MESHVERTEX> out(vertices);
    double checksum = 0;
    t0 = Clock::now();
    for (int r = 0; r < kRuns; ++r) {
        // One inverse a joint, 60 a run, instead of one for each of the 100,352 weights. It sits
        // inside the timed loop so that its cost counts.
        for (size_t j = 0; j < pose.size(); ++j)
            D3DXQuaternionInverse(&inverses[j], &pose[j].orientation);
        for (size_t v = 0; v < vertices; ++v) {
            D3DXVECTOR3 p(0, 0, 0), n(0, 0, 0), t(0, 0, 0), b(0, 0, 0);
            for (int k = 0; k < weighted[v].weightCount; ++k) {
                const MeshWeightRecord& w = weights[static_cast<size_t>(weighted[v].firstWeight + k)];
                const MeshJointRecord& J = pose[static_cast<size_t>(w.joint)];
                const D3DXQUATERNION& inv = inverses[static_cast<size_t>(w.joint)];
                // The joint's position is added to the vertex position alone; the normal, tangent
                // and binormal are directions and are just turned.
                p += w.bias * (Turn(inv, J.orientation, w.position) + J.position);
                n += w.bias * Turn(inv, J.orientation, w.normal);
                t += w.bias * Turn(inv, J.orientation, w.tangent);
                b += w.bias * Turn(inv, J.orientation, w.binormal);
            }
            out[v].position = p;
            out[v].normal = n;
            out[v].tangent = t;
            out[v].binormal = b;
        }
        // Printing a sum that depends on the output keeps the compiler from dropping the loop as
        // dead code.
        checksum += out[vertices / 2].position.x;
    }
    const double bareNs = Ns(Clock::now() - t0) / kRuns;

    std::printf("skinned mesh: %zu vertices, %d joints, 2 weights a vertex\n", vertices, kJoints);
    std::printf("engine update (animation + skinning + upload): %.2f ms a frame, %.2f ns a vertex\n",
                engineNs / 1e6, engineNs / static_cast<double>(vertices));
    std::printf("bare blend loop:                               %.2f ms a frame, %.2f ns a vertex\n",
                bareNs / 1e6, bareNs / static_cast<double>(vertices));
    std::printf("checksum %.3f\n", checksum);
    iKestraneEngine_Exit();
    std::printf("ratio: %.2f\n", engineNs / bareNs);
    return 0;
}
