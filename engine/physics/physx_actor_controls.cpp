// Queries and controls of one actor: silent no-ops on a handle that is not live.
#include "ke2_maths.h"
#include "ke2_mesh.h"
#include "mesh/mesh_record.h"
#include "physics/physx_internal.h"

#include <cmath>
#include <cstring>

namespace {
// The entry points below reach their native actor through here, directly or by way of the flag and
// group helpers. The scene is tested before the lookup because the ray and force field code uses
// gPhysxScene unguarded. A non-null result also means that PhysxActorGet on the same handle yields
// a record, which is why callers dereference that second lookup without testing it.
NxActor* Live(PHYSXACTOR* handle) {
    if (!gPhysxScene) return nullptr;
    PhysxActorRecord* r = PhysxActorGet(handle);
    return r ? r->actor : nullptr;
}
// The comparison is exact, so a tiny vector such as (0, 0, 0.000001) still counts as non-zero. The
// pointer must not be null; callers test it first.
bool IsZero(const D3DXVECTOR3* v) {
    return v->x == 0 && v->y == 0 && v->z == 0;
}
// The number is cast unchanged, so callers' values follow the order of NxForceMode: 0 is NX_FORCE,
// 1 is NX_IMPULSE, 5 is NX_ACCELERATION. For a value such as 6 the result is false and mode stays
// unset, so it may be used only after a true result.
bool ForceMode(int type, NxForceMode& mode) {
    if (type < 0 || type > 5) return false;
    mode = static_cast<NxForceMode>(type);
    return true;
}
void BodyFlag(PHYSXACTOR* handle, NxBodyFlag flag, bool raise) {
    if (NxActor* a = Live(handle)) raise ? a->raiseBodyFlag(flag) : a->clearBodyFlag(flag);
}
void ActorFlag(PHYSXACTOR* handle, NxActorFlag flag, bool raise) {
    if (NxActor* a = Live(handle)) raise ? a->raiseActorFlag(flag) : a->clearActorFlag(flag);
}
// PhysX keeps the collision group on the shape and not on the actor, so each shape stored in the
// record has to be changed.
void GroupSet(PHYSXACTOR* handle, NxCollisionGroup group) {
    if (!Live(handle)) return;
    for (NxShape* s : PhysxActorGet(handle)->shapes)
        s->setGroup(group);
}

// The ray runs through the whole scene and the handle only filters the answer: with a wall at
// distance 2 and the actor at distance 5, the wall is the closest hit and the result is false. The
// handle must already have passed Live, since the record is used without a test.
bool Raycast(PHYSXACTOR* handle, const NxVec3& origin, const NxVec3& direction, float maxDistance,
             NxShapesType shapes, D3DXVECTOR3* hitPoint, D3DXVECTOR3* hitNormal, float& distance,
             bool smooth) {
    PhysxActorRecord* r = PhysxActorGet(handle);
    NxRaycastHit hit;
    // The hint bits tell PhysX which members of hit to fill. Each member read below needs its bit
    // here, and smooth picks the interpolated normal instead of the flat face normal.
    NxU32 hint = NX_RAYCAST_SHAPE | NX_RAYCAST_IMPACT | NX_RAYCAST_DISTANCE |
                 (smooth ? NX_RAYCAST_NORMAL : NX_RAYCAST_FACE_NORMAL);
    NxShape* shape = gPhysxScene->raycastClosestShape(NxRay(origin, direction), shapes, hit, 0xffffffffu,
                                                      maxDistance, hint);
    if (!shape) return false;
    // The struck shape is traced back to a table slot through its actor's user data. An actor that
    // carries none can't be matched and counts as a miss.
    auto* user = static_cast<PhysxActorUserData*>(shape->getActor().userData);
    if (!user || user->handle != r->handle) return false;
    // Outputs are written only once the hit is known to belong to the requested actor, so after a
    // false result the caller's variables keep their old values.
    distance = hit.distance;
    if (hitPoint) *hitPoint = FromNx(hit.worldImpact);
    if (hitNormal) *hitNormal = FromNx(hit.worldNormal);
    return true;
}

// Turns the local +Z axis by the orientation; a null orientation gives world +Z. The result is
// normalised because NxRay expects a direction of unit length, which a quaternion that has drifted
// may not give.
NxVec3 ForwardOf(const D3DXQUATERNION* orientation) {
    D3DXVECTOR3 forward(0, 0, 1), out(0, 0, 1);
    if (orientation) iVectorRotate(&out, &forward, orientation);
    NxVec3 d = ToNx(out);
    d.normalize();
    return d;
}
} // namespace

