// Character controllers: collide-and-slide over Bullet's convex sweeps, with a kinematic actor
// that follows every move so that bodies meet the controller.
#include "physx/capsule_cast.h"
#include "physx/ext.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace nxdetail {

// The state behind one manager handle. The list keeps creation order, and releasing a controller
// closes the gap, so an index given to getController can name another controller after a release.
struct ManagerState {
    NxControllerManager* handle = nullptr;
    std::vector<NxController*> controllers;
};

// One controller's full state. The position here is the authority: a move or teleport writes it
// first, and placeActor then brings the actor to it.
struct ControllerState {
    ManagerState* manager = nullptr;
    SceneState* scene = nullptr;
    NxController* handle = nullptr;
    NxControllerType type = NX_CONTROLLER_BOX;
    NxExtendedVec3 position;
    NxVec3 extents;
    NxReal radius = 0, height = 0;
    NxCapsuleClimbingMode climbing = CLIMB_EASY;
    NxVec3 up{0, 1, 0};
    NxReal slopeLimit = 0.707f, skinWidth = 0.1f, stepOffset = 0.5f;
    NxUserControllerHitReport* callback = nullptr;
    NxCCTInteractionFlag interaction = NXIF_INTERACTION_INCLUDE;
    bool collision = true;
    // The kinematic body that stands for the controller in the scene. It can be released before
    // the controller is, so placeActor, the setters and releaseController test isReleased before
    // using it.
    NxActor* actor = nullptr;

    // What one move can touch, gathered once in a box round its whole path: the triangles of
    // static meshes (world space) and every other object that passes the move's filter.
    struct NearTriangle {
        btVector3 corners[3];
        btVector3 lo, hi;
        const btCollisionObject* object;
        btScalar margin;
        int index;
    };
    // Filled by gatherNearby and shared by the sweeps of a move. The entries hold raw object
    // pointers, so they are good only while the scene's change count still equals nearChanges.
    std::vector<NearTriangle> nearTriangles;
    std::vector<const btCollisionObject*> nearObjects;
    // The gathered box is kept so that sweep can gather again over the same region in the middle
    // of a move.
    btVector3 nearLo, nearHi;
    NxU64 nearChanges = 0; // the scene's change count when gathered

    NxVec3 centre() const { return NxVec3(NxReal(position.x), NxReal(position.y), NxReal(position.z)); }
    std::unique_ptr<btConvexShape> sweepShape() const;
    void placeActor(bool teleport);
};

namespace {

// Every live manager is registered here, which lets controllerOfActor and controllersReleaseScene
// reach the controllers without being handed a manager.
std::vector<ManagerState*>& managers() {
    static std::vector<ManagerState*> m;
    return m;
}

// A linear search over every manager's controllers. Null means that the actor is an ordinary one,
// not the body of a controller in this scene.
ControllerState* controllerOfActor(const SceneState* sc, const ActorState* a) {
    for (ManagerState* m : managers())
        for (NxController* c : m->controllers) {
            ControllerState* s = Access::state(c);
            if (s->scene == sc && s->actor && Access::state(*s->actor) == a) return s;
        }
    return nullptr;
}

// The rotation taking local Y to the up axis.
NxMat33 upFrame(const NxVec3& up) {
    // The up vector is one of the three unit axes, so 0.5 cleanly separates a component of 1 from
    // 0. Turning by -90 degrees about Z takes Y to X, turning by +90 degrees about X takes Y to Z,
    // and with Y up neither branch runs.
    NxMat33 m;
    if (up.x > 0.5f) m.rotZ(-NxPi / 2);
    if (up.z > 0.5f) m.rotX(NxPi / 2);
    return m;
}

// The nearest obstacle of one sweep. The defaults describe a clear path: no hit and the whole
// distance travelled. The other controller is set only when the shape belongs to a controller's
// actor.
struct Hit {
    bool hit = false;
    NxReal fraction = 1;
    NxVec3 normal, point;
    ShapeState* shape = nullptr;
    ControllerState* other = nullptr;
};

// What a move may collide with: its active groups and groups mask, and the controllers'
// interaction flags.
struct MoveFilter {
    const ControllerState* self;
    NxU32 groups;
    const NxGroupsMask* mask;

