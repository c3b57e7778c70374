// The generated models read by the engine's md5mesh parser: the bikes' blocks, size and budget, the
// closed, outward-facing hulls the particles use, the collision triangle file within its limit.
#include "mesh/md5mesh.h"
#include "support/test_support.h"
#include "tools/game_asset_paths.h"
#include "vec.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

using assetkit::Vec3;

const std::string kModels = "drovane_res/md5mesh/";

// path from the run tree.
Md5MeshFile Load(const std::string& path) {
    Md5MeshFile file;
    EXPECT_TRUE(Md5MeshParse(ke2test::FileBytes(path), file)) << path;
    for (Md5MeshBlock& b : file.blocks)
        Md5MeshBlockFinish(b, file.joints, Md5SmoothingCrease(0.67f));
    return file;
}

Vec3 At(const Md5MeshBlock& b, uint32_t i) {
    const D3DXVECTOR3& p = b.vertices[i].position;
    return {p.x, p.y, p.z};
}

// Six times the enclosed volume, positive when the faces point outwards.
double SignedVolume(const Md5MeshBlock& b) {
    double v = 0;
    for (const MESHFACE& f : b.faces)
        v += assetkit::Dot(At(b, f.index[0]), assetkit::Cross(At(b, f.index[1]), At(b, f.index[2])));
    return v;
}

TEST(GameModels, EveryModelParsesWithTexturedBlocks) {
    for (const std::string& path : gameassets::GameModels()) {
        const Md5MeshFile file = Load(path);
        ASSERT_FALSE(file.blocks.empty()) << path;
        for (const Md5MeshBlock& b : file.blocks) {
            EXPECT_FALSE(b.faces.empty()) << path;
            for (const MESHVERTEX& v : b.vertices) {
                EXPECT_TRUE(v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1) << path;
                EXPECT_TRUE(std::isfinite(v.normal.x) && std::isfinite(v.normal.y) &&
                            std::isfinite(v.normal.z))
                    << path;
            }
        }
    }
}

TEST(GameModels, BikesHaveTheirSixBlocksAtCraftSizeAndBudget) {
    for (const char* bike : {"bikes/bike_arvo/bike.md5mesh", "bikes/bike_tesk/bike.md5mesh"}) {
        const std::string path = kModels + bike;
        const Md5MeshFile file = Load(path);
        ASSERT_EQ(file.blocks.size(), 6u) << path; // body, canopy, nozzle, headlight, rider, helmet
        size_t triangles = 0;
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const Md5MeshBlock& b : file.blocks) {
            triangles += b.faces.size();
            for (const MESHVERTEX& v : b.vertices) {
                lo = {std::fmin(lo.x, v.position.x), std::fmin(lo.y, v.position.y),
                      std::fmin(lo.z, v.position.z)};
                hi = {std::fmax(hi.x, v.position.x), std::fmax(hi.y, v.position.y),
                      std::fmax(hi.z, v.position.z)};
            }
        }
        EXPECT_GE(triangles, 2500u) << path;
        EXPECT_LE(triangles, 4000u) << path;
        EXPECT_NEAR(hi.z - lo.z, 9.0f, 1.0f) << path;
        EXPECT_LE(hi.x - lo.x, 4.0f) << path;
        EXPECT_NEAR(lo.x, -hi.x, 1e-3f) << path; // symmetric about the centre line
        // Hovering: nothing reaches the floor 1.76 below the origin.
        EXPECT_GT(lo.y, -1.76f) << path;
        // The hull and the helmet are closed shells facing out.
        EXPECT_GT(SignedVolume(file.blocks[0]), 0) << path;
        EXPECT_GT(SignedVolume(file.blocks[5]), 0) << path;
    }
}