// Pose.
void iPhysxActorLocation(PHYSXACTOR* actor, D3DXVECTOR3* out) {
    if (NxActor* a = Live(actor); a && out) *out = FromNx(a->getGlobalPosition());
}
// Reads the record, not PhysX. The value advances only in PhysxActorVisualsUpdate: if three
// updates record x = 1, 2 and 3, this returns 2 after the third.
void iPhysxActorPreviousLocation(PHYSXACTOR* actor, D3DXVECTOR3* out) {
    if (Live(actor) && out) *out = PhysxActorGet(actor)->previousPosition;
}
void iPhysxActorLocationSet(PHYSXACTOR* actor, D3DXVECTOR3* location) {
    if (NxActor* a = Live(actor); a && location) a->setGlobalPosition(ToNx(*location));
}
// Unlike the Set form, which places the actor at once, this hands PhysX a target that a kinematic
// actor travels to during the next step, so it can push what it meets on the way.
void iPhysxActorLocationMove(PHYSXACTOR* actor, D3DXVECTOR3* location) {
    if (NxActor* a = Live(actor); a && location) a->moveGlobalPosition(ToNx(*location));
}
void iPhysxActorOrientation(PHYSXACTOR* actor, D3DXQUATERNION* out) {
    if (NxActor* a = Live(actor); a && out) {
        NxQuat q = a->getGlobalOrientationQuat();
        *out = D3DXQUATERNION(q.x, q.y, q.z, q.w);
    }
}
void iPhysxActorOrientationSet(PHYSXACTOR* actor, D3DXQUATERNION* q) {
    if (NxActor* a = Live(actor); a && q) a->setGlobalOrientationQuat(NxQuat(q->x, q->y, q->z, q->w));
}
void iPhysxActorOrientationMove(PHYSXACTOR* actor, D3DXQUATERNION* q) {
    if (NxActor* a = Live(actor); a && q) a->moveGlobalOrientationQuat(NxQuat(q->x, q->y, q->z, q->w));
}
// The angles go unchanged to iQuaternionFromEulerAngles, so their unit and axis order are the ones
// that function takes.
void iPhysxActorEulerOrientationSet(PHYSXACTOR* actor, float x, float y, float z) {
    if (!Live(actor)) return;
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, x, y, z);
    iPhysxActorOrientationSet(actor, &q);
}
void iPhysxActorEulerOrientationMove(PHYSXACTOR* actor, float x, float y, float z) {
    if (!Live(actor)) return;
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, x, y, z);
    iPhysxActorOrientationMove(actor, &q);
}

