// Cloth: grid or mesh cloths of the scene, each shown through an engine mesh that follows the
// simulated vertices, with its switches, attachments and rigid core.
#include "core/globals.h"
#include "core/helpers.h"
#include "core/object_table.h"
#include "core/settings.h"
#include "ke2_files.h"
#include "ke2_materials.h"
#include "ke2_mesh.h"
#include "mesh/md5mesh.h"
#include "mesh/mesh_binary.h"
#include "mesh/mesh_record.h"
#include "physics/physx_deformable.h"
#include "physics/services.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Creates cloths in the PhysX scene and keeps an engine mesh in step with each one. Both creation
// entry points lead to ClothCreate, which makes or loads the engine mesh, welds and cooks its
// geometry, and ties the cloth, mesh and receive buffers together in a table slot. The simulation
// writes into those buffers, and PhysxClothMeshesUpdate carries them to the engine mesh,
// rebuilding it when the vertex count changes. Destruction has two steps: the slot is emptied at
// once, while its core actor goes in PhysxClothDeferredDestroy or when the slot is taken again.
struct PhysxClothDescRecord : ke2::TableSlot {
    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
    float density = 1.0f;
    bool bendingOrtho = false;
    bool tearable = false;
};

// Holds the PhysX cloth, its cooked mesh, its engine mesh and the memory they use. SlotRelease is
// where all of this is given up, so a new field that owns something needs its release there, and
// one that must survive the emptying of the slot needs copying there.
struct PhysxClothRecord : ke2::TableSlot {
    std::string filePath;
    bool created = false;
    // Indexed by cooked vertex, not by the vertex of the source mesh. The simulation returns no
    // texture coordinates, so each mesh update takes them from here.
    std::vector<D3DXVECTOR2> texCoords;
    std::vector<DeformableAttachment> attached;
    D3DXVECTOR3 windAcceleration{0, 0, 0};
    bool fromMesh = true;
    bool metal = false;
    int serial = 0;
    // Slot number of the core in the actor table, 0 for none. It outlives the rest of the record,
    // because the core is destroyed later than the cloth.
    int coreActor = 0;
    // How many leading entries of texCoords are filled in. Vertices from this number on were added
    // by the simulation and take their coordinates from their parents.
    int knownTexCoordCount = 0;
    // The cloth writes here for as long as it exists, so the buffers may only be freed after the
    // cloth is released.
    std::unique_ptr<DeformableReceiveBuffers> receiveBuffers;
    NxClothMesh* clothMesh = nullptr;
    NxCloth* cloth = nullptr;
    MD5MESH* mesh = nullptr;
    std::vector<MESHVERTEX> renderVertices;
    std::vector<MESHFACE> renderFaces;
    // False on a freed slot means that its core actor may still need destroying.
    bool settled = false;
    bool twoSided = false;
    bool torn = false;
    // Size of the render vertex list at creation, before the first update brings in the cooked
    // count. TornBeyond measures growth against it.
    float initialVertexCount = 0;
    // Stays 0 until iPhysxClothIsTorn passes a divisor in.
    float tornDivisor = 0;
    bool tearing = false;
    // Number of mesh updates done, held at 4 once it gets there. The fourth update, which sees 3,
    // computes tangents; from the fifth on, a changed vertex count is taken as tearing.
    int updateCount = 0;
    // The switches as last sent to the cloth. PhysX takes the whole word at once, so a switch
    // changes its bit here and then sends everything.
    NxU32 flagWord = 0;
    bool tangentsRequested = false;
    std::unique_ptr<PhysxActorUserData> userData;
};

ke2::ObjectTable<PhysxClothDescRecord> gPhysxClothDescTable(nullptr);
ke2::ObjectTable<PhysxClothRecord> gPhysxClothTable(nullptr);
int gClothSerial = 0;
bool gClothDestroyPending = false;

// A grid larger than this many vertices is refused rather than allocated.
constexpr double kGridVertexLimit = 1 << 20;

PhysxClothRecord* Live(PHYSXCLOTH* cloth) {
    return gPhysxClothTable.Get(cloth);
}
NxCloth* LiveCloth(PHYSXCLOTH* cloth) {
    PhysxClothRecord* r = Live(cloth);
    return (r && r->cloth) ? r->cloth : nullptr;
}

void FlagSet(NxU32& word, NxU32 bit, bool on) {
    word = on ? (word | bit) : (word & ~bit);
}
void FlagsApply(PhysxClothRecord& r) {
    r.cloth->setFlags(r.flagWord);
}
// Runs f only when the handle resolves to a record with a PhysX cloth behind it. On anything else
// the caller silently does nothing, which is how the setters below treat a null or destroyed
// cloth.
template <class F> void WithCloth(PHYSXCLOTH* cloth, F f) {
    if (PhysxClothRecord* r = Live(cloth); r && r->cloth) f(*r, *r->cloth);
}
void SwitchSet(PHYSXCLOTH* cloth, NxU32 bit, bool on) {
    WithCloth(cloth, [&](PhysxClothRecord& r, NxCloth&) {
        FlagSet(r.flagWord, bit, on);
        FlagsApply(r);
    });
}

// The core of a destroyed cloth goes with the slot's settling.
void Settle(PhysxClothRecord& r) {
    // The actor may have been destroyed by other means already. In that case the lookup fails and
    // only the slot number is forgotten.
    if (r.coreActor) {
        PHYSXACTOR* core = ke2::HandleFromSlot<PHYSXACTOR>(r.coreActor);
        if (PhysxActorRecord* a = PhysxActorGet(core)) {
            a->clothCore = false;
            iPhysxActorDestroy(core);
        }
        r.coreActor = 0;
    }
    r.settled = true;
}

