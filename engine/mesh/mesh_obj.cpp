// OBJ export: a mesh's own vertices and triangles as a Wavefront OBJ file with one MTL material.
#include "ke2_core.h"
#include "ke2_files.h"
#include "ke2_mesh.h"
#include "mesh/mesh_record.h"
#include "win32/files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

namespace {

// The first vertex index holding an equal value, per vertex. Values compare as floats: -0 equals
// 0, and a NaN equals nothing, so such a vertex refers to itself.
template <size_t N> std::vector<int> FirstEqual(const std::vector<std::array<float, N>>& values) {
    std::map<std::array<float, N>, int> first;
    std::vector<int> out(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        std::array<float, N> key = values[i];
        // A NaN compares false with everything, which breaks the strict ordering std::map needs,
        // so such a key is never put into the map.
        bool nan = false;
        for (float& f : key) {
            if (std::isnan(f)) nan = true;
            if (f == 0.0f) f = 0.0f;
        }
        // emplace leaves an existing key alone and returns its entry, so the earliest index wins:
        // values A, B, A give 0, 1, 0.
        out[i] = nan ? static_cast<int>(i) : first.emplace(key, static_cast<int>(i)).first->second;
    }
    return out;
}

// -0 is written as 0.
float Clean(float f) {
    // A z of 0 becomes -0 when the export negates it, and a stream would print that with its sign.
    // The comparison holds for both zeros.
    return f == 0.0f ? 0.0f : f;
}

} // namespace

// Writes two texts, the OBJ and its MTL, built whole in memory first. Every vertex gets its v, vt
// and vn line, duplicates included; equal values are merged only in the face lines, which name the
// first vertex that holds them.
void iMeshToOBJSave(MD5MESH* mesh, char* path, char* textureName, char* textureExtension,
                    bool useAnimatedVertices) {
    const MeshRecord* m = MeshGet(mesh);
    if (!m) return;
    // Asking for animated vertices on a mesh that is not animated falls back to its plain ones.
    const bool animated = useAnimatedVertices && m->animated;
    const std::vector<MESHVERTEX>& source = animated ? m->animatedVertices : m->vertices;
    // The record's counts are limited to what the vectors hold: a count of 100 with 80 stored
    // vertices exports 80, and a negative count exports none.
    const int vertexCount = std::min<int>(std::max(m->vertexCount, 0), static_cast<int>(source.size()));
    const int faceCount = std::min<int>(std::max(m->faceCount, 0), static_cast<int>(m->faces.size()));

    std::string given = path ? path : "";
    char folder[260] = {}, base[260] = {};
    iFilePathOnly(given.data(), folder);
    iFileNameOnly(given.data(), base);
    const std::string stem = std::string(folder) + base;

    // Three separate lists, because an OBJ corner names its position, texture coordinate and
    // normal by independent indices.
    std::vector<std::array<float, 3>> positions(vertexCount), normals(vertexCount);
    std::vector<std::array<float, 2>> uvs(vertexCount);
    for (int i = 0; i < vertexCount; ++i) {
        const MESHVERTEX& v = source[i];
        positions[i] = {v.position.x, v.position.y, v.position.z};
        normals[i] = {v.normal.x, v.normal.y, v.normal.z};
        uvs[i] = {v.u, v.v};
    }
    const std::vector<int> positionIndex = FirstEqual(positions), uvIndex = FirstEqual(uvs),
                           normalIndex = FirstEqual(normals);

    std::ostringstream obj;
    obj << "#\n# Wavefront OBJ file\n# Converted by Kestrane Engine 2\n#\n";
    obj << "# Vertex count: " << vertexCount << "\n# Face count: " << faceCount << "\n#\n";
    obj << "# Material file\nmtllib " << base << ".mtl\n# Group\ng " << base << "\n";
    obj << "# Vertex positions\n";
    // OBJ is right-handed: z mirrored (the half turn about x and y, negated, without its rounding).
    for (int i = 0; i < vertexCount; ++i) {
        const D3DXVECTOR3& p = source[i].position;
        obj << "v " << Clean(p.x) << " " << Clean(p.y) << " " << Clean(-p.z) << "\n";
    }
    obj << "# Texture coords (u, v, w)\n";
    // OBJ counts v from the bottom of the image, Direct3D from the top, so 0.25 is written as
    // 0.75.
    for (int i = 0; i < vertexCount; ++i)
        obj << "vt " << source[i].u << " " << 1.0f - source[i].v << " 0.0\n";
    obj << "# Normals\n";
    for (int i = 0; i < vertexCount; ++i)
        obj << "vn " << source[i].normal.x << " " << source[i].normal.y << " " << source[i].normal.z << "\n";
    obj << "# Use material\nusemtl Material__1\n# Faces\n";
    for (int f = 0; f < faceCount; ++f) {
        obj << "f";
        // Mirroring z reverses the winding of each triangle; swapping the last two corners turns
        // it back. Corners 4, 5, 6 are written in the order 4, 6, 5.
        for (int k : {0, 2, 1}) {
            const uint32_t n = m->faces[f].index[k];
            if (n >= static_cast<uint32_t>(vertexCount)) {
                obj << " 0/0/0"; // a corner past the vertices has no entry to name
                continue;
            }
            // OBJ indices start at 1. If vertex 7 has the same position as vertex 2, its position
            // index is written as 3.
            obj << " " << positionIndex[n] + 1 << "/" << uvIndex[n] + 1 << "/" << normalIndex[n] + 1;
        }
        obj << "\n";
    }

    char map[1024];
    // A null name or extension counts as empty, but the dot between them stays.
    StringFormat(map, "%s.%s", textureName ? textureName : "", textureExtension ? textureExtension : "");
    std::ostringstream mtl;
    mtl << "#\n# Wavefront material file\n# Converted by Kestrane Engine 2\n#\n";
    mtl << "# Material\nnewmtl Material__1\n# Ambient color\nKa 0.0 0.0 0.0\n# Diffuse color\nKd 1.0 1.0 "
           "1.0\n";
    mtl << "# Specular color\nKs 0.0 0.0 0.0\n# Illumination model\nillum 2\n# Specular power\nNs 32.0\n";
    mtl << "# Texture map\nmap_Kd " << map << "\n";

    const std::string objText = obj.str(), mtlText = mtl.str();
    // A file that cannot be written is lost silently.
    win32::ReplaceFile((stem + ".obj").c_str(), objText.data(), objText.size());
    // The mtllib line names the material file without a folder, so it has to lie beside the OBJ
    // under the same stem.
    win32::ReplaceFile((stem + ".mtl").c_str(), mtlText.data(), mtlText.size());
}
