// Force fields: a linear kernel evaluated in Cartesian, spherical, cylindrical or toroidal
// coordinates of the field's frame, applied once per sub-step to the free bodies inside its
// include shapes and outside its exclude groups. Bullet has none; this is the layer's own.
// Include-group shapes are placed in the field's frame; other groups' shapes in the world (they
// may serve several fields).
#include "physx/internal.h"

#include <algorithm>

namespace nxdetail {
namespace {

// Applies a kernel of constant, position and velocity terms to free bodies, and manages the
// fields, kernels, groups and shapes that describe it. A public handle points at a heap state:
// makeHandle ties the two together, retire cuts the link, and methods on a released handle do
// nothing or return a default. applyForceFields reads the states afresh on every run, so a setter
// takes effect the next time it is called. A field owns its include group, while kernels and other
// groups may be shared and count their users.
template <class H, class S> H* makeHandle(S* state) {
    H* h = recycler<H>().acquire();
    h->userData = nullptr;
    Access::state(*h) = state;
    return h;
}

// Does not free the state, so callers delete that themselves. Clearing the pointer first means a
// stale handle reads as released while it waits for reuse.
template <class H> void retire(H* h) {
    Access::state(*h) = nullptr;
    recycler<H>().release(h);
}

// The point must be in the same frame as the shape's pose: field space for include shapes, world
// space for the others. Surfaces count as inside. Box dims are half extents, so dims.x = 2 accepts
// x from -2 to 2.
bool insideShape(const FieldShapeState* s, const NxVec3& q) {
    NxVec3 p;
    s->pose.multiplyByInverseRT(q, p);
    switch (s->type) {
    case NX_SHAPE_BOX:
        return std::fabs(p.x) <= s->dims.x && std::fabs(p.y) <= s->dims.y && std::fabs(p.z) <= s->dims.z;
    case NX_SHAPE_SPHERE:
        return p.magnitudeSquared() <= s->radius * s->radius;
    case NX_SHAPE_CAPSULE: {
        // Clamps to the nearest point on the axis segment. The height excludes the caps: with
        // height 2 and radius 1, y = 1.5 clamps to 1 and lies 0.5 away, so it is inside, and the
        // whole capsule is 4 long.
        NxReal y = std::max(-s->height * 0.5f, std::min(s->height * 0.5f, p.y));
        return (p - NxVec3(0, y, 0)).magnitudeSquared() <= s->radius * s->radius;
    }
    default:
        return false;
    }
}

// A group is the union of its shapes, so an empty one contains nothing.
bool insideGroup(const NxForceFieldShapeGroup* g, const NxVec3& q) {
    const ShapeGroupState* gs = Access::state(g);
    if (!gs) return false;
    for (NxForceFieldShape* s : gs->shapes)
        if (insideShape(Access::state(*s), q)) return true;
    return false;
}

// Orthonormal basis (radial, second, third) for the field's coordinate kinds.
void basis(NxForceFieldCoordinates c, const NxVec3& q, NxReal torusRadius, NxVec3 (&e)[3], NxVec3& position) {
    // The position output holds the coordinates the kernel sees, with zero for those a kind does
    // not use. Where a direction is undefined, at the centre, on the axis or on the ring, a fixed
    // one is substituted so that the basis stays orthonormal.
    switch (c) {
    case NX_FFC_SPHERICAL: {
        NxVec3 r = q;
        NxReal len = r.normalize();
        if (len <= 0) r.set(1, 0, 0);
        // Crosses with y unless r is nearly parallel to it, where the product would shrink towards
        // zero; x is used then.
        NxVec3 t = std::fabs(r.y) < 0.9f ? NxVec3(0, 1, 0).cross(r) : NxVec3(1, 0, 0).cross(r);
        t.normalize();
        e[0] = r, e[1] = t, e[2] = r.cross(t);
        position.set(len, 0, 0);
        return;
    }
    case NX_FFC_CYLINDRICAL: { // axis y: radial, axial, tangential
        NxVec3 r(q.x, 0, q.z);
        NxReal len = r.normalize();
        if (len <= 0) r.set(1, 0, 0);
        e[0] = r, e[1].set(0, 1, 0), e[2] = r.cross(e[1]);
        position.set(len, q.y, 0);
        return;
    }
    case NX_FFC_TOROIDAL: { // ring of torusRadius about y: distance from the ring, around it, along it
        NxVec3 ring(q.x, 0, q.z);
        if (ring.normalize() <= 0) ring.set(1, 0, 0);
        // Vector from the nearest point of the ring. With torusRadius 5 and q = (7, 0, 0), ring is
        // (1, 0, 0), d is (2, 0, 0) and the reported distance is 2.
        NxVec3 d = q - ring * torusRadius;
        NxReal len = d.normalize();
        if (len <= 0) d = ring;
        NxVec3 along = NxVec3(0, 1, 0).cross(ring);
        e[0] = d, e[2] = along, e[1] = along.cross(d);
        position.set(len, 0, 0);
        return;
    }
    case NX_FFC_CARTESIAN:
    default:
        e[0].set(1, 0, 0), e[1].set(0, 1, 0), e[2].set(0, 0, 1);
        position = q;
        return;
    }
}

} // namespace

// Forces gather in the Bullet bodies until World::step clears them after the sub-step, so this has
// to run before each step and has no lasting effect by itself.
void SceneState::applyForceFields() {
    for (NxForceField* fh : forceFields) {
        ForceFieldState* f = Access::state(*fh);
        KernelState* k = Access::state(f->kernel);
        if (!k || f->rigidBodyType == NX_FF_TYPE_NO_INTERACTION) continue;
        // A field whose actor was released stops acting. Below, a null owner means no actor, which
        // would turn the relative pose into a world pose.
        if (f->actor && f->actor->isReleased()) continue;
        const ActorState* owner = Access::state(f->actor);
        const NxMat34 frame = owner ? owner->globalPose() * f->pose : f->pose;
        const NxForceFieldLinearKernelDesc& kd = k->desc;
        for (NxActor* h : actors) {
            ActorState* a = Access::state(*h);
            // The field's own actor is not pushed, and sleeping bodies are left asleep rather than
            // woken.
            if (a == owner || !a->movesFreely() || !a->body->isActive()) continue;
            bool passes = false;
            // One passing shape is enough for the whole body; a body without shapes never passes.
            // Bit s->group of the field group's row must be set, so shape group 3 tests bit value
            // 8.
            for (const ShapeState* s : a->children)
                passes |= (groupCollision[f->group] & (1u << s->group)) && maskPasses(f->mask, s->mask);
            if (!passes) continue;
            NxVec3 q, u;
            // Only the centre of mass is tested and pushed, so a body that merely overlaps the
            // volume feels nothing and a field adds no torque.
            const NxVec3 p = nx(a->body->getCenterOfMassPosition());
            frame.multiplyByInverseRT(p, q);
            // Velocity is a direction, so it is rotated into the field's frame without the
            // translation.
            frame.M.multiplyByTranspose(nx(a->body->getLinearVelocity()), u);
            // The include group takes q and the others take p, matching the frames their shapes
            // are stored in. An excluding group wins over including ones, whatever their order.
            bool inside = insideGroup(f->include, q), excluded = false;
            for (NxForceFieldShapeGroup* g : f->groups) {
                const ShapeGroupState* gs = Access::state(g);
                if (!gs) continue;
                if (gs->flags & NX_FFSG_EXCLUDE_GROUP)
                    excluded = excluded || insideGroup(g, p);
                else
                    inside = inside || insideGroup(g, p);
            }
            if (!inside || excluded) continue;
            NxVec3 e[3], P;
            basis(f->coordinates, q, kd.torusRadius, e, P);
            NxVec3 V(u.dot(e[0]), u.dot(e[1]), u.dot(e[2]));
            // Acts as a spring and damper around the targets. With a diagonal position multiplier
            // of 2, target 1 and P.x = 4, the x term is 2 * (1 - 4) = -6, which pulls inwards in a
            // radial coordinate.
            NxVec3 F = kd.constant + kd.positionMultiplier * (kd.positionTarget - P) +
                       kd.velocityMultiplier * (kd.velocityTarget - V);
            for (int i = 0; i < 3; ++i) {
                // Advances the scene's generator for each axis even when the noise is zero. The
                // top 24 bits map to [-1, 1): a shifted value of 12582912 gives 0.75, then 0.5.
                noiseSeed = noiseSeed * 1664525u + 1013904223u;
                NxReal r = NxReal(noiseSeed >> 8) / NxReal(1 << 24) * 2 - 1;
                F[i] += kd.noise[i] * r;
            }
            // Length of the coordinate vector, so for cylindrical fields it includes the height
            // along the axis as well as the radius.
            NxReal dist = P.magnitude();
            // Each axis has its own falloff. At distance 2 with linear 0.5 and quadratic 0.25 the
            // divisor is 1 + 1 + 1 = 3, so a force of 9 becomes 3.
            for (int i = 0; i < 3; ++i)
                F[i] /= 1 + kd.falloffLinear[i] * dist + kd.falloffQuadratic[i] * dist * dist;
            NxVec3 world = frame.M * (e[0] * F.x + e[1] * F.y + e[2] * F.z);
            // For gravitational fields the kernel yields an acceleration, so bodies of different
            // mass gain speed alike.
            if (f->rigidBodyType == NX_FF_TYPE_GRAVITATIONAL) world *= a->mass;
            // Drops infinite or NaN results, such as from a zero falloff divisor, before they can
            // spread into the body's motion.
            if (world.isFinite()) a->body->applyCentralForce(bt(world));
        }
    }
}

// Fields go first because releasing one gives back its kernel and group counts and takes its
// include group with it.
void SceneState::releaseForceFieldObjects() {
    while (!forceFields.empty())
        handle->releaseForceField(*forceFields.back());
    while (!shapeGroups.empty()) {
        NxForceFieldShapeGroup* g = shapeGroups.back();
        ShapeGroupState* gs = Access::state(*g);
        // An owned group is refused by the release call, which would leave it on the list and keep
        // this loop running for ever.
        gs->owner = nullptr;
        gs->users = 0;
        handle->releaseForceFieldShapeGroup(*g);
    }
    while (!kernels.empty()) {
        // Same reason: a kernel with users left is refused and would stay at the back of the list.
        Access::state(*kernels.back())->users = 0;
        handle->releaseForceFieldLinearKernel(*kernels.back());
    }
}

} // namespace nxdetail

