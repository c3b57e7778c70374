// Ordinary joints: nine kinds behind one handle, each kind with its own setters.
#include "physics/physx_joints.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "physics/physx_internal.h"
#include "physics/services.h"

#include <cmath>
#include <string>

namespace {
// Creates, edits and releases joints through one table. The creates fill a descriptor and store
// the result with Commit; the setters find the joint again through JointOf or Edit and do nothing
// on a handle of another kind. A Kind indexes kNxType, kTypeName and both arrays of
// PhysxJointRecord, so a new one needs its entry at the same place in each table, before
// kKindCount.
enum Kind {
    kRevolute,
    kFixed,
    kSpherical,
    kPrismatic,
    kCylindrical,
    kPointOnLine,
    kPointInPlane,
    kPulley,
    kDistance,
    kKindCount
};
// JointOf asks the SDK joint for this type before it casts, so a wrong entry would make every
// setter of that kind do nothing.
constexpr NxJointType kNxType[kKindCount] = {
    NX_JOINT_REVOLUTE,       NX_JOINT_FIXED,       NX_JOINT_SPHERICAL,
    NX_JOINT_PRISMATIC,      NX_JOINT_CYLINDRICAL, NX_JOINT_POINT_ON_LINE,
    NX_JOINT_POINT_IN_PLANE, NX_JOINT_PULLEY,      NX_JOINT_DISTANCE};
// A missing entry would be a null pointer, which Refuse cannot append to its text.
constexpr const char* kTypeName[kKindCount] = {"Revolute(hinge)", "Fixed",       "Spherical",
                                               "Prismatic",       "Cylindrical", "Point On Line",
                                               "Point In Plane",  "Pulley",      "Distance"};

// A record holds one joint, in the place of its kind; the other places stay null. FirstJoint and
// iPhysxJointBreakableSet rely on this.
struct PhysxJointRecord : ke2::TableSlot {
    NxJoint* joint[kKindCount] = {};
    uint8_t kind[kKindCount] = {};
};
// No message is given here because ChooseSlot reports a full table itself and names the kind.
ke2::ObjectTable<PhysxJointRecord> gPhysxJointTable(nullptr);

// The scene's one break callback: a broken joint stays, broken, until its owner destroys it.
struct JointNotify : NxUserNotify {
    // Returning true would let the SDK release the joint while the record still points at it.
    bool onJointBreak(NxReal, NxJoint&) override { return false; }
    void onWake(NxActor**, NxU32) override {}
    void onSleep(NxActor**, NxU32) override {}
};
// The scene keeps the address of this object, so it has static lifetime, and the table release
// unhooks it again.
JointNotify gJointNotify;

// The details are appended as given, so a caller that wants a "Details:" label has to include it.
void Refuse(Kind k, const char* details) {
    std::string text = std::string("Physx Joint Not Created.\nType: ") + kTypeName[k] + "\n" + details;
    ke2::ShowEngineMessage(text.c_str());
}

NxActor* ActorOf(PHYSXACTOR* handle) {
    PhysxActorRecord* r = PhysxActorGet(handle);
    return r ? r->actor : nullptr;
}

// The slot a create takes, or 0 after the kind's full-table message.
int ChooseSlot(Kind k) {
    // A table that was never allocated is reported in the same way as a full one.
    int slot = gPhysxJointTable.Allocated() ? gPhysxJointTable.ReserveSlot() : 0;
    if (!slot) Refuse(k, "Details: Too many created.");
    return slot;
}

PHYSXJOINT* Commit(int slot, Kind k, NxJoint* joint) {
    // A descriptor the layer refuses leaves no record behind, so no operation meets a missing joint.
    if (!joint) return nullptr;
    // The slot is written and committed only once a joint exists.
    PhysxJointRecord& r = gPhysxJointTable.Slot(slot);
    r.joint[k] = joint;
    r.kind[k] = 1;
    gPhysxJointTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXJOINT>(slot);
}

// Revolute to point-in-plane: anchor and axis in world space.
template <class Desc>
PHYSXJOINT* CreateAxisJoint(Kind k, PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                            D3DXVECTOR3* axis, bool collide) {
    // Only the second actor is required. A first actor that is null or no longer live goes into
    // the descriptor as null, which joins the second actor to the world.
    NxActor* a2 = ActorOf(actor2);
    if (!a2) {
        Refuse(k, "(param2)physx actors is not valid.");
        return nullptr;
    }
    // A full table has already been reported by ChooseSlot, while a missing scene returns null
    // silently.
    int slot = ChooseSlot(k);
    if (!slot || !gPhysxScene) return nullptr;
    Desc desc;
    // Both actors must be in the descriptor before the global anchor and axis are set, because
    // those calls convert world space into each actor's own frame.
    desc.actor[0] = ActorOf(actor1);
    desc.actor[1] = a2;
    desc.setGlobalAnchor(anchor ? ToNx(*anchor) : NxVec3());
    // Without an axis the joint uses the world's z axis.
    desc.setGlobalAxis(axis ? ToNx(*axis) : NxVec3(0, 0, 1));
    if (collide) desc.jointFlags |= NX_JF_COLLISION_ENABLED;
    return Commit(slot, k, gPhysxScene->createJoint(desc));
}

// Null for a dead handle and for a joint of another kind, so callers need only one test.
template <class Joint> Joint* JointOf(PHYSXJOINT* handle, Kind k) {
    PhysxJointRecord* r = gPhysxJointTable.Get(handle);
    if (!r || !r->kind[k] || !r->joint[k]) return nullptr;
    return static_cast<Joint*>(r->joint[k]->is(kNxType[k]));
}

// Reads the live joint's descriptor, lets f change it and writes it back.
template <class Joint, class Desc, class F> void Edit(PHYSXJOINT* handle, Kind k, F f) {
    Joint* j = JointOf<Joint>(handle, k);
    if (!j) return;
    Desc desc;
    // The current values are loaded first so that whatever f leaves alone survives the write back:
    // setting a limit, for example, keeps the joint's motor.
    j->saveToDesc(desc);
    f(desc);
    j->loadFromDesc(desc);
}

// Other bits are kept: with flags 5 and bit 4, off gives 1 and on gives 5.
void SetFlag(NxU32& flags, NxU32 bit, bool on) {
    flags = on ? (flags | bit) : (flags & ~bit);
}

// Null for an empty record, which the table release meets in slots that hold no joint.
NxJoint* FirstJoint(PhysxJointRecord& r) {
    for (NxJoint* j : r.joint)
        if (j) return j;
    return nullptr;
}
} // namespace

