// Waypoints from the race tables, the centripetal Catmull-Rom centreline through them, arc-length
// rings and a rotation-minimising road frame rolled to meet the spots' ray directions.
#include "course.h"

#include "track_meshes.h"
#include "validate.h"

#include <algorithm>
#include <cstdio>

namespace tracks {

namespace {

using drovane::PickupKind;

V3 ToV3(drovane::RaceVec v) {
    return {v.x, v.y, v.z};
}

constexpr float kStraightEnd = 240.0f;
// A spot is built 3 above its floor, along its ray where the ray can land.
constexpr float kSpotHeight = 3.0f;

float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

V3 CatmullRom(V3 p0, V3 p1, V3 p2, V3 p3, float t) {
    auto knot = [](V3 a, V3 b) { return std::max(std::sqrt(Length(b - a)), 1e-3f); };
    const float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    const float u = t1 + (t2 - t1) * t;
    const V3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
    const V3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
    const V3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
    const V3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
    const V3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
    return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

// Parameter of the point of segment a-b nearest to p, and the distance.
float SegmentParam(V3 a, V3 b, V3 p, float& distance) {
    const V3 ab = b - a;
    const float t = std::clamp(Dot(p - a, ab) / std::max(Dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    distance = Length(a + ab * t - p);
    return t;
}

bool OnStraight(V3 p) {
    return std::fabs(p.x) <= 30 && std::fabs(p.y) <= 12 && std::fabs(p.z) <= kStraightEnd + 50;
}

struct DensePoint {
    V3 at;
    float s;
    float halfWidth;
};

// Tangents from the neighbouring rings, and each frame turned to the new tangent.
void Reframe(Course& c) {
    const size_t n = c.rings.size();
    for (size_t i = 0; i < n; ++i) {
        Ring& r = c.rings[i];
        r.tangent = Normalized(c.rings[(i + 1) % n].at - c.rings[(i + n - 1) % n].at);
        r.up = Normalized(r.up - r.tangent * Dot(r.up, r.tangent));
        r.right = Cross(r.up, r.tangent);
    }
}

// Solves the small dense system a x = b in place (Gaussian elimination with partial pivoting).
void Solve(std::vector<std::vector<float>> a, std::vector<float>& b) {
    const size_t n = b.size();
    for (size_t k = 0; k < n; ++k) {
        size_t pivot = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
        std::swap(a[k], a[pivot]);
        std::swap(b[k], b[pivot]);
        if (std::fabs(a[k][k]) < 1e-6f) continue;
        for (size_t i = k + 1; i < n; ++i) {
            const float f = a[i][k] / a[k][k];
            for (size_t j = k; j < n; ++j)
                a[i][j] -= f * a[k][j];
            b[i] -= f * b[k];
        }
    }
    for (size_t k = n; k-- > 0;) {
        for (size_t j = k + 1; j < n; ++j)
            b[k] -= a[k][j] * b[j];
        b[k] = std::fabs(a[k][k]) < 1e-6f ? 0.0f : b[k] / a[k][k];
    }
}

// Rings spaced evenly again along the closed polyline of their positions, the half-widths carried along.
void Respace(Course& c) {
    const size_t n = c.rings.size();
    std::vector<float> at(n + 1, 0.0f);
    for (size_t i = 0; i < n; ++i)
        at[i + 1] = at[i] + Length(c.rings[(i + 1) % n].at - c.rings[i].at);
    const std::vector<Ring> old = c.rings;
    c.length = at[n];
    const float step = c.length / static_cast<float>(n);
    size_t j = 0;
    for (size_t i = 0; i < n; ++i) {
        const float target = step * static_cast<float>(i);
        while (j + 1 < n && at[j + 1] < target)
            ++j;
        const Ring& a = old[j];
        const Ring& b = old[(j + 1) % n];
        const float f = std::clamp((target - at[j]) / std::max(at[j + 1] - at[j], 1e-6f), 0.0f, 1.0f);
        c.rings[i].at = a.at + (b.at - a.at) * f;
        c.rings[i].halfWidth = a.halfWidth + (b.halfWidth - a.halfWidth) * f;
        c.rings[i].s = target;
    }
}

// Eases the bends too tight to bank: where the road turns on a radius below what a valley may
// take, its rings are drawn toward their neighbours' mean, a little at a time, until every bend
// can be banked. The straight and the rings at spots across the road hold, and the ring nearest
// each checkpoint stays within 36 of it.
constexpr float kSpotTether = 8.0f;
constexpr int kHold = 2; // rings either side of a checkpoint at spots

void EaseBends(Course& c) {
    const int n = static_cast<int>(c.rings.size());
    auto wrap = [&](int i) { return static_cast<size_t>(((i % n) + n) % n); };
    std::vector<char> held(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const float s = c.rings[static_cast<size_t>(i)].s;
        held[static_cast<size_t>(i)] = s <= kStraightEnd + 10 || s >= c.length - kStraightEnd - 10;
    }
    auto nearest = [&](V3 p) {
        int best = 0;
        float d = 1e30f;
        for (int i = 0; i < n; ++i) {
            const float e = Length(c.rings[static_cast<size_t>(i)].at - p);
            if (e < d) d = e, best = i;
        }
        return best;
    };
    // The rings under spots may move a little: their rays still land, or they stay within reach.
    std::vector<V3> origin(static_cast<size_t>(n));
    std::vector<char> tethered(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        origin[static_cast<size_t>(i)] = c.rings[static_cast<size_t>(i)].at;
    for (const Waypoint& w : c.waypoints)
        if (w.kind == WaypointKind::Spot) {
            const int k = nearest(w.at);
            for (int d = -2; d <= 2; ++d)
                tethered[wrap(k + d)] = 1;
        } else if (w.label.find(" at ") != std::string::npos) {
            // A checkpoint at its spots holds: the spots there are fitted as one.
            const int k = nearest(w.at);
            for (int d = -kHold; d <= kHold; ++d)
                held[wrap(k + d)] = 1;
        }
    std::vector<std::pair<size_t, V3>> checkpoints;
    for (const auto& cp : drovane::TrackCheckpoints(c.spec.track))
        checkpoints.push_back({static_cast<size_t>(nearest(ToV3(cp.at))), ToV3(cp.at)});
    const float limit = 1 / (kConcaveRadius * 1.08f);
    std::vector<V3> tangent(static_cast<size_t>(n)), pos(static_cast<size_t>(n));
    for (int pass = 0; pass < 400; ++pass) {
        for (int i = 0; i < n; ++i)
            tangent[static_cast<size_t>(i)] = Normalized(c.rings[wrap(i + 1)].at - c.rings[wrap(i - 1)].at);
        std::vector<float> weight(static_cast<size_t>(n), 0.0f);
        bool any = false;
        for (int i = 0; i < n; ++i) {
            float span = 0;
            for (int d = -2; d < 2; ++d)
                span += Length(c.rings[wrap(i + d + 1)].at - c.rings[wrap(i + d)].at);
            const float k = Length(tangent[wrap(i + 2)] - tangent[wrap(i - 2)]) / std::max(span, 1e-3f);
            if (k <= limit) continue;
            any = true;
            for (int d = -6; d <= 6; ++d)
                weight[wrap(i + d)] =
                    std::max(weight[wrap(i + d)], 0.5f * (1 - static_cast<float>(std::abs(d)) / 7.0f));
        }
        if (!any) break;
        for (int i = 0; i < n; ++i) {
            const V3 p = c.rings[static_cast<size_t>(i)].at;
            const float w = held[static_cast<size_t>(i)] ? 0.0f : weight[static_cast<size_t>(i)];
            pos[static_cast<size_t>(i)] =
                p + ((c.rings[wrap(i - 1)].at + c.rings[wrap(i + 1)].at) * 0.5f - p) * w;
        }
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            const V3 moved = pos[k] - origin[k];
            c.rings[k].at = tethered[k] && Length(moved) > kSpotTether
                                ? origin[k] + moved * (kSpotTether / Length(moved))
                                : pos[k];
        }
        for (const auto& [ring, at] : checkpoints) {
            Ring& r = c.rings[ring];
            const float d = Length(r.at - at);
            if (d > 36) r.at = at + (r.at - at) * (36 / d);
        }
    }
    Respace(c);
}

// Moves the road under the spots no bike would pass. Spots side by side form a group; for each
// group with an unreachable spot the floor should lie 3 below its spots (a lift along the road's
// up and a roll when they stand at different heights) and 10 inside the walls (a sideways shift).
// Each group's change is a smooth bump along the road, long enough to keep the bends gentle;
// groups nearby that are already reachable are held where they are, and the bumps' sizes are
// solved together so that neighbours do not undo each other. The start straight never moves.
void FitSpots(Course& c) {
    const int n = static_cast<int>(c.rings.size());
    const float step = c.length / n;
    auto wrap = [&](int i) { return static_cast<size_t>(((i % n) + n) % n); };
    auto bump = [&](int from, int to, int reach) {
        const int k = std::abs(from - to) % n;
        const int apart = std::min(k, n - k);
        return apart >= reach ? 0.0f : 0.5f * (1 + std::cos(kPi * static_cast<float>(apart) / reach));
    };
    for (int pass = 0; pass < 4; ++pass) {
        const Mesh floor = CollisionFloor(c);
        struct Need {
            int ring;
            float across, height, halfWidth;
            bool reachable;
        };
        std::vector<Need> needs;
        for (const SpotResult& s : PlaceSpots(c, floor)) {
            int ring = 0;
            float best = 1e30f;
            for (int i = 0; i < n; ++i) {
                const float d = Length(c.rings[static_cast<size_t>(i)].at - s.table);
                if (d < best) best = d, ring = i;
            }
            const Ring& r = c.rings[static_cast<size_t>(ring)];
            if (r.s <= kStraightEnd + 100 || r.s >= c.length - kStraightEnd - 100) continue;
            const V3 d = s.table - r.at;
            needs.push_back({ring, Dot(d, r.right), Dot(d, r.up), r.halfWidth, s.reachable});
        }
        std::sort(needs.begin(), needs.end(), [](const Need& a, const Need& b) { return a.ring < b.ring; });
        struct Group {
            int ring, reach;
            float lift = 0, shift = 0, angle = 0;
            bool fit = false;
        };
        std::vector<Group> groups;
        for (size_t first = 0; first < needs.size();) {
            size_t last = first + 1;
            // Side by side: a few rings apart, or further along when they lie across the road.
            auto together = [&](const Need& a, const Need& b) {
                const int apart = b.ring - a.ring;
                return apart <= 3 ||
                       (apart <= 6 && std::fabs(b.across - a.across) > static_cast<float>(apart) * step);
            };
            while (last < needs.size() && together(needs[last - 1], needs[last]))
                ++last;
            Group g;
            float ma = 0, mh = 0, ring = 0;
            const float count = static_cast<float>(last - first);
            for (size_t k = first; k < last; ++k) {
                ma += needs[k].across / count, mh += (needs[k].height - kSpotHeight) / count;
                ring += static_cast<float>(needs[k].ring) / count;
                g.fit = g.fit || !needs[k].reachable;
            }
            g.ring = static_cast<int>(std::lround(ring));
            if (g.fit) {
                float saa = 0, sah = 0;
                for (size_t k = first; k < last; ++k) {
                    saa += (needs[k].across - ma) * (needs[k].across - ma);
                    sah += (needs[k].across - ma) * (needs[k].height - kSpotHeight - mh);
                    const float limit = needs[k].halfWidth - 10;
                    const float over = needs[k].across - std::clamp(needs[k].across, -limit, limit);
                    // A course straight in plan is widened for its spots instead.
                    if (std::fabs(over) > std::fabs(g.shift) && !c.spec.planar) g.shift = over;
                }
                const float slope = saa > 25 ? sah / saa : 0.0f;
                g.lift = mh - slope * ma;
                g.angle = std::atan(std::clamp(slope, -1.0f, 1.0f));
            }
            g.reach = static_cast<int>(
                std::ceil((60 + 6 * std::hypot(g.lift, g.shift) + 240 * std::fabs(g.angle)) / step));
            groups.push_back(g);
            first = last;
        }
        // The groups to solve for: those to move, and reachable ones within their bumps.
        std::vector<Group> active;
        for (const Group& g : groups) {
            bool near = g.fit;
            for (const Group& h : groups)
                near = near || (h.fit && bump(g.ring, h.ring, h.reach) > 0);
            if (near) active.push_back(g);
        }
        if (std::none_of(active.begin(), active.end(), [](const Group& g) { return g.fit; })) return;
        const size_t m = active.size();
        std::vector<std::vector<float>> a(m, std::vector<float>(m));
        std::vector<float> lift(m), shift(m), angle(m);
        for (size_t i = 0; i < m; ++i) {
            for (size_t j = 0; j < m; ++j)
                a[i][j] = bump(active[i].ring, active[j].ring, active[j].reach);
            lift[i] = active[i].lift, shift[i] = active[i].shift, angle[i] = active[i].angle;
        }
        Solve(a, lift);
        Solve(a, shift);
        Solve(a, angle);
        std::vector<V3> move(static_cast<size_t>(n));
        std::vector<float> roll(static_cast<size_t>(n), 0.0f);
        for (size_t j = 0; j < m; ++j) {
            const Ring& r = c.rings[wrap(active[j].ring)];
            const V3 offset = r.up * lift[j] + r.right * shift[j];
            for (int k = -active[j].reach; k <= active[j].reach; ++k) {
                const size_t i = wrap(active[j].ring + k);
                const float s = c.rings[i].s;
                if (s <= kStraightEnd + 20 || s >= c.length - kStraightEnd - 20) continue;
                const float w = bump(active[j].ring + k, active[j].ring, active[j].reach);
                move[i] = move[i] + offset * w;
                roll[i] += angle[j] * w;
            }
        }
        for (int i = 0; i < n; ++i)
            c.rings[static_cast<size_t>(i)].at =
                c.rings[static_cast<size_t>(i)].at + move[static_cast<size_t>(i)];
        Reframe(c);
        for (int i = 0; i < n; ++i) {
            Ring& r = c.rings[static_cast<size_t>(i)];
            r.up = Normalized(RotateAbout(r.up, r.tangent, roll[static_cast<size_t>(i)]));
            r.right = Cross(r.up, r.tangent);
        }
    }
}

// Banks the road through its bends. Each ring's curvature, split along the road's up and right,
// must stay within the comfort limits: a bend too tight to take level is rolled until most of it
// lies along the up (a valley, or where tighter still, a crest), and the roll may change only at
// the twist limit. The rolls are found together, one degree apart, by dynamic programming over
// the rings: the cheapest sequence keeps each ring as it is wherever it may, prefers valleys to
// crests, and never rolls the start straight or the floor under a pickup spot.
void Bank(Course& c) {
    const int n = static_cast<int>(c.rings.size());
    if (n < 8) return;
    const float step = c.length / static_cast<float>(n);
    constexpr int kStates = 360;
    constexpr float kDegree = kPi / 180;
    const float twistLimit = kTwistLimit * kDegree * step / kTwistLength * 0.98f;
    const int reach = static_cast<int>(std::ceil(twistLimit / kDegree)) + 4;
    auto ring = [&](int i) -> const Ring& { return c.rings[static_cast<size_t>(((i % n) + n) % n)]; };

    // Fixed rings: the straight. Near each pickup spot, only the rolls that keep it in reach: its
    // ray landing on the floor (the ring's plane) well inside the walls, or, where it misses, the
    // spot staying low over the road.
    std::vector<char> fixed(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const float s = c.rings[static_cast<size_t>(i)].s;
        fixed[static_cast<size_t>(i)] = s <= kStraightEnd + 5 || s >= c.length - kStraightEnd - 5;
    }
    std::vector<float> cosA(kStates), sinA(kStates);
    for (int a = 0; a < kStates; ++a) {
        const float phi = static_cast<float>(a <= kStates / 2 ? a : a - kStates) * kDegree;
        cosA[static_cast<size_t>(a)] = std::cos(phi);
        sinA[static_cast<size_t>(a)] = std::sin(phi);
    }
    std::vector<char> refused(static_cast<size_t>(n) * kStates, 0);
    for (PickupKind kind : {PickupKind::Weapon, PickupKind::Energy, PickupKind::Utility})
        for (const auto& spot : drovane::TrackPickupSpots(c.spec.track, kind)) {
            const V3 at = ToV3(spot.at), ray = ToV3(drovane::SpotRayDirection(spot));
            int nearest = 0;
            float best = 1e30f;
            for (int i = 0; i < n; ++i) {
                const float d = Length(c.rings[static_cast<size_t>(i)].at - at);
                if (d < best) best = d, nearest = i;
            }
            for (int k = -2; k <= 2; ++k) {
                const int i = ((nearest + k) % n + n) % n;
                const Ring& r = c.rings[static_cast<size_t>(i)];
                for (int a = 1; a < kStates; ++a) {
                    const float ca = cosA[static_cast<size_t>(a)], sa = sinA[static_cast<size_t>(a)];
                    const V3 up = r.up * ca - r.right * sa, right = r.right * ca + r.up * sa;
                    const float inside = r.halfWidth - 9, facing = Dot(ray, up);
                    bool keeps = false;
                    const float t = facing < -1e-3f ? Dot(r.at - at, up) / facing : -1;
                    if (t >= 0 && t <= drovane::kPickupRayLength) {
                        const V3 hit = at + ray * t - r.at;
                        // (Measured from a ring k steps from the spot's own, the hit lies that much along.)
                        keeps = std::fabs(Dot(hit, right)) <= inside &&
                                std::fabs(Dot(hit, r.tangent)) <= 10 + static_cast<float>(std::abs(k)) * step;
                    } else {
                        const V3 d = at - r.at;
                        const float h = Dot(d, up);
                        keeps = h >= 0.3f && h <= 5.5f && std::fabs(Dot(d, right)) <= inside;
                    }
                    if (!keeps) refused[static_cast<size_t>(i) * kStates + static_cast<size_t>(a)] = 1;
                }
            }
        }

    // The cost of each roll at each ring: how far past the limits the bend goes, then a little
    // for rolling at all and for crests.
    std::vector<float> cost(static_cast<size_t>(n) * kStates);
    for (int i = 0; i < n; ++i) {
        const Ring& r = ring(i);
        const V3 k = (ring(i + 2).tangent - ring(i - 2).tangent) * (1 / (4 * step));
        const float alongUp = Dot(k, r.up), alongRight = Dot(k, r.right);
        for (int a = 0; a < kStates; ++a) {
            float& e = cost[static_cast<size_t>(i) * kStates + static_cast<size_t>(a)];
            if ((fixed[static_cast<size_t>(i)] && a != 0) ||
                refused[static_cast<size_t>(i) * kStates + static_cast<size_t>(a)]) {
                e = 1e9f;
                continue;
            }
            const float ca = cosA[static_cast<size_t>(a)], sa = sinA[static_cast<size_t>(a)];
            const float up = alongUp * ca - alongRight * sa, side = alongRight * ca + alongUp * sa;
            const float over = std::max(0.0f, std::fabs(side) * kInPlaneRadius * 1.02f - 1) +
                               std::max(0.0f, up * kConcaveRadius * 1.02f - 1) +
                               std::max(0.0f, -up * kConvexRadius * 1.02f - 1);
            const float phi = std::fabs(std::atan2(sa, ca));
            e = 1000 * over + 0.2f * phi + (up * kInPlaneRadius < -1 ? 0.5f : 0.0f);
        }
    }

    // Forward pass; the twist between two rings is measured as the validator does, from the next
    // ring's up across this ring's right.
    std::vector<float> total(cost.begin(), cost.begin() + kStates), next(kStates);
    std::vector<int16_t> from(static_cast<size_t>(n) * kStates, 0);
    for (int i = 0; i + 1 < n; ++i) {
        const Ring& a = ring(i);
        const Ring& b = ring(i + 1);
        const float u1r0 = Dot(b.up, a.right), u1u0 = Dot(b.up, a.up), r1r0 = Dot(b.right, a.right),
                    r1u0 = Dot(b.right, a.up);
        for (int to = 0; to < kStates; ++to) {
            const float ct = cosA[static_cast<size_t>(to)], st = sinA[static_cast<size_t>(to)];
            float best = 1e30f;
            int bestFrom = to;
            for (int d = -reach; d <= reach; ++d) {
                const int at = ((to + d) % kStates + kStates) % kStates;
                const float prior = total[static_cast<size_t>(at)];
                if (prior >= best) continue;
                const float ca = cosA[static_cast<size_t>(at)], sa = sinA[static_cast<size_t>(at)];
                const float across = ct * ca * u1r0 + ct * sa * u1u0 - st * ca * r1r0 - st * sa * r1u0;
                const float twist = std::fabs(std::asin(std::clamp(across, -1.0f, 1.0f)));
                const float v = prior +
                                (twist > twistLimit ? 1000 * (twist - twistLimit) / twistLimit : 0.0f) +
                                0.05f * twist / twistLimit;
                if (v < best) best = v, bestFrom = at;
            }
            next[static_cast<size_t>(to)] =
                best + cost[static_cast<size_t>(i + 1) * kStates + static_cast<size_t>(to)];
            from[static_cast<size_t>(i + 1) * kStates + static_cast<size_t>(to)] =
                static_cast<int16_t>(bestFrom);
        }
        std::swap(total, next);
    }
    // The last ring is on the straight, unrolled; walk back from it.
    std::vector<int> roll(static_cast<size_t>(n), 0);
    for (int i = n - 1; i > 0; --i)
        roll[static_cast<size_t>(i - 1)] =
            from[static_cast<size_t>(i) * kStates + static_cast<size_t>(roll[static_cast<size_t>(i)])];
    for (int i = 0; i < n; ++i) {
        Ring& r = c.rings[static_cast<size_t>(i)];
        const int a = roll[static_cast<size_t>(i)];
        if (a == 0) continue;
        r.up = Normalized(r.up * cosA[static_cast<size_t>(a)] - r.right * sinA[static_cast<size_t>(a)]);
        r.right = Cross(r.up, r.tangent);
    }
}

} // namespace

const std::vector<TrackSpec>& TrackSpecs() {
    static const std::vector<TrackSpec> specs = [] {
        auto spec = [](int track, const char* folder, const char* name) {
            TrackSpec t;
            t.track = track;
            t.folder = folder;
            t.name = name;
            return t;
        };
        // Shape points on a level-in-plan arc about centre (x, z): radius r, from angle a0 to a1 degrees
        // (x = cx + r cos a, z = cz + r sin a), one every `every` degrees, the floor going from y0 to y1.
        auto arc = [](std::vector<ShapePoint>& out, int after, float cx, float cz, float r, float a0,
                      float a1, float y0, float y1, float every, float halfWidth = 0) {
            const int steps = std::max(1, static_cast<int>(std::lround(std::fabs(a1 - a0) / every)));
            for (int i = 0; i <= steps; ++i) {
                const float f = static_cast<float>(i) / static_cast<float>(steps);
                const float a = (a0 + (a1 - a0) * f) * kPi / 180;
                const V3 p{cx + r * std::cos(a), y0 + (y1 - y0) * f, cz + r * std::sin(a)};
                // An arc starting where the last one ended shares its point.
                if (!out.empty() && Length(out.back().at - p) < 0.5f) continue;
                out.push_back({after, p, halfWidth});
            }
        };
        std::vector<TrackSpec> v;
        v.push_back(spec(0, "track_menu", "Menu"));
        v.back().halfWidth = 36;
        v.push_back(spec(1, "track_zezev", "Zezev Peaks"));

        // Off the straight the road pitches up 51 degrees on radius 70, rolls 80 degrees on the climb and
        // turns as one rigid rotation over 150 onto the wall z = 430.6 (in-plane radius 185, valley 109), a
        // wall ride past checkpoint 1 straight from 25 before its spots; the drop after
        // checkpoint 2 and the climb to checkpoint 4 are vertical walls 160 apart, whose bottom's two bends
        // get points on arcs of radius 78.
        v.back().shape = {
            {-1, {0.0f, 1.6f, 275.0f}},     {-1, {0.0f, 6.4f, 289.2f}},     {-1, {0.0f, 14.1f, 302.1f}},
            {-1, {0.0f, 24.4f, 313.1f}},    {-1, {0.0f, 36.1f, 322.6f}},    {-1, {0.0f, 47.7f, 332.0f}},
            {-1, {0.0f, 59.4f, 341.5f}},    {-1, {0.0f, 71.0f, 350.9f}},    {-1, {0.0f, 82.7f, 360.4f}},
            {-1, {-1.7f, 94.1f, 370.3f}},   {-1, {-5.5f, 104.7f, 380.4f}},  {-1, {-11.6f, 114.3f, 390.4f}},
            {-1, {-19.7f, 122.8f, 400.0f}}, {-1, {-29.7f, 130.1f, 408.7f}}, {-1, {-41.3f, 136.1f, 416.4f}},
            {-1, {-54.3f, 140.7f, 422.6f}}, {-1, {-68.3f, 143.8f, 427.1f}}, {-1, {-95.0f, 146.2f, 430.6f}},
            {1, {-180, 135, 420}},          {2, {-240, -795, 119.5f}},      {2, {-240, -834, 109.05f}},
            {2, {-240, -862.55f, 80.5f}},   {3, {-240, -862.55f, -0.6f}},   {3, {-240, -834, -29.15f}},
            {3, {-240, -795, -39.6f}}};
        // From checkpoint 8 to checkpoint 11 the road spirals down clockwise about (-610, 160), one and a
        // half turns: through the two spots past checkpoint 8 on radius 137 (the spots' heights bank it
        // into the turn), checkpoint 9, the two spots at checkpoint 10 on radius 118 (their floor 10 to 22
        // below them, banked likewise), then inward to radius 91 at checkpoint 11, 120 to 220 under the
        // first turn.
        {
            std::vector<ShapePoint>& shape = v.back().shape;
            // (angle, radius, floor) along the spiral, the angle falling; between them linear.
            const float keys[][3] = {{105.4f, 137, 99.6f},
                                     {-23.7f, 137, -34.2f},
                                     {-66, 133, -52.3f},
                                     {-178.2f, 118, -96.8f},
                                     {-362.2f, 91, -169.8f}};
            auto at = [&](float a) {
                size_t k = 0;
                while (k + 2 < std::size(keys) && a < keys[k + 1][0])
                    ++k;
                const float f = (a - keys[k][0]) / (keys[k + 1][0] - keys[k][0]);
                const float r = keys[k][1] + (keys[k + 1][1] - keys[k][1]) * f;
                const float t = a * kPi / 180;
                return V3{-610 + r * std::cos(t), keys[k][2] + (keys[k + 1][2] - keys[k][2]) * f,
                          160 + r * std::sin(t)};
            };
            // Checkpoints 8, 9, 10 and 11 on it (their waypoints moved there), points about 15 degrees
            // apart between them.
            const float checkpoints[] = {105.4f, -66, -178.2f, -362.2f};
            for (int k = 0; k < 3; ++k) {
                const float from = checkpoints[k], to = checkpoints[k + 1];
                const int steps = static_cast<int>(std::lround((from - to) / 15));
                for (int i = 1; i < steps; ++i)
                    shape.push_back({8 + k, at(from + (to - from) * static_cast<float>(i) / steps)});
            }
            const int ids[] = {8, 9, 10, 11};
            for (int k = 0; k < 4; ++k) {
                const drovane::RaceVec cp = drovane::TrackCheckpoints(drovane::kTrackZezev)[ids[k]].at;
                v.back().checkpointShifts.push_back({ids[k], at(checkpoints[k]) - V3{cp.x, cp.y, cp.z}});
            }
        }
        v.back().spotsOnShape = {"weapon 6", "weapon 7", "energy 6", "energy 7"};
        // Banked 35 degrees into the turn at checkpoint 10's spots, the outer one the higher.
        v.back().upAt = {{{-724.6f, -91, 133.6f}, {0.559f, 0.819f, 0.128f}}};
        // Past checkpoint 13 the road turns level on radius 170 about (-178.4, -435), through the
        // checkpoint and between its two spots, onto the line z = -265 under utility 1.
        // Checkpoint 12 is a U-turn in two level quarter turns of radius 165 and 150 with the pair of spots
        // on the straight between them, then an S of radius 169 onto the line x = -348.4 into checkpoint 13.
        {
            std::vector<ShapePoint>& shape = v.back().shape;
            const float floorY = -360.9f;
            shape.push_back({11, {-600, floorY, -560}});
            shape.push_back({11, {-600, floorY, -630}});
            arc(shape, 11, -435, -693, 165, 180, 270, floorY, floorY, 10, 36);
            arc(shape, 11, -390, -708, 150, 270, 270, floorY, floorY, 15, 36);
            arc(shape, 12, -390, -708, 150, 300, 360, floorY, floorY, 15);
            arc(shape, 12, -409, -708, 169, 0, 47.2f, floorY, -359, 15);
            arc(shape, 12, -179.4f, -460, 169, 227.2f, 180, -359, -357, 15);
        }
        v.back().spotsOnShape.insert(v.back().spotsOnShape.end(), {"weapon 8", "energy 8"});
        v.back().checkpointShifts.push_back({12, {-9.1f, -5.3f, 30.4f}});
        v.back().shape.insert(v.back().shape.end(), {{12, {-348.4f, -357, -435}},
                                                     {12, {-347.3f, -357, -416.1f}},
                                                     {13, {-330.6f, -357.8f, -359.3f}, 40},
                                                     {13, {-323.4f, -358.1f, -346.3f}, 40},
                                                     {13, {-315.2f, -358.5f, -334.0f}, 40},
                                                     {13, {-305.8f, -358.9f, -322.5f}, 40},
                                                     {13, {-295.6f, -359.2f, -311.8f}, 40},
                                                     {13, {-284.4f, -359.6f, -302.1f}, 40},
                                                     {13, {-272.4f, -360.0f, -293.3f}, 40},
                                                     {13, {-259.7f, -360.0f, -285.7f}, 40},
                                                     {13, {-246.4f, -360.0f, -279.2f}, 40},
                                                     {13, {-232.5f, -360.0f, -273.8f}, 40},
                                                     {13, {-218.3f, -360.0f, -269.7f}, 40},
                                                     {13, {-203.7f, -360.0f, -266.9f}, 40},
                                                     {13, {-189.0f, -360.0f, -265.3f}, 40},
                                                     {13, {-178.4f, -360, -265}, 40},
                                                     {13, {-120, -360, -265}}});
        v.back().spotsOnShape.insert(v.back().spotsOnShape.end(), {"weapon 9", "energy 9"});
        // The climb to checkpoint 15 rides the wall x = 337.5 facing -x: upright, then bending on radius 160
        // in the wall's plane into a line heading 80 degrees off the upright, 23 past the checkpoint and
        // between its two spots, so the road leaves the wall toward checkpoint 16 past them.
        {
            std::vector<ShapePoint>& shape = v.back().shape;
            const float wall = 337.5f, r = 160;
            const float cy = 100.3f, cz = -350.8f; // the bend's centre in the wall
            shape.push_back({14, {340, -150, -250}});
            shape.push_back({14, {338.5f, -40, -215}});
            shape.push_back({14, {wall, 40, cz + r}});
            // Evenly up to checkpoint 15's point on the bend (64.4 degrees round), then its end.
            for (float a : {0.0f, 12.88f, 25.76f, 38.64f, 51.52f, 80.0f}) {
                const float t = a * kPi / 180;
                shape.push_back({a < 60 ? 14 : 15, {wall, cy + r * std::sin(t), cz + r * std::cos(t)}});
            }
            for (float u : {0.0f, 20.0f, 45.0f})
                shape.push_back({15, {wall, 262.2f + 0.174f * u, -347.6f - 0.985f * u}});
        }
        v.back().spotsOnShape.insert(v.back().spotsOnShape.end(), {"weapon 10", "energy 10"});
        v.back().checkpointShifts.push_back({15, {0.7f, 20.5f, 9.8f}});
        v.push_back(spec(2, "track_silence", "Silence"));
        v.back().planar = true;
        v.push_back(spec(3, "track_phantom", "Phantom"));
        // The run from checkpoint 12 to 13 dips where the run after checkpoint 15 crosses over it;
        // past its spot, checkpoint 7 turns back over the top of a loop of radius 100.
        // Checkpoint 12 turns level on radius 155 about (385, -938), under utility 3, instead of a
        // rolled bend of radius 37.
        v.back().shape = {{11, {540, -75, -900}},          {11, {540, -73, -914}},
                          {12, {84.5f, -190, -800}},       {7, {-239.9f, 93.6f, 1255.2f}},
                          {7, {-239.9f, 193.6f, 1255.2f}}, {7, {-239.9f, 243.6f, 1168.6f}}};
        // (The level arc of checkpoint 12: radius 155 about (385, -938), tangent to the line x = 540.)
        {
            std::vector<ShapePoint> turn;
            arc(turn, 12, 385, -938, 155, -20, -40, -77, -77, 10, 36);
            arc(turn, 12, 385, -938, 155, -50, -150, -78.5f, -93.5f, 10);
            auto at = std::find_if(v.back().shape.begin(), v.back().shape.end(),
                                   [](const ShapePoint& p) { return p.after == 12; });
            v.back().shape.insert(at, turn.begin(), turn.end());
        }
        // The run from checkpoint 11 turns south on radius 160 about (388.5, -743.6) 50 before weapon 7 and
        // energy 7, so the road passes them straight.
        for (float a : {29.1f, 14.5f, 0.0f})
            v.back().shape.push_back({11,
                                      {388.5f + 160 * std::cos(a * kPi / 180), -98 - 7 * a / 29.1f,
                                       -743.6f + 160 * std::sin(a * kPi / 180)}});
        v.back().spotsOnShape = {"utility 3"};
        // Its floor there lies below checkpoint 12, so utility 3's ray along z meets none.
        v.back().checkpointShifts = {{12, {0, -9, 0}}};
        // From checkpoint 1 the road turns south on one arc of radius 125 about (280, 716), banked into
        // the turn: through its two spots (the outer one the higher), 24 beyond checkpoint 2, then an S
        // onto checkpoint 3.
        {
            std::vector<ShapePoint>& shape = v.back().shape;
            for (float a : {130.0f, 115.0f, 100.0f, 85.0f, 70.0f, 40.0f, 25.0f, 10.0f, 0.0f}) {
                const float t = a * kPi / 180;
                shape.push_back(
                    {a > 60 ? 1 : 2, {280 + 125 * std::cos(t), -85 + 35 * a / 130, 716 + 125 * std::sin(t)}});
            }
            shape.push_back({2, {368, -122, 588.5f}});
            v.back().checkpointShifts.push_back({2, {13.6f, 1.6f, 20.1f}});
            v.back().spotsOnShape.insert(v.back().spotsOnShape.end(), {"weapon 1", "energy 1"});
        }
        // Past checkpoint 4 the road runs on 90 and turns right on radius 150 about (-371.8, 257.1), level,
        // onto the line x = -521.8 heading north through checkpoint 5 and between its two spots.
        {
            std::vector<ShapePoint>& shape = v.back().shape;
            shape.push_back({4, {-315.5f, -172, 118}});
            for (float a : {-83.0f, -98.0f, -113.0f, -128.0f, -143.0f, -158.0f, -173.0f, -180.0f}) {
                const float t = a * kPi / 180, f = (a + 68) / -112;
                shape.push_back(
                    {4, {-371.8f + 150 * std::cos(t), -172 - 33 * f, 257.1f + 150 * std::sin(t)}});
            }
            shape.push_back({4, {-521.8f, -210, 300}, 36});
            // Then an S of radius 264 onto checkpoint 6 heading north: right about (-257.8, 360), left
            // about (-502.5, 828).
            auto y = [](float z) { return -211 + 120.9f * (z - 360) / 468; };
            for (float a : {165.0f, 150.0f, 135.0f, 117.6f}) {
                const float t = a * kPi / 180, z = 360 + 264 * std::sin(t);
                shape.push_back({5, {-257.8f + 264 * std::cos(t), y(z), z}});
            }
            for (float a : {-47.0f, -32.0f, -17.0f}) {
                const float t = a * kPi / 180, z = 828 + 264 * std::sin(t);
                shape.push_back({5, {-502.5f + 264 * std::cos(t), y(z), z}});
            }
            v.back().spotsOnShape.insert(v.back().spotsOnShape.end(), {"weapon 2", "energy 2"});
            v.back().checkpointShifts.push_back({5, {0.7f, -7.5f, 6.8f}});
        }
        // Past checkpoint 3 the road climbs south-south-west over a crest between weapons 5 and 6, level
        // and 3 under them (their rays along z run clear of it), then turns west for utility 1.
        {
            std::vector<ShapePoint>& shape = v.back().shape;
            for (V3 p : {V3{288, -112, 396}, V3{240, -74.8f, 326.2f}})
                shape.push_back({3, p});
            // 15 past them it turns right on radius 170 about (93.6, 412.6).
            const float ys[] = {-82, -95, -112};
            int k = 0;
            for (float a : {-50.0f, -65.0f, -80.0f}) {
                const float t = a * kPi / 180;
                shape.push_back({3, {93.6f + 170 * std::cos(t), ys[k++], 412.6f + 170 * std::sin(t)}});
            }
            v.back().spotsOnShape.insert(v.back().spotsOnShape.end(), {"weapon 5", "weapon 6"});
            v.back().upAt.push_back({{240, -74.8f, 326.2f}, {0, 1, 0}});
        }
        // Checkpoint 14 is a climbing turn: both legs climb at 45 degrees, so the road turns 61 degrees
        // in a plane tilted 55 degrees, on radius 160 in that plane, 3 under its spot (whose ray along z
        // stays clear of the floor) and 22 from the checkpoint.
        {
            std::vector<ShapePoint>& shape = v.back().shape;
            for (V3 p :
                 {V3{-185.9f, -264.5f, -791.0f}, V3{-208.4f, -232.7f, -813.4f}, V3{-220.3f, -211.8f, -828.2f},
                  V3{-227.6f, -189.4f, -843.9f}, V3{-229.9f, -166.3f, -860.1f}})
                shape.push_back({13, p});
            for (V3 p :
                 {V3{-219.6f, -120.9f, -891.7f}, V3{-207.3f, -99.9f, -906.2f}, V3{-184.3f, -68.1f, -928.1f}})
                shape.push_back({14, p});
            v.back().checkpointShifts.push_back({14, {8.0f, 11.0f, 16.5f}});
            v.back().spotsOnShape.insert(v.back().spotsOnShape.end(), {"weapon 10"});
            v.back().upAt.push_back({{-229.9f, -166.3f, -860.1f}, {-0.01f, 0.572f, 0.82f}});
        }
        return v;
    }();
    return specs;
}

std::vector<Waypoint> RaceWaypoints(const TrackSpec& spec) {
    const auto cps = drovane::TrackCheckpoints(spec.track);
    std::vector<V3> nodes = {{0, 0, kStraightEnd}};
    for (const auto& c : cps)
        nodes.push_back(ToV3(c.at));
    nodes.push_back({0, 0, -kStraightEnd});
    const size_t segments = nodes.size() - 1;

    // Each spot's floor waypoint, on the segment of the checkpoint polyline nearest to it.
    struct Placed {
        size_t segment;
        float t;
        Waypoint w;
    };
    std::vector<Placed> placed;
    const char* kindNames[] = {"weapon", "energy", "utility"};
    int kindIndex = 0;
    for (PickupKind kind : {PickupKind::Weapon, PickupKind::Energy, PickupKind::Utility}) {
        int i = 0;
        for (const auto& spot : drovane::TrackPickupSpots(spec.track, kind)) {
            ++i;
            const V3 at = ToV3(spot.at), ray = ToV3(drovane::SpotRayDirection(spot));
            size_t best = 0;
            float bestDistance = 1e30f, bestT = 0;
            for (size_t k = 0; k < segments; ++k) {
                float d;
                const float t = SegmentParam(nodes[k], nodes[k + 1], at, d);
                if (d < bestDistance) bestDistance = d, best = k, bestT = t;
            }
            const V3 along = Normalized(nodes[best + 1] - nodes[best]);
            Waypoint w;
            w.kind = WaypointKind::Spot;
            char label[32];
            std::snprintf(label, sizeof label, "%s %d", kindNames[kindIndex], i);
            w.label = label;
            if (std::fabs(Dot(ray, along)) < 0.7f) {
                w.at = at + ray * kSpotHeight;
                w.up = -ray;
            } else {
                // A spot whose ray runs along the road stays where it is: the road passes under it,
                // upright; on a course straight in plan, whose loops turn the road over, with the
                // road's own up (the spot fitting puts the floor under it).
                w.at = at - V3{0, kSpotHeight, 0};
                w.up = spec.planar ? V3{} : V3{0, 1, 0};
            }
            w.halfWidth = spec.halfWidth;
            if (spec.planar) {
                w.halfWidth = std::max(w.halfWidth, std::fabs(w.at.x) + 14);
                w.at.x = 0;
            }
            if (OnStraight(w.at)) continue;
            if (std::find(spec.spotsOnShape.begin(), spec.spotsOnShape.end(), w.label) !=
                spec.spotsOnShape.end())
                continue;
            placed.push_back({best, bestT, w});
        }
        ++kindIndex;
    }
    for (const ShapePoint& p : spec.shape) {
        const size_t k = static_cast<size_t>(p.after) + 1;
        float d;
        placed.push_back({k,
                          SegmentParam(nodes[k], nodes[k + 1], p.at, d),
                          {p.at, WaypointKind::Shape, {}, p.halfWidth, "shape"}});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.segment != b.segment ? a.segment < b.segment : a.t < b.t;
    });

    std::vector<Waypoint> out;
    auto straight = [&](float z) {
        Waypoint w;
        w.at = {0, 0, z};
        w.kind = WaypointKind::Straight;
        w.up = {0, 1, 0};
        w.halfWidth = spec.straightHalfWidth;
        w.label = "straight";
        out.push_back(w);
    };
    // Collinear points 20 beyond each end keep the curve exactly straight up to the ends.
    for (float z : {0.0f, 80.0f, 160.0f, kStraightEnd, kStraightEnd + 20})
        straight(z);
    size_t next = 0;
    for (size_t k = 0; k < segments; ++k) {
        // A checkpoint on or just beyond the straight is passed by the straight itself.
        if (k > 0 && !OnStraight(nodes[k])) {
            Waypoint w;
            w.at = nodes[k];
            w.kind = WaypointKind::Checkpoint;
            w.label = "checkpoint " + std::to_string(k - 1);
            w.checkpoint = static_cast<int>(k - 1);
            for (const auto& [index, offset] : spec.checkpointShifts)
                if (index == w.checkpoint) w.at = w.at + offset;
            out.push_back(w);
        }
        for (; next < placed.size() && placed[next].segment == k; ++next) {
            // Spots close together become one waypoint wide enough for both.
            Waypoint w = placed[next].w;
            if (w.kind == WaypointKind::Spot && !out.empty() && out.back().kind == WaypointKind::Spot &&
                Length(out.back().at - w.at) < 60) {
                Waypoint& prev = out.back();
                const float apart = Length(prev.at - w.at);
                prev.at = (prev.at + w.at) * 0.5f;
                prev.up = Normalized(prev.up + w.up);
                prev.halfWidth = std::min(40.0f, std::max(prev.halfWidth, apart * 0.5f + 10));
                prev.label += " + " + w.label;
                continue;
            }
            out.push_back(w);
        }
    }
    for (float z : {-kStraightEnd - 20, -kStraightEnd, -160.0f, -80.0f})
        straight(z);

    // A checkpoint with spot waypoints within 40 takes their position: the spot decides where the
    // floor is, and the checkpoint stays within reach.
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i].kind != WaypointKind::Checkpoint) continue;
        for (size_t j : {i + 1, i - 1}) {
            if (j >= out.size() || out[j].kind != WaypointKind::Spot) continue;
            if (Length(out[j].at - out[i].at) >= 40) continue;
            out[i].at = out[j].at;
            out[i].up = out[j].up;
            out[i].halfWidth = out[j].halfWidth;
            out[i].label += " at " + out[j].label;
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
            if (j < i) --i;
        }
    }
    // Waypoints too close together kink the curve: the later spot or shape point goes.
    for (size_t i = 1; i < out.size();) {
        // (Shape points laid out along one arc by hand stay.)
        const bool arc = out[i].kind == WaypointKind::Shape && out[i - 1].kind == WaypointKind::Shape;
        if (Length(out[i].at - out[i - 1].at) < 25 && !arc &&
            (out[i].kind == WaypointKind::Spot || out[i].kind == WaypointKind::Shape))
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    return out;
}

std::vector<Waypoint> OvalWaypoints() {
    std::vector<Waypoint> out;
    auto add = [&](V3 p, WaypointKind kind) {
        Waypoint w;
        w.at = p;
        w.kind = kind;
        w.up = kind == WaypointKind::Straight ? V3{0, 1, 0} : V3{};
        out.push_back(w);
    };
    // The ends start 20 beyond the straight so the straight stays exactly straight.
    const float end = kStraightEnd + 20;
    for (float z : {0.0f, 80.0f, 160.0f, kStraightEnd, end})
        add({0, 0, z}, WaypointKind::Straight);
    for (int i = 1; i < 18; ++i) {
        const float a = kPi * i / 18;
        add({-300 + 300 * std::cos(a), 0, end + 300 * std::sin(a)}, WaypointKind::Shape);
    }
    for (float z : {end, kStraightEnd, 160.0f, 80.0f, 0.0f, -80.0f, -160.0f, -kStraightEnd, -end})
        add({-600, 0, z}, WaypointKind::Shape);
    for (int i = 1; i < 18; ++i) {
        const float a = kPi + kPi * i / 18;
        add({-300 + 300 * std::cos(a), 0, -end + 300 * std::sin(a)}, WaypointKind::Shape);
    }
    for (float z : {-end, -kStraightEnd, -160.0f, -80.0f})
        add({0, 0, z}, WaypointKind::Straight);
    return out;
}

Course BuildCourse(const TrackSpec& spec, std::vector<Waypoint> waypoints) {
    Course c;
    c.spec = spec;
    c.waypoints = std::move(waypoints);
    const std::vector<Waypoint>& w = c.waypoints;
    const size_t n = w.size();
    auto hw = [&](const Waypoint& p) { return p.halfWidth > 0 ? p.halfWidth : spec.halfWidth; };

    // A dense polyline (about one point a unit) with its arc length; waypoint k sits at wpS[k].
    std::vector<DensePoint> dense;
    std::vector<float> wpS(n);
    float s = 0;
    for (size_t k = 0; k < n; ++k) {
        const V3 p0 = w[(k + n - 1) % n].at, p1 = w[k].at, p2 = w[(k + 1) % n].at, p3 = w[(k + 2) % n].at;
        const int steps = std::max(8, static_cast<int>(std::ceil(Length(p2 - p1))));
        wpS[k] = s;
        for (int i = 0; i < steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            const V3 p = CatmullRom(p0, p1, p2, p3, t);
            if (!dense.empty()) s += Length(p - dense.back().at);
            dense.push_back({p, s, hw(w[k]) + (hw(w[(k + 1) % n]) - hw(w[k])) * SmoothStep(t)});
        }
    }
    c.length = s + Length(dense.front().at - dense.back().at);

    // Rings every spec.step along the arc.
    const int count = std::max(8, static_cast<int>(std::lround(c.length / spec.step)));
    float step = c.length / count;
    c.rings.resize(static_cast<size_t>(count));
    size_t j = 0;
    for (int i = 0; i < count; ++i) {
        const float target = step * i;
        while (j + 1 < dense.size() && dense[j + 1].s < target)
            ++j;
        const DensePoint& a = dense[j];
        const DensePoint& b =
            j + 1 < dense.size() ? dense[j + 1] : DensePoint{dense[0].at, c.length, dense[0].halfWidth};
        const float f = b.s > a.s ? std::clamp((target - a.s) / (b.s - a.s), 0.0f, 1.0f) : 0.0f;
        Ring& r = c.rings[static_cast<size_t>(i)];
        r.at = a.at + (b.at - a.at) * f;
        r.halfWidth = a.halfWidth + (b.halfWidth - a.halfWidth) * f;
        r.s = target;
    }
    if (drovane::CheckpointCount(spec.track) > 0) {
        EaseBends(c);
        step = c.length / count;
        // The waypoints where the eased rings now pass them.
        for (size_t k = 0; k < n; ++k) {
            float best = 1e30f;
            for (const Ring& r : c.rings)
                if (Length(r.at - w[k].at) < best) best = Length(r.at - w[k].at), wpS[k] = r.s;
        }
    }
    for (int i = 0; i < count; ++i) {
        Ring& r = c.rings[static_cast<size_t>(i)];
        r.tangent = Normalized(c.rings[static_cast<size_t>((i + 1) % count)].at -
                               c.rings[static_cast<size_t>((i + count - 1) % count)].at);
    }

    // Rotation-minimising frame by double reflection, starting upright at the line.
    std::vector<V3> up(static_cast<size_t>(count) + 1);
    up[0] = Normalized(V3{0, 1, 0} - c.rings[0].tangent * c.rings[0].tangent.y);
    for (int i = 0; i < count; ++i) {
        const Ring& a = c.rings[static_cast<size_t>(i)];
        const Ring& b = c.rings[static_cast<size_t>((i + 1) % count)];
        const V3 v1 = b.at - a.at;
        const float c1 = Dot(v1, v1);
        V3 rL = up[static_cast<size_t>(i)], tL = a.tangent;
        if (c1 > 1e-9f) {
            rL = rL - v1 * (2 / c1 * Dot(v1, rL));
            tL = tL - v1 * (2 / c1 * Dot(v1, tL));
        }
        const V3 v2 = b.tangent - tL;
        const float c2 = Dot(v2, v2);
        V3 r = c2 > 1e-9f ? rL - v2 * (2 / c2 * Dot(v2, rL)) : rL;
        up[static_cast<size_t>(i) + 1] = Normalized(r - b.tangent * Dot(r, b.tangent));
    }

    // Roll targets: none on the straight, the closing roll at its far end, and each spot that asks
    // for an up across the road.
    struct Target {
        float s, roll;
    };
    std::vector<Target> targets = {{0, 0}, {kStraightEnd, 0}};
    auto ringOf = [&](float at) {
        return std::min(count - 1, static_cast<int>(std::lround(at / step)) % count);
    };
    // The ups asked for along the road: the spot waypoints', and those of the spots the shape points
    // carry the road under (across the road their ray's reverse, along it upright).
    std::vector<std::pair<float, V3>> demands;
    for (size_t k = 0; k < n; ++k)
        if (w[k].kind != WaypointKind::Straight && Length(w[k].up) >= 0.5f)
            demands.push_back({wpS[k], w[k].up});
    const char* kindNames[] = {"weapon", "energy", "utility"};
    int kindIndex = 0;
    for (PickupKind kind : {PickupKind::Weapon, PickupKind::Energy, PickupKind::Utility}) {
        int index = 0;
        for (const auto& spot : drovane::TrackPickupSpots(spec.track, kind)) {
            const std::string label = std::string(kindNames[kindIndex]) + " " + std::to_string(++index);
            if (std::find(spec.spotsOnShape.begin(), spec.spotsOnShape.end(), label) ==
                spec.spotsOnShape.end())
                continue;
            const V3 at = ToV3(spot.at), ray = ToV3(drovane::SpotRayDirection(spot));
            const Ring* nearest = &c.rings[0];
            for (const Ring& r : c.rings)
                if (Length(r.at - at) < Length(nearest->at - at)) nearest = &r;
            // Only where the spot sits low over the floor; higher ones reach a banked floor.
            const float over = Dot(nearest->at - at, ray);
            if (over < 0 || over > kSpotHeight + 2.5f) continue;
            demands.push_back(
                {nearest->s, std::fabs(Dot(ray, nearest->tangent)) < 0.7f ? -ray : V3{0, 1, 0}});
        }
        ++kindIndex;
    }
    for (const auto& [point, ask] : spec.upAt) {
        const Ring* nearest = &c.rings[0];
        for (const Ring& r : c.rings)
            if (Length(r.at - point) < Length(nearest->at - point)) nearest = &r;
        demands.push_back({nearest->s, ask});
    }
    std::stable_sort(demands.begin(), demands.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, ask] : demands) {
        const Ring& r = c.rings[static_cast<size_t>(ringOf(at))];
        if (std::fabs(Dot(ask, r.tangent)) > 0.5f) continue;
        if (at <= kStraightEnd + 20 || at >= c.length - kStraightEnd - 20) continue;
        const V3 demand = Normalized(ask - r.tangent * Dot(ask, r.tangent));
        float roll = SignedAngle(up[static_cast<size_t>(ringOf(at))], demand, r.tangent);
        while (roll - targets.back().roll > kPi)
            roll -= 2 * kPi;
        while (roll - targets.back().roll < -kPi)
            roll += 2 * kPi;
        targets.push_back({at, roll});
    }
    float closing = SignedAngle(up[static_cast<size_t>(count)], up[0], c.rings[0].tangent);
    while (closing - targets.back().roll > kPi)
        closing -= 2 * kPi;
    while (closing - targets.back().roll < -kPi)
        closing += 2 * kPi;
    targets.push_back({c.length - kStraightEnd, closing});
    targets.push_back({c.length, closing});

