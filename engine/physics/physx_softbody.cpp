// Soft bodies: tetrahedral bodies read from .tet files, each moving the vertices of a visual mesh
// through barycentric ties to its tetrahedra.
#include "core/globals.h"
#include "core/helpers.h"
#include "core/object_table.h"
#include "core/settings.h"
#include "ke2_files.h"
#include "ke2_mesh.h"
#include "mesh/mesh_record.h"
#include "physics/physx_deformable.h"
#include "physics/physx_text_files.h"
#include "physics/services.h"
#include "physics/spatial_hash_grid.h"
#include "win32/files.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Creation parameters, copied into an NxSoftBodyDesc by DescriptorApply. Position and orientation
// are not set by the descriptor's own create call: iPhysxSoftBodyCreate overwrites them for each
// body, so one descriptor can serve several bodies and the all-zero default orientation does not
// reach PhysX.
struct PhysxSoftBodyDescRecord : ke2::TableSlot {
    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 0};
    float particleRadius = 0.1f;
    float volumeStiffness = 1.0f;
    float stretchingStiffness = 0.5f;
    float hardStretchLimitationFactor = 1.0f;
    float dampingCoefficient = 1.0f;
    float friction = 1.0f;
    float minAdhereVelocity = 1.0f;
    float attachmentResponseCoefficient = 0.1f;
    float collisionResponseCoefficient = 0.2f;
    int solverIterations = 5;
    bool selfCollision = false;
    bool gravity = true;
    bool collisions = true;
    bool fluidCollision = false;
    bool isStatic = false;
};

// One soft body and everything it owns. The raw PhysX and mesh pointers are released by
// SlotRelease, not by a destructor. The receive buffers and user data sit behind unique_ptr
// because PhysX holds their addresses, and those must stay the same when the record itself is
// moved.
struct PhysxSoftBodyRecord : ke2::TableSlot {
    std::string meshPath, tetPath;
    int serial = 0;
    // Set once the whole body has been built. The table release and the per-frame update use it to
    // skip slots that hold nothing.
    bool created = false;
    std::vector<MESHVERTEX> visualVertices;
    std::vector<MESHFACE> visualFaces;
    // PhysX writes simulated vertices and indices here, so the buffers must outlive softBody.
    std::unique_ptr<DeformableReceiveBuffers> receiveBuffers;
    NxSoftBody* softBody = nullptr;
    NxSoftBodyMesh* softBodyMesh = nullptr;
    MD5MESH* mesh = nullptr;
    // Cleared by iPhysxSoftBodyDestroy and set again by PhysxSoftBodyDeferredDestroy.
    bool settled = false;
    // Runs parallel to visualVertices: link j ties vertex j to its tetrahedron.
    std::vector<TetraLink> tetraLinks;
    D3DXVECTOR3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    bool firstUpdateDone = false;
    std::vector<DeformableAttachment> attached;
    D3DXVECTOR3 externalAcceleration{0, 0, 0};
    // A one-time request: the next MeshUpdate that moves vertices passes it on and clears it.
    bool tangentsRequested = false;
    std::unique_ptr<PhysxActorUserData> userData;
};

ke2::ObjectTable<PhysxSoftBodyDescRecord> gPhysxSoftBodyDescTable(nullptr);
ke2::ObjectTable<PhysxSoftBodyRecord> gPhysxSoftBodyTable(nullptr);
// The number the next body will get. It goes up only when a creation succeeds, so failed attempts
// leave no gaps.
int gSoftBodySerial = 0;
// Lets PhysxSoftBodyDeferredDestroy return at once when nothing was destroyed since its last pass.
bool gSoftBodyDestroyPending = false;

constexpr const char* kNotCreated = "Physx Soft Body: Not Created.\n";

void Refuse(const char* reason) {
    ke2::ShowEngineMessage((std::string(kNotCreated) + reason).c_str());
}

PhysxSoftBodyRecord* Live(PHYSXSOFTBODY* softBody) {
    return gPhysxSoftBodyTable.Get(softBody);
}
// Runs f only when the handle resolves and the record has a PhysX body; otherwise the call quietly
// does nothing. The exported setters rely on this instead of checking for themselves.
template <class F> void WithSoftBody(PHYSXSOFTBODY* softBody, F f) {
    if (PhysxSoftBodyRecord* r = Live(softBody); r && r->softBody) f(*r, *r->softBody);
}