// Keeps the joint between a and b, measured along its axis from the anchor, so a should be below
// b. With the anchor at the origin, axis (1, 0, 0), a = -2 and b = 3, one plane stands at x = 3
// facing back and the other at x = -2 facing forward.
void PhysxJointAxisLimitPlanes(NxJoint& j, float a, float b) {
    NxVec3 anchor = j.getGlobalAnchor(), axis = j.getGlobalAxis();
    // The limit point comes first because the planes are fixed to the actor that does not carry
    // it. True puts it on the second actor.
    j.setLimitPoint(anchor, true);
    j.addLimitPlane(-axis, anchor + axis * b, 0);
    j.addLimitPlane(axis, anchor + axis * a, 0);
}

// The bounds run along the world's x and z axes, not the joint's own: a to b in x and c to d in z,
// as offsets from the anchor. With a = -1 and b = 1 the planes stand one unit either side of it,
// facing inwards. Nothing limits y.
void PhysxJointBoxLimitPlanes(NxJoint& j, float a, float b, float c, float d) {
    NxVec3 anchor = j.getGlobalAnchor();
    j.setLimitPoint(anchor, true);
    j.addLimitPlane(NxVec3(1, 0, 0), anchor + NxVec3(a, 0, 0), 0);
    j.addLimitPlane(NxVec3(-1, 0, 0), anchor + NxVec3(b, 0, 0), 0);
    j.addLimitPlane(NxVec3(0, 0, 1), anchor + NxVec3(0, 0, c), 0);
    j.addLimitPlane(NxVec3(0, 0, -1), anchor + NxVec3(0, 0, d), 0);
}

