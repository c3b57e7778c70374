/*
 * Pins down the conventions and edge cases of the D3DX maths functions: row vectors, products that
 * compose left to right, left-handed rotations and clip depth from 0 to 1. Expected values are
 * worked out by hand or obtained by a second route, such as a matrix product against a quaternion
 * product. Exact comparison is used where the arithmetic gives no rounding or both sides should
 * agree to the bit, and Near or SameRotation elsewhere. Many checks also rely on the functions
 * returning their output pointer, and several pass one object as input and output. Tests share
 * only the constant axes.
 */
#include "platform/d3dx/d3dx_expect.h"

#include <cmath>
#include <type_traits>

#include <gtest/gtest.h>

using namespace d3dxtest;

namespace {

const D3DXVECTOR3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

TEST(D3DXTypes, OperatorsAndConversions) {
    D3DXVECTOR3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, D3DXVECTOR3(5, 7, 9));
    EXPECT_EQ(b - a, D3DXVECTOR3(3, 3, 3));
    EXPECT_EQ(-a, D3DXVECTOR3(-1, -2, -3));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(b / 2.0f, D3DXVECTOR3(2, 2.5f, 3));
    // The chain runs (5, 7, 9), (4, 6, 8), (8, 12, 16), (2, 3, 4); every step is exact in binary,
    // so plain equality works.
    a += b;
    a -= D3DXVECTOR3(1, 1, 1);
    a *= 2.0f;
    a /= 4.0f;
    EXPECT_EQ(a, D3DXVECTOR3(2, 3, 4));
    EXPECT_NE(a, b);

