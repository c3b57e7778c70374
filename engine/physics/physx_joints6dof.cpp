// Six-degree-of-freedom joints and their presets.
#include "core/helpers.h"
#include "core/settings.h"
#include "ke2_maths.h"
#include "physics/physx_internal.h"
#include "physics/physx_joints.h"
#include "physics/services.h"

#include <cfloat>

namespace {
// Keeps the six-degree-of-freedom joints in a slot table and changes them through PhysX
// descriptors. A joint is created with its frame only; a preset then rebuilds its motions and
// limits through Reconfigure, while drives and projection go through Edit, which alters a saved
// copy of the live settings. Because Reconfigure starts from a fresh descriptor, drives, gear and
// projection set before a preset are lost, so choose the preset first. Limit planes are put on the
// live joint after its descriptor has been loaded. A handle that yields no joint makes these calls
// do nothing.
enum Preset {
    kRevolute,
    kFixed,
    kSpherical,
    kPrismatic,
    kCylindrical,
    kPointOnLine,
    kPointInPlane,
    kTransRadiusXYZ,
    kTransRadiusXZ,
    kTransRadiusZ,
    kPresetCount
};

// Actor pointers are kept beside the joint so that Reconfigure can compare them with what the
// joint still reports. After a preset exactly one entry of preset is 1; after a create they are
// all 0.
struct PhysxJoint6DOFRecord : ke2::TableSlot {
    NxD6Joint* joint = nullptr;
    NxActor* actor1 = nullptr;
    NxActor* actor2 = nullptr;
    uint8_t preset[kPresetCount] = {};
};
ke2::ObjectTable<PhysxJoint6DOFRecord> gPhysxJoint6DOFTable(nullptr);

// Null covers both a handle the table does not know and a record without a joint, so callers need
// one test.
NxD6Joint* JointOf(PHYSXJOINT6DOF* handle) {
    PhysxJoint6DOFRecord* r = gPhysxJoint6DOFTable.Get(handle);
    return r ? r->joint : nullptr;
}

// Read, modify, write: the joint's present settings are saved, f changes some fields and the whole
// descriptor is loaded back, so fields f leaves alone keep their values. f also gets the live
// joint, but a change made to it there can be overwritten by the load that follows.
template <class F> void Edit(PHYSXJOINT6DOF* handle, F f) {
    NxD6Joint* j = JointOf(handle);
    if (!j) return;
    NxD6JointDesc desc;
    j->saveToDesc(desc);
    f(desc, *j);
    j->loadFromDesc(desc);
}

void SetFlag(NxU32& flags, NxU32 bit, bool on) {
    flags = on ? (flags | bit) : (flags & ~bit);
}

// The bounds themselves count as inside: 180 still gives a limited motion, 181 a free one. The
// test is in degrees, so it must come before the conversion to radians.
bool OutsideHalfTurn(float degrees) {
    return degrees < -180.0f || degrees > 180.0f;
}

// The argument order is restitution before spring, the reverse of RadiusPreset and the TransRadius
// calls, and all are floats, so a swap would compile. Angular callers pass value in radians,
// RadiusPreset a distance.
NxJointLimitSoftDesc Soft(float value, float restitution, float spring, float damping) {
    NxJointLimitSoftDesc l;
    l.value = value;
    l.restitution = restitution;
    l.spring = spring;
    l.damping = damping;
    return l;
}

// A fresh descriptor keeping only the actors and frames of the live joint; f sets the preset's
// motions and limits, planes follows after loading.
template <class F, class P>
void Reconfigure(PHYSXJOINT6DOF* handle, Preset preset, bool collide, F f, P planes) {
    PhysxJoint6DOFRecord* r = gPhysxJoint6DOFTable.Get(handle);
    if (!r || !r->joint) return;
    // An actor destroyed since the create has left the joint; the record must not bring it back.
    NxActor *now1 = nullptr, *now2 = nullptr;
    r->joint->getActors(&now1, &now2);
    // Only the pointer values are compared. A stored actor that may already be destroyed is never
    // read through here.
    if (r->actor1 != now1) r->actor1 = nullptr;
    if (r->actor2 != now2) r->actor2 = nullptr;
    NxD6JointDesc a;
    r->joint->saveToDesc(a);
    // b starts at descriptor defaults, so limits and motions of the previous preset cannot leak
    // into the new one.
    NxD6JointDesc b;
    b.actor[0] = r->actor1;
    b.actor[1] = r->actor2;
    // Frames are copied in each actor's local space, so the joint keeps its attachment even when
    // the bodies have moved since the create.
    for (int i = 0; i < 2; ++i) {
        b.localNormal[i] = a.localNormal[i];
        b.localAxis[i] = a.localAxis[i];
        b.localAnchor[i] = a.localAnchor[i];
    }
    f(b);
    // Runs after f, so the collide argument decides this bit whatever f wrote to the flags.
    SetFlag(b.jointFlags, NX_JF_COLLISION_ENABLED, collide);
    r->joint->loadFromDesc(b);
    // The planes are measured from the joint's anchor, so the joint must already carry the new
    // descriptor.
    planes(*r->joint);
    for (int i = 0; i < kPresetCount; ++i)
        r->preset[i] = i == preset;
}

void NoPlanes(NxD6Joint&) {}

void Motions(NxD6JointDesc& d, NxD6JointMotion x, NxD6JointMotion y, NxD6JointMotion z, NxD6JointMotion s1,
             NxD6JointMotion s2, NxD6JointMotion tw) {
    d.xMotion = x;
    d.yMotion = y;
    d.zMotion = z;
    d.swing1Motion = s1;
    d.swing2Motion = s2;
    d.twistMotion = tw;
}
constexpr NxD6JointMotion L = NX_D6JOINT_MOTION_LOCKED, M = NX_D6JOINT_MOTION_LIMITED,
                          F = NX_D6JOINT_MOTION_FREE;

// Frees only the slide along the joint's own axis; the three angular motions tell the axis presets
// apart. The range is held by planes, not by linearLimit, because that limit is a single distance
// around the anchor while a to b may be uneven, such as -1 to 3.
void AxisPreset(PHYSXJOINT6DOF* joint, Preset p, float a, float b, bool collide, NxD6JointMotion s1,
                NxD6JointMotion s2, NxD6JointMotion tw) {
    Reconfigure(
        joint, p, collide, [&](NxD6JointDesc& d) { Motions(d, F, L, L, s1, s2, tw); },
        [&](NxD6Joint& j) { PhysxJointAxisLimitPlanes(j, a, b); });
}

// All rotation is locked and the one linearLimit serves whichever of x, y and z are passed as
// limited. With M, M, M the anchor stays within a sphere of the radius; with a single M it stays
// on a segment reaching the radius to either side.
void RadiusPreset(PHYSXJOINT6DOF* joint, Preset p, NxD6JointMotion x, NxD6JointMotion y, NxD6JointMotion z,
                  float radius, float spring, float restitution, float damping, bool collide) {
    Reconfigure(
        joint, p, collide,
        [&](NxD6JointDesc& d) {
            Motions(d, x, y, z, L, L, L);
            d.linearLimit = Soft(radius, restitution, spring, damping);
        },
        NoPlanes);
}

// The member pointer picks the axis whose drive changes, but drivePosition is one vector shared by
// x, y and z. A later call for another axis therefore replaces the target of all three; pass null
// to change only spring and damping.
void DrivePosition(PHYSXJOINT6DOF* joint, NxJointDriveDesc NxD6JointDesc::*drive, float spring, float damping,
                   D3DXVECTOR3* position) {
    Edit(joint, [&](NxD6JointDesc& d, NxD6Joint&) {
        NxJointDriveDesc& dr = d.*drive;
        dr.driveType = NX_D6JOINT_DRIVE_POSITION;
        dr.spring = spring;
        dr.damping = damping;
        if (position) d.drivePosition = ToNx(*position);
    });
}

// Assigning driveType replaces a position drive on the same axis. driveLinearVelocity is shared by
// the three axes just as drivePosition is, and null keeps the present one.
void DriveVelocity(PHYSXJOINT6DOF* joint, NxJointDriveDesc NxD6JointDesc::*drive, float forceLimit,
                   D3DXVECTOR3* velocity) {
    Edit(joint, [&](NxD6JointDesc& d, NxD6Joint&) {
        NxJointDriveDesc& dr = d.*drive;
        dr.driveType = NX_D6JOINT_DRIVE_VELOCITY;
        dr.forceLimit = forceLimit;
        if (velocity) d.driveLinearVelocity = ToNx(*velocity);
    });
}

void Gear(NxD6JointDesc& d, bool gear, float ratio) {
    SetFlag(d.flags, NX_D6JOINT_GEAR_ENABLED, gear);
    if (gear) d.gearRatio = ratio;
}
} // namespace

