// Pictures of a race on llvmpipe, from the race camera: the grid during the countdown, seen from
// behind the player's bike at the back of it, and a moment five seconds into the race with the
// chase camera in the pack, on each race track and in the DM Arena. Saved as
// build/pictures/race_<track>_grid.png and race_<track>_racing.png for a reader to look at.
#include "KestraneEngine2.h"
#include "game/race/game_fixture.h"
#include "presentation/bike_visuals.h"
#include "race/bike_movement.h"
#include "race/race_camera.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace drovane;

struct PictureTrack {
    int track;
    const char* name;
    int mode;
    bool litFloor; // the arena's black floor shows no shadow
};

class RacePictures : public drovane_test::GamePictureTest, public ::testing::WithParamInterface<PictureTrack> {
  protected:
    // The frame drawn again as it stands, without the HUD's text: its pixels' brightness, 0..765.
    static std::vector<int> Redrawn(const std::filesystem::path& png) {
        iKestraneEngine_Render();
        Save(png);
        int w = 0, h = 0, n = 0;
        unsigned char* rgb = stbi_load(png.c_str(), &w, &h, &n, 3);
        std::vector<int> out;
        if (!rgb) return out;
        for (int i = 0; i < w * h; ++i)
            out.push_back(rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2]);
        stbi_image_free(rgb);
        std::filesystem::remove(png);
        return out;
    }
    // The bikes' shadow quads only darken what lies under them: drawn over the floor, never in
    // place of it (a quad drawn before the floor left the sky's light blue or the clear colour's
    // black round every blob, and a see-through dark sheet under the player's bike).
    static void ShadowsOnlyDarken(const std::filesystem::path& folder, bool litFloor) {
        const std::vector<int> with = Redrawn(folder / "shadows_on.png");
        for (int i = 0; i < kMaxBikes; ++i)
            iMeshImposterHide(gBikeVisuals.shadows, i, true);
        const std::vector<int> without = Redrawn(folder / "shadows_off.png");
        ASSERT_EQ(with.size(), without.size());
        ASSERT_FALSE(with.empty());
        // On a black floor the blob's edge lifts a pixel by a trace (up to about 35 of 765); a hole to
        // the sky behind lifted it by hundreds.
        int brighter = 0, darker = 0, lift = 0;
        for (size_t i = 0; i < with.size(); ++i) {
            brighter += with[i] > without[i] + 60;
            darker += with[i] < without[i] - 6;
            lift = std::max(lift, with[i] - without[i]);
        }
        EXPECT_EQ(brighter, 0) << "largest lift " << lift;
        if (litFloor) EXPECT_GT(darker, 50); // the blobs show
    }
    // Every part of the bikes but the player's shown (or hidden) for one redraw; the next frame's
    // update shows them again.
    static void OthersShow(bool shown) {
        const BikeVisualsRecord& v = gBikeVisuals;
        for (int i = 0; i < kMaxBikes; ++i) {
            if (i == gAICount) continue;
            for (MD5MESH* m : {v.hulls[v.hullShown], v.flames, v.shadows, v.shields})
                shown ? iMeshImposterShow(m, i, true) : iMeshImposterHide(m, i, true);
            for (int w = 0; w < kWheelsPerBike; ++w)
                shown ? iMeshImposterShow(v.wheels, kWheelsPerBike * i + w, true)
                      : iMeshImposterHide(v.wheels, kWheelsPerBike * i + w, true);
        }
    }
    // On the grid the camera is behind the player's bike at the back of it: no bike ahead may show
    // through it, so the pixels it covers are the same with or without the others.
    static void PlayerBikeHidesTheBikesAhead(const std::filesystem::path& folder) {
        const std::vector<int> all = Redrawn(folder / "grid_all.png");
        OthersShow(false);
        const std::vector<int> player = Redrawn(folder / "grid_player.png");
        const BikeVisualsRecord& v = gBikeVisuals;
        iMeshImposterHide(v.hulls[v.hullShown], gAICount, true);
        iMeshImposterHide(v.flames, gAICount, true);
        iMeshImposterHide(v.shadows, gAICount, true);
        for (int w = 0; w < kWheelsPerBike; ++w)
            iMeshImposterHide(v.wheels, kWheelsPerBike * gAICount + w, true);
        const std::vector<int> none = Redrawn(folder / "grid_none.png");
        ASSERT_EQ(all.size(), player.size());
        ASSERT_EQ(all.size(), none.size());
        int covered = 0, showingThrough = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            if (std::abs(player[i] - none[i]) <= 6) continue;
            ++covered;
            showingThrough += std::abs(all[i] - player[i]) > 12;
        }
        EXPECT_GT(covered, 5000); // the bike fills a good part of the picture
        EXPECT_EQ(showingThrough, 0) << "of " << covered;
    }
};

TEST_P(RacePictures, GridThenRacing) {
#ifdef DROVANE_SANITIZED
    GTEST_SKIP()
        << "six minutes of 40-bike frames on llvmpipe under the sanitizers; the release build draws them";
#endif
    const PictureTrack t = GetParam();
    const std::filesystem::path folder = PictureFolder();
    RaceEnter(t.mode, t.track);
    // The intro's last shot, behind the player's bike, 40 frames before the end of the countdown.
    IntroSkip(60);
    ASSERT_TRUE(Frames(20));
    ASSERT_EQ(gRacePhase, kRaceBeforeStart);
    Save(folder / ("race_" + std::string(t.name) + "_grid.png"));
    PlayerBikeHidesTheBikesAhead(folder);
    ASSERT_TRUE(Frames(40 + 300));
    ASSERT_EQ(gRacePhase, kRaceRacing);
    Save(folder / ("race_" + std::string(t.name) + "_racing.png"));
    ShadowsOnlyDarken(folder, t.litFloor);
    gPlayerAutopilot = 0;
}

void PrintTo(const PictureTrack& t, std::ostream* os) {
    *os << t.name;
}

INSTANTIATE_TEST_SUITE_P(Tracks, RacePictures,
                         ::testing::Values(PictureTrack{1, "zezev", kPureRace, true},
                                           PictureTrack{2, "silence", kPureRace, true},
                                           PictureTrack{3, "phantom", kPureRace, true},
                                           PictureTrack{10, "arena", kDMArena, false}),
                         [](const testing::TestParamInfo<PictureTrack>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
