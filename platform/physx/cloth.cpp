// Cloth and soft bodies on btSoftBody: one node per mesh vertex, links along the mesh edges,
// the scene's group filter applied to them, the current mesh written back after each sub-step.
#include "physx/ext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <array>
#include <map>

namespace nxdetail {

// The references count is raised by createCloth and dropped by releaseDeformableNow, and
// releaseClothMesh refuses while it is above zero. The points stay in mesh space, since each cloth
// takes its own posed copy in fillBody.
struct ClothMeshState {
    NxClothMesh* handle = nullptr;
    std::vector<NxVec3> points;
    std::vector<NxU32> triangles;
    NxU32 references = 0;
};
struct SoftBodyMeshState {
    NxSoftBodyMesh* handle = nullptr;
    std::vector<NxVec3> points;
    std::vector<NxU32> tetrahedra;
    NxU32 references = 0;
};

// A node may have several pins at once, one for each reason it is held, and it moves again only
// when the last is gone. With {5, A} and {5, null}, detaching from shape A still leaves node 5
// held.
struct Pin {
    int node;
    const NxShape* shape; // null: a world position
};

// The state behind both a cloth and a soft body; the soft flag tells which mesh pointer, recycler
// and scene list apply. It is allocated in createCloth or createSoftBody and deleted in
// releaseDeformableNow. The parameters are kept as the caller gave them, and applyFlags clamps
// them on the way into Bullet, so getters return the unclamped values.
struct ClothState {
    SceneState* scene = nullptr;
    NxDeformable* handle = nullptr;
    bool soft = false;
    NxClothMesh* clothMesh = nullptr;
    NxSoftBodyMesh* softMesh = nullptr;
    // The world holds this body by raw pointer, so it has to leave the world before this state is
    // deleted.
    std::unique_ptr<btSoftBody> body;
    std::vector<btScalar> masses; // per node, before pins
    std::vector<Pin> pins;
    std::vector<NxU32> indices; // triangles (cloth) or tetrahedra (soft bodies)
    // Raw pointers into buffers the caller owns. writeMesh stores through them after every
    // sub-step, so they must stay alive until setMeshData replaces them or the object is released.
    NxMeshData meshData;
    NxU32 flags = 0;
    NxGroupsMask mask;
    NxVec3 externalAcceleration, windAcceleration;
    NxReal thickness = 0.01f, bending = 1, pressure = 1, friction = 0.5f, volumeStiffness = 1;
    NxReal particleRadius = 0.1f;
    NxReal tearFactor = 1.5f, selfThickness = 0.01f, toFluid = 1, fromFluid = 1, adhere = 1;
    NxReal collisionResponse = 0.2f, attachmentResponse = 0.2f;
    // The share of the particles' motion relative to the body's centre of mass lost per 1/60 s.
    // Bullet's own damping slows the whole body (a falling sheet too), so it stays off.
    NxReal damping = 0.5f;

