// The emissive material set exports.
#include "ke2_materials.h"
#include "materials/mesh_material_defaults.h"
#include "mesh/mesh_record.h"

void iMeshShaderEmissiveSet(MD5MESH* mesh, bool subParts) {
    const MeshRecord* m = MeshGet(mesh);
    if (!m) return;
    MeshShaderEmissiveApply(MeshSlot(mesh));
    m = MeshGet(mesh);
    if (!m || m->isSubPart || !subParts) return;
    // A sub-part never recurses further.
    const std::vector<int> parts = m->subParts;
    for (int part : parts)
        iMeshShaderEmissiveSet(MeshHandle(part), false);
}
