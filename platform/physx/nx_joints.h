// Joints of the PhysX-shaped layer: descriptors and joint objects. Every kind runs on Bullet
// constraints (a btGeneric6DofSpring2Constraint for the axis kinds); distance and pulley ropes,
// limit planes and the radial linear limit are the layer's own constraint rows. Breaking is
// polled after each sub-step from the joint's reaction force and torque.
#pragma once
#include "physx/nx_enums.h"

class NxActor;
class NxScene;
namespace nxdetail {
struct JointState;
struct Access;
} // namespace nxdetail

enum NxJointType {
    NX_JOINT_PRISMATIC,
    NX_JOINT_REVOLUTE,
    NX_JOINT_CYLINDRICAL,
    NX_JOINT_SPHERICAL,
    NX_JOINT_POINT_ON_LINE,
    NX_JOINT_POINT_IN_PLANE,
    NX_JOINT_DISTANCE,
    NX_JOINT_PULLEY,
    NX_JOINT_FIXED,
    NX_JOINT_D6,
    NX_JOINT_COUNT,
};

enum NxJointState { NX_JS_UNBOUND, NX_JS_SIMULATING, NX_JS_BROKEN };
enum NxJointFlag { NX_JF_COLLISION_ENABLED = 1 << 0, NX_JF_VISUALIZATION = 1 << 1 };
enum NxJointProjectionMode { NX_JPM_NONE = 0, NX_JPM_POINT_MINDIST = 1, NX_JPM_LINEAR_MINDIST = 2 };
enum NxRevoluteJointFlag {
    NX_RJF_LIMIT_ENABLED = 1 << 0,
    NX_RJF_MOTOR_ENABLED = 1 << 1,
    NX_RJF_SPRING_ENABLED = 1 << 2,
};
enum NxSphericalJointFlag {
    NX_SJF_TWIST_LIMIT_ENABLED = 1 << 0,
    NX_SJF_SWING_LIMIT_ENABLED = 1 << 1,
    NX_SJF_TWIST_SPRING_ENABLED = 1 << 2,
    NX_SJF_SWING_SPRING_ENABLED = 1 << 3,
    NX_SJF_JOINT_SPRING_ENABLED = 1 << 4,
};
enum NxPulleyJointFlag { NX_PJF_IS_RIGID = 1 << 0, NX_PJF_MOTOR_ENABLED = 1 << 1 };
enum NxDistanceJointFlag {
    NX_DJF_MAX_DISTANCE_ENABLED = 1 << 0,
    NX_DJF_MIN_DISTANCE_ENABLED = 1 << 1,
    NX_DJF_SPRING_ENABLED = 1 << 2,
};
enum NxD6JointMotion { NX_D6JOINT_MOTION_LOCKED, NX_D6JOINT_MOTION_LIMITED, NX_D6JOINT_MOTION_FREE };
enum NxD6JointDriveType { NX_D6JOINT_DRIVE_POSITION = 1 << 0, NX_D6JOINT_DRIVE_VELOCITY = 1 << 1 };
enum NxD6JointFlag { NX_D6JOINT_SLERP_DRIVE = 1 << 0, NX_D6JOINT_GEAR_ENABLED = 1 << 1 };

struct NxJointLimitDesc {
    NxReal value = 0, restitution = 0, hardness = 1;
};
struct NxJointLimitPairDesc {
    NxJointLimitDesc low, high;
};
struct NxSpringDesc {
    NxReal spring = 0, damper = 0, targetValue = 0;
    NxSpringDesc() = default;
    NxSpringDesc(NxReal s, NxReal d = 0, NxReal t = 0) : spring(s), damper(d), targetValue(t) {}
};
struct NxMotorDesc {
    NxReal velTarget = NX_MAX_REAL, maxForce = 0;
    bool freeSpin = false;
    NxMotorDesc() = default;
    NxMotorDesc(NxReal v, NxReal f = NX_MAX_REAL, bool free = false)
        : velTarget(v), maxForce(f), freeSpin(free) {}
};
struct NxJointLimitSoftDesc {
    NxReal value = 0, restitution = 0, spring = 0, damping = 0;
};
struct NxJointLimitSoftPairDesc {
    NxJointLimitSoftDesc low, high;
};
struct NxJointDriveDesc {
    NxU32 driveType = 0; // NxD6JointDriveType bits
    NxReal spring = 0, damping = 0, forceLimit = NX_MAX_REAL;
};

class NxJointDesc {
  public:
    const NxJointType type;
    NxActor* actor[2] = {nullptr, nullptr}; // null: the world
    NxVec3 localNormal[2]{{1, 0, 0}, {1, 0, 0}};
    NxVec3 localAxis[2]{{0, 0, 1}, {0, 0, 1}};
    NxVec3 localAnchor[2];
    NxReal maxForce = NX_MAX_REAL;
    NxReal maxTorque = NX_MAX_REAL;
    NxReal solverExtrapolationFactor = 1;
    NxU32 useAccelerationSpring = 0;
    void* userData = nullptr;
    const char* name = nullptr;
    NxU32 jointFlags = NX_JF_VISUALIZATION;

