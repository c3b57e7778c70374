// The Fusion Missile's second display mesh: the coloured trim the Upgrades screen draws in the
// bike's colour over the missile display (two bands round the body and the four fin edges).
#pragma once
#include "mesh.h"

#include <vector>

namespace weapontrim {

// Blocks of the trim, fitted over display_missile (the missile lifted 1 above its stand, nose +z).
std::vector<assetkit::MeshPart> MissileTrimDisplay();

} // namespace weapontrim
