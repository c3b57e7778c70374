// Track visuals: swept road and wall strips, edge strips, markers, arches, tunnels, terrain,
// water and buildings, with UVs for the tiling the materials apply.
#include "scenery.h"

#include <algorithm>
#include <cstdint>

namespace tracks {

namespace {

constexpr int kStride = 2; // visual rings: every second collision ring

// A fixed-seed generator (PCG32), so the scenery is the same on every run.
struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    uint32_t Next() {
        const uint64_t old = state;
        state = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
};

Mesh Named(const char* name) {
    Mesh m;
    m.name = name;
    return m;
}

Mesh Road(const Course& c) {
    Mesh m = Named("road");
    Sweep(m, c, kStride, {{-1, 0, 0, 0}, {0, 0, 0, 0.5f}, {1, 0, 0, 1}}, {1, 0}, 64);
    return m;
}

Mesh InnerWalls(const Course& c, const char* name) {
    Mesh m = Named(name);
    for (float side : {-1.0f, 1.0f})
        Sweep(m, c, kStride, {{side, 0, 0, 1}, {side, 0, kWallHeight, 0}}, {0, -side}, kWallHeight);
    return m;
}

// The walls' outer faces and tops, and the road's underside.
Mesh OuterWalls(const Course& c, const char* name) {
    Mesh m = Named(name);
    for (float side : {-1.0f, 1.0f}) {
        Sweep(m, c, kStride, {{side, side * 3, -4, 1}, {side, side * 3, kWallHeight, 0}}, {0, side},
              kWallHeight);
        Sweep(m, c, kStride, {{side, 0, kWallHeight, 0}, {side, side * 3, kWallHeight, 1}}, {1, 0},
              kWallHeight);
    }
    Sweep(m, c, kStride, {{-1, -3, -4, 0}, {1, 3, -4, 1}}, {-1, 0}, 64);
    return m;
}

// Thin strips on the walls' inner faces just below their tops.
Mesh EdgeStrips(const Course& c, const char* name, float low, float high) {
    Mesh m = Named(name);
    for (float side : {-1.0f, 1.0f})
        Sweep(m, c, kStride, {{side, -side * 0.3f, low, 0}, {side, -side * 0.3f, high, 1}}, {0, -side}, 16);
    return m;
}

// Dashes on the road surface a little above it, where the lanes run.
Mesh LaneMarkers(const Course& c, const char* name) {
    Mesh m = Named(name);
    const int every = std::max(1, static_cast<int>(40 / (c.length / c.rings.size())));
    for (size_t i = 0; i < c.rings.size(); i += static_cast<size_t>(every)) {
        const Ring& r = c.rings[i];
        for (float side : {-0.5f, 0.5f}) {
            const V3 o = r.at + r.right * (side * r.halfWidth) + r.up * 0.2f;
            const V3 a = r.right * 1.0f, b = r.tangent * 6.0f;
            const uint32_t k0 = m.Add(o - a - b, 0, 0), k1 = m.Add(o + a - b, 1, 0),
                           k2 = m.Add(o + a + b, 1, 1), k3 = m.Add(o - a + b, 0, 1);
            m.Quad(k0, k1, k2, k3, r.up);
        }
    }
    return m;
}

// Arches over the road: pylons outside the walls and a beam 56 above the floor.
Mesh Arches(const Course& c, const char* name, float every) {
    Mesh m = Named(name);
    const int step = std::max(1, static_cast<int>(every / (c.length / c.rings.size())));
    for (size_t i = static_cast<size_t>(step / 2); i < c.rings.size(); i += static_cast<size_t>(step)) {
        const Ring& r = c.rings[i];
        if (r.up.y < 0.7f) continue; // upright stretches only
        for (float side : {-1.0f, 1.0f})
            Box(m, r, {side * (r.halfWidth + 6), 26, 0}, {2, 32, 2});
        Box(m, r, {0, 57, 0}, {r.halfWidth + 8, 1.5f, 2});
    }
    return m;
}

// Pillars from under an upright stretch of road down to `base`, two a station every `every`
// units, each with a footing. A pillar is left out when its column comes within reach of another
// stretch of the course (in plan within that stretch's half-width and 20, in height within 60), so
// no pillar stands in or next to the drivable space.
Mesh Supports(const Course& c, const char* name, float every, float base) {
    Mesh m = Named(name);
    const size_t n = c.rings.size();
    const float step = c.length / static_cast<float>(n);
    const size_t stride = std::max<size_t>(1, static_cast<size_t>(every / step));
    const size_t own = static_cast<size_t>(60 / step) + 1;
    for (size_t i = stride / 2; i < n; i += stride) {
        const Ring& r = c.rings[i];
        if (r.up.y < 0.85f) continue;
        for (float side : {-0.6f, 0.6f}) {
            const V3 foot = r.at + r.right * (side * r.halfWidth);
            const float top = foot.y - 6;
            if (top - base < 20) continue;
            bool clear = true;
            for (size_t j = 0; j < n && clear; ++j) {
                const size_t apart = std::min((i + n - j) % n, (j + n - i) % n);
                if (apart <= own) continue;
                const Ring& q = c.rings[j];
                const float dx = q.at.x - foot.x, dz = q.at.z - foot.z, reach = q.halfWidth + 20;
                if (dx * dx + dz * dz > reach * reach) continue;
                clear = q.at.y + 60 < base || q.at.y - 60 > top;
            }
            if (!clear) continue;
            const float mid = (top + base) * 0.5f, half = (top - base) * 0.5f;
            Box(m, WorldFrame(), {foot.x, mid, foot.z}, {2.5f, half, 2.5f});
            Box(m, WorldFrame(), {foot.x, base + 2, foot.z}, {7, 2, 7});
        }
    }
    return m;
}

// A tunnel shell over rings [from, to): sides outside the walls and a roof 62 above the floor,
// seen from inside.
Mesh Tunnel(const Course& c, const char* name, float from, float to) {
    Course part = c;
    part.rings.clear();
    for (const Ring& r : c.rings)
        if (r.s >= from && r.s < to) part.rings.push_back(r);
    // An open strip: no closing station back to the first ring.
    Mesh open = Named(name);
    const size_t n = part.rings.size();
    std::vector<std::array<uint32_t, 5>> rows;
    for (size_t k = 0; k < n; k += kStride) {
        const Ring& r = part.rings[k];
        const float w = r.halfWidth + 6;
        const V3 p[5] = {r.at - r.right * w - r.up * 5, r.at - r.right * w + r.up * 62, r.at + r.up * 66,
                         r.at + r.right * w + r.up * 62, r.at + r.right * w - r.up * 5};
        std::array<uint32_t, 5> row{};
        for (int i = 0; i < 5; ++i)
            row[static_cast<size_t>(i)] = open.Add(p[i], i / 4.0f, r.s / 64);
        if (!rows.empty()) {
            const auto& prev = rows.back();
            for (size_t i = 0; i + 1 < 5; ++i) {
                const V3 mid = (open.positions[row[i]] + open.positions[row[i + 1]]) * 0.5f;
                open.Quad(prev[i], prev[i + 1], row[i + 1], row[i], (r.at + r.up * 30) - mid);
            }
        }
        rows.push_back(row);
    }
    return open;
}

// Bounds of the course's rings.
void Bounds(const Course& c, V3& lo, V3& hi) {
    lo = {1e9f, 1e9f, 1e9f};
    hi = {-1e9f, -1e9f, -1e9f};
    for (const Ring& r : c.rings) {
        lo = {std::min(lo.x, r.at.x), std::min(lo.y, r.at.y), std::min(lo.z, r.at.z)};
        hi = {std::max(hi.x, r.at.x), std::max(hi.y, r.at.y), std::max(hi.z, r.at.z)};
    }
}

// Distance in plan (x, z) from p to the nearest ring.
float PlanDistance(const Course& c, float x, float z) {
    float best = 1e30f;
    for (size_t i = 0; i < c.rings.size(); i += 2) {
        const float dx = c.rings[i].at.x - x, dz = c.rings[i].at.z - z;
        best = std::min(best, dx * dx + dz * dz);
    }
    return std::sqrt(best);
}

// A heightfield grid over the course's plan plus margin: low under the course, rising into peaks
// with plan distance (flat at base within `clear` of the road). UV = plan position / uvSize.
Mesh Terrain(const Course& c, const char* name, float margin, float clear, float peak, uint64_t seed,
             int cells) {
    Mesh m = Named(name);
    V3 lo, hi;
    Bounds(c, lo, hi);
    const float base = lo.y - 90;
    Random random(seed);
    // A few random bumps give the peaks.
    struct Bump {
        float x, z, r, h;
    };
    std::vector<Bump> bumps;
    for (int i = 0; i < 40; ++i)
        bumps.push_back({random.Range(lo.x - margin, hi.x + margin),
                         random.Range(lo.z - margin, hi.z + margin), random.Range(150, 450),
                         random.Range(0.3f, 1.0f) * peak});
    const float x0 = lo.x - margin, z0 = lo.z - margin, dx = (hi.x - lo.x + 2 * margin) / cells,
                dz = (hi.z - lo.z + 2 * margin) / cells;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float x = x0 + dx * i, z = z0 + dz * j;
            float h = 0;
            for (const Bump& b : bumps) {
                const float d2 = ((x - b.x) * (x - b.x) + (z - b.z) * (z - b.z)) / (b.r * b.r);
                h = std::max(h, b.h * std::exp(-d2));
            }
            const float fade = std::clamp((PlanDistance(c, x, z) - clear) / 250.0f, 0.0f, 1.0f);
            m.Add({x, base + h * fade * fade, z}, static_cast<float>(i) / cells,
                  static_cast<float>(j) / cells);
        }
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i)
            m.Quad(j * row + i, j * row + i + 1, (j + 1) * row + i + 1, (j + 1) * row + i, {0, 1, 0});
    return m;
}

