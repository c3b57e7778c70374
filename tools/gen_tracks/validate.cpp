// The course checks and the per-track report.
#include "validate.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <tuple>

namespace tracks {

namespace {

using drovane::RaceVec;

constexpr float kMeshAboveFloor = 1.76f; // the bike's mesh origin, where checkpoints measure
constexpr float kBodyAboveFloor = 2.0f;  // its body, where the lap box and pickups measure
// How far the start straight runs on each side of the line: rings with s up to this, and rings
// within this of the course's end, are both held to it.
constexpr float kStraight = 240.0f;

V3 ToV3(RaceVec v) {
    return {v.x, v.y, v.z};
}

// A fixed buffer holds the text, so anything past 255 characters is cut, including a newline at
// the end. The arguments go to snprintf as they are: a std::string has to be passed through
// c_str(), and a size_t needs %zu.
std::string Format(const char* format, auto... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// One lap along a line of the road (lateral offset from the centreline), forward or reversed,
// with the race's reached rule and off-course limit. Appends to hard what fails.
void DriveLap(const Course& c, float lateralFactor, bool reverse, std::vector<std::string>& hard) {
    // The lap is walked ring by ring with the bike 3 inside the road's edge for a factor of -1 or
    // 1, or on the centreline for 0. It stops at the first off-course ring, so one call adds at
    // most one finding.
    const int track = c.spec.track;
    const int count = drovane::CheckpointCount(track);
    if (count == 0) return;
    const int n = static_cast<int>(c.rings.size());
    // Wraps k to a ring in either direction: -1 gives ring n - 1 and n gives ring 0. The second +
    // n is needed because % keeps the sign of a negative k.
    auto at = [&](int k) {
        const Ring& r = c.rings[static_cast<size_t>(((k % n) + n) % n)];
        return r.at + r.right * (lateralFactor * (r.halfWidth - 3)) + r.up * kMeshAboveFloor;
    };
    const V3 first = ToV3(drovane::CheckpointAt(track, reverse, 0).at);
    // The first limit comes from the grid slot nearest the first checkpoint, the strictest of
    // them: with slots 300 and 340 away it is 300 plus the margin.
    float limit = 1e30f;
    for (int slot = 0; slot < drovane::kGridSlots; ++slot)
        limit = std::min(limit, Length(ToV3(drovane::StartGridSlot(slot, reverse)) - first) +
                                    drovane::kGridDistanceMargin);
    int next = 0;
    float previous = Length(at(0) - first);
    const char* way = reverse ? "reversed" : "forward";
    const char* line = lateralFactor < 0 ? "left edge" : lateralFactor > 0 ? "right edge" : "centreline";
    // Step n is ring 0 again in both directions, so the closing piece of the loop is driven too.
    // Reversed, the rings run n - 1 down to 0.
    for (int i = 1; i <= n; ++i) {
        const V3 p = at(reverse ? n - i : i);
        const drovane::Checkpoint target = drovane::CheckpointAt(track, reverse, next);
        // The reached rule looks at the distance from the ring before, not from this one. With a
        // radius of 50 and distances 70, 45, 30, the checkpoint is taken at the third ring, and
        // that ring is then measured to the next checkpoint. One ring takes at most one
        // checkpoint, and next stops at the last one, which is held only to the distance limit.
        if (next < count - 1 && target.radius >= previous) {
            ++next;
            previous = Length(p - ToV3(drovane::CheckpointAt(track, reverse, next).at));
            // The limit is set once, from where the checkpoint before was taken. It doesn't shrink
            // as the bike comes closer, so a road may swing away from its target by up to the
            // margin beyond that starting distance.
            limit = previous + drovane::kOffCourseMargin;
            continue;
        }
        previous = Length(p - ToV3(target.at));
        if (previous > limit) {
            hard.push_back(Format("%s %s: off course %.0f from checkpoint %d (limit %.0f) at s %.0f", way,
                                  line, previous, next, limit,
                                  c.rings[static_cast<size_t>((reverse ? n - i : i) % n)].s));
            return;
        }
    }
    if (next < count - 1) hard.push_back(Format("%s %s: checkpoint %d never reached", way, line, next));
}

} // namespace

namespace {

// Distance along the ray to triangle t of m, or -1 when it misses.
float RayTriangle(const Mesh& m, const std::array<uint32_t, 3>& t, V3 origin, V3 direction) {
    // The Möller-Trumbore test: u and v are the hit's barycentric weights along e1 and e2. Both
    // faces count, since only the size of det is tested. The result is in multiples of direction's
    // length, and a triangle behind the origin gives some negative value other than -1, so callers
    // treat anything below 0 as a miss.
    const V3 a = m.positions[t[0]], b = m.positions[t[1]], c = m.positions[t[2]];
    const V3 e1 = b - a, e2 = c - a, p = Cross(direction, e2);
    const float det = Dot(e1, p);
    // A determinant near zero means the ray runs along the triangle's plane or the triangle has no
    // area; dividing by it would give meaningless weights.
    if (std::fabs(det) < 1e-9f) return -1;
    const V3 o = origin - a;
    const float u = Dot(o, p) / det;
    if (u < 0 || u > 1) return -1;
    const V3 q = Cross(o, e1);
    const float v = Dot(direction, q) / det;
    if (v < 0 || u + v > 1) return -1;
    return Dot(e2, q) / det;
}

// The triangles of a swept mesh by station, from the first vertex of each (rows of `perStation`
// vertices, `stations` rows per sweep).
std::vector<std::vector<size_t>> ByStation(const Mesh& m, size_t perStation, size_t stations, size_t n) {
    // Relies on the order in which Sweep adds vertices, one full row per station, and on every
    // triangle touching the earlier of its two rows. With 8 vertices a row, a triangle between
    // rows 2 and 3 has its lowest index in 16..23, and 16 / 8 gives station 2. The modulo by a
    // whole sweep first brings the second wall's indices back to the same range as the first's.
    std::vector<std::vector<size_t>> out(n);
    for (size_t i = 0; i < m.triangles.size(); ++i) {
        uint32_t low = std::min({m.triangles[i][0], m.triangles[i][1], m.triangles[i][2]});
        out[(low % (perStation * stations)) / perStation % n].push_back(i);
    }
    return out;
}

// Floor rays as the race casts them, 12 down the road's up from 4 above it, halfway between
// rings, on the centre and both edges: each must meet this floor, and no wall before it.
void FloorRays(const Course& c, const Mesh& floor, const Mesh& walls, std::vector<std::string>& hard) {
    // Both meshes must be stride 1 sweeps of this same course: n + 1 rows, the last one repeating
    // ring 0. The row widths are worked out from that count, so extra vertices in either mesh
    // would shift every station.
    const size_t n = c.rings.size();
    // One sweep of the floor, one per wall.
    const auto floorAt = ByStation(floor, floor.positions.size() / (n + 1), n + 1, n),
               wallsAt = ByStation(walls, walls.positions.size() / (2 * (n + 1)), n + 1, n);
    int reported = 0;
    // The cap is tested once per ring, so the ring that reaches it can still add its other rays.
    for (size_t i = 0; i < n && reported < 5; ++i) {
        const Ring& r0 = c.rings[i];
        const Ring& r1 = c.rings[(i + 1) % n];
        const V3 at = (r0.at + r1.at) * 0.5f, up = Normalized(r0.up + r1.up),
                 right = Normalized(r0.right + r1.right);
        // The narrower of the two rings keeps the edge rays 3 inside the road at both of them.
        const float half = std::min(r0.halfWidth, r1.halfWidth);
        for (float across : {0.25f, -(half - 3), half - 3}) {
            const V3 origin = at + right * across + up * 4, down = -up;
            float nearestFloor = 1e30f, nearestWall = 1e30f;
            // Only triangles within 10 stations of the ray are tried. That saves time, and it
            // keeps a road section passing elsewhere from standing in for a hole in this one.
            // Adding n keeps the unsigned index from going below zero near the start; k % n takes
            // it back.
            for (size_t k = i + n - 10; k <= i + n + 10; ++k) {
                for (size_t t : floorAt[k % n]) {
                    const float d = RayTriangle(floor, floor.triangles[t], origin, down);
                    if (d >= 0 && d < nearestFloor) nearestFloor = d;
                }
                for (size_t t : wallsAt[k % n]) {
                    const float d = RayTriangle(walls, walls.triangles[t], origin, down);
                    if (d >= 0 && d < nearestWall) nearestWall = d;
                }
            }
            // The ray starts 4 above the road, so a sound floor is met at about 4. With no hit the
            // distance stays at 1e30, which fails the first test for a floor and passes the second
            // for a wall.
            if (nearestFloor > 12 || nearestWall < nearestFloor) {
                hard.push_back(Format("floor ray at s %.0f, %.0f across: %s", r0.s, across,
                                      nearestFloor > 12 ? "no floor within 12" : "a wall before the floor"));
                ++reported;
            }
        }
    }
}

// Floor triangles face the ring's up, wall triangles face the road, and each wall stands at least
// 30 above the floor along the up. A strip's quad is turned by the frame of its later row.
void Winding(const Course& c, const Mesh& floor, const Mesh& walls, std::vector<std::string>& hard) {
    const size_t n = c.rings.size();
    const size_t floorRow = floor.positions.size() / (n + 1),
                 wallRow = walls.positions.size() / (2 * (n + 1));
    size_t wrong = 0, wrongWalls = 0;
    float firstWrong = 0;
    for (const auto& t : floor.triangles) {
        // The highest index lies in the later row, whose frame Sweep used to choose the winding.
        // Testing against the earlier ring could misjudge a quad where the road twists. The
        // repeated last row wraps to ring 0.
        const Ring& r = c.rings[(std::max({t[0], t[1], t[2]}) / floorRow) % n];
        const V3 a = floor.positions[t[0]];
        if (Dot(Cross(floor.positions[t[1]] - a, floor.positions[t[2]] - a), r.up) <= 0 && wrong++ == 0)
            firstWrong = r.s;
    }
    float lowest = 1e30f;
    for (const auto& t : walls.triangles) {
        const uint32_t high = std::max({t[0], t[1], t[2]});
        const Ring& r = c.rings[(high % (wallRow * (n + 1))) / wallRow % n];
        const V3 a = walls.positions[t[0]];
        const V3 normal = Cross(walls.positions[t[1]] - a, walls.positions[t[2]] - a);
        // A wall faces the road when its normal points from the wall towards the ring's centre
        // point. The count goes up only for triangles that fail, because the increment comes after
        // &&.
        if (Dot(normal, r.at - a) <= 0 && wrongWalls++ == 0) firstWrong = r.s;
    }
    // One step per row of either wall. The last vertex of a row is the top of the profile, so its
    // offset from the ring along the up is the wall's height there.
    for (size_t k = 0; k + wallRow <= walls.positions.size(); k += wallRow) {
        const Ring& r = c.rings[(k % (wallRow * (n + 1))) / wallRow % n];
        lowest = std::min(lowest, Dot(walls.positions[k + wallRow - 1] - r.at, r.up));
    }
    if (wrong || wrongWalls)
        hard.push_back(Format("%zu floor and %zu wall triangles face away from the road, the first at s %.0f",
                              wrong, wrongWalls, firstWrong));
    if (lowest < 30) hard.push_back(Format("a wall only %.0f high", lowest));
}

} // namespace

// Tries every triangle, keeping the nearest hit within reach, which is in multiples of direction's
// length; a hit exactly at reach counts. The normal is turned against the ray whatever the
// winding. When nothing is hit, hit and normal are left as they were.
bool RayFloor(const Mesh& floor, V3 origin, V3 direction, float reach, V3& hit, V3& normal) {
    float best = reach;
    bool found = false;
    for (const auto& t : floor.triangles) {
        const float d = RayTriangle(floor, t, origin, direction);
        if (d < 0 || d > best) continue;
        best = d;
        found = true;
        hit = origin + direction * d;
        const V3 a = floor.positions[t[0]], b = floor.positions[t[1]], c = floor.positions[t[2]];
        normal = Normalized(Cross(b - a, c - a));
        if (Dot(normal, direction) > 0) normal = -normal;
    }
    return found;
}

// Drops each pickup spot of the track onto the floor along its own ray, then judges it in the
// frame of the ring nearest to where it ended up. The course must have at least one ring.
std::vector<SpotResult> PlaceSpots(const Course& c, const Mesh& floor) {
    std::vector<SpotResult> out;
    const float step = c.length / static_cast<float>(c.rings.size());
    const char* kinds[] = {"weapon", "energy", "utility"};
    int kindIndex = 0;
    // The order here must match kinds, which is indexed alongside it; the numbers in the labels
    // start again at 1 for each kind.
    for (drovane::PickupKind kind :
         {drovane::PickupKind::Weapon, drovane::PickupKind::Energy, drovane::PickupKind::Utility}) {
        int index = 0;
        for (const auto& spot : drovane::TrackPickupSpots(c.spec.track, kind)) {
            SpotResult s;
            s.label = Format("%s %d", kinds[kindIndex], ++index);
            // A spot whose ray finds no floor stays at its table position and is judged there.
            s.table = s.placed = ToV3(spot.at);
            V3 hit, normal;
            if (RayFloor(floor, s.table, ToV3(drovane::SpotRayDirection(spot)), drovane::kPickupRayLength,
                         hit, normal)) {
                s.landed = true;
                s.placed = hit + normal * drovane::kPickupSurfaceOffset;
            }
            const Ring* nearest = &c.rings[0];
            float best = 1e30f;
            for (const Ring& r : c.rings) {
                const float d = Length(r.at - s.placed);
                if (d < best) best = d, nearest = &r;
            }
            const V3 d = s.placed - nearest->at;
            const float h = Dot(d, nearest->up), across = std::fabs(Dot(d, nearest->right));
            // A landed spot lies 0.1 off the floor's face itself; the nearest ring's up only
            // approximates that face where the road twists.
            const float low = s.landed ? -1.0f : 0.05f;
            // Reachable means at most 6 above the road, at least 8 inside its edge and within one
            // ring spacing along it: on a road 60 wide, up to 22 from the centreline. The last
            // test turns down a spot whose nearest ring is still well ahead of or behind it.
            s.reachable = h >= low && h <= 6 && across <= nearest->halfWidth - 8 &&
                          std::fabs(Dot(d, nearest->tangent)) < step;
            out.push_back(s);
        }
        ++kindIndex;
    }
    return out;
}

float FloorFoldMax(const Mesh& floor) {
    // A quad is written as two triangles in turn sharing its diagonal: the fold across that diagonal
    // is how far the quad is from flat.
    auto normal = [&](const std::array<uint32_t, 3>& t) {
        const V3 n = Cross(floor.positions[t[1]] - floor.positions[t[0]], floor.positions[t[2]] - floor.positions[t[0]]);
        const float length = std::sqrt(Dot(n, n));
        return length > 0 ? n * (1.0f / length) : n;
    };
    float worst = 0;
    // Mesh::Triangle leaves out degenerate triangles, so two neighbours in the list need not be
    // halves of one quad. Only a pair sharing exactly two vertices is measured.
    for (size_t i = 0; i + 1 < floor.triangles.size(); i += 2) {
        const auto &t = floor.triangles[i], &u = floor.triangles[i + 1];
        int shared = 0;
        for (uint32_t p : t)
            shared += p == u[0] || p == u[1] || p == u[2];
        if (shared != 2) continue;
        // Rounding can take the dot of two unit normals just past 1, where acos gives NaN; the
        // clamp prevents that. Both halves are wound the same way, so a flat quad gives 0 degrees
        // and a dot of 0.9986 about 3.
        const float d = std::clamp(Dot(normal(t), normal(u)), -1.0f, 1.0f);
        worst = std::max(worst, std::acos(d) * 180.0f / kPi);
    }
    return worst;
}

// Runs every check without stopping at the first failure and gathers the figures and findings
// together. Failures go to hard and remarks to soft, which ReportText prints as HARD and note.
// floor and walls must be the unaltered collision sweeps of c, since FloorRays and Winding find
// their rings from vertex indices.
Findings Validate(const Course& c, const Mesh& floor, const Mesh& walls, size_t visualVertices) {
    Findings f;
    const int n = static_cast<int>(c.rings.size());
    const float step = c.length / n;
    const int track = c.spec.track;
    f.length = c.length;
    f.floorTriangles = floor.triangles.size();
    f.wallTriangles = walls.triangles.size();
    f.visualVertices = visualVertices;

    // The start straight: flat along z at x = 0, at least 60 wide, both halves.
    f.minWidth = 1e9f;
    for (const Ring& r : c.rings) {
        f.minWidth = std::min(f.minWidth, 2 * r.halfWidth);
        f.maxWidth = std::max(f.maxWidth, 2 * r.halfWidth);
        // s starts at the line, so the straight is the first and the last stretch of the loop.
        const bool straight = r.s <= kStraight || r.s >= c.length - kStraight;
        if (!straight) continue;
        // 0.999 allows a tilt of about 2.6 degrees. The tangent's z is compared with its sign, so
        // the course has to leave the line towards +z.
        if (std::fabs(r.at.x) > 0.5f || std::fabs(r.at.y) > 0.5f || r.up.y < 0.999f || r.tangent.z < 0.999f)
            f.hard.push_back(Format("start straight not flat along z at s %.0f (%.1f, %.1f, %.1f)", r.s,
                                    r.at.x, r.at.y, r.at.z));
        if (2 * r.halfWidth < 60 || 2 * r.halfWidth > 80)
            f.hard.push_back(Format("start straight %.0f wide at s %.0f", 2 * r.halfWidth, r.s));
    }
    // Width over the whole course is only a remark; on the start straight the same upper bound is
    // a hard failure.
    if (f.minWidth < 50 || f.maxWidth > 80)
        f.soft.push_back(Format("road width %.0f..%.0f outside 50..80", f.minWidth, f.maxWidth));

    // Every checkpoint within 40 of the centreline.
    for (const auto& cp : drovane::TrackCheckpoints(track)) {
        float nearest = 1e30f;
        for (const Ring& r : c.rings)
            nearest = std::min(nearest, Length(r.at - ToV3(cp.at)));
        f.maxCheckpointOffset = std::max(f.maxCheckpointOffset, nearest);
        if (nearest > 40)
            f.hard.push_back(Format("checkpoint (%.1f, %.1f, %.1f) %.0f from the centreline", cp.at.x,
                                    cp.at.y, cp.at.z, nearest));
    }

    // The distance rule and the reached rule along three lines, both directions.
    for (bool reverse : {false, true})
        for (float lateral : {-1.0f, 0.0f, 1.0f})
            DriveLap(c, lateral, reverse, f.hard);

    // The lap box is met only at the line.
    for (const Ring& r : c.rings) {
        // The box belongs around the line, so the 20 on either side of it are left out.
        if (r.s < 20 || r.s > c.length - 20) continue;
        bool inside = false;
        // Nine points from edge to edge at each of four heights; the first ring point inside the
        // box ends the search across.
        for (float across = -1; across <= 1.01f && !inside; across += 0.25f)
            for (float h : {0.5f, 2.0f, 4.0f, 8.0f}) {
                const V3 p = r.at + r.right * (across * r.halfWidth) + r.up * h;
                if (drovane::InStartBox({p.x, p.y, p.z})) inside = true;
            }
        if (inside) f.hard.push_back(Format("the course passes through the lap box at s %.0f", r.s));
    }

    // Curvature and twist, ring by ring; each stretch past a limit is named with its worst figure.
    const Comfort comfortAt = MeasureComfort(c);
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        const float s = c.rings[k].s;
        // The strict comparison keeps the first ring that has the worst value, so the position
        // reported is the earliest one.
        if (comfortAt.inPlane[k] < f.minInPlaneRadius)
            f.minInPlaneRadius = comfortAt.inPlane[k], f.minInPlaneAt = s;
        if (comfortAt.concave[k] < f.minConcaveRadius)
            f.minConcaveRadius = comfortAt.concave[k], f.minConcaveAt = s;
        if (comfortAt.convex[k] < f.minConvexRadius)
            f.minConvexRadius = comfortAt.convex[k], f.minConvexAt = s;
        f.maxTwistPer150 = std::max(f.maxTwistPer150, comfortAt.twist[k]);
    }
    // Where the course's fixed points leave tighter bends the limits are reported, elsewhere held.
    auto stretches = [&](const std::vector<float>& value, bool above, float limit, const char* what,
                         unsigned bit) {
        // Each limit has its own bit in the course's comfortReported; a set bit turns that limit's
        // findings into remarks.
        std::vector<std::string>& comfort = (c.spec.comfortReported & bit) ? f.soft : f.hard;
        for (int i = 0; i < n;) {
            auto past = [&](int k) {
                const float v = value[static_cast<size_t>(k)];
                return above ? v > limit : v < limit;
            };
            if (!past(i)) {
                ++i;
                continue;
            }
            // Consecutive rings past the limit become one finding. With a limit of 100 and radii
            // 120, 90, 70, 95, 130 it reports 70, from the second ring to the fourth, placed at
            // the second. Runs don't wrap, so one that crosses the line appears as two.
            int last = i;
            float worst = value[static_cast<size_t>(i)];
            while (last + 1 < n && past(last + 1)) {
                ++last;
                const float v = value[static_cast<size_t>(last)];
                worst = above ? std::max(worst, v) : std::min(worst, v);
            }
            const Ring& r = c.rings[static_cast<size_t>(i)];
            comfort.push_back(Format("%s %.0f (limit %.0f) from s %.0f to %.0f, at (%.0f, %.0f, %.0f)", what,
                                     worst, limit, r.s, c.rings[static_cast<size_t>(last)].s, r.at.x, r.at.y,
                                     r.at.z));
            i = last + 1;
        }
    };
    stretches(comfortAt.inPlane, false, kInPlaneRadius, "in-plane radius", kInPlaneLimit);
    stretches(comfortAt.concave, false, kConcaveRadius, "concave radius", kConcaveLimit);
    stretches(comfortAt.convex, false, kConvexRadius, "convex radius", kConvexLimit);
    // For twist the larger value is the worse one, unlike the radii, hence above is true.
    stretches(comfortAt.twist, true, kTwistLimit, "twist in 150, degrees,", kTwistLimitBit);

