// Debug visuals of actors: imposters of the shared primitive meshes (ground plane, box, sphere,
// capsule body and caps) and meshes built from their own cooked hulls and triangle meshes.
#include "ke2_material_textures.h"
#include "ke2_mesh.h"
#include "mesh/mesh_record.h"
#include "physics/physx_internal.h"

#include <vector>

namespace {

// Draws physics actors for debugging, either as numbered imposters of a few shared primitive
// meshes or through meshes of their own. Adding a visual loads the primitives it needs and marks
// the imposters as out of date; PhysxActorVisualsPrepare then rebuilds them in one go, and it must
// run before poses are updated, since a new actor has no valid imposter numbers until then.
// PhysxActorVisualPoseUpdate afterwards copies the pose and the sleep colour from the physics
// shapes. Destroying an actor with imposters rebuilds the rest immediately. The primitive meshes,
// the light settings and the rebuild flag are shared by all of these steps.
enum Primitive { kGround, kBox, kSphere, kCapsuleBody, kCapsuleTop, kCapsuleBottom, kPrimitiveCount };
// Indexed by Primitive, so the order must follow the enum. The capsule files are not in numeric
// order: the body is 001, the top 000 and the bottom 002.
const char* const kPrimitivePaths[kPrimitiveCount] = {
    "_res\\default\\Primitives\\Ground_Plane\\ground_plane.bin",
    "_res\\default\\Primitives\\Box\\box.bin",
    "_res\\default\\Primitives\\Sphere\\sphere.bin",
    "_res\\default\\Primitives\\Capsule\\capsule_001.bin",
    "_res\\default\\Primitives\\Capsule\\capsule_000.bin",
    "_res\\default\\Primitives\\Capsule\\capsule_002.bin"};
// Filled on first use by Primitive(); an entry stays null until an actor needs that kind.
MD5MESH* gPrimitiveMeshes[kPrimitiveCount] = {};
// False while an added actor waits for ImpostersRebuild. It starts true because there is nothing
// to build yet.
bool gImpostersBuilt = true;
const D3DXVECTOR3 kGroundColour(0.098f, 0.2f, 0.298f);

struct LightDefaults {
    bool directional[4] = {};
    bool pointMaster = false;
    bool point[4] = {};
    int pointIndex[4] = {0, 1, 2, 3};
} gLights;

void LightsApply(MD5MESH* m) {
    const LightDefaults& l = gLights;
    iMeshDirectionalLightEnableSet(m, l.directional[0], l.directional[1], l.directional[2], l.directional[3],
                                   true);
    iMeshPointLightEnableSet(m, l.pointMaster, l.point[0], l.pointIndex[0], l.point[1], l.pointIndex[1],
                             l.point[2], l.pointIndex[2], l.point[3], l.pointIndex[3], true);
}

// Loads the mesh on first use, and again if the stored handle no longer resolves to a mesh.
// Lights, scale and colour are set just at loading, so later calls leave a live mesh as it is. The
// result is null when the load fails.
MD5MESH* Primitive(int kind) {
    if (!MeshGet(gPrimitiveMeshes[kind])) {
        std::string path = kPrimitivePaths[kind];
        gPrimitiveMeshes[kind] = iMeshFromBinaryCreate(path.data());
        if (MD5MESH* m = gPrimitiveMeshes[kind]) {
            D3DXVECTOR3 zero(0, 0, 0), one(1, 1, 1), colour(0.392f, 0.49f, 0.592f);
            LightsApply(m);
            iMeshLocationSet(m, &zero, true);
            iMeshScaleSet(m, &one, true);
            iMeshColorSet(m, kind == kGround ? const_cast<D3DXVECTOR3*>(&kGroundColour) : &colour, true);
            if (kind != kGround) iMeshShadowMappingAABBAutoFrustumCullingEnable(m, true, true);
        }
    }
    return gPrimitiveMeshes[kind];
}

// Both passes of ImpostersRebuild filter with this test, so the actors that are numbered are the
// same ones that are placed.
bool LiveVisual(const PhysxActorRecord& r) {
    return r.inUse && !r.freed && r.actor && r.hasVisual;
}

// Every box, sphere and capsule imposter again, numbered per kind in slot order.
void ImpostersRebuild() {
    auto& table = PhysxActorTable();
    // A running count per kind serves as the next free imposter number and ends as the total to
    // create. With a box actor in slot 1, a multi-shape actor with two boxes in slot 3 and a box
    // actor in slot 4, the box numbers are 0, then 1 and 2, then 3, and four box imposters are
    // created.
    int counts[kPrimitiveCount] = {};
    for (int i = 1; i < table.HighWater(); ++i) {
        PhysxActorRecord& r = table.Slot(i);
        if (!LiveVisual(r)) continue;
        if (r.box) r.imposterIndex = counts[kBox]++;
        if (r.sphere) r.imposterIndex = counts[kSphere]++;
        if (r.capsule) r.imposterIndex = counts[kCapsuleBody]++;
        if (r.multiShape) {
            r.boxImposters.assign(static_cast<size_t>(r.boxCount), 0);
            r.sphereImposters.assign(static_cast<size_t>(r.sphereCount), 0);
            r.capsuleImposters.assign(static_cast<size_t>(r.capsuleCount), 0);
            for (int& k : r.boxImposters)
                k = counts[kBox]++;
            for (int& k : r.sphereImposters)
                k = counts[kSphere]++;
            for (int& k : r.capsuleImposters)
                k = counts[kCapsuleBody]++;
        }
    }
    // A capsule uses one number in all three of its meshes, so the caps need as many imposters as
    // the body.
    counts[kCapsuleTop] = counts[kCapsuleBottom] = counts[kCapsuleBody];
    // Starts after kGround, because the ground plane is drawn as the mesh itself and has no
    // imposters.
    for (int k = kBox; k < kPrimitiveCount; ++k) {
        if (!MeshGet(gPrimitiveMeshes[k])) continue;
        // The old set is dropped even when the new count is zero, so the last actor of a kind
        // leaves no imposter behind.
        iMeshImpostersDestroy(gPrimitiveMeshes[k]);
        if (counts[k] > 0) iMeshImpostersCreate(gPrimitiveMeshes[k], counts[k]);
    }
    for (int i = 1; i < table.HighWater(); ++i) {
        PhysxActorRecord& r = table.Slot(i);
        if (!LiveVisual(r)) continue;
        // New imposters have lost their scale, colour and visibility, so these are set again for
        // every one. Location and orientation are left to PhysxActorVisualPoseUpdate, which also
        // replaces the awake colour set here if the actor sleeps.
        auto place = [&](int kind, int index, D3DXVECTOR3 scale) {
            MD5MESH* m = gPrimitiveMeshes[kind];
            iMeshImposterScaleSet(m, index, &scale, true);
            iMeshImposterColorSet(m, index, &r.awakeColour, true);
            iMeshImposterAABBShadowMappingAutoFrustumCullingEnable(m, index, true, true);
            iMeshImposterShow(m, index, true);
        };
        // Height stretches the body along y and nothing else; the caps are scaled evenly by the
        // diameter and stay round. Diameter 1 and height 3 give a body scale of (1, 3, 1) and cap
        // scales of (1, 1, 1).
        auto capsule = [&](int index, float d, float h) {
            place(kCapsuleBody, index, D3DXVECTOR3(d, h, d));
            place(kCapsuleTop, index, D3DXVECTOR3(d, d, d));
            place(kCapsuleBottom, index, D3DXVECTOR3(d, d, d));
        };
        auto sphere = [](float d) { return D3DXVECTOR3(d, d, d); };
        if (r.box) place(kBox, r.imposterIndex, r.boxSize);
        if (r.sphere) place(kSphere, r.imposterIndex, sphere(r.sphereDiameter));
        if (r.capsule) capsule(r.imposterIndex, r.capsuleDiameter, r.capsuleHeight);
        if (r.multiShape) {
            for (size_t j = 0; j < r.boxImposters.size() && j < r.boxSizes.size(); ++j)
                place(kBox, r.boxImposters[j], r.boxSizes[j]);
            for (size_t j = 0; j < r.sphereImposters.size() && j < r.sphereDiameters.size(); ++j)
                place(kSphere, r.sphereImposters[j], sphere(r.sphereDiameters[j]));
            for (size_t j = 0; j < r.capsuleImposters.size() && j < r.capsuleHeights.size(); ++j)
                capsule(r.capsuleImposters[j], r.capsuleDiameters[j], r.capsuleHeights[j]);
        }
    }
    gImpostersBuilt = true;
}

void ImposterPose(int kind, int index, const NxVec3& p, const NxQuat& q, const D3DXVECTOR3& colour) {
    MD5MESH* m = gPrimitiveMeshes[kind];
    D3DXVECTOR3 at = FromNx(p), c = colour;
    D3DXQUATERNION o(q.x, q.y, q.z, q.w);
    iMeshImposterLocationSet(m, index, &at, true);
    iMeshImposterOrientationSet(m, index, &o, true);
    iMeshImposterColorSet(m, index, &c, true);
}

} // namespace

