// The arena's geometry: a rounded-rectangle tube along z closed by flat ends, all faces turned
// inwards, and boxes for the wall actor.
#include "arena.h"

#include "validate.h"

#include <algorithm>
#include <cstdio>

namespace tracks {

namespace {

// The tube's cross-section in (x, y), counter-clockwise seen from +z, starting at the floor's
// centre; each point with its arc length.
struct ProfilePoint {
    float x, y, arc;
    bool floor; // on the floor or its fillets
};

std::vector<ProfilePoint> Profile() {
    std::vector<ProfilePoint> p;
    const float r = kArenaFillet, hx = kArenaHalfX, h = kArenaHeight;
    const int arcSteps = 8;
    auto corner = [&](float cx, float cy, float from, bool floor) {
        for (int i = 0; i <= arcSteps; ++i) {
            const float a = (from + 90.0f * i / arcSteps) * kPi / 180;
            p.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0, floor});
        }
    };
    p.push_back({0, 0, 0, true});
    corner(hx - r, r, -90, true);
    p.push_back({hx, kAlcoveTop, 0, false});
    corner(hx - r, h - r, 0, false);
    corner(-(hx - r), h - r, 90, false);
    p.push_back({-hx, kAlcoveTop, 0, false});
    corner(-(hx - r), r, 180, true);
    p.push_back({0, 0, 0, true});
    for (size_t i = 1; i < p.size(); ++i)
        p[i].arc = p[i - 1].arc + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    return p;
}

// The tube between profile points [from, to] swept along z, facing the tube's axis, without the
// quads that a side alcove opens.
void Tube(Mesh& m, const std::vector<ProfilePoint>& p, size_t from, size_t to) {
    const int steps = 37;
    std::vector<uint32_t> previous;
    for (int k = 0; k <= steps; ++k) {
        const float z = -kArenaHalfZ + 2 * kArenaHalfZ * k / steps;
        std::vector<uint32_t> row;
        for (size_t i = from; i <= to; ++i)
            row.push_back(m.Add({p[i].x, p[i].y, z}, p[i].arc / 64, z / 64));
        if (!previous.empty())
            for (size_t i = 0; i + 1 < row.size(); ++i) {
                const V3 mid = (m.positions[row[i]] + m.positions[row[i + 1]]) * 0.5f;
                const V3 lo = m.positions[previous[i]], hi = m.positions[row[i + 1]];
                if (std::fabs(std::fabs(lo.x) - kArenaHalfX) < 0.01f && std::fabs(lo.x - hi.x) < 0.01f &&
                    std::min(lo.y, hi.y) >= kArenaFillet - 0.01f &&
                    std::max(lo.y, hi.y) <= kAlcoveTop + 0.01f &&
                    std::min(lo.z, hi.z) >= kSideAlcoveZ0 - 0.01f &&
                    std::max(lo.z, hi.z) <= kSideAlcoveZ1 + 0.01f)
                    continue;
                m.Quad(previous[i], previous[i + 1], row[i + 1], row[i],
                       V3{0, kArenaHeight / 2, mid.z} - mid);
            }
        previous = std::move(row);
    }
}

// The two ends: horizontal strips between the profile's heights, facing inwards, with the hole of
// the end pocket.
void Ends(Mesh& m, const std::vector<ProfilePoint>& p) {
    // The right half of the profile gives the width at each height; the left is its mirror.
    std::vector<std::pair<float, float>> levels; // (y, half width)
    for (const ProfilePoint& q : p) {
        if (q.x < 0) continue;
        if (!levels.empty() && q.y <= levels.back().first + 0.01f)
            levels.back().second = std::max(levels.back().second, q.x);
        else
            levels.push_back({q.y, q.x});
    }
    for (float y : {kEndPocketY0, kEndPocketY1})
        for (size_t i = 1; i < levels.size(); ++i)
            if (levels[i - 1].first < y && y < levels[i].first) {
                const float t = (y - levels[i - 1].first) / (levels[i].first - levels[i - 1].first);
                levels.insert(levels.begin() + static_cast<std::ptrdiff_t>(i),
                              {y, levels[i - 1].second + (levels[i].second - levels[i - 1].second) * t});
                break;
            }
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * kArenaHalfZ;
        auto quad = [&](float x0, float x1, float y0, float x2, float x3, float y1) {
            const uint32_t a = m.Add({x0, y0, z}, x0 / 64, y0 / 64), b = m.Add({x1, y0, z}, x1 / 64, y0 / 64),
                           c = m.Add({x3, y1, z}, x3 / 64, y1 / 64), d = m.Add({x2, y1, z}, x2 / 64, y1 / 64);
            m.Quad(a, b, c, d, {0, 0, -side});
        };
        for (size_t i = 0; i + 1 < levels.size(); ++i) {
            const auto [y0, w0] = levels[i];
            const auto [y1, w1] = levels[i + 1];
            if (y0 >= kEndPocketY0 - 0.01f && y1 <= kEndPocketY1 + 0.01f) {
                quad(-w0, -kEndPocketHalfX, y0, -w1, -kEndPocketHalfX, y1);
                quad(kEndPocketHalfX, w0, y0, kEndPocketHalfX, w1, y1);
            } else {
                quad(-w0, w0, y0, -w1, w1, y1);
            }
        }
    }
}

