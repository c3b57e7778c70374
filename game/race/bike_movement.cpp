// The shared movement model, the player's bike and the energy frame.
#include "race/bike_movement.h"

#include "race/ai_bikes.h"

#include "KestraneEngine2.h"
#include "presentation/track_scene.h"
#include "race/bike_maths.h"
#include "race/game_input.h"
#include "race/race_state.h"
#include "race/weapons.h"

#include <cmath>

namespace drovane {

// Turns controls into bike motion, in one step that takes a shared bike record and so suits both
// human and computer riders. In the player's frame a respawn check comes first, then keys or the
// wall-ray autopilot set the control state and steer, BikeMove applies them, and the energy step
// charges for the wall contact and bumps BikeMove recorded. Distances, pushes and floor tilt stay
// in the record, so the next frame's autopilot and drive step work from the last move. Speeds,
// angles and colours change per call with no time step, so the tuning assumes one call a frame.
SteerTuning gPlayerSteerTuning;
// Gain grows from 1.8 at standstill to 5 at speed 10. BikeAutopilotControl reads this set even
// when it drives the player's bike.
SteerTuning gComputerSteerTuning{0, 10, 1.8f, 5};
float gPlayerPitchInput = 0;
uint8_t gPlayerAutopilot = 0;

namespace bikemaths {

D3DXVECTOR3 V(const float* f) {
    return D3DXVECTOR3(f[0], f[1], f[2]);
}
D3DXQUATERNION Q(const float* f) {
    return D3DXQUATERNION(f[0], f[1], f[2], f[3]);
}
void Put(float* out, const D3DXVECTOR3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
void Put(float* out, const D3DXQUATERNION& q) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}
D3DXQUATERNION Euler(float x, float y, float z) {
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, x, y, z);
    return q;
}
// a x b: the rotation a followed by b.
D3DXQUATERNION Mul(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
    D3DXQUATERNION q;
    iQuaternionMultiply(&q, &a, &b);
    return q;
}
D3DXVECTOR3 Rot(const D3DXQUATERNION& q, const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    iVectorRotate(&out, &v, &q);
    return out;
}
D3DXQUATERNION Slerp(const D3DXQUATERNION& a, const D3DXQUATERNION& b, float t) {
    D3DXQUATERNION q;
    iQuaternionInterpolate(&q, &a, &b, t);
    return q;
}
float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    return iVectorLength(&d);
}

} // namespace bikemaths

using namespace bikemaths;

namespace {

bool PlayerAutoPilotActive() {
    return gPlayerBike.utility == kAutoPilot && gPlayerBike.utilityActive;
}

// Hit, normal and distance are written on a hit only. After a miss, or with no actor, the caller
// keeps its old values, which BikeMove needs to let a wall distance relax gradually.
bool Raycast(PHYSXACTOR* actor, const D3DXVECTOR3& origin, const D3DXQUATERNION& direction, float length,
             float hit[3], float normal[3], float& distance) {
    if (!actor) return false;
    D3DXVECTOR3 o = origin, h, n;
    D3DXQUATERNION q = direction;
    float d = 0.0f;
    if (!iPhysxActorRaycastClosestStaticShape(actor, &o, &q, length, &h, &n, d, false)) return false;
    Put(hit, h);
    Put(normal, n);
    distance = d;
    return true;
}

} // namespace

float SpeedClassTopSpeed(int speedClass, int track) {
    static constexpr float kTopSpeed[4] = {2.6f, 3.6f, 4.3f, 5.0f};
    if (track == 0) return 1.3f;
    return kTopSpeed[speedClass < 0 ? 0 : speedClass > 3 ? 3 : speedClass];
}

void BikeSpawnHuman(BikeRecord& record, int index, const float location[3], const float orientation[4]) {
    BikeStateReset(record, index);
    for (int i = 0; i < 3; ++i)
        record.location[i] = location[i];
    for (int i = 0; i < 4; ++i)
        record.orientation[i] = orientation[i];
    record.topSpeed = SpeedClassTopSpeed(gSpeedClass, gTrack);
    // Boost power is a multiplier on the top speed, so topSpeed has to be set first: 1.6 on 5.0
    // gives 8.0.
    record.boostTopSpeed = BikeBoostPower(index) * record.topSpeed;
    record.wallRayLength = 9.0f;
    // Both distances start at the full ray length, which reads as no wall: their difference is 0,
    // so the first frame gives no sideways push.
    record.leftWallDistance = record.rightWallDistance = 9.0f;
    record.wallRelax = 1.5f;
}