    void applyFlags();
    void dampRelativeMotion();
    void writeMesh();
};

namespace {

constexpr NxU32 kClothMagic = 0x48544C43;    // "CLTH"
constexpr NxU32 kSoftBodyMagic = 0x54455453; // "STET"

// Copies three packed floats with memcpy, so neither the base nor the stride has to be aligned.
// The offset is computed in size_t so that a large stride times index does not wrap at 32 bits.
NxVec3 readPoint(const void* base, NxU32 stride, NxU32 i) {
    NxVec3 v;
    std::memcpy(&v.x, static_cast<const char*>(base) + size_t(stride) * i, 12);
    return v;
}
// Index k of element i. With 16-bit indices and a stride of 6, element 2 and k = 1 are read at
// byte 2 * 6 + 2 * 1 = 14. The stride may be wider than the indices, and the extra bytes are
// skipped.
NxU32 readIndex(const void* base, NxU32 stride, NxU32 i, NxU32 k, bool sixteen) {
    const char* p = static_cast<const char*>(base) + size_t(stride) * i;
    if (sixteen) {
        NxU16 v;
        std::memcpy(&v, p + 2 * k, 2);
        return v;
    }
    NxU32 v;
    std::memcpy(&v, p + 4 * k, 4);
    return v;
}

// Live meshes; the SDK (one per process) releases what is left of them.
std::vector<NxClothMesh*>& clothMeshes() {
    static std::vector<NxClothMesh*> v;
    return v;
}
std::vector<NxSoftBodyMesh*>& softBodyMeshes() {
    static std::vector<NxSoftBodyMesh*> v;
    return v;
}

// Takes the handle off the live list, deletes its state, and clears the state pointer before the
// handle goes to the recycler, so a handle still held by a caller reads as released. References
// are not checked here; releaseClothMesh does that.
void freeClothMesh(NxClothMesh* h) {
    auto& v = clothMeshes();
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
    delete Access::state(h);
    Access::state(*h) = nullptr;
    recycler<NxClothMesh>().release(h);
}
void freeSoftBodyMesh(NxSoftBodyMesh* h) {
    auto& v = softBodyMeshes();
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
    delete Access::state(h);
    Access::state(*h) = nullptr;
    recycler<NxSoftBodyMesh>().release(h);
}

// The cloth state behind a collision object, or null. The user index and the soft body type must
// both match what fillBody set up, because only then does the user pointer hold a ClothState and
// the cast hold.
ClothState* stateOf(const btCollisionObject* o) {
    if (!o || o->getUserIndex() != kForeignObject || o->getInternalType() != btCollisionObject::CO_SOFT_BODY)
        return nullptr;
    return static_cast<ClothState*>(o->getUserPointer());
}

// Tests a world-space point by bringing it into the shape's own frame. The boundary counts as
// inside.
bool pointInShape(const ShapeState* s, const NxVec3& p) {
    NxMat34 pose = s->globalPose();
    NxVec3 l = inverseRT(pose) * p;
    switch (s->type) {
    case NX_SHAPE_BOX:
        return std::fabs(l.x) <= s->dims.x && std::fabs(l.y) <= s->dims.y && std::fabs(l.z) <= s->dims.z;
    case NX_SHAPE_SPHERE:
        return l.magnitude() <= s->radius;
    case NX_SHAPE_CAPSULE: {
        // The nearest point of the core segment, which lies along local y. With height 2 and
        // radius 0.5, the point (0, 1.4, 0) clamps to y = 1 and is 0.4 away, so it is inside.
        NxReal y = std::clamp(l.y, -s->height / 2, s->height / 2);
        return (l - NxVec3(0, y, 0)).magnitude() <= s->radius;
    }
    case NX_SHAPE_PLANE:
        // The plane equation is tested against the world point p, not the local one; everything on
        // or behind the plane is inside.
        return s->planeNormal.dot(p) <= s->planeD;
    default: {
        // Other shapes are tested by their world bounds only, so a point near a corner of the box
        // can pass while lying outside the shape itself.
        NxBounds3 b;
        s->handle->getWorldBounds(b);
        return b.contain(p);
    }
    }
}

// Makes the Bullet body with one node for each mesh vertex, in the same order, so mesh indices
// serve directly as node indices. The unit masses are placeholders until the caller spreads the
// real mass. The user index and pointer set here are what stateOf looks for.
void fillBody(ClothState* c, const std::vector<NxVec3>& local, const NxMat34& pose) {
    std::vector<btVector3> x(local.size());
    for (size_t i = 0; i < local.size(); ++i)
        x[i] = bt(pose * local[i]);
    std::vector<btScalar> m(local.size(), 1);
    c->body =
        std::make_unique<btSoftBody>(&c->scene->world->getWorldInfo(), int(x.size()), x.data(), m.data());
    c->body->setUserIndex(kForeignObject);
    c->body->setUserPointer(c);
}

// Links every pair of vertices within each element: 3 for a triangle, 6 for a tetrahedron. Pairs
// are ordered low to high and remembered, so an edge shared by neighbours gets one link and is not
// made twice as stiff. Triangles (0,1,2) and (2,1,3) give 5 links, as 1-2 is met twice.
void addLinks(btSoftBody* b, const std::vector<NxU32>& idx, int per) {
    std::map<std::pair<int, int>, bool> seen;
    for (size_t i = 0; i + per <= idx.size(); i += per)
        for (int u = 0; u < per; ++u)
            for (int v = u + 1; v < per; ++v) {
                int a = int(idx[i + u]), c = int(idx[i + v]);
                if (a > c) std::swap(a, c);
                if (seen.emplace(std::make_pair(a, c), true).second) b->appendLink(a, c);
            }
}

} // namespace

void extReleaseSdkMeshes() {
    // Each call removes the last handle from the list, which is what ends the loop. Meshes go even
    // when references are left.
    while (!clothMeshes().empty())
        freeClothMesh(clothMeshes().back());
    while (!softBodyMeshes().empty())
        freeSoftBodyMesh(softBodyMeshes().back());
}

// Pair filter for cloth and soft bodies. Pairs without one are let through, as this filter has no
// say in them. The soft object may come on either side, so the second is tried when the first is
// not one.
bool foreignMayCollide(const SceneState* sc, const btCollisionObject* o0, const btCollisionObject* o1) {
    ClothState* c = stateOf(o0);
    const btCollisionObject* other = o1;
    if (!c) c = stateOf(o1), other = o0;
    if (!c) return true;
    if (c->flags & NX_CLF_DISABLE_COLLISION) return false;
    if (stateOf(other)) return false; // cloth against cloth: not built
    ActorState* a = actorOfObject(other);
    if (!a) return true;
    // A static shape is its own collision object and its user pointer is the shape, so its flags
    // and mask decide alone.
    if (other->getUserIndex() == kStaticShapeObject) {
        auto* s = static_cast<const ShapeState*>(other->getUserPointer());
        return !(s->flags & (NX_SF_DISABLE_COLLISION | NX_SF_CLOTH_DISABLE_COLLISION)) && !s->trigger() &&
               sc->maskPasses(c->mask, s->mask);
    }
    // Any other actor is one object for all its shapes, so a single shape that accepts the cloth
    // lets the whole pair through. An actor with no such shape, or with no shapes, is refused.
    for (const ShapeState* s : a->children)
        if (!(s->flags & (NX_SF_DISABLE_COLLISION | NX_SF_CLOTH_DISABLE_COLLISION)) && !s->trigger() &&
            sc->maskPasses(c->mask, s->mask))
            return true;
    return false;
}

// Pushes flags, parameters and pins into the Bullet body. It rebuilds everything from the stored
// state, so it can be repeated at will, and it must follow each change to the pins, the flags or a
// parameter it reads.
void ClothState::applyFlags() {
    btSoftBody::Config& cfg = body->m_cfg;
    cfg.kDP = 0;
    cfg.kDF = btClamped(btScalar(friction), btScalar(0), btScalar(1));
    cfg.kCHR = btClamped(btScalar(collisionResponse), btScalar(0), btScalar(1));
    // Contacts with rigid, kinetic and soft objects share the one response coefficient.
    cfg.kKHR = cfg.kCHR;
    cfg.kSHR = cfg.kCHR;
    cfg.kAHR = btClamped(btScalar(attachmentResponse), btScalar(0), btScalar(1));
    // Pressure is for cloth alone, so the soft test comes before the flag bit is read.
    cfg.kPR = (!soft && (flags & NX_CLF_PRESSURE)) ? pressure : 0;
    cfg.collisions = btSoftBody::fCollision::SDF_RS;
    if (flags & NX_CLF_SELFCOLLISION) cfg.collisions |= btSoftBody::fCollision::VF_SS;
    // Static: every node held where it is.
    bool fixed = (flags & NX_CLF_STATIC) != 0;
    for (int i = 0; i < body->m_nodes.size(); ++i) {
        bool pinned = fixed;
        for (const Pin& p : pins)
            pinned |= p.node == i;
        // Bullet takes mass 0 as immovable. Unpinned nodes get their stored mass back, which is
        // how removing a pin frees a node; the masses array must therefore be filled before the
        // first call.
        body->setMass(i, pinned ? 0 : masses[size_t(i)]);
    }
    // Cloth margin has a floor: a thickness of 0.001 still collides with 0.005, though
    // getThickness returns 0.001.
    body->getCollisionShape()->setMargin(soft ? particleRadius : std::max(thickness, NxReal(0.005f)));
}

void ClothState::dampRelativeMotion() {
    // Cloth and soft bodies have separate damping flags, so the soft flag picks the bit to test.
    if (!(flags & (soft ? NxU32(NX_SBF_DAMPING) : NxU32(NX_CLF_DAMPING))) || damping <= 0) return;
    // The time step Bullet used for the sub-step just done. It is zero before the first step, and
    // the negated test below turns away NaN as well.
    const btScalar dt = body->m_sst.sdt;
    if (!(dt > 0)) return;
    btVector3 momentum(0, 0, 0);
    btScalar mass = 0;
    for (int i = 0; i < body->m_nodes.size(); ++i) {
        const btSoftBody::Node& n = body->m_nodes[i];
        // Held nodes have inverse mass 0: they would divide by zero here, and they carry no
        // momentum of their own.
        if (n.m_im <= 0) continue;
        momentum += n.m_v / n.m_im;
        mass += 1 / n.m_im;
    }
    if (mass <= 0) return;
    const btVector3 centre = momentum / mass;
    // Raising to dt * 60 makes the loss independent of the step length. With damping 0.5, one step
    // of 1/60 keeps 0.5, and two of 1/120 keep about 0.707 each, again 0.5 in all. Damping 1 keeps
    // nothing, and the free nodes then move as one.
    const btScalar keep =
        std::pow(btScalar(1) - btClamped(btScalar(damping), btScalar(0), btScalar(1)), dt * 60);
    for (int i = 0; i < body->m_nodes.size(); ++i) {
        btSoftBody::Node& n = body->m_nodes[i];
        // Only the part relative to the centre's velocity shrinks. Those parts carry no net
        // momentum, so the total is unchanged and a free fall is not slowed.
        if (n.m_im > 0) n.m_v = centre + (n.m_v - centre) * keep;
    }
}

// Copies positions, normals and indices into the caller's buffers. Each array is optional, has its
// own stride and is cut to the capacity given for it; the counts written back say how much was
// stored.
void ClothState::writeMesh() {
    const NxMeshData& d = meshData;
    int n = body->m_nodes.size();
    NxU32 nv = std::min<NxU32>(NxU32(n), d.maxVertices);
    for (NxU32 i = 0; i < nv; ++i) {
        const btSoftBody::Node& node = body->m_nodes[int(i)];
        if (d.verticesPosBegin) {
            NxVec3 p = nx(node.m_x);
            std::memcpy(static_cast<char*>(d.verticesPosBegin) + size_t(d.verticesPosByteStride) * i, &p.x,
                        12);
        }
        if (d.verticesNormalBegin) {
            NxVec3 q = nx(node.m_n);
            std::memcpy(static_cast<char*>(d.verticesNormalBegin) + size_t(d.verticesNormalByteStride) * i,
                        &q.x, 12);
        }
    }
    if (d.numVerticesPtr) *d.numVerticesPtr = nv;
    // The capacity counts single indices, not triangles or tetrahedra, and the stride steps from
    // one index to the next. Indices are always written as 32 bits.
    NxU32 ni = std::min<NxU32>(NxU32(indices.size()), d.maxIndices);
    if (d.indicesBegin)
        for (NxU32 i = 0; i < ni; ++i)
            std::memcpy(static_cast<char*>(d.indicesBegin) + size_t(d.indicesByteStride) * i, &indices[i], 4);
    // Without an index buffer nothing was written, so the count is 0 and not the number that would
    // have fitted.
    if (d.numIndicesPtr) *d.numIndicesPtr = d.indicesBegin ? ni : 0;
    NxU32 np = std::min<NxU32>(nv, d.maxParentIndices);
    if (d.parentIndicesBegin)
        for (NxU32 i = 0; i < np; ++i) // nothing tears: every vertex is its own parent
            std::memcpy(static_cast<char*>(d.parentIndicesBegin) + size_t(d.parentIndicesByteStride) * i, &i,
                        4);
    if (d.numParentIndicesPtr) *d.numParentIndicesPtr = d.parentIndicesBegin ? np : 0;
}

// Adds the accelerations as forces ahead of the sub-step. Bullet clears node forces once it has
// integrated them, so this has to run again before each one.
void deformablesBeforeSubStep(SceneState* sc) {
    auto each = [&](NxDeformable* h) {
        ClothState* c = Access::state(h);
        NxVec3 acc = c->externalAcceleration + (c->soft ? NxVec3() : c->windAcceleration);
        NxU32 gravityFlag = c->soft ? NxU32(NX_SBF_GRAVITY) : NxU32(NX_CLF_GRAVITY);
        // Bullet applies the world's gravity to every soft body, so switching it off for one means
        // adding the opposite. With gravity (0, -9.81, 0) and nothing else, acc becomes (0, 9.81,
        // 0) and the two cancel.
        if (!(c->flags & gravityFlag)) acc = acc - sc->gravity;
        if (acc.isZero()) return;
        for (int i = 0; i < c->body->m_nodes.size(); ++i) {
            btSoftBody::Node& n = c->body->m_nodes[i];
            // Dividing by the inverse mass turns the acceleration into a force. Held nodes, with
            // inverse mass 0, are passed over.
            if (n.m_im > 0) n.m_f += bt(acc) / n.m_im;
        }
    };
    for (NxCloth* h : ext(sc).cloths)
        each(h);
    for (NxSoftBody* h : ext(sc).softBodies)
        each(h);
}

void deformablesAfterSubStep(SceneState* sc) {
    for (NxCloth* h : ext(sc).cloths) {
        Access::state(h)->dampRelativeMotion();
        Access::state(h)->writeMesh();
    }
    for (NxSoftBody* h : ext(sc).softBodies) {
        Access::state(h)->dampRelativeMotion();
        Access::state(h)->writeMesh();
    }
}

// Undoes createCloth or createSoftBody. The body leaves the world while it still exists, then the
// scene list and the mesh's reference are given up.
void releaseDeformableNow(ClothState* c) {
    SceneState* sc = c->scene;
    sc->world->removeSoftBody(c->body.get());
    if (c->soft) {
        auto& l = ext(sc).softBodies;
        l.erase(std::remove(l.begin(), l.end(), static_cast<NxSoftBody*>(c->handle)), l.end());
        // The mesh's state is null when the mesh was freed first, as extReleaseSdkMeshes can do;
        // there is then no count to lower.
        if (SoftBodyMeshState* m = Access::state(c->softMesh)) m->references--;
    } else {
        auto& l = ext(sc).cloths;
        l.erase(std::remove(l.begin(), l.end(), static_cast<NxCloth*>(c->handle)), l.end());
        if (ClothMeshState* m = Access::state(c->clothMesh)) m->references--;
    }
    // The handle and the kind are copied out because c is gone by the time the handle is recycled.
    // The handle's state is cleared first, so calls on the released object do nothing.
    NxDeformable* h = c->handle;
    bool soft = c->soft;
    Access::state(*h) = nullptr;
    delete c;
    if (soft)
        recycler<NxSoftBody>().release(static_cast<NxSoftBody*>(h));
    else
        recycler<NxCloth>().release(static_cast<NxCloth*>(h));
}

// Drops every anchor and pin that ties a deformable to this actor. It has to run while the actor's
// body and its shapes' states still exist, since anchors are matched by the body and pins through
// the shape's state.
void deformablesReleaseActor(SceneState* sc, ActorState* a) {
    auto each = [&](NxDeformable* h) {
        ClothState* c = Access::state(h);
        if (a->body) {
            auto& anchors = c->body->m_anchors;
            // Goes from the end because removeAtIndex moves the last anchor into the gap. That one
            // has already been looked at, so none is missed.
            for (int i = anchors.size() - 1; i >= 0; --i)
                if (anchors[i].m_body == a->body.get()) anchors.removeAtIndex(i);
        }
        size_t before = c->pins.size();
        c->pins.erase(std::remove_if(c->pins.begin(), c->pins.end(),
                                     [&](const Pin& p) {
                                         return p.shape && Access::state(*p.shape) &&
                                                Access::state(*p.shape)->actor == a;
                                     }),
                      c->pins.end());
        // Nodes whose last pin went need their mass back; with no pin removed the masses are still
        // right.
        if (before != c->pins.size()) c->applyFlags();
    };
    for (NxCloth* h : ext(sc).cloths)
        each(h);
    for (NxSoftBody* h : ext(sc).softBodies)
        each(h);
}

} // namespace nxdetail