// Motion and mass.
void iPhysxActorLinearVelocitySet(PHYSXACTOR* actor, D3DXVECTOR3* v) {
    if (NxActor* a = Live(actor); a && v) a->setLinearVelocity(ToNx(*v));
}
void iPhysxActorLinearVelocity(PHYSXACTOR* actor, D3DXVECTOR3* out) {
    if (NxActor* a = Live(actor); a && out) *out = FromNx(a->getLinearVelocity());
}
void iPhysxActorAngularVelocitySet(PHYSXACTOR* actor, D3DXVECTOR3* v) {
    if (NxActor* a = Live(actor); a && v) a->setAngularVelocity(ToNx(*v));
}
void iPhysxActorAngularVelocity(PHYSXACTOR* actor, D3DXVECTOR3* out) {
    if (NxActor* a = Live(actor); a && out) *out = FromNx(a->getAngularVelocity());
}
// A zero vector is ignored here, so this call can't be used to stop an actor; the velocity setters
// do pass zero on.
void iPhysxActorLinearMomentumSet(PHYSXACTOR* actor, D3DXVECTOR3* p) {
    if (NxActor* a = Live(actor); a && p && !IsZero(p)) a->setLinearMomentum(ToNx(*p));
}
void iPhysxActorLinearMomentum(PHYSXACTOR* actor, D3DXVECTOR3* out) {
    if (NxActor* a = Live(actor); a && out) *out = FromNx(a->getLinearMomentum());
}
void iPhysxActorAngularMomentumSet(PHYSXACTOR* actor, D3DXVECTOR3* l) {
    if (NxActor* a = Live(actor); a && l) a->setAngularMomentum(ToNx(*l));
}
void iPhysxActorAngularMomentum(PHYSXACTOR* actor, D3DXVECTOR3* out) {
    if (NxActor* a = Live(actor); a && out) *out = FromNx(a->getAngularMomentum());
}
void iPhysxActorAngularVelocityMaximumSet(PHYSXACTOR* actor, float maximum) {
    if (NxActor* a = Live(actor)) a->setMaxAngularVelocity(maximum);
}
// Returns 0 for a dead handle, as the other numeric getters here do, so a caller can't tell that
// from a real value of zero.
float iPhysxActorAngularVelocityMaximum(PHYSXACTOR* actor) {
    NxActor* a = Live(actor);
    return a ? a->getMaxAngularVelocity() : 0.0f;
}
void iPhysxActorDampingSet(PHYSXACTOR* actor, float linear, float angular) {
    if (NxActor* a = Live(actor)) {
        a->setLinearDamping(linear);
        a->setAngularDamping(angular);
    }
}
// Takes one world unit as one metre and velocity as metres per second: a speed of 10 gives 10 *
// 3600 / 1000 = 36.
float iPhysxActorKPH(PHYSXACTOR* actor) {
    NxActor* a = Live(actor);
    return a ? a->getLinearVelocity().magnitude() * 3600.0f / 1000.0f : 0.0f;
}
// Scales the kilometre figure, so 100 km/h gives about 62.1, and a dead handle still gives 0.
float iPhysxActorMPH(PHYSXACTOR* actor) {
    return iPhysxActorKPH(actor) * 0.6213712f;
}
float iPhysxActorMass(PHYSXACTOR* actor) {
    NxActor* a = Live(actor);
    return a ? a->getMass() : 0.0f;
}
float iPhysxActorKeneticEnergy(PHYSXACTOR* actor) {
    NxActor* a = Live(actor);
    return a ? a->computeKineticEnergy() : 0.0f;
}
void iPhysxActorCentreOfMassLocalLocationSet(PHYSXACTOR* actor, D3DXVECTOR3* location) {
    if (NxActor* a = Live(actor); a && location) a->setCMassOffsetLocalPosition(ToNx(*location));
}
void iPhysxActorCentreOfMassLocalLocation(PHYSXACTOR* actor, D3DXVECTOR3* out) {
    if (NxActor* a = Live(actor); a && out) *out = FromNx(a->getCMassLocalPosition());
}
// The sign is tested before the cast, because -1 as an NxU32 would ask for more than four billion
// iterations.
void iPhysxActorSolverIterationCountSet(PHYSXACTOR* actor, int count) {
    if (NxActor* a = Live(actor); a && count > 0) a->setSolverIterationCount(static_cast<NxU32>(count));
}
int iPhysxActorSolverIterationCount(PHYSXACTOR* actor) {
    NxActor* a = Live(actor);
    return a ? static_cast<int>(a->getSolverIterationCount()) : 0;
}