// Convex meshes belong to the actor and need just the lights here, while the other shapes need
// shared primitives. If one of those cannot be loaded, hasVisual is not set, and the rebuild and
// the pose update pass the actor by.
void PhysxActorPrimitiveVisualAdd(PhysxActorRecord& r) {
    for (MD5MESH* m : r.convexMeshes)
        LightsApply(m);
    if (r.groundPlane) {
        MD5MESH* m = Primitive(kGround);
        if (!m) return;
        r.awakeColour = kGroundColour;
        iMeshShow(m, true);
        r.hasVisual = true;
        return;
    }
    bool loaded = true;
    if (r.box || r.boxCount) loaded = Primitive(kBox) != nullptr;
    // Primitive() stands before the && so that the sphere is still loaded when the box has failed.
    if (r.sphere || r.sphereCount) loaded = Primitive(kSphere) != nullptr && loaded;
    if (r.capsule || r.capsuleCount)
        loaded = Primitive(kCapsuleBody) != nullptr && Primitive(kCapsuleTop) != nullptr &&
                 Primitive(kCapsuleBottom) != nullptr && loaded;
    if (!loaded) return;
    r.hasVisual = true;
    // Marking instead of rebuilding lets several added actors share a single rebuild in
    // PhysxActorVisualsPrepare.
    gImpostersBuilt = false;
}