using namespace nxdetail;

NxForceFieldLinearKernel* NxScene::createForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc) {
    if (!s_ || !desc.isValid()) return nullptr;
    auto* k = new KernelState();
    k->scene = s_;
    k->desc = desc;
    k->handle = makeHandle<NxForceFieldLinearKernel>(k);
    k->handle->userData = desc.userData;
    s_->kernels.push_back(k->handle);
    return k->handle;
}

void NxScene::releaseForceFieldLinearKernel(NxForceFieldLinearKernel& kernel) {
    KernelState* k = Access::state(kernel);
    if (!s_ || !k || k->scene != s_) return;
    // Fields keep a plain pointer to their kernel, so it must outlive them; the caller has to
    // release those fields first.
    if (k->users > 0) {
        reportError(NXE_INVALID_OPERATION, "releaseForceFieldLinearKernel: a force field still uses it");
        return;
    }
    s_->kernels.erase(std::remove(s_->kernels.begin(), s_->kernels.end(), &kernel), s_->kernels.end());
    delete k;
    retire(&kernel);
}

NxForceFieldShapeGroup* NxScene::createForceFieldShapeGroup(const NxForceFieldShapeGroupDesc& desc) {
    if (!s_ || !desc.isValid()) return nullptr;
    auto* g = new ShapeGroupState();
    g->scene = s_;
    g->flags = desc.flags;
    g->handle = makeHandle<NxForceFieldShapeGroup>(g);
    g->handle->userData = desc.userData;
    s_->shapeGroups.push_back(g->handle);
    // Null entries are skipped, and a shape that createShape refuses is left out without failing
    // the group.
    for (const NxForceFieldShapeDesc* sd : desc.shapes)
        if (sd) g->handle->createShape(*sd);
    return g->handle;
}

