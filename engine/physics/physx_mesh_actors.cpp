// Actors cooked from engine meshes: convex shapes, static triangle meshes (the track's floors and
// walls) and multi-shape actors.
#include "core/helpers.h"
#include "ke2_core.h"
#include "ke2_files.h"
#include "ke2_mesh.h"
#include "mesh/mesh_record.h"
#include "physics/physx_internal.h"
#include "physics/physx_text_files.h"
#include "win32/files.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Turns engine meshes, loaded from files or built from caller buffers, into cooked PhysX shapes
// and the actors that carry them. Each create checks its handles and picks a slot, cooks, creates
// the actor, drops its own reference to the cooked mesh, and only then commits the slot and fills
// the record. The engine mesh is a temporary source, destroyed once its arrays have been copied or
// the actor is made. Visuals are built from the cooked data, so they show what collides. Failures
// return null, with a message except when there is no scene.
constexpr int kConvexFaceLimit = 256;

// format must hold exactly one %s, which takes detail. Callers pass an empty string in place of a
// null path.
void Message(const char* format, const char* detail) {
    char text[1024];
    StringFormat(text, format, detail);
    ke2::ShowEngineMessage(text);
}

// The engine mesh of a file: the packed binary form or the md5mesh text.
MD5MESH* MeshLoad(const char* path, bool packed) {
    // The loaders take a writable char*, so they get the buffer of a local copy that ends with
    // this call.
    std::string p(path);
    return packed ? iMeshFromBinaryCreate(p.data()) : iMeshCreate(p.data(), 1.0f);
}

// triangles holds three consecutive entries per face, each an index into points.
struct MeshArrays {
    std::vector<NxVec3> points;
    std::vector<NxU32> triangles;
};

// Copies everything out, so the engine mesh may be destroyed as soon as this returns. Scale
// touches the points only; the indices stay valid. A missing buffer counts as empty, which the
// cooks then refuse.
MeshArrays ArraysOf(MD5MESH* mesh, float scale) {
    MeshArrays a;
    MESHVERTEX* v = iMeshVertexBufferOriginal(mesh);
    MESHFACE* f = iMeshFaceBufferOriginal(mesh);
    const int vertexCount = v ? iMeshVertexBufferSize(mesh) : 0;
    const int faceCount = f ? iMeshFaceBufferSize(mesh) : 0;
    for (int i = 0; i < vertexCount; ++i)
        a.points.push_back(ToNx(v[i].position) * scale);
    for (int i = 0; i < faceCount; ++i)
        for (uint32_t k : f[i].index)
            a.triangles.push_back(k);
    return a;
}

// A convex mesh cooked from the hull of the points; null when cooking fails.
NxConvexMesh* ConvexCook(const std::vector<NxVec3>& points) {
    if (points.empty()) return nullptr;
    NxConvexMeshDesc desc;
    desc.numVertices = static_cast<NxU32>(points.size());
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.points = points.data();
    // The cooker computes the hull from the points itself, so no triangles are passed and a hollow
    // in the source mesh is filled in.
    desc.flags = NX_CF_COMPUTE_CONVEX;
    // Init and close bracket the cooking. There is no return between them, so a failed cook still
    // reaches the close.
    NxInitCooking();
    MemoryWriteBuffer cooked;
    NxConvexMesh* mesh = nullptr;
    // The read buffer only views the memory of cooked, which must therefore outlive the create. On
    // failure mesh simply stays null. A mesh that is returned carries a reference the caller has
    // to release.
    if (NxCookConvexMesh(desc, cooked))
        mesh = gPhysxSDK->createConvexMesh(MemoryReadBuffer(cooked.data, cooked.currentSize));
    NxCloseCooking();
    return mesh;
}

// Unlike ConvexCook this needs the indices too, and keeps the surface as given, hollows included.
// The caller owns the reference returned.
NxTriangleMesh* TriangleCook(const MeshArrays& a) {
    if (a.points.empty() || a.triangles.empty()) return nullptr;
    NxTriangleMeshDesc desc;
    desc.numVertices = static_cast<NxU32>(a.points.size());
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.points = a.points.data();
    // Three indices make a triangle: 2 faces give 6 indices and a count of 2.
    desc.numTriangles = static_cast<NxU32>(a.triangles.size() / 3);
    desc.triangleStrideBytes = 3 * sizeof(NxU32);
    desc.triangles = a.triangles.data();
    // With no flags set the indices are read as 32-bit, which matches NxU32 and the stride above.
    desc.flags = 0;
    NxInitCooking();
    MemoryWriteBuffer cooked;
    NxTriangleMesh* mesh = nullptr;
    if (NxCookTriangleMesh(desc, cooked))
        mesh = gPhysxSDK->createTriangleMesh(MemoryReadBuffer(cooked.data, cooked.currentSize));
    NxCloseCooking();
    return mesh;
}

