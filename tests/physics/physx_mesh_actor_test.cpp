// Actors cooked from mesh files and buffers, couples, skeletons and the destroy of actors with wheels.
#include "mesh/mesh_binary_format.h"
#include "physics/physx_text_files.h"
#include "physics_fixture.h"

#include <cmath>
#include <fstream>

using physicstest::PhysicsTest;

namespace {

struct P {
    float x, y, z;
};

// Writes a single-part binary mesh of the points and triangles.
void MeshFile(const std::string& path, const std::vector<P>& points,
              const std::vector<std::array<uint32_t, 3>>& tris) {
    MeshBinaryPart part;
    for (const P& p : points) {
        BinaryVertexRecord v{};
        v.position[0] = v.previousPosition[0] = p.x;
        v.position[1] = v.previousPosition[1] = p.y;
        v.position[2] = v.previousPosition[2] = p.z;
        v.normal[1] = 1;
        v.tangentW = 1;
        part.vertices.push_back(v);
        part.weightedVertices.push_back(MeshWeightedVertexRecord{});
    }
    for (const auto& t : tris)
        part.faces.push_back(BinaryFaceRecord{{t[0], t[1], t[2]}});
    MeshBinaryFile file;
    file.parts.push_back(part);
    std::vector<uint8_t> bytes = MeshBinaryEncode(file);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A square of side 2h in the xz plane at height y, facing up.
void FloorFile(const std::string& path, float h, float y) {
    MeshFile(path, {{-h, y, -h}, {-h, y, h}, {h, y, -h}, {h, y, h}}, {{0, 1, 2}, {2, 1, 3}});
}

// n faces over points spread on a sphere (the hull does not depend on the faces).
void BlobFile(const std::string& path, int faces) {
    std::vector<P> points;
    for (int i = 0; i < 40; ++i) {
        float a = 0.7f * i, b = std::acos(1 - 2 * (i + 0.5f) / 40);
        points.push_back({std::sin(b) * std::cos(a), std::cos(b), std::sin(b) * std::sin(a)});
    }
    std::vector<std::array<uint32_t, 3>> tris;
    for (int i = 0; i < faces; ++i)
        tris.push_back({uint32_t(i % 40), uint32_t((i + 1) % 40), uint32_t((i + 7) % 40)});
    MeshFile(path, points, tris);
}

// The rest of a frame whose iKestraneEngine_GameLogic_Begin has run.
void FrameFinish() {
    iKestraneEngine_GameLogic_Update(6.0f);
    iKestraneEngine_GameLogic_Interpolate(1.0f / 60.0f, 0.0f, 0.1f);
    iKestraneEngine_GameLogic_End();
    iKestraneEngine_Render();
}

} // namespace

TEST_F(PhysicsTest, TriangleMeshFloorAndWallFromFilesAnswerOnlyForTheNamedActor) {
    ASSERT_TRUE(StartPhysics());
    FloorFile("floor.bin", 10, 0);
    // A wall in the plane x = 5 facing -x.
    MeshFile("wall.bin", {{5, 0, -10}, {5, 0, 10}, {5, 6, -10}, {5, 6, 10}}, {{0, 1, 2}, {2, 1, 3}});
    D3DXVECTOR3 at(0, -2, 0), zero(0, 0, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    PHYSXACTOR* floor =
        iPhysxActorTriangleMeshCreate((char*)"floor.bin", true, &at, &q, material, mask, false);
    PHYSXACTOR* wall =
        iPhysxActorTriangleMeshCreate((char*)"wall.bin", true, &zero, &q, material, mask, false);
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(wall, nullptr);
    EXPECT_FALSE(iPhysxActorIsDynamic(floor));
    // The placement is the actor's pose.
    EXPECT_NEAR(Location(floor).y, -2.0f, 1e-5f);
    char path[260];
    iPhysxActorFilePath(floor, path);
    EXPECT_STREQ(path, "floor.bin");

    D3DXVECTOR3 origin(0, 1, 0), down(0, -1, 0), side(1, 0, 0), hit, normal;
    float distance = -1;
    EXPECT_TRUE(
        iPhysxActorRaycastClosestStaticShape_Alt(floor, &origin, &down, 100, &hit, &normal, distance, true));
    EXPECT_NEAR(distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.y, -2.0f, 1e-3f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(
        iPhysxActorRaycastClosestStaticShape_Alt(wall, &origin, &down, 100, &hit, &normal, distance, true));
    EXPECT_TRUE(
        iPhysxActorRaycastClosestStaticShape_Alt(wall, &origin, &side, 100, &hit, &normal, distance, false));
    EXPECT_NEAR(distance, 5.0f, 1e-3f);
    EXPECT_NEAR(normal.x, -1.0f, 1e-3f);
    EXPECT_FALSE(
        iPhysxActorRaycastClosestStaticShape_Alt(floor, &origin, &side, 100, &hit, &normal, distance, false));

    // A dynamic box comes to rest on the cooked floor.
    PHYSXACTOR* box = Box({2, 0, 2}, {1, 1, 1}, 0);
    Frames(120);
    EXPECT_NEAR(Location(box).y, -1.5f, 0.05f);
}

TEST_F(PhysicsTest, BentStripGivesTheFaceNormalAndTheSmoothNormal) {
    ASSERT_TRUE(StartPhysics());
    // Flat for x in [-1, 0], then rising at 45 degrees up to x = 1.
    MeshFile("strip.bin", {{-1, 0, -1}, {-1, 0, 1}, {0, 0, -1}, {0, 0, 1}, {1, 1, -1}, {1, 1, 1}},
             {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {4, 3, 5}});
    D3DXVECTOR3 at(0, 0, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    PHYSXACTOR* strip =
        iPhysxActorTriangleMeshCreate((char*)"strip.bin", true, &at, &q, material, mask, false);
    ASSERT_NE(strip, nullptr);
    D3DXVECTOR3 origin(0.5f, 3, 0), down(0, -1, 0), hit, face, smooth;
    float distance = 0;
    ASSERT_TRUE(
        iPhysxActorRaycastClosestStaticShape_Alt(strip, &origin, &down, 10, &hit, &face, distance, false));
    EXPECT_NEAR(hit.y, 0.5f, 1e-3f);
    const float r = std::sqrt(0.5f);
    EXPECT_NEAR(face.x, -r, 1e-3f);
    EXPECT_NEAR(face.y, r, 1e-3f);
    ASSERT_TRUE(
        iPhysxActorRaycastClosestStaticShape_Alt(strip, &origin, &down, 10, &hit, &smooth, distance, true));
    // Bent towards the flat part's up, of unit length.
    EXPECT_GT(smooth.x, face.x + 0.02f);
    EXPECT_LT(smooth.x, 0.0f);
    EXPECT_GT(smooth.y, face.y);
    EXPECT_NEAR(smooth.x * smooth.x + smooth.y * smooth.y + smooth.z * smooth.z, 1.0f, 1e-3f);
    // On the flat part the face normal is straight up.
    D3DXVECTOR3 flat(-0.5f, 3, 0);
    ASSERT_TRUE(
        iPhysxActorRaycastClosestStaticShape_Alt(strip, &flat, &down, 10, &hit, &face, distance, false));
    EXPECT_NEAR(face.y, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, MeshActorFailuresShowTheirMessages) {
    ASSERT_TRUE(StartPhysics());
    D3DXVECTOR3 at(0, 0, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    EXPECT_EQ(iPhysxActorTriangleMeshCreate((char*)"none.bin", true, &at, &q, material, mask, false),
              nullptr);
    EXPECT_EQ(LastMessage(), "Physx Actor TriangleMesh Not Created!: ID#2\nnone.bin");
    FloorFile("floor.bin", 1, 0);
    EXPECT_EQ(iPhysxActorTriangleMeshCreate((char*)"floor.bin", true, &at, &q, nullptr, mask, false),
              nullptr);
    EXPECT_EQ(LastMessage(), "Physx Actor TriangleMesh Not Created!: ID#4\nfloor.bin");

    BlobFile("blob256.bin", 256);
    BlobFile("blob257.bin", 257);
    PHYSXACTOR* blob =
        iPhysxActorConvexShapeCreate((char*)"blob256.bin", true, &at, &q, 2.0f, 1, material, mask, 0, false);
    ASSERT_NE(blob, nullptr);
    EXPECT_TRUE(iPhysxActorIsDynamic(blob));
    EXPECT_EQ(iPhysxActorShapeType(blob, 0), 4);
    EXPECT_EQ(
        iPhysxActorConvexShapeCreate((char*)"blob257.bin", true, &at, &q, 1, 1, material, mask, 0, false),
        nullptr);
    EXPECT_EQ(LastMessage(), "Physx Actor ConvexShape Not Created!: ID#2\nblob257.bin");
    EXPECT_EQ(
        iPhysxActorConvexShapeCreate((char*)"blob256.bin", true, &at, &q, 1, 1, material, nullptr, 0, false),
        nullptr);
    EXPECT_EQ(LastMessage(), "Physx Actor ConvexShape Not Created!: ID#5\nblob256.bin");

    // Buffers: a face naming a vertex past the caller's array is refused before anything reads it.
    MESHVERTEX v[3] = {};
    v[1].position = D3DXVECTOR3(1, 0, 0);
    v[2].position = D3DXVECTOR3(0, 0, 1);
    MESHFACE bad[1] = {{{0, 1, 3}}}, good[1] = {{{0, 2, 1}}};
    EXPECT_EQ(iPhysxActorTriangleMeshFromBuffersCreate(v, 3, bad, 1, false, &at, &q, material, mask, false),
              nullptr);
    EXPECT_EQ(LastMessage(), "Physx Actor TriangleMesh Not Created!: ID#2\n(Create from buffers: 003)");
    EXPECT_EQ(
        iPhysxActorTriangleMeshFromBuffersCreate(nullptr, 3, good, 1, false, &at, &q, material, mask, false),
        nullptr);
    PHYSXACTOR* tri =
        iPhysxActorTriangleMeshFromBuffersCreate(v, 3, good, 1, false, &at, &q, material, mask, false);
    ASSERT_NE(tri, nullptr);
    char path[260];
    iPhysxActorFilePath(tri, path);
    EXPECT_STREQ(path, "Physx Triangle mesh created from buffers");
    EXPECT_TRUE(iPhysxActorDestroy(tri));
    EXPECT_TRUE(iPhysxActorDestroy(blob));
}

TEST_F(PhysicsTest, CouplesCountOnlyTheirPairAndCopyAtMostWhatTheCallerHolds) {
    ASSERT_TRUE(StartPhysics());
    PHYSXACTOR* plane = iPhysxActorGroundPlaneCreate(material, mask, false);
    PHYSXACTOR* bottom = Box({0, 0.5f, 0}, {2, 1, 2}, 0);
    PHYSXACTOR* top = Box({0, 1.5f, 0}, {1, 1, 1}, 0);
    PHYSXACTORCOUPLE* ground = iPhysxActorCoupleCreate(bottom, plane);
    PHYSXACTORCOUPLE* stack = iPhysxActorCoupleCreate(bottom, top);
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(stack, nullptr);
    for (PHYSXACTORCOUPLE* c : {ground, stack}) {
        iPhysxActorCoupleReportEnable(c, true);
        iPhysxActorCoupleFeedbackEnable(c, true);
    }
    // The touched flags are read between the fetch (frame start) and the next step (frame end).
    Frames(29);
    iKestraneEngine_GameLogic_Begin();
    int groundCount = -1, stackCount = -1;
    ASSERT_TRUE(iPhysxActorCoupleCollisionCount(ground, groundCount));
    ASSERT_TRUE(iPhysxActorCoupleCollisionCount(stack, stackCount));
    EXPECT_GT(groundCount, 0);
    EXPECT_GT(stackCount, 0);
    // The bottom box's arrays hold both pairs; each couple counts its own.
    EXPECT_EQ(size_t(groundCount + stackCount), PhysxActorGet(bottom)->userData->contactPoints.size());

    std::vector<D3DXVECTOR3> points(stackCount + 1, D3DXVECTOR3(-7, -7, -7));
    std::vector<float> values(stackCount + 1, -7);
    std::vector<D3DXQUATERNION> turns(stackCount + 1, D3DXQUATERNION(-7, -7, -7, -7));
    ASSERT_TRUE(iPhysxActorCoupleCollisionFeedback(stack, points.data(), turns.data(), values.data()));
    EXPECT_NEAR(points[0].y, 1.0f, 0.05f); // between the boxes, not on the ground
    EXPECT_GT(values[0], 0.0f);
    EXPECT_EQ(points[stackCount].x, -7.0f);
    EXPECT_EQ(values[stackCount], -7.0f);
    EXPECT_EQ(turns[stackCount].w, -7.0f);
    // An explicit capacity bounds the copy further.
    std::vector<D3DXVECTOR3> one(2, D3DXVECTOR3(-7, -7, -7));
    ASSERT_TRUE(iPhysxActorCoupleCollisionFeedback(stack, one.data(), nullptr, nullptr, 1));
    EXPECT_EQ(one[1].x, -7.0f);

    // The first actor goes: the couples go inert, even once its slot holds a new actor.
    FrameFinish();
    ASSERT_TRUE(iPhysxActorDestroy(bottom));
    int count = 99;
    EXPECT_FALSE(iPhysxActorCoupleCollisionCount(stack, count));
    EXPECT_EQ(count, 99);
    PHYSXACTOR* again = Box({0, 0.5f, 0}, {2, 1, 2}, 0);
    EXPECT_EQ(again, bottom); // the freed slot is reused
    Frames(9);
    iKestraneEngine_GameLogic_Begin();
    EXPECT_FALSE(iPhysxActorCoupleCollisionCount(stack, count));
    EXPECT_FALSE(iPhysxActorCoupleCollisionFeedback(stack, one.data(), nullptr, nullptr, 1));
    iPhysxActorCoupleReportEnable(stack, true); // a silent no-op
    EXPECT_TRUE(PhysxActorGet(top)->userData->couplePartners.empty());
    EXPECT_TRUE(iPhysxActorCoupleDestroy(stack));
    EXPECT_EQ(stack, nullptr);
    EXPECT_FALSE(iPhysxActorCoupleDestroy(stack));
    EXPECT_TRUE(iPhysxActorCoupleDestroy(ground));
    FrameFinish();

    // Bad handles and a couple of an actor with itself.
    EXPECT_EQ(iPhysxActorCoupleCreate(top, nullptr), nullptr);
    EXPECT_EQ(LastMessage(), "Physx Actor Couple: Not Created.\nDetails: Invalid PHYSXACTOR*\nId: 1");
    PHYSXACTORCOUPLE* self = iPhysxActorCoupleCreate(top, top);
    EXPECT_NE(self, nullptr);
    EXPECT_EQ(PhysxActorGet(top)->userData->couplePartners.size(), 1u);
    EXPECT_TRUE(iPhysxActorCoupleDestroy(self));
    EXPECT_TRUE(PhysxActorGet(top)->userData->couplePartners.empty());
    EXPECT_FALSE(iPhysxActorCoupleCollisionCount(reinterpret_cast<PHYSXACTORCOUPLE*>(5000), count));
}

TEST_F(PhysicsTest, CCDSkeletonsFromMeshFiles) {
    ASSERT_TRUE(StartPhysics());
    BlobFile("blob256.bin", 256);
    BlobFile("blob257.bin", 257);
    PHYSXACTORCCDSKELETON* skeleton = iPhysxActorCCDSkeletonCreate((char*)"blob256.bin", true);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(iPhysxActorCCDSkeletonCreate((char*)"blob257.bin", true), nullptr);
    EXPECT_EQ(
        LastMessage(),
        "CCD Skeleton Not Created.\nFilePath: blob257.bin\nDetails: Too many faces in source model max 256.");
    EXPECT_EQ(iPhysxActorCCDSkeletonCreate((char*)"none.bin", true), nullptr);
    EXPECT_EQ(LastMessage(),
              "CCD Skeleton not created.\nFilePath: none.bin\nDetails: Could not locate .x file.");

    PHYSXACTOR* ball = Sphere({0, 5, 0}, 1, 0);
    iPhysxActorCCDSkeletonSet(ball, skeleton);
    NxShape* shape = PhysxActorGet(ball)->shapes[0];
    EXPECT_NE(shape->getCCDSkeleton(), nullptr);
    PHYSXACTORCCDSKELETON* kept = skeleton;
    EXPECT_TRUE(iPhysxActorCCDSkeletonDestroy(skeleton));
    EXPECT_EQ(skeleton, nullptr);
    EXPECT_EQ(shape->getCCDSkeleton(), nullptr);
    EXPECT_FALSE(iPhysxActorCCDSkeletonDestroy(kept));

    // A skeleton in the freed slot works at once; the actor's destroy leaves it to its own destroy.
    PHYSXACTORCCDSKELETON* next = iPhysxActorCCDSkeletonCreate((char*)"blob256.bin", true);
    EXPECT_EQ(next, kept);
    iPhysxActorCCDSkeletonSet(ball, next);
    EXPECT_NE(shape->getCCDSkeleton(), nullptr);
    ASSERT_TRUE(iPhysxActorDestroy(ball));
    EXPECT_TRUE(iPhysxActorCCDSkeletonDestroy(next));
}

namespace {
int gWheelCalls = 0;
PHYSXACTOR* gWheelOwner = nullptr;
// A wheel destroy that reaches back into its actor, as a literal build of both sides would.
void WheelDestroyReentering(int) {
    ++gWheelCalls;
    PHYSXACTOR* owner = gWheelOwner;
    iPhysxActorDestroy(owner);
}
} // namespace

TEST_F(PhysicsTest, DestroyingAnActorWithWheelsEndsWhateverTheWheelDestroyDoes) {
    ASSERT_TRUE(StartPhysics());
    PHYSXACTOR* car = Box({0, 1, 0}, {2, 1, 4}, 0);
    PhysxActorRecord* r = PhysxActorGet(car);
    r->hasWheels = true;
    r->wheels = {3, 4, 5, 6};
    gWheelOwner = car;
    gWheelCalls = 0;
    gPhysxWheelDestroy = WheelDestroyReentering;
    EXPECT_TRUE(iPhysxActorDestroy(car));
    gPhysxWheelDestroy = nullptr;
    EXPECT_EQ(gWheelCalls, 4);
    EXPECT_EQ(PhysxActorGet(car), nullptr);
    EXPECT_FALSE(iPhysxActorDestroy(car));
    // The slot is sound for the next actor.
    EXPECT_EQ(Box({0, 1, 0}, {1, 1, 1}, 0), car);
    EXPECT_TRUE(PhysxActorGet(car)->wheels.empty());
}

TEST_F(PhysicsTest, MultiShapeFileBuildsTheSameActorAsTheArrays) {
    ASSERT_TRUE(StartPhysics());
    // One box at (1, 2, 3) of size (2, 2, 2) and one sphere of radius 0.5 at (0, 4, 0).
    WriteFile("shapes.txt", "1\n1\n0\n0\n"
                            "1\n2\n3\n2\n2\n2\n-\n-\n-\n0\n0\n0\n1\n0\n0.5\n0.5\n"
                            "0\n4\n0\n0.5\n0\n0\n0\n1\n-\n-\n-\n0\n0.5\n0.5\n");
    PHYSXACTOR* actor = iPhysxActorMultiShapeFromFileCreate((char*)"shapes.txt", 1, mask, 2, false);
    ASSERT_NE(actor, nullptr);
    ASSERT_EQ(iPhysxActorShapeCount(actor), 2);
    EXPECT_EQ(iPhysxActorShapeType(actor, 0), 1);
    EXPECT_EQ(iPhysxActorShapeType(actor, 1), 2);
    D3DXVECTOR3 at;
    iPhysxActorShapeLocation(actor, 0, &at);
    EXPECT_NEAR(at.z, 3.0f, 1e-5f);
    EXPECT_EQ(PhysxActorGet(actor)->boxSizes[0].x, 2.0f);

    // A file that ends inside a shape, or asks for absurd counts, makes nothing.
    WriteFile("short.txt", "1\n0\n0\n0\n1\n2\n");
    EXPECT_EQ(iPhysxActorMultiShapeFromFileCreate((char*)"short.txt", 1, mask, 2, false), nullptr);
    WriteFile("huge.txt", "2000000000\n0\n0\n0\n");
    EXPECT_EQ(iPhysxActorMultiShapeFromFileCreate((char*)"huge.txt", 1, mask, 2, false), nullptr);
    EXPECT_EQ(iPhysxActorMultiShapeFromFileCreate((char*)"none.txt", 1, mask, 2, false), nullptr);
}

// A box's three spare lines stand between its size and its orientation.
TEST(MultiShapeFile, ABoxsOrientationFollowsItsSpareLines) {
    MultiShapeFile file;
    ASSERT_TRUE(
        MultiShapeFileRead("1\n0\n0\n0\n1\n2\n3\n4\n5\n6\n9\n9\n9\n0\n0.6\n0\n0.8\n0\n0.5\n0.5\n", file));
    ASSERT_EQ(file.boxTurn.size(), 1u);
    EXPECT_EQ(file.boxAt[0], D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(file.boxSize[0], D3DXVECTOR3(4, 5, 6));
    EXPECT_FLOAT_EQ(file.boxTurn[0].y, 0.6f);
    EXPECT_FLOAT_EQ(file.boxTurn[0].w, 0.8f);
}

// Counts that are no number of shapes, or more than the lines after them hold, are refused
// before anything is read or made, whichever of the four counts they stand in.
TEST_F(PhysicsTest, MultiShapeFileRefusesCountsItCannotHold) {
    ASSERT_TRUE(StartPhysics());
    const std::string box = "1\n2\n3\n2\n2\n2\n-\n-\n-\n0\n0\n0\n1\n0\n0.5\n0.5\n";
    for (const char* count : {"nan", "-nan", "inf", "1e10", "-1", "9223372036854775807", "2", "1e3"}) {
        for (int position = 0; position < 4; ++position) {
            SCOPED_TRACE(testing::Message() << count << " at count " << position);
            std::string counts[4] = {"1", "0", "0", "0"};
            counts[position] = count;
            WriteFile("hostile.txt",
                      counts[0] + "\n" + counts[1] + "\n" + counts[2] + "\n" + counts[3] + "\n" + box);
            win32::MessageBoxLogClear();
            EXPECT_EQ(iPhysxActorMultiShapeFromFileCreate((char*)"hostile.txt", 1, mask, 2, false), nullptr);
            EXPECT_EQ(LastMessage(), "MultiPart Physx Actor:\nFilePath: hostile.txt\nDetails: Source file is "
                                     "not a multi-shape file.");
        }
    }
}
