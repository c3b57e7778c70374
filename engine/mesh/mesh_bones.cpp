// Mesh bones: the bone table, creation by the loaders, release with the mesh, and the exports that
// look bones up, read the joints' placement and set one-frame overrides.
#include "core/helpers.h"
#include "ke2_maths.h"
#include "ke2_mesh.h"
#include "mesh/mesh_binary.h"
#include "mesh/mesh_bones.h"
#include "mesh/mesh_record.h"

#include <algorithm>
#include <cstring>

// Keeps one table of bone records for the whole engine and, per mesh slot, a list of the bone
// slots made for that mesh. A loader first stores the mesh's skinning data, then MeshBonesCreate
// makes one bone per joint; the exported create functions only look up those bones and return
// their handles. Placement is not kept in the bone: reads go through its mesh and joint index into
// the skinning data. Records and lists must stay in step, so the table calls clear both and
// MeshBonesRelease empties a mesh's list together with its records.
ke2::ObjectTable<MeshBoneRecord> gMeshBoneTable("Max MeshBones Created.\nerror code: 004");

namespace {

std::vector<MeshBoneList> gMeshBoneLists; // by mesh slot

// A joint carries two name fields and the mesh's jointNamesNarrow flag tells which one is filled,
// so pass that flag; the result is narrow either way.
std::string JointName(const MeshJointRecord& joint, bool narrow) {
    return narrow ? joint.narrowName : AnimationNameNarrow(joint.wideName);
}

// The joint a live bone stands for, in the mesh's joints or in one instance's joint array
// (instance -1: the mesh's own joints).
MeshJointRecord* BoneJoint(MeshBoneRecord& bone, int instance) {
    // Looked up on each call rather than cached, so a mesh whose skinning data is gone gives null
    // instead of a stale pointer. The result points into a vector and must not be kept.
    MeshSkinningData* skin = MeshSkinningGet(bone.mesh);
    if (!skin) return nullptr;
    std::vector<MeshJointRecord>* joints = &skin->joints;
    if (instance >= 0) {
        if (static_cast<size_t>(instance) >= skin->instanceJoints.size()) return nullptr;
        joints = &skin->instanceJoints[instance];
    }
    if (bone.joint < 0 || static_cast<size_t>(bone.joint) >= joints->size()) return nullptr;
    return &(*joints)[bone.joint];
}

// The joint of an imposter query: instance i + 1, when the mesh has more than one instance.
MeshJointRecord* ImposterJoint(MD5MESHBONE* handle, int instance) {
    MeshBoneRecord* b = MeshBoneGet(reinterpret_cast<intptr_t>(handle));
    if (!b) return nullptr;
    const MeshRecord* m = MeshGet(b->mesh);
    // Imposters count from 0 but instance 0 is the mesh itself. With instanceCount 3, imposters 0
    // and 1 map to instances 1 and 2, and imposter 2 is refused.
    if (!m || m->instanceCount <= 1 || instance < 0 || instance + 1 >= m->instanceCount) return nullptr;
    return BoneJoint(*b, instance + 1);
}

MD5MESHBONE* BoneHandle(int bone) {
    return ke2::HandleFromSlot<MD5MESHBONE>(bone);
}

} // namespace

void MeshBoneTableAllocate(int limit) {
    gMeshBoneTable.Allocate(limit);
    // The lists hold slot numbers of the table, so they mean nothing once it is allocated afresh.
    gMeshBoneLists.clear();
}

void MeshBoneTableFree() {
    gMeshBoneTable.Release();
    gMeshBoneLists.clear();
}

MeshBoneList* MeshBonesGet(int mesh) {
    if (!MeshGet(mesh) || static_cast<size_t>(mesh) >= gMeshBoneLists.size()) return nullptr;
    MeshBoneList& list = gMeshBoneLists[mesh];
    // A list belongs to the mesh only while its owner equals the slot; a default or released list
    // has owner 0 and reads as none.
    return list.owner == mesh ? &list : nullptr;
}

MeshBoneRecord* MeshBoneGet(intptr_t bone) {
    MeshBoneRecord* b = gMeshBoneTable.Get(bone);
    // A bone does not outlive its mesh for callers: even a record still in the table is refused
    // once the mesh is gone.
    return b && MeshGet(b->mesh) ? b : nullptr;
}