// The debug visual of a hull: an engine mesh of its vertices and triangles.
MD5MESH* HullVisual(const NxConvexMesh& mesh) {
    NxConvexMeshDesc d;
    // The descriptor's pointers are checked as well as the result, since both arrays are read
    // next.
    if (!mesh.saveToDesc(d) || !d.points || !d.triangles) return nullptr;
    return PhysxVisualMeshFromHull(static_cast<const NxVec3*>(d.points), static_cast<int>(d.numVertices),
                                   static_cast<const NxU32*>(d.triangles), static_cast<int>(d.numTriangles));
}
// The hull builder serves here too: all it is given is points and index triples, so the surface
// need not be convex.
MD5MESH* TriangleVisual(const NxTriangleMesh& mesh) {
    NxTriangleMeshDesc d;
    if (!mesh.saveToDesc(d) || !d.points || !d.triangles) return nullptr;
    return PhysxVisualMeshFromHull(static_cast<const NxVec3*>(d.points), static_cast<int>(d.numVertices),
                                   static_cast<const NxU32*>(d.triangles), static_cast<int>(d.numTriangles));
}

// A null mesh leaves the record without a visual, and the actor still stands. An empty name skips
// the naming. The record's fields are set before PhysxActorVisualCreated is handed the record.
void VisualFinish(PhysxActorRecord& r, MD5MESH* mesh, const std::string& name, bool culling) {
    if (!mesh) return;
    if (!name.empty()) PhysxVisualMeshName(mesh, name);
    r.visualMesh = mesh;
    r.hasVisual = true;
    if (culling) iMeshShadowMappingAABBAutoFrustumCullingEnable(mesh, true, true);
    PhysxActorVisualCreated(r);
}

// A handle's pointer value is its slot number. Nothing is checked here, so pass only a handle that
// PhysxActorCommit has just returned.
PhysxActorRecord& RecordOf(PHYSXACTOR* handle) {
    return PhysxActorTable().Slot(static_cast<int>(reinterpret_cast<intptr_t>(handle)));
}

// The shared tail of the two triangle-mesh creates: cook, make the static actor, the visual.
PHYSXACTOR* TriangleActorCreate(MD5MESH* engineMesh, const D3DXVECTOR3* location,
                                const D3DXQUATERNION* orientation, PhysxMaterialRecord& m,
                                PhysxCollisionMaskRecord& k, PHYSXCOLLISIONMASK* mask, int slot, bool visual,
                                const std::string& path, const char* cookFailFormat, const char* detail) {
    // From here on this function owns engineMesh, and each way out destroys it. Callers must not
    // touch it after the call.
    MeshArrays arrays = ArraysOf(engineMesh, 1.0f);
    NxTriangleMesh* mesh = TriangleCook(arrays);
    if (!mesh) {
        iMeshDestroy(engineMesh);
        Message(cookFailFormat, detail);
        return nullptr;
    }
    NxTriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    shape.meshPagingMode = NX_MESH_PAGING_AUTO;
    shape.materialIndex = m.index;
    shape.groupsMask = k.mask;
    NxActorDesc desc;
    // The descriptor stores the shape's address, so shape has to live until createActor returns.
    // No body is set, which is what makes the actor static.
    desc.shapes.pushBack(&shape);
    // The placement is the actor's pose, so location queries and teleports read the mesh where it is.
    desc.globalPose = PhysxPoseOf(location, orientation);
    NxActor* actor = gPhysxScene->createActor(desc);
    // The shape keeps the mesh alive; the application's reference goes now.
    gPhysxSDK->releaseTriangleMesh(*mesh);
    // A refused actor reports the same text as a failed cook. The slot has not been committed at
    // this point.
    if (!actor) {
        iMeshDestroy(engineMesh);
        Message(cookFailFormat, detail);
        return nullptr;
    }
    PHYSXACTOR* handle = PhysxActorCommit(slot, actor);
    PhysxActorRecord& r = RecordOf(handle);
    r.collisionMask = mask;
    r.triangleMesh = true;
    r.filePath = path;
    if (visual) {
        // The actor was made with one shape, so it is the first. The type test guards the cast,
        // and a record with no shapes just gets no visual.
        NxTriangleMeshShape* s = r.shapes.empty() ? nullptr : r.shapes[0]->isTriangleMesh();
        if (s) VisualFinish(r, TriangleVisual(s->getTriangleMesh()), "", false);
    }
    iMeshDestroy(engineMesh);
    return handle;
}

} // namespace