void PhysxJoint6DOFTableAllocate() {
    gPhysxJoint6DOFTable.Allocate(gObjectLimits.PhysxJoint6DOF);
}

// Joints are released while the scene still exists; with the scene gone the pointers are only
// dropped. Resetting each record before the table goes leaves no stale joint behind.
void PhysxJoint6DOFTableRelease() {
    if (gPhysxJoint6DOFTable.Allocated())
        for (int i = 0; i < gPhysxJoint6DOFTable.HighWater(); ++i) {
            PhysxJoint6DOFRecord& r = gPhysxJoint6DOFTable.Slot(i);
            if (r.joint && gPhysxScene) gPhysxScene->releaseJoint(*r.joint);
            r = PhysxJoint6DOFRecord();
        }
    gPhysxJoint6DOFTable.Release();
}

PHYSXJOINT6DOF* iPhysxJoint6DOFCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                      D3DXVECTOR3* axis, D3DXQUATERNION* orientation) {
    // The second actor is required, the first is optional: a null actor in the descriptor ties the
    // joint to the world.
    PhysxActorRecord* a2 = PhysxActorGet(actor2);
    if (!a2 || !a2->actor) {
        ke2::ShowEngineMessage("Physx Joint Not Created.\nType: 6DOF\n(param2)physx actors is not valid.");
        return nullptr;
    }
    // Slot 0 stands for failure, so an unallocated table and a full one end in the same message.
    int slot = gPhysxJoint6DOFTable.Allocated() ? gPhysxJoint6DOFTable.ReserveSlot() : 0;
    if (!slot) {
        ke2::ShowEngineMessage("Physx Joint Not Created.\nType: 6DOF\nDetails: Too many created.");
        return nullptr;
    }
    if (!gPhysxScene) return nullptr;
    PhysxActorRecord* a1 = PhysxActorGet(actor1);
    NxD6JointDesc desc;
    desc.actor[0] = a1 ? a1->actor : nullptr;
    desc.actor[1] = a2->actor;
    D3DXVECTOR3 along = axis ? *axis : D3DXVECTOR3(0, 0, 1);
    D3DXQUATERNION q = orientation ? *orientation : D3DXQUATERNION(0, 0, 0, 1);
    D3DXVECTOR3 rotated;
    // The orientation turns the axis, not the anchor. A null axis means world z and a null
    // orientation leaves it unturned.
    iVectorRotate(&rotated, &along, &q);
    // The actors must be in the descriptor by now, since the global anchor and axis are converted
    // into each actor's local frame.
    desc.setGlobalAnchor(anchor ? ToNx(*anchor) : NxVec3());
    desc.setGlobalAxis(ToNx(rotated));
    NxJoint* created = gPhysxScene->createJoint(desc);
    // A descriptor the layer refuses leaves no record, so no operation meets a missing joint.
    NxD6Joint* joint = created ? created->isD6Joint() : nullptr;
    if (!joint) {
        if (created) gPhysxScene->releaseJoint(*created);
        return nullptr;
    }
    PhysxJoint6DOFRecord& r = gPhysxJoint6DOFTable.Slot(slot);
    r.joint = joint;
    r.actor1 = desc.actor[0];
    r.actor2 = desc.actor[1];
    // Committed only once the joint exists and the record is filled, so the failure returns above
    // commit nothing.
    gPhysxJoint6DOFTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXJOINT6DOF>(slot);
}

