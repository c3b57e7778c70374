// Joints: the axis kinds on btGeneric6DofSpring2Constraint, ropes and limit planes as own rows,
// breaking polled from the joints' feedback after every sub-step.
#include "physx/ext.h"

#include <algorithm>
#include <cmath>

namespace nxdetail {

namespace {

constexpr btScalar kFree = 0; // index helpers below use lower > upper for a free axis

// Clones a descriptor at its full derived size, which copying through the base type would slice.
// The type tag selects the cast, so it must match the object's real class. A tag outside the list
// gives null.
std::unique_ptr<NxJointDesc> copyDesc(const NxJointDesc& d) {
    switch (d.type) {
#define COPY(T, K)                                                                                           \
    case K:                                                                                                  \
        return std::make_unique<T>(static_cast<const T&>(d));
        COPY(NxRevoluteJointDesc, NX_JOINT_REVOLUTE)
        COPY(NxFixedJointDesc, NX_JOINT_FIXED)
        COPY(NxSphericalJointDesc, NX_JOINT_SPHERICAL)
        COPY(NxPrismaticJointDesc, NX_JOINT_PRISMATIC)
        COPY(NxCylindricalJointDesc, NX_JOINT_CYLINDRICAL)
        COPY(NxPointOnLineJointDesc, NX_JOINT_POINT_ON_LINE)
        COPY(NxPointInPlaneJointDesc, NX_JOINT_POINT_IN_PLANE)
        COPY(NxPulleyJointDesc, NX_JOINT_PULLEY)
        COPY(NxDistanceJointDesc, NX_JOINT_DISTANCE)
        COPY(NxD6JointDesc, NX_JOINT_D6)
#undef COPY
    default:
        return nullptr;
    }
}

// Assigns the whole derived part, so both descriptors must have the same type. loadDesc and
// saveDesc compare the tags before they come here.
void copyInto(const NxJointDesc& from, NxJointDesc& to) {
    switch (from.type) {
#define COPY(T, K)                                                                                           \
    case K:                                                                                                  \
        static_cast<T&>(to) = static_cast<const T&>(from);                                                   \
        break;
        COPY(NxRevoluteJointDesc, NX_JOINT_REVOLUTE)
        COPY(NxFixedJointDesc, NX_JOINT_FIXED)
        COPY(NxSphericalJointDesc, NX_JOINT_SPHERICAL)
        COPY(NxPrismaticJointDesc, NX_JOINT_PRISMATIC)
        COPY(NxCylindricalJointDesc, NX_JOINT_CYLINDRICAL)
        COPY(NxPointOnLineJointDesc, NX_JOINT_POINT_ON_LINE)
        COPY(NxPointInPlaneJointDesc, NX_JOINT_POINT_IN_PLANE)
        COPY(NxPulleyJointDesc, NX_JOINT_PULLEY)
        COPY(NxDistanceJointDesc, NX_JOINT_DISTANCE)
        COPY(NxD6JointDesc, NX_JOINT_D6)
#undef COPY
    default:
        break;
    }
}

NxVec3 perpendicular(const NxVec3& a) {
    // The helper axis must not be parallel to a, or the cross product vanishes and cannot be
    // normalized. For a unit a of (0, 0, 1) the x axis is picked and the result is (0, 1, 0); for
    // a of (1, 0, 0) the test fails and y is used instead.
    NxVec3 t = std::fabs(a.x) < 0.9f ? NxVec3(1, 0, 0) : NxVec3(0, 1, 0);
    NxVec3 n = a.cross(t);
    n.normalize();
    return n;
}

// The joint frame in an actor's frame: x along the axis, y along the normal.
NxMat34 jointFrame(const NxVec3& anchor, NxVec3 axis, NxVec3 normal) {
    // A zero axis cannot be normalized, so z stands in for it.
    if (axis.magnitudeSquared() < 1e-12f) axis.set(0, 0, 1);
    axis.normalize();
    // Removes the part of the normal that lies along the axis, so the two become perpendicular
    // even if the caller's vectors were not.
    normal = normal - axis * normal.dot(axis);
    // Nothing is left when the normal was zero or parallel to the axis; a perpendicular is then
    // made up so that the frame stays a valid rotation.
    if (normal.magnitudeSquared() < 1e-12f) normal = perpendicular(axis);
    normal.normalize();
    NxMat33 m;
    m.setColumn(0, axis);
    m.setColumn(1, normal);
    // Axis cross normal, in this order, keeps the frame right-handed.
    m.setColumn(2, axis.cross(normal));
    return NxMat34(m, anchor);
}

// Axes 0 to 2 are linear and 3 to 5 angular. Equal bounds lock an axis and lower above upper frees
// it, so a locked axis ends as 0, 0 and a free one as 1, -1.
void setAxis(btGeneric6DofSpring2Constraint& c, int i, NxD6JointMotion motion, btScalar lo, btScalar hi) {
    btScalar l = 0, u = 0;
    if (motion == NX_D6JOINT_MOTION_FREE) l = 1, u = -1;
    // Sorting matters because a reversed pair would read as a free axis: bounds of 0.5 and -0.5
    // become -0.5 to 0.5.
    if (motion == NX_D6JOINT_MOTION_LIMITED) l = std::min(lo, hi), u = std::max(lo, hi);
    if (i < 3) {
        btVector3 lower, upper;
        // Bullet takes the three limits as one vector, so the current ones are read first and the
        // two neighbouring axes keep their values.
        c.getLinearLowerLimit(lower), c.getLinearUpperLimit(upper);
        lower[i] = l, upper[i] = u;
        c.setLinearLowerLimit(lower), c.setLinearUpperLimit(upper);
    } else {
        btVector3 lower, upper;
        c.getAngularLowerLimit(lower), c.getAngularUpperLimit(upper);
        lower[i - 3] = l, upper[i - 3] = u;
        c.setAngularLowerLimit(lower), c.setAngularUpperLimit(upper);
    }
}

void spring(btGeneric6DofSpring2Constraint& c, int i, NxReal k, NxReal d, NxReal target) {
    c.enableSpring(i, true);
    c.setStiffness(i, k);
    c.setDamping(i, d);
    c.setEquilibriumPoint(i, target);
}

void motor(btGeneric6DofSpring2Constraint& c, int i, NxReal velocity, NxReal maxForce) {
    c.enableMotor(i, true);
    c.setTargetVelocity(i, velocity);
    // The cap leaves headroom below the largest float, so later arithmetic on a huge force limit
    // does not overflow.
    c.setMaxMotorForce(i, std::min(maxForce, NxReal(1e30f)));
}

void drive(btGeneric6DofSpring2Constraint& c, int i, const NxJointDriveDesc& d, NxReal target,
           NxReal velocity) {
    // Position and velocity are separate bits, so an axis can get a spring and a motor at once.
    // The force limit applies to the motor alone.
    if (d.driveType & NX_D6JOINT_DRIVE_POSITION) spring(c, i, d.spring, d.damping, target);
    if (d.driveType & NX_D6JOINT_DRIVE_VELOCITY) motor(c, i, velocity, d.forceLimit);
}

// Bullet's Y rotation of an XYZ frame must stay within a quarter turn.
constexpr btScalar kSwingMax = SIMD_HALF_PI - 0.01f;

} // namespace

// Null means that this side of the joint is the world.
ActorState* JointState::actorState(int i) const {
    return desc && desc->actor[i] ? Access::state(*desc->actor[i]) : nullptr;
}

NxMat34 JointState::actorPose(int i) const {
    ActorState* a = actorState(i);
    // The identity pose for a missing actor makes its local anchor and axis plain world
    // coordinates.
    return a ? a->globalPose() : NxMat34();
}

btRigidBody& JointState::bodyOf(int i) const {
    ActorState* a = actorState(i);
    // A Bullet constraint needs two bodies, so a side without one borrows Bullet's shared fixed
    // body.
    return a && a->body ? *a->body : btTypedConstraint::getFixedBody();
}

// The world keeps raw pointers to its constraints, so they are removed from it before they are
// destroyed. The pointers end up null, which makes a second call harmless.
void JointState::unbuild() {
    if (six) scene->world->removeConstraint(six.get());
    if (rows) scene->world->removeConstraint(rows.get());
    six.reset();
    rows.reset();
}

// Rebuilds the Bullet side from desc. The setters below rely on this: they edit desc and call here
// instead of patching a live constraint.
void JointState::build() {
    unbuild();
    // A broken or unbound joint stays without constraints, even when a setter asks for a rebuild.
    if (state != NX_JS_SIMULATING) return;
    btRigidBody& ba = bodyOf(0);
    btRigidBody& bb = bodyOf(1);
    bool noCollide = !(desc->jointFlags & NX_JF_COLLISION_ENABLED);
    // A changed joint wakes what it holds.
    for (btRigidBody* b : {&ba, &bb})
        if (!b->isStaticOrKinematicObject()) b->activate(true);
    // The row constraint is made for all joint types, because limit planes can be added later
    // without a rebuild. It reports zero rows while it has nothing to hold.
    rows = std::make_unique<RowConstraint>(this, ba, bb);
    rows->setJointFeedback(&rowFeedback);
    rows->enableFeedback(true);
    scene->world->addConstraint(rows.get(), noCollide);
    // Ropes and pulleys do not fix the relative frames of their bodies, so their rows are enough.
    if (desc->type == NX_JOINT_DISTANCE || desc->type == NX_JOINT_PULLEY) return;

    // Frames in the bodies' (centre of mass) frames.
    auto bodyFrame = [&](int i) {
        NxMat34 local = jointFrame(desc->localAnchor[i], desc->localAxis[i], desc->localNormal[i]);
        ActorState* a = actorState(i);
        // A Bullet body has its origin at the centre of mass, while the descriptor is relative to
        // the actor. With an unrotated mass frame at (0, 1, 0), an anchor at (0, 3, 0) becomes (0,
        // 2, 0).
        if (a && a->hasBody) local = inverseRT(a->massLocal) * local;
        return bt(local);
    };
    // With this rotation order axis 3 is the twist about the joint axis, and axes 4 and 5 are the
    // swings about the normal and the third frame axis.
    six = std::make_unique<btGeneric6DofSpring2Constraint>(ba, bb, bodyFrame(0), bodyFrame(1), RO_XYZ);
    btGeneric6DofSpring2Constraint& c = *six;
    using M = NxD6JointMotion;
    const M L = NX_D6JOINT_MOTION_LOCKED, F = NX_D6JOINT_MOTION_FREE, Lim = NX_D6JOINT_MOTION_LIMITED;
    // Everything starts locked, so the cases below need to name just the axes they open, and the
    // fixed joint names none.
    for (int i = 0; i < 6; ++i)
        setAxis(c, i, L, 0, 0);
    switch (desc->type) {
    case NX_JOINT_REVOLUTE: {
        auto& d = static_cast<const NxRevoluteJointDesc&>(*desc);
        if (d.flags & NX_RJF_LIMIT_ENABLED) {
            setAxis(c, 3, Lim, d.limit.low.value, d.limit.high.value);
            // Bullet has one bounce value per axis, so the restitution of the low limit serves at
            // both ends.
            c.setBounce(3, d.limit.low.restitution);
        } else {
            setAxis(c, 3, F, 0, 0);
        }
        if (d.flags & NX_RJF_SPRING_ENABLED)
            spring(c, 3, d.spring.spring, d.spring.damper, d.spring.targetValue);
        // A target of NX_MAX_REAL means that no velocity was set, and the motor stays off even
        // with its flag on.
        if ((d.flags & NX_RJF_MOTOR_ENABLED) && d.motor.velTarget < NX_MAX_REAL)
            motor(c, 3, d.motor.velTarget, d.motor.maxForce);
        break;
    }
    case NX_JOINT_FIXED:
        break;
    case NX_JOINT_SPHERICAL: {
        auto& d = static_cast<const NxSphericalJointDesc&>(*desc);
        if (d.flags & NX_SJF_TWIST_LIMIT_ENABLED)
            setAxis(c, 3, Lim, d.twistLimit.low.value, d.twistLimit.high.value);
        else
            setAxis(c, 3, F, 0, 0);
        if (d.flags & NX_SJF_SWING_LIMIT_ENABLED) {
            // The swing limit becomes a separate range on each swing axis, not a round cone. Only
            // axis 4 is clamped to kSwingMax: a limit of 2.0 gives about 1.56 either way on axis 4
            // and the full 2.0 on axis 5.
            btScalar s = std::fabs(d.swingLimit.value);
            setAxis(c, 4, Lim, -std::min(s, kSwingMax), std::min(s, kSwingMax));
            setAxis(c, 5, Lim, -s, s);
        } else {
            setAxis(c, 4, F, 0, 0);
            setAxis(c, 5, F, 0, 0);
        }
        break;
    }
    case NX_JOINT_PRISMATIC:
        // Free to slide along the joint axis, with rotation still locked.
        setAxis(c, 0, F, 0, 0);
        break;
    case NX_JOINT_CYLINDRICAL:
        setAxis(c, 0, F, 0, 0);
        setAxis(c, 3, F, 0, 0);
        break;
    case NX_JOINT_POINT_ON_LINE:
        // The anchor may run along the joint axis, and the bodies may turn freely around it.
        setAxis(c, 0, F, 0, 0);
        for (int i = 3; i < 6; ++i)
            setAxis(c, i, F, 0, 0);
        break;
    case NX_JOINT_POINT_IN_PLANE:
        // The joint axis is the normal of the plane, so the two axes across it are free and the
        // axis itself stays locked.
        setAxis(c, 1, F, 0, 0);
        setAxis(c, 2, F, 0, 0);
        for (int i = 3; i < 6; ++i)
            setAxis(c, i, F, 0, 0);
        break;
    case NX_JOINT_D6: {
        auto& d = static_cast<const NxD6JointDesc&>(*desc);
        M lin[3] = {d.xMotion, d.yMotion, d.zMotion};
        for (int i = 0; i < 3; ++i) // limited linear axes share one radial limit (own rows)
            setAxis(c, i, lin[i] == L ? L : F, 0, 0);
        setAxis(c, 3, d.twistMotion, d.twistLimit.low.value, d.twistLimit.high.value);
        // Takes the magnitude before clamping, so a negative limit still gives a symmetric range.
        // setAxis ignores the numbers unless the motion is limited.
        btScalar s1 = std::min(std::fabs(d.swing1Limit.value), kSwingMax);
        setAxis(c, 4, d.swing1Motion, -s1, s1);
        setAxis(c, 5, d.swing2Motion, -d.swing2Limit.value, d.swing2Limit.value);
        c.setBounce(3, d.twistLimit.low.restitution);
        c.setBounce(4, d.swing1Limit.restitution);
        c.setBounce(5, d.swing2Limit.restitution);
        const NxJointDriveDesc* lind[3] = {&d.xDrive, &d.yDrive, &d.zDrive};
        // Locked axes get no drive, since a spring or motor there would work against the lock.
        for (int i = 0; i < 3; ++i)
            if (lin[i] != L) drive(c, i, *lind[i], d.drivePosition[i], d.driveLinearVelocity[i]);
        if (d.flags & NX_D6JOINT_SLERP_DRIVE) {
            // The slerp drive as three angular springs towards the target's XYZ angles.
            btMatrix3x3 m(btQuaternion(d.driveOrientation.x, d.driveOrientation.y, d.driveOrientation.z,
                                       d.driveOrientation.w));
            btScalar ex, ey, ez;
            m.getEulerZYX(ez, ey, ex);
            btVector3 target(ex, ey, ez);
            M ang[3] = {d.twistMotion, d.swing1Motion, d.swing2Motion};
            for (int i = 0; i < 3; ++i)
                if (ang[i] != L) drive(c, 3 + i, d.slerpDrive, target[i], d.driveAngularVelocity[i]);
        } else {
            if (d.twistMotion != L) drive(c, 3, d.twistDrive, 0, d.driveAngularVelocity.x);
            if (d.swing1Motion != L) drive(c, 4, d.swingDrive, 0, d.driveAngularVelocity.y);
            if (d.swing2Motion != L) drive(c, 5, d.swingDrive, 0, d.driveAngularVelocity.z);
        }
        break;
    }
    default:
        break;
    }
    (void)kFree;
    six->setJointFeedback(&sixFeedback);
    six->enableFeedback(true);
    scene->world->addConstraint(six.get(), noCollide);
}

// The tag lies outside Bullet's built-in kinds, which marks this as a custom constraint. The joint
// pointer is not owned; the joint owns this object and must outlive it.
RowConstraint::RowConstraint(JointState* j, btRigidBody& a, btRigidBody& b)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), joint_(j) {}

