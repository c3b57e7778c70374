// What cloth and soft bodies share: the buffers the simulation writes their vertices into, the
// actors they are tied to, bounded path copies and the engine meshes that show them.
#pragma once
#include "physics/physx_internal.h"
#include "physx/nx_cloth.h"

#include <string>
#include <string_view>
#include <vector>

struct PHYSXCLOTH;
struct PHYSXSOFTBODY;

// The arrays behind an NxMeshData. Held by pointer: the mesh data points into the object.
struct DeformableReceiveBuffers {
    std::vector<NxVec3> positions, normals;
    std::vector<NxU32> indices, parentIndices;
    NxU32 vertexCount = 0, indexCount = 0, parentIndexCount = 0;
    NxMeshData data;

    // Room for vertexRoom vertices and indexRoom indices; normals and parent indices when asked.
    DeformableReceiveBuffers(NxU32 vertexRoom, NxU32 indexRoom, bool withNormals, bool withParents);
    DeformableReceiveBuffers(const DeformableReceiveBuffers&) = delete;
    DeformableReceiveBuffers& operator=(const DeformableReceiveBuffers&) = delete;
    // What the simulation wrote, never more than the room it was given.
    NxU32 Vertices() const;
    NxU32 Indices() const;
    NxU32 ParentIndices() const;
};

// One attached actor and the shapes the deformable was tied to. The runtime actor is kept so a
// slot reused by another actor since is told apart.
struct DeformableAttachment {
    int actor = 0;
    NxActor* runtimeActor = nullptr;
    std::vector<const NxShape*> shapes;
};

// Ties the deformable to every live actor of the list (each actor's shapes, or only its first);
// nothing, and an empty list, when any handle is null or not a live actor or count < 1.
std::vector<DeformableAttachment> DeformableAttach(NxDeformable& body, PHYSXACTOR** actors, int count,
                                                   const bool* twoWay, bool firstShapeOnly);
// Unties exactly the shapes tied, skipping actors that are gone (their release untied them).
void DeformableDetach(NxDeformable& body, std::vector<DeformableAttachment>& attached);

// Copies path into a 260-byte buffer, cut short with its terminator.
void DeformablePathCopy(char* out, const std::string& path);
constexpr int kDeformablePathBytes = 260;

// The runtime objects behind live handles (null otherwise), for code that inspects them.
NxCloth* PhysxClothObject(PHYSXCLOTH* cloth);
NxSoftBody* PhysxSoftBodyObject(PHYSXSOFTBODY* softBody);

// Soft bodies: the .tet file and the ties of visual vertices to tetrahedra.
struct SoftBodyTetData {
    std::vector<NxVec3> vertices; // relative to the centre of their bounding box
    std::vector<NxU32> indices;   // four a tetrahedron, in file order
    D3DXVECTOR3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    D3DXVECTOR3 centre{0, 0, 0}; // taken off the file's vertices
};
// Reads "v x y z" and "t i j k l" lines (other lines ignored). False when the file cannot be read,
// a vertex or tetrahedron line is incomplete, an index names no vertex, or the vertices do not
// span a box with a diagonal (no tetrahedra, one point, coincident points).
bool SoftBodyTetFileRead(const char* path, SoftBodyTetData& out);
// The same from the file's bytes.
bool SoftBodyTetTextRead(std::string_view text, SoftBodyTetData& out);

// A visual vertex's tetrahedron and its first three barycentric weights (the fourth is
// 1 - b0 - b1 - b2).
struct TetraLink {
    int tetrahedron = 0;
    float b0 = 0, b1 = 0, b2 = 0;
};
// One link per position: the tetrahedron holding it, else the one it lies least outside of.
std::vector<TetraLink> SoftBodyTetraLinksBuild(const SoftBodyTetData& tet,
                                               const std::vector<D3DXVECTOR3>& points);
