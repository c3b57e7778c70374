// The arena: a closed rounded box the bikes drive inside on any face (floor actor), with pillars,
// low trims and two glow walls inside as the wall actor; and its visual blocks.
#pragma once
#include "track_meshes.h"

#include <string>
#include <vector>

namespace tracks {

// An axis-aligned box of space: an alcove let into the arena's side or end, open toward the inside.
struct Pocket {
    V3 lo, hi;
    int openAxis;   // 0 x, 2 z: the axis of the open face
    float openSign; // which face is open: -1 the low one, +1 the high one
};

struct Arena {
    Mesh floor, walls;                            // collision
    Mesh road, world, trims, trestles, glowWalls; // visuals
    std::vector<Pocket> pockets;
};

constexpr float kArenaHalfX = 470, kArenaHalfZ = 555, kArenaHeight = 420, kArenaFillet = 40;
// The side alcoves: from the fillet's top to kAlcoveTop, out to kSideAlcoveX, between two of the
// tube's stations along z. The end pockets: under the roof, kEndPocketHalfX either side of the
// middle, out to kEndPocketZ.
constexpr float kAlcoveTop = 100, kSideAlcoveX = 570, kSideAlcoveZ0 = -45, kSideAlcoveZ1 = 15;
// Half the depth of the barrier round each end's rim.
constexpr float kEndBarrierDepth = 2;
constexpr float kEndPocketY0 = 330, kEndPocketY1 = 370, kEndPocketHalfX = 30, kEndPocketZ = 600;

Arena BuildArena();
// Inside the rounded box or one of its pockets.
bool InsideArena(const Arena& a, V3 p);

// Spots landed on the floor actor, grid floor, budgets; the report text.
std::string ArenaReport(const Arena& a, std::vector<std::string>& hard,
                        std::vector<struct SpotResult>& spots);

} // namespace tracks
