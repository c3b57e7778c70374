/*
 * Plays the race's sounds by reading the race records each frame and pushing volume, pitch and
 * position into engine sound handles. GameSoundsUpdate runs the sets in a fixed order: the sound
 * barrier update decides gSoundBarrierActive, and RaceFadeStep then uses that flag to duck the
 * bike and weapon sets. The weapon set first sounds the player's own weapons, then scans the bikes
 * once and gives the nearest source of each kind the one handle that kind has. Levels ease by a
 * fraction per call, so their timing counts frames, not seconds. GameAudioGlobalsInit fills in the
 * base levels and has to come before the Create functions, which leave most of those levels alone.
 */
#include "presentation/game_sounds.h"

#include "KestraneEngine2.h"
#include "frontend/menu.h"
#include "frontend/settings_file.h"
#include "presentation/announcer.h"
#include "presentation/music.h"
#include "presentation/post_process.h"
#include "race/race_camera.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/weapons.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <emmintrin.h>

namespace drovane {

WeaponSoundsRecord gWeaponSounds;
BikeSoundsRecord gBikeSounds;
SoundBarrierRecord gSoundBarrierSounds;

void MusicRelease(); // music.cpp

namespace {

// Indexed by level row, not by sound slot: 24 levels serve 26 files, because the two warp files of
// the player share a row and so do the two of the other bikes.
constexpr float kWeaponBaseLevels[kWeaponSoundLevels] = {
    0.75f, 0.6f,  0.65f, 0.95f, 0.79f, 0.65f, 0.7f,  0.62f, 0.62f, 0.84f, 2.0f, 1.81f,
    2.2f,  1.38f, 1.88f, 1.88f, 1.4f,  1.4f,  2.68f, 1.73f, 2.8f,  1.65f, 3.0f, 3.1f};
// Slots 0-10 are the player's (2D), 11-25 everybody else's and the projectiles (3D).
constexpr int kFirst3DSlot = 11;
constexpr const char* kWeaponFolder = "drovane_res\\sound\\weapons\\";
// The position in this list is the sound slot, and kOtherInfo refers to some slots by number, so
// inserting or reordering a file means changing those numbers, kFirst3DSlot and the row
// conversions with it.
constexpr const char* kWeaponFiles[kWeaponSoundCount] = {
    "primary_fire_stereo.wav",  "em_charge_stereo2.wav",   "em_fire_stereo.wav",
    "rail_charge_stereo.wav",   "rail_fire_stereo.wav",    "shoxwave_fire_stereo.wav",
    "missile_fire_stereo.wav",  "shield_stereo.wav",       "double_damage_stereo.wav",
    "warp_1_stereo.wav",        "warp_2_stereo.wav",       "em_charge_mono.wav",
    "em_fire_mono.wav",         "rail_charge_mono.wav",    "rail_fire_mono.wav",
    "shoxwave_fire_mono.wav",   "missile_fire_mono.wav",   "shield_mono.wav",
    "double_damage_mono.wav",   "warp_1_mono.wav",         "warp_2_mono.wav",
    "primary_travel_mono.wav",  "missile_travel_mono.wav", "missile_explosion_mono.wav",
    "shoxwave_travel_mono.wav", "rail_travel_mono.wav"};
constexpr const char* kHitFile = "hitsound_mono.wav";

constexpr const char* kBikeFolder = "drovane_res\\sound\\bike\\";
// The first index is the Layer, the second the speed band (low, medium, high) that
// PlayerEngineSoundsUpdate picks.
constexpr const char* kEngineFiles[3][3] = {
    {"engine_main_low_mono.wav", "engine_main_med_mono.wav", "engine_main_high_mono.wav"},
    {"engine_top_low_mono.wav", "engine_top_med_mono.wav", "engine_top_high_mono.wav"},
    {"engine_boost_low_stereo.wav", "engine_boost_med_stereo.wav", "engine_boost_high_stereo.wav"}};
constexpr const char* kBarrierFiles[3] = {"sound_barrier\\sound_barrier_enter_stereo.wav",
                                          "sound_barrier\\sound_barrier_travel_stereo.wav",
                                          "sound_barrier\\sound_barrier_exit_stereo.wav"};
constexpr float kMenuSoundLevels[kMenuSoundCount] = {0.35f, 0.35f, 0.4f, 0.45f, 0.4f, 0.4f, 0.45f};

enum Layer { kMain = 0, kTop = 1, kBoost = 2 };

// Sounds start at volume 0, so a loop started before its first level is worked out stays silent.
// 3D sounds also get their Doppler effect set to 0; the computer bikes' approach shift is worked
// out by hand in AIEngineSoundsUpdate.
SOUND* Create(const char* folder, const char* file, bool is3D) {
    char path[260];
    std::snprintf(path, sizeof path, "%s%s", folder, file);
    SOUND* s = iSoundCreate(path, is3D);
    if (is3D) iSoundDopplerEffectSet(s, 0.0f);
    iSoundVolumeSet(s, 0.0f);
    return s;
}

// Clears the caller's handle as well, so a second call, or a call on a set that was not loaded,
// does nothing.
void Destroy(SOUND*& s) {
    if (!s) return;
    iSoundStop(s);
    iSoundDestroy(s);
    s = nullptr;
}

void Place(SOUND* s, const float* at) {
    D3DXVECTOR3 v(at[0], at[1], at[2]);
    iSoundLocationSet(s, &v);
}

// Meant to be called every frame while a loop should sound: the play call goes out just when the
// loop is not already running.
void LoopUnlessPlaying(SOUND* s) {
    if (!iSoundPlaying(s)) iSoundPlay(s, 0, true);
}

void StopIfPlaying(SOUND* s) {
    if (iSoundPlaying(s)) iSoundStop(s);
}

// Cuts off a copy still sounding, so quick repeats on one handle start from the beginning.
void Restart(SOUND* s) {
    StopIfPlaying(s);
    iSoundPlay(s, 0, false);
}

// Moves the level by 1/divisor of the remaining gap, so a larger divisor is slower and the step
// shrinks near the target. From 0 toward 1 with divisor 45, the first call gives 0.022.
float Ease(float level, float target, float divisor) {
    return level + (target - level) / divisor;
}

float DistanceSquared(const float* a, const float* b) {
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

float Distance(const float* a, const float* b) {
    return std::sqrt(DistanceSquared(a, b));
}

// The shot slot (bike x kShotSlots + slot) nearest to `ref` among bikes 0 .. bikes - 1 nearer
// than sqrt(best), from the weapons' list of shots in flight, four at a time: most are far, so a
// group is rarely looked into.
int NearestShot(const float* ref, int bikes, float& best) {
    // The list is read in aligned groups of four, so x, y and z need 16-byte alignment and
    // readable room up to the next multiple of four: with 5 shots the second group reads entries 4
    // to 7.
    const FlyingShotsRecord& t = gFlyingShots;
    const int n = t.count;
    const __m128 rx = _mm_set1_ps(ref[0]), ry = _mm_set1_ps(ref[1]), rz = _mm_set1_ps(ref[2]);
    int nearest = -1;
    for (int i = 0; i < n; i += 4) {
        const __m128 dx = _mm_sub_ps(_mm_load_ps(t.x + i), rx);
        const __m128 dy = _mm_sub_ps(_mm_load_ps(t.y + i), ry);
        const __m128 dz = _mm_sub_ps(_mm_load_ps(t.z + i), rz);
        const __m128 d = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        // One bit per lane that beats the best so far. The comparison is between squared
        // distances, so best must come in squared.
        int nearer = _mm_movemask_ps(_mm_cmplt_ps(d, _mm_set1_ps(best)));
        if (!nearer) continue;
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, d);
        // Takes the set bits from the lowest up; nearer & (nearer - 1) clears the one just
        // handled.
        for (; nearer; nearer &= nearer - 1) {
            const int lane = __builtin_ctz(static_cast<unsigned>(nearer));
            const int e = i + lane;
            // Past the end, or a shot of a slot this race leaves empty.
            if (e >= n || t.shot[e] >= bikes * kShotSlots || !(lanes[lane] < best)) continue;
            // Best may shrink within a group, which is why the loop compares each lane with it
            // again: lanes at 9 and 16 both pass a best of 25, but after 9 is taken 16 is refused.
            best = lanes[lane];
            nearest = t.shot[e];
        }
    }
    return nearest;
}

// The racer of bike index i (0 .. gAICount), without a call per bike.
const BikeRecord& Racer(int i) {
    return i < gAICount ? static_cast<const BikeRecord&>(gAIBikes[i]) : gPlayerBike;
}

// Pausing and leaving the track count alike: both make the race sounds fade toward silence.
bool Leaving() {
    return gRacePaused || gLeaveTrackRequest;
}

// The clamp keeps the scans inside the computer bikes' array. The player is not among these
// indices and is handled separately.
int BikesScanned() {
    return gAICount < kAIBikeSlots ? gAICount : kAIBikeSlots;
}

SOUND* Slot(WeaponSoundsRecord& r, int row) {
    return r.sounds[WeaponSoundRowSlot(row)];
}

// --- Weapon events read from the weapons records ---

// The weapons frame launches a secondary with age 0 and flies it to 1 at once.
bool SecondaryReleased(const BikeRecord& b) {
    // True for the one frame of the launch, so the one-shot fire sounds are not started again
    // while the projectile flies on.
    return b.secondaryFired && b.secondaryAge == 1;
}

// The frame of an active Warp (1 at its start, 26 the frame after the move).
int WarpStage(const BikeRecord& b) {
    // Returns 0 when no Warp is active, which matches neither of the two frames that trigger a
    // sound.
    return b.utility == kWarp && b.utilityActive ? b.utilityFrames : 0;
}

float ChargeRatio(const BikeRecord& b) {
    // The pitch climbs from 0.75 at the start of a charge to 1.35 at chargeMax, so the player
    // hears how full the charge is.
    return iFloatInterpolateSmooth(static_cast<float>(b.chargeFrames), 0.0f, static_cast<float>(b.chargeMax),
                                   0.75f, 1.35f);
}

// The same constants index both sounds and volumes here. That works because slots and rows
// coincide up to the first warp sound; beyond it a row has to go through WeaponSoundRowSlot.
void PlayerWeaponSounds(WeaponSoundsRecord& r) {
    PlayerBikeRecord& p = gPlayerBike;
    const float* v = r.volumes;
    // The trigger stays set after the frame only when a shot left.
    if (p.fireRequest) {
        SOUND* s = r.sounds[kWsPrimaryFire];
        iSoundVolumeSet(s, v[kWsPrimaryFire]);
        // A hotter gun sounds higher: heat 0 gives a ratio of 0.75 and heat 100 gives 1.25.
        iSoundFrequencyRatioSet(s, iFloatInterpolateSmooth(static_cast<float>(p.heat), 0, 100, 0.75f, 1.25f));
        Restart(s);
    }
    const bool fired = SecondaryReleased(p);
    SOUND* railCharge = r.sounds[kWsRailCharge];
    switch (p.secondary) {
    case kShoxWave:
        if (fired) {
            iSoundVolumeSet(r.sounds[kWsShoxFire], v[kWsShoxFire]);
            iSoundPlay(r.sounds[kWsShoxFire], 0, false);
        }
        break;
    case kFusionMissile:
        if (fired) {
            iSoundVolumeSet(r.sounds[kWsMissileFire], v[kWsMissileFire]);
            iSoundPlay(r.sounds[kWsMissileFire], 0, false);
        }
        break;
    // The charge sound is played without looping and started again if it runs out while the charge
    // is still held. On release it is stopped so that the fire sound replaces it.
    case kEMBurst: {
        SOUND* charge = r.sounds[kWsEmCharge];
        if (p.charging) {
            iSoundVolumeSet(charge, v[kWsEmCharge]);
            if (!iSoundPlaying(charge)) iSoundPlay(charge, 0, false);
        } else if (fired && iSoundPlaying(charge)) {
            iSoundStop(charge);
            iSoundVolumeSet(r.sounds[kWsEmFire], v[kWsEmFire]);
            iSoundPlay(r.sounds[kWsEmFire], 0, false);
        }
        break;
    }
    case kLancerRail:
        if (p.charging) {
            iSoundVolumeSet(railCharge, v[kWsRailCharge]);
            iSoundFrequencyRatioSet(railCharge, ChargeRatio(p));
            LoopUnlessPlaying(railCharge);
        } else if (fired && iSoundPlaying(railCharge)) {
            iSoundStop(railCharge);
            iSoundVolumeSet(r.sounds[kWsRailFire], v[kWsRailFire]);
            iSoundPlay(r.sounds[kWsRailFire], 0, false);
        }
        break;
    default:
        break;
    }
    // A charge let go too early, or a slot lost while charging, fires nothing: the loop ends too.
    if (!p.charging && iSoundPlaying(railCharge)) iSoundStop(railCharge);

    const bool shield = p.utility == kShield && p.utilityActive;
    const bool doubled = p.utility == kDoubleDamage && p.utilityActive;
    SOUND* loops[2] = {r.sounds[kWsShield], r.sounds[kWsDoubleDamage]};
    const bool on[2] = {shield, doubled};
    const int rows[2] = {kWsShield, kWsDoubleDamage};
    // Volumes are set again on every active frame, so a running loop follows the race fade and the
    // effects volume.
    for (int i = 0; i < 2; ++i) {
        if (on[i]) {
            iSoundVolumeSet(loops[i], v[rows[i]]);
            LoopUnlessPlaying(loops[i]);
        } else {
            StopIfPlaying(loops[i]);
        }
    }
    // The warp has two sounds, one for its first frame and one for frame 26. The second cuts the
    // first if it is still playing, and both use the one warp level.
    const int stage = WarpStage(p);
    if (stage == 1) {
        iSoundVolumeSet(r.sounds[kWsSlotWarp1], v[kWsWarp]);
        iSoundPlay(r.sounds[kWsSlotWarp1], 0, false);
    } else if (stage == 26) {
        StopIfPlaying(r.sounds[kWsSlotWarp1]);
        iSoundVolumeSet(r.sounds[kWsSlotWarp2], v[kWsWarp]);
        iSoundPlay(r.sounds[kWsSlotWarp2], 0, false);
    }
}

enum OtherKind {
    kOtherMissile,
    kOtherShox,
    kOtherEmCharge,
    kOtherEmFire,
    kOtherRailCharge,
    kOtherRailFire,
    kOtherShield,
    kOtherDouble,
    kOtherWarp1,
    kOtherWarp2,
    kOtherKinds
};
// Decides what happens when no bike is found for a kind: a one-shot is left to ring out, while a
// charge or loop is stopped. A charge differs from a loop in that its pitch follows the charge.
enum OtherPlay { kOneShot, kCharge, kLoop };
struct OtherKindInfo {
    int slot, row;
    OtherPlay play;
};
// Indexed by OtherKind, so the order must match that enum. The slot selects the handle and the row
// its volume; the two differ here because the player's warp pair comes earlier: slot 16,
// missile_fire_mono.wav, takes its level from the missile row.
constexpr OtherKindInfo kOtherInfo[kOtherKinds] = {{16, kWsOtherMissileFire, kOneShot},
                                                   {15, kWsOtherShoxFire, kOneShot},
                                                   {11, kWsOtherEmCharge, kCharge},
                                                   {12, kWsOtherEmFire, kOneShot},
                                                   {13, kWsOtherRailCharge, kCharge},
                                                   {14, kWsOtherRailFire, kOneShot},
                                                   {17, kWsOtherShield, kLoop},
                                                   {18, kWsOtherDoubleDamage, kLoop},
                                                   {kWsSlotOtherWarp1, kWsOtherWarp, kOneShot},
                                                   {kWsSlotOtherWarp2, kWsOtherWarp, kOneShot}};

enum ProjectileKind { kShot, kMissile, kExplosion, kShox, kRail, kProjectileKinds };
constexpr int kProjectileRows[kProjectileKinds] = {kWsPrimaryTravel, kWsMissileTravel, kWsExplosion,
                                                   kWsShoxTravel, kWsRailTravel};
// Added to the distance pitch in ProjectileSounds, in ProjectileKind order: a missile right at the
// camera plays at 1.25 + 0.2 = 1.45.
constexpr float kProjectileRatioBonus[kProjectileKinds] = {0.1f, 0.2f, 0.0f, 0.2f, 0.0f};

// What one pass over the bikes finds: for every other-bike event kind its nearest bike, for every
// projectile kind its nearest point to the player.
struct WeaponScan {
    int nearest[kOtherKinds];
    float nearestDistance[kOtherKinds];
    float best[kProjectileKinds]; // squared
    const float* at[kProjectileKinds];
};

void WeaponsScan(const WeaponSoundsRecord& r, WeaponScan& w) {
    // Kept in locals: the stores into the scan would otherwise make every global read again per bike.
    const float radius = r.weaponRadius;
    // Projectiles are ranked by distance to the player's body, while the other bikes' weapon
    // events use each bike's cameraDistance.
    const float ref[3] = {gPlayerBike.bodyLocation[0], gPlayerBike.bodyLocation[1],
                          gPlayerBike.bodyLocation[2]};
    int nearest[kOtherKinds];
    float nearestDistance[kOtherKinds];
    for (int k = 0; k < kOtherKinds; ++k)
        nearest[k] = -1, nearestDistance[k] = radius; // only a bike within the radius is heard
    float best[kProjectileKinds];
    const float* at[kProjectileKinds] = {};
    // Squared because DistanceSquared and NearestShot compare squares: a shot radius of 55 becomes
    // 3025, and the weapon radius of 400 becomes 160000. The bike events compare plain distances
    // instead.
    best[kShot] = r.shotRadius * r.shotRadius;
    for (int k = kMissile; k < kProjectileKinds; ++k)
        best[k] = radius * radius;
    // The strict comparison settles ties: of two bikes at the same distance, the one with the
    // lower index is kept.
    auto other = [&](int kind, int bike, float d) {
        if (d < nearestDistance[kind]) nearest[kind] = bike, nearestDistance[kind] = d;
    };
    auto projectile = [&](int kind, const float* p) {
        const float d = DistanceSquared(p, ref);
        if (d < best[kind]) best[kind] = d, at[kind] = p;
    };
    // Everybody's secondaries in flight, the player's own included, and the explosions, which show
    // at their target from the frame they were registered.
    auto projectiles = [&](const BikeRecord& b, const ExplosionEntry& e) {
        if (b.secondaryFlying) {
            if (b.secondary == kFusionMissile) projectile(kMissile, b.secondaryLocation);
            if (b.secondary == kShoxWave) projectile(kShox, b.secondaryLocation);
            if (b.secondary == kLancerRail) projectile(kRail, b.secondaryLocation);
        }
        // ProjectileSounds restarts the explosion on every frame one is reported, so the timer
        // test keeps an entry from being reported once its timer has passed 1.
        if (e.flag && e.timer <= 1.0f) projectile(kExplosion, b.bodyLocation);
    };
    const int count = BikesScanned();
    for (int i = 0; i < count; ++i) {
        const AIBikeRecord& b = gAIBikes[i];
        // The other bikes' weapons, heard within the weapon radius of the listener.
        const float d = b.cameraDistance;
        const bool fired = SecondaryReleased(b);
        // Leaves out bikes with nothing to sound before the switches below. Projectiles are looked
        // at outside this test, since a shot can be near the player while its bike is far away.
        if (d < radius && (fired || b.charging || b.utilityActive)) {
            switch (b.secondary) {
            case kFusionMissile:
                if (fired) other(kOtherMissile, i, d);
                break;
            case kShoxWave:
                if (fired) other(kOtherShox, i, d);
                break;
            case kEMBurst:
                if (b.charging)
                    other(kOtherEmCharge, i, d);
                else if (fired)
                    other(kOtherEmFire, i, d);
                break;
            case kLancerRail:
                if (b.charging)
                    other(kOtherRailCharge, i, d);
                else if (fired)
                    other(kOtherRailFire, i, d);
                break;
            default:
                break;
            }
            if (b.utilityActive) {
                if (b.utility == kShield) other(kOtherShield, i, d);
                if (b.utility == kDoubleDamage) other(kOtherDouble, i, d);
                if (b.utility == kWarp && b.utilityFrames == 1) other(kOtherWarp1, i, d);
                if (b.utility == kWarp && b.utilityFrames == 26) other(kOtherWarp2, i, d);
            }
        }
        projectiles(b, gExplosions[i]);
    }
    // The explosion entries follow bike indices, so the player's comes right after the last
    // computer bike's.
    projectiles(gPlayerBike, gExplosions[count]);
    // The player's own shots count too, hence count + 1. The result packs bike and slot into one
    // number, which the next line takes apart with a division and a remainder by kShotSlots.
    const int shot = NearestShot(ref, count + 1, best[kShot]);
    if (shot >= 0) at[kShot] = Racer(shot / kShotSlots).shotLocation[shot % kShotSlots];
    for (int k = 0; k < kOtherKinds; ++k)
        w.nearest[k] = nearest[k], w.nearestDistance[k] = nearestDistance[k];
    for (int k = 0; k < kProjectileKinds; ++k)
        w.best[k] = best[k], w.at[k] = at[k];
}

// Each kind has one handle, so two bikes with shields up give one shield loop, placed at the
// nearer. When another bike becomes the nearest, the running loop moves to it without a restart.
void OtherWeaponSounds(WeaponSoundsRecord& r, const WeaponScan& w) {
    for (int k = 0; k < kOtherKinds; ++k) {
        const OtherKindInfo& info = kOtherInfo[k];
        SOUND* s = r.sounds[info.slot];
        const int bike = w.nearest[k];
        if (bike < 0) {
            if (info.play != kOneShot) StopIfPlaying(s);
            continue;
        }
        const AIBikeRecord& b = gAIBikes[bike];
        switch (info.play) {
        case kOneShot:
            StopIfPlaying(s);
            iSoundVolumeSet(s, r.volumes[info.row]);
            Place(s, b.meshLocation);
            iSoundPlay(s, 0, false);
            break;
        case kCharge:
            iSoundVolumeSet(s, r.volumes[info.row]);
            Place(s, b.meshLocation);
            iSoundFrequencyRatioSet(s, ChargeRatio(b));
            LoopUnlessPlaying(s);
            break;
        case kLoop:
            iSoundVolumeSet(s, r.volumes[info.row]);
            Place(s, b.meshLocation);
            LoopUnlessPlaying(s);
            break;
        }
    }
}

void ProjectileSounds(WeaponSoundsRecord& r, const WeaponScan& w) {
    for (int k = 0; k < kProjectileKinds; ++k) {
        SOUND* s = Slot(r, kProjectileRows[k]);
        const float* at = w.at[k];
        if (!at) {
            // The explosion is a one-shot and may finish after its source is gone; the travel
            // loops must end with their projectile.
            if (k != kExplosion) StopIfPlaying(s);
            continue;
        }
        // The pitch depends on the distance to the camera, not to the player: 1.25 at the camera,
        // falling to 0.75 at 200.
        const float d = Distance(at, gCameraLocation);
        iSoundFrequencyRatioSet(s,
                                iFloatInterpolateSmooth(d, 0, 200, 1.25f, 0.75f) + kProjectileRatioBonus[k]);
        if (k == kExplosion) {
            StopIfPlaying(s);
            Place(s, at);
            iSoundVolumeSet(s, r.volumes[kProjectileRows[k]]);
            iSoundPlay(s, 0, false);
        } else {
            Place(s, at);
            iSoundVolumeSet(s, r.volumes[kProjectileRows[k]]);
            LoopUnlessPlaying(s);
        }
    }
}

} // namespace

// Both slots of a warp pair give the same row. The player's pair shifts later slots down by one
// and the other bikes' pair by one more, so slot 25 becomes row 23.
int WeaponSoundSlotRow(int slot) {
    if (slot <= kWsSlotWarp1) return slot;
    if (slot <= kWsSlotOtherWarp1) return slot - 1;
    return slot - 2;
}

// The way back from row to slot; a warp row gives the first slot of its pair, so the second warp
// sounds have to be addressed by slot.
int WeaponSoundRowSlot(int row) {
    if (row <= kWsWarp) return row;
    if (row <= kWsOtherWarp) return row + 1;
    return row + 2;
}

// --- Fade ---

float RaceFadeStep(float level, bool duck) {
    // The cap applies before the easing, so during the first 60 announcer frames a level of 1 is
    // cut to 0.7 and then eased to about 0.707, and stays there until the cap ends.
    if (duck && gAnnouncer.frameCount <= 60 && level > 0.7f) level = 0.7f;
    // Leaving is tested before the sound barrier, so a pause at barrier speed fades to 0 and not
    // to the barrier's 0.1.
    if (Leaving()) return Ease(level, 0.0f, 40.0f);
    if (gSoundBarrierActive) return Ease(level, 0.1f, 12.0f);
    return Ease(level, 1.0f, 45.0f);
}

// --- Start-up ---

void GameAudioGlobalsInit() {
    gMusic = gMusicUpgrades = nullptr;
    gMusicFade = 0.0f;
    gUpgradesMusicPlaying = 0;
    for (int i = 0; i < kMenuSoundCount; ++i) {
        gMenuSounds[i].sound = nullptr;
        gMenuSounds[i].volume = kMenuSoundLevels[i];
    }
    WeaponSoundsRecord& w = gWeaponSounds;
    w = WeaponSoundsRecord{};
    for (int i = 0; i < kWeaponSoundLevels; ++i)
        w.baseLevels[i] = kWeaponBaseLevels[i];
    WeaponSoundsReset(w);
    BikeSoundsRecord& b = gBikeSounds;
    b = BikeSoundsRecord{};
    b.mainLevel = 1.6f, b.topLevel = 2.25f, b.boostLevel = 0.77f, b.brakeBase = 0.95f, b.slipMax = 2.09f;
    b.wallLevel = 0.5f, b.boostReleaseLevel = 0.7f, b.regenBase = 0.85f, b.computerLevel = 0.62f;
    b.unused = 0.7f;
    BikeSoundsReset(b);
    SoundBarrierRecord& s = gSoundBarrierSounds;
    s = SoundBarrierRecord{};
    for (float& f : s.unused)
        f = 0.5f;
    for (float& f : s.levels)
        f = 0.5f;
    AnnouncerDefaults(gAnnouncer);
}

// --- Weapon set ---

void WeaponSoundsReset(WeaponSoundsRecord& r) {
    r.fade = 1.0f;
    r.shotRadius = 55.0f;
    r.weaponRadius = 400.0f;
    for (float& v : r.volumes)
        v = 0.0f;
}

void WeaponSoundsCreate(WeaponSoundsRecord& r) {
    // The reset has to come first: the radii it sets are given to the 3D sounds below, and the
    // scan later uses the same radii to decide what is heard.
    WeaponSoundsReset(r);
    r.hit = Create(kWeaponFolder, kHitFile, false);
    iSoundVolumeSet(r.hit, 0.5f);
    for (int i = 0; i < kWeaponSoundCount; ++i) {
        const bool is3D = i >= kFirst3DSlot;
        r.sounds[i] = Create(kWeaponFolder, kWeaponFiles[i], is3D);
        if (is3D)
            iSoundRadiusSet(r.sounds[i],
                            WeaponSoundSlotRow(i) == kWsPrimaryTravel ? r.shotRadius : r.weaponRadius);
    }
}

void WeaponSoundsUpdate(WeaponSoundsRecord& r) {
    // The weapon set eases a fade of its own with the same rules as the bike set, so both duck and
    // recover alike.
    r.fade = RaceFadeStep(r.fade, true);
    const float fade = r.fade, fx = gVolumeFx; // not read again after each store
    // Worked out before any sound is touched, since the three calls below read these volumes. A
    // base of 0.75 at fade 0.7 and full effects volume gives 0.525.
    for (int i = 0; i < kWeaponSoundLevels; ++i)
        r.volumes[i] = r.baseLevels[i] * fade * fx;
    PlayerWeaponSounds(r);
    // One pass over the bikes.
    WeaponScan scan;
    WeaponsScan(r, scan);
    OtherWeaponSounds(r, scan);
    ProjectileSounds(r, scan);
}

void WeaponSoundsDestroy(WeaponSoundsRecord& r) {
    Destroy(r.hit);
    for (SOUND*& s : r.sounds)
        Destroy(s);
}

// Amounts below 1 are silent. Above 50 the hit plays lower and at full level; from 1 to 50
// inclusive it plays higher and at 0.7. The race fade is not applied, so hits stay clear while the
// other sounds are ducked.
void HitSoundPlay(WeaponSoundsRecord& r, float amount) {
    if (amount < 1.0f) return;
    const bool heavy = amount > 50.0f;
    iSoundStop(r.hit);
    iSoundFrequencyRatioSet(r.hit, heavy ? 0.8f : 1.1f);
    iSoundVolumeSet(r.hit, gVolumeHitSounds * (heavy ? 1.0f : 0.7f) * gVolumeFx);
    iSoundPlay(r.hit, 0, false);
}

void HitSoundPlay(float amount) {
    HitSoundPlay(gWeaponSounds, amount);
}

// --- Bike set ---

void BikeSoundsReset(BikeSoundsRecord& r) {
    r.fade = 1.0f;
    r.pulse = 0.0f;
    r.pulseFrames = 0;
    r.engineRadius = 250.0f;
    r.computerRadius = 150.0f;
    for (EngineLayer& l : r.layers) {
        for (int i = 0; i < 3; ++i)
            l.volumes[i] = l.pitches[i] = 0.0f;
        l.target = 0.0f;
    }
    r.brakeLevel = r.slipLevel = r.regenLevel = 0.0f;
    r.boostFrames = 0;
    for (ComputerEngineChannel& c : r.channels) {
        iSoundVolumeSet(c.sound, 0.0f);
        c.level = 0.0f;
        c.pitch = 1.0f;
        // -1 marks a channel without a bike; AIEngineSoundsUpdate keeps such a channel stopped.
        c.bike = -1;
        c.distance = 150.0f;
    }
    r.scanFrames = 0;
}

void BikeSoundsCreate(BikeSoundsRecord& r) {
    BikeSoundsReset(r);
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 3; ++i)
            r.layers[l].sounds[i] = Create(kBikeFolder, kEngineFiles[l][i], l != kBoost);
    r.brake = Create(kBikeFolder, "brake_stereo.wav", false);
    r.slip = Create(kBikeFolder, "tire_slip_mono.wav", true);
    r.wall = Create(kBikeFolder, "wall_collision_stereo.wav", false);
    r.boostRelease = Create(kBikeFolder, "boost_release_stereo.wav", false);
    r.regen = Create(kBikeFolder, "energy_regen_stereo.wav", false);
    for (ComputerEngineChannel& c : r.channels)
        c.sound = Create(kBikeFolder, "engine_ai_mono.ogg", true);
}

