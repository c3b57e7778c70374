#include "race/bike_movement.h"

namespace drovane {

SteerTuning gPlayerSteerTuning;
SteerTuning gComputerSteerTuning{0, 10, 1.8f, 5};
PHYSXACTOR* gBikeFloorActor = nullptr;
PHYSXACTOR* gBikeWallActor = nullptr;
float gPlayerPitchInput = 0;
uint8_t gAutoPilotUsed = 0;

void PlayerBikeLoad() {}
void PlayerBikeFrame() {}
void PlayerBikeUnload() {}

} // namespace drovane
