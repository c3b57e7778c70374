// The menu widgets: one generic slider-and-keys editor, each widget its range, step and text.
#include "frontend/menu_widgets.h"

#include "KestraneEngine2.h"
#include "KestraneEngine2_RakNet.h"
#include "frontend/display_modes.h"
#include "frontend/menu.h"
#include "frontend/race_names.h"
#include "frontend/rankings.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "frontend/ui_colour.h"
#include "presentation/post_process.h"
#include "race/bike_records.h"
#include "race/race_camera.h"

#include <algorithm>
#include <cmath>

namespace drovane {

// Each widget follows one path: it passes its setting to EditSetting with a range and step, Edit
// applies a key press or drag to a float copy, and the widget turns the result into text. Edit
// reads input only for the row under gMenuCursor, while the slider's look and the clamp apply to
// whichever row is passed. Widgets whose setting feeds other data refresh it themselves, mostly
// through RaceNamesUpdate. Some return the text of the value as it stood before the edit, so their
// new text appears on the next call.
const MenuColourRecord kMenuColours[kMenuColourCount] = {
    {"Orange", {1.2f, 0.5f, 0.0f, 1.0f}, {1.76f, 0.72f, 0.48f}},
    {"Blue", {0.1f, 0.7f, 1.3f, 1.0f}, {0.48f, 0.72f, 1.76f}},
    {"Green", {0.4f, 1.2f, 0.4f, 1.0f}, {0.6f, 1.33f, 0.48f}},
};

float gBikeColourHueApplied = -1.0f; // no hue converted yet

namespace {

constexpr int kGameModeArena = 5;
constexpr int kTrackArena = 10;

// OnChange sounds when the value moved, by key, drag or clamp. OnKey sounds for a Left/Right press
// even at the end of the range, and leaves a drag silent.
enum class Sound { OnChange, OnKey };
// Add moves by the step and stops at the range's ends. Invert ignores the step: Left and Right
// both flip between 0 and 1.
enum class Step { Add, Invert };

struct Range {
    float min, max, step;
    Sound sound = Sound::OnChange;
    Step kind = Step::Add;
};

// The generic editor over a float copy of the setting; reports whether a key or drag moved it.
float Edit(int row, float value, const Range& r, bool integer, bool slider = true) {
    const float entry = value;
    if (slider) {
        gMenuSliderShown[row] = 1;
        const float target = iFloatInterpolate(value, r.min, r.max, 0.0f, gMenuSliderWidth);
        // Each call covers a seventh of the remaining distance, so the bar glides: from 0 towards
        // 7 it goes to 1, then about 1.86. The speed therefore depends on how often the widget is
        // called.
        gMenuSliderFill[row] += (target - gMenuSliderFill[row]) / 7.0f;
    }
    bool key = false;
    if (gMenuCursor == row) {
        if (InputMenuRight()) {
            key = true;
            if (r.kind == Step::Invert)
                value = value >= 0.5f ? 0.0f : 1.0f;
            else if (value < r.max)
                value += r.step;
        } else if (InputMenuLeft()) {
            key = true;
            if (r.kind == Step::Invert)
                value = value >= 0.5f ? 0.0f : 1.0f;
            else if (value > r.min)
                value -= r.step;
        } else if (slider && MenuSliderHit(r.min, r.max)) {
            // A dragged switch snaps to the nearer end, with 0.5 counting as on.
            if (r.kind == Step::Invert)
                value = gMenuSliderValue >= 0.5f ? 1.0f : 0.0f;
            else
                value = integer ? std::trunc(gMenuSliderValue) : gMenuSliderValue;
        }
    }
    // This catches a last step that overshoots (0.94 + 0.05 becomes 0.95 in a volume range) and
    // also pulls a stored setting back into range when no key was pressed.
    value = std::clamp(value, r.min, r.max);
    if (r.sound == Sound::OnKey ? key : value != entry) MenuSoundPlay(kMenuSoundChange);
    return value;
}

// The return value compares the stored setting before and after, so it is also true when only the
// clamp changed it. Integers are rounded on the way back, because a truncating cast could lose one
// if the float fell just below a whole number.
template <class T> bool EditSetting(int row, T& setting, const Range& r, bool slider = true) {
    const T entry = setting;
    const float v = Edit(row, static_cast<float>(setting), r, std::is_integral_v<T>, slider);
    setting = std::is_integral_v<T> ? static_cast<T>(std::lround(v)) : static_cast<T>(v);
    return setting != entry;
}

std::string Short(const char* format, auto... args) {
    char text[kTextShortSize];
    TextFormatSized(text, sizeof text, format, args...);
    return text;
}

// The range is shown as 0 to 10, with words at both ends: 0.35 of a 0.7 maximum reads "5".
std::string VolumeText(float entry, float max) {
    if (entry <= 0.0f) return "Disabled";
    if (entry >= max) return "Max";
    return Short("%0.0f", iFloatInterpolate(entry, 0.0f, max, 0.0f, 10.0f));
}

// A drag's zone is the same for every row: all rows share the rest x.
bool PointerInGrabZone() {
    const float x0 = gMenuRowPosition[0][0];
    return gMenuPointer[0] >= x0 + 3.0f && gMenuPointer[0] <= x0 + 7.0f + gMenuSliderWidth;
}

} // namespace

// The grab zone reaches 2 units past each end of the bar, which makes the extreme values easy to
// hit; Edit clamps whatever the pointer gives there. The pointer's height is not tested, so the
// focus check in Edit is what ties a drag to one row.
bool MenuSliderHit(float min, float max) {
    if (!PointerInGrabZone() || !iMouseButtonDown(1)) return false;
    const float x0 = gMenuRowPosition[0][0];
    gMenuSliderValue = iFloatInterpolate(gMenuPointer[0], x0 + 5.0f, x0 + 5.0f + gMenuSliderWidth, min, max);
    return true;
}

std::string ResolutionWidget(int row) {
    DisplayModeRecord& d = gDisplayModes;
    if (d.modeCount <= 0 || d.widths.empty() || d.heights.empty()) return "";
    // The shortest of the three counts decides the last index: 12 modes with only 10 widths and 10
    // heights give 9, so neither list is read past its end.
    const int last =
        std::min<int>({d.modeCount, static_cast<int>(d.widths.size()), static_cast<int>(d.heights.size())}) -
        1;
    d.current = std::clamp(d.current, 0, last);
    // Outside track 0 the row still shows the current mode but takes no input and draws no slider.
    if (gTrack == 0) {
        if (EditSetting(row, d.current, {0.0f, static_cast<float>(last), 1.0f}))
            gOptimiserState[0] = kOptimiserMustRun;
    }
    return Short("%dx%d", d.widths[d.current], d.heights[d.current]);
}

std::string AnisotropyWidget(int) {
    if (!gAnisotropyEnable) return "Off";
    return Short("x%i", gAnisotropyLevel);
}

// The text comes from the value at entry, so a flip made in this call reads correctly from the
// next one.
std::string ToggleWidget(int row, uint8_t& flag, bool displayOnly) {
    const bool entry = flag != 0;
    if (!displayOnly) {
        uint8_t value = flag ? 1 : 0;
        if (EditSetting(row, value, {0.0f, 1.0f, 1.0f, Sound::OnChange, Step::Invert})) {
            flag = value;
            PostProcessSetup();
            PostProcessSetup();
        }
    }
    return entry ? "Enabled" : "Off";
}

std::string GammaWidget(int row) {
    EditSetting(row, gGamma, {0.6f, 1.4f, 0.02f});
    // Gamma 0.6 to 1.4 maps to -5 to 5 and is cut towards zero: 1.1 gives 1.25 and reads "+ 1".
    // One 0.02 step is only a quarter of a shown unit, so several presses can leave the text
    // unchanged.
    const int d = static_cast<int>(std::trunc(iFloatInterpolate(gGamma, 0.6f, 1.4f, -5.0f, 5.0f)));
    if (d < 0) return Short("- %i", -d);
    if (d > 0) return Short("+ %i", d);
    return Short("  %i", d);
}

std::string MusicVolumeWidget(int row) {
    const float entry = gVolumeMusic;
    EditSetting(row, gVolumeMusic, {0.0f, 0.7f, 0.05f, Sound::OnKey});
    return VolumeText(entry, 0.7f);
}

std::string VolumeWidget(int row, float& volume) {
    const float entry = volume;
    EditSetting(row, volume, {0.0f, 0.95f, 0.05f});
    return VolumeText(entry, 0.95f);
}

std::string BikeColourWidget(int row) {
    const float entry = gBikeColourHue;
    // The conversion runs before the edit, so a new hue reaches the bike's colour on the next
    // call, and only while the row is focused. gBikeColourHueApplied keeps an unchanged hue from
    // being converted again.
    if (gMenuCursor == row && entry != gBikeColourHueApplied) {
        ColourFromHue(entry, 0.68f, 1.1f, gBikeColourRGB);
        gPlayerBike.colourDirty = 1;
        gBikeColourHueApplied = entry;
    }
    EditSetting(row, gBikeColourHue, {0.0f, 359.9f, 5.0f, Sound::OnKey});
    char text[kTextColourSize];
    TextFormatSized(text, sizeof text, "%0.0f", entry);
    return text;
}

std::string AICountWidget(int row) {
    const int max = iNetworkIsActive() ? 19 : 39;
    // Clamping here first means that a count of 39 drops to 19 in a network game without Edit
    // seeing a change and playing the sound.
    gAICountSelected = std::clamp(gAICountSelected, 7, max);
    EditSetting(row, gAICountSelected, {7.0f, static_cast<float>(max), 1.0f});
    return Short("%i", gAICountSelected);
}

std::string AIDifficultyWidget(int row) {
    if (EditSetting(row, gAIDifficulty, {0.0f, 4.0f, 1.0f})) RaceNamesUpdate();
    if (gMenuCursor == row) {
        static constexpr float kFactors[] = {0.6f, 0.8f, 1.0f, 1.1f, 1.2f};
        // The factor is refreshed only while the row is focused. Levels 0 to 4 pick 0.6 to 1.2,
        // and the bounds on both sides keep a level outside that range within the table.
        gAIDifficultyFactor = gAIDifficulty <= 0 ? kFactors[0] : kFactors[std::min(gAIDifficulty, 4)];
    }
    return gRaceNames.difficulty;
}

std::string SpeedClassWidget(int row) {
    if (EditSetting(row, gSpeedClass, {0.0f, 3.0f, 1.0f})) {
        // Speed class, track and direction each reset the loaded ranking page when they change; a
        // widget for another setting that selects a ranking table needs the same.
        gRankingPageLoaded = -1;
        RaceNamesUpdate();
    }
    return gRaceNames.speedClass;
}

std::string MenuColourWidget(int row) {
    EditSetting(row, gMenuColourIndex, {0.0f, 2.0f, 1.0f, Sound::OnKey});
    const MenuColourRecord& c = kMenuColours[std::clamp(gMenuColourIndex, 0, kMenuColourCount - 1)];
    // The colours are copied on each call, not just on a change, so a colour index loaded from
    // elsewhere takes effect as soon as this row is drawn.
    std::copy(c.tint, c.tint + 4, gMenuTint);
    std::copy(c.accent, c.accent + 3, gMenuAccent);
    return c.name;
}

std::string GameModeWidget(int row) {
    if (EditSetting(row, gGameModeSelected, {0.0f, 5.0f, 1.0f})) RaceNamesUpdate();
    return gRaceNames.gameMode;
}

std::string TrackWidget(int row) {
    const int entry = gTrackSelected;
    // The arena has one track: 10 (there is no track 11).
    const bool arena = gGameModeSelected == kGameModeArena;
    if (arena && gTrackSelected < kTrackArena) gTrackSelected = kTrackArena;
    if (!arena && gTrackSelected >= kTrackArena) gTrackSelected = 1;
    const Range r = arena ? Range{10.0f, 10.0f, 1.0f} : Range{1.0f, 2.0f, 1.0f};
    EditSetting(row, gTrackSelected, r);
    // Comparing with the value at entry also catches the two corrections above: leaving the arena
    // turns track 10 into 1, which must refresh the names though no key was pressed here.
    if (gTrackSelected != entry) {
        gRankingPageLoaded = -1;
        RaceNamesUpdate();
    }
    return gRaceNames.track;
}

std::string ReverseWidget(int row) {
    if (EditSetting(row, gTrackReverse, {0.0f, 1.0f, 1.0f, Sound::OnChange, Step::Invert})) {
        gRankingPageLoaded = -1;
        RaceNamesUpdate();
    }
    return gRaceNames.direction;
}

std::string CameraPresetWidget(int row) {
    if (EditSetting(row, gCameraPreset, {0.0f, 3.0f, 1.0f})) RaceNamesUpdate();
    // Copied on each call, so the camera follows the setting even if it was changed elsewhere.
    gCameraState.preset = gCameraPreset;
    return gRaceNames.cameraPreset;
}

std::string RegionWidget(int row) {
    if (EditSetting(row, gRegion, {0.0f, 0.0f, 1.0f}, false)) RaceNamesUpdate();
    gMenuSliderShown[row] = 2; // the bar without a thumb
    return gRaceNames.region;
}

std::string RatingWidget(int row, int& rating) {
    EditSetting(row, rating, {0.0f, 10.0f, 1.0f});
    // The first matching limit wins, so each line only needs its upper bound: a rating of 7 fails
    // the first three tests and reads "Great".
    const char* format = rating <= 1   ? "%d | Poor"
                         : rating <= 3 ? "%d | Unhappy"
                         : rating <= 6 ? "%d | Average"
                         : rating <= 8 ? "%d | Great"
                                       : "%d | DoziRureda!";
    char text[kTextRatingSize];
    TextFormatSized(text, sizeof text, format, rating);
    return text;
}

// The caller must store the returned text and pass it back next time, since only `previous` and
// gMenuTextEntry are kept between calls. The row is not checked, so call this only for the focused
// row; `previous` is shared by all text rows, which works because one entry is open at a time.
std::string TextEntryWidget(int row, const std::string& text, const char* emptyFallback) {
    static std::string previous;
    (void)row;
    if (!gMenuTextEntry) {
        if (gMenuIdle && InputMenuSelect()) {
            gMenuTextEntry = 1;
            previous = text;
            iTypedChar(true); // the Enter that opened the entry is not its end
        }
        return text;
    }
    std::string out = text;
    const int code = iTypedChar(true);
    if (code == -1) {
        MenuSoundPlay(kMenuSoundSelect);
        gMenuTextEntry = 0;
        if (out.empty()) out = emptyFallback ? emptyFallback : previous;
        return out;
    }
    // Printable ASCII only: names go into ranking files and to peers.
    if (code >= 32 && code < 127 && out.size() < static_cast<size_t>(kTypedTextMax)) {
        MenuSoundPlay(kMenuSoundUp);
        out.push_back(static_cast<char>(code));
    }
    if (iKeyClickAutoRepeat(8, 25.0f, 3.5f) && !out.empty()) {
        MenuSoundPlay(kMenuSoundDown);
        out.pop_back();
    }
    return out;
}

} // namespace drovane