// The five faces of a pocket, facing its inside; the open face is left out.
void PocketFaces(Mesh& m, const Pocket& k) {
    const V3 centre = (k.lo + k.hi) * 0.5f, half = (k.hi - k.lo) * 0.5f;
    const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float h[3] = {half.x, half.y, half.z};
    for (int a = 0; a < 3; ++a)
        for (float sign : {-1.0f, 1.0f}) {
            if (a == k.openAxis && sign == k.openSign) continue;
            const V3 n = axes[a] * sign, u = axes[(a + 1) % 3] * h[(a + 1) % 3],
                     v = axes[(a + 2) % 3] * h[(a + 2) % 3];
            const V3 f = centre + n * h[a];
            const uint32_t k0 = m.Add(f - u - v, 0, 0), k1 = m.Add(f + u - v, 1, 0),
                           k2 = m.Add(f + u + v, 1, 1), k3 = m.Add(f - u + v, 0, 1);
            m.Quad(k0, k1, k2, k3, -n);
        }
}

} // namespace

Arena BuildArena() {
    Arena a;
    a.road.name = "road";
    a.world.name = "world";
    a.trims.name = "trimbump";
    a.trestles.name = "trestles";
    a.glowWalls.name = "bigglowwall";
    const std::vector<ProfilePoint> p = Profile();
    // The floor and its fillets: the first 10 points and the last 10.
    const size_t n = p.size();
    Tube(a.road, p, 0, 9);
    Tube(a.road, p, n - 10, n - 1);
    Tube(a.world, p, 9, n - 10);
    Ends(a.world, p);
    // Alcoves for the spots beyond the box: one in each side above the fillet (its far end takes
    // the spot's ray), one in each end under the roof (its roof and floor take the up and down rays).
    for (float side : {-1.0f, 1.0f}) {
        a.pockets.push_back({{side > 0 ? kArenaHalfX : -kSideAlcoveX, kArenaFillet, kSideAlcoveZ0},
                             {side > 0 ? kSideAlcoveX : -kArenaHalfX, kAlcoveTop, kSideAlcoveZ1},
                             0,
                             -side});
        a.pockets.push_back({{-kEndPocketHalfX, kEndPocketY0, side > 0 ? kArenaHalfZ : -kEndPocketZ},
                             {kEndPocketHalfX, kEndPocketY1, side > 0 ? kEndPocketZ : -kArenaHalfZ},
                             2,
                             -side});
    }
    for (const Pocket& k : a.pockets)
        PocketFaces(a.world, k);
    // Ribs out of the sides near the far end, whose faces take the side spots' rays along -z.
    for (float side : {-1.0f, 1.0f})
        Box(a.world, WorldFrame(), {side * (kArenaHalfX - 17), 345, -409}, {19, 55, 5});
    a.floor = a.road;
    a.floor.Append(a.world);
    a.floor.name = "track_floor";
    // Pillars floor to roof, trims along the sides, glow walls across both halves, all clear of
    // the grid (x +-30, z -230..230) and of the floor spots.
    for (float x : {-240.0f, 240.0f})
        for (float z : {-330.0f, 330.0f})
            Box(a.trestles, WorldFrame(), {x, kArenaHeight / 2 - 1, z}, {12, kArenaHeight / 2 + 1, 12});
    for (float x : {-420.0f, 420.0f})
        Box(a.trims, WorldFrame(), {x, 6, 0}, {2, 7, 440});
    for (float z : {-300.0f, 300.0f})
        Box(a.glowWalls, WorldFrame(), {0, 14, z}, {110, 15, 2});
    // The ends meet the tube square, with no fillet a floor ray could follow: a bike that reached
    // one would fly on through it. A barrier as high as a course's walls runs round each end's
    // rim, in the wall actor, so the bikes' wall rays see the end coming and turn away from it.
    for (float side : {-1.0f, 1.0f})
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            const V3 from{p[i].x, p[i].y, 0}, to{p[i + 1].x, p[i + 1].y, 0};
            const V3 along = to - from;
            const float length = std::sqrt(Dot(along, along));
            if (length < 0.01f) continue;
            Ring r;
            r.right = along * (1.0f / length);
            r.up = {-r.right.y, r.right.x, 0}; // inward: the profile runs counter-clockwise
            r.tangent = {0, 0, 1};
            r.at = (from + to) * 0.5f + V3{0, 0, side * (kArenaHalfZ - kEndBarrierDepth)};
            Box(a.trims, r, {0, kWallHeight / 2, 0}, {length / 2, kWallHeight / 2, kEndBarrierDepth});
        }
    a.walls = a.trestles;
    a.walls.Append(a.trims);
    a.walls.Append(a.glowWalls);
    a.walls.name = "track_wall";
    return a;
}