void NxScene::releaseForceFieldShapeGroup(NxForceFieldShapeGroup& group) {
    ShapeGroupState* g = Access::state(group);
    // An include group has an owner and cannot be released on its own; releaseForceField clears
    // the owner first.
    if (!s_ || !g || g->scene != s_ || g->owner) return;
    // Detaches the group from every field so that none keeps a pointer to a handle that may later
    // be reused.
    for (NxForceField* f : s_->forceFields)
        f->removeShapeGroup(group);
    while (!g->shapes.empty())
        group.releaseShape(*g->shapes.back());
    s_->shapeGroups.erase(std::remove(s_->shapeGroups.begin(), s_->shapeGroups.end(), &group),
                          s_->shapeGroups.end());
    delete g;
    retire(&group);
}

NxForceField* NxScene::createForceField(const NxForceFieldDesc& desc) {
    if (!s_ || !desc.isValid()) return nullptr;
    // The kernel and actor must be live and belong to this scene. Checking before anything is
    // allocated leaves nothing to undo on refusal.
    KernelState* k = Access::state(desc.kernel);
    if (!k || k->scene != s_) return nullptr;
    const ActorState* owner = Access::state(desc.actor);
    if (desc.actor && (!owner || owner->scene != s_)) return nullptr;
    auto* f = new ForceFieldState();
    f->scene = s_;
    // The rotation is made orthonormal because applyForceFields inverts it by transposing.
    f->pose = NxMat34(orthonormalised(desc.pose.M), desc.pose.t);
    f->actor = desc.actor;
    f->coordinates = desc.coordinates;
    // The group indexes groupCollision, so an out-of-range value falls back to 0 here; setGroup
    // ignores one instead.
    f->group = desc.group < NX_NUM_COLLISION_GROUPS ? desc.group : 0;
    f->mask = desc.groupsMask;
    f->kernel = desc.kernel;
    f->rigidBodyType = desc.rigidBodyType;
    f->flags = desc.flags;
    ++k->users;
    f->handle = makeHandle<NxForceField>(f);
    f->handle->userData = desc.userData;
    NxForceFieldShapeGroupDesc include;
    for (NxForceFieldShapeDesc* sd : desc.includeGroupShapes)
        include.shapes.pushBack(sd);
    // Made even when no shapes are given, so getIncludeShapeGroup has a group to return and shapes
    // can be added later.
    f->include = createForceFieldShapeGroup(include);
    // From here the group is private to this field: addShapeGroup and the public release both
    // refuse it.
    Access::state(*f->include)->owner = f->handle;
    s_->forceFields.push_back(f->handle);
    // addShapeGroup filters the list, dropping duplicates, groups of another scene and include
    // groups of other fields.
    for (NxForceFieldShapeGroup* g : desc.shapeGroups)
        if (g) f->handle->addShapeGroup(*g);
    return f->handle;
}

