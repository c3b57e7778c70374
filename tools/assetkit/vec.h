// Three-component vectors for the mesh tools, in engine space (left-handed, y up, z forward).
#pragma once
#include <cmath>

namespace assetkit {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
// Argument order sets the sign: (1, 0, 0) and (0, 1, 0) give (0, 0, 1), and swapping them negates
// it.
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
// A zero vector comes back unchanged, so the result is not always of unit length.
inline Vec3 Normalized(Vec3 a) {
    const float l = Length(a);
    return l > 0 ? a * (1.0f / l) : a;
}
// `t` is not clamped; values outside 0..1 extrapolate.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

} // namespace assetkit