    virtual ~NxJointDesc() = default;
    NxJointDesc(const NxJointDesc&) = default;
    NxJointDesc& operator=(const NxJointDesc& o);
    virtual bool isValid() const;
    // Local anchors and axes from world values, through the actors' current poses.
    void setGlobalAnchor(const NxVec3& anchor);
    void setGlobalAxis(const NxVec3& axis);

  protected:
    explicit NxJointDesc(NxJointType t) : type(t) {}
};

class NxRevoluteJointDesc : public NxJointDesc {
  public:
    NxJointLimitPairDesc limit;
    NxMotorDesc motor;
    NxSpringDesc spring;
    NxReal projectionDistance = 1, projectionAngle = 0.0872f;
    NxU32 flags = 0;
    NxJointProjectionMode projectionMode = NX_JPM_NONE;
    NxRevoluteJointDesc() : NxJointDesc(NX_JOINT_REVOLUTE) {}
    void setToDefault() { *this = NxRevoluteJointDesc(); }
};
class NxFixedJointDesc : public NxJointDesc {
  public:
    NxFixedJointDesc() : NxJointDesc(NX_JOINT_FIXED) {}
    void setToDefault() { *this = NxFixedJointDesc(); }
};
class NxSphericalJointDesc : public NxJointDesc {
  public:
    NxVec3 swingAxis{0, 0, 1};
    NxReal projectionDistance = 1;
    NxJointLimitPairDesc twistLimit;
    NxJointLimitDesc swingLimit;
    NxSpringDesc twistSpring, swingSpring, jointSpring;
    NxU32 flags = 0;
    NxJointProjectionMode projectionMode = NX_JPM_NONE;
    NxSphericalJointDesc() : NxJointDesc(NX_JOINT_SPHERICAL) {}
    void setToDefault() { *this = NxSphericalJointDesc(); }
};
class NxPrismaticJointDesc : public NxJointDesc {
  public:
    NxPrismaticJointDesc() : NxJointDesc(NX_JOINT_PRISMATIC) {}
    void setToDefault() { *this = NxPrismaticJointDesc(); }
};
class NxCylindricalJointDesc : public NxJointDesc {
  public:
    NxCylindricalJointDesc() : NxJointDesc(NX_JOINT_CYLINDRICAL) {}
    void setToDefault() { *this = NxCylindricalJointDesc(); }
};
class NxPointOnLineJointDesc : public NxJointDesc {
  public:
    NxPointOnLineJointDesc() : NxJointDesc(NX_JOINT_POINT_ON_LINE) {}
    void setToDefault() { *this = NxPointOnLineJointDesc(); }
};
class NxPointInPlaneJointDesc : public NxJointDesc {
  public:
    NxPointInPlaneJointDesc() : NxJointDesc(NX_JOINT_POINT_IN_PLANE) {}
    void setToDefault() { *this = NxPointInPlaneJointDesc(); }
};
// Two ropes over two fixed world points: |p0 - a0| + ratio |p1 - a1| stays at most distance
// (exactly distance when rigid); stiffness softens the rope (1 is hard).
class NxPulleyJointDesc : public NxJointDesc {
  public:
    NxVec3 pulley[2];
    NxReal distance = 0, stiffness = 1, ratio = 1;
    NxU32 flags = 0;
    NxMotorDesc motor;
    NxPulleyJointDesc() : NxJointDesc(NX_JOINT_PULLEY) {}
    void setToDefault() { *this = NxPulleyJointDesc(); }
};
// The distance between the two anchors stays within [minDistance, maxDistance]; with the spring
// enabled the limits are springs instead.
class NxDistanceJointDesc : public NxJointDesc {
  public:
    NxReal maxDistance = 0, minDistance = 0;
    NxSpringDesc spring;
    NxU32 flags = 0;
    NxDistanceJointDesc() : NxJointDesc(NX_JOINT_DISTANCE) {}
    void setToDefault() { *this = NxDistanceJointDesc(); }
};
// Six degrees of freedom in the joint frame (x along the axis, y along the normal): twist is the
// rotation about x, swing 1 about y, swing 2 about z.
class NxD6JointDesc : public NxJointDesc {
  public:
    NxD6JointMotion xMotion = NX_D6JOINT_MOTION_FREE, yMotion = NX_D6JOINT_MOTION_FREE,
                    zMotion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion swing1Motion = NX_D6JOINT_MOTION_FREE, swing2Motion = NX_D6JOINT_MOTION_FREE,
                    twistMotion = NX_D6JOINT_MOTION_FREE;
    NxJointLimitSoftDesc linearLimit, swing1Limit, swing2Limit;
    NxJointLimitSoftPairDesc twistLimit;
    NxJointDriveDesc xDrive, yDrive, zDrive, swingDrive, twistDrive, slerpDrive;
    NxVec3 drivePosition;
    NxQuat driveOrientation;
    NxVec3 driveLinearVelocity, driveAngularVelocity;
    NxJointProjectionMode projectionMode = NX_JPM_NONE;
    NxReal projectionDistance = 0.1f, projectionAngle = 0.0872f;
    NxReal gearRatio = 1;
    NxU32 flags = 0;
    NxD6JointDesc() : NxJointDesc(NX_JOINT_D6) {}
    void setToDefault() { *this = NxD6JointDesc(); }
};

