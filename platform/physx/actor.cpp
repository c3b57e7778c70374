// Actors: static ones keep one Bullet object per shape; bodies are one btRigidBody whose compound
// holds the shapes, its frame at the centre of mass (actor pose = body pose * inverse(mass pose)).
#include "physx/internal.h"

#include <algorithm>

namespace nxdetail {

// Returns null when the shape cannot be made. The callers here push the handle onto the actor's
// shape list themselves afterwards.
ShapeState* createShapeState(ActorState* a, const NxShapeDesc& desc);
void destroyShapeState(ShapeState* s);
void attachStaticObject(ShapeState* s);

namespace {

// One handle is built on the first call and kept for the life of the process, so repeated calls
// return the same pointer.
NxActor* releasedActor() {
    static NxActor* a = Access::make<NxActor>();
    return a;
}

// Works in two passes. The first gathers mass, centre and inertia per shape in the actor's frame;
// the second moves the inertias to the common centre and sums them. The sum is then diagonalised,
// because a body stores three principal moments plus the rotation of their axes (massLocal). When
// no shape contributes mass it returns false before writing to the outputs.
bool massFromShapes(const ActorState* a, NxReal density, NxReal totalMass, NxMat34& massLocal, NxReal& mass,
                    NxVec3& inertia) {
    double total = 0;
    NxVec3 weighted;
    struct Part {
        NxReal m;
        NxVec3 c;
        NxMat33 I;
    };
    std::vector<Part> parts;
    for (NxShape* h : a->shapes) {
        const ShapeState* s = Access::state(*h);
        // A positive density multiplies the shape's own: 2 with a shape density of 3 gives 6. At
        // zero or below, the shape's density stands alone.
        NxReal rho = density > 0 ? density * s->density : s->density;
        NxReal m = 0;
        NxVec3 c;
        NxMat33 I;
        if (!shapeMass(s, rho, m, c, I)) continue;
        // Inertia grows in proportion to mass, so a computed mass of 2 replaced by an own mass of
        // 6 triples the tensor.
        if (s->mass > 0 && m > 0) { // a shape's own mass wins over its density
            I = I * (s->mass / m);
            m = s->mass;
        }
        const NxMat33& R = s->local.M;
        // The centre takes the full local pose, the tensor only its rotation, as R * I *
        // transpose(R). Both are then in actor axes and can be added across shapes.
        parts.push_back({m, s->local * c, R * I * R.getTransposed()});
        total += m;
        weighted += parts.back().c * m;
    }
    if (total <= 0) return false;
    // The mass-weighted mean: mass 1 at x = 0 and mass 3 at x = 4 put the centre at x = 3.
    NxVec3 centre = weighted / NxReal(total);
    NxMat33 I;
    I.zero();
    for (const Part& p : parts) {
        NxVec3 d = p.c - centre;
        NxMat33 shift;
        // Parallel axis theorem: a part off the common centre by d adds mass * (|d|² * identity -
        // d * transpose(d)). For d = (2, 0, 0) the diagonal starts as (4, 4, 4) and ends as (0, 4,
        // 4), since an offset along x adds nothing to rotation about x.
        shift.diagonal(NxVec3(d.magnitudeSquared()));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                shift.m[r][c] -= d[r] * d[c];
        I = I + p.I + shift * p.m;
    }
    mass = NxReal(total);
    // A requested total overrides the sum but keeps the distribution, so mass and inertia scale by
    // the same factor and the centre stays put.
    if (totalMass > 0) {
        I = I * (totalMass / mass);
        mass = totalMass;
    }
    // After this the diagonal of tensor holds the principal moments and rot holds their axes as
    // columns, which is why rot becomes the rotation of the mass frame.
    btMatrix3x3 tensor = bt(I), rot;
    tensor.diagonalize(rot, btScalar(1e-7), 32);
    inertia.set(tensor[0][0], tensor[1][1], tensor[2][2]);
    massLocal = NxMat34(nx(rot), centre);
    // Flipping one axis turns a mirrored basis into a rotation. The moment about an axis is the
    // same in both directions, so inertia needs no change.
    if (rot.determinant() < 0) { // keep a proper rotation
        massLocal.M.setColumn(2, -massLocal.M.getColumn(2));
    }
    massLocal.M = orthonormalised(massLocal.M);
    return inertia.x >= 0 && inertia.y >= 0 && inertia.z >= 0;
}

// Shared end of the public force calls; force and point are in world space. Plain forces and
// smooth impulses are added to the actor's accumulators, while impulses change the Bullet body's
// velocity at once. Static and kinematic actors and non-finite input are ignored.
void addForceImpl(ActorState* a, const NxVec3& f, const NxVec3* worldPoint, NxForceMode mode, bool wakeup) {
    if (!a || !a->movesFreely() || !f.isFinite()) return;
    if (worldPoint && !worldPoint->isFinite()) return;
    btRigidBody* b = a->body.get();
    // The lever arm runs from the centre of mass, not from the actor's origin. Without a point it
    // is zero, so the cross products below add no torque.
    NxVec3 r = worldPoint ? *worldPoint - nx(b->getCenterOfMassPosition()) : NxVec3();
    switch (mode) {
    case NX_FORCE:
        a->force += f, a->torque += r.cross(f);
        break;
    case NX_ACCELERATION:
        // Acceleration modes become forces through the mass: 2 on a body of mass 5 adds a force of
        // 10.
        a->force += f * a->mass, a->torque += r.cross(f * a->mass);
        break;
    case NX_IMPULSE:
        b->applyImpulse(bt(f), bt(r));
        break;
    case NX_VELOCITY_CHANGE:
        b->applyImpulse(bt(f * a->mass), bt(r));
        break;
    case NX_SMOOTH_IMPULSE:
        a->smoothImpulse += f, a->smoothAngularImpulse += r.cross(f);
        break;
    case NX_SMOOTH_VELOCITY_CHANGE:
        a->smoothImpulse += f * a->mass, a->smoothAngularImpulse += r.cross(f * a->mass);
        break;
    default:
        // An unknown mode leaves before the wake call, so it does not disturb a sleeping body.
        return;
    }
    if (wakeup) a->wake(NX_SLEEP_INTERVAL);
}

// The torque counterpart of addForceImpl, with the same split between accumulators and immediate
// impulses.
void addTorqueImpl(ActorState* a, const NxVec3& t, NxForceMode mode, bool wakeup) {
    if (!a || !a->movesFreely() || !t.isFinite()) return;
    btRigidBody* b = a->body.get();
    // For the acceleration and velocity-change modes t is an angular acceleration or velocity
    // change. The world inertia tensor turns it into the matching torque, as the mass does for
    // linear motion.
    btVector3 scaled = a->worldInertia() * bt(t);
    switch (mode) {
    case NX_FORCE:
        a->torque += t;
        break;
    case NX_ACCELERATION:
        a->torque += nx(scaled);
        break;
    case NX_IMPULSE:
        b->applyTorqueImpulse(bt(t));
        break;
    case NX_VELOCITY_CHANGE:
        b->applyTorqueImpulse(scaled);
        break;
    case NX_SMOOTH_IMPULSE:
        a->smoothAngularImpulse += t;
        break;
    case NX_SMOOTH_VELOCITY_CHANGE:
        a->smoothAngularImpulse += nx(scaled);
        break;
    default:
        return;
    }
    if (wakeup) a->wake(NX_SLEEP_INTERVAL);
}

} // namespace

// Kinematic bodies count as awake, because applyBodyFlags puts them in a state that Bullet does
// not let sleep.
bool ActorState::awake() const {
    return hasBody && body->isActive();
}

// Undoes the mass offset. With no rotation, a body at x = 12 whose mass centre lies at local x = 2
// gives an actor at x = 10.
NxMat34 ActorState::globalPose() const {
    if (!hasBody) return pose;
    return nx(body->getWorldTransform()) * inverseRT(massLocal);
}

void ActorState::setPose(const NxMat34& p, bool teleport) {
    (void)teleport;
    // Bullet transforms must be rigid, so scale or skew in the given matrix is removed before it
    // reaches a body or shape.
    NxMat34 q(orthonormalised(p.M), p.t);
    if (!hasBody) {
        ++scene->changes;
        pose = q;
        // A static actor has no single body to move, so the new pose is combined with every
        // shape's local pose. The bounds are refreshed at once, so that the broadphase finds the
        // objects at their new place.
        for (NxShape* h : shapes) {
            ShapeState* s = Access::state(*h);
            if (!s->object) continue;
            s->object->setWorldTransform(bt(q * s->local));
            scene->world->updateSingleAabb(s->object.get());
        }
        return;
    }
    // The body's frame is the mass frame, so the actor pose is multiplied by massLocal; globalPose
    // does the reverse.
    body->setCenterOfMassTransform(bt(q * massLocal));
    scene->world->updateSingleAabb(body.get());
    if (!kinematic()) wake(NX_SLEEP_INTERVAL);
}

// Bullet treats mass 0 as immovable, which is what a kinematic body needs. The actor's own mass
// and inertia fields keep their values, so clearing the kinematic flag brings them back.
void ActorState::applyMassToBody() {
    if (!hasBody) return;
    if (kinematic())
        body->setMassProps(0, btVector3(0, 0, 0));
    else
        body->setMassProps(mass, bt(inertia));
    // setMassProps changes only the local inertia; this recomputes the world-space inverse for the
    // current rotation.
    body->updateInertiaTensor();
}

// Pushes the whole of bodyFlags into Bullet and can be called repeatedly. It also reapplies the
// mass, so callers that change mass or flags can use it to bring the body up to date.
void ActorState::applyBodyFlags() {
    if (!hasBody) return;
    int cf = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic()) {
        body->setCollisionFlags(cf | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setCollisionFlags(cf);
        // Only the state left over from being kinematic is replaced. A free body that is asleep
        // stays asleep when another flag changes.
        if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    }
    // Must come before the gravity calls below: Bullet stores gravity as a force, worked out from
    // the mass the body has at that moment.
    applyMassToBody();
    // Bullet multiplies motion by these factors, so 0 locks an axis. With only NX_BF_FROZEN_POS_Y
    // raised, the linear factor is (1, 0, 1).
    auto axis = [&](NxU32 flag) { return (bodyFlags & flag) ? btScalar(0) : btScalar(1); };
    body->setLinearFactor(
        btVector3(axis(NX_BF_FROZEN_POS_X), axis(NX_BF_FROZEN_POS_Y), axis(NX_BF_FROZEN_POS_Z)));
    body->setAngularFactor(
        btVector3(axis(NX_BF_FROZEN_ROT_X), axis(NX_BF_FROZEN_ROT_Y), axis(NX_BF_FROZEN_ROT_Z)));
    if (bodyFlags & NX_BF_DISABLE_GRAVITY) {
        // The flag keeps the world from giving the body its gravity again; the zero vector removes
        // what the body already has.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    } else {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(bt(scene->gravity));
    }
}

void ActorState::applySleepThresholds() {
    if (!hasBody) return;
    const NxReal* p = scene->sdk->params;
    // A negative actor value means the SDK default. Those parameters hold squared speeds while
    // Bullet takes plain ones, so a parameter of 0.04 becomes 0.2.
    NxReal lin = sleepLinear >= 0 ? sleepLinear : std::sqrt(p[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED]);
    NxReal ang = sleepAngular >= 0 ? sleepAngular : std::sqrt(p[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED]);
    body->setSleepingThresholds(lin, ang);
}

// Continuous collision is on only when at least one shape has a skeleton and the SDK parameter is
// non-zero. The result depends on the compound's bounds, so it must run again whenever the shapes
// change.
void ActorState::applyCcd() {
    if (!hasBody) return;
    bool skeleton = false;
    for (NxShape* h : shapes)
        skeleton |= Access::state(*h)->skeleton != nullptr;
    // Approximation: Bullet sweeps a sphere, PhysX the skeleton mesh.
    if (skeleton && scene->sdk->params[NX_CONTINUOUS_CD] != 0) {
        btVector3 lo, hi;
        compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // Half of the smallest half-extent, so that the sphere stays well inside the body:
        // half-extents 2, 1 and 0.5 give a radius of 0.25. The lower limit keeps it above zero for
        // flat shapes.
        btScalar r = std::max<btScalar>(0.001f, 0.5f * std::min(half.x(), std::min(half.y(), half.z())));
        // Bullet reads a threshold of 0 as "off", so an actor threshold of 0 is raised to a tiny
        // positive value here.
        body->setCcdMotionThreshold(std::max<NxReal>(ccdThreshold, 1e-4f));
        body->setCcdSweptSphereRadius(r);
    } else {
        body->setCcdMotionThreshold(0);
    }
}

// Call after the shape list or massLocal has changed. A static actor only gains objects for shapes
// that lack one; a body gets a whole new compound.
void ActorState::rebuildCollision() {
    ++scene->changes;
    if (!hasBody) {
        for (NxShape* h : shapes) {
            ShapeState* s = Access::state(*h);
            if (!s->object && s->collisionShape()) attachStaticObject(s);
        }
        return;
    }
    auto next = std::make_unique<btCompoundShape>();
    children.clear();
    // Shape poses are relative to the actor but compound children are relative to the mass frame,
    // so each local pose goes through the inverse of massLocal.
    NxMat34 toBody = inverseRT(massLocal);
    for (NxShape* h : shapes) {
        ShapeState* s = Access::state(*h);
        // The index matches the position in both children and the compound, and shapeOfObject
        // relies on that. Shapes without collision geometry keep -1: three shapes with an empty
        // middle one get 0, -1 and 1.
        s->child = -1;
        btCollisionShape* cs = s->collisionShape();
        if (!cs) continue;
        next->addChildShape(bt(toBody * s->local), cs);
        s->child = int(children.size());
        children.push_back(s);
    }
    // The body is pointed at the new compound before the swap. The old one is then owned by next
    // and is freed when the function returns, once nothing refers to it.
    body->setCollisionShape(next.get());
    compound.swap(next);
    // There is no handle until the body is in the world, as when createActor calls this.
    // Afterwards the new proxy drops cached pairs whose contacts belong to the old children.
    if (body->getBroadphaseHandle()) {
        scene->world->updateSingleAabb(body.get());
        scene->world->refreshBroadphaseProxy(body.get());
    }
    applyCcd();
}

// Recreates the broadphase proxies so that existing overlaps are dropped and pass through
// collision filtering again. Needed when a flag that affects filtering changes.
void ActorState::refreshProxies() {
    ++scene->changes;
    if (hasBody) {
        if (body->getBroadphaseHandle()) scene->world->refreshBroadphaseProxy(body.get());
        return;
    }
    for (NxShape* h : shapes) {
        ShapeState* s = Access::state(*h);
        if (s->object && s->object->getBroadphaseHandle())
            scene->world->refreshBroadphaseProxy(s->object.get());
    }
}

// Does nothing for static or kinematic actors.
void ActorState::wake(NxReal counter) {
    if (!movesFreely()) return;
    body->forceActivationState(ACTIVE_TAG);
    // Bullet counts slow time upwards and lets a body sleep past gDeactivationTime. Starting the
    // count below that limit leaves about counter seconds: with a limit of 2 and a counter of 0.4
    // it starts at 1.6. Negative counters are treated as 0.
    body->setDeactivationTime(gDeactivationTime - std::max<NxReal>(counter, 0));
}

// Rotates the principal moments into world axes. It reads the actor's inertia rather than
// Bullet's, so a kinematic body still reports its real tensor.
btMatrix3x3 ActorState::worldInertia() const {
    if (!hasBody) return btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    const btMatrix3x3& R = body->getWorldTransform().getBasis();
    return R.scaled(bt(inertia)) * R.transpose();
}

btMatrix3x3 ActorState::worldInverseInertia() const {
    if (!hasBody) return btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    const btMatrix3x3& R = body->getWorldTransform().getBasis();
    // A zero moment gets a zero inverse instead of a division by zero, so no spin results about
    // that axis.
    auto inv = [](NxReal v) { return v > 0 ? 1 / v : 0; };
    return R.scaled(btVector3(inv(inertia.x), inv(inertia.y), inv(inertia.z))) * R.transpose();
}

// Tears down in order of dependence: extensions first while the state is whole, then the body, its
// compound and last the shapes. The body must leave the world before it is freed, and the compound
// must go before the geometry it points to.
void SceneState::releaseActorNow(ActorState* a) {
    NxActor* h = a->handle;
    ++changes;
    extReleaseActor(this, a);
    actors.erase(std::remove(actors.begin(), actors.end(), h), actors.end());
    if (a->body) {
        world->removeRigidBody(a->body.get());
        a->body.reset();
        a->compound.reset();
    }
    for (NxShape* s : a->shapes)
        destroyShapeState(Access::state(*s));
    a->shapes.clear();
    // Pair flags are keyed by serial number, so entries naming this actor on either side are
    // removed.
    for (auto it = actorPairFlags.begin(); it != actorPairFlags.end();)
        it =
            (it->first.a == a->serial || it->first.b == a->serial) ? actorPairFlags.erase(it) : std::next(it);
    // The handle object outlives the state. With a null state, calls through an old pointer fall
    // into the null checks of the NxActor methods.
    Access::state(*h) = nullptr;
    delete a;
    recycler<NxActor>().release(h);
}

// The user index says which type the user pointer has, so it must be tested before the cast.
// Objects with neither tag give null.
ActorState* actorOfObject(const btCollisionObject* o) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kBodyObject) return static_cast<ActorState*>(o->getUserPointer());
    if (o->getUserIndex() == kStaticShapeObject) return static_cast<ShapeState*>(o->getUserPointer())->actor;
    return nullptr;
}

