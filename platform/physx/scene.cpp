// Scenes: the Bullet world, filtering, the step with its contact and trigger passes, materials,
// reports delivered at fetch, and the scene queries.
#include "physx/internal.h"

#include <algorithm>
#include <cmath>

namespace nxdetail {
namespace {

// A contact slower than this along its surface holds with static friction, faster ones slide
// with dynamic friction. It is above the speed one unsupported 60 Hz frame gives a body on a
// 45 degree slope, so a body placed at rest on a slope starts out held.
constexpr btScalar kStickSpeed = 0.12f;
// Upper bound on how far a ray is cast. It keeps the end point orig + dir * maxDist finite when a
// caller passes a huge or infinite distance, which prepare lets through.
constexpr NxReal kMaxRayLength = 1.0e7f;

// Bridges Bullet's pair filter to SceneState::objectsMayCollide. Bullet asks it when two bounding
// boxes begin to overlap, and a refused pair never enters the pair cache. The answer is not asked
// for again on each step, which is why the setters that change filtering refresh proxies
// afterwards.
struct Filter : btOverlapFilterCallback {
    explicit Filter(SceneState* s) : scene(s) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return scene->objectsMayCollide(static_cast<btCollisionObject*>(p0->m_clientObject),
                                        static_cast<btCollisionObject*>(p1->m_clientObject));
    }
    SceneState* scene;
};

// Applies one filter operation to a mask and a constant, one 32 bit word at a time. With a word of
// 6 and a constant of 3, AND gives 2, OR gives 7 and XOR gives 5. An operation outside the listed
// ones yields zero bits.
NxGroupsMask applyOp(NxFilterOp op, const NxGroupsMask& a, const NxGroupsMask& k) {
    NxGroupsMask r;
    NxU32 av[4] = {a.bits0, a.bits1, a.bits2, a.bits3}, kv[4] = {k.bits0, k.bits1, k.bits2, k.bits3}, rv[4];
    for (int i = 0; i < 4; ++i) {
        switch (op) {
        case NX_FILTEROP_AND:
            rv[i] = av[i] & kv[i];
            break;
        case NX_FILTEROP_OR:
            rv[i] = av[i] | kv[i];
            break;
        case NX_FILTEROP_XOR:
            rv[i] = av[i] ^ kv[i];
            break;
        case NX_FILTEROP_NAND:
            rv[i] = ~(av[i] & kv[i]);
            break;
        case NX_FILTEROP_NOR:
            rv[i] = ~(av[i] | kv[i]);
            break;
        case NX_FILTEROP_NXOR:
            rv[i] = ~(av[i] ^ kv[i]);
            break;
        case NX_FILTEROP_SWAP_AND:
            // The constant's halves are exchanged: words 0 and 1 of the mask meet words 2 and 3 of
            // the constant, and words 2 and 3 meet words 0 and 1. The & 3 wraps the index, so i =
            // 3 reads word 1.
            rv[i] = av[i] & kv[(i + 2) & 3];
            break;
        default:
            rv[i] = 0;
            break;
        }
    }
    r.bits0 = rv[0], r.bits1 = rv[1], r.bits2 = rv[2], r.bits3 = rv[3];
    return r;
}

// Merges one coefficient of two materials. A mode outside the listed ones falls back to the
// average, so the result is defined for any input: 0.4 and 0.8 average to 0.6, multiply to 0.32.
NxReal combine(NxCombineMode mode, NxReal a, NxReal b) {
    switch (mode) {
    case NX_CM_MIN:
        return std::min(a, b);
    case NX_CM_MULTIPLY:
        return a * b;
    case NX_CM_MAX:
        return std::max(a, b);
    case NX_CM_AVERAGE:
    default:
        return (a + b) * 0.5f;
    }
}

// Makes the key independent of argument order, so (7, 3) and (3, 7) both find {3, 7}. It serves
// actor serials, shape serials and actor groups. The trigger maps do not use it, because there the
// order tells the trigger from its visitor.
PairKey keyOf(NxU64 a, NxU64 b) {
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

// World velocity of the material point of o that is at p, including the part due to spin. Bullet
// wants the point relative to the centre of mass, hence the subtraction. An object that is not a
// rigid body counts as standing still.
btVector3 velocityAt(const btCollisionObject* o, const btVector3& p) {
    const btRigidBody* b = btRigidBody::upcast(o);
    if (!b) return btVector3(0, 0, 0);
    return b->getVelocityInLocalPoint(p - b->getCenterOfMassPosition());
}

// Creates the state, binds it to a recycled handle and stores the handle in the slot for index.
// The table grows as needed: index 5 in a table of 2 makes it 6 long, with null in the slots
// between. An occupied slot would be overwritten, so the caller must pick a free one and validate
// the descriptor.
NxMaterial* newMaterial(SceneState* sc, NxMaterialIndex index, const NxMaterialDesc& desc) {
    auto* m = new MaterialState();
    m->scene = sc;
    m->index = index;
    m->desc = desc;
    m->handle = recycler<NxMaterial>().acquire();
    m->handle->userData = nullptr;
    Access::state(*m->handle) = m;
    if (sc->materials.size() <= index) sc->materials.resize(size_t(index) + 1, nullptr);
    sc->materials[index] = m->handle;
    return m->handle;
}

// Empties the slot without shrinking the table, so other indices stay valid and createMaterial can
// reuse this one. The slot is cleared before the state that holds its index is deleted, and the
// handle loses its state pointer before it goes back for reuse.
void freeMaterial(SceneState* sc, NxMaterial* h) {
    MaterialState* m = Access::state(*h);
    sc->materials[m->index] = nullptr;
    delete m;
    Access::state(*h) = nullptr;
    recycler<NxMaterial>().release(h);
}

// Broadphase walk of a ray, testing the shapes the caller's filters let through.
struct RayWalk : btBroadphaseRayCallback {
    // kClosest keeps the nearest hit, kAny ends at the first hit found, and kAll passes hits to
    // report, which must then be set before run.
    enum Mode { kClosest, kAny, kAll };
    const SceneState* scene = nullptr;
    NxVec3 orig, dir;
    NxReal maxDist = 0;
    NxU32 types = NX_ALL_SHAPES, groups = 0xffffffff, hints = 0xffffffff;
    // Null means that no mask test is made; otherwise the caller's mask is compared with each
    // shape's through maskPasses.
    const NxGroupsMask* mask = nullptr;
    Mode mode = kClosest;
    NxUserRaycastReport* report = nullptr;
    bool stop = false;
    NxU32 count = 0;
    NxRaycastHit best;
    NxShape* bestShape = nullptr;

    // Called for each bounding box the ray may cross. A static shape has a collision object of its
    // own that points at the shape, while a body's object points at the actor, whose children are
    // tested in turn. Objects of other kinds are passed over. The stop test comes first because
    // Bullet's tree walk can go on calling after a false result.
    bool process(const btBroadphaseProxy* proxy) override {
        if (stop) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kStaticShapeObject) {
            consider(static_cast<ShapeState*>(o->getUserPointer()));
        } else if (o->getUserIndex() == kBodyObject) {
            auto* a = static_cast<ActorState*>(o->getUserPointer());
            for (ShapeState* s : a->children) {
                if (stop) break;
                consider(s);
            }
        }
        return !stop;
    }

    // Runs the cheap filters before the exact ray test. The shift by the shape's group relies on
    // groups being below 32.
    void consider(const ShapeState* s) {
        const ActorState* a = s->actor;
        if (!(types & (a->hasBody ? NX_DYNAMIC_SHAPES : NX_STATIC_SHAPES))) return;
        if (!(groups & (1u << s->group))) return;
        if (s->flags & (NX_SF_DISABLE_RAYCASTING | NX_SF_DISABLE_SCENE_QUERIES)) return;
        if (mask && !scene->maskPasses(*mask, s->mask)) return;
        NxRaycastHit h;
        // Once a closest hit exists, its distance becomes the new limit, so shapes behind it can
        // be rejected early. The other modes use the full length throughout: after a hit at 4 on a
        // ray of 10, kClosest looks no further than 4 and kAll still looks to 10.
        NxReal limit = (mode == kClosest && bestShape) ? best.distance : maxDist;
        if (!rayShape(s, orig, dir, limit, hints, h)) return;
        ++count;
        switch (mode) {
        case kClosest:
            if (!bestShape || h.distance < best.distance) best = h, bestShape = h.shape;
            break;
        case kAny:
            bestShape = h.shape;
            stop = true;
            break;
        case kAll:
            // The report decides whether the walk goes on. The hit it stops at has already been
            // counted.
            if (!report->onHit(h)) stop = true;
            break;
        }
    }

    // False for a ray without a finite origin, a direction that normalises or a distance >= 0.
    bool prepare(const SceneState* sc, const NxRay& ray, NxReal distance, NxShapesType shapeTypes,
                 NxU32 groupBits, NxU32 hintFlags, const NxGroupsMask* groupsMask) {
        // Writing the distance test as a negated comparison also refuses NaN, which a plain
        // distance < 0 would let through.
        if (!ray.orig.isFinite() || !ray.dir.isFinite() || !(distance >= 0)) return false;
        dir = ray.dir;
        // normalize returns the former length, so zero means there is no direction to follow. From
        // here dir has unit length and distances are world units: a direction of (0, 0, 5) with
        // distance 10 reaches 10 units, not 50.
        if (dir.normalize() <= 0) return false;
        scene = sc, orig = ray.orig, maxDist = distance;
        types = shapeTypes, groups = groupBits, hints = hintFlags, mask = groupsMask;
        return true;
    }

    // Fills the fields Bullet's tree walk reads from the callback and starts it; prepare must have
    // succeeded first. For a ray from the origin along (0, 0, -1) with length 10, the inverse
    // direction becomes (large, large, -1), the signs (0, 0, 1) and the largest parameter 10.
    void run(const btBroadphaseInterface* bp) {
        maxDist = std::min(maxDist, kMaxRayLength);
        btVector3 from = bt(orig), to = bt(orig + dir * maxDist);
        btVector3 d = to - from;
        // A ray of length zero keeps d at zero, since normalising it would divide by zero.
        if (d.length2() > 0) d.normalize();
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a very large inverse in place of a division
            // by zero, and so counts as positive in the signs.
            m_rayDirectionInverse[i] = d[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = d.dot(to - from);
        const_cast<btBroadphaseInterface*>(bp)->rayTest(from, to, *this);
    }
};

} // namespace

// Starts with all bits set in each row, so every collision group meets every other until
// setGroupCollisionFlag turns a pair off.
SceneState::SceneState() {
    for (NxU32& g : groupCollision)
        g = 0xffffffff;
}

SceneState::~SceneState() = default;

// Computes (a op0 constant0) op2 (b op1 constant1) and passes when "any bit set" equals
// filterBool. With OR and zero constants for the first two, AND for the last and filterBool true,
// masks 6 and 3 leave 2 and pass, while 4 and 3 leave 0 and fail. Scene queries give the caller's
// mask as a and the shape's as b.
bool SceneState::maskPasses(const NxGroupsMask& a, const NxGroupsMask& b) const {
    NxGroupsMask r0 = applyOp(filterOps[0], a, filterConstant[0]);
    NxGroupsMask r1 = applyOp(filterOps[1], b, filterConstant[1]);
    NxGroupsMask r = applyOp(filterOps[2], r0, r1);
    bool any = (r.bits0 | r.bits1 | r.bits2 | r.bits3) != 0;
    return any == filterBool;
}

// Decides for two single shapes. It is asked twice: by objectsMayCollide for a pair of objects,
// and by preSolve for each contact point, because an accepted object pair can also contain shapes
// that must not meet.
bool SceneState::shapesMayMeet(const ShapeState* a, const ShapeState* b) const {
    if ((a->flags | b->flags) & NX_SF_DISABLE_COLLISION) return false;
    if (a->trigger() && b->trigger()) return false;
    // One lookup is enough because setGroupCollisionFlag writes both directions of a pair.
    if (!(groupCollision[a->group] & (1u << b->group))) return false;
    if (!maskPasses(a->mask, b->mask)) return false;
    // The map is searched after the cheaper tests, and not at all while no shape pair has flags.
    if (!shapePairFlags.empty()) {
        auto it = shapePairFlags.find(keyOf(a->serial, b->serial));
        if (it != shapePairFlags.end() && (it->second & NX_IGNORE_PAIR)) return false;
    }
    return true;
}

// Joins the flags of both actors, of the actor pair and of their group pair. As they are only ever
// ORed, one source cannot take back what another sets: NX_IGNORE_PAIR from any of them makes the
// whole pair ignored.
NxU32 SceneState::pairFlags(const ActorState* a, const ActorState* b) const {
    NxU32 f = a->reportFlags | b->reportFlags;
    if (!actorPairFlags.empty()) {
        auto it = actorPairFlags.find(keyOf(a->serial, b->serial));
        if (it != actorPairFlags.end()) f |= it->second;
    }
    if (!actorGroupPairFlags.empty()) {
        auto it = actorGroupPairFlags.find(keyOf(a->group, b->group));
        if (it != actorGroupPairFlags.end()) f |= it->second;
    }
    return f;
}

// Broadphase decision for two collision objects: actor level tests first, then a search for at
// least one pair of shapes that may meet. Acceptance lets the whole object pair through, and
// preSolve later removes the points of shape pairs that were not meant.
bool SceneState::objectsMayCollide(const btCollisionObject* o0, const btCollisionObject* o1) const {
    if (desc.flags & NX_SF_DISABLE_COLLISIONS) return false;
    ActorState* a0 = actorOfObject(o0);
    ActorState* a1 = actorOfObject(o1);
    if (!a0 || !a1) return foreignMayCollide(this, o0, o1); // cloth and soft bodies
    // The shapes of one static actor are separate collision objects, so an actor can turn up here
    // against itself.
    if (a0 == a1) return false;
    if ((a0->actorFlags | a1->actorFlags) & NX_AF_DISABLE_COLLISION) return false;
    if (pairFlags(a0, a1) & NX_IGNORE_PAIR) return false;
    // A contact needs at least one side that the solver can move. Without one, as with a kinematic
    // body against a static actor, the pair is still of use if a trigger shape is involved, which
    // test checks below.
    bool contact = a0->movesFreely() || a1->movesFreely();
    if (!contact && !a0->hasBody && !a1->hasBody) return false; // two static actors never meet
    // Gives either the one shape of a static object or the list of a body's shapes. Exactly one of
    // single and the returned list is non-null, and each below depends on that.
    auto shapesOf = [](const btCollisionObject* o, const ActorState* a, ShapeState*& single) {
        single =
            o->getUserIndex() == kStaticShapeObject ? static_cast<ShapeState*>(o->getUserPointer()) : nullptr;
        return single ? nullptr : &a->children;
    };
    ShapeState *s0 = nullptr, *s1 = nullptr;
    const std::vector<ShapeState*>* l0 = shapesOf(o0, a0, s0);
    const std::vector<ShapeState*>* l1 = shapesOf(o1, a1, s1);
    auto test = [&](const ShapeState* x, const ShapeState* y) {
        if (!contact && !x->trigger() && !y->trigger()) return false;
        return shapesMayMeet(x, y);
    };
    // Calls fn for the single shape or along the list and ends at the first true, so the nested
    // use below stops at the first shape pair that may meet.
    auto each = [](ShapeState* single, const std::vector<ShapeState*>* list, auto&& fn) {
        if (single) return fn(single);
        for (ShapeState* s : *list)
            if (fn(s)) return true;
        return false;
    };
    return each(s0, l0,
                [&](ShapeState* x) { return each(s1, l1, [&](ShapeState* y) { return test(x, y); }); });
}

void SceneState::refreshAllProxies() {
    for (NxActor* a : actors)
        Access::state(*a)->refreshProxies();
}

// Looks up a material and falls back to material 0 for an index that is out of range or released.
// Slot 0 must therefore stay filled: createScene fills it before any actor exists, and
// releaseMaterial refuses to empty it. The reference ends with the material.
const NxMaterialDesc& SceneState::materialDesc(NxMaterialIndex index) const {
    if (index < materials.size() && materials[index]) return Access::state(*materials[index])->desc;
    return Access::state(*materials[0])->desc;
}

// ---- stepping ----

void SceneState::runPendingStep() {
    // The flag is cleared before the step runs, so the same request cannot be run a second time.
    // The step uses the timing stored by simulate, not the scene's present timing.
    if (!pending) return;
    pending = false;
    runStep(pendingElapsed, pendingMaxTimestep, pendingMaxIter, pendingMethod);
}

// Splits the elapsed time into n sub-steps of dt, runs them and then gathers the reports of the
// whole call. The two results are reset first, so a call that simulates nothing reads back as zero
// time and zero sub-steps.
void SceneState::runStep(NxReal elapsed, NxReal maxStep, NxU32 iterations, NxTimeStepMethod how) {
    lastStepTime = 0;
    lastSubSteps = 0;
    // The negated comparisons also catch NaN, and an infinite elapsed time is refused before it
    // can reach the accumulator.
    if (!(elapsed > 0) || !(maxStep > 0) || !std::isfinite(elapsed)) return;
    iterations = std::max<NxU32>(iterations, 1);
    NxU32 n;
    NxReal dt;
    if (how == NX_TIMESTEP_VARIABLE) {
        // Equal sub-steps no longer than the maximum; beyond maxIter of them the rest is dropped.
        double ratio = double(elapsed) / maxStep;
        // The small tolerance stops rounding from adding a sub-step when the ratio is a hair above
        // a whole number. For 0.05 s with a maximum of 0.02 the ratio is 2.5, giving 3 sub-steps
        // of 0.0167 s. If 2 are allowed, it runs 2 of 0.02 and loses 0.01.
        n = NxU32(std::max(1.0, std::ceil(ratio - 1e-4)));
        if (n <= iterations) {
            dt = elapsed / NxReal(n);
        } else {
            n = iterations;
            dt = maxStep;
        }
    } else {
        // Fixed sub-steps of maxStep from an accumulator; time beyond maxIter sub-steps is dropped.
        accumulator += elapsed;
        double ratio = accumulator / maxStep;
        // With steps of 0.02, a call of 0.05 s runs 2 and keeps 0.01; the next call of 0.05 finds
        // 0.06 and runs 3. The tolerance counts a step that rounding left just short of complete.
        n = NxU32(std::floor(ratio + 1e-4));
        // The steps are subtracted before n is limited, which is what drops the excess: 0.1 s in
        // steps of 0.02 with 2 allowed empties the accumulator but simulates 0.04. The lower bound
        // of zero is for the tolerance, which can round n up past the stored time.
        accumulator = std::max(0.0, accumulator - double(n) * maxStep);
        n = std::min(n, iterations);
        dt = maxStep;
    }
    // A fixed step call too short for one sub-step leaves here, before forces and kinematic
    // targets are cleared, so they remain for the call that does step.
    if (n == 0) return;
    NxReal total = dt * NxReal(n);

    // Bullet's solver count is per world: run the largest any body asks for, at least Bullet's 10.
    NxU32 solverIterations = 10;
    for (NxActor* h : actors) {
        ActorState* a = Access::state(*h);
        if (a->hasBody) solverIterations = std::max(solverIterations, a->solverIterations);
        if (a->kinematic() && a->hasTarget) a->pose = a->globalPose(); // start of the kinematic move
    }
    // The count is capped at 255 however much a body asks for.
    world->getSolverInfo().m_numIterations = int(std::min<NxU32>(solverIterations, 255));

    // The order matters: forces and kinematic moves must be set before the world steps, and
    // afterSubStep can compare touches only when the step's contacts have been collected.
    for (NxU32 k = 0; k < n; ++k) {
        beforeSubStep(dt, k, n, total);
        extBeforeSubStep(this, dt);
        world->step(dt);
        afterSubStep();
        extAfterSubStep(this, dt);
    }
    // Cleared after the last sub-step rather than inside the loop, so a gathered force acts over
    // the entire call. A kinematic body has used up its target and gets zero velocity, or contacts
    // would still see it moving.
    for (NxActor* h : actors) {
        ActorState* a = Access::state(*h);
        a->force.zero(), a->torque.zero(), a->smoothImpulse.zero(), a->smoothAngularImpulse.zero();
        if (a->kinematic()) {
            a->hasTarget = false;
            a->body->setLinearVelocity(btVector3(0, 0, 0));
            a->body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    finishCall();
    lastStepTime = total;
    lastSubSteps = n;
}

// Prepares the bodies for sub-step k of n. Kinematic bodies are placed along the way to their
// target, and the others receive their gathered forces again for this sub-step.
void SceneState::beforeSubStep(NxReal dt, NxU32 k, NxU32 n, NxReal total) {
    for (NxActor* h : actors) {
        ActorState* a = Access::state(*h);
        if (!a->hasBody) continue;
        btRigidBody* b = a->body.get();
        if (a->kinematic()) {
            if (!a->hasTarget) {
                b->setLinearVelocity(btVector3(0, 0, 0));
                b->setAngularVelocity(btVector3(0, 0, 0));
                continue;
            }
            // With 4 sub-steps the fractions are 0.25, 0.5, 0.75 and 1, so the target is reached
            // exactly on the last. The interpolation starts from the pose runStep saved, not from
            // the current one, so errors do not add up.
            btScalar f = btScalar(k + 1) / btScalar(n);
            // Bullet's body transform is that of the mass frame, so the actor poses are multiplied
            // by massLocal before they are interpolated.
            btTransform start = bt(a->pose * a->massLocal), end = bt(a->target * a->massLocal);
            btTransform to(start.getRotation().slerp(end.getRotation(), f),
                           start.getOrigin().lerp(end.getOrigin(), f));
            btVector3 lin, ang;
            // The velocity must be computed before the transform is replaced, because it is the
            // move from the old placement to the new one divided by dt. It is what lets contacts
            // push and drag other bodies along.
            btTransformUtil::calculateVelocity(b->getWorldTransform(), to, dt, lin, ang);
            b->setWorldTransform(to);
            b->setInterpolationWorldTransform(to);
            b->setLinearVelocity(lin);
            b->setAngularVelocity(ang);
            continue;
        }
        if (a->force.isZero() && a->torque.isZero() && a->smoothImpulse.isZero() &&
            a->smoothAngularImpulse.isZero())
            continue;
        // A smooth impulse is spread over the call as a constant force. An impulse of 6 over 0.03
        // s becomes a force of 200, and three sub-steps of 0.01 s add up to 6 again.
        NxVec3 force = a->force + a->smoothImpulse / total;
        NxVec3 torque = a->torque + a->smoothAngularImpulse / total;
        if (!force.isZero()) b->applyCentralForce(bt(force));
        if (!torque.isZero()) b->applyTorque(bt(torque));
    }
}

// Goes through the contact manifolds before the solver: removes points of shapes that must not
// meet, turns trigger overlaps into triggersNow entries, sets friction and restitution on the
// remaining points, and notes the manifolds postSolve has to report.
void SceneState::preSolve(btScalar dt) {
    applyForceFields(); // after gravity and the gathered forces, before the solver integrates them
    (void)dt;
    // The list holds bare pointers to Bullet's manifolds, which can disappear between sub-steps,
    // so it is rebuilt each time.
    reportManifolds.clear();
    const NxReal dynScale = sdk->params[NX_DYN_FRICT_SCALING], staScale = sdk->params[NX_STA_FRICT_SCALING];
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        ActorState* a0 = actorOfObject(o0);
        ActorState* a1 = actorOfObject(o1);
        if (!a0 || !a1) continue;
        const bool contact = a0->movesFreely() || a1->movesFreely();
        // Pairs in which neither side moves freely get no flags and so no contact report; they are
        // here for their triggers.
        const NxU32 flags = contact ? pairFlags(a0, a1) : 0;
        const bool responds = !((a0->actorFlags | a1->actorFlags) & NX_AF_DISABLE_RESPONSE);
        // A pair without response keeps its points for the reports; the solver skips them.
        m->setContactProcessingThreshold(responds ? btScalar(BT_LARGE_FLOAT) : btScalar(-BT_LARGE_FLOAT));
        bool report = false;
        // Runs backwards because removeContactPoint moves the last point into the freed slot.
        // Going forwards, that moved point would be skipped.
        for (int p = m->getNumContacts() - 1; p >= 0; --p) {
            btManifoldPoint& pt = m->getContactPoint(p);
            ShapeState* s0 = shapeOfObject(o0, pt.m_index0);
            ShapeState* s1 = shapeOfObject(o1, pt.m_index1);
            if (!s0 || !s1 || !shapesMayMeet(s0, s1)) {
                m->removeContactPoint(p);
                continue;
            }
            if (s0->trigger() || s1->trigger()) {
                // Bullet also keeps points for shapes that are merely close. A negative distance
                // means real overlap, and nothing less counts as being in the trigger.
                if (pt.getDistance() < 0) {
                    ShapeState* t = s0->trigger() ? s0 : s1;
                    ShapeState* other = t == s0 ? s1 : s0;
                    // The trigger's serial comes first in the key whichever side it was on.
                    // Several points of the same shape pair write the same entry. Both shapes
                    // being triggers cannot happen here, since shapesMayMeet has refused that.
                    triggersNow[PairKey{t->serial, other->serial}] =
                        TriggerState{t->handle, other->handle, false};
                }
                // Removed even when it did not overlap, so the solver never pushes against a
                // trigger shape.
                m->removeContactPoint(p);
                continue;
            }
            // A shape without response loses its points here and thus its touch reports too,
            // unlike an actor without response, whose points are kept.
            if (!contact || ((s0->flags | s1->flags) & NX_SF_DISABLE_RESPONSE)) {
                m->removeContactPoint(p);
                continue;
            }
            if (flags &
                (NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH | NX_NOTIFY_FORCES))
                report = true;
            // Materials: PhysX has static and dynamic friction and combines each pair by the higher
            // of the two materials' modes (average < min < multiply < max); Bullet's own product is
            // replaced here on every point before the solver reads it.
            const NxMaterialDesc& m0 = materialDesc(s0->material);
            const NxMaterialDesc& m1 = materialDesc(s1->material);
            NxCombineMode fm = std::max(m0.frictionCombineMode, m1.frictionCombineMode);
            NxCombineMode rm = std::max(m0.restitutionCombineMode, m1.restitutionCombineMode);
            btScalar mu = 0;
            if (!((m0.flags | m1.flags) & NX_MF_DISABLE_FRICTION)) {
                btVector3 rel =
                    velocityAt(o0, pt.getPositionWorldOnA()) - velocityAt(o1, pt.getPositionWorldOnB());
                // Takes the part along the normal out of the relative velocity, leaving the slip.
                // A body that hits a surface squarely, however fast, therefore has no slip and
                // gets static friction.
                btVector3 tangent = rel - pt.m_normalWorldOnB * pt.m_normalWorldOnB.dot(rel);
                NxReal dynamicMu = combine(fm, m0.dynamicFriction, m1.dynamicFriction) * dynScale;
                NxReal staticMu = combine(fm, m0.staticFriction, m1.staticFriction) * staScale;
                // The lengths are compared squared to avoid a root: a slip of 0.1 gives 0.01
                // against 0.0144 and sticks, a slip of 0.2 gives 0.04 and slides. Static friction
                // is never taken lower than dynamic.
                mu =
                    tangent.length2() < kStickSpeed * kStickSpeed ? std::max(staticMu, dynamicMu) : dynamicMu;
            }
            pt.m_combinedFriction = mu;
            pt.m_combinedRestitution = combine(rm, m0.restitution, m1.restitution);
            // Set to zero so that friction comes from the two coefficients above alone, with no
            // added resistance to rolling or spinning.
            pt.m_combinedRollingFriction = 0;
            pt.m_combinedSpinningFriction = 0;
        }
        if (report) reportManifolds.push_back(m);
    }
}

// Reads the solved impulses of the manifolds preSolve noted into touchesNow, then damps and limits
// the velocities. It depends on reportManifolds from the same sub-step.
void SceneState::postSolve(btScalar dt) {
    // Turns impulses into mean forces: an impulse of 0.5 in a sub-step of 0.02 s is a force of 25.
    // A dt of zero gives zero forces and no division.
    const btScalar inv = dt > 0 ? 1 / dt : 0;
    for (btPersistentManifold* m : reportManifolds) {
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        ActorState* a0 = actorOfObject(o0);
        ActorState* a1 = actorOfObject(o1);
        // Actors are reported in the order of their serials, the order keyOf uses, whichever side
        // Bullet put them on. Swapping the sides also flips the normal and friction, and exchanges
        // shapes and features below.
        const bool swap = a0->serial > a1->serial;
        const btScalar sign = swap ? -1 : 1;
        PairKey key = keyOf(a0->serial, a1->serial);
        TouchState* t = nullptr;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ShapeState* s0 = shapeOfObject(o0, pt.m_index0);
            ShapeState* s1 = shapeOfObject(o1, pt.m_index1);
            // The larger of the two skin widths decides how far apart the surfaces may be and
            // still count as touching.
            NxReal touch = std::max(s0->effectiveSkinWidth(), s1->effectiveSkinWidth());
            if (pt.getDistance() > touch) continue;
            // The entry is made at the first point near enough, so a manifold with distant points
            // alone leaves no touch. An actor pair can have several manifolds, for example with a
            // static actor of several shapes; they share this entry and their forces add up.
            if (!t) {
                t = &touchesNow[key];
                t->actors[0] = swap ? a1->handle : a0->handle;
                t->actors[1] = swap ? a0->handle : a1->handle;
            }
            NxShape* first = swap ? s1->handle : s0->handle;
            NxShape* second = swap ? s0->handle : s1->handle;
            ShapePairData* pd = nullptr;
            // Searched again for each point, since adding a pair to the vector can move its
            // elements and invalidate an earlier pointer. A new pair takes its patch normal from
            // its first point.
            for (ShapePairData& e : t->stream.pairs)
                if (e.shapes[0] == first && e.shapes[1] == second) pd = &e;
            btVector3 normal = pt.m_normalWorldOnB * sign; // from the second shape towards the first
            if (!pd) {
                t->stream.pairs.emplace_back();
                pd = &t->stream.pairs.back();
                pd->shapes[0] = first, pd->shapes[1] = second;
                pd->patchNormal = nx(normal);
            }
            ContactPointData cp;
            // The reported point lies halfway between the two surfaces, and half the gap away from
            // each.
            cp.point = nx((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = nx(normal);
            cp.separation = pt.getDistance();
            cp.normalForce = pt.getAppliedImpulse() * inv;
            cp.feature0 = NxU32(swap ? pt.m_index1 : pt.m_index0);
            cp.feature1 = NxU32(swap ? pt.m_index0 : pt.m_index1);
            pd->points.push_back(cp);
            t->normalForce += nx(normal * (pt.getAppliedImpulse() * inv));
            t->frictionForce += nx((pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                                    pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2) *
                                   (inv * sign));
        }
    }
    // PhysX's damping (v *= 1 - c dt) and its angular speed limit, applied to the solved velocities
    // before they move the bodies. Bullet's own damping is off on every body.
    const NxReal defaultMaxAngular = sdk->params[NX_MAX_ANGULAR_VELOCITY];
    for (NxActor* h : actors) {
        ActorState* a = Access::state(*h);
        if (!a->movesFreely() || !a->body->isActive()) continue;
        btRigidBody* b = a->body.get();
        // The lower bound of zero keeps strong damping from reversing the motion. At dt 0.02 a
        // damping of 0.5 gives the factor 0.99, while 80 would give -0.6 and is held at 0, which
        // stops the body.
        btVector3 v = b->getLinearVelocity() * std::max<btScalar>(0, 1 - a->linearDamping * dt);
        btVector3 w = b->getAngularVelocity() * std::max<btScalar>(0, 1 - a->angularDamping * dt);
        // A negative limit on the actor means that it has none of its own and takes the SDK's
        // parameter.
        NxReal maxW = a->maxAngularVelocity >= 0 ? a->maxAngularVelocity : defaultMaxAngular;
        btScalar len = w.length();
        // Shortens the spin to the limit and keeps its axis: a speed of 30 with a limit of 7 is
        // scaled by 7 / 30.
        if (len > maxW && len > 0) w *= maxW / len;
        b->setLinearVelocity(v);
        b->setAngularVelocity(w);
    }
}

void SceneState::afterSubStep() {
    // Sleeping bodies rest: Bullet keeps their last velocity, PhysX reports zero.
    for (NxActor* h : actors) {
        // Then compares this sub-step's touches and triggers with those of the one before. New
        // keys are starts, missing keys are ends, and the new maps become the reference for the
        // next sub-step.
        ActorState* a = Access::state(*h);
        if (a->movesFreely() && a->body->getActivationState() == ISLAND_SLEEPING) {
            a->body->setLinearVelocity(btVector3(0, 0, 0));
            a->body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    // Must be asked before asleep, which reads the actor's state without checking it.
    auto alive = [](NxActor* x) { return x && !x->isReleased(); };
    auto asleep = [](NxActor* x) { return !Access::state(*x)->awake(); };

    for (auto& [key, t] : touchesNow) {
        // One entry per actor pair collects the whole call. Events add up over the sub-steps,
        // while points and forces are those of the latest sub-step with contact. A pair that first
        // touches in the second of three sub-steps and stays gets one start, not two.
        QueuedContact& q = callContacts[key];
        q.actors[0] = t.actors[0], q.actors[1] = t.actors[1];
        q.events |= NX_NOTIFY_ON_TOUCH | (touches.count(key) ? 0u : NxU32(NX_NOTIFY_ON_START_TOUCH));
        q.stream = t.stream;
        q.normalForce = t.normalForce, q.frictionForce = t.frictionForce;
    }
    for (auto& [key, t] : touches) {
        if (touchesNow.count(key)) continue;
        // A pair with a released actor ends silently, as there is no longer a valid actor to
        // report.
        if (!alive(t.actors[0]) || !alive(t.actors[1])) continue;
        if (asleep(t.actors[0]) && asleep(t.actors[1])) { // resting pairs keep touching
            // Copied into touchesNow so that the pair survives the swap below. Without this,
            // falling asleep would look like an end of touch and waking like a new start.
            TouchState c = t;
            c.carried = true;
            touchesNow.emplace(key, std::move(c));
            continue;
        }
        QueuedContact& q = callContacts[key];
        q.actors[0] = t.actors[0], q.actors[1] = t.actors[1];
        q.events |= NX_NOTIFY_ON_END_TOUCH;
    }
    // The current touches become the previous ones, and the old map is emptied for the next
    // sub-step.
    touches.swap(touchesNow);
    touchesNow.clear();

    auto shapeAlive = [](NxShape* s) { return s && !s->isReleased(); };
    for (auto& [key, t] : triggersNow) {
        if (triggers.count(key)) continue;
        if (Access::state(*t.trigger)->flags & NX_TRIGGER_ON_ENTER)
            queuedTriggers.push_back({t.trigger, t.other, NX_TRIGGER_ON_ENTER});
        // Remembered so that finishCall does not add a stay to the enter of the same call. It is
        // noted even if the trigger does not ask for enter events.
        enteredThisCall.insert(key);
    }
    for (auto& [key, t] : triggers) {
        if (triggersNow.count(key)) continue;
        if (!shapeAlive(t.trigger) || !shapeAlive(t.other)) continue;
        NxActor* ta = Access::state(*t.trigger)->actor->handle;
        NxActor* oa = Access::state(*t.other)->actor->handle;
        // Works as for contacts: two sleeping actors keep their overlap, and the carried mark
        // makes finishCall leave out the stay event.
        if (asleep(ta) && asleep(oa)) {
            TriggerState c = t;
            c.carried = true;
            triggersNow.emplace(key, c);
            continue;
        }
        if (Access::state(*t.trigger)->flags & NX_TRIGGER_ON_LEAVE)
            queuedTriggers.push_back({t.trigger, t.other, NX_TRIGGER_ON_LEAVE});
        enteredThisCall.erase(key);
    }
    triggers.swap(triggersNow);
    triggersNow.clear();
}

// Turns what the sub-steps of one call collected into queued reports, so each pair gets at most
// one contact report however many sub-steps ran. Nothing is called back here; deliver does that.
void SceneState::finishCall() {
    for (auto& [key, q] : callContacts) {
        if (!q.actors[0] || !q.actors[1] || q.actors[0]->isReleased() || q.actors[1]->isReleased()) continue;
        // The flags are read again at the end of the call and filter the events. A pair that
        // touched and parted within the call carries start, touch and end together, and with
        // NX_NOTIFY_ON_END_TOUCH alone just the end is left.
        NxU32 flags = pairFlags(Access::state(*q.actors[0]), Access::state(*q.actors[1]));
        NxU32 events =
            q.events & flags & (NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH);
        if (!events) continue;
        if (!(flags & NX_NOTIFY_FORCES)) q.normalForce.zero(), q.frictionForce.zero();
        // A report of nothing but an end carries no contact points, since those collected earlier
        // in the call no longer hold.
        if (events == NX_NOTIFY_ON_END_TOUCH) q.stream.pairs.clear();
        q.events = events;
        queuedContacts.push_back(std::move(q));
    }
    callContacts.clear();
    for (auto& [key, t] : triggers) {
        // Stay is sent once per call, for overlaps older than this call with at least one actor
        // awake.
        if (t.carried || enteredThisCall.count(key)) continue;
        if (t.trigger->isReleased() || t.other->isReleased()) continue;
        if (Access::state(*t.trigger)->flags & NX_TRIGGER_ON_STAY)
            queuedTriggers.push_back({t.trigger, t.other, NX_TRIGGER_ON_STAY});
    }
    enteredThisCall.clear();
    for (NxActor* h : actors) {
        ActorState* a = Access::state(*h);
        if (!a->movesFreely()) continue;
        // The sleep state is compared once per call with that of the last one. A body that wakes
        // and falls asleep again between the two is not reported.
        bool sleeping = a->body->getActivationState() == ISLAND_SLEEPING;
        if (sleeping != a->wasSleeping) (sleeping ? queuedSleep : queuedWake).push_back(h);
        a->wasSleeping = sleeping;
    }
}

void SceneState::deliver() {
    // A callback that leads back here finds the flag set and returns, so reports are never nested.
    if (delivering) return;
    delivering = true;
    std::vector<QueuedContact> contacts;
    std::vector<QueuedTrigger> trigs;
    std::vector<NxActor*> woken, slept;
    // The queues are moved into local lists, so whatever a callback causes to be queued cannot
    // disturb the loops below and waits for the next delivery.
    contacts.swap(queuedContacts);
    trigs.swap(queuedTriggers);
    woken.swap(queuedWake);
    slept.swap(queuedSleep);
    // A callback may release objects: every entry is checked just before its call.
    for (QueuedContact& q : contacts) {
        // Both are read again for each entry: a callback may have removed the report object or
        // asked for the scene's release, and either ends the loop.
        if (!contactReport || !!releaseRequested) break;
        if (q.actors[0]->isReleased() || q.actors[1]->isReleased()) continue;
        NxContactPair pair;
        pair.actors[0] = q.actors[0], pair.actors[1] = q.actors[1];
        // The stream belongs to the local list, so the pointer is good for the duration of the
        // callback and not beyond the end of deliver.
        pair.stream = &q.stream;
        pair.sumNormalForce = q.normalForce;
        pair.sumFrictionForce = q.frictionForce;
        contactReport->onContactNotify(pair, q.events);
    }
    for (QueuedTrigger& t : trigs) {
        if (!triggerReport || !!releaseRequested) break;
        if (t.trigger->isReleased() || t.other->isReleased()) continue;
        triggerReport->onTrigger(*t.trigger, *t.other, t.status);
    }
    // Removes released actors from a list just before it is handed over. The sleep list is cleaned
    // after onWake has run, because that callback may itself release actors.
    auto live = [](std::vector<NxActor*>& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [](NxActor* a) { return a->isReleased(); }), v.end());
    };
    if (!releaseRequested) extDeliver(this);
    if (notify && !releaseRequested) {
        live(woken);
        if (!woken.empty()) notify->onWake(woken.data(), NxU32(woken.size()));
    }
    if (notify && !releaseRequested) {
        live(slept);
        if (!slept.empty()) notify->onSleep(slept.data(), NxU32(slept.size()));
    }
    delivering = false;
}

} // namespace nxdetail

using namespace nxdetail;

// ---------------------------------------------------------------------------------------------
// SDK: scenes
// ---------------------------------------------------------------------------------------------

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& desc) {
    // The order below matters: the world is built on the dispatcher, broadphase and solver, the
    // filter is installed before any object can enter the broadphase, and the handle is bound to
    // its state before an actor is created through it.
    if (!s_) return nullptr;
    if (!desc.isValid()) {
        reportError(NXE_INVALID_PARAMETER, "createScene: invalid scene descriptor");
        return nullptr;
    }
    auto* sc = new SceneState();
    sc->sdk = s_;
    sc->desc = desc;
    sc->gravity = desc.gravity;
    sc->maxTimestep = desc.maxTimestep;
    sc->maxIter = desc.maxIter;
    // Anything other than the variable method is taken as fixed, so runStep has just two cases to
    // handle.
    sc->method = desc.timeStepMethod == NX_TIMESTEP_VARIABLE ? NX_TIMESTEP_VARIABLE : NX_TIMESTEP_FIXED;
    sc->notify = desc.userNotify;
    sc->contactReport = desc.userContactReport;
    sc->triggerReport = desc.userTriggerReport;
    sc->contactModify = desc.userContactModify;

    sc->configuration = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
    // A convex shape meets a plane with a full manifold from its first touch, as it meets a box;
    // one point at a time lets a landing box tip and sink into the plane.
    sc->configuration->setPlaneConvexMultipointIterations(3, 3);
    sc->dispatcher = std::make_unique<btCollisionDispatcher>(sc->configuration.get());
    sc->broadphase = std::make_unique<btDbvtBroadphase>();
    sc->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    sc->world = std::make_unique<World>(sc, sc->dispatcher.get(), sc->broadphase.get(), sc->solver.get(),
                                        sc->configuration.get());
    sc->filter = std::make_unique<Filter>(sc);
    sc->broadphase->getOverlappingPairCache()->setOverlapFilterCallback(sc->filter.get());
    // No gravity until the scene descriptor or setGravity gives one (Bullet would start at -10).
    sc->world->setGravity(bt(sc->gravity));
    // Soft bodies read gravity from the world info, rigid bodies from the world, so both have to
    // be set.
    sc->world->getWorldInfo().m_gravity = bt(sc->gravity);
    btContactSolverInfo& info = sc->world->getSolverInfo();
    // Skin width: shapes within it of each other count as touching (reports). PhysX also lets
    // resting shapes sink that far; Bullet's slop would do so by letting them fall through it
    // without friction, so they rest surface to surface instead (m_linearSlop stays 0).
    // PhysX's bounce threshold: slower approaches do not bounce.
    info.m_restitutionVelocityThreshold = std::fabs(s_->params[NX_BOUNCE_THRESHOLD]);

    // Material 0, the default of every shape without its own: PhysX's descriptor defaults.
    newMaterial(sc, 0, NxMaterialDesc());

    sc->handle = recycler<NxScene>().acquire();
    sc->handle->userData = desc.userData;
    Access::state(*sc->handle) = sc;
    s_->scenes.push_back(sc->handle);

    if (desc.groundPlane) {
        // The descriptor holds just a pointer to the plane, so both must live until createActor
        // returns.
        NxPlaneShapeDesc plane;
        NxActorDesc actor;
        actor.shapes.pushBack(&plane);
        sc->handle->createActor(actor);
    }
    return sc->handle;
}

void NxPhysicsSDK::releaseScene(NxScene& scene) {
    SceneState* sc = Access::state(scene);
    // A scene that is already released or belongs to another SDK is ignored.
    if (!s_ || !sc || sc->sdk != s_) return;
    if (sc->delivering) { // inside one of its own reports: released once they are delivered
        sc->releaseRequested = true;
        return;
    }
    s_->scenes.erase(std::remove(s_->scenes.begin(), s_->scenes.end(), &scene), s_->scenes.end());
    // Whatever depends on actors goes first, then the actors, then the materials their shapes
    // refer to.
    sc->releaseForceFieldObjects();
    extReleaseScene(sc);
    // releaseActorNow has to take the actor out of the list, or this loop would not end. Going
    // from the back means that the others need not move.
    while (!sc->actors.empty())
        sc->releaseActorNow(Access::state(*sc->actors.back()));
    for (NxMaterial* m : sc->materials)
        if (m) freeMaterial(sc, m);
    Access::state(scene) = nullptr;
    // The world uses the dispatcher, broadphase and solver that the state owns, so it is destroyed
    // while they still exist. The handle goes back for reuse last, with its state pointer already
    // cleared.
    sc->world.reset();
    delete sc;
    recycler<NxScene>().release(&scene);
}

// ---------------------------------------------------------------------------------------------
// Scene
// ---------------------------------------------------------------------------------------------

NxPhysicsSDK& NxScene::getPhysicsSDK() const {
    // A reference cannot be null, so a released scene returns this shared placeholder object
    // instead.
    static NxPhysicsSDK* released = Access::make<NxPhysicsSDK>();
    return s_ ? *s_->sdk->handle : *released;
}

bool NxScene::saveToDesc(NxSceneDesc& desc) const {
    if (!s_) return false;
    // Starts from the descriptor the scene was created with, then replaces gravity, timing, the
    // callbacks below and the user data with their current values.
    desc = s_->desc;
    desc.gravity = s_->gravity;
    desc.maxTimestep = s_->maxTimestep;
    desc.maxIter = s_->maxIter;
    desc.timeStepMethod = s_->method;
    desc.userNotify = s_->notify;
    desc.userContactReport = s_->contactReport;
    desc.userTriggerReport = s_->triggerReport;
    desc.userData = userData;
    return true;
}

NxU32 NxScene::getFlags() const {
    return s_ ? s_->desc.flags : 0;
}

void NxScene::setGravity(const NxVec3& g) {
    if (!s_ || !g.isFinite()) return;
    // Three places need the value: the scene's own copy, Bullet's world for rigid bodies and the
    // world info for soft bodies. A gravity that is not finite changes nothing.
    s_->gravity = g;
    s_->world->setGravity(bt(g));
    s_->world->getWorldInfo().m_gravity = bt(g);
    // Bullet only updates awake bodies; sleeping ones must wake up with the new gravity too.
    for (NxActor* a : s_->actors)
        Access::state(*a)->applyBodyFlags();
}

void NxScene::getGravity(NxVec3& g) const {
    if (s_) g = s_->gravity;
}

NxU32 NxScene::getNbActors() const {
    return s_ ? NxU32(s_->actors.size()) : 0;
}
NxActor** NxScene::getActors() {
    // Points into the scene's own list, so it becomes invalid when an actor is created or
    // released. An empty scene gives null.
    return s_ && !s_->actors.empty() ? s_->actors.data() : nullptr;
}

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc) {
    if (!s_) return nullptr;
    if (!desc.isValid()) {
        reportError(NXE_INVALID_PARAMETER, "createMaterial: invalid material descriptor");
        return nullptr;
    }
    // Takes the lowest free slot and leaves 0 to the default material. With slots 0, 1 and 3 in
    // use the new material gets 2, so the index of a released material can come back with a
    // different one.
    NxMaterialIndex index = 1;
    while (index < s_->materials.size() && s_->materials[index])
        ++index;
    if (index == 0xffff) return nullptr;
    return newMaterial(s_, index, desc);
}