    const float raw[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(D3DXVECTOR3(raw), D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(D3DXVECTOR4(raw + 1), D3DXVECTOR4(2, 3, 4, 5));
    EXPECT_EQ(D3DXVECTOR4(D3DXVECTOR3(1, 2, 3), 9), D3DXVECTOR4(1, 2, 3, 9));
    // The sixteen floats fill the matrix row by row. _23 counts from one and is raw[6] = 7, while
    // m(3, 0) counts from zero and is raw[12] = 13.
    D3DXMATRIX m(raw);
    EXPECT_EQ(m._23, 7.0f);
    EXPECT_EQ(m(3, 0), 13.0f);
    float* p = m;
    EXPECT_EQ(p[5], 6.0f);
    const D3DXVECTOR2 v2(7, 8);
    EXPECT_EQ(static_cast<const float*>(v2)[1], 8.0f);

    // Matrix products compose left to right: translate, then scale.
    D3DXMATRIX t, s;
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixScaling(&s, 2, 2, 2);
    // Translating first gives (2, 1, 1) and then (4, 2, 2); the other order would give (3, 2, 2).
    EXPECT_TRUE(Near(Apply(t * s, D3DXVECTOR3(1, 1, 1)), D3DXVECTOR3(4, 2, 2)));
    D3DXMATRIX ts = t;
    ts *= s;
    EXPECT_EQ(ts, t * s);
    EXPECT_EQ((2.0f * t)._41, 2.0f);

    // Quaternion product follows D3DXQuaternionMultiply: a then b.
    D3DXQUATERNION qa, qb, qm;
    D3DXQuaternionRotationAxis(&qa, &kY, Rad(90));
    D3DXQuaternionRotationAxis(&qb, &kX, Rad(90));
    EXPECT_EQ(qa * qb, *D3DXQuaternionMultiply(&qm, &qa, &qb));

    // The packed form is alpha, red, green, blue from the top byte down.
    EXPECT_EQ(D3DXCOLOR(0xFF8000FFu).a, 1.0f);
    EXPECT_EQ(static_cast<uint32_t>(D3DXCOLOR(0x80FF4000u)), 0x80FF4000u);
    // Packing clamps to 0..1 first, so 2 becomes FF and -1 becomes 00; 0.5 * 255 = 127.5 rounds up
    // to 80 hex.
    EXPECT_EQ(static_cast<uint32_t>(D3DXCOLOR(2.0f, -1.0f, 0.5f, 1.0f)), 0xFFFF0080u);

    // Tests here declare vectors without initialisers and copy values freely; this keeps both as
    // cheap as for plain structs, checked at compile time.
    static_assert(std::is_trivially_copyable_v<D3DXMATRIX> &&
                  std::is_trivially_default_constructible_v<D3DXVECTOR3>);
}

// Left-handed rotations: positive angles turn y to z (X), z to x (Y), x to y (Z).
TEST(D3DXMatrix, RotationDirections) {
    struct Case {
        const char* name;
        D3DXMATRIX m;
        D3DXVECTOR3 in, out;
    };
    D3DXMATRIX rx, ry, rz, axis, ypr, quat;
    // Length 5 on purpose: the axis function has to normalise it, or the result would not be a
    // pure rotation.
    D3DXVECTOR3 longY(0, 5, 0);
    D3DXQUATERNION q;
    const Case cases[] = {
        {"X", *D3DXMatrixRotationX(&rx, Rad(90)), kY, kZ},
        {"Y", *D3DXMatrixRotationY(&ry, Rad(90)), kZ, kX},
        {"Z", *D3DXMatrixRotationZ(&rz, Rad(90)), kX, kY},
        {"axis, not normalised", *D3DXMatrixRotationAxis(&axis, &longY, Rad(90)), kZ, kX},
        {"yaw", *D3DXMatrixRotationYawPitchRoll(&ypr, Rad(90), 0, 0), kZ, kX},
        {"pitch", *D3DXMatrixRotationYawPitchRoll(&ypr, 0, Rad(90), 0), kZ, -kY},
        {"roll", *D3DXMatrixRotationYawPitchRoll(&ypr, 0, 0, Rad(90)), kX, kY},
        {"quaternion", *D3DXMatrixRotationQuaternion(&quat, D3DXQuaternionRotationAxis(&q, &kY, Rad(90))), kZ,
         kX},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(Apply(c.m, c.in), c.out)) << c.name;
}

// Roll about z, then pitch about x, then yaw about y, in matrix and quaternion form alike.
TEST(D3DXMatrix, YawPitchRollOrderMatchesQuaternion) {
    // Three different angles, one of them negative, so that a swapped order or a wrong sign cannot
    // cancel out.
    const float yaw = Rad(30), pitch = Rad(-50), roll = Rad(70);
    D3DXMATRIX rz, rx, ry, ypr, fromQ;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    D3DXMatrixRotationYawPitchRoll(&ypr, yaw, pitch, roll);
    // The leftmost factor acts first on a row vector, so this product spells out roll, pitch, yaw.
    EXPECT_TRUE(Near(ypr, rz * rx * ry));
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, yaw, pitch, roll);
    EXPECT_TRUE(Near(*D3DXMatrixRotationQuaternion(&fromQ, &q), ypr));
    EXPECT_NEAR(D3DXQuaternionLength(&q), 1.0f, kTol);
}

// In the usual conversion every term but the ones on the diagonal is a product of components, so a
// zero quaternion leaves exactly the identity.
TEST(D3DXMatrix, ZeroQuaternionGivesIdentity) {
    D3DXQUATERNION zero(0, 0, 0, 0);
    D3DXMATRIX m;
    EXPECT_TRUE(D3DXMatrixIsIdentity(D3DXMatrixRotationQuaternion(&m, &zero)));
}

TEST(D3DXMatrix, MultiplyOrderAndAliasing) {
    D3DXMATRIX t, r, tr, rt;
    D3DXMatrixTranslation(&t, 0, 0, 5);
    D3DXMatrixRotationY(&r, Rad(90));
    D3DXMatrixMultiply(&tr, &t, &r); // translate, then turn
    D3DXMatrixMultiply(&rt, &r, &t); // turn, then translate
    // The origin moves to (0, 0, 5) and the quarter turn about y carries z to x, giving (5, 0, 0).
    // In the other order the turn leaves the origin alone and only the translation shows.
    EXPECT_TRUE(Near(Apply(tr, D3DXVECTOR3(0, 0, 0)), D3DXVECTOR3(5, 0, 0)));
    EXPECT_TRUE(Near(Apply(rt, D3DXVECTOR3(0, 0, 0)), D3DXVECTOR3(0, 0, 5)));
    D3DXMATRIX a = t;
    // The output is also the left factor, so writing elements before all inputs are read would
    // corrupt the product.
    EXPECT_EQ(D3DXMatrixMultiply(&a, &a, &r), &a);
    EXPECT_TRUE(Near(a, tr));
    D3DXMATRIX mt;
    // This is the transpose of the whole product t * r, not a product of transposes in the same
    // order.
    D3DXMatrixMultiplyTranspose(&mt, &t, &r);
    EXPECT_TRUE(Near(mt, *D3DXMatrixTranspose(&a, &tr)));
    // The check above used a as scratch space, so it has to be reset before the in-place
    // transpose.
    a = t;
    D3DXMatrixTranspose(&a, &a);
    // The translation's z moves from _43 to _34; a transpose that overwrote one before reading the
    // other would lose it.
    EXPECT_EQ(a._34, 5.0f);
    EXPECT_EQ(a._43, 0.0f);
}

TEST(D3DXMatrix, InverseDeterminantAndSingular) {
    // The fourth column is not (0, 0, 0, 1), so an inverse that assumes an affine matrix would
    // fail here.
    D3DXMATRIX m(2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0.5f, 7, -2, 3, 1);
    float det = 0;
    D3DXMATRIX inv;
    ASSERT_EQ(D3DXMatrixInverse(&inv, &det, &m), &inv);
    // Expanded by hand along the fourth column: 0.5 * 5 + 1 * 25.
    EXPECT_NEAR(det, 27.5f, 1e-4f);
    EXPECT_NEAR(D3DXMatrixDeterminant(&m), 27.5f, 1e-4f);
    EXPECT_TRUE(Near(m * inv, Identity(), 1e-5f));
    EXPECT_TRUE(Near(inv * m, Identity(), 1e-5f));
    D3DXMATRIX same = m;
    // Covers two things at once, an omitted determinant and in-place inversion; the zero tolerance
    // demands the same result as the separate output.
    D3DXMatrixInverse(&same, nullptr, &same);
    EXPECT_TRUE(Near(same, inv, 0.0f));

    D3DXMATRIX s;
    D3DXMatrixScaling(&s, 2, 4, 8);
    EXPECT_FLOAT_EQ(D3DXMatrixDeterminant(&s), 64.0f);

    // The second row is twice the first, so the determinant is exactly 0.
    D3DXMATRIX singular(1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    D3DXMATRIX untouched = s;
    // A marker value, so that the 0 below must have been written by the failing call. The
    // determinant is reported even then, while the output matrix keeps its old contents.
    det = 99;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(untouched, s);
}

TEST(D3DXMatrix, LookAt) {
    // The target is 10 units from the eye along +z, so the view matrix only has to move the eye to
    // the origin.
    D3DXVECTOR3 eye(1, 2, 3), at(1, 2, 13), up(0, 1, 0);
    D3DXMATRIX lh, rh;
    D3DXMatrixLookAtLH(&lh, &eye, &at, &up);
    // The target lies straight ahead on +z, up stays up, +x is the viewer's right.
    EXPECT_TRUE(Near(Apply(lh, at), D3DXVECTOR3(0, 0, 10)));
    EXPECT_TRUE(Near(Apply(lh, eye + up), D3DXVECTOR3(0, 1, 0)));
    EXPECT_TRUE(Near(Apply(lh, eye + kX), D3DXVECTOR3(1, 0, 0)));
    // Right-handed: ahead is -z.
    D3DXMatrixLookAtRH(&rh, &eye, &at, &up);
    EXPECT_TRUE(Near(Apply(rh, at), D3DXVECTOR3(0, 0, -10)));
    EXPECT_TRUE(Near(Apply(rh, eye + up), D3DXVECTOR3(0, 1, 0)));

    // Now the viewer faces +x. With y up in a left-handed system the right-hand side is then -z,
    // which the last check maps to view x = 1.
    D3DXVECTOR3 side(11, 2, 3);
    D3DXMatrixLookAtLH(&lh, &eye, &side, &up);
    EXPECT_TRUE(Near(Apply(lh, side), D3DXVECTOR3(0, 0, 10)));
    EXPECT_TRUE(Near(Apply(lh, eye + D3DXVECTOR3(0, 0, -1)), D3DXVECTOR3(1, 0, 0)));
}

// Every projection puts the near plane at clip z 0 and the far plane at 1.
TEST(D3DXMatrix, ProjectionDepthRange) {
    struct Case {
        const char* name;
        D3DXMATRIX m;
        // Planes are given as signed view-space z, so right-handed entries are negative although
        // the functions take positive distances.
        float zn, zf;
    };
    // One matrix serves all entries: a braced list is evaluated in order, and each entry copies
    // the result before the next call overwrites it.
    D3DXMATRIX p;
    const Case cases[] = {
        {"PerspectiveFovLH", *D3DXMatrixPerspectiveFovLH(&p, Rad(60), 16.0f / 9.0f, 0.5f, 200.0f), 0.5f,
         200.0f},
        {"PerspectiveLH", *D3DXMatrixPerspectiveLH(&p, 2.0f, 1.5f, 1.0f, 50.0f), 1.0f, 50.0f},
        {"PerspectiveOffCenterLH", *D3DXMatrixPerspectiveOffCenterLH(&p, -1, 2, -1, 1, 1.0f, 50.0f), 1.0f,
         50.0f},
        {"OrthoLH", *D3DXMatrixOrthoLH(&p, 10, 10, 1.0f, 100.0f), 1.0f, 100.0f},
        {"OrthoOffCenterLH", *D3DXMatrixOrthoOffCenterLH(&p, 0, 640, 480, 0, 0.0f, 1.0f), 0.0f, 1.0f},
        {"PerspectiveFovRH", *D3DXMatrixPerspectiveFovRH(&p, Rad(60), 1.0f, 0.5f, 200.0f), -0.5f, -200.0f},
        {"PerspectiveRH", *D3DXMatrixPerspectiveRH(&p, 2.0f, 2.0f, 1.0f, 50.0f), -1.0f, -50.0f},
        {"OrthoRH", *D3DXMatrixOrthoRH(&p, 10, 10, 1.0f, 100.0f), -1.0f, -100.0f},
        {"OrthoOffCenterRH", *D3DXMatrixOrthoOffCenterRH(&p, 0, 10, 0, 10, 1.0f, 100.0f), -1.0f, -100.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Apply(c.m, D3DXVECTOR3(0, 0, c.zn)).z, 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(Apply(c.m, D3DXVECTOR3(0, 0, c.zf)).z, 1.0f, 1e-5f) << c.name;
    }
}

TEST(D3DXMatrix, ProjectionEdges) {
    D3DXMATRIX p;
    // The top of a 60-degree view at depth 10, and the right edge of a 2:1 one.
    D3DXMatrixPerspectiveFovLH(&p, Rad(60), 2.0f, 1.0f, 100.0f);
    // Half the view height at depth 10 is 10 * tan(30°), about 5.77; the 2:1 aspect doubles that
    // to about 11.55 for the half width.
    float top = 10.0f * std::tan(Rad(30));
    EXPECT_TRUE(Near(Apply(p, D3DXVECTOR3(2.0f * top, top, 10)),
                     D3DXVECTOR3(1, 1, Apply(p, D3DXVECTOR3(0, 0, 10)).z)));
    // These two elements make w equal to the view-space z, which is what the perspective divide
    // needs.
    EXPECT_EQ(p._34, 1.0f);
    EXPECT_EQ(p._44, 0.0f);
    // Screen-style off-centre ortho: (0, 0) top-left to (640, 480) bottom-right.
    D3DXMatrixOrthoOffCenterLH(&p, 0, 640, 480, 0, 0.0f, 1.0f);
    // Bottom is passed as 480 and top as 0, which flips y: screen y grows downwards while clip y
    // grows upwards.
    EXPECT_TRUE(Near(Apply(p, D3DXVECTOR3(0, 0, 0)), D3DXVECTOR3(-1, 1, 0)));
    EXPECT_TRUE(Near(Apply(p, D3DXVECTOR3(640, 480, 0)), D3DXVECTOR3(1, -1, 0)));
}

TEST(D3DXMatrix, ReflectAndDecompose) {
    D3DXPLANE floor(0, 2, 0, -4); // y = 2, not normalised
    D3DXMATRIX r;
    D3DXMatrixReflect(&r, &floor);
    // The mirror of y = 5 in y = 2 is 2 * 2 - 5 = -1. The plane's normal has length 2, so this
    // also needs the function to normalise it.
    EXPECT_TRUE(Near(Apply(r, D3DXVECTOR3(1, 5, 3)), D3DXVECTOR3(1, -1, 3)));
    // A reflection reverses handedness, which shows as a negative determinant.
    EXPECT_LT(D3DXMatrixDeterminant(&r), 0.0f);

    D3DXMATRIX s, rot, t;
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, Rad(40), Rad(-20), Rad(10));
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixRotationQuaternion(&rot, &q);
    D3DXMatrixTranslation(&t, 5, 6, 7);
    D3DXVECTOR3 scale, location;
    D3DXQUATERNION rotation;
    // Decomposition assumes this order, scale then rotation then translation; another order could
    // mix scale into the axes.
    const D3DXMATRIX srt = s * rot * t;
    ASSERT_TRUE(D3DXMatrixDecompose(&scale, &rotation, &location, &srt));
    EXPECT_TRUE(Near(scale, D3DXVECTOR3(2, 3, 4)));
    // The sign of a quaternion cannot be recovered from a matrix, so either q or -q is accepted.
    EXPECT_TRUE(SameRotation(rotation, q));
    EXPECT_TRUE(Near(location, D3DXVECTOR3(5, 6, 7)));

    // A mirrored transform comes apart with a negative z scale and a proper rotation.
    const D3DXMATRIX mirrored = rot * t * r;
    ASSERT_TRUE(D3DXMatrixDecompose(&scale, &rotation, &location, &mirrored));
    EXPECT_LT(scale.z, 0.0f);
    D3DXMATRIX rebuilt, rs, rr, rt;
    D3DXMatrixScaling(&rs, scale.x, scale.y, scale.z);
    D3DXMatrixRotationQuaternion(&rr, &rotation);
    D3DXMatrixTranslation(&rt, location.x, location.y, location.z);
    // Rebuilding the matrix checks the three parts together, without fixing in advance which
    // rotation goes with the negative scale. The tolerance is wider because rounding adds up over
    // several products.
    rebuilt = rs * rr * rt;
    EXPECT_TRUE(Near(rebuilt, mirrored, 1e-4f));

    D3DXMATRIX flat;
    // With a zero y scale the second axis has no direction left, so no rotation can be found and
    // the call must fail without touching scale.
    D3DXMatrixScaling(&flat, 1, 0, 1);
    scale = D3DXVECTOR3(9, 9, 9);
    EXPECT_FALSE(D3DXMatrixDecompose(&scale, &rotation, &location, &flat));
    EXPECT_EQ(scale, D3DXVECTOR3(9, 9, 9));
}

// A zero-length input has to come back as zero instead of being divided by its length. Every call
// works in place, so the length must be taken before any component is changed.
TEST(D3DXVector, NormalizeKeepsZeroAndAliases) {
    D3DXVECTOR2 z2(0, 0);
    D3DXVECTOR3 z3(0, 0, 0), v3(3, 0, 4);
    D3DXVECTOR4 z4(0, 0, 0, 0), v4(0, 0, 3, 4);
    D3DXQUATERNION zq(0, 0, 0, 0);
    EXPECT_EQ(*D3DXVec2Normalize(&z2, &z2), D3DXVECTOR2(0, 0));
    EXPECT_EQ(*D3DXVec3Normalize(&z3, &z3), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(*D3DXVec4Normalize(&z4, &z4), D3DXVECTOR4(0, 0, 0, 0));
    EXPECT_EQ(*D3DXQuaternionNormalize(&zq, &zq), D3DXQUATERNION(0, 0, 0, 0));
    EXPECT_TRUE(Near(*D3DXVec3Normalize(&v3, &v3), D3DXVECTOR3(0.6f, 0, 0.8f)));
    EXPECT_TRUE(Near(*D3DXVec4Normalize(&v4, &v4), D3DXVECTOR4(0, 0, 0.6f, 0.8f)));
}

TEST(D3DXVector, ProductsAndLerp) {
    D3DXVECTOR3 a(1, 2, 3), b(-2, 0.5f, 4), c;
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &b), 11.0f);
    EXPECT_EQ(*D3DXVec3Cross(&c, &kX, &kY), kZ);
    // From here on a holds the cross product (6.5, -10, 4.5), and the minimum and maximum below
    // are taken from that value.
    D3DXVec3Cross(&a, &a, &b); // aliased output
    EXPECT_TRUE(Near(a, D3DXVECTOR3(6.5f, -10, 4.5f)));
    EXPECT_FLOAT_EQ(D3DXVec3Length(&b), std::sqrt(20.25f));
    EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&b), 20.25f);

    D3DXVECTOR2 p(1, 0), q(0, 1), r;
    // The z part of the 2D cross product, 1 * 1 - 0 * 0 = 1; it is positive when the second vector
    // lies counter-clockwise from the first.
    EXPECT_EQ(D3DXVec2CCW(&p, &q), 1.0f);
    EXPECT_EQ(*D3DXVec2Lerp(&r, &p, &q, 0.25f), D3DXVECTOR2(0.75f, 0.25f));
    EXPECT_EQ(*D3DXVec3Lerp(&c, &kX, &kZ, 2.0f), D3DXVECTOR3(-1, 0, 2)); // not clamped
    D3DXVECTOR3 mn, mx;
    D3DXVec3Minimize(&mn, &a, &b);
    D3DXVec3Maximize(&mx, &a, &b);
    EXPECT_EQ(mn, D3DXVECTOR3(-2, -10, 4));
    EXPECT_EQ(mx, D3DXVECTOR3(6.5f, 0.5f, 4.5f));

    // The four-dimensional cross product is orthogonal to its three inputs.
    D3DXVECTOR4 u(1, 2, 0, 1), v(0, 1, 3, -1), w(2, 0, 1, 1), x;
    D3DXVec4Cross(&x, &u, &v, &w);
    EXPECT_NEAR(D3DXVec4Dot(&x, &u), 0.0f, kTol);
    EXPECT_NEAR(D3DXVec4Dot(&x, &v), 0.0f, kTol);
    EXPECT_NEAR(D3DXVec4Dot(&x, &w), 0.0f, kTol);
    D3DXVECTOR4 e1(1, 0, 0, 0), e2(0, 1, 0, 0), e3(0, 0, 1, 0);
    // Orthogonality would hold for either sign of the result; the basis vectors settle which one
    // is expected.
    EXPECT_EQ(*D3DXVec4Cross(&x, &e1, &e2, &e3), D3DXVECTOR4(0, 0, 0, -1));
}