// A static object stands for one shape, so childIndex matters only for bodies. With two children,
// index 1 gives the second and index 7 falls back to the first; a body without children gives
// null.
ShapeState* shapeOfObject(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kStaticShapeObject) return static_cast<ShapeState*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    const auto* a = static_cast<const ActorState*>(o->getUserPointer());
    if (a->children.empty()) return nullptr;
    // A mesh child reports its triangle, not its child index; then the first child stands in.
    if (childIndex < 0 || size_t(childIndex) >= a->children.size()) return a->children[0];
    return a->children[size_t(childIndex)];
}

} // namespace nxdetail

using namespace nxdetail;

// ---------------------------------------------------------------------------------------------
// Scene: actors
// ---------------------------------------------------------------------------------------------

NxActor* NxScene::createActor(const NxActorDesc& desc) {
    // Builds the state under a unique_ptr and publishes it only at the end. Failures return null
    // and leave nothing in the scene's actor list or the physics world.
    if (!s_) return nullptr;
    // A body with shapes needs a positive density or mass, since otherwise its mass has no given
    // source.
    if (!desc.isValid() ||
        (desc.body && !desc.shapes.isEmpty() && desc.density <= 0 && desc.body->mass <= 0)) {
        reportError(NXE_INVALID_PARAMETER, "createActor: invalid actor descriptor");
        return nullptr;
    }
    auto a = std::make_unique<ActorState>();
    a->scene = s_;
    a->serial = s_->nextSerial++;
    ++s_->changes;
    a->hasBody = desc.body != nullptr;
    a->pose = NxMat34(orthonormalised(desc.globalPose.M), desc.globalPose.t);
    a->actorFlags = desc.flags;
    a->group = desc.group;
    a->dominance = desc.dominanceGroup;
    a->reportFlags = desc.contactReportFlags;
    if (desc.name) a->name = desc.name;
    a->handle = recycler<NxActor>().acquire();
    Access::state(*a->handle) = nullptr; // not live until complete
    a->handle->userData = desc.userData;

    // Undoes the shapes and the handle made so far; the unique_ptr frees the state. It does not
    // take a body out of the world, so it may be used only before addRigidBody.
    auto fail = [&]() -> NxActor* {
        for (NxShape* s : a->shapes)
            destroyShapeState(Access::state(*s));
        a->shapes.clear();
        recycler<NxActor>().release(a->handle);
        reportError(NXE_INVALID_PARAMETER, "createActor: a shape could not be made");
        return nullptr;
    };
    for (const NxShapeDesc* sd : desc.shapes) {
        ShapeState* s = createShapeState(a.get(), *sd);
        if (!s) return fail();
        a->shapes.push_back(s->handle);
    }

    if (!a->hasBody) {
        for (NxShape* h : a->shapes)
            attachStaticObject(Access::state(*h));
    } else {
        const NxBodyDesc& b = *desc.body;
        a->bodyFlags = b.flags;
        a->linearDamping = b.linearDamping;
        a->angularDamping = b.angularDamping;
        a->maxAngularVelocity = b.maxAngularVelocity;
        a->sleepLinear = b.sleepLinearVelocity;
        a->sleepAngular = b.sleepAngularVelocity;
        a->ccdThreshold = b.CCDMotionThreshold;
        a->solverIterations = std::max<NxU32>(b.solverIterationCount, 1);
        // Mass and inertia are taken as given only when both are present. Otherwise they come from
        // the shapes, with a positive b.mass as the total to scale to and a mass of 0 leaving the
        // sum from the densities.
        if (b.mass > 0 && !b.massSpaceInertia.isZero()) {
            a->mass = b.mass;
            a->inertia = b.massSpaceInertia;
            a->massLocal = NxMat34(orthonormalised(b.massLocalPose.M), b.massLocalPose.t);
        } else if (!massFromShapes(a.get(), desc.density, b.mass, a->massLocal, a->mass, a->inertia)) {
            return fail();
        }
        // Bullet wants a shape at construction, so the body starts with an empty compound that
        // rebuildCollision replaces before the body enters the world.
        a->compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(a->mass, nullptr, a->compound.get(), bt(a->inertia));
        info.m_startWorldTransform = bt(a->pose * a->massLocal);
        info.m_linearDamping = 0; // PhysX's damping is applied by the scene
        info.m_angularDamping = 0;
        info.m_friction = 0;
        info.m_restitution = 0;
        a->body = std::make_unique<btRigidBody>(info);
        a->body->setUserPointer(a.get());
        a->body->setUserIndex(kBodyObject);
        a->rebuildCollision();
        s_->world->addRigidBody(a->body.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
        // Must follow addRigidBody, because adding a body makes the world set its gravity, which
        // would override NX_BF_DISABLE_GRAVITY applied earlier.
        a->applyBodyFlags();
        a->applySleepThresholds();
        a->applyCcd();
        a->body->setLinearVelocity(bt(b.linearVelocity));
        a->body->setAngularVelocity(bt(b.angularVelocity));
        if (!a->kinematic()) {
            // A counter of zero or less starts the body asleep, even if it was given a velocity
            // above.
            if (b.wakeUpCounter > 0) {
                a->wake(b.wakeUpCounter);
            } else {
                a->body->forceActivationState(ISLAND_SLEEPING);
                a->wasSleeping = true;
            }
        }
    }
    // Ownership passes from the unique_ptr to the handle's state, which releaseActorNow later
    // deletes.
    ActorState* state = a.release();
    Access::state(*state->handle) = state;
    s_->actors.push_back(state->handle);
    return state->handle;
}

// Ignores an actor that is already released or belongs to another scene.
void NxScene::releaseActor(NxActor& actor) {
    ActorState* a = Access::state(actor);
    if (!s_ || !a || a->scene != s_) return;
    s_->releaseActorNow(a);
}

// ---------------------------------------------------------------------------------------------
// Actor
// ---------------------------------------------------------------------------------------------

NxScene& NxActor::getScene() const {
    // A reference cannot be null, so a released actor returns one shared placeholder scene.
    static NxScene* released = Access::make<NxScene>();
    return s_ ? *s_->scene->handle : *released;
}

NxU32 NxActor::getNbShapes() const {
    return s_ ? NxU32(s_->shapes.size()) : 0;
}

// Points into the actor's own vector, so createShape and releaseShape can make the result invalid.
// Null when there are no shapes.
NxShape* const* NxActor::getShapes() const {
    return s_ && !s_->shapes.empty() ? s_->shapes.data() : nullptr;
}

// Planes are refused on any body and meshes on freely moving ones, so a kinematic body may still
// take a mesh. Wheels go to their own code. The actor's mass is not recomputed; that is left to
// updateMassFromShapes.
NxShape* NxActor::createShape(const NxShapeDesc& desc) {
    if (!s_ || !desc.isValid()) return nullptr;
    if (desc.type == NX_SHAPE_PLANE && s_->hasBody) return nullptr;
    if (desc.type == NX_SHAPE_MESH && s_->movesFreely()) return nullptr;
    if (desc.type == NX_SHAPE_WHEEL) return extCreateWheel(s_, desc);
    ShapeState* s = createShapeState(s_, desc);
    if (!s) return nullptr;
    s_->shapes.push_back(s->handle);
    s_->rebuildCollision();
    return s->handle;
}

void NxActor::releaseShape(NxShape& shape) {
    // Wheels are tried first, since they are made by separate code and are not handled by the
    // steps below.
    if (s_ && extReleaseWheel(s_, shape)) return;
    ShapeState* s = Access::state(shape);
    if (!s_ || !s || s->actor != s_) return;
    if (s_->shapes.size() <= 1) {
        reportError(NXE_INVALID_OPERATION, "releaseShape: an actor keeps its last shape");
        return;
    }
    // The shape leaves the list before the rebuild, so that the new compound is made without it.
    s_->shapes.erase(std::remove(s_->shapes.begin(), s_->shapes.end(), &shape), s_->shapes.end());
    if (s_->hasBody) {
        // The compound must drop the child before its geometry goes.
        s_->rebuildCollision();
        destroyShapeState(s);
    } else {
        destroyShapeState(s);
    }
}

void NxActor::setGlobalPose(const NxMat34& pose) {
    if (s_ && pose.t.isFinite()) s_->setPose(pose, true);
}
// Reads the current pose back so that the rotation is kept; setGlobalOrientation does the same for
// the position.
void NxActor::setGlobalPosition(const NxVec3& pos) {
    if (!s_ || !pos.isFinite()) return;
    NxMat34 p = s_->globalPose();
    p.t = pos;
    s_->setPose(p, true);
}
void NxActor::setGlobalOrientation(const NxMat33& orient) {
    if (!s_) return;
    NxMat34 p = s_->globalPose();
    p.M = orient;
    s_->setPose(p, true);
}
void NxActor::setGlobalOrientationQuat(const NxQuat& q) {
    if (!s_ || !q.isFinite()) return;
    NxQuat n = q;
    n.normalize();
    setGlobalOrientation(NxMat33(n));
}
NxMat34 NxActor::getGlobalPose() const {
    return s_ ? s_->globalPose() : NxMat34();
}
NxVec3 NxActor::getGlobalPosition() const {
    return s_ ? s_->globalPose().t : NxVec3();
}
NxMat33 NxActor::getGlobalOrientation() const {
    return s_ ? s_->globalPose().M : NxMat33();
}
NxQuat NxActor::getGlobalOrientationQuat() const {
    NxQuat q;
    if (s_) s_->globalPose().M.toQuat(q);
    return q;
}

// Only records the target; the body does not move here. Ignored unless the actor is kinematic.
void NxActor::moveGlobalPose(const NxMat34& pose) {
    if (!s_ || !s_->kinematic() || !pose.t.isFinite()) return;
    s_->target = NxMat34(orthonormalised(pose.M), pose.t);
    s_->hasTarget = true;
}
void NxActor::moveGlobalPosition(const NxVec3& pos) {
    if (!s_ || !s_->kinematic()) return;
    // Starts from a pending target if there is one, so a position move followed by an orientation
    // move keeps both parts.
    NxMat34 p = s_->hasTarget ? s_->target : s_->globalPose();
    p.t = pos;
    moveGlobalPose(p);
}
void NxActor::moveGlobalOrientation(const NxMat33& orient) {
    if (!s_ || !s_->kinematic()) return;
    NxMat34 p = s_->hasTarget ? s_->target : s_->globalPose();
    p.M = orient;
    moveGlobalPose(p);
}
void NxActor::moveGlobalOrientationQuat(const NxQuat& q) {
    if (!q.isFinite()) return;
    NxQuat n = q;
    n.normalize();
    moveGlobalOrientation(NxMat33(n));
}

bool NxActor::isDynamic() const {
    return s_ && s_->hasBody;
}

void NxActor::raiseActorFlag(NxActorFlag flag) {
    if (!s_) return;
    NxU32 old = s_->actorFlags;
    s_->actorFlags |= flag;
    // The exclusive or picks out bits that really changed, so raising a flag that is already set
    // does not rebuild the proxies.
    if ((old ^ s_->actorFlags) & NX_AF_DISABLE_COLLISION) s_->refreshProxies();
}
void NxActor::clearActorFlag(NxActorFlag flag) {
    if (!s_) return;
    NxU32 old = s_->actorFlags;
    s_->actorFlags &= ~NxU32(flag);
    if ((old ^ s_->actorFlags) & NX_AF_DISABLE_COLLISION) {
        s_->refreshProxies();
        // Collision is possible again, so a sleeping body is woken to react to what it now
        // touches.
        s_->wake(NX_SLEEP_INTERVAL);
    }
}
bool NxActor::readActorFlag(NxActorFlag flag) const {
    return s_ && (s_->actorFlags & flag);
}

void NxActor::raiseBodyFlag(NxBodyFlag flag) {
    if (!s_ || !s_->hasBody) return;
    NxU32 old = s_->bodyFlags;
    s_->bodyFlags |= flag;
    s_->applyBodyFlags();
    // Being kinematic affects which pairs collide, so the proxies are renewed after the flags have
    // reached Bullet.
    if ((old ^ s_->bodyFlags) & NX_BF_KINEMATIC) s_->refreshProxies();
    if ((old ^ s_->bodyFlags) & (NX_BF_DISABLE_GRAVITY | NX_BF_FROZEN)) s_->wake(NX_SLEEP_INTERVAL);
}
void NxActor::clearBodyFlag(NxBodyFlag flag) {
    if (!s_ || !s_->hasBody) return;
    NxU32 old = s_->bodyFlags;
    s_->bodyFlags &= ~NxU32(flag);
    s_->applyBodyFlags();
    if ((old ^ s_->bodyFlags) & NX_BF_KINEMATIC) {
        // Drops a pending move, so that it cannot take effect if the actor becomes kinematic again
        // later.
        s_->hasTarget = false;
        s_->refreshProxies();
    }
    if ((old ^ s_->bodyFlags) & (NX_BF_KINEMATIC | NX_BF_DISABLE_GRAVITY | NX_BF_FROZEN))
        s_->wake(NX_SLEEP_INTERVAL);
}
bool NxActor::readBodyFlag(NxBodyFlag flag) const {
    return s_ && s_->hasBody && (s_->bodyFlags & flag);
}

void NxActor::setGroup(NxActorGroup group) {
    if (s_) s_->group = group;
}
NxActorGroup NxActor::getGroup() const {
    return s_ ? s_->group : 0;
}
void NxActor::setContactReportFlags(NxU32 flags) {
    if (s_) s_->reportFlags = flags;
}
NxU32 NxActor::getContactReportFlags() const {
    return s_ ? s_->reportFlags : 0;
}
void NxActor::setDominanceGroup(NxDominanceGroup group) {
    if (s_) s_->dominance = group;
}
NxDominanceGroup NxActor::getDominanceGroup() const {
    return s_ ? s_->dominance : 0;
}

// Moves the mass frame while the actor and its shapes stay in place. With the actor at x = 10 and
// the centre going from local x = 0 to 2, the body goes from 10 to 12 and its children shift by
// -2.
void NxActor::setCMassOffsetLocalPose(const NxMat34& pose) {
    if (!s_ || !s_->hasBody || !pose.t.isFinite()) return;
    // Must be read before massLocal changes, because globalPose is derived from it.
    NxMat34 actorPose = s_->globalPose();
    s_->massLocal = NxMat34(orthonormalised(pose.M), pose.t);
    s_->rebuildCollision();
    s_->body->setCenterOfMassTransform(bt(actorPose * s_->massLocal));
    s_->scene->world->updateSingleAabb(s_->body.get());
}
void NxActor::setCMassOffsetLocalPosition(const NxVec3& pos) {
    if (!s_ || !s_->hasBody) return;
    NxMat34 p = s_->massLocal;
    p.t = pos;
    setCMassOffsetLocalPose(p);
}
void NxActor::setCMassOffsetLocalOrientation(const NxMat33& orient) {
    if (!s_ || !s_->hasBody) return;
    NxMat34 p = s_->massLocal;
    p.M = orient;
    setCMassOffsetLocalPose(p);
}
void NxActor::setCMassOffsetGlobalPosition(const NxVec3& pos) {
    if (!s_ || !s_->hasBody) return;
    NxVec3 local;
    s_->globalPose().multiplyByInverseRT(pos, local);
    setCMassOffsetLocalPosition(local);
}
NxMat34 NxActor::getCMassLocalPose() const {
    return s_ && s_->hasBody ? s_->massLocal : NxMat34();
}
NxVec3 NxActor::getCMassLocalPosition() const {
    return getCMassLocalPose().t;
}
NxMat34 NxActor::getCMassGlobalPose() const {
    if (!s_) return NxMat34();
    // A static actor has no mass frame, so its own pose is returned.
    return s_->hasBody ? nx(s_->body->getWorldTransform()) : s_->pose;
}
NxVec3 NxActor::getCMassGlobalPosition() const {
    return getCMassGlobalPose().t;
}

void NxActor::setMass(NxReal mass) {
    // Written as !(mass > 0) so that NaN is refused along with zero and negatives. The inertia is
    // left unchanged.
    if (!s_ || !s_->hasBody || !(mass > 0) || !std::isfinite(mass)) return;
    s_->mass = mass;
    s_->applyMassToBody();
    // Renews the gravity force, which Bullet computed from the old mass.
    s_->applyBodyFlags();
}
NxReal NxActor::getMass() const {
    return s_ && s_->hasBody ? s_->mass : 0;
}
void NxActor::setMassSpaceInertiaTensor(const NxVec3& inertia) {
    if (!s_ || !s_->hasBody || !inertia.isFinite() || inertia.x <= 0 || inertia.y <= 0 || inertia.z <= 0)
        return;
    s_->inertia = inertia;
    s_->applyMassToBody();
}
NxVec3 NxActor::getMassSpaceInertiaTensor() const {
    return s_ && s_->hasBody ? s_->inertia : NxVec3();
}
NxMat33 NxActor::getGlobalInertiaTensor() const {
    return s_ ? nx(s_->worldInertia()) : NxMat33();
}

// Works on local variables, so a failure leaves the actor untouched. As in
// setCMassOffsetLocalPose, the actor pose is saved first and the body is moved to the new mass
// frame afterwards.
bool NxActor::updateMassFromShapes(NxReal density, NxReal totalMass) {
    if (!s_ || !s_->hasBody) return false;
    NxMat34 local;
    NxReal mass;
    NxVec3 inertia;
    if (!massFromShapes(s_, density, totalMass, local, mass, inertia)) return false;
    NxMat34 actorPose = s_->globalPose();
    s_->mass = mass;
    s_->inertia = inertia;
    s_->massLocal = local;
    s_->rebuildCollision();
    s_->body->setCenterOfMassTransform(bt(actorPose * s_->massLocal));
    s_->applyBodyFlags();
    return true;
}

void NxActor::setLinearDamping(NxReal d) {
    if (s_ && d >= 0) s_->linearDamping = d;
}
NxReal NxActor::getLinearDamping() const {
    return s_ ? s_->linearDamping : 0;
}
void NxActor::setAngularDamping(NxReal d) {
    if (s_ && d >= 0) s_->angularDamping = d;
}
NxReal NxActor::getAngularDamping() const {
    return s_ ? s_->angularDamping : 0;
}

void NxActor::setLinearVelocity(const NxVec3& v) {
    if (!s_ || !s_->movesFreely() || !v.isFinite()) return;
    s_->body->setLinearVelocity(bt(v));
    // Setting zero does not wake the body, so stopping a sleeping one leaves it asleep.
    if (!v.isZero()) s_->wake(NX_SLEEP_INTERVAL);
}
NxVec3 NxActor::getLinearVelocity() const {
    return s_ && s_->hasBody ? nx(s_->body->getLinearVelocity()) : NxVec3();
}
void NxActor::setAngularVelocity(const NxVec3& w) {
    if (!s_ || !s_->movesFreely() || !w.isFinite()) return;
    s_->body->setAngularVelocity(bt(w));
    if (!w.isZero()) s_->wake(NX_SLEEP_INTERVAL);
}
NxVec3 NxActor::getAngularVelocity() const {
    return s_ && s_->hasBody ? nx(s_->body->getAngularVelocity()) : NxVec3();
}
void NxActor::setMaxAngularVelocity(NxReal maxAngVel) {
    if (s_ && std::isfinite(maxAngVel)) s_->maxAngularVelocity = maxAngVel;
}
NxReal NxActor::getMaxAngularVelocity() const {
    if (!s_) return 0;
    // A negative stored value means that the SDK's limit applies.
    return s_->maxAngularVelocity >= 0 ? s_->maxAngularVelocity
                                       : s_->scene->sdk->params[NX_MAX_ANGULAR_VELOCITY];
}
void NxActor::setLinearMomentum(const NxVec3& p) {
    if (s_ && s_->mass > 0) setLinearVelocity(p / s_->mass);
}
NxVec3 NxActor::getLinearMomentum() const {
    return getLinearVelocity() * getMass();
}
void NxActor::setAngularMomentum(const NxVec3& L) {
    if (!s_ || !s_->movesFreely() || !L.isFinite()) return;
    // Solves angular velocity from momentum with the inverse tensor in world axes;
    // setAngularVelocity then also decides whether to wake.
    setAngularVelocity(nx(s_->worldInverseInertia() * bt(L)));
}
NxVec3 NxActor::getAngularMomentum() const {
    if (!s_ || !s_->hasBody) return NxVec3();
    return nx(s_->worldInertia() * s_->body->getAngularVelocity());
}
NxVec3 NxActor::getPointVelocity(const NxVec3& p) const {
    if (!s_ || !s_->hasBody) return NxVec3();
    // The argument is the offset from the centre of mass in world axes, despite the Bullet
    // method's name. The result is the linear velocity plus the spin's cross product with that
    // offset.
    return nx(s_->body->getVelocityInLocalPoint(bt(p) - s_->body->getCenterOfMassPosition()));
}
NxVec3 NxActor::getLocalPointVelocity(const NxVec3& p) const {
    if (!s_) return NxVec3();
    return getPointVelocity(s_->globalPose() * p);
}
NxReal NxActor::computeKineticEnergy() const {
    if (!s_ || !s_->hasBody) return 0;
    btVector3 w = s_->body->getAngularVelocity();
    // Linear plus rotational energy: mass 2 at speed 3 without spin gives 0.5 * 2 * 9 = 9.
    return 0.5f * s_->mass * s_->body->getLinearVelocity().length2() + 0.5f * w.dot(s_->worldInertia() * w);
}

void NxActor::addForceAtPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode, bool wakeup) {
    addForceImpl(s_, f, &pos, mode, wakeup);
}
// "Local" before Pos means that the point is in actor space; "Local" before Force means that the
// force is. These variants read the pose, so they check the state before addForceImpl does.
void NxActor::addForceAtLocalPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode, bool wakeup) {
    if (!s_) return;
    NxVec3 p = s_->globalPose() * pos;
    addForceImpl(s_, f, &p, mode, wakeup);
}
void NxActor::addLocalForceAtPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode, bool wakeup) {
    if (!s_) return;
    // Only the rotation is applied, because a force is a direction and must not pick up the
    // actor's position.
    addForceImpl(s_, s_->globalPose().M * f, &pos, mode, wakeup);
}
void NxActor::addLocalForceAtLocalPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode, bool wakeup) {
    if (!s_) return;
    NxMat34 g = s_->globalPose();
    NxVec3 p = g * pos;
    addForceImpl(s_, g.M * f, &p, mode, wakeup);
}
void NxActor::addForce(const NxVec3& f, NxForceMode mode, bool wakeup) {
    addForceImpl(s_, f, nullptr, mode, wakeup);
}
void NxActor::addLocalForce(const NxVec3& f, NxForceMode mode, bool wakeup) {
    if (s_) addForceImpl(s_, s_->globalPose().M * f, nullptr, mode, wakeup);
}
void NxActor::addTorque(const NxVec3& t, NxForceMode mode, bool wakeup) {
    addTorqueImpl(s_, t, mode, wakeup);
}
void NxActor::addLocalTorque(const NxVec3& t, NxForceMode mode, bool wakeup) {
    if (s_) addTorqueImpl(s_, s_->globalPose().M * t, mode, wakeup);
}

