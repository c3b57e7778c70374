// The SDK object, its parameters, descriptor checks, cooking and the cooked meshes.
#include "physx/internal.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cstdio>

namespace nxdetail {
namespace {

// One SDK exists per process. NxCreatePhysicsSDK fills this pointer on its first call and only
// adds a reference on later ones; the release that drops the last reference clears it. currentSdk,
// reportError and NxGetPhysicsSDK read it, so they must cope with null outside that span.
SdkState* gSdk = nullptr;

// Each cooked stream starts with one of these two values, so createTriangleMesh refuses a convex
// stream and createConvexMesh a triangle one.
constexpr NxU32 kTriangleMeshMagic = 0x4D54324B; // "K2TM"
constexpr NxU32 kConvexMeshMagic = 0x5643324B;   // "K2CV"
// Raise this whenever the order or size of the stored fields changes: the create functions refuse
// any other value instead of misreading the data.
constexpr NxU32 kCookVersion = 1;
// 2^26 = 67,108,864 entries. At 12 bytes each that is 805,306,368 bytes, so a byte count below
// this limit still fits in 32 bits.
constexpr NxU32 kMaxCookedCount = 1u << 26;
constexpr NxU32 kMaxHullPolygons = 256; // PhysX's hull limit
// Hull collision margin: the collision hull is shrunk by it, so hull plus margin is the true surface.
constexpr NxReal kHullMargin = 0.01f;

// PhysX 2.8's parameter defaults, which the physics code relies on where it sets nothing itself.
void setDefaultParameters(NxReal* p) {
    // The array is indexed by NxParameter. Entries not named in this function keep the value they
    // had.
    p[NX_PENALTY_FORCE] = 0.6f;
    p[NX_SKIN_WIDTH] = 0.025f;                     // contact distance at which shapes touch
    p[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED] = 0.0225f; // 0.15 m/s
    p[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED] = 0.0196f; // 0.14 rad/s
    // setParameter hands Bullet the absolute value of this parameter, so -2 and 2 set the same
    // threshold in a scene.
    p[NX_BOUNCE_THRESHOLD] = -2.0f;                // no bounce below 2 m/s of approach
    p[NX_DYN_FRICT_SCALING] = 1.0f;
    p[NX_STA_FRICT_SCALING] = 1.0f;
    p[NX_MAX_ANGULAR_VELOCITY] = 7.0f; // bodies spin at most 7 rad/s unless told otherwise
    p[NX_CONTINUOUS_CD] = 0.0f;
    p[NX_VISUALIZATION_SCALE] = 0.0f;
    p[NX_ADAPTIVE_FORCE] = 1.0f;
    p[NX_COLL_VETO_JOINTED] = 1.0f;
    p[NX_TRIGGER_TRIGGER_CALLBACK] = 1.0f;
    p[NX_CCD_EPSILON] = 0.01f;
    p[NX_SOLVER_CONVERGENCE_THRESHOLD] = 0.0f;
    p[NX_BBOX_NOISE_LEVEL] = 0.001f;
    p[NX_DEFAULT_SLEEP_ENERGY] = 0.005f;
}

// Reads one corner of a triangle from caller memory with any stride. With 32-bit indices and
// stride 12, triangle 2 corner 1 lies at byte 2 * 12 + 1 * 4 = 28. The result is not range-checked
// here; callers must compare it with their vertex count.
NxU32 readIndex(const void* base, NxU32 stride, NxU32 tri, int corner, bool sixteenBit) {
    // Widening to size_t before multiplying keeps large meshes from wrapping a 32-bit product on
    // 64-bit builds.
    const NxU8* p = static_cast<const NxU8*>(base) + size_t(tri) * stride;
    if (sixteenBit) {
        NxU16 v;
        // memcpy rather than a cast, because an arbitrary stride may leave the index unaligned.
        std::memcpy(&v, p + corner * 2, 2);
        return v;
    }
    NxU32 v;
    std::memcpy(&v, p + corner * 4, 4);
    return v;
}

// Copies the first 12 bytes of element i, which are its three floats. A larger stride skips
// whatever else is interleaved with the position.
NxVec3 readPoint(const void* base, NxU32 stride, NxU32 i) {
    NxVec3 v;
    std::memcpy(&v, static_cast<const NxU8*>(base) + size_t(i) * stride, 12);
    return v;
}

// Holds the raw bits of three floats, so two points match only when their coordinates are bit for
// bit equal; there is no tolerance.
struct PointKey {
    NxU32 x, y, z;
    bool operator==(const PointKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PointKeyHash {
    // The large odd multipliers spread the three words before they are combined. A collision costs
    // only time, since operator== decides the match.
    size_t operator()(const PointKey& k) const {
        return (size_t(k.x) * 73856093u) ^ (size_t(k.y) * 19349663u) ^ (size_t(k.z) * 83492791u);
    }
};

// Gives vertices at the same position one shared smooth normal, even when the mesh stores them
// several times. If vertices 0 and 5 coincide, rep[5] is 0, both add their faces to sum[0] and
// both receive the result. Indices must already be in range, as createTriangleMesh ensures.
void computeVertexNormals(TriangleMeshState* m) {
    const size_t nv = m->points.size();
    std::vector<NxU32> rep(nv);
    std::unordered_map<PointKey, NxU32, PointKeyHash> first;
    first.reserve(nv);
    for (NxU32 i = 0; i < nv; ++i) {
        NxVec3 p = m->points[i];
        if (p.x == 0) p.x = 0; // -0 and +0 weld together
        if (p.y == 0) p.y = 0;
        if (p.z == 0) p.z = 0;
        PointKey k;
        std::memcpy(&k.x, &p.x, 4), std::memcpy(&k.y, &p.y, 4), std::memcpy(&k.z, &p.z, 4);
        // emplace leaves an existing entry alone and returns it, so the lowest index at a position
        // becomes its representative.
        rep[i] = first.emplace(k, i).first->second;
    }
    // Only representative slots are filled. The totals count on NxVec3's default value being zero.
    std::vector<NxVec3> sum(nv);
    for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
        const NxVec3& a = m->points[m->triangles[t]];
        const NxVec3& b = m->points[m->triangles[t + 1]];
        const NxVec3& c = m->points[m->triangles[t + 2]];
        NxVec3 n = (b - a).cross(c - a); // length is twice the area: area weighting
        for (int k = 0; k < 3; ++k)
            sum[rep[m->triangles[t + k]]] += n;
    }
    m->normals.resize(nv);
    for (size_t i = 0; i < nv; ++i) {
        // Duplicates read the total of their representative, not their own empty slot.
        NxVec3 n = sum[rep[i]];
        n.normalize();
        m->normals[i] = n;
    }
}

// Splits the hull into one tetrahedron per triangle, each with its apex at ref, and sums their
// volume, first moments and second moments. Triangles must wind outward for the volume to come out
// positive. The inertia is for density 1, about the centre of mass.
void computeHullMass(ConvexMeshState* m) {
    // Signed tetrahedra against a point inside the hull.
    NxVec3 ref;
    // The average of the points lies inside a convex hull and keeps the coordinates small, which
    // limits rounding for hulls far from the origin.
    for (const NxVec3& p : m->points)
        ref += p;
    if (!m->points.empty()) ref /= NxReal(m->points.size());
    double vol = 0;
    double cx = 0, cy = 0, cz = 0;
    double C[3][3] = {};
    for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
        NxVec3 a = m->points[m->triangles[t]] - ref, b = m->points[m->triangles[t + 1]] - ref,
               c = m->points[m->triangles[t + 2]] - ref;
        // det is six times the signed volume of the tetrahedron. For a, b, c along the unit axes
        // it is 1, which gives a volume of 1/6.
        double det = a.dot(b.cross(c));
        vol += det / 6.0;
        NxVec3 s = a + b + c;
        // The centroid of a tetrahedron with its apex at the origin is (a + b + c) / 4. Weighted
        // by the volume det / 6, this gives det * s / 24.
        cx += det * s.x / 24.0, cy += det * s.y / 24.0, cz += det * s.z / 24.0;
        // covariance of the tetrahedron (0, a, b, c)
        const NxVec3 v[3] = {a, b, c};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Closed form of the integral of x_i * x_j over the tetrahedron. For the unit-axis
                // one, only a has an x part, so C[0][0] gains 1 * 2 / 120 = 1/60.
                double acc = 0;
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l)
                        acc += v[k][i] * v[l][j] * (k == l ? 2.0 : 1.0);
                C[i][j] += det * acc / 120.0;
            }
    }
    m->volume = NxReal(vol);
    // A flat or inward-wound hull stops here, before the division by vol, with centre and inertia
    // not computed. createConvexMesh tests the volume and refuses such a mesh.
    if (vol <= 0) return;
    NxVec3 com(NxReal(cx / vol), NxReal(cy / vol), NxReal(cz / vol));
    // com stays relative to ref because the covariance below is too; only the stored centre goes
    // back to mesh space.
    m->centre = com + ref;
    // Move the covariance to the centre (unit density: mass = volume), then inertia = tr(C) I - C.
    double Cc[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Cc[i][j] = C[i][j] - vol * com[i] * com[j];
    // On the diagonal, the trace minus Cc[0][0] leaves Cc[1][1] + Cc[2][2], the y² + z² integral
    // that makes up the x inertia.
    double tr = Cc[0][0] + Cc[1][1] + Cc[2][2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m->inertia.m[i][j] = NxReal((i == j ? tr : 0.0) - Cc[i][j]);
}

// Hull of a point cloud: vertices and fanned outward triangles; false when it has no volume or
// more polygons than PhysX allows.
bool buildHull(const std::vector<NxVec3>& in, std::vector<NxVec3>& points, std::vector<NxU32>& tris) {
    // Fewer than four points cannot enclose a volume, and the check also keeps in[0] valid.
    if (in.size() < 4) return false;
    btConvexHullComputer hull;
    // The two zeros ask for the exact hull with no shrinking; finishConvex makes the shrunk one
    // later.
    hull.compute(&in[0].x, sizeof(NxVec3), int(in.size()), 0, 0);
    // faces holds one entry per polygon, so the limit applies before polygons are cut into
    // triangles.
    if (hull.faces.size() < 4 || hull.faces.size() > int(kMaxHullPolygons)) return false;
    points.clear(), tris.clear();
    for (int i = 0; i < hull.vertices.size(); ++i)
        points.push_back(nx(hull.vertices[i]));
    for (int f = 0; f < hull.faces.size(); ++f) {
        // Each face entry is the index of one of its edges; following getNextEdgeOfFace from there
        // walks round the polygon.
        const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = start;
        std::vector<NxU32> poly;
        do {
            // The cap of 1024 corners ends the walk even if the ring never returns to its start.
            // It also keeps a polygon to 1022 triangles, below the 1024 per polygon that
            // createConvexMesh allows.
            poly.push_back(NxU32(e->getSourceVertex()));
            e = e->getNextEdgeOfFace();
        } while (e != start && poly.size() < 1024);
        // A convex polygon can be fanned from its first corner: corners 0, 1, 2, 3 become (0, 1,
        // 2) and (0, 2, 3), with the winding kept.
        for (size_t k = 1; k + 1 < poly.size(); ++k)
            tris.insert(tris.end(), {poly[0], poly[k], poly[k + 1]});
    }
    return !tris.empty();
}

// Derives all that the stream does not carry: face planes, mass data and the collision hull. The
// mesh needs at least one point and indices within range, which createConvexMesh checks first.
void finishConvex(ConvexMeshState* m) {
    m->planes.clear();
    for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
        const NxVec3& a = m->points[m->triangles[t]];
        NxVec3 n = (m->points[m->triangles[t + 1]] - a).cross(m->points[m->triangles[t + 2]] - a);
        // A triangle without area has no direction and so gives no plane.
        if (n.normalize() <= 0) continue;
        // The plane is stored as n and d with n.dot(x) = d on the surface. With outward winding, a
        // larger dot product means x is outside.
        m->planes.push_back({n, n.dot(a)});
    }
    computeHullMass(m);
    // Collision hull: shrunk by the margin so that Bullet's rounded hull matches the true one.
    btConvexHullComputer inner;
    // The last argument caps the shrink at a quarter of the distance from the hull's centre to its
    // nearest face, so thin hulls do not collapse. A slab 0.02 thick has its faces 0.01 from the
    // centre and shrinks by 0.0025 instead of 0.01.
    btScalar shrink =
        inner.compute(&m->points[0].x, sizeof(NxVec3), int(m->points.size()), kHullMargin, 0.25f);
    m->inner.clear();
    if (shrink > 0 && inner.vertices.size() >= 4) {
        for (int i = 0; i < inner.vertices.size(); ++i)
            m->inner.push_back(nx(inner.vertices[i]));
        // Store the shrink actually applied, which may be less than kHullMargin; otherwise hull
        // plus margin would miss the true surface.
        m->margin = NxReal(shrink);
    } else {
        // When shrinking fails, the full hull is used with a tiny margin, so the rounded surface
        // stands out by only 0.001.
        m->inner = m->points;
        m->margin = 0.001f;
    }
}

// Compares pointers only and never reads through h. The release methods use it to ignore handles
// that this SDK does not list.
template <class H> bool contains(const std::vector<H*>& v, const H* h) {
    return std::find(v.begin(), v.end(), h) != v.end();
}

} // namespace