// Nine engine loops run together, three layers of three speed bands, and are mixed by volume
// alone. The control state sets a target per layer, and the speed picks the band that receives it
// while the other two ease to 0.
void PlayerEngineSoundsUpdate(BikeSoundsRecord& r) {
    PlayerBikeRecord& p = gPlayerBike;
    const float fx = r.fade * gVolumeFx;
    const float s = std::fabs(p.speed);
    const float T = 2.1f * p.topSpeed;
    const float third = T / 3.0f, twoThirds = 2.0f * T / 3.0f;
    float* target[3] = {&r.layers[kMain].target, &r.layers[kTop].target, &r.layers[kBoost].target};
    // Regenerating overrides the control state: the brake goes silent at once, the boost layer
    // fades out, and frames spent so are not counted as boost.
    if (p.regenerating) {
        r.regenLevel = Ease(r.regenLevel, r.regenBase, 7.0f);
        r.brakeLevel = 0.0f;
        *target[kMain] = r.mainLevel / 1.8f, *target[kTop] = r.topLevel * 0.5f, *target[kBoost] = 0.0f;
    } else {
        r.regenLevel = Ease(r.regenLevel, 0.0f, 40.0f);
        switch (p.controlState) {
        case kBikeBrake:
            // The brake level grows with speed between 0.5 and 1.5, so holding the brake at a
            // standstill makes no noise.
            r.brakeLevel =
                Ease(r.brakeLevel, r.brakeBase * iFloatInterpolate(s, 0.5f, 1.5f, 0.0f, 1.0f), 25.0f);
            *target[kMain] = r.mainLevel * 0.25f, *target[kTop] = r.topLevel * 0.5f, *target[kBoost] = 0.0f;
            break;
        case kBikeCoast:
            r.brakeLevel = Ease(r.brakeLevel, 0.0f, 25.0f);
            *target[kMain] = r.mainLevel / 1.75f, *target[kTop] = r.topLevel * 0.5f, *target[kBoost] = 0.0f;
            break;
        case kBikeAccelerate:
            r.brakeLevel = Ease(r.brakeLevel, 0.0f, 25.0f);
            *target[kMain] = r.mainLevel, *target[kTop] = r.topLevel, *target[kBoost] = 0.0f;
            break;
        case kBikeBoost:
            r.brakeLevel = Ease(r.brakeLevel, 0.0f, 25.0f);
            *target[kMain] = r.mainLevel / 1.1f, *target[kTop] = r.topLevel, *target[kBoost] = r.boostLevel;
            ++r.boostFrames;
            break;
        default:
            break;
        }
    }
    // With a topSpeed of 100 the range T is 210, so the low band covers speeds up to 70, the
    // medium up to 140 and the high everything above.
    const int band = s <= third ? 0 : s <= twoThirds ? 1 : 2;
    const float pitches[3] = {iFloatInterpolate(s, 0.0f, third, 0.95f, 1.35f),
                              iFloatInterpolate(s, third, twoThirds, 0.9f, 1.35f),
                              iFloatInterpolate(s, twoThirds, T, 0.8f, 1.3f)};
    for (int l = 0; l < 3; ++l) {
        EngineLayer& layer = r.layers[l];
        for (int i = 0; i < 3; ++i) {
            layer.volumes[i] = Ease(layer.volumes[i], i == band ? layer.target : 0.0f, 12.0f);
            layer.pitches[i] = pitches[i];
            SOUND* sound = layer.sounds[i];
            iSoundVolumeSet(sound, layer.volumes[i] * fx);
            iSoundFrequencyRatioSet(sound, layer.pitches[i]);
            if (l != kBoost) Place(sound, p.meshLocation);
        }
    }
    // One loop answers for all nine: they are started in the same frame, after their volumes and
    // pitches have been set.
    if (!iSoundPlaying(r.layers[kMain].sounds[0])) {
        for (int l = 0; l < 3; ++l)
            for (SOUND* sound : r.layers[l].sounds) {
                if (l != kBoost) iSoundRadiusSet(sound, r.engineRadius);
                iSoundPlay(sound, 0, true);
            }
    }
    iSoundFrequencyRatioSet(r.brake, iFloatInterpolate(s, 1.0f, T, 1.0f, 1.5f));
    iSoundVolumeSet(r.brake, r.brakeLevel * fx);

    const float slip = std::fabs(p.visualYawInput);
    // Slip is silent up to an input of 6 and full at 20. It is set directly, without easing, so it
    // follows the steering at once.
    r.slipLevel = iFloatInterpolate(slip, 6.0f, 20.0f, 0.0f, r.slipMax);
    iSoundVolumeSet(r.slip, r.slipLevel * fx);
    iSoundFrequencyRatioSet(r.slip, iFloatInterpolate(slip, 16.0f, 28.0f, 0.7f, 1.2f));
    Place(r.slip, p.meshLocation);

    if (std::fabs(p.wallImpact) > 1.0f && !iSoundPlaying(r.wall)) {
        iSoundVolumeSet(r.wall, r.wallLevel * fx);
        iSoundPlay(r.wall, 0, false);
    }
    // The release sound needs at least 60 counted boost frames and plays on the first frame the
    // bike is no longer boosting; the count then starts again.
    if (r.boostFrames > 59 && p.controlState != kBikeBoost) {
        iSoundVolumeSet(r.boostRelease, r.boostReleaseLevel * fx);
        iSoundPlay(r.boostRelease, 0, false);
        r.boostFrames = 0;
    }
    iSoundFrequencyRatioSet(
        r.regen, iFloatInterpolateSmooth(p.energy, 25.0f, BikeMaxEnergy(p.statIndex), 0.95f, 1.3f));
    // The pulse from BikeSoundsUpdate makes the regeneration sound throb.
    iSoundVolumeSet(r.regen, r.regenLevel * r.pulse * fx);
    if (!iSoundPlaying(r.brake)) {
        iSoundPlay(r.slip, 0, true);
        iSoundPlay(r.regen, 0, true);
        iSoundPlay(r.brake, 0, true);
    }
}