// A kinematic or static actor does not count as sleeping.
bool NxActor::isSleeping() const {
    return s_ && s_->movesFreely() && s_->body->getActivationState() == ISLAND_SLEEPING;
}
void NxActor::wakeUp(NxReal counter) {
    if (s_ && std::isfinite(counter)) s_->wake(counter);
}
void NxActor::putToSleep() {
    if (!s_ || !s_->movesFreely()) return;
    s_->body->setLinearVelocity(btVector3(0, 0, 0));
    s_->body->setAngularVelocity(btVector3(0, 0, 0));
    // Pending forces and smooth impulses are dropped too, or they would push the body when it next
    // wakes.
    s_->force.zero(), s_->torque.zero(), s_->smoothImpulse.zero(), s_->smoothAngularImpulse.zero();
    s_->body->forceActivationState(ISLAND_SLEEPING);
}
// A negative threshold is accepted and returns the actor to the SDK default, as
// applySleepThresholds and the getter show.
void NxActor::setSleepLinearVelocity(NxReal threshold) {
    if (!s_ || !std::isfinite(threshold)) return;
    s_->sleepLinear = threshold;
    s_->applySleepThresholds();
}
NxReal NxActor::getSleepLinearVelocity() const {
    if (!s_) return 0;
    return s_->sleepLinear >= 0 ? s_->sleepLinear
                                : std::sqrt(s_->scene->sdk->params[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED]);
}
void NxActor::setSleepAngularVelocity(NxReal threshold) {
    if (!s_ || !std::isfinite(threshold)) return;
    s_->sleepAngular = threshold;
    s_->applySleepThresholds();
}
NxReal NxActor::getSleepAngularVelocity() const {
    if (!s_) return 0;
    return s_->sleepAngular >= 0 ? s_->sleepAngular
                                 : std::sqrt(s_->scene->sdk->params[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED]);
}
void NxActor::setCCDMotionThreshold(NxReal threshold) {
    // The form of the test also refuses NaN. Zero is allowed and keeps continuous collision on for
    // a shape with a skeleton.
    if (!s_ || !(threshold >= 0)) return;
    s_->ccdThreshold = threshold;
    s_->applyCcd();
}
NxReal NxActor::getCCDMotionThreshold() const {
    return s_ ? s_->ccdThreshold : 0;
}
void NxActor::setSolverIterationCount(NxU32 count) {
    // Zero is ignored rather than raised to 1, and counts above 255 are stored as 255.
    if (s_ && count >= 1) s_->solverIterations = std::min<NxU32>(count, 255);
}
NxU32 NxActor::getSolverIterationCount() const {
    return s_ ? s_->solverIterations : 0;
}

void NxActor::setName(const char* name) {
    // A null name clears the stored one, and getName reports an empty name as null.
    if (s_) s_->name = name ? name : "";
}
const char* NxActor::getName() const {
    // The pointer belongs to the actor and is good only until the name changes or the actor is
    // released.
    return s_ && !s_->name.empty() ? s_->name.c_str() : nullptr;
}

namespace nxdetail {
// releasedActor is in an unnamed namespace, so this gives other source files a way to reach the
// same handle.
NxActor* releasedActorHandle() {
    return releasedActor();
}
} // namespace nxdetail
