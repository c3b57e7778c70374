// Character controllers walked over a course of triangles: a finely cut floor, steps, a wall and
// ramps in one static mesh, as a track is. Capsules and boxes alike.
#include <cmath>
#include <string>
#include <vector>

#include "controller_fixture.h"

namespace {

constexpr NxU32 kGroups = kControllerGroups; // the course is group 1

// Triangles gathered into one mesh, front faces outwards.
struct Course {
    std::vector<NxVec3> points;
    std::vector<NxU32> tris;

    void Quad(const NxVec3& a, const NxVec3& b, const NxVec3& c,
              const NxVec3& d) { // counter-clockwise from outside
        const NxU32 i = NxU32(points.size());
        points.insert(points.end(), {a, b, c, d});
        tris.insert(tris.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
    // The floor at height 0 over x, z in [-10, 30] x [-10, 20], in 0.5 m squares.
    void Floor() {
        for (NxReal x = -10; x < 30; x += 0.5f)
            for (NxReal z = -10; z < 20; z += 0.5f)
                Quad(NxVec3(x, 0, z), NxVec3(x, 0, z + 0.5f), NxVec3(x + 0.5f, 0, z + 0.5f),
                     NxVec3(x + 0.5f, 0, z));
    }
    // A box turned by `m` about its centre: its six faces.
    void Box(const NxVec3& centre, const NxVec3& half, const NxMat33& m = NxMat33()) {
        auto corner = [&](int sx, int sy, int sz) {
            return centre + m * NxVec3(sx * half.x, sy * half.y, sz * half.z);
        };
        Quad(corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1), corner(1, 1, -1));     // top
        Quad(corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1)); // bottom
        Quad(corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1));     // +x
        Quad(corner(-1, -1, -1), corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1)); // -x
        Quad(corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1));     // +z
        Quad(corner(-1, -1, -1), corner(-1, 1, -1), corner(1, 1, -1), corner(1, -1, -1)); // -z
    }
    // A plank 6 long rising at `degrees` from x = 2.
    void Ramp(NxReal degrees, NxReal z) {
        const NxReal a = degrees * 0.017453292f;
        NxMat33 m;
        m.rotZ(a);
        Box(NxVec3(2 + 3 * std::cos(a), 3 * std::sin(a) - 0.1f, z), NxVec3(3, 0.1f, 1.5f), m);
    }
};

enum Kind { kBox, kCapsule };

class ControllerOnMeshTest : public ControllerFixture, public ::testing::WithParamInterface<Kind> {
  protected:
    NxActor* Build(const Course& course) {
        NxTriangleMesh* mesh = CookMesh(course.points, course.tris);
        if (!mesh) return nullptr;
        NxTriangleMeshShapeDesc shape;
        shape.meshData = mesh;
        shape.group = 1;
        NxActorDesc actor;
        actor.shapes.pushBack(&shape);
        return scene->createActor(actor);
    }
    // Both kinds stand 1 + skin above what they rest on: box half height 1, capsule half height
    // 0.5 plus radius 0.5.
    NxController* Walker(const NxVec3& at, NxUserControllerHitReport* report = nullptr) {
        if (GetParam() == kBox) {
            NxBoxControllerDesc d;
            d.extents = NxVec3(0.5f, 1, 0.5f);
            return Make(d, at, report);
        }
        NxCapsuleControllerDesc d;
        d.radius = 0.5f;
        d.height = 1;
        return Make(d, at, report);
    }
    NxController* Make(NxControllerDesc& d, const NxVec3& at, NxUserControllerHitReport* report) {
        d.position = NxExtendedVec3(at.x, at.y, at.z);
        d.skinWidth = 0.01f;
        d.stepOffset = 0.5f;
        d.slopeLimit = std::cos(45 * 0.017453292f);
        d.callback = report;
        return manager->createController(scene, d);
    }
};

TEST_P(ControllerOnMeshTest, FallsLandsAndWalksAcrossTheFloorsTriangles) {
    Course course;
    course.Floor();
    ASSERT_NE(Build(course), nullptr);
    NxController* c = Walker(NxVec3(0.2f, 3, 0.3f));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Walk(c, NxVec3(0, -0.2f, 0), 5) & NXCC_COLLISION_DOWN, 0u); // still in the air
    EXPECT_NE(Walk(c, NxVec3(0, -0.2f, 0), 15) & NXCC_COLLISION_DOWN, 0u);
    EXPECT_NEAR(At(c).y, 1.01f, 0.01f);
    // Diagonally over many triangles and their shared edges: no side hits, no sinking or rising.
    NxU32 f = Walk(c, NxVec3(0.13f, -0.1f, 0.07f), 60);
    EXPECT_NE(f & NXCC_COLLISION_DOWN, 0u);
    EXPECT_EQ(f & NXCC_COLLISION_SIDES, 0u);
    EXPECT_NEAR(At(c).x, 0.2f + 60 * 0.13f, 0.05f);
    EXPECT_NEAR(At(c).z, 0.3f + 60 * 0.07f, 0.05f);
    EXPECT_NEAR(At(c).y, 1.01f, 0.01f);
}