TEST(D3DXVector, Transforms) {
    // An identity block with translation (10, 20, 30), and a fourth column that copies z into w,
    // so that a missing divide is visible.
    D3DXMATRIX m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 10, 20, 30, 0); // w = z
    D3DXVECTOR3 v(1, 2, 4), out;
    D3DXVECTOR4 h;
    EXPECT_EQ(*D3DXVec3Transform(&h, &v, &m), D3DXVECTOR4(11, 22, 34, 4));
    // The same sum as above, (11, 22, 34), divided by w = 4.
    EXPECT_EQ(*D3DXVec3TransformCoord(&out, &v, &m), D3DXVECTOR3(2.75f, 5.5f, 8.5f));
    EXPECT_EQ(*D3DXVec3TransformNormal(&out, &v, &m), D3DXVECTOR3(1, 2, 4)); // no translation
    D3DXVECTOR4 v4(1, 2, 4, 0.5f);
    // The input's own w of 0.5 halves the translation: x = 1 + 0.5 * 10 = 6, y = 12, z = 19.
    EXPECT_EQ(*D3DXVec4Transform(&v4, &v4, &m), D3DXVECTOR4(6, 12, 19, 4));
    D3DXVECTOR2 v2(1, 2), o2;
    // A 2D vector counts as (x, y, 0, 1), so z is the bare translation 30 and w, copied from z, is
    // 0.
    EXPECT_EQ(*D3DXVec2Transform(&h, &v2, &m), D3DXVECTOR4(11, 22, 30, 0));
    EXPECT_EQ(*D3DXVec2TransformNormal(&o2, &v2, &m), D3DXVECTOR2(1, 2));
    D3DXVec3TransformCoord(&v, &v, &m); // aliased
    EXPECT_EQ(v, D3DXVECTOR3(2.75f, 5.5f, 8.5f));
}

