// The actor table, the contact and trigger reports, actor creation and destruction.
#include "core/helpers.h"
#include "ke2_core.h"
#include "core/settings.h"
#include "physics/physx_internal.h"
#include "physics/services.h"
#include "core/live_objects.h"

namespace {
// Records are indexed by slot, and the slot number doubles as the public handle and as the id kept
// in each actor's user data. Slot 0 means no actor, so loops over the table start at 1.
ke2::ObjectTable<PhysxActorRecord> gPhysxActorTable(nullptr);
// Enforces one ground plane per scene. It is set on creation and cleared when the plane is
// destroyed or the table is allocated anew.
bool gPhysxGroundPlaneExists = false;

class ContactReport_CF : public NxUserContactReport {
  public:
    void onContactNotify(NxContactPair& pair, NxU32 events) override;
};
class cTriggerReport : public NxUserTriggerReport {
  public:
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) override;
};
// PhysX stores only the address of a report object, so both are globals that outlive their
// registration with the scene.
ContactReport_CF gContactReport;
cTriggerReport gTriggerReport;

PhysxActorUserData* UserData(NxActor* actor) {
    return actor ? static_cast<PhysxActorUserData*>(actor->userData) : nullptr;
}

// Adds one entry per contact point to four arrays, which must stay in step: the same index gives
// the point, its force, its partner and its line.
void FeedbackAppend(PhysxActorUserData& u, int partner, const NxContactPair& pair) {
    NxContactStreamIterator it(pair.stream);
    float magnitude = pair.sumNormalForce.magnitude();
    // Scales the force to a line of length 3, so only its direction shows: a force of 6 is
    // multiplied by 0.5. At 0.01 or below the direction is unreliable and the division could blow
    // up, so the line points straight up.
    NxVec3 up = magnitude > 0.01f ? pair.sumNormalForce * (3.0f / magnitude) : NxVec3(0, 3, 0);
    while (it.goNextPair())
        while (it.goNextPatch())
            while (it.goNextPoint()) {
                const NxVec3& p = it.getPoint();
                u.contactPoints.push_back({p.x, p.y, p.z, 1, 0, 0});
                u.forceMagnitudes.push_back(magnitude);
                u.contactPartners.push_back(partner);
                u.forceLines.push_back({p.x, p.y, p.z, p.x + up.x, p.y + up.y, p.z + up.z, 0, 0, 1});
            }
}

void ContactReport_CF::onContactNotify(NxContactPair& pair, NxU32 events) {
    PhysxActorUserData* a = UserData(pair.actors[0]);
    PhysxActorUserData* b = UserData(pair.actors[1]);
    if (!a || !b) return;
    a->lastContactEvents = events;
    b->lastContactEvents = events;
    // Marks each couple entry that names the other actor. The two arrays are walked to the shorter
    // length in case their sizes differ, and the marks stay until PhysxActorVisualsUpdate resets
    // them.
    for (size_t i = 0; i < a->couplePartners.size() && i < a->coupleHit.size(); ++i)
        if (a->couplePartners[i] == b->handle) a->coupleHit[i] = 1;
    for (size_t i = 0; i < b->couplePartners.size() && i < b->coupleHit.size(); ++i)
        if (b->couplePartners[i] == a->handle) b->coupleHit[i] = 1;
    // Arrays are emptied once per collection, so an actor touching several others keeps every pair.
    if (a->feedback) FeedbackAppend(*a, b->handle, pair);
    if (b->feedback) FeedbackAppend(*b, a->handle, pair);
}

void cTriggerReport::onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) {
    PhysxActorUserData* t = UserData(&triggerShape.getActor());
    if (!t || !(t->flags & kPhysxUserTrigger)) return;
    PhysxActorUserData* o = UserData(&otherShape.getActor());
    if (!o) return;
    // Only a stay report marks the other actor as inside; enter and leave both clear the mark. An
    // actor is therefore known to be inside from its first stay report on.
    if (status & NX_TRIGGER_ON_STAY) {
        o->flags |= kPhysxUserInsideTrigger;
        o->insideTrigger = t->handle;
    } else {
        o->flags &= ~kPhysxUserInsideTrigger;
        o->insideTrigger = 0;
    }
}