void NxScene::releaseMaterial(NxMaterial& material) {
    MaterialState* m = Access::state(material);
    // Material 0 cannot be released, because materialDesc and getMaterialFromIndex fall back on it
    // without a check.
    if (!s_ || !m || m->scene != s_ || m->index == 0) return;
    freeMaterial(s_, &material);
}

NxU32 NxScene::getNbMaterials() const {
    if (!s_) return 0;
    // Counts the filled slots, the default material among them.
    return NxU32(std::count_if(s_->materials.begin(), s_->materials.end(), [](NxMaterial* m) { return m; }));
}

NxMaterialIndex NxScene::getHighestMaterialIndex() const {
    // This is the size of the table, one past its last slot. Released slots count as well, because
    // the table does not shrink.
    return s_ ? NxMaterialIndex(s_->materials.size()) : 0;
}

NxMaterial* NxScene::getMaterialFromIndex(NxMaterialIndex index) {
    if (!s_) return nullptr;
    if (index < s_->materials.size() && s_->materials[index]) return s_->materials[index];
    return s_->materials[0]; // an unused index reads as the default material
}

void NxScene::setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method) {
    // An unusable time step leaves the whole timing as it was, including the other two values.
    if (!s_ || !std::isfinite(maxTimestep) || maxTimestep <= 0) return;
    s_->maxTimestep = maxTimestep;
    s_->maxIter = std::max<NxU32>(maxIter, 1);
    s_->method = method == NX_TIMESTEP_VARIABLE ? NX_TIMESTEP_VARIABLE : NX_TIMESTEP_FIXED;
}

