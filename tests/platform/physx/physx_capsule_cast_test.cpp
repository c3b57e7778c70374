// The controllers' capsule-against-triangle cast finds what Bullet's own convex cast finds.
#include "physx/capsule_cast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// One cast's result, starting as a miss with the whole motion travelled. Both wrappers below fill
// it from the same CastCase, so the two can be compared field by field.
struct Cast {
    bool hit = false;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
};

// A capsule along its local Y, turned by `turn`, from `from` by `motion`.
struct CastCase {
    // btCapsuleShape takes the distance between the cap centres, hence 2 * halfHeight in both
    // wrappers. Radius 0.5 with halfHeight 1 reaches 1.5 from the centre along the axis.
    btScalar radius, halfHeight;
    btMatrix3x3 turn;
    btVector3 from, motion;
    btVector3 corners[3];
};

Cast BulletCast(const CastCase& s) {
    btCapsuleShape capsule(s.radius, 2 * s.halfHeight);
    Cast c;
    btVector3 point;
    c.hit = nxdetail::capsuleTriangleCastByBullet(capsule, btTransform(s.turn, s.from), s.motion, s.corners,
                                                  0, c.fraction, c.normal, point);
    return c;
}

Cast OwnCast(const CastCase& s) {
    btCapsuleShape capsule(s.radius, 2 * s.halfHeight);
    Cast c;
    btVector3 point;
    c.hit = nxdetail::capsuleTriangleCast(capsule, btTransform(s.turn, s.from), s.motion, s.corners, 0,
                                          c.fraction, c.normal, point);
    return c;
}

// Both stop within about a millimetre of the touch (measured along the normal), with the same
// normal within a few degrees.
void ExpectSameCast(const CastCase& s) {
    const Cast want = BulletCast(s), got = OwnCast(s);
    ASSERT_EQ(got.hit, want.hit);
    if (!want.hit) return;
    // Scaling by the motion along the normal turns a fraction into a distance, so grazing casts
    // are not judged too harshly. With motion (1, -0.2, 0) on a level floor, fractions 0.0075
    // apart are only 1.5 mm apart in height. A dot product of 0.995 is just under 6 degrees.
    EXPECT_LE(std::fabs(got.fraction - want.fraction) * std::fabs(s.motion.dot(want.normal)), 1.5e-3f);
    EXPECT_GT(got.normal.dot(want.normal), 0.995f);
}