// The break callback is installed only if the scene already exists, so the scene has to be made
// first.
void PhysxJointTableAllocate() {
    gPhysxJointTable.Allocate(gObjectLimits.PhysxJoint);
    if (gPhysxScene) gPhysxScene->setUserNotify(&gJointNotify);
}

void PhysxJointTableRelease() {
    if (gPhysxJointTable.Allocated())
        for (int i = 0; i < gPhysxJointTable.HighWater(); ++i) {
            PhysxJointRecord& r = gPhysxJointTable.Slot(i);
            // Joints are released through the scene, so this must run before the scene goes.
            if (NxJoint* j = FirstJoint(r); j && gPhysxScene) gPhysxScene->releaseJoint(*j);
            r = PhysxJointRecord();
        }
    // Only this module's own callback is taken off; one installed by other code since then stays.
    if (gPhysxScene && gPhysxScene->getUserNotify() == &gJointNotify) gPhysxScene->setUserNotify(nullptr);
    gPhysxJointTable.Release();
}

// The descriptor type and the Kind must name the same sort of joint, because the setters later
// look the joint up by that Kind and its SDK type.
PHYSXJOINT* iPhysxJointRevoluteCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                      D3DXVECTOR3* axis, bool collide) {
    return CreateAxisJoint<NxRevoluteJointDesc>(kRevolute, actor1, actor2, anchor, axis, collide);
}
// There is no collide choice for a fixed joint: false leaves contact between the two joined actors
// off.
PHYSXJOINT* iPhysxJointFixedCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                   D3DXVECTOR3* axis) {
    return CreateAxisJoint<NxFixedJointDesc>(kFixed, actor1, actor2, anchor, axis, false);
}
PHYSXJOINT* iPhysxJointSphericalCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                       D3DXVECTOR3* axis, bool collide) {
    return CreateAxisJoint<NxSphericalJointDesc>(kSpherical, actor1, actor2, anchor, axis, collide);
}
PHYSXJOINT* iPhysxJointPrismaticCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                       D3DXVECTOR3* axis, bool collide) {
    return CreateAxisJoint<NxPrismaticJointDesc>(kPrismatic, actor1, actor2, anchor, axis, collide);
}
PHYSXJOINT* iPhysxJointCylindicalCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                        D3DXVECTOR3* axis, bool collide) {
    return CreateAxisJoint<NxCylindricalJointDesc>(kCylindrical, actor1, actor2, anchor, axis, collide);
}
PHYSXJOINT* iPhysxJointPointOnLineCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                         D3DXVECTOR3* axis, bool collide) {
    return CreateAxisJoint<NxPointOnLineJointDesc>(kPointOnLine, actor1, actor2, anchor, axis, collide);
}
PHYSXJOINT* iPhysxJointPointInPlaneCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                          D3DXVECTOR3* axis, bool collide) {
    return CreateAxisJoint<NxPointInPlaneJointDesc>(kPointInPlane, actor1, actor2, anchor, axis, collide);
}