    // The shape's group number picks one bit of the active groups: a shape in group 3 needs bit
    // value 8 to be set. A null groups mask skips the mask test altogether.
    bool passes(const ShapeState* s) const {
        if (s->trigger() || (s->flags & NX_SF_DISABLE_COLLISION)) return false;
        if (!(groups & (1u << s->group))) return false;
        return !mask || self->scene->maskPasses(*mask, s->mask);
    }
    // Returns the shape that stands for a collision object in this move, or null when the move
    // ignores the object. For a body with several shapes it is the first passing one in child
    // order.
    ShapeState* firstPassing(const btCollisionObject* o) const {
        if (o->getUserIndex() == kStaticShapeObject) {
            auto* s = static_cast<ShapeState*>(o->getUserPointer());
            return passes(s) ? s : nullptr;
        }
        if (o->getUserIndex() == kBodyObject) {
            auto* a = static_cast<ActorState*>(o->getUserPointer());
            // The controller's own actor sits inside the swept shape, so without this test a move
            // could be blocked by its own body.
            if (self->actor && a == Access::state(*self->actor)) return nullptr;
            // Controllers meet each other by their interaction flags, whatever their groups.
            if (ControllerState* other = controllerOfActor(self->scene, a)) {
                if (other->interaction == NXIF_INTERACTION_EXCLUDE ||
                    self->interaction == NXIF_INTERACTION_EXCLUDE || !other->collision || a->children.empty())
                    return nullptr;
                return a->children[0];
            }
            for (ShapeState* s : a->children)
                if (passes(s)) return s;
        }
        return nullptr;
    }
};

// Keeps the closest accepted hit and the shape it belongs to. The direction of travel is stored
// because a contact counts as an obstacle only when its normal faces against it.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    MoveFilter filter;
    btVector3 dir;
    ShapeState* shape = nullptr;

