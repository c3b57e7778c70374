// Weapons, lock-on and damage.
#include "race/weapons.h"

#include "KestraneEngine2.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "frontend/upgrades.h"
#include "presentation/game_sounds.h"
#include "presentation/track_scene.h"
#include "race/bike_maths.h"
#include "race/game_input.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace drovane {

// Runs each bike's weapons for one frame: takes fire requests from the pad, the computer driver or
// the network, settles utilities and damage, then fires, locks on and moves what is in flight.
// Hits are not settled when they land: Damage adds them to the victim's record, and DamageApply
// takes them off its energy when that bike's own WeaponsFrame runs. The order inside WeaponsFrame
// matters, since later steps read requests, heat and lock state left by earlier ones. Bikes are
// addressed by index, with gAICount standing for the player. Flying primary shots are also
// mirrored into the packed table gFlyingShots.
AIWeaponTuning gAIWeaponTuning;
BikeHitTables gBikeHits = {};
ExplosionEntry gExplosions[kMaxBikes] = {};
float gDamageNumberValue[kMaxBikes] = {};

// Each entry must start at -1, meaning the shot has no row. Left at zero, it would make
// FlyingShotTrack take row 0 as belonging to each shot.
FlyingShotsRecord gFlyingShots = [] {
    FlyingShotsRecord r = {};
    for (int16_t& e : r.entry)
        e = -1;
    return r;
}();

namespace {

// --- Maths on the records' float arrays ---

using namespace bikemaths;

float Distance(const float* a, const float* b) {
    return bikemaths::Distance(V(a), V(b));
}
D3DXQUATERNION LookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, const D3DXVECTOR3& up) {
    D3DXQUATERNION q;
    iQuaternionLookAt(&q, &eye, &target, &up);
    return q;
}

// A missing actor counts as a miss, so callers need no check of their own. On a miss they must not
// rely on hit, normal or distance.
bool Raycast(PHYSXACTOR* actor, const D3DXVECTOR3& origin, const D3DXQUATERNION& direction, float length,
             D3DXVECTOR3& hit, D3DXVECTOR3& normal, float& distance) {
    if (!actor) return false;
    D3DXVECTOR3 o = origin;
    D3DXQUATERNION q = direction;
    return iPhysxActorRaycastClosestStaticShape(actor, &o, &q, length, &hit, &normal, distance, false);
}

// --- Stats ---

enum Upgrade {
    // The values index both gUpgradeTables and the rows of kLevelZero, so their order is fixed by
    // those tables, and a new entry needs a row in each.
    kUpPrimaryDamage = 0,
    kUpPrimarySpeed,
    kUpLockTime,
    kUpMissileDamage,
    kUpMissileRadius,
    kUpMissileSpeed,
    kUpShoxDamage,
    kUpShoxSpeed,
    kUpShoxSlowdown,
    kUpEMDamage,
    kUpEMRadius,
    kUpEMSlowdown,
    kUpRailDamage,
    kUpRailSpeed,
    kUpShieldFrames,
    kUpShieldSiphon,
    kUpAutoPilotFrames,
    kUpDoubleDamageFrames,
    kUpDoubleDamageSiphon,
    kUpWarpFactor,
};

// The level-0 values, for bikes whose tables are not built yet: {stat 0, stat 1}.
constexpr float kLevelZero[20][2] = {{10, 15},    {5.5f, 0},  {90, 0},      {100, 0},   {40, 0},
                                     {0.045f, 0}, {2, 0},     {0.0075f, 0}, {0.02f, 0}, {1, 2},
                                     {60, 0},     {0.05f, 0}, {15, 65},     {10, 0},    {300, 0},
                                     {0, 0},      {300, 0},   {300, 0},     {0, 0},     {0.8f, 0}};

// An index outside the tables reads the last record. A zero in the table is taken as not built yet
// and replaced by the level-0 value, so a stat cannot be switched off by storing 0 unless its
// level-0 value is 0 too.
float Stat(int upgrade, int which, int statIndex) {
    if (statIndex < 0 || statIndex >= kMaxBikes) statIndex = kMaxBikes - 1;
    const float v = gUpgradeTables[upgrade].stat[which][statIndex];
    return v != 0.0f ? v : kLevelZero[upgrade][which];
}

// gAICount itself is accepted because it is the player's index; with 8 computer bikes, 0 to 8 are
// valid as long as kMaxBikes allows them.
bool Valid(int bike) {
    return bike >= 0 && bike <= gAICount && bike < kMaxBikes;
}

// The player's index is ruled out first, so controlMode is read only for the other bikes.
bool ComputerDriven(const BikeRecord& b) {
    return b.bikeIndex != gAICount && static_cast<const BikeWeaponsRecord&>(b).controlMode == kBikeComputer;
}

// Both factors multiply: a computer bike with a damageFactor of 0.3 and double damage running gets
// 0.6. The scale is read at launch and stored with the projectile, so a utility that ends in
// mid-flight does not change the hit.
float DamageScale(const BikeRecord& owner) {
    float s = owner.utility == kDoubleDamage && owner.utilityActive ? 2.0f : 1.0f;
    if (ComputerDriven(owner)) s *= gAIWeaponTuning.damageFactor;
    return s;
}

// The victim takes damage from the owner this frame; DamageApply settles it in the victim's frame.
void Damage(BikeRecord& owner, int victim, float damage) {
    BikeRecord& v = BikeAt(victim);
    // When several bikes hit the same victim before its frame, the last one to do so gets the
    // credit for all of it, including a kill.
    v.lastAttacker = owner.bikeIndex;
    v.damageTakenFrame += damage;
    // The fraction is dropped hit by hit, so two hits of 10.8 count as 20 dealt while the victim
    // takes 21.6.
    owner.damageDealtFrame += static_cast<int32_t>(damage);
}

