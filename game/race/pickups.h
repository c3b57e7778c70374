// The three pickup sets of a track (weapon, energy, utility): fixed spots dropped onto the
// floor at load, collected by driving through them, back 17 frames after being taken. Each set
// shows through the instances of one pickup mesh.
#pragma once
#include <cstdint>

struct MD5MESH;

namespace drovane {

constexpr int kPickupSpotsMax = 10;
constexpr int kPickupRespawnFrames = 17;

struct PickupSet {
    int count = 0; // spots of the set: 10, 10, 5
    uint8_t active = 0;
    uint8_t available[kPickupSpotsMax] = {};
    float position[kPickupSpotsMax][3] = {};
    float orientation[kPickupSpotsMax][4] = {};
    int32_t respawnFrames[kPickupSpotsMax] = {};
};

extern PickupSet gWeaponPickups;
extern PickupSet gEnergyPickups;
extern PickupSet gUtilityPickups;
// The pickup meshes (10, 10 and 5 instances), made and freed with the bike visuals; null when
// absent, and then the sets are kept without being shown.
extern MD5MESH* gWeaponPickupMesh;
extern MD5MESH* gEnergyPickupMesh;
extern MD5MESH* gUtilityPickupMesh;

// The reset values: inactive, nothing available, every spot far below the world, identity.
void PickupSetReset(PickupSet& set);
void WeaponPickupsReset();
void EnergyPickupsReset();
void UtilityPickupsReset();

// Reset, then the spots of gTrack dropped onto the floor actor and the mesh instances moved there.
void WeaponPickupsPlace();
void EnergyPickupsPlace();
void UtilityPickupsPlace();

// Racing frames: activation, collection by the first qualifying bike in index order, respawn.
void WeaponPickupsUpdate();
void EnergyPickupsUpdate();
void UtilityPickupsUpdate();

// The utility a bike receives from a roll of 0..3: AutoPilot and Warp swap by mode, and a
// computer bike gets nothing for AutoPilot.
int UtilityFromRoll(int roll, bool player, int gameMode);

} // namespace drovane
