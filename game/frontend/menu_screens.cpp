// The main menu, the pause menu, the settings screens and the graphics optimiser.
#include "KestraneEngine2.h"
#include "frontend/display_modes.h"
#include "frontend/menu.h"
#include "frontend/menu_widgets.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "presentation/post_process.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace drovane {

namespace {

// Select on the focused row, tested only while idle and only on rows that act on it (a select
// elsewhere would play its sound for nothing).
bool Selected() {
    return gMenuIdle && InputMenuSelect();
}

// Ends the menu with the race-start sounds. What happens next is told by the globals each caller
// sets around this call: gRestartRequest, gExitRequest or a cleared gTrackSelected.
void StartOrLeave() {
    MenuRaceStartSounds();
    gMenuOpen = 0;
}

// --- Optimiser ----------------------------------------------------------------------------------
// Quality presets from the best down; the optimiser steps down one while the frame rate stays low.
struct QualityPreset {
    // kPresets fills these fields by position, so reordering them would move values to other
    // settings without an error.
    uint8_t glow, dof, blur, fxaa, hbao;
    int32_t dofLevel, fxaaLevel, near, mid, far;
};
// Best row first, because the optimiser only walks downwards. Row 0 has all five effects on with
// imposter limits 25, 14 and 7; the last has all of them off with 6, 3 and 1.
constexpr QualityPreset kPresets[] = {
    {1, 1, 1, 1, 1, 2, 5, 25, 14, 7}, {1, 1, 1, 1, 0, 2, 3, 20, 11, 5}, {1, 0, 1, 1, 0, 1, 2, 15, 8, 4},
    {0, 0, 0, 1, 0, 1, 1, 10, 5, 2},  {0, 0, 0, 0, 0, 0, 0, 6, 3, 1},
};
constexpr int kPresetCount = kOptimiserPresetCount;
// Adding or removing a preset means changing kOptimiserPresetCount too, or the build stops here.
static_assert(sizeof kPresets / sizeof kPresets[0] == kPresetCount);
constexpr int kSettleFrames = kOptimiserSettleFrames;   // after a change, before measuring
constexpr int kMeasureFrames = kOptimiserMeasureFrames; // frames averaged per step
constexpr int kTargetFrameRate = kOptimiserTargetRate;

// The fields: state, preset, frames into the step, frame-rate sum over the measured frames.
int& OptState() {
    // These four return references, so callers assign and increment straight into the shared
    // gOptimiserState array.
    return gOptimiserState[0];
}
int& OptPreset() {
    return gOptimiserState[1];
}
int& OptFrames() {
    return gOptimiserState[2];
}
int& OptSum() {
    return gOptimiserState[3];
}
// Raised by OptimiserAsk and taken down by the next OptimiserStep, which is where the state
// changes.
bool gOptimiserAskPending = false;

// Overwrites the player's own glow, depth of field, blur and FXAA choices with those of the
// preset. PostProcessSetup comes last, once all the new values are in place.
void PresetApply(int index) {
    const QualityPreset& p = kPresets[std::clamp(index, 0, kPresetCount - 1)];
    gGlowEnable = p.glow;
    gDoFEnable = p.dof;
    gBlurEnable = p.blur;
    gFxaaEnable = p.fxaa;
    gHbaoEnable = p.hbao;
    gDoFBlurLevel = p.dofLevel;
    gFxaaLevel = p.fxaaLevel;
    gImposterLimitNear = p.near;
    gImposterLimitMid = p.mid;
    gImposterLimitFar = p.far;
    PostProcessSetup();
}

// The resolution the Video screen chose, applied when it differs from the display's.
void ResolutionApply() {
    DisplayModeRecord& d = gDisplayModes;
    // The smallest of the three counts keeps the index valid in both lists: a modeCount of 20 with
    // 18 widths and 18 heights allows 0 to 17. With no modes the display is left alone.
    const int count =
        std::min<int>({d.modeCount, static_cast<int>(d.widths.size()), static_cast<int>(d.heights.size())});
    if (count <= 0) return;
    d.current = std::clamp(d.current, 0, count - 1);
    const int w = d.widths[d.current], h = d.heights[d.current];
    // A size that already matches returns here, so the device is not set up again for nothing.
    if (w == iDisplayWidth() && h == iDisplayHeight()) return;
    iDeviceWindowFullScreenResizeSet(w, h);
    iDeviceSettingApply();
    UIScaleUpdate(d);
}

// --- Screens' shared pieces ---------------------------------------------------------------------
void LeaveToSettings() {
    MenuLeave(kScreenSettings);
}

// Red is given 1 at 50 fps and 0 at 60, green the reverse, so the number's colour shows how near
// the rate is to 60.
void FpsPrint() {
    const int fps = iFrameRate();
    const float f = static_cast<float>(fps);
    const float colour[4] = {iFloatInterpolateSmooth(f, 50, 60, 1, 0),
                             iFloatInterpolateSmooth(f, 50, 60, 0, 1), 0, 1};
    TextFormat(gTextBuffer, "fps: %i", fps);
    MenuPrint(gTextBuffer, MenuTextSize(24), 12.0f, -11.0f, colour);
}

// The 32 by 18 base is a 16:9 shape, with gUIScale correcting the height. The Controls screen
// calls this on each idle frame in which a row with a picture has the focus.
void PictureShow(SPRITE* picture) {
    D3DXVECTOR2 scale(32.0f, 18.0f * gUIScale);
    iSpriteScaleSet(picture, &scale);
    iSpriteShow(picture);
}

} // namespace