// Changes this record only; the other bike is left alone and gets its own push when it is the
// record. BikeMove calls this after filling localVelocity, so the sideways part acts in the same
// frame, while the change to speed reaches localVelocity in the next one.
void BikeProximityPush(BikeRecord& record) {
    const D3DXVECTOR3 location = V(record.location);
    const D3DXQUATERNION r = Q(record.smoothOrientation);
    // The upper bound is inclusive because BikeAt(gAICount) is the player's bike.
    for (int j = 0; j <= gAICount; ++j) {
        const BikeRecord& other = BikeAt(j);
        if (&other == &record) continue;
        const D3DXVECTOR3 p = V(other.bodyLocation);
        const float d = Distance(location, p);
        if (d < 12.0f) {
            // Four points around the other bike, 3 ahead and 6 behind, laid out along this bike's
            // own heading. The nearest one tells which end and which side this bike is on.
            const D3DXVECTOR3 fl = p + Rot(r, {-0.5f, 0, 3}), fr = p + Rot(r, {0.5f, 0, 3});
            const D3DXVECTOR3 bl = p + Rot(r, {-0.5f, 0, -6}), br = p + Rot(r, {0.5f, 0, -6});
            const float dfl = Distance(location, fl), dfr = Distance(location, fr);
            const float dbl = Distance(location, bl), dbr = Distance(location, br);
            const bool front = dbl > dfl;
            const bool left = front ? dfl < dfr : dbl < dbr;
            const float dp = front ? (left ? dfl : dfr) : (left ? dbl : dbr);
            // Bikes under 12 apart but over 6 from the chosen point get no push at all, not even
            // the weak one below.
            if (dp > 6.0f) continue;
            if (front ? dfl <= 5.2173915f : dbl <= 5.0f) record.bumped = 1;
            // Strength grows as the gap closes. At dp 2.5, u is 2: on the left side that adds -2
            // to the sideways velocity, -1 to lateralYaw and -10 to the roll; at the front the
            // speed gains 0.13, at the rear it loses 0.17.
            const float u = (6.0f - dp) / 1.75f;
            const float side = left ? -1.0f : 1.0f;
            record.localVelocity[0] += side * u;
            record.lateralYaw += side * u / 2.0f;
            record.visualRoll += side * 5.0f * u;
            if (front)
                record.speed += u / 15.0f;
            else if (record.speed > 0.5f)
                record.speed -= u / 12.0f;
        } else if (!record.bumped && d < 40.0f) {
            const float dl = Distance(location, p + Rot(r, {-0.5f, 0, 0}));
            const float dr = Distance(location, p + Rot(r, {0.5f, 0, 0}));
            const float side = dl < dr ? -1.0f : 1.0f;
            record.localVelocity[0] += side * 0.03f;
            record.lateralYaw += side * 0.02f;
        }
    }
}

