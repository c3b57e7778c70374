// The showroom's four meshes under the menu track: its mirror floor, the room around it, the ring
// the bike stands in and the glowing strip along the ring.
#pragma once
#include "mesh.h"

#include <string>
#include <utility>
#include <vector>

namespace showroom {

// File names (under md5mesh\tracks\track_menu\showroom\) with their blocks.
std::vector<std::pair<std::string, std::vector<assetkit::MeshPart>>> ShowroomModels();

} // namespace showroom