// A flat square facing up at height y around the course, UV = plan position / its size.
Mesh Plane(const Course& c, const char* name, float y, float margin) {
    Mesh m = Named(name);
    V3 lo, hi;
    Bounds(c, lo, hi);
    const float x0 = lo.x - margin, x1 = hi.x + margin, z0 = lo.z - margin, z1 = hi.z + margin;
    const uint32_t a = m.Add({x0, y, z0}, 0, 1), b = m.Add({x1, y, z0}, 1, 1), d = m.Add({x1, y, z1}, 1, 0),
                   e = m.Add({x0, y, z1}, 0, 0);
    m.Quad(a, b, d, e, {0, 1, 0});
    return m;
}

// Towers standing on the terrain base, away from the course in plan.
Mesh Buildings(const Course& c, const char* name, uint64_t seed, int count) {
    Mesh m = Named(name);
    V3 lo, hi;
    Bounds(c, lo, hi);
    Random random(seed);
    Ring frame = WorldFrame();
    for (int placed = 0, tries = 0; placed < count && tries < 40 * count; ++tries) {
        const float x = random.Range(lo.x - 900, hi.x + 900), z = random.Range(lo.z - 900, hi.z + 900);
        const float w = random.Range(30, 80), h = random.Range(150, 700);
        if (PlanDistance(c, x, z) < 250) continue;
        frame.at = {x, lo.y - 90 + h * 0.5f, z};
        Box(m, frame, {0, 0, 0}, {w, h * 0.5f, w});
        ++placed;
    }
    return m;
}