// Clears the bit as well as setting it, because a fresh descriptor may already have flags on by
// default.
void FlagSet(NxU32& word, NxU32 bit, bool on) {
    word = on ? (word | bit) : (word & ~bit);
}

// Everything the slot holds, released at once; the record starts over.
void SlotRelease(PhysxSoftBodyRecord& r) {
    // The body's back pointer is cleared before the user data it points to is freed, so PhysX is
    // not left with a dangling pointer.
    if (r.softBody) r.softBody->userData = nullptr;
    r.userData.reset();
    // At exit the mesh is not destroyed here; the record just lets go of its pointer.
    if (gExiting)
        r.mesh = nullptr;
    else if (r.mesh)
        iMeshDestroy(r.mesh);
    // The body goes before the cooked mesh it was built from. The receive buffers are still alive
    // at this point: they are freed by the assignment at the end, once no body can write into
    // them.
    if (r.softBody && gPhysxScene) gPhysxScene->releaseSoftBody(*r.softBody);
    if (r.softBodyMesh && gPhysxSDK) gPhysxSDK->releaseSoftBodyMesh(*r.softBodyMesh);
    // The three table flags are carried across the reset, so a caller that marks the slot freed
    // before calling keeps that state. All the other fields of this record return to their
    // defaults.
    PhysxSoftBodyRecord fresh;
    fresh.inUse = r.inUse;
    fresh.freed = r.freed;
    fresh.settled = r.settled;
    r = std::move(fresh);
}

// Turns checked tetrahedra into a PhysX soft body mesh through a cooked stream held in memory.
// Returns null if the description is invalid, cooking fails or PhysX refuses the stream; the
// caller owns the result. It uses gPhysxSDK unchecked, so the caller must test it first.
NxSoftBodyMesh* Cook(const SoftBodyTetData& tet) {
    NxSoftBodyMeshDesc desc;
    desc.numVertices = static_cast<NxU32>(tet.vertices.size());
    // Four indices make one tetrahedron: 1200 indices give 300 tetrahedra.
    desc.numTetrahedra = static_cast<NxU32>(tet.indices.size() / 4);
    desc.vertexStrideBytes = sizeof(NxVec3);
    desc.tetrahedronStrideBytes = 4 * sizeof(NxU32);
    desc.vertexMassStrideBytes = sizeof(NxReal);
    desc.vertexFlagStrideBytes = sizeof(NxU32);
    desc.vertices = tet.vertices.data();
    desc.tetrahedra = tet.indices.data();
    if (!desc.isValid()) return nullptr;
    NxInitCooking();
    MemoryWriteBuffer cooked;
    NxSoftBodyMesh* mesh = nullptr;
    if (NxCookSoftBodyMesh(desc, cooked))
        mesh = gPhysxSDK->createSoftBodyMesh(MemoryReadBuffer(cooked.data, cooked.currentSize));
    // Reached on success and on failure alike, so each NxInitCooking is matched by one close.
    NxCloseCooking();
    return mesh;
}

void DescriptorApply(const PhysxSoftBodyDescRecord& d, const NxGroupsMask& mask, NxSoftBodyDesc& desc) {
    desc.globalPose = PhysxPoseOf(&d.position, &d.orientation);
    desc.particleRadius = d.particleRadius;
    desc.volumeStiffness = d.volumeStiffness;
    desc.stretchingStiffness = d.stretchingStiffness;
    desc.dampingCoefficient = d.dampingCoefficient;
    desc.friction = d.friction;
    desc.attachmentResponseCoefficient = d.attachmentResponseCoefficient;
    // Converted to unsigned, -1 would become 4294967295 iterations, so negative counts are clamped
    // to 0.
    desc.solverIterations = static_cast<NxU32>(std::max(d.solverIterations, 0));
    desc.flags |= NX_SBF_VOLUME_CONSERVATION | NX_SBF_DAMPING;
    // For this factor and the next two, a value of zero or less means the feature is not
    // requested: the descriptor keeps its default value and the matching flag is not added.
    if (d.hardStretchLimitationFactor > 0) {
        desc.hardStretchLimitationFactor = d.hardStretchLimitationFactor;
        desc.flags |= NX_SBF_HARD_STRETCH_LIMITATION;
    }
    if (d.minAdhereVelocity > 0) {
        desc.minAdhereVelocity = d.minAdhereVelocity;
        desc.flags |= NX_SBF_ADHERE;
    }
    if (d.collisionResponseCoefficient > 0) {
        desc.collisionResponseCoefficient = d.collisionResponseCoefficient;
        desc.flags |= NX_SBF_COLLISION_TWOWAY;
    }
    FlagSet(desc.flags, NX_SBF_SELFCOLLISION, d.selfCollision);
    FlagSet(desc.flags, NX_SBF_GRAVITY, d.gravity);
    // Inverted, because PhysX has a flag for turning collision off, not on.
    FlagSet(desc.flags, NX_SBF_DISABLE_COLLISION, !d.collisions);
    FlagSet(desc.flags, NX_SBF_FLUID_COLLISION, d.fluidCollision);
    if (d.isStatic) desc.flags |= NX_SBF_STATIC;
    desc.groupsMask = mask;
    // Without PhysX hardware the body must be simulated in software, so the hardware bit is
    // removed whatever the defaults were.
    if (!gPhysxHardware) desc.flags &= ~NxU32(NX_SBF_HARDWARE);
}

