// Weapons, lock-on and damage: every bike's primary gun (ten ground-hugging shots), its one
// secondary weapon (Fusion Missile, Shox Wave, EM Burst, Lancer Rail) and its one utility (Shield,
// AutoPilot, Double Damage, Warp). Damage is gathered on the victim during the frame and applied
// once by DamageApply in the victim's own weapons frame, which also counts kills and deaths.
//
// What the sounds and effects read of a bike's weapons record after its frame: fireRequest set means
// a shot left this frame (a blocked trigger is cleared); secondaryFired with secondaryAge 1 means the
// secondary was released this frame; charging and chargeFrames / chargeMax the charge; utilityFrames
// the running utility's frame (Warp moves on 25); hitThisFrame and diedThisFrame the damage taken.
#pragma once
#include "race/bike_records.h"

namespace drovane {

// The computer's weapon tuning, set when bike 0 loads.
struct AIWeaponTuning {
    float damageFactor = 0.2f;
    int32_t burstLength = 150;
    int32_t fireRollMax = 14;
};
extern AIWeaponTuning gAIWeaponTuning;
// Annihilation and DM Arena fight at full strength; the other modes by AIDifficulty.
AIWeaponTuning AIWeaponTuningFor(int gameMode, int difficulty);
void AIWeaponTuningSet();

// The hit tables the particle bursts read and clear: the hit flag and the hit level (0..500) per
// bike index, written by DamageApply.
struct BikeHitTables {
    uint8_t flag[kMaxBikes];
    int32_t level[kMaxBikes];
};
extern BikeHitTables gBikeHits;
constexpr int32_t kHitLevelMax = 500;
constexpr int32_t kHitLevelKill = 40;

// One explosion per target bike, registered by a Fusion Missile hit. The weapon visuals run it:
// flag set while it shows, timer in frames since it started (0 on the frame it was registered).
struct ExplosionEntry {
    uint8_t flag;
    float timer;
    float radius;
    float colour[3];
};
extern ExplosionEntry gExplosions[kMaxBikes];

// Every primary shot in flight, packed, for what looks over all of them each frame (the shots'
// sound): kept by the weapons code as a shot leaves, moves and ends. Entry i is shot slot
// shot[i] (bike x kShotSlots + slot) at (x, y, z)[i]; entry[bike x kShotSlots + slot] is its entry,
// -1 while the slot has no shot in flight.
struct FlyingShotsRecord {
    int32_t count;
    alignas(16) float x[kMaxBikes * kShotSlots];
    alignas(16) float y[kMaxBikes * kShotSlots];
    alignas(16) float z[kMaxBikes * kShotSlots];
    int16_t shot[kMaxBikes * kShotSlots];
    int16_t entry[kMaxBikes * kShotSlots];
};
extern FlyingShotsRecord gFlyingShots;
// The slot's entry from the record: listed at its location while it flies, else dropped.
void FlyingShotTrack(const BikeRecord& record, int slot);
void FlyingShotsClear();

// The per-bike weapon stats of the upgrade tables (the bike's statIndex), with the lowest level's
// value while the tables are not built yet.
struct WeaponStats {
    float primaryColdDamage, primaryHotDamage, primarySpeed;
    int32_t lockFrames;
    float missileDamage, missileRadius, missileAcceleration;
    float shoxDamage, shoxAcceleration, shoxSlowdown;
    float emLowDamage, emHighDamage, emRadius, emSlowdown;
    float railLowDamage, railHighDamage, railSpeed;
    int32_t shieldFrames;
    float shieldSiphon;
    int32_t autoPilotFrames, doubleDamageFrames;
    float doubleDamageSiphon, warpFactor;
};
WeaponStats WeaponStatsOf(int statIndex);

// Weapon constants.
constexpr int kShotLifeFrames = 90;
constexpr float kShotHitRadius = 7.5f;
constexpr float kMissileHitRadius = 4.5f;
constexpr float kMissileSpeedMax = 9.0f;
constexpr float kShoxHitRadius = 20.0f;
constexpr float kRailHitRadius = 10.0f;
constexpr int kMissileLife = 360, kShoxLife = 360, kEMLife = 45, kRailLife = 60;
constexpr int kEMChargeMax = 180, kRailChargeMax = 60;
constexpr int kWarpFrames = 120, kWarpMoveFrame = 25;
constexpr int kRespawnShieldFrames = 180;
constexpr float kLockRange = 400.0f;

// The aim point 50 ahead of the body and its tail 30 behind it; the player's crosshair is where
// the aim point falls on the screen.
void WeaponsAimPoint(BikeRecord& record, bool player);
void PlayerWeaponsFrame();
void AIWeaponsFrame(int bike);

void SecondaryClear(BikeRecord& record);
// Casts from step ahead of the point straight down its own axes onto the track's floor; on a hit
// the orientation follows the floor and the point moves step ahead and height above it.
bool AlignToGround(float orientation[4], float location[3], float step, float height);
// True when the target lies within 35 degrees of pitch and 25 of yaw ahead of the eye.
bool TargetInCone(const float orientation[4], const float eye[3], const float target[3]);
void DamageApply(BikeRecord& record);
// The utility request, then the running utility (a frame each).
void UtilityTrigger(BikeRecord& record);
void UtilityUpdate(BikeRecord& record, bool player);
// A lock target, secondary event or utility a peer sent, brought into range: out-of-range values
// become "none". Returns the bike index to lock (or -1).
int NetLockTargetMap(int received, int self);

// Damage numbers over the computer bikes the player hurts: the value shown and its frame.
extern float gDamageNumberValue[kMaxBikes];

} // namespace drovane
