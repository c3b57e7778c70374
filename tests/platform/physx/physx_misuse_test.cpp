// Misuse that must not crash: released actors, shapes, meshes, scenes and SDKs, invalid
// descriptors, and objects released from inside a report.
#include "physx_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Uses objects after their release, passes descriptors that cannot work, releases actors from
// inside callbacks and loads cooked data with false counts, and expects a null, a zero or no
// effect each time. Released objects are still called through their old pointers, so these tests
// rely on handles outliving what they stood for. ErrorLog counts the errors an SDK reports and
// lets assertions continue, and WatchedBuffer records how much a mesh loader asks for. Tests that
// release the SDK must leave the fixture's sdk pointer new or null, because TearDown releases what
// it finds there.
struct ErrorLog : NxUserOutputStream {
    int errors = 0;
    void reportError(NxErrorCode, const char*, const char*, int) override { ++errors; }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NX_AR_CONTINUE; }
    void print(const char*) override {}
};

} // namespace

TEST_F(PhysxTest, ReleasedActorsAndShapesAnswerZeroAndDoNothing) {
    NxActor* a = Box(NxVec3(0, 1, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    // Taken before the release, because a released actor no longer gives out its shapes.
    NxShape* s = a->getShapes()[0];
    scene->releaseActor(*a);
    EXPECT_TRUE(a->isReleased());
    EXPECT_TRUE(s->isReleased());
    EXPECT_EQ(scene->getNbActors(), 0u);
    scene->releaseActor(*a); // twice
    a->setGlobalPosition(NxVec3(1, 2, 3));
    a->addForce(NxVec3(1, 0, 0));
    a->setLinearVelocity(NxVec3(1, 0, 0));
    a->wakeUp();
    a->raiseBodyFlag(NX_BF_KINEMATIC);
    a->moveGlobalPosition(NxVec3(1, 1, 1));
    EXPECT_TRUE(a->getGlobalPosition().isZero());
    EXPECT_EQ(a->getNbShapes(), 0u);
    EXPECT_EQ(a->getShapes(), nullptr);
    EXPECT_FALSE(a->isDynamic());
    EXPECT_FLOAT_EQ(a->getMass(), 0.0f);
    EXPECT_EQ(a->createShape(NxSphereShapeDesc()), nullptr);
    // getScene and getActor return references and so cannot answer null; a released actor or shape
    // answers with an object that itself reports being released.
    EXPECT_TRUE(a->getScene().isReleased());
    s->setGroup(3);
    s->setFlag(NX_TRIGGER_ENABLE, true);
    s->setGroupsMask(MaskBits(1));
    // The count of shape types is no real type, so it serves as the answer for none.
    EXPECT_EQ(s->getType(), NX_SHAPE_COUNT);
    EXPECT_EQ(s->isBox(), nullptr);
    EXPECT_TRUE(s->getActor().isReleased());
    NxRaycastHit hit;
    EXPECT_FALSE(s->raycast(NxRay(NxVec3(0, 5, 0), NxVec3(0, -1, 0)), 10, 0, hit, false));
    // The ray runs straight down through the place where the box stood, so a hit would mean that
    // the scene still kept the shape for its queries.
    EXPECT_EQ(scene->raycastClosestShape(NxRay(NxVec3(0, 5, 0), NxVec3(0, -1, 0)), NX_ALL_SHAPES, hit),
              nullptr);
    scene->setActorPairFlags(*a, *a, NX_NOTIFY_ON_TOUCH);
    // Stepping afterwards shows that none of the calls above left anything behind for the
    // simulation to trip over.
    Run(2);
}

TEST_F(PhysxTest, InvalidDescriptorsAreRefused) {
    ErrorLog errors;
    // The SDK from SetUp has no error log, so it is replaced. Its scene goes with it, which is why
    // the scene is created anew too.
    sdk->release();
    sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &errors);
    scene = sdk->createScene(NxSceneDesc());
    NxActorDesc empty;
    EXPECT_EQ(scene->createActor(empty), nullptr); // static without shapes

    NxBoxShapeDesc box;
    NxBodyDesc body;
    NxActorDesc weightless;
    weightless.shapes.pushBack(&box);
    // A body makes the actor dynamic, and a dynamic actor needs a mass, either given directly or
    // worked out from a density.
    weightless.body = &body; // no density, no mass
    EXPECT_EQ(scene->createActor(weightless), nullptr);

    NxPlaneShapeDesc plane;
    NxActorDesc movingPlane;
    movingPlane.shapes.pushBack(&plane);
    movingPlane.body = &body;
    // The density is valid here, so what is refused is the plane itself: it has no volume and may
    // belong only to a static actor.
    movingPlane.density = 1;
    EXPECT_EQ(scene->createActor(movingPlane), nullptr);

    NxBoxShapeDesc flat;
    // Sizes are half extents, and one zero among them already makes the box invalid.
    flat.dimensions.set(1, 0, 1);
    NxActorDesc badBox;
    badBox.shapes.pushBack(&flat);
    EXPECT_EQ(scene->createActor(badBox), nullptr);

    NxTriangleMeshShapeDesc noMesh;
    NxActorDesc badMesh;
    badMesh.shapes.pushBack(&noMesh);
    EXPECT_EQ(scene->createActor(badMesh), nullptr);
    // Replaces the shape without a mesh by a null pointer in the list, which must be refused
    // before it is followed.
    badMesh.shapes[0] = nullptr;
    EXPECT_EQ(scene->createActor(badMesh), nullptr);

    NxSceneDesc badScene;
    badScene.maxTimestep = 0;
    EXPECT_EQ(sdk->createScene(badScene), nullptr);
    NxMaterialDesc badMaterial;
    // Restitution has to lie between 0 and 1.
    badMaterial.restitution = 2;
    EXPECT_EQ(scene->createMaterial(badMaterial), nullptr);
    // Eight descriptors were refused, but only five reports are asked for, so a refusal may be
    // silent. The scene must also be empty, with no half-made actor left in it.
    EXPECT_GE(errors.errors, 5);
    EXPECT_EQ(scene->getNbActors(), 0u);
}

TEST_F(PhysxTest, MeshReleasedWhileInUseLivesUntilItsLastShape) {
    std::vector<NxVec3> points = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, -5}, {5, 0, 5}};
    // Both triangles are wound so that their normals point up: the first has edges (0, 0, 10) and
    // (10, 0, 0), whose cross product is (0, 100, 0). The other way round the floor would face
    // down.
    NxTriangleMesh* mesh = CookMesh(points, {0, 1, 2, 2, 1, 3});
    NxActor* floor = MeshActor(mesh);
    // The count covers the shapes that use the mesh, not the pointer held here, so one actor gives
    // 1.
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
    // This only marks the wish to release. While a shape still uses the mesh it stays live, for
    // ray casts as well as contacts, and it goes when the last such shape does.
    sdk->releaseTriangleMesh(*mesh); // the engine releases its reference right after creating the actor
    EXPECT_FALSE(mesh->isReleased());
    NxRaycastHit hit;
    EXPECT_NE(scene->raycastClosestShape(NxRay(NxVec3(0, 5, 0), NxVec3(0, -1, 0)), NX_STATIC_SHAPES, hit),
              nullptr);
    NxActor* box = Box(NxVec3(0, 1, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    Run(60);
    EXPECT_NEAR(box->getGlobalPosition().y, 0.5f, 0.05f); // the floor still holds
    scene->releaseActor(*floor);
    EXPECT_TRUE(mesh->isReleased());
    EXPECT_EQ(mesh->getReferenceCount(), 0u);
    sdk->releaseTriangleMesh(*mesh); // and once more, as the actor destroy does
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 0u);
}

