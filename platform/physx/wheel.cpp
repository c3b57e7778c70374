// Wheel shapes: a ray along the suspension each sub-step, a spring-damper push at the contact,
// slip-curve tire impulses limited to what stops the slip (stable at the curves' large
// stiffness), and the axle's spin integrated from motor, brake and tire.
#include "physx/ext.h"

#include <algorithm>
#include <cmath>

namespace nxdetail {

// Treats each wheel as a ray cast from its body instead of a colliding shape. wheelsSubStep drives
// two passes: pushWheel turns the axle, finds the ground and applies the suspension impulse, then
// gripWheel works on the wheels whose ray hit something, using the WheelTouch handed over from the
// first pass. Settings and the latest contact live in a WheelState, which the public NxWheelShape
// methods read and write directly, so a change takes effect at the next sub-step. The scene's
// wheel list ties it together: extCreateWheel appends a handle, releaseWheelNow removes it and
// deletes its state, after which getters on the handle return defaults and setters do nothing.
struct WheelState {
    ActorState* actor = nullptr;
    NxWheelShape* handle = nullptr;
    NxMat34 local;
    NxReal radius = 1, travel = 1;
    NxSpringDesc suspension;
    NxTireFunctionDesc longitudinal, lateral;
    // Multiplied straight into torque to give the axle's angular acceleration, so it acts as an
    // inverse moment of inertia.
    NxReal inverseWheelMass = 1;
    NxU32 wheelFlags = 0;
    // The angle is in radians and the axle speed in radians per second: speed times radius is the
    // tire's surface speed.
    NxReal motorTorque = 0, brakeTorque = 0, steerAngle = 0, axleSpeed = 0;
    NxCollisionGroup group = 0;
    NxGroupsMask mask;
    NxMaterialIndex material = 0;
    NxU32 shapeFlags = 0;
    std::string name;
    // Borrowed from the ground's actor, null when the last sub-step found no contact.
    // wheelsReleaseActor clears it when that actor goes.
    NxShape* contactShape = nullptr;
    NxWheelContactData contact;
};

namespace {

// Either side's flag is enough to switch the pair off. The group test reads the wheel's row only:
// for a wheel in group 3 and a shape in group 5 it looks at bit 5 of groupCollision[3].
bool wheelMeets(const SceneState* sc, const WheelState* w, const ShapeState* s) {
    if (s->actor == w->actor || s->trigger()) return false;
    if ((s->flags | w->shapeFlags) & NX_SF_DISABLE_COLLISION) return false;
    if (!(sc->groupCollision[w->group] & (1u << s->group))) return false;
    return sc->maskPasses(w->mask, s->mask);
}

// What a wheel's ray found in a sub-step, kept from its suspension push to its tire.
struct WheelTouch {
    // Null means no ground was found, and wheelsSubStep then skips the tire.
    ShapeState* shape = nullptr;
    NxMat34 pose;
    NxVec3 point, normal;
    NxReal distance = 0, force = 0;
};

// The axle, the ray and the suspension's push.
WheelTouch pushWheel(SceneState* sc, WheelState* w, NxReal dt, int wheelsOnActor) {
    WheelTouch t;
    ActorState* a = w->actor;
    // Cleared before the early returns below, so a wheel that finds no ground reports no contact
    // instead of the previous one.
    w->contactShape = nullptr;
    w->contact = NxWheelContactData();
    // The axle: motor and brake act with or without ground.
    w->axleSpeed += w->motorTorque * w->inverseWheelMass * dt;
    if (w->brakeTorque > 0) {
        // The brake may take the speed to zero but not past it, or the axle would flip direction
        // at each step. With torque 10, inverse mass 0.1 and dt 0.02, dw is 0.02: a speed of 0.015
        // becomes 0, and -1 becomes -0.98.
        NxReal dw = w->brakeTorque * w->inverseWheelMass * dt;
        w->axleSpeed = std::fabs(w->axleSpeed) <= dw ? 0 : w->axleSpeed - std::copysign(dw, w->axleSpeed);
    }
    if (!a->movesFreely()) return t;

    NxMat34 pose = a->globalPose() * w->local;
    NxVec3 up = pose.M.getColumn(1);
    up.normalize();
    NxVec3 down = -up;
    // The ray starts at the wheel's local origin, where the suspension is fully compressed. With
    // travel 0.3 and radius 0.4 the reach is 0.7: a hit at 0.7 just touches the hanging wheel, one
    // at 0.4 uses up the whole travel.
    NxReal reach = w->travel + w->radius;
    NxRaycastHit best;
    ShapeState* bestShape = nullptr;
    best.distance = reach;
    for (NxActor* h : sc->actors) {
        ActorState* other = Access::state(*h);
        if (other == a) continue;
        for (NxShape* sh : other->shapes) {
            ShapeState* s = Access::state(*sh);
            if (!wheelMeets(sc, w, s)) continue;
            NxRaycastHit hit;
            if (!rayShape(s, pose.t, down, best.distance,
                          NX_RAYCAST_IMPACT | NX_RAYCAST_DISTANCE | NX_RAYCAST_FACE_NORMAL |
                              NX_RAYCAST_NORMAL,
                          hit))
                continue;
            // Each accepted hit shortens the ray for the shapes still to come, so the nearest one
            // remains; on a tie the later shape wins.
            if (hit.distance <= best.distance) best = hit, bestShape = s;
        }
    }
    if (!bestShape) return t;

    btRigidBody* body = a->body.get();
    NxVec3 n = best.worldNormal;
    if (n.magnitudeSquared() < 1e-12f) n = up;
    n.normalize();
    NxVec3 point = best.worldImpact;
    btVector3 rel = bt(point) - body->getCenterOfMassPosition();
    NxVec3 v = nx(body->getVelocityInLocalPoint(rel));
    ActorState* other = bestShape->actor;
    // On ground that has a body, the speeds are taken relative to it, so a wheel riding along on a
    // moving platform sees no slip from that motion.
    if (other->hasBody)
        v = v - nx(other->body->getVelocityInLocalPoint(bt(point) - other->body->getCenterOfMassPosition()));

    // Suspension: compression from the fully hanging wheel, pushing along the wheel's up axis.
    NxReal compression = std::min(reach - best.distance, w->travel);
    // Positive while the contact point moves down, that is, while the suspension is being
    // compressed.
    NxReal rate = v.dot(down);
    // targetValue is a fraction of the travel at which the spring is at rest. With spring 1000,
    // travel 0.3, target 0.5 and compression 0.2, the spring gives 1000 * (0.2 - 0.15) = 50,
    // before the damper's share.
    NxReal force = w->suspension.spring * (compression - w->suspension.targetValue * w->travel) +
                   w->suspension.damper * rate;
    // Adds the force that cancels the downward speed within one step, shared among the actor's
    // wheels. At 2 down, inverse mass 0.001, dt 0.01 and 4 wheels it is 50000, an impulse of 500
    // per wheel, and four of those stop a mass of 1000.
    if (reach - best.distance > w->travel) // bottomed out: the ray's end stops the fall
        force += std::max(NxReal(0), -v.dot(up)) / dt / std::max(NxReal(1), NxReal(wheelsOnActor)) /
                 body->getInvMass();
    // On a fast rebound the damper can outweigh the spring; the clamp keeps the suspension from
    // pulling the body to the ground.
    force = std::max(NxReal(0), force);
    // Bullet's applyImpulse does not wake a sleeping body, so this has to be done explicitly.
    body->activate(true);
    body->applyImpulse(bt(up * (force * dt)), rel);

    t.shape = bestShape;
    t.pose = pose;
    t.point = point;
    t.normal = n;
    t.distance = best.distance;
    t.force = force;
    return t;
}

// The tire's impulses at the contact, and the contact record.
void gripWheel(WheelState* w, const WheelTouch& t, NxReal dt) {
    btRigidBody* body = w->actor->body.get();
    const NxVec3& n = t.normal;
    const NxVec3& point = t.point;
    const NxMat34& pose = t.pose;
    btVector3 rel = bt(point) - body->getCenterOfMassPosition();
    // Read again instead of being carried in the touch, because the suspension impulses of all
    // wheels have changed it since.
    NxVec3 v = nx(body->getVelocityInLocalPoint(rel));
    ActorState* other = t.shape->actor;
    if (other->hasBody)
        v = v - nx(other->body->getVelocityInLocalPoint(bt(point) - other->body->getCenterOfMassPosition()));

    // Tire: directions in the contact plane.
    NxVec3 fwd = pose.M * NxVec3(std::sin(w->steerAngle), 0, std::cos(w->steerAngle));
    fwd = fwd - n * fwd.dot(n);
    // A heading along the normal leaves nothing after the projection, and normalizing it would
    // fail; the wheel's own z axis stands in.
    if (fwd.magnitudeSquared() < 1e-12f) fwd = pose.M.getColumn(2);
    fwd.normalize();
    // The order of the product fixes the sign of the lateral values: a normal of +y and a forward
    // of +z give +x.
    NxVec3 lat = n.cross(fwd);
    lat.normalize();
    NxReal vLong = v.dot(fwd), vLat = v.dot(lat);
    NxReal wheelSpeed = w->axleSpeed * w->radius;
    // The floor of 0.5 keeps the ratio finite near standstill. A surface speed of 12 over ground
    // at 10 gives 0.2, and 0.1 over ground at rest also gives 0.2.
    NxReal slipLong = (wheelSpeed - vLong) / std::max(std::fabs(vLong), NxReal(0.5f));
    // A slip angle in radians. The second argument is always positive, so the result stays within
    // a quarter turn either way.
    NxReal slipLat = std::atan2(vLat, std::max(std::fabs(vLong), NxReal(0.1f)));
    // What an impulse at the contact takes to change the point's velocity along a direction (the
    // body's mass and its turn), so a tire stops its own slip and no more.
    const btVector3 at = bt(point);
    NxReal longDenominator = body->computeImpulseDenominator(at, bt(fwd));
    NxReal latDenominator = body->computeImpulseDenominator(at, bt(lat));

    NxReal fl = w->longitudinal.hermiteEval(slipLong) * w->longitudinal.stiffnessFactor;
    NxReal slipVel = wheelSpeed - vLong;
    // The impulse at which tire surface and ground speed meet: per unit it speeds up the body's
    // point by the first term and slows the tire's surface by the second. With slipVel 2, terms
    // 0.001 and 0.25, the limit is about 7.97.
    NxReal jlMax = std::fabs(slipVel) / (longDenominator + w->radius * w->radius * w->inverseWheelMass);
    // The curve supplies only the size; the direction comes from the speed difference, so the
    // impulse always acts to reduce it.
    NxReal jl = std::copysign(std::min(std::fabs(fl) * dt, jlMax), slipVel);
    NxReal ft = w->lateral.hermiteEval(slipLat) * w->lateral.stiffnessFactor;
    NxReal jtMax = std::fabs(vLat) / latDenominator;
    NxReal jt = -std::copysign(std::min(std::fabs(ft) * dt, jtMax), vLat);
    body->applyImpulse(bt(fwd * jl + lat * jt), rel);
    // The reaction on the axle: driving the body forward slows the wheel, while a wheel turning
    // slower than the ground passes has a negative jl and is spun up.
    w->axleSpeed -= jl * w->radius * w->inverseWheelMass;

    w->contactShape = t.shape->handle;
    w->contact.contactPoint = point;
    w->contact.contactNormal = n;
    w->contact.longitudalDirection = fwd;
    w->contact.lateralDirection = lat;
    w->contact.contactForce = t.force;
    w->contact.longitudalSlip = slipLong;
    w->contact.lateralSlip = slipLat;
    w->contact.longitudalImpulse = jl;
    w->contact.lateralImpulse = jt;
    w->contact.otherShapeMaterialIndex = t.shape->material;
    // How far the suspension hangs out along the ray: 0 when fully compressed, the full travel
    // when just touching, negative when bottomed out.
    w->contact.contactPosition = t.distance - w->radius;
}

// Compares addresses against the scene's list without reading the shape's state. It searches the
// wheels of the whole scene, so the result may belong to another actor and the caller has to
// check.
WheelState* wheelOf(const NxShape& s, ActorState* a) {
    if (!a) return nullptr;
    for (NxWheelShape* h : ext(a->scene).wheels)
        if (static_cast<const NxShape*>(h) == &s) return Access::wheel(h);
    return nullptr;
}

} // namespace

void wheelsSubStep(SceneState* sc, NxReal dt) {
    auto& wheels = ext(sc).wheels;
    std::vector<int> counts(wheels.size());
    // Each wheel counts itself too, so a count is at least 1.
    for (size_t i = 0; i < wheels.size(); ++i)
        for (NxWheelShape* o : wheels)
            counts[i] += Access::wheel(o)->actor == Access::wheel(wheels[i])->actor;
    // Every suspension pushes before any tire grips: each push turns the body a little, and tires
    // gripping between the pushes chased those turns, which kept a resting body creeping sideways.
    std::vector<WheelTouch> touches(wheels.size());
    for (size_t i = 0; i < wheels.size(); ++i)
        touches[i] = pushWheel(sc, Access::wheel(wheels[i]), dt, counts[i]);
    for (size_t i = 0; i < wheels.size(); ++i)
        if (touches[i].shape) gripWheel(Access::wheel(wheels[i]), touches[i], dt);
}

// The order matters: the list is reached through w, and the handle is copied out before w is
// deleted. Clearing the handle's pointer first is what turns later calls on it into harmless
// defaults.
void releaseWheelNow(WheelState* w) {
    auto& list = ext(w->actor->scene).wheels;
    list.erase(std::remove(list.begin(), list.end(), w->handle), list.end());
    NxWheelShape* h = w->handle;
    Access::wheel(h) = nullptr;
    delete w;
    recycler<NxWheelShape>().release(h);
}

void wheelsReleaseActor(SceneState* sc, ActorState* a) {
    // Gathered first, because releaseWheelNow erases from the very list this loop walks.
    std::vector<NxWheelShape*> mine;
    for (NxWheelShape* h : ext(sc).wheels)
        if (Access::wheel(h)->actor == a) mine.push_back(h);
    for (NxWheelShape* h : mine)
        releaseWheelNow(Access::wheel(h));
    // A contact on a released actor's shape is forgotten.
    for (NxWheelShape* h : ext(sc).wheels) {
        WheelState* w = Access::wheel(h);
        if (w->contactShape && Access::state(*w->contactShape) && Access::state(*w->contactShape)->actor == a)
            w->contactShape = nullptr, w->contact = NxWheelContactData();
    }
}

// The cast is unchecked, so d must really be a wheel descriptor. Nothing is allocated before the
// tests, so a refusal leaves nothing to undo.
NxShape* extCreateWheel(ActorState* a, const NxShapeDesc& d) {
    const auto& desc = static_cast<const NxWheelShapeDesc&>(d);
    if (!desc.isValid() || !a->hasBody) return nullptr;
    auto* w = new WheelState();
    w->actor = a;
    w->local = NxMat34(orthonormalised(desc.localPose.M), desc.localPose.t);
    w->radius = desc.radius;
    w->travel = desc.suspensionTravel;
    w->suspension = desc.suspension;
    w->longitudinal = desc.longitudalTireForceFunction;
    w->lateral = desc.lateralTireForceFunction;
    w->inverseWheelMass = desc.inverseWheelMass;
    w->wheelFlags = desc.wheelFlags;
    w->motorTorque = desc.motorTorque, w->brakeTorque = desc.brakeTorque, w->steerAngle = desc.steerAngle;
    w->group = desc.group;
    w->mask = desc.groupsMask;
    w->material = desc.materialIndex;
    w->shapeFlags = desc.shapeFlags;
    if (desc.name) w->name = desc.name;
    w->handle = recycler<NxWheelShape>().acquire();
    w->handle->userData = desc.userData;
    // Must come before the handle enters the list, since the loops over the list use each wheel's
    // state without a null test.
    Access::wheel(w->handle) = w;
    ext(a->scene).wheels.push_back(w->handle);
    return w->handle;
}

bool extReleaseWheel(ActorState* a, NxShape& shape) {
    WheelState* w = wheelOf(shape, a);
    if (!w) return false;
    // True tells the caller that the shape is a wheel in this scene; a wheel of another actor is
    // left alone and still gives true.
    if (w->actor == a) releaseWheelNow(w);
    return true;
}

} // namespace nxdetail