// Other live bikes in index order (the player last) within radius of a point.
template <typename F> void ForBikesNear(const BikeRecord& owner, const float point[3], float radius, F&& f) {
    for (int j = 0; j <= gAICount && j < kMaxBikes; ++j) {
        BikeRecord& other = BikeAt(j);
        if (j == owner.bikeIndex || !other.alive) continue;
        const float d = Distance(point, other.bodyLocation);
        // A false from f ends the search. A caller that wants a single victim therefore gets the
        // lowest index in range, not the nearest bike.
        if (d <= radius && !f(j, d)) return;
    }
}

// The target shows no lock once this bike's lock on it ends.
void ReleaseLock(BikeRecord& b) {
    // Works from lockTarget and lockComplete, so it has to run before a caller resets either of
    // them; afterwards the target would keep showing the lock.
    if (!Valid(b.lockTarget) || b.lockTarget == b.bikeIndex) return;
    BikeRecord& t = BikeAt(b.lockTarget);
    // An unfinished lock has not set lockedOn, and the flag may then belong to another bike's
    // lock, so it is left alone.
    if (b.lockComplete) t.lockedOn = 0;
    t.lockIndicator[0] = t.lockIndicator[1] = t.lockIndicator[2] = 0.0f;
}

// --- Input ---

// The pad: the left trigger fires, the left shoulder holds the secondary, Back the utility (the
// other buttons drive, brake and work the camera).
void PlayerWeaponInput(BikeRecord& b) {
    // WeaponsFrame has already zeroed the requests, so returning here means nothing is fired this
    // frame.
    if (gInputLocked) return;
    const bool pad = gGamepadCount > 0;
    constexpr int kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 4;
    if (iKeyDown(kKeySpace) || (pad && gPadLeftTriggerDown) || iMouseButtonDown(kMouseLeft)) {
        b.fireRequest = 1;
        b.netPrimaryFiring = 1;
    }
    if ((iKeyDown('V') || (pad && gPadLeftShoulderDown) || iMouseButtonDown(kMouseRight)) &&
        b.secondary != kSecondaryNone)
        b.secondaryRequest = 1;
    if ((iKeyDown('F') || (pad && gPadBackClick) || iMouseButtonDown(kMouseMiddle)) &&
        b.utility != kUtilityNone)
        b.utilityRequest = 1;
}

// True when a network bike's owner fired its secondary this frame.
bool AIWeaponDecide(BikeRecord& b) {
    // A roll of 1 fires bursts of burstLength frames with one idle frame between them. The roll
    // timer moves only on frames without fire, so with a burst length of 10 a winning roll lasts
    // 60 x 11 = 660 frames, while a losing one is drawn again after 60.
    if (b.weapons().controlMode == kBikeComputer) {
        const bool firing = b.aiFireRoll == 1;
        if (firing && b.aiBurstFrames < gAIWeaponTuning.burstLength) {
            b.fireRequest = 1;
            ++b.aiBurstFrames;
        } else {
            b.aiBurstFrames = 0;
            if (++b.aiRollTimer >= 60) {
                b.aiRollTimer = 0;
                b.aiFireRoll = iIntRand(0, gAIWeaponTuning.fireRollMax);
            }
        }
        // Requested on every frame the weapon is held: the missile goes as soon as its lock is
        // complete, and charged weapons build up to full charge.
        if (b.secondary != kSecondaryNone) b.secondaryRequest = 1;
        if (b.utility != kUtilityNone) b.utilityRequest = 1;
        return false;
    }
    // A network bike replays what its owner sent; the values were brought into range on receipt
    // and are checked again here before they pick a weapon or a utility.
    if (b.netPrimaryFiring == 1) b.fireRequest = 1;
    const int event = b.netSecondaryEvent;
    bool fired = false;
    // The received event stays in the record until the next one replaces it, so without this test
    // a weapon in flight would be launched again. An event of -1 means the owner is still
    // charging; which weapon it is comes with the firing event, so the charge is counted against
    // the EM limit until then.
    if (!b.secondaryFired) {
        if (event == -1) {
            if (b.chargeFrames < kEMChargeMax) ++b.chargeFrames;
            b.chargeMax = kEMChargeMax;
            b.charging = 1;
        } else if (event >= kFusionMissile && event <= kLancerRail) {
            b.secondary = event;
            fired = true;
        }
    }
    const int utility = b.netUtility;
    // The owner keeps sending the utility for as long as it runs, so one already active here must
    // not be restarted.
    if (utility >= kShield && utility <= kWarp && !b.utilityActive) {
        b.utility = utility;
        b.utilityRequest = 1;
    }
    return fired;
}

// --- Primary gun ---

void PrimaryHeatUpdate(BikeRecord& b) {
    // Turns a request to fire into a shot for this frame: afterwards fireRequest is set only if a
    // shot really leaves, and PrimaryShotsUpdate relies on that. Heat falls by 1 a frame and rises
    // by 16 a shot. Above 100 the gun is blocked until it has cooled back to 100.
    bool blocked = false;
    if (b.heat > 100) {
        blocked = true;
        b.heat -= 1;
    } else if (b.heat > 0) {
        b.heat -= 1;
    }
    if (b.shotCooldown > 0) {
        --b.shotCooldown;
        blocked = true;
    } else if (b.fireRequest && !blocked) {
        const int old = b.heat;
        b.heat += 16;
        // Integer division sets the steps: firing at heat 0 waits 5 frames, at 49 it waits 6 and
        // at 99 it waits 8.
        b.shotCooldown = old / 25 + 5;
    }
    if (blocked) b.fireRequest = 0;
}

void ShotFree(BikeRecord& b, int s) {
    // Must be cleared before FlyingShotTrack, which removes the shot's row only when it finds the
    // shot no longer flying.
    b.shotFlying[s] = 0;
    b.shotUsed[s] = 0;
    b.shotAge[s] = 0;
    FlyingShotTrack(b, s);
}

