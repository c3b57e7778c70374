// Animation sets: the copies of animations a mesh plays, which one plays, at what speed and time,
// transitions to another, and the read-backs.
#include "core/globals.h"
#include "mesh/animation.h"
#include "mesh/mesh_record.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Null covers both a dead handle and a live mesh that is not animated, so the setters and
// read-backs built on it need one test for the two cases.
MeshRecord* LiveAnimated(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    return m && m->animated ? m : nullptr;
}

// The bind pose back in a part's buffer, its skinned copy and its box.
void BindPoseRestore(int slot) {
    MeshRecord* m = MeshGet(slot);
    if (!m) return;
    // The length is held at both ends: a negative vertexCount becomes 0, and a count of 500 with
    // 300 stored vertices writes 300. animatedVertices must have room for as many.
    const size_t n = std::min<size_t>(std::max(m->vertexCount, 0), m->vertices.size());
    MeshBufferWrite(m->vertexBuffer, m->vertices.data(), n * kMeshVertexStride);
    std::copy(m->vertices.begin(), m->vertices.begin() + static_cast<std::ptrdiff_t>(n),
              m->animatedVertices.begin());
    // The box goes back to the record's own bounds on instance 0 alone; the other instances are
    // left as they are.
    if (!m->instances.empty()) {
        m->instances[0].aabbMin = m->aabbMin;
        m->instances[0].aabbMax = m->aabbMax;
        MeshBoundingBoxUpdate(m->aabbMin, m->aabbMax, slot);
    }
}

} // namespace

// Gives a reference in every case, so callers need no null test, but asking has a side effect: the
// state of a mesh that is not animated is emptied before it is returned. Use MeshAnimationStateGet
// to look without clearing.
MeshAnimationState& MeshAnimationStateFor(int mesh) {
    static MeshAnimationState outside; // a slot that is not live keeps nothing
    MeshRecord* m = MeshGet(mesh);
    MeshAnimationState& s = m ? m->animationState : outside;
    // A mesh that is not animated holds no sets.
    if (!m || !m->animated) s = MeshAnimationState();
    return s;
}

// Frees sets and skeletons still held by meshes whose animated flag has gone off without a call to
// MeshAnimationStateFor. Slots with both lists empty are left alone.
void MeshAnimationStatesTrim() {
    for (int i = 1; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i) {
        MeshRecord* m = MeshGet(i);
        if (!m || m->animated) continue;
        MeshAnimationState& s = m->animationState;
        if (!s.sets.empty() || !s.finalSkeleton.empty()) s = MeshAnimationState();
    }
}

// The pointer leads into the mesh's record, so it is good only as long as that record is.
MeshAnimationState* MeshAnimationStateGet(int mesh) {
    MeshRecord* m = MeshGet(mesh);
    return m && m->animated ? &m->animationState : nullptr;
}

// Appends a copy of the animation's data as a new last set. Nothing checks for duplicates, so
// adding one animation twice gives two sets of the same name. The set is only pending until
// MeshAnimationSetsActivate makes the mesh ready.
void iMeshAnimationSetAdd(MD5MESH* mesh, MD5ANIM* animation) {
    MeshRecord* m = MeshGet(mesh);
    const AnimationRecord* a = AnimationGet(animation);
    if (!m || m->jointCount < 1 || !a) return;
    // Playback reads the set's skeletons joint for joint against the mesh's: a set that does not
    // fit would read past them.
    const AnimationSetRecord& d = a->data;
    if (d.jointCount != m->jointCount || d.frameCount < 1 || d.frameRate < 1 ||
        static_cast<int>(d.frameSkeletons.size()) < d.frameCount)
        return;
    for (int f = 0; f < d.frameCount; ++f)
        if (static_cast<int>(d.frameSkeletons[static_cast<size_t>(f)].size()) < d.jointCount) return;

    const int slot = MeshSlot(mesh);
    // Has to run before animated is set below: on a mesh not yet animated this call empties the
    // state, so old sets can't end up in front of the new one.
    MeshAnimationState& s = MeshAnimationStateFor(slot);
    s.sets.push_back(d);
    s.sets.back().name = a->name;
    s.sets.back().time = 0.0f;
    s.setPending = 1;
    m->animationSetCount = static_cast<int>(s.sets.size());
    m->animated = 1;
    // This also holds for a mesh that is already playing: until the next activation
    // iMeshAnimationSetByIdSet ignores its calls.
    m->animationReady = 0;
    gAnimationSetAdded = true;
    gAnimationSetsChanged = true;
}