SdkState* currentSdk() {
    return gSdk;
}

void reportError(NxErrorCode code, const char* message) {
    // The file and line passed on are those of this call, so the message itself has to name the
    // function that failed. Without an SDK or an output stream the error is dropped.
    if (gSdk && gSdk->output) gSdk->output->reportError(code, message, __FILE__, __LINE__);
}

namespace {

// Frees a mesh at once without looking at its reference count, so callers must have checked it or
// be tearing down the SDK. The member pointer selects the SDK list, which lets one body serve both
// mesh kinds.
template <class State, class Handle> void releaseMeshNow(State* m, std::vector<Handle*> SdkState::*list) {
    Handle* h = m->handle;
    if (SdkState* sdk = m->sdk) {
        auto& v = sdk->*list;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
    }
    // The handle outlives its state. Clearing the pointer first lets methods that test s_ answer
    // with zero or null instead of touching freed memory, and only then does the handle go back to
    // the recycler.
    Access::state(*h) = nullptr;
    delete m;
    recycler<Handle>().release(h);
}

template <class Handle> void referenceAdd(Handle* m) {
    if (auto* s = Access::state(m)) ++s->references;
}

// Second half of a delayed release. If releaseTriangleMesh is called while two shapes use the
// mesh, it only sets releaseRequested; the drops then go 2, 1, 0 and the last one frees the state.
// Without a request, a count of zero leaves the mesh alive for later use.
template <class Handle, class Release> void referenceDrop(Handle* m, Release release) {
    auto* s = Access::state(m);
    if (!s) return;
    // Stops at zero, so a surplus drop cannot wrap the count.
    if (s->references > 0) --s->references;
    if (s->references == 0 && s->releaseRequested) release(s);
}

} // namespace