// Returns 0 when no slot can be used, which callers treat as a full table.
int SlotChoose() {
    if (!gPhysxActorTable.Allocated()) return 0;
    int slot = gPhysxActorTable.ReserveSlot();
    if (slot && gPhysxActorTable.Slot(slot).groundPlaneSlot) return 0;
    return slot;
}

PHYSXACTOR* Commit(int slot, NxActor* actor) {
    return PhysxActorCommit(slot, actor);
}
} // namespace

// Hook that destroys one wheel by number. While it is null, iPhysxActorDestroy skips that step and
// only drops the actor's wheel list.
void (*gPhysxWheelDestroy)(int wheel) = nullptr;

int PhysxActorSlotChoose() {
    return SlotChoose();
}

PHYSXACTOR* PhysxActorCommit(int slot, NxActor* actor) {
    PhysxActorRecord& r = gPhysxActorTable.Slot(slot);
    r.actor = actor;
    // The shape list is copied once. Shapes added to the native actor afterwards would be missed
    // by the controls that loop over this list.
    r.shapes.assign(actor->getShapes(), actor->getShapes() + actor->getNbShapes());
    r.handle = slot;
    r.userData = std::make_unique<PhysxActorUserData>();
    r.userData->handle = slot;
    // PhysX gets a raw pointer to a block owned by the record, so the block must live as long as
    // the native actor or be detached from it first.
    actor->userData = r.userData.get();
    gPhysxActorTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXACTOR>(slot);
}

namespace {
// Box, sphere and capsule: one shape, placed by the actor's pose so location queries read the
// actor where it is.
PHYSXACTOR* PrimitiveCreate(NxShapeDesc& shape, const char* what, D3DXVECTOR3* location,
                            D3DXQUATERNION* orientation, float density, PHYSXMATERIAL* material,
                            PHYSXCOLLISIONMASK* mask, int type, PhysxActorRecord*& record) {
    char text[1024];
    PhysxMaterialRecord* m = PhysxMaterialGet(material);
    PhysxCollisionMaskRecord* k = PhysxCollisionMaskGet(mask);
    if (!m || !k) {
        StringFormat(text, "Physx Actor: %s Not Created.\nMaterial or CollisionMask Not Valid", what);
        ke2::ShowEngineMessage(text);
        return nullptr;
    }
    int slot = SlotChoose();
    if (!slot) {
        StringFormat(text, "Physx Actor: %s Not Created.\nToo many physx actors created", what);
        ke2::ShowEngineMessage(text);
        return nullptr;
    }
    // Material and mask go into the shape descriptor before createActor, so the actor never exists
    // with defaults.
    shape.materialIndex = m->index;
    shape.groupsMask = k->mask;
    NxBodyDesc body;
    // Type 1 is kinematic, type 2 gets no body and is static, and any other value is a plain
    // dynamic actor.
    if (type == 1) body.flags |= NX_BF_KINEMATIC;
    NxActorDesc desc;
    desc.shapes.pushBack(&shape);
    desc.globalPose = PhysxPoseOf(location, orientation);
    desc.density = density;
    if (type != 2) desc.body = &body;
    NxActor* actor = gPhysxScene->createActor(desc);
    if (!actor) {
        StringFormat(text, "Physx Actor: %s Not Created.\nMaterial or CollisionMask Not Valid", what);
        ke2::ShowEngineMessage(text);
        return nullptr;
    }
    if (type != 2) actor->setCCDMotionThreshold(0);
    // The slot is filled only after PhysX has returned an actor, so a failed creation leaves no
    // half-built record behind.
    PHYSXACTOR* handle = Commit(slot, actor);
    record = &gPhysxActorTable.Slot(slot);
    record->collisionMask = mask;
    return handle;
}
} // namespace

