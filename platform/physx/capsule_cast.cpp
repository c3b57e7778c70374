// A capsule swept against a triangle: Bullet's conservative advancement with exact closest points
// between the capsule's core segment and the triangle in place of GJK, which is most of the cost
// of a controller's sweep.
#include "physx/capsule_cast.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

namespace nxdetail {
namespace {

// Bullet's convex cast stops once the shapes are this close.
constexpr btScalar kClose = 0.001f;
constexpr int kMostIterations = 64;

btScalar clamp01(btScalar x) {
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}

// Closest points of the segments p1-q1 and p2-q2 (either may be a point); the squared distance.
btScalar segmentSegment(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                        btVector3& c1, btVector3& c2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    const btScalar tiny = 1e-12f;
    btScalar s = 0, t = 0;
    if (a <= tiny) {
        t = e <= tiny ? 0 : clamp01(f / e);
    } else {
        const btScalar c = d1.dot(r);
        if (e <= tiny) {
            s = clamp01(-c / a);
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > 1e-7f * a * e ? clamp01((b * f - c * e) / denom) : 0; // parallel: any s
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return (c1 - c2).length2();
}

// Closest point to p of the triangle a b c (not degenerate), by its Voronoi regions.
btVector3 pointTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct Triangle {
    const btVector3* t;
    btVector3 n; // unit face normal; zero for a degenerate triangle
};

struct Closest {
    btScalar distance; // surface to surface; negative when they overlap
    btVector3 normal;  // from the triangle towards the capsule; zero when unknown
    btVector3 onTriangle;
};

Closest closest(const btVector3& a, const btVector3& b, btScalar radius, const Triangle& tri) {
    const btVector3* t = tri.t;
    const bool flat = !tri.n.isZero();
    btVector3 onSegment = a, onTriangle = t[0];
    btScalar best = BT_LARGE_FLOAT;
    bool crosses = false;
    const btScalar sa = flat ? tri.n.dot(a - t[0]) : 0, sb = flat ? tri.n.dot(b - t[0]) : 0;
    if (flat && ((sa > 0 && sb < 0) || (sa < 0 && sb > 0))) {
        const btVector3 x = a + (b - a) * (sa / (sa - sb));
        crosses = tri.n.dot((t[1] - t[0]).cross(x - t[0])) >= 0 &&
                  tri.n.dot((t[2] - t[1]).cross(x - t[1])) >= 0 &&
                  tri.n.dot((t[0] - t[2]).cross(x - t[2])) >= 0;
        if (crosses) best = 0, onSegment = onTriangle = x;
    }
    if (!crosses) {
        if (flat)
            for (const btVector3* p : {&a, &b}) {
                const btVector3 q = pointTriangle(*p, t[0], t[1], t[2]);
                const btScalar d = (*p - q).length2();
                if (d < best) best = d, onSegment = *p, onTriangle = q;
            }
        for (int k = 0; k < 3; ++k) {
            btVector3 cs, ct;
            const btScalar d = segmentSegment(a, b, t[k], t[(k + 1) % 3], cs, ct);
            if (d < best) best = d, onSegment = cs, onTriangle = ct;
        }
    }
    Closest c;
    const btScalar core = std::sqrt(best);
    c.distance = core - radius;
    c.onTriangle = onTriangle;
    if (core > 1e-6f) {
        c.normal = (onSegment - onTriangle) / core;
    } else if (flat) {
        // Core on or through the triangle: out by the side that takes the shorter way.
        c.normal = -std::min(sa, sb) < std::max(sa, sb) ? tri.n : -tri.n;
    } else {
        c.normal.setZero();
    }
    return c;
}

} // namespace

bool capsuleTriangleCast(const btCapsuleShape& capsule, const btTransform& from, const btVector3& motion,
                         const btVector3 corners[3], btScalar margin, btScalar& fraction, btVector3& normal,
                         btVector3& point) {
    const btVector3 axis = from.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
    const btVector3 a = from.getOrigin() - axis, b = from.getOrigin() + axis;
    const btScalar radius = capsule.getRadius() + margin;
    // The whole triangle behind the core along the motion: every way from it to the core leans
    // with the motion, so the cast refuses at once.
    const btScalar ahead = std::max({motion.dot(corners[0]), motion.dot(corners[1]), motion.dot(corners[2])});
    if (ahead < std::min(motion.dot(a), motion.dot(b))) return false;
    Triangle tri{corners, (corners[1] - corners[0]).cross(corners[2] - corners[0])};
    const btScalar area = tri.n.length();
    if (area > 1e-12f) {
        tri.n /= area;
        // Never within reach of the triangle's plane on the way: no touch.
        const btScalar sa = tri.n.dot(a - corners[0]), sb = tri.n.dot(b - corners[0]), sm = tri.n.dot(motion);
        const btScalar lo = std::min({sa, sb, sa + sm, sb + sm}), hi = std::max({sa, sb, sa + sm, sb + sm});
        const btScalar reach = radius + 2 * kClose;
        if (lo > reach || hi < -reach) return false;
    } else {
        tri.n.setZero();
    }
    Closest c = closest(a, b, radius, tri);
    if (c.distance < 0)
        return capsuleTriangleCastByBullet(capsule, from, motion, corners, margin, fraction, normal, point);
    btScalar lambda = 0;
    for (int i = 0; c.distance > kClose; ++i) {
        const btScalar approach = -motion.dot(c.normal);
        if (approach <= SIMD_EPSILON || i >= kMostIterations) return false;
        const btScalar next = lambda + c.distance / approach;
        if (next > 1 || next <= lambda) return false;
        lambda = next;
        c = closest(a + motion * lambda, b + motion * lambda, radius, tri);
    }
    if (lambda == 0 && -motion.dot(c.normal) <= SIMD_EPSILON) return false; // touching, moving off
    if (c.normal.length2() <= btScalar(0.0001)) return false;
    fraction = lambda;
    normal = c.normal;
    point = c.onTriangle;
    return true;
}

bool capsuleTriangleCastByBullet(const btCapsuleShape& capsule, const btTransform& from,
                                 const btVector3& motion, const btVector3 corners[3], btScalar margin,
                                 btScalar& fraction, btVector3& normal, btVector3& point) {
    btTriangleShape triangle(corners[0], corners[1], corners[2]);
    triangle.setMargin(margin);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btContinuousConvexCollision caster(&capsule, &triangle, &simplex, &epa);
    btConvexCast::CastResult r;
    r.m_fraction = 1;
    r.m_allowedPenetration = 0;
    const btTransform to(from.getBasis(), from.getOrigin() + motion);
    if (!caster.calcTimeOfImpact(from, to, btTransform::getIdentity(), btTransform::getIdentity(), r) ||
        r.m_normal.length2() <= btScalar(0.0001))
        return false;
    fraction = r.m_fraction;
    normal = r.m_normal.normalized();
    point = r.m_hitPoint;
    return true;
}

} // namespace nxdetail
