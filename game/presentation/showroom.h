// The showroom under the menu track, where the Upgrades screen shows the player's bike and the
// weapon models on a mirror floor.
#pragma once
#include <cstdint>

struct MD5MESH;

namespace drovane {

// The weapon display meshes the Upgrades screen places, scales and shows.
enum ShowroomDisplay : int {
    kShowroomPrimary,
    kShowroomMissile,
    kShowroomMissileTrim, // the missile's second mesh, drawn in the bike's colour
    kShowroomShoxWave,
    kShowroomEmBurst,
    kShowroomLancerRail,
    kShowroomUtility,
    kShowroomHidden, // only ever hidden by the screen
    kShowroomDisplayCount
};

extern uint8_t gShowroomBuilt;
extern MD5MESH* gShowroomDisplayMeshes[kShowroomDisplayCount];

void ShowroomCreate();
void ShowroomDestroy();

} // namespace drovane