// Checks run from cheap to costly: handles, slot, file, then loading and cooking, each with its
// own ID in the message. type 1 makes a kinematic actor, 2 a static one, and other values a
// dynamic one.
PHYSXACTOR* iPhysxActorConvexShapeCreate(char* path, bool packed, D3DXVECTOR3* location,
                                         D3DXQUATERNION* orientation, float scale, float density,
                                         PHYSXMATERIAL* material, PHYSXCOLLISIONMASK* mask, int type,
                                         bool visual) {
    if (!gPhysxScene) return nullptr;
    const char* p = path ? path : "";
    PhysxMaterialRecord* m = PhysxMaterialGet(material);
    PhysxCollisionMaskRecord* k = PhysxCollisionMaskGet(mask);
    // The comma operator shows the message and then yields nullptr as the return value.
    if (!m || !k) return Message("Physx Actor ConvexShape Not Created!: ID#5\n%s", p), nullptr;
    // Slot 0 means that none is free.
    const int slot = PhysxActorSlotChoose();
    if (!slot) return Message("Physx Actor ConvexShape Not Created!: ID#4\n%s", p), nullptr;
    if (!path || !iFileExists(path))
        return Message("Physx Actor ConvexShape Not Created!: ID#3\n%s", p), nullptr;
    MD5MESH* engineMesh = MeshLoad(path, packed);
    if (!engineMesh) return Message("Physx Actor ConvexShape Not Created!: ID#1\n%s", p), nullptr;
    // Exactly 256 faces still pass, 257 do not. The count is that of the source mesh, not of the
    // hull cooked from it, so a detailed mesh with a simple hull is refused as well.
    if (iMeshFaceBufferSize(engineMesh) > kConvexFaceLimit) {
        iMeshDestroy(engineMesh);
        return Message("Physx Actor ConvexShape Not Created!: ID#2\n%s", p), nullptr;
    }
    NxConvexMesh* mesh = ConvexCook(ArraysOf(engineMesh, scale).points);
    // The cook worked on copied points, so the engine mesh can go before its result is even
    // tested.
    iMeshDestroy(engineMesh);
    if (!mesh) return Message("Physx Actor ConvexShape Not Created!: ID#1\n%s", p), nullptr;
    NxConvexShapeDesc shape;
    shape.meshData = mesh;
    shape.materialIndex = m->index;
    shape.groupsMask = k->mask;
    NxBodyDesc body;
    if (type == 1) body.flags |= NX_BF_KINEMATIC;
    NxActorDesc desc;
    desc.shapes.pushBack(&shape);
    desc.globalPose = PhysxPoseOf(location, orientation);
    // PhysX derives the mass from density and shape volume, so a larger scale gives a heavier
    // body: doubling it makes the mass eight times as large.
    desc.density = density;
    // An actor without a body is static. Only the address is stored, so body must outlive
    // createActor.
    if (type != 2) desc.body = &body;
    NxActor* actor = gPhysxScene->createActor(desc);
    // Stands before the test of actor so that the application's reference is dropped on failure
    // too; a created shape keeps the mesh alive.
    gPhysxSDK->releaseConvexMesh(*mesh);
    if (!actor) return Message("Physx Actor ConvexShape Not Created!: ID#1\n%s", p), nullptr;
    // Static actors have no body for the threshold to act on, so they are skipped.
    if (type != 2) actor->setCCDMotionThreshold(0);
    PHYSXACTOR* handle = PhysxActorCommit(slot, actor);
    PhysxActorRecord& r = RecordOf(handle);
    r.collisionMask = mask;
    r.convex = true;
    r.filePath = p;
    if (visual) {
        NxConvexShape* s = r.shapes.empty() ? nullptr : r.shapes[0]->isConvexMesh();
        // The visual takes the file path as its name and has culling turned on, unlike the
        // triangle-mesh visual.
        if (s) VisualFinish(r, HullVisual(s->getConvexMesh()), p, true);
    }
    return handle;
}