TEST(D3DXVector, ProjectAndUnproject) {
    const D3DXVIEWPORT vp{10, 20, 640, 480, 0.0f, 1.0f};
    D3DXMATRIX id = Identity();
    D3DXVECTOR3 centre(0, 0, 0.5f), corner(1, 1, 0), out;
    // The centre of clip space lands in the middle of the viewport: 10 + 640 / 2 = 330 and 20 +
    // 480 / 2 = 260.
    EXPECT_EQ(*D3DXVec3Project(&out, &centre, &vp, &id, &id, &id), D3DXVECTOR3(330, 260, 0.5f));
    // Null matrices count as identity. Clip y = 1 is the top edge, so the corner maps to x = 10 +
    // 640 = 650 and y = 20.
    EXPECT_EQ(*D3DXVec3Project(&out, &corner, &vp, nullptr, nullptr, nullptr), D3DXVECTOR3(650, 20, 0));

    D3DXMATRIX view, proj, world;
    D3DXVECTOR3 eye(3, 4, -10), at(0, 1, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, Rad(50), 640.0f / 480.0f, 1.0f, 100.0f);
    D3DXMatrixTranslation(&world, 1, 0, 2);
    D3DXVECTOR3 p(0.5f, 1.5f, -1), screen, back;
    D3DXVec3Project(&screen, &p, &vp, &proj, &view, &world);
    ASSERT_NE(D3DXVec3Unproject(&back, &screen, &vp, &proj, &view, &world), nullptr);
    // The way back goes through an inverted perspective matrix, which loses more digits than the
    // other checks and gets a wider tolerance.
    EXPECT_TRUE(Near(back, p, 1e-3f));

    // A viewport record with D3D11's field names is accepted as it is.
    struct Viewport11 {
        float TopLeftX, TopLeftY, Width, Height, MinDepth, MaxDepth;
    } vp11{10, 20, 640, 480, 0.0f, 1.0f};
    D3DXVECTOR3 screen11;
    D3DXVec3Project(&screen11, &p, &vp11, &proj, &view, &world);
    // The numbers are the same whole values in both records, so the results must agree exactly.
    EXPECT_EQ(screen11, screen);

    D3DXMATRIX flat;
    // A zero z scale makes the combined matrix singular, so there is no way back from the screen;
    // out must keep its marker values.
    D3DXMatrixScaling(&flat, 1, 1, 0);
    out = D3DXVECTOR3(7, 7, 7);
    EXPECT_EQ(D3DXVec3Unproject(&out, &screen, &vp, &flat, nullptr, nullptr), nullptr);
    EXPECT_EQ(out, D3DXVECTOR3(7, 7, 7));
}