    size_t t = 0;
    for (int i = 0; i < count; ++i) {
        Ring& r = c.rings[static_cast<size_t>(i)];
        while (t + 2 < targets.size() && targets[t + 1].s <= r.s)
            ++t;
        const Target& a = targets[t];
        const Target& b = targets[t + 1];
        const float roll = a.roll + (b.roll - a.roll) * SmoothStep((r.s - a.s) / std::max(b.s - a.s, 1e-3f));
        r.up = Normalized(RotateAbout(up[static_cast<size_t>(i)], r.tangent, roll));
        r.right = Cross(r.up, r.tangent);
        if (r.s <= kStraightEnd + 1 || r.s >= c.length - kStraightEnd - 1)
            r.halfWidth = spec.straightHalfWidth;
    }
    if (drovane::CheckpointCount(spec.track) > 0) FitSpots(c);
    Bank(c);
    return c;
}

Comfort MeasureComfort(const Course& c) {
    const int n = static_cast<int>(c.rings.size());
    const float step = c.length / static_cast<float>(n);
    Comfort out;
    for (auto* v : {&out.inPlane, &out.concave, &out.convex, &out.twist})
        v->assign(static_cast<size_t>(n), 1e9f);
    std::vector<float> roll(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        const Ring& r = c.rings[k];
        const V3 bend = (c.rings[static_cast<size_t>((i + 2) % n)].tangent -
                         c.rings[static_cast<size_t>((i + n - 2) % n)].tangent) *
                        (1 / (4 * step));
        const float side = std::fabs(Dot(bend, r.right)), pitch = Dot(bend, r.up);
        if (side > 1e-6f) out.inPlane[k] = 1 / side;
        if (pitch > 1e-6f) out.concave[k] = 1 / pitch;
        if (pitch < -1e-6f) out.convex[k] = -1 / pitch;
        roll[k] =
            std::asin(std::clamp(Dot(c.rings[static_cast<size_t>((i + 1) % n)].up, r.right), -1.0f, 1.0f));
    }
    const int window = std::max(1, static_cast<int>(kTwistLength / step));
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += roll[static_cast<size_t>(i)];
        if (i >= window) sum -= roll[static_cast<size_t>(i - window)];
        out.twist[static_cast<size_t>(i)] = std::fabs(sum) * 180 / kPi;
    }
    return out;
}

std::vector<int> ComfortMisses(const Course& c) {
    const Comfort m = MeasureComfort(c);
    std::vector<int> out;
    for (size_t i = 0; i < m.twist.size(); ++i)
        if (m.inPlane[i] < kInPlaneRadius || m.concave[i] < kConcaveRadius || m.convex[i] < kConvexRadius ||
            m.twist[i] > kTwistLimit)
            out.push_back(static_cast<int>(i));
    return out;
}

const Ring& RingAt(const Course& c, float s) {
    const int n = static_cast<int>(c.rings.size());
    const float step = c.length / n;
    int i = static_cast<int>(std::lround(s / step)) % n;
    if (i < 0) i += n;
    return c.rings[static_cast<size_t>(i)];
}

} // namespace tracks