// Forces.
void iPhysxActorAccelerationApply(PHYSXACTOR* actor, D3DXVECTOR3* force, int type) {
    NxForceMode mode;
    // ForceMode comes last in the chain, so mode is always set when the body runs. The final true
    // wakes a sleeping actor; a zero force is stopped before that and leaves it asleep.
    if (NxActor* a = Live(actor); a && force && !IsZero(force) && ForceMode(type, mode))
        a->addForce(ToNx(*force), mode, true);
}
void iPhysxActorAccelerationLocalOffsetApply(PHYSXACTOR* actor, D3DXVECTOR3* force, D3DXVECTOR3* local,
                                             int type) {
    NxForceMode mode;
    // The force is given in world axes but the point in the actor's own frame, so the point
    // follows the actor as it turns. A point away from the centre of mass also adds spin.
    if (NxActor* a = Live(actor); a && force && local && !IsZero(force) && ForceMode(type, mode))
        a->addForceAtLocalPos(ToNx(*force), ToNx(*local), mode, true);
}
void iPhysxActorTorqueApply(PHYSXACTOR* actor, D3DXVECTOR3* torque, int type) {
    NxForceMode mode;
    if (NxActor* a = Live(actor); a && torque && !IsZero(torque) && ForceMode(type, mode))
        a->addTorque(ToNx(*torque), mode, true);
}

// Flags, sleep and kind.
void iPhysxActorGlobalGravityDisable(PHYSXACTOR* actor) {
    BodyFlag(actor, NX_BF_DISABLE_GRAVITY, true);
}
void iPhysxActorGlobalGravityEnable(PHYSXACTOR* actor) {
    BodyFlag(actor, NX_BF_DISABLE_GRAVITY, false);
}
void iPhysxActorPutToSleep(PHYSXACTOR* actor) {
    if (NxActor* a = Live(actor)) a->putToSleep();
}
void iPhysxActorWakeUp(PHYSXACTOR* actor) {
    // The argument is the sleep counter in seconds, the time the actor stays awake even if it does
    // not move.
    if (NxActor* a = Live(actor)) a->wakeUp(0.4f);
}
// False covers both an awake actor and a dead handle, so it is no proof that the actor exists.
bool iPhysxActorIsSleeping(PHYSXACTOR* actor) {
    NxActor* a = Live(actor);
    return a && a->isSleeping();
}
bool iPhysxActorIsDynamic(PHYSXACTOR* actor) {
    NxActor* a = Live(actor);
    return a && a->isDynamic();
}
void iPhysxActorKinematicMake(PHYSXACTOR* actor) {
    BodyFlag(actor, NX_BF_KINEMATIC, true);
}
// Kinematic and dynamic are two states of one body flag, so this simply undoes
// iPhysxActorKinematicMake.
void iPhysxActorDynamicMake(PHYSXACTOR* actor) {
    BodyFlag(actor, NX_BF_KINEMATIC, false);
}
// Each call writes all three axes: (true, false, false) locks X and also releases Y and Z. To add
// one lock, pass the current state of the other two as well.
void iPhysxActorFreezeRotationEnable(PHYSXACTOR* actor, bool x, bool y, bool z) {
    BodyFlag(actor, NX_BF_FROZEN_ROT_X, x);
    BodyFlag(actor, NX_BF_FROZEN_ROT_Y, y);
    BodyFlag(actor, NX_BF_FROZEN_ROT_Z, z);
}
void iPhysxActorFreezePositionEnable(PHYSXACTOR* actor, bool x, bool y, bool z) {
    BodyFlag(actor, NX_BF_FROZEN_POS_X, x);
    BodyFlag(actor, NX_BF_FROZEN_POS_Y, y);
    BodyFlag(actor, NX_BF_FROZEN_POS_Z, z);
}
void iPhysxActorCollisionsWorldDisable(PHYSXACTOR* actor) {
    ActorFlag(actor, NX_AF_DISABLE_COLLISION, true);
}
void iPhysxActorCollisionsWorldEnable(PHYSXACTOR* actor) {
    ActorFlag(actor, NX_AF_DISABLE_COLLISION, false);
}
void iPhysxActorFluidParticleCollisionEnable(PHYSXACTOR* actor, bool enable) {
    ActorFlag(actor, NX_AF_FLUID_DISABLE_COLLISION, enable);
}
void iPhysxActorFluidDrainEnable(PHYSXACTOR* actor, bool enable) {
    if (!Live(actor)) return;
    for (NxShape* s : PhysxActorGet(actor)->shapes)
        s->setFlag(NX_SF_FLUID_DRAIN, enable);
}

