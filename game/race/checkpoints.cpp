// Checkpoints, laps and positions.
#include "race/checkpoints.h"

#include "KestraneEngine2.h"
#include "frontend/network_game.h"
#include "frontend/player_profile.h"
#include "race/bike_records.h"
#include "race/race_rules.h"
#include "race/race_tables.h"
#include "race/start_grid.h"

#include <algorithm>
#include <cmath>

namespace drovane {

namespace {

float Distance(const float a[3], const float b[3]) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Per bike: its bodyLocation z at the previous line check, and, for the frame in which it counted
// a lap, the fraction of that frame's move made after it entered the box (the larger, the earlier
// in the frame it crossed).
float gLinePreviousZ[kMaxBikes];
float gLineCrossedAfter[kMaxBikes];

int LastBike() {
    return std::clamp(gAICount, 0, kMaxBikes - 1);
}

// The player's stored lap record for this track, class and direction; none off the race tracks.
float PlayerBestLap() {
    if (gTrack <= 0 || gTrack >= 4) return kNoBestLap;
    const int index = LapRecordIndex(gTrack, gSpeedClass, gTrackReverse);
    return index < 0 ? kNoBestLap : gPlayerProfile.lapRecords[index];
}

} // namespace

void CheckpointsSetUp() {
    gBikesInRaceCount = gAICount + 1;
    gRankingFrame = 0;
    gCheckpointCount = 0;
    for (int i = 0; i < kCheckpointsMax; ++i) {
        gCheckpoints[i][0] = gCheckpoints[i][1] = gCheckpoints[i][2] = 0.0f;
        gCheckpointRadius[i] = kCheckpointRadius;
    }
    if (gTrack >= 1 && gTrack <= 3) {
        gCheckpointCount = std::min(CheckpointCount(gTrack), kCheckpointsMax);
        for (int i = 0; i < gCheckpointCount; ++i) {
            const Checkpoint c = CheckpointAt(gTrack, gTrackReverse != 0, i);
            gCheckpoints[i][0] = c.at.x;
            gCheckpoints[i][1] = c.at.y;
            gCheckpoints[i][2] = c.at.z;
            gCheckpointRadius[i] = c.radius;
        }
    }
    const int player = LastBike();
    for (int b = 0; b < kMaxBikes; ++b) {
        gBikeInRace[b] = 1;
        gBikeLap[b] = 0;
        gBikeLapTime[b] = gBikeLastLapTime[b] = 0.0f;
        gBikeBestLapTime[b] = b == player ? PlayerBestLap() : kNoBestLap;
        gBikeNewBestLap[b] = gBikeBestLapSet[b] = 0;
        gBikeNextCheckpoint[b] = 0;
        gBikeCheckpointDistance[b] = 1000.0f;
        gBikeOffCourse[b] = 0;
        gBikeLineArmed[b] = 0;
        gLinePreviousZ[b] = gStartGrid[b][2];
        gLineCrossedAfter[b] = 0.0f;
        gBikeHighestLap[b] = 1;
        gBikePosition[b] = b + 1;
        gBikeAtPosition[b] = b;
        gBikeRankedKills[b] = gBikeRankedDamage[b] = 0;
        for (int k = 0; k < 3; ++k)
            gBikeRespawnLocation[b][k] = gStartGrid[b][k];
        for (int k = 0; k < 4; ++k)
            gBikeRespawnOrientation[b][k] = gStartGridOrientation[k];
        // Off the race tracks there is no checkpoint 0: the limit is measured from the origin.
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        gBikeDistanceLimit[b] =
            Distance(gStartGrid[b], gCheckpointCount ? gCheckpoints[0] : origin) + kGridDistanceMargin;
    }
}

void StartLineCheck(const float location[3], int bike, const float orientation[4]) {
    gBikeNewBestLap[bike] = 0;
    const float previousZ = gLinePreviousZ[bike];
    gLinePreviousZ[bike] = location[2];
    if (!InStartBox({location[0], location[1], location[2]})) {
        gBikeLineArmed[bike] = 1;
        return;
    }
    if (!gBikeLineArmed[bike]) return;
    D3DXQUATERNION q(orientation);
    D3DXVECTOR3 euler;
    iQuaternionToEulerAngles(&q, &euler);
    bool forward = euler.y > -90.0f && euler.y < 90.0f;
    if (gTrackReverse) forward = !forward;
    gBikeLap[bike] += forward ? 1 : -1;
    gBikeLineArmed[bike] = 0;
    // Where along this frame's move the box face was passed, so that bikes over the line in the
    // same frame finish in the order they crossed it rather than by distance or index.
    const float moved = location[2] - previousZ;
    const float face = moved > 0.0f ? -kStartBoxHalf.z : kStartBoxHalf.z;
    gLineCrossedAfter[bike] = moved != 0.0f ? std::clamp((location[2] - face) / moved, 0.0f, 1.0f) : 1.0f;
    gBikeLap[bike] = std::clamp(gBikeLap[bike], 0, gLapCount + 1);
    gBikeNextCheckpoint[bike] = 0;
    if (gBikeLap[bike] > gBikeHighestLap[bike]) {
        if (gBikeInRace[bike]) LapCompleted(bike);
        gBikeHighestLap[bike] = gBikeLap[bike];
    }
}

void LapCompleted(int bike) {
    if (gBikeLap[bike] < 2) return;
    gBikeLastLapTime[bike] = gBikeLapTime[bike];
    if (gBikeBestLapTime[bike] >= gBikeLapTime[bike]) {
        gBikeBestLapTime[bike] = gBikeLapTime[bike];
        gBikeNewBestLap[bike] = gBikeBestLapSet[bike] = 1;
        if (bike == gAICount) {
            const int index = LapRecordIndex(gTrack, gSpeedClass, gTrackReverse);
            if (index >= 0) gPlayerProfile.lapRecords[index] = gBikeLapTime[bike];
            gLapRecordSet = 1;
        }
    }
    gBikeLapTime[bike] = 0.0f;
}

void CheckpointProgress(const float location[3], int bike) {
    if (gCheckpointCount <= 0) return;
    int& next = gBikeNextCheckpoint[bike];
    next = std::clamp(next, 0, gCheckpointCount - 1);
    if (gCheckpointRadius[next] >= gBikeCheckpointDistance[bike]) {
        // The final entry repeats the first; a bike that reaches it without crossing the line
        // keeps aiming at it until it does.
        next = std::min(next + 1, gCheckpointCount - 1);
        gBikeCheckpointDistance[bike] = Distance(location, gCheckpoints[next]);
        gBikeDistanceLimit[bike] = gBikeCheckpointDistance[bike] + kOffCourseMargin;
        BikeRecord& record = BikeAt(bike);
        for (int k = 0; k < 3; ++k)
            gBikeRespawnLocation[bike][k] = record.location[k];
        for (int k = 0; k < 4; ++k)
            gBikeRespawnOrientation[bike][k] = record.orientation[k];
    } else {
        gBikeCheckpointDistance[bike] = Distance(location, gCheckpoints[next]);
    }
    gBikeOffCourse[bike] = 0;
    if (gBikeCheckpointDistance[bike] > gBikeDistanceLimit[bike]) {
        const bool computer = bike != gAICount;
        if (computer && gNetClientState == 2) return;
        gBikeOffCourse[bike] = 1;
        BikeAt(bike).energy = -1.0f;
    }
}

void RankByProgress() {
    const int last = LastBike();
    int out = 0;
    for (int b = 0; b <= last; ++b)
        if (!gBikeInRace[b]) ++out;
    int position = gGameMode == kElimination ? 1 : 1 + out;
    // More laps first, then the further checkpoint, then the smaller distance, then the index.
    // Bikes over the finishing line this frame go by when in the frame they crossed it: their
    // distance to the next lap's first checkpoint says nothing about that.
    int order[kMaxBikes];
    int n = 0;
    for (int b = 0; b <= last; ++b)
        if (gBikeInRace[b]) order[n++] = b;
    std::stable_sort(order, order + n, [](int a, int b) {
        if (gBikeLap[a] != gBikeLap[b]) return gBikeLap[a] > gBikeLap[b];
        if (gBikeLap[a] > gLapCount) return gLineCrossedAfter[a] > gLineCrossedAfter[b];
        if (gBikeNextCheckpoint[a] != gBikeNextCheckpoint[b])
            return gBikeNextCheckpoint[a] > gBikeNextCheckpoint[b];
        return gBikeCheckpointDistance[a] < gBikeCheckpointDistance[b];
    });
    for (int i = 0; i < n; ++i, ++position) {
        gBikePosition[order[i]] = position;
        if (position >= 1 && position <= kMaxBikes) gBikeAtPosition[position - 1] = order[i];
    }
}

void RankByKills() {
    const int last = LastBike();
    int order[kMaxBikes];
    for (int b = 0; b <= last; ++b) {
        BikeRecord& record = BikeAt(b);
        gBikeRankedKills[b] = record.kills;
        gBikeRankedDamage[b] = record.damageDealtTotal;
        gBikePosition[b] = -1;
        order[b] = b;
    }
    // Equal kill totals: the larger damage output first, then the bike index.
    std::stable_sort(order, order + last + 1, [](int a, int b) {
        if (gBikeRankedKills[a] != gBikeRankedKills[b]) return gBikeRankedKills[a] > gBikeRankedKills[b];
        return gBikeRankedDamage[a] > gBikeRankedDamage[b];
    });
    for (int i = 0; i <= last; ++i) {
        gBikePosition[order[i]] = i + 1;
        gBikeAtPosition[i] = order[i];
    }
}

void RaceProgressUpdate() {
    const int last = LastBike();
    if (++gRankingFrame >= kRankingPeriod) gRankingFrame = 0;
    for (int b = 0; b <= last; ++b) {
        BikeRecord& record = BikeAt(b);
        if (gRaceTimeRemaining == 0)
            gBikeInRace[b] = 0;
        else if (gGameMode == kAnnihilation) {
            if (gBikeRankedKills[b] >= gAnnihilation.killTarget) gBikeInRace[b] = 0;
        } else if (gBikeLap[b] > gLapCount) {
            gBikeInRace[b] = 0;
        }
        if (!gRespawnEnabled && !record.alive) gBikeInRace[b] = 0;
    }
    // A bike over the finishing line is ranked in that frame, while it is still in the race, so the
    // position it keeps is its place at the line rather than one up to 29 frames old.
    bool finishedNow = false;
    if (gLapTiming) {
        if (gRaceRunning)
            for (int b = 0; b <= last; ++b)
                gBikeLapTime[b] += gFrameDelta;
        for (int b = 0; b <= last; ++b) {
            BikeRecord& record = BikeAt(b);
            const bool racing = gBikeInRace[b] && gBikeLap[b] <= gLapCount;
            StartLineCheck(record.bodyLocation, b, record.smoothOrientation);
            if (racing && gBikeLap[b] > gLapCount) finishedNow = true;
        }
        for (int b = 0; b <= last; ++b) {
            BikeRecord& record = BikeAt(b);
            if (record.alive) CheckpointProgress(record.meshLocation, b);
        }
    }
    if (gRankingFrame == 0 || finishedNow) {
        if (gRankByKills)
            RankByKills();
        else
            RankByProgress();
        if (gGameMode == kElimination) {
            int alive = 0;
            for (int b = 0; b <= last; ++b)
                if (BikeAt(b).alive) ++alive;
            gBikesInRaceCount = alive;
        }
    }
    NetClientPositionsApply();
}

} // namespace drovane
