// The arena: a closed rounded box the bikes drive inside on any face (floor actor), with pillars,
// low trims and two glow walls inside as the wall actor; and its visual blocks.
#pragma once
#include "track_meshes.h"

#include <string>
#include <vector>

namespace tracks {

struct Arena {
    Mesh floor, walls;                            // collision
    Mesh road, world, trims, trestles, glowWalls; // visuals
};

constexpr float kArenaHalfX = 470, kArenaHalfZ = 555, kArenaHeight = 420, kArenaFillet = 40;

Arena BuildArena();

// Spots landed on the floor actor, grid floor, budgets; the report text.
std::string ArenaReport(const Arena& a, std::vector<std::string>& hard,
                        std::vector<struct SpotResult>& spots);

} // namespace tracks