void ShotLaunch(BikeRecord& b, const WeaponStats& stats) {
    int slot = -1;
    for (int s = 0; s < kShotSlots && slot < 0; ++s)
        if (!b.shotUsed[s]) slot = s;
    // With all slots in use the oldest shot gives up its place, so firing is not refused for lack
    // of slots.
    if (slot < 0) {
        slot = 0;
        for (int s = 1; s < kShotSlots; ++s)
            if (b.shotAge[s] > b.shotAge[slot]) slot = s;
    }
    // The heat already includes the 16 of this shot, as PrimaryHeatUpdate ran earlier in the
    // frame. A cool gun hits harder: at level 0 the damage goes from 15 at heat 50 down to 10 at
    // heat 100.
    b.shotDamage[slot] = iFloatInterpolate(static_cast<float>(b.heat), 50.0f, 100.0f, stats.primaryColdDamage,
                                           stats.primaryHotDamage) *
                         DamageScale(b);
    // The bike's own speed is added, without its sign, so a fast bike does not overtake its shots
    // and a reversing one does not slow them.
    b.shotSpeed[slot] = std::fabs(b.speed) + stats.primarySpeed;
    float* at = b.shotLocation[slot];
    float* q = b.shotOrientation[slot];
    Put(at, V(b.bodyLocation));
    Put(q, Q(b.orientation));
    b.shotAge[slot] = 0;
    // Puts the shot 5 units ahead on the ground. With no floor there the slot is freed, which also
    // drops the older shot if the slot was taken over from one.
    if (!AlignToGround(q, at, 5.0f, 2.5f)) {
        ShotFree(b, slot);
        return;
    }
    const D3DXQUATERNION o = Q(q);
    // The alignment just made supplies the up axis of the ground, and the shot is then turned
    // about to face the aim point.
    Put(q, LookAt(V(at), V(b.aimPoint), Rot(o, {0, 1, 0})));
    b.shotUsed[slot] = 1;
    b.shotFlying[slot] = 1;
    FlyingShotTrack(b, slot);
}

void PrimaryShotsUpdate(BikeRecord& b, const WeaponStats& stats) {
    // Launching comes before the loop, so a new shot already moves and can hit in the frame it is
    // fired.
    if (b.fireRequest) ShotLaunch(b, stats);
    for (int s = 0; s < kShotSlots; ++s) {
        if (!b.shotFlying[s]) continue;
        // The age is tested first, so an expired shot is freed without another move. A shot gets
        // at most kShotLifeFrames moves after its launch.
        if (++b.shotAge[s] > kShotLifeFrames ||
            !AlignToGround(b.shotOrientation[s], b.shotLocation[s], b.shotSpeed[s], 2.5f)) {
            ShotFree(b, s);
            continue;
        }
        FlyingShotTrack(b, s);
        int victim = -1;
        ForBikesNear(b, b.shotLocation[s], kShotHitRadius, [&](int j, float) {
            victim = j;
            return false;
        });
        if (victim >= 0) {
            Damage(b, victim, b.shotDamage[s]);
            // Remembered for the warp utility, which takes the bike hit last as its destination
            // and will not start without one.
            b.lastShotVictim = victim;
            ShotFree(b, s);
        }
    }
}

// --- Secondary weapons ---

void SecondaryLaunch(BikeRecord& b, const WeaponStats& stats) {
    // secondaryFired blocks another launch until SecondaryClear resets it, and secondaryFlying
    // hands the weapon over to SecondaryFlightUpdate, which first runs later in the same frame.
    b.secondaryFired = 1;
    b.secondaryFlying = 1;
    b.secondaryAge = 0;
    const float scale = DamageScale(b);
    Put(b.secondaryLocation, V(b.bodyLocation));
    Put(b.secondaryOrientation, Q(b.orientation));
    float height = 2.5f;
    switch (b.secondary) {
    case kFusionMissile:
        b.secondaryLife = kMissileLife;
        b.secondarySpeed = b.speed + 0.1f;
        b.secondaryDamage = stats.missileDamage * scale;
        break;
    case kShoxWave:
        b.secondaryLife = kShoxLife;
        b.secondarySpeed = b.speed + 0.5f;
        b.secondaryDamage = stats.shoxDamage * scale;
        height = 3.5f;
        break;
    case kEMBurst:
        b.secondaryLife = kEMLife;
        // This is damage per frame, not per burst: each bike inside the radius takes it on every
        // frame of the burst's life. At level 0 it goes from 1 without charge to 2 at full charge.
        b.secondaryDamage =
            iFloatInterpolate(static_cast<float>(b.chargeFrames), 0.0f, static_cast<float>(b.chargeMax),
                              stats.emLowDamage, stats.emHighDamage) *
            scale;
        return; // centred on the owner, nothing is launched
    case kLancerRail:
        b.secondaryLife = kRailLife;
        b.secondarySpeed = stats.railSpeed;
        // The scale starts at one frame of charge: at level 0 the damage goes from 15 there to 65
        // at kRailChargeMax.
        b.secondaryDamage =
            iFloatInterpolate(static_cast<float>(b.chargeFrames), 1.0f, static_cast<float>(kRailChargeMax),
                              stats.railLowDamage, stats.railHighDamage) *
            scale;
        break;
    default:
        return;
    }
    if (!AlignToGround(b.secondaryOrientation, b.secondaryLocation, 5.0f, height))
        return; // cleared in flight
    const D3DXQUATERNION o = Q(b.secondaryOrientation);
    Put(b.secondaryOrientation, LookAt(V(b.secondaryLocation), V(b.aimPoint), Rot(o, {0, 1, 0})));
}

void SecondaryTrigger(BikeRecord& b, const WeaponStats& stats) {
    if (b.secondaryFired || b.secondary == kSecondaryNone) return;
    switch (b.secondary) {
    case kFusionMissile:
        // The lock-on step runs after this one in WeaponsFrame, so lockComplete is last frame's
        // result and a missile leaves at the earliest one frame after its lock is made.
        if (b.secondaryRequest && b.lockComplete) SecondaryLaunch(b, stats);
        break;
    case kShoxWave:
        if (b.secondaryRequest) SecondaryLaunch(b, stats);
        break;
    case kEMBurst:
    case kLancerRail: {
        b.chargeMax = b.secondary == kEMBurst ? kEMChargeMax : kRailChargeMax;
        if (b.secondaryRequest) {
            b.charging = 1;
            if (b.chargeFrames < b.chargeMax) ++b.chargeFrames;
            // A full charge launches by itself, without waiting for the release. charging is
            // dropped first because WeaponEventsPublish tests it before the launch and would
            // otherwise send -1 in place of the weapon.
            if (b.chargeFrames >= b.chargeMax) {
                b.charging = 0;
                SecondaryLaunch(b, stats);
            }
        } else if (b.chargeFrames > 0 && !b.charging) {
            if (b.chargeFrames >= 2)
                SecondaryLaunch(b, stats);
            else
                b.chargeFrames = 0;
        }
        break;
    }
    default:
        break;
    }
}

