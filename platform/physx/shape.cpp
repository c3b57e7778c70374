// Shapes: descriptors to Bullet geometry, mass properties, exact ray casts per kind (triangle meshes
// through Bullet's BVH with the smooth normal interpolated from the vertex normals), and the
// contact stream iterator.
#include "physx/internal.h"

#include <algorithm>

namespace nxdetail {

namespace {

// Box margin: Bullet keeps it inside the box; small boxes get a smaller one.
btScalar boxMargin(const NxVec3& half) {
    // The margin is a tenth of the smallest half extent, capped at 0.04. A box with half extents
    // (0.2, 0.5, 0.5) gets 0.02; once the smallest reaches 0.4 the cap applies.
    return std::min<btScalar>(0.04f, 0.1f * std::min(half.x, std::min(half.y, half.z)));
}

NxActor* releasedActorFallback() {
    static NxActor* a = Access::make<NxActor>();
    return a;
}

// Ray against the triangles a BVH walk hands over, in mesh space.
struct MeshRay : btTriangleCallback {
    // Both in mesh space. Hit distances are multiples of dir, so they are lengths only while dir
    // is a unit vector.
    btVector3 orig, dir;
    btScalar maxT;
    bool doubleSided;
    bool hit = false;
    // t is meaningful only once hit is set. u weighs the triangle's second vertex and v its third;
    // the first gets 1 - u - v.
    btScalar t = 0, u = 0, v = 0;
    int face = -1;
    bool back = false;