// Advances one bike by one frame. The order matters: wall distances decide between squeeze and
// drive, that step fills localVelocity and turns the bike, and the floor ray then starts from the
// resulting position. steer is a reference because a drift amplifies the caller's stored value.
void BikeMove(BikeRecord& b, int controlState, float& steer, bool drifting, bool collide) {
    // 1. Wall ray directions, looking backwards when reversing.
    b.bumped = 0;
    b.reversing = 0;
    const D3DXQUATERNION orientation = Q(b.orientation);
    D3DXQUATERNION left, right;
    if (b.speed >= 0.0f) {
        left = Mul(Euler(-10, -25, 0), orientation);
        right = Mul(Euler(-10, 25, 0), orientation);
    } else {
        b.reversing = 1;
        left = Mul(Euler(-10, -155, 0), orientation);
        right = Mul(Euler(-10, 155, 0), orientation);
    }
    Put(b.leftRayOrientation, left);
    Put(b.rightRayOrientation, right);
    const D3DXVECTOR3 rayOrigin = V(b.location) + Rot(orientation, {0, 0, -3});

    // 2. Wall rays; a miss lets the distance relax back to the ray length.
    PHYSXACTOR* wall = gTrackScene.wallActor;
    // Each miss closes part of the gap to the ray length. With length 9 and wallRelax 1.5, a
    // distance of 6 becomes 8 on the first miss, so the push fades out over a few frames and
    // doesn't vanish at once.
    if (!Raycast(wall, rayOrigin, left, b.wallRayLength, b.leftWallHit, b.leftWallNormal, b.leftWallDistance))
        b.leftWallDistance += (b.wallRayLength - b.leftWallDistance) / b.wallRelax;
    if (!Raycast(wall, rayOrigin, right, b.wallRayLength, b.rightWallHit, b.rightWallNormal, b.rightWallDistance))
        b.rightWallDistance += (b.wallRayLength - b.rightWallDistance) / b.wallRelax;

    // 3. Push away from a near wall.
    b.lateralPush = 0.0f;
    // Positive push is to the right. With ray length 9, left 6 and right 9 give a difference of 3
    // and a push of 3, away from the left wall. A longer ray weakens the push for the same
    // difference.
    if (b.leftWallDistance <= 9.0f || b.rightWallDistance <= 9.0f)
        b.lateralPush = iFloatInterpolate(b.rightWallDistance - b.leftWallDistance, -b.wallRayLength, b.wallRayLength,
                                          -9.0f, 9.0f);
    b.wallDifference = b.rightWallDistance - b.leftWallDistance;
    b.wallImpact = 0.0f;

    if (b.leftWallDistance < 8.0f && b.rightWallDistance < 8.0f) {
        // 4. Squeezed between walls: no drive step, the bike creeps out; the first frame costs energy.
        if (!b.squeezeLatched) {
            b.squeezeLatched = 1;
            b.wallImpact = iFloatInterpolateSmooth(std::fabs(b.speed), 0.0f, 7.5f, 0.0f, 400.0f);
        }
        const float mean = (b.leftWallDistance + b.rightWallDistance) / 2.0f;
        // Both distances are under 8, so the sign is certain: forward rays give a negative speed
        // and rearward rays a positive one. Left 6 and right 7 give -1.5, and the next frame then
        // looks backwards.
        b.speed = b.reversing ? 8.05f - mean : mean - 8.0f;
        b.localVelocity[0] = b.lateralPush;
        b.localVelocity[1] = 0.0f;
        b.localVelocity[2] = b.speed;
    } else if (gRaceRunning) {
        // 5. Drive step.
        b.squeezeLatched = 0;
        const D3DXVECTOR3 forward = Rot(Q(b.smoothOrientation), {0, 0, 1});
        Put(b.smoothForward, forward);
        // Both ranges depend on speed. Uphill drag is limited by t, which is 0 at standstill, so a
        // slope can't pull a stopped bike backwards; at speed 4 and top speed 4.3, t is about
        // 0.038. Downhill gain uses a fixed 0.04, but g widens with speed, so the same slope helps
        // a fast bike less.
        const float g = std::fabs(b.speed) + 1.0f, t = std::fabs(b.speed) * b.topSpeed / 450.0f;
        const float a = forward.y <= 0.0f ? iFloatInterpolateSmooth(-forward.y, -g, g, -0.04f, 0.04f)
                                          : iFloatInterpolateSmooth(-forward.y, -g, g, -t, t);
        b.slopeAccel += (a - b.slopeAccel) * 0.5f;
        b.speed += b.slopeAccel;
        if (std::fabs(b.speed) > 1.0f) b.speed -= std::fabs(b.lateralPush) / 8.0f;
        // alignDelta still holds the previous frame's floor tilt here, as it is cleared and
        // refilled only after the drive step.
        if (b.alignDelta[0] >= 0.0f) b.speed -= b.alignDelta[0] / 350.0f;
        switch (controlState) {
        case kBikeBoost:
            b.speed += (b.boostTopSpeed - b.speed) / b.accelDivisor;
            break;
        case kBikeAccelerate:
            // Drifting aims above the top speed, 1.2 times it at steer 0.3 and 1.6 times at steer
            // 2, and gets there with a third of the divisor, so three times as fast.
            if (drifting)
                b.speed += (b.topSpeed * iFloatInterpolate(std::fabs(steer), 0.3f, 2.0f, 1.2f, 1.6f) - b.speed) /
                           (b.accelDivisor / 3.0f);
            else
                b.speed += (b.topSpeed - b.speed) / b.accelDivisor;
            break;
        case kBikeBrake:
            b.speed += (0.0f - b.speed) / b.brakeDivisor;
            break;
        default:
            b.speed += (0.0f - b.speed) / b.coastDivisor;
            break;
        }
        b.localVelocity[0] = b.lateralPush;
        b.localVelocity[1] = 0.0f;
        b.localVelocity[2] = b.speed;
        // Slide and bike-to-bike push apply only when the walls aren't pushing, so neither can
        // work against the wall push. The slide goes opposite to the turn: steer 2 costs 0.04
        // sideways in normal driving, while a drift at steer 1.8 and speed 8 gives 1.8 / 1.5 * 2 =
        // 2.4.
        if (std::fabs(b.lateralPush) <= 0.01f) {
            b.localVelocity[0] -=
                drifting ? steer / iFloatInterpolate(std::fabs(b.speed), 0.0f, 8.0f, 4.0f, 1.5f) *
                               iFloatInterpolateSmooth(std::fabs(steer), 0.0f, 1.8f, 1.4f, 2.0f)
                         : steer / 50.0f;
            if (collide) BikeProximityPush(b);
        }
        // The amplified value goes back to the caller and carries into the next frame, where the
        // steering input pulls it towards its target again. The slide above has already used the
        // smaller value.
        if (drifting) steer *= iFloatInterpolate(std::fabs(steer), 0.3f, 2.5f, 1.05f, 1.35f);
        b.lateralYaw += (1.8f * b.lateralPush - b.lateralYaw) / 8.0f;
        const D3DXQUATERNION yaw = Euler(0, steer + b.lateralYaw, 0);
        Put(b.steerRotation, yaw);
        Put(b.orientation, Mul(yaw, Q(b.orientation)));
    }

    // 6. Ground ray straight down from where this frame's step leads.
    D3DXQUATERNION current = Q(b.orientation);
    b.worldForward[0] = b.worldForward[1] = 0.0f;
    b.worldForward[2] = 1.0f;
    b.alignDelta[0] = b.alignDelta[1] = b.alignDelta[2] = 0.0f;
    // A missed ray leaves this at 4, the hover height, which stands for no height error.
    b.groundDistance = 4.0f;
    // Down is the bike's own down, not the world's, so the ray still finds the floor on banked or
    // inverted track.
    const D3DXQUATERNION down = Mul(Euler(90, 0, 0), current);
    Put(b.groundRayOrientation, down);
    const D3DXVECTOR3 step(b.localVelocity[0], 0.0f, b.localVelocity[2]);
    const D3DXVECTOR3 groundOrigin = V(b.location) + Rot(current, step);
    const D3DXVECTOR3 velocity = V(b.localVelocity);
    if (Raycast(gTrackScene.floorActor, groundOrigin, down, b.groundRayLength, b.groundHit, b.groundNormal,
                b.groundDistance)) {
        // 7. Align to the floor and hover at 4 above it.
        const D3DXVECTOR3 forward = Rot(current, {0, 0, 1});
        Put(b.worldForward, forward);
        const D3DXVECTOR3 hit = V(b.groundHit), up = hit + V(b.groundNormal);
        // The look rotation points along the floor normal with the heading as its up vector. The
        // fixed turn after it brings the bike's own axes back in line, so its up follows the
        // normal and its heading is kept.
        D3DXQUATERNION look;
        iQuaternionLookAt(&look, &hit, &up, &forward);
        const D3DXQUATERNION aligned = Mul(Euler(-90, 180, 0), look);
        // Positive means too low: a ground distance of 3.5 asks for 0.5 up. The divisor falls from
        // 20 to 4 as the error grows to 0.15, so small floor steps are smoothed and larger ones
        // are followed quickly.
        const float hoverTarget = 4.0f - b.groundDistance;
        b.hoverCorrection += (hoverTarget - b.hoverCorrection) /
                             iFloatInterpolate(std::fabs(b.hoverCorrection - hoverTarget), 0.0f, 0.15f, 20.0f, 4.0f);
        // Before the race runs, the bike goes to hover height in one step and doesn't travel, so
        // it waits on the grid at the right height.
        const D3DXVECTOR3 move = gRaceRunning ? D3DXVECTOR3(velocity.x, b.hoverCorrection, velocity.z)
                                              : D3DXVECTOR3(0.0f, hoverTarget, 0.0f);
        Put(b.location, V(b.location) + Rot(aligned, move));
        D3DXQUATERNION delta;
        iQuaternionDelta(&delta, &current, &aligned);
        D3DXVECTOR3 euler;
        iQuaternionToEulerAngles(&delta, &euler);
        Put(b.alignDelta, euler);
        // Three quarters of the way to the floor's tilt per frame; the remainder softens the
        // joints between floor faces.
        current = Slerp(current, aligned, 0.75f);
        Put(b.orientation, current);
    } else {
        // No floor: the bike flies on in its own plane; there is no gravity.
        b.hoverCorrection = 0.0f;
        if (gRaceRunning) Put(b.location, V(b.location) + Rot(current, velocity));
    }

    // 8. Smoothed orientation and the points the rest of the game uses.
    const D3DXQUATERNION smooth = Slerp(Q(b.smoothOrientation), current, 0.5f);
    Put(b.smoothOrientation, smooth);
    const D3DXVECTOR3 body = V(b.location) + Rot(smooth, {0, -2, 0});
    Put(b.bodyLocation, body);
    Put(b.meshLocation, body + Rot(smooth, {0, -0.24f, 0}));

    // 9. Display angles.
    const float lean = drifting ? iFloatInterpolateSmooth(std::fabs(steer), 0.0f, 2.5f, 5.0f, 7.0f) : 1.0f;
    b.driftLean += (lean - b.driftLean) / 18.0f;
    b.visualYawInput = iFloatInterpolate(steer, -2.5f, 2.5f, -30.0f, 30.0f) + 0.5f * b.lateralPush + 6.0f * b.lateralYaw;
    b.visualPitch += (1.25f * b.alignDelta[0] - b.visualPitch) / 3.0f;
    b.visualYaw += (b.driftLean * steer + 3.0f * b.lateralYaw - b.visualYaw) / 2.0f;
    b.visualRoll += (b.visualYawInput - 2.0f * b.alignDelta[2] - b.visualRoll) / 4.5f;
    Put(b.visualOrientation, Mul(Euler(b.visualPitch, b.visualYaw, b.visualRoll), smooth));
}