void MissileHit(BikeRecord& b, int target, const WeaponStats& stats) {
    const float damage = b.secondaryDamage;
    Damage(b, target, damage);
    // There is one explosion per target bike, so a second missile on the same target restarts the
    // entry with its own radius and colour.
    ExplosionEntry& e = gExplosions[target];
    e.flag = 1;
    e.timer = 0.0f;
    e.radius = stats.missileRadius;
    for (int k = 0; k < 3; ++k)
        e.colour[k] = b.colourTarget[k];
    // Every bike in the blast takes the damage of its own distance from the target.
    const BikeRecord& t = BikeAt(target);
    ForBikesNear(b, t.bodyLocation, stats.missileRadius, [&](int j, float d) {
        // The target is left out because it has taken the full damage above. At level 0 the damage
        // goes from 100 beside the target to 20 at the edge of the 40-unit radius.
        if (j != target) Damage(b, j, iFloatInterpolate(d, 0.0f, stats.missileRadius, damage, damage / 5.0f));
        return true;
    });
}

// Steer a projectile by its two wall rays, as a bike does, and return the yaw to turn.
float ShoxSteer(const BikeRecord& b) {
    const D3DXQUATERNION o = Q(b.secondaryOrientation);
    const D3DXVECTOR3 at = V(b.secondaryLocation);
    D3DXVECTOR3 hit, normal;
    float left = 90.0f, right = 90.0f, d = 0.0f;
    if (Raycast(gTrackScene.wallActor, at, Mul(Euler(-10, -25, 0), o), 90.0f, hit, normal, d)) left = d;
    if (Raycast(gTrackScene.wallActor, at, Mul(Euler(-10, 25, 0), o), 90.0f, hit, normal, d)) right = d;
    return (right - left) / 12.0f;
}

// Ages and moves the weapon, then looks for hits at its new place. Running out of life or losing
// the floor ends it through SecondaryClear, which also takes the weapon from the bike.
void SecondaryFlightUpdate(BikeRecord& b, const WeaponStats& stats) {
    if (!b.secondaryFlying) return;
    if (++b.secondaryAge > b.secondaryLife) {
        SecondaryClear(b);
        return;
    }
    float* at = b.secondaryLocation;
    float* q = b.secondaryOrientation;
    bool onFloor = true;
    switch (b.secondary) {
    case kFusionMissile: {
        b.secondarySpeed = std::fmin(b.secondarySpeed + stats.missileAcceleration, kMissileSpeedMax);
        // Without a valid target other than the bike itself, the missile flies on unguided until
        // its life or the floor ends.
        const int target = Valid(b.lockTarget) && b.lockTarget != b.bikeIndex ? b.lockTarget : -1;
        if (target >= 0) {
            const BikeRecord& t = BikeAt(target);
            const D3DXQUATERNION own = Q(q);
            const D3DXQUATERNION look = LookAt(V(at), V(t.bodyLocation), Rot(own, {0, 1, 0}));
            D3DXQUATERNION delta;
            iQuaternionDelta(&delta, &own, &look);
            D3DXVECTOR3 euler;
            iQuaternionToEulerAngles(&delta, &euler);
            // Only part of the yaw error is corrected each frame: a fifteenth at 100 units from
            // the target and the whole of it at 15, so the missile curves gently at first and
            // closes in firmly at the end.
            const float divisor = iFloatInterpolate(Distance(at, t.bodyLocation), 100.0f, 15.0f, 15.0f, 1.0f);
            Put(q, Mul(Euler(0, euler.y / divisor, 0), own));
        }
        onFloor = AlignToGround(q, at, b.secondarySpeed, 3.5f);
        // Only the locked target sets the missile off; it passes other bikes, which are hurt just
        // by the blast. A target that has died is still followed but no longer hit.
        if (onFloor && target >= 0 && BikeAt(target).alive &&
            Distance(at, BikeAt(target).bodyLocation) <= kMissileHitRadius) {
            MissileHit(b, target, stats);
            SecondaryClear(b);
            return;
        }
        break;
    }
    case kShoxWave: {
        b.secondarySpeed += stats.shoxAcceleration;
        Put(q, Mul(Euler(0, ShoxSteer(b), 0), Q(q)));
        onFloor = AlignToGround(q, at, b.secondarySpeed, 3.5f);
        // The wave is not used up by a hit: it damages each bike in range again on every frame
        // they stay together, and slows those still faster than 0.5.
        if (onFloor)
            ForBikesNear(b, at, kShoxHitRadius, [&](int j, float) {
                Damage(b, j, b.secondaryDamage);
                BikeRecord& v = BikeAt(j);
                if (v.speed > 0.5f) v.speed -= stats.shoxSlowdown;
                return true;
            });
        break;
    }
    case kEMBurst: {
        // Placed on the owner again each frame, so the burst travels with the bike.
        Put(at, V(b.bodyLocation) + D3DXVECTOR3(0, -0.5f, 0));
        ForBikesNear(b, at, stats.emRadius, [&](int j, float) {
            Damage(b, j, b.secondaryDamage);
            BikeAt(j).speed -= stats.emSlowdown;
            return true;
        });
        break;
    }
    case kLancerRail: {
        onFloor = AlignToGround(q, at, b.secondarySpeed, 2.5f);
        // At most one bike is hit per frame, but the rail flies on and can hit the same bike or
        // another on the next.
        if (onFloor)
            ForBikesNear(b, at, kRailHitRadius, [&](int j, float) {
                Damage(b, j, b.secondaryDamage);
                return false;
            });
        break;
    }
    default:
        onFloor = false;
        break;
    }
    if (!onFloor) SecondaryClear(b);
}

