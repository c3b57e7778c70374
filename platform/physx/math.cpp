// Vector, quaternion and matrix operations of the layer's value types.
#include "physx/internal.h"

namespace {
// Pi / 180: multiplying turns degrees into radians (90 becomes about 1.5708), dividing turns them
// back.
constexpr NxReal kDegToRad = 0.017453292519943295f;
}

// Normalises a copy, so the caller's axis stays as it was and may have any non-zero length.
void NxQuat::fromAngleAxis(NxReal angleDegrees, const NxVec3& axis) {
    NxVec3 a = axis;
    a.normalize();
    fromAngleAxisFast(angleDegrees * kDegToRad, a);
}

// Stores the half angle, because rot() applies the quaternion twice over. A unitAxis of another
// length gives a non-unit quaternion, which rot() and fromQuat() don't correct. A quarter turn
// about Z gives (0, 0, 0.7071, 0.7071).
void NxQuat::fromAngleAxisFast(NxReal angleRadians, const NxVec3& unitAxis) {
    NxReal s = std::sin(angleRadians * 0.5f);
    x = unitAxis.x * s, y = unitAxis.y * s, z = unitAxis.z * s, w = std::cos(angleRadians * 0.5f);
}

// Works for any non-zero length, since atan2 needs just the ratio of s to w. As s is not negative,
// the angle lies in 0 to 360: (0, 0, 0.7071, 0.7071) gives 2 * 45 = 90, and a negative w gives
// more than 180.
void NxQuat::getAngleAxis(NxReal& angleDegrees, NxVec3& axis) const {
    NxReal s = std::sqrt(x * x + y * y + z * z);
    // With almost no vector part the axis is undefined and the divisions below would blow up, so X
    // stands in for it.
    if (s < 1e-12f) {
        angleDegrees = 0;
        axis.set(1, 0, 0);
        return;
    }
    axis.set(x / s, y / s, z / s);
    angleDegrees = 2.0f * std::atan2(s, w) / kDegToRad;
}

// Returns the length from before the scaling. A zero length can't be inverted and goes through
// id() instead; so does NaN, which fails the comparison.
NxReal NxQuat::normalize() {
    NxReal m = magnitude();
    if (m > 0) {
        NxReal inv = 1.0f / m;
        x *= inv, y *= inv, z *= inv, w *= inv;
    } else {
        id();
    }
    return m;
}

// The order matters: for unit quaternions (a * b).rot(v) equals a.rot(b.rot(v)), so the right
// operand turns first.
NxQuat NxQuat::operator*(const NxQuat& q) const {
    return NxQuat(w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                  w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z);
}

// Needs a unit quaternion. For a quarter turn about Z and v = (1, 0, 0), t is (0, 1.4142, 0), t *
// w adds (0, 1, 0) and the last cross product adds (-1, 0, 0), leaving (0, 1, 0).
NxVec3 NxQuat::rot(const NxVec3& v) const {
    NxVec3 u(x, y, z);
    NxVec3 t = u.cross(v) * 2.0f;
    return v + t * w + u.cross(t);
}

// Negating the vector part inverts the rotation, for unit quaternions only.
void NxQuat::inverseRotate(NxVec3& v) const {
    NxQuat c(-x, -y, -z, w);
    v = c.rot(v);
}

// m is indexed row first, so the indices swap: d[3] lands in m[0][1].
void NxMat33::setColumnMajor(const NxReal* d) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = d[c * 3 + r];
}

void NxMat33::getColumnMajor(NxReal* d) const {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            d[c * 3 + r] = m[r][c];
}

// Gives the same rotation as q.rot(), with column vectors, and also relies on q having unit
// length.
void NxMat33::fromQuat(const NxQuat& q) {
    NxReal xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    NxReal xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    NxReal wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m[0][0] = 1 - 2 * (yy + zz), m[0][1] = 2 * (xy - wz), m[0][2] = 2 * (xz + wy);
    m[1][0] = 2 * (xy + wz), m[1][1] = 1 - 2 * (xx + zz), m[1][2] = 2 * (yz - wx);
    m[2][0] = 2 * (xz - wy), m[2][1] = 2 * (yz + wx), m[2][2] = 1 - 2 * (xx + yy);
}

