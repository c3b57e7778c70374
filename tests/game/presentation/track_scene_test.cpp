// The track scene on the run tree's files: each track's load fills exactly its slots and texture
// table, and its unload leaves no object behind; the texture filters follow the anisotropy setting
// from the next load on.
#include "engine_spy.h"
#include "presentation_fixture.h"

namespace {

using namespace drovane;
using presentationtest::LiveNow;
using presentationtest::LiveObjects;
using Fixture = presentationtest::PresentationTest;

int FilledSlots() {
    int n = 0;
    for (MD5MESH* m : gTrackScene.meshes)
        n += m != nullptr;
    return n;
}
int FilledCells() {
    int n = 0;
    for (auto& row : gTrackScene.textures)
        for (TEXTURE2D* t : row)
            n += t != nullptr;
    return n;
}

class TrackScene : public Fixture {};

TEST_F(TrackScene, EachTrackFillsItsSlotsAndItsUnloadLeavesNothing) {
    struct Case {
        int track;
        int slots;    // mesh slots filled, from 0 up
        int cells;    // texture table cells filled (the menu track's video frame among them)
        int textures; // textures the load makes: the table's files and the two cloud textures
        int videos, actors;
    };
    const Case cases[] = {
        {0, 9, 23, 24, 1, 2}, {1, 7, 14, 16, 0, 2}, {2, 7, 20, 22, 0, 2},
        {3, 2, 2, 4, 0, 2},   {10, 5, 9, 11, 0, 2}, {5, 0, 0, 0, 0, 0}, // not a track: nothing at all
    };
    GameTexturesCreate(); // the reflecting slots take its environment cube
    for (const Case& c : cases) {
        SCOPED_TRACE("track " + std::to_string(c.track));
        const LiveObjects before = LiveNow();
        TrackLoad(c.track);
        const LiveObjects loaded = LiveNow();
        EXPECT_EQ(FilledSlots(), c.slots);
        for (int slot = 0; slot < c.slots; ++slot) {
            EXPECT_NE(gTrackScene.meshes[slot], nullptr) << slot;
            EXPECT_TRUE(iMeshIsShown(gTrackScene.meshes[slot])) << slot;
        }
        EXPECT_EQ(FilledCells(), c.cells);
        EXPECT_EQ(loaded.textures - before.textures, c.textures);
        EXPECT_EQ(loaded.videos - before.videos, c.videos);
        EXPECT_EQ(loaded.actors - before.actors, c.actors);
        EXPECT_EQ(loaded.cubes, before.cubes);
        EXPECT_EQ(gTrackScene.floorActor != nullptr, c.actors > 0);
        for (MD5MESH* cloud : gTrackScene.clouds)
            EXPECT_EQ(cloud != nullptr, c.slots > 0);
        if (c.slots > 0) {
            EXPECT_GT(loaded.meshes, before.meshes);
        }

        TrackDestroy();
        EXPECT_EQ(LiveNow(), before);
        EXPECT_EQ(FilledSlots() + FilledCells(), 0);
        EXPECT_EQ(gTrackScene.introVideo, nullptr);
        EXPECT_EQ(gTrackScene.floorActor, nullptr);
        EXPECT_EQ(gTrackScene.wallActor, nullptr);
        EXPECT_EQ(gTrackScene.cloudPhase, 0.0f);
    }
}

TEST_F(TrackScene, TheCloudCopiesStackDownFromTheTracksBaseHeight) {
    const struct {
        int track;
        float base;
    } cases[] = {{0, 1}, {1, 1}, {2, 250}, {3, 400}, {10, 1}};
    for (const auto& c : cases) {
        TrackLoad(c.track);
        for (int i = 0; i < kCloudCount; ++i) {
            D3DXVECTOR3 at, scale;
            iMeshLocation(gTrackScene.clouds[i], &at);
            iMeshScale(gTrackScene.clouds[i], &scale);
            EXPECT_FLOAT_EQ(at.y, c.base - 25.0f * i) << c.track;
            EXPECT_FLOAT_EQ(scale.y, 0.5f);
        }
        TrackDestroy();
    }
}

// Every texture of the loaded track's table and its clouds: filter, level (-1 when none was set),
// address mode and LOD range as last given.
void ExpectTrackSamplers(unsigned long filter, int level) {
    std::vector<TEXTURE2D*> textures(gTrackScene.cloudTextures, gTrackScene.cloudTextures + 2);
    for (auto& row : gTrackScene.textures)
        for (TEXTURE2D* t : row)
            if (t) textures.push_back(t);
    for (TEXTURE2D* t : textures) {
        const intptr_t h = reinterpret_cast<intptr_t>(t);
        spy::SamplerCall call{};
        ASSERT_TRUE(spy::Last(spy::Kind::Filter2D, h, call)) << h;
        EXPECT_EQ(call.a, float(filter)) << h;
        EXPECT_EQ(spy::Last(spy::Kind::Anisotropy2D, h, call), level >= 0) << h;
        if (level >= 0) {
            EXPECT_EQ(call.a, float(level));
        }
        ASSERT_TRUE(spy::Last(spy::Kind::Mode2D, h, call));
        EXPECT_EQ(call.a, 1.0f); // wrap
        ASSERT_TRUE(spy::Last(spy::Kind::Lod2D, h, call));
        EXPECT_EQ(call.a, 0.0f);
        EXPECT_EQ(call.b, 4.0f);
        EXPECT_EQ(call.c, 0.0f);
    }
}

TEST_F(TrackScene, TextureFiltersFollowAnisotropyFromTheNextLoadOn) {
    gAnisotropyEnable = 0;
    spy::Clear();
    TrackLoad(1);
    ExpectTrackSamplers(16, -1);
    // Switched on while the track runs: nothing changes until the next load.
    gAnisotropyEnable = 1;
    gAnisotropyLevel = 8;
    ExpectTrackSamplers(16, -1);
    TrackDestroy();
    spy::Clear();
    TrackLoad(1);
    ExpectTrackSamplers(85, 8);
}

} // namespace