// --- Lock-on ---

// One frame of locking on a candidate (or of losing the lock when there is none).
void LockStep(BikeRecord& b, int candidate, int lockTime) {
    b.lockWeapon = 1;
    b.lockAcquired = 0;
    if (candidate >= 0 && candidate != b.lockCandidate) {
        // A new candidate takes over only while less than half the lock is made. With a lock time
        // of 90 and 60 frames made, the count falls for 16 frames to 44, and the other bike is
        // taken on the frame after.
        if (b.lockCandidate < 0 || b.lockFrames < lockTime / 2) {
            ReleaseLock(b);
            b.lockCandidate = candidate;
            b.lockFrames = 0;
            b.lockComplete = 0;
        } else {
            candidate = -1; // the lock nearly made holds on; the other waits
        }
    }
    if (candidate < 0) {
        // The count runs down instead of dropping to zero, so a target lost for a moment resumes
        // where it was. A complete lock is broken on the first frame lost, as the count then falls
        // below lockTime; lockTarget stays set until the count reaches 0.
        if (b.lockFrames > 0) --b.lockFrames;
        if (b.lockFrames < lockTime) {
            ReleaseLock(b);
            b.lockComplete = 0;
        }
        if (b.lockFrames == 0) {
            b.lockCandidate = -1;
            b.lockTarget = -1;
        }
        return;
    }
    BikeRecord& t = BikeAt(candidate);
    b.lockTarget = candidate;
    b.lockAcquired = 1;
    if (b.lockFrames < lockTime) ++b.lockFrames;
    if (b.lockFrames >= lockTime) {
        b.lockComplete = 1;
        t.lockedOn = 1;
        t.lockIndicator[0] = 3.0f;
        t.lockIndicator[1] = 0.3f;
        t.lockIndicator[2] = 0.0f;
    } else {
        t.lockIndicator[0] = 1.5f;
        t.lockIndicator[1] = 1.0f;
        t.lockIndicator[2] = 0.0f;
    }
}

// The candidate among bikes 0 .. last - 1 that `qualifies` (giving its distance): the current one
// while it still qualifies, else the nearest.
template <typename F> int LockCandidate(const BikeRecord& b, int last, F&& qualifies) {
    int candidate = -1;
    float best = 1e30f;
    for (int j = 0; j < last && j < kMaxBikes; ++j) {
        float d = 0.0f;
        if (j == b.bikeIndex || !BikeAt(j).alive || !qualifies(j, BikeAt(j), d) || d > kLockRange) continue;
        // Keeping the current candidate stops two bikes at similar distances from taking turns,
        // which would make LockStep restart the count each time.
        if (j == b.lockCandidate) return j;
        if (d < best) {
            best = d;
            candidate = j;
        }
    }
    return candidate;
}

// Missile held and not yet on its way to a target: the lock goes on.
bool LockWanted(const BikeRecord& b) {
    // Once a missile with a target has left, the lock fields stay as they are, because
    // SecondaryFlightUpdate steers by lockTarget.
    return b.secondary == kFusionMissile && !(b.secondaryFired && b.lockTarget >= 0);
}

// The computer bikes on screen near the crosshair, within the tolerance that narrows with distance.
void PlayerMissileLockOn(BikeRecord& b, const WeaponStats& stats) {
    if (!LockWanted(b)) return;
    const int last = std::min(gAICount, kAIBikeSlots);
    const int candidate = LockCandidate(b, last, [&](int, const BikeRecord& t, float& d) {
        d = Distance(gCameraLocation, t.bodyLocation);
        D3DXVECTOR3 at = V(t.bodyLocation);
        D3DXVECTOR2 screen;
        if (d > kLockRange || !gCamera || !i3DLocationToScreen(&screen, &at, gCamera)) return false;
        // The sideways tolerance goes from 3 screen units at a distance of 15 to 1 at kLockRange.
        // The vertical one is fixed and uneven: 12 units one way and 5 the other.
        const float h = iFloatInterpolate(d, 15.0f, kLockRange, 3.0f, 1.0f);
        const float dx = screen.x - b.crosshair[0], dy = screen.y - b.crosshair[1];
        return std::fabs(dx) <= h && dy >= -12.0f && dy <= 5.0f;
    });
    LockStep(b, candidate, stats.lockFrames);
}

// Any bike ahead in the cone near the aim point, unless somebody else has it locked already.
void AIMissileLockOn(BikeRecord& b, const WeaponStats& stats) {
    if (!LockWanted(b)) return;
    // The limit is gAICount + 1 so that the player can be locked as well. Distance is measured
    // from the aim point, not from the bike.
    const int candidate = LockCandidate(b, gAICount + 1, [&](int j, const BikeRecord& t, float& d) {
        d = Distance(b.aimPoint, t.bodyLocation);
        // The bike's own target has lockedOn set by this very lock, so it is exempt; otherwise a
        // lock would disqualify its target as soon as it was complete.
        return !(t.lockedOn && j != b.lockTarget) &&
               TargetInCone(b.orientation, b.bodyLocation, t.bodyLocation);
    });
    LockStep(b, candidate, stats.lockFrames);
}

// The owner has done the locking, so its target counts as complete at once. A missile under way
// keeps the target it left with.
void NetMissileTarget(BikeRecord& b) {
    const int target = NetLockTargetMap(b.netLockTarget, b.bikeIndex);
    if (b.secondaryFired && b.lockTarget >= 0) return;
    b.lockCandidate = target;
    b.lockTarget = target;
    b.lockComplete = target >= 0;
}

// --- Damage numbers ---