// p - c3 = b0 (c0 - c3) + b1 (c1 - c3) + b2 (c2 - c3) by Cramer's rule; a flat tetrahedron keeps
// the unscaled values.
void Barycentric(const NxVec3& p, const NxVec3 c[4], float b[3]) {
    // Working relative to c3 leaves three unknowns; the fourth weight is 1 - b0 - b1 - b2. With c3
    // at the origin, c0 to c2 at the unit points of the axes and p = (0.25, 0.25, 0.25), det is 1
    // and all four weights are 0.25.
    const NxVec3 e0 = c[0] - c[3], e1 = c[1] - c[3], e2 = c[2] - c[3], q = p - c[3];
    const float det = e0.dot(e1.cross(e2));
    float d0 = q.dot(e1.cross(e2)), d1 = e0.dot(q.cross(e2)), d2 = e0.dot(e1.cross(q));
    if (det != 0) d0 /= det, d1 /= det, d2 /= det;
    b[0] = d0, b[1] = d1, b[2] = d2;
}

// Moves the visual vertices to the simulated tetrahedra and uploads them. It dereferences the
// buffers and the mesh unchecked, relying on the tests in PhysxSoftBodyMeshesUpdate.
void MeshUpdate(PhysxSoftBodyRecord& r) {
    // The first call uploads the vertices as they were loaded, with tangents, and does not look at
    // the receive buffers.
    if (!r.firstUpdateDone) {
        iMeshVertexBufferSet(r.mesh, r.visualVertices.data(), true, true);
        r.firstUpdateDone = true;
        return;
    }
    const DeformableReceiveBuffers& b = *r.receiveBuffers;
    // These counts describe what PhysX has written so far, not the size the buffers were allocated
    // with.
    const NxU32 vertexCount = b.Vertices(), tetrahedra = b.Indices() / 4;
    const size_t n = std::min(r.visualVertices.size(), r.tetraLinks.size());
    // Every tie must name a tetrahedron over written vertices before any vertex moves.
    for (size_t j = 0; j < n; ++j) {
        const NxU32 t = static_cast<NxU32>(r.tetraLinks[j].tetrahedron);
        // Leaving here keeps the whole mesh in its last pose, so it is not torn between old and
        // new positions. A pending tangent request also stays pending.
        if (t >= tetrahedra) return;
        for (int k = 0; k < 4; ++k)
            if (b.indices[4 * t + k] >= vertexCount) return;
    }
    for (size_t j = 0; j < n; ++j) {
        const TetraLink& l = r.tetraLinks[j];
        const NxU32* t = &b.indices[4 * static_cast<size_t>(l.tetrahedron)];
        // Because the four weights add up to 1, moving all four corners by the same offset moves
        // the vertex by exactly that offset. Vertices outside every tetrahedron carry weights
        // below 0 or above 1 and are extrapolated by the same formula.
        const float b3 = 1.0f - l.b0 - l.b1 - l.b2;
        const NxVec3 p = b.positions[t[0]] * l.b0 + b.positions[t[1]] * l.b1 + b.positions[t[2]] * l.b2 +
                         b.positions[t[3]] * b3;
        r.visualVertices[j].position = FromNx(p);
    }
    iMeshVertexBufferSet(r.mesh, r.visualVertices.data(), true, r.tangentsRequested);
    r.tangentsRequested = false;
}

} // namespace

