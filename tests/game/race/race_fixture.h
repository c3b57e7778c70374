// A race without the engine's track: the session, grid, checkpoints and rules of a race track set
// up as its load sets them, and bikes moved by hand along the course's checkpoints, so the rules,
// laps and positions run frame by frame on known positions.
#pragma once
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "race/bike_records.h"
#include "race/checkpoints.h"
#include "race/pickups.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/race_tables.h"
#include "race/start_grid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace drovane_test {

class RaceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        using namespace drovane;
        RaceStateReset();
        RaceRulesStateReset();
        SettingsDefaultsSet();
        PlayerProfileReset(gPlayerProfile);
        UpgradeTablesInit();
        gPlayerBike = PlayerBikeRecord();
        for (AIBikeRecord& b : gAIBikes)
            b = AIBikeRecord();
    }

    // The race's load on a race track, without the track's meshes and collision.
    static void Load(int track, int mode, int aiSelected = 5, int reverse = 0, int netPlayers = 0) {
        using namespace drovane;
        gTrackSelected = track;
        gGameModeSelected = mode;
        gAICountSelected = aiSelected;
        gTrackReverse = reverse;
        gNetPlayerCount = netPlayers;
        RaceSessionStart();
        StartGridSetUp();
        for (int b = 0; b <= gAICount; ++b) {
            BikeRecord& r = BikeAt(b);
            r.alive = 1;
            r.energy = 100.0f;
            Place(b, gStartGrid[b]);
        }
        CheckpointsSetUp();
        RaceRulesLoad();
    }

    // Straight to racing, as the end of the countdown leaves it.
    static void Racing() {
        drovane::gRaceStart.startConfirmed = 1;
        drovane::gRacePhase = drovane::kRaceRacing;
        drovane::gRaceRunning = 1;
    }

    static void Place(int bike, const float at[3], float yaw = 0.0f) {
        drovane::BikeRecord& r = drovane::BikeAt(bike);
        for (int k = 0; k < 3; ++k)
            r.location[k] = r.bodyLocation[k] = r.meshLocation[k] = at[k];
        const float half = yaw * 3.14159265f / 360.0f;
        const float q[4] = {0.0f, std::sin(half), 0.0f, std::cos(half)};
        for (int k = 0; k < 4; ++k)
            r.orientation[k] = r.smoothOrientation[k] = q[k];
    }
    static void Place(int bike, drovane::RaceVec at, float yaw = 0.0f) {
        const float p[3] = {at.x, at.y, at.z};
        Place(bike, p, yaw);
    }

    // One frame of the race's progress and rules.
    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            drovane::RaceProgressUpdate();
            drovane::RaceRulesUpdate();
        }
    }

    // The bike's yaw facing the way the track is driven.
    static float DrivingYaw() { return drovane::gTrackReverse ? 180.0f : 0.0f; }

    // Through the start box from outside it, facing the driving direction (or against it).
    static void CrossLine(int bike, bool forward = true) {
        const float outside[3] = {0.0f, 2.0f, drovane::gTrackReverse ? 20.0f : -20.0f};
        const float inside[3] = {0.0f, 2.0f, 0.0f};
        const float yaw = forward ? DrivingYaw() : DrivingYaw() + 180.0f;
        Place(bike, outside, yaw);
        Frame();
        Place(bike, inside, yaw);
        Frame();
    }

    // Every checkpoint of the lap in order (two frames at each: arrive, then count it), then the line.
    static void DriveLap(int bike) {
        using namespace drovane;
        for (int i = 0; i + 1 < gCheckpointCount; ++i) {
            Place(bike, gCheckpoints[i], DrivingYaw());
            Frame(2);
        }
        CrossLine(bike);
    }
};

} // namespace drovane_test
