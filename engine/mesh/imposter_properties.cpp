// Per-imposter properties (imposter i is instance i + 1), distance-based group culling and the
// occlusion query.
#include "mesh/mesh_record.h"
#include "mesh/scene_queries.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// Reads and changes the state of single mesh instances, addressed as imposters, and decides which
// of them are shown. Calls resolve a handle and index to an instance through one shared lookup,
// and an index that doesn't fit is ignored or answered with a default. Most setters run a small
// change on the main mesh's instance and then on the same instance of its sub-parts. Moving or
// turning an imposter also refreshes its joints afterwards, which needs the new values already
// stored. Group culling builds on the location, culled, hide and show calls.
void MeshInstancePointLightsSet(MeshInstanceState& inst, bool automatic, bool s0, int i0, bool s1, int i1,
                                bool s2, int i2, bool s3, int i3);

namespace {

// The index rule: `minCount` is 1 for the members that need imposters, 0 for those that also take
// the mesh's own instance (i = -1). Indices below -1 lie outside every instance.
MeshInstanceState* Imposter(MD5MESH* handle, int i, int minCount, MeshRecord** mesh = nullptr) {
    // With 4 instances, i may run from -1 to 2. Both the count and the vector's real size are
    // tested, since the index is used on the vector. With minCount 1 a mesh without imposters is
    // refused altogether.
    MeshRecord* m = MeshGet(handle);
    if (!m || m->instanceCount <= minCount || i < -1 || i + 1 >= m->instanceCount ||
        i + 1 >= static_cast<int>(m->instances.size()))
        return nullptr;
    if (mesh) *mesh = m;
    // Points into the instances vector, so it must not be kept across a change in the number of
    // instances.
    return &m->instances[i + 1];
}

// Applies the change to the main mesh first and then one level down. A sub-part that lacks this
// instance is skipped without stopping the others.
template <class Apply> void ForImposter(MD5MESH* handle, int i, int minCount, bool subParts, Apply apply) {
    MeshRecord* m = nullptr;
    MeshInstanceState* inst = Imposter(handle, i, minCount, &m);
    if (!inst) return;
    apply(*m, *inst);
    if (m->isSubPart || !subParts) return;
    // Iterating over a copy keeps the loop valid even if apply changes the mesh's own list.
    const std::vector<int> parts = m->subParts;
    for (int part : parts) {
        MeshRecord* p = nullptr;
        if (MeshInstanceState* pi = Imposter(MeshHandle(part), i, minCount, &p)) apply(*p, *pi);
    }
}

// An imposter's joints follow its new orientation or location at once, from the pose skinning
// last used; nothing before the mesh has one. Only main meshes hold joints.
void ImposterJointsFollow(MD5MESH* handle, int i, bool location) {
    MeshRecord* m = nullptr;
    const MeshInstanceState* inst = Imposter(handle, i, 1, &m);
    MeshSkinningData* skin = MeshSkinningGet(MeshSlot(handle));
    if (!inst || !skin || static_cast<size_t>(i + 1) >= skin->instanceJoints.size()) return;
    const std::vector<MeshJointRecord>& pose = m->animationState.finalSkeleton;
    std::vector<MeshJointRecord>& joints = skin->instanceJoints[static_cast<size_t>(i + 1)];
    // The three lengths may differ, for instance while the pose is still empty, so the smallest
    // limits the loop; an empty pose leaves the joints untouched.
    const size_t count =
        std::min({static_cast<size_t>(std::max(m->jointCount, 0)), pose.size(), joints.size()});
    for (size_t j = 0; j < count; ++j) {
        if (location)
            joints[j].position = MeshJointPlacedPosition(pose[j], *inst);
        else
            joints[j].orientation = MeshJointPlacedOrientation(pose[j], *inst);
    }
}

} // namespace

