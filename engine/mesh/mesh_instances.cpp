// Hardware-instanced copies ("imposters"): every per-instance value is rebuilt for N + 1 instances
// from instance 0, and collapsed back to instance 0 alone.
#include "mesh/mesh_record.h"

// Grows the mesh to instance 0 plus `count` copies, so a count of 3 gives 4 instances. The guards
// are tested again here because the bounding-box mesh and the sub-parts come in directly, past the
// checks of iMeshImpostersCreate.
void MeshImpostersCreateBody(int mesh, int count, bool withSubParts) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || m->instanceCount != 1 || count < 1 || m->instances.empty()) return;
    // Copied by value: the assign below replaces the vector's elements, so a reference into it
    // would not survive.
    const MeshInstanceState first = m->instances[0];
    const int n = count + 1;
    m->instances.assign(static_cast<size_t>(n), first);
    for (int i = 0; i < n; ++i) {
        MeshInstanceState& inst = m->instances[i];
        for (auto& c : inst.aabbCorners)
            c = {0, 0, 0};
        // Instance 0 keeps the list number it had; copy i takes i.
        if (i > 0) inst.shownInstanceList = i;
        inst.culled = inst.culledQuery = 0;
    }
    MeshLightSearchEntriesBuild(*m);
    m->instanceCount = n;
    m->shownInstanceCount = first.shown ? n : 0;
    // Each instance its own copy of instance 0's joints (kept by the main mesh).
    if (MeshSkinningData* skin = MeshSkinningGet(mesh)) {
        // A copy again, since the source may be instanceJoints[0], which the assign overwrites.
        const std::vector<MeshJointRecord> joints =
            skin->instanceJoints.empty() ? skin->joints : skin->instanceJoints[0];
        skin->instanceJoints.assign(static_cast<size_t>(n), joints);
    }
    if (m->instanceBuffer) m->instanceBuffer->Release();
    m->instanceBuffer =
        MeshDynamicBufferCreate(static_cast<UINT>(n) * kMeshInstanceStride, D3D11_BIND_VERTEX_BUFFER);

    // The bounding box gets the same count, so its instances match the mesh's one for one.
    // Sub-parts are passed false, which keeps their own sub-part lists out of it.
    MeshImpostersCreateBody(m->boundingBoxMesh, count, false);
    if (withSubParts && !m->isSubPart)
        for (int part : m->subParts)
            MeshImpostersCreateBody(part, count, false);
}

// Undoes MeshImpostersCreateBody. Instance 0 survives with its present state, not the one it had
// when the copies were made.
void MeshImpostersRelease(int mesh, bool withSubParts) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || m->instanceCount < 2 || m->instances.empty()) return;
    MeshInstanceState first = m->instances[0];
    for (auto& c : first.aabbCorners)
        c = {0, 0, 0};
    first.culled = first.culledQuery = 0;
    m->instances.assign(1, first);
    MeshLightSearchEntriesBuild(*m);
    m->instanceCount = 1;
    m->shownInstanceCount = m->instanceBufferShownCount = first.shown ? 1 : 0;
    // Shrinking keeps the first joint list, so instance 0 holds its current pose.
    if (MeshSkinningData* skin = MeshSkinningGet(mesh); skin && skin->instanceJoints.size() > 1)
        skin->instanceJoints.resize(1);
    if (m->instanceBuffer) m->instanceBuffer->Release();
    m->instanceBuffer = MeshDynamicBufferCreate(kMeshInstanceStride, D3D11_BIND_VERTEX_BUFFER);

    if (withSubParts)
        for (int part : m->subParts)
            MeshImpostersRelease(part, false);
    MeshImpostersRelease(m->boundingBoxMesh, false);
}

void iMeshImpostersCreate(MD5MESH* mesh, int count) {
    MeshRecord* m = MeshGet(mesh);
    // A count below 1 would leave no instance at all.
    if (!m || m->instanceCount != 1 || m->isSubPart || count < 1) return;
    // Comes after the checks, so a refused call announces no change, and before the first record
    // is altered.
    MeshListChangeBegin();
    MeshImpostersCreateBody(MeshSlot(mesh), count, true);
}

void iMeshImpostersDestroy(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || m->instanceCount < 2 || m->isSubPart) return;
    MeshListChangeBegin();
    MeshImpostersRelease(MeshSlot(mesh), true);
}