// The pulley points are in world space, while the two anchors are in the space of their own
// actors. As with the axis joints, only the second actor has to be live.
PHYSXJOINT* iPhysxJointPulleyCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* pulley1,
                                    D3DXVECTOR3* pulley2, D3DXVECTOR3* localAnchor1,
                                    D3DXVECTOR3* localAnchor2, D3DXVECTOR3* axis, bool collide) {
    NxActor* a2 = ActorOf(actor2);
    if (!a2) {
        Refuse(kPulley, "(param2)physx actors is not valid.");
        return nullptr;
    }
    int slot = ChooseSlot(kPulley);
    if (!slot || !gPhysxScene) return nullptr;
    NxPulleyJointDesc desc;
    desc.actor[0] = ActorOf(actor1);
    desc.actor[1] = a2;
    // An absent anchor or pulley point leaves the descriptor's default in place.
    if (localAnchor1) desc.localAnchor[0] = ToNx(*localAnchor1);
    if (localAnchor2) desc.localAnchor[1] = ToNx(*localAnchor2);
    if (pulley1) desc.pulley[0] = ToNx(*pulley1);
    if (pulley2) desc.pulley[1] = ToNx(*pulley2);
    desc.setGlobalAxis(axis ? ToNx(*axis) : NxVec3(0, 0, 1));
    if (collide) desc.jointFlags |= NX_JF_COLLISION_ENABLED;
    return Commit(slot, kPulley, gPhysxScene->createJoint(desc));
}

PHYSXJOINT* iPhysxJointDistanceCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* localAnchor1,
                                      D3DXVECTOR3* localAnchor2, float minFactor, float maxFactor,
                                      D3DXVECTOR3* axis, bool collide) {
    NxActor* a1 = ActorOf(actor1);
    NxActor* a2 = ActorOf(actor2);
    // Both actors are needed here, unlike in the other creates, because the length is measured
    // between their poses.
    if (!a1 || !a2) {
        Refuse(kDistance, "Details: one or more physx actors are not valid.");
        return nullptr;
    }
    int slot = ChooseSlot(kDistance);
    if (!slot || !gPhysxScene) return nullptr;
    NxDistanceJointDesc desc;
    desc.actor[0] = a1;
    desc.actor[1] = a2;
    if (localAnchor1) desc.localAnchor[0] = ToNx(*localAnchor1);
    if (localAnchor2) desc.localAnchor[1] = ToNx(*localAnchor2);
    desc.setGlobalAxis(axis ? ToNx(*axis) : NxVec3(0, 0, 1));
    // The anchors are taken to world space with the poses of this moment, so the actors should
    // already stand where the length is to be measured.
    NxVec3 p1 = a1->getGlobalPose() * desc.localAnchor[0];
    NxVec3 p2 = a2->getGlobalPose() * desc.localAnchor[1];
    float length = (p2 - p1).magnitude();
    // The factors scale the current length: anchors 4 apart with factors 0.5 and 1.5 may move
    // between 2 and 6 apart. Factors of 1 and 1 hold the present distance.
    desc.maxDistance = length * maxFactor;
    desc.minDistance = length * minFactor;
    desc.flags = NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_MIN_DISTANCE_ENABLED;
    if (collide) desc.jointFlags |= NX_JF_COLLISION_ENABLED;
    return Commit(slot, kDistance, gPhysxScene->createJoint(desc));
}

void iPhysxJointRevoluteProjectionModeSet(PHYSXJOINT* joint, int mode, float distance, float angle) {
    Edit<NxRevoluteJoint, NxRevoluteJointDesc>(joint, kRevolute, [&](NxRevoluteJointDesc& d) {
        PhysxJointProjectionSet(d, mode, distance, angle, true);
    });
}

// The angles are in degrees, so 90 is stored as about 1.571 radians. Both ends share the
// restitution and hardness, and the limit takes effect at once, with no separate enable call.
void iPhysxJointRevoluteLimitSet(PHYSXJOINT* joint, float low, float high, float restitution,
                                 float hardness) {
    Edit<NxRevoluteJoint, NxRevoluteJointDesc>(joint, kRevolute, [&](NxRevoluteJointDesc& d) {
        d.limit.low = {low * kPhysxDegToRad, restitution, hardness};
        d.limit.high = {high * kPhysxDegToRad, restitution, hardness};
        d.flags |= NX_RJF_LIMIT_ENABLED;
    });
}