// D3DXQuaternionMultiply(a, b) is the rotation a followed by b.
TEST(D3DXQuaternion, MultiplyOrder) {
    D3DXQUATERNION yaw, pitch, ab, ba;
    D3DXQuaternionRotationAxis(&yaw, &kY, Rad(90));
    D3DXQuaternionRotationAxis(&pitch, &kX, Rad(90));
    D3DXQuaternionMultiply(&ab, &yaw, &pitch);
    D3DXQuaternionMultiply(&ba, &pitch, &yaw);
    EXPECT_TRUE(Near(Apply(ab, kZ), kX));  // z -> x by the yaw; the pitch keeps x
    EXPECT_TRUE(Near(Apply(ba, kZ), -kY)); // z -> -y by the pitch; the yaw keeps y
    D3DXMATRIX my, mp, mab;
    D3DXMatrixRotationQuaternion(&my, &yaw);
    D3DXMatrixRotationQuaternion(&mp, &pitch);
    // The matrix product in the same order has to match, so code can switch between the two forms
    // without reordering factors.
    EXPECT_TRUE(Near(*D3DXMatrixRotationQuaternion(&mab, &ab), my * mp));
    D3DXQuaternionMultiply(&yaw, &yaw, &pitch); // aliased
    EXPECT_EQ(yaw, ab);
}

