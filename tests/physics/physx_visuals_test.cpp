// Debug visuals: imposters of the shared primitives follow their actors, renumber after a destroy
// and show whether an actor sleeps.
#include "mesh/mesh_record.h"
#include "physics_fixture.h"
#include "render/texture_lists.h"
#include "render/texture_tables.h"

#include <filesystem>

using physicstest::PhysicsTest;

namespace {

// Fixture for the visual tests. It puts the primitive meshes where the creates look for them and
// gives the tests short ways to count and locate imposters by primitive number.
class PhysicsVisualTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The source hangs off oldDir_ and the destination is relative, so the files land under
        // whatever directory is current once the base SetUp has run.
        for (const char* f :
             {"Box/box.bin", "Sphere/sphere.bin", "Ground_Plane/ground_plane.bin", "Capsule/capsule_000.bin",
              "Capsule/capsule_001.bin", "Capsule/capsule_002.bin"}) {
            std::filesystem::path to = std::filesystem::path("_res/default/Primitives") / f;
            // copy_file does not make missing folders, so the parent has to exist before the copy.
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy_file(oldDir_ + "/_res/default/Primitives/" + f, to,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    // The instance list holds one entry more than there are imposters: five boxes give a size of 6
    // and a result of 5. A mesh that is not loaded gives -1, which stays distinct from a loaded
    // mesh with none.
    static int Imposters(int kind) {
        MeshRecord* m = MeshGet(PhysxDebugPrimitiveMesh(kind));
        return m ? static_cast<int>(m->instances.size()) - 1 : -1;
    }
    // The result starts at -99 on each axis, so a lookup that writes nothing fails the position
    // checks instead of passing on a stray zero.
    static D3DXVECTOR3 ImposterAt(int kind, int i) {
        D3DXVECTOR3 v(-99, -99, -99);
        iMeshImposterLocation(PhysxDebugPrimitiveMesh(kind), i, &v);
        return v;
    }
    // A unit cube centred at y 0.5, so its underside lies at y 0. The final true asks for the
    // debug visual.
    PHYSXACTOR* VisualBox(float x) {
        D3DXVECTOR3 at(x, 0.5f, 0), size(1, 1, 1);
        D3DXQUATERNION q(0, 0, 0, 1);
        return iPhysxActorBoxCreate(&at, &q, &size, 1, material, mask, 2, true);
    }
};

} // namespace

TEST_F(PhysicsVisualTest, BoxImpostersFollowTheirActorsAndRenumberAfterADestroy) {
    ASSERT_TRUE(StartPhysics());
    // The boxes stand at x 0, 3, 6, 9 and 12, so an imposter's x tells which box it belongs to.
    PHYSXACTOR* boxes[5];
    for (int i = 0; i < 5; ++i)
        boxes[i] = VisualBox(3.0f * i);
    // Creating the actors does not build the imposters yet; the first frame does, which is why the
    // flag is read on both sides of it.
    EXPECT_FALSE(PhysxActorImpostersBuilt());
    Frame();
    EXPECT_TRUE(PhysxActorImpostersBuilt());
    EXPECT_EQ(Imposters(1), 5);
    EXPECT_NEAR(ImposterAt(1, 4).x, 12.0f, 1e-4f);

    // This removes the box at x 6, in the middle of the numbering, so the two behind it have to
    // move down.
    ASSERT_TRUE(iPhysxActorDestroy(boxes[2]));
    // The count drops within the destroy itself, before another frame runs.
    EXPECT_EQ(Imposters(1), 4);
    Frame();
    const float expected[4] = {0, 3, 9, 12};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ImposterAt(1, i).x, expected[i], 1e-4f) << i;
    // The handle in boxes[3] stays valid, and only the imposter number behind it goes from 3 to 2.
    EXPECT_EQ(PhysxActorGet(boxes[3])->imposterIndex, 2);
}