class NxRevoluteJoint;
class NxFixedJoint;
class NxSphericalJoint;
class NxPrismaticJoint;
class NxCylindricalJoint;
class NxPointOnLineJoint;
class NxPointInPlaneJoint;
class NxPulleyJoint;
class NxDistanceJoint;
class NxD6Joint;

class NxJoint {
  public:
    NxJointType getType() const;
    void* is(NxJointType type); // this joint as that kind, or null
    NxRevoluteJoint* isRevoluteJoint() { return static_cast<NxRevoluteJoint*>(is(NX_JOINT_REVOLUTE)); }
    NxD6Joint* isD6Joint() { return static_cast<NxD6Joint*>(is(NX_JOINT_D6)); }
    NxScene& getScene() const;
    void getActors(NxActor** actor1, NxActor** actor2);
    NxJointState getState();
    // Breaks once the joint's reaction force exceeds maxForce or its torque maxTorque.
    void setBreakable(NxReal maxForce, NxReal maxTorque);
    void getBreakable(NxReal& maxForce, NxReal& maxTorque);
    void setGlobalAnchor(const NxVec3& anchor);
    void setGlobalAxis(const NxVec3& axis);
    NxVec3 getGlobalAnchor() const;
    NxVec3 getGlobalAxis() const;
    // Limit planes: the limit point (on actor 2, or actor 1) stays on the positive side of every
    // plane, each plane moving with the other actor.
    void setLimitPoint(const NxVec3& point, bool pointIsOnActor2 = true);
    bool getLimitPoint(NxVec3& worldLimitPoint);
    bool addLimitPlane(const NxVec3& normal, const NxVec3& pointInPlane, NxReal restitution = 0);
    void purgeLimitPlanes();
    NxU32 getNbLimitPlanes() const;
    // Reaction on actor 2 over the last sub-step (world frame, torque about the anchor).
    NxVec3 getReactionForce() const;
    NxVec3 getReactionTorque() const;
    void setName(const char* name);
    const char* getName() const;
    bool isReleased() const { return s_ == nullptr; }
    void* userData = nullptr;

  protected:
    friend struct nxdetail::Access;
    NxJoint() = default;
    nxdetail::JointState* s_ = nullptr;
    bool loadDesc(const NxJointDesc& desc);
    bool saveDesc(NxJointDesc& desc) const;
};

#define NX_JOINT_KIND(Kind)                                                                                  \
    class Nx##Kind##Joint : public NxJoint {                                                                 \
      public:                                                                                                \
        void loadFromDesc(const Nx##Kind##JointDesc& desc) { loadDesc(desc); }                               \
        void saveToDesc(Nx##Kind##JointDesc& desc) const { saveDesc(desc); }                                 \
    };
NX_JOINT_KIND(Fixed)
NX_JOINT_KIND(Spherical)
NX_JOINT_KIND(Prismatic)
NX_JOINT_KIND(Cylindrical)
NX_JOINT_KIND(PointOnLine)
NX_JOINT_KIND(PointInPlane)
NX_JOINT_KIND(Pulley)
NX_JOINT_KIND(Distance)
#undef NX_JOINT_KIND

class NxRevoluteJoint : public NxJoint {
  public:
    void loadFromDesc(const NxRevoluteJointDesc& desc) { loadDesc(desc); }
    void saveToDesc(NxRevoluteJointDesc& desc) const { saveDesc(desc); }
    NxReal getAngle() const; // radians about the axis, from the pose at creation
    NxReal getVelocity() const;
};

class NxD6Joint : public NxJoint {
  public:
    void loadFromDesc(const NxD6JointDesc& desc) { loadDesc(desc); }
    void saveToDesc(NxD6JointDesc& desc) const { saveDesc(desc); }
    void setDriveOrientation(const NxQuat& orientation);
    void setDrivePosition(const NxVec3& position);
    void setDriveLinearVelocity(const NxVec3& velocity);
    void setDriveAngularVelocity(const NxVec3& velocity);
};
