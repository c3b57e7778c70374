// Stand-in for the player's and the computer's bikes; the race issue replaces it in place.
#pragma once

namespace drovane {

// The computer's bikes, as far as the frame loop reads them.
struct AIBikeRecord {
    int controlMode = 0; // 0 computer-driven, 1 a network player, -1 no driver
    float spawnLocation[3] = {0.0f, 0.0f, 0.0f};
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
extern AIBikeRecord gAIBikes[39];

void PlayerBikeLoad();
void PlayerBikeUnload();
void PlayerBikeFrame();
void AIBikeLoad(int bike);
void AIBikeFrame(int bike);
void NetBikeFrame(int bike);
void AIBikeReset(int bike);
void WeaponsReset(int bike);
void EnergyReset(int bike);
void BikeVisualReset(int bike);
void BikeStateReset(int bike);

} // namespace drovane