// Finds the set by the animation's name, not by identity, and removes the first match; a second
// set of the same name stays.
void iMeshAnimationSetRemove(MD5MESH* mesh, MD5ANIM* animation) {
    MeshRecord* m = MeshGet(mesh);
    const AnimationRecord* a = AnimationGet(animation);
    if (!m || m->jointCount < 1 || !a) return;
    MeshAnimationState* s = MeshAnimationStateGet(MeshSlot(mesh));
    if (!s || s->sets.empty()) return;
    auto it = std::find_if(s->sets.begin(), s->sets.end(),
                           [&](const AnimationSetRecord& set) { return set.name == a->name; });
    if (it == s->sets.end()) return;
    const int removed = static_cast<int>(it - s->sets.begin());
    s->sets.erase(it);
    const int count = static_cast<int>(s->sets.size());
    m->animationSetCount = count;
    // Keeps the index on the same set where it can. With current 2, removing set 1 gives 1 (the
    // same set), removing set 3 leaves 2, and removing set 2 itself gives 1, the set before it.
    // The test against 0 must come last, because with no sets left the line before it yields -1.
    if (m->currentAnimationSet >= removed) --m->currentAnimationSet;
    if (m->currentAnimationSet >= count) m->currentAnimationSet = count - 1;
    if (m->currentAnimationSet < 0) m->currentAnimationSet = 0;
    // A running transition may have named the removed set: it ends here.
    m->nextAnimationSet = m->currentAnimationSet;
    m->blendProgress = 0.0f;
    // With the last set gone nothing poses the mesh any more, so the bind pose is written back to
    // it and to its sub-parts; otherwise the last skinned vertices would stay in the buffers.
    if (count == 0) {
        m->animated = 0;
        s->interpolatedSkeleton.clear();
        s->finalSkeleton.clear();
        s->setPending = 0;
        BindPoseRestore(MeshSlot(mesh));
        for (int part : std::vector<int>(m->subParts))
            BindPoseRestore(part);
    }
}

void iMeshAnimationBlendParentRelative(MD5MESH* mesh, bool on) {
    MeshRecord* m = MeshGet(mesh);
    if (!m) return;
    m->blendParentRelative = on ? 1 : 0;
    // Goes down through sub-parts of sub-parts. The mesh's own slot is skipped, since a list
    // naming its owner would recurse without end.
    for (int part : std::vector<int>(m->subParts))
        if (part != MeshSlot(mesh)) iMeshAnimationBlendParentRelative(MeshHandle(part), on);
}

void iMeshAnimationSpeedSet(MD5MESH* mesh, float speed) {
    // Stored without a range check. At zero or below, iMeshAnimationSetByIdSet refuses to start a
    // transition.
    if (MeshRecord* m = LiveAnimated(mesh)) m->animationSpeed = speed;
}

void iMeshAnimationTimeSet(MD5MESH* mesh, float time) {
    MeshAnimationState* s = LiveAnimated(mesh) ? MeshAnimationStateGet(MeshSlot(mesh)) : nullptr;
    MeshRecord* m = MeshGet(mesh);
    // The order of the tests matters: m is read only after s is known to be non-null, which
    // implies a live record.
    if (!s || s->sets.empty() || m->currentAnimationSet >= static_cast<int>(s->sets.size())) return;
    s->sets[static_cast<size_t>(m->currentAnimationSet)].time = time;
}

float iMeshAnimationTime(MD5MESH* mesh) {
    MeshAnimationState* s = LiveAnimated(mesh) ? MeshAnimationStateGet(MeshSlot(mesh)) : nullptr;
    const MeshRecord* m = MeshGet(mesh);
    // A result of 0 can mean no mesh, no sets or a set standing at its start.
    if (!s || s->sets.empty() || m->currentAnimationSet >= static_cast<int>(s->sets.size())) return 0.0f;
    return s->sets[static_cast<size_t>(m->currentAnimationSet)].time;
}