// Bullet asks for the row count here before it asks for the row contents in getInfo2. The rows are
// therefore worked out from the current poses now, kept in rows_, and copied out there.
void RowConstraint::getInfo1(btConstraintInfo1* info) {
    rows_.clear();
    JointState* j = joint_;
    const btTransform& ta = m_rbA.getCenterOfMassTransform();
    const btTransform& tb = m_rbB.getCenterOfMassTransform();
    NxMat34 pose[2] = {j->actorPose(0), j->actorPose(1)};
    // A row pulling point pa (on A) and pb (on B) apart along d (f grows when B moves along d).
    auto pairRow = [&](const NxVec3& pa, const NxVec3& pb, const btVector3& d, btScalar f, bool bilateral) {
        Row r;
        // Lever arms run from the centres of mass, because Bullet's angular velocities turn the
        // bodies about those points.
        btVector3 ra = bt(pa) - ta.getOrigin(), rb = bt(pb) - tb.getOrigin();
        // The row's J v is d dotted with the velocity of pb minus that of pa, which is the rate at
        // which f grows. The angular parts follow from d . (w x r) = w . (r x d).
        r.j1l = -d, r.j1a = ra.cross(-d);
        r.j2l = d, r.j2a = rb.cross(d);
        r.f = f;
        r.bilateral = bilateral;
        rows_.push_back(r);
    };
    const NxJointDesc& d = *j->desc;
    if (d.type == NX_JOINT_DISTANCE) {
        auto& dd = static_cast<const NxDistanceJointDesc&>(d);
        NxVec3 pa = pose[0] * d.localAnchor[0], pb = pose[1] * d.localAnchor[1];
        NxVec3 u = pb - pa;
        NxReal len = u.magnitude();
        // Coincident anchors have no direction between them. A fixed one avoids dividing by zero
        // and still lets a minimum distance push them apart.
        btVector3 dir = len > 1e-6f ? bt(u / len) : btVector3(0, 1, 0);
        if (!(dd.flags & NX_DJF_SPRING_ENABLED)) {
            // The row appears 0.01 before the limit, so the solver can slow the approach before it
            // is crossed. With a maximum of 2, a length of 1.995 already makes a row, with f at
            // 0.005.
            if ((dd.flags & NX_DJF_MAX_DISTANCE_ENABLED) && len > dd.maxDistance - 0.01f)
                pairRow(pa, pb, -dir, dd.maxDistance - len, false);
            // Here f grows with the length, so the row direction is the opposite of the one for
            // the maximum.
            if ((dd.flags & NX_DJF_MIN_DISTANCE_ENABLED) && len < dd.minDistance + 0.01f)
                pairRow(pa, pb, dir, len - dd.minDistance, false);
        }
    }
    if (d.type == NX_JOINT_PULLEY) {
        auto& pd = static_cast<const NxPulleyJointDesc&>(d);
        NxVec3 pa = pose[0] * d.localAnchor[0], pb = pose[1] * d.localAnchor[1];
        NxVec3 ua = pa - pd.pulley[0], ub = pb - pd.pulley[1];
        NxReal la = ua.magnitude(), lb = ub.magnitude();
        // An anchor sitting on its pulley point has no usable direction, so the near-zero vector
        // is left undivided.
        if (la > 1e-6f) ua = ua / la;
        if (lb > 1e-6f) ub = ub / lb;
        // The slack left in the rope: a distance of 10 with lengths 4 and 3 and a ratio of 2 gives
        // 10 - (4 + 6) = 0, which is just taut. A negative value means overstretched.
        btScalar f = pd.distance - (la + pd.ratio * lb);
        bool rigid = (pd.flags & NX_PJF_IS_RIGID) != 0;
        // A rigid pulley holds the total length both ways, so its row is present at any slack. An
        // ordinary rope acts when it is nearly taut and can only pull.
        if (rigid || f < 0.01f) {
            Row r;
            btVector3 ra = bt(pa) - ta.getOrigin(), rb = bt(pb) - tb.getOrigin();
            r.j1l = -bt(ua), r.j1a = ra.cross(-bt(ua));
            // The ratio scales the whole B side, so the second actor feels ratio times the pull on
            // the first.
            r.j2l = -bt(ub) * pd.ratio, r.j2a = rb.cross(-bt(ub) * pd.ratio);
            r.f = f;
            r.bilateral = rigid;
            rows_.push_back(r);
        }
    }
    if (d.type == NX_JOINT_D6) {
        auto& dd = static_cast<const NxD6JointDesc&>(d);
        bool lim[3] = {dd.xMotion == NX_D6JOINT_MOTION_LIMITED, dd.yMotion == NX_D6JOINT_MOTION_LIMITED,
                       dd.zMotion == NX_D6JOINT_MOTION_LIMITED};
        if (lim[0] || lim[1] || lim[2]) {
            NxMat34 fa = pose[0] * jointFrame(d.localAnchor[0], d.localAxis[0], d.localNormal[0]);
            NxVec3 pb = pose[1] * d.localAnchor[1];
            // Measured in the joint frame of the first actor. The offset is projected onto the
            // limited axes, so movement along a free or locked axis does not count. With x and y
            // limited and an offset of (3, 4, 7) the radial length is 5; against a limit of 4, f
            // is -1.
            NxVec3 off = pb - fa.t, radial;
            for (int i = 0; i < 3; ++i)
                if (lim[i]) {
                    NxVec3 ax = fa.M.getColumn(i);
                    radial += ax * off.dot(ax);
                }
            NxReal len = radial.magnitude();
            // At zero length there is no direction to push along, so no row is made.
            if (len > dd.linearLimit.value - 0.01f && len > 1e-6f)
                pairRow(fa.t, pb, -bt(radial / len), dd.linearLimit.value - len, false);
        }
    }
    if (j->hasLimitPoint && !j->planes.empty()) {
        // The limit point rides on one actor and the planes on the other, so the point is tested
        // in world space with both current poses.
        int pointSide = j->limitOnActor2 ? 1 : 0, planeSide = 1 - pointSide;
        NxVec3 p = pose[pointSide] * j->limitPoint;
        for (const LimitPlane& pl : j->planes) {
            NxVec3 n = pose[planeSide].M * pl.normal;
            NxVec3 q = pose[planeSide] * pl.point;
            // Signed distance of the point from the plane, positive on the side the normal points
            // to.
            btScalar f = n.dot(p - q);
            if (f > 0.01f) continue;
            // pairRow wants the direction in which B's motion raises f. If the point is on A,
            // moving B along the normal lowers f, so the direction is negated. Both lever arms use
            // the same point, as in a contact.
            if (pointSide == 1)
                pairRow(p, p, bt(n), f, false);
            else
                pairRow(p, p, -bt(n), f, false);
        }
    }
    info->m_numConstraintRows = int(rows_.size());
    info->nub = 0;
}