bool PhysxActorImpostersBuilt() {
    return gImpostersBuilt;
}

void PhysxDebugVisualLightsApply(MD5MESH* mesh) {
    if (MeshGet(mesh)) LightsApply(mesh);
}

// Never loads anything: the result is null for a kind out of range and for a primitive no actor
// has needed so far.
MD5MESH* PhysxDebugPrimitiveMesh(int kind) {
    return kind >= 0 && kind < kPrimitiveCount ? gPrimitiveMeshes[kind] : nullptr;
}

// Triangles holds three point indices per face, so face 2 reads entries 6 to 8, and each index
// must be below pointCount. Vertices carry a position and zeros elsewhere. Missing or empty input
// gives null.
MD5MESH* PhysxVisualMeshFromHull(const NxVec3* points, int pointCount, const NxU32* triangles,
                                 int triangleCount) {
    if (!points || !triangles || pointCount <= 0 || triangleCount <= 0) return nullptr;
    std::vector<MESHVERTEX> vertices(static_cast<size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i) {
        vertices[i] = MESHVERTEX{};
        vertices[i].position = FromNx(points[i]);
    }
    std::vector<MESHFACE> faces(static_cast<size_t>(triangleCount));
    for (int i = 0; i < triangleCount; ++i)
        for (int k = 0; k < 3; ++k)
            faces[i].index[k] = triangles[3 * i + k];
    return iMeshFromBuffersCreate(vertices.data(), pointCount, faces.data(), triangleCount, true, true, true,
                                  1, 0, true);
}