TEST(D3DXQuaternion, InverseConjugateAxisAngle) {
    D3DXQUATERNION q(1, 2, 3, 4), inv, conj, prod;
    D3DXQuaternionConjugate(&conj, &q);
    EXPECT_EQ(conj, D3DXQUATERNION(-1, -2, -3, 4));
    D3DXQuaternionInverse(&inv, &q);
    // The squared length is 1 + 4 + 9 + 16 = 30; for a quaternion that is not of unit length the
    // conjugate alone would not be the inverse.
    EXPECT_TRUE(Near(inv, conj / 30.0f));
    EXPECT_TRUE(Near(*D3DXQuaternionMultiply(&prod, &q, &inv), D3DXQUATERNION(0, 0, 0, 1)));
    D3DXQUATERNION zero(0, 0, 0, 0);
    EXPECT_EQ(*D3DXQuaternionInverse(&zero, &zero), D3DXQUATERNION(0, 0, 0, 0));

    D3DXVECTOR3 axis(0, 0, 2), outAxis;
    float angle = 0;
    D3DXQuaternionRotationAxis(&q, &axis, Rad(120));
    D3DXQuaternionToAxisAngle(&q, &outAxis, &angle);
    EXPECT_NEAR(angle, Rad(120), kTol);
    // The returned axis is the quaternion's x, y, z as stored, with length sin(60°) for a turn of
    // 120 degrees. Callers that need a unit axis must normalise it themselves.
    EXPECT_TRUE(Near(outAxis, D3DXVECTOR3(0, 0, std::sin(Rad(60)))));
    D3DXQUATERNION overOne(0, 0, 0, 1.0000001f); // rounding past 1 must not give a non-number
    D3DXQuaternionToAxisAngle(&overOne, &outAxis, &angle);
    // An arc cosine of a value above 1 is not a number, which would never compare equal to 0.
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(D3DXQuaternionIsIdentity(D3DXQuaternionIdentity(&q)));
}

