// md5mesh text for static meshes, numbers in their shortest exact form so a read gives back the
// same floats.
#include "writers.h"

#include <charconv>

namespace assetkit {
namespace {

void Number(std::string& s, float f) {
    if (f == 0.0f) f = 0.0f; // no "-0"
    char buf[32];
    // The shortest form of a float and its sign take far fewer than 32 characters, so the result's
    // error code is not checked. No terminator is written, which is why the append stops at r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    s.append(buf, r.ptr);
}

void Int(std::string& s, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

} // namespace

// The skeleton is one parentless joint at the origin with no rotation. Each vertex gets one weight
// of bias 1 on joint 0, so the weight's offset is simply the vertex position.
std::string Md5MeshText(const std::vector<MeshPart>& parts) {
    std::string s = "MD5Version 10\ncommandline \"\"\n\nnumJoints 1\nnumMeshes ";
    Int(s, static_cast<long long>(parts.size()));
    s += "\n\njoints {\n\t\"origin\"\t-1 ( 0 0 0 ) ( 0 0 0 )\n}\n";
    for (const MeshPart& p : parts) {
        s += "\nmesh {\n\tshader \"" + p.shader + "\"\n\n\tnumverts ";
        Int(s, static_cast<long long>(p.vertices.size()));
        s += "\n";
        for (size_t i = 0; i < p.vertices.size(); ++i) {
            s += "\tvert ";
            Int(s, static_cast<long long>(i));
            s += " ( ";
            Number(s, p.vertices[i].u);
            s += " ";
            Number(s, p.vertices[i].v);
            s += " ) ";
            // The first weight's index equals the vertex index and the count is 1, so the weights
            // below must be written in vertex order.
            Int(s, static_cast<long long>(i));
            s += " 1\n";
        }
        s += "\n\tnumtris ";
        Int(s, static_cast<long long>(p.triangles.size()));
        s += "\n";
        for (size_t i = 0; i < p.triangles.size(); ++i) {
            s += "\ttri ";
            Int(s, static_cast<long long>(i));
            for (uint32_t k : p.triangles[i]) {
                s += " ";
                Int(s, k);
            }
            s += "\n";
        }
        s += "\n\tnumweights ";
        Int(s, static_cast<long long>(p.vertices.size()));
        s += "\n";
        for (size_t i = 0; i < p.vertices.size(); ++i) {
            const Vec3 v = p.vertices[i].position;
            s += "\tweight ";
            Int(s, static_cast<long long>(i));
            s += " 0 1 ( ";
            Number(s, v.x);
            s += " ";
            // y and z change places: (1, 2, 3) is written as ( 1 3 2 ). That mirrors the shape,
            // while the triangle indices above keep their stored order.
            Number(s, v.z);
            s += " ";
            Number(s, v.y);
            s += " )\n";
        }
        s += "}\n";
    }
    return s;
}

} // namespace assetkit
