// Animation fixtures: md5anim text built from joints and frames, and a small skinned mesh written
// as a binary mesh file.
#pragma once
#include "mesh/animation.h"
#include "mesh/mesh_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace animtest {

inline void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z, float eps = 1e-4f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

inline void ExpectQuat(const D3DXQUATERNION& q, float x, float y, float z, float w, float eps = 1e-5f) {
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
    EXPECT_NEAR(q.w, w, eps);
}

struct Joint {
    std::string name;
    int parent, flags, first;
    float base[6]; // file position x y z, orientation qx qy qz
};

inline std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof(b), "%.6f", v);
    return b;
}

// An md5anim file; frames[f] holds the components of frame f (its index as written: f + firstIndex).
inline std::string Md5Anim(const std::vector<Joint>& joints, const std::vector<std::vector<float>>& frames,
                           int rate, int components, int firstIndex = 0) {
    std::string s = "MD5Version 10\ncommandline \"-rot 90 ( 1 2 3 )\"\n\n";
    s += "numFrames " + std::to_string(frames.size()) + "\nnumJoints " + std::to_string(joints.size()) +
         "\nframeRate " + std::to_string(rate) + "\nnumAnimatedComponents " + std::to_string(components) +
         "\n\n";
    s += "hierarchy {\n";
    for (const Joint& j : joints)
        s += "\t\"" + j.name + "\"\t" + std::to_string(j.parent) + " " + std::to_string(j.flags) + " " +
             std::to_string(j.first) + "\t// " + j.name + "\n";
    s += "}\n\nbounds {\n";
    for (size_t f = 0; f < frames.size(); ++f)
        s += "\t( -1 -2 -3 ) ( " + Num(static_cast<float>(f)) + " 5 6 )\n";
    s += "}\n\nbaseframe {\n";
    for (const Joint& j : joints)
        s += "\t( " + Num(j.base[0]) + " " + Num(j.base[1]) + " " + Num(j.base[2]) + " ) ( " +
             Num(j.base[3]) + " " + Num(j.base[4]) + " " + Num(j.base[5]) + " )\n";
    s += "}\n";
    for (size_t f = 0; f < frames.size(); ++f) {
        s += "\nframe " + std::to_string(f + firstIndex) + " {\n\t";
        for (float c : frames[f])
            s += Num(c) + " ";
        s += "\n}\n";
    }
    return s;
}

// The two joints every playback test uses: "root" at the origin with an animated position, and
// "arm" one unit along x with an animated orientation (components: root x y z, arm qx qy qz).
inline std::vector<Joint> RootAndArm() {
    return {{"root", -1, 7, 0, {0, 0, 0, 0, 0, 0}}, {"arm", 0, 56, 3, {1, 0, 0, 0, 0, 0}}};
}

// A frame of RootAndArm: root at file (x, 0, 0), arm turned by file quaternion (qx, qy, qz).
inline std::vector<float> Pose(float x, float qx = 0, float qy = 0, float qz = 0) {
    return {x, 0, 0, qx, qy, qz};
}

// A triangle skinned onto RootAndArm: vertex 0 on root (offset 0), vertex 1 on arm at (1, 0, 0),
// vertex 2 on arm at (0, 1, 0) (joint space, engine axes). Joints in bind pose, md5 identity
// (0, 0, 0, -1).
inline std::string SkinnedTriangleFile(int parts = 1) {
    MeshBinaryFile file;
    for (int p = 0; p < parts; ++p) {
        MeshBinaryPart part;
        part.vertices.resize(3);
        std::memset(part.vertices.data(), 0, 3 * sizeof(BinaryVertexRecord));
        part.vertices[1].position[0] = 2;
        part.vertices[2].position[0] = 1;
        part.vertices[2].position[1] = 1;
        part.faces.push_back({{0, 1, 2}});
        part.weightedVertices = {{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 2, 1}};
        MeshWeightRecord w0, w1, w2;
        w0.joint = 0;
        w0.bias = 1;
        w1.joint = 1;
        w1.bias = 1;
        w1.position[0] = 1;
        w1.normal[2] = 1;
        w2.joint = 1;
        w2.bias = 1;
        w2.position[1] = 1;
        part.weights = {w0, w1, w2};
        file.parts.push_back(part);
    }
    const char* names[2] = {"root", "arm"};
    for (int j = 0; j < 2; ++j) {
        BinaryJointRecord r = BinaryJointRecordInit();
        std::memset(r.name, 0, sizeof(r.name));
        std::strcpy(r.name, names[j]);
        r.parent = j - 1;
        r.position[0] = static_cast<float>(j);
        r.orientation[3] = -1;
        r.worldPosition[0] = static_cast<float>(j);
        r.worldOrientation[3] = -1;
        file.joints.push_back(r);
    }
    const std::vector<uint8_t> bytes = MeshBinaryEncode(file);
    return std::string(bytes.begin(), bytes.end());
}

class AnimTest : public meshtest::MeshTest {
  protected:
    MD5ANIM* Anim(const std::string& path, const std::string& text) {
        WriteFile(path, text);
        std::string p = path;
        return iAnimationCreate(p.data());
    }
    MD5MESH* SkinnedMesh(int parts = 1) {
        WriteFile("tri.bin", SkinnedTriangleFile(parts));
        char path[] = "tri.bin";
        return iMeshFromBinaryCreate(path);
    }
    // The mesh and a 10-frame set of RootAndArm at 10 frames a second whose root x is the frame
    // number, added and made ready (two logic frame ends).
    MD5MESH* PlayingMesh(MD5ANIM*& anim, int parts = 1) {
        std::vector<std::vector<float>> frames;
        for (int f = 0; f < 10; ++f)
            frames.push_back(Pose(static_cast<float>(f)));
        anim = Anim("walk.md5anim", Md5Anim(RootAndArm(), frames, 10, 6));
        MD5MESH* mesh = SkinnedMesh(parts);
        iMeshAnimationSetAdd(mesh, anim);
        Frame();
        Frame();
        return mesh;
    }
    static MeshAnimationState& State(MD5MESH* mesh) { return *MeshAnimationStateGet(MeshSlot(mesh)); }
    static const MESHVERTEX& Skinned(MD5MESH* mesh, int v) { return Record(mesh).animatedVertices[v]; }
};

} // namespace animtest
