// Pictures of a race on llvmpipe, from the race camera: the grid during the countdown, seen from
// behind the player's bike at the back of it, and a moment five seconds into the race with the
// chase camera in the pack, on each race track. Saved as build/pictures/race_<track>_grid.png and
// race_<track>_racing.png for a reader to look at.
#include "KestraneEngine2.h"
#include "game/race/game_fixture.h"
#include "race/bike_movement.h"
#include "race/race_camera.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

using namespace drovane;
using drovane_test::GameTest;

struct PictureTrack {
    int track;
    const char* name;
};

class RacePictures : public GameTest, public ::testing::WithParamInterface<PictureTrack> {
  protected:
    void SetUp() override {
        setenv("KESTRANE_RANDOM_SEED", "1234", 1);
        SetUpGame(true);
    }
    static void Save(const std::filesystem::path& png) {
        std::filesystem::remove(png);
        std::string path = png.string();
        iScreenShotSave(path.data(), false, 0, false, 32, const_cast<char*>("png"), false);
        EXPECT_GT(std::filesystem::file_size(png), 20000u) << png;
    }
};

TEST_P(RacePictures, GridThenRacing) {
#ifdef DROVANE_SANITIZED
    GTEST_SKIP()
        << "six minutes of 40-bike frames on llvmpipe under the sanitizers; the release build draws them";
#endif
    const PictureTrack t = GetParam();
    const std::filesystem::path folder = std::filesystem::current_path().parent_path() / "pictures";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Frames(2));
    gGameModeSelected = kPureRace;
    gAICountSelected = 39;
    Switch(t.track);
    gPlayerAutopilot = 1;
    gRaceStart.startConfirmed = 1;
    // The intro's last shot, behind the player's bike, 40 frames before the end of the countdown.
    gRaceStart.introFrames = gRaceStart.introLength;
    gRaceStart.countdownFrames = gRaceStart.countdownLength - 60;
    ASSERT_TRUE(Frames(20));
    ASSERT_EQ(gRacePhase, kRaceBeforeStart);
    Save(folder / ("race_" + std::string(t.name) + "_grid.png"));
    ASSERT_TRUE(Frames(40 + 300));
    ASSERT_EQ(gRacePhase, kRaceRacing);
    Save(folder / ("race_" + std::string(t.name) + "_racing.png"));
    gPlayerAutopilot = 0;
}

void PrintTo(const PictureTrack& t, std::ostream* os) {
    *os << t.name;
}

INSTANTIATE_TEST_SUITE_P(Tracks, RacePictures,
                         ::testing::Values(PictureTrack{1, "zezev"}, PictureTrack{2, "silence"},
                                           PictureTrack{3, "phantom"}),
                         [](const testing::TestParamInfo<PictureTrack>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