void NxScene::getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method,
                        NxU32* numSubSteps) const {
    if (!s_) return;
    maxTimestep = s_->maxTimestep;
    maxIter = s_->maxIter;
    method = s_->method;
    if (numSubSteps) *numSubSteps = s_->lastSubSteps;
}

void NxScene::simulate(NxReal elapsedTime) {
    // Only records the step; the work is done in fetchResults. Calls made from within a report are
    // ignored, so the world never steps while reports are being delivered.
    if (!s_ || s_->delivering) return;
    s_->runPendingStep(); // a second simulate without a fetch runs the first step now
    s_->pending = true;
    // The timing in force now belongs to this step: a later setTiming acts from the next one.
    s_->pendingElapsed = elapsedTime;
    s_->pendingMaxTimestep = s_->maxTimestep;
    s_->pendingMaxIter = s_->maxIter;
    s_->pendingMethod = s_->method;
}

bool NxScene::checkResults(NxSimulationStatus, bool) {
    // Results are always ready: the step runs inside fetchResults. Never report "not yet", so
    // a caller that polls cannot wait for ever.
    return s_ != nullptr;
}

bool NxScene::fetchResults(NxSimulationStatus, bool, NxU32* errorState) {
    if (errorState) *errorState = 0;
    if (!s_) return true;
    // A fetch from inside a report must neither step nor deliver again, so it returns at once.
    if (s_->delivering) return true;
    s_->runPendingStep();
    s_->deliver();
    // Carries out a release that a report asked for. deliver has cleared its flag by now, so
    // releaseScene goes through this time. The state is gone afterwards and s_ must not be touched
    // again.
    if (s_->releaseRequested) s_->sdk->handle->releaseScene(*this);
    return true;
}