using namespace nxdetail;

// ---- descriptors and cooking ----

bool NxMeshData::isValid() const {
    // A vertex count is refused unless positions or normals are to be written too. A stride
    // matters only when its buffer is given, and must hold at least one element: 12 bytes for a
    // vector, 4 for an index.
    if (numVerticesPtr && !verticesPosBegin && !verticesNormalBegin) return false;
    if (verticesPosBegin && verticesPosByteStride < 12) return false;
    if (verticesNormalBegin && verticesNormalByteStride < 12) return false;
    if (indicesBegin && indicesByteStride < 4) return false;
    if (parentIndicesBegin && parentIndicesByteStride < 4) return false;
    return true;
}

bool NxSoftBodyMeshDesc::isValid() const {
    if (numVertices < 4 || numTetrahedra < 1 || !vertices || !tetrahedra) return false;
    if (vertexStrideBytes < 12) return false;
    // Four indices to a tetrahedron: 4 * 2 = 8 bytes with 16-bit indices, 4 * 4 = 16 with 32-bit
    // ones.
    return tetrahedronStrideBytes >= ((flags & NX_MF_16_BIT_INDICES) ? 8u : 16u);
}

bool NxClothDesc::isValid() const {
    // The bounds are written as what must hold, so a NaN density or stiffness fails as well,
    // because comparisons with NaN are false. Stretching stiffness must be above 0, while bending
    // may be 0.
    return clothMesh && !clothMesh->isReleased() && globalPose.t.isFinite() && density > 0 &&
           thickness >= 0 && solverIterations >= 1 && meshData.isValid() && bendingStiffness >= 0 &&
           bendingStiffness <= 1 && stretchingStiffness > 0 && stretchingStiffness <= 1 &&
           dampingCoefficient >= 0 && dampingCoefficient <= 1;
}