// Everything the slot holds, at once; the core actor waits for the settling.
void SlotRelease(PhysxClothRecord& r) {
    if (r.created) {
        // The cloth must stop pointing at the user data before that memory is freed on the next
        // line.
        if (r.cloth) r.cloth->userData = nullptr;
        r.userData.reset();
        // While the engine is exiting the mesh handle is only dropped, not destroyed.
        if (gExiting)
            r.mesh = nullptr;
        else if (r.mesh)
            iMeshDestroy(r.mesh);
        // The cloth goes before the cloth mesh it was made from, and both go before the record is
        // overwritten below, since that assignment frees the receive buffers.
        if (r.cloth && gPhysxScene) gPhysxScene->releaseCloth(*r.cloth);
        if (r.clothMesh && gPhysxSDK) gPhysxSDK->releaseClothMesh(*r.clothMesh);
    }
    // A default record replaces the old one, so every field returns to its initial value except
    // the four copied here. The flags keep the slot's state in the table, and settled with
    // coreActor lets Settle find the core later.
    PhysxClothRecord fresh;
    fresh.inUse = r.inUse;
    fresh.freed = r.freed;
    fresh.settled = r.settled;
    fresh.coreActor = r.coreActor;
    r = std::move(fresh);
}

// The cooked mesh's description: welded positions and the triangles over them.
struct ClothGeometry {
    std::vector<NxVec3> points;
    std::vector<NxU32> triangles;
    std::vector<D3DXVECTOR2> texCoords;
};

// Folds vertices at one position into the first of them before the cooking welds them, so the
// cooked vertices keep the order and texture coordinates given here.
ClothGeometry Welded(const MESHVERTEX* vertices, int vertexCount, const MESHFACE* faces, int faceCount) {
    ClothGeometry g;
    std::vector<NxU32> remap(static_cast<size_t>(vertexCount));
    std::map<std::tuple<float, float, float>, NxU32> seen;
    for (int i = 0; i < vertexCount; ++i) {
        const D3DXVECTOR3& p = vertices[i].position;
        // Positions must be equal in every float to be folded; near misses stay separate here.
        // With vertices A, B, A again and C, the points become A, B, C and remap is 0, 1, 0, 2, so
        // a face 2, 3, 1 turns into 0, 2, 1. The coordinates of the second A are dropped, as the
        // first one wins.
        auto [at, added] = seen.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<NxU32>(g.points.size()));
        if (added) {
            g.points.push_back(ToNx(p));
            g.texCoords.emplace_back(vertices[i].u, vertices[i].v);
        }
        remap[static_cast<size_t>(i)] = at->second;
    }
    // An index past the vertex list is sent to point 0 instead of being read out of range.
    // Triangles are never dropped, so the list keeps three entries per source face.
    for (int f = 0; f < faceCount; ++f)
        for (uint32_t index : faces[f].index)
            g.triangles.push_back(index < static_cast<uint32_t>(vertexCount) ? remap[index] : 0);
    return g;
}

NxClothMesh* Cook(const ClothGeometry& g, bool tearable) {
    NxClothMeshDesc desc;
    desc.numVertices = static_cast<NxU32>(g.points.size());
    desc.numTriangles = static_cast<NxU32>(g.triangles.size() / 3);
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.triangleStrideBytes = 3 * sizeof(NxU32);
    desc.vertexMassStrideBytes = sizeof(NxReal);
    desc.vertexFlagStrideBytes = sizeof(NxU32);
    desc.points = g.points.data();
    desc.triangles = g.triangles.data();
    // Tearing has to be allowed in the cooked mesh as well as in the flags of the cloth, which is
    // why the descriptor's choice is passed in here.
    desc.flags = (tearable ? NxU32(NX_CLOTH_MESH_TEARABLE) : 0u) | NxU32(NX_CLOTH_MESH_WELD_VERTICES);
    NxInitCooking();
    MemoryWriteBuffer cooked;
    NxClothMesh* mesh = nullptr;
    // The mesh stays null when either the cooking or the creation from the cooked bytes fails, and
    // cooking is closed on both paths.
    if (NxCookClothMesh(desc, cooked))
        mesh = gPhysxSDK->createClothMesh(MemoryReadBuffer(cooked.data, cooked.currentSize));
    NxCloseCooking();
    return mesh;
}

struct GridSize {
    int nx = 0, ny = 0;
};
// The cell counts come from the float quotients (1 / 0.1 is 10, not 9.99..., so 11 cells); a grid
// without a cell (a cell size of 0, a negative quotient) or too large to hold is refused.
bool GridSizeOf(float width, float height, float cellSize, GridSize& out) {
    const float qx = width / cellSize, qy = height / cellSize;
    // The arithmetic stays in double until the size is accepted, so a huge quotient cannot
    // overflow an int.
    const double cx = std::trunc(double(qx)) + 1, cy = std::trunc(double(qy)) + 1;
    // Written as !(cx >= 1) so that NaN, as from 0 / 0, is refused too; a plain cx < 1 would let
    // it through. The limit counts vertices, one more than the cells each way: 1023 by 1023 cells
    // give 1024 * 1024 = 1048576 and just pass, while 1024 by 1023 is refused.
    if (!(cx >= 1) || !(cy >= 1) || !std::isfinite(cx) || !std::isfinite(cy) ||
        (cx + 1) * (cy + 1) > kGridVertexLimit)
        return false;
    out.nx = static_cast<int>(cx);
    out.ny = static_cast<int>(cy);
    return true;
}