// Steers towards the side with more room, using the wall distances BikeMove left from the last
// frame. Rays are cast long to see bends early and adapt to the width of the track.
void BikeAutopilotControl(BikeRecord& b, int32_t& controlState, float& steer, float& steerTarget,
                          uint8_t& firstControlFrame, bool autoPilotUtility) {
    const bool first = firstControlFrame;
    if (first) {
        b.leftWallDistance = b.rightWallDistance = 80.0f;
        b.wallRelax = 25.0f;
        b.wallRayLength = 80.0f;
        firstControlFrame = 0;
    }
    const float length = b.wallRayLength;
    if (!b.alive)
        controlState = kBikeCoast;
    else if (length / 2.0f > b.leftWallDistance || length / 2.0f > b.rightWallDistance)
        controlState = kBikeBrake;
    else if (autoPilotUtility) {
        controlState = kBikeBoost;
        // Refilled on each boosting frame, so the boost's energy cost can't end it.
        b.energy = BikeMaxEnergy(b.statIndex);
    } else
        controlState = kBikeAccelerate;
    if (first) {
        // the first frame casts at 80
    } else if (b.leftWallDistance < length && b.rightWallDistance < length)
        b.wallRayLength += (9.0f - b.wallRayLength) / 20.0f;
    else
        b.wallRayLength += (100.0f - b.wallRayLength) / 5.0f;
    const SteerTuning& t = gComputerSteerTuning;
    const float gain = iFloatInterpolateSmooth(std::fabs(b.speed), t.speedLow, t.speedHigh, t.gainLow, t.gainHigh);
    // A difference of the ray length / 1.3 already asks for the full gain: about 61.5 for a ray of
    // 80.
    steerTarget = iFloatInterpolateSmooth(b.wallDifference, -b.wallRayLength / 1.3f, b.wallRayLength / 1.3f, -gain, gain);
    if (b.alive)
        steer += (steerTarget - steer) / 1.5f;
    else
        steer += (0.0f - steer) / 90.0f;
}