// An instance that is already hidden ends the call at once, before its sub-parts are looked at.
void iMeshImposterHide(MD5MESH* mesh, int i, bool subParts) {
    MeshRecord* m = nullptr;
    MeshInstanceState* inst = Imposter(mesh, i, 0, &m);
    if (!inst || !inst->shown) return;
    inst->shown = 0;
    if (m->shownInstanceCount <= 0) return;
    // The count covers instances that are shown and not culled, so hiding a culled one must not
    // lower it again: with 5 counted, it stays 5.
    if (!inst->culled) --m->shownInstanceCount;
    if (m->isSubPart || !subParts) return;
    // Passing false for subParts keeps the recursion to one level.
    for (int part : m->subParts)
        iMeshImposterHide(MeshHandle(part), i, false);
}

// The mirror of iMeshImposterHide: the count rises only for an instance that isn't culled, and not
// beyond instanceCount.
void iMeshImposterShow(MD5MESH* mesh, int i, bool subParts) {
    MeshRecord* m = nullptr;
    MeshInstanceState* inst = Imposter(mesh, i, 0, &m);
    if (!inst || inst->shown) return;
    inst->shown = 1;
    if (m->shownInstanceCount >= m->instanceCount) return;
    if (!inst->culled) ++m->shownInstanceCount;
    if (m->isSubPart || !subParts) return;
    for (int part : m->subParts)
        iMeshImposterShow(MeshHandle(part), i, false);
}

void iMeshImposterAABBAutoFrustumCullingEnable(MD5MESH* mesh, int i, bool enable, float value, float margin,
                                               bool subParts) {
    ForImposter(mesh, i, 0, subParts, [&](MeshRecord&, MeshInstanceState& inst) {
        // Hidden instances keep their earlier culling settings; the test is made separately for
        // each sub-part.
        if (!inst.shown) return;
        inst.aabbAutoCull = enable;
        inst.aabbCullMargin = margin;
        // Limited from above only: 1.5 is stored as 1, while -2 stays -2.
        inst.aabbCullValue = std::min(value, 1.0f);
    });
}

void iMeshImposterAABBShadowMappingAutoFrustumCullingEnable(MD5MESH* mesh, int i, bool enable,
                                                            bool subParts) {
    ForImposter(mesh, i, 0, subParts, [&](MeshRecord&, MeshInstanceState& inst) {
        if (inst.shown) inst.shadowAabbAutoCull = enable;
    });
}

void iMeshImposterPointLightEnableSet(MD5MESH* mesh, int i, bool automatic, bool s0, int i0, bool s1, int i1,
                                      bool s2, int i2, bool s3, int i3, bool subParts) {
    ForImposter(mesh, i, 1, subParts, [&](MeshRecord& m, MeshInstanceState& inst) {
        MeshInstancePointLightsSet(inst, automatic, s0, i0, s1, i1, s2, i2, s3, i3);
        // The light search entry is synchronized after the lights change, so that it is given the
        // new state.
        MeshLightSearchEntrySync(m, inst);
    });
}

void iMeshImposterEulerOrientationSet(MD5MESH* mesh, int i, float x, float y, float z, bool subParts) {
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, x, y, z);
    ForImposter(mesh, i, 1, subParts, [&](MeshRecord&, MeshInstanceState& inst) {
        // The old value is saved before it is overwritten. Two calls in a row leave the first
        // call's orientation as the previous one.
        inst.previousOrientation = inst.orientation;
        inst.orientation = q;
    });
    // Runs after ForImposter because it places the joints from the orientation stored in the
    // instance.
    ImposterJointsFollow(mesh, i, false);
}

void iMeshImposterOrientationSet(MD5MESH* mesh, int i, D3DXQUATERNION* orientation, bool subParts) {
    if (!orientation) return;
    // Taken by value before anything changes, so the main mesh and sub-parts get the same
    // orientation even if the pointer refers to one of the values being overwritten.
    const D3DXQUATERNION q = *orientation;
    ForImposter(mesh, i, 1, subParts, [&](MeshRecord&, MeshInstanceState& inst) {
        inst.previousOrientation = inst.orientation;
        inst.orientation = q;
    });
    ImposterJointsFollow(mesh, i, false);
}