NxReal NxScene::getLastStepTime() const {
    return s_ ? s_->lastStepTime : 0;
}

void NxScene::setUserNotify(NxUserNotify* cb) {
    if (s_) s_->notify = cb;
}
NxUserNotify* NxScene::getUserNotify() const {
    return s_ ? s_->notify : nullptr;
}
void NxScene::setUserContactReport(NxUserContactReport* cb) {
    if (s_) s_->contactReport = cb;
}
NxUserContactReport* NxScene::getUserContactReport() const {
    return s_ ? s_->contactReport : nullptr;
}
void NxScene::setUserTriggerReport(NxUserTriggerReport* cb) {
    if (s_) s_->triggerReport = cb;
}
NxUserTriggerReport* NxScene::getUserTriggerReport() const {
    return s_ ? s_->triggerReport : nullptr;
}
void NxScene::setUserContactModify(NxUserContactModify* cb) {
    if (s_) s_->contactModify = cb;
}

// Replaces the flags of one actor pair. Zero erases the entry, so the map holds just the pairs
// with flags and pairFlags can skip it when it is empty. Both actors must belong to this scene.
void NxScene::setActorPairFlags(NxActor& a, NxActor& b, NxU32 flags) {
    ActorState* x = Access::state(a);
    ActorState* y = Access::state(b);
    if (!s_ || !x || !y || x->scene != s_ || y->scene != s_) return;
    NxU32 old = getActorPairFlags(a, b);
    if (flags)
        s_->actorPairFlags[keyOf(x->serial, y->serial)] = flags;
    else
        s_->actorPairFlags.erase(keyOf(x->serial, y->serial));
    // NX_IGNORE_PAIR is the one flag the broadphase filter looks at, so the costlier refresh is
    // made only when that bit changes. The notify flags are read anew in each step.
    if ((old ^ flags) & NX_IGNORE_PAIR) x->refreshProxies(), y->refreshProxies();
}