void releaseTriangleMeshNow(TriangleMeshState* m) {
    releaseMeshNow(m, &SdkState::triangleMeshes);
}
void releaseConvexMeshNow(ConvexMeshState* m) {
    releaseMeshNow(m, &SdkState::convexMeshes);
}
void meshReferenceAdd(NxTriangleMesh* m) {
    referenceAdd(m);
}
void meshReferenceAdd(NxConvexMesh* m) {
    referenceAdd(m);
}
void meshReferenceDrop(NxTriangleMesh* m) {
    referenceDrop(m, releaseTriangleMeshNow);
}
void meshReferenceDrop(NxConvexMesh* m) {
    referenceDrop(m, releaseConvexMeshNow);
}

} // namespace nxdetail

using namespace nxdetail;

// ---------------------------------------------------------------------------------------------
// Descriptor checks
// ---------------------------------------------------------------------------------------------

bool NxMaterialDesc::isValid() const {
    // A range test on the enum, which depends on NX_CM_AVERAGE and NX_CM_MAX being its lowest and
    // highest values.
    auto mode = [](NxCombineMode m) { return m >= NX_CM_AVERAGE && m <= NX_CM_MAX; };
    return std::isfinite(dynamicFriction) && dynamicFriction >= 0 && std::isfinite(staticFriction) &&
           staticFriction >= 0 && std::isfinite(restitution) && restitution >= 0 && restitution <= 1 &&
           mode(frictionCombineMode) && mode(restitutionCombineMode);
}