TEST_F(PhysicsVisualTest, CapsuleCapsSitAtHalfItsHeightAndSleepersTurnRed) {
    ASSERT_TRUE(StartPhysics());
    D3DXVECTOR3 at(1, 5, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    PHYSXACTOR* capsule = iPhysxActorCapsuleCreate(&at, &q, 0.5f, 2.0f, 1, material, mask, 2, true);
    ASSERT_NE(capsule, nullptr);
    Frame();
    // A capsule is drawn from three primitives: 3 at its centre, 4 and 5 for the caps. With height
    // 2 the caps lie 1 above and below the centre, at y 6 and 4; the radius of 0.5 does not enter.
    EXPECT_NEAR(ImposterAt(3, 0).y, 5.0f, 1e-4f);
    EXPECT_NEAR(ImposterAt(4, 0).y, 6.0f, 1e-4f);
    EXPECT_NEAR(ImposterAt(5, 0).y, 4.0f, 1e-4f);

    PHYSXACTOR* plane = iPhysxActorGroundPlaneCreate(material, mask, true);
    ASSERT_NE(PhysxDebugPrimitiveMesh(0), nullptr);
    D3DXVECTOR3 boxAt(0, 3, 0), size(1, 1, 1);
    // The capsule uses other primitives, so this box is imposter 0 of primitive 1.
    PHYSXACTOR* box = iPhysxActorBoxCreate(&boxAt, &q, &size, 1, material, mask, 0, true);
    // The colour is read after a frame, since the frame is what carries the sleep state over to
    // the imposter.
    iPhysxActorPutToSleep(box);
    Frame();
    D3DXVECTOR3 c;
    iMeshImposterColor(PhysxDebugPrimitiveMesh(1), 0, &c);
    EXPECT_EQ(c.x, 1.0f);
    EXPECT_EQ(c.y, 0.0f);
    iPhysxActorWakeUp(box);
    Frame();
    iMeshImposterColor(PhysxDebugPrimitiveMesh(1), 0, &c);
    EXPECT_NEAR(c.x, 0.392f, 1e-5f);
    EXPECT_NEAR(c.z, 0.592f, 1e-5f);
    // The ground plane's mesh goes with it.
    ASSERT_TRUE(iPhysxActorDestroy(plane));
    EXPECT_EQ(MeshGet(PhysxDebugPrimitiveMesh(0)), nullptr);
}

TEST_F(PhysicsVisualTest, MultiShapeActorsBuildEveryShapeInOrderWithTheirImposters) {
    ASSERT_TRUE(StartPhysics());
    // The second box has a zero edge on purpose, to reach the minimum size checked below.
    D3DXVECTOR3 sizes[2] = {{1, 1, 1}, {0, 2, 1}}, boxAt[2] = {{-1, 0, 0}, {1, 0, 0}}, sphereAt(0, 1, 0),
                capsuleAt(0, -1, 0), convexAt(0, 0, 2);
    float radius = 0.5f, capsuleRadius = 0.25f, height = 1.0f;
    // The second material is a made-up handle, and the create is still expected to succeed.
    PHYSXMATERIAL* materials[2] = {material, reinterpret_cast<PHYSXMATERIAL*>(999)};
    char* hull = const_cast<char*>("_res\\default\\Primitives\\Box\\box.bin");
    PHYSXACTOR* multi = iPhysxActorMultiShapeCreate(
        2, sizes, boxAt, nullptr, materials, 1, &radius, &sphereAt, nullptr, nullptr, 1, &capsuleRadius,
        &height, &capsuleAt, nullptr, nullptr, 1, &hull, true, &convexAt, nullptr, nullptr, 1, mask, 0, true);
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(iPhysxActorShapeCount(multi), 5);
    // Shapes are numbered boxes first, then spheres, capsules and hulls, whatever their positions.
    // These are shape types, not primitive numbers: type 4 is the hull, while primitive 4 is a
    // capsule cap.
    const int kinds[5] = {1, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(iPhysxActorShapeType(multi, i), kinds[i]) << i;
    PhysxActorRecord* r = PhysxActorGet(multi);
    // A zero edge is raised to 0.005 rather than refused.
    EXPECT_EQ(r->boxSizes[1].x, 0.005f);
    EXPECT_EQ(r->convexMeshes.size(), 1u);
    // Created after the two boxes of the multi-shape actor, which hold imposters 0 and 1, so this
    // one gets 2.
    PHYSXACTOR* single = VisualBox(10);
    Frame();
    EXPECT_EQ(Imposters(1), 3);
    EXPECT_EQ(Imposters(2), 1);
    // This one is the capsule's upper cap. The hull is not an imposter; it has a mesh of its own
    // in convexMeshes.
    EXPECT_EQ(Imposters(4), 1);
    EXPECT_EQ(PhysxActorGet(single)->imposterIndex, 2);
    // Each piece sits where its shape is: the second box and the hull with their local offsets.
    EXPECT_NEAR(ImposterAt(1, 1).x, 1.0f, 1e-3f);
    D3DXVECTOR3 hullAt;
    iMeshLocation(r->convexMeshes[0], &hullAt);
    EXPECT_NEAR(hullAt.z, 2.0f, 1e-3f);
    ASSERT_TRUE(iPhysxActorDestroy(multi));
    // Both boxes of the destroyed actor leave together, so the single box drops from 2 to 0.
    EXPECT_EQ(Imposters(1), 1);
    EXPECT_EQ(PhysxActorGet(single)->imposterIndex, 0);

    char* missing = const_cast<char*>("none.bin");
    // One hull whose file cannot be found fails the whole create, and the message names the shape
    // type at fault.
    EXPECT_EQ(iPhysxActorMultiShapeCreate(0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                                          nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 1,
                                          &missing, true, &convexAt, nullptr, nullptr, 1, mask, 0, false),
              nullptr);
    EXPECT_EQ(LastMessage(),
              "MultiPart Physx Actor:\nShape Type: Convex\nDetails: Source .x file path does not "
              "exist\nAction: Multishape Physx Actor not created.");
    // With every shape count at zero the create is refused too, under a message of its own.
    EXPECT_EQ(iPhysxActorMultiShapeCreate(0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                                          nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                          true, nullptr, nullptr, nullptr, 1, mask, 0, false),
              nullptr);
    EXPECT_EQ(LastMessage(), "Physx Actor: Multipart Physx Actor Not Created.\nNo Shapes Present.");
}

namespace {

// The mesh-wide switches reach the shared primitives and the halo bias skips the ground plane;
// the motion-blur mask never reaches the ground plane.
TEST_F(PhysicsVisualTest, MeshWideSwitchesReachThePrimitivesButSpareTheGroundPlane) {
    ASSERT_TRUE(StartPhysics());
    ASSERT_NE(iPhysxActorGroundPlaneCreate(material, mask, true), nullptr);
    ASSERT_NE(VisualBox(0), nullptr);
    Frame();
    MeshRecord* ground = MeshGet(PhysxDebugPrimitiveMesh(0));
    MeshRecord* box = MeshGet(PhysxDebugPrimitiveMesh(1));
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(box, nullptr);

    iPhysxGlobalShadowMapCascadeEnable(true);
    EXPECT_TRUE(ground->castsCascadeShadow);
    EXPECT_TRUE(box->castsCascadeShadow);

    // Taken before the mode changes, because the check is that this value stays as it was, not
    // that it equals a known number.
    const float groundBias = ground->instances[0].maskValues.z;
    iPhysxGlobalShadowMapCascadeModeSet(1);
    EXPECT_FLOAT_EQ(box->instances[0].maskValues.z, 0.035f);
    EXPECT_FLOAT_EQ(ground->instances[0].maskValues.z, groundBias);

    // The mask is kept per instance, so it is read from the instances and not from the mesh
    // record.
    iPhysxGlobalCameraMotionBlurMaskEnable(true);
    EXPECT_TRUE(box->instances[0].motionBlurMask);
    EXPECT_FALSE(ground->instances[0].motionBlurMask);

    iPhysxActorVisualVectorMotionPauseIgnore(true);
    EXPECT_TRUE(box->motionPauseIgnore);
    EXPECT_TRUE(ground->motionPauseIgnore);
}

} // namespace

namespace {

// The light defaults set before the first create reach the shared primitive it loads.
TEST_F(PhysicsVisualTest, LightDefaultsReachThePrimitivesTheCreatesLoad) {
    ASSERT_TRUE(StartPhysics());
    // This has to come before the create, since the mesh takes the defaults when it is loaded. The
    // alternating values show a shift by one slot.
    iPhysxGlobalDirectionalLightEnableSet(true, false, true, false);
    ASSERT_NE(VisualBox(0), nullptr);
    MeshRecord* box = MeshGet(PhysxDebugPrimitiveMesh(1));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->directionalLightEnabled[0]);
    EXPECT_FALSE(box->directionalLightEnabled[1]);
    EXPECT_TRUE(box->directionalLightEnabled[2]);
    EXPECT_FALSE(box->directionalLightEnabled[3]);
}

} // namespace

TEST_F(PhysicsVisualTest, VisualMeshesTakeTheDefaultTextureOnceAFrameHasRendered) {
    ASSERT_TRUE(StartPhysics());
    VisualBox(0);
    Frame();
    Frame(); // the frame begin after the first rendered frame refreshes them
    const MeshRecord* box = MeshGet(PhysxDebugPrimitiveMesh(1));
    ASSERT_NE(box, nullptr);
    // The list constants count from one, hence the minus one. Comparing the whole vector also
    // fixes the order, diffuse before specular, and rules out extra entries.
    EXPECT_EQ(box->textureLists[kPixelTexture2DList - 1].textures,
              (std::vector<intptr_t>{reinterpret_cast<intptr_t>(gDefaultTextures.diffuse),
                                     reinterpret_cast<intptr_t>(gDefaultTextures.specular)}));
}
