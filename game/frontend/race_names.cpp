// The race display names.
#include "frontend/race_names.h"

#include "frontend/settings_file.h"
#include "race/race_state.h"

namespace drovane {

// Keeps one shared set of display names and rebuilds it from the race and settings globals on
// request. The names start empty and do not follow later changes to those globals until the next
// rebuild. Several lookups leave the old text when a value has no name, so the previous choice can
// stay on show.
RaceNamesRecord gRaceNames;

namespace {

// The name of value in names (the first also for every value below it); names past the end
// leave the text alone.
template <size_t N> void Pick(std::string& text, int value, const char* const (&names)[N]) {
    // With four names, -3 gives the first, 3 the last, and 4 changes nothing.
    if (value < 0) value = 0;
    if (value < static_cast<int>(N)) text = names[value];
}

} // namespace

void RaceNamesUpdate() {
    static const char* const difficulty[] = {"Easy", "Normal", "Hard", "Extreme", "@-'-,--"};
    static const char* const speed[] = {"250cc - Sapphire", "500cc - Eclipse", "750cc - Fusion",
                                        "1000cc - Infinity"};
    static const char* const mode[] = {"Time Trial",  "Pure Race",    "Weapon Race",
                                       "Elimination", "Annihilation", "DM Arena"};
    static const char* const camera[] = {"Drovane", "Drovane High", "Vintage", "Internal"};
    static const char* const region[] = {"Global Test", "Europe"};
    RaceNamesRecord& n = gRaceNames;
    Pick(n.difficulty, gAIDifficulty, difficulty);
    Pick(n.speedClass, gSpeedClass, speed);
    Pick(n.gameMode, gGameModeSelected, mode);
    if (gTrackSelected <= 1)
        n.track = "Zezev Peaks";
    else if (gTrackSelected == 2)
        n.track = "Silence";
    else if (gTrackSelected == 3)
        n.track = "Phantom";
    else if (gTrackSelected == 10)
        n.track = "Arena - Rez";
    n.direction = gTrackReverse == 0 ? "Normal" : "Reversed";
    // Set first, so preset 0 and any value outside 1 to 3 show this name and not the earlier one.
    n.cameraPreset = "Drovane";
    if (gCameraPreset >= 1 && gCameraPreset <= 3) n.cameraPreset = camera[gCameraPreset];
    if (gRegion == 0 || gRegion == 1) n.region = region[gRegion];
}

} // namespace drovane