// Replaces whatever utility the record held with a running shield of 180 frames. With weapons off
// the record stays untouched.
void RespawnShieldGive(BikeRecord& b) {
    if (!gWeaponsOnline) return;
    b.utility = kShield;
    b.utilityActive = 1;
    b.utilityStarted = 1;
    b.utilityFrames = 0;
    b.utilityDuration = 180;
}

// Destruction is tested on entry, before this frame's losses, so a bike driven below zero is
// marked dead on the next call. Exactly 0 still counts as alive, and an energy refill brings alive
// back.
void EnergyStep(BikeRecord& b) {
    if (b.energy < 0.0f) {
        b.alive = 0;
        b.energy = -1.0f;
        return;
    }
    b.alive = 1;
    if (gRaceSecondTick && b.controlModeCopy == 0) b.energy += BikePassiveRegen(b.statIndex);
    const float maximum = BikeMaxEnergy(b.statIndex);
    // A full bike ends its pad recharge and fade here, before the losses. Regeneration further
    // down can overshoot the maximum until the next call clamps it.
    if (b.energy >= maximum) {
        b.energy = maximum;
        b.padRecharge = 0;
        b.regenerating = 0;
        b.regenFading = 0;
    }
    // Only the first matching cause is charged: a wall impact hides the scrape cost, and a scrape
    // hides the bump cost. A lateral push of 2 costs 6 per frame, a bump costs 1.
    if (std::fabs(b.wallImpact) > 0.1f)
        b.energy -= b.wallImpact;
    else if (std::fabs(b.lateralPush) > 1.0f)
        b.energy -= 3.0f * std::fabs(b.lateralPush);
    else if (b.bumped)
        b.energy -= 1.0f;
    if (BikeControlStateOf(b.bikeIndex) == kBikeBoost) {
        // The boost gets dearer the longer it is held, from 0.3 a frame up to 0.6 after 180
        // frames. Letting go for one frame starts the count again.
        if (b.boostFrames < 180) ++b.boostFrames;
        b.energy -= iFloatInterpolate(static_cast<float>(b.boostFrames), 0.0f, 180.0f, 0.3f, 0.6f);
    } else {
        b.boostFrames = 0;
    }
    if (b.regenerating) {
        b.regenFading = 1;
        b.regenDivisor = 1.0f;
        b.energy += b.regenRate;
    } else if (b.regenFading) {
        // After regeneration stops it tails off: the divisor grows by 0.05 a frame up to 4, so a
        // rate of 0.25 sinks to about 0.06 over some 60 frames.
        if (b.regenDivisor < 4.0f && b.energy < maximum) {
            b.regenDivisor += 0.05f;
            b.energy += b.regenRate / b.regenDivisor;
        } else {
            b.regenFading = 0;
            b.regenDivisor = 1.0f;
        }
    }
}