// --- Optimiser ----------------------------------------------------------------------------------

void OptimiserAsk() {
    gOptimiserAskPending = true;
}

// Measuring starts from the best preset with empty counters. The resolution is applied first, so
// that the frame rates are taken at the size the player will use.
void OptimiserStart() {
    ResolutionApply();
    OptState() = kOptimiserRunning;
    OptPreset() = 0;
    OptFrames() = 0;
    OptSum() = 0;
    PresetApply(0);
}

// Going idle is what lets the Video screen be left without a measurement. The flag stays up until
// an optimiser run finishes and clears it.
void OptimiserBypass() {
    OptState() = kOptimiserIdle;
    gOptimiserBypass = 1; // settings left as they are; multiplayer is then off
}

void OptimiserUpdate() {
    OptimiserStep(iFrameRate());
}

// Meant to be called once a frame. Each preset gets kSettleFrames calls that are ignored, then
// kMeasureFrames calls that are summed, and the last of those decides. With 10 and 20, for
// example, calls 1 to 10 settle, 11 to 30 are summed, and call 30 either ends the run or steps
// down.
void OptimiserStep(int frameRate) {
    if (gOptimiserAskPending) {
        // The request is used up in any state but acts only on an idle optimiser, so asking during
        // a run does not restart it.
        gOptimiserAskPending = false;
        if (OptState() == kOptimiserIdle) OptState() = kOptimiserMustRun;
    }
    if (OptState() != kOptimiserRunning) return;
    // The counter reads 0 until a first second has been counted: such frames only settle.
    if (frameRate <= 0 && OptFrames() >= kSettleFrames) return;
    // The old count is kept as a zero-based frame number. A frame dropped above for a zero rate
    // never gets here, so the sum holds exactly kMeasureFrames readings.
    const int frame = OptFrames()++;
    if (frame < kSettleFrames) return;
    OptSum() += frameRate;
    if (frame + 1 < kSettleFrames + kMeasureFrames) return;
    // Whole-number division rounds down, so an average of 59.9 counts as 59.
    const int average = OptSum() / kMeasureFrames;
    OptFrames() = 0;
    OptSum() = 0;
    // The lowest preset is accepted whatever its rate: at index 4 of 5 there is no next row to
    // try.
    if (average >= kTargetFrameRate || OptPreset() + 1 >= kPresetCount) {
        OptState() = kOptimiserIdle; // fast enough, or nothing lower to offer
        gOptimiserBypass = 0;
        return;
    }
    // The stored index moves before the preset is applied. Both counters are already zero, so the
    // new preset settles and is measured on its own.
    PresetApply(++OptPreset());
}

// --- Paused (0) ---------------------------------------------------------------------------------

void MenuScreenPaused() {
    if (gMenuEntering) MenuRowsSet("Paused", {"Resume", "Settings", "Restart", "Exit"});
    MenuCursorWrap(3);
    switch (gMenuCursor) {
    case 0:
        if (Selected()) gMenuOpen = 0;
        break;
    case 1:
        if (Selected()) MenuLeave(kScreenSettings);
        break;
    case 2:
        // Restart is refused while gNetClientState is nonzero. Otherwise a server in state 2 has
        // gNetRaceState set to -1 before the menu closes.
        if (Selected() && gNetClientState == 0) {
            if (gNetServerState == 2) gNetRaceState = -1;
            StartOrLeave();
            gRestartRequest = 1;
        }
        break;
    case 3:
        if (Selected()) {
            // Exit raises no request flag. It works through the network states and the cleared
            // track, all set before the menu closes.
            if (gNetServerState == 2) gNetRaceState = -1;
            if (gNetClientState == 2) gNetClientState = -1;
            gTrackSelected = 0;
            StartOrLeave();
        }
        break;
    default:
        break;
    }
}