// The grid's engine mesh: vertex (row i, column j) at (-d j, 0, -d i), two triangles a cell.
MD5MESH* GridMeshCreate(const GridSize& s, float d, std::vector<MESHVERTEX>& vertices,
                        std::vector<MESHFACE>& faces) {
    const int nx = s.nx, ny = s.ny;
    vertices.assign(static_cast<size_t>((nx + 1) * (ny + 1)), MESHVERTEX{});
    for (int i = 0; i <= ny; ++i)
        for (int j = 0; j <= nx; ++j) {
            MESHVERTEX& v = vertices[static_cast<size_t>(i * (nx + 1) + j)];
            v.position = D3DXVECTOR3(-d * j, 0, -d * i);
            v.normal = D3DXVECTOR3(0, 1, 0);
            v.u = float(j) / float(nx ? nx : 1);
            v.v = float(i) / float(ny ? ny : 1);
        }
    faces.clear();
    faces.reserve(static_cast<size_t>(2 * nx * ny));
    for (int i = 0; i < ny; ++i)
        for (int j = 0; j < nx; ++j) {
            // The corners of the cell: p and q on row i, r and t below them on row i + 1. With nx
            // = 2, cell (0, 0) has p = 0, q = 1, r = 3, t = 4.
            const uint32_t p = uint32_t(i * (nx + 1) + j), q = p + 1, r = p + uint32_t(nx) + 1, t = r + 1;
            // The diagonal alternates like a chessboard, so the cloth has no single preferred
            // direction of folding. For nx = 2, cell (0, 0) is cut from 0 to 4, giving 0 3 4 and 0
            // 4 1, and its neighbour from 2 to 4, giving 1 4 2 and 2 4 5. All four triangles wind
            // the same way.
            if ((i + j) % 2 == 0) {
                faces.push_back({{p, r, t}});
                faces.push_back({{p, t, q}});
            } else {
                faces.push_back({{p, r, q}});
                faces.push_back({{q, r, t}});
            }
        }
    // The creation call gets a copy of the vertices, so whatever it does to them, the caller still
    // cooks the grid as laid out above.
    std::vector<MESHVERTEX> copy = vertices;
    MD5MESH* mesh = iMeshFromBuffersCreate(copy.data(), static_cast<int>(copy.size()), faces.data(),
                                           static_cast<int>(faces.size()), true, true, true, 2, 1.0f, false);
    MeshRecord* m = MeshGet(mesh);
    if (!m) return nullptr;
    m->partCount = 1;
    m->name = "cloth";
    m->boundingBoxMesh = MeshBoundingBoxCreate(m->aabbMin, m->aabbMax);
    if (MeshRecord* box = MeshGet(static_cast<intptr_t>(m->boundingBoxMesh)))
        box->name = "cloth -BoundingBox-";
    iMeshShaderSmoothSet(mesh, true);
    PhysxDebugVisualLightsApply(mesh);
    return mesh;
}

// What the two entry points hand to ClothCreate. fromMesh decides which half is read; the other
// half keeps its defaults.
struct ClothSource {
    bool fromMesh = false;
    // Grid.
    GridSize grid;
    bool gridValid = false;
    float cellSize = 0;
    // Mesh.
    std::string path;
    bool binary = false;
};

const char* Prefix(bool fromMesh) {
    return fromMesh ? "Physx Cloth From Mesh: Not Created.\n" : "Physx Cloth From Grid: Not Created.\n";
}
void Refuse(bool fromMesh, const char* reason) {
    ke2::ShowEngineMessage((std::string(Prefix(fromMesh)) + reason).c_str());
}