// Groups, masks and materials.
void iPhysxActorCollisionMaskSet(PHYSXACTOR* actor, PHYSXCOLLISIONMASK* mask) {
    PhysxCollisionMaskRecord* m = PhysxCollisionMaskGet(mask);
    if (!Live(actor) || !m) return;
    PhysxActorRecord* r = PhysxActorGet(actor);
    // The record keeps the mask's handle while the shapes receive the mask bits themselves, so
    // both have to change together.
    r->collisionMask = mask;
    for (NxShape* s : r->shapes)
        s->setGroupsMask(m->mask);
}
void iPhysxActorMaterialSet(PHYSXACTOR* actor, PHYSXMATERIAL* material) {
    PhysxMaterialRecord* m = PhysxMaterialGet(material);
    if (!Live(actor) || !m) return;
    // Shapes refer to a material by its PhysX index, not by the engine handle, so the record is
    // looked up first.
    for (NxShape* s : PhysxActorGet(actor)->shapes)
        s->setMaterial(m->index);
}
void iPhysxActorMultiShapeMaterialSet(PHYSXACTOR* actor, int shape, PHYSXMATERIAL* material) {
    PhysxMaterialRecord* m = PhysxMaterialGet(material);
    if (!Live(actor) || !m) return;
    PhysxActorRecord* r = PhysxActorGet(actor);
    // The index follows the order in which PhysX listed the shapes when the actor was committed.
    // Casting the size to int keeps the comparison signed, so a negative index is caught.
    if (shape < 0 || shape >= static_cast<int>(r->shapes.size())) return;
    r->shapes[shape]->setMaterial(m->index);
}
void iPhysxActorGroupNonCollidableSet(PHYSXACTOR* actor) {
    GroupSet(actor, 0);
}
void iPhysxActorGroupNonPushableSet(PHYSXACTOR* actor) {
    GroupSet(actor, 1);
}
void iPhysxActorGroupPushableSet(PHYSXACTOR* actor) {
    GroupSet(actor, 2);
}

// Triggers.
void iPhysxActorTriggerEnable(PHYSXACTOR* actor, bool on) {
    if (!Live(actor)) return;
    PhysxActorRecord* r = PhysxActorGet(actor);
    // The ground plane can't become a trigger; the call leaves its flags and shapes as they are.
    if (r->groundPlane) return;
    r->triggerEnabled = on;
    for (NxShape* s : r->shapes)
        s->setFlag(NX_TRIGGER_ENABLE, on);
    // The state is held twice: cTriggerReport::onTrigger tests the user data flag, while the
    // queries below test the record. If the two disagreed, reports and answers would no longer
    // match.
    if (on)
        r->userData->flags |= kPhysxUserTrigger;
    else
        r->userData->flags &= ~kPhysxUserTrigger;
    r->trigger = on;
}
// triggerContact is rebuilt by PhysxActorVisualsUpdate, so the answer is as old as the last update
// and counts dynamic actors only.
bool iPhysxActorTiggerContact(PHYSXACTOR* actor) {
    if (!Live(actor)) return false;
    PhysxActorRecord* r = PhysxActorGet(actor);
    return r->trigger && r->triggerContact;
}
bool iPhysxActorInsideTrigger(PHYSXACTOR* trigger, PHYSXACTOR* other) {
    if (!Live(trigger) || !Live(other)) return false;
    PhysxActorRecord* t = PhysxActorGet(trigger);
    PhysxActorRecord* o = PhysxActorGet(other);
    // An actor can still carry the id of a trigger that was switched off, because onTrigger then
    // drops its leave report. Testing the trigger's own state first keeps such a leftover mark
    // from counting. Another trigger never counts as being inside.
    if (!t->trigger || !t->triggerContact || o->trigger) return false;
    // insideTrigger has room for one trigger, so for an actor in two overlapping triggers it names
    // the one reported last.
    return o->userData->insideTrigger == t->handle && (o->userData->flags & kPhysxUserInsideTrigger);
}