// Checks sizes, strides and pointers but not the index values; NxCookTriangleMesh and
// createCCDSkeleton test each index as they read it.
bool NxSimpleTriangleMesh::isValid() const {
    bool sixteen = (flags & NX_MF_16_BIT_INDICES) != 0;
    if (numVertices == 0 || numTriangles == 0 || !points || !triangles) return false;
    // A point needs 3 * 4 = 12 bytes, a triangle 3 * 2 = 6 or 3 * 4 = 12. A smaller stride would
    // make neighbours overlap.
    if (pointStrideBytes < 12 || triangleStrideBytes < (sixteen ? 6u : 12u)) return false;
    if (sixteen && numVertices > 0xffff) return false;
    return numVertices < kMaxCookedCount && numTriangles < kMaxCookedCount;
}

bool NxConvexMeshDesc::isValid() const {
    // Passing here does not promise a hull: three points or a flat cloud get through, and
    // buildHull turns them down while cooking.
    if (numVertices < 3 || !points || pointStrideBytes < 12 || numVertices >= kMaxCookedCount) return false;
    // Triangles are demanded only when the caller says the points already form a hull.
    if (!(flags & NX_CF_COMPUTE_CONVEX)) {
        bool sixteen = (flags & NX_CF_16_BIT_INDICES) != 0;
        if (numTriangles == 0 || !triangles || triangleStrideBytes < (sixteen ? 6u : 12u)) return false;
    }
    return true;
}

bool NxShapeDesc::isValid() const {
    if (group >= NX_NUM_COLLISION_GROUPS) return false;
    if (!localPose.t.isFinite()) return false;
    for (int r = 0; r < 3; ++r)
        if (!localPose.M.getRow(r).isFinite()) return false;
    // -1 is the one negative value accepted. Written as a negated test so that NaN, which fails
    // both comparisons, is refused as well.
    if (!(skinWidth == -1 || skinWidth >= 0)) return false;
    // Only finiteness is required, so negative values pass.
    return std::isfinite(density) && std::isfinite(mass);
}

bool NxPlaneShapeDesc::isValid() const {
    // The normal may have any length except zero.
    return NxShapeDesc::isValid() && normal.isFinite() && normal.magnitudeSquared() > 0 && std::isfinite(d);
}

bool NxSphereShapeDesc::isValid() const {
    return NxShapeDesc::isValid() && std::isfinite(radius) && radius > 0;
}

bool NxBoxShapeDesc::isValid() const {
    return NxShapeDesc::isValid() && dimensions.isFinite() && dimensions.x > 0 && dimensions.y > 0 &&
           dimensions.z > 0;
}

// A height of zero is allowed and leaves a plain sphere.
bool NxCapsuleShapeDesc::isValid() const {
    return NxShapeDesc::isValid() && std::isfinite(radius) && radius > 0 && std::isfinite(height) &&
           height >= 0;
}

bool NxConvexShapeDesc::isValid() const {
    return NxShapeDesc::isValid() && meshData && !meshData->isReleased();
}

bool NxTriangleMeshShapeDesc::isValid() const {
    return NxShapeDesc::isValid() && meshData && !meshData->isReleased();
}

bool NxBodyDesc::isValid() const {
    // Zero mass is allowed at this point; NxActorDesc::isValid refuses it only for a body that has
    // no shapes.
    if (!std::isfinite(mass) || mass < 0) return false;
    if (!massSpaceInertia.isFinite() || massSpaceInertia.x < 0 || massSpaceInertia.y < 0 ||
        massSpaceInertia.z < 0)
        return false;
    if (!linearVelocity.isFinite() || !angularVelocity.isFinite() || !massLocalPose.t.isFinite())
        return false;
    // The negated comparisons also reject NaN, which x < 0 would let through.
    if (!(wakeUpCounter >= 0) || !(linearDamping >= 0) || !(angularDamping >= 0)) return false;
    return solverIterationCount >= 1;
}

// Checks the actor together with its body and every shape, since some shape types are allowed only
// with certain bodies.
bool NxActorDesc::isValid() const {
    if (!std::isfinite(density) || density < 0) return false;
    if (!globalPose.t.isFinite()) return false;
    if (body && !body->isValid()) return false;
    if (!body && shapes.isEmpty()) return false;
    // True for a body moved by forces, false for a kinematic or a static actor.
    bool freeBody = body && !(body->flags & NX_BF_KINEMATIC);
    for (const NxShapeDesc* s : shapes) {
        if (!s || !s->isValid()) return false;
        // Planes only ever stand still; triangle meshes move only as kinematic actors.
        if (s->type == NX_SHAPE_PLANE && body) return false;
        if (s->type == NX_SHAPE_MESH && freeBody) return false;
    }
    // With no shapes there is nothing to derive mass from, so the body must bring both mass and
    // inertia. A body of mass 0 passes with a sphere attached and fails alone.
    if (body && shapes.isEmpty() && (body->mass <= 0 || body->massSpaceInertia.isZero())) return false;
    return true;
}

bool NxSceneDesc::isValid() const {
    return gravity.isFinite() && std::isfinite(maxTimestep) && maxTimestep > 0 && maxIter >= 1 &&
           timeStepMethod >= NX_TIMESTEP_FIXED && timeStepMethod <= NX_TIMESTEP_INHERIT;
}

