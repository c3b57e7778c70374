// The generated courses through the engine's physics, as the track loader creates them: probes
// along the centreline and both edges, both ways, cast the race code's floor and wall rays; the
// checkpoints are reached by the race's rule; the grid has floor. And the generator's output is
// the same bytes on every run.
#include "arena.h"
#include "course.h"
#include "validate.h"
#include "mesh/md5mesh.h"
#include "physics/physics_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using physicstest::PhysicsTest;
using namespace tracks;

namespace {

// The tests start in the run tree, where the build wrote the tracks.
const std::filesystem::path kRunDir = std::filesystem::current_path();

D3DXVECTOR3 D(V3 v) {
    return {v.x, v.y, v.z};
}

std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TrackDrive : public PhysicsTest {
  protected:
    struct Actors {
        PHYSXACTOR* floor = nullptr;
        PHYSXACTOR* wall = nullptr;
    };
    // floor first, as the track loader does, at the origin with identity orientation.
    Actors Load(const TrackSpec& spec) {
        const bool packed = spec.track <= drovane::kTrackZezev; // the others load md5mesh text
        const std::string ext = packed ? ".bin" : ".md5mesh";
        const std::filesystem::path folder = kRunDir / "drovane_res" / "physxactor" / "tracks" / spec.folder;
        D3DXVECTOR3 at(0, 0, 0);
        D3DXQUATERNION q(0, 0, 0, 1);
        Actors a;
        std::string floor = (folder / ("track_floor" + ext)).string(),
                    wall = (folder / ("track_wall" + ext)).string();
        a.floor = iPhysxActorTriangleMeshCreate(floor.data(), packed, &at, &q, material, mask, false);
        a.wall = iPhysxActorTriangleMeshCreate(wall.data(), packed, &at, &q, material, mask, false);
        return a;
    }
};

// The grid slots, both ways, without floor within 12 below them.
std::string GridSlotsWithoutFloor(PHYSXACTOR* floor) {
    std::string out;
    for (bool reverse : {false, true})
        for (int slot = 0; slot < drovane::kGridSlots; ++slot) {
            const drovane::RaceVec s = drovane::StartGridSlot(slot, reverse);
            D3DXVECTOR3 origin(s.x, s.y, s.z), down(0, -1, 0), hit, normal;
            float distance = 0;
            if (!iPhysxActorRaycastClosestStaticShape_Alt(floor, &origin, &down, 12, &hit, &normal, distance,
                                                          false))
                out += (reverse ? " r" : " ") + std::to_string(slot);
        }
    return out;
}

Course Build(const TrackSpec& spec) {
    return BuildCourse(spec, spec.track == drovane::kTrackMenu ? OvalWaypoints() : RaceWaypoints(spec));
}

} // namespace