// A 16:9 screen facing the start straight from beside it, UV 0..1 upright.
Mesh Screen(const char* name) {
    Mesh m = Named(name);
    const float x = 70, y0 = 20, w = 96, h = 54, z = 60;
    const uint32_t a = m.Add({x, y0 + h, z - w * 0.5f}, 0, 0), b = m.Add({x, y0 + h, z + w * 0.5f}, 1, 0),
                   d = m.Add({x, y0, z + w * 0.5f}, 1, 1), e = m.Add({x, y0, z - w * 0.5f}, 0, 1);
    m.Quad(a, b, d, e, {-1, 0, 0});
    return m;
}

// Chevrons painted on the road, every 80 units.
Mesh Chevrons(const Course& c, const char* name) {
    Mesh m = Named(name);
    const int every = std::max(1, static_cast<int>(80 / (c.length / c.rings.size())));
    for (size_t i = 0; i < c.rings.size(); i += static_cast<size_t>(every)) {
        const Ring& r = c.rings[i];
        const V3 o = r.at + r.up * 0.15f, a = r.right * 8.0f, b = r.tangent * 4.0f;
        const uint32_t k0 = m.Add(o - a - b, 0, 1), k1 = m.Add(o + a - b, 1, 1), k2 = m.Add(o + a + b, 1, 0),
                       k3 = m.Add(o - a + b, 0, 0);
        m.Quad(k0, k1, k2, k3, r.up);
    }
    return m;
}