void RowConstraint::getInfo2(btConstraintInfo2* info) {
    // The Jacobian arrays hold the rows one after another with rowskip scalars between their
    // starts, so row i begins at i * rowskip.
    int s = info->rowskip;
    // Turns a position error into the speed that removes the erp fraction of it in one step.
    btScalar k = info->fps * info->erp;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        int o = int(i) * s;
        for (int c = 0; c < 3; ++c) {
            info->m_J1linearAxis[o + c] = r.j1l[c];
            info->m_J1angularAxis[o + c] = r.j1a[c];
            info->m_J2linearAxis[o + c] = r.j2l[c];
            info->m_J2angularAxis[o + c] = r.j2a[c];
        }
        // Bullet solves J v = error with J v = -df/dt here (J1 acts on A, J2 on B).
        info->m_constraintError[o] = -k * r.f;
        // A lower bound of zero lets the row push one way only, so a rope can go slack and a limit
        // cannot stick.
        info->m_lowerLimit[o] = r.bilateral ? -SIMD_INFINITY : 0;
        info->m_upperLimit[o] = SIMD_INFINITY;
    }
}

void releaseJointNow(JointState* j) {
    SceneState* sc = j->scene;
    NxJoint* h = j->handle;
    // The constraints go first, because the row constraint points back at the state that is
    // deleted below.
    j->unbuild();
    auto& list = ext(sc).joints;
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
    // The handle may still be waiting for its break report, and must not be left in the queue
    // after it is recycled.
    auto& q = ext(sc).brokenQueue;
    q.erase(std::remove(q.begin(), q.end(), h), q.end());
    // Clears the handle's state before the delete, so a caller that still holds it gets default
    // answers and not a dangling pointer.
    Access::state(*h) = nullptr;
    delete j;
    recycler<NxJoint>().release(h);
}