    SweepCallback(const MoveFilter& f, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), filter(f), dir((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.firstPassing(static_cast<const btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // With a floor normal of (0, 1, 0) and a motion along X the dot product is 0, so the floor
        // a controller rests on does not stop its walk. The early return leaves the closest
        // fraction as it was.
        if (n.dot(dir) > -1e-3f) return 1; // touching or moving away: no obstacle
        shape = filter.firstPassing(r.m_hitCollisionObject);
        // Bullet's base method stores the new fraction without comparing it, apart from an
        // assertion, so whoever reports a hit must first drop those farther than the closest one.
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Gathers a move's neighbourhood: mesh triangles inside the box, other objects whole.
struct NearbyGather : btBroadphaseAabbCallback, btNodeOverlapCallback {
    // Two walks are nested here. The broadphase calls process for each object; for a static mesh
    // that starts a walk of the mesh's tree, which calls processNode for each triangle. The
    // object, mesh, pose and margin fields carry the current mesh from the first to the second.
    ControllerState* c;
    MoveFilter filter;
    btVector3 lo, hi;
    const btCollisionObject* object = nullptr;
    const TriangleMeshState* mesh = nullptr;
    btTransform pose;
    bool placed = false;
    btScalar margin = 0;

    NearbyGather(ControllerState* controller, const MoveFilter& f, const btVector3& boxLo,
                 const btVector3& boxHi)
        : c(controller), filter(f), lo(boxLo), hi(boxHi) {}

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        ShapeState* s = filter.firstPassing(o);
        // Returning true keeps the broadphase walk going, for ignored objects as well.
        if (!s) return true;
        const TriangleMeshState* m = s->type == NX_SHAPE_MESH ? Access::state(s->mesh) : nullptr;
        // Triangles are taken one by one only if the object is static and its collision shape is
        // the mesh's own tree shape. In every other case the object is kept whole and swept by
        // Bullet.
        if (o->getUserIndex() != kStaticShapeObject || !m || o->getCollisionShape() != m->bvh.get() ||
            !m->bvh->getOptimizedBvh()) {
            c->nearObjects.push_back(o);
            return true;
        }
        // The mesh's own tree finds the triangles; they are read straight from the cooked mesh.
        btVector3 localLo, localHi;
        // The tree works in the mesh's local space. The box round a rotated box is larger than
        // needed, so extra triangles may be gathered; the bounds test in sweep drops them again.
        btTransformAabb(lo, hi, 0, o->getWorldTransform().inverse(), localLo, localHi);
        object = o;
        mesh = m;
        pose = o->getWorldTransform();
        // A mesh at the identity pose skips the transform for each vertex.
        placed = !(pose.getOrigin().isZero() && pose.getBasis() == btMatrix3x3::getIdentity());
        margin = m->bvh->getMargin();
        m->bvh->getOptimizedBvh()->reportAabbOverlappingNodex(this, localLo, localHi);
        return true;
    }
    void processNode(int, int index) override {
        ControllerState::NearTriangle& t = c->nearTriangles.emplace_back();
        // Three vertex indices are stored per triangle, so triangle 5 reads entries 15, 16 and 17.
        const NxU32* corner = &mesh->triangles[3 * size_t(index)];
        for (int k = 0; k < 3; ++k) {
            const btVector3 p = bt(mesh->points[corner[k]]);
            t.corners[k] = placed ? pose * p : p;
        }
        t.lo = t.hi = t.corners[0];
        for (int k = 1; k < 3; ++k)
            t.lo.setMin(t.corners[k]), t.hi.setMax(t.corners[k]);
        t.object = object;
        t.margin = margin;
        t.index = index;
    }
};

void gatherNearby(ControllerState* c, const MoveFilter& filter, const btVector3& lo, const btVector3& hi) {
    c->nearTriangles.clear();
    c->nearObjects.clear();
    // When sweep gathers again it passes these very fields as the box, so they must not be reset
    // before they are read.
    c->nearLo = lo, c->nearHi = hi;
    c->nearChanges = c->scene->changes;
    NearbyGather gather(c, filter, lo, hi);
    c->scene->world->getBroadphase()->aabbTest(lo, hi, gather);
}

// One cached triangle's cast, reported as the world's sweep reports it.
struct TriangleCast : btTriangleConvexcastCallback {
    // Adapts Bullet's single-triangle cast to SweepCallback. The corners are already in world
    // space, hence the identity transform for the triangle and the world-space flag on the
    // reported normal.
    SweepCallback& result;
    const btCollisionObject* object;

    TriangleCast(const btConvexShape* shape, const btTransform& from, const btTransform& to, btScalar margin,
                 SweepCallback& cb, const btCollisionObject* o)
        : btTriangleConvexcastCallback(shape, from, to, btTransform::getIdentity(), margin), result(cb),
          object(o) {
        // Starting from the closest fraction so far makes Bullet report only hits nearer than
        // those already found.
        m_hitFraction = cb.m_closestHitFraction;
        m_allowedPenetration = 0;
    }
    btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int part,
                       int index) override {
        if (fraction > result.m_closestHitFraction) return fraction;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = index;
        btCollisionWorld::LocalConvexResult r(object, &info, normal, point, fraction);
        return result.addSingleResult(r, true);
    }
};

Hit sweep(ControllerState* c, const btConvexShape& shape, const NxVec3& from, const NxVec3& to,
          const MoveFilter& filter) {
    // The lists are refilled before anything reads them, because a changed scene may have left
    // them with pointers to objects that are gone. The old box still serves, since it spans the
    // whole move.
    Hit h;
    // A hit report may have added, released or moved objects since the gathering.
    if (c->nearChanges != c->scene->changes) gatherNearby(c, filter, c->nearLo, c->nearHi);
    // Both ends share one rotation, so the sweep is a pure translation.
    btMatrix3x3 basis = bt(upFrame(c->up));
    btTransform a(basis, bt(from)), b(basis, bt(to));
    SweepCallback cb(filter, a.getOrigin(), b.getOrigin());
    btVector3 lo, hi, lo1, hi1;
    shape.getAabb(a, lo, hi);
    shape.getAabb(b, lo1, hi1);
    // The shape is convex and moves in a straight line, so the box round its two end positions
    // holds the whole swept volume and can cull triangles and objects cheaply.
    lo.setMin(lo1), hi.setMax(hi1);
    if (c->type == NX_CONTROLLER_CAPSULE) {
        // The capsule's own cast: the same touches as Bullet's, without GJK.
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const btVector3 motion = b.getOrigin() - a.getOrigin();
        btScalar fraction;
        btVector3 normal, point;
        for (ControllerState::NearTriangle& t : c->nearTriangles) {
            if (!TestAabbAgainstAabb2(lo, hi, t.lo, t.hi)) continue;
            // Each accepted hit lowers the closest fraction, so after a hit at 0.4 one at 0.6 is
            // skipped, while another at exactly 0.4 replaces the first. A touch at the very end of
            // the path, at fraction 1, does not count as a hit.
            if (!capsuleTriangleCast(capsule, a, motion, t.corners, t.margin, fraction, normal, point) ||
                fraction > cb.m_closestHitFraction || fraction >= 1)
                continue;
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = 0;
            info.m_triangleIndex = t.index;
            btCollisionWorld::LocalConvexResult r(t.object, &info, normal, point, fraction);
            cb.addSingleResult(r, true);
        }
    } else {
        for (ControllerState::NearTriangle& t : c->nearTriangles) {
            if (!TestAabbAgainstAabb2(lo, hi, t.lo, t.hi)) continue;
            TriangleCast cast(&shape, a, b, t.margin, cb, t.object);
            cast.processTriangle(t.corners, 0, t.index);
        }
    }
    for (const btCollisionObject* o : c->nearObjects) {
        btVector3 objectLo, objectHi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), objectLo, objectHi);
        // Bounds and filter are evaluated afresh for every sweep, so they follow the object's
        // present pose and flags and not those at gathering time.
        if (!TestAabbAgainstAabb2(lo, hi, objectLo, objectHi) || !filter.firstPassing(o)) continue;
        btCollisionWorld::objectQuerySingle(&shape, a, b, const_cast<btCollisionObject*>(o),
                                            o->getCollisionShape(), o->getWorldTransform(), cb, 0);
    }
    if (!cb.hasHit()) return h;
    h.hit = true;
    h.fraction = cb.m_closestHitFraction;
    h.normal = nx(cb.m_hitNormalWorld);
    h.normal.normalize();
    h.point = nx(cb.m_hitPointWorld);
    h.shape = cb.shape;
    // Controllers' actors have a body, so static shapes can skip the search through all
    // controllers.
    if (h.shape && h.shape->actor->hasBody) h.other = controllerOfActor(c->scene, h.shape->actor);
    return h;
}