    // Clearance: nothing of another road section in a ring's column from 30 below to 60 above.
    const float cell = 100;
    // Sorts sample points of the road into cubes of 100, so each ring is compared with its
    // neighbourhood and not with the whole course. At a road width of 80 the checked column
    // reaches 45 across and 60 up, 75 in all, which the 27 cubes around a ring cover.
    std::map<std::tuple<int, int, int>, std::vector<std::pair<int, V3>>> grid;
    auto key = [&](V3 p) {
        // floor rather than a plain cast: truncation would put -50 and 50 in the same cell, making
        // the one around zero twice as wide.
        return std::make_tuple(static_cast<int>(std::floor(p.x / cell)),
                               static_cast<int>(std::floor(p.y / cell)),
                               static_cast<int>(std::floor(p.z / cell)));
    };
    for (int j = 0; j < n; ++j) {
        const Ring& r = c.rings[static_cast<size_t>(j)];
        for (float side : {-1.0f, 0.0f, 1.0f})
            for (float h : {0.0f, kWallHeight}) {
                // The walls stand at the edges, so the centre is sampled only at floor height.
                if (side == 0 && h > 0) continue;
                const V3 p = r.at + r.right * (side * r.halfWidth) + r.up * h;
                grid[key(p)].push_back({j, p});
            }
    }
    int reported = 0;
    for (int i = 0; i < n; ++i) {
        const Ring& r = c.rings[static_cast<size_t>(i)];
        const auto [cx, cy, cz] = key(r.at);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto it = grid.find({cx + dx, cy + dy, cz + dz});
                    if (it == grid.end()) continue;
                    for (const auto& [j, p] : it->second) {
                        const int apart = std::abs(i - j);
                        // Distance along the loop, the shorter way round: rings 2 and n - 3 are 5
                        // apart. Anything under 200 is the same stretch of road and would
                        // otherwise report itself.
                        if (std::min(apart, n - apart) * step < 200) continue;
                        const V3 d = p - r.at;
                        // Each ring answers for 0.6 of a step on either side, so neighbouring
                        // columns overlap a little and no sample slips between them.
                        if (std::fabs(Dot(d, r.tangent)) > step * 0.6f) continue;
                        if (std::fabs(Dot(d, r.right)) > r.halfWidth + kFloorOverhang) continue;
                        const float h = Dot(d, r.up);
                        // Taken before the range test and the cap, so the figure covers all
                        // samples in the column. It sees only points in the neighbouring cubes,
                        // and stays at its starting value when there are none.
                        f.minClearance = std::min(f.minClearance, std::fabs(h));
                        // The wall tops of the other section count too. A level road 50 below has
                        // its floor outside the range but its wall tops at -15, so it is reported;
                        // two level roads one above the other need 65 between their floors.
                        if (h > -30 && h < 60 && reported < 5) {
                            ++reported;
                            f.hard.push_back(
                                Format("road at s %.0f %.0f from the road at s %.0f along its up",
                                       c.rings[static_cast<size_t>(j)].s, h, r.s));
                        }
                    }
                }
    }