TEST(D3DXQuaternion, SlerpEndpointsMidpointAndShortArc) {
    D3DXQUATERNION a, b, out;
    D3DXQuaternionRotationAxis(&a, &kY, Rad(10));
    // Both turns share an axis, so the halfway rotation is simply (10 + 100) / 2 = 55 degrees
    // about it.
    D3DXQuaternionRotationAxis(&b, &kY, Rad(100));
    EXPECT_TRUE(Near(*D3DXQuaternionSlerp(&out, &a, &b, 0.0f), a));
    EXPECT_TRUE(Near(*D3DXQuaternionSlerp(&out, &a, &b, 1.0f), b));
    D3DXQUATERNION mid;
    D3DXQuaternionRotationAxis(&mid, &kY, Rad(55));
    EXPECT_TRUE(Near(*D3DXQuaternionSlerp(&out, &a, &b, 0.5f), mid));
    // -b is the same rotation: the path still runs the short way, through 55 degrees.
    D3DXQUATERNION nb = -b;
    // Taking the short arc means negating one end, so the result may come out with either sign.
    EXPECT_TRUE(SameRotation(*D3DXQuaternionSlerp(&out, &a, &nb, 0.5f), mid));
    EXPECT_TRUE(SameRotation(*D3DXQuaternionSlerp(&out, &a, &nb, 1.0f), b));
    // Nearly equal inputs fall back to a linear blend instead of dividing by a tiny sine.
    D3DXQUATERNION close = a;
    // Floats just below 1 are about 6e-8 apart, so this small step really changes w.
    close.w += 1e-7f;
    D3DXQuaternionSlerp(&out, &a, &close, 0.5f);
    EXPECT_TRUE(Near(out, a));
    // Kept for last because it overwrites a, which the checks above use as their start point.
    D3DXQuaternionSlerp(&a, &a, &b, 1.0f); // aliased
    EXPECT_TRUE(Near(a, b));
}

// Matrix -> quaternion -> matrix for every branch of the conversion.
TEST(D3DXQuaternion, RotationMatrixRoundTripsAllBranches) {
    struct Case {
        const char* name;
        D3DXVECTOR3 axis;
        float degrees;
        // The trace of a rotation is 1 + 2 cos(angle): about 2.73 at 30 degrees, but -0.88 at 160.
        // Once it is no longer positive, the axis component of greatest size decides which
        // diagonal element is largest.
        int largest; // -1: positive trace; else the largest diagonal element
    };
    const Case cases[] = {
        {"trace", {1, 2, 3}, 30, -1},
        {"identity", {0, 1, 0}, 0, -1},
        {"x half turn", {1, 0, 0}, 180, 0},
        {"x branch", {1, 0.1f, 0.1f}, 160, 0},
        {"y half turn", {0, 1, 0}, 180, 1},
        {"y branch", {0.2f, 1, -0.1f}, 170, 1},
        {"z half turn", {0, 0, 1}, 180, 2},
        {"z branch", {0.1f, -0.2f, 1}, 170, 2},
        {"x branch, w negative", {-1, 0.2f, 0.3f}, 200, 0},
    };
    for (const Case& c : cases) {
        D3DXMATRIX m, back;
        D3DXMatrixRotationAxis(&m, &c.axis, Rad(c.degrees));
        float trace = m._11 + m._22 + m._33;
        // These checks prove that a row really reaches the branch it is named for, so an edited
        // axis or angle cannot quietly test another one.
        if (c.largest < 0) {
            EXPECT_GT(trace, 0.0f) << c.name;
        } else {
            EXPECT_LE(trace, 0.0f) << c.name;
            for (int i = 0; i < 3; ++i)
                EXPECT_GE(m.m[c.largest][c.largest], m.m[i][i]) << c.name;
        }
        D3DXQUATERNION q, expected;
        D3DXQuaternionRotationMatrix(&q, &m);
        D3DXQuaternionRotationAxis(&expected, &c.axis, Rad(c.degrees));
        EXPECT_TRUE(SameRotation(q, expected)) << c.name;
        // Comparing matrices avoids the sign question, since q and -q give the same matrix.
        EXPECT_TRUE(Near(*D3DXMatrixRotationQuaternion(&back, &q), m)) << c.name;
    }
}

