// The binary mesh reader and writer, the skinning data they keep per mesh, and the default box.
#pragma once
#include "ke2_mesh.h"
#include "mesh/mesh_binary_format.h"

#include <string>
#include <vector>

// One joint of a mesh. A mesh read from a binary file holds the names narrow (jointNamesNarrow).
struct MeshJointRecord {
    std::wstring wideName;
    std::string narrowName;
    int32_t parent = 0;
    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 0};
    D3DXVECTOR3 worldPosition{0, 0, 0};
    D3DXQUATERNION worldOrientation{0, 0, 0, 0};
};

// The skinning data of a main mesh: per part (0 is the mesh) its weighted vertices and weights,
// the joints and the per-instance joint arrays (entry 0 a second copy of the joints).
struct MeshSkinningData {
    int owner = 0; // the slot it was stored for; 0 when none was
    std::vector<std::vector<MeshWeightedVertexRecord>> partWeightedVertices;
    std::vector<std::vector<MeshWeightRecord>> partWeights;
    std::vector<MeshJointRecord> joints;
    std::vector<std::vector<MeshJointRecord>> instanceJoints;
};

// The skinning data of a live main mesh that a loader stored, else null. Held in the mesh record
// and cleared with it.
MeshSkinningData* MeshSkinningGet(int mesh);
MeshSkinningData& MeshSkinningSet(int mesh);

// A mesh from complete vertices: stored exactly as given (no tangent space, previous positions
// kept), vertexCopies as given (at least 1). No name, box mesh or material: the readers add them.
// The binary reader for the physics cloth loader: every mesh it builds has room for two copies
// of its vertices and triangles.
MD5MESH* MeshFromBinaryForClothCreate(char* path);

MD5MESH* MeshFromBinaryBuffersCreate(MESHVERTEX* vertices, int vertexCount, MESHFACE* faces, int faceCount,
                                     int vertexCopies);

// folder + base name + ".bin" of a path.
std::string MeshBinaryFileName(const char* path);

extern MD5MESH* gDefaultBoxMesh;
