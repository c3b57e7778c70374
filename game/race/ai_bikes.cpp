// The computer-driven and network-driven bikes.
#include "race/ai_bikes.h"

#include "KestraneEngine2.h"
#include "race/bike_movement.h"
#include "race/race_state.h"
#include "race/weapons.h"

#include <cmath>

namespace drovane {

namespace {

// Runs the bikes the local player does not drive, in two kinds of frame. AIBikeFrame decides
// throttle and steering from the wall distances and then moves the bike; NetBikeFrame first checks
// the received values, then moves the bike on them and pulls it towards the received pose. Both
// end in AIBikeFrameTail for energy, weapons, colour, camera and wheel. AIBikeLoad must come
// before either, since it resets the record and the fallback values in gNetGood.
bool Valid(int bike) {
    return bike >= 0 && bike < kAIBikeSlots;
}

// One sign is enough: server state, client state or a player count.
bool NetworkGame() {
    return gNetServerState != 0 || gNetClientState != 0 || gNetPlayerCount > 0;
}

// The last values from a peer that passed the checks, per bike: a bad value falls back to them.
struct NetGoodValues {
    // These defaults stand in until a peer's first good value arrives; AIBikeLoad restores them
    // for each race.
    int32_t controlMode = 0, controlState = 0, netDriftingInt = 0, regenCause = 0;
    int32_t netPrimaryFiring = 0, netSecondaryEvent = -2, netLockTarget = 0, netUtility = -1;
    int32_t kills = 0, deaths = 0;
    float steer = 0, speed = 0, energy = 0;
    float location[3] = {};
    float orientation[4] = {0, 0, 0, 1};
    float colour[3] = {};
};
NetGoodValues gNetGood[kAIBikeSlots];

// A world position or a peer's float beyond these is no value a bike can have.
constexpr float kWorldLimit = 100000.0f;
constexpr float kSpeedLimit = 50.0f;
constexpr float kSteerLimit = 20.0f;
constexpr float kEnergyLimit = 100000.0f;

// The isfinite test rejects NaN and infinity, the second bounds the size; the limit itself is
// accepted.
bool Finite(float v, float limit) {
    return std::isfinite(v) && std::fabs(v) <= limit;
}

// Bounds are inclusive. A good value is remembered, a bad one is overwritten in place with the
// last good one, so the caller can use the field either way.
template <typename T>
bool CheckInt(T& value, T& good, int low, int high) {
    if (value >= low && value <= high) {
        good = value;
        return true;
    }
    value = good;
    return false;
}

bool CheckFloat(float& value, float& good, float limit) {
    if (Finite(value, limit)) {
        good = value;
        return true;
    }
    value = good;
    return false;
}

// All or nothing: one bad component restores the whole vector, so fresh and old components are
// never mixed into a place that no peer sent.
bool CheckVector(float* value, float* good, int n, float limit) {
    for (int i = 0; i < n; ++i)
        if (!Finite(value[i], limit)) {
            for (int k = 0; k < n; ++k)
                value[k] = good[k];
            return false;
        }
    for (int k = 0; k < n; ++k)
        good[k] = value[k];
    return true;
}

// Also normalises, since peers may send any length: (0, 0, 0, 2) has squared length 4 and becomes
// (0, 0, 0, 1).
bool CheckQuaternion(float* q, float* good) {
    float length = 0.0f;
    for (int i = 0; i < 4; ++i) {
        // A negative length marks a bad component. The next line then stops adding, so later
        // components cannot lift it back above the threshold.
        if (!std::isfinite(q[i])) length = -1.0f;
        if (length >= 0.0f) length += q[i] * q[i];
    }
    // Written as a negated comparison so that NaN fails too. It also rejects near-zero
    // quaternions, which have no direction, and sums that overflowed to infinity.
    if (!(length > 1e-6f) || !std::isfinite(length)) {
        for (int i = 0; i < 4; ++i)
            q[i] = good[i];
        return false;
    }
    const float r = 1.0f / std::sqrt(length);
    for (int i = 0; i < 4; ++i)
        good[i] = q[i] *= r;
    return true;
}

// Works by pointer difference, so the record must be an element of gAIBikes and not a copy.
int IndexOf(const AIBikeRecord& record) {
    return static_cast<int>(&record - gAIBikes);
}

} // namespace

// Out-of-range difficulties are clamped: 7 gives 1.2 and -1 gives 0.6.
float AIDifficultySpeedFactor(int difficulty) {
    static constexpr float kFactor[5] = {0.6f, 0.8f, 1.0f, 1.1f, 1.2f};
    return kFactor[difficulty < 0 ? 0 : difficulty > 4 ? 4 : difficulty];
}

bool NetBikeValuesSanitise(AIBikeRecord& r) {
    const int bike = IndexOf(r);
    if (!Valid(bike)) return false;
    NetGoodValues& g = gNetGood[bike];
    // The checks are joined with &= and not &&, so each one runs and repairs its field even after
    // an earlier one has failed.
    bool ok = true;
    ok &= CheckInt(r.controlMode, g.controlMode, -1, 1);
    ok &= CheckInt(r.controlState, g.controlState, -1, 2);
    ok &= CheckInt(r.netDriftingInt, g.netDriftingInt, 0, 1);
    ok &= CheckInt(r.regenCause, g.regenCause, 0, 2);
    ok &= CheckInt(r.netPrimaryFiring, g.netPrimaryFiring, 0, 1);
    ok &= CheckInt(r.netSecondaryEvent, g.netSecondaryEvent, -2, 3);
    // The upper bound is gAICount itself, as that index is a bike too.
    ok &= CheckInt(r.netLockTarget, g.netLockTarget, -1, gAICount);
    ok &= CheckInt(r.netUtility, g.netUtility, -1, 3);
    ok &= CheckInt(r.kills, g.kills, 0, 1 << 20);
    ok &= CheckInt(r.deaths, g.deaths, 0, 1 << 20);
    ok &= CheckFloat(r.steer, g.steer, kSteerLimit);
    ok &= CheckFloat(r.speed, g.speed, kSpeedLimit);
    ok &= CheckFloat(r.energy, g.energy, kEnergyLimit);
    ok &= CheckVector(r.netTargetLocation, g.location, 3, kWorldLimit);
    ok &= CheckQuaternion(r.netTargetOrientation, g.orientation);
    ok &= CheckVector(r.colour, g.colour, 3, 1000.0f);
    return ok;
}

// Starts from the human spawn and overrides what differs, so BikeSpawnHuman must run first: it
// sets the topSpeed read on the next line.
void BikeSpawnComputer(BikeRecord& record, int index, const float location[3], const float orientation[4]) {
    BikeSpawnHuman(record, index, location, orientation);
    const float classTop = record.topSpeed;
    // The back of the field is faster, the front slower: the pack stays together.
    const float half = static_cast<float>(gAICount / 2), all = static_cast<float>(gAICount);
    // With gAICount 8 the factor runs from 1.2 at index 4 to 0.9 at index 8, so index 6 gets 1.05.
    record.topSpeed =
        classTop * gAIDifficultyFactor * iFloatInterpolate(static_cast<float>(index), half, all, 1.2f, 0.9f);
    // Based on the unscaled class speed, so neither difficulty nor grid place changes the boost
    // speed.
    record.boostTopSpeed = BikeBoostPower(index) * classTop;
    record.wallRayLength = 85.0f;
    record.leftWallDistance = record.rightWallDistance = 85.0f;
    record.wallRelax = 25.0f;
    record.brakeDivisor = 30.0f;
}

void AIBikeLoad(int bike) {
    if (!Valid(bike)) return;
    AIBikeRecord& r = gAIBikes[bike];
    AIBikeReset(r);
    r.bikeIndex = bike;
    // The lowest indices belong to network players, who keep the human handling; the rest are
    // computer bikes.
    if (bike < gNetPlayerCount)
        BikeSpawnHuman(r, bike, r.spawnLocation, r.spawnOrientation);
    else
        BikeSpawnComputer(r, bike, r.spawnLocation, r.spawnOrientation);
    BikeVisualReset(r, bike);
    EnergyReset(r, bike);
    WeaponsReset(r, bike);
    gNetGood[bike] = NetGoodValues();
    // Follows EnergyReset, so that a bad first energy value falls back to the starting energy and
    // not to zero.
    gNetGood[bike].energy = r.energy;
    // The weapon and steering tunings are shared by the computer bikes, so they are set once, with
    // bike 0.
    if (bike == 0) AIWeaponTuningSet();
    if (bike == 0)
        gComputerSteerTuning = gTrack == 2 ? SteerTuning{0, 10, 0.9f, 1.3f} : SteerTuning{0, 10, 1.8f, 5.0f};
}

void AIBikeUnload(int bike) {
    if (!Valid(bike)) return;
    AIBikeRecord& r = gAIBikes[bike];
    WeaponsReset(r, bike);
    EnergyReset(r, bike);
    BikeVisualReset(r, bike);
    BikeStateReset(r, bike);
    AIBikeReset(r);
}

// The cases are in order of priority: dead, close to a wall, able to boost, plain acceleration.
// With a ray of 85, braking starts when either wall is nearer than 42.5.
void AIThrottleDecide(AIBikeRecord& r) {
    const int bike = IndexOf(r);
    // Reset on each call, so the quicker 60 below lasts only while its conditions hold.
    r.accelDivisor = 140.0f;
    if (!r.alive) {
        r.controlState = kBikeCoast;
    } else if (r.leftWallDistance < r.wallRayLength / 2.0f || r.rightWallDistance < r.wallRayLength / 2.0f) {
        r.controlState = kBikeBrake;
    } else if (gBoostOnline && r.energy > 175.0f && !r.regenerating && Valid(bike) && gBikeInRace[bike]) {
        r.controlState = kBikeBoost;
    } else {
        r.controlState = kBikeAccelerate;
        // Behind the player the computer catches up faster.
        if (!NetworkGame() && Valid(bike) && gAICount < kMaxBikes && gBikePosition[bike] > gBikePosition[gAICount] &&
            r.speed < r.topSpeed)
            r.accelDivisor = 60.0f;
    }
}

// Turns the wall distances into a steering value, adapting the ray length as it goes. A dead bike
// lets its steering die away by a ninetieth per frame.
void AISteer(AIBikeRecord& r) {
    if (!r.alive) {
        r.wallRayLength = 9.0f;
        r.wallRelax = 1.5f;
        r.steer += (0.0f - r.steer) / 90.0f;
        return;
    }
    r.wallRelax = 25.0f;
    const float length = r.wallRayLength;
    // Walls close on both sides shorten the ray slowly, open space lengthens it quickly: from 85
    // it goes to 81.2 or to 88 in one frame.
    if (r.leftWallDistance < length && r.rightWallDistance < length)
        r.wallRayLength += (9.0f - r.wallRayLength) / 20.0f;
    else
        r.wallRayLength += (100.0f - r.wallRayLength) / 5.0f;
    const SteerTuning& t = gComputerSteerTuning;
    const float gain = iFloatInterpolateSmooth(std::fabs(r.speed), t.speedLow, t.speedHigh, t.gainLow, t.gainHigh);
    const float reach = r.wallRayLength / 1.3f;
    r.steerTarget = iFloatInterpolateSmooth(r.wallDifference, -reach, reach, -gain, gain);
    // This term and the next pull against the main one when the wall on that side is far off,
    // reaching half the gain at a distance of 100.
    if (r.wallDifference >= 0.0f && r.leftWallDistance >= 50.0f)
        r.steerTarget += 0.5f * iFloatInterpolate(r.leftWallDistance, 50.0f, 100.0f, 0.0f, -gain);
    if (r.wallDifference < 0.0f && r.rightWallDistance >= 50.0f)
        r.steerTarget += 0.5f * iFloatInterpolate(r.rightWallDistance, 50.0f, 100.0f, 0.0f, gain);
    // Closes two thirds of the gap each frame, which smooths sudden jumps in the target.
    r.steer += (r.steerTarget - r.steer) / 1.5f;
}

// For a computer bike the cause of regeneration is worked out here; for the others regenCause is
// taken as it stands and only acted on.
void AIEnergyFrame(AIBikeRecord& r) {
    const int bike = IndexOf(r);
    r.controlModeCopy = r.controlMode;
    r.regenerating = 0;
    if (r.controlMode != kBikeComputer) {
        if (r.controlMode == kBikeNetPlayer) r.regenRate = 0.25f;
        if (r.controlMode == kBikeNoDriver) r.wallImpact = 0.0f;
        if (r.regenCause == kRegenPad) {
            // A received pad regenerates for periods of 30 frames.
            r.regenerating = 1;
            if (++r.padFrames >= 30) r.padFrames = 0;
        } else if (r.regenCause == kRegenSlope) {
            r.regenerating = 1;
        }
    } else {
        r.regenCause = kRegenNone;
        // The pad takes precedence over the slope and lasts 30 frames, after which the flag and
        // the counter are cleared for the next one.
        if (r.padRecharge) {
            r.regenerating = 1;
            r.regenCause = kRegenPad;
            if (++r.padFrames >= 30) {
                r.padRecharge = 0;
                r.padFrames = 0;
            }
        } else if (std::fabs(r.alignDelta[0]) > 0.75f && r.controlState != kBikeBoost) {
            r.regenerating = 1;
            r.regenCause = kRegenSlope;
        }
        r.wallImpact = 0.0f;
    }
    if (gRaceRunning && gRacePhase > 0 && Valid(bike) && gBikeInRace[bike])
        EnergyStep(r);
    else
        r.regenFading = 0;
}

namespace {

// Step 4 of both frames: energy, colours, camera distance, wheel.
void AIBikeFrameTail(AIBikeRecord& r) {
    // Energy comes first, and the aim point is refreshed before AIWeaponsFrame runs.
    AIEnergyFrame(r);
    WeaponsAimPoint(r, false);
    if (gWeaponsOnline && gRaceRunning) AIWeaponsFrame(IndexOf(r));
    if (r.colourDirty) {
        const bool grey = r.controlMode == kBikeNoDriver || gNetClientState != 0;
        ComputerSchemeColour(gComputerColourScheme, grey, r.colourTarget);
        r.colourDirty = 0;
    }
    BikeColourFrame(r, r.controlState);
    BikeCameraDistance(r, r.cameraDistance);
    if (gRaceRunning) WheelAngleStep(r.wheelAngle, r.speed);
}

} // namespace

// Decisions come before BikeMove, so they act in the same frame. While the race is not running
// they are skipped and the last control values are used.
void AIBikeFrame(int bike) {
    if (!Valid(bike)) return;
    AIBikeRecord& r = gAIBikes[bike];
    BikeRespawn(r, bike, r.respawning, r.respawnFrames, true);
    if (gRaceRunning) {
        AIThrottleDecide(r);
        AISteer(r);
    }
    BikeMove(r, r.controlState, r.steer, false, r.alive != 0);
    AIBikeFrameTail(r);
}

void NetBikeFrame(int bike) {
    if (!Valid(bike)) return;
    AIBikeRecord& r = gAIBikes[bike];
    // Must stay ahead of everything that reads the record, as the steps below use the received
    // fields directly.
    NetBikeValuesSanitise(r);
    r.netDrifting = 0;
    if (!r.alive && gRespawnEnabled && gRaceRunning) {
        // The owner's machine moves the bike back; here the wait runs once to 420.
        if (r.respawnFrames < 420) {
            r.respawning = 1;
            if (++r.respawnFrames == 420) {
                r.damageTakenFrame = 0.0f;
                RespawnShieldGive(r);
                BikeRespawnProgress(bike);
            }
        }
    } else if (r.alive) {
        r.respawning = 0;
        r.respawnFrames = 0;
    }
    bool collide = false;
    if (r.controlMode == kBikeNetPlayer) {
        // A network player's steering comes from its peer; in the other modes the bike steers
        // itself here and collides while alive.
        r.netDrifting = r.netDriftingInt == 1;
    } else {
        r.colourTarget[0] = r.colourTarget[1] = r.colourTarget[2] = 0.6f;
        collide = r.alive != 0;
        if (gRaceRunning) AISteer(r);
    }
    // Each fresh packet closes a tenth of the gap, so a bike 10 units off moves by 1. This hides
    // jumps, and clearing the flag keeps one packet from pulling twice.
    if (r.netDataFresh) {
        for (int i = 0; i < 3; ++i)
            r.location[i] += 0.1f * (r.netTargetLocation[i] - r.location[i]);
        D3DXQUATERNION a(r.orientation[0], r.orientation[1], r.orientation[2], r.orientation[3]);
        D3DXQUATERNION b(r.netTargetOrientation[0], r.netTargetOrientation[1], r.netTargetOrientation[2],
                         r.netTargetOrientation[3]);
        D3DXQUATERNION q;
        iQuaternionInterpolate(&q, &a, &b, 0.1f);
        r.orientation[0] = q.x;
        r.orientation[1] = q.y;
        r.orientation[2] = q.z;
        r.orientation[3] = q.w;
        r.netDataFresh = 0;
    }
    BikeMove(r, r.controlState, r.steer, r.netDrifting != 0, collide);
    AIBikeFrameTail(r);
}

} // namespace drovane