int MeshBoneCreate(int mesh, int joint) {
    if (mesh == 0) {
        ke2::ShowEngineMessage("MeshBone Not Created.\nerror code: 001");
        return 0;
    }
    MeshRecord* m = MeshGet(mesh);
    if (!m) {
        ke2::ShowEngineMessage("MeshBone Not Created.\nerror code: 002");
        return 0;
    }
    MeshSkinningData* skin = MeshSkinningGet(mesh);
    if (m->jointCount <= 0 || !skin) {
        ke2::ShowEngineMessage("MeshBone Not Created.\nerror code: 003");
        return 0;
    }
    if (!gMeshBoneTable.Allocated()) return 0;
    const int slot = gMeshBoneTable.ReserveSlot();
    if (slot == 0) return 0;
    // The mesh record and the skinning data each hold a joint count; the smaller one keeps the
    // index valid for both.
    const int joints = std::min<int>(m->jointCount, static_cast<int>(skin->joints.size()));
    if (joint < 0 || joint >= joints) return 0;

    const MeshJointRecord& j = skin->joints[joint];
    MeshBoneRecord& b = gMeshBoneTable.Slot(slot);
    // Assigning a fresh record also resets the table's own bookkeeping in the TableSlot base, so
    // the freed flag is carried across by hand.
    const uint8_t freed = b.freed;
    b = MeshBoneRecord();
    b.freed = freed;
    b.joint = joint;
    b.parent = j.parent;
    // A root joint has no parent joint, so its distance is measured from instance 0's location, or
    // from the origin when there are no instances. A root at (3, 4, 0) with the instance at the
    // origin gets 5.
    D3DXVECTOR3 parentPosition = m->instances.empty() ? D3DXVECTOR3(0, 0, 0) : m->instances[0].location;
    if (j.parent >= 0 && j.parent < joints) parentPosition = skin->joints[j.parent].position;
    const D3DXVECTOR3 d = parentPosition - j.position;
    b.distanceToParent = b.originalDistanceToParent = iVectorLength(&d);
    b.name = JointName(j, m->jointNamesNarrow != 0);
    b.mesh = mesh;
    gMeshBoneTable.CommitSlot(slot);

    if (static_cast<size_t>(mesh) >= gMeshBoneLists.size())
        gMeshBoneLists.resize(static_cast<size_t>(mesh) + 1);
    MeshBoneList& list = gMeshBoneLists[mesh];
    // Starts the list for a bone made outside MeshBonesCreate, which also lets MeshBonesRelease
    // find that bone later.
    if (list.owner != mesh) list = MeshBoneList{mesh, {}, {}};
    // Only the first bone of a name enters namedBones. With two joints called "arm" both get
    // bones, but the second is absent from this list.
    const bool known = std::any_of(list.namedBones.begin(), list.namedBones.end(), [&](int other) {
        const MeshBoneRecord* o = gMeshBoneTable.Get(other);
        return o && o->name == b.name;
    });
    if (!known) list.namedBones.push_back(slot);
    return slot;
}

// Resets the record and marks it freed; a slot already freed is left alone. Any non-zero handle is
// set to 0 and gives true, even one outside the table.
bool MeshBoneDestroy(int& bone) {
    if (bone == 0) return false;
    if (bone > 0 && bone < gMeshBoneTable.Limit()) {
        MeshBoneRecord& b = gMeshBoneTable.Slot(bone);
        if (!b.freed) {
            b = MeshBoneRecord();
            b.freed = 1;
        }
    }
    bone = 0;
    return true;
}

void MeshBonesCreate(int mesh) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || m->jointCount <= 0) return;
    if (static_cast<size_t>(mesh) >= gMeshBoneLists.size())
        gMeshBoneLists.resize(static_cast<size_t>(mesh) + 1);
    // The owner is set before the loop because MeshBoneCreate would otherwise replace the list;
    // with it set, the names gather across the calls.
    gMeshBoneLists[mesh] = MeshBoneList{mesh, {}, {}};
    std::vector<int> bones(static_cast<size_t>(m->jointCount), 0);
    // A failed creation leaves 0 in its place, so the index in bones stays the joint index.
    for (int j = 0; j < m->jointCount; ++j)
        bones[j] = MeshBoneCreate(mesh, j);
    gMeshBoneLists[mesh].owner = mesh;
    gMeshBoneLists[mesh].bones = std::move(bones);
}

void MeshBonesRelease(int mesh) {
    // Every bone made for a mesh left it a list (MeshBoneCreate starts one).
    if (mesh < 0 || static_cast<size_t>(mesh) >= gMeshBoneLists.size() || gMeshBoneLists[mesh].owner != mesh)
        return;
    for (int i = 1; i < gMeshBoneTable.HighWater() && i < gMeshBoneTable.Limit(); ++i) {
        MeshBoneRecord& b = gMeshBoneTable.Slot(i);
        if (b.inUse && !b.freed && b.mesh == mesh) {
            // MeshBoneDestroy zeroes its argument. Passing i itself would send the scan back to
            // the start.
            int handle = i;
            MeshBoneDestroy(handle);
        }
    }
    gMeshBoneLists[mesh] = MeshBoneList();
}

MD5MESHBONE* iMeshBoneCreate(MD5MESH* mesh, int joint) {
    const MeshRecord* m = MeshGet(mesh);
    const MeshBoneList* list = MeshBonesGet(MeshSlot(mesh));
    if (!m || m->jointCount <= 0 || !list || list->bones.empty()) return nullptr;
    // An index out of range is clamped, not refused: with 5 joints, 9 gives the last bone (4) and
    // -1 gives the first.
    const int last = std::min<int>(m->jointCount, static_cast<int>(list->bones.size())) - 1;
    return BoneHandle(list->bones[std::clamp(joint, 0, last)]);
}