NxU32 NxScene::getActorPairFlags(NxActor& a, NxActor& b) const {
    ActorState* x = Access::state(a);
    ActorState* y = Access::state(b);
    if (!s_ || !x || !y) return 0;
    auto it = s_->actorPairFlags.find(keyOf(x->serial, y->serial));
    return it == s_->actorPairFlags.end() ? 0 : it->second;
}

void NxScene::setShapePairFlags(NxShape& a, NxShape& b, NxU32 flags) {
    ShapeState* x = Access::state(a);
    ShapeState* y = Access::state(b);
    if (!s_ || !x || !y || x->actor->scene != s_ || y->actor->scene != s_) return;
    if (flags)
        s_->shapePairFlags[keyOf(x->serial, y->serial)] = flags;
    else
        s_->shapePairFlags.erase(keyOf(x->serial, y->serial));
    // Refreshed so that an object pair the broadphase has already decided on is judged again with
    // the new flags.
    x->actor->refreshProxies(), y->actor->refreshProxies();
}

NxU32 NxScene::getShapePairFlags(NxShape& a, NxShape& b) const {
    ShapeState* x = Access::state(a);
    ShapeState* y = Access::state(b);
    if (!s_ || !x || !y) return 0;
    auto it = s_->shapePairFlags.find(keyOf(x->serial, y->serial));
    return it == s_->shapePairFlags.end() ? 0 : it->second;
}

