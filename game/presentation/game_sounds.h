// The game's race sounds: the weapon set (the player's own weapons in stereo, everybody else's
// and the flying projectiles in 3D), the hit sound, the bike set (the player's three-layer engine,
// brake, tyre slip, wall hit, boost release, energy regeneration, and two 3D engine channels shared
// by the nearest computer bikes), the sound-barrier set, and the fade every race mix follows.
// Created at each track load, mixed once a frame by GameSoundsUpdate, freed by GameSoundsDestroy.
#pragma once
#include "race/bike_records.h"

#include <cstdint>

struct SOUND;

namespace drovane {

// Rows of the weapon set's levels; the two warp sounds of a side share one row.
enum WeaponSoundRow : int {
    kWsPrimaryFire = 0,
    kWsEmCharge = 1,
    kWsEmFire = 2,
    kWsRailCharge = 3,
    kWsRailFire = 4,
    kWsShoxFire = 5,
    kWsMissileFire = 6,
    kWsShield = 7,
    kWsDoubleDamage = 8,
    kWsWarp = 9,
    kWsOtherEmCharge = 10,
    kWsOtherEmFire = 11,
    kWsOtherRailCharge = 12,
    kWsOtherRailFire = 13,
    kWsOtherShoxFire = 14,
    kWsOtherMissileFire = 15,
    kWsOtherShield = 16,
    kWsOtherDoubleDamage = 17,
    kWsOtherWarp = 18,
    kWsPrimaryTravel = 19,
    kWsMissileTravel = 20,
    kWsExplosion = 21,
    kWsShoxTravel = 22,
    kWsRailTravel = 23,
    kWeaponSoundLevels = 24
};
constexpr int kWeaponSoundCount = 26;
// Sound slots in file order: rows 0-8, then warp 1 and 2 (row 9), rows 10-17, then the two other
// warps (row 18), rows 19-23.
enum WeaponSoundSlot : int {
    kWsSlotWarp1 = 9,
    kWsSlotWarp2 = 10,
    kWsSlotOtherWarp1 = 19,
    kWsSlotOtherWarp2 = 20,
};
int WeaponSoundSlotRow(int slot);
int WeaponSoundRowSlot(int row); // the first slot of the row

struct WeaponSoundsRecord {
    float baseLevels[kWeaponSoundLevels];
    float fade;
    float shotRadius;   // 55
    float weaponRadius; // 400
    float volumes[kWeaponSoundLevels];
    SOUND* hit;
    SOUND* sounds[kWeaponSoundCount];
};
extern WeaponSoundsRecord gWeaponSounds;

struct EngineLayer {
    SOUND* sounds[3]; // low, medium, high
    float volumes[3];
    float pitches[3];
    float target;
};
struct ComputerEngineChannel {
    SOUND* sound;
    float level;
    float pitch;
    int bike;       // -1 none
    float distance; // at the last scan
};

struct BikeSoundsRecord {
    float mainLevel, topLevel, boostLevel, brakeBase, slipMax, wallLevel, boostReleaseLevel, regenBase,
        computerLevel;
    float fade;
    float pulse;
    int pulseFrames;
    float engineRadius;    // 250
    float computerRadius;  // 150
    EngineLayer layers[3]; // main (3D), top (3D), boost (2D)
    SOUND* brake;
    float brakeLevel;
    SOUND* slip;
    float slipLevel;
    SOUND* wall;
    SOUND* boostRelease;
    int boostFrames;
    SOUND* regen;
    float regenLevel;
    float unused;
    ComputerEngineChannel channels[2];
    int scanFrames;
};
extern BikeSoundsRecord gBikeSounds;

struct SoundBarrierRecord {
    float unused[3];
    float fade;
    SOUND* enter;
    SOUND* travel;
    SOUND* exit;
    float levels[3];
    int state; // 0 outside, 1 inside
    int framesInside;
};
extern SoundBarrierRecord gSoundBarrierSounds;

constexpr float kSoundBarrierSpeed = 7.0f;

// Start-up values of every set, the menu sounds' levels and the announcer's.
void GameAudioGlobalsInit();

// The race mixes' fade: toward 0 while paused or leaving, 0.1 at the sound barrier, else 1; the
// weapon and bike sets also duck to 0.7 under the announcer.
float RaceFadeStep(float level, bool duck);

void WeaponSoundsReset(WeaponSoundsRecord& record);
void WeaponSoundsCreate(WeaponSoundsRecord& record = gWeaponSounds);
void WeaponSoundsUpdate(WeaponSoundsRecord& record = gWeaponSounds);
void WeaponSoundsDestroy(WeaponSoundsRecord& record = gWeaponSounds);
// The player's weapons did `amount` of damage (DamageApply calls it).
void HitSoundPlay(WeaponSoundsRecord& record, float amount);
void HitSoundPlay(float amount);

void BikeSoundsReset(BikeSoundsRecord& record);
void BikeSoundsCreate(BikeSoundsRecord& record = gBikeSounds);
void BikeSoundsUpdate(BikeSoundsRecord& record = gBikeSounds);
void PlayerEngineSoundsUpdate(BikeSoundsRecord& record);
void AIEngineSoundsUpdate(BikeSoundsRecord& record);
void BikeSoundsDestroy(BikeSoundsRecord& record = gBikeSounds);

void SoundBarrierSoundsCreate(SoundBarrierRecord& record = gSoundBarrierSounds);
void SoundBarrierUpdate(SoundBarrierRecord& record = gSoundBarrierSounds);
void SoundBarrierSoundsDestroy(SoundBarrierRecord& record = gSoundBarrierSounds);

void GameSoundsUpdate();
void GameSoundsDestroy();

} // namespace drovane