void iPhysxJoint6DOFReconfigureRevolute(PHYSXJOINT6DOF* joint, float low, float high, float restitution,
                                        float damping, bool collide) {
    Reconfigure(
        joint, kRevolute, collide,
        [&](NxD6JointDesc& d) {
            // One bound beyond a half turn frees the twist altogether. Low -45 and high 90 give
            // limits of about -0.785 and 1.571 radians; low -200 and high 90 give a free twist,
            // and the limits written below then have no effect.
            Motions(d, L, L, L, L, L, OutsideHalfTurn(low) || OutsideHalfTurn(high) ? F : M);
            d.twistLimit.low = Soft(low * kPhysxDegToRad, restitution, 0, damping);
            d.twistLimit.high = Soft(high * kPhysxDegToRad, restitution, 0, damping);
        },
        NoPlanes);
}

void iPhysxJoint6DOFReconfigureFixed(PHYSXJOINT6DOF* joint) {
    Reconfigure(
        joint, kFixed, false, [](NxD6JointDesc& d) { Motions(d, L, L, L, L, L, L); }, NoPlanes);
}

void iPhysxJoint6DOFReconfigureSpherical(PHYSXJOINT6DOF* joint, float swing1, float swing2,
                                         float swing1Spring, float swing2Spring, float twistLow,
                                         float twistHigh, float restitution, float damping, bool collide) {
    Reconfigure(
        joint, kSpherical, collide,
        [&](NxD6JointDesc& d) {
            // Each swing is judged alone, but the twist is freed as soon as either of its ends is
            // out of range. Swings of 30 and 200 give one limited and one free swing.
            Motions(d, L, L, L, OutsideHalfTurn(swing1) ? F : M, OutsideHalfTurn(swing2) ? F : M,
                    OutsideHalfTurn(twistLow) || OutsideHalfTurn(twistHigh) ? F : M);
            d.swing1Limit = Soft(swing1 * kPhysxDegToRad, restitution, swing1Spring, damping);
            d.swing2Limit = Soft(swing2 * kPhysxDegToRad, restitution, swing2Spring, damping);
            // The call has no twist spring, so the fresh descriptor's own value is passed back
            // through Soft, which would otherwise need one.
            d.twistLimit.low = Soft(twistLow * kPhysxDegToRad, restitution, d.twistLimit.low.spring, damping);
            d.twistLimit.high =
                Soft(twistHigh * kPhysxDegToRad, restitution, d.twistLimit.high.spring, damping);
        },
        NoPlanes);
}