bool NxSoftBodyDesc::isValid() const {
    return softBodyMesh && !softBodyMesh->isReleased() && globalPose.t.isFinite() && density > 0 &&
           particleRadius > 0 && solverIterations >= 1 && meshData.isValid() && volumeStiffness >= 0 &&
           volumeStiffness <= 1 && stretchingStiffness > 0 && stretchingStiffness <= 1 &&
           dampingCoefficient >= 0 && dampingCoefficient <= 1;
}

// Checks and optionally welds the vertices, drops collapsed triangles, and writes the tag, the two
// counts, the points and 32-bit indices in the order createClothMesh reads them. Nothing is
// written until all input has passed, so a refusal leaves the stream untouched.
bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream) {
    if (!desc.isValid() || !desc.points || !desc.triangles || desc.pointStrideBytes < 12) return false;
    bool sixteen = (desc.flags & NX_MF_16_BIT_INDICES) != 0;
    if (desc.triangleStrideBytes < (sixteen ? 6u : 12u)) return false;
    std::vector<NxVec3> points;
    std::vector<NxU32> remap(desc.numVertices);
    bool weld = (desc.flags & NX_CLOTH_MESH_WELD_VERTICES) != 0;
    NxReal weldDist = std::max(desc.weldingDistance, NxReal(1e-6f));
    for (NxU32 i = 0; i < desc.numVertices; ++i) {
        NxVec3 p = readPoint(desc.points, desc.pointStrideBytes, i);
        if (!p.isFinite()) return false;
        NxU32 found = NxU32(points.size());
        // Each point is compared with the points already kept, and the first within reach wins, so
        // welding does not chain. At distance 0.1, points at 0, 0.08 and 0.16 leave two: the
        // second joins the first, but the third is 0.16 from it and is kept. The search is
        // quadratic in the number of points.
        if (weld)
            for (NxU32 k = 0; k < points.size(); ++k)
                if (points[k].distance(p) <= weldDist) {
                    found = k;
                    break;
                }
        if (found == points.size()) points.push_back(p);
        remap[i] = found;
    }
    std::vector<NxU32> tris;
    for (NxU32 t = 0; t < desc.numTriangles; ++t) {
        NxU32 v[3];
        for (NxU32 k = 0; k < 3; ++k) {
            v[k] = readIndex(desc.triangles, desc.triangleStrideBytes, t, k, sixteen);
            // The range test must come before the remap, which has one entry for each input
            // vertex.
            if (v[k] >= desc.numVertices) return false;
            v[k] = remap[v[k]];
        }
        // Triangles that welding has collapsed, or that repeated a vertex to begin with, have no
        // area and are left out. If none remain, cooking fails.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
        if (desc.flags & NX_MF_FLIPNORMALS) std::swap(v[1], v[2]);
        tris.insert(tris.end(), v, v + 3);
    }
    if (tris.empty()) return false;
    stream.storeDword(kClothMagic).storeDword(NxU32(points.size())).storeDword(NxU32(tris.size() / 3));
    stream.storeBuffer(points.data(), NxU32(points.size() * 12));
    stream.storeBuffer(tris.data(), NxU32(tris.size() * 4));
    return true;
}

// Unlike the cloth cooker this neither welds nor drops anything, so the counts written are those
// of the descriptor and vertex numbers stay the same.
bool NxCookSoftBodyMesh(const NxSoftBodyMeshDesc& desc, NxStream& stream) {
    if (!desc.isValid()) return false;
    bool sixteen = (desc.flags & NX_MF_16_BIT_INDICES) != 0;
    std::vector<NxVec3> points(desc.numVertices);
    for (NxU32 i = 0; i < desc.numVertices; ++i) {
        points[i] = readPoint(desc.vertices, desc.vertexStrideBytes, i);
        if (!points[i].isFinite()) return false;
    }
    std::vector<NxU32> tets;
    for (NxU32 t = 0; t < desc.numTetrahedra; ++t)
        for (NxU32 k = 0; k < 4; ++k) {
            NxU32 v = readIndex(desc.tetrahedra, desc.tetrahedronStrideBytes, t, k, sixteen);
            if (v >= desc.numVertices) return false;
            tets.push_back(v);
        }
    stream.storeDword(kSoftBodyMagic).storeDword(desc.numVertices).storeDword(desc.numTetrahedra);
    stream.storeBuffer(points.data(), NxU32(points.size() * 12));
    stream.storeBuffer(tets.data(), NxU32(tets.size() * 4));
    return true;
}

