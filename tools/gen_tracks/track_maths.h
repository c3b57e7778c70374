// Small vector maths for the track generator, in engine space (left-handed, y up).
#pragma once
#include <cmath>

namespace tracks {

constexpr float kPi = 3.14159265358979323846f;

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator-(V3 a) {
    return {-a.x, -a.y, -a.z};
}
inline V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline V3 operator*(float s, V3 a) {
    return a * s;
}
inline float Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(V3 a) {
    return std::sqrt(Dot(a, a));
}
inline V3 Normalized(V3 a) {
    const float l = Length(a);
    return l > 0 ? a * (1.0f / l) : a;
}
// a turned by angle (radians) about the unit axis (Rodrigues).
inline V3 RotateAbout(V3 a, V3 axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return a * c + Cross(axis, a) * s + axis * (Dot(axis, a) * (1 - c));
}
// Signed angle from a to b about axis (a and b perpendicular to it).
inline float SignedAngle(V3 a, V3 b, V3 axis) {
    return std::atan2(Dot(Cross(a, b), axis), Dot(a, b));
}

} // namespace tracks