TEST_F(PhysxTest, ShapesComeAndGoOnALiveActor) {
    NxActor* a = Box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    NxSphereShapeDesc sphere;
    sphere.radius = 0.25f;
    // The offset is relative to the actor: 5 + 1 puts the sphere at y = 6.
    sphere.localPose.t.set(0, 1, 0);
    NxShape* extra = a->createShape(sphere);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(a->getNbShapes(), 2u);
    EXPECT_NEAR(extra->getGlobalPosition().y, 6.0f, 1e-4f);
    NxShape* first = a->getShapes()[0];
    a->releaseShape(*first);
    EXPECT_TRUE(first->isReleased());
    EXPECT_EQ(a->getNbShapes(), 1u);
    // An actor must keep at least one shape, so this call is refused and the sphere stays usable.
    a->releaseShape(*extra); // the last shape stays
    EXPECT_FALSE(extra->isReleased());
    NxPlaneShapeDesc plane;
    EXPECT_EQ(a->createShape(plane), nullptr); // planes only on static actors
    Plane();
    Run(120);
    // With the box shape gone the sphere alone carries the actor, resting one radius above the
    // plane. The fall of 5.75 m takes about 1.1 s of the 2 s simulated.
    EXPECT_NEAR(extra->getGlobalPosition().y, 0.25f, 0.05f);
}