void AIEngineSoundsUpdate(BikeSoundsRecord& r) {
    ComputerEngineChannel* ch = r.channels;
    const int count = BikesScanned();
    // The nearest bikes are searched for on every fifth call: four calls count up to 4 and the
    // fifth scans. The calls in between keep following the bikes already chosen.
    if (r.scanFrames >= 4) {
        r.scanFrames = 0;
        ch[0].distance = ch[1].distance = r.computerRadius;
        for (int i = 0; i < count; ++i) {
            const float d = gAIBikes[i].cameraDistance;
            // A bike held by the other channel is left there, so two bikes changing places in
            // distance do not swap channels and make both engines jump. From empty channels, bikes
            // at 50 and then 30 end with the second on channel 0 and the first on channel 1.
            if (d < ch[0].distance && i != ch[1].bike) {
                // The bike this one displaces is still the second nearest so far.
                if (ch[0].distance < ch[1].distance) ch[1].bike = ch[0].bike, ch[1].distance = ch[0].distance;
                ch[0].bike = i, ch[0].distance = d;
            } else if (d < ch[1].distance && i != ch[0].bike) {
                ch[1].bike = i, ch[1].distance = d;
            }
        }
    } else {
        ++r.scanFrames;
    }
    for (int c = 0; c < 2; ++c) {
        ComputerEngineChannel& channel = ch[c];
        // Covers an unassigned channel and an index beyond this race's bikes. The level goes back
        // to 0, so the next bike on the channel fades in.
        if (channel.bike < 0 || channel.bike >= count) {
            if (iSoundPlaying(channel.sound)) {
                channel.level = 0.0f;
                iSoundVolumeSet(channel.sound, 0.0f);
                iSoundStop(channel.sound);
            }
            continue;
        }
        const AIBikeRecord& b = gAIBikes[channel.bike];
        if (!iSoundPlaying(channel.sound)) {
            iSoundRadiusSet(channel.sound, r.computerRadius);
            iSoundPlay(channel.sound, 0, true);
        }
        float level = r.computerLevel;
        if (b.controlState == kBikeBrake) level *= 0.25f;
        if (b.controlState == kBikeCoast) level /= 3.0f;
        channel.level = Ease(channel.level, level, 20.0f);
        iSoundVolumeSet(channel.sound, r.fade * channel.level * gVolumeFx);
        // The second term compares the distance at the last scan with the current one, so the
        // pitch rises as a bike closes in and drops as it pulls away, much like a Doppler shift.
        // The 0.1 for channel 1 keeps two engines at equal speed from sounding identical.
        float pitch =
            iFloatInterpolateSmooth(std::fabs(b.speed), 0.0f, 2.0f * b.topSpeed, 0.8f + 0.1f * c, 1.9f) +
            iFloatInterpolateSmooth(channel.distance - b.cameraDistance, -20.0f, 20.0f, -0.35f, 0.55f);
        // The speed and approach terms together can leave the wanted range, so the sum is held
        // between 0.8 and 2.0 before easing.
        pitch = pitch < 0.8f ? 0.8f : pitch > 2.0f ? 2.0f : pitch;
        channel.pitch = Ease(channel.pitch, pitch, 12.0f);
        iSoundFrequencyRatioSet(channel.sound, channel.pitch);
        Place(channel.sound, b.meshLocation);
    }
}