// ---------------------------------------------------------------------------------------------
// SDK
// ---------------------------------------------------------------------------------------------

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator,
                                 NxUserOutputStream* outputStream, const NxPhysicsSDKDesc& desc,
                                 NxSDKCreateError* errorCode) {
    // Only the upper 16 bits have to agree: 0x00050001 and 0x00050009 would count as the same
    // version.
    if ((sdkVersion >> 16) != (NX_PHYSICS_SDK_VERSION >> 16)) {
        if (errorCode) *errorCode = NXCE_WRONG_VERSION;
        return nullptr;
    }
    if (!desc.isValid()) {
        if (errorCode) *errorCode = NXCE_DESCRIPTOR_INVALID;
        return nullptr;
    }
    if (errorCode) *errorCode = NXCE_NO_ERROR;
    // A repeated call returns the existing SDK and ignores its allocator, output stream and
    // descriptor. Each successful call needs its own release.
    if (gSdk) {
        ++gSdk->references;
        return gSdk->handle;
    }
    gSdk = new SdkState();
    gSdk->references = 1;
    gSdk->allocator = allocator;
    gSdk->output = outputStream;
    gSdk->desc = desc;
    setDefaultParameters(gSdk->params);
    // A body may sleep once it has stayed below its thresholds for PhysX's wake interval.
    gDeactivationTime = NX_SLEEP_INTERVAL;
    // Handle and state are separate objects joined here; the methods of the handle reach the state
    // through s_.
    gSdk->handle = recycler<NxPhysicsSDK>().acquire();
    Access::state(*gSdk->handle) = gSdk;
    return gSdk->handle;
}

NxPhysicsSDK* NxCreatePhysicsSDKWithID(NxU32 sdkVersion, const char*, const char*, const char*, const char*,
                                       NxUserAllocator* allocator, NxUserOutputStream* outputStream,
                                       const NxPhysicsSDKDesc& desc, NxSDKCreateError* errorCode) {
    // The four strings are ignored.
    return NxCreatePhysicsSDK(sdkVersion, allocator, outputStream, desc, errorCode);
}

NxPhysicsSDK* NxGetPhysicsSDK() {
    return gSdk ? gSdk->handle : nullptr;
}

// Only the call that drops the last reference tears things down. Scenes go before meshes because
// their shapes refer to them, and the SdkState goes after both because releaseMeshNow still edits
// its lists.
void NxPhysicsSDK::release() {
    if (!s_) return;
    if (--s_->references > 0) return;
    SdkState* sdk = s_;
    // The loop ends only because releaseScene is relied on to take the scene out of this list.
    while (!sdk->scenes.empty())
        releaseScene(*sdk->scenes.back());
    // Frees meshes whatever their count. releaseMeshNow erases the handle from the list, which
    // moves the loop on.
    while (!sdk->triangleMeshes.empty())
        releaseTriangleMeshNow(Access::state(*sdk->triangleMeshes.back()));
    while (!sdk->convexMeshes.empty())
        releaseConvexMeshNow(Access::state(*sdk->convexMeshes.back()));
    while (!sdk->skeletons.empty()) {
        NxCCDSkeleton* h = sdk->skeletons.back();
        sdk->skeletons.pop_back();
        delete Access::state(*h);
        Access::state(*h) = nullptr;
        recycler<NxCCDSkeleton>().release(h);
    }
    extReleaseSdkMeshes();
    // Cleared before the handle is recycled, so a further release through it returns at the first
    // test.
    s_ = nullptr;
    if (gSdk == sdk) gSdk = nullptr;
    delete sdk;
    recycler<NxPhysicsSDK>().release(this);
}

NxUserAllocator* NxPhysicsSDK::getAllocator() const {
    return s_ ? s_->allocator : nullptr;
}

// Stores the value and pushes it into live scenes for the parameters that Bullet objects hold a
// copy of. A refused value changes nothing.
bool NxPhysicsSDK::setParameter(NxParameter param, NxReal value) {
    if (!s_ || param < 0 || param >= NX_PARAMS_NUM_VALUES || !std::isfinite(value)) return false;
    switch (param) {
    case NX_SKIN_WIDTH:
    case NX_DEFAULT_SLEEP_LIN_VEL_SQUARED:
    case NX_DEFAULT_SLEEP_ANG_VEL_SQUARED:
    case NX_MAX_ANGULAR_VELOCITY:
    case NX_CCD_EPSILON:
        // These are sizes and speeds, so a negative makes no sense. Others may be negative, as the
        // default bounce threshold is.
        if (value < 0) return false;
        break;
    default:
        break;
    }
    // Stored before the loop because the apply calls below are not passed the value.
    s_->params[param] = value;
    for (NxScene* scene : s_->scenes) {
        SceneState* sc = Access::state(*scene);
        if (param == NX_BOUNCE_THRESHOLD)
            sc->world->getSolverInfo().m_restitutionVelocityThreshold = std::fabs(value);
        for (NxActor* a : sc->actors) {
            ActorState* as = Access::state(*a);
            if (param == NX_DEFAULT_SLEEP_LIN_VEL_SQUARED || param == NX_DEFAULT_SLEEP_ANG_VEL_SQUARED)
                as->applySleepThresholds();
            if (param == NX_CONTINUOUS_CD) as->applyCcd();
        }
    }
    return true;
}

// A bad parameter also gives 0, which cannot be told from a stored 0.
NxReal NxPhysicsSDK::getParameter(NxParameter param) const {
    if (!s_ || param < 0 || param >= NX_PARAMS_NUM_VALUES) return 0;
    return s_->params[param];
}

NxU32 NxPhysicsSDK::getNbScenes() const {
    return s_ ? NxU32(s_->scenes.size()) : 0;
}

NxScene* NxPhysicsSDK::getScene(NxU32 i) {
    return s_ && i < s_->scenes.size() ? s_->scenes[i] : nullptr;
}

NxU32 NxPhysicsSDK::getNbTriangleMeshes() const {
    return s_ ? NxU32(s_->triangleMeshes.size()) : 0;
}
NxU32 NxPhysicsSDK::getNbConvexMeshes() const {
    return s_ ? NxU32(s_->convexMeshes.size()) : 0;
}
NxU32 NxPhysicsSDK::getNbCCDSkeletons() const {
    return s_ ? NxU32(s_->skeletons.size()) : 0;
}