    FloorRays(c, floor, walls, f.hard);
    Winding(c, floor, walls, f.hard);
    // A bike's floor ray follows the face it meets: a floor quad folded across its diagonal makes the
    // ray meet two slopes in turn and the bike's alignment flip between them every frame.
    f.maxFloorFold = FloorFoldMax(floor);
    if (f.maxFloorFold > kFloorFoldLimit)
        f.hard.push_back(Format("a floor quad folded %.1f degrees, over %.0f", f.maxFloorFold, kFloorFoldLimit));

    // Spots out of reach are remarks and don't fail the course.
    f.spots = PlaceSpots(c, floor);
    for (const SpotResult& s : f.spots)
        if (!s.reachable) f.soft.push_back("spot " + s.label + " cannot be reached");

    // Budgets.
    if (f.floorTriangles > 40000 || f.wallTriangles > 40000)
        f.hard.push_back(
            Format("collision %zu / %zu triangles, over 40000", f.floorTriangles, f.wallTriangles));
    if (f.visualVertices > 60000)
        f.hard.push_back(Format("visuals %zu vertices, over 60000", f.visualVertices));
    (void)kBodyAboveFloor;
    return f;
}

std::string ReportText(const Course& c, const Findings& f) {
    std::string out = Format("%s (track %d, %s)\n", c.spec.name.c_str(), c.spec.track, c.spec.folder.c_str());
    out += Format("length %.0f, rings %zu, width %.0f..%.0f\n", f.length, c.rings.size(), f.minWidth,
                  f.maxWidth);
    // Figures that never met anything read "none".
    auto figure = [](float v) { return v >= 1e8f ? std::string("none") : Format("%.0f", v); };
    // The figures come straight from Validate, so this takes the Findings made for the same
    // course.
    out += "nearest other road section along a ring's up: " + figure(f.minClearance) + "\n";
    out += "smallest radii: in-plane " + figure(f.minInPlaneRadius) + Format(" at s %.0f", f.minInPlaneAt) +
           ", concave " + figure(f.minConcaveRadius) + Format(" at s %.0f", f.minConcaveAt) + ", convex " +
           figure(f.minConvexRadius) + Format(" at s %.0f\n", f.minConvexAt);
    out += Format("largest twist: %.0f degrees in 150\n", f.maxTwistPer150);
    out += Format("farthest checkpoint from the centreline: %.1f\n", f.maxCheckpointOffset);
    out += Format("collision triangles: floor %zu, walls %zu; visual vertices %zu\n", f.floorTriangles,
                  f.wallTriangles, f.visualVertices);
    out += Format("largest fold across a floor quad: %.1f degrees\n", f.maxFloorFold);
    int landed = 0, reachable = 0;
    for (const SpotResult& s : f.spots) {
        landed += s.landed;
        reachable += s.reachable;
    }
    // Spots are counted separately as landed and as reachable, since one that stays at its table
    // position can still be within reach.
    out += Format("spots: %zu, landed %d, reachable %d\n", f.spots.size(), landed, reachable);
    // For a spot that stays, both positions are the same.
    for (const SpotResult& s : f.spots)
        out += Format("  %-10s (%.1f, %.1f, %.1f) %s -> (%.1f, %.1f, %.1f)%s\n", s.label.c_str(), s.table.x,
                      s.table.y, s.table.z, s.landed ? "lands" : "stays", s.placed.x, s.placed.y, s.placed.z,
                      s.reachable ? "" : "  NOT REACHABLE");
    out += "waypoints:\n";
    for (const Waypoint& w : c.waypoints)
        out += Format("  (%.1f, %.1f, %.1f) %s\n", w.at.x, w.at.y, w.at.z, w.label.c_str());
    // Findings are joined on directly rather than through Format, so they aren't cut a second
    // time.
    for (const std::string& h : f.hard)
        out += "HARD: " + h + "\n";
    for (const std::string& s : f.soft)
        out += "note: " + s + "\n";
    return out;
}

} // namespace tracks
