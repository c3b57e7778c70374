// Wheel shapes: the layer's own ray-cast suspension with slip-curve tire forces. A wheel hangs
// from its local pose along the pose's -Y over suspensionTravel; it rolls about the pose's X
// axis towards its Z axis (turned by the steering angle about Y). Wheels take part in no
// collision of their own: they act on their actor through the ray's contact, once per sub-step.
#pragma once
#include "physx/nx_enums.h"

class NxShape;
namespace nxdetail {
struct WheelState;
}

// Tire force against slip: rises from 0 to the extremum, eases to the asymptote, then stays;
// scaled by stiffnessFactor. Odd in the slip.
class NxTireFunctionDesc {
  public:
    NxReal extremumSlip = 1, extremumValue = 0.02f;
    NxReal asymptoteSlip = 2, asymptoteValue = 0.01f;
    NxReal stiffnessFactor = 1000000.0f;
    void setToDefault() { *this = NxTireFunctionDesc(); }
    bool isValid() const {
        return extremumSlip > 0 && asymptoteSlip > extremumSlip && extremumValue > 0 && asymptoteValue > 0 &&
               stiffnessFactor >= 0;
    }
    // The curve's value (before stiffnessFactor) at a slip.
    NxReal hermiteEval(NxReal slip) const;
};

enum NxWheelShapeFlags {
    NX_WF_WHEEL_AXIS_CONTACT_NORMAL = 1 << 0,
    NX_WF_INPUT_LAT_SLIPVELOCITY = 1 << 1,
    NX_WF_INPUT_LNG_SLIPVELOCITY = 1 << 2,
    NX_WF_UNSCALED_SPRING_BEHAVIOR = 1 << 3,
    NX_WF_AXLE_SPEED_OVERRIDE = 1 << 4,
};

class NxWheelShapeDesc : public NxShapeDesc {
  public:
    NxReal radius = 1;
    NxReal suspensionTravel = 1;
    // spring and damper of the suspension; targetValue in [0, 1] is the rest compression as a
    // share of the travel (0: the spring pushes whenever the wheel is compressed at all).
    NxSpringDesc suspension;
    NxTireFunctionDesc longitudalTireForceFunction;
    NxTireFunctionDesc lateralTireForceFunction;
    NxReal inverseWheelMass = 1;
    NxU32 wheelFlags = 0;
    NxReal motorTorque = 0, brakeTorque = 0, steerAngle = 0;
    NxWheelShapeDesc() : NxShapeDesc(NX_SHAPE_WHEEL) {}
    void setToDefault() { *this = NxWheelShapeDesc(); }
    bool isValid() const override {
        return NxShapeDesc::isValid() && radius > 0 && suspensionTravel >= 0 && inverseWheelMass > 0;
    }
};

struct NxWheelContactData {
    NxVec3 contactPoint;
    NxVec3 contactNormal;
    NxVec3 longitudalDirection;
    NxVec3 lateralDirection;
    NxReal contactForce = 0; // the suspension's push along the normal
    NxReal longitudalSlip = 0, lateralSlip = 0;
    NxReal longitudalImpulse = 0, lateralImpulse = 0;
    NxMaterialIndex otherShapeMaterialIndex = 0;
    NxReal contactPosition = 0; // distance from the wheel's top position to the wheel centre
};

class NxWheelShape : public NxShape {
  public:
    NxActor& getActor() const;
    NxShapeType getType() const { return NX_SHAPE_WHEEL; }
    NxMat34 getGlobalPose() const;
    NxMat34 getLocalPose() const;
    void setLocalPose(const NxMat34& pose);
    void setLocalPosition(const NxVec3& pos);
    NxVec3 getLocalPosition() const;
    void setGroupsMask(const NxGroupsMask& mask);
    NxGroupsMask getGroupsMask() const;
    void setGroup(NxCollisionGroup group);
    NxCollisionGroup getGroup() const;
    void setMaterial(NxMaterialIndex index);
    NxMaterialIndex getMaterial() const;

    void setRadius(NxReal radius);
    NxReal getRadius() const;
    void setSuspensionTravel(NxReal travel);
    NxReal getSuspensionTravel() const;
    void setSuspension(const NxSpringDesc& spring);
    NxSpringDesc getSuspension() const;
    void setLongitudalTireForceFunction(const NxTireFunctionDesc& desc);
    NxTireFunctionDesc getLongitudalTireForceFunction() const;
    void setLateralTireForceFunction(const NxTireFunctionDesc& desc);
    NxTireFunctionDesc getLateralTireForceFunction() const;
    void setInverseWheelMass(NxReal invMass);
    NxReal getInverseWheelMass() const;
    void setWheelFlags(NxU32 flags);
    NxU32 getWheelFlags() const;
    void setMotorTorque(NxReal torque);
    NxReal getMotorTorque() const;
    void setBrakeTorque(NxReal torque);
    NxReal getBrakeTorque() const;
    void setSteerAngle(NxReal radians);
    NxReal getSteerAngle() const;
    void setAxleSpeed(NxReal speed);
    NxReal getAxleSpeed() const; // radians per second
    // The shape of the last contact (its data filled in), else null with the data zeroed.
    NxShape* getContact(NxWheelContactData& data) const;
    void saveToDesc(NxWheelShapeDesc& desc) const;
    bool isReleased() const { return w_ == nullptr; }

  private:
    friend struct nxdetail::Access;
    NxWheelShape() = default;
    nxdetail::WheelState* w_ = nullptr;
};
