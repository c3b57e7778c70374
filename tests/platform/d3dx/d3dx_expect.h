// Near-equality checks for the D3DX value types, shared by the maths tests.
#pragma once
#include "d3dx/d3dx_math.h"

#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

// Supplies the maths tests with printing, tolerant comparison and small helpers for applying
// transforms. The stream operators sit outside the namespace, beside the global D3DX types, so
// that argument-dependent lookup finds them when GoogleTest or Near prints a failing value. Near
// and SameRotation both rest on MaxDiff, which views a value as a run of floats.
inline std::ostream& operator<<(std::ostream& os, const D3DXVECTOR2& v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const D3DXVECTOR3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const D3DXVECTOR4& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline std::ostream& operator<<(std::ostream& os, const D3DXQUATERNION& q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline std::ostream& operator<<(std::ostream& os, const D3DXPLANE& p) {
    return os << "(" << p.a << ", " << p.b << ", " << p.c << ", " << p.d << ")";
}
inline std::ostream& operator<<(std::ostream& os, const D3DXMATRIX& m) {
    for (int r = 0; r < 4; ++r)
        os << (r ? " " : "[") << m.m[r][0] << " " << m.m[r][1] << " " << m.m[r][2] << " " << m.m[r][3]
           << (r == 3 ? "]" : ";");
    return os;
}

namespace d3dxtest {

constexpr float kTol = 1e-5f;

// T must convert to const float* and consist of nothing but floats, since its size gives the
// count: 3 for a D3DXVECTOR3, 16 for a D3DXMATRIX.
template <class T> float MaxDiff(const T& a, const T& b) {
    const float* pa = a;
    const float* pb = b;
    float d = 0.0f;
    for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i) {
        float e = std::fabs(pa[i] - pb[i]);
        if (!(e <= d)) d = e; // a NaN makes the difference a NaN
    }
    return d;
}

template <class T>::testing::AssertionResult Near(const T& actual, const T& expected, float tol = kTol) {
    float d = MaxDiff(actual, expected);
    // The bound is inclusive, so a tolerance of 0 accepts only values without any difference.
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by " << d;
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const D3DXQUATERNION& a, const D3DXQUATERNION& b,
                                               float tol = kTol) {
    if (MaxDiff(a, b) <= tol || MaxDiff(a, -b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not the rotation " << b;
}

// The point is a row vector with w = 1 and the result is divided by w, so translations count and
// projections come out in normalised coordinates.
inline D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

// Goes through the matrix form, so a failure here may come from D3DXMatrixRotationQuaternion as
// well as from the quaternion.
inline D3DXVECTOR3 Apply(const D3DXQUATERNION& q, const D3DXVECTOR3& v) {
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return Apply(m, v);
}

inline D3DXMATRIX Identity() {
    D3DXMATRIX m;
    // The call returns the address of m, and dereferencing it copies the matrix out before m goes
    // away.
    return *D3DXMatrixIdentity(&m);
}

constexpr float Rad(float degrees) {
    return degrees * 0.017453292519943295f;
}

} // namespace d3dxtest