void NxScene::releaseForceField(NxForceField& field) {
    ForceFieldState* f = Access::state(field);
    if (!s_ || !f || f->scene != s_) return;
    // Leaves the scene's list first, since releasing the include group below walks that list.
    s_->forceFields.erase(std::remove(s_->forceFields.begin(), s_->forceFields.end(), &field),
                          s_->forceFields.end());
    for (NxForceFieldShapeGroup* g : f->groups)
        if (ShapeGroupState* gs = Access::state(g)) --gs->users;
    if (KernelState* k = Access::state(f->kernel)) --k->users;
    if (ShapeGroupState* inc = Access::state(f->include)) {
        inc->owner = nullptr;
        releaseForceFieldShapeGroup(*f->include);
    }
    delete f;
    retire(&field);
}

NxU32 NxScene::getNbForceFields() const {
    return s_ ? NxU32(s_->forceFields.size()) : 0;
}

// ---- kernel ----
#define KERNEL_FIELD(Set, Get, Type, member)                                                                 \
    void NxForceFieldLinearKernel::Set(const Type& v) {                                                      \
        if (s_) s_->desc.member = v;                                                                         \
    }                                                                                                        \
    Type NxForceFieldLinearKernel::Get() const {                                                             \
        return s_ ? s_->desc.member : Type();                                                                \
    }