void PhysxVisualMeshName(MD5MESH* mesh, const std::string& name) {
    MeshRecord* m = MeshGet(mesh);
    if (!m) return;
    m->name = name;
    // The bounding box is a separate mesh whose handle is stored as a number, so it is looked up
    // and renamed along with its owner.
    if (MeshRecord* box = MeshGet(static_cast<intptr_t>(m->boundingBoxMesh)))
        box->name = name + " -BoundingBox-";
}

void PhysxVisualsReset() {
    gLights = LightDefaults();
    for (MD5MESH*& m : gPrimitiveMeshes)
        m = nullptr; // the mesh table went with the previous run
    gImpostersBuilt = true;
}

// Stores the setting without touching meshes that exist; they keep their lights until LightsApply
// runs on them again. The point light setter below works the same way.
void iPhysxGlobalDirectionalLightEnableSet(bool l0, bool l1, bool l2, bool l3) {
    gLights.directional[0] = l0, gLights.directional[1] = l1, gLights.directional[2] = l2,
    gLights.directional[3] = l3;
}

void iPhysxGlobalPointLightEnableSet(bool master, bool e0, int i0, bool e1, int i1, bool e2, int i2, bool e3,
                                     int i3) {
    gLights.pointMaster = master;
    const bool e[4] = {e0, e1, e2, e3};
    const int i[4] = {i0, i1, i2, i3};
    for (int k = 0; k < 4; ++k)
        gLights.point[k] = e[k], gLights.pointIndex[k] = i[k];
}

void PhysxActorVisualCreated(PhysxActorRecord& r) {
    if (!r.visualMesh) return;
    LightsApply(r.visualMesh);
    iMeshColorSet(r.visualMesh, &r.awakeColour, true);
    iMeshShow(r.visualMesh, true);
}

void PhysxActorVisualDestroyed(PhysxActorRecord& r) {
    if (r.hasVisual && r.groundPlane && gPrimitiveMeshes[kGround]) iMeshDestroy(gPrimitiveMeshes[kGround]);
    // Worked out before the fields below are cleared, since hasVisual is part of the answer.
    const bool imposter = r.hasVisual && (r.box || r.sphere || r.capsule || r.multiShape);
    r.boxImposters.clear();
    r.sphereImposters.clear();
    r.capsuleImposters.clear();
    r.boxCount = r.sphereCount = r.capsuleCount = r.convexCount = 0;
    r.boxSizes.clear();
    r.sphereDiameters.clear();
    r.capsuleDiameters.clear();
    r.capsuleHeights.clear();
    r.imposterIndex = 0;
    if (r.visualMesh) iMeshDestroy(r.visualMesh);
    for (MD5MESH*& m : r.convexMeshes)
        if (m) iMeshDestroy(m);
    r.convexMeshes.clear();
    r.visualMesh = nullptr;
    // Must be false before the rebuild, or LiveVisual would still count this actor and give it
    // imposters.
    r.hasVisual = false;
    if (imposter) ImpostersRebuild(); // the others renumbered at once
}

void PhysxActorVisualsPrepare() {
    if (!gImpostersBuilt) ImpostersRebuild();
}

namespace {
// A box or sphere imposter, or a capsule's three, at the shape's global pose.
void ShapeImposters(int kind, int index, const NxShape& shape, float capsuleHeight,
                    const D3DXVECTOR3& colour) {
    const NxMat34 pose = shape.getGlobalPose();
    NxQuat q;
    pose.M.toQuat(q);
    ImposterPose(kind, index, pose.t, q, colour);
    if (kind != kCapsuleBody) return;
    // Column 1 of the rotation is the shape's own y axis in world space, and the caps sit half the
    // height along it on either side. An upright capsule of height 2 centred at y = 5 has its caps
    // at y = 6 and y = 4.
    const NxVec3 axis = pose.M.getColumn(1) * (0.5f * capsuleHeight);
    ImposterPose(kCapsuleTop, index, pose.t + axis, q, colour);
    ImposterPose(kCapsuleBottom, index, pose.t - axis, q, colour);
}

// A null colour leaves the mesh's present colour alone, which is how triangle meshes are updated.
void MeshAt(MD5MESH* mesh, const NxMat34& pose, const D3DXVECTOR3* colour) {
    D3DXVECTOR3 p = FromNx(pose.t);
    NxQuat q;
    pose.M.toQuat(q);
    D3DXQUATERNION o(q.x, q.y, q.z, q.w);
    iMeshLocationSet(mesh, &p, true);
    iMeshOrientationSet(mesh, &o, true);
    if (colour) iMeshColorSet(mesh, const_cast<D3DXVECTOR3*>(colour), true);
}
} // namespace

