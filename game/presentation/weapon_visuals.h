// The weapons as the player sees them: the primary shots, the four secondaries in flight, the
// missile explosions, the warp and the lock-on marker, each kind one mesh with an instance per shot
// slot or per bike, placed, turned, scaled and coloured from the bike records every frame. Created
// with the bike visuals at the load of a track whose mode has weapons (else every handle stays
// null), destroyed with them at unload.
#pragma once
#include "race/bike_records.h"

#include <cstdint>

struct MD5MESH;

namespace drovane {

struct WeaponVisualsRecord {
    MD5MESH* shots;      // instance kShotSlots x bike + slot
    MD5MESH* missiles;   // one instance per bike index, as are the rest
    MD5MESH* explosions; // by target bike
    MD5MESH* shoxWaves;
    MD5MESH* rails;
    MD5MESH* emBursts;
    MD5MESH* warps;
    MD5MESH* lockMarkers; // over the bike the player's missile is locking on
    uint8_t created;
};
extern WeaponVisualsRecord gWeaponVisuals;

// The point each bike's weapons leave from (its gun, ahead of and above its mesh point).
extern float gWeaponEffectPoints[kMaxBikes][3];

constexpr int kExplosionFrames = 30;

void WeaponVisualsCreate();
void WeaponVisualsUpdate();
void WeaponVisualsDestroy();

} // namespace drovane
