// The material set exports: the material on a live mesh and, when asked, on the sub-parts of a
// main mesh (a sub-part never recurses further).
#include "ke2_materials.h"
#include "materials/mesh_material_defaults.h"
#include "mesh/mesh_record.h"

namespace {
template <class Apply> void MaterialSet(MD5MESH* mesh, bool subParts, bool subSurfaceTest, Apply apply) {
    const MeshRecord* m = MeshGet(mesh);
    if (!m || (subSurfaceTest && m->subSurfaceObject)) return;
    apply(MeshSlot(mesh));
    m = MeshGet(mesh);
    if (!m || m->isSubPart || !subParts) return;
    const std::vector<int> parts = m->subParts;
    for (int part : parts)
        MaterialSet(MeshHandle(part), false, subSurfaceTest, apply);
}
} // namespace

void iMeshShaderEmissiveSet(MD5MESH* mesh, bool subParts) {
    MaterialSet(mesh, subParts, false, MeshShaderEmissiveApply);
}

void iMeshShaderSmoothSet(MD5MESH* mesh, bool subParts) {
    MaterialSet(mesh, subParts, true, MeshDefaultSmoothMaterialApply);
}