void BikeRespawnProgress(int index) {
    if (index < 0 || index >= kMaxBikes) return;
    // The lap count can't drop below 0, and an index outside the bike arrays changes nothing.
    if (gBikeNextCheckpoint[index] == 0 && gBikeLap[index] > 0) --gBikeLap[index];
    gBikeCheckpointDistance[index] = 1000.0f;
}

void WheelAngleStep(float& wheelAngle, float speed) {
    // The upper bound shrinks with speed, so the wheel's turn per frame levels off and doesn't
    // appear to spin backwards. At speed 4.5 the bound is 18 and halfway to it is 9 degrees. One
    // subtraction is then enough for the wrap at 360.
    const float step = iFloatInterpolate(std::fabs(speed), 0.0f, 9.0f, 0.0f, 180.0f / (std::fabs(2.0f * speed) + 1.0f));
    wheelAngle += speed > 0.0f ? step : -step;
    if (wheelAngle >= 360.0f) wheelAngle -= 360.0f;
}

void BikeCameraDistance(BikeRecord& b, float& cameraDistance) {
    cameraDistance = Distance(V(b.meshLocation), V(gCameraLocation));
}

// --- The player --------------------------------------------------------------------------------

namespace {

void PlayerTailReset() {
    PlayerBikeRecord& p = gPlayerBike;
    p.controlState = kBikeCoast;
    // Lets the first driver to run set up the wall rays: 9 for manual steering, 80 for the
    // autopilot.
    p.firstControlFrame = 1;
    p.steer = p.steerTarget = 0.0f;
    p.wheelAngle = 0.0f;
    p.cameraDistance = 500.0f;
    p.drifting = 0;
    p.driftingInt = 0;
    p.brakeFrames = p.calmSteerFrames = p.respawnFrames = 0;
    p.respawning = 0;
}

bool PadConnected() {
    return gGamepadCount > 0;
}

constexpr int kKeyA = 'A', kKeyS = 'S', kKeyX = 'X';

} // namespace

// Needs the bike count, track, speed class and spawn point in place, since index, top speed,
// position and steering all come from them. The player takes the slot after the last computer
// bike.
void PlayerBikeLoad() {
    PlayerBikeRecord& p = gPlayerBike;
    const int index = gAICount;
    p.bikeIndex = index;
    PlayerTailReset();
    BikeSpawnHuman(p, index, p.spawnLocation, p.spawnOrientation);
    BikeVisualReset(p, index);
    EnergyReset(p, index);
    WeaponsReset(p, index);
    if (index == 0) AIWeaponTuningSet();
    // Only the high-speed gain depends on the track: 1.6 on track 2, 2.6 on track 3 and 2.9
    // elsewhere.
    gPlayerSteerTuning = SteerTuning{0, 10, 0.7f, gTrack == 2 ? 1.6f : gTrack == 3 ? 2.6f : 2.9f};
}