// Reads the fields in the order NxCookTriangleMesh writes them: magic, version, vertex count,
// triangle count, flags, points, indices. Until the handle is registered the unique_ptr owns the
// state, so each early return frees it.
NxTriangleMesh* NxPhysicsSDK::createTriangleMesh(const NxStream& stream) {
    if (!s_) return nullptr;
    if (stream.readDword() != kTriangleMeshMagic || stream.readDword() != kCookVersion) {
        reportError(NXE_INVALID_PARAMETER, "createTriangleMesh: the stream holds no cooked triangle mesh");
        return nullptr;
    }
    // Separate declarators are evaluated from left to right, which the order of the stream needs;
    // as arguments of one call the reads could happen in any order.
    NxU32 nv = stream.readDword(), nt = stream.readDword(), flags = stream.readDword();
    // The counts are held against the bytes left before anything is allocated, so a short stream
    // cannot ask for huge buffers. 100 vertices and 50 triangles need 1200 + 600 = 1800 bytes. The
    // sum is done in 64 bits.
    if (stream.failed() || nv == 0 || nt == 0 || nv >= kMaxCookedCount || nt >= kMaxCookedCount ||
        NxU64(nv) * 12 + NxU64(nt) * 12 > stream.remaining())
        return nullptr;
    auto m = std::make_unique<TriangleMeshState>();
    m->points.resize(nv);
    m->triangles.resize(size_t(nt) * 3);
    stream.readBuffer(m->points.data(), nv * 12);
    stream.readBuffer(m->triangles.data(), nt * 12);
    if (stream.failed()) return nullptr;
    // computeVertexNormals and Bullet index the points without checks, so this has to come before
    // both.
    for (NxU32 i : m->triangles)
        if (i >= nv) return nullptr;
    for (const NxVec3& p : m->points)
        if (!p.isFinite()) return nullptr;
    m->flags = flags;
    computeVertexNormals(m.get());
    // Bullet keeps pointers into these vectors and does not copy them, so points and triangles
    // must not be resized while the shape exists. The 12s are the byte strides of a triangle and a
    // point.
    m->array = std::make_unique<btTriangleIndexVertexArray>(
        int(nt), reinterpret_cast<int*>(m->triangles.data()), 12, int(nv), &m->points[0].x, 12);
    // The flags turn on quantized bounds and build the tree right away. The shape refers to the
    // array, which must live at least as long.
    m->bvh = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true, true);
    m->sdk = s_;
    m->handle = recycler<NxTriangleMesh>().acquire();
    Access::state(*m->handle) = m.get();
    s_->triangleMeshes.push_back(m->handle);
    // From here the state belongs to its handle, and releaseMeshNow deletes it.
    return m.release()->handle;
}

void NxPhysicsSDK::releaseTriangleMesh(NxTriangleMesh& mesh) {
    TriangleMeshState* m = Access::state(mesh);
    // A handle from elsewhere or one already freed is ignored.
    if (!s_ || !m || !contains(s_->triangleMeshes, &mesh)) return;
    if (m->references > 0) {
        m->releaseRequested = true; // freed with its last shape
        return;
    }
    releaseTriangleMeshNow(m);
}

// Works like createTriangleMesh, but the convex header has no flags field.
NxConvexMesh* NxPhysicsSDK::createConvexMesh(const NxStream& stream) {
    if (!s_) return nullptr;
    if (stream.readDword() != kConvexMeshMagic || stream.readDword() != kCookVersion) {
        reportError(NXE_INVALID_PARAMETER, "createConvexMesh: the stream holds no cooked convex mesh");
        return nullptr;
    }
    NxU32 nv = stream.readDword(), nt = stream.readDword();
    // Four points and four triangles make a tetrahedron, the smallest solid. A hull of 256
    // polygons has at most 2 * 256 - 4 = 508 corners, so the limit of 1024 points leaves room for
    // whatever buildHull accepts.
    if (stream.failed() || nv < 4 || nt < 4 || nv > 4 * kMaxHullPolygons || nt > 1024 * kMaxHullPolygons ||
        NxU64(nv) * 12 + NxU64(nt) * 12 > stream.remaining())
        return nullptr;
    auto m = std::make_unique<ConvexMeshState>();
    m->points.resize(nv);
    m->triangles.resize(size_t(nt) * 3);
    stream.readBuffer(m->points.data(), nv * 12);
    stream.readBuffer(m->triangles.data(), nt * 12);
    if (stream.failed()) return nullptr;
    for (NxU32 i : m->triangles)
        if (i >= nv) return nullptr;
    finishConvex(m.get());
    // Refuses flat hulls and hulls wound inward, for which computeHullMass gave no centre or
    // inertia.
    if (m->volume <= 0) return nullptr;
    m->sdk = s_;
    m->handle = recycler<NxConvexMesh>().acquire();
    Access::state(*m->handle) = m.get();
    s_->convexMeshes.push_back(m->handle);
    return m.release()->handle;
}

void NxPhysicsSDK::releaseConvexMesh(NxConvexMesh& mesh) {
    ConvexMeshState* m = Access::state(mesh);
    if (!s_ || !m || !contains(s_->convexMeshes, &mesh)) return;
    if (m->references > 0) {
        m->releaseRequested = true;
        return;
    }
    releaseConvexMeshNow(m);
}