TEST(GameModels, ParticleHullIsClosedFacingOutAndWithinItsBudget) {
    const Md5MeshFile file = Load(kModels + "particle/bike.md5mesh");
    ASSERT_EQ(file.blocks.size(), 1u);
    const Md5MeshBlock& b = file.blocks[0];
    EXPECT_LE(b.faces.size(), 1000u);
    EXPECT_GT(SignedVolume(b), 0);
    // Closed: welded by position, every edge is shared by exactly two faces, once each way.
    std::map<std::tuple<long, long, long>, int> weld;
    auto id = [&](uint32_t i) {
        const Vec3 p = At(b, i);
        const auto key =
            std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        return weld.emplace(key, static_cast<int>(weld.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    for (const MESHFACE& f : b.faces)
        for (int k = 0; k < 3; ++k)
            ++edges[{id(f.index[k]), id(f.index[(k + 1) % 3])}];
    for (const auto& [e, n] : edges) {
        EXPECT_EQ(n, 1) << "edge " << e.first << "-" << e.second;
        const auto back = edges.find({e.second, e.first});
        EXPECT_TRUE(back != edges.end() && back->second == 1) << "open edge " << e.first << "-" << e.second;
    }
}

struct Bounds {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};
Bounds BoundsOf(const Md5MeshFile& file) {
    Bounds r;
    for (const Md5MeshBlock& b : file.blocks)
        for (const MESHVERTEX& v : b.vertices) {
            r.lo = {std::fmin(r.lo.x, v.position.x), std::fmin(r.lo.y, v.position.y), std::fmin(r.lo.z, v.position.z)};
            r.hi = {std::fmax(r.hi.x, v.position.x), std::fmax(r.hi.y, v.position.y), std::fmax(r.hi.z, v.position.z)};
        }
    return r;
}

// The weapon meshes the race scales are unit-sized about their origin (the explosion and EM burst
// spheres of radius 1, the shox ring of radius 1 lying flat, the rail a beam of length 1 from the
// origin along +z), the shot and missile are craft-sized and point along +z, and the missile's
// coloured trim sits on the missile's display.
TEST(GameModels, WeaponMeshesAreSizedWhereTheRaceScalesThem) {
    struct Case {
        const char* model;
        Vec3 lo, hi;
        float slack;
    } cases[] = {
        {"weapons/explosion.md5mesh", {-1, -1, -1}, {1, 1, 1}, 0.02f},
        {"weapons/emburst.md5mesh", {-1, -1, -1}, {1, 1, 1}, 0.02f},
        {"weapons/shoxwave.md5mesh", {-1.12f, -0.1f, -1.12f}, {1.12f, 0.1f, 1.12f}, 0.05f},
        {"weapons/rail.md5mesh", {-0.12f, -0.12f, 0}, {0.12f, 0.12f, 1}, 0.02f},
        {"weapons/primary.md5mesh", {-0.18f, -0.18f, -1.2f}, {0.18f, 0.18f, 1.2f}, 0.02f},
    };
    for (const Case& c : cases) {
        const Bounds b = BoundsOf(Load(kModels + c.model));
        EXPECT_NEAR(b.lo.x, c.lo.x, c.slack) << c.model;
        EXPECT_NEAR(b.lo.y, c.lo.y, c.slack) << c.model;
        EXPECT_NEAR(b.lo.z, c.lo.z, c.slack) << c.model;
        EXPECT_NEAR(b.hi.x, c.hi.x, c.slack) << c.model;
        EXPECT_NEAR(b.hi.y, c.hi.y, c.slack) << c.model;
        EXPECT_NEAR(b.hi.z, c.hi.z, c.slack) << c.model;
    }
    const Bounds missile = BoundsOf(Load(kModels + "weapons/display_missile.md5mesh"));
    const Md5MeshFile trimFile = Load(kModels + "weapons/display_missile_trim.md5mesh");
    EXPECT_EQ(trimFile.blocks.size(), 2u);
    const Bounds trim = BoundsOf(trimFile);
    EXPECT_GE(trim.lo.y, missile.lo.y);
    EXPECT_LE(trim.hi.z, missile.hi.z);
    EXPECT_GE(trim.lo.z, missile.lo.z);
    EXPECT_LE(std::fmax(trim.hi.x, -trim.lo.x), std::fmax(missile.hi.x, -missile.lo.x) + 0.05f);
    EXPECT_GT(trim.hi.y, 1.0f) << "lifted onto the display with the missile";
}

TEST(GameModels, CollisionTrianglesFitTheGroupLimit) {
    const std::string ctg = ke2test::FileBytes(kModels + "particle/CTG.bin");
    ASSERT_GE(ctg.size(), 4u);
    int32_t n;
    std::memcpy(&n, ctg.data(), 4);
    EXPECT_GT(n, 0);
    EXPECT_LE(n, 64);
    EXPECT_EQ(ctg.size(), 4u + 84u * static_cast<uint32_t>(n));
}

// The showroom as the game places it at its origin: the floor in its mirror plane (z = 0) showing
// both ways, the room seen from inside around everything the screen shows, the ring and its glow
// on the floor around the bike's spot (3.8 up, 3 back) and the weapon displays' (2 up, 6.4 ahead).
TEST(GameModels, ShowroomFloorLiesInItsMirrorPlaneAndTheRoomHoldsTheScene) {
    const std::string room = kModels + "tracks/track_menu/showroom/";
    const Md5MeshFile floor = Load(room + "showroom_floor.md5mesh");
    ASSERT_EQ(floor.blocks.size(), 1u);
    int up = 0, down = 0;
    for (const MESHFACE& f : floor.blocks[0].faces) {
        const Vec3 a = At(floor.blocks[0], f.index[0]), b = At(floor.blocks[0], f.index[1]),
                   c = At(floor.blocks[0], f.index[2]);
        EXPECT_FLOAT_EQ(a.z, 0.0f);
        const Vec3 n = assetkit::Cross(b - a, c - a);
        (n.z > 0 ? up : down)++;
    }
    EXPECT_GT(up, 0);
    EXPECT_EQ(up, down);

    const Md5MeshFile box = Load(room + "showroom_box.md5mesh");
    ASSERT_EQ(box.blocks.size(), 1u);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const MESHVERTEX& v : box.blocks[0].vertices) {
        lo = {std::fmin(lo.x, v.position.x), std::fmin(lo.y, v.position.y), std::fmin(lo.z, v.position.z)};
        hi = {std::fmax(hi.x, v.position.x), std::fmax(hi.y, v.position.y), std::fmax(hi.z, v.position.z)};
    }
    EXPECT_LE(lo.y, 0.0f);
    EXPECT_GE(hi.y, 12.0f);
    EXPECT_GE(std::fmin(-lo.x, hi.x), 15.0f);
    EXPECT_GE(std::fmin(-lo.z, hi.z), 15.0f);
    // Seen from inside: an open box whose faces all point in has a negative volume.
    EXPECT_LT(SignedVolume(box.blocks[0]), 0);

    for (const char* name : {"showroom_ring.md5mesh", "showroom_glow.md5mesh"}) {
        const Md5MeshFile file = Load(room + name);
        ASSERT_EQ(file.blocks.size(), 1u) << name;
        float nearest = 1e9f, farthest = 0, top = 0;
        for (const MESHVERTEX& v : file.blocks[0].vertices) {
            EXPECT_GE(v.position.y, 0.0f) << name;
            const float r = std::hypot(v.position.x, v.position.z);
            nearest = std::fmin(nearest, r);
            farthest = std::fmax(farthest, r);
            top = std::fmax(top, v.position.y);
        }
        EXPECT_LT(top, 1.0f) << name; // low enough to stand in
        // Clear of the bike (its tail 7.5 from the centre) and the displays, inside the room.
        EXPECT_GT(nearest, 8.0f) << name;
        EXPECT_LT(farthest, std::fmin(hi.x, hi.z)) << name;
    }
}

} // namespace