TEST_F(PhysxTest, ReleasingFromInsideReportsIsSafe) {
    struct Releaser : NxUserContactReport, NxUserTriggerReport {
        NxScene* scene;
        int calls = 0;
        void onContactNotify(NxContactPair& pair, NxU32) override {
            ++calls;
            // Both actors of the reported pair go while the scene is still handing out reports, so
            // later reports of the same step may concern actors that are already gone.
            scene->releaseActor(*pair.actors[0]);
            scene->releaseActor(*pair.actors[1]);
        }
        void onTrigger(NxShape& t, NxShape& o, NxTriggerFlag) override {
            ++calls;
            scene->releaseActor(o.getActor());
            scene->releaseActor(t.getActor());
        }
    } releaser;
    // The member has no initial value and both callbacks use it, so it is set before the reports
    // are registered.
    releaser.scene = scene;
    scene->setUserContactReport(&releaser);
    scene->setUserTriggerReport(&releaser);
    // Each round adds four actors, 16 in all, and the rounds stand 3 apart so that they do not
    // touch each other. The box starts 0.1 deep in its floor and the sphere inside its trigger
    // zone, so reports come within the first few steps.
    for (int i = 0; i < 4; ++i) {
        NxActor* floor = Box(NxVec3(NxReal(i) * 3, -0.5f, 0), NxVec3(1, 0.5f, 1), 0);
        NxActor* box = Box(NxVec3(NxReal(i) * 3, 0.4f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
        scene->setActorPairFlags(*floor, *box, NX_NOTIFY_ON_TOUCH);
        NxActor* zone = Box(NxVec3(NxReal(i) * 3, 0, 5), NxVec3(1, 1, 1), 0);
        // The flag turns the static box into a zone that reports what enters it and does not push
        // back.
        zone->getShapes()[0]->setFlag(NX_TRIGGER_ENABLE, true);
        Sphere(NxVec3(NxReal(i) * 3, 0, 5), 0.3f, 1);
    }
    Run(10);
    EXPECT_GT(releaser.calls, 0);
    EXPECT_LT(scene->getNbActors(), 16u);
}

TEST_F(PhysxTest, ReleasedSceneAndSdkAreInert) {
    Box(NxVec3(0, 1, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    NxScene* old = scene;
    sdk->releaseScene(*scene);
    EXPECT_TRUE(old->isReleased());
    // A released scene refuses new actors, ignores steps and still answers fetchResults with true,
    // so a loop waiting for results cannot hang on it.
    EXPECT_EQ(old->createActor(NxActorDesc()), nullptr);
    old->simulate(1);
    EXPECT_TRUE(old->fetchResults(NX_RIGID_BODY_FINISHED, true));
    EXPECT_EQ(old->getNbActors(), 0u);
    sdk->releaseScene(*old);
    // Scenes and meshes left at SDK release are released with it.
    scene = sdk->createScene(NxSceneDesc());
    std::vector<NxVec3> points = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    NxTriangleMesh* mesh = CookMesh(points, {0, 1, 2});
    MeshActor(mesh);
    sdk->release();
    EXPECT_TRUE(scene->isReleased());
    EXPECT_TRUE(mesh->isReleased());
    // Keeps TearDown from releasing the SDK a second time.
    sdk = nullptr;
}

namespace {
// A bounded stream over bytes that remembers the largest read asked of it.
struct WatchedBuffer : MemoryReadBuffer {
    // Passes the vector's own memory and its length in bytes: seven words make a stream of 28
    // bytes.
    WatchedBuffer(const std::vector<NxU32>& words)
        : MemoryReadBuffer(reinterpret_cast<const NxU8*>(words.data()), NxU32(words.size() * 4)) {}
    void readBuffer(void* dest, NxU32 size) const override {
        // Noted before the read is passed on, so a request too large for the buffer is recorded as
        // well.
        largest = std::max(largest, size);
        MemoryReadBuffer::readBuffer(dest, size);
    }
    // Mutable because readBuffer is const in the stream interface.
    mutable NxU32 largest = 0;
};

std::vector<NxU32> Words(const MemoryWriteBuffer& cooked, size_t count) {
    std::vector<NxU32> words(count);
    // The cooked data must hold at least count * 4 bytes, as nothing here checks it.
    std::memcpy(words.data(), cooked.data, count * 4);
    return words;
}
} // namespace

// Cooked data whose counts promise more than its bytes hold is refused before anything is sized
// for the counts, for every kind of cooked mesh.
TEST_F(PhysxTest, CookedStreamsRefuseCountsTheirBytesCannotHold) {
    const NxVec3 points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The four faces of one tetrahedron, and the same four corners as a single solid cell, so one
    // set of points serves all four kinds of mesh.
    const NxU32 tris[12] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}, tet[4] = {0, 1, 2, 3};
    MemoryWriteBuffer mesh, hull, cloth, soft;
    NxTriangleMeshDesc md;
    md.numVertices = 4, md.numTriangles = 4, md.pointStrideBytes = 12, md.triangleStrideBytes = 12;
    md.points = points, md.triangles = tris;
    ASSERT_TRUE(NxCookTriangleMesh(md, mesh));
    NxConvexMeshDesc cd;
    // Only points are given; the flag has the cooking work out the hull's faces.
    cd.numVertices = 4, cd.pointStrideBytes = 12, cd.points = points, cd.flags = NX_CF_COMPUTE_CONVEX;
    ASSERT_TRUE(NxCookConvexMesh(cd, hull));
    NxClothMeshDesc kd;
    kd.numVertices = 4, kd.numTriangles = 4, kd.pointStrideBytes = 12, kd.triangleStrideBytes = 12;
    kd.points = points, kd.triangles = tris;
    ASSERT_TRUE(NxCookClothMesh(kd, cloth));
    NxSoftBodyMeshDesc sd;
    // Sixteen bytes are the four 4-byte corner indices of a tetrahedron.
    sd.numVertices = 4, sd.numTetrahedra = 1, sd.vertexStrideBytes = 12, sd.tetrahedronStrideBytes = 16;
    sd.vertices = points, sd.tetrahedra = tet;
    ASSERT_TRUE(NxCookSoftBodyMesh(sd, soft));

    // Each kind's header (magic, and version where it has one) with counts just inside its
    // limits, and a few bytes after them.
    std::vector<NxU32> meshWords = Words(mesh, 2), hullWords = Words(hull, 2);
    std::vector<NxU32> clothWords = Words(cloth, 1), softWords = Words(soft, 1);
    // The first count is 67,108,863, while the whole stream is seven words, or 28 bytes. A loader
    // that trusted the count would set aside memory for far more than could ever follow.
    meshWords.insert(meshWords.end(), {(1u << 26) - 1, 1, 0, 0, 0});
    hullWords.insert(hullWords.end(), {1024, 4, 0, 0});
    clothWords.insert(clothWords.end(), {1u << 24, 1, 0, 0});
    softWords.insert(softWords.end(), {1u << 24, 1, 0, 0});
    WatchedBuffer meshIn(meshWords), hullIn(hullWords), clothIn(clothWords), softIn(softWords);
    EXPECT_EQ(sdk->createTriangleMesh(meshIn), nullptr);
    EXPECT_EQ(sdk->createConvexMesh(hullIn), nullptr);
    EXPECT_EQ(sdk->createClothMesh(clothIn), nullptr);
    EXPECT_EQ(sdk->createSoftBodyMesh(softIn), nullptr);
    // A null result alone would not tell whether the loader first tried a huge read; the largest
    // request does.
    for (const WatchedBuffer* in : {&meshIn, &hullIn, &clothIn, &softIn})
        EXPECT_LE(in->largest, 4u) << in - &meshIn; // the header's words, nothing sized by the counts

    // The real ones still load.
    EXPECT_NE(sdk->createTriangleMesh(MemoryReadBuffer(mesh.data, mesh.currentSize)), nullptr);
    // Loading the untouched data shows that the refusals above come from the changed contents and
    // not from a loader that refuses everything.
    EXPECT_NE(sdk->createConvexMesh(MemoryReadBuffer(hull.data, hull.currentSize)), nullptr);
    EXPECT_NE(sdk->createClothMesh(MemoryReadBuffer(cloth.data, cloth.currentSize)), nullptr);
    EXPECT_NE(sdk->createSoftBodyMesh(MemoryReadBuffer(soft.data, soft.currentSize)), nullptr);
}