// Copies points and indices, widening 16-bit ones, so the caller may free its arrays afterwards.
// An index out of range drops the half-built state.
NxCCDSkeleton* NxPhysicsSDK::createCCDSkeleton(const NxSimpleTriangleMesh& mesh) {
    if (!s_ || !mesh.isValid()) return nullptr;
    auto k = std::make_unique<SkeletonState>();
    bool sixteen = (mesh.flags & NX_MF_16_BIT_INDICES) != 0;
    for (NxU32 i = 0; i < mesh.numVertices; ++i)
        k->points.push_back(readPoint(mesh.points, mesh.pointStrideBytes, i));
    for (NxU32 t = 0; t < mesh.numTriangles; ++t)
        for (int c = 0; c < 3; ++c) {
            NxU32 i = readIndex(mesh.triangles, mesh.triangleStrideBytes, t, c, sixteen);
            if (i >= mesh.numVertices) return nullptr;
            k->triangles.push_back(i);
        }
    k->sdk = s_;
    k->handle = recycler<NxCCDSkeleton>().acquire();
    Access::state(*k->handle) = k.get();
    s_->skeletons.push_back(k->handle);
    return k.release()->handle;
}

// Unlike a mesh, a skeleton is freed at once even while shapes use it, so they have to be detached
// first.
void NxPhysicsSDK::releaseCCDSkeleton(NxCCDSkeleton& skeleton) {
    SkeletonState* k = Access::state(skeleton);
    if (!s_ || !k || !contains(s_->skeletons, &skeleton)) return;
    s_->skeletons.erase(std::remove(s_->skeletons.begin(), s_->skeletons.end(), &skeleton),
                        s_->skeletons.end());
    // Shapes still holding it let go (PhysX leaves that to the application).
    for (NxScene* scene : s_->scenes)
        for (NxActor* a : Access::state(*scene)->actors)
            for (NxShape* sh : Access::state(*a)->shapes)
                if (Access::state(*sh)->skeleton == &skeleton) sh->setCCDSkeleton(nullptr);
    // Deleted only after the loop above, because setCCDSkeleton(nullptr) may still need the old
    // skeleton's state.
    delete k;
    Access::state(skeleton) = nullptr;
    recycler<NxCCDSkeleton>().release(&skeleton);
}

NxU32 NxCCDSkeleton::getReferenceCount() const {
    return s_ ? s_->references : 0;
}
NxU32 NxCCDSkeleton::getDataSize() const {
    return s_ ? NxU32(8 + s_->points.size() * 12 + s_->triangles.size() * 4) : 0;
}
// Writes vertex count, triangle count, points, then 32-bit indices, without a magic or version.
// Four points and four triangles take 8 + 48 + 48 = 104 bytes. A buffer smaller than getDataSize
// gets nothing written and the result is 0.
NxU32 NxCCDSkeleton::save(void* dest, NxU32 size) const {
    NxU32 need = getDataSize();
    if (!s_ || !dest || size < need) return 0;
    NxU8* p = static_cast<NxU8*>(dest);
    NxU32 nv = NxU32(s_->points.size()), nt = NxU32(s_->triangles.size() / 3);
    std::memcpy(p, &nv, 4), std::memcpy(p + 4, &nt, 4);
    std::memcpy(p + 8, s_->points.data(), nv * 12);
    std::memcpy(p + 8 + nv * 12, s_->triangles.data(), nt * 12);
    return need;
}

// ---------------------------------------------------------------------------------------------
// Meshes
// ---------------------------------------------------------------------------------------------

bool NxTriangleMesh::saveToDesc(NxTriangleMeshDesc& desc) const {
    // The descriptor points into the mesh's own memory: nothing is copied, and the pointers die
    // with the mesh.
    if (!s_) return false;
    desc.setToDefault();
    desc.numVertices = NxU32(s_->points.size());
    desc.numTriangles = NxU32(s_->triangles.size() / 3);
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = s_->points.data();
    desc.triangles = s_->triangles.data();
    // Indices are held as 32-bit values, and any flip was already applied while cooking, so
    // neither flag belongs here.
    desc.flags = 0;
    return true;
}

NxU32 NxTriangleMesh::getReferenceCount() const {
    return s_ ? s_->references : 0;
}

// There is a single submesh, number 0. Normals are counted by points because computeVertexNormals
// makes one for each.
NxU32 NxTriangleMesh::getCount(NxU32 submesh, NxInternalArray array) const {
    if (!s_ || submesh != 0) return 0;
    if (array == NX_ARRAY_VERTICES || array == NX_ARRAY_NORMALS) return NxU32(s_->points.size());
    if (array == NX_ARRAY_TRIANGLES) return NxU32(s_->triangles.size() / 3);
    return 0;
}

NxInternalFormat NxTriangleMesh::getFormat(NxU32 submesh, NxInternalArray array) const {
    if (!s_ || submesh != 0) return NX_FORMAT_NODATA;
    if (array == NX_ARRAY_VERTICES || array == NX_ARRAY_NORMALS) return NX_FORMAT_FLOAT;
    if (array == NX_ARRAY_TRIANGLES) return NX_FORMAT_INT;
    return NX_FORMAT_NODATA;
}

const void* NxTriangleMesh::getBase(NxU32 submesh, NxInternalArray array) const {
    if (!s_ || submesh != 0) return nullptr;
    if (array == NX_ARRAY_VERTICES) return s_->points.data();
    if (array == NX_ARRAY_NORMALS) return s_->normals.data();
    if (array == NX_ARRAY_TRIANGLES) return s_->triangles.data();
    return nullptr;
}

NxU32 NxTriangleMesh::getStride(NxU32 submesh, NxInternalArray array) const {
    // Three floats and three 32-bit indices both take 12 bytes, so one stride serves every array
    // that getFormat knows.
    return getFormat(submesh, array) == NX_FORMAT_NODATA ? 0 : 12;
}

NxVec3 NxTriangleMesh::getVertexNormal(NxU32 i) const {
    return s_ && i < s_->normals.size() ? s_->normals[i] : NxVec3();
}