PHYSXCLOTH* ClothCreate(const ClothSource& src, bool twoSided, D3DXVECTOR3* location,
                        D3DXQUATERNION* orientation, PHYSXCLOTHDESC* descriptor, PHYSXCOLLISIONMASK* mask) {
    const bool fromMesh = src.fromMesh;
    // The checks run in a fixed order, descriptor, mask, free slot, then source, and the first
    // failure decides the message. Nothing has been made in PhysX or the engine up to the end of
    // them, so they can simply return.
    PhysxClothDescRecord* d = gPhysxClothDescTable.Get(descriptor);
    if (!d) {
        Refuse(fromMesh, "Physx cloth descriptor invalid.");
        return nullptr;
    }
    PhysxCollisionMaskRecord* k = PhysxCollisionMaskGet(mask);
    if (!k) {
        Refuse(fromMesh, "Physx cloth collision mask invalid.");
        return nullptr;
    }
    const int slot = gPhysxClothTable.ReserveSlot();
    if (!slot) {
        Refuse(fromMesh, "Too many physx cloths created.");
        return nullptr;
    }
    // A cell size of 0 or a grid too large to hold has no cells to make.
    if (!fromMesh && !src.gridValid) {
        Refuse(false, "Physx cloth grid size invalid.");
        return nullptr;
    }
    if (fromMesh && !iFileExists(const_cast<char*>(src.path.c_str()))) {
        Refuse(true, "Filepath does not exist.");
        return nullptr;
    }
    if (!gPhysxScene || !gPhysxSDK) return nullptr;
    PhysxClothRecord& r = gPhysxClothTable.Slot(slot);
    // A slot destroyed since the last end-of-frame pass still holds its core actor.
    if (r.freed && !r.settled) Settle(r);

    // The pose is written into the descriptor record itself, so a descriptor used for several
    // cloths holds the pose of the latest. A null location means the origin and a null orientation
    // means no rotation.
    d->position = location ? *location : D3DXVECTOR3(0, 0, 0);
    d->orientation = orientation ? *orientation : D3DXQUATERNION(0, 0, 0, 1);
    NxU32 flagWord = NX_CLF_GRAVITY | NX_CLF_BENDING | NX_CLF_DAMPING | NX_CLF_ADHERE;
    if (gPhysxHardware) flagWord |= NX_CLF_HARDWARE;
    NxClothDesc desc;
    desc.globalPose = PhysxPoseOf(&d->position, &d->orientation);
    desc.density = d->density;
    // The cloth starts as its flag word says (bending links exist only when made with them).
    desc.flags |= flagWord;
    if (d->bendingOrtho) desc.flags |= NX_CLF_BENDING_ORTHO;
    if (d->tearable) desc.flags |= NX_CLF_TEARABLE;
    desc.groupsMask = k->mask;
    // Without hardware, flagWord never has this bit, so the line matters only for one already set
    // in the defaults of NxClothDesc.
    if (!gPhysxHardware) desc.flags &= ~NxU32(NX_CLF_HARDWARE);

    // The engine mesh and the geometry to cook.
    std::vector<MESHVERTEX> vertices;
    std::vector<MESHFACE> faces;
    MD5MESH* mesh = nullptr;
    if (!fromMesh) {
        mesh = GridMeshCreate(src.grid, src.cellSize, vertices, faces);
    } else {
        char* path = const_cast<char*>(src.path.c_str());
        mesh = src.binary ? MeshFromBinaryForClothCreate(path) : MeshForClothCreate(path);
        if (const MeshRecord* m = MeshGet(mesh)) {
            // The stored counts and the vectors may differ in length, so the smaller number is
            // used and the copy stays within both.
            const int n = std::min<int>(m->vertexCount, static_cast<int>(m->vertices.size()));
            const int f = std::min<int>(m->faceCount, static_cast<int>(m->faces.size()));
            vertices.assign(m->vertices.begin(), m->vertices.begin() + n);
            faces.assign(m->faces.begin(), m->faces.begin() + f);
            PhysxDebugVisualLightsApply(mesh);
        }
    }
    // Covers a failed load as well as a mesh with nothing to simulate. From here on, each failure
    // gives back what was made before it; the buffers and user data free themselves.
    if (!MeshGet(mesh) || vertices.empty() || faces.empty()) {
        if (mesh) iMeshDestroy(mesh);
        return nullptr;
    }
    const ClothGeometry geometry = Welded(vertices.data(), static_cast<int>(vertices.size()), faces.data(),
                                          static_cast<int>(faces.size()));
    NxClothMesh* clothMesh = Cook(geometry, d->tearable);
    if (!clothMesh) {
        iMeshDestroy(mesh);
        return nullptr;
    }
    const NxU32 cookedVertices = clothMesh->getNbVertices(), cookedTriangles = clothMesh->getNbTriangles();
    // Tearing splits vertices but keeps the triangles, so there is room for twice the cooked
    // vertices and for just three indices per cooked triangle.
    auto buffers =
        std::make_unique<DeformableReceiveBuffers>(2 * cookedVertices, 3 * cookedTriangles, true, true);
    desc.clothMesh = clothMesh;
    desc.meshData = buffers->data;
    auto userData = std::make_unique<PhysxActorUserData>();
    // The same number becomes r.serial below, where the counter moves on. A creation that fails
    // before that point uses up no number.
    userData->handle = gClothSerial;
    desc.userData = userData.get();
    NxCloth* cloth = gPhysxScene->createCloth(desc);
    if (!cloth) {
        gPhysxSDK->releaseClothMesh(*clothMesh);
        iMeshDestroy(mesh);
        return nullptr;
    }

    // Nothing below can refuse the cloth any more, so the record is filled only now and a failed
    // creation leaves no half-made cloth in it.
    r.fromMesh = fromMesh;
    r.flagWord = flagWord;
    r.twoSided = twoSided;
    r.clothMesh = clothMesh;
    r.cloth = cloth;
    r.mesh = mesh;
    r.receiveBuffers = std::move(buffers);
    r.renderVertices = vertices;
    r.renderFaces = faces;
    // Sized for the larger of the source and cooked vertex counts, doubled, so that vertices added
    // by tearing usually fit without a resize. The welded coordinates fill the front and the rest
    // stays at zero until MeshUpdate assigns them.
    r.texCoords.assign(std::max<size_t>(2 * vertices.size(), 2 * size_t(cookedVertices)), D3DXVECTOR2(0, 0));
    std::copy(geometry.texCoords.begin(), geometry.texCoords.end(), r.texCoords.begin());
    r.knownTexCoordCount = static_cast<int>(geometry.texCoords.size());
    r.created = true;
    r.serial = gClothSerial++;
    // Moving the pointer leaves the object where it is, so the address given to the cloth at
    // creation remains valid. The same holds for the receive buffers.
    r.userData = std::move(userData);
    cloth->userData = r.userData.get();

    if (twoSided) iMeshCullModeSet(mesh, D3D11_CULL_NONE);
    iMeshShow(mesh, true);
    r.initialVertexCount = static_cast<float>(r.renderVertices.size());
    r.filePath = fromMesh ? src.path : "Made From Grid";
    r.settled = false;
    gPhysxClothTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXCLOTH>(slot);
}

// V > trunc(initial + initial / divisor); a divisor of 0 makes every change of the count count.
bool TornBeyond(int vertexCount, float initial, float divisor) {
    if (divisor == 0) return true;
    // With 100 vertices and a divisor of 10 the limit is 100 + 10 = 110: a count of 110 is not
    // torn yet, 111 is. A larger divisor therefore reports tearing sooner.
    return double(vertexCount) > std::trunc(double(initial) + double(initial) / double(divisor));
}