void iPhysxJoint6DOFReconfigurePrismatic(PHYSXJOINT6DOF* joint, float a, float b, bool collide) {
    AxisPreset(joint, kPrismatic, a, b, collide, L, L, L);
}
void iPhysxJoint6DOFReconfigureCylindrical(PHYSXJOINT6DOF* joint, float a, float b, bool collide) {
    AxisPreset(joint, kCylindrical, a, b, collide, L, L, F);
}
void iPhysxJoint6DOFReconfigurePointOnLine(PHYSXJOINT6DOF* joint, float a, float b, bool collide) {
    AxisPreset(joint, kPointOnLine, a, b, collide, F, F, F);
}

void iPhysxJoint6DOFReconfigurePointInPlane(PHYSXJOINT6DOF* joint, float a, float b, float c, float d,
                                            bool collide) {
    // The lock is along the joint's own axis while the box is in world x and z, so the box bounds
    // the plane of motion when that axis is world y.
    Reconfigure(
        joint, kPointInPlane, collide, [](NxD6JointDesc& desc) { Motions(desc, L, F, F, F, F, F); },
        [&](NxD6Joint& j) { PhysxJointBoxLimitPlanes(j, a, b, c, d); });
}

void iPhysxJoint6DOFReconfigureTransRadiusXYZ(PHYSXJOINT6DOF* joint, float radius, float spring,
                                              float restitution, float damping, bool collide) {
    RadiusPreset(joint, kTransRadiusXYZ, M, M, M, radius, spring, restitution, damping, collide);
}
void iPhysxJoint6DOFReconfigureTransRadiusXZ(PHYSXJOINT6DOF* joint, float radius, float spring,
                                             float restitution, float damping, bool collide) {
    RadiusPreset(joint, kTransRadiusXZ, L, M, M, radius, spring, restitution, damping, collide);
}
void iPhysxJoint6DOFReconfigureTransRadiusZ(PHYSXJOINT6DOF* joint, float radius, float spring,
                                            float restitution, float damping, bool collide) {
    RadiusPreset(joint, kTransRadiusZ, M, L, L, radius, spring, restitution, damping, collide);
}

void iPhysxJoint6DOFMotorXDrivePositionSet(PHYSXJOINT6DOF* joint, float spring, float damping,
                                           D3DXVECTOR3* position) {
    DrivePosition(joint, &NxD6JointDesc::xDrive, spring, damping, position);
}
void iPhysxJoint6DOFMotorYDrivePositionSet(PHYSXJOINT6DOF* joint, float spring, float damping,
                                           D3DXVECTOR3* position) {
    DrivePosition(joint, &NxD6JointDesc::yDrive, spring, damping, position);
}
void iPhysxJoint6DOFMotorZDrivePositionSet(PHYSXJOINT6DOF* joint, float spring, float damping,
                                           D3DXVECTOR3* position) {
    DrivePosition(joint, &NxD6JointDesc::zDrive, spring, damping, position);
}
void iPhysxJoint6DOFMotorXDriveVelocitySet(PHYSXJOINT6DOF* joint, float forceLimit, D3DXVECTOR3* velocity) {
    DriveVelocity(joint, &NxD6JointDesc::xDrive, forceLimit, velocity);
}
void iPhysxJoint6DOFMotorYDriveVelocitySet(PHYSXJOINT6DOF* joint, float forceLimit, D3DXVECTOR3* velocity) {
    DriveVelocity(joint, &NxD6JointDesc::yDrive, forceLimit, velocity);
}
void iPhysxJoint6DOFMotorZDriveVelocitySet(PHYSXJOINT6DOF* joint, float forceLimit, D3DXVECTOR3* velocity) {
    DriveVelocity(joint, &NxD6JointDesc::zDrive, forceLimit, velocity);
}

