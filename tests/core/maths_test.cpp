/*
 * Checks the engine's vector, quaternion, matrix, plane and texture projection functions against
 * values worked out by hand. Euler angles are in degrees, while axis angles are in radians. Small
 * helpers build a quaternion from Euler angles and turn vectors with it, so most rotations are
 * judged by what they do to a vector. Quaternions are often compared as rotations and not by
 * component, because q and -q turn a vector the same way.
 */
#include "ke2_maths.h"
#include "platform/d3dx/d3dx_expect.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace d3dxtest;

namespace {

const D3DXVECTOR3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

D3DXQUATERNION Euler(float x, float y, float z) {
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, x, y, z);
    return q;
}

D3DXVECTOR3 ToEuler(const D3DXQUATERNION& q) {
    D3DXVECTOR3 e;
    iQuaternionToEulerAngles(&q, &e);
    return e;
}

D3DXVECTOR3 Rotate(const D3DXQUATERNION& q, const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    iVectorRotate(&out, &v, &q);
    return out;
}

// Yaw is about y (+z turns towards +x), pitch about x, roll about z with the z angle negated;
// roll is applied first, then pitch, then yaw.
TEST(MathsEuler, OrderAndSigns) {
    struct Case {
        const char* name;
        float x, y, z;
        D3DXVECTOR3 in, out;
    };
    // The combined cases tell the orders apart. With pitch and yaw both 90, pitch takes +z to -y
    // and yaw leaves it there; yaw first would take +z to +x, which pitch then leaves alone. In
    // the last case roll takes +x to -y and pitch takes that to -z.
    const Case cases[] = {
        {"yaw", 0, 90, 0, kZ, kX},
        {"pitch", 90, 0, 0, kZ, -kY},
        {"roll, z negated", 0, 0, 90, kX, -kY},
        {"pitch before yaw (z)", 90, 90, 0, kZ, -kY},
        {"pitch before yaw (x)", 90, 90, 0, kX, -kZ},
        {"roll before pitch", 90, 0, 90, kX, -kZ},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Rotate(Euler(c.x, c.y, c.z), c.in), c.out)) << c.name;
        D3DXVECTOR3 out;
        // The direct Euler rotation has to agree with the route through a quaternion.
        iVectorEulerRotate(&out, &c.in, c.x, c.y, c.z);
        EXPECT_TRUE(Near(out, c.out)) << c.name;
    }
    // The same z angle turns the other way from D3DX's own roll.
    D3DXQUATERNION d3dxRoll;
    D3DXQuaternionRotationYawPitchRoll(&d3dxRoll, 0, 0, Rad(90));
    EXPECT_TRUE(Near(Rotate(d3dxRoll, kX), kY));
}

TEST(MathsEuler, QuaternionToEulerAndBack) {
    struct Case {
        float x, y, z;
        D3DXVECTOR3 expected;
    };
    const Case cases[] = {
        {0, 0, 0, {0, 0, 0}},
        {30, 0, 0, {30, 0, 0}},
        {0, -120, 0, {0, -120, 0}},
        {20, 45, 0, {20, 45, 0}},
        {-60, 170, 0, {-60, 170, 0}},
        // The third angle comes back as the rotation about z itself, which the way in negated.
        {0, 0, 30, {0, 0, -30}},
        {0, 50, 20, {0, 50, -20}},
    };
    for (const Case& c : cases) {
        D3DXQUATERNION q = Euler(c.x, c.y, c.z);
        D3DXVECTOR3 e = ToEuler(q);
        EXPECT_TRUE(Near(e, c.expected, 1e-3f)) << c.x << " " << c.y << " " << c.z;
        // The round trip holds just for z = 0. An input of 20 comes back as -20, and feeding that
        // in again would roll the other way.
        if (c.z == 0) {
            EXPECT_TRUE(SameRotation(Euler(e.x, e.y, e.z), q));
        }
    }
}

