// The cloud layer as the engine reads it from the run tree: one block facing up everywhere, inside
// the game camera's far clip, with planar texture coordinates, and, where the game places its three
// copies on each track, wholly below that track's floor.
#include "arena.h"
#include "clouds.h"
#include "course.h"
#include "mesh/md5mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace tracks;

namespace {

Md5MeshBlock CloudBlock() {
    std::ifstream in("drovane_res/md5mesh/clouds/clouds.md5mesh", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Md5MeshFile file;
    EXPECT_TRUE(Md5MeshParse(bytes.str(), file));
    EXPECT_EQ(file.blocks.size(), 1u);
    if (file.blocks.empty()) return {};
    Md5MeshBlockFinish(file.blocks[0], file.joints, Md5SmoothingCrease(0.67f));
    return file.blocks[0];
}

float Lowest(const Mesh& m) {
    float y = 1e9f;
    for (const V3& p : m.positions)
        y = std::fmin(y, p.y);
    return y;
}

TEST(Clouds, OneUpFacingDiscInsideTheFarClipWithPlanarCoordinates) {
    const Md5MeshBlock b = CloudBlock();
    ASSERT_FALSE(b.faces.empty());
    for (const MESHFACE& f : b.faces) {
        const D3DXVECTOR3 &p0 = b.vertices[f.index[0]].position, &p1 = b.vertices[f.index[1]].position,
                          &p2 = b.vertices[f.index[2]].position;
        const D3DXVECTOR3 e1 = p1 - p0, e2 = p2 - p0;
        // Clockwise seen from above: the engine's front face looks up.
        const float ny = e1.z * e2.x - e1.x * e2.z;
        ASSERT_GT(ny, 0.0f);
    }
    float farthest = 0;
    for (const MESHVERTEX& v : b.vertices) {
        const float r = std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z);
        farthest = std::fmax(farthest, r);
        EXPECT_NEAR(v.u, 0.5f + v.position.x / (2 * kCloudRadius), 1e-3f);
        EXPECT_NEAR(v.v, 0.5f + v.position.z / (2 * kCloudRadius), 1e-3f);
        EXPECT_GT(v.normal.y, 0.9f);
    }
    EXPECT_NEAR(farthest, kCloudRadius, 1.0f);
    EXPECT_LT(farthest, 8000.0f);
}

TEST(Clouds, EveryTracksCloudsLieBelowItsFloor) {
    float top = -1e9f;
    for (const MESHVERTEX& v : CloudBlock().vertices)
        top = std::fmax(top, v.position.y);
    // The game's copies: scale 0.5 in height, the highest at the track's base height.
    const auto cloudTop = [top](int track) {
        return top * 0.5f + (track == 2 ? 250.0f : track == 3 ? 400.0f : 1.0f);
    };
    for (const TrackSpec& spec : TrackSpecs()) {
        const Course course =
            BuildCourse(spec, spec.track == drovane::kTrackMenu ? OvalWaypoints() : RaceWaypoints(spec));
        EXPECT_LT(cloudTop(spec.track), Lowest(CollisionFloor(course)) - 100.0f) << spec.folder;
    }
    EXPECT_LT(cloudTop(10), Lowest(BuildArena().floor) - 100.0f);
}

} // namespace