void iMeshImposterLocationSet(MD5MESH* mesh, int i, D3DXVECTOR3* location, bool subParts) {
    if (!location) return;
    const D3DXVECTOR3 v = *location;
    ForImposter(mesh, i, 1, subParts, [&](MeshRecord& m, MeshInstanceState& inst) {
        inst.previousLocation = inst.location;
        inst.location = v;
        // A new location has to reach the light search entry as well, for the main mesh and for
        // each sub-part.
        MeshLightSearchEntrySync(m, inst);
    });
    ImposterJointsFollow(mesh, i, true);
}

void iMeshImposterScaleSet(MD5MESH* mesh, int i, D3DXVECTOR3* scale, bool subParts) {
    if (!scale) return;
    const D3DXVECTOR3 s = *scale;
    ForImposter(mesh, i, 1, subParts,
                [&](MeshRecord& m, MeshInstanceState& inst) { MeshInstanceScaleSet(m, inst, s); });
}

// Uniform scaling goes through the vector overload, so both forms share its checks and sub-part
// handling.
void iMeshImposterScaleSet(MD5MESH* mesh, int i, float scale, bool subParts) {
    D3DXVECTOR3 s(scale, scale, scale);
    iMeshImposterScaleSet(mesh, i, &s, subParts);
}

void iMeshImposterColorSet(MD5MESH* mesh, int i, D3DXVECTOR3* rgb, bool subParts) {
    if (!rgb) return;
    // The fourth component is set to 1 on each call, whatever it was before.
    const D3DXVECTOR4 c(rgb->x, rgb->y, rgb->z, 1.0f);
    ForImposter(mesh, i, 1, subParts, [&](MeshRecord&, MeshInstanceState& inst) { inst.color = c; });
}

void iMeshImposterCameraMotionBlurMaskEnable(MD5MESH* mesh, int i, bool enable, bool subParts) {
    ForImposter(mesh, i, 1, subParts,
                [&](MeshRecord&, MeshInstanceState& inst) { inst.motionBlurMask = enable; });
}

void iMeshImposterGlowEnable(MD5MESH* mesh, int i, bool enable, bool subParts) {
    ForImposter(mesh, i, 1, subParts, [&](MeshRecord&, MeshInstanceState& inst) { inst.glow = enable; });
}

void iMeshImposterShadowMapHaloBiasSet(MD5MESH* mesh, int i, float bias, bool subParts) {
    ForImposter(mesh, i, 1, subParts,
                [&](MeshRecord&, MeshInstanceState& inst) { inst.maskValues.z = bias; });
}

bool iMeshImposterIsShown(MD5MESH* mesh, int i) {
    const MeshInstanceState* inst = Imposter(mesh, i, 0);
    return inst && inst->shown;
}
// Reads culledQuery, a separate field from the culled flag that hiding and showing test. A missing
// imposter counts as not culled.
bool iMeshImposterIsCulled(MD5MESH* mesh, int i) {
    const MeshInstanceState* inst = Imposter(mesh, i, 0);
    return inst && inst->culledQuery;
}
// Leaves out untouched when the imposter doesn't exist, so callers should set a default
// beforehand.
void iMeshImposterOrientation(MD5MESH* mesh, int i, D3DXQUATERNION* out) {
    if (const MeshInstanceState* inst = Imposter(mesh, i, 1); inst && out) *out = inst->orientation;
}
void iMeshImposterLocation(MD5MESH* mesh, int i, D3DXVECTOR3* out) {
    if (const MeshInstanceState* inst = Imposter(mesh, i, 1); inst && out) *out = inst->location;
}
void iMeshImposterScale(MD5MESH* mesh, int i, D3DXVECTOR3* out) {
    if (const MeshInstanceState* inst = Imposter(mesh, i, 1); inst && out) *out = inst->scale;
}
void iMeshImposterColor(MD5MESH* mesh, int i, D3DXVECTOR3* out) {
    if (const MeshInstanceState* inst = Imposter(mesh, i, 1); inst && out)
        *out = {inst->color.x, inst->color.y, inst->color.z};
}
// Returns twice the stored value: 1.5 in the instance comes back as 3.0. A missing imposter gives
// 0.
float iMeshImposterBoundingSphereRadius(MD5MESH* mesh, int i) {
    const MeshInstanceState* inst = Imposter(mesh, i, 1);
    return inst ? 2.0f * inst->boundingSphereRadius : 0.0f;
}
bool iMeshImposterBoundingSphereCheck(MD5MESH* mesh, int i, CAMERA* camera, D3DXVECTOR3* offset) {
    const MeshInstanceState* inst = Imposter(mesh, i, 1);
    // Without a camera or an instance there is nothing to test, and the answer is true.
    if (!camera || !inst) return true;
    const D3DXVECTOR3 zero(0, 0, 0);
    const D3DXVECTOR3 centre =
        iVectorLocationOffset(&inst->location, &inst->orientation, offset ? offset : &zero);
    // The camera handle is its slot number held in a pointer, so it is converted back to an
    // integer and not dereferenced.
    return CameraFrustumSphereCheck(static_cast<int>(reinterpret_cast<intptr_t>(camera)), centre,
                                    inst->boundingSphereRadius);
}