namespace {
// The four indices of a tetrahedron line, written as C writes integers (decimal, 0x hex, 0 octal);
// false when one is missing or too large to be a number at all.
bool TetIndicesRead(const char* p, long long out[4]) {
    for (int k = 0; k < 4; ++k) {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise reject a good number.
        errno = 0;
        // Base 0 picks the notation from the prefix: "16" and "0x10" both give 16, while "010"
        // gives 8.
        out[k] = std::strtoll(p, &end, 0);
        if (end == p || errno == ERANGE) return false;
        p = end;
    }
    return true;
}
} // namespace

// The output is emptied first, so a null path or unreadable file returns false with no old data
// left in it.
bool SoftBodyTetFileRead(const char* path, SoftBodyTetData& out) {
    out = SoftBodyTetData();
    std::string text;
    return path && win32::ReadWholeFile(path, text) && SoftBodyTetTextRead(text, out);
}

// Parses "v x y z" and "t a b c d" lines, checks the result, then shifts the vertices so their
// bounding box is centred on the origin. When it returns false, out may hold part of the data and
// must not be used.
bool SoftBodyTetTextRead(std::string_view text, SoftBodyTetData& out) {
    out = SoftBodyTetData();
    // Indices are collected as wide integers and checked after the last line, so tetrahedron lines
    // may come before the vertices they name.
    std::vector<long long> indices;
    std::string line;
    for (std::string_view view : PhysxTextLines(text)) {
        line.assign(view);
        // Requiring a space after the first letter keeps a line such as "vn 0 0 1" from being read
        // as a vertex. Lines starting with any other letter are ignored.
        if (line.size() < 2 || line[1] != ' ') continue;
        if (line[0] == 'v') {
            float x, y, z;
            // One bad vertex line fails the whole file: skipping it would shift the number of
            // every vertex after it.
            if (std::sscanf(line.c_str(), "v %f %f %f", &x, &y, &z) != 3) return false;
            out.vertices.emplace_back(x, y, z);
        } else if (line[0] == 't') {
            long long i[4];
            if (!TetIndicesRead(line.c_str() + 2, i)) return false;
            indices.insert(indices.end(), i, i + 4);
        }
    }
    if (out.vertices.empty() || indices.empty()) return false;
    for (long long i : indices) {
        // Compared before narrowing, since -1 would turn into 4294967295 as an NxU32. With 4
        // vertices, 0 to 3 pass and 4 fails.
        if (i < 0 || i >= static_cast<long long>(out.vertices.size())) return false;
        out.indices.push_back(static_cast<NxU32>(i));
    }
    NxVec3 lo = out.vertices[0], hi = out.vertices[0];
    for (const NxVec3& v : out.vertices) {
        if (!v.isFinite()) return false;
        lo.min(v);
        hi.max(v);
    }
    const float diagonal = (hi - lo).magnitude();
    // Written as a negated comparison so that NaN fails too. Finite vertices can still overflow to
    // an infinite diagonal, hence the second test. SoftBodyTetraLinksBuild derives its cell size
    // from this extent and divides by it, so a body shrunk to a point must not get through.
    if (!(diagonal > 1e-6f) || !std::isfinite(diagonal)) return false;
    // An extent from 2 to 6 on one axis has centre 4 and becomes -2 to 2. The centre is returned
    // so that the visual vertices can be shifted by the same amount.
    const NxVec3 centre = (lo + hi) * 0.5f;
    for (NxVec3& v : out.vertices)
        v = v - centre;
    out.boundsMin = FromNx(lo - centre);
    out.boundsMax = FromNx(hi - centre);
    out.centre = FromNx(centre);
    return true;
}