// Selects how slide answers a contact: the up and down passes end at the first one, while the side
// pass turns the remaining motion along the surface.
enum Pass { kUp, kSide, kDown };

// Collects the outcome of all three passes. The steep landing mark is set by the down pass alone
// and makes move try again without a step.
struct MoveResult {
    NxVec3 position;
    NxU32 flags = 0;
    bool steepLanding = false;
};

} // namespace

std::unique_ptr<btConvexShape> ControllerState::sweepShape() const {
    if (type == NX_CONTROLLER_BOX) {
        // The skin is added on every side: a half extent of 0.5 with a skin of 0.1 sweeps as 0.6.
        auto box = std::make_unique<btBoxShape>(bt(extents + NxVec3(skinWidth)));
        // The margin is capped at half the smallest extent so that a thin box keeps a core:
        // extents of 0.5 give 0.01, a smallest extent of 0.01 gives 0.005.
        box->setMargin(std::min(NxReal(0.01f), std::min(extents.x, std::min(extents.y, extents.z)) * 0.5f));
        return box;
    }
    // Bullet's capsule height runs between the centres of the end spheres, so the skin goes into
    // the radius alone. Radius 0.5, skin 0.1 and height 1 give a total length of 2.2.
    return std::make_unique<btCapsuleShape>(radius + skinWidth, height);
}

// Reads the stored position, so callers must update that first. A teleport sets the pose at once,
// while an ordinary move gives the kinematic actor a target, so that the simulation carries it
// there and it pushes bodies on the way.
void ControllerState::placeActor(bool teleport) {
    if (!actor || actor->isReleased()) return;
    NxMat34 pose(upFrame(up), centre());
    if (teleport) {
        actor->setGlobalPose(pose);
        Access::state(*actor)->hasTarget = false; // an earlier move's target is void now
    } else
        actor->moveGlobalPose(pose);
}

void controllersReleaseScene(SceneState* sc) {
    for (ManagerState* m : managers()) {
        // releaseController erases from the manager's list, so the matching controllers are copied
        // out first; releasing them inside the loop over that list would invalidate its iterators.
        // The scene must still be able to release actors at this point.
        std::vector<NxController*> mine;
        for (NxController* c : m->controllers)
            if (Access::state(c)->scene == sc) mine.push_back(c);
        for (NxController* c : mine)
            m->handle->releaseController(*c);
    }
}

