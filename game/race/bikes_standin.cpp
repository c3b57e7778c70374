// Stand-in for the player's and the computer's bikes; the race issue replaces it in place.
#include "race/bikes_standin.h"

namespace drovane {

AIBikeRecord gAIBikes[39];

void PlayerBikeLoad() {}
void PlayerBikeUnload() {}
void PlayerBikeFrame() {}
void AIBikeLoad(int) {}
void AIBikeFrame(int) {}
void NetBikeFrame(int) {}
void AIBikeReset(int) {}
void WeaponsReset(int) {}
void EnergyReset(int) {}
void BikeVisualReset(int) {}
void BikeStateReset(int) {}

} // namespace drovane
