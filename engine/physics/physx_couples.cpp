// Actor couples (contact reporting for a chosen pair) and continuous-collision skeletons.
#include "core/helpers.h"
#include "core/settings.h"
#include "ke2_core.h"
#include "ke2_files.h"
#include "ke2_maths.h"
#include "ke2_mesh.h"
#include "physics/physx_internal.h"
#include "physics/services.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Couples keep handles only: the runtime actor is looked up through the live actor table on every
// call, so a destroyed (or destroyed and replaced) actor is never reached through a couple.
struct PhysxActorCoupleRecord : ke2::TableSlot {
    // Both handles are zero once either actor has been destroyed: PhysxActorCouplesForget clears
    // them together, and LiveCouple then refuses the couple until its owner destroys it.
    int actorA = 0, actorB = 0;
};
struct PhysxActorCCDSkeletonRecord : ke2::TableSlot {
    // May be null in a live record, because the create commits a record even when the mesh gave no
    // vertices. Test it before any release.
    NxCCDSkeleton* skeleton = nullptr;
    // The actor the skeleton was last set on, 0 for none. The destroy uses it to find the shapes
    // to clear.
    int actor = 0;
};

ke2::ObjectTable<PhysxActorCoupleRecord>
    gCoupleTable("Physx Actor Couple: Not Created.\nDetails: too many physx couples created.");
// No message is given here because iPhysxActorCCDSkeletonCreate reports a full table itself, with
// the file path in the text.
ke2::ObjectTable<PhysxActorCCDSkeletonRecord> gSkeletonTable(nullptr);

// The flags are bits, so the set adds up as 2 + 4 + 8 + 128. The pair is given this whole value or
// 0, never a part of it.
constexpr NxU32 kCouplePairFlags =
    NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH | NX_NOTIFY_FORCES; // 142
constexpr int kSkeletonFaceLimit = 256;

PHYSXACTOR* ActorHandle(int slot) {
    return ke2::HandleFromSlot<PHYSXACTOR>(slot);
}

// The couple and both of its actors, all live; else null.
PhysxActorCoupleRecord* LiveCouple(PHYSXACTORCOUPLE* couple, PhysxActorRecord*& a, PhysxActorRecord*& b) {
    // On a null result a and b may be unset, so callers must test the result and not the two
    // pointers.
    PhysxActorCoupleRecord* c = gCoupleTable.Get(couple);
    if (!c || !c->actorA || !c->actorB) return nullptr;
    a = PhysxActorGet(ActorHandle(c->actorA));
    b = PhysxActorGet(ActorHandle(c->actorB));
    // Callers dereference userData without a test of their own, so the check has to be made here.
    if (!a || !b || !a->userData || !b->userData) return nullptr;
    return c;
}

