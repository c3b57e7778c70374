// Pickup spots: placement on the floor, collection and respawn.
#include "race/pickups.h"

#include "KestraneEngine2.h"
#include "presentation/track_scene.h"
#include "race/bike_records.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/race_tables.h"

#include <algorithm>

namespace drovane {

// Keeps three sets of spots that hand bikes a weapon, energy or a utility. Placing casts a ray
// from each track spot to the floor actor and stores the resulting pose; the racing update then
// gives spots to bikes within reach and counts taken ones back in. The public functions pair a set
// with its mesh, spot count and switch, and share Reset, Place and Update. Placing has to come
// before the first update, since a reset set has its spots parked at y -5000.
PickupSet gWeaponPickups;
PickupSet gEnergyPickups;
PickupSet gUtilityPickups;
MD5MESH* gWeaponPickupMesh = nullptr;
MD5MESH* gEnergyPickupMesh = nullptr;
MD5MESH* gUtilityPickupMesh = nullptr;

namespace {

enum class Kind { Weapon, Energy, Utility };

// count arrives by value, so a caller may pass set.count although the whole set is overwritten
// first. All ten slots are parked, including those past count, and w = 1 turns the zeroed
// quaternion into an identity.
void Reset(PickupSet& set, int count) {
    set = PickupSet();
    set.count = count;
    for (int i = 0; i < kPickupSpotsMax; ++i) {
        set.position[i][0] = 0.0f;
        set.position[i][1] = -5000.0f;
        set.position[i][2] = 0.0f;
        set.orientation[i][3] = 1.0f;
    }
}

// The spot's Euler angles aim the ray. Without a floor actor, or when the ray misses, the spot
// keeps its own position and angles. Slots for which the track has no spot stay parked by Reset.
void Place(PickupSet& set, int count, PickupKind kind, MD5MESH* mesh) {
    Reset(set, count);
    const RaceSpan<PickupSpot> spots = TrackPickupSpots(gTrack, kind);
    PHYSXACTOR* floor = gTrackScene.floorActor;
    for (size_t i = 0; i < spots.size && static_cast<int>(i) < count; ++i) {
        const PickupSpot& spot = spots[i];
        D3DXVECTOR3 at(spot.at.x, spot.at.y, spot.at.z);
        D3DXQUATERNION q;
        iQuaternionFromEulerAngles(&q, spot.euler.x, spot.euler.y, spot.euler.z);
        D3DXVECTOR3 hit, normal;
        float distance = 0.0f;
        if (floor && iPhysxActorRaycastClosestStaticShape(floor, &at, &q, kPickupRayLength, &hit, &normal,
                                                          distance, false)) {
            const D3DXVECTOR3 forward(0.0f, 0.0f, 1.0f);
            D3DXVECTOR3 up;
            iVectorRotate(&up, &forward, &q);
            // Looking along the floor normal makes local z point away from the surface, so the
            // lift along z raises the pickup off it. The quarter turn about x comes last because
            // the lift needs the untilted axes.
            const D3DXVECTOR3 target = hit + normal;
            iQuaternionLookAt(&q, &hit, &target, &up);
            const D3DXVECTOR3 lift(0.0f, 0.0f, kPickupSurfaceOffset);
            at = iVectorLocationOffset(&hit, &q, &lift);
            D3DXQUATERNION tilt;
            iQuaternionFromEulerAngles(&tilt, 90.0f, 0.0f, 0.0f);
            iQuaternionMultiply(&q, &tilt, &q);
        }
        set.position[i][0] = at.x;
        set.position[i][1] = at.y;
        set.position[i][2] = at.z;
        set.orientation[i][0] = q.x;
        set.orientation[i][1] = q.y;
        set.orientation[i][2] = q.z;
        set.orientation[i][3] = q.w;
    }
    if (!mesh) return;
    // Runs over count instances, not over the spots found, so leftover instances are moved to the
    // parked position too.
    for (int i = 0; i < count; ++i) {
        D3DXVECTOR3 at(set.position[i]);
        D3DXQUATERNION q(set.orientation[i]);
        iMeshImposterLocationSet(mesh, i, &at, false);
        iMeshImposterOrientationSet(mesh, i, &q, false);
    }
}

float DistanceSq(const float a[3], const float b[3]) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Gives the spot to the bike when it qualifies.
bool Collect(Kind kind, BikeRecord& bike, bool player) {
    switch (kind) {
    case Kind::Weapon:
        if (bike.secondary != kSecondaryNone) return false;
        bike.secondary = iIntRand(0, 4);
        return true;
    case Kind::Energy:
        // A bike at or above its maximum is refused, which leaves the spot open to the next bike
        // in the loop.
        if (!(bike.energy < BikeMaxEnergy(bike.statIndex))) return false;
        bike.energy += BikeEnergyPickup(bike.statIndex);
        bike.padRecharge = 1;
        bike.padFrames = 0;
        return true;
    case Kind::Utility:
        if (bike.utility != kUtilityNone) return false;
        // The roll can end as kUtilityNone for a computer bike; the spot still counts as taken,
        // because true is returned either way.
        bike.utility = UtilityFromRoll(iIntRand(0, 4), player, gGameMode);
        return true;
    }
    return false;
}

void Update(PickupSet& set, Kind kind, MD5MESH* mesh, bool switchOn) {
    // The switch matters only until the set becomes active. That call just opens the spots, and
    // collection starts with the next one; closing the set again takes a reset.
    if (!set.active) {
        if (!switchOn) return;
        set.active = 1;
        for (int i = 0; i < set.count; ++i)
            set.available[i] = 1;
        return;
    }
    const float reachSq = kPickupReach * kPickupReach;
    // The player's bike sits at index gAICount, behind the computer bikes, so the bound is
    // inclusive.
    const int last = std::min(gAICount, kMaxBikes - 1);
    for (int i = 0; i < set.count; ++i) {
        if (!set.available[i]) continue;
        if (mesh) iMeshImposterShow(mesh, i, false);
        for (int b = 0; b <= last; ++b) {
            BikeRecord& bike = BikeAt(b);
            if (!bike.alive || DistanceSq(set.position[i], bike.bodyLocation) > reachSq) continue;
            if (Collect(kind, bike, b == gAICount)) {
                set.available[i] = 0;
                break;
            }
        }
    }
    // Also runs in the call that took the spot, hiding the instance and counting 1. Sixteen more
    // calls bring the count to 17, the 17th call after the pickup makes the spot available, and
    // the 18th shows it and lets bikes collect it.
    for (int i = 0; i < set.count; ++i) {
        if (set.available[i]) continue;
        if (set.respawnFrames[i] >= kPickupRespawnFrames) {
            set.available[i] = 1;
            set.respawnFrames[i] = 0;
        } else {
            if (mesh && iMeshImposterIsShown(mesh, i)) iMeshImposterHide(mesh, i, false);
            set.respawnFrames[i] += 1;
        }
    }
}

} // namespace

void PickupSetReset(PickupSet& set) {
    Reset(set, set.count);
}
void WeaponPickupsReset() {
    Reset(gWeaponPickups, kWeaponSpots);
}
void EnergyPickupsReset() {
    Reset(gEnergyPickups, kEnergySpots);
}
void UtilityPickupsReset() {
    Reset(gUtilityPickups, kUtilitySpots);
}

void WeaponPickupsPlace() {
    Place(gWeaponPickups, kWeaponSpots, PickupKind::Weapon, gWeaponPickupMesh);
}
void EnergyPickupsPlace() {
    Place(gEnergyPickups, kEnergySpots, PickupKind::Energy, gEnergyPickupMesh);
}
void UtilityPickupsPlace() {
    Place(gUtilityPickups, kUtilitySpots, PickupKind::Utility, gUtilityPickupMesh);
}

void WeaponPickupsUpdate() {
    Update(gWeaponPickups, Kind::Weapon, gWeaponPickupMesh, gWeaponsOnline != 0);
}
void EnergyPickupsUpdate() {
    Update(gEnergyPickups, Kind::Energy, gEnergyPickupMesh, true);
}
void UtilityPickupsUpdate() {
    Update(gUtilityPickups, Kind::Utility, gUtilityPickupMesh, gWeaponsOnline != 0);
}

// Outside the arena a Warp roll becomes AutoPilot before the computer-bike check, so both rolls
// leave a computer bike with nothing. In the arena both end as Warp, which computer bikes keep.
int UtilityFromRoll(int roll, bool player, int gameMode) {
    int kind = roll;
    if (gameMode == kDMArena && kind == kAutoPilot)
        kind = kWarp;
    else if (gameMode != kDMArena && kind == kWarp)
        kind = kAutoPilot;
    if (!player && kind == kAutoPilot) return kUtilityNone;
    return kind;
}

} // namespace drovane