void iPhysxJoint6DOFMotorSlerpDriveSet(PHYSXJOINT6DOF* joint, D3DXQUATERNION* orientation, float spring,
                                       float damping, float, bool gear, float gearRatio) {
    // The joint is fetched here as well as in Edit because the orientation is set on it directly.
    NxD6Joint* j = JointOf(joint);
    if (!j) return;
    Edit(joint, [&](NxD6JointDesc& d, NxD6Joint&) {
        d.flags |= NX_D6JOINT_SLERP_DRIVE;
        d.slerpDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
        d.slerpDrive.spring = spring;
        d.slerpDrive.damping = damping;
        d.slerpDrive.forceLimit = FLT_MAX;
        Gear(d, gear, gearRatio);
    });
    // Must follow Edit: loading the saved descriptor afterwards would put the old target
    // orientation back.
    if (orientation)
        j->setDriveOrientation(NxQuat(orientation->x, orientation->y, orientation->z, orientation->w));
}

void iPhysxJoint6DOFMotorTwistDriveSet(PHYSXJOINT6DOF* joint, float angularVelocity, float damping,
                                       float forceLimit, bool gear, float gearRatio) {
    Edit(joint, [&](NxD6JointDesc& d, NxD6Joint&) {
        // With the slerp flag set, PhysX uses the slerp drive in place of the separate swing and
        // twist drives, so it has to go for the twist drive to act.
        d.flags &= ~NX_D6JOINT_SLERP_DRIVE;
        d.twistDrive.driveType = NX_D6JOINT_DRIVE_VELOCITY;
        d.twistDrive.damping = damping;
        d.twistDrive.forceLimit = forceLimit;
        // Twist is rotation about the joint's x axis, hence the speed in the first component. The
        // other two are overwritten too.
        d.driveAngularVelocity = NxVec3(angularVelocity, 0, 0);
        Gear(d, gear, gearRatio);
    });
}

void iPhysxJoint6DOFMotorDriveDisable(PHYSXJOINT6DOF* joint) {
    Edit(joint, [](NxD6JointDesc& d, NxD6Joint&) {
        d.flags &= ~(NX_D6JOINT_SLERP_DRIVE | NX_D6JOINT_GEAR_ENABLED);
        d.driveLinearVelocity = NxVec3();
        d.driveAngularVelocity = NxVec3();
    });
}

void iPhysxJoint6DOFProjectionModeSet(PHYSXJOINT6DOF* joint, int mode, float distance, float angle) {
    Edit(joint,
         [&](NxD6JointDesc& d, NxD6Joint&) { PhysxJointProjectionSet(d, mode, distance, angle, true); });
}

void iPhysxJoint6DOFBreakableSet(PHYSXJOINT6DOF* joint, float maxForce, float maxTorque) {
    if (NxD6Joint* j = JointOf(joint)) j->setBreakable(maxForce, maxTorque);
}

bool iPhysxJoint6DOFIsBroken(PHYSXJOINT6DOF* joint) {
    NxD6Joint* j = JointOf(joint);
    // A handle without a joint also gives false, so false alone does not prove that an intact
    // joint exists.
    return j && j->getState() == NX_JS_BROKEN;
}

bool iPhysxJoint6DOFDestroy(PHYSXJOINT6DOF*& joint) {
    PhysxJoint6DOFRecord* r = gPhysxJoint6DOFTable.Get(joint);
    if (!r) return false;
    // Release comes before the reset below, which wipes the only stored pointer to the joint.
    if (r->joint && gPhysxScene) gPhysxScene->releaseJoint(*r->joint);
    *r = PhysxJoint6DOFRecord();
    r->inUse = 1; // MarkFreed wants the live record
    gPhysxJoint6DOFTable.MarkFreed(reinterpret_cast<intptr_t>(joint));
    joint = nullptr;
    return true;
}