// Shapes and file.
int iPhysxActorShapeCount(PHYSXACTOR* actor) {
    return Live(actor) ? static_cast<int>(PhysxActorGet(actor)->shapes.size()) : 0;
}
// The codes are the engine's own numbering and callers rely on the values. Zero stands for a dead
// handle, an index out of range and any shape kind not listed.
int iPhysxActorShapeType(PHYSXACTOR* actor, int shape) {
    if (!Live(actor)) return 0;
    PhysxActorRecord* r = PhysxActorGet(actor);
    if (shape < 0 || shape >= static_cast<int>(r->shapes.size())) return 0;
    NxShape* s = r->shapes[shape];
    if (s->isBox()) return 1;
    if (s->isSphere()) return 2;
    if (s->isCapsule()) return 3;
    if (s->isConvexMesh()) return 4;
    if (s->isTriangleMesh()) return 5;
    if (s->isPlane()) return 6;
    if (s->isWheel()) return 7;
    return 0;
}
void iPhysxActorShapeLocation(PHYSXACTOR* actor, int shape, D3DXVECTOR3* out) {
    if (!Live(actor) || !out) return;
    PhysxActorRecord* r = PhysxActorGet(actor);
    if (shape < 0 || shape >= static_cast<int>(r->shapes.size())) return;
    *out = FromNx(r->shapes[shape]->getGlobalPosition());
}
// The buffer must hold 260 bytes. strncpy pads with zeros, so even a short path writes the full
// length, and the last byte is set by hand because a path of 259 or more characters is copied
// without a terminator. A dead handle gives the text NULL; a null handle leaves the buffer
// untouched.
void iPhysxActorFilePath(PHYSXACTOR* actor, char* buffer) {
    if (!actor || !buffer) return;
    const char* path = Live(actor) ? PhysxActorGet(actor)->filePath.c_str() : "NULL";
    std::strncpy(buffer, path, 259);
    buffer[259] = 0;
}

// Ray casts.
bool iPhysxActorRaycastClosestShape(PHYSXACTOR* actor, D3DXVECTOR3* origin, D3DXQUATERNION* orientation,
                                    float maxDistance, D3DXVECTOR3* hitPoint, D3DXVECTOR3* hitNormal,
                                    float& distance, bool smoothNormal) {
    if (!Live(actor) || !origin) return false;
    return Raycast(actor, ToNx(*origin), ForwardOf(orientation), maxDistance, NX_ALL_SHAPES, hitPoint,
                   hitNormal, distance, smoothNormal);
}
bool iPhysxActorRaycastClosestStaticShape(PHYSXACTOR* actor, D3DXVECTOR3* origin, D3DXQUATERNION* orientation,
                                          float maxDistance, D3DXVECTOR3* hitPoint, D3DXVECTOR3* hitNormal,
                                          float& distance, bool smoothNormal) {
    NxActor* a = Live(actor);
    // A dynamic actor is turned away at once, since a ray limited to static shapes could never hit
    // it.
    if (!a || a->isDynamic() || !origin) return false;
    return Raycast(actor, ToNx(*origin), ForwardOf(orientation), maxDistance, NX_STATIC_SHAPES, hitPoint,
                   hitNormal, distance, smoothNormal);
}
bool iPhysxActorRaycastClosestStaticShape_Alt(PHYSXACTOR* actor, D3DXVECTOR3* origin, D3DXVECTOR3* direction,
                                              float maxDistance, D3DXVECTOR3* hitPoint,
                                              D3DXVECTOR3* hitNormal, float& distance, bool smoothNormal) {
    NxActor* a = Live(actor);
    if (!a || a->isDynamic() || !origin || !direction) return false;
    NxVec3 d = ToNx(*direction);
    // NxVec3::normalize returns the former length, so 0 means there was no direction to cast
    // along. Otherwise the caller's vector is overwritten with the unit one: (0, 0, 5) comes back
    // as (0, 0, 1), even when the ray misses.
    if (d.normalize() == 0) return false;
    *direction = FromNx(d);
    return Raycast(actor, ToNx(*origin), d, maxDistance, NX_STATIC_SHAPES, hitPoint, hitNormal, distance,
                   smoothNormal);
}
bool iPhysxActorRaycastClosestDynamicShape(PHYSXACTOR* actor, D3DXVECTOR3* origin,
                                           D3DXQUATERNION* orientation, float maxDistance,
                                           D3DXVECTOR3* hitPoint, D3DXVECTOR3* hitNormal, float& distance,
                                           bool smoothNormal) {
    NxActor* a = Live(actor);
    // The mirror of the static case: the actor must be dynamic, because only dynamic shapes are
    // tested.
    if (!a || !a->isDynamic() || !origin) return false;
    return Raycast(actor, ToNx(*origin), ForwardOf(orientation), maxDistance, NX_DYNAMIC_SHAPES, hitPoint,
                   hitNormal, distance, smoothNormal);
}

