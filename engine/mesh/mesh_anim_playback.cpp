// Animation playback and CPU skinning, once per logic frame end: every playing mesh's pose from its
// current set (between two frames, or blending into the next set), then the joints placed in the
// world and every vertex of every part skinned from its weights and uploaded.
#include "core/globals.h"
#include "mesh/animation.h"
#include "mesh/mesh_bones.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"

#include <algorithm>
#include <cmath>

namespace {

// The mesh plays: live, not a sprite, ready, animated, with sets.
MeshAnimationState* Playing(int slot, MeshRecord*& mesh) {
    // Both set numbers are checked against the list, because AnimationUpdate and MeshSkin index
    // the sets with them unchecked. mesh is written even when the result is null.
    mesh = MeshGet(slot);
    if (!mesh || mesh->isSprite || !mesh->animationReady || !mesh->animated || mesh->animationSetCount <= 0)
        return nullptr;
    MeshAnimationState* s = MeshAnimationStateGet(slot);
    if (!s || s->sets.empty() || mesh->currentAnimationSet < 0 ||
        mesh->currentAnimationSet >= static_cast<int>(s->sets.size()) || mesh->nextAnimationSet < 0 ||
        mesh->nextAnimationSet >= static_cast<int>(s->sets.size()))
        return nullptr;
    return s;
}

// The bone that stands for joint j (one bone per joint), or null.
MeshBoneRecord* JointBone(int mesh, int joint) {
    MeshBoneList* list = MeshBonesGet(mesh);
    if (!list || joint < 0 || joint >= static_cast<int>(list->bones.size())) return nullptr;
    return gMeshBoneTable.Get(list->bones[static_cast<size_t>(joint)]);
}

// The chained point of a parent-relative joint: its parent's world placement pushed out by the
// bone's length. It becomes the bone's location override and the joint's world position.
void ChainJoint(int slot, MeshSkinningData& skin, int joint, int parent) {
    // The order of the joints counts: a parent handled earlier in the same pass already has its
    // new world position, while its world orientation is still the one from the last MeshSkin.
    MeshBoneRecord* bone = JointBone(slot, joint);
    if (!bone || parent < 0 || parent >= static_cast<int>(skin.joints.size()) ||
        joint >= static_cast<int>(skin.joints.size()))
        return;
    const MeshJointRecord& p = skin.joints[static_cast<size_t>(parent)];
    // The bone points along the z axis of its parent: a length of 5 gives the offset (0, 0, 5),
    // which the parent's orientation then turns.
    const D3DXVECTOR3 offset(0, 0, bone->distanceToParent);
    const D3DXVECTOR3 point = iVectorLocationOffset(&p.worldPosition, &p.worldOrientation, &offset);
    bone->locationOverride = point;
    bone->locationOverrideSet = 1;
    skin.joints[static_cast<size_t>(joint)].worldPosition = point;
}

void PoseJoint(MeshJointRecord& out, int parent, const D3DXVECTOR3& position,
               const D3DXQUATERNION& orientation) {
    out.parent = parent;
    out.position = position;
    out.orientation = orientation;
}

// Frames F and G and the blend between them at the set's time.
void FramesAt(const AnimationSetRecord& s, int& f, int& g, float& t) {
    // A time of 0.55 at a rate of 24 gives p = 13.2, so frame 13 blended by 0.2 towards frame 14.
    // The set must have at least one frame for the clamp below to have a valid range.
    const float p = s.time * static_cast<float>(s.frameRate);
    f = static_cast<int>(std::floor(p));
    t = p - static_cast<float>(f);
    // A binary file may carry a length that does not match its frames: stay inside them.
    if (f < 0 || f >= s.frameCount) {
        f = std::clamp(f, 0, s.frameCount - 1);
        t = 0.0f;
    }
    // The last frame blends towards frame 0, which closes the loop without a jump.
    g = f == s.frameCount - 1 ? 0 : f + 1;
}

void AnimationUpdate(int slot, MeshRecord& m, MeshAnimationState& st) {
    AnimationSetRecord& s = st.sets[static_cast<size_t>(m.currentAnimationSet)];
    // At 60 frames per second the factor is 1, so animationSpeed is the time added per frame; at
    // 30 frames per second twice as much is added.
    s.time += gFrameSeconds * 60.0f * m.animationSpeed;
    if (s.time >= s.length) s.time = 0.0f;
    // A negative time (negative speed, or set so) counts back from the end.
    if (s.time < 0.0f) {
        // With length 2, a time of -0.5 becomes 1.5. A time of -2 becomes exactly 2, which is the
        // end and not a valid time, so the next line sets it to 0. A length of zero skips fmod,
        // which has no result for it.
        s.time = s.length > 0.0f ? std::fmod(s.time, s.length) + s.length : 0.0f;
        if (s.time >= s.length) s.time = 0.0f;
    }
    int f = 0, g = 0;
    float t = 0.0f;
    FramesAt(s, f, g, t);
    const size_t joints = static_cast<size_t>(std::max(m.jointCount, 0));
    const bool relative = m.blendParentRelative != 0;
    MeshSkinningData* skin = relative ? MeshSkinningGet(slot) : nullptr;
    if (relative && (!skin || !MeshBonesGet(slot))) return; // no bones to chain: left as it stands

    // Equal set numbers mean plain playback; a different next set means a transition, handled
    // further down.
    if (m.currentAnimationSet == m.nextAnimationSet) {
        const std::vector<MeshJointRecord>& A = s.frameSkeletons[static_cast<size_t>(f)];
        const std::vector<MeshJointRecord>& B = s.frameSkeletons[static_cast<size_t>(g)];
        const size_t n = std::min({joints, A.size(), B.size()});
        st.interpolatedSkeleton.resize(n);
        for (size_t j = 0; j < n; ++j) {
            D3DXVECTOR3 position(0, 0, 0);
            D3DXQUATERNION orientation;
            D3DXQuaternionSlerp(&orientation, &A[j].orientation, &B[j].orientation, t);
            // In relative mode a child joint keeps a zero position here. ChainJoint gives its bone
            // a location override instead, and MeshSkin turns that into the final position.
            if (!relative || A[j].parent < 0)
                iVectorInterpolate(&position, &A[j].position, &B[j].position, t);
            PoseJoint(st.interpolatedSkeleton[j], A[j].parent, position, orientation);
            if (relative && A[j].parent >= 0) ChainJoint(slot, *skin, static_cast<int>(j), A[j].parent);
        }
        // Two copies of the pose are kept: MeshSkin writes bone overrides into finalSkeleton,
        // while interpolatedSkeleton stays as computed and serves as the start pose of a later
        // transition.
        const size_t keep = std::min<size_t>(n, static_cast<size_t>(std::max(s.jointCount, 0)));
        st.finalSkeleton.assign(st.interpolatedSkeleton.begin(),
                                st.interpolatedSkeleton.begin() + static_cast<std::ptrdiff_t>(keep));
        return;
    }

    // A transition: from the pose it started in to frame 0 of the next set.
    st.finalSkeleton.clear();
    AnimationSetRecord& next = st.sets[static_cast<size_t>(m.nextAnimationSet)];
    // s and next were bound before currentAnimationSet changes, so s still names the old set here
    // and both sets are rewound.
    auto finish = [&] {
        s.time = 0.0f;
        m.currentAnimationSet = m.nextAnimationSet;
        next.time = 0.0f;
    };
    // A speed of zero switches at once: this frame still shows the last interpolated pose, and the
    // new set plays from the next update.
    if (m.blendSpeed == 0.0f) {
        finish();
        const size_t keep = std::min<size_t>(st.interpolatedSkeleton.size(),
                                             static_cast<size_t>(std::max(next.jointCount, 0)));
        st.finalSkeleton.assign(st.interpolatedSkeleton.begin(),
                                st.interpolatedSkeleton.begin() + static_cast<std::ptrdiff_t>(keep));
        return;
    }
    // A progress already above 1 ends the transition without a pose: finalSkeleton stays empty,
    // and MeshSkin then leaves the vertices of a mesh with joints as they are.
    bool done = m.blendProgress > 1.0f;
    if (m.blendProgress <= 1.0f) {
        // The step is added before blending, so the first frame of a transition has already left
        // the start pose. Speed 2 with frames of 0.1 seconds adds 0.2 each time, about five frames
        // in all.
        m.blendProgress += m.blendSpeed * gFrameSeconds;
        const std::vector<MeshJointRecord>& N = next.frameSkeletons[0];
        const size_t n = std::min(st.interpolatedSkeleton.size(), N.size());
        st.finalSkeleton.resize(n);
        for (size_t j = 0; j < n; ++j) {
            // interpolatedSkeleton is not written during a transition, so each step blends from
            // the same pose and not from the previous step's result.
            const MeshJointRecord& E = st.interpolatedSkeleton[j];
            D3DXQUATERNION orientation;
            D3DXQuaternionSlerp(&orientation, &E.orientation, &N[j].orientation, m.blendProgress);
            D3DXVECTOR3 position = E.position;
            if (relative && E.parent >= 0)
                ChainJoint(slot, *skin, static_cast<int>(j), E.parent);
            else
                iVectorInterpolate(&position, &E.position, &N[j].position, m.blendProgress);
            PoseJoint(st.finalSkeleton[j], E.parent, position, orientation);
        }
        done = done || m.blendProgress >= 1.0f;
    }
    if (done) {
        m.blendProgress = 0.0f;
        finish();
    }
}

// q rotating a pure vector: (q^-1 (x) (v, 0) (x) q).xyz, with q^-1 given.
inline D3DXVECTOR3 Turn(const D3DXQUATERNION& inv, const D3DXQUATERNION& q, const float* v) {
    // inv (x) (v, 0)
    const float x = inv.w * v[0] + inv.y * v[2] - inv.z * v[1];
    const float y = inv.w * v[1] + inv.z * v[0] - inv.x * v[2];
    const float z = inv.w * v[2] + inv.x * v[1] - inv.y * v[0];
    // The first product no longer has a zero w, even though v went in with one; dropping this term
    // would bend the result of the second product.
    const float w = -inv.x * v[0] - inv.y * v[1] - inv.z * v[2];
    // (x, y, z, w) (x) q
    return D3DXVECTOR3(x * q.w + w * q.x + y * q.z - z * q.y, y * q.w + w * q.y + z * q.x - x * q.z,
                       z * q.w + w * q.z + x * q.y - y * q.x);
}

// Skins one part from the pose that all parts share. The caller passes the inverse of each joint's
// orientation, so it is computed once per joint and not once per weight.
void PartSkin(int partSlot, const std::vector<MeshWeightedVertexRecord>& weighted,
              const std::vector<MeshWeightRecord>& weights, const std::vector<MeshJointRecord>& skeleton,
              const std::vector<D3DXQUATERNION>& inverses) {
    MeshRecord* r = MeshGet(partSlot);
    if (!r || r->instances.empty()) return;
    const size_t n = std::min(
        {static_cast<size_t>(std::max(r->vertexCount, 0)), r->animatedVertices.size(), weighted.size()});
    // While motion is paused, previousPosition keeps its value, unless the mesh ignores the pause.
    const bool keepPrevious = gVectorMotionPaused && !r->animationPauseIgnore;
    const size_t jointLimit = skeleton.size();
    D3DXVECTOR3 mn(0, 0, 0), mx(0, 0, 0);
    for (size_t v = 0; v < n; ++v) {
        D3DXVECTOR3 position(0, 0, 0), normal(0, 0, 0), tangent(0, 0, 0), binormal(0, 0, 0);
        const MeshWeightedVertexRecord& wv = weighted[v];
        const size_t first = static_cast<size_t>(std::max(wv.firstWeight, 0));
        const size_t last =
            std::min(weights.size(), first + static_cast<size_t>(std::max(wv.weightCount, 0)));
        for (size_t k = first; k < last; ++k) {
            const MeshWeightRecord& w = weights[k];
            // A weight naming a joint outside the pose is left out, and the remaining biases are
            // not scaled up to make up for it.
            if (w.joint < 0 || static_cast<size_t>(w.joint) >= jointLimit) continue;
            const MeshJointRecord& J = skeleton[static_cast<size_t>(w.joint)];
            const D3DXQUATERNION& o = J.orientation;
            const D3DXQUATERNION& inv = inverses[static_cast<size_t>(w.joint)];
            position += w.bias * (Turn(inv, o, w.position) + J.position);
            // Directions are only turned; the joint's position applies to points alone. The sums
            // are not brought back to length 1: two unit normals at right angles with biases of
            // 0.5 give a length of about 0.707.
            normal += w.bias * Turn(inv, o, w.normal);
            tangent += w.bias * Turn(inv, o, w.tangent);
            binormal += w.bias * Turn(inv, o, w.binormal);
        }
        MESHVERTEX& out = r->animatedVertices[v];
        // Must come before the new position is stored, or both fields would hold the same point.
        if (!keepPrevious) out.previousPosition = out.position;
        out.position = position;
        out.normal = normal;
        out.tangent = tangent;
        out.tangentW = 0.0f;
        out.binormal = binormal;
        // The bounds start from the first vertex and not from zero: for x values of 5 to 8 the
        // minimum is 5, where a zero start would pull the origin into the box.
        if (v == 0) {
            mn = mx = position;
        } else {
            mn = {std::min(mn.x, position.x), std::min(mn.y, position.y), std::min(mn.z, position.z)};
            mx = {std::max(mx.x, position.x), std::max(mx.y, position.y), std::max(mx.z, position.z)};
        }
    }
    // Without vertices the instance keeps its former bounds.
    if (n > 0) {
        r->instances[0].aabbMin = mn;
        r->instances[0].aabbMax = mx;
    }
    MeshBufferWrite(r->vertexBuffer, r->animatedVertices.data(), n * kMeshVertexStride);
    MeshBoundingBoxUpdate(r->instances[0].aabbMin, r->instances[0].aabbMax, partSlot);
}

void MeshSkin(int slot, MeshRecord& m, MeshAnimationState& st) {
    MeshSkinningData* skin = MeshSkinningGet(slot);
    if (!skin) return;
    // AnimationUpdate may just have ended a transition, in which case this is already the new set.
    const AnimationSetRecord& s = st.sets[static_cast<size_t>(m.currentAnimationSet)];
    std::vector<MeshJointRecord>& final = st.finalSkeleton;
    // Weights name the mesh's joints: a pose that lacks some is not skinned.
    if (final.size() < static_cast<size_t>(std::max(m.jointCount, 0))) return;
    const MeshInstanceState& i0 = m.instances[0];
    const size_t joints = std::min({final.size(), static_cast<size_t>(std::max(s.jointCount, 0))});

    // One-frame bone overrides, one bone per joint.
    if (MeshBonesGet(slot))
        for (size_t k = 0; k < joints; ++k) {
            MeshBoneRecord* b = JointBone(slot, static_cast<int>(k));
            if (!b) continue;
            if (b->orientationOverrideSet) {
                D3DXQUATERNION inv;
                D3DXQuaternionInverse(&inv, &b->orientationOverride);
                // The override is an orientation in the world. It is stored so that the world step
                // below, inverse of the pose times instance orientation, cancels the instance and
                // yields the override again.
                D3DXQuaternionMultiply(&final[k].orientation, &i0.orientation, &inv);
                // The flag is cleared on use, so an override holds for one skinning pass and must
                // be set again for the next.
                b->orientationOverrideSet = 0;
            }
            if (b->locationOverrideSet) {
                D3DXQUATERNION inv;
                D3DXQuaternionInverse(&inv, &i0.orientation);
                // Takes the world point back into the mesh by removing the instance's location and
                // then its rotation, both of which are applied again below.
                const D3DXVECTOR3 local = b->locationOverride - i0.location;
                iVectorRotate(&final[k].position, &local, &inv);
                b->locationOverrideSet = 0;
            }
        }

    // The joints in the world, for the mesh and for each instance.
    const size_t meshJoints = std::min(joints, skin->joints.size());
    for (size_t j = 0; j < meshJoints; ++j) {
        const MeshJointRecord& K = final[j];
        MeshJointRecord& out = skin->joints[j];
        const D3DXVECTOR3 scaled(K.position.x * i0.scale.x, K.position.y * i0.scale.y,
                                 K.position.z * i0.scale.z);
        // The order is scale, rotate, move: rotating first would stretch along the wrong axes, and
        // moving first would swing the mesh around the origin.
        iVectorRotate(&out.worldPosition, &scaled, &i0.orientation);
        out.worldPosition += i0.location;
        D3DXQUATERNION inv;
        // Turn puts the inverse on the left, so the rotation a pose applies is the inverse of its
        // stored orientation. That rotation comes first, followed by the instance's.
        D3DXQuaternionInverse(&inv, &K.orientation);
        D3DXQuaternionMultiply(&out.worldOrientation, &inv, &i0.orientation);
    }
    const size_t instances = std::min<size_t>(std::max(m.instanceCount, 0), m.instances.size());
    // New entries start as copies of the mesh's joints, so they carry names and parents too, not
    // just the placement written below.
    if (skin->instanceJoints.size() < instances) skin->instanceJoints.resize(instances, skin->joints);
    for (size_t l = 0; l < instances; ++l) {
        const MeshInstanceState& inst = m.instances[l];
        std::vector<MeshJointRecord>& list = skin->instanceJoints[l];
        // These lists hold the world placement in position and orientation themselves, unlike
        // skin->joints, where it goes into worldPosition and worldOrientation.
        if (list.size() < joints) list.resize(joints);
        D3DXMATRIX rotation;
        D3DXMatrixRotationQuaternion(&rotation, &inst.orientation);
        for (size_t j = 0; j < joints; ++j) {
            const MeshJointRecord& K = final[j];
            const D3DXVECTOR3 scaled(K.position.x * inst.scale.x, K.position.y * inst.scale.y,
                                     K.position.z * inst.scale.z);
            D3DXVec3TransformCoord(&list[j].position, &scaled, &rotation);
            list[j].position += inst.location;
            D3DXQUATERNION inv;
            D3DXQuaternionInverse(&inv, &K.orientation);
            D3DXQuaternionMultiply(&list[j].orientation, &inv, &inst.orientation);
        }
    }

    // Every part from its weights.
    std::vector<D3DXQUATERNION> inverses(final.size());
    // Computed only now because the overrides above may have changed the orientations.
    for (size_t j = 0; j < final.size(); ++j)
        D3DXQuaternionInverse(&inverses[j], &final[j].orientation);
    const int parts = std::max(m.partCount, 1);
    for (int p = 0; p < parts; ++p) {
        // Part 0 is the mesh itself and part p its sub-part p - 1. A zero entry marks a part that
        // could not be created; it is skipped while the later parts keep their own weights.
        const int partSlot =
            p == 0
                ? slot
                : (p - 1 < static_cast<int>(m.subParts.size()) ? m.subParts[static_cast<size_t>(p - 1)] : 0);
        if (!partSlot || p >= static_cast<int>(skin->partWeightedVertices.size()) ||
            p >= static_cast<int>(skin->partWeights.size()))
            continue;
        PartSkin(partSlot, skin->partWeightedVertices[static_cast<size_t>(p)],
                 skin->partWeights[static_cast<size_t>(p)], final, inverses);
    }
}

} // namespace

// Computes poses only, and has to run before MeshSkinningUpdate for the vertices to show this
// frame's pose. Slot 0 stands for no mesh, so the loop starts at 1.
void MeshAnimationsUpdate() {
    for (int i = 1; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i) {
        MeshRecord& slot = gMeshTable.Slot(i);
        if (gMeshAnimationPaused && !slot.animationPauseIgnore) continue;
        MeshRecord* m = nullptr;
        if (MeshAnimationState* s = Playing(i, m)) AnimationUpdate(i, *m, *s);
    }
}

// The pause is not tested here: a paused mesh is still skinned from its last pose, so its joints
// and bounds follow an instance that is moved meanwhile.
void MeshSkinningUpdate() {
    MeshAnimationStatesTrim();
    for (int i = 1; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i) {
        MeshRecord* m = nullptr;
        if (MeshAnimationState* s = Playing(i, m)) MeshSkin(i, *m, *s);
    }
}