// Visuals follow their actor's shapes; all but triangle meshes show whether the actor sleeps.
void PhysxActorVisualPoseUpdate(PhysxActorRecord& r) {
    if (!r.hasVisual || !r.actor) return;
    // Sleep is asked of dynamic actors alone; a static actor keeps its awake colour.
    const D3DXVECTOR3& colour =
        r.actor->isDynamic() && r.actor->isSleeping() ? r.sleepingColour : r.awakeColour;
    if (!r.shapes.empty() && (r.box || r.sphere || r.capsule)) {
        const int kind = r.box ? kBox : r.sphere ? kSphere : kCapsuleBody;
        ShapeImposters(kind, r.imposterIndex, *r.shapes[0], r.capsuleHeight, colour);
        return;
    }
    if (r.multiShape) {
        // One index runs through the actor's shapes, which must be ordered boxes, spheres,
        // capsules, convexes. It advances even when an imposter is missing, so that later kinds
        // stay aligned. With two boxes, one sphere and one capsule, the boxes are shapes 0 and 1,
        // the sphere 2, the capsule 3, and the convexes start at 4.
        size_t s = 0;
        for (size_t j = 0; j < static_cast<size_t>(r.boxCount); ++j, ++s)
            if (j < r.boxImposters.size() && s < r.shapes.size())
                ShapeImposters(kBox, r.boxImposters[j], *r.shapes[s], 0, colour);
        for (size_t j = 0; j < static_cast<size_t>(r.sphereCount); ++j, ++s)
            if (j < r.sphereImposters.size() && s < r.shapes.size())
                ShapeImposters(kSphere, r.sphereImposters[j], *r.shapes[s], 0, colour);
        for (size_t j = 0; j < static_cast<size_t>(r.capsuleCount); ++j, ++s)
            if (j < r.capsuleImposters.size() && j < r.capsuleHeights.size() && s < r.shapes.size())
                ShapeImposters(kCapsuleBody, r.capsuleImposters[j], *r.shapes[s], r.capsuleHeights[j],
                               colour);
        // Each hull mesh is in its shape's frame.
        for (size_t j = 0; j < r.convexMeshes.size() && s + j < r.shapes.size(); ++j)
            MeshAt(r.convexMeshes[j], r.shapes[s + j]->getGlobalPose(), &colour);
        return;
    }
    // A single mesh follows the actor's pose, not a shape's.
    if (r.visualMesh) MeshAt(r.visualMesh, r.actor->getGlobalPose(), r.convex ? &colour : nullptr);
}

// The default texture at scale (1, 1) again on every visual mesh: shared primitives and the actors'
// own hull and triangle meshes.
void PhysxActorVisualTexturesUpdate() {
    D3DXVECTOR2 one(1, 1);
    // The lookup skips primitives that were never loaded and actors without a mesh of their own.
    auto refresh = [&](MD5MESH* m) {
        if (MeshGet(m)) iMeshShaderSmoothTextureUpdate(m, nullptr, nullptr, &one, true);
    };
    for (MD5MESH* m : gPrimitiveMeshes)
        refresh(m);
    auto& table = PhysxActorTable();
    for (int i = 1; i < table.HighWater(); ++i) {
        const PhysxActorRecord& r = table.Slot(i);
        if (!LiveVisual(r)) continue;
        refresh(r.visualMesh);
        for (MD5MESH* m : r.convexMeshes)
            refresh(m);
    }
}