// Reads back what NxCookClothMesh wrote and returns null on anything malformed. The new mesh joins
// the live list, from which the SDK's shutdown frees it if nobody has before.
NxClothMesh* NxPhysicsSDK::createClothMesh(const NxStream& stream) {
    if (!s_ || stream.readDword() != kClothMagic) return nullptr;
    NxU32 nv = stream.readDword(), nt = stream.readDword();
    // The counts come from the stream, so they are checked against the bytes left before any
    // memory is sized by them. The 64-bit sum cannot wrap, and the cap of 2^24 keeps nv * 12 and
    // nt * 12 below (at most 201,326,592 bytes each) within 32 bits.
    if (stream.failed() || nv == 0 || nt == 0 || nv > (1u << 24) || nt > (1u << 24) ||
        NxU64(nv) * 12 + NxU64(nt) * 12 > stream.remaining())
        return nullptr;
    auto* m = new ClothMeshState();
    m->points.resize(nv);
    m->triangles.resize(size_t(nt) * 3);
    stream.readBuffer(m->points.data(), nv * 12);
    stream.readBuffer(m->triangles.data(), nt * 12);
    bool bad = stream.failed();
    // Every index is checked once here, so createCloth can index the points without checking
    // again.
    for (NxU32 i : m->triangles)
        bad |= i >= nv;
    if (bad) {
        delete m;
        return nullptr;
    }
    m->handle = recycler<NxClothMesh>().acquire();
    Access::state(*m->handle) = m;
    clothMeshes().push_back(m->handle);
    return m->handle;
}

// Does nothing while a cloth still uses the mesh; the caller has to release the cloths first and
// then call again.
void NxPhysicsSDK::releaseClothMesh(NxClothMesh& mesh) {
    ClothMeshState* m = Access::state(mesh);
    if (!s_ || !m || m->references > 0) return;
    freeClothMesh(&mesh);
}

NxSoftBodyMesh* NxPhysicsSDK::createSoftBodyMesh(const NxStream& stream) {
    if (!s_ || stream.readDword() != kSoftBodyMagic) return nullptr;
    NxU32 nv = stream.readDword(), nt = stream.readDword();
    // The same checks as for cloth, with 16 bytes to a tetrahedron and at least the 4 vertices
    // that one needs.
    if (stream.failed() || nv < 4 || nt == 0 || nv > (1u << 24) || nt > (1u << 24) ||
        NxU64(nv) * 12 + NxU64(nt) * 16 > stream.remaining())
        return nullptr;
    auto* m = new SoftBodyMeshState();
    m->points.resize(nv);
    m->tetrahedra.resize(size_t(nt) * 4);
    stream.readBuffer(m->points.data(), nv * 12);
    stream.readBuffer(m->tetrahedra.data(), nt * 16);
    bool bad = stream.failed();
    for (NxU32 i : m->tetrahedra)
        bad |= i >= nv;
    if (bad) {
        delete m;
        return nullptr;
    }
    m->handle = recycler<NxSoftBodyMesh>().acquire();
    Access::state(*m->handle) = m;
    softBodyMeshes().push_back(m->handle);
    return m->handle;
}

void NxPhysicsSDK::releaseSoftBodyMesh(NxSoftBodyMesh& mesh) {
    SoftBodyMeshState* m = Access::state(mesh);
    if (!s_ || !m || m->references > 0) return;
    freeSoftBodyMesh(&mesh);
}

NxU32 NxClothMesh::getReferenceCount() const {
    return s_ ? s_->references : 0;
}
NxU32 NxClothMesh::getNbVertices() const {
    return s_ ? NxU32(s_->points.size()) : 0;
}
NxU32 NxClothMesh::getNbTriangles() const {
    return s_ ? NxU32(s_->triangles.size() / 3) : 0;
}
NxU32 NxSoftBodyMesh::getReferenceCount() const {
    return s_ ? s_->references : 0;
}
NxU32 NxSoftBodyMesh::getNbVertices() const {
    return s_ ? NxU32(s_->points.size()) : 0;
}
NxU32 NxSoftBodyMesh::getNbTetrahedra() const {
    return s_ ? NxU32(s_->tetrahedra.size() / 4) : 0;
}

// ---- scene ----