MD5MESHBONE* iMeshBoneCreateByName(MD5MESH* mesh, char* name) {
    const MeshRecord* m = MeshGet(mesh);
    const int slot = MeshSlot(mesh);
    const MeshBoneList* list = MeshBonesGet(slot);
    const MeshSkinningData* skin = MeshSkinningGet(slot);
    if (!m || m->jointCount <= 0 || !list || list->bones.empty() || !skin) return nullptr;
    const int count = std::min<int>(
        {m->jointCount, static_cast<int>(list->bones.size()), static_cast<int>(skin->joints.size())});
    // A null name is searched for as an empty one.
    const std::string wanted = name ? name : "";
    // The match is exact, including case, and the first joint of that name wins.
    for (int j = 0; j < count; ++j)
        if (JointName(skin->joints[j], m->jointNamesNarrow != 0) == wanted) return BoneHandle(list->bones[j]);
    // An unknown name gives the last bone, not null, so a caller can't detect a miss from the
    // handle. The max keeps the index at 0 when count is 0.
    return BoneHandle(list->bones[std::max(count, 1) - 1]);
}

int iMeshBoneCount(MD5MESH* mesh) {
    const MeshRecord* m = MeshGet(mesh);
    return m ? m->jointCount : 0;
}

int iMeshBoneParentId(MD5MESHBONE* bone) {
    const MeshBoneRecord* b = MeshBoneGet(reinterpret_cast<intptr_t>(bone));
    // A dead handle gives 0, which is also what a child of joint 0 gives.
    return b ? b->parent : 0;
}

float iMeshBoneOrigDistanceToParent(MD5MESHBONE* bone) {
    const MeshBoneRecord* b = MeshBoneGet(reinterpret_cast<intptr_t>(bone));
    return b ? b->originalDistanceToParent : 0.0f;
}

void iMeshBoneName(MD5MESHBONE* bone, char name[260]) {
    if (!name) return;
    const MeshBoneRecord* b = MeshBoneGet(reinterpret_cast<intptr_t>(bone));
    const std::string text = b ? b->name : "NULL";
    // Longer names are cut to 259 characters, leaving the last of the 260 bytes for the
    // terminator. A dead handle writes "NULL".
    const size_t n = std::min<size_t>(text.size(), 259);
    std::memcpy(name, text.data(), n);
    name[n] = '\0';
}

void iMeshBoneOrientation(MD5MESHBONE* bone, D3DXQUATERNION* out) {
    MeshBoneRecord* b = MeshBoneGet(reinterpret_cast<intptr_t>(bone));
    const MeshJointRecord* j = b ? BoneJoint(*b, -1) : nullptr;
    // Without a live bone or joint the caller's value is left untouched, so it should be set
    // beforehand.
    if (j && out) *out = j->worldOrientation;
}

void iMeshBoneLocation(MD5MESHBONE* bone, D3DXVECTOR3* out) {
    MeshBoneRecord* b = MeshBoneGet(reinterpret_cast<intptr_t>(bone));
    const MeshJointRecord* j = b ? BoneJoint(*b, -1) : nullptr;
    if (j && out) *out = j->worldPosition;
}

// An instance's joint array holds its world placement in the position and orientation fields.
void iMeshImposterBoneOrientation(MD5MESHBONE* bone, int instance, D3DXQUATERNION* out) {
    const MeshJointRecord* j = ImposterJoint(bone, instance);
    if (j && out) *out = j->orientation;
}

void iMeshImposterBoneLocation(MD5MESHBONE* bone, int instance, D3DXVECTOR3* out) {
    const MeshJointRecord* j = ImposterJoint(bone, instance);
    if (j && out) *out = j->position;
}

void iMeshBoneOrientationSet(MD5MESHBONE* bone, D3DXQUATERNION* orientation) {
    MeshBoneRecord* b = MeshBoneGet(reinterpret_cast<intptr_t>(bone));
    if (!b || !orientation) return;
    b->orientationOverride = *orientation;
    b->orientationOverrideSet = 1;
    // The joint is written as well as the override, so iMeshBoneOrientation returns the new value
    // at once. Only the mesh's own joints change, not the instance arrays.
    if (MeshJointRecord* j = BoneJoint(*b, -1)) j->worldOrientation = *orientation;
    b->reserved = 0;
}

void iMeshBoneLocationSet(MD5MESHBONE* bone, D3DXVECTOR3* location) {
    MeshBoneRecord* b = MeshBoneGet(reinterpret_cast<intptr_t>(bone));
    if (!b || !location) return;
    b->locationOverride = *location;
    b->locationOverrideSet = 1;
    // As with the orientation, a read through iMeshBoneLocation sees the new location straight
    // away.
    if (MeshJointRecord* j = BoneJoint(*b, -1)) j->worldPosition = *location;
}