void BikeSoundsUpdate(BikeSoundsRecord& r) {
    r.fade = RaceFadeStep(r.fade, true);
    // The regeneration pulse repeats every ten calls: four ease toward 0.3, five toward 1 and the
    // tenth resets the count. Dividing by 1.6 closes most of the gap per call: from 1 the first
    // step gives 0.5625.
    ++r.pulseFrames;
    if (r.pulseFrames >= 1 && r.pulseFrames <= 4)
        r.pulse = Ease(r.pulse, 0.3f, 1.6f);
    else if (r.pulseFrames >= 5 && r.pulseFrames <= 9)
        r.pulse = Ease(r.pulse, 1.0f, 1.6f);
    else if (r.pulseFrames >= 10)
        r.pulseFrames = 0;
    PlayerEngineSoundsUpdate(r);
    AIEngineSoundsUpdate(r);
}

void BikeSoundsDestroy(BikeSoundsRecord& r) {
    for (EngineLayer& l : r.layers)
        for (SOUND*& s : l.sounds)
            Destroy(s);
    Destroy(r.brake);
    Destroy(r.slip);
    Destroy(r.wall);
    Destroy(r.boostRelease);
    Destroy(r.regen);
    for (ComputerEngineChannel& c : r.channels)
        Destroy(c.sound);
}