// Takes no density and no type, because an actor made from a triangle mesh here is always static.
// The geometry is used at its own size, with no scale argument.
PHYSXACTOR* iPhysxActorTriangleMeshCreate(char* path, bool packed, D3DXVECTOR3* location,
                                          D3DXQUATERNION* orientation, PHYSXMATERIAL* material,
                                          PHYSXCOLLISIONMASK* mask, bool visual) {
    if (!gPhysxScene) return nullptr;
    const char* p = path ? path : "";
    PhysxMaterialRecord* m = PhysxMaterialGet(material);
    PhysxCollisionMaskRecord* k = PhysxCollisionMaskGet(mask);
    if (!m || !k) return Message("Physx Actor TriangleMesh Not Created!: ID#4\n%s", p), nullptr;
    const int slot = PhysxActorSlotChoose();
    if (!slot) return Message("Physx Actor TriangleMesh Not Created!: ID#3\n%s", p), nullptr;
    if (!path || !iFileExists(path))
        return Message("Physx Actor TriangleMesh Not Created!: ID#2\n%s", p), nullptr;
    MD5MESH* engineMesh = MeshLoad(path, packed);
    if (!engineMesh) return Message("Physx Actor TriangleMesh Not Created!: ID#1\n%s", p), nullptr;
    // The cook-failure text carries the same ID#1 as a failed load, so the two look alike to the
    // user.
    return TriangleActorCreate(engineMesh, location, orientation, *m, *k, mask, slot, visual, p,
                               "Physx Actor TriangleMesh Not Created!: ID#1\n%s", p);
}

// The buffers are first made into an engine mesh, so that this create and the file one share
// TriangleActorCreate. The numbers in the detail text tell the failing step apart.
PHYSXACTOR* iPhysxActorTriangleMeshFromBuffersCreate(MESHVERTEX* vertices, int vertexCount, MESHFACE* faces,
                                                     int faceCount, bool computeTangentSpace,
                                                     D3DXVECTOR3* location, D3DXQUATERNION* orientation,
                                                     PHYSXMATERIAL* material, PHYSXCOLLISIONMASK* mask,
                                                     bool visual) {
    if (!gPhysxScene) return nullptr;
    PhysxMaterialRecord* m = PhysxMaterialGet(material);
    PhysxCollisionMaskRecord* k = PhysxCollisionMaskGet(mask);
    if (!m || !k)
        return Message("Physx Actor TriangleMesh Not Created!: ID#4\n%s", "(Create from buffers: 001)"),
               nullptr;
    const int slot = PhysxActorSlotChoose();
    if (!slot)
        return Message("Physx Actor TriangleMesh Not Created!: ID#3\n%s", "(Create from buffers: 002)"),
               nullptr;
    // Besides refusing empty input, this makes sure vertexCount is positive before the index check
    // casts it to unsigned; a negative count would turn into a huge bound and let bad indices
    // through.
    if (!vertices || !faces || vertexCount <= 0 || faceCount <= 0)
        return Message("Physx Actor TriangleMesh Not Created!: ID#2\n%s", "(Create from buffers: 003)"),
               nullptr;
    // Every face index must name a caller vertex before anything reads through it.
    for (int i = 0; i < faceCount; ++i)
        for (uint32_t v : faces[i].index)
            if (v >= static_cast<uint32_t>(vertexCount))
                return Message("Physx Actor TriangleMesh Not Created!: ID#2\n%s",
                               "(Create from buffers: 003)"),
                       nullptr;
    MD5MESH* engineMesh = iMeshFromBuffersCreate(vertices, vertexCount, faces, faceCount, computeTangentSpace,
                                                 true, true, 1, 0, true);
    if (!engineMesh)
        return Message("Physx Actor TriangleMesh Not Created!: ID#1\n%s", "(Create from buffers: 004)"),
               nullptr;
    // There is no file, so the record's filePath gets a fixed label. It must not be opened as a
    // path.
    return TriangleActorCreate(engineMesh, location, orientation, *m, *k, mask, slot, visual,
                               "Physx Triangle mesh created from buffers",
                               "Physx Actor TriangleMesh Not Created!: ID#1\n%s",
                               "(Create from buffers: 004)");
}