void PlayerBikeUnload() {
    PlayerBikeRecord& p = gPlayerBike;
    WeaponsReset(p, 0);
    EnergyReset(p, 0);
    BikeVisualReset(p, 0);
    BikeStateReset(p, 0);
    PlayerTailReset();
    // Comes last because the resets above were given index 0.
    p.bikeIndex = gAICount;
}

// Boost wins over accelerate, and accelerate over brake. A boost request with boost off or energy
// at 100 or less falls back to plain acceleration, so the held key still drives the bike.
void PlayerThrottleInput() {
    PlayerBikeRecord& p = gPlayerBike;
    if (!p.alive) {
        p.controlState = kBikeCoast;
        return;
    }
    const bool boost = !gInputLocked && (iKeyDown(kKeyS) || (PadConnected() && gPadXDown));
    const bool accelerate = !gInputLocked && (iKeyDown(kKeyA) || (PadConnected() && (gPadADown || gPadRightTriggerDown)));
    if (boost)
        p.controlState = gBoostOnline && p.energy > 100.0f ? kBikeBoost : kBikeAccelerate;
    else if (accelerate)
        p.controlState = kBikeAccelerate;
    else if (InputBrake())
        p.controlState = kBikeBrake;
    else
        p.controlState = kBikeCoast;
}

void PlayerSteeringInput() {
    PlayerBikeRecord& p = gPlayerBike;
    if (p.firstControlFrame) {
        p.wallRayLength = 9.0f;
        p.leftWallDistance = p.rightWallDistance = 9.0f;
        p.wallRelax = 1.5f;
        p.firstControlFrame = 0;
    }
    const SteerTuning& t = gPlayerSteerTuning;
    const float gain = iFloatInterpolateSmooth(std::fabs(p.speed), t.speedLow, t.speedHigh, t.gainLow, t.gainHigh);
    // The lateralYaw term steers slightly against the turn that walls and other bikes impose.
    p.steerTarget = (p.alive ? InputSteerAxis() * gain : 0.0f) - 0.25f * p.lateralYaw;
    // A larger divisor means slower steering. Without a drift, a centred stick gives 13 and a
    // strong target nears 26, so the bike straightens about twice as fast as it turns in.
    const float target = std::fabs(p.steerTarget);
    const float divisor = p.drifting ? iFloatInterpolateSmooth(target, 0.0f, gain, 32.0f, 24.0f)
                                     : iFloatInterpolateSmooth(target, 0.0f, target + 0.1f, 13.0f, 26.0f);
    p.steer += (p.steerTarget - p.steer) / divisor;
}

void PlayerDriftUpdate() {
    PlayerBikeRecord& p = gPlayerBike;
    if (p.controlState == kBikeBoost || std::fabs(p.lateralPush) > 0.25f) {
        p.brakeFrames = 0;
        p.drifting = 0;
        p.calmSteerFrames = 0;
    } else if (p.controlState == kBikeAccelerate) {
        // A drift starts on the first accelerating frame after 1 to 24 braking frames with some
        // steer. brakeFrames is zeroed right after, so missing that frame means braking again.
        if (p.brakeFrames > 0 && p.brakeFrames < 25 && std::fabs(p.steer) > 0.1f) p.drifting = 1;
        p.brakeFrames = 0;
        if (p.drifting) {
            if (std::fabs(p.steerTarget) <= 0.1f) {
                if (++p.calmSteerFrames >= 20) {
                    p.drifting = 0;
                    p.calmSteerFrames = 0;
                }
            } else if (p.calmSteerFrames > 1) {
                // Steering again only counts the calm frames down, so short corrections delay the
                // end of a drift without cancelling the progress towards 20.
                --p.calmSteerFrames;
            }
        }
    } else if (p.controlState == kBikeBrake) {
        ++p.brakeFrames;
        p.drifting = 0;
    } else {
        // Coasting wears the brake count down one by one, so a short gap between brake and
        // throttle still allows a drift: 10 braking and 4 coasting frames leave 6.
        if (p.brakeFrames > 0) --p.brakeFrames;
        p.drifting = 0;
    }
    p.driftingInt = p.drifting;
}