using namespace nxdetail;

NxReal NxTireFunctionDesc::hermiteEval(NxReal t) const {
    // Mirrors the curve for negative slip. NaN fails this comparison and is caught by the next
    // line.
    if (t < 0) return -hermiteEval(-t);
    if (!(t == t)) return 0;
    if (t < extremumSlip) {
        NxReal s = t / extremumSlip; // rises with slope 2 extremumValue / extremumSlip, flat at the top
        // With extremumSlip 1 and extremumValue 2, a slip of 0.5 gives 2 * 0.5 * 1.5 = 1.5. An
        // extremumSlip of 0 never gets here, so there is no division by zero.
        return extremumValue * s * (2 - s);
    }
    if (t < asymptoteSlip) {
        // Blends with a curve that is flat at both ends, so it joins the peak and the constant
        // tail without a kink. From 2 at slip 1 to 1 at slip 2, a slip of 1.5 gives 1.5.
        NxReal s = (t - extremumSlip) / (asymptoteSlip - extremumSlip);
        return extremumValue + (asymptoteValue - extremumValue) * s * s * (3 - 2 * s);
    }
    return asymptoteValue;
}

NxWheelShape* NxShape::isWheel() {
    // Wheels are not shape states: a wheel handle never has one.
    if (s_) return nullptr;
    auto* w = static_cast<NxWheelShape*>(this);
    return Access::wheel(w) ? w : nullptr;
}