size_t Vertices(const std::vector<const Mesh*>& blocks) {
    size_t n = 0;
    for (const Mesh* m : blocks)
        n += m->positions.size();
    return n;
}

} // namespace

size_t WriteVisuals(const Course& c, const std::filesystem::path& md5meshRoot, bool& ok) {
    const std::filesystem::path folder = md5meshRoot / "tracks" / c.spec.folder;
    const uint64_t seed = 0x7261636b00ULL + static_cast<uint64_t>(c.spec.track);
    V3 lo, hi;
    Bounds(c, lo, hi);
    size_t total = 0;
    auto file = [&](const char* name, std::vector<const Mesh*> blocks) {
        ok = WriteMd5Mesh(folder / name, blocks) && ok;
        total += Vertices(blocks);
    };
    switch (c.spec.track) {
    case drovane::kTrackMenu: {
        const Mesh road = Road(c), walls = InnerWalls(c, "wall_silver"),
                   glow = EdgeStrips(c, "pipeglow", 30, 33), screen = Screen("video"),
                   chevrons = Chevrons(c, "chevrons"), rocks = Terrain(c, "rock", 700, 200, 300, seed, 40),
                   metal = OuterWalls(c, "metal"), pipes = EdgeStrips(c, "pipe", 8, 12),
                   grid = Plane(c, "grid", -40, 1500);
        file("track_menu.md5mesh", {&road, &walls, &glow, &screen, &chevrons, &rocks, &metal, &pipes, &grid});
        break;
    }
    case drovane::kTrackZezev: {
        const Mesh road = Road(c), in = InnerWalls(c, "inwall"), out = OuterWalls(c, "outwall"),
                   terrain = Terrain(c, "terrain", 900, 160, 900, seed, 64),
                   electric = EdgeStrips(c, "electric", 29, 33), glow = LaneMarkers(c, "glow_test"),
                   arches = Arches(c, "metal_test", 400), pylons = Supports(c, "metal_test", 300, lo.y - 120);
        Mesh metal = arches;
        metal.Append(pylons);
        file("road.md5mesh", {&road});
        file("inwall.md5mesh", {&in});
        file("outwall.md5mesh", {&out});
        file("terrain.md5mesh", {&terrain});
        file("electric.md5mesh", {&electric});
        file("glow_test.md5mesh", {&glow});
        file("metal_test.md5mesh", {&metal});
        break;
    }
    case drovane::kTrackSilence: {
        const Mesh tunnel = Tunnel(c, "world_tunnel", 300, 700),
                   water = Plane(c, "world_water", lo.y - 120, 2000), road = Road(c),
                   buildings = Buildings(c, "world_building", seed, 40),
                   mountains = Terrain(c, "world_mountain", 1500, 600, 1200, seed + 1, 48),
                   roadside = EdgeStrips(c, "world_roadside", 14, 16), wall = OuterWalls(c, "world_wall"),
                   in = InnerWalls(c, "world_wall");
        Mesh walls = wall;
        walls.Append(in);
        file("world_tunnel.md5mesh", {&tunnel});
        file("world_water.md5mesh", {&water});
        file("road.md5mesh", {&road});
        file("world_building.md5mesh", {&buildings});
        file("world_mountain.md5mesh", {&mountains});
        file("world_roadside.md5mesh", {&roadside});
        file("world_wall.md5mesh", {&walls});
        break;
    }
    case drovane::kTrackPhantom: {
        const Mesh road = Road(c), out = OuterWalls(c, "world"), in = InnerWalls(c, "world"),
                   supports = Supports(c, "world", 150, lo.y - 100);
        Mesh world = out;
        world.Append(in);
        world.Append(supports);
        file("road.md5mesh", {&road});
        file("world.md5mesh", {&world});
        break;
    }
    default:
        break;
    }
    return total;
}

} // namespace tracks