bool InsideArena(const Arena& a, V3 p) {
    if (std::fabs(p.x) < kArenaHalfX && p.y > 0 && p.y < kArenaHeight && std::fabs(p.z) < kArenaHalfZ)
        return true;
    for (const Pocket& k : a.pockets)
        if (p.x > k.lo.x && p.x < k.hi.x && p.y > k.lo.y && p.y < k.hi.y && p.z > k.lo.z && p.z < k.hi.z)
            return true;
    return false;
}

std::string ArenaReport(const Arena& a, std::vector<std::string>& hard, std::vector<SpotResult>& spots) {
    char line[256];
    std::string out = "Arena - Rez (track 10, track_rez)\n";
    std::snprintf(line, sizeof line, "box %.0f x %.0f x %.0f (fillets %.0f)\n", 2 * kArenaHalfX, kArenaHeight,
                  2 * kArenaHalfZ, kArenaFillet);
    out += line;
    std::snprintf(line, sizeof line, "collision triangles: floor %zu, walls %zu\n", a.floor.triangles.size(),
                  a.walls.triangles.size());
    out += line;
    // The grid, both ways, has floor within 12 below each slot.
    for (bool reverse : {false, true})
        for (int slot = 0; slot < drovane::kGridSlots; ++slot) {
            const drovane::RaceVec s = drovane::StartGridSlot(slot, reverse);
            V3 hit, normal;
            if (!RayFloor(a.floor, {s.x, s.y, s.z}, {0, -1, 0}, 12, hit, normal)) {
                std::snprintf(line, sizeof line, "grid slot %d%s has no floor", slot,
                              reverse ? " reversed" : "");
                hard.push_back(line);
            }
        }
    if (a.floor.triangles.size() > 40000 || a.walls.triangles.size() > 40000)
        hard.push_back("collision over 40000 triangles");
    // Spots: landed where the ray meets the floor actor; reachable when within 6 of its surface.
    const char* kinds[] = {"weapon", "energy", "utility"};
    int kindIndex = 0;
    for (drovane::PickupKind kind :
         {drovane::PickupKind::Weapon, drovane::PickupKind::Energy, drovane::PickupKind::Utility}) {
        int index = 0;
        for (const auto& spot : drovane::TrackPickupSpots(drovane::kTrackRez, kind)) {
            SpotResult s;
            std::snprintf(line, sizeof line, "%s %d", kinds[kindIndex], ++index);
            s.label = line;
            s.table = s.placed = {spot.at.x, spot.at.y, spot.at.z};
            const drovane::RaceVec d = drovane::SpotRayDirection(spot);
            V3 hit, normal;
            if (RayFloor(a.floor, s.table, {d.x, d.y, d.z}, drovane::kPickupRayLength, hit, normal)) {
                s.landed = true;
                s.placed = hit + normal * drovane::kPickupSurfaceOffset;
            }
            // Within 6 of the surface: a short ray towards the nearest face along each axis.
            const V3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            for (const V3& axis : axes)
                if (RayFloor(a.floor, s.placed, axis, 6, hit, normal)) s.reachable = true;
            s.reachable = s.reachable && InsideArena(a, s.placed);
            spots.push_back(s);
        }
        ++kindIndex;
    }
    int landed = 0, reachable = 0;
    for (const SpotResult& s : spots) {
        landed += s.landed;
        reachable += s.reachable;
    }
    std::snprintf(line, sizeof line, "spots: %zu, landed %d, reachable %d\n", spots.size(), landed,
                  reachable);
    out += line;
    for (const SpotResult& s : spots) {
        std::snprintf(line, sizeof line, "  %-10s (%.1f, %.1f, %.1f) %s -> (%.1f, %.1f, %.1f)%s\n",
                      s.label.c_str(), s.table.x, s.table.y, s.table.z, s.landed ? "lands" : "stays",
                      s.placed.x, s.placed.y, s.placed.z, s.reachable ? "" : "  NOT REACHABLE");
        out += line;
    }
    for (const std::string& h : hard)
        out += "HARD: " + h + "\n";
    return out;
}

} // namespace tracks