// These values live in the kernel, so a change reaches every field that shares it. Getters on a
// released kernel return a default value.
KERNEL_FIELD(setConstant, getConstant, NxVec3, constant)
KERNEL_FIELD(setPositionMultiplier, getPositionMultiplier, NxMat33, positionMultiplier)
KERNEL_FIELD(setPositionTarget, getPositionTarget, NxVec3, positionTarget)
KERNEL_FIELD(setVelocityMultiplier, getVelocityMultiplier, NxMat33, velocityMultiplier)
KERNEL_FIELD(setVelocityTarget, getVelocityTarget, NxVec3, velocityTarget)
KERNEL_FIELD(setNoise, getNoise, NxVec3, noise)
#undef KERNEL_FIELD
void NxForceFieldLinearKernel::setFalloffLinear(const NxVec3& v) {
    if (s_) s_->desc.falloffLinear = v;
}
void NxForceFieldLinearKernel::setFalloffQuadratic(const NxVec3& v) {
    if (s_) s_->desc.falloffQuadratic = v;
}
void NxForceFieldLinearKernel::setTorusRadius(NxReal r) {
    // A negative radius is ignored and the old one stays.
    if (s_ && r >= 0) s_->desc.torusRadius = r;
}

// ---- shapes and groups ----
NxShapeType NxForceFieldShape::getType() const {
    return s_ ? s_->type : NX_SHAPE_COUNT;
}
NxMat34 NxForceFieldShape::getPose() const {
    return s_ ? s_->pose : NxMat34();
}
void NxForceFieldShape::setPose(const NxMat34& pose) {
    // A pose with a non-finite translation is ignored, which keeps the previous one.
    if (s_ && pose.t.isFinite()) s_->pose = NxMat34(orthonormalised(pose.M), pose.t);
}
NxForceFieldShapeGroup& NxForceFieldShape::getShapeGroup() const {
    // The return type is a reference, so a released shape needs some object to refer to. This one
    // is created once and shared by all such calls.
    static NxForceFieldShapeGroup* released = Access::make<NxForceFieldShapeGroup>();
    return s_ ? *s_->group->handle : *released;
}

NxForceFieldShape* NxForceFieldShapeGroup::createShape(const NxForceFieldShapeDesc& desc) {
    if (!s_ || !desc.isValid()) return nullptr;
    auto* fs = new FieldShapeState();
    fs->group = s_;
    fs->type = desc.type;
    fs->pose = NxMat34(orthonormalised(desc.pose.M), desc.pose.t);
    // The type tag selects the cast, so it must match the descriptor's real class.
    switch (desc.type) {
    case NX_SHAPE_BOX:
        fs->dims = static_cast<const NxBoxForceFieldShapeDesc&>(desc).dimensions;
        break;
    case NX_SHAPE_SPHERE:
        fs->radius = static_cast<const NxSphereForceFieldShapeDesc&>(desc).radius;
        break;
    case NX_SHAPE_CAPSULE:
        fs->radius = static_cast<const NxCapsuleForceFieldShapeDesc&>(desc).radius;
        fs->height = static_cast<const NxCapsuleForceFieldShapeDesc&>(desc).height;
        break;
    default:
        // No handle exists yet at this point, so deleting the state is all the cleanup needed.
        delete fs;
        return nullptr;
    }
    fs->handle = makeHandle<NxForceFieldShape>(fs);
    fs->handle->userData = desc.userData;
    s_->shapes.push_back(fs->handle);
    return fs->handle;
}