// Reaction of each joint over the sub-step; joints past their limits break.
void jointsAfterSubStep(SceneState* sc, NxReal dt) {
    for (NxJoint* h : ext(sc).joints) {
        JointState* j = Access::state(*h);
        if (j->state != NX_JS_SIMULATING) continue;
        // A joint may hold through both constraints, so its reaction is the sum of the two
        // feedbacks on the second body.
        btVector3 f = j->rowFeedback.m_appliedForceBodyB, t = j->rowFeedback.m_appliedTorqueBodyB;
        if (j->six) f += j->sixFeedback.m_appliedForceBodyB, t += j->sixFeedback.m_appliedTorqueBodyB;
        btRigidBody& b = j->bodyOf(1);
        NxVec3 anchor = j->actorPose(1) * j->desc->localAnchor[1];
        // Feedback torque is about the centre of mass; this moves it to the anchor. With the
        // centre at the origin, the anchor at (1, 0, 0) and a force of (0, 10, 0), it adds (0, 0,
        // -10).
        t += (b.getCenterOfMassPosition() - bt(anchor)).cross(f);
        j->force = nx(f), j->torque = nx(t);
        // NX_MAX_REAL marks a limit that does not break. Force and torque are tested separately,
        // and passing either one is enough.
        bool breaks = (j->desc->maxForce < NX_MAX_REAL && f.length() > j->desc->maxForce) ||
                      (j->desc->maxTorque < NX_MAX_REAL && t.length() > j->desc->maxTorque);
        if (!breaks) continue;
        j->state = NX_JS_BROKEN;
        // The larger of the two magnitudes times the sub-step: 600 over 1/60 s gives 10.
        j->breakImpulse = NxReal(std::max(f.length(), t.length())) * dt;
        // The joint stops acting at once but stays in the list, which is being iterated here. The
        // user hears of it later, from jointsDeliver.
        j->unbuild();
        ext(sc).brokenQueue.push_back(h);
    }
}