// Halves are exact in binary, so the sums hit 0.5 and -0.5 without rounding. In the second case -2
// atan2(0.5, -0.5) is -2 times 135, and the heading comes back as -270, not wrapped to 90.
TEST(MathsEuler, PoleBranchesAreExact) {
    // x y + z w = 0.5 exactly: heading 2 atan2(x, w), bank 0, attitude 90.
    EXPECT_TRUE(Near(ToEuler(D3DXQUATERNION(0.5f, 0.5f, 0.5f, 0.5f)), D3DXVECTOR3(0, 90, 90), 1e-4f));
    // -0.5 exactly: heading -2 atan2(x, w).
    EXPECT_TRUE(Near(ToEuler(D3DXQUATERNION(0.5f, -0.5f, 0.5f, -0.5f)), D3DXVECTOR3(0, -270, -90), 1e-4f));
    // Just past the pole by rounding: the general branch, and no non-number from asin.
    D3DXVECTOR3 e = ToEuler(D3DXQUATERNION(0.5000001f, 0.5f, 0.5f, 0.5f));
    // Twice the sum is about 1.0000001 here, outside the domain of asin, which would return a NaN
    // if it were given that value.
    EXPECT_FLOAT_EQ(e.z, 90.0f);
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y));
}

TEST(MathsVector, LengthsProductsAndInterpolation) {
    D3DXVECTOR3 a(1, 2, 2), b(-2, 0, 1), out;
    EXPECT_FLOAT_EQ(iVectorLength(&a), 3.0f);
    EXPECT_FLOAT_EQ(iVectorLengthSq(&a), 9.0f);
    EXPECT_FLOAT_EQ(iVectorDot(&a, &b), 0.0f);
    iVectorCross(&out, &a, &b);
    EXPECT_EQ(out, D3DXVECTOR3(2, -5, 4));
    // a + 2 (b - a) = (1 - 6, 2 - 4, 2 - 2), a point beyond b.
    iVectorInterpolate(&out, &a, &b, 2.0f); // not clamped
    EXPECT_EQ(out, D3DXVECTOR3(-5, -2, 0));
    D3DXVECTOR3 zero(0, 0, 0);
    // A zero vector stays zero; dividing by its length would give NaNs.
    iVectorNormalize(&zero, &zero);
    EXPECT_EQ(zero, D3DXVECTOR3(0, 0, 0));

    // Only out is read and scaled; v plays no part.
    D3DXVECTOR3 scaled(1, 2, 2), ignored(100, -7, 3);
    // The last argument works as a factor: (1, 2, 2) has length 3 and becomes (3, 6, 6), of length
    // 9.
    iVectorLengthSet(&scaled, &ignored, 3);
    EXPECT_EQ(scaled, D3DXVECTOR3(3, 6, 6));
}

TEST(MathsVector, LocationOffsetAndRotate) {
    D3DXVECTOR3 location(1, 2, 3), offset(0, 0, 2);
    D3DXQUATERNION yaw = Euler(0, 90, 0);
    // The offset is turned first and then added: yaw takes (0, 0, 2) to (2, 0, 0), and adding (1,
    // 2, 3) gives (3, 2, 3).
    EXPECT_TRUE(Near(iVectorLocationOffset(&location, &yaw, &offset), D3DXVECTOR3(3, 2, 3)));
    D3DXVECTOR3 v(0, 0, 5);
    iVectorRotate(&v, &v, &yaw); // in place
    EXPECT_TRUE(Near(v, D3DXVECTOR3(5, 0, 0)));
}