// Returns one link for each point, in the same order, or an empty list if there are no tetrahedra.
// The points must already be in the centred frame of tet. A hash grid narrows down the tetrahedra
// near each point, and barycentric weights then decide between them.
std::vector<TetraLink> SoftBodyTetraLinksBuild(const SoftBodyTetData& tet,
                                               const std::vector<D3DXVECTOR3>& points) {
    std::vector<TetraLink> links;
    const int count = static_cast<int>(tet.indices.size() / 4);
    if (count == 0) return links;
    auto corners = [&](int t, NxVec3 c[4]) {
        for (int k = 0; k < 4; ++k)
            c[k] = tet.vertices[tet.indices[4 * static_cast<size_t>(t) + k]];
    };
    SpatialHashGrid grid;
    const D3DXVECTOR3 span = tet.boundsMax - tet.boundsMin;
    // A cell is a tenth of the bounding box diagonal: a diagonal of 10 gives cells of size 1.
    grid.cellSize = 0.1f * std::sqrt(span.x * span.x + span.y * span.y + span.z * span.z);
    grid.inverseCellSize = 1.0f / grid.cellSize;
    grid.Reset();
    for (int t = 0; t < count; ++t) {
        NxVec3 c[4];
        corners(t, c);
        NxVec3 lo = c[0], hi = c[0];
        for (const NxVec3& v : c)
            lo.min(v), hi.max(v);
        // A bounding box covers more space than its tetrahedron, so a grid hit is just a candidate
        // and still needs the weight test below.
        grid.InsertBox(t, FromNx(lo), FromNx(hi));
    }
    std::vector<int> candidates;
    links.reserve(points.size());
    for (const D3DXVECTOR3& point : points) {
        // A point too far out for the grid's cell numbers is compared with every tetrahedron.
        const float reach =
            grid.inverseCellSize * std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
        candidates.clear();
        // Sorting puts the candidates in tetrahedron order and drops repeats. A query that finds
        // nothing, as for a point outside the body, also falls through to the full scan below, so
        // each point gets a link.
        if (reach < 1e9f) {
            grid.QueryPoint(point, candidates);
            SpatialHashGrid::SortUnique(candidates);
        }
        if (candidates.empty())
            for (int t = 0; t < count; ++t)
                candidates.push_back(t);
        TetraLink best;
        float bestDistance = 0;
        bool haveBest = false;
        for (int t : candidates) {
            if (t >= count) continue;
            NxVec3 c[4];
            corners(t, c);
            float b[3];
            Barycentric(ToNx(point), c, b);
            const float sum = b[0] + b[1] + b[2];
            // All four weights are non-negative here, so the point is inside or on a face. The
            // first match ends the search; a point on a shared face goes to the tetrahedron tested
            // first.
            if (b[0] >= 0 && b[1] >= 0 && b[2] >= 0 && sum <= 1) {
                best = {t, b[0], b[1], b[2]};
                break;
            }
            // Measures how far the worst weight is out of range, not a distance in space. Weights
            // (0.9, 0.5, -0.1) add up to 1.3: the implied fourth is -0.3, so the distance is 0.3,
            // larger than the 0.1 from the third.
            float distance = sum > 1 ? sum - 1 : 0;
            for (float w : b)
                if (w < 0) distance = std::max(distance, -w);
            // On a tie the earlier tetrahedron stays. The weights are stored without clamping, so
            // a vertex slightly outside the body keeps its offset instead of being pulled onto the
            // surface.
            if (!haveBest || distance < bestDistance) {
                best = {t, b[0], b[1], b[2]};
                bestDistance = distance;
                haveBest = true;
            }
        }
        links.push_back(best);
    }
    return links;
}

// Null both for a handle that does not resolve and for a record without a PhysX body.
NxSoftBody* PhysxSoftBodyObject(PHYSXSOFTBODY* softBody) {
    PhysxSoftBodyRecord* r = Live(softBody);
    return r ? r->softBody : nullptr;
}

void PhysxSoftBodyDescTableAllocate() {
    gPhysxSoftBodyDescTable.Allocate(gObjectLimits.PhysxSoftBodyDesc);
}
void PhysxSoftBodyTableAllocate() {
    // Soft bodies of a previous allocation hold receive buffers the simulation writes into.
    if (gPhysxSoftBodyTable.Allocated()) PhysxSoftBodyTableRelease();
    gPhysxSoftBodyTable.Allocate(gObjectLimits.PhysxSoftBody);
    gSoftBodyDestroyPending = false;
}
void PhysxSoftBodyDescTableRelease() {
    gPhysxSoftBodyDescTable.Release();
}
// Each created slot is released before the table, because the record's raw pointers would
// otherwise be lost with their PhysX objects and meshes still alive.
void PhysxSoftBodyTableRelease() {
    if (gPhysxSoftBodyTable.Allocated())
        for (int i = 1; i < gPhysxSoftBodyTable.HighWater() && i < gPhysxSoftBodyTable.Limit(); ++i) {
            PhysxSoftBodyRecord& r = gPhysxSoftBodyTable.Slot(i);
            if (r.created) SlotRelease(r);
        }
    gPhysxSoftBodyTable.Release();
    gSoftBodyDestroyPending = false;
}