// Works in two stages: the convex files are loaded and cooked first, since they can fail one by
// one, and only then are shape descriptors built for a single actor. Shapes are added as boxes,
// spheres, capsules and convexes, an order the visual code at the end depends on. The mask applies
// to all shapes, while materials are chosen per shape.
PHYSXACTOR* iPhysxActorMultiShapeCreate(int boxCount, D3DXVECTOR3* boxSizes, D3DXVECTOR3* boxLocations,
                                        D3DXQUATERNION* boxOrientations, PHYSXMATERIAL** boxMaterials,
                                        int sphereCount, float* sphereRadii, D3DXVECTOR3* sphereLocations,
                                        D3DXQUATERNION* sphereOrientations, PHYSXMATERIAL** sphereMaterials,
                                        int capsuleCount, float* capsuleRadii, float* capsuleHeights,
                                        D3DXVECTOR3* capsuleLocations, D3DXQUATERNION* capsuleOrientations,
                                        PHYSXMATERIAL** capsuleMaterials, int convexCount, char** convexPaths,
                                        bool packed, D3DXVECTOR3* convexLocations,
                                        D3DXQUATERNION* convexOrientations, PHYSXMATERIAL** convexMaterials,
                                        float density, PHYSXCOLLISIONMASK* mask, int type, bool visual) {
    if (!gPhysxScene) return nullptr;
    PhysxCollisionMaskRecord* k = PhysxCollisionMaskGet(mask);
    if (!k)
        return ke2::ShowEngineMessage("Physx Actor: Box Not Created.\nColission Mask Not Valid."), nullptr;
    const int slot = PhysxActorSlotChoose();
    if (!slot)
        return ke2::ShowEngineMessage("Physx Actor: Box Not Created.\nToo many physx actors created."),
               nullptr;
    // A kind whose arrays are missing has no shapes.
    boxCount = (boxSizes && boxLocations) ? std::max(boxCount, 0) : 0;
    // Negative counts become 0 too: -3 spheres with valid arrays give none, and so do 3 spheres
    // without radii. Orientations are not required.
    sphereCount = (sphereRadii && sphereLocations) ? std::max(sphereCount, 0) : 0;
    capsuleCount = (capsuleRadii && capsuleHeights && capsuleLocations) ? std::max(capsuleCount, 0) : 0;
    convexCount = (convexPaths && convexLocations) ? std::max(convexCount, 0) : 0;
    // A material handle that is not live gives the shape the default material.
    auto materialIndex = [](PHYSXMATERIAL** list, int i) -> NxMaterialIndex {
        // A null list is allowed and gives index 0 for the whole kind.
        PhysxMaterialRecord* m = list ? PhysxMaterialGet(list[i]) : nullptr;
        return m ? m->index : 0;
    };
    // Without a list the pose gets a null orientation, the same as an omitted one in the
    // single-shape creates.
    auto orientation = [](D3DXQUATERNION* list, int i) { return list ? &list[i] : nullptr; };

    // All paths are tested before the first cook, so a missing last file does not waste the work
    // on the earlier ones.
    for (int i = 0; i < convexCount; ++i)
        if (!convexPaths[i] || !iFileExists(convexPaths[i])) {
            ke2::ShowEngineMessage(
                "MultiPart Physx Actor:\nShape Type: Convex\nDetails: Source .x file path does "
                "not exist\nAction: Multishape Physx Actor not created.");
            return nullptr;
        }
    // Holds one application reference per cooked hull. Once the first is in, each way out has to
    // call releaseHulls.
    std::vector<NxConvexMesh*> hulls;
    auto releaseHulls = [&] {
        for (NxConvexMesh* h : hulls)
            gPhysxSDK->releaseConvexMesh(*h);
    };
    for (int i = 0; i < convexCount; ++i) {
        char text[1024];
        MD5MESH* engineMesh = MeshLoad(convexPaths[i], packed);
        // One bad file gives up the whole actor. Skipping it instead would break the match between
        // hulls[i] and convexLocations[i].
        if (!engineMesh || iMeshFaceBufferSize(engineMesh) > kConvexFaceLimit) {
            if (engineMesh) iMeshDestroy(engineMesh);
            StringFormat(
                text,
                engineMesh ? "MultiPart Physx Actor:\nShape Type: Convex\nFilePath: %s\nIndex: %d\nDetails: "
                             "Source .x file has more than 256 faces."
                           : "MultiPart Physx Actor:\nShape Type: Convex\nFilePath: %s\nIndex: %d\nDetails: "
                             "Source .x file path does not exist.",
                convexPaths[i], i);
            ke2::ShowEngineMessage(text);
            releaseHulls();
            return nullptr;
        }
        // No scale is offered here, so convex parts keep the size they have in their files.
        NxConvexMesh* hull = ConvexCook(ArraysOf(engineMesh, 1.0f).points);
        iMeshDestroy(engineMesh);
        if (!hull) {
            StringFormat(
                text,
                "MultiPart Physx Actor:\nShape Type: Convex\nFilePath: %s\nIndex: %d\nDetails: Source .x "
                "file path does not exist.",
                convexPaths[i], i);
            ke2::ShowEngineMessage(text);
            releaseHulls();
            return nullptr;
        }
        hulls.push_back(hull);
    }
    // The counts are already clamped, so the sum is 0 only when no kind has shapes. No hull can
    // exist then, and nothing needs releasing.
    if (boxCount + sphereCount + capsuleCount + convexCount == 0) {
        ke2::ShowEngineMessage("Physx Actor: Multipart Physx Actor Not Created.\nNo Shapes Present.");
        return nullptr;
    }

    // Sized in full beforehand because desc keeps the address of each element. Growing these with
    // push_back could move the elements and leave those addresses dangling.
    std::vector<NxBoxShapeDesc> boxes(static_cast<size_t>(boxCount));
    std::vector<NxSphereShapeDesc> spheres(static_cast<size_t>(sphereCount));
    std::vector<NxCapsuleShapeDesc> capsules(static_cast<size_t>(capsuleCount));
    std::vector<NxConvexShapeDesc> convexes(static_cast<size_t>(convexCount));
    std::vector<D3DXVECTOR3> sizes;
    std::vector<float> sphereDiameters, capsuleDiameters, heights;
    NxActorDesc desc;
    for (int i = 0; i < boxCount; ++i) {
        // A copy, so that raising a zero or negative side does not alter the caller's array.
        D3DXVECTOR3 s = boxSizes[i];
        for (float* c : {&s.x, &s.y, &s.z})
            if (*c <= 0) *c = 0.005f;
        // PhysX takes half extents while the record keeps full sizes. A box of (2, 0, 4) is raised
        // to (2, 0.005, 4), gets dimensions (1, 0.0025, 2) and is stored as (2, 0.005, 4).
        boxes[i].dimensions = NxVec3(s.x * 0.5f, s.y * 0.5f, s.z * 0.5f);
        boxes[i].localPose = PhysxPoseOf(&boxLocations[i], orientation(boxOrientations, i));
        boxes[i].materialIndex = materialIndex(boxMaterials, i);
        boxes[i].groupsMask = k->mask;
        sizes.push_back(s);
        desc.shapes.pushBack(&boxes[i]);
    }
    for (int i = 0; i < sphereCount; ++i) {
        // A radius of 0 or less becomes 0.005, and the record then gets the diameter 0.01.
        const float r = sphereRadii[i] > 0 ? sphereRadii[i] : 0.005f;
        spheres[i].radius = r;
        spheres[i].localPose = PhysxPoseOf(&sphereLocations[i], orientation(sphereOrientations, i));
        spheres[i].materialIndex = materialIndex(sphereMaterials, i);
        spheres[i].groupsMask = k->mask;
        sphereDiameters.push_back(2 * r);
        desc.shapes.pushBack(&spheres[i]);
    }
    for (int i = 0; i < capsuleCount; ++i) {
        const float r = capsuleRadii[i] > 0 ? capsuleRadii[i] : 0.005f;
        const float h = capsuleHeights[i] > 0 ? capsuleHeights[i] : 0.01f;
        capsules[i].radius = r;
        // In PhysX the height is the distance between the centres of the two end caps. Radius 0.5
        // with height 1 gives a capsule 2 long overall.
        capsules[i].height = h;
        capsules[i].localPose = PhysxPoseOf(&capsuleLocations[i], orientation(capsuleOrientations, i));
        capsules[i].materialIndex = materialIndex(capsuleMaterials, i);
        capsules[i].groupsMask = k->mask;
        capsuleDiameters.push_back(2 * r);
        heights.push_back(h);
        desc.shapes.pushBack(&capsules[i]);
    }
    for (int i = 0; i < convexCount; ++i) {
        convexes[i].meshData = hulls[i];
        convexes[i].localPose = PhysxPoseOf(&convexLocations[i], orientation(convexOrientations, i));
        convexes[i].materialIndex = materialIndex(convexMaterials, i);
        convexes[i].groupsMask = k->mask;
        // Convexes go in last, so in the descriptor they follow all the primitive shapes.
        desc.shapes.pushBack(&convexes[i]);
    }
    NxBodyDesc body;
    if (type == 1) body.flags |= NX_BF_KINEMATIC;
    desc.density = density;
    if (type != 2) desc.body = &body;
    NxActor* actor = gPhysxScene->createActor(desc);
    releaseHulls(); // the shapes keep them
    if (!actor)
        return ke2::ShowEngineMessage("Physx Actor: Box Not Created.\nToo many physx actors created."),
               nullptr;
    if (type != 2) actor->setCCDMotionThreshold(0);
    PHYSXACTOR* handle = PhysxActorCommit(slot, actor);
    PhysxActorRecord& r = RecordOf(handle);
    r.collisionMask = mask;
    r.multiShape = true;
    r.boxCount = boxCount;
    r.sphereCount = sphereCount;
    r.capsuleCount = capsuleCount;
    r.convexCount = convexCount;
    // These are the raised sizes, not the caller's, so the record agrees with the shapes actually
    // created.
    r.boxSizes = sizes;
    r.sphereDiameters = sphereDiameters;
    r.capsuleDiameters = capsuleDiameters;
    r.capsuleHeights = heights;
    if (visual) {
        // Skips the primitives: with 2 boxes, 1 sphere and no capsules first is 3, and convex 0 is
        // shapes[3]. The bound in the loop also stops it if the record holds fewer shapes than
        // were asked for.
        const int first = boxCount + sphereCount + capsuleCount;
        for (int i = 0; i < convexCount && first + i < static_cast<int>(r.shapes.size()); ++i) {
            NxConvexShape* s = r.shapes[first + i]->isConvexMesh();
            MD5MESH* m = s ? HullVisual(s->getConvexMesh()) : nullptr;
            // Kept even when null, so entry j stays the j-th convex shape's.
            if (m) {
                PhysxVisualMeshName(m, "multi_onvex_mesh");
                iMeshShadowMappingAABBAutoFrustumCullingEnable(m, true, true);
                iMeshColorSet(m, &r.awakeColour, true);
                iMeshShow(m, true);
            }
            r.convexMeshes.push_back(m);
        }
        PhysxActorPrimitiveVisualAdd(r);
    }
    return handle;
}