ke2::ObjectTable<PhysxActorRecord>& PhysxActorTable() {
    return gPhysxActorTable;
}
PhysxActorRecord* PhysxActorGet(PHYSXACTOR* actor) {
    PhysxActorRecord* r = gPhysxActorTable.Get(actor);
    // A slot counts as live only with both a handle and a native actor, the two fields that
    // iPhysxActorDestroy clears.
    return (r && r->handle && r->actor) ? r : nullptr;
}

void PhysxActorTableAllocate() {
    gPhysxActorTable.Allocate(gObjectLimits.PhysxActor);
    gPhysxGroundPlaneExists = false;
    PhysxVisualsReset();
    if (gPhysxScene) {
        gPhysxScene->setUserContactReport(&gContactReport);
        gPhysxScene->setUserTriggerReport(&gTriggerReport);
    }
}

void PhysxActorReportsUnregister() {
    if (!gPhysxScene) return;
    gPhysxScene->setUserContactReport(nullptr);
    gPhysxScene->setUserTriggerReport(nullptr);
}

// Empties the arrays that the contact report appends to; without this they would grow with each
// step. Clearing keeps their capacity for the next round.
void PhysxActorContactsClear() {
    for (int i = 1; i < gPhysxActorTable.HighWater(); ++i) {
        PhysxActorRecord& r = gPhysxActorTable.Slot(i);
        if (!r.inUse || !r.userData) continue;
        r.userData->contactPoints.clear();
        r.userData->forceLines.clear();
        r.userData->forceMagnitudes.clear();
        r.userData->contactPartners.clear();
    }
}

// Once per due frame before the step: imposters, couple flags, trigger contacts, the debug visuals
// poses and the recorded positions.
void PhysxActorVisualsUpdate() {
    PhysxActorVisualsPrepare();
    int count = gPhysxActorTable.HighWater();
    for (int i = 1; i < count; ++i) {
        PhysxActorRecord& r = gPhysxActorTable.Slot(i);
        if (!r.inUse || r.freed || !r.actor || !r.userData) continue;
        // Couple marks are reset before the step so that the contact report can set them afresh
        // during it.
        for (auto& hit : r.userData->coupleHit)
            hit = 0;
        r.triggerContact = false;
        // The contact flag is already false here, so a trigger that was switched off reads as
        // untouched. For the others the inner loop looks for one dynamic actor marked with this
        // trigger and stops at the first.
        if (!r.triggerEnabled || !(r.userData->flags & kPhysxUserTrigger)) continue;
        for (int j = 1; j < count && !r.triggerContact; ++j) {
            PhysxActorRecord& o = gPhysxActorTable.Slot(j);
            if (j == i || !o.inUse || o.freed || !o.actor || !o.userData || !o.actor->isDynamic()) continue;
            if (o.userData->insideTrigger == r.handle && (o.userData->flags & kPhysxUserInsideTrigger))
                r.triggerContact = true;
        }
    }
    for (int i = 1; i < count; ++i) {
        PhysxActorRecord& r = gPhysxActorTable.Slot(i);
        if (!r.inUse || r.freed || !r.actor) continue;
        PhysxActorVisualPoseUpdate(r);
        // The order matters: the old position moves down before the new one is read. The other way
        // round, both fields would hold the same point.
        r.previousPosition = r.lastPosition;
        r.lastPosition = FromNx(r.actor->getGlobalPosition());
    }
}