TEST(D3DXPlane, BuildNormaliseDotIntersectTransform) {
    D3DXVECTOR3 point(0, 2, 0), up(0, 1, 0), out;
    D3DXPLANE p, q;
    EXPECT_EQ(*D3DXPlaneFromPointNormal(&p, &point, &up), D3DXPLANE(0, 1, 0, -2));
    D3DXVECTOR3 a(0, 2, 0), b(0, 2, 1), c(1, 2, 0);
    EXPECT_TRUE(Near(*D3DXPlaneFromPoints(&q, &a, &b, &c), D3DXPLANE(0, 1, 0, -2))); // (b - a) x (c - a) = +y
    D3DXVECTOR3 v(3, 5, 1);
    D3DXVECTOR4 v4(3, 5, 1, 2);
    // The plane is y - 2 = 0. A coordinate counts w as 1, giving 5 - 2 = 3; a normal ignores d,
    // giving 5; the full product uses w = 2, giving 5 - 4 = 1.
    EXPECT_EQ(D3DXPlaneDotCoord(&p, &v), 3.0f);
    EXPECT_EQ(D3DXPlaneDotNormal(&p, &v), 5.0f);
    EXPECT_EQ(D3DXPlaneDot(&p, &v4), 1.0f);
    D3DXPLANE big(0, 0, 4, 8);
    // d is divided by the normal's length too, 8 / 4 = 2, or the plane would move.
    EXPECT_EQ(*D3DXPlaneNormalize(&big, &big), D3DXPLANE(0, 0, 1, 2));
    D3DXPLANE degenerate(0, 0, 0, 5);
    // With no normal there is nothing to scale by, and d is cleared along with the rest.
    EXPECT_EQ(*D3DXPlaneNormalize(&degenerate, &degenerate), D3DXPLANE(0, 0, 0, 0));

    // The segment stops at y = 8, above the plane; the hit lies at four times its length, (10 - 2)
    // / (10 - 8) = 4.
    D3DXVECTOR3 from(1, 10, 1), to(1, 8, 1);
    ASSERT_NE(D3DXPlaneIntersectLine(&out, &p, &from, &to), nullptr);
    EXPECT_TRUE(Near(out, D3DXVECTOR3(1, 2, 1))); // the infinite line, past p2
    out = D3DXVECTOR3(7, 7, 7);
    // Both points have y = 5, so the line is parallel to the plane and never meets it; the call
    // returns null and leaves out alone.
    D3DXVECTOR3 alongA(0, 5, 0), alongB(3, 5, 3);
    EXPECT_EQ(D3DXPlaneIntersectLine(&out, &p, &alongA, &alongB), nullptr);
    EXPECT_EQ(out, D3DXVECTOR3(7, 7, 7));

    // Moving a plane by T takes the inverse transpose of T.
    D3DXMATRIX t, it;
    D3DXMatrixTranslation(&t, 0, 3, 0);
    // Using t itself would turn (0, 1, 0, -2) into (0, -5, 0, -2); the inverse transpose gives y =
    // 5, the old plane raised by 3.
    D3DXMatrixInverse(&it, nullptr, &t);
    D3DXMatrixTranspose(&it, &it);
    EXPECT_TRUE(Near(*D3DXPlaneTransform(&q, &p, &it), D3DXPLANE(0, 1, 0, -5)));
}

// The first argument is the cosine of the angle of incidence, the second the refractive index.
// Head-on reflectance is ((n - 1) / (n + 1))², about 0.02 for 1.33, and it rises to 1 as the
// cosine falls to 0.
TEST(D3DXMisc, FresnelTerm) {
    EXPECT_NEAR(D3DXFresnelTerm(1.0f, 1.33f), (0.33f / 2.33f) * (0.33f / 2.33f), 1e-6f); // head-on
    EXPECT_NEAR(D3DXFresnelTerm(0.0f, 1.33f), 1.0f, 1e-6f);                              // grazing
    EXPECT_LT(D3DXFresnelTerm(0.5f, 1.33f), D3DXFresnelTerm(0.2f, 1.33f));
}

} // namespace
