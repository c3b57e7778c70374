// The display names of the current race choices, for the menus and the statistics upload.
#pragma once
#include <string>

namespace drovane {

struct RaceNamesRecord {
    std::string difficulty, speedClass, gameMode, track, direction, cameraPreset, region;
};

extern RaceNamesRecord gRaceNames;

// Rebuilds each name from its value; a value with no name leaves the name as it was.
void RaceNamesUpdate();

} // namespace drovane