PHYSXACTOR* iPhysxActorGroundPlaneCreate(PHYSXMATERIAL* material, PHYSXCOLLISIONMASK* mask, bool visual) {
    if (!gPhysxScene) return nullptr;
    PhysxMaterialRecord* m = PhysxMaterialGet(material);
    PhysxCollisionMaskRecord* k = PhysxCollisionMaskGet(mask);
    if (!m || !k) {
        ke2::ShowEngineMessage("Physx Actor: Ground Plane Not Created.\nMaterial Not Valid");
        return nullptr;
    }
    // Slot 0 stands for both an existing plane and no usable slot, so the two cases share one
    // message.
    int slot = gPhysxGroundPlaneExists ? 0 : SlotChoose();
    if (!slot) {
        ke2::ShowEngineMessage(
            "Physx Actor: Ground Plane Not Created.\nOnly 1 Ground Plane Allowed Per Scene");
        return nullptr;
    }
    NxPlaneShapeDesc plane;
    plane.materialIndex = m->index;
    plane.groupsMask = k->mask;
    NxActorDesc desc;
    desc.shapes.pushBack(&plane);
    // The descriptor has no body, which makes the plane a static actor.
    NxActor* actor = gPhysxScene->createActor(desc);
    if (!actor) {
        ke2::ShowEngineMessage("Physx Actor: Ground Plane Not Created.\nMaterial Not Valid");
        return nullptr;
    }
    PHYSXACTOR* handle = Commit(slot, actor);
    PhysxActorRecord& r = gPhysxActorTable.Slot(slot);
    r.collisionMask = mask;
    r.groundPlaneSlot = r.groundPlane = true;
    gPhysxGroundPlaneExists = true;
    if (visual) PhysxActorPrimitiveVisualAdd(r);
    return handle;
}

PHYSXACTOR* iPhysxActorBoxCreate(D3DXVECTOR3* location, D3DXQUATERNION* orientation, D3DXVECTOR3* size,
                                 float density, PHYSXMATERIAL* material, PHYSXCOLLISIONMASK* mask, int type,
                                 bool visual) {
    if (!gPhysxScene) return nullptr;
    D3DXVECTOR3 full = size ? *size : D3DXVECTOR3(1, 1, 1);
    // PhysX needs positive extents, so a size of (2, 0, 1) becomes (2, 0.005, 1), or half extents
    // of (1, 0.0025, 0.5).
    for (float* c : {&full.x, &full.y, &full.z})
        if (*c <= 0) *c = 0.005f;
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(full.x * 0.5f, full.y * 0.5f, full.z * 0.5f);
    PhysxActorRecord* r = nullptr;
    PHYSXACTOR* handle = PrimitiveCreate(box, "Box", location, orientation, density, material, mask, type, r);
    if (!handle) return nullptr;
    // The corrected size is handed back only on success; after a failure the caller's vector is
    // unchanged.
    if (size) *size = full;
    r->box = true;
    r->boxSize = full;
    if (visual) PhysxActorPrimitiveVisualAdd(*r);
    return handle;
}

PHYSXACTOR* iPhysxActorSphereCreate(D3DXVECTOR3* location, D3DXQUATERNION* orientation, float radius,
                                    float density, PHYSXMATERIAL* material, PHYSXCOLLISIONMASK* mask,
                                    int type, bool visual) {
    if (!gPhysxScene) return nullptr;
    if (radius <= 0) radius = 0.005f;
    NxSphereShapeDesc sphere;
    sphere.radius = radius;
    PhysxActorRecord* r = nullptr;
    PHYSXACTOR* handle =
        PrimitiveCreate(sphere, "Sphere", location, orientation, density, material, mask, type, r);
    if (!handle) return nullptr;
    r->sphere = true;
    // The record stores the diameter although the caller gives a radius; the force field code
    // halves it again.
    r->sphereDiameter = 2 * radius;
    if (visual) PhysxActorPrimitiveVisualAdd(*r);
    return handle;
}