void NxForceFieldShapeGroup::releaseShape(NxForceFieldShape& shape) {
    FieldShapeState* fs = Access::state(shape);
    // Refuses a shape of another group, whose list would otherwise keep a pointer to the retired
    // handle.
    if (!s_ || !fs || fs->group != s_) return;
    s_->shapes.erase(std::remove(s_->shapes.begin(), s_->shapes.end(), &shape), s_->shapes.end());
    delete fs;
    retire(&shape);
}

NxU32 NxForceFieldShapeGroup::getNbShapes() const {
    return s_ ? NxU32(s_->shapes.size()) : 0;
}
NxU32 NxForceFieldShapeGroup::getFlags() const {
    return s_ ? s_->flags : 0;
}
NxForceField* NxForceFieldShapeGroup::getForceField() const {
    // Set only for an include group; a shared group returns null even while fields use it.
    return s_ ? s_->owner : nullptr;
}

// ---- field ----
NxForceFieldShapeGroup& NxForceField::getIncludeShapeGroup() {
    static NxForceFieldShapeGroup* released = Access::make<NxForceFieldShapeGroup>();
    return s_ ? *s_->include : *released;
}
void NxForceField::addShapeGroup(NxForceFieldShapeGroup& group) {
    ShapeGroupState* g = Access::state(group);
    if (!s_ || !g || g->scene != s_->scene || g->owner) return;
    // A group is listed at most once per field, so users rises by one per field and a single
    // removal balances it.
    if (std::find(s_->groups.begin(), s_->groups.end(), &group) != s_->groups.end()) return;
    s_->groups.push_back(&group);
    ++g->users;
}
void NxForceField::removeShapeGroup(NxForceFieldShapeGroup& group) {
    if (!s_) return;
    auto it = std::find(s_->groups.begin(), s_->groups.end(), &group);
    // The count drops only if the group was listed, so removing it twice is harmless.
    if (it == s_->groups.end()) return;
    s_->groups.erase(it);
    if (ShapeGroupState* g = Access::state(group)) --g->users;
}
NxU32 NxForceField::getNbShapeGroups() const {
    return s_ ? NxU32(s_->groups.size()) : 0;
}
void NxForceField::setGroupsMask(const NxGroupsMask& mask) {
    if (s_) s_->mask = mask;
}
NxGroupsMask NxForceField::getGroupsMask() const {
    return s_ ? s_->mask : NxGroupsMask();
}
void NxForceField::setGroup(NxCollisionGroup group) {
    if (s_ && group < NX_NUM_COLLISION_GROUPS) s_->group = group;
}
NxCollisionGroup NxForceField::getGroup() const {
    return s_ ? s_->group : 0;
}
NxActor* NxForceField::getActor() const {
    return s_ ? s_->actor : nullptr;
}
void NxForceField::setPose(const NxMat34& pose) {
    // Relative to the actor if the field has one, otherwise in world space.
    if (s_ && pose.t.isFinite()) s_->pose = NxMat34(orthonormalised(pose.M), pose.t);
}
NxMat34 NxForceField::getPose() const {
    return s_ ? s_->pose : NxMat34();
}
void NxForceField::setCoordinates(NxForceFieldCoordinates c) {
    if (s_) s_->coordinates = c;
}
NxForceFieldCoordinates NxForceField::getCoordinates() const {
    return s_ ? s_->coordinates : NX_FFC_CARTESIAN;
}
NxForceFieldLinearKernel* NxForceField::getForceFieldKernel() const {
    return s_ ? s_->kernel : nullptr;
}
void NxForceField::setFlags(NxU32 flags) {
    if (s_) s_->flags = flags;
}
NxU32 NxForceField::getFlags() const {
    return s_ ? s_->flags : 0;
}