NxCloth* NxScene::createCloth(const NxClothDesc& desc) {
    // The order of steps matters: links before bending constraints, faces before the mass is
    // spread over them, masses saved before applyFlags zeroes held nodes, and flags and mask set
    // before the body enters the world, where the pair filter reads them.
    if (!s_ || !desc.isValid()) return nullptr;
    ClothMeshState* m = Access::state(desc.clothMesh);
    auto* c = new ClothState();
    c->scene = s_;
    c->clothMesh = desc.clothMesh;
    // The rotation is orthonormalised, so the pose is rigid and keeps lengths; the area can then
    // be summed from the unposed points.
    fillBody(c, m->points, NxMat34(orthonormalised(desc.globalPose.M), desc.globalPose.t));
    btSoftBody* b = c->body.get();
    b->m_materials[0]->m_kLST = desc.stretchingStiffness;
    addLinks(b, m->triangles, 3);
    NxReal area = 0;
    for (size_t i = 0; i + 3 <= m->triangles.size(); i += 3) {
        b->appendFace(int(m->triangles[i]), int(m->triangles[i + 1]), int(m->triangles[i + 2]));
        NxVec3 p0 = m->points[m->triangles[i]], p1 = m->points[m->triangles[i + 1]],
               p2 = m->points[m->triangles[i + 2]];
        area += 0.5f * (p1 - p0).cross(p2 - p0).magnitude();
    }
    if (desc.flags & NX_CLF_BENDING) {
        // Bending gets a material of its own, index 1 after the default at 0. setBendingStiffness
        // relies on that index and finds no such material if the flag was off at creation.
        btSoftBody::Material* bend = b->appendMaterial();
        // Bullet divides by a link's stiffness, so 0 is raised to 0.001.
        bend->m_kLST = std::max(desc.bendingStiffness, NxReal(0.001f));
        // Joins nodes two links apart, found by walking the links made by addLinks.
        b->generateBendingConstraints(2, bend);
    }
    // Density is mass per area: two triangles of area 1 at density 0.5 weigh 1 in all. The mass is
    // shared out by the area of the faces around each node, and the floor keeps a sheet without
    // area from having none.
    b->setTotalMass(std::max(desc.density * area, NxReal(1e-4f)), true);
    c->masses.resize(size_t(b->m_nodes.size()));
    for (int i = 0; i < b->m_nodes.size(); ++i)
        c->masses[size_t(i)] = b->getMass(i);
    // Limited before the cast, so a huge unsigned count cannot turn into a negative int.
    b->m_cfg.piterations = int(std::min<NxU32>(desc.solverIterations, 100));
    c->damping = desc.dampingCoefficient;
    c->indices = m->triangles;
    c->meshData = desc.meshData;
    c->flags = desc.flags & ~NxU32(NX_CLF_HARDWARE);
    c->mask = desc.groupsMask;
    c->externalAcceleration = desc.externalAcceleration;
    c->windAcceleration = desc.windAcceleration;
    c->thickness = desc.thickness, c->bending = desc.bendingStiffness, c->pressure = desc.pressure;
    c->friction = desc.friction, c->tearFactor = desc.tearFactor;
    c->collisionResponse = desc.collisionResponseCoefficient;
    c->attachmentResponse = desc.attachmentResponseCoefficient;
    c->selfThickness = desc.selfCollisionThickness, c->toFluid = desc.toFluidResponseCoefficient;
    c->fromFluid = desc.fromFluidResponseCoefficient, c->adhere = desc.minAdhereVelocity;
    c->applyFlags();
    if (c->flags & NX_CLF_PRESSURE) b->setPose(true, false);
    m->references++;
    auto* h = recycler<NxCloth>().acquire();
    h->userData = desc.userData;
    c->handle = h;
    Access::state(*static_cast<NxDeformable*>(h)) = c;
    s_->world->addSoftBody(b);
    ext(s_).cloths.push_back(h);
    // Fills the caller's buffers at once, so they hold the starting pose before the first
    // sub-step.
    c->writeMesh();
    return h;
}

void NxScene::releaseCloth(NxCloth& cloth) {
    ClothState* c = Access::state(&cloth);
    // A cloth of another scene, or one already released, is ignored.
    if (s_ && c && c->scene == s_ && !c->soft) releaseDeformableNow(c);
}

NxU32 NxScene::getNbCloths() const {
    return s_ ? NxU32(ext(s_).cloths.size()) : 0;
}