// --- Sound barrier ---

void SoundBarrierSoundsCreate(SoundBarrierRecord& r) {
    // Starts from silence, unlike the weapon and bike sets, whose fades start at 1.
    r.fade = 0.0f;
    for (float& l : r.levels)
        l = 0.5f;
    r.state = 0;
    r.framesInside = 0;
    SOUND** sounds[3] = {&r.enter, &r.travel, &r.exit};
    for (int i = 0; i < 3; ++i)
        *sounds[i] = Create(kBikeFolder, kBarrierFiles[i], false);
}

void SoundBarrierUpdate(SoundBarrierRecord& r) {
    // RaceFadeStep is not used here because it would duck these sounds for the very barrier they
    // belong to.
    r.fade = Leaving() ? Ease(r.fade, 0.0f, 40.0f) : Ease(r.fade, 1.0f, 45.0f);
    // Cleared and decided again each call, so the flag is right for the fades that run after this
    // in the same frame.
    gSoundBarrierActive = 0;
    const CameraStateRecord& cam = gCameraState;
    // Follows the spectated bike if its index is valid, otherwise the player, whose index is
    // gAICount.
    const int watched = cam.spectating && cam.spectatedBike >= 0 && cam.spectatedBike <= gAICount
                            ? cam.spectatedBike
                            : gAICount;
    const float speed = BikeAt(watched).speed;
    if (speed >= kSoundBarrierSpeed) {
        ++r.framesInside;
        gSoundBarrierActive = 1;
        iSoundStop(r.exit);
        // State is 0 below the barrier and 1 inside it. The enter sound plays once on crossing,
        // and the travel loop begins when that sound has finished.
        if (r.state == 0) {
            iSoundPlay(r.enter, 0, false);
            r.state = 1;
        } else if (!iSoundPlaying(r.enter) && !iSoundPlaying(r.travel)) {
            iSoundPlay(r.travel, 0, true);
        }
    } else if (r.state == 1) {
        iSoundStop(r.enter);
        iSoundStop(r.travel);
        // The exit sound needs at least 30 frames inside, so a brief touch of the barrier speed
        // ends without it.
        if (r.framesInside > 29) iSoundPlay(r.exit, 0, false);
        r.framesInside = 0;
        r.state = 0;
    }
    iSoundVolumeSet(r.enter, r.levels[0] * r.fade * gVolumeFx);
    iSoundVolumeSet(r.travel, r.levels[1] * r.fade * gVolumeFx);
    iSoundVolumeSet(r.exit, r.levels[2] * r.fade * gVolumeFx);
}

void SoundBarrierSoundsDestroy(SoundBarrierRecord& r) {
    Destroy(r.enter);
    Destroy(r.travel);
    Destroy(r.exit);
}

// --- The frame and the unload ---

void GameSoundsUpdate() {
    AnnouncerUpdate(gAnnouncer);
    // Must come before the bike and weapon updates, which read gSoundBarrierActive through
    // RaceFadeStep; after them they would fade by the previous frame's flag.
    SoundBarrierUpdate(gSoundBarrierSounds);
    MusicFadeStep();
    BikeSoundsUpdate(gBikeSounds);
    if (GameModeHasWeapons()) WeaponSoundsUpdate(gWeaponSounds);
}

// Every set is freed whatever the track or mode: a set that was never made holds only null
// handles, so nothing is left behind if the mode changed since the load.
void GameSoundsDestroy() {
    SoundBarrierSoundsDestroy(gSoundBarrierSounds);
    MusicRelease();
    BikeSoundsDestroy(gBikeSounds);
    WeaponSoundsDestroy(gWeaponSounds);
    AnnouncerSoundsDestroy(gAnnouncer);
}

} // namespace drovane