// Stores the spring switched off, even if one was enabled before, so
// iPhysxJointRevoluteSpringEnable has to follow. The target angle is in degrees.
void iPhysxJointRevoluteSpringCreate(PHYSXJOINT* joint, float spring, float damper, float target) {
    Edit<NxRevoluteJoint, NxRevoluteJointDesc>(joint, kRevolute, [&](NxRevoluteJointDesc& d) {
        d.spring = NxSpringDesc(spring, damper, target * kPhysxDegToRad);
        d.flags &= ~NX_RJF_SPRING_ENABLED;
    });
}

void iPhysxJointRevoluteSpringEnable(PHYSXJOINT* joint, bool enable) {
    Edit<NxRevoluteJoint, NxRevoluteJointDesc>(
        joint, kRevolute, [&](NxRevoluteJointDesc& d) { SetFlag(d.flags, NX_RJF_SPRING_ENABLED, enable); });
}

// Leaves the motor off until iPhysxJointRevoluteMotorEnable is called. The velocity is passed on
// unconverted, unlike the angles of the limit and the spring.
void iPhysxJointRevoluteMotorCreate(PHYSXJOINT* joint, float velocity, float maxForce, bool freeSpin) {
    Edit<NxRevoluteJoint, NxRevoluteJointDesc>(joint, kRevolute, [&](NxRevoluteJointDesc& d) {
        d.motor = NxMotorDesc(velocity, maxForce, freeSpin);
        d.flags &= ~NX_RJF_MOTOR_ENABLED;
    });
}

void iPhysxJointRevoluteMotorEnable(PHYSXJOINT* joint, bool enable) {
    Edit<NxRevoluteJoint, NxRevoluteJointDesc>(
        joint, kRevolute, [&](NxRevoluteJointDesc& d) { SetFlag(d.flags, NX_RJF_MOTOR_ENABLED, enable); });
}

// Passes 0 and false where the revolute version passes its angle and true, as only a distance is
// offered here.
void iPhysxJointSphericalProjectionModeSet(PHYSXJOINT* joint, int mode, float distance) {
    Edit<NxSphericalJoint, NxSphericalJointDesc>(joint, kSpherical, [&](NxSphericalJointDesc& d) {
        PhysxJointProjectionSet(d, mode, distance, 0.0f, false);
    });
}

// All three angles are in degrees. Swing is a single angle while twist has a low and a high end;
// both limits are enabled together.
void iPhysxJointSphericalSwingTwistLimitSet(PHYSXJOINT* joint, float swing, float twistLow, float twistHigh,
                                            float restitution, float hardness) {
    Edit<NxSphericalJoint, NxSphericalJointDesc>(joint, kSpherical, [&](NxSphericalJointDesc& d) {
        d.swingLimit = {swing * kPhysxDegToRad, restitution, hardness};
        d.twistLimit.low = {twistLow * kPhysxDegToRad, restitution, hardness};
        d.twistLimit.high = {twistHigh * kPhysxDegToRad, restitution, hardness};
        d.flags |= NX_SJF_TWIST_LIMIT_ENABLED | NX_SJF_SWING_LIMIT_ENABLED;
    });
}

// Here a and b are distances along the axis, not angles. Anchor and axis are read from the joint
// at the time of the call.
void iPhysxJointPrismaticLimitSet(PHYSXJOINT* joint, float a, float b) {
    if (NxJoint* j = JointOf<NxPrismaticJoint>(joint, kPrismatic)) PhysxJointAxisLimitPlanes(*j, a, b);
}
void iPhysxJointCylindricalLimitSet(PHYSXJOINT* joint, float a, float b) {
    if (NxJoint* j = JointOf<NxCylindricalJoint>(joint, kCylindrical)) PhysxJointAxisLimitPlanes(*j, a, b);
}
void iPhysxJointPointOnLineLimitSet(PHYSXJOINT* joint, float a, float b) {
    if (NxJoint* j = JointOf<NxPointOnLineJoint>(joint, kPointOnLine)) PhysxJointAxisLimitPlanes(*j, a, b);
}

void iPhysxJointPointInPlaneLimitSet(PHYSXJOINT* joint, float a, float b, float c, float d) {
    if (NxJoint* j = JointOf<NxPointInPlaneJoint>(joint, kPointInPlane))
        PhysxJointBoxLimitPlanes(*j, a, b, c, d);
}