// Parses the text into arrays and hands them to iPhysxActorMultiShapeCreate, which does the
// remaining checks. f and paths stay alive throughout that call, as the arguments point into them.
PHYSXACTOR* iPhysxActorMultiShapeFromFileCreate(char* path, float density, PHYSXCOLLISIONMASK* mask, int type,
                                                bool visual) {
    if (!gPhysxScene) return nullptr;
    std::string text;
    // The path is tested first, so a null one is never opened, and the message prints an empty
    // string for it.
    if (!path || !win32::ReadWholeFile(path, text)) {
        Message("MultiPart Physx Actor:\nFilePath: %s\nDetails: Source file path does not exist.",
                path ? path : "");
        return nullptr;
    }
    MultiShapeFile f;
    if (!MultiShapeFileRead(text, f)) {
        Message("MultiPart Physx Actor:\nFilePath: %s\nDetails: Source file is not a multi-shape file.",
                path);
        return nullptr;
    }
    std::vector<char*> paths;
    // By reference on purpose: the pointers must lead into the strings of f, as those of a loop
    // copy would dangle after each turn. f.convexPaths must not change from here on.
    for (std::string& p : f.convexPaths)
        paths.push_back(p.data());
    // counts runs in the order boxes, spheres, capsules, convexes. The four null material lists
    // give each shape material index 0, and the true for packed means convex files are loaded in
    // the binary form, not as md5mesh text.
    return iPhysxActorMultiShapeCreate(f.counts[0], f.boxSize.data(), f.boxAt.data(), f.boxTurn.data(),
                                       nullptr, f.counts[1], f.sphereRadius.data(), f.sphereAt.data(),
                                       f.sphereTurn.data(), nullptr, f.counts[2], f.capsuleRadius.data(),
                                       f.capsuleHeight.data(), f.capsuleAt.data(), f.capsuleTurn.data(),
                                       nullptr, f.counts[3], paths.data(), true, f.convexAt.data(),
                                       f.convexTurn.data(), nullptr, density, mask, type, visual);
}