void DamageNumberShow(BikeRecord& b) {
    const int i = b.bikeIndex;
    if (i < 0 || i >= kMaxBikes) return;
    // Only the player's hits are shown, and those landing while a number is still up are not added
    // to it. hitThisFrame comes from DamageApply, which therefore has to run first.
    if (b.hitThisFrame && b.lastAttacker == gAICount && b.damageNumberFrames >= 60) {
        // A copy is kept because damageTakenFrame is zeroed at the end of each frame. It is the
        // damage before shield or warp reduce it.
        gDamageNumberValue[i] = b.damageTakenFrame;
        b.damageNumberFrames = 0;
    }
    if (b.damageNumberFrames >= 60) return;
    // Counted before the camera test, so the number runs out after 60 frames even when the bike is
    // off screen.
    const int n = b.damageNumberFrames++;
    D3DXVECTOR3 at = V(b.bodyLocation);
    D3DXVECTOR2 screen;
    if (!gCamera || !i3DLocationToScreen(&screen, &at, gCamera)) return;
    char text[32];
    std::snprintf(text, sizeof text, "%0.0f", gDamageNumberValue[i]);
    const float colour[4] = {1.0f, 1.0f, 1.0f,
                             iFloatInterpolateSmooth(static_cast<float>(n), 30.0f, 60.0f, 0.8f, 0.0f)};
    TextPrintShadowed(screen.x + 0.1f + n / 60.0f, screen.y + 0.2f + n / 30.0f, false, text, 1.0f, colour,
                      gFontUbuntu);
}

// --- The frame ---

void WeaponEventsPublish(BikeRecord& b) {
    if (b.charging)
        b.netSecondaryEvent = -1;
    else if (b.secondaryFired && b.secondaryAge == 1)
        b.netSecondaryEvent = b.secondary;
    else
        b.netSecondaryEvent = -2;
    b.netLockTarget = b.lockCandidate;
    b.netUtility = b.utilityActive ? b.utility : kUtilityNone;
}

// Runs one bike's weapons for the frame. Requests are cleared at the top and set again by the
// input step, so a button has to be held to go on counting.
void WeaponsFrame(BikeRecord& b, bool player) {
    const int index = b.bikeIndex;
    b.hitThisFrame = 0;
    b.fireRequest = 0;
    b.charging = 0;
    b.secondaryRequest = 0;
    b.utilityRequest = 0;
    b.diedThisFrame = 0;
    b.damageDealtFrame = 0;
    // Other bikes keep the value, since for a network bike it is what the owner sent.
    if (player) b.netPrimaryFiring = 0;
    const WeaponStats stats = WeaponStatsOf(b.statIndex);
    const bool inRace = index >= 0 && index < kMaxBikes && gBikeInRace[index];
    if (b.alive && gRacePhase > 0 && inRace) {
        bool netFired = false;
        if (player)
            PlayerWeaponInput(b);
        else
            netFired = AIWeaponDecide(b);
        UtilityTrigger(b);
        UtilityUpdate(b, player);
        DamageApply(b);
        if (!player) DamageNumberShow(b);
        PrimaryHeatUpdate(b);
        // The owner has already checked lock and charge, so a network launch skips
        // SecondaryTrigger and its conditions.
        if (netFired)
            SecondaryLaunch(b, stats);
        else
            SecondaryTrigger(b, stats);
        if (player)
            PlayerMissileLockOn(b, stats);
        else if (b.weapons().controlMode == kBikeComputer)
            AIMissileLockOn(b, stats);
        else
            NetMissileTarget(b);
    } else {
        // A bike that is dead or out of the race loses its secondary and utility, but the primary
        // shots it has fired fly on below and can still hit.
        SecondaryClear(b);
        b.utility = kUtilityNone;
        b.utilityActive = 0;
    }
    PrimaryShotsUpdate(b, stats);
    SecondaryFlightUpdate(b, stats);
    b.damageDealtTotal += b.damageDealtFrame;
    if (b.utility == kDoubleDamage && b.utilityActive)
        b.energy += stats.doubleDamageSiphon * static_cast<float>(b.damageDealtFrame);
    b.damageTakenTotal += static_cast<int32_t>(b.damageTakenFrame);
    // No hit is lost by clearing here: between DamageApply and this line only this bike's own
    // weapons run, and they do not hit their owner.
    b.damageTakenFrame = 0.0f;
    // A network-driven bike's events are what its owner sent; this machine publishes its own.
    if (player || b.weapons().controlMode == kBikeComputer) WeaponEventsPublish(b);
}

} // namespace

AIWeaponTuning AIWeaponTuningFor(int gameMode, int difficulty) {
    // These two modes ignore the difficulty. In the others a difficulty outside 0 to 4 uses the
    // nearest row, so -1 reads row 0 and 7 reads row 4.
    if (gameMode == kAnnihilation || gameMode == kDMArena) return {1.0f, 250, 10};
    static constexpr AIWeaponTuning kByDifficulty[5] = {
        {0.2f, 150, 14}, {0.25f, 160, 13}, {0.3f, 180, 12}, {0.4f, 200, 11}, {0.5f, 250, 10}};
    return kByDifficulty[difficulty < 0 ? 0 : difficulty > 4 ? 4 : difficulty];
}

void AIWeaponTuningSet() {
    gAIWeaponTuning = AIWeaponTuningFor(gGameMode, gAIDifficulty);
}

// Stat 0 and stat 1 do not mean the same everywhere: for the primary gun they are the hot and the
// cold damage, for the EM burst and the rail the low and the high end of the charge.
WeaponStats WeaponStatsOf(int i) {
    WeaponStats s;
    s.primaryHotDamage = Stat(kUpPrimaryDamage, 0, i);
    s.primaryColdDamage = Stat(kUpPrimaryDamage, 1, i);
    s.primarySpeed = Stat(kUpPrimarySpeed, 0, i);
    s.lockFrames = static_cast<int32_t>(Stat(kUpLockTime, 0, i));
    s.missileDamage = Stat(kUpMissileDamage, 0, i);
    s.missileRadius = Stat(kUpMissileRadius, 0, i);
    s.missileAcceleration = Stat(kUpMissileSpeed, 0, i);
    s.shoxDamage = Stat(kUpShoxDamage, 0, i);
    s.shoxAcceleration = Stat(kUpShoxSpeed, 0, i);
    s.shoxSlowdown = Stat(kUpShoxSlowdown, 0, i);
    s.emLowDamage = Stat(kUpEMDamage, 0, i);
    s.emHighDamage = Stat(kUpEMDamage, 1, i);
    s.emRadius = Stat(kUpEMRadius, 0, i);
    s.emSlowdown = Stat(kUpEMSlowdown, 0, i);
    s.railLowDamage = Stat(kUpRailDamage, 0, i);
    s.railHighDamage = Stat(kUpRailDamage, 1, i);
    s.railSpeed = Stat(kUpRailSpeed, 0, i);
    s.shieldFrames = static_cast<int32_t>(Stat(kUpShieldFrames, 0, i));
    s.shieldSiphon = Stat(kUpShieldSiphon, 0, i);
    s.autoPilotFrames = static_cast<int32_t>(Stat(kUpAutoPilotFrames, 0, i));
    s.doubleDamageFrames = static_cast<int32_t>(Stat(kUpDoubleDamageFrames, 0, i));
    s.doubleDamageSiphon = Stat(kUpDoubleDamageSiphon, 0, i);
    s.warpFactor = Stat(kUpWarpFactor, 0, i);
    return s;
}