// --- Main menu (2) ------------------------------------------------------------------------------

void MenuScreenMain() {
    if (gMenuEntering) {
        MenuRowsSet("Drovane", {"Upgrades", "Single Player", "Multi Player", "Settings", "Statistics",
                                "Send Feedback", "Exit"});
        gPlayerBikeEnabled = 1;
    }
    if (gMenuIdle) {
        if (gMenuLabels[2] != "Multi Player") gMenuLabels[2] = "Multi Player";
        if (gOptimiserBypass)
            gMenuValues[2] = "Off (GFX bypass)";
        else
            gMenuValues[2].clear();
    }
    MenuCursorWrap(6);
    // Entries must stay in the order of rows 0 to 5. Exit, row 6, has no target and is handled
    // apart.
    static constexpr int kTargets[] = {kScreenUpgrades, kScreenSinglePlayer, kScreenMultiPlayer,
                                       kScreenSettings, kScreenStatistics,   kScreenFeedBack};
    // Placed after the cursor wrap, so the player can still move off the row, and before Selected,
    // so a refused select is not even read.
    if (gMenuCursor == 2 && gOptimiserBypass) return; // refused while bypassed
    if (!Selected()) return;
    if (gMenuCursor < 6) {
        MenuLeave(kTargets[gMenuCursor]);
    } else {
        gExitRequest = 1;
        StartOrLeave();
    }
}

// --- Settings (1) -------------------------------------------------------------------------------

void MenuScreenSettings() {
    if (gMenuEntering)
        MenuRowsSet("Settings", {"Video", "Audio", "Ai Options", "Personalise", "Controls", "Back"});
    // The same screen serves the pause menu and the main menu, and both the back input and the
    // Back row return to whichever applies.
    const int back = gPaused ? kScreenPaused : kScreenMain;
    if (gMenuIdle && InputMenuBack()) {
        MenuLeave(back);
        return;
    }
    MenuCursorWrap(5);
    static constexpr int kTargets[] = {kScreenVideo, kScreenAudio, kScreenAiOptions, kScreenPersonalise,
                                       kScreenControls};
    if (!Selected()) return;
    MenuLeave(gMenuCursor < 5 ? kTargets[gMenuCursor] : back);
}

// --- Video (3) ----------------------------------------------------------------------------------

void MenuScreenVideo() {
    if (gMenuEntering)
        MenuRowsSet("Video", {"Resolution", "Gamma", "AF", "FXAA", "Depth Of Field", "Motion Blur", "Glow",
                              "Force Bypass", "Apply"});
    // Read once, so labels, back and select all act on the same state within a frame.
    const int state = OptState();
    if (gMenuIdle) {
        gMenuValues[0] = ResolutionWidget(0);
        gMenuValues[1] = GammaWidget(1);
        gMenuValues[2] = AnisotropyWidget(2);
        gMenuValues[3] = ToggleWidget(3, gFxaaEnable, true);
        gMenuValues[4] = ToggleWidget(4, gDoFEnable, true);
        gMenuValues[5] = ToggleWidget(5, gBlurEnable, true);
        gMenuValues[6] = ToggleWidget(6, gGlowEnable, true);
        gMenuLabels[7] = state == kOptimiserRunning ? "" : "Force Bypass";
        gMenuLabels[8] = state == kOptimiserRunning ? "Please Wait" : "Apply";
        gMenuValues[8] = state == kOptimiserMustRun   ? "Run Optimiser"
                         : state == kOptimiserRunning ? "Optimiser Running"
                                                      : "";
        FpsPrint();
        // Back works only when the optimiser is idle, so a pending run must be carried out or
        // bypassed first. On the first run it stays refused, since the player is led on to
        // Personalise.
        if (!gFirstRun && state == kOptimiserIdle && InputMenuBack()) {
            LeaveToSettings();
            return;
        }
    }
    if (gMenuCursor < 0) gMenuCursor = 8;
    if (gMenuCursor > 8) gMenuCursor = 0;
    // Returning here keeps select from being read during a run, so neither a bypass nor a second
    // start can cut into it.
    if (state == kOptimiserRunning) {
        gMenuCursor = 8; // nothing else is selectable until it is done
        return;
    }
    if (gMenuCursor == 7) {
        if (Selected()) OptimiserBypass();
    } else if (gMenuCursor == 8 && Selected()) {
        // Row 8 takes two selects when a run is due: the first starts it, and once the state is
        // idle again the next one leaves. After a bypass the state is idle already, so one is
        // enough.
        if (state == kOptimiserMustRun)
            OptimiserStart();
        else
            MenuLeave(gFirstRun ? kScreenPersonalise : kScreenSettings);
    }
}