TEST_P(ControllerOnMeshTest, ClimbsAStepNoHigherThanItsOffsetAndSlidesAlongAWall) {
    Course course;
    course.Floor();
    course.Box(NxVec3(6, 0.15f, 0), NxVec3(3, 0.15f, 2)); // 0.3 high
    course.Box(NxVec3(6, 0.4f, 6), NxVec3(3, 0.4f, 2));   // 0.8 high
    course.Box(NxVec3(2.5f, 2, 12), NxVec3(0.5f, 2, 6));  // a wall
    ASSERT_NE(Build(course), nullptr);
    NxController* low = Walker(NxVec3(0, 1.01f, 0));
    NxController* high = Walker(NxVec3(0, 1.01f, 6));
    NxController* along = Walker(NxVec3(0, 1.01f, 10));
    // Strides long enough that a capsule's round bottom lands on the edge at a walkable angle.
    Walk(low, NxVec3(0.3f, -0.1f, 0), 15);
    EXPECT_NEAR(At(low).y, 1.31f, 0.02f); // on top of the step
    EXPECT_GT(At(low).x, 3.5f);
    NxU32 f = Walk(high, NxVec3(0.3f, -0.1f, 0), 15);
    EXPECT_NE(f & NXCC_COLLISION_SIDES, 0u);
    EXPECT_LT(At(high).x, 2.6f);
    EXPECT_NEAR(At(high).y, 1.01f, 0.02f);
    f = Walk(along, NxVec3(0.1f, -0.1f, 0.05f), 40);
    EXPECT_NE(f & NXCC_COLLISION_SIDES, 0u);
    EXPECT_NEAR(At(along).x, 1.49f, 0.02f); // the wall's face at 2, less half a width and the skin
    EXPECT_NEAR(At(along).z, 12, 0.1f);     // the wall took only the part into it
}

TEST_P(ControllerOnMeshTest, WalkableRampClimbedSteepRampStops) {
    Course course;
    course.Floor();
    course.Ramp(20, 0);
    course.Ramp(70, 6);
    ASSERT_NE(Build(course), nullptr);
    NxController* gentle = Walker(NxVec3(0, 1.01f, 0));
    NxController* steep = Walker(NxVec3(0, 1.01f, 6));
    Walk(gentle, NxVec3(0.1f, -0.1f, 0), 50);
    Walk(steep, NxVec3(0.1f, -0.1f, 0), 50);
    EXPECT_GT(At(gentle).y, 2.0f);
    EXPECT_GT(At(gentle).x, 4.0f);
    EXPECT_LT(At(steep).y, 1.3f);
    EXPECT_LT(At(steep).x, 2.0f);
}

// Moves far longer than the controller: everything on the way is still met.
TEST_P(ControllerOnMeshTest, LongMovesStopAtTheWall) {
    Course course;
    course.Floor();
    course.Box(NxVec3(20, 2, 0), NxVec3(0.5f, 2, 6));
    ASSERT_NE(Build(course), nullptr);
    NxController* c = Walker(NxVec3(0, 1.01f, 0));
    NxU32 f = Walk(c, NxVec3(7, -0.5f, 0), 4);
    EXPECT_NE(f & NXCC_COLLISION_SIDES, 0u);
    EXPECT_NEAR(At(c).x, 18.99f, 0.02f);
    EXPECT_NEAR(At(c).y, 1.01f, 0.02f);
}

// A hit report may release what it touched while the move goes on: the rest of the move no
// longer meets it, whether it was a mesh or a box.
TEST_P(ControllerOnMeshTest, AHitReportMayReleaseWhatItTouched) {
    Course course;
    course.Floor();
    ASSERT_NE(Build(course), nullptr);
    Course wallCourse;
    wallCourse.Box(NxVec3(3, 2, 0), NxVec3(0.5f, 2, 3));
    NxActor* meshWall = Build(wallCourse);
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(0.5f, 2, 3);
    box.group = 1;
    NxActorDesc boxActor;
    boxActor.shapes.pushBack(&box);
    boxActor.globalPose.t = NxVec3(3, 2, 10);
    NxActor* boxWall = scene->createActor(boxActor);
    ASSERT_NE(meshWall, nullptr);
    ASSERT_NE(boxWall, nullptr);
    struct Releaser : NxUserControllerHitReport {
        Releaser(NxScene* s, NxActor* w) : scene(s), wall(w) {}
        NxScene* scene;
        NxActor* wall;
        int released = 0;
        NxControllerAction onShapeHit(const NxControllerShapeHit& h) override {
            if (wall && &h.shape->getActor() == wall) {
                scene->releaseActor(*wall);
                wall = nullptr;
                ++released;
            }
            return NX_ACTION_NONE;
        }
        NxControllerAction onControllerHit(const NxControllersHit&) override { return NX_ACTION_NONE; }
    } meshReport(scene, meshWall), boxReport(scene, boxWall);
    for (auto [report, z] : {std::pair{&meshReport, 0.0f}, std::pair{&boxReport, 10.0f}}) {
        SCOPED_TRACE(z);
        NxController* c = Walker(NxVec3(0, 1.01f, z), report);
        NxU32 f = 0;
        c->move(NxVec3(6, -0.1f, 0), kGroups, 0.001f, f); // stopped at the wall, released on the way
        EXPECT_EQ(report->released, 1);
        EXPECT_NEAR(At(c).x, 1.99f, 0.02f);
        c->move(NxVec3(6, -0.1f, 0), kGroups, 0.001f, f); // gone
        EXPECT_NEAR(At(c).x, 7.99f, 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControllerOnMeshTest, ::testing::Values(kBox, kCapsule),
                         [](const auto& info) {
                             return std::string(info.param == kBox ? "Box" : "Capsule");
                         });

} // namespace