// The aim point lies 50 units ahead along the smoothed orientation and its tail 20 ahead. The
// crosshair is kept within 16 by 12 screen units of the centre, and holds its last place when the
// point cannot be projected.
void WeaponsAimPoint(BikeRecord& b, bool player) {
    const D3DXQUATERNION q = Q(b.smoothOrientation);
    const D3DXVECTOR3 aim = V(b.bodyLocation) + Rot(q, {0, 0, 50});
    Put(b.aimPoint, aim);
    Put(b.aimTail, aim + Rot(q, {0, 0, -30}));
    if (!player || !gCamera) return;
    D3DXVECTOR3 at = aim;
    D3DXVECTOR2 screen;
    if (!i3DLocationToScreen(&screen, &at, gCamera)) return;
    b.crosshair[0] = std::fmax(-16.0f, std::fmin(16.0f, screen.x));
    b.crosshair[1] = std::fmax(-12.0f, std::fmin(12.0f, screen.y));
}

void PlayerWeaponsFrame() {
    // The player's index follows the number of computer bikes, so it is set again before each
    // frame; damage, kills and locks are all credited by it.
    gPlayerBike.bikeIndex = gAICount;
    WeaponsFrame(gPlayerBike, true);
}

void AIWeaponsFrame(int bike) {
    if (bike < 0 || bike >= gAICount || bike >= kAIBikeSlots) return;
    AIBikeRecord& r = gAIBikes[bike];
    // The weapons code reads the control mode from the weapons record, so it has to be copied
    // before the frame runs.
    r.weapons().controlMode = r.controlMode;
    WeaponsFrame(r, false);
}

// Keeps the flying shots packed in rows 0 to count - 1. entry maps a shot to its row and shot maps
// the row back, so the two must change together. Call it whenever a shot moves, starts or ends.
void FlyingShotTrack(const BikeRecord& b, int s) {
    if (b.bikeIndex < 0 || b.bikeIndex >= kMaxBikes || s < 0 || s >= kShotSlots) return;
    FlyingShotsRecord& t = gFlyingShots;
    const int k = b.bikeIndex * kShotSlots + s;
    int i = t.entry[k];
    if (!b.shotFlying[s]) {
        if (i < 0) return;
        // The last entry fills the gap.
        const int last = --t.count;
        t.x[i] = t.x[last], t.y[i] = t.y[last], t.z[i] = t.z[last];
        t.shot[i] = t.shot[last];
        // Must come before entry[k] is set to -1. When the freed row is itself the last, both
        // lines write the same entry and the -1 has to win.
        t.entry[t.shot[i]] = static_cast<int16_t>(i);
        t.entry[k] = -1;
        return;
    }
    if (i < 0) {
        i = t.count++;
        t.shot[i] = static_cast<int16_t>(k);
        t.entry[k] = static_cast<int16_t>(i);
    }
    t.x[i] = b.shotLocation[s][0];
    t.y[i] = b.shotLocation[s][1];
    t.z[i] = b.shotLocation[s][2];
}

// Empties the table only. A shot still marked as flying in its bike's record gets a new row when
// it is next tracked.
void FlyingShotsClear() {
    gFlyingShots.count = 0;
    for (int16_t& e : gFlyingShots.entry)
        e = -1;
}

void SecondaryClear(BikeRecord& b) {
    // Has to come first, as it needs the lock target and lockComplete that are reset below.
    ReleaseLock(b);
    b.secondary = kSecondaryNone;
    b.secondaryFired = 0;
    b.secondaryFlying = 0;
    b.secondaryAge = 0;
    b.lockWeapon = b.lockAcquired = b.lockComplete = 0;
    b.lockCandidate = b.lockTarget = -1;
    b.lockFrames = 0;
    b.charging = 0;
    b.chargeFrames = 0;
}

// Moves a point step units forward while holding it height above the floor and tilting it to the
// slope. The floor is sought within 25 units below the place ahead; if there is none, false is
// returned and neither array is changed.
bool AlignToGround(float orientation[4], float location[3], float step, float height) {
    const D3DXQUATERNION q = Q(orientation);
    const D3DXVECTOR3 origin = V(location) + Rot(q, {0, 0, step});
    D3DXVECTOR3 hit, normal;
    float distance = 0.0f;
    if (!Raycast(gTrackScene.floorActor, origin, Mul(Euler(90, 0, 0), q), 25.0f, hit, normal, distance))
        return false;
    const D3DXQUATERNION aligned = Mul(Euler(-90, 180, 0), LookAt(hit, hit + normal, Rot(q, {0, 0, 1})));
    Put(orientation, aligned);
    // The difference corrects the height: with height 2.5 and the floor 3 below, the point goes
    // down by 0.5 along the ground's up axis.
    Put(location, V(location) + Rot(aligned, {0, height - distance, step}));
    return true;
}