void MeshUpdate(PhysxClothRecord& r) {
    const DeformableReceiveBuffers& b = *r.receiveBuffers;
    r.tearing = false;
    const int V = static_cast<int>(b.Vertices());
    const int T = static_cast<int>(b.Indices() / 3);
    // An unchanged count is taken to mean unchanged faces, so only the vertex buffer is written.
    // Otherwise the whole mesh is rebuilt, which also happens on the first update of a mesh whose
    // duplicate vertices were welded away.
    if (V == static_cast<int>(r.renderVertices.size())) {
        for (int i = 0; i < V; ++i) {
            MESHVERTEX& v = r.renderVertices[static_cast<size_t>(i)];
            v.position = FromNx(b.positions[static_cast<size_t>(i)]);
            v.normal = FromNx(b.normals[static_cast<size_t>(i)]);
            v.u = r.texCoords[static_cast<size_t>(i)].x;
            v.v = r.texCoords[static_cast<size_t>(i)].y;
        }
        bool tangents = r.updateCount == 3;
        // A request is used up only here. If it arrives when the count changes, or in the update
        // that computes tangents anyway, it stays set for a later one.
        if (!tangents && r.tangentsRequested) {
            tangents = true;
            r.tangentsRequested = false;
        }
        iMeshVertexBufferSet(r.mesh, r.renderVertices.data(), false, tangents);
    } else {
        // Faces naming vertices the simulation did not write leave the mesh as it was.
        for (int i = 0; i < 3 * T; ++i)
            if (b.indices[static_cast<size_t>(i)] >= static_cast<NxU32>(V)) return;
        if (static_cast<size_t>(V) > r.texCoords.size()) r.texCoords.resize(static_cast<size_t>(V));
        const int parents = static_cast<int>(b.ParentIndices());
        // Going upward matters, because a new vertex can descend from another new one. With 4
        // known vertices, parent 1 for vertex 4 and parent 4 for vertex 5, vertex 4 copies from 1
        // and then vertex 5 copies the same value from 4. A vertex without an earlier parent gets
        // (0, 0).
        for (int i = r.knownTexCoordCount; i < V; ++i) {
            const NxU32 parent = i < parents ? b.parentIndices[static_cast<size_t>(i)] : NxU32(i);
            // A parent split off earlier in this same pass already has its coordinates.
            r.texCoords[static_cast<size_t>(i)] =
                parent < static_cast<NxU32>(i) ? r.texCoords[parent] : D3DXVECTOR2(0, 0);
        }
        r.knownTexCoordCount = V;
        r.renderVertices.assign(static_cast<size_t>(V), MESHVERTEX{});
        r.renderFaces.assign(static_cast<size_t>(T), MESHFACE{});
        for (int i = 0; i < V; ++i) {
            MESHVERTEX& v = r.renderVertices[static_cast<size_t>(i)];
            v.position = FromNx(b.positions[static_cast<size_t>(i)]);
            v.normal = FromNx(b.normals[static_cast<size_t>(i)]);
            v.u = r.texCoords[static_cast<size_t>(i)].x;
            v.v = r.texCoords[static_cast<size_t>(i)].y;
        }
        for (int t = 0; t < T; ++t)
            for (int k = 0; k < 3; ++k)
                r.renderFaces[static_cast<size_t>(t)].index[k] = b.indices[static_cast<size_t>(3 * t + k)];
        iMeshBuffersResize(r.mesh, r.renderVertices.data(), V, r.renderFaces.data(), T, false,
                           r.updateCount == 3);
        // Count changes in the first four updates come before the cloth has settled in and are not
        // reported. After that, tearing is true just for the update that saw the change, while
        // torn stays true once set.
        if (r.updateCount == 4) {
            if (!r.torn && TornBeyond(V, r.initialVertexCount, r.tornDivisor)) r.torn = true;
            r.tearing = true;
        }
    }
    if (r.updateCount < 4) ++r.updateCount;
}

} // namespace

NxCloth* PhysxClothObject(PHYSXCLOTH* cloth) {
    return LiveCloth(cloth);
}

void PhysxClothDescTableAllocate() {
    gPhysxClothDescTable.Allocate(gObjectLimits.PhysxClothDesc);
}
void PhysxClothTableAllocate() {
    // Cloths of a previous allocation hold receive buffers the simulation writes into.
    if (gPhysxClothTable.Allocated()) PhysxClothTableRelease();
    gPhysxClothTable.Allocate(gObjectLimits.PhysxCloth);
    gClothDestroyPending = false;
}
void PhysxClothDescTableRelease() {
    gPhysxClothDescTable.Release();
}
void PhysxClothTableRelease() {
    // Slot 0 stands for the null handle, so the walk starts at 1, as it does in the other loops
    // over this table.
    if (gPhysxClothTable.Allocated())
        for (int i = 1; i < gPhysxClothTable.HighWater() && i < gPhysxClothTable.Limit(); ++i) {
            PhysxClothRecord& r = gPhysxClothTable.Slot(i);
            if (!gExiting && r.coreActor) {
                // No later pass will visit these slots once the table is gone, so the core actors
                // are destroyed right here, except at exit.
                r.settled = false;
                Settle(r);
            }
            r.attached.clear();
            SlotRelease(r);
        }
    gPhysxClothTable.Release();
    gClothDestroyPending = false;
}

void PhysxClothMeshesUpdate() {
    for (int i = 1; i < gPhysxClothTable.HighWater() && i < gPhysxClothTable.Limit(); ++i) {
        PhysxClothRecord& r = gPhysxClothTable.Slot(i);
        // A cloth is skipped while its buffers hold no valid data or when its engine mesh no
        // longer resolves, since MeshUpdate uses both without checking.
        if (!r.inUse || r.freed || !r.created || !r.receiveBuffers || !r.receiveBuffers->data.isValid() ||
            !MeshGet(r.mesh))
            continue;
        MeshUpdate(r);
    }
}