// Each branch divides by four times a component that is well away from zero. Trace is 4w² - 1, so
// a positive one means |w| > 0.5; otherwise the largest diagonal entry picks x, y or z. A half
// turn about X has diagonal (1, -1, -1): s = 4, x = 1, w = 0.
void NxMat33::toQuat(NxQuat& q) const {
    NxReal trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        NxReal s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m[2][1] - m[1][2]) / s;
        q.y = (m[0][2] - m[2][0]) / s;
        q.z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        NxReal s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q.w = (m[2][1] - m[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        NxReal s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q.w = (m[0][2] - m[2][0]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        NxReal s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q.w = (m[1][0] - m[0][1]) / s;
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    // Takes out the length error left by rounding or by a matrix that isn't quite orthonormal.
    q.normalize();
}

NxMat33 NxMat33::operator*(const NxMat33& b) const {
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
    return r;
}

NxMat33 NxMat33::operator+(const NxMat33& b) const {
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][j] + b.m[i][j];
    return r;
}

NxMat33 NxMat33::operator*(NxReal s) const {
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][j] * s;
    return r;
}

NxMat33 NxMat33::getTransposed() const {
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

NxReal NxMat33::determinant() const {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Divides the adjugate by the determinant. The limit is absolute, so a uniform scale of 1e-7
// (determinant 1e-21) counts as singular; dst is then left untouched.
bool NxMat33::getInverse(NxMat33& dst) const {
    NxReal det = determinant();
    if (std::fabs(det) < 1e-20f) return false;
    NxReal inv = 1.0f / det;
    NxMat33 r;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    // Written last, so dst may be the matrix being inverted.
    dst = r;
    return true;
}

// The angle is in radians and the vectors are rows; a positive quarter turn takes Y to Z.
void NxMat33::rotX(NxReal a) {
    NxReal c = std::cos(a), s = std::sin(a);
    *this = NxMat33(NxVec3(1, 0, 0), NxVec3(0, c, -s), NxVec3(0, s, c));
}

void NxMat33::rotY(NxReal a) {
    NxReal c = std::cos(a), s = std::sin(a);
    *this = NxMat33(NxVec3(c, 0, s), NxVec3(0, 1, 0), NxVec3(-s, 0, c));
}

void NxMat33::rotZ(NxReal a) {
    NxReal c = std::cos(a), s = std::sin(a);
    *this = NxMat33(NxVec3(c, -s, 0), NxVec3(s, c, 0), NxVec3(0, 0, 1));
}

// Returns true whatever the input, because a transpose can't fail. Use getInverse when M has scale
// or shear.
bool NxMat34::getInverseRT(NxMat34& dst) const {
    dst = nxdetail::inverseRT(*this);
    return true;
}

bool NxMat34::getInverse(NxMat34& dst) const {
    NxMat33 inv;
    if (!M.getInverse(inv)) return false;
    dst.M = inv;
    dst.t = inv * (-t);
    return true;
}

namespace nxdetail {

btMatrix3x3 bt(const NxMat33& m) {
    return btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1],
                       m.m[2][2]);
}

NxMat33 nx(const btMatrix3x3& b) {
    return NxMat33(nx(b.getRow(0)), nx(b.getRow(1)), nx(b.getRow(2)));
}

// Holds for an orthonormal M only, where the transpose is the inverse.
NxMat34 inverseRT(const NxMat34& p) {
    NxMat34 r;
    r.M = p.M.getTransposed();
    r.t = r.M * (-p.t);
    return r;
}

// The trip through a unit quaternion drops scale and shear, which a rotation can't carry. Values
// that end up non-finite give a default matrix instead.
NxMat33 orthonormalised(const NxMat33& m) {
    NxQuat q;
    m.toQuat(q);
    if (!q.isFinite()) return NxMat33();
    return NxMat33(q);
}

} // namespace nxdetail