// --- Audio (4) ----------------------------------------------------------------------------------

void MenuScreenAudio() {
    if (gMenuEntering) MenuRowsSet("Audio", {"Music", "SFX", "HitSounds", "Apply"});
    if (gMenuIdle) {
        gMenuValues[0] = MusicVolumeWidget(0);
        gMenuValues[1] = VolumeWidget(1, gVolumeFx);
        gMenuValues[2] = VolumeWidget(2, gVolumeHitSounds);
        if (InputMenuBack()) {
            LeaveToSettings();
            return;
        }
    }
    MenuCursorWrap(3);
    // Apply leaves exactly as the back input does; no extra step is tied to it.
    if (gMenuCursor == 3 && Selected()) LeaveToSettings();
}

// --- Ai Options (5) -----------------------------------------------------------------------------

void MenuScreenAiOptions() {
    if (gMenuEntering) MenuRowsSet("Ai Options", {"Ai - Count", "Ai - Difficulty", "Apply"});
    if (gMenuIdle) {
        gMenuValues[0] = AICountWidget(0);
        gMenuValues[1] = AIDifficultyWidget(1);
        if (InputMenuBack()) {
            LeaveToSettings();
            return;
        }
    }
    MenuCursorWrap(2);
    if (gMenuCursor == 2 && Selected()) LeaveToSettings();
}

// --- Personalise (8) ----------------------------------------------------------------------------

void MenuScreenPersonalise() {
    if (gMenuEntering)
        MenuRowsSet("Personalise", {"Name", "Bike Colour", "Menu Colour", "Camera Preset", "Back"});
    if (gMenuCursor == 0) {
        // Runs even when the menu is not idle. The result is held in its own string, so the copy
        // below does not read from the buffer it writes, and a long name is cut to fit with its
        // terminator.
        const std::string name = TextEntryWidget(0, gPlayerName, "Player");
        std::snprintf(gPlayerName, sizeof gPlayerName, "%s", name.c_str());
    }
    if (gMenuIdle) {
        gMenuValues[0] = gPlayerName;
        gMenuValues[1] = BikeColourWidget(1);
        gMenuValues[2] = MenuColourWidget(2);
        gMenuValues[3] = CameraPresetWidget(3);
        if (gMenuCursor == 3) gMenuCameraView = 5;
        // Back is ignored during text entry, so typing a name cannot close the screen, and on the
        // first run, which must end through the last row.
        if (!gFirstRun && !gMenuTextEntry && InputMenuBack()) {
            LeaveToSettings();
            return;
        }
    }
    MenuCursorWrap(4);
    if (gMenuCursor == 4 && Selected()) {
        if (gFirstRun) {
            // Clearing the flag ends the guided first run from Video to here; from then on both
            // screens accept back and return to Settings.
            gFirstRun = 0;
            MenuLeave(kScreenMain);
        } else {
            LeaveToSettings();
        }
    }
}

// --- Controls (9) -------------------------------------------------------------------------------

void MenuScreenControls() {
    if (gMenuEntering) MenuRowsSet("Controls", {"Keyboard", "Xbox Controller", "Xbox Vibrate", "Back"});
    if (gMenuIdle) {
        gMenuValues[2] = ToggleWidget(2, gPadVibration);
        if (gMenuCursor == 0) PictureShow(gMenuSprites.keyboardPicture);
        // The two controller rows share one picture, and the Back row shows none.
        if (gMenuCursor == 1 || gMenuCursor == 2) PictureShow(gMenuSprites.padPicture);
        if (InputMenuBack()) {
            LeaveToSettings();
            return;
        }
    }
    MenuCursorWrap(3);
    if (gMenuCursor == 3 && Selected()) LeaveToSettings();
}

} // namespace drovane