void PhysxSoftBodyMeshesUpdate() {
    for (int i = 1; i < gPhysxSoftBodyTable.HighWater() && i < gPhysxSoftBodyTable.Limit(); ++i) {
        PhysxSoftBodyRecord& r = gPhysxSoftBodyTable.Slot(i);
        // MeshUpdate uses the buffers and the mesh without checking them, so a slot that fails any
        // of these tests must be skipped here.
        if (!r.inUse || r.freed || !r.created || !r.receiveBuffers || !MeshGet(r.mesh)) continue;
        MeshUpdate(r);
    }
}

// Marks every slot freed since the last pass as settled. The PhysX objects are already gone by
// then, released by iPhysxSoftBodyDestroy itself.
void PhysxSoftBodyDeferredDestroy() {
    if (!gSoftBodyDestroyPending) return;
    for (int i = 1; i < gPhysxSoftBodyTable.HighWater() && i < gPhysxSoftBodyTable.Limit(); ++i) {
        PhysxSoftBodyRecord& r = gPhysxSoftBodyTable.Slot(i);
        if (r.freed && !r.settled) r.settled = true;
    }
    gSoftBodyDestroyPending = false;
}

PHYSXSOFTBODYDESC*
iPhysxSoftBodyDescriptorCreate(float particleRadius, float volumeStiffness, float stretchingStiffness,
                               float hardStretchLimitationFactor, float dampingCoefficient, float friction,
                               float minAdhereVelocity, float collisionResponseCoefficient,
                               float attachmentResponseCoefficient, int solverIterations, bool selfCollision,
                               bool gravity, bool collisions, bool fluidCollision, bool isStatic) {
    // Slot 0 means that the table is full; real slots start at 1.
    const int slot = gPhysxSoftBodyDescTable.ReserveSlot();
    if (!slot) {
        ke2::ShowEngineMessage("Physx SoftBody: Not Created.\nToo many physx softbody descriptors created.");
        return nullptr;
    }
    PhysxSoftBodyDescRecord& d = gPhysxSoftBodyDescTable.Slot(slot);
    d.particleRadius = particleRadius;
    d.volumeStiffness = volumeStiffness;
    d.stretchingStiffness = stretchingStiffness;
    d.hardStretchLimitationFactor = hardStretchLimitationFactor;
    d.dampingCoefficient = dampingCoefficient;
    d.friction = friction;
    d.minAdhereVelocity = minAdhereVelocity;
    d.collisionResponseCoefficient = collisionResponseCoefficient;
    d.attachmentResponseCoefficient = attachmentResponseCoefficient;
    d.solverIterations = solverIterations;
    d.selfCollision = selfCollision;
    d.gravity = gravity;
    d.collisions = collisions;
    d.fluidCollision = fluidCollision;
    d.isStatic = isStatic;
    // Committed after every field is written. The values are stored as given; range handling is
    // left to DescriptorApply.
    gPhysxSoftBodyDescTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXSOFTBODYDESC>(slot);
}