bool NxConvexMesh::saveToDesc(NxConvexMeshDesc& desc) const {
    if (!s_) return false;
    desc.setToDefault();
    desc.numVertices = NxU32(s_->points.size());
    desc.numTriangles = NxU32(s_->triangles.size() / 3);
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = s_->points.data();
    desc.triangles = s_->triangles.data();
    return true;
}

NxU32 NxConvexMesh::getReferenceCount() const {
    return s_ ? s_->references : 0;
}

NxU32 NxConvexMesh::getCount(NxU32 submesh, NxInternalArray array) const {
    if (!s_ || submesh != 0) return 0;
    if (array == NX_ARRAY_VERTICES || array == NX_ARRAY_HULL_VERTICES) return NxU32(s_->points.size());
    if (array == NX_ARRAY_TRIANGLES) return NxU32(s_->triangles.size() / 3);
    if (array == NX_ARRAY_HULL_POLYGONS) return NxU32(s_->planes.size());
    return 0;
}

// Hull polygons have a count but no readable array, so they report no data here, a null base and a
// stride of 0.
NxInternalFormat NxConvexMesh::getFormat(NxU32 submesh, NxInternalArray array) const {
    if (!s_ || submesh != 0) return NX_FORMAT_NODATA;
    if (array == NX_ARRAY_VERTICES || array == NX_ARRAY_HULL_VERTICES) return NX_FORMAT_FLOAT;
    if (array == NX_ARRAY_TRIANGLES) return NX_FORMAT_INT;
    return NX_FORMAT_NODATA;
}

const void* NxConvexMesh::getBase(NxU32 submesh, NxInternalArray array) const {
    if (!s_ || submesh != 0) return nullptr;
    if (array == NX_ARRAY_VERTICES || array == NX_ARRAY_HULL_VERTICES) return s_->points.data();
    if (array == NX_ARRAY_TRIANGLES) return s_->triangles.data();
    return nullptr;
}

NxU32 NxConvexMesh::getStride(NxU32 submesh, NxInternalArray array) const {
    return getFormat(submesh, array) == NX_FORMAT_NODATA ? 0 : 12;
}

// At density 1 the mass equals the volume, which is returned; for another density scale both it
// and the inertia. A released mesh returns 0 and leaves the outputs untouched.
NxReal NxConvexMesh::getMassInformation(NxMat33& localInertia, NxVec3& localCenterOfMass) const {
    if (!s_) return 0;
    localInertia = s_->inertia;
    localCenterOfMass = s_->centre;
    return s_->volume;
}

// ---------------------------------------------------------------------------------------------
// Cooking
// ---------------------------------------------------------------------------------------------

bool NxInitCooking(NxUserAllocator*, NxUserOutputStream*) {
    // Cooking keeps no state of its own, so there is nothing to set up or close.
    return true;
}
void NxCloseCooking() {}

// Turns a caller's mesh into the stream createTriangleMesh reads. Everything is read and checked
// before the first store, so a refused mesh leaves the stream untouched.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream) {
    if (!desc.isValid() || desc.heightFieldVerticalAxis != NX_NOT_HEIGHTFIELD) return false;
    bool sixteen = (desc.flags & NX_MF_16_BIT_INDICES) != 0;
    bool flip = (desc.flags & NX_MF_FLIPNORMALS) != 0;
    std::vector<NxVec3> points(desc.numVertices);
    for (NxU32 i = 0; i < desc.numVertices; ++i) {
        points[i] = readPoint(desc.points, desc.pointStrideBytes, i);
        if (!points[i].isFinite()) return false;
    }
    std::vector<NxU32> tris(size_t(desc.numTriangles) * 3);
    for (NxU32 t = 0; t < desc.numTriangles; ++t)
        for (int c = 0; c < 3; ++c) {
            // Reading corners 2, 1, 0 turns (a, b, c) into (c, b, a), which reverses the winding
            // and with it the normals.
            NxU32 i = readIndex(desc.triangles, desc.triangleStrideBytes, t, flip ? 2 - c : c, sixteen);
            if (i >= desc.numVertices) return false;
            tris[size_t(t) * 3 + c] = i;
        }
    stream.storeDword(kTriangleMeshMagic).storeDword(kCookVersion);
    // The last field is the flags, stored as 0 because index width and flip are already worked
    // into the data.
    stream.storeDword(desc.numVertices).storeDword(desc.numTriangles).storeDword(0);
    stream.storeBuffer(points.data(), desc.numVertices * 12);
    stream.storeBuffer(tris.data(), desc.numTriangles * 12);
    return true;
}

// Uses only the points of the descriptor; its triangles are never read. Points inside the hull
// drop out, so the stored counts come from the result: a cube's corners plus its middle go in as 9
// points and come out as 8.
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream) {
    if (!desc.isValid()) return false;
    std::vector<NxVec3> in(desc.numVertices);
    for (NxU32 i = 0; i < desc.numVertices; ++i) {
        in[i] = readPoint(desc.points, desc.pointStrideBytes, i);
        if (!in[i].isFinite()) return false;
    }
    // Without NX_CF_COMPUTE_CONVEX the points already form a hull; its hull is itself.
    std::vector<NxVec3> points;
    std::vector<NxU32> tris;
    if (!buildHull(in, points, tris)) return false;
    stream.storeDword(kConvexMeshMagic).storeDword(kCookVersion);
    stream.storeDword(NxU32(points.size())).storeDword(NxU32(tris.size() / 3));
    stream.storeBuffer(points.data(), NxU32(points.size() * 12));
    // Three 4-byte indices per triangle match the 12 bytes per triangle that createConvexMesh
    // reads: 12 triangles are 36 indices, or 144 bytes.
    stream.storeBuffer(tris.data(), NxU32(tris.size() * 4));
    return true;
}