namespace {

// Advances the position along the motion, sweeping again after each contact with what is left of
// it. After six contacts the remainder is dropped, which bounds the work in corners where surfaces
// keep turning the motion.
void slide(ControllerState* c, const btConvexShape& shape, NxVec3& p, NxVec3 motion, Pass pass,
           const MoveFilter& filter, NxReal minDist, MoveResult& r) {
    for (int iteration = 0; iteration < 6; ++iteration) {
        NxReal len = motion.magnitude();
        // The vertical passes give a minimum distance of 0, so the floor of 1e-6 is what keeps the
        // division below from a zero length.
        if (len < std::max(minDist, NxReal(1e-6f))) return;
        NxVec3 dir = motion / len;
        Hit h = sweep(c, shape, p, p + motion, filter);
        if (!h.hit) {
            p += motion;
            return;
        }
        // Stops 1e-4 short of the surface so that the next sweep does not start in contact. A
        // length of 2 hit at fraction 0.25 advances 0.4999; a hit at the start advances nothing,
        // since the clamp prevents a step backwards.
        p += dir * std::max(NxReal(0), len * h.fraction - 1e-4f);
        // Reports go out in the middle of the move, for contacts of every pass, so one shape can
        // be reported several times. The user's code may change the scene here, which is why sweep
        // checks the change count.
        if (c->callback) {
            if (h.other) {
                NxControllersHit ch;
                ch.controller = c->handle, ch.other = h.other->handle;
                c->callback->onControllerHit(ch);
            } else if (h.shape) {
                NxControllerShapeHit sh;
                sh.controller = c->handle;
                sh.shape = h.shape->handle;
                sh.worldPos = NxExtendedVec3(h.point.x, h.point.y, h.point.z);
                sh.worldNormal = h.normal;
                sh.dir = dir;
                sh.length = len;
                c->callback->onShapeHit(sh);
            }
        }
        // The slope limit is a cosine. At the default 0.707, about 45 degrees, a 30 degree slope
        // (0.866) can be walked and a 60 degree one (0.5) cannot. The test against 0 keeps
        // vertical walls unwalkable even with a limit of 0.
        NxReal upDot = h.normal.dot(c->up);
        bool walkable = upDot >= c->slopeLimit && upDot > 0;
        if (pass == kUp) {
            if (upDot < 0) r.flags |= NXCC_COLLISION_UP;
            return;
        }
        if (pass == kDown) {
            if (upDot > 0) r.flags |= NXCC_COLLISION_DOWN;
            if (!walkable) r.steepLanding = true;
            return;
        }
        NxVec3 n = h.normal;
        if (!walkable) {
            r.flags |= NXCC_COLLISION_SIDES;
            // With Y up, a steep normal (-0.8, 0.6, 0) becomes (-1, 0, 0), so a motion along X is
            // cancelled. Projecting on the original normal would turn it into (0.36, 0.48, 0),
            // which climbs.
            n = n - c->up * upDot; // walls and steep slopes stop the walk; they are not climbed
            // A nearly vertical normal leaves no sideways part to slide along, and normalizing it
            // would divide by almost zero.
            if (n.magnitudeSquared() < 1e-8f) return;
            n.normalize();
        }
        NxVec3 rest = motion * (1 - h.fraction);
        // Removes the part of the remainder that runs into the surface. On a walkable normal
        // (-0.6, 0.8, 0) a remainder of (1, 0, 0) becomes (0.64, 0.48, 0), which carries the
        // controller up the slope.
        motion = rest - n * rest.dot(n);
    }
}

// Runs one attempt in a fixed order: rise by the upward motion plus the step, walk sideways at
// that height, then come down. The lift must precede the walk for low obstacles to be passed over.
// Each attempt starts with fresh flags.
MoveResult moveOnce(ControllerState* c, const btConvexShape& shape, const NxVec3& start, NxReal dUp,
                    const NxVec3& side, NxReal step, const MoveFilter& filter, NxReal minDist) {
    MoveResult r;
    NxVec3 p = start;
    NxReal upDist = std::max(dUp, NxReal(0)) + step;
    if (upDist > 0) slide(c, shape, p, c->up * upDist, kUp, filter, 0, r);
    // Only the height gained beyond the requested rise is to be given back. With no vertical
    // motion, a step of 0.5 and a ceiling 0.2 above, about 0.2 was climbed, and the down pass
    // returns that much and not 0.5.
    NxReal climbed = std::max(NxReal(0), (p - start).dot(c->up) - std::max(dUp, NxReal(0)));
    slide(c, shape, p, side, kSide, filter, minDist, r);
    // A fall of 0.3 after a full step of 0.5 sweeps down 0.8 in all.
    NxReal downDist = std::max(-dUp, NxReal(0)) + std::min(step, climbed);
    if (downDist > 0) slide(c, shape, p, c->up * -downDist, kDown, filter, 0, r);
    r.position = p;
    return r;
}

} // namespace

} // namespace nxdetail