// Force field.
void iPhysxActorForceFieldVortexAdd(PHYSXACTOR* actor, PHYSXCOLLISIONMASK* mask, D3DXVECTOR3* excludeSize,
                                    float strength, float lift, int coordinates) {
    NxActor* a = Live(actor);
    if (!a || !excludeSize) return;
    PhysxActorRecord* r = PhysxActorGet(actor);
    // An actor holds one field at a time, and a second call changes nothing until the first is
    // removed. The refused kinds are those for which no matching include shape is built below.
    if (r->forceFieldPresent || r->convex || r->triangleMesh || r->multiShape || r->groundPlane) return;

    NxForceFieldLinearKernelDesc kernelDesc;
    // Strength and lift feed the kernel directly: strength 20 and lift 5 give a constant of (-20,
    // 5, 0) and a target velocity of (0, 0, 20). What these axes mean in space depends on the
    // coordinate system chosen below.
    kernelDesc.constant = NxVec3(-strength, lift, 0);
    kernelDesc.positionTarget = NxVec3(3, 0, 0);
    kernelDesc.positionMultiplier = NxMat33(NxVec3(10, -5, 0), NxVec3(0, 0, 0), NxVec3(0, 0, 0));
    kernelDesc.velocityMultiplier = NxMat33();
    kernelDesc.velocityTarget = NxVec3(0, 0, strength);
    kernelDesc.noise = NxVec3(1.3f, 1.3f, 1.3f);
    r->forceFieldKernel = gPhysxScene->createForceFieldLinearKernel(kernelDesc);
    if (!r->forceFieldKernel) return;

    NxForceFieldDesc fieldDesc;
    // Tying the field to the actor makes it move along with it.
    fieldDesc.actor = a;
    fieldDesc.flags = 0;
    fieldDesc.kernel = r->forceFieldKernel;
    switch (coordinates) {
    case 0:
        fieldDesc.coordinates = NX_FFC_CYLINDRICAL;
        break;
    case 2:
        fieldDesc.coordinates = NX_FFC_SPHERICAL;
        break;
    case 3:
        fieldDesc.coordinates = NX_FFC_TOROIDAL;
        break;
    // Value 1 and any unknown number end up as Cartesian.
    default:
        fieldDesc.coordinates = NX_FFC_CARTESIAN;
        break;
    }
    r->forceField = gPhysxScene->createForceField(fieldDesc);
    // The kernel was created first, so it has to be handed back when the field fails. Clearing the
    // pointer leaves the record as it was before the call, and a later attempt can start afresh.
    if (!r->forceField) {
        gPhysxScene->releaseForceFieldLinearKernel(*r->forceFieldKernel);
        r->forceFieldKernel = nullptr;
        return;
    }
    // The include group limits where the field acts. Its shape copies the actor's first shape,
    // using the sizes stored in the record at creation.
    NxShape* first = r->shapes.empty() ? nullptr : r->shapes[0];
    if (first && first->isBox()) {
        NxBoxForceFieldShapeDesc box;
        // PhysX takes half extents while the record holds full sizes: a 2 x 4 x 6 box becomes (1,
        // 2, 3).
        box.dimensions = NxVec3(r->boxSize.x * 0.5f, r->boxSize.y * 0.5f, r->boxSize.z * 0.5f);
        r->forceField->getIncludeShapeGroup().createShape(box);
    } else if (first && first->isSphere()) {
        NxSphereForceFieldShapeDesc sphere;
        sphere.radius = r->sphereDiameter * 0.5f;
        r->forceField->getIncludeShapeGroup().createShape(sphere);
    } else if (first && first->isCapsule()) {
        NxCapsuleForceFieldShapeDesc capsule;
        capsule.radius = r->capsuleDiameter * 0.5f;
        capsule.height = r->capsuleHeight;
        r->forceField->getIncludeShapeGroup().createShape(capsule);
    }
    // A mask that is not live reads as the all-zero mask.
    PhysxCollisionMaskRecord* m = PhysxCollisionMaskGet(mask);
    r->forceField->setGroupsMask(m ? m->mask : NxGroupsMask());

    NxBoxForceFieldShapeDesc exclude;
    exclude.dimensions = NxVec3(excludeSize->x * 0.5f, excludeSize->y * 0.5f, excludeSize->z * 0.5f);
    NxForceFieldShapeGroupDesc groupDesc;
    groupDesc.flags = NX_FFSG_EXCLUDE_GROUP;
    // The descriptor keeps only the address of exclude, so that local has to stay in scope until
    // the group has been created.
    groupDesc.shapes.pushBack(&exclude);
    r->forceFieldShapeGroup = gPhysxScene->createForceFieldShapeGroup(groupDesc);
    if (r->forceFieldShapeGroup) r->forceField->addShapeGroup(*r->forceFieldShapeGroup);
    // Set even if the exclude group could not be made, because the field and kernel exist by now
    // and iPhysxActorForceFieldVortexRemove releases nothing without this flag.
    r->forceFieldPresent = true;
}