void PlayerEnergyFrame() {
    PlayerBikeRecord& p = gPlayerBike;
    p.regenerating = 0;
    p.regenCause = kRegenNone;
    if (p.padRecharge) {
        p.regenerating = 1;
        p.regenCause = kRegenPad;
        // A pad lasts 30 frames. At the player's rate of 0.25 that is 7.5 energy, plus the fade
        // that follows.
        if (++p.padFrames >= 30) {
            p.padRecharge = 0;
            p.padFrames = 0;
        }
    } else if (p.controlState != kBikeBoost && ((p.alignDelta[0] <= -0.2f && gPlayerPitchInput <= -0.3f) ||
                                                 (p.alignDelta[0] >= 0.2f && gPlayerPitchInput >= 0.3f))) {
        p.regenCause = kRegenSlope;
        p.regenerating = 1;
    }
    if (gRaceRunning && gRacePhase > 0 && gBikeInRace[gAICount])
        EnergyStep(p);
    else
        p.regenFading = 0;
}

// Must be called every frame, as the wait is counted in calls. The spawn rebuilds the state, then
// energy restarts at half the maximum, 125 of the default 250, before the shield and lap changes.
void BikeRespawn(BikeRecord& b, int index, uint8_t& respawning, int32_t& respawnFrames, bool computer) {
    if (b.alive || !gRespawnEnabled || !gRaceRunning) return;
    respawning = 1;
    if (++respawnFrames < 420) return;
    float location[3], orientation[4];
    const int slot = index >= 0 && index < kMaxBikes ? index : kMaxBikes - 1;
    for (int i = 0; i < 3; ++i)
        location[i] = gBikeRespawnLocation[slot][i];
    for (int i = 0; i < 4; ++i)
        orientation[i] = gBikeRespawnOrientation[slot][i];
    if (computer)
        BikeSpawnComputer(b, index, location, orientation);
    else
        BikeSpawnHuman(b, index, location, orientation);
    EnergyReset(b, index);
    b.damageTakenFrame = 0.0f;
    RespawnShieldGive(b);
    BikeRespawnProgress(index);
    respawning = 0;
    respawnFrames = 0;
}

void BikeColourFrame(BikeRecord& b, int controlState) {
    if (gRaceRunning || gRacePaused)
        BikeColoursUpdate(b, controlState, b.lateralPush, b.energy, b.regenerating, b.bumped);
}

void PlayerBikeFrame() {
    PlayerBikeRecord& p = gPlayerBike;
    const int index = gAICount;
    BikeRespawn(p, index, p.respawning, p.respawnFrames, false);
    if (gRaceRunning) {
        const bool autoPilot = PlayerAutoPilotActive();
        if (gTrack == 0 || !gBikeInRace[index] || autoPilot || gPlayerAutopilot) {
            BikeAutopilotControl(p, p.controlState, p.steer, p.steerTarget, p.firstControlFrame, autoPilot);
            // PlayerDriftUpdate doesn't run under the autopilot, so a drift begun by hand would
            // otherwise stay on.
            p.drifting = 0;
            p.driftingInt = 0;
        } else {
            PlayerThrottleInput();
            PlayerSteeringInput();
            PlayerDriftUpdate();
        }
    }
    // Collide is false here, so the player's bike isn't pushed by other bikes.
    if (gPlayerBikeEnabled) BikeMove(p, p.controlState, p.steer, p.drifting, false);
    // Has to be read before PlayerEnergyFrame, which compares it with the floor tilt BikeMove has
    // just measured.
    gPlayerPitchInput = iKeyDown(kKeyUp) ? 1.0f : InputThrottleAxis();
    PlayerEnergyFrame();
    WeaponsAimPoint(p, true);
    if (gWeaponsOnline && gRaceRunning) PlayerWeaponsFrame();
    if (!gInputLocked && iKeyClick(kKeyX)) {
        // Cycles through presets 0 to 4. The dirty flag defers the lookup, so a change made
        // elsewhere can use the same path.
        p.colourPreset = (p.colourPreset + 1) % 5;
        p.colourDirty = 1;
    }
    if (p.colourDirty) {
        PlayerColourPreset(p.colourPreset, p.colourTarget);
        p.colourDirty = 0;
    }
    BikeColourFrame(p, p.controlState);
    BikeCameraDistance(p, p.cameraDistance);
    if (gRaceRunning) WheelAngleStep(p.wheelAngle, p.speed);
}

} // namespace drovane
