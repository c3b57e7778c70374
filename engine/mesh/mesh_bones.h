// Mesh bones: one record per joint of a loaded mesh, giving the host the joint's world placement,
// its parent and name, and one-frame overrides that the next skinning applies.
#pragma once
#include "core/object_table.h"
#include "d3dx/d3dx_math.h"

#include <cstdint>
#include <string>
#include <vector>

struct MeshBoneRecord : ke2::TableSlot {
    int32_t mesh = 0;
    int32_t joint = 0;
    int32_t parent = 0;
    std::string name;
    float distanceToParent = 0.0f, originalDistanceToParent = 0.0f;
    uint8_t orientationOverrideSet = 0;
    D3DXQUATERNION orientationOverride{0, 0, 0, 0};
    uint8_t locationOverrideSet = 0;
    D3DXVECTOR3 locationOverride{0, 0, 0};
    int32_t reserved = 0;
};

extern ke2::ObjectTable<MeshBoneRecord> gMeshBoneTable;

// The bones of a main mesh: one per joint in joint order (0 where creation failed), and those
// with distinct names in creation order.
struct MeshBoneList {
    int owner = 0;
    std::vector<int> bones;
    std::vector<int> namedBones;
};

// The bone lists of a live mesh that has them, else null.
MeshBoneList* MeshBonesGet(int mesh);
// The live bone of a handle whose mesh is live, else null.
MeshBoneRecord* MeshBoneGet(intptr_t bone);

// A bone for joint `joint` of the mesh (its joints come from the mesh's skinning data); 0 on
// failure. Appends to the mesh's named list when the name is new there.
int MeshBoneCreate(int mesh, int joint);
// Destroys a bone (the handle becomes 0); false for 0.
bool MeshBoneDestroy(int& bone);
// The loaders' step: the mesh's bone list, one MeshBoneCreate per joint in order.
void MeshBonesCreate(int mesh);
// Every bone the mesh owns, and its lists (the mesh release).
void MeshBonesRelease(int mesh);

void MeshBoneTableAllocate(int limit);
void MeshBoneTableFree();