void NxScene::setActorGroupPairFlags(NxActorGroup g1, NxActorGroup g2, NxU32 flags) {
    if (!s_) return;
    if (flags)
        s_->actorGroupPairFlags[keyOf(g1, g2)] = flags;
    else
        s_->actorGroupPairFlags.erase(keyOf(g1, g2));
    // A group pair can cover any number of actors, so all proxies are refreshed.
    s_->refreshAllProxies();
}

NxU32 NxScene::getActorGroupPairFlags(NxActorGroup g1, NxActorGroup g2) const {
    if (!s_) return 0;
    auto it = s_->actorGroupPairFlags.find(keyOf(g1, g2));
    return it == s_->actorGroupPairFlags.end() ? 0 : it->second;
}

void NxScene::setGroupCollisionFlag(NxCollisionGroup g1, NxCollisionGroup g2, bool enable) {
    // Groups out of range are ignored; they would index past the table and shift too far.
    if (!s_ || g1 >= NX_NUM_COLLISION_GROUPS || g2 >= NX_NUM_COLLISION_GROUPS) return;
    if (enable) {
        // Written in both rows to keep the table symmetric: enabling 2 and 5 sets bit 5 in row 2
        // and bit 2 in row 5. shapesMayMeet reads one of them alone.
        s_->groupCollision[g1] |= 1u << g2;
        s_->groupCollision[g2] |= 1u << g1;
    } else {
        s_->groupCollision[g1] &= ~(1u << g2);
        s_->groupCollision[g2] &= ~(1u << g1);
    }
    s_->refreshAllProxies();
}