// Checks the arguments, the slot and the .tet file before making anything, then builds the visual
// mesh, the cooked mesh, the links, the buffers and the body, in that order. The slot is filled
// and committed last, so a failure on the way returns null without a half-built record. Failures
// up to the .tet check show a message; later ones just return null.
PHYSXSOFTBODY* iPhysxSoftBodyCreate(char* meshPath, bool binary, char* tetPath, D3DXVECTOR3* location,
                                    D3DXQUATERNION* orientation, PHYSXSOFTBODYDESC* descriptor,
                                    PHYSXCOLLISIONMASK* mask) {
    if (!meshPath || !iFileExists(meshPath)) {
        Refuse("Physx soft body .x file filepath invalid.");
        return nullptr;
    }
    static constexpr const char* kTetInvalid = "Physx soft body .tet file filepath invalid.";
    if (!tetPath || !iFileExists(tetPath)) {
        Refuse(kTetInvalid);
        return nullptr;
    }
    PhysxSoftBodyDescRecord* d = gPhysxSoftBodyDescTable.Get(descriptor);
    if (!d) {
        Refuse("Physx soft body descriptor invalid.");
        return nullptr;
    }
    PhysxCollisionMaskRecord* k = PhysxCollisionMaskGet(mask);
    if (!k) {
        Refuse("Physx soft body collision mask invalid.");
        return nullptr;
    }
    const int slot = gPhysxSoftBodyTable.ReserveSlot();
    if (!slot) {
        Refuse("Too many physx soft bodies created.");
        return nullptr;
    }
    // The tetrahedra are checked before anything is made, so a bad file leaves nothing behind.
    SoftBodyTetData tet;
    if (!SoftBodyTetFileRead(tetPath, tet)) {
        Refuse(kTetInvalid);
        return nullptr;
    }
    if (!gPhysxScene || !gPhysxSDK) return nullptr;

    // Written into the shared descriptor record, replacing the pose of any earlier body made from
    // it. A null location means the origin, a null orientation no rotation.
    d->position = location ? *location : D3DXVECTOR3(0, 0, 0);
    d->orientation = orientation ? *orientation : D3DXQUATERNION(0, 0, 0, 1);
    NxSoftBodyDesc desc;
    DescriptorApply(*d, k->mask, desc);

    MD5MESH* mesh = binary ? iMeshFromBinaryCreate(meshPath) : iMeshCreate(meshPath, 1.0f);
    // If the mesh fails to load nothing else has been made yet, so this exit has nothing to undo.
    // Every later failure must destroy the mesh.
    const MeshRecord* m = MeshGet(mesh);
    if (!m) return nullptr;
    PhysxDebugVisualLightsApply(mesh);
    iMeshShow(mesh, true);
    // The record keeps its own copy, since MeshUpdate rewrites the positions each time. The
    // smaller of the count and the actual size guards against reading past the end.
    std::vector<MESHVERTEX> visualVertices(
        m->vertices.begin(), m->vertices.begin() + std::min<size_t>(m->vertexCount, m->vertices.size()));
    std::vector<MESHFACE> visualFaces(m->faces.begin(),
                                      m->faces.begin() + std::min<size_t>(m->faceCount, m->faces.size()));

    NxSoftBodyMesh* softBodyMesh = Cook(tet);
    if (!softBodyMesh) {
        iMeshDestroy(mesh);
        return nullptr;
    }
    std::vector<D3DXVECTOR3> points;
    points.reserve(visualVertices.size());
    // The visual mesh shares the file's frame, so it is linked with the same shift.
    for (const MESHVERTEX& v : visualVertices)
        points.push_back(v.position - tet.centre);
    std::vector<TetraLink> links = SoftBodyTetraLinksBuild(tet, points);

    // Sizes come from the cooked mesh rather than the file, because that is what PhysX will write.
    // 100 vertices and 300 tetrahedra give room for 200 vertices and 1200 indices.
    const NxU32 vertexCount = softBodyMesh->getNbVertices(), tetrahedra = softBodyMesh->getNbTetrahedra();
    auto buffers = std::make_unique<DeformableReceiveBuffers>(2 * vertexCount, 4 * tetrahedra, false, false);
    desc.softBodyMesh = softBodyMesh;
    desc.meshData = buffers->data;
    auto userData = std::make_unique<PhysxActorUserData>();
    // The same number that r.serial takes below; the counter advances there, once the body exists.
    userData->handle = gSoftBodySerial;
    desc.userData = userData.get();
    NxSoftBody* softBody = desc.isValid() ? gPhysxScene->createSoftBody(desc) : nullptr;
    // The cooked mesh and the visual mesh are undone by hand; the buffers and user data free
    // themselves when their unique_ptr goes out of scope.
    if (!softBody) {
        gPhysxSDK->releaseSoftBodyMesh(*softBodyMesh);
        iMeshDestroy(mesh);
        return nullptr;
    }

    // Nothing below returns early, so ownership can pass to the record. Moving the unique_ptrs
    // leaves the buffers and user data at the addresses PhysX was given.
    PhysxSoftBodyRecord& r = gPhysxSoftBodyTable.Slot(slot);
    r.meshPath = meshPath;
    r.tetPath = tetPath;
    r.created = true;
    r.visualVertices = std::move(visualVertices);
    r.visualFaces = std::move(visualFaces);
    r.receiveBuffers = std::move(buffers);
    r.softBody = softBody;
    r.softBodyMesh = softBodyMesh;
    r.mesh = mesh;
    r.tetraLinks = std::move(links);
    r.boundsMin = tet.boundsMin;
    r.boundsMax = tet.boundsMax;
    r.serial = gSoftBodySerial++;
    r.userData = std::move(userData);
    softBody->userData = r.userData.get();
    r.settled = false;
    gPhysxSoftBodyTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXSOFTBODY>(slot);
}

// Releases the body at once and sets the caller's handle to null through the reference. The slot
// itself is marked settled later, by PhysxSoftBodyDeferredDestroy.
bool iPhysxSoftBodyDestroy(PHYSXSOFTBODY*& softBody) {
    PhysxSoftBodyRecord* r = Live(softBody);
    if (!r) return false;
    // The flags are set before SlotRelease, which carries them over into the emptied record.
    r->inUse = 0;
    r->freed = 1;
    r->settled = false;
    SlotRelease(*r);
    gSoftBodyDestroyPending = true;
    softBody = nullptr;
    return true;
}