NxActor& NxWheelShape::getActor() const {
    // A reference cannot be null, so all released wheels share this one placeholder actor.
    static NxActor* released = Access::make<NxActor>();
    return w_ ? *w_->actor->handle : *released;
}
NxMat34 NxWheelShape::getGlobalPose() const {
    // The mounting frame only: steering, axle turn and suspension extension are not included.
    return w_ ? w_->actor->globalPose() * w_->local : NxMat34();
}
NxMat34 NxWheelShape::getLocalPose() const {
    return w_ ? w_->local : NxMat34();
}
void NxWheelShape::setLocalPose(const NxMat34& p) {
    // A position that is not finite rejects the whole pose. The rotation is orthonormalised
    // because its columns serve as the wheel's axes.
    if (w_ && p.t.isFinite()) w_->local = NxMat34(orthonormalised(p.M), p.t);
}
void NxWheelShape::setLocalPosition(const NxVec3& p) {
    if (w_ && p.isFinite()) w_->local.t = p;
}
NxVec3 NxWheelShape::getLocalPosition() const {
    return w_ ? w_->local.t : NxVec3();
}
void NxWheelShape::setGroupsMask(const NxGroupsMask& m) {
    if (w_) w_->mask = m;
}
NxGroupsMask NxWheelShape::getGroupsMask() const {
    return w_ ? w_->mask : NxGroupsMask();
}
void NxWheelShape::setGroup(NxCollisionGroup g) {
    // wheelMeets uses the group as an index and as a shift count, so an out-of-range value is
    // ignored.
    if (w_ && g < NX_NUM_COLLISION_GROUPS) w_->group = g;
}
NxCollisionGroup NxWheelShape::getGroup() const {
    return w_ ? w_->group : 0;
}
void NxWheelShape::setMaterial(NxMaterialIndex i) {
    if (w_) w_->material = i;
}
NxMaterialIndex NxWheelShape::getMaterial() const {
    return w_ ? w_->material : 0;
}
void NxWheelShape::setRadius(NxReal r) {
    // Written so that NaN is refused along with zero and negative values.
    if (w_ && r > 0) w_->radius = r;
}
NxReal NxWheelShape::getRadius() const {
    return w_ ? w_->radius : 0;
}
void NxWheelShape::setSuspensionTravel(NxReal t) {
    // Zero is allowed and makes a rigid mount: compression stays 0 and any hit nearer than the
    // radius counts as bottomed out.
    if (w_ && t >= 0) w_->travel = t;
}
NxReal NxWheelShape::getSuspensionTravel() const {
    return w_ ? w_->travel : 0;
}
void NxWheelShape::setSuspension(const NxSpringDesc& s) {
    if (w_) w_->suspension = s;
}
NxSpringDesc NxWheelShape::getSuspension() const {
    return w_ ? w_->suspension : NxSpringDesc();
}
void NxWheelShape::setLongitudalTireForceFunction(const NxTireFunctionDesc& d) {
    if (w_ && d.isValid()) w_->longitudinal = d;
}
NxTireFunctionDesc NxWheelShape::getLongitudalTireForceFunction() const {
    return w_ ? w_->longitudinal : NxTireFunctionDesc();
}
void NxWheelShape::setLateralTireForceFunction(const NxTireFunctionDesc& d) {
    if (w_ && d.isValid()) w_->lateral = d;
}
NxTireFunctionDesc NxWheelShape::getLateralTireForceFunction() const {
    return w_ ? w_->lateral : NxTireFunctionDesc();
}
void NxWheelShape::setInverseWheelMass(NxReal m) {
    if (w_ && m > 0) w_->inverseWheelMass = m;
}
NxReal NxWheelShape::getInverseWheelMass() const {
    return w_ ? w_->inverseWheelMass : 0;
}
void NxWheelShape::setWheelFlags(NxU32 f) {
    if (w_) w_->wheelFlags = f;
}
NxU32 NxWheelShape::getWheelFlags() const {
    return w_ ? w_->wheelFlags : 0;
}
void NxWheelShape::setMotorTorque(NxReal t) {
    if (w_ && std::isfinite(t)) w_->motorTorque = t;
}
NxReal NxWheelShape::getMotorTorque() const {
    return w_ ? w_->motorTorque : 0;
}
void NxWheelShape::setBrakeTorque(NxReal t) {
    if (w_ && std::isfinite(t)) w_->brakeTorque = std::max(NxReal(0), t);
}
NxReal NxWheelShape::getBrakeTorque() const {
    return w_ ? w_->brakeTorque : 0;
}
void NxWheelShape::setSteerAngle(NxReal a) {
    // Radians about the wheel's y axis; a positive angle turns the heading from +z towards +x.
    if (w_ && std::isfinite(a)) w_->steerAngle = a;
}
NxReal NxWheelShape::getSteerAngle() const {
    return w_ ? w_->steerAngle : 0;
}
void NxWheelShape::setAxleSpeed(NxReal s) {
    if (w_ && std::isfinite(s)) w_->axleSpeed = s;
}
NxReal NxWheelShape::getAxleSpeed() const {
    return w_ ? w_->axleSpeed : 0;
}
NxShape* NxWheelShape::getContact(NxWheelContactData& data) const {
    // Without a live contact data is still overwritten, with defaults, so the caller never keeps
    // values from an earlier call.
    if (!w_ || !w_->contactShape || w_->contactShape->isReleased()) {
        data = NxWheelContactData();
        return nullptr;
    }
    data = w_->contact;
    return w_->contactShape;
}
void NxWheelShape::saveToDesc(NxWheelShapeDesc& d) const {
    // A released wheel leaves d as the caller filled it.
    if (!w_) return;
    d.localPose = w_->local;
    d.radius = w_->radius;
    d.suspensionTravel = w_->travel;
    d.suspension = w_->suspension;
    d.longitudalTireForceFunction = w_->longitudinal;
    d.lateralTireForceFunction = w_->lateral;
    d.inverseWheelMass = w_->inverseWheelMass;
    d.wheelFlags = w_->wheelFlags;
    d.motorTorque = w_->motorTorque, d.brakeTorque = w_->brakeTorque, d.steerAngle = w_->steerAngle;
    d.group = w_->group;
    d.groupsMask = w_->mask;
    d.materialIndex = w_->material;
}