// Keeps up to maxCount of the nearest imposters within maxDistance shown and hides the others. The
// mesh's own instance is left out. A zero or negative maxCount hides all imposters.
void iMeshImposterDistanceBasedGroupAutoCulling(MD5MESH* mesh, D3DXVECTOR3* point, float maxDistance,
                                                int maxCount, bool subParts) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || !point || m->instanceCount <= 0) return;
    const int imposters = m->instanceCount - 1;
    maxCount = std::min(maxCount, m->instanceCount);
    std::vector<float> distance(imposters);
    for (int k = 0; k < imposters; ++k) {
        D3DXVECTOR3 at(0, 0, 0);
        iMeshImposterLocation(mesh, k, &at);
        const D3DXVECTOR3 d = at - *point;
        distance[k] = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    // Nearest first; equal distances in imposter order. The order is a stable sort of the indices,
    // so each imposter is visited exactly once whatever its distance (even a NaN one, last).
    std::vector<int> order(imposters);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool na = std::isnan(distance[a]), nb = std::isnan(distance[b]);
        // Sorting needs a consistent order, which plain comparisons with NaN don't give. Here a
        // NaN ranks after each number and equal to another NaN.
        if (na || nb) return !na && nb;
        return iCompare(&distance[a], &distance[b]) < 0;
    });
    // Each imposter starts out as hidden and has to earn its place in the next loop.
    std::vector<uint8_t> hide(imposters, 1);
    int kept = 0;
    for (int k : order)
        if (kept < maxCount && distance[k] <= maxDistance && !iMeshImposterIsCulled(mesh, k)) {
            // Culled imposters take up no place. For distances 5, 1, 3 with limit 4 and maxCount
            // 1, imposter 1 is kept; if it is culled, imposter 2 is kept instead. A NaN distance
            // fails the comparison and stays hidden.
            hide[k] = 0;
            ++kept;
        }
    // The choice is complete before the first change, so hiding and showing can't influence it.
    // Imposters already in the wanted state are left alone, sub-parts included.
    for (int k : order) {
        const bool shown = iMeshImposterIsShown(mesh, k);
        if (hide[k] && shown)
            iMeshImposterHide(mesh, k, subParts);
        else if (!hide[k] && !shown)
            iMeshImposterShow(mesh, k, subParts);
    }
}

void iMeshOcclusionQueryEnable(MD5MESH* mesh, bool enable) {
    // Enabling takes effect only once the query has been created; before that the flag stays
    // false, and the call must be repeated after creation.
    if (MeshRecord* m = MeshGet(mesh)) m->occlusionQueryEnabled = enable && m->occlusionQueryCreated;
}

// Returns the stored result and starts no query. A 0 may also mean that the mesh is missing or its
// query is not created or not enabled.
unsigned long iMeshOcclusionQuery(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || !m->occlusionQueryCreated || !m->occlusionQueryEnabled) return 0;
    return static_cast<uint32_t>(m->occlusionQueryResult);
}
