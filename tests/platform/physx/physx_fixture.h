// A scene with gravity and helpers to make actors and run frames.
#pragma once
#include <vector>

#include <gtest/gtest.h>

#include "physx/physx.h"

// Gives every test its own SDK and one scene with gravity along -y, and turns short calls into
// descriptors for actors and cooked meshes. SetUp must succeed before a helper is used, since all
// of them go through the shared sdk and scene pointers. Tests build their actors, step time with
// Run and then read the poses back. A test may replace or release these objects itself, provided
// it leaves sdk either live or null for TearDown.
class PhysxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity.set(0, -9.8f, 0);
        scene = sdk->createScene(desc);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        // Only the SDK is released, because scenes and meshes still alive go with it. The null
        // check covers a failed SetUp and tests that released the SDK themselves.
        if (sdk) sdk->release();
    }

    // Steps of dt each, collected at once (the engine's frame does the same across two calls).
    void Run(int frames, NxReal dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) {
            scene->simulate(dt);
            // Waits until the step is finished, so poses read after Run are those of the last
            // frame. At the default dt, 60 frames are one second.
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }

    NxActor* Plane(NxReal height = 0, const NxGroupsMask& mask = NxGroupsMask(),
                   NxMaterialIndex material = 0) {
        NxPlaneShapeDesc plane;
        // With the descriptor's default normal pointing up, d is the height of the surface.
        plane.d = height;
        plane.groupsMask = mask;
        plane.materialIndex = material;
        NxActorDesc actor;
        actor.shapes.pushBack(&plane);
        return scene->createActor(actor);
    }

    // A box; static without density, dynamic with it.
    NxActor* Box(const NxVec3& pos, const NxVec3& half, NxReal density, const NxMat33& orient = NxMat33(),
                 NxMaterialIndex material = 0, const NxGroupsMask& mask = NxGroupsMask(),
                 NxU32 bodyFlags = 0) {
        NxBoxShapeDesc box;
        box.dimensions = half;
        box.materialIndex = material;
        box.groupsMask = mask;
        NxBodyDesc body;
        // Added to the default flags, not put in their place. They have no effect on a static box,
        // since the body is attached only when there is a density.
        body.flags |= bodyFlags;
        NxActorDesc actor;
        actor.shapes.pushBack(&box);
        actor.globalPose = NxMat34(orient, pos);
        // The body pointer is what makes an actor dynamic. Sizes are half extents, so a box of 0.5
        // each way at density 1 has a volume of 1 and a mass of 1.
        if (density > 0) {
            actor.body = &body;
            actor.density = density;
        }
        return scene->createActor(actor);
    }

    NxActor* Sphere(const NxVec3& pos, NxReal radius, NxReal density) {
        NxSphereShapeDesc sphere;
        sphere.radius = radius;
        NxBodyDesc body;
        NxActorDesc actor;
        actor.shapes.pushBack(&sphere);
        actor.globalPose.t = pos;
        if (density > 0) {
            actor.body = &body;
            actor.density = density;
        }
        return scene->createActor(actor);
    }

    // Cooks a triangle mesh from points and indices (front faces (v1 - v0) x (v2 - v0)).
    NxTriangleMesh* CookMesh(const std::vector<NxVec3>& points, const std::vector<NxU32>& indices) {
        NxTriangleMeshDesc desc;
        desc.numVertices = NxU32(points.size());
        desc.numTriangles = NxU32(indices.size() / 3);
        // Twelve bytes are three 4-byte floats for a point and three 4-byte indices for a
        // triangle, both tightly packed.
        desc.pointStrideBytes = 12;
        desc.triangleStrideBytes = 12;
        desc.points = points.data();
        desc.triangles = indices.data();
        MemoryWriteBuffer out;
        // Cooking writes to memory and the mesh is read back from the same bytes. Null means that
        // cooking or loading failed, so callers should check it.
        if (!NxCookTriangleMesh(desc, out)) return nullptr;
        return sdk->createTriangleMesh(MemoryReadBuffer(out.data, out.currentSize));
    }

    NxActor* MeshActor(NxTriangleMesh* mesh, NxU32 meshFlags = 0, const NxMat34& pose = NxMat34()) {
        NxTriangleMeshShapeDesc shape;
        shape.meshData = mesh;
        shape.meshFlags = meshFlags;
        NxActorDesc actor;
        actor.shapes.pushBack(&shape);
        actor.globalPose = pose;
        return scene->createActor(actor);
    }

    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

// The filter the engine sets up: shapes meet when their groups masks share a bit.
inline void SharedBitFilter(NxScene* scene) {
    // The filter computes (mask0 OR constant0) AND (mask1 OR constant1), and the pair meets when
    // the result is not zero. With zero constants the OR leaves the masks as they are: 3 and 6
    // share bit 2 and meet, 1 and 2 give 0 and do not. A shape with an empty mask meets nothing.
    scene->setFilterOps(NX_FILTEROP_OR, NX_FILTEROP_OR, NX_FILTEROP_AND);
    scene->setFilterBool(true);
    scene->setFilterConstant0(NxGroupsMask());
    scene->setFilterConstant1(NxGroupsMask());
}

inline NxGroupsMask MaskBits(NxU32 bits0) {
    NxGroupsMask m;
    m.bits0 = bits0;
    return m;
}