    // Watertight (the ray sheared onto its major axis, as Woop, Benthin and Wald do it): each
    // edge's function is computed from that edge's two sheared vertices alone, so two triangles
    // sharing an edge get exactly opposite values on it and a ray through the edge meets at least
    // one of them. Ties of zero are decided in double precision.
    void processTriangle(btVector3* tri, int, int triangleIndex) override {
        // Picks the axis where dir is largest in magnitude, so the divisions by dir[kz] are as
        // well conditioned as they can be and sx and sy stay within -1 to 1.
        int kz = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(dir[k]) > std::fabs(dir[kz])) kz = k;
        int kx = (kz + 1) % 3, ky = (kx + 1) % 3;
        if (dir[kz] < 0) std::swap(kx, ky);
        // The shear turns the ray into the kz axis, which leaves a 2D question: does the origin
        // lie inside the projected triangle? For dir (0, 0, -2), sx = sy = 0 and sz = -0.5, so a
        // vertex at relative depth -4 lies at t = 2.
        const btScalar sx = dir[kx] / dir[kz], sy = dir[ky] / dir[kz], sz = 1 / dir[kz];
        const btVector3 a = tri[0] - orig, b = tri[1] - orig, c = tri[2] - orig;
        const btScalar ax = a[kx] - sx * a[kz], ay = a[ky] - sy * a[kz];
        const btScalar bx = b[kx] - sx * b[kz], by = b[ky] - sy * b[kz];
        const btScalar cx = c[kx] - sx * c[kz], cy = c[ky] - sy * c[kz];
        // Each value belongs to the vertex opposite its edge: e0 weighs tri[0], e1 tri[1] and e2
        // tri[2].
        btScalar e0 = cx * by - cy * bx, e1 = ax * cy - ay * cx, e2 = bx * ay - by * ax;
        // All three are recomputed, not just the zero one, so that the signs and the sum below
        // come from the same precision.
        if (e0 == 0 || e1 == 0 || e2 == 0) {
            e0 = btScalar(double(cx) * by - double(cy) * bx);
            e1 = btScalar(double(ax) * cy - double(ay) * cx);
            e2 = btScalar(double(bx) * ay - double(by) * ax);
        }
        // Mixed signs mean the ray passes outside. Either uniform sign is accepted because the
        // side is decided further down, and zeros pass so that hits on an edge or vertex count.
        if ((e0 < 0 || e1 < 0 || e2 < 0) && (e0 > 0 || e1 > 0 || e2 > 0)) return;
        const btScalar det = e0 + e1 + e2;
        // A zero sum means the triangle is degenerate or seen edge-on, and the divisions below
        // would have no meaning.
        if (det == 0) return;
        // The front face: (v1 - v0) x (v2 - v0) faces the ray's origin.
        const btScalar facing = dir.dot((tri[1] - tri[0]).cross(tri[2] - tri[0]));
        // facing is negative for a front hit. With a normal of +y, a ray going down gives a
        // negative value and hits; one going up gives a positive value and hits only when
        // doubleSided is set.
        if (facing == 0 || (facing > 0 && !doubleSided)) return;
        // The sheared depths, weighted by the edge values and scaled by sz, give the distance
        // along dir.
        const btScalar tt = (e0 * sz * a[kz] + e1 * sz * b[kz] + e2 * sz * c[kz]) / det;
        if (tt < 0 || tt > maxT) return;
        // Triangles do not arrive sorted by distance, so the nearest is kept here. On equal
        // distances the first one seen stays, and hit must be tested first because t starts at 0.
        if (hit && tt >= t) return;
        hit = true, t = tt, u = e1 / det, v = e2 / det, face = triangleIndex, back = facing > 0;
    }
};

// Solves the quadratic without its leading coefficient, so d must be a unit vector. From (0, 0,
// -5) along +z towards a unit sphere at the origin: b = -5, cc = 24, disc = 1, t = 4.
bool raySphere(const NxVec3& o, const NxVec3& d, const NxVec3& c, NxReal r, NxReal& t) {
    NxVec3 m = o - c;
    NxReal b = m.dot(d), cc = m.dot(m) - r * r;
    if (cc <= 0) {
        t = 0; // starts inside
        return true;
    }
    // The origin is outside here, so a ray that moves away from the centre, or square to it,
    // cannot enter.
    if (b > 0) return false;
    NxReal disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

} // namespace

// A mesh shape borrows the BVH held by its mesh, which other shapes may share; the other kinds use
// their own geometry. The result can be null, and callers check for that.
btCollisionShape* ShapeState::collisionShape() const {
    if (type == NX_SHAPE_MESH) {
        TriangleMeshState* m = Access::state(mesh);
        return m ? m->bvh.get() : nullptr;
    }
    return own.get();
}

NxReal ShapeState::effectiveSkinWidth() const {
    // A negative width means the shape has none of its own, and the SDK-wide parameter is read at
    // each call, so later changes to it take effect.
    return skinWidth >= 0 ? skinWidth : actor->scene->sdk->params[NX_SKIN_WIDTH];
}

NxMat34 ShapeState::globalPose() const {
    return actor->globalPose() * local;
}

// Rebuilds the geometry from the fields in the state. The old geometry is freed first, so a
// collision object that still points at it must be given the new pointer before the world uses it
// again, as rebuildShape does.
bool makeCollisionShape(ShapeState* s) {
    s->own.reset();
    switch (s->type) {
    case NX_SHAPE_BOX: {
        auto box = std::make_unique<btBoxShape>(bt(s->dims));
        box->setMargin(boxMargin(s->dims));
        s->own = std::move(box);
        return true;
    }
    case NX_SHAPE_SPHERE:
        s->own = std::make_unique<btSphereShape>(s->radius);
        return true;
    case NX_SHAPE_CAPSULE:
        // Bullet measures a capsule's height between the cap centres, along y, so the total length
        // is height + 2 * radius. The mass and ray code below use the same convention.
        s->own = std::make_unique<btCapsuleShape>(s->radius, s->height);
        return true;
    case NX_SHAPE_PLANE:
        s->own = std::make_unique<btStaticPlaneShape>(bt(s->planeNormal), s->planeD);
        return true;
    case NX_SHAPE_CONVEX: {
        ConvexMeshState* c = Access::state(s->convex);
        if (!c) return false;
        auto hull =
            std::make_unique<btConvexHullShape>(&c->inner[0].x, int(c->inner.size()), int(sizeof(NxVec3)));
        // Bullet adds a hull's margin outside its points, unlike a box's, so the collision surface
        // lies this far beyond the inner points.
        hull->setMargin(c->margin);
        hull->optimizeConvexHull();
        s->own = std::move(hull);
        return true;
    }
    case NX_SHAPE_MESH:
        // Nothing is built for a mesh, since its BVH already exists; success only means that the
        // mesh still has state.
        return Access::state(s->mesh) != nullptr;
    default:
        return false;
    }
}

// The concrete handle class must match the type, because NxShape::is and retireShapeHandle cast on
// the strength of the type alone.
NxShape* newShapeHandle(NxShapeType type) {
    switch (type) {
    case NX_SHAPE_PLANE:
        return recycler<NxPlaneShape>().acquire();
    case NX_SHAPE_SPHERE:
        return recycler<NxSphereShape>().acquire();
    case NX_SHAPE_BOX:
        return recycler<NxBoxShape>().acquire();
    case NX_SHAPE_CAPSULE:
        return recycler<NxCapsuleShape>().acquire();
    case NX_SHAPE_CONVEX:
        return recycler<NxConvexShape>().acquire();
    case NX_SHAPE_MESH:
        return recycler<NxTriangleMeshShape>().acquire();
    default:
        return nullptr;
    }
}

// The type comes as an argument because destroyShapeState has already deleted the state that held
// it. It must be the one the handle was acquired with, or the handle goes to the wrong recycler.
void retireShapeHandle(NxShape* h, NxShapeType type) {
    switch (type) {
    case NX_SHAPE_PLANE:
        recycler<NxPlaneShape>().release(static_cast<NxPlaneShape*>(h));
        break;
    case NX_SHAPE_SPHERE:
        recycler<NxSphereShape>().release(static_cast<NxSphereShape*>(h));
        break;
    case NX_SHAPE_BOX:
        recycler<NxBoxShape>().release(static_cast<NxBoxShape*>(h));
        break;
    case NX_SHAPE_CAPSULE:
        recycler<NxCapsuleShape>().release(static_cast<NxCapsuleShape*>(h));
        break;
    case NX_SHAPE_CONVEX:
        recycler<NxConvexShape>().release(static_cast<NxConvexShape*>(h));
        break;
    case NX_SHAPE_MESH:
        recycler<NxTriangleMeshShape>().release(static_cast<NxTriangleMeshShape*>(h));
        break;
    default:
        break;
    }
}

// Builds the state, then its geometry, and only then takes references and a handle, so each early
// return leaves no count to undo. The caller owns the result and ends it with destroyShapeState.
ShapeState* createShapeState(ActorState* a, const NxShapeDesc& d) {
    if (!d.isValid()) return nullptr;
    auto s = std::make_unique<ShapeState>();
    s->actor = a;
    s->type = d.type;
    // The number is used up even if creation fails later, so serials rise but may have gaps.
    s->serial = a->scene->nextSerial++;
    // Later code inverts poses by transposing the rotation, which is right only for an orthonormal
    // matrix.
    s->local = NxMat34(orthonormalised(d.localPose.M), d.localPose.t);
    s->flags = d.shapeFlags;
    s->group = d.group;
    s->mask = d.groupsMask;
    s->material = d.materialIndex;
    s->skinWidth = d.skinWidth;
    // A density that is not positive falls back to 1.
    s->density = d.density > 0 ? d.density : 1;
    s->mass = d.mass;
    if (d.name) s->name = d.name;
    switch (d.type) {
    case NX_SHAPE_PLANE: {
        const auto& p = static_cast<const NxPlaneShapeDesc&>(d);
        s->planeNormal = p.normal;
        NxReal len = s->planeNormal.normalize();
        // The distance is scaled with the normal so that the plane stays where it was: normal (0,
        // 2, 0) with d = 4 becomes (0, 1, 0) with d = 2.
        s->planeD = p.d / len;
        break;
    }
    case NX_SHAPE_SPHERE:
        s->radius = static_cast<const NxSphereShapeDesc&>(d).radius;
        break;
    case NX_SHAPE_BOX:
        s->dims = static_cast<const NxBoxShapeDesc&>(d).dimensions;
        break;
    case NX_SHAPE_CAPSULE:
        s->radius = static_cast<const NxCapsuleShapeDesc&>(d).radius;
        s->height = static_cast<const NxCapsuleShapeDesc&>(d).height;
        break;
    case NX_SHAPE_CONVEX:
        s->convex = static_cast<const NxConvexShapeDesc&>(d).meshData;
        s->meshFlags = static_cast<const NxConvexShapeDesc&>(d).meshFlags;
        break;
    case NX_SHAPE_MESH:
        s->mesh = static_cast<const NxTriangleMeshShapeDesc&>(d).meshData;
        s->meshFlags = static_cast<const NxTriangleMeshShapeDesc&>(d).meshFlags;
        break;
    default:
        return nullptr;
    }
    if (!makeCollisionShape(s.get())) return nullptr;
    if (d.ccdSkeleton && !d.ccdSkeleton->isReleased()) {
        s->skeleton = d.ccdSkeleton;
        ++Access::state(*d.ccdSkeleton)->references;
    }
    // These mesh counts, like the skeleton's above, are given back in destroyShapeState.
    if (s->convex) meshReferenceAdd(s->convex);
    if (s->mesh) meshReferenceAdd(s->mesh);
    s->handle = newShapeHandle(d.type);
    s->handle->userData = d.userData;
    // State and handle now point at each other. The public methods reach the state through this
    // link and treat a null one as a released shape.
    Access::state(*s->handle) = s.get();
    return s.release();
}

// Gives a shape of a bodiless actor its own collision object in the world. A shape with no
// geometry gets none, so s->object may stay null and the setters test for it.
void attachStaticObject(ShapeState* s) {
    btCollisionShape* cs = s->collisionShape();
    if (!cs) return;
    SceneState* sc = s->actor->scene;
    ++sc->changes;
    s->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = s->object.get();
    o->setCollisionShape(cs);
    o->setWorldTransform(bt(s->actor->pose * s->local));
    // The index tells what kind of thing the user pointer refers to, so both must be set together.
    o->setUserPointer(s);
    o->setUserIndex(kStaticShapeObject);
    // Without contact response Bullet still finds a trigger's overlaps but does not push bodies
    // out of it.
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (s->trigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    sc->world->addCollisionObject(o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    // Static triggers stay active so that bodies resting inside them are still seen each step.
    o->forceActivationState(s->trigger() ? ACTIVE_TAG : ISLAND_SLEEPING);
}

// Undoes createShapeState and attachStaticObject. Null is accepted.
void destroyShapeState(ShapeState* s) {
    if (!s) return;
    if (s->object) {
        ++s->actor->scene->changes;
        // The object must leave the world before the geometry it points at is freed below.
        s->actor->scene->world->removeCollisionObject(s->object.get());
        s->object.reset();
    }
    if (s->convex) meshReferenceDrop(s->convex);
    if (s->mesh) meshReferenceDrop(s->mesh);
    if (SkeletonState* k = Access::state(s->skeleton)) --k->references;
    // Handle and type are copied out because both are still needed after the state is deleted.
    NxShape* h = s->handle;
    NxShapeType type = s->type;
    s->own.reset();
    delete s;
    if (h) {
        // Clearing the link first makes calls through a handle the user still holds fall into
        // their released branch.
        Access::state(*h) = nullptr;
        retireShapeHandle(h, type);
    }
}

// Results are in the shape's own space, with the inertia taken about centre. When it returns
// false, mass may not have been written and should not be read.
bool shapeMass(const ShapeState* s, NxReal density, NxReal& mass, NxVec3& centre, NxMat33& inertia) {
    centre.zero();
    inertia.zero();
    switch (s->type) {
    case NX_SHAPE_BOX: {
        const NxVec3& h = s->dims;
        // dims are half extents, hence the factor 8 for the volume and mass / 3 below. Half
        // extents of 1 at density 1 give mass 8 and 16/3 about each axis.
        mass = density * 8 * h.x * h.y * h.z;
        inertia.diagonal(NxVec3(h.y * h.y + h.z * h.z, h.x * h.x + h.z * h.z, h.x * h.x + h.y * h.y) *
                         (mass / 3));
        return mass > 0;
    }
    case NX_SHAPE_SPHERE: {
        NxReal r = s->radius;
        mass = density * (4.0f / 3.0f) * NxPi * r * r * r;
        inertia.diagonal(NxVec3(0.4f * mass * r * r));
        return mass > 0;
    }
    case NX_SHAPE_CAPSULE: {
        NxReal r = s->radius, h = s->height;
        NxReal mc = density * NxPi * r * r * h;                 // cylinder
        NxReal ms = density * (4.0f / 3.0f) * NxPi * r * r * r; // both caps
        NxReal iy = mc * r * r * 0.5f + ms * 0.4f * r * r;
        // The two caps together make a sphere, but each half's centre of mass lies 3r/8 beyond its
        // cap centre, which adds the 3hr/8 term. With r = 1, h = 2 and density 1, ix is about
        // 12.67 and iy about 4.82.
        NxReal ix = mc * (r * r / 4 + h * h / 12) + ms * (0.4f * r * r + h * h / 4 + 3 * h * r / 8);
        mass = mc + ms;
        inertia.diagonal(NxVec3(ix, iy, ix));
        return mass > 0;
    }
    case NX_SHAPE_CONVEX: {
        const ConvexMeshState* c = Access::state(s->convex);
        if (!c || c->volume <= 0) return false;
        mass = density * c->volume;
        centre = c->centre;
        // The mesh stores its inertia for unit density, so it scales with density just as the
        // volume does.
        inertia = c->inertia * density;
        return mass > 0;
    }
    case NX_SHAPE_MESH: { // a moving mesh weighs as its bounding box
        const TriangleMeshState* m = Access::state(s->mesh);
        if (!m) return false;
        btVector3 lo, hi;
        m->bvh->getAabb(btTransform::getIdentity(), lo, hi);
        NxVec3 h = nx((hi - lo) * 0.5f);
        // A flat mesh would have no volume; raising each half extent to at least 0.01 gives it a
        // positive mass and inertia.
        h.max(NxVec3(0.01f));
        centre = nx((hi + lo) * 0.5f);
        mass = density * 8 * h.x * h.y * h.z;
        inertia.diagonal(NxVec3(h.y * h.y + h.z * h.z, h.x * h.x + h.z * h.z, h.x * h.x + h.y * h.y) *
                         (mass / 3));
        return mass > 0;
    }
    default:
        return false;
    }
}

// Moves the ray into the shape's space, solves it there and turns the result back. The pose is
// rigid, so t is also the world distance, provided worldDir is a unit vector. A ray that starts
// inside a solid kind hits at distance 0 with the normal against the ray. On a miss, hit is left
// untouched.
bool rayShape(const ShapeState* s, const NxVec3& worldOrig, const NxVec3& worldDir, NxReal maxDist,
              NxU32 hints, NxRaycastHit& hit) {
    const NxMat34 pose = s->globalPose();
    NxVec3 o, d;
    pose.multiplyByInverseRT(worldOrig, o);
    pose.M.multiplyByTranspose(worldDir, d);
    NxReal t = 0;
    NxVec3 n; // local normal
    NxU32 face = 0;
    NxReal bu = 0, bv = 0;
    switch (s->type) {
    case NX_SHAPE_SPHERE:
        if (!raySphere(o, d, NxVec3(), s->radius, t) || t > maxDist) return false;
        n = t > 0 ? o + d * t : -d;
        n.normalize();
        break;
    case NX_SHAPE_BOX: {
        // Slab test: the ray is inside the box between its last entry and its first exit over the
        // three axes. From (0, 0, -5) along +z with half extents of 1, x and y only check the
        // origin, z gives 4 and 6, so t = 4 with normal (0, 0, -1).
        NxReal enter = -NX_MAX_REAL, exit = NX_MAX_REAL;
        int axis = -1;
        NxReal sign = 0;
        for (int i = 0; i < 3; ++i) {
            NxReal h = s->dims[i];
            // Nearly parallel to this pair of faces: dividing would blow up, and the ray can only
            // hit if its origin already lies between them.
            if (std::fabs(d[i]) < 1e-12f) {
                if (o[i] < -h || o[i] > h) return false;
                continue;
            }
            NxReal t0 = (-h - o[i]) / d[i], t1 = (h - o[i]) / d[i];
            NxReal sg = -1;
            // After the swap t0 is the entry. Entering through the +h face means the outward
            // normal is positive, hence the sign change.
            if (t0 > t1) std::swap(t0, t1), sg = 1;
            if (t0 > enter) enter = t0, axis = i, sign = sg;
            exit = std::min(exit, t1);
        }
        if (enter > exit || exit < 0) return false;
        // axis is still -1 only when the direction was near zero on all three axes.
        if (enter < 0 || axis < 0) { // starts inside
            t = 0;
            n = -d;
        } else {
            t = enter;
            n.zero();
            n[axis] = sign;
        }
        if (t > maxDist) return false;
        break;
    }
    case NX_SHAPE_CAPSULE: {
        NxReal r = s->radius, half = s->height * 0.5f;
        NxReal best = NX_MAX_REAL;
        NxVec3 bestN;
        // cylinder about the y axis
        NxReal a = d.x * d.x + d.z * d.z, b = o.x * d.x + o.z * d.z, c = o.x * o.x + o.z * o.z - r * r;
        // Covers only a start between the cap centres; a start inside a cap is found by the sphere
        // tests below.
        if (c <= 0 && std::fabs(o.y) <= half) {
            best = 0, bestN = -d; // inside
        } else if (a > 1e-12f) {
            NxReal disc = b * b - a * c;
            if (disc >= 0) {
                NxReal tc = (-b - std::sqrt(disc)) / a;
                NxVec3 p = o + d * tc;
                // A wall hit beyond the cap centres is not on the capsule and is left to the caps.
                // The normal points straight out from the axis and is scaled later.
                if (tc >= 0 && std::fabs(p.y) <= half) best = tc, bestN = NxVec3(p.x, 0, p.z);
            }
        }
        // Whole spheres can be used for the caps: their inner halves lie within the cylinder, so
        // from outside the ray meets the true surface no later, and the smallest distance wins.
        for (NxReal cy : {-half, half}) {
            NxReal ts;
            if (raySphere(o, d, NxVec3(0, cy, 0), r, ts) && ts < best) {
                best = ts;
                bestN = ts > 0 ? o + d * ts - NxVec3(0, cy, 0) : -d;
            }
        }
        if (best > maxDist) return false;
        t = best, n = bestN;
        n.normalize();
        break;
    }
    case NX_SHAPE_PLANE: {
        // The signed height over the plane. At height 3 with a ray straight down, dist = 3 and dn
        // = -1, so t = 3.
        NxReal dist = s->planeNormal.dot(o) - s->planeD;
        if (dist <= 0) { // below the plane is inside its half space
            t = 0, n = -d;
            break;
        }
        NxReal dn = s->planeNormal.dot(d);
        // Parallel to the plane or moving away from it.
        if (dn >= 0) return false;
        t = -dist / dn;
        if (t > maxDist) return false;
        n = s->planeNormal;
        break;
    }
    case NX_SHAPE_CONVEX: {
        const ConvexMeshState* c = Access::state(s->convex);
        if (!c) return false;
        // Starting at 0 and maxDist clips the ray to its length from the outset, so no separate
        // distance test is needed. If no plane raises enter, the origin is inside.
        NxReal enter = 0, exit = maxDist;
        int plane = -1;
        for (size_t i = 0; i < c->planes.size(); ++i) {
            const HullPlane& p = c->planes[i];
            // The plane normals point outwards, so a positive dist is outside. Negative dn crosses
            // into this half space, positive dn leaves it.
            NxReal dist = p.n.dot(o) - p.d, dn = p.n.dot(d);
            if (std::fabs(dn) < 1e-12f) {
                if (dist > 0) return false;
                continue;
            }
            NxReal tp = -dist / dn;
            if (dn < 0) {
                if (tp > enter) enter = tp, plane = int(i);
            } else {
                exit = std::min(exit, tp);
            }
            if (enter > exit) return false;
        }
        t = enter;
        n = plane >= 0 ? c->planes[size_t(plane)].n : -d;
        // For a hull the face is the index of the plane entered; a start inside reports 0.
        face = plane >= 0 ? NxU32(plane) : 0;
        break;
    }
    case NX_SHAPE_MESH: {
        const TriangleMeshState* m = Access::state(s->mesh);
        if (!m) return false;
        MeshRay ray;
        ray.orig = bt(o), ray.dir = bt(d), ray.maxT = maxDist;
        ray.doubleSided = (s->meshFlags & NX_MESH_DOUBLE_SIDED) != 0;
        // The BVH hands candidate triangles to MeshRay, which does the exact test and keeps the
        // nearest hit.
        m->bvh->performRaycast(&ray, ray.orig, ray.orig + ray.dir * maxDist);
        if (!ray.hit) return false;
        t = ray.t, bu = ray.u, bv = ray.v, face = NxU32(ray.face);
        // Relies on the BVH numbering its triangles in the order of m->triangles, three indices to
        // each.
        const NxU32* tri = &m->triangles[size_t(face) * 3];
        // A request for the face normal wins over one for the smooth normal.
        const bool smooth = (hints & NX_RAYCAST_NORMAL) && !(hints & NX_RAYCAST_FACE_NORMAL);
        if (smooth) {
            n = m->normals[tri[0]] * (1 - bu - bv) + m->normals[tri[1]] * bu + m->normals[tri[2]] * bv;
        }
        // Opposed vertex normals can cancel to almost nothing, which could not be normalised, so
        // the face normal takes over.
        if (!smooth || n.magnitudeSquared() < 1e-12f) {
            const NxVec3& p0 = m->points[tri[0]];
            n = (m->points[tri[1]] - p0).cross(m->points[tri[2]] - p0);
        }
        n.normalize();
        if (ray.back) n = -n; // a double-sided back face shows its normal towards the ray
        break;
    }
    default:
        return false;
    }
    hit.shape = s->handle;
    hit.distance = t;
    hit.worldImpact = worldOrig + worldDir * t;
    hit.worldNormal = pose.M * n;
    hit.faceID = face;
    hit.internalFaceID = face;
    hit.u = bu, hit.v = bv;
    hit.materialIndex = s->material;
    // The flags tell the caller which fields to read. A mesh reports the one kind of normal that
    // was chosen; the other kinds have a single normal that serves as both.
    hit.flags =
        NX_RAYCAST_SHAPE | NX_RAYCAST_IMPACT | NX_RAYCAST_DISTANCE | NX_RAYCAST_MATERIAL |
        (s->type == NX_SHAPE_MESH ? NxU32(NX_RAYCAST_FACE_INDEX | NX_RAYCAST_UV |
                                          ((hints & NX_RAYCAST_NORMAL) && !(hints & NX_RAYCAST_FACE_NORMAL)
                                               ? NX_RAYCAST_NORMAL
                                               : NX_RAYCAST_FACE_NORMAL))
                                  : NxU32(NX_RAYCAST_NORMAL | NX_RAYCAST_FACE_NORMAL));
    return true;
}

} // namespace nxdetail

using namespace nxdetail;

// ---------------------------------------------------------------------------------------------
// Shape
// ---------------------------------------------------------------------------------------------

NxActor& NxShape::getActor() const {
    return s_ ? *s_->actor->handle : *releasedActorFallback();
}
NxShapeType NxShape::getType() const {
    // A released shape reports the count value, which none of the shape kinds matches.
    return s_ ? s_->type : NX_SHAPE_COUNT;
}
// A null state or a different type gives null, so the isX wrappers may cast the result without a
// check of their own.
void* NxShape::is(NxShapeType type) const {
    return s_ && s_->type == type ? const_cast<NxShape*>(this) : nullptr;
}
NxPlaneShape* NxShape::isPlane() {
    return static_cast<NxPlaneShape*>(is(NX_SHAPE_PLANE));
}
NxSphereShape* NxShape::isSphere() {
    return static_cast<NxSphereShape*>(is(NX_SHAPE_SPHERE));
}
NxBoxShape* NxShape::isBox() {
    return static_cast<NxBoxShape*>(is(NX_SHAPE_BOX));
}
NxCapsuleShape* NxShape::isCapsule() {
    return static_cast<NxCapsuleShape*>(is(NX_SHAPE_CAPSULE));
}
NxConvexShape* NxShape::isConvexMesh() {
    return static_cast<NxConvexShape*>(is(NX_SHAPE_CONVEX));
}
NxTriangleMeshShape* NxShape::isTriangleMesh() {
    return static_cast<NxTriangleMeshShape*>(is(NX_SHAPE_MESH));
}

void NxShape::setGroup(NxCollisionGroup group) {
    // Nothing is done for an unchanged group, which spares the actor a needless proxy refresh.
    if (!s_ || group >= NX_NUM_COLLISION_GROUPS || s_->group == group) return;
    s_->group = group;
    s_->actor->refreshProxies();
}
NxCollisionGroup NxShape::getGroup() const {
    return s_ ? s_->group : 0;
}

// Stores the flag, then updates only what depends on the bits that really changed.
void NxShape::setFlag(NxShapeFlag flag, bool value) {
    if (!s_) return;
    NxU32 old = s_->flags;
    s_->flags = value ? (old | flag) : (old & ~NxU32(flag));
    // XOR leaves just the flipped bits: old 0b0101 and new 0b0111 give 0b0010. Setting a flag that
    // is already set gives 0 and ends here.
    NxU32 changed = old ^ s_->flags;
    if (!changed) return;
    if (changed & NX_TRIGGER_ENABLE) {
        if (s_->object) {
            // Clears the bit before adding it back for a trigger, so the object's other collision
            // flags survive.
            int cf = s_->object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
            s_->object->setCollisionFlags(cf |
                                          (s_->trigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            // Same activation rule as in attachStaticObject; the two must stay in step.
            s_->object->forceActivationState(s_->trigger() ? ACTIVE_TAG : ISLAND_SLEEPING);
        }
    }
    if (changed & (NX_TRIGGER_ENABLE | NX_SF_DISABLE_COLLISION)) {
        s_->actor->refreshProxies();
        s_->actor->wake(NX_SLEEP_INTERVAL);
    }
    if (changed & NX_SF_DYNAMIC_DYNAMIC_CCD) s_->actor->applyCcd();
}
bool NxShape::getFlag(NxShapeFlag flag) const {
    // With several bits passed at once, all of them must be set.
    return s_ && (s_->flags & flag) == NxU32(flag);
}
NxU32 NxShape::getFlags() const {
    return s_ ? s_->flags : 0;
}

void NxShape::setGroupsMask(const NxGroupsMask& mask) {
    if (!s_ || s_->mask == mask) return;
    s_->mask = mask;
    s_->actor->refreshProxies();
}
NxGroupsMask NxShape::getGroupsMask() const {
    return s_ ? s_->mask : NxGroupsMask();
}
void NxShape::setMaterial(NxMaterialIndex index) {
    if (s_) s_->material = index;
}
NxMaterialIndex NxShape::getMaterial() const {
    return s_ ? s_->material : 0;
}
void NxShape::setSkinWidth(NxReal w) {
    // Only -1, which restores the SDK-wide width, and values from 0 up are taken; NaN fails both
    // tests.
    if (s_ && (w == -1 || w >= 0)) s_->skinWidth = w;
}
NxReal NxShape::getSkinWidth() const {
    // Returns the width in effect, so after setting -1 this reads the SDK parameter rather than
    // -1.
    return s_ ? s_->effectiveSkinWidth() : 0;
}

void NxShape::setCCDSkeleton(NxCCDSkeleton* skeleton) {
    if (!s_) return;
    // A released skeleton counts as none, so no reference is taken on it.
    if (skeleton && skeleton->isReleased()) skeleton = nullptr;
    // The old count is dropped before the new one is added, so setting the same skeleton again
    // leaves its count unchanged.
    if (SkeletonState* old = Access::state(s_->skeleton)) --old->references;
    s_->skeleton = skeleton;
    if (skeleton) ++Access::state(*skeleton)->references;
    s_->actor->applyCcd();
}
NxCCDSkeleton* NxShape::getCCDSkeleton() const {
    return s_ ? s_->skeleton : nullptr;
}

// All the pose setters end here. A static shape moves its own collision object; a shape on a body
// moves its child within the compound. Mass properties are not recomputed.
void NxShape::setLocalPose(const NxMat34& pose) {
    if (!s_ || !pose.t.isFinite()) return;
    s_->local = NxMat34(orthonormalised(pose.M), pose.t);
    ActorState* a = s_->actor;
    ++a->scene->changes;
    if (s_->object) {
        s_->object->setWorldTransform(bt(a->pose * s_->local));
        // Refreshes the stored bounds so that the broadphase sees the shape in its new place.
        a->scene->world->updateSingleAabb(s_->object.get());
    } else if (a->hasBody && s_->child >= 0) {
        // Compound children are placed relative to the mass frame, not the actor's. With that
        // frame at (0, 1, 0), a shape at local (0, 1, 0) becomes a child at the origin.
        a->compound->updateChildTransform(s_->child, bt(inverseRT(a->massLocal) * s_->local));
        a->scene->world->updateSingleAabb(a->body.get());
        a->wake(NX_SLEEP_INTERVAL);
    }
}
void NxShape::setLocalPosition(const NxVec3& pos) {
    if (!s_) return;
    NxMat34 p = s_->local;
    p.t = pos;
    setLocalPose(p);
}
void NxShape::setLocalOrientation(const NxMat33& orient) {
    if (!s_) return;
    NxMat34 p = s_->local;
    p.M = orient;
    setLocalPose(p);
}
NxMat34 NxShape::getLocalPose() const {
    return s_ ? s_->local : NxMat34();
}
NxVec3 NxShape::getLocalPosition() const {
    return s_ ? s_->local.t : NxVec3();
}
NxMat33 NxShape::getLocalOrientation() const {
    return s_ ? s_->local.M : NxMat33();
}
void NxShape::setGlobalPose(const NxMat34& pose) {
    if (!s_) return;
    // Takes the actor's pose out again: with an unrotated actor at (5, 0, 0), a global position of
    // (7, 0, 0) is stored as local (2, 0, 0).
    setLocalPose(inverseRT(s_->actor->globalPose()) * pose);
}
void NxShape::setGlobalPosition(const NxVec3& pos) {
    if (!s_) return;
    NxMat34 p = s_->globalPose();
    p.t = pos;
    setGlobalPose(p);
}
void NxShape::setGlobalOrientation(const NxMat33& orient) {
    if (!s_) return;
    NxMat34 p = s_->globalPose();
    p.M = orient;
    setGlobalPose(p);
}
NxMat34 NxShape::getGlobalPose() const {
    return s_ ? s_->globalPose() : NxMat34();
}
NxVec3 NxShape::getGlobalPosition() const {
    return s_ ? s_->globalPose().t : NxVec3();
}
NxMat33 NxShape::getGlobalOrientation() const {
    return s_ ? s_->globalPose().M : NxMat33();
}

void NxShape::getWorldBounds(NxBounds3& bounds) const {
    if (!s_) return;
    btCollisionShape* cs = s_->collisionShape();
    if (!cs) {
        // Without geometry the bounds shrink to the shape's position. A released shape returns
        // earlier and leaves bounds as they were.
        NxVec3 p = getGlobalPosition();
        bounds.set(p, p);
        return;
    }
    btVector3 lo, hi;
    cs->getAabb(bt(s_->globalPose()), lo, hi);
    bounds.set(nx(lo), nx(hi));
}

bool NxShape::raycast(const NxRay& worldRay, NxReal maxDist, NxU32 hintFlags, NxRaycastHit& hit, bool) const {
    // Written as a negated comparison so that a NaN distance is refused too.
    if (!s_ || !worldRay.orig.isFinite() || !worldRay.dir.isFinite() || !(maxDist >= 0)) return false;
    NxVec3 dir = worldRay.dir;
    // rayShape needs a unit direction, and normalising here also makes distances world lengths
    // whatever the length of the caller's vector. A zero direction has no answer.
    if (dir.normalize() <= 0) return false;
    return rayShape(s_, worldRay.orig, dir, maxDist, hintFlags, hit);
}

void NxShape::setName(const char* name) {
    // Null clears the name, and getName then returns null for it. The pointer getName gives out
    // lasts only until the next change of name or the end of the shape.
    if (s_) s_->name = name ? name : "";
}
const char* NxShape::getName() const {
    return s_ && !s_->name.empty() ? s_->name.c_str() : nullptr;
}

namespace {
// The size setters call this after storing new values. makeCollisionShape frees the old geometry,
// so the static object or the body's compound must be pointed at the new one straight away.
void rebuildShape(ShapeState* s) {
    makeCollisionShape(s);
    ActorState* a = s->actor;
    if (s->object) {
        s->object->setCollisionShape(s->collisionShape());
        a->scene->world->updateSingleAabb(s->object.get());
        // Recreates the broadphase proxy, which drops the pairs and contacts cached for the old
        // geometry.
        a->scene->world->refreshBroadphaseProxy(s->object.get());
    } else if (a->hasBody) {
        a->rebuildCollision();
        a->wake(NX_SLEEP_INTERVAL);
    }
}
} // namespace

void NxPlaneShape::setPlane(const NxVec3& normal, NxReal d) {
    // Checked up front because the normal's length is a divisor below.
    if (!s_ || !normal.isFinite() || normal.magnitudeSquared() <= 0 || !std::isfinite(d)) return;
    s_->planeNormal = normal;
    NxReal len = s_->planeNormal.normalize();
    s_->planeD = d / len;
    rebuildShape(s_);
}
NxVec3 NxPlaneShape::getNormal() const {
    return s_ ? s_->planeNormal : NxVec3();
}
NxReal NxPlaneShape::getD() const {
    return s_ ? s_->planeD : 0;
}

void NxSphereShape::setRadius(NxReal radius) {
    if (!s_ || !(radius > 0) || !std::isfinite(radius)) return;
    s_->radius = radius;
    rebuildShape(s_);
}
NxReal NxSphereShape::getRadius() const {
    return s_ ? s_->radius : 0;
}

void NxBoxShape::setDimensions(const NxVec3& half) {
    if (!s_ || !half.isFinite() || half.x <= 0 || half.y <= 0 || half.z <= 0) return;
    s_->dims = half;
    rebuildShape(s_);
}
NxVec3 NxBoxShape::getDimensions() const {
    return s_ ? s_->dims : NxVec3();
}

void NxCapsuleShape::setDimensions(NxReal radius, NxReal height) {
    // The negated comparisons also refuse NaN. A height of 0 is allowed and gives a sphere.
    if (!s_ || !(radius > 0) || !(height >= 0) || !std::isfinite(radius) || !std::isfinite(height)) return;
    s_->radius = radius, s_->height = height;
    rebuildShape(s_);
}
void NxCapsuleShape::setRadius(NxReal radius) {
    // Passes through setDimensions with the other value unchanged, so both are checked in one
    // place.
    if (s_) setDimensions(radius, s_->height);
}
NxReal NxCapsuleShape::getRadius() const {
    return s_ ? s_->radius : 0;
}
void NxCapsuleShape::setHeight(NxReal height) {
    if (s_) setDimensions(s_->radius, height);
}
NxReal NxCapsuleShape::getHeight() const {
    return s_ ? s_->height : 0;
}

NxConvexMesh& NxConvexShape::getConvexMesh() {
    static NxConvexMesh* released = Access::make<NxConvexMesh>();
    return s_ && s_->convex ? *s_->convex : *released;
}

NxTriangleMesh& NxTriangleMeshShape::getTriangleMesh() {
    static NxTriangleMesh* released = Access::make<NxTriangleMesh>();
    return s_ && s_->mesh ? *s_->mesh : *released;
}
NxU32 NxTriangleMeshShape::getMeshFlags() const {
    return s_ ? s_->meshFlags : 0;
}
void NxTriangleMeshShape::setMeshFlags(NxU32 flags) {
    // No rebuild is needed: rayShape reads the flags at each cast.
    if (s_) s_->meshFlags = flags;
}

// ---------------------------------------------------------------------------------------------
// Materials
// ---------------------------------------------------------------------------------------------

NxMaterialIndex NxMaterial::getMaterialIndex() const {
    return s_ ? s_->index : 0;
}
NxScene& NxMaterial::getScene() const {
    static NxScene* released = Access::make<NxScene>();
    return s_ ? *s_->scene->handle : *released;
}
void NxMaterial::loadFromDesc(const NxMaterialDesc& desc) {
    // An invalid descriptor changes nothing; a valid one replaces the whole set of values, flags
    // and combine modes included.
    if (s_ && desc.isValid()) s_->desc = desc;
}
void NxMaterial::saveToDesc(NxMaterialDesc& desc) const {
    if (s_) desc = s_->desc;
}
void NxMaterial::setDynamicFriction(NxReal c) {
    // Like the other friction setters, ignores negative values and NaN and sets no upper limit.
    if (s_ && c >= 0) s_->desc.dynamicFriction = c;
}
NxReal NxMaterial::getDynamicFriction() const {
    return s_ ? s_->desc.dynamicFriction : 0;
}
void NxMaterial::setStaticFriction(NxReal c) {
    if (s_ && c >= 0) s_->desc.staticFriction = c;
}
NxReal NxMaterial::getStaticFriction() const {
    return s_ ? s_->desc.staticFriction : 0;
}
void NxMaterial::setRestitution(NxReal r) {
    // Values outside 0 to 1, and NaN, are ignored rather than clamped.
    if (s_ && r >= 0 && r <= 1) s_->desc.restitution = r;
}
NxReal NxMaterial::getRestitution() const {
    return s_ ? s_->desc.restitution : 0;
}
void NxMaterial::setDynamicFrictionV(NxReal c) {
    if (s_ && c >= 0) s_->desc.dynamicFrictionV = c;
}
NxReal NxMaterial::getDynamicFrictionV() const {
    return s_ ? s_->desc.dynamicFrictionV : 0;
}
void NxMaterial::setStaticFrictionV(NxReal c) {
    if (s_ && c >= 0) s_->desc.staticFrictionV = c;
}
NxReal NxMaterial::getStaticFrictionV() const {
    return s_ ? s_->desc.staticFrictionV : 0;
}
void NxMaterial::setDirOfAnisotropy(const NxVec3& dir) {
    if (s_ && dir.isFinite()) s_->desc.dirOfAnisotropy = dir;
}
NxVec3 NxMaterial::getDirOfAnisotropy() const {
    return s_ ? s_->desc.dirOfAnisotropy : NxVec3();
}
void NxMaterial::setFlags(NxU32 flags) {
    if (s_) s_->desc.flags = flags;
}
NxU32 NxMaterial::getFlags() const {
    return s_ ? s_->desc.flags : 0;
}
void NxMaterial::setFrictionCombineMode(NxCombineMode m) {
    // The range test relies on NX_CM_AVERAGE and NX_CM_MAX being the lowest and highest modes.
    if (s_ && m >= NX_CM_AVERAGE && m <= NX_CM_MAX) s_->desc.frictionCombineMode = m;
}
NxCombineMode NxMaterial::getFrictionCombineMode() const {
    return s_ ? s_->desc.frictionCombineMode : NX_CM_AVERAGE;
}
void NxMaterial::setRestitutionCombineMode(NxCombineMode m) {
    if (s_ && m >= NX_CM_AVERAGE && m <= NX_CM_MAX) s_->desc.restitutionCombineMode = m;
}
NxCombineMode NxMaterial::getRestitutionCombineMode() const {
    return s_ ? s_->desc.restitutionCombineMode : NX_CM_AVERAGE;
}

// ---------------------------------------------------------------------------------------------
// Contact stream
// ---------------------------------------------------------------------------------------------

NxContactStreamIterator::NxContactStreamIterator(NxConstContactStream stream) : stream_(stream) {}

// The walk is nested: goNextPair, then goNextPatch, then goNextPoint. A cursor of -1 means that
// level has not been entered, so each new pair resets the two inner ones. At the end the cursor
// stays on the last pair.
bool NxContactStreamIterator::goNextPair() {
    // The size is cast to int so that the comparison with the signed cursor stays signed.
    if (!stream_ || pair_ + 1 >= int(stream_->pairs.size())) return false;
    ++pair_, patch_ = -1, point_ = -1;
    return true;
}
bool NxContactStreamIterator::goNextPatch() {
    // One patch per shape pair: the pair's points with its first point's normal.
    if (!stream_ || pair_ < 0 || patch_ >= 0) return false;
    patch_ = 0, point_ = -1;
    return true;
}
bool NxContactStreamIterator::goNextPoint() {
    if (!stream_ || pair_ < 0 || patch_ < 0) return false;
    // Fails at the last point without moving, so the getters go on reading that point.
    if (point_ + 1 >= int(stream_->pairs[size_t(pair_)].points.size())) return false;
    ++point_;
    return true;
}
NxU32 NxContactStreamIterator::getNumPairs() const {
    return stream_ ? NxU32(stream_->pairs.size()) : 0;
}
NxShape* NxContactStreamIterator::getShape(NxU32 i) const {
    // A pair holds two shapes, so any index other than 0 or 1 gives null.
    return stream_ && pair_ >= 0 && i < 2 ? stream_->pairs[size_t(pair_)].shapes[i] : nullptr;
}
NxU32 NxContactStreamIterator::getNumPatches() const {
    return stream_ && pair_ >= 0 ? 1 : 0;
}
NxU32 NxContactStreamIterator::getNumPatchesRemaining() const {
    return stream_ && pair_ >= 0 && patch_ < 0 ? 1 : 0;
}
const NxVec3& NxContactStreamIterator::getPatchNormal() const {
    // Static so that the reference returned outlives the call.
    static const NxVec3 none;
    return stream_ && pair_ >= 0 ? stream_->pairs[size_t(pair_)].patchNormal : none;
}
NxU32 NxContactStreamIterator::getNumPoints() const {
    return stream_ && pair_ >= 0 ? NxU32(stream_->pairs[size_t(pair_)].points.size()) : 0;
}
NxU32 NxContactStreamIterator::getNumPointsRemaining() const {
    // point_ + 1 points have been visited: of 4 points, 4 remain before the first goNextPoint and
    // 3 after it. The comparison keeps the unsigned subtraction from wrapping.
    return getNumPoints() > NxU32(point_ + 1) ? getNumPoints() - NxU32(point_ + 1) : 0;
}
namespace {
// Shared by the point getters, which return a zero or default value on null. Only negative cursors
// are tested, since the goNext methods never move one past the end; the stream must therefore not
// shrink during the walk.
const ContactPointData* currentPoint(NxConstContactStream s, int pair, int point) {
    if (!s || pair < 0 || point < 0) return nullptr;
    return &s->pairs[size_t(pair)].points[size_t(point)];
}
} // namespace
const NxVec3& NxContactStreamIterator::getPoint() const {
    static const NxVec3 none;
    const ContactPointData* p = currentPoint(stream_, pair_, point_);
    return p ? p->point : none;
}
NxReal NxContactStreamIterator::getSeparation() const {
    const ContactPointData* p = currentPoint(stream_, pair_, point_);
    return p ? p->separation : 0;
}
NxReal NxContactStreamIterator::getPointNormalForce() const {
    const ContactPointData* p = currentPoint(stream_, pair_, point_);
    return p ? p->normalForce : 0;
}
NxU32 NxContactStreamIterator::getFeatureIndex0() const {
    const ContactPointData* p = currentPoint(stream_, pair_, point_);
    return p ? p->feature0 : 0;
}
NxU32 NxContactStreamIterator::getFeatureIndex1() const {
    const ContactPointData* p = currentPoint(stream_, pair_, point_);
    return p ? p->feature1 : 0;
}