TEST_F(TrackDrive, ProbesFindFloorAndWallsAndReachEveryCheckpoint) {
    ASSERT_TRUE(StartPhysics());
    for (const TrackSpec& spec : TrackSpecs()) {
        SCOPED_TRACE(spec.name);
        Actors actors = Load(spec);
        ASSERT_NE(actors.floor, nullptr);
        ASSERT_NE(actors.wall, nullptr);
        const Course c = Build(spec);
        const int n = static_cast<int>(c.rings.size());
        int floorMisses = 0, wallFirst = 0, wallEscapes = 0, unreached = 0, wallProbes = 0;
        for (bool reverse : {false, true})
            for (float lateral : {-1.0f, 0.0f, 1.0f}) {
                const int count = drovane::CheckpointCount(spec.track);
                int next = 0;
                float previous = 1e30f;
                for (int i = 0; i <= n; ++i) {
                    // Halfway to the next ring and a little off the centre, as a bike is, rather
                    // than on the mesh's vertices.
                    const Ring& r0 = c.rings[static_cast<size_t>((reverse ? n - i : i) % n)];
                    const Ring& r1 = c.rings[static_cast<size_t>((reverse ? 2 * n - i - 1 : i + 1) % n)];
                    Ring r = r0;
                    r.at = (r0.at + r1.at) * 0.5f;
                    r.up = Normalized(r0.up + r1.up);
                    r.tangent = Normalized(r0.tangent + r1.tangent);
                    r.right = Normalized(r0.right + r1.right);
                    r.halfWidth = std::min(r0.halfWidth, r1.halfWidth);
                    const V3 forward = reverse ? -r.tangent : r.tangent;
                    const float across = lateral == 0 ? 0.25f : lateral * (r.halfWidth - 3);
                    const V3 location = r.at + r.right * across + r.up * 4;
                    // The floor ray: 12 straight down the road's up.
                    D3DXVECTOR3 origin = D(location), down = D(-r.up), hit, normal;
                    float distance = 0;
                    if (!iPhysxActorRaycastClosestStaticShape_Alt(actors.floor, &origin, &down, 12, &hit,
                                                                  &normal, distance, true))
                        ++floorMisses;
                    down = D(-r.up);
                    if (iPhysxActorRaycastClosestStaticShape_Alt(actors.wall, &origin, &down, 12, &hit,
                                                                 &normal, distance, true))
                        ++wallFirst;
                    // The computer's two wall rays at full reach from the centre: yaw -25 and +25,
                    // tilted 10 up, from 3 behind; on a road narrower than 80 each finds a wall, or
                    // the floor rising in front of it, wherever the road ahead over the rays' reach
                    // turns (in heading or up) less than what a straight ray of 100 can spare at
                    // that width: into a tighter bend or twist the inner ray passes inside the inner
                    // wall.
                    const int reach = static_cast<int>(105 / (c.length / n));
                    float turn = 0, widest = 0;
                    for (int k = -1; k <= reach; ++k) {
                        const Ring& ahead =
                            c.rings[static_cast<size_t>((((reverse ? n - i - k : i + k) % n) + n) % n)];
                        turn = std::max({turn, std::acos(std::min(1.0f, Dot(ahead.tangent, r.tangent))),
                                         std::acos(std::min(1.0f, Dot(ahead.up, r.up)))});
                        widest = std::max(widest, ahead.halfWidth);
                    }
                    const float spare = 25 * kPi / 180 - std::asin(std::min(1.0f, widest / 98.5f));
                    const bool bends = turn > spare - kPi / 180;
                    for (float yaw : {-25.0f, 25.0f}) {
                        if (lateral != 0 || 2 * widest >= 80 || bends) break;
                        const float y = yaw * kPi / 180, p = 10 * kPi / 180;
                        const V3 right = Cross(r.up, forward);
                        const V3 dir = right * (std::sin(y) * std::cos(p)) + r.up * std::sin(p) +
                                       forward * (std::cos(y) * std::cos(p));
                        D3DXVECTOR3 from = D(location - forward * 3), d = D(dir);
                        const bool wall = iPhysxActorRaycastClosestStaticShape_Alt(
                            actors.wall, &from, &d, 100, &hit, &normal, distance, false);
                        d = D(dir);
                        const bool floor = iPhysxActorRaycastClosestStaticShape_Alt(
                            actors.floor, &from, &d, 100, &hit, &normal, distance, false);
                        ++wallProbes;
                        if (!wall && !floor) ++wallEscapes;
                    }
                    // Checkpoints by the race's rule, measured at the mesh origin above the hit.
                    if (count == 0) continue;
                    const V3 mesh = location - r.up * (4 - 1.76f);
                    const drovane::Checkpoint target = drovane::CheckpointAt(spec.track, reverse, next);
                    if (next < count - 1 && target.radius >= previous) {
                        ++next;
                        previous = 1e30f;
                        continue;
                    }
                    previous = Length(mesh - V3{target.at.x, target.at.y, target.at.z});
                }
                if (count > 0 && next < count - 1) ++unreached;
            }
        EXPECT_EQ(floorMisses, 0);
        EXPECT_EQ(wallFirst, 0);
        EXPECT_EQ(wallEscapes, 0);
        EXPECT_EQ(unreached, 0);
        // Both rays, both ways, at one in ten centreline probes at least: the test must not go
        // quiet when a course changes.
        EXPECT_GE(wallProbes, 4 * n / 10);
        EXPECT_EQ(GridSlotsWithoutFloor(actors.floor), "");
        iPhysxActorDestroy(actors.floor);
        iPhysxActorDestroy(actors.wall);
    }
}