// The flags are replaced, not added to, so an enabled motor goes off here; call
// iPhysxJointPulleyMotorEnable after this.
void iPhysxJointPulleyLimitSet(PHYSXJOINT* joint, float distance, float ratio, float stiffness) {
    Edit<NxPulleyJoint, NxPulleyJointDesc>(joint, kPulley, [&](NxPulleyJointDesc& d) {
        d.distance = distance;
        d.ratio = ratio;
        d.stiffness = stiffness;
        d.flags = NX_PJF_IS_RIGID;
    });
}

// Replaces the motor's values and leaves it off until the enable call; the rigid flag is kept.
void iPhysxJointPulleyMotorCreate(PHYSXJOINT* joint, float velocity, float maxForce, bool freeSpin) {
    Edit<NxPulleyJoint, NxPulleyJointDesc>(joint, kPulley, [&](NxPulleyJointDesc& d) {
        d.motor = NxMotorDesc(velocity, maxForce, freeSpin);
        d.flags &= ~NX_PJF_MOTOR_ENABLED;
    });
}

void iPhysxJointPulleyMotorEnable(PHYSXJOINT* joint, bool enable) {
    Edit<NxPulleyJoint, NxPulleyJointDesc>(
        joint, kPulley, [&](NxPulleyJointDesc& d) { SetFlag(d.flags, NX_PJF_MOTOR_ENABLED, enable); });
}

// The spring's target is fixed at 0, and it stays off until iPhysxJointDistanceSpringEnable is
// called.
void iPhysxJointDistanceSpringCreate(PHYSXJOINT* joint, float spring, float damper) {
    Edit<NxDistanceJoint, NxDistanceJointDesc>(joint, kDistance, [&](NxDistanceJointDesc& d) {
        d.spring = NxSpringDesc(spring, damper, 0);
        d.flags &= ~NX_DJF_SPRING_ENABLED;
    });
}

void iPhysxJointDistanceSpringEnable(PHYSXJOINT* joint, bool enable) {
    Edit<NxDistanceJoint, NxDistanceJointDesc>(
        joint, kDistance, [&](NxDistanceJointDesc& d) { SetFlag(d.flags, NX_DJF_SPRING_ENABLED, enable); });
}

// Works for every kind, since setBreakable belongs to the common joint type, and stops at the
// first joint because a record holds no second one.
void iPhysxJointBreakableSet(PHYSXJOINT* joint, float maxForce, float maxTorque) {
    PhysxJointRecord* r = gPhysxJointTable.Get(joint);
    if (!r) return;
    for (int k = 0; k < kKindCount; ++k)
        if (r->kind[k] && r->joint[k]) {
            r->joint[k]->setBreakable(maxForce, maxTorque);
            return;
        }
}

// False for a dead handle as well as for an intact joint. A broken joint can still be asked
// because onJointBreak keeps it from being released.
bool iPhysxJointIsBroken(PHYSXJOINT* joint) {
    PhysxJointRecord* r = gPhysxJointTable.Get(joint);
    NxJoint* j = r ? FirstJoint(*r) : nullptr;
    return j && j->getState() == NX_JS_BROKEN;
}

bool iPhysxJointDestroy(PHYSXJOINT*& joint) {
    PhysxJointRecord* r = gPhysxJointTable.Get(joint);
    if (!r) return false;
    // The scene must release the joint before the record is cleared, as the record holds the only
    // pointer to it here.
    if (NxJoint* j = FirstJoint(*r); j && gPhysxScene) gPhysxScene->releaseJoint(*j);
    *r = PhysxJointRecord();
    r->inUse = 1; // MarkFreed wants the live record
    // The handle's value names the slot, so the caller's pointer is nulled only afterwards.
    gPhysxJointTable.MarkFreed(reinterpret_cast<intptr_t>(joint));
    joint = nullptr;
    return true;
}