void jointsDeliver(SceneState* sc) {
    std::vector<NxJoint*> broken;
    // Swapping the queue out lets the callbacks release joints, which edits the queue, without
    // disturbing this loop.
    broken.swap(ext(sc).brokenQueue);
    for (NxJoint* h : broken) {
        JointState* j = Access::state(*h);
        // A joint released by an earlier callback has no state left and is skipped. Without a
        // notify object the reports are dropped and the joints stay broken.
        if (!j || !sc->notify) continue;
        // True from the report releases the joint; false keeps it, broken.
        if (sc->notify->onJointBreak(j->breakImpulse, *h) && Access::state(*h))
            releaseJointNow(Access::state(*h));
        if (sc->releaseRequested) break;
    }
}

// Detaches the joints of an actor that is going away. The handles stay valid and listed but
// unbound, and build then refuses to give them constraints.
void jointsReleaseActor(SceneState* sc, ActorState* a) {
    for (NxJoint* h : ext(sc).joints) {
        JointState* j = Access::state(*h);
        for (int i = 0; i < 2; ++i)
            if (j->desc->actor[i] == a->handle) {
                // Must come before the actor is cleared, while the constraints still refer to its
                // body.
                j->unbuild();
                j->desc->actor[i] = nullptr;
                j->state = NX_JS_UNBOUND;
            }
    }
}

} // namespace nxdetail