TEST(CapsuleCast, FaceEdgeCornerAndRefusalsAsBulletFindsThem) {
    const btMatrix3x3 upright = btMatrix3x3::getIdentity();
    btMatrix3x3 lying;
    // A quarter turn about z lays the axis along x, so the lowest point is 0.5 below the centre,
    // not 1.5. Falling 3 from height 2, the upright capsule touches at 0.5 / 3 and the lying one
    // at 1.5 / 3.
    lying.setEulerZYX(0, 0, SIMD_HALF_PI);
    const btVector3 floor[3] = {{-2, 0, -2}, {0, 0, 2}, {2, 0, -2}};
    const btVector3 wall[3] = {{1, -1, -1}, {1, 1, -1}, {1, 0, 2}};
    struct Case {
        const char* what;
        btMatrix3x3 turn;
        btVector3 from, motion;
        const btVector3* corners;
    } cases[] = {
        {"falls onto the face", upright, {0, 2, 0}, {0, -3, 0}, floor},
        {"lying, falls onto the face", lying, {0, 2, 0}, {0, -3, 0}, floor},
        {"walks into a wall", upright, {-1, 0, 0}, {2, 0, 0}, wall},
        {"slides past the edge", upright, {0, 0.8f, -3}, {0, 0, 1}, floor},
        {"falls onto a corner", upright, {2.3f, 2, -2.3f}, {0, -3, 0}, floor},
        {"stops short of the face", upright, {0, 2, 0}, {0, -0.4f, 0}, floor},
        {"moves away", upright, {0, 1.6f, 0}, {0.5f, 1, 0}, floor},
        {"rests and walks along it", upright, {0, 1.5005f, 0}, {1, 0, 0}, floor},
        {"rests and walks into its slope", upright, {0, 1.5005f, 0}, {1, -0.2f, 0}, floor},
        {"starts through it", lying, {0, 0.2f, 0}, {0, -1, 0}, floor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameCast({0.5f, 1, c.turn, c.from, c.motion, {c.corners[0], c.corners[1], c.corners[2]}});
    }
}

// Capsules anywhere, and capsules resting within a few millimetres of the triangle and moving
// nearly along it, as a walking controller does.
TEST(CapsuleCast, RandomCastsAgreeWithBullet) {
    // The fixed seed repeats the same cases each run, so a traced index can be reproduced. Adding
    // or removing a draw shifts all the cases after it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1), size(0.05f, 1);
    auto point = [&](float spread) { return btVector3(unit(random), unit(random), unit(random)) * spread; };
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        CastCase s;
        s.radius = size(random);
        // Every fifth capsule has no cylinder and is in effect a sphere.
        s.halfHeight = i % 5 == 0 ? 0 : size(random);
        s.turn.setEulerZYX(unit(random) * SIMD_PI, unit(random) * SIMD_PI, unit(random) * SIMD_PI);
        for (btVector3& corner : s.corners)
            corner = point(2);
        const btVector3 face = (s.corners[1] - s.corners[0]).cross(s.corners[2] - s.corners[0]);
        // Slivers also take the free placement, as their cross product is too short to give a
        // dependable normal.
        if (i % 2 == 0 || face.length2() < 1e-6f) {
            s.from = point(3);
            s.motion = point(4);
        } else {
            const btVector3 n = face.normalized();
            btScalar u = (unit(random) + 1) / 2, v = (unit(random) + 1) / 2;
            // Folds the far half of the parallelogram back onto the triangle: (0.8, 0.7) becomes
            // (0.2, 0.3).
            if (u + v > 1) u = 1 - u, v = 1 - v;
            const btVector3 on =
                s.corners[0] + (s.corners[1] - s.corners[0]) * u + (s.corners[2] - s.corners[0]) * v;
            // Column 1 is the capsule's axis in the world. Its share along the normal adds to the
            // radius: 1.5 for radius 0.5 and halfHeight 1 standing on the face, 0.5 lying on it.
            // The next line adds a gap of 0 to 3 mm.
            const btScalar reach = s.radius + std::fabs(s.turn.getColumn(1).dot(n)) * s.halfHeight;
            s.from = on + n * (reach + (unit(random) + 1) * 0.0015f);
            s.motion = point(1);
            // Replaces the motion's part along the normal with at most 0.05 either way, leaving
            // the part along the face as drawn.
            s.motion += n * (unit(random) * 0.05f - s.motion.dot(n));
        }
        SCOPED_TRACE(i);
        ExpectSameCast(s);
        // Counted so that the test can't pass on misses alone, which compare nothing but the hit
        // flag.
        hits += BulletCast(s).hit;
        // A fatal assertion in ExpectSameCast leaves only that helper, so the loop has to stop
        // itself.
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(hits, 500); // the cases do touch
}

TEST(CapsuleCast, DegenerateTrianglesAreLinesOrPoints) {
    // Neither shape has an area, so no face normal exists and the touch has to come from an edge
    // or a point.
    const btVector3 line[3] = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    const btVector3 dot[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (const btVector3* corners : {line, dot}) {
        CastCase s{0.5f,      0.5f,       btMatrix3x3::getIdentity(),
                   {0, 3, 0}, {0, -4, 0}, {corners[0], corners[1], corners[2]}};
        // The capsule's lower end starts at 3 - 0.5 - 0.5 = 2 and the motion is 4 down, so the
        // touch comes halfway.
        const Cast got = OwnCast(s);
        ASSERT_TRUE(got.hit);
        EXPECT_NEAR(got.fraction, 2.0f / 4, 1e-3f); // the lower cap touches at height 1
        EXPECT_GT(got.normal.y(), 0.999f);
    }
}

} // namespace
