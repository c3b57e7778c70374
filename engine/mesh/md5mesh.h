// The md5mesh reader: the text file parsed into joints and mesh blocks (with the axis swap and the
// rebuilt quaternion w), the blocks finished into bind-pose vertices with tangent space and
// joint-space weight vectors, and meshes built from them.
#pragma once
#include "ke2_mesh.h"
#include "mesh/mesh_binary.h"

#include <functional>
#include <string>
#include <vector>

struct Md5MeshBlock {
    std::vector<MeshWeightedVertexRecord> weightedVertices;
    std::vector<MESHFACE> faces;
    std::vector<MeshWeightRecord> weights;
    std::vector<MESHVERTEX> vertices; // filled by Md5MeshBlockFinish
};

struct Md5MeshFile {
    int numMeshes = 0;
    std::vector<MeshJointRecord> joints;
    std::vector<Md5MeshBlock> blocks;
};

// Parses the file's bytes. Every count, index and joint number is checked against the file:
// false for anything that does not describe whole meshes.
bool Md5MeshParse(const std::string& bytes, Md5MeshFile& out);
// The bind pose, normals, tangents and binormals (crease: minimum normal crease cosine) and the
// joint-space normal, tangent and binormal of each weight.
void Md5MeshBlockFinish(Md5MeshBlock& block, const std::vector<MeshJointRecord>& joints, float crease);

// smoothing 0..1 to the normal crease cosine 1..-1.
float Md5SmoothingCrease(float smoothing);

struct Md5MeshBuildOptions {
    int vertexCopies = 1;
    bool writeSmoothing = true;
};
// Loads path with one crease per block (creaseFor(i)); null after the reader's messages.
MD5MESH* Md5MeshLoad(const char* path, const std::function<float(int)>& smoothingFor,
                     const std::function<float(int)>& creaseFor, const Md5MeshBuildOptions& options);

// The cloth loader's mesh: every normal smoothed, two vertex copies.
MD5MESH* MeshForClothCreate(char* path);

// The from-zip loaders' frame: extracts item.extension beside the archive, runs load on the
// extracted path and, when asked, deletes the extracted file unless it was there before.
MD5MESH* MeshZipItemLoad(char* archivePath, char* itemName, char* extension, char* password, bool deleteAfter,
                         const std::function<MD5MESH*(char*)>& load);