void iPhysxActorForceFieldVortexRemove(PHYSXACTOR* actor) {
    if (!Live(actor)) return;
    PhysxActorRecord* r = PhysxActorGet(actor);
    if (!r->forceFieldPresent) return;
    // The field goes first because it refers to the group and the kernel. The pointers and the
    // flag are then cleared so that a new field can be added.
    if (r->forceField) gPhysxScene->releaseForceField(*r->forceField);
    if (r->forceFieldShapeGroup) gPhysxScene->releaseForceFieldShapeGroup(*r->forceFieldShapeGroup);
    if (r->forceFieldKernel) gPhysxScene->releaseForceFieldLinearKernel(*r->forceFieldKernel);
    r->forceField = nullptr;
    r->forceFieldShapeGroup = nullptr;
    r->forceFieldKernel = nullptr;
    r->forceFieldPresent = false;
}

// Mesh attachment.
void iPhysxActorMeshAttach(PHYSXACTOR* actor, MD5MESH* mesh, bool subParts) {
    // Copies the pose once and forms no lasting link, so it has to be called again whenever the
    // actor has moved.
    NxActor* a = Live(actor);
    if (!a || !MeshGet(mesh)) return;
    D3DXVECTOR3 at = FromNx(a->getGlobalPosition());
    NxQuat q = a->getGlobalOrientationQuat();
    D3DXQUATERNION orientation(q.x, q.y, q.z, q.w);
    iMeshLocationSet(mesh, &at, subParts);
    iMeshOrientationSet(mesh, &orientation, subParts);
}

// Works like iPhysxActorMeshAttach but places one numbered imposter of the mesh; the number is
// passed on unchecked.
void iPhysxActorMeshImposterAttach(PHYSXACTOR* actor, MD5MESH* mesh, int imposter, bool subParts) {
    NxActor* a = Live(actor);
    if (!a || !MeshGet(mesh)) return;
    D3DXVECTOR3 at = FromNx(a->getGlobalPosition());
    NxQuat q = a->getGlobalOrientationQuat();
    D3DXQUATERNION orientation(q.x, q.y, q.z, q.w);
    iMeshImposterLocationSet(mesh, imposter, &at, subParts);
    iMeshImposterOrientationSet(mesh, imposter, &orientation, subParts);
}