// The soft body still owns the returned mesh and destroys it in SlotRelease, so the caller should
// not destroy it.
MD5MESH* iPhysxSoftBodyMeshGet(PHYSXSOFTBODY* softBody) {
    PhysxSoftBodyRecord* r = Live(softBody);
    if (!r) {
        ke2::ShowEngineMessage("Physx SoftBody Mesh Get: invalid cloth object");
        return nullptr;
    }
    return r->mesh;
}

void iPhysxSoftBodyAttachPhysxActors(PHYSXSOFTBODY* softBody, PHYSXACTOR** actors, int count, bool* twoWay) {
    WithSoftBody(softBody, [&](PhysxSoftBodyRecord& r, NxSoftBody& s) {
        // While attachments are recorded, a further call is ignored rather than added to them.
        if (!r.attached.empty() || count < 1) return;
        r.attached = DeformableAttach(s, actors, count, twoWay, true);
    });
}

void iPhysxSoftBodyDetachPhysxActors(PHYSXSOFTBODY* softBody) {
    WithSoftBody(softBody, [&](PhysxSoftBodyRecord& r, NxSoftBody& s) {
        if (!r.attached.empty()) DeformableDetach(s, r.attached);
    });
}

void iPhysxSoftBodyExternalAccelerationSet(PHYSXSOFTBODY* softBody, D3DXVECTOR3* acceleration) {
    if (!acceleration) return;
    WithSoftBody(softBody, [&](PhysxSoftBodyRecord& r, NxSoftBody& s) {
        s.setExternalAcceleration(ToNx(*acceleration));
        r.externalAcceleration = *acceleration;
    });
}
void iPhysxSoftBodyExternalAcceleration(PHYSXSOFTBODY* softBody, D3DXVECTOR3* out) {
    if (!out) return;
    WithSoftBody(softBody, [&](PhysxSoftBodyRecord& r, NxSoftBody& s) {
        // Reads the live value from PhysX and refreshes the stored copy with it.
        r.externalAcceleration = FromNx(s.getExternalAcceleration());
        *out = r.externalAcceleration;
    });
}

// Reads the record's own copy, so the position is as recent as the last MeshUpdate that moved
// vertices; before that it is the position from the mesh file. A bad handle or index leaves out
// untouched.
void iPhysxSoftBodyVertexLocation(PHYSXSOFTBODY* softBody, D3DXVECTOR3* out, int index) {
    PhysxSoftBodyRecord* r = Live(softBody);
    if (!r || !out || index < 0 || static_cast<size_t>(index) >= r->visualVertices.size()) return;
    *out = r->visualVertices[static_cast<size_t>(index)].position;
}

void iPhysxSoftBodyPutToSleep(PHYSXSOFTBODY* softBody) {
    WithSoftBody(softBody, [](PhysxSoftBodyRecord&, NxSoftBody& s) { s.putToSleep(); });
}
void iPhysxSoftBodyWakeUp(PHYSXSOFTBODY* softBody) {
    // The argument is PhysX's wake counter: the time in seconds before the body may fall asleep
    // again.
    WithSoftBody(softBody, [](PhysxSoftBodyRecord&, NxSoftBody& s) { s.wakeUp(0.4f); });
}
bool iPhysxSoftBodyIsSleeping(PHYSXSOFTBODY* softBody) {
    NxSoftBody* s = PhysxSoftBodyObject(softBody);
    return s && s->isSleeping();
}
// Takes effect at the next update that moves vertices. The very first update computes tangents
// anyway and leaves the request set.
void iPhysxSoftBodyTangentsRecompute(PHYSXSOFTBODY* softBody) {
    if (PhysxSoftBodyRecord* r = Live(softBody)) r->tangentsRequested = true;
}

// A null handle leaves both outputs untouched, while a non-null handle that does not resolve
// writes the text "NULL" to them.
void iPhysxSoftBodyFilePath(PHYSXSOFTBODY* softBody, char* meshOut, char* tetOut) {
    if (!softBody) return;
    PhysxSoftBodyRecord* r = Live(softBody);
    DeformablePathCopy(meshOut, r ? r->meshPath : std::string("NULL"));
    DeformablePathCopy(tetOut, r ? r->tetPath : std::string("NULL"));
}