// Removes one entry, not every match. Each couple of a pair adds its own entry, so with partners
// 7, 9, 7 removing 7 leaves 9, 7 for the couple that remains.
void PartnerRemove(PhysxActorUserData& u, int partner) {
    for (size_t i = 0; i < u.couplePartners.size(); ++i)
        if (u.couplePartners[i] == partner) {
            u.couplePartners.erase(u.couplePartners.begin() + static_cast<std::ptrdiff_t>(i));
            // The hit flags run parallel to the partners, so the same index has to go from both or
            // later flags would belong to the wrong partner.
            if (i < u.coupleHit.size())
                u.coupleHit.erase(u.coupleHit.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// One set flag among several entries for the same partner is enough.
bool Touched(const PhysxActorUserData& u, int partner) {
    for (size_t i = 0; i < u.couplePartners.size() && i < u.coupleHit.size(); ++i)
        if (u.couplePartners[i] == partner && u.coupleHit[i]) return true;
    return false;
}

// The indices of the first actor's stored contact entries that belong to the pair.
std::vector<size_t> PairEntries(const PhysxActorUserData& u, int partner) {
    // Indices are returned rather than points because the points, force lines and magnitudes are
    // all read by the same index. With contactPartners 5, 8, 5 and partner 5 the result is 0, 2.
    std::vector<size_t> out;
    for (size_t i = 0; i < u.contactPartners.size(); ++i)
        if (u.contactPartners[i] == partner) out.push_back(i);
    return out;
}

// The format must take exactly one string, the path.
void Format(char (&text)[1024], const char* format, const char* path) {
    StringFormat(text, format, path);
    ke2::ShowEngineMessage(text);
}

} // namespace

// Until this has run, iPhysxActorCoupleCreate returns null without a message.
void PhysxActorCoupleTableAllocate() {
    gCoupleTable.Allocate(gObjectLimits.PhysxActorCouple);
}
void PhysxActorCCDSkeletonTableAllocate() {
    gSkeletonTable.Allocate(gObjectLimits.PhysxActorCCDSkeleton);
}

// Contact reporting is a setting of the scene's actor pair and would outlive the couple, so it is
// switched off first. That needs the scene and the actor table still in place; a pair that no
// longer resolves is skipped.
void PhysxActorCoupleTableRelease() {
    // Slot 0 is passed over because 0 means "no slot" and "no actor" throughout.
    for (int i = 1; i < gCoupleTable.HighWater(); ++i) {
        PhysxActorCoupleRecord& c = gCoupleTable.Slot(i);
        PhysxActorRecord* a = c.inUse ? PhysxActorGet(ActorHandle(c.actorA)) : nullptr;
        PhysxActorRecord* b = c.inUse ? PhysxActorGet(ActorHandle(c.actorB)) : nullptr;
        if (gPhysxScene && a && b) gPhysxScene->setActorPairFlags(*a->actor, *b->actor, 0);
    }
    gCoupleTable.Release();
}

// Has to run while the SDK still exists, since only the SDK can release the skeletons.
void PhysxActorCCDSkeletonTableRelease() {
    for (int i = 1; i < gSkeletonTable.HighWater(); ++i) {
        PhysxActorCCDSkeletonRecord& s = gSkeletonTable.Slot(i);
        if (s.inUse && s.skeleton && gPhysxSDK) gPhysxSDK->releaseCCDSkeleton(*s.skeleton);
        s.skeleton = nullptr;
    }
    gSkeletonTable.Release();
}

// For a couple of 4 and 9 when 4 is destroyed, 4 is taken out of the partners of 9 and the couple
// becomes 0 and 0. Two couples of the same pair are both visited, so both entries go.
void PhysxActorCouplesForget(int actor) {
    for (int i = 1; i < gCoupleTable.HighWater(); ++i) {
        PhysxActorCoupleRecord& c = gCoupleTable.Slot(i);
        if (!c.inUse || (c.actorA != actor && c.actorB != actor)) continue;
        // The other actor lets go of this one; the couple stays but names nobody.
        const int other = c.actorA == actor ? c.actorB : c.actorA;
        // An actor coupled with itself is left alone here.
        if (PhysxActorRecord* o = PhysxActorGet(ActorHandle(other)); o && o->userData && other != actor)
            PartnerRemove(*o->userData, actor);
        c.actorA = c.actorB = 0;
    }
}

// The skeleton itself stays usable and can be set on another actor. Dropping the handle keeps its
// destroy from reaching for an actor that is gone.
void PhysxActorCCDSkeletonsForget(int actor) {
    for (int i = 1; i < gSkeletonTable.HighWater(); ++i) {
        PhysxActorCCDSkeletonRecord& s = gSkeletonTable.Slot(i);
        if (s.inUse && s.actor == actor) s.actor = 0;
    }
}

// Makes each actor a partner of the other but switches on neither reports nor feedback. The same
// pair may be coupled again, which gives a second couple with its own partner entries.
PHYSXACTORCOUPLE* iPhysxActorCoupleCreate(PHYSXACTOR* a, PHYSXACTOR* b) {
    PhysxActorRecord* ra = PhysxActorGet(a);
    PhysxActorRecord* rb = PhysxActorGet(b);
    if (!ra || !rb || !ra->userData || !rb->userData) {
        ke2::ShowEngineMessage("Physx Actor Couple: Not Created.\nDetails: Invalid PHYSXACTOR*\nId: 1");
        return nullptr;
    }
    if (!gCoupleTable.Allocated()) return nullptr;
    const int slot = gCoupleTable.ReserveSlot();
    if (!slot) return nullptr;
    PhysxActorCoupleRecord& c = gCoupleTable.Slot(slot);
    c.actorA = ra->handle;
    c.actorB = rb->handle;
    // Partner and hit flag are pushed together to keep the two lists the same length; the flag
    // starts at 0, meaning not touched yet.
    ra->userData->couplePartners.push_back(rb->handle);
    ra->userData->coupleHit.push_back(0);
    // An actor coupled with itself gets one entry, which matches the single removal in
    // iPhysxActorCoupleDestroy.
    if (rb != ra) {
        rb->userData->couplePartners.push_back(ra->handle);
        rb->userData->coupleHit.push_back(0);
    }
    gCoupleTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXACTORCOUPLE>(slot);
}

// The flags belong to the actor pair, so two couples of the same pair share them and the last call
// wins.
void iPhysxActorCoupleReportEnable(PHYSXACTORCOUPLE* couple, bool enable) {
    PhysxActorRecord *a, *b;
    if (LiveCouple(couple, a, b) && gPhysxScene)
        gPhysxScene->setActorPairFlags(*a->actor, *b->actor, enable ? kCouplePairFlags : 0);
}

// Feedback is held on the first actor alone and is therefore shared by the couples that have it as
// their first actor.
void iPhysxActorCoupleFeedbackEnable(PHYSXACTORCOUPLE* couple, bool enable) {
    PhysxActorRecord *a, *b;
    if (LiveCouple(couple, a, b)) a->userData->feedback = enable;
}

// False leaves count unwritten. True with a count of 0 means the pair is marked as touched but has
// no stored contact entries.
bool iPhysxActorCoupleCollisionCount(PHYSXACTORCOUPLE* couple, int& count) {
    PhysxActorRecord *a, *b;
    if (!LiveCouple(couple, a, b) || !Touched(*a->userData, b->handle)) return false;
    count = static_cast<int>(PairEntries(*a->userData, b->handle).size());
    return true;
}

// Any of the three arrays may be null and is then skipped. Element j of each array describes the
// same contact.
bool iPhysxActorCoupleCollisionFeedback(PHYSXACTORCOUPLE* couple, D3DXVECTOR3* points,
                                        D3DXQUATERNION* orientations, float* values, int capacity) {
    PhysxActorRecord *a, *b;
    if (!LiveCouple(couple, a, b) || !Touched(*a->userData, b->handle)) return false;
    const PhysxActorUserData& u = *a->userData;
    const std::vector<size_t> entries = PairEntries(u, b->handle);
    // A negative capacity is raised to 0 before the cast, as -1 would otherwise become a huge
    // unsigned number. Five entries with a capacity of 3 give 3.
    const size_t n = std::min(entries.size(), static_cast<size_t>(std::max(capacity, 0)));
    const D3DXVECTOR3 up(0, 1, 0);
    for (size_t j = 0; j < n; ++j) {
        const size_t e = entries[j];
        // Each source list is checked on its own; where it is shorter than the partner list, the
        // caller's element keeps its old value.
        if (points && e < u.contactPoints.size()) {
            const PhysxContactPoint& p = u.contactPoints[e];
            points[j] = D3DXVECTOR3(p.x, p.y, p.z);
        }
        if (orientations && e < u.forceLines.size()) {
            // Looks from the contact point along the force.
            const PhysxForceLine& l = u.forceLines[e];
            const D3DXVECTOR3 from(l.x0, l.y0, l.z0), to(l.x1, l.y1, l.z1);
            iQuaternionLookAt(&orientations[j], &from, &to, &up);
        }
        if (values && e < u.forceMagnitudes.size()) values[j] = u.forceMagnitudes[e];
    }
    return true;
}

// With no capacity to go by, every entry is written, so the caller's arrays must hold at least
// what iPhysxActorCoupleCollisionCount reports for the same contacts.
bool iPhysxActorCoupleCollisionFeedback(PHYSXACTORCOUPLE* couple, D3DXVECTOR3* points,
                                        D3DXQUATERNION* orientations, float* values) {
    int count = 0;
    if (!iPhysxActorCoupleCollisionCount(couple, count)) return false;
    return iPhysxActorCoupleCollisionFeedback(couple, points, orientations, values, count);
}

bool iPhysxActorCoupleDestroy(PHYSXACTORCOUPLE*& couple) {
    PhysxActorCoupleRecord* c = gCoupleTable.Get(couple);
    if (!c) return false;
    // Both switches go through LiveCouple, so they must run before the actor handles are cleared
    // below.
    iPhysxActorCoupleFeedbackEnable(couple, false);
    iPhysxActorCoupleReportEnable(couple, false);
    // The actors are looked up one by one because a couple whose actors are gone must still be
    // freed.
    PhysxActorRecord* a = PhysxActorGet(ActorHandle(c->actorA));
    PhysxActorRecord* b = PhysxActorGet(ActorHandle(c->actorB));
    if (a && a->userData && b) PartnerRemove(*a->userData, b->handle);
    if (b && b->userData && a && b != a) PartnerRemove(*b->userData, a->handle);
    c->actorA = c->actorB = 0;
    // The slot is found from the handle's value, so this comes before the caller's pointer is
    // nulled.
    gCoupleTable.MarkFreed(reinterpret_cast<intptr_t>(couple));
    couple = nullptr;
    return true;
}

PHYSXACTORCCDSKELETON* iPhysxActorCCDSkeletonCreate(char* path, bool binary) {
    char text[1024];
    const char* p = path ? path : "";
    if (!gPhysxSDK || !gSkeletonTable.Allocated()) return nullptr;
    if (!path || !iFileExists(path)) {
        Format(text, "CCD Skeleton not created.\nFilePath: %s\nDetails: Could not locate .x file.", p);
        return nullptr;
    }
    // The slot is taken before the mesh is loaded, so a full table costs no file read.
    const int slot = gSkeletonTable.ReserveSlot();
    if (!slot) {
        Format(text, "CCD Skeleton Not Created.\nFilePath: %s\nDetails: Too many created.", p);
        return nullptr;
    }
    // The mesh loaders get a private, writable copy of the path.
    std::string file(path);
    MD5MESH* mesh = binary ? iMeshFromBinaryCreate(file.data()) : iMeshCreate(file.data(), 1.0f);
    // Without a mesh or a buffer the matching count stays 0 and the loops below do nothing.
    MESHVERTEX* v = mesh ? iMeshVertexBufferOriginal(mesh) : nullptr;
    MESHFACE* f = mesh ? iMeshFaceBufferOriginal(mesh) : nullptr;
    const int vertexCount = v ? iMeshVertexBufferSize(mesh) : 0;
    const int faceCount = f ? iMeshFaceBufferSize(mesh) : 0;
    if (faceCount > kSkeletonFaceLimit) {
        iMeshDestroy(mesh);
        Format(text,
               "CCD Skeleton Not Created.\nFilePath: %s\nDetails: Too many faces in source model max 256.",
               p);
        return nullptr;
    }
    std::vector<NxVec3> points;
    std::vector<NxU32> triangles;
    for (int i = 0; i < vertexCount; ++i)
        points.push_back(ToNx(v[i].position));
    for (int i = 0; i < faceCount; ++i)
        for (uint32_t k : f[i].index)
            triangles.push_back(k);
    // The descriptor only points into the two vectors, so they must stay alive and unchanged until
    // createCCDSkeleton returns.
    NxSimpleTriangleMesh desc;
    desc.numVertices = static_cast<NxU32>(points.size());
    desc.numTriangles = static_cast<NxU32>(faceCount);
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.triangleStrideBytes = 3 * sizeof(NxU32);
    desc.points = points.data();
    desc.triangles = triangles.data();
    desc.flags = 1;
    PhysxActorCCDSkeletonRecord& s = gSkeletonTable.Slot(slot);
    // A mesh without vertices still yields a valid handle, to a record with no skeleton behind it.
    s.skeleton = points.empty() ? nullptr : gPhysxSDK->createCCDSkeleton(desc);
    s.actor = 0;
    iMeshDestroy(mesh);
    gSkeletonTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXACTORCCDSKELETON>(slot);
}

// Every shape of the actor gets the same skeleton; a record without one clears them. The shapes'
// CCD flag is not switched on here.
void iPhysxActorCCDSkeletonSet(PHYSXACTOR* actor, PHYSXACTORCCDSKELETON* skeleton) {
    PhysxActorCCDSkeletonRecord* s = gSkeletonTable.Get(skeleton);
    PhysxActorRecord* r = PhysxActorGet(actor);
    if (!s || !r) return;
    for (NxShape* shape : r->shapes)
        shape->setCCDSkeleton(s->skeleton);
    s->actor = r->handle;
}

bool iPhysxActorCCDSkeletonDestroy(PHYSXACTORCCDSKELETON*& skeleton) {
    PhysxActorCCDSkeletonRecord* s = gSkeletonTable.Get(skeleton);
    if (!s) return false;
    // The shapes must let go of the skeleton before it is released, or they would be left pointing
    // at freed memory.
    if (PhysxActorRecord* r = s->actor ? PhysxActorGet(ActorHandle(s->actor)) : nullptr)
        for (NxShape* shape : r->shapes) {
            shape->setCCDSkeleton(nullptr);
            shape->setFlag(NX_SF_DYNAMIC_DYNAMIC_CCD, false);
        }
    if (s->skeleton && gPhysxSDK) gPhysxSDK->releaseCCDSkeleton(*s->skeleton);
    s->skeleton = nullptr;
    s->actor = 0;
    gSkeletonTable.MarkFreed(reinterpret_cast<intptr_t>(skeleton));
    skeleton = nullptr;
    return true;
}