bool TargetInCone(const float orientation[4], const float eye[3], const float target[3]) {
    const D3DXQUATERNION q = Q(orientation);
    // The conjugate is the inverse only for a unit quaternion, so the orientation has to be
    // normalised.
    const D3DXQUATERNION inverse(-q.x, -q.y, -q.z, q.w);
    const D3DXVECTOR3 d = Rot(inverse, V(target) - V(eye));
    if (d.z <= 0.0f) return false;
    constexpr float kDegrees = 57.29578f;
    // The target is in the bike's own axes here. One 10 to the side and 30 ahead is at about 18
    // degrees and passes the limit of 25; one 20 to the side is at about 34 and does not.
    const float yaw = std::atan2(d.x, d.z) * kDegrees;
    const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kDegrees;
    return std::fabs(yaw) <= 25.0f && std::fabs(pitch) <= 35.0f;
}

void DamageApply(BikeRecord& b) {
    // Written as a negation so that a NaN is turned away along with zero and negative damage.
    if (!(b.damageTakenFrame > 0.0f)) return;
    const WeaponStats stats = WeaponStatsOf(b.statIndex);
    b.hitThisFrame = 1;
    // Taken from the energy before this hit, so the glow shows the state the bike was hit in: 1.5
    // at full energy, down to 0.02 at 75.
    const float f = iFloatInterpolate(b.energy, 75.0f, BikeMaxEnergy(b.statIndex), 0.02f, 1.5f);
    float damage = b.damageTakenFrame;
    // A running shield takes the whole hit and turns a share of it into energy. The bike still
    // flashes and counts as hit.
    if (b.utility == kShield && b.utilityActive) {
        b.energy += stats.shieldSiphon * damage;
        damage = 0.0f;
    }
    if (b.utility == kWarp && b.utilityActive) damage *= stats.warpFactor;
    for (float& c : b.colour)
        c *= 0.4f;
    b.glow[0] = 2.0f;
    b.glow[1] = f;
    b.glow[2] = 0.25f * f;
    b.energy -= damage;
    // The player hears the damage their own weapons do.
    if (b.lastAttacker == gAICount && b.bikeIndex != gAICount) HitSoundPlay(damage);
    const int index = b.bikeIndex >= 0 && b.bikeIndex < kMaxBikes ? b.bikeIndex : kMaxBikes - 1;
    int32_t& level = gBikeHits.level[index];
    // Energy of exactly 0 survives. With no valid attacker the bike counts as its own killer,
    // which adds a death but no kill.
    if (b.energy < 0.0f) {
        const int killer = Valid(b.lastAttacker) ? b.lastAttacker : b.bikeIndex;
        if (killer != b.bikeIndex) BikeAt(killer).kills += 1;
        b.deaths += 1;
        b.lastKiller = killer;
        b.diedThisFrame = 1;
        level = kHitLevelKill;
    }
    gBikeHits.flag[index] = 1;
    // Adds to whatever level is left from earlier hits, from 5 for 1 damage to 40 for 100, and the
    // cap below also holds after a kill.
    level += static_cast<int32_t>(iFloatInterpolate(damage, 1.0f, 100.0f, 5.0f, 40.0f));
    if (level > kHitLevelMax) level = kHitLevelMax;
}

void UtilityTrigger(BikeRecord& b) {
    if (!b.utilityRequest || b.utilityActive || b.utility == kUtilityNone) return;
    if (b.utility == kWarp) {
        if (!Valid(b.lastShotVictim) || b.lastShotVictim == b.bikeIndex) return; // stays held
        // Fixed now, because later shots can change lastShotVictim while the warp is running.
        b.warpTarget = b.lastShotVictim;
    }
    const WeaponStats stats = WeaponStatsOf(b.statIndex);
    switch (b.utility) {
    case kShield:
        b.utilityDuration = stats.shieldFrames;
        break;
    case kAutoPilot:
        b.utilityDuration = stats.autoPilotFrames;
        break;
    case kDoubleDamage:
        b.utilityDuration = stats.doubleDamageFrames;
        break;
    case kWarp:
        b.utilityDuration = kWarpFrames;
        break;
    default:
        b.utility = kUtilityNone; // no such utility
        return;
    }
    b.utilityActive = 1;
    b.utilityStarted = 1;
    b.utilityFrames = 0;
}

void UtilityUpdate(BikeRecord& b, bool player) {
    if (!b.utilityActive) return;
    // UtilityTrigger runs just before this in the frame, so the first-frame work is done at once
    // and utilityFrames is 1 by the end of it.
    if (b.utilityStarted) {
        b.utilityStarted = 0;
        if (b.utility == kAutoPilot && player) gPlayerBike.firstControlFrame = 1;
        if (b.utility == kWarp && Valid(b.warpTarget)) {
            const BikeRecord& v = BikeAt(b.warpTarget);
            // The target's place, orientation and speed are copied at the start. The bike
            // therefore arrives where the target was when the warp began, not where it has gone
            // since.
            Put(b.warpLocation, V(v.location));
            Put(b.warpOrientation, Q(v.orientation));
            b.warpSpeed = v.speed;
        }
    }
    ++b.utilityFrames;
    // The equality makes the jump happen once. kWarpMoveFrame must not exceed kWarpFrames, or the
    // utility would end before the move.
    if (b.utility == kWarp && b.utilityFrames == kWarpMoveFrame && Valid(b.warpTarget)) {
        Put(b.location, V(b.warpLocation));
        Put(b.orientation, Q(b.warpOrientation));
        b.speed = b.warpSpeed;
        if (player)
            gPlayerBike.steer = 0.0f;
        else if (gNetClientState == 0 && b.bikeIndex >= 0 && b.bikeIndex < kAIBikeSlots)
            gAIBikes[b.bikeIndex].steer = 0.0f;
    }
    if (b.utilityFrames >= b.utilityDuration) {
        if (b.utility == kAutoPilot && player) gPlayerBike.firstControlFrame = 1;
        b.utility = kUtilityNone;
        b.utilityActive = 0;
        b.warpTarget = -1;
    }
}

int NetLockTargetMap(int received, int self) {
    int target = received;
    // A peer names this machine's own bike by its slot; here that bike is the player.
    if ((gNetClientState != 0 || gNetServerState != 0) && received == gNetMachineId && gNetMachineId != self)
        target = gAICount;
    if (!Valid(target) || target == self) return -1;
    return target;
}

} // namespace drovane