using namespace nxdetail;

// Comparisons with NaN are false, so a NaN skin width, step offset or slope limit is refused as
// well. The slope limit must lie between 0 and 1 because it is compared with a cosine.
bool NxControllerDesc::isValid() const {
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
           skinWidth >= 0 && stepOffset >= 0 && slopeLimit >= 0 && slopeLimit <= 1 && upDirection <= NX_Z;
}
bool NxBoxControllerDesc::isValid() const {
    return NxControllerDesc::isValid() && extents.x > 0 && extents.y > 0 && extents.z > 0;
}
// A height of 0 is accepted: the capsule is then a sphere.
bool NxCapsuleControllerDesc::isValid() const {
    return NxControllerDesc::isValid() && radius > 0 && height >= 0;
}

NxControllerManager* NxCreateControllerManager(NxUserAllocator*) {
    auto* m = new ManagerState();
    m->handle = recycler<NxControllerManager>().acquire();
    Access::state(*m->handle) = m;
    managers().push_back(m);
    return m->handle;
}

void NxReleaseControllerManager(NxControllerManager* manager) {
    // A handle whose state is null was already released, so releasing it twice does nothing.
    if (!manager || !Access::state(manager)) return;
    ManagerState* m = Access::state(manager);
    // The controllers must go first, while the handle still has its state, because purging works
    // through it.
    manager->purgeControllers();
    managers().erase(std::remove(managers().begin(), managers().end(), m), managers().end());
    Access::state(*manager) = nullptr;
    delete m;
    recycler<NxControllerManager>().release(manager);
}

// Builds the state and a matching kinematic actor. The type field decides which derived descriptor
// the reference is cast to, so it must agree with the object actually passed. Bad input gives null
// before anything is allocated.
NxController* NxControllerManager::createController(NxScene* scene, const NxControllerDesc& desc) {
    if (!s_ || !scene || scene->isReleased() || !desc.isValid()) return nullptr;
    auto* c = new ControllerState();
    c->manager = s_;
    c->scene = Access::state(scene);
    c->type = desc.type;
    c->position = desc.position;
    c->up = desc.upDirection == NX_X   ? NxVec3(1, 0, 0)
            : desc.upDirection == NX_Z ? NxVec3(0, 0, 1)
                                       : NxVec3(0, 1, 0);
    c->slopeLimit = desc.slopeLimit;
    c->skinWidth = desc.skinWidth;
    c->stepOffset = desc.stepOffset;
    c->callback = desc.callback;
    c->interaction = desc.interactionFlag;

    // The actor descriptor holds pointers to the shape and body descriptors, so they all live at
    // function scope until createActor has run.
    NxBoxShapeDesc box;
    NxCapsuleShapeDesc capsule;
    NxActorDesc actor;
    NxBodyDesc body;
    body.flags |= NX_BF_KINEMATIC;
    actor.body = &body;
    actor.density = 1;
    actor.globalPose = NxMat34(upFrame(c->up), c->centre());
    if (desc.type == NX_CONTROLLER_BOX) {
        c->extents = static_cast<const NxBoxControllerDesc&>(desc).extents;
        // The actor gets the bare size, while sweeps use the size plus the skin. The skin width is
        // thus the gap kept between the actor and what stops it.
        box.dimensions = c->extents;
        actor.shapes.pushBack(&box);
        c->handle = recycler<NxBoxController>().acquire();
    } else {
        auto& d = static_cast<const NxCapsuleControllerDesc&>(desc);
        c->radius = d.radius, c->height = d.height, c->climbing = d.climbingMode;
        capsule.radius = d.radius, capsule.height = d.height;
        actor.shapes.pushBack(&capsule);
        c->handle = recycler<NxCapsuleController>().acquire();
    }
    c->actor = scene->createActor(actor);
    c->handle->userData = desc.userData;
    Access::state(*c->handle) = c;
    s_->controllers.push_back(c->handle);
    return c->handle;
}

