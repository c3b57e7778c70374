// Stand-in for the mesh, animation and bone tables and the mesh frame steps: empty tables of the
// configured sizes. Replaced in place by the mesh module's work.
#include "core/object_table.h"
#include "core/settings.h"
#include "mesh/services.h"

namespace {
struct MeshRecord : ke2::TableSlot {};
ke2::ObjectTable<MeshRecord> gMeshTable("Max Meshes Created!");
ke2::ObjectTable<MeshRecord> gAnimationTable("Max Mesh Anims Created.\nerror code: 004");
ke2::ObjectTable<MeshRecord> gMeshBoneTable("Max MeshBones Created.\nerror code: 004");
} // namespace

void MeshTablesAllocate() {
    gMeshTable.Allocate(gObjectLimits.Mesh);
    gAnimationTable.Allocate(gObjectLimits.MeshAnim);
    gMeshBoneTable.Allocate(gObjectLimits.MeshBone);
}

void MeshTablesFree() {
    gMeshTable.Release();
    gAnimationTable.Release();
    gMeshBoneTable.Release();
}

void MeshAnimationsUpdate() {}
void MeshSkinningUpdate() {}
void MeshAnimationSetsActivate() {}
void MeshQueryPeriodFlagsClear() {}
void MeshDefaultBoxCreate() {}
void DefaultBoxMeshTexturesRefresh() {}
void MeshInstancesPreviousTransformsStore() {}
