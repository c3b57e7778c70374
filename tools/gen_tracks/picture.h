// A picture of a course: top view (x right, z up the page) and side view (z right, y up) of the
// road, with checkpoints, pickup spots and the lap box.
#pragma once
#include "validate.h"

#include <filesystem>

namespace tracks {

bool WritePicture(const std::filesystem::path& path, const Course& c, const Findings& f);

} // namespace tracks