TEST(MathsVector, AngleInDegreesNeverANonNumber) {
    D3DXVECTOR3 x(2, 0, 0), y(0, 3, 0), diag(1, 1, 0), back(-1, 0, 0);
    EXPECT_FLOAT_EQ(iVectorAngle(&x, &y), 90.0f);
    EXPECT_NEAR(iVectorAngle(&x, &diag), 45.0f, 1e-4f);
    EXPECT_FLOAT_EQ(iVectorAngle(&x, &back), 180.0f);
    // Parallel vectors whose cosine rounds to just above 1.
    D3DXVECTOR3 a(0.026f, 0.114f, 0.3f), b = a * 0.1f;
    float rawCosine = D3DXVec3Dot(&a, &b) / (D3DXVec3Length(&a) * D3DXVec3Length(&b));
    // Guards the test itself: if the cosine stopped rounding above 1, the check below would pass
    // without reaching the case where acos gives a NaN.
    ASSERT_GT(rawCosine, 1.0f) << "fixture no longer rounds past 1";
    EXPECT_EQ(iVectorAngle(&a, &b), 0.0f);
}

TEST(MathsQuaternion, LookAtFacesTheTarget) {
    D3DXVECTOR3 eye(1, 2, 3), up(0, 1, 0);
    // The second target is straight behind the eye, a half turn about y, where the quaternion's w
    // is 0.
    const D3DXVECTOR3 targets[] = {{6, 2, 3}, {1, 2, -7}, {-4, 2, 3}, {1, 7, 8}, {4, 2, 7}};
    for (const D3DXVECTOR3& target : targets) {
        D3DXQUATERNION q;
        iQuaternionLookAt(&q, &eye, &target, &up);
        D3DXVECTOR3 facing = target - eye;
        D3DXVec3Normalize(&facing, &facing);
        EXPECT_TRUE(Near(Rotate(q, kZ), facing)) << target;
        // Up stays up just for targets level with the eye; looking up or down tilts it.
        if (target.y == eye.y) {
            EXPECT_TRUE(Near(Rotate(q, kY), kY)) << target;
        }
        EXPECT_NEAR(iQuaternionLength(&q), 1.0f, kTol);
    }
}

TEST(MathsQuaternion, RotationMatrixPairInverts) {
    D3DXQUATERNION q = Euler(10, 20, 30), back, inverse;
    D3DXMATRIX m;
    iQuaternionToRotationMatrix(&m, &q);
    // The matrix undoes q ...
    D3DXVECTOR3 v(0.3f, -2, 1.5f);
    // iQuaternionToRotationMatrix and iVectorRotate turn opposite ways for the same quaternion, so
    // code that mixes them must allow for it.
    EXPECT_TRUE(Near(Apply(m, Rotate(q, v)), v));
    // ... and turning it back into a quaternion keeps that: the inverse of the start.
    iRotationMatrixToQuaternion(&back, &m);
    iQuaternionInverse(&inverse, &q);
    EXPECT_TRUE(SameRotation(back, inverse));
}

TEST(MathsQuaternion, DeltaInterpolateAndAxisAngles) {
    D3DXQUATERNION a = Euler(10, 40, 0), b = Euler(-30, 100, 15), delta, carried;
    iQuaternionDelta(&delta, &a, &b);
    // delta is the rotation that carries a onto b when multiplied in this argument order.
    iQuaternionMultiply(&carried, &delta, &a);
    EXPECT_TRUE(SameRotation(carried, b));

    D3DXQUATERNION out, twin;
    iQuaternionInterpolate(&out, &a, &b, 0.0f);
    EXPECT_TRUE(Near(out, a));
    iQuaternionInterpolate(&out, &a, &b, 1.0f);
    // Compared as a rotation, because interpolating along the shorter arc may end at -b instead of
    // b.
    EXPECT_TRUE(SameRotation(out, b));
    iQuaternionInterpolate(&out, &a, &b, 0.3f);
    DeltaTimeInterpolate_quat(&twin, &a, &b, 0.3f);
    EXPECT_EQ(out, twin);

    D3DXVECTOR3 axis(0, 3, 0), outAxis;
    float angle = 0;
    iQuaternionFromAxisAngles(&out, &axis, 1.25f);
    // The axis has length 3 and still gives a pure 1.25 radian turn, so its length does not
    // matter. The factor converts radians to the degrees that Euler takes.
    EXPECT_TRUE(SameRotation(out, Euler(0, 1.25f * 57.29577951308232f, 0)));
    iQuaternionToAxisAngles(&out, &outAxis, angle);
    EXPECT_NEAR(angle, 1.25f, kTol);
    // The axis comes back as the quaternion's vector part, scaled by the sine of half the angle
    // (about 0.585 here), so it is not a unit vector.
    EXPECT_NEAR(outAxis.y, std::sin(0.625f), kTol);
    D3DXQUATERNION longQ(0, 0, 3, 4);
    EXPECT_FLOAT_EQ(iQuaternionLength(&longQ), 5.0f);
    EXPECT_FLOAT_EQ(iQuaternionLengthSq(&longQ), 25.0f);
    iQuaternionNormalize(&longQ, &longQ);
    EXPECT_TRUE(Near(longQ, D3DXQUATERNION(0, 0, 0.6f, 0.8f)));
}

