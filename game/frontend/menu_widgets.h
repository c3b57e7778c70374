// The value half of a menu row: each widget edits one setting with Left/Right, the pad or a drag
// on the row's slider, plays the change-value sound and returns the row's value text. Screens call
// them every idle frame with the row they occupy and copy the text into gMenuValues.
#pragma once
#include "race/bike_records.h"

#include <cstdint>
#include <string>

namespace drovane {

// --- Menu colours -------------------------------------------------------------------------------
struct MenuColourRecord {
    const char* name;
    float tint[4];
    float accent[3];
};
constexpr int kMenuColourCount = 3;
extern const MenuColourRecord kMenuColours[kMenuColourCount];

// --- Settings the widgets own -------------------------------------------------------------------
inline float (&gBikeColourRGB)[3] = gPersonalColour; // the player's bike colour (preset 0)
extern float gBikeColourHueApplied;
constexpr int kTypedTextMax = 15; // a typed name fits a ranking row's 15 characters

// The shared drag test: the pointer in the focused row's grab zone with the left button held sets
// gMenuSliderValue from the pointer's x and reports true.
bool MenuSliderHit(float min, float max);

std::string ResolutionWidget(int row);
std::string AnisotropyWidget(int row);
// `displayOnly`: the Video screen shows its four switches without slider or input.
std::string ToggleWidget(int row, uint8_t& flag, bool displayOnly = false);
std::string GammaWidget(int row);
std::string MusicVolumeWidget(int row);
std::string VolumeWidget(int row, float& volume);
std::string BikeColourWidget(int row);
std::string AICountWidget(int row);
std::string AIDifficultyWidget(int row);
std::string SpeedClassWidget(int row);
std::string MenuColourWidget(int row);
std::string GameModeWidget(int row);
std::string TrackWidget(int row);
std::string ReverseWidget(int row);
std::string CameraPresetWidget(int row);
std::string RegionWidget(int row);
std::string RatingWidget(int row, int& rating);
// While the row is focused: Select starts typing, Enter ends it, printable characters are
// appended up to kTypedTextMax, Backspace removes. `emptyFallback` replaces an empty text when the
// entry ends; nullptr keeps `previous` (the text when the entry began) instead.
std::string TextEntryWidget(int row, const std::string& text, const char* emptyFallback);

} // namespace drovane