float iMeshAnimationSetLength(MD5MESH* mesh, int set) {
    MeshAnimationState* s = LiveAnimated(mesh) ? MeshAnimationStateGet(MeshSlot(mesh)) : nullptr;
    if (!s || set < 0 || set >= static_cast<int>(s->sets.size())) return 0.0f;
    return s->sets[static_cast<size_t>(set)].length;
}

int iMeshAnimationSetCount(MD5MESH* mesh) {
    const MeshRecord* m = LiveAnimated(mesh);
    return m ? m->animationSetCount : 0;
}

unsigned long iMeshAnimationSetCurrentId(MD5MESH* mesh) {
    const MeshRecord* m = LiveAnimated(mesh);
    // Id 0 is also the first set's id, so check iMeshAnimationSetCount to tell it from a mesh
    // without sets.
    return m && m->animationSetCount > 0 ? static_cast<unsigned long>(m->currentAnimationSet) : 0;
}

// The caller's buffer must hold 260 bytes: up to 259 characters and the closing zero. A bad index
// gives an empty string, but a mesh that is not animated leaves the buffer untouched.
void iMeshAnimationSetName(MD5MESH* mesh, int set, char* name) {
    MeshAnimationState* s = LiveAnimated(mesh) ? MeshAnimationStateGet(MeshSlot(mesh)) : nullptr;
    if (!s || !name) return;
    name[0] = '\0';
    if (set < 0 || set >= static_cast<int>(s->sets.size())) return;
    const std::string& n = s->sets[static_cast<size_t>(set)].name;
    const size_t len = std::min<size_t>(n.size(), 259);
    std::memcpy(name, n.data(), len);
    name[len] = '\0';
}

unsigned long iMeshAnimationSetId(MD5MESH* mesh, char* name) {
    MeshAnimationState* s = LiveAnimated(mesh) ? MeshAnimationStateGet(MeshSlot(mesh)) : nullptr;
    if (!s || !name) return ULONG_MAX;
    // Searches from the end, so among sets of the same name the one added last is found.
    for (int i = static_cast<int>(s->sets.size()) - 1; i >= 0; --i)
        if (s->sets[static_cast<size_t>(i)].name == name) return static_cast<unsigned long>(i);
    return ULONG_MAX;
}

// Starts a transition only when none is running, which shows as next equal to current. The mesh
// must also be ready and its speed above zero; the negated test turns away NaN as well. With three
// sets, id 7 becomes 2 and -1 becomes 0. Naming the current set leaves next equal to current, so
// no transition begins.
void iMeshAnimationSetByIdSet(MD5MESH* mesh, int set, float blendSpeed) {
    MeshRecord* m = LiveAnimated(mesh);
    if (!m || !m->animationReady || m->nextAnimationSet != m->currentAnimationSet ||
        !(m->animationSpeed > 0.0f) || m->animationSetCount < 1)
        return;
    m->nextAnimationSet = std::clamp(set, 0, m->animationSetCount - 1);
    m->blendSpeed = std::clamp(blendSpeed, 0.0f, 60.0f);
    m->blendProgress = 0.0f;
}

bool iMeshAnimationBoneSkinning(MD5MESH* mesh) {
    return LiveAnimated(mesh) != nullptr;
}

// The second half of iMeshAnimationSetAdd: turns a pending set into a ready mesh. The mesh kinds
// skipped here keep their pending mark and stay not ready.
void MeshAnimationSetsActivate() {
    for (int i = 1; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i) {
        MeshRecord* m = MeshGet(i);
        if (!m || m->isSprite || m->isPointLightVisual || m->isSkyBoxMesh || m->isSkyDomeMesh ||
            !m->animated || m->animationReady)
            continue;
        MeshAnimationState* s = MeshAnimationStateGet(i);
        if (!s || !s->setPending) continue;
        m->animationReady = 1;
        s->setPending = 0;
    }
}