TEST(MathsMatrix, InverseLeavesSingularUntouched) {
    D3DXMATRIX m, inv, keep;
    D3DXMatrixTranslation(&m, 1, 2, 3);
    iMatrixInverse(&inv, &m);
    D3DXMATRIX product;
    iMatrixMultiply(&product, &m, &inv);
    EXPECT_TRUE(Near(product, Identity()));
    D3DXMATRIX singular(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    D3DXMatrixScaling(&keep, 5, 5, 5);
    // Loading a scale of 5 first makes an untouched output easy to tell from one that was zeroed
    // or set to identity. The zero first row of singular makes its determinant 0.
    inv = keep;
    iMatrixInverse(&inv, &singular);
    EXPECT_EQ(inv, keep);
}

TEST(MathsPlane, LineAndPointTests) {
    D3DXVECTOR3 origin(0, 0, 0), up(0, 1, 0), out(7, 7, 7);
    D3DXPLANE ground;
    iPlaneFromPointNormal(&ground, &origin, &up);

    D3DXVECTOR3 p1(0, 2, 0), p2(5, 2, 5);
    EXPECT_FALSE(iPlaneLineIntersection(&out, &ground, &p1, &p2)); // parallel
    EXPECT_EQ(out, D3DXVECTOR3(7, 7, 7));
    // Both points lie above the plane. The line drops 2 for each step of (1, 1) in x and z and
    // meets y = 0 at (3, 0, 3), past p4, so the test is for an endless line and not a segment.
    D3DXVECTOR3 p3(1, 4, 1), p4(2, 2, 2);
    EXPECT_TRUE(iPlaneLineIntersection(&out, &ground, &p3, &p4));
    EXPECT_TRUE(Near(out, D3DXVECTOR3(3, 0, 3)));

    // The order sets the side the normal faces: (b - a) x (c - a) = (0, 0, 1) x (1, 0, 0) = (0, 1,
    // 0). Swapping b and c would turn it down.
    D3DXVECTOR3 a(0, 0, 0), b(0, 0, 1), c(1, 0, 0);
    D3DXPLANE fromPoints;
    iPlaneFromPoints(&fromPoints, &a, &b, &c);
    EXPECT_TRUE(Near(fromPoints, ground));

    struct Case {
        D3DXVECTOR3 point;
        float offset;
        bool behind;
    };
    // A point is behind when its signed distance plus the offset is below zero, so a point on the
    // plane is in front. For example -1 + 2 = 1 is in front, and 0.5 - 1 = -0.5 is behind.
    const Case cases[] = {
        {{3, 0, 4}, 0.0f, false}, {{3, 0, 4}, -0.001f, true}, {{0, -1, 0}, 0.0f, true},
        {{0, 1, 0}, 0.0f, false}, {{0, -1, 0}, 2.0f, false},  {{0, 0.5f, 0}, -1.0f, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(iPlanePointIntersection(&ground, &k.point, k.offset), k.behind)
            << k.point << " " << k.offset;
}

// Where a point ahead of the projector lands in its texture: u, v in [0, 1] plus the half-texel offset.
D3DXVECTOR3 Projected(const D3DXMATRIX& m, const D3DXVECTOR3& location, const D3DXQUATERNION& q,
                      const D3DXVECTOR3& local) {
    D3DXVECTOR3 world = iVectorLocationOffset(&location, &q, &local);
    return Apply(m, world);
}

TEST(MathsTextureProjection, PerspectiveMapsTheViewOntoTheTexture) {
    D3DXVECTOR3 location(2, 3, 4);
    D3DXQUATERNION q = Euler(10, 30, 0);
    D3DXMATRIX m;
    iTextureProjectionMatrix(&m, &location, &q, 512, 512, 60, 1, 100);
    // edge is half the width of a 60 degree view at distance 10, about 5.77.
    const float half = 0.5f / 512.0f, edge = 10.0f * std::tan(Rad(30));
    D3DXVECTOR3 centre = Projected(m, location, q, D3DXVECTOR3(0, 0, 10));
    // Depth is f / (f - n) * (1 - n / z) with n = 1, f = 100 and z = 10.
    EXPECT_TRUE(Near(centre, D3DXVECTOR3(0.5f + half, 0.5f + half, (100.0f / 99.0f) * 0.9f)));
    EXPECT_NEAR(Projected(m, location, q, D3DXVECTOR3(-edge, edge, 10)).x, half, 1e-5f); // top-left
    EXPECT_NEAR(Projected(m, location, q, D3DXVECTOR3(-edge, edge, 10)).y, half, 1e-5f);
    EXPECT_NEAR(Projected(m, location, q, D3DXVECTOR3(edge, -edge, 10)).x, 1.0f + half, 1e-5f);
    EXPECT_NEAR(Projected(m, location, q, D3DXVECTOR3(edge, -edge, 10)).y, 1.0f + half, 1e-5f);

    // A wide target: the aspect widens the view, and each axis has its own half texel.
    iTextureProjectionMatrix(&m, &location, &q, 512, 256, 60, 1, 100);
    centre = Projected(m, location, q, D3DXVECTOR3(0, 0, 10));
    // Depth is compared with itself, so this checks just u and v.
    EXPECT_TRUE(Near(centre, D3DXVECTOR3(0.5f + 1.0f / 1024.0f, 0.5f + 1.0f / 512.0f, centre.z)));
    // 512 / 256 gives an aspect of 2, so the right edge moves out to twice edge.
    EXPECT_NEAR(Projected(m, location, q, D3DXVECTOR3(2 * edge, 0, 10)).x, 1.0f + 1.0f / 1024.0f, 1e-5f);
}

TEST(MathsTextureProjection, OrthogonalHasNearPlaneOne) {
    D3DXVECTOR3 location(-5, 1, 0);
    D3DXQUATERNION q = Euler(-20, 200, 0);
    D3DXMATRIX m;
    iTextureProjectionOrthogonalMatrix(&m, &location, &q, 512, 512, 20, 50);
    const float half = 0.5f / 512.0f;
    // The view is 20 units across, so its edges lie at 10 either side at any depth. Depth runs
    // evenly from 1 to 50: (10 - 1) / (50 - 1) = 9 / 49.
    EXPECT_TRUE(Near(Projected(m, location, q, D3DXVECTOR3(0, 0, 10)),
                     D3DXVECTOR3(0.5f + half, 0.5f + half, 9.0f / 49.0f)));
    EXPECT_TRUE(Near(Projected(m, location, q, D3DXVECTOR3(-10, 10, 1)), D3DXVECTOR3(half, half, 0)));
    EXPECT_NEAR(Projected(m, location, q, D3DXVECTOR3(10, -10, 50)).z, 1.0f, 1e-5f);
}

} // namespace