void NxControllerManager::releaseController(NxController& controller) {
    ControllerState* c = Access::state(controller);
    // A controller of another manager, or one already released, is left alone.
    if (!s_ || !c || c->manager != s_) return;
    s_->controllers.erase(std::remove(s_->controllers.begin(), s_->controllers.end(), &controller),
                          s_->controllers.end());
    if (c->actor && !c->actor->isReleased()) c->actor->getScene().releaseActor(*c->actor);
    // Clearing the handle's state makes later calls through it return their defaults. The type is
    // copied before the delete because it selects the recycler that takes the handle back.
    Access::state(controller) = nullptr;
    NxControllerType type = c->type;
    delete c;
    if (type == NX_CONTROLLER_BOX)
        recycler<NxBoxController>().release(static_cast<NxBoxController*>(&controller));
    else
        recycler<NxCapsuleController>().release(static_cast<NxCapsuleController*>(&controller));
}

// Each release erases its entry from the list, which is what ends the loop.
void NxControllerManager::purgeControllers() {
    while (s_ && !s_->controllers.empty())
        releaseController(*s_->controllers.back());
}

NxU32 NxControllerManager::getNbControllers() const {
    return s_ ? NxU32(s_->controllers.size()) : 0;
}

NxController* NxControllerManager::getController(NxU32 i) {
    return s_ && i < s_->controllers.size() ? s_->controllers[i] : nullptr;
}

// Splits the displacement, runs the passes, then stores the new position and sends the actor after
// it. The flags are cleared first, so a refused move reports no collision. With collision off, the
// displacement is applied unswept.
void NxController::move(const NxVec3& disp, NxU32 activeGroups, NxF32 minDist, NxU32& collisionFlags, NxF32,
                        const NxGroupsMask* groupsMask) {
    collisionFlags = 0;
    if (!s_ || !disp.isFinite()) return;
    ControllerState* c = s_;
    NxVec3 start = c->centre();
    NxVec3 end;
    if (!c->collision) {
        end = start + disp;
    } else {
        // With Y up, a displacement of (1, -0.3, 0) gives a vertical part of -0.3 and a sideways
        // part of (1, 0, 0).
        NxReal dUp = disp.dot(c->up);
        NxVec3 side = disp - c->up * dUp;
        // Stepping needs sideways motion. The threshold is the one slide applies, so the
        // controller is not lifted for a walk that would be dropped.
        NxReal step = side.magnitude() > std::max(minDist, NxReal(1e-6f)) ? c->stepOffset : 0;
        const MoveFilter filter{c, activeGroups, groupsMask};
        auto shape = c->sweepShape();
        // Every sweep of this move stays inside the box round its start that reaches as far as
        // its passes can go: up and down by the up and down passes, and any way by the side
        // pass's length (sliding may turn it, also up or down a slope).
        btVector3 lo, hi;
        shape->getAabb(btTransform(bt(upFrame(c->up)), bt(start)), lo, hi);
        const btScalar sideways = side.magnitude() + 0.01f;
        const btVector3 up = bt(c->up);
        // The up axis has no negative component, so subtracting extends the box downwards and
        // adding extends it upwards. A fall of 0.3 with a step of 0.5 reaches 0.8 down and 0.5 up,
        // besides the sideways allowance.
        lo -= btVector3(sideways, sideways, sideways) + up * (std::max(-dUp, NxReal(0)) + step);
        hi += btVector3(sideways, sideways, sideways) + up * (std::max(dUp, NxReal(0)) + step);
        gatherNearby(c, filter, lo, hi);
        // If the step has to be given up, the second attempt begins again at the original start
        // with a step of 0, and its position and flags replace the first result.
        MoveResult r = moveOnce(c, *shape, start, dUp, side, step, filter, minDist);
        // A step that lands on a slope too steep to walk is not taken.
        if (r.steepLanding && step > 0 && (r.position - start).dot(c->up) > 1e-4f)
            r = moveOnce(c, *shape, start, dUp, side, 0, filter, minDist);
        end = r.position;
        collisionFlags = r.flags;
    }
    c->position = NxExtendedVec3(end.x, end.y, end.z);
    c->placeActor(false);
}