PHYSXACTOR* iPhysxActorCapsuleCreate(D3DXVECTOR3* location, D3DXQUATERNION* orientation, float radius,
                                     float height, float density, PHYSXMATERIAL* material,
                                     PHYSXCOLLISIONMASK* mask, int type, bool visual) {
    if (!gPhysxScene) return nullptr;
    if (radius <= 0) radius = 0.005f;
    if (height <= 0) height = 0.01f;
    NxCapsuleShapeDesc capsule;
    capsule.radius = radius;
    // In PhysX this is the distance between the centres of the round ends, not the total length:
    // radius 0.5 and height 1 give a capsule 2 units long.
    capsule.height = height;
    PhysxActorRecord* r = nullptr;
    PHYSXACTOR* handle =
        PrimitiveCreate(capsule, "Capsule", location, orientation, density, material, mask, type, r);
    if (!handle) return nullptr;
    r->capsule = true;
    r->capsuleDiameter = 2 * radius;
    r->capsuleHeight = height;
    if (visual) PhysxActorPrimitiveVisualAdd(*r);
    return handle;
}

bool iPhysxActorDestroy(PHYSXACTOR*& handle) {
    if (!gPhysxScene || !handle) return false;
    PhysxActorRecord* r = gPhysxActorTable.Get(handle);
    // An actor that belongs to a cloth core is refused here and stays alive.
    if (!r || r->clothCore) return false;
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(handle));
    // Has to run while the record still has its handle and actor, because the control does nothing
    // on a handle that is not live. The same goes for removing the force field below.
    iPhysxActorTriggerEnable(handle, false);
    r->filePath.clear();
    if (r->actor) r->actor->wakeUp(0.39999998f);
    // The wheel list leaves the record before any wheel goes: a wheel destroy that reaches back
    // here finds none, and the loop runs over a fixed copy.
    std::vector<int> wheels = std::move(r->wheels);
    r->wheels.clear();
    r->hasWheels = false;
    if (gPhysxWheelDestroy)
        for (int wheel : wheels)
            gPhysxWheelDestroy(wheel);
    if (gPhysxActorTable.Get(handle) != r) return true; // a wheel destroy took the actor with it
    iPhysxActorForceFieldVortexRemove(handle);
    PhysxActorCouplesForget(slot);
    PhysxActorCCDSkeletonsForget(slot);
    if (r->actor) {
        // The native pointer is cleared before the actor is released and the user data freed, so
        // no report can follow it to freed memory.
        r->actor->userData = nullptr;
        // Cooked meshes were handed back at creation; the runtime frees each with its last shape.
        gPhysxScene->releaseActor(*r->actor);
    }
    r->userData.reset();
    r->actor = nullptr;
    r->shapes.clear();
    r->handle = 0;
    gPhysxActorTable.MarkFreed(slot);
    r->awakeColour = D3DXVECTOR3(0.392f, 0.49f, 0.592f);
    PhysxActorVisualDestroyed(*r);
    // Must come before the chained reset below, which clears groundPlane; otherwise no new plane
    // could be created after this one.
    if (r->groundPlane) gPhysxGroundPlaneExists = false;
    r->groundPlaneSlot = r->groundPlane = r->box = r->sphere = r->capsule = r->convex = r->triangleMesh =
        r->multiShape = false;
    r->collisionMask = nullptr;
    r->trigger = r->triggerEnabled = r->triggerContact = false;
    r->boxSize = D3DXVECTOR3(1, 1, 1);
    r->sphereDiameter = r->capsuleDiameter = r->capsuleHeight = 1;
    r->lastPosition = r->previousPosition = D3DXVECTOR3(0, 0, 0);
    return true;
}

// A null orientation means no rotation and a null location means the origin, so creators may pass
// either as null.
NxMat34 PhysxPoseOf(const D3DXVECTOR3* location, const D3DXQUATERNION* orientation) {
    const NxQuat q = orientation ? NxQuat(orientation->x, orientation->y, orientation->z, orientation->w)
                                 : NxQuat(0, 0, 0, 1);
    return NxMat34(NxMat33(q), location ? ToNx(*location) : NxVec3(0, 0, 0));
}

int ke2::PhysxActorLiveCount() {
    return gPhysxActorTable.LiveCount();
}
