// A picture of a course: top view (x right, z up the page) and side view (z right, y up) of the
// road, with checkpoints, pickup spots and the lap box.
#pragma once
#include "validate.h"

#include <filesystem>

namespace tracks {

bool WritePicture(const std::filesystem::path& path, const Course& c, const Findings& f);
// The same views of a mesh's triangle edges, for the arena.
bool WriteMeshPicture(const std::filesystem::path& path, const Mesh& floor,
                      const std::vector<SpotResult>& spots);

} // namespace tracks