void PhysxClothDeferredDestroy() {
    // The flag spares the walk through the table on passes where no cloth was destroyed.
    if (!gClothDestroyPending) return;
    for (int i = 1; i < gPhysxClothTable.HighWater() && i < gPhysxClothTable.Limit(); ++i) {
        PhysxClothRecord& r = gPhysxClothTable.Slot(i);
        if (!r.inUse && r.freed && !r.settled) Settle(r);
    }
    gClothDestroyPending = false;
}

PHYSXCLOTHDESC* iPhysxClothDescriptorCreate(float density, bool bendingOrtho, bool tearable) {
    const int slot = gPhysxClothDescTable.ReserveSlot();
    if (!slot) {
        ke2::ShowEngineMessage("Physx Cloth: Not Created.\nToo many physx cloth descriptors created.");
        return nullptr;
    }
    PhysxClothDescRecord& d = gPhysxClothDescTable.Slot(slot);
    d.density = density;
    d.bendingOrtho = bendingOrtho;
    d.tearable = tearable;
    gPhysxClothDescTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXCLOTHDESC>(slot);
}

PHYSXCLOTH* iPhysxClothFromGridCreate(float width, float height, float cellSize, bool twoSided,
                                      D3DXVECTOR3* location, D3DXQUATERNION* orientation,
                                      PHYSXCLOTHDESC* descriptor, PHYSXCOLLISIONMASK* mask) {
    ClothSource src;
    src.gridValid = GridSizeOf(width, height, cellSize, src.grid);
    src.cellSize = cellSize;
    return ClothCreate(src, twoSided, location, orientation, descriptor, mask);
}

PHYSXCLOTH* iPhysxClothFromMeshCreate(char* path, bool binary, bool twoSided, D3DXVECTOR3* location,
                                      D3DXQUATERNION* orientation, PHYSXCLOTHDESC* descriptor,
                                      PHYSXCOLLISIONMASK* mask) {
    ClothSource src;
    src.fromMesh = true;
    src.path = path ? path : "";
    src.binary = binary;
    return ClothCreate(src, twoSided, location, orientation, descriptor, mask);
}

bool iPhysxClothDestroy(PHYSXCLOTH*& cloth) {
    PhysxClothRecord* r = Live(cloth);
    if (!r) return false;
    // Detaching needs the PhysX cloth, so it comes before the slot is released.
    if (r->cloth) DeformableDetach(*r->cloth, r->attached);
    r->attached.clear();
    // These three are set before SlotRelease because it copies them into the emptied record.
    // Together they mark the slot for PhysxClothDeferredDestroy, which looks for exactly this
    // combination.
    r->inUse = 0;
    r->freed = 1;
    r->settled = false;
    SlotRelease(*r);
    gClothDestroyPending = true;
    cloth = nullptr;
    return true;
}

MD5MESH* iPhysxClothMeshGet(PHYSXCLOTH* cloth) {
    PhysxClothRecord* r = Live(cloth);
    if (!r) {
        ke2::ShowEngineMessage("Physx Cloth Mesh Get: invalid cloth object");
        return nullptr;
    }
    return r->mesh;
}

PHYSXACTOR* iPhysxClothMetalMake(PHYSXCLOTH* cloth, int coreShape, int sphereCount, float impulseThreshold,
                                 float penetrationDepth, float maxDeformationDistance, float linearDamping,
                                 float angularDamping, float density, PHYSXMATERIAL* material, int bodyKind) {
    const int slot = PhysxActorSlotChoose();
    if (!cloth) {
        ke2::ShowEngineMessage("Physx Cloth Metal Make Not Created: invalid physx cloth object");
        return nullptr;
    }
    PhysxMaterialRecord* m = PhysxMaterialGet(material);
    if (!m) {
        ke2::ShowEngineMessage("Physx Cloth Metal Make Not Created: invalid physx material.");
        return nullptr;
    }
    if (!slot) {
        ke2::ShowEngineMessage("Physx Cloth Metal Make Not Created: too many physx actors created.");
        return nullptr;
    }
    PhysxClothRecord* r = Live(cloth);
    // A cloth can be made metal once: metal is never cleared while the cloth lives, so a second
    // call ends here with a message.
    if (!r || !r->cloth || r->metal) {
        ke2::ShowEngineMessage("Physx Cloth Metal Make Not Created: invalid physx cloth object : is metal");
        return nullptr;
    }
    if (!gPhysxScene) return nullptr;
    coreShape = std::clamp(coreShape, 0, 3);
    // The spheres of a core: at least one, and no more than a cloth could use.
    const int spheres = std::clamp(sphereCount, 1, 256);
    NxBoxShapeDesc box;
    NxSphereShapeDesc sphere;
    NxCapsuleShapeDesc capsule;
    // Sized once and never grown, because the actor description keeps pointers to the elements and
    // a reallocation would leave them dangling. The shape descriptions above are declared outside
    // the switch for the same reason: they must last until createActor.
    std::vector<NxSphereShapeDesc> sphereList(coreShape == 3 ? static_cast<size_t>(spheres) : 0);
    NxActorDesc desc;
    // The core starts with the collision groups of the cloth. iPhysxClothCollisionMaskSet later
    // changes the cloth alone.
    const NxGroupsMask groups = r->cloth->getGroupsMask();
    auto add = [&](NxShapeDesc& s) {
        s.materialIndex = m->index;
        s.groupsMask = groups;
        desc.shapes.pushBack(&s);
    };
    switch (coreShape) {
    case 0:
        add(box);
        break;
    case 1:
        add(sphere);
        break;
    case 2:
        add(capsule);
        break;
    default:
        for (NxSphereShapeDesc& s : sphereList)
            add(s);
        break;
    }
    NxBodyDesc body;
    body.linearDamping = linearDamping;
    body.angularDamping = angularDamping;
    // Kind 1 is a kinematic body and kind 2 gets no body at all, which makes a static actor in
    // PhysX. Any other value gives an ordinary dynamic body.
    if (bodyKind == 1) body.flags |= NX_BF_KINEMATIC;
    if (bodyKind != 2) desc.body = &body;
    desc.density = density;
    NxActor* actor = gPhysxScene->createActor(desc);
    if (!actor) return nullptr;
    PHYSXACTOR* handle = PhysxActorCommit(slot, actor);
    PhysxActorRecord& a = PhysxActorTable().Slot(slot);
    a.clothCore = true;
    r->cloth->attachToCore(actor, impulseThreshold, penetrationDepth, maxDeformationDistance);
    r->metal = true;
    r->coreActor = slot;
    return handle;
}