bool NxScene::getGroupCollisionFlag(NxCollisionGroup g1, NxCollisionGroup g2) const {
    if (!s_ || g1 >= NX_NUM_COLLISION_GROUPS || g2 >= NX_NUM_COLLISION_GROUPS) return false;
    return (s_->groupCollision[g1] >> g2) & 1u;
}

void NxScene::setFilterOps(NxFilterOp op0, NxFilterOp op1, NxFilterOp op2) {
    if (!s_) return;
    s_->filterOps[0] = op0, s_->filterOps[1] = op1, s_->filterOps[2] = op2;
    // The operations, constants and filterBool enter the mask test of every shape pair, so a
    // change to any of them can turn any earlier decision.
    s_->refreshAllProxies();
}

void NxScene::setFilterBool(bool flag) {
    if (!s_) return;
    s_->filterBool = flag;
    s_->refreshAllProxies();
}

void NxScene::setFilterConstant0(const NxGroupsMask& mask) {
    if (!s_) return;
    s_->filterConstant[0] = mask;
    s_->refreshAllProxies();
}

void NxScene::setFilterConstant1(const NxGroupsMask& mask) {
    if (!s_) return;
    s_->filterConstant[1] = mask;
    s_->refreshAllProxies();
}

void NxScene::getFilterOps(NxFilterOp& op0, NxFilterOp& op1, NxFilterOp& op2) const {
    if (!s_) return;
    op0 = s_->filterOps[0], op1 = s_->filterOps[1], op2 = s_->filterOps[2];
}