TEST_F(TrackDrive, GeneratorWritesTheSameBytesOnEveryRun) {
    const std::filesystem::path a = std::filesystem::absolute("a"), b = std::filesystem::absolute("b");
    for (const auto& out : {a, b}) {
        const std::string command =
            std::string(KE2_GEN_TRACKS) + " " + out.string() + " " + (out / "reports").string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const char* samples[] = {"drovane_res/physxactor/tracks/track_zezev/track_floor.bin",
                             "drovane_res/physxactor/tracks/track_phantom/track_wall.md5mesh",
                             "drovane_res/md5mesh/tracks/track_zezev/terrain.md5mesh",
                             "drovane_res/md5mesh/tracks/track_menu/track_menu.md5mesh",
                             "drovane_res/md5mesh/tracks/track_silence/world_building.md5mesh",
                             "drovane_res/physxactor/tracks/track_rez/track_floor.md5mesh",
                             "reports/track_zezev.png"};
    for (const char* s : samples) {
        const std::string first = Bytes(a / s);
        EXPECT_FALSE(first.empty()) << s;
        EXPECT_EQ(std::hash<std::string>{}(first), std::hash<std::string>{}(Bytes(b / s))) << s;
        // And the build's own copy in the run tree.
        if (std::string(s).rfind("drovane_res", 0) == 0) {
            EXPECT_EQ(std::hash<std::string>{}(first), std::hash<std::string>{}(Bytes(kRunDir / s))) << s;
        }
    }
}

TEST_F(TrackDrive, ArenaIsClosedAroundEveryProbeAndTheGridHasFloor) {
    ASSERT_TRUE(StartPhysics());
    TrackSpec rez;
    rez.track = drovane::kTrackRez;
    rez.folder = "track_rez";
    const Actors actors = Load(rez);
    ASSERT_NE(actors.floor, nullptr);
    ASSERT_NE(actors.wall, nullptr);
    // From 4 off every face of the box, towards it: the floor actor answers within 12, the wall
    // actor never first (apart from the obstacles' own footprints, which a bike cannot stand in).
    struct Probe {
        V3 at, towards;
    };
    std::vector<Probe> probes;
    for (float a = -0.9f; a <= 0.91f; a += 0.1f)
        for (float b = -0.9f; b <= 0.91f; b += 0.1f) {
            const float x = a * kArenaHalfX, z = b * kArenaHalfZ,
                        y = 40 + (b + 1) * 0.5f * (kArenaHeight - 80);
            probes.push_back({{x, 4, z}, {0, -1, 0}});
            probes.push_back({{x, kArenaHeight - 4, z}, {0, 1, 0}});
            probes.push_back({{kArenaHalfX - 4, y, z}, {1, 0, 0}});
            probes.push_back({{-kArenaHalfX + 4, y, z}, {-1, 0, 0}});
            probes.push_back({{x, y, kArenaHalfZ - 4}, {0, 0, 1}});
            probes.push_back({{x, y, -kArenaHalfZ + 4}, {0, 0, -1}});
        }
    int misses = 0, wallFirst = 0;
    const Arena arena = BuildArena();
    for (const Probe& p : probes) {
        // Through an alcove's opening the floor actor is its far face, further than 12.
        const float reach = InsideArena(arena, p.at + p.towards * 8) ? 120.0f : 12.0f;
        D3DXVECTOR3 origin = D(p.at), d = D(p.towards), hit, normal;
        float distance = 0;
        const bool inObstacle = iPhysxActorRaycastClosestStaticShape_Alt(actors.wall, &origin, &d, 12, &hit,
                                                                         &normal, distance, false);
        d = D(p.towards);
        if (inObstacle) {
            ++wallFirst;
            continue;
        }
        if (!iPhysxActorRaycastClosestStaticShape_Alt(actors.floor, &origin, &d, reach, &hit, &normal,
                                                      distance, false))
            ++misses;
    }
    EXPECT_EQ(misses, 0);
    // Only the few probes standing over a pillar, trim or glow wall meet the wall actor.
    EXPECT_LT(wallFirst, static_cast<int>(probes.size()) / 20);
    EXPECT_EQ(GridSlotsWithoutFloor(actors.floor), "");
}

// Every mesh file the track loads names, read by the engine's md5mesh parser: the block counts
// the materials expect, one block in each collision file, and the visual budget per track.
TEST(TrackFiles, EveryNamedMeshParsesWithItsBlocks) {
    const std::filesystem::path md5 = kRunDir / "drovane_res" / "md5mesh" / "tracks";
    const std::filesystem::path collision = kRunDir / "drovane_res" / "physxactor" / "tracks";
    const struct {
        const char* folder;
        std::vector<const char*> files;
    } tracks[] = {
        {"track_menu", {"track_menu.md5mesh"}},
        {"track_zezev",
         {"road.md5mesh", "inwall.md5mesh", "outwall.md5mesh", "terrain.md5mesh", "electric.md5mesh",
          "glow_test.md5mesh", "metal_test.md5mesh"}},
        {"track_silence",
         {"world_tunnel.md5mesh", "world_water.md5mesh", "road.md5mesh", "world_building.md5mesh",
          "world_mountain.md5mesh", "world_roadside.md5mesh", "world_wall.md5mesh"}},
        {"track_phantom", {"road.md5mesh", "world.md5mesh"}},
        {"track_rez",
         {"road.md5mesh", "world.md5mesh", "trimbump.md5mesh", "trestles.md5mesh", "bigglowwall.md5mesh"}},
    };
    for (const auto& t : tracks) {
        size_t vertices = 0;
        for (const char* name : t.files) {
            Md5MeshFile file;
            ASSERT_TRUE(Md5MeshParse(Bytes(md5 / t.folder / name), file)) << t.folder << "/" << name;
            EXPECT_EQ(file.blocks.size(), std::string(t.folder) == "track_menu" ? 9u : 1u) << name;
            for (const Md5MeshBlock& b : file.blocks) {
                EXPECT_FALSE(b.faces.empty()) << t.folder << "/" << name;
                vertices += b.weightedVertices.size();
            }
        }
        EXPECT_LE(vertices, 60000u) << t.folder;
        if (std::string(t.folder) == "track_menu" || std::string(t.folder) == "track_zezev") continue;
        for (const char* name : {"track_floor.md5mesh", "track_wall.md5mesh"}) {
            Md5MeshFile file;
            ASSERT_TRUE(Md5MeshParse(Bytes(collision / t.folder / name), file)) << t.folder << "/" << name;
            EXPECT_EQ(file.blocks.size(), 1u) << t.folder << "/" << name;
            EXPECT_LE(file.blocks[0].faces.size(), 40000u) << t.folder << "/" << name;
        }
    }
}

// A round course of radius 100 bends tighter than the in-plane limit: the validator fails it unless
// the course's limits are only reported, and then it reports them.
TEST(TrackFiles, TightBendsFailTheBuildUnlessTheirCourseReportsThem) {
    std::vector<Waypoint> circle;
    for (int i = 0; i < 24; ++i) {
        Waypoint w;
        w.at = {100 * std::cos(2 * kPi * i / 24), 0, 100 * std::sin(2 * kPi * i / 24)};
        circle.push_back(w);
    }
    auto mentions = [](const std::vector<std::string>& list) {
        for (const std::string& s : list)
            if (s.find("in-plane radius") != std::string::npos) return true;
        return false;
    };
    for (bool reported : {false, true}) {
        TrackSpec spec;
        spec.comfortReported = reported ? kInPlaneLimit : 0u;
        const Course c = BuildCourse(spec, circle);
        const Findings f = Validate(c, CollisionFloor(c), CollisionWalls(c), 0);
        EXPECT_NEAR(f.minInPlaneRadius, 100, 5);
        EXPECT_EQ(mentions(f.hard), !reported);
        EXPECT_EQ(mentions(f.soft), reported);
    }
}

// A course whose ends turn on radius 80, too tight to take level but not to bank: the builder rolls
// the road into each end within the twist limit, so every comfort limit holds and the validator
// passes it as a hard check; the ends lean toward their centres.
TEST(TrackFiles, BendsTooTightToTakeLevelAreBankedIntoValleys) {
    std::vector<Waypoint> course;
    auto add = [&](V3 p) {
        Waypoint w;
        w.at = p;
        course.push_back(w);
    };
    for (float z = 0; z <= 500; z += 100)
        add({0, 0, z});
    for (int i = 1; i < 12; ++i)
        add({-80 + 80 * std::cos(kPi * i / 12), 0, 500 + 80 * std::sin(kPi * i / 12)});
    for (float z = 500; z >= -500; z -= 100)
        add({-160, 0, z});
    for (int i = 1; i < 12; ++i)
        add({-80 - 80 * std::cos(kPi * i / 12), 0, -500 - 80 * std::sin(kPi * i / 12)});
    for (float z = -500; z < 0; z += 100)
        add({0, 0, z});
    TrackSpec spec;
    const Course c = BuildCourse(spec, course);
    const Findings f = Validate(c, CollisionFloor(c), CollisionWalls(c), 0);
    EXPECT_GE(f.minInPlaneRadius, 150);
    EXPECT_GE(f.minConcaveRadius, 60);
    EXPECT_GE(f.minConvexRadius, 30);
    EXPECT_LE(f.maxTwistPer150, 90);
    for (const std::string& h : f.hard)
        EXPECT_EQ(h.find("radius"), std::string::npos) << h;
    // At the top of the far end the road's up leans toward the bend's centre, well off the vertical.
    const Ring& apex = *std::min_element(c.rings.begin(), c.rings.end(), [](const Ring& a, const Ring& b) {
        return Length(a.at - V3{-80, 0, 580}) < Length(b.at - V3{-80, 0, 580});
    });
    EXPECT_LT(apex.up.z, -0.7f);
    EXPECT_LT(apex.up.y, 0.7f);
}

// Every course, the race tracks included, holds every comfort limit: no bend is left to a report.
TEST(TrackFiles, EveryCourseHoldsEveryComfortLimit) {
    for (const TrackSpec& spec : TrackSpecs()) {
        const Course c = Build(spec);
        const std::vector<int> misses = ComfortMisses(c);
        EXPECT_TRUE(misses.empty()) << spec.name << ": " << misses.size()
                                    << " rings past a limit, the first at s "
                                    << c.rings[static_cast<size_t>(misses.empty() ? 0 : misses[0])].s;
        EXPECT_EQ(spec.comfortReported, 0u) << spec.name;
    }
}