void iPhysxClothAttachPhysxActors(PHYSXCLOTH* cloth, PHYSXACTOR** actors, int count, bool* twoWay) {
    WithCloth(cloth, [&](PhysxClothRecord& r, NxCloth& c) {
        // A cloth holds one set of attachments at a time; a further call is ignored until the list
        // is empty again.
        if (!r.attached.empty() || count < 1) return;
        r.attached = DeformableAttach(c, actors, count, twoWay, false);
    });
}

void iPhysxClothDetachPhysxActors(PHYSXCLOTH* cloth) {
    WithCloth(cloth, [&](PhysxClothRecord& r, NxCloth& c) {
        if (!r.attached.empty()) DeformableDetach(c, r.attached);
    });
}

void iPhysxClothWindAccelerationSet(PHYSXCLOTH* cloth, D3DXVECTOR3* acceleration) {
    if (!acceleration) return;
    WithCloth(cloth, [&](PhysxClothRecord& r, NxCloth& c) {
        c.setWindAcceleration(ToNx(*acceleration));
        // Kept in the record because the getter below reads it from there. Before the first set it
        // reports zero, and for a cloth that is not live it leaves the output untouched.
        r.windAcceleration = *acceleration;
    });
}
void iPhysxClothWindAcceleration(PHYSXCLOTH* cloth, D3DXVECTOR3* out) {
    if (!out) return;
    WithCloth(cloth, [&](PhysxClothRecord& r, NxCloth&) { *out = r.windAcceleration; });
}

void iPhysxClothPressureSet(PHYSXCLOTH* cloth, float pressure) {
    WithCloth(cloth, [&](PhysxClothRecord& r, NxCloth& c) {
        // The negated test turns negative values and NaN into 0, and 0 switches the feature off
        // through its flag. The adhesion, bending and damping setters follow the same pattern.
        if (!(pressure > 0)) pressure = 0;
        FlagSet(r.flagWord, NX_CLF_PRESSURE, pressure > 0);
        FlagsApply(r);
        c.setPressure(pressure);
    });
}
void iPhysxClothThicknessSet(PHYSXCLOTH* cloth, float thickness) {
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) { c.setThickness(thickness); });
}
void iPhysxClothFrictionSet(PHYSXCLOTH* cloth, float friction) {
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) { c.setFriction(friction); });
}
void iPhysxClothMinAdhereVelocitySet(PHYSXCLOTH* cloth, float velocity) {
    WithCloth(cloth, [&](PhysxClothRecord& r, NxCloth& c) {
        if (!(velocity > 0)) velocity = 0;
        FlagSet(r.flagWord, NX_CLF_ADHERE, velocity > 0);
        FlagsApply(r);
        c.setMinAdhereVelocity(velocity);
    });
}
void iPhysxClothBendingStiffnessSet(PHYSXCLOTH* cloth, float stiffness) {
    WithCloth(cloth, [&](PhysxClothRecord& r, NxCloth& c) {
        if (!(stiffness > 0)) stiffness = 0;
        FlagSet(r.flagWord, NX_CLF_BENDING, stiffness > 0);
        FlagsApply(r);
        c.setBendingStiffness(stiffness);
    });
}
void iPhysxClothStretchingStiffnessSet(PHYSXCLOTH* cloth, float stiffness) {
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) { c.setStretchingStiffness(stiffness); });
}
void iPhysxClothDampingCoefficientSet(PHYSXCLOTH* cloth, float coefficient, bool comDamping) {
    WithCloth(cloth, [&](PhysxClothRecord& r, NxCloth& c) {
        // Both damping bits are changed first and sent together, so the cloth gets one consistent
        // word.
        FlagSet(r.flagWord, NX_CLF_COMDAMPING, comDamping);
        if (!(coefficient > 0)) coefficient = 0;
        FlagSet(r.flagWord, NX_CLF_DAMPING, coefficient > 0);
        FlagsApply(r);
        c.setDampingCoefficient(coefficient);
    });
}
void iPhysxClothCollisionResponseCoefficientSet(PHYSXCLOTH* cloth, float coefficient) {
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) { c.setCollisionResponseCoefficient(coefficient); });
}
void iPhysxClothAttachmentResponseCoefficientSet(PHYSXCLOTH* cloth, float coefficient) {
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) { c.setAttachmentResponseCoefficient(coefficient); });
}
void iPhysxClothSolverIterationsSet(PHYSXCLOTH* cloth, int iterations) {
    WithCloth(cloth,
              [&](PhysxClothRecord&, NxCloth& c) { c.setSolverIterations(static_cast<NxU32>(iterations)); });
}
void iPhysxClothTearFactorSet(PHYSXCLOTH* cloth, float factor) {
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) { c.setTearFactor(factor); });
}
void iPhysxClothSelfCollisionThicknessSet(PHYSXCLOTH* cloth, float thickness) {
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) { c.setSelfCollisionThickness(thickness); });
}
void iPhysxClothToFluidResponseCoefficientSet(PHYSXCLOTH* cloth, float coefficient) {
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) { c.setToFluidResponseCoefficient(coefficient); });
}
void iPhysxClothFromFluidResponseCoefficientSet(PHYSXCLOTH* cloth, float coefficient) {
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) { c.setFromFluidResponseCoefficient(coefficient); });
}
void iPhysxClothAddForceAtPositionSet(PHYSXCLOTH* cloth, D3DXVECTOR3* position, float magnitude, float radius,
                                      int mode) {
    if (!position) return;
    // Amounts to clamping into the range of NxForceMode, from NX_FORCE (0) to NX_ACCELERATION (5):
    // 9 becomes 5 and -2 becomes 0.
    if (mode > 5) mode = NX_ACCELERATION;
    if (mode < 1) mode = NX_FORCE;
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) {
        c.addForceAtPos(ToNx(*position), magnitude, radius, static_cast<NxForceMode>(mode));
    });
}
void iPhysxClothExternalAccelerationSet(PHYSXCLOTH* cloth, D3DXVECTOR3* acceleration) {
    if (!acceleration) return;
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) { c.setExternalAcceleration(ToNx(*acceleration)); });
}
void iPhysxClothCollisionMaskSet(PHYSXCLOTH* cloth, PHYSXCOLLISIONMASK* mask) {
    PhysxCollisionMaskRecord* k = PhysxCollisionMaskGet(mask);
    if (!k) return;
    WithCloth(cloth, [&](PhysxClothRecord&, NxCloth& c) { c.setGroupsMask(k->mask); });
}