bool NxScene::getFilterBool() const {
    return s_ && s_->filterBool;
}
NxGroupsMask NxScene::getFilterConstant0() const {
    return s_ ? s_->filterConstant[0] : NxGroupsMask();
}
NxGroupsMask NxScene::getFilterConstant1() const {
    return s_ ? s_->filterConstant[1] : NxGroupsMask();
}

NxShape* NxScene::raycastClosestShape(const NxRay& worldRay, NxShapesType shapeType, NxRaycastHit& hit,
                                      NxU32 groups, NxReal maxDist, NxU32 hintFlags,
                                      const NxGroupsMask* groupsMask, NxShape** cache) const {
    RayWalk walk;
    // hit and cache stay untouched when the ray is unusable or meets nothing.
    if (!s_ || !walk.prepare(s_, worldRay, maxDist, shapeType, groups, hintFlags, groupsMask)) return nullptr;
    walk.run(s_->broadphase.get());
    if (!walk.bestShape) return nullptr;
    hit = walk.best;
    // The cache is an output alone: it receives the shape found and is never read to speed up the
    // search.
    if (cache) *cache = walk.bestShape;
    return walk.bestShape;
}

bool NxScene::raycastAnyShape(const NxRay& worldRay, NxShapesType shapeType, NxU32 groups, NxReal maxDist,
                              const NxGroupsMask* groupsMask, NxShape** cache) const {
    RayWalk walk;
    // Asks for no more than the distance, since the caller gets just the shape. That shape is the
    // first one the walk finds, not necessarily the nearest.
    if (!s_ || !walk.prepare(s_, worldRay, maxDist, shapeType, groups, NX_RAYCAST_DISTANCE, groupsMask))
        return false;
    walk.mode = RayWalk::kAny;
    walk.run(s_->broadphase.get());
    if (walk.bestShape && cache) *cache = walk.bestShape;
    return walk.bestShape != nullptr;
}

NxU32 NxScene::raycastAllShapes(const NxRay& worldRay, NxUserRaycastReport& report, NxShapesType shapeType,
                                NxU32 groups, NxReal maxDist, NxU32 hintFlags,
                                const NxGroupsMask* groupsMask) const {
    RayWalk walk;
    if (!s_ || !walk.prepare(s_, worldRay, maxDist, shapeType, groups, hintFlags, groupsMask)) return 0;
    // Hits arrive in the order of the broadphase walk, not sorted by distance. The result includes
    // the hit at which the report asked to stop.
    walk.mode = RayWalk::kAll;
    walk.report = &report;
    walk.run(s_->broadphase.get());
    return walk.count;
}

bool NxScene::checkOverlapAABB(const NxBounds3& bounds, NxShapesType shapeType, NxU32 activeGroups,
                               const NxGroupsMask* groupsMask) const {
    // Empty or non-finite bounds overlap nothing.
    if (!s_ || bounds.isEmpty() || !bounds.min.isFinite() || !bounds.max.isFinite()) return false;
    NxVec3 centre, extents;
    bounds.getCenter(centre);
    bounds.getExtents(extents);
    // A temporary box of the size of the bounds is tested against the world without being added to
    // it, so the simulation does not notice the query.
    btBoxShape box(bt(extents));
    box.setMargin(0);
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setUserIndex(kForeignObject); // how the callback tells the probe from the scene's object
    probe.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), bt(centre)));

    struct Overlap : btCollisionWorld::ContactResultCallback {
        const SceneState* scene;
        NxU32 types, groups;
        const NxGroupsMask* mask;
        bool found = false;
        // The same type, group and mask filters as for rays, but NX_SF_DISABLE_RAYCASTING plays no
        // part here.
        bool passes(const ShapeState* s) const {
            if (!(types & (s->actor->hasBody ? NX_DYNAMIC_SHAPES : NX_STATIC_SHAPES))) return false;
            if (!(groups & (1u << s->group))) return false;
            if (s->flags & NX_SF_DISABLE_SCENE_QUERIES) return false;
            return !mask || scene->maskPasses(*mask, s->mask);
        }
        // Coarse test for whole objects: a body is let through when at least one of its shapes
        // passes. After the first overlap the remaining objects are refused, which shortens the
        // query.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (found) return false;
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kStaticShapeObject)
                return passes(static_cast<ShapeState*>(o->getUserPointer()));
            if (o->getUserIndex() == kBodyObject) {
                for (const ShapeState* s : static_cast<ActorState*>(o->getUserPointer())->children)
                    if (passes(s)) return true;
            }
            return false;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // Bullet may hand over the two objects in either order, so the probe is recognised by
            // its user index and the shape index is taken from the other side.
            const bool probeFirst = w0->getCollisionObject()->getUserIndex() == kForeignObject;
            const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            const ShapeState* s = shapeOfObject(o, probeFirst ? i1 : i0);
            // The shape is filtered again because a body let through for one shape can be hit at
            // another. A negative distance is required, so shapes that are merely near the box do
            // not count.
            if (cp.getDistance() < 0 && s && passes(s)) found = true;
            return 0;
        }
    } overlap;
    overlap.scene = s_;
    overlap.types = shapeType, overlap.groups = activeGroups, overlap.mask = groupsMask;
    s_->world->contactTest(&probe, overlap);
    return overlap.found;
}