// Teleports without sweeping, so the new place may overlap other objects. Coordinates that are not
// finite are refused and leave the controller where it was.
bool NxController::setPosition(const NxExtendedVec3& p) {
    if (!s_ || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    s_->position = p;
    s_->placeActor(true);
    return true;
}

// The reference points into the controller's state, so it must not be kept beyond the controller's
// release.
const NxExtendedVec3& NxController::getPosition() const {
    static const NxExtendedVec3 none;
    return s_ ? s_->position : none;
}

NxActor* NxController::getActor() const {
    return s_ ? s_->actor : nullptr;
}

void NxController::setStepOffset(NxF32 offset) {
    // A negative or NaN offset is ignored without notice; 0 turns stepping off.
    if (s_ && offset >= 0) s_->stepOffset = offset;
}
NxF32 NxController::getStepOffset() const {
    return s_ ? s_->stepOffset : 0;
}

void NxController::setCollision(bool enabled) {
    if (!s_) return;
    // The flag governs this controller's own moves and whether other controllers meet it. The
    // shape flags below do the same for the actor in the simulation and in scene queries.
    s_->collision = enabled;
    if (!s_->actor || s_->actor->isReleased()) return;
    for (NxU32 i = 0; i < s_->actor->getNbShapes(); ++i) {
        NxShape* sh = s_->actor->getShapes()[i];
        sh->setFlag(NX_SF_DISABLE_COLLISION, !enabled);
        sh->setFlag(NX_SF_DISABLE_SCENE_QUERIES, !enabled);
    }
}

void NxController::setInteraction(NxCCTInteractionFlag flag) {
    if (s_ && flag <= NXIF_INTERACTION_USE_FILTER) s_->interaction = flag;
}
NxCCTInteractionFlag NxController::getInteraction() const {
    return s_ ? s_->interaction : NXIF_INTERACTION_INCLUDE;
}
NxControllerType NxController::getType() const {
    return s_ ? s_->type : NX_CONTROLLER_BOX;
}

const NxVec3& NxBoxController::getExtents() const {
    static const NxVec3 none;
    return s_ ? s_->extents : none;
}

// The actor's single shape is resized at once. The swept shape needs no update, because each move
// builds it from the stored extents. The centre stays put, so growing may bring overlaps.
bool NxBoxController::setExtents(const NxVec3& e) {
    if (!s_ || !e.isFinite() || e.x <= 0 || e.y <= 0 || e.z <= 0) return false;
    s_->extents = e;
    if (s_->actor && !s_->actor->isReleased())
        if (NxBoxShape* b = s_->actor->getShapes()[0]->isBox()) b->setDimensions(e);
    return true;
}

NxF32 NxCapsuleController::getRadius() const {
    return s_ ? s_->radius : 0;
}
bool NxCapsuleController::setRadius(NxF32 r) {
    // Written as a negated comparison so that NaN is refused along with zero and negative radii.
    if (!s_ || !(r > 0)) return false;
    s_->radius = r;
    if (s_->actor && !s_->actor->isReleased())
        if (NxCapsuleShape* cs = s_->actor->getShapes()[0]->isCapsule()) cs->setRadius(r);
    return true;
}
NxF32 NxCapsuleController::getHeight() const {
    return s_ ? s_->height : 0;
}
bool NxCapsuleController::setHeight(NxF32 h) {
    if (!s_ || !(h >= 0)) return false;
    s_->height = h;
    if (s_->actor && !s_->actor->isReleased())
        if (NxCapsuleShape* cs = s_->actor->getShapes()[0]->isCapsule()) cs->setHeight(h);
    return true;
}
NxCapsuleClimbingMode NxCapsuleController::getClimbingMode() const {
    return s_ ? s_->climbing : CLIMB_EASY;
}
bool NxCapsuleController::setClimbingMode(NxCapsuleClimbingMode mode) {
    if (!s_) return false;
    s_->climbing = mode;
    return true;
}