NxSoftBody* NxScene::createSoftBody(const NxSoftBodyDesc& desc) {
    // Follows the same order as createCloth, with tetrahedra in place of triangles and no bending
    // material or wind.
    if (!s_ || !desc.isValid()) return nullptr;
    SoftBodyMeshState* m = Access::state(desc.softBodyMesh);
    auto* c = new ClothState();
    c->scene = s_;
    c->soft = true;
    c->softMesh = desc.softBodyMesh;
    fillBody(c, m->points, NxMat34(orthonormalised(desc.globalPose.M), desc.globalPose.t));
    btSoftBody* b = c->body.get();
    b->m_materials[0]->m_kLST = desc.stretchingStiffness;
    b->m_materials[0]->m_kVST = desc.volumeStiffness;
    addLinks(b, m->tetrahedra, 4);
    NxReal volume = 0;
    for (size_t i = 0; i + 4 <= m->tetrahedra.size(); i += 4) {
        const NxU32* t = &m->tetrahedra[i];
        b->appendTetra(int(t[0]), int(t[1]), int(t[2]), int(t[3]));
        NxVec3 a = m->points[t[0]], e1 = m->points[t[1]] - a, e2 = m->points[t[2]] - a,
               e3 = m->points[t[3]] - a;
        // The triple product is six times the volume, and its sign depends on the vertex order, so
        // the absolute value is summed. Edges (1,0,0), (0,1,0) and (0,0,1) give 1/6.
        volume += std::fabs(e1.dot(e2.cross(e3))) / 6;
    }
    // Boundary faces (those of one tetrahedron only) for normals and contacts.
    std::map<std::array<NxU32, 3>, std::pair<int, std::array<NxU32, 3>>> faces;
    for (size_t i = 0; i + 4 <= m->tetrahedra.size(); i += 4) {
        const NxU32* t = &m->tetrahedra[i];
        const int f[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
        for (auto& fi : f) {
            std::array<NxU32, 3> v{t[fi[0]], t[fi[1]], t[fi[2]]}, key = v;
            // Sorting makes the key the same whichever tetrahedron names the face; the unsorted
            // order is kept beside it for appendFace. Tetrahedra (0,1,2,3) and (1,2,3,4) share
            // {1,2,3}, which counts 2 and is left out, so 6 of the 8 faces are added.
            std::sort(key.begin(), key.end());
            auto& e = faces[key];
            e.first++;
            e.second = v;
        }
    }
    for (auto& [key, e] : faces)
        if (e.first == 1) b->appendFace(int(e.second[0]), int(e.second[1]), int(e.second[2]));
    // Shares the total out by the volume of the tetrahedra around each node. It comes before
    // setPose, which weights the rest shape by node mass.
    b->setVolumeMass(std::max(desc.density * volume, NxReal(1e-4f)));
    c->masses.resize(size_t(b->m_nodes.size()));
    for (int i = 0; i < b->m_nodes.size(); ++i)
        c->masses[size_t(i)] = b->getMass(i);
    b->m_cfg.piterations = int(std::min<NxU32>(desc.solverIterations, 100));
    c->damping = desc.dampingCoefficient;
    if (desc.flags & NX_SBF_VOLUME_CONSERVATION) {
        b->setPose(false, true); // shape matching holds the rest shape against collapse
        // Stiffness 0 to 1 maps to a matching strength of 0.05 to 0.25, so some pull towards the
        // rest shape remains even at 0. setVolumeStiffness uses the same formula and must be kept
        // in step.
        b->m_cfg.kMT = 0.05f + 0.2f * desc.volumeStiffness;
    }
    c->indices = m->tetrahedra;
    c->meshData = desc.meshData;
    // The flags that mean the same to cloth share their bit; the rest are kept as given.
    c->flags = desc.flags & ~NxU32(NX_SBF_HARDWARE);
    c->mask = desc.groupsMask;
    c->externalAcceleration = desc.externalAcceleration;
    c->particleRadius = desc.particleRadius, c->friction = desc.friction;
    c->volumeStiffness = desc.volumeStiffness, c->tearFactor = desc.tearFactor;
    c->collisionResponse = desc.collisionResponseCoefficient;
    c->attachmentResponse = desc.attachmentResponseCoefficient;
    c->applyFlags();
    m->references++;
    auto* h = recycler<NxSoftBody>().acquire();
    h->userData = desc.userData;
    c->handle = h;
    Access::state(*static_cast<NxDeformable*>(h)) = c;
    s_->world->addSoftBody(b);
    ext(s_).softBodies.push_back(h);
    c->writeMesh();
    return h;
}

void NxScene::releaseSoftBody(NxSoftBody& softBody) {
    ClothState* c = Access::state(&softBody);
    if (s_ && c && c->scene == s_ && c->soft) releaseDeformableNow(c);
}

NxU32 NxScene::getNbSoftBodies() const {
    return s_ ? NxU32(ext(s_).softBodies.size()) : 0;
}

// ---- shared calls ----

NxScene& NxDeformable::getScene() const {
    // A reference has to refer to something even after release, so one shared NxScene, made on
    // first use, stands in.
    static NxScene* released = Access::make<NxScene>();
    return s_ ? *s_->scene->handle : *released;
}
NxU32 NxDeformable::getNumberOfParticles() const {
    return s_ ? NxU32(s_->body->m_nodes.size()) : 0;
}
NxVec3 NxDeformable::getPosition(NxU32 i) const {
    return s_ && i < NxU32(s_->body->m_nodes.size()) ? nx(s_->body->m_nodes[int(i)].m_x) : NxVec3();
}
void NxDeformable::setExternalAcceleration(const NxVec3& a) {
    if (s_ && a.isFinite()) s_->externalAcceleration = a;
}
NxVec3 NxDeformable::getExternalAcceleration() const {
    return s_ ? s_->externalAcceleration : NxVec3();
}
void NxDeformable::setGroupsMask(const NxGroupsMask& m) {
    if (!s_) return;
    s_->mask = m;
    // Pairs already found were filtered with the old mask, so the proxies are refreshed to have
    // them judged again.
    s_->scene->refreshAllProxies();
}
NxGroupsMask NxDeformable::getGroupsMask() const {
    return s_ ? s_->mask : NxGroupsMask();
}
void NxDeformable::setFriction(NxReal f) {
    if (s_ && f >= 0) s_->friction = f, s_->applyFlags();
}
NxReal NxDeformable::getFriction() const {
    return s_ ? s_->friction : 0;
}
void NxDeformable::setDampingCoefficient(NxReal k) {
    // Needs no applyFlags, since dampRelativeMotion reads the value afresh after each sub-step.
    if (s_ && k >= 0) s_->damping = std::min(k, NxReal(1));
}
void NxDeformable::setStretchingStiffness(NxReal k) {
    if (s_ && k > 0) s_->body->m_materials[0]->m_kLST = btClamped(btScalar(k), btScalar(0), btScalar(1));
}
void NxDeformable::setSolverIterations(NxU32 n) {
    if (s_ && n >= 1) s_->body->m_cfg.piterations = int(std::min<NxU32>(n, 100));
}
void NxDeformable::setCollisionResponseCoefficient(NxReal k) {
    if (s_ && k >= 0) s_->collisionResponse = k, s_->applyFlags();
}
void NxDeformable::setAttachmentResponseCoefficient(NxReal k) {
    if (s_ && k >= 0) s_->attachmentResponse = k, s_->applyFlags();
}
void NxDeformable::setTearFactor(NxReal f) {
    if (s_ && f > 1) s_->tearFactor = f;
}
void NxDeformable::setSelfCollisionThickness(NxReal t) {
    if (s_ && t >= 0) s_->selfThickness = t;
}
void NxDeformable::setToFluidResponseCoefficient(NxReal k) {
    if (s_ && k >= 0) s_->toFluid = k;
}
void NxDeformable::setFromFluidResponseCoefficient(NxReal k) {
    if (s_ && k >= 0) s_->fromFluid = k;
}
void NxDeformable::setMinAdhereVelocity(NxReal v) {
    if (s_ && v >= 0) s_->adhere = v;
}
void NxDeformable::setFlags(NxU32 f) {
    if (!s_) return;
    NxU32 hw = s_->soft ? NxU32(NX_SBF_HARDWARE) : NxU32(NX_CLF_HARDWARE);
    // The hardware bit is never stored, so getFlags does not report it even when it was asked for.
    s_->flags = f & ~hw;
    s_->applyFlags();
    s_->scene->refreshAllProxies();
}
NxU32 NxDeformable::getFlags() const {
    return s_ ? s_->flags : 0;
}

// Ties every node that lies inside the shape at this moment; nodes that enter later stay free. A
// shape from another scene is ignored.
void NxDeformable::attachToShape(const NxShape* shape, NxU32 flags) {
    ShapeState* s = Access::state(shape);
    if (!s_ || !s || s->actor->scene != s_->scene) return;
    btSoftBody* b = s_->body.get();
    ActorState* a = s->actor;
    // A freely moving body gets anchors, which Bullet solves against the body's motion. Otherwise
    // the node is pinned, and applyFlags below holds it by giving it zero mass.
    bool moving = a->movesFreely() && a->body;
    for (int i = 0; i < b->m_nodes.size(); ++i) {
        if (!pointInShape(s, nx(b->m_nodes[i].m_x))) continue;
        if (moving)
            b->appendAnchor(i, a->body.get(), true, (flags & NX_CLOTH_ATTACHMENT_TWOWAY) ? 1 : 0);
        else
            s_->pins.push_back({i, shape});
    }
    s_->applyFlags();
}

// Offers every shape in the scene to attachToShape, whose containment test picks the nodes, so the
// cost grows with shapes times nodes.
void NxDeformable::attachToCollidingShapes(NxU32 flags) {
    if (!s_) return;
    for (NxActor* h : s_->scene->actors)
        for (NxShape* sh : Access::state(*h)->shapes)
            attachToShape(sh, flags);
}

void NxDeformable::detachFromShape(const NxShape* shape) {
    ShapeState* s = Access::state(shape);
    if (!s_ || !s) return;
    // An anchor records the rigid body and not the shape, so it is matched by the actor's body,
    // while pins are matched by the shape itself.
    if (s->actor->body) {
        auto& anchors = s_->body->m_anchors;
        for (int i = anchors.size() - 1; i >= 0; --i)
            if (anchors[i].m_body == s->actor->body.get()) anchors.removeAtIndex(i);
    }
    s_->pins.erase(
        std::remove_if(s_->pins.begin(), s_->pins.end(), [&](const Pin& p) { return p.shape == shape; }),
        s_->pins.end());
    s_->applyFlags();
}

void NxDeformable::attachVertexToGlobalPosition(NxU32 v, const NxVec3& pos) {
    if (!s_ || v >= NxU32(s_->body->m_nodes.size()) || !pos.isFinite()) return;
    btSoftBody::Node& n = s_->body->m_nodes[int(v)];
    // Bullet derives velocity from the current and previous positions, so both are moved;
    // otherwise the jump would come out as a burst of speed.
    n.m_x = n.m_q = bt(pos);
    n.m_v.setZero();
    s_->pins.push_back({int(v), nullptr});
    s_->applyFlags();
}

// Removes all the node's pins, whether from shapes or world positions, but not its anchors. Under
// the static flag the node stays held all the same.
void NxDeformable::freeVertex(NxU32 v) {
    if (!s_) return;
    s_->pins.erase(
        std::remove_if(s_->pins.begin(), s_->pins.end(), [&](const Pin& p) { return p.node == int(v); }),
        s_->pins.end());
    s_->applyFlags();
}

// Pushes nodes within the radius away from pos, or towards it when the magnitude is negative. The
// magnitude is per node, so a denser mesh receives more in total.
void NxDeformable::addForceAtPos(const NxVec3& pos, NxReal magnitude, NxReal radius, NxForceMode mode) {
    if (!s_ || !pos.isFinite() || !(radius > 0)) return;
    btSoftBody* b = s_->body.get();
    for (int i = 0; i < b->m_nodes.size(); ++i) {
        btSoftBody::Node& n = b->m_nodes[i];
        NxVec3 d = nx(n.m_x) - pos;
        NxReal dist = d.magnitude();
        if (dist > radius || n.m_im <= 0) continue;
        // A node practically at the centre has no direction to be pushed in; its tiny offset is
        // left as it is and the push is next to nothing.
        if (dist > 1e-6f) d = d / dist;
        // With magnitude 10 and radius 2, a node 1 away gets 10 * (1 - 0.25) = 7.5, and one at the
        // rim gets 0.
        NxReal fall = 1 - (dist / radius) * (dist / radius); // quadratic fall-off
        addForceAtVertex(d * (magnitude * fall), NxU32(i), mode);
    }
}

void NxDeformable::addForceAtVertex(const NxVec3& force, NxU32 v, NxForceMode mode) {
    if (!s_ || v >= NxU32(s_->body->m_nodes.size()) || !force.isFinite()) return;
    btSoftBody::Node& n = s_->body->m_nodes[int(v)];
    // Held nodes take no force, and the acceleration case below would divide by zero for them.
    if (n.m_im <= 0) return;
    // Forces wait in m_f for the next step to integrate, while impulses and velocity changes act
    // on the velocity at once. With inverse mass 2, an impulse of 3 adds 6 to the velocity, and an
    // acceleration of 3 becomes a force of 1.5.
    switch (mode) {
    case NX_FORCE:
    case NX_SMOOTH_IMPULSE:
        n.m_f += bt(force);
        break;
    case NX_IMPULSE:
        n.m_v += bt(force) * n.m_im;
        break;
    case NX_VELOCITY_CHANGE:
    case NX_SMOOTH_VELOCITY_CHANGE:
        n.m_v += bt(force);
        break;
    case NX_ACCELERATION:
        n.m_f += bt(force) / n.m_im;
        break;
    }
    s_->body->activate(true);
}

void NxDeformable::putToSleep() {
    if (s_) s_->body->setActivationState(DISABLE_SIMULATION);
}
void NxDeformable::wakeUp(NxReal) {
    // setActivationState does not leave DISABLE_SIMULATION, the state putToSleep sets, so waking
    // has to force it. The time argument is ignored.
    if (s_) s_->body->forceActivationState(ACTIVE_TAG);
}
bool NxDeformable::isSleeping() const {
    return s_ && !s_->body->isActive();
}
NxMeshData NxDeformable::getMeshData() const {
    return s_ ? s_->meshData : NxMeshData();
}
void NxDeformable::setMeshData(const NxMeshData& d) {
    // Invalid data leaves the old buffers in use. New ones are first filled after the next
    // sub-step, not here.
    if (s_ && d.isValid()) s_->meshData = d;
}

NxClothMesh* NxCloth::getClothMesh() const {
    return s_ ? s_->clothMesh : nullptr;
}
void NxCloth::setWindAcceleration(const NxVec3& a) {
    if (s_ && a.isFinite()) s_->windAcceleration = a;
}
NxVec3 NxCloth::getWindAcceleration() const {
    return s_ ? s_->windAcceleration : NxVec3();
}
void NxCloth::setPressure(NxReal p) {
    if (s_ && p >= 0) s_->pressure = p, s_->applyFlags();
}
NxReal NxCloth::getPressure() const {
    return s_ ? s_->pressure : 0;
}
void NxCloth::setThickness(NxReal t) {
    if (s_ && t >= 0) s_->thickness = t, s_->applyFlags();
}
NxReal NxCloth::getThickness() const {
    return s_ ? s_->thickness : 0;
}
void NxCloth::setBendingStiffness(NxReal k) {
    if (!s_ || k < 0 || k > 1) return;
    s_->bending = k;
    // Index 1 is the bending material, present only when the cloth was created with the bending
    // flag. The floor is the one createCloth uses.
    if (s_->body->m_materials.size() > 1) s_->body->m_materials[1]->m_kLST = std::max(k, NxReal(0.001f));
}
NxReal NxCloth::getBendingStiffness() const {
    return s_ ? s_->bending : 0;
}
bool NxCloth::attachToCore(NxActor*, NxReal, NxReal, NxReal) {
    return false;
}

NxSoftBodyMesh* NxSoftBody::getSoftBodyMesh() const {
    return s_ ? s_->softMesh : nullptr;
}
void NxSoftBody::setVolumeStiffness(NxReal k) {
    if (!s_ || k < 0 || k > 1) return;
    s_->volumeStiffness = k;
    // Bullet matches the rest shape only if createSoftBody captured it under the volume
    // conservation flag; without that this strength has no effect.
    s_->body->m_cfg.kMT = 0.05f + 0.2f * k;
}
NxReal NxSoftBody::getVolumeStiffness() const {
    return s_ ? s_->volumeStiffness : 0;
}
void NxSoftBody::setParticleRadius(NxReal r) {
    if (s_ && r > 0) s_->particleRadius = r, s_->applyFlags();
}
NxReal NxSoftBody::getParticleRadius() const {
    return s_ ? s_->particleRadius : 0;
}