using namespace nxdetail;

// ---------------------------------------------------------------------------------------------
// Descriptors
// ---------------------------------------------------------------------------------------------

NxJointDesc& NxJointDesc::operator=(const NxJointDesc& o) {
    // Copies the shared fields but leaves the type tag alone, so a descriptor keeps the tag that
    // matches its own class.
    for (int i = 0; i < 2; ++i) {
        actor[i] = o.actor[i];
        localNormal[i] = o.localNormal[i];
        localAxis[i] = o.localAxis[i];
        localAnchor[i] = o.localAnchor[i];
    }
    maxForce = o.maxForce, maxTorque = o.maxTorque;
    solverExtrapolationFactor = o.solverExtrapolationFactor;
    useAccelerationSpring = o.useAccelerationSpring;
    userData = o.userData, name = o.name, jointFlags = o.jointFlags;
    return *this;
}

bool NxJointDesc::isValid() const {
    // Also rejects two null actors, which would join the world to itself.
    if (actor[0] == actor[1]) return false;
    for (int i = 0; i < 2; ++i) {
        if (actor[i] && actor[i]->isReleased()) return false;
        if (!localAnchor[i].isFinite() || !localAxis[i].isFinite() || !localNormal[i].isFinite())
            return false;
    }
    // At least one side must move.
    bool d0 = actor[0] && actor[0]->isDynamic(), d1 = actor[1] && actor[1]->isDynamic();
    // Written as greater than zero, so a NaN limit fails as well.
    return (d0 || d1) && maxForce > 0 && maxTorque > 0;
}

// Stores the same world point once in each actor's own frame; a missing or released actor keeps it
// in world coordinates. The two anchors therefore coincide at the current poses.
void NxJointDesc::setGlobalAnchor(const NxVec3& anchor) {
    for (int i = 0; i < 2; ++i)
        localAnchor[i] =
            actor[i] && !actor[i]->isReleased() ? inverseRT(actor[i]->getGlobalPose()) * anchor : anchor;
}

