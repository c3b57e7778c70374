// The visual meshes of each course: the road and walls swept like the collision, and scenery that
// keeps out of the drivable space.
#pragma once
#include "track_meshes.h"

#include <filesystem>

namespace tracks {

// Writes the course's visual md5mesh files under md5meshRoot (drovane_res\md5mesh) and returns
// the vertices written; false in ok when a file cannot be written.
size_t WriteVisuals(const Course& c, const std::filesystem::path& md5meshRoot, bool& ok);

} // namespace tracks
