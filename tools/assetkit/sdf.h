// Signed-distance shapes (negative inside) for drawing and shaping: 2D primitives for outlines,
// 3D ones for solids, and the unions that blend them.
#pragma once
#include <algorithm>
#include <cmath>

namespace assetkit::sdf {

inline double Circle(double x, double y, double r) {
    return std::hypot(x, y) - r;
}
// A box of half sizes (hx, hy) with corners rounded by r.
inline double RoundBox(double x, double y, double hx, double hy, double r) {
    const double qx = std::fabs(x) - hx + r, qy = std::fabs(y) - hy + r;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}
// Distance to the segment (ax, ay)-(bx, by), minus a radius.
inline double Segment(double x, double y, double ax, double ay, double bx, double by, double r) {
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double h = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - dx * h, py - dy * h) - r;
}
inline double Sphere(double x, double y, double z, double r) {
    return std::sqrt(x * x + y * y + z * z) - r;
}
// An ellipsoid of radii (a, b, c): a close bound, exact on the axes.
inline double Ellipsoid(double x, double y, double z, double a, double b, double c) {
    const double k0 = std::sqrt(x * x / (a * a) + y * y / (b * b) + z * z / (c * c));
    const double k1 = std::sqrt(x * x / (a * a * a * a) + y * y / (b * b * b * b) + z * z / (c * c * c * c));
    return k1 > 0 ? k0 * (k0 - 1.0) / k1 : -std::min({a, b, c});
}
// Union with a blend of width k.
inline double SmoothUnion(double a, double b, double k) {
    const double h = std::clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return b + (a - b) * h - k * h * (1.0 - h);
}
// 1 inside, 0 outside, a soft edge of the given width across the boundary.
inline double Coverage(double distance, double width) {
    return std::clamp(0.5 - distance / width, 0.0, 1.0);
}

} // namespace assetkit::sdf