void NxJointDesc::setGlobalAxis(const NxVec3& axisIn) {
    NxVec3 axis = axisIn;
    // A zero axis has no direction, so the call leaves both sides unchanged.
    if (axis.magnitudeSquared() < 1e-12f) return;
    axis.normalize();
    NxVec3 normal = perpendicular(axis);
    for (int i = 0; i < 2; ++i) {
        NxMat33 m = actor[i] && !actor[i]->isReleased() ? actor[i]->getGlobalOrientation() : NxMat33();
        // The transpose of a rotation is its inverse, so this brings the world axis into the
        // actor's frame. Both sides get the same world normal too, which makes the joint angles
        // zero at the current poses.
        m.multiplyByTranspose(axis, localAxis[i]);
        m.multiplyByTranspose(normal, localNormal[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// Scene
// ---------------------------------------------------------------------------------------------

NxJoint* NxScene::createJoint(const NxJointDesc& desc) {
    if (!s_ || !desc.isValid()) return nullptr;
    // Both actors must belong to this scene, as the constraints are added to its world.
    for (int i = 0; i < 2; ++i)
        if (desc.actor[i] && Access::state(*desc.actor[i])->scene != s_) return nullptr;
    NxJoint* h = nullptr;
    // The handle's class follows the type tag, because the revolute and D6 methods cast or read
    // the joint on that assumption.
    switch (desc.type) {
    case NX_JOINT_REVOLUTE:
        h = recycler<NxRevoluteJoint>().acquire();
        break;
    case NX_JOINT_D6:
        h = recycler<NxD6Joint>().acquire();
        break;
    default:
        h = recycler<NxJoint>().acquire();
        break;
    }
    auto* j = new JointState();
    j->scene = s_;
    j->handle = h;
    // The joint works on its own copy, so later edits to the caller's descriptor have no effect
    // until loadDesc.
    j->desc = copyDesc(desc);
    if (desc.name) j->name = desc.name;
    h->userData = desc.userData;
    // The handle and the list entry are in place before build puts the constraints into the world.
    Access::state(*h) = j;
    ext(s_).joints.push_back(h);
    j->build();
    return h;
}

void NxScene::releaseJoint(NxJoint& joint) {
    JointState* j = Access::state(joint);
    // A joint already released or owned by another scene is ignored.
    if (s_ && j && j->scene == s_) releaseJointNow(j);
}

NxU32 NxScene::getNbJoints() const {
    return s_ ? NxU32(ext(s_).joints.size()) : 0;
}

// ---------------------------------------------------------------------------------------------
// Joint
// ---------------------------------------------------------------------------------------------

NxJointType NxJoint::getType() const {
    return s_ ? s_->desc->type : NX_JOINT_COUNT;
}

void* NxJoint::is(NxJointType type) {
    return s_ && s_->desc->type == type ? this : nullptr;
}

NxScene& NxJoint::getScene() const {
    // A reference has to refer to something, so released joints share one placeholder scene, made
    // on first use.
    static NxScene* released = Access::make<NxScene>();
    return s_ ? *s_->scene->handle : *released;
}

void NxJoint::getActors(NxActor** a1, NxActor** a2) {
    if (a1) *a1 = s_ ? s_->desc->actor[0] : nullptr;
    if (a2) *a2 = s_ ? s_->desc->actor[1] : nullptr;
}

NxJointState NxJoint::getState() {
    return s_ ? s_->state : NX_JS_UNBOUND;
}

void NxJoint::setBreakable(NxReal maxForce, NxReal maxTorque) {
    // The negated tests turn away NaN as well as zero and negative limits. No rebuild is needed,
    // because the limits are read from desc after each sub-step.
    if (!s_ || !(maxForce > 0) || !(maxTorque > 0)) return;
    s_->desc->maxForce = maxForce;
    s_->desc->maxTorque = maxTorque;
}

void NxJoint::getBreakable(NxReal& maxForce, NxReal& maxTorque) {
    maxForce = s_ ? s_->desc->maxForce : 0;
    maxTorque = s_ ? s_->desc->maxTorque : 0;
}

void NxJoint::setGlobalAnchor(const NxVec3& anchor) {
    if (!s_ || !anchor.isFinite()) return;
    s_->desc->setGlobalAnchor(anchor);
    // The constraint's frames are set when it is constructed, so a moved anchor needs a new one.
    s_->build();
}

void NxJoint::setGlobalAxis(const NxVec3& axis) {
    if (!s_ || !axis.isFinite()) return;
    s_->desc->setGlobalAxis(axis);
    s_->build();
}

NxVec3 NxJoint::getGlobalAnchor() const {
    if (!s_) return NxVec3();
    // Prefers the second actor and falls back to the first if the second side is the world. Under
    // load the two anchors can drift apart, so the choice of side affects the result.
    int i = s_->desc->actor[1] ? 1 : 0;
    return s_->actorPose(i) * s_->desc->localAnchor[i];
}

NxVec3 NxJoint::getGlobalAxis() const {
    if (!s_) return NxVec3();
    int i = s_->desc->actor[1] ? 1 : 0;
    NxVec3 a = s_->actorPose(i).M * s_->desc->localAxis[i];
    a.normalize();
    return a;
}

void NxJoint::setLimitPoint(const NxVec3& point, bool onActor2) {
    if (!s_ || !point.isFinite()) return;
    s_->limitOnActor2 = onActor2;
    // Kept in the frame of the actor that carries it, so it moves along. No rebuild is needed,
    // since getInfo1 reads it anew when the rows are made.
    s_->limitPoint = inverseRT(s_->actorPose(onActor2 ? 1 : 0)) * point;
    s_->hasLimitPoint = true;
}

bool NxJoint::getLimitPoint(NxVec3& p) {
    if (!s_ || !s_->hasLimitPoint) return false;
    p = s_->actorPose(s_->limitOnActor2 ? 1 : 0) * s_->limitPoint;
    // The result tells which actor carries the point, not whether there is one: false with p
    // filled in means the first actor.
    return s_->limitOnActor2;
}

bool NxJoint::addLimitPlane(const NxVec3& normal, const NxVec3& point, NxReal restitution) {
    // The point has to be set first, because its side decides which actor the plane is attached
    // to.
    if (!s_ || !s_->hasLimitPoint || !normal.isFinite() || !point.isFinite()) return false;
    NxVec3 n = normal;
    if (n.magnitudeSquared() < 1e-12f) return false;
    n.normalize();
    // The plane goes to the actor opposite the point. The normal is only rotated into that frame,
    // while the point on the plane is also translated.
    NxMat34 inv = inverseRT(s_->actorPose(s_->limitOnActor2 ? 0 : 1));
    LimitPlane pl;
    inv.M.multiply(n, pl.normal);
    pl.point = inv * point;
    pl.restitution = restitution;
    s_->planes.push_back(pl);
    return true;
}

void NxJoint::purgeLimitPlanes() {
    if (s_) s_->planes.clear();
}

NxU32 NxJoint::getNbLimitPlanes() const {
    return s_ ? NxU32(s_->planes.size()) : 0;
}

NxVec3 NxJoint::getReactionForce() const {
    return s_ ? s_->force : NxVec3();
}
NxVec3 NxJoint::getReactionTorque() const {
    return s_ ? s_->torque : NxVec3();
}

void NxJoint::setName(const char* name) {
    if (s_) s_->name = name ? name : "";
}
const char* NxJoint::getName() const {
    // An empty name reads back as null, the same as one that was never set.
    return s_ && !s_->name.empty() ? s_->name.c_str() : nullptr;
}

bool NxJoint::loadDesc(const NxJointDesc& desc) {
    // The types must match, because copyInto casts both descriptors to the same class.
    if (!s_ || desc.type != s_->desc->type || !desc.isValid()) return false;
    copyInto(desc, *s_->desc);
    if (desc.name) s_->name = desc.name;
    // The joint's state is left as it is, so loading a descriptor does not revive a broken or
    // unbound joint.
    s_->build();
    return true;
}

bool NxJoint::saveDesc(NxJointDesc& desc) const {
    if (!s_ || desc.type != s_->desc->type) return false;
    copyInto(*s_->desc, desc);
    return true;
}

NxReal NxRevoluteJoint::getAngle() const {
    // The constraint is gone once the joint breaks or loses an actor, and the angle then reads as
    // 0.
    if (!s_ || !s_->six) return 0;
    // Recomputes the angles from the present body poses; otherwise getAngle would return those
    // from the last time they were calculated. Index 0 is the twist, axis 3 in build.
    s_->six->calculateTransforms();
    return s_->six->getAngle(0);
}

NxReal NxRevoluteJoint::getVelocity() const {
    if (!s_) return 0;
    btVector3 axis = bt(getGlobalAxis());
    // Spin of the second body relative to the first along the joint axis, positive when the second
    // turns faster about it. A side without a body contributes the fixed body's velocity.
    return (s_->bodyOf(1).getAngularVelocity() - s_->bodyOf(0).getAngularVelocity()).dot(axis);
}

void NxD6Joint::setDriveOrientation(const NxQuat& q) {
    if (!s_) return;
    // The cast relies on createJoint giving this handle class to D6 descriptors. As with the other
    // drive setters, the rebuild that follows carries the target into the springs and motors and
    // wakes the bodies.
    static_cast<NxD6JointDesc&>(*s_->desc).driveOrientation = q;
    s_->build();
}
void NxD6Joint::setDrivePosition(const NxVec3& p) {
    if (!s_) return;
    static_cast<NxD6JointDesc&>(*s_->desc).drivePosition = p;
    s_->build();
}
void NxD6Joint::setDriveLinearVelocity(const NxVec3& v) {
    if (!s_) return;
    static_cast<NxD6JointDesc&>(*s_->desc).driveLinearVelocity = v;
    s_->build();
}
void NxD6Joint::setDriveAngularVelocity(const NxVec3& v) {
    if (!s_) return;
    static_cast<NxD6JointDesc&>(*s_->desc).driveAngularVelocity = v;
    s_->build();
}