void iPhysxClothCollisionsTwoWayEnable(PHYSXCLOTH* cloth, bool enable) {
    SwitchSet(cloth, NX_CLF_COLLISION_TWOWAY, enable);
}
void iPhysxClothWorldGravityEnable(PHYSXCLOTH* cloth, bool enable) {
    SwitchSet(cloth, NX_CLF_GRAVITY, enable);
}
void iPhysxClothTearingEnable(PHYSXCLOTH* cloth, bool enable) {
    SwitchSet(cloth, NX_CLF_TEARABLE, enable);
}
void iPhysxClothStaticEnable(PHYSXCLOTH* cloth, bool enable) {
    SwitchSet(cloth, NX_CLF_STATIC, enable);
}
void iPhysxClothPressureEnable(PHYSXCLOTH* cloth, bool enable) {
    // Flips the flag alone. The pressure value stays as iPhysxClothPressureSet left it, though
    // that setter also changes this flag.
    SwitchSet(cloth, NX_CLF_PRESSURE, enable);
}
void iPhysxClothSelfCollisionsEnable(PHYSXCLOTH* cloth, bool enable) {
    SwitchSet(cloth, NX_CLF_SELFCOLLISION, enable);
}
void iPhysxClothDisableCollisionsEnable(PHYSXCLOTH* cloth, bool enable) {
    SwitchSet(cloth, NX_CLF_DISABLE_COLLISION, enable);
}
void iPhysxClothFluidCollisionsEnable(PHYSXCLOTH* cloth, bool enable) {
    SwitchSet(cloth, NX_CLF_FLUID_COLLISION, enable);
}
void iPhysxClothInterCollisionsEnable(PHYSXCLOTH* cloth, bool enable) {
    SwitchSet(cloth, NX_CLF_INTER_COLLISION, enable);
}

void iPhysxClothPutToSleep(PHYSXCLOTH* cloth) {
    WithCloth(cloth, [](PhysxClothRecord&, NxCloth& c) { c.putToSleep(); });
}
void iPhysxClothWakeUp(PHYSXCLOTH* cloth) {
    WithCloth(cloth, [](PhysxClothRecord&, NxCloth& c) { c.wakeUp(0.4f); });
}
bool iPhysxClothIsSleeping(PHYSXCLOTH* cloth) {
    NxCloth* c = LiveCloth(cloth);
    return c && c->isSleeping();
}

bool iPhysxClothIsTorn(PHYSXCLOTH* cloth, int divisor) {
    PhysxClothRecord* r = Live(cloth);
    if (!r) return false;
    // The divisor only takes effect in a later mesh update. The result returned here comes from
    // updates already done, with the divisor that was set then.
    r->tornDivisor = static_cast<float>(divisor);
    return r->torn;
}
bool iPhysxClothIsTearing(PHYSXCLOTH* cloth) {
    PhysxClothRecord* r = Live(cloth);
    return r && r->tearing;
}
void iPhysxClothTangentsRecompute(PHYSXCLOTH* cloth) {
    if (PhysxClothRecord* r = Live(cloth)) r->tangentsRequested = true;
}

void iPhysxClothFilePath(PHYSXCLOTH* cloth, char* out) {
    // A null handle writes nothing, whereas a handle that no longer resolves writes the text NULL.
    // Grid cloths report the fixed text stored at creation instead of a path.
    if (!cloth || !out) return;
    PhysxClothRecord* r = Live(cloth);
    DeformablePathCopy(out, r ? r->filePath : std::string("NULL"));
}
