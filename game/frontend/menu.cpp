// The menu's shared state, its four animation phases, drawing, hovering, the closing animation
// and the sprites.
#include "frontend/menu.h"

#include "KestraneEngine2.h"
#include "KestraneEngine2_RakNet.h"
#include "frontend/display_modes.h"
#include "frontend/master_server.h"
#include "frontend/player_profile.h"
#include "frontend/race_names.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "presentation/game_textures.h"
#include "presentation/music.h"
#include "presentation/post_process.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace drovane {

// Runs the menu once a frame through MenuUpdate: it hides the sprites, advances one animation
// phase, draws the rows, moves the cursor and then calls the current screen's function. The phase
// flags choose the step, the steps ease the shared row arrays towards their targets, and MenuDraw
// prints from those arrays; MenuRowsSet fills in the title and labels. With the menu closed,
// ClosingStep fades the labels and then asks to leave the track or resumes the race.
// MenuSpritesCreate must run before the first update, which already uses the sprites.
int gMenuScreen = kScreenMain;
int gMenuCursor = 0;

std::string gMenuLabels[kMenuRows];
std::string gMenuValues[kMenuRows];
float gMenuRowPosition[kMenuRows][2];
float gMenuLabelSize[kMenuRows];
float gMenuValueSize[kMenuRows];
float gMenuPanelColour[kMenuRows][4];
float gMenuTextColour[kMenuRows][4];
float gMenuThumbColour[kMenuRows][4];
// Any nonzero value draws the bar; the thumb is drawn for 1 alone.
int gMenuSliderShown[kMenuRows];
float gMenuSliderFill[kMenuRows];

std::string gMenuTitle;
float gMenuTitleColour[4] = {1, 1, 1, 0};
float gMenuTitlePosition[2] = {-12, 10};
// The resting place of row 0, in the units of MenuPointerCompute: x from -16 to 16, y from -12 at
// the bottom to 12 at the top.
float gMenuHome[2] = {-13, 7};
float gMenuRowSpacing = 2.0f;
float gMenuSliderWidth = 2.0f;
float gMenuSliderValue = 0.0f;

// Several may be set at once; MenuUpdate tests them in the order opening, entering, leaving, idle
// and runs the step of the first one set.
uint8_t gMenuOpening = 1, gMenuEntering = 1, gMenuIdle = 0, gMenuLeaving = 0;
// Shared by EnterStep and LeaveStep, so each zeroes it when it ends.
int gMenuTransitionFrames = 0;
int gMenuClosedFrames = 0;

uint8_t gMenuMouseMode = 0;

int gMenuCameraView = 0;
int gMenuCameraShot = 0;

MenuSpriteSet gMenuSprites;
MenuSoundRecord gMenuSounds[kMenuSoundCount];
int gOptimiserState[5] = {};

namespace {

float gPointerNow[2] = {};
bool gPointerRead = false; // gPointerNow holds this frame's reading

float TextSize(int base) {
    return MenuTextSize(base);
}

// value += (target - value) / k, by the reciprocal: about a hundred of these run every frame.
constexpr int kEaseMax = 32;
// The row steps use divisors up to row + 20, so with a limit of 32 kMenuRows must not exceed 13.
// Entry 0 stays 0: a divisor of 0 would leave the value where it is.
constexpr auto kEaseInverse = [] {
    std::array<float, kEaseMax + 1> r{};
    for (int k = 1; k <= kEaseMax; ++k)
        r[k] = 1.0f / static_cast<float>(k);
    return r;
}();
// An approach that slows as it nears: with k = 5, a value going from 0 to 10 passes 2, then 3.6,
// then 4.88. It depends on the number of frames, not on the time.
void Ease(float& value, float target, int k) {
    value += (target - value) * kEaseInverse[k];
}

void Set4(float out[4], float a, float b, float c, float d) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

void Print(const char* text, float size, float x, float y, const float colour[4], bool centred) {
    MenuPrint(text, size, x, y, colour, centred);
}

bool DropsBelow(const std::string& label) {
    const size_t n = label.size(); // sizes first: this runs for every row every frame
    return (n == 4 && (label == "Back" || label == "Exit")) || (n == 5 && label == "Apply");
}

// The display names follow their values; rebuilt only when one of those changed.
void NamesRefresh() {
    static int last[7] = {-1, -1, -1, -1, -1, -1, -1};
    const int now[7] = {gAIDifficulty, gSpeedClass, gGameModeSelected, gTrackSelected, gTrackReverse,
                        gCameraPreset, gRegion};
    // XOR leaves a bit set wherever two values differ, and OR gathers them: the result is 0 only
    // if all seven match.
    int changed = 0; // a branch-free compare: library memcmp costs more than the seven values
    for (int k = 0; k < 7; ++k)
        changed |= now[k] ^ last[k];
    // The names are also rebuilt while the track name is empty, even if all seven values equal the
    // stored ones.
    if (!changed && !gRaceNames.track.empty()) return;
    std::copy(now, now + 7, last);
    RaceNamesUpdate();
}

// With home at 7 and spacing 2, row 3 rests at 1; labelled Back it rests at 0, a gap below the
// list.
float RestY(int i) {
    return gMenuHome[1] - i * gMenuRowSpacing - (DropsBelow(gMenuLabels[i]) ? 1.0f : 0.0f);
}

void InstanceHide(SPRITE* s, int count) {
    for (int i = 0; i < count; ++i)
        iSpriteImposterHide(s, i);
}

void InstancePlace(SPRITE* s, int i, float x, float y, float sx, float sy, const float colour[4]) {
    D3DXVECTOR2 at(x, y), scale(sx, sy);
    iSpriteImposterLocationSet(s, i, &at);
    iSpriteImposterScaleSet(s, i, &scale);
    if (colour) {
        D3DXVECTOR4 c(colour[0], colour[1], colour[2], colour[3]);
        iSpriteImposterColorSet(s, i, &c);
    }
    iSpriteImposterShow(s, i);
}

// With 0 instances the sprite is a single quad that the caller places itself, as MenuDraw does
// with the banner.
SPRITE* SpriteMake(GameSprite texture, int instances) {
    SPRITE* s = iSpriteCreate(gGameSprites[texture], gCamera);
    if (instances > 0) {
        iSpriteImpostersCreate(s, instances);
        // The quad itself stays hidden; its instances are the rows.
        iSpriteHide(s);
    }
    return s;
}

// A row's position eased and stored as one pair: the drawing reads it as one, and a read spanning
// two smaller stores still in flight waits for both.
void RowEase(int i, float x, int kx, float y, int ky) {
    float at[2] = {gMenuRowPosition[i][0], gMenuRowPosition[i][1]};
    Ease(at[0], x, kx);
    Ease(at[1], y, ky);
    std::memcpy(gMenuRowPosition[i], at, sizeof at);
}

void RowsEaseToRest() {
    for (int i = 0; i < kMenuRows; ++i) {
        // Divisors grow with the row, so lower rows trail: row 0 covers 1/20 of its way across
        // each frame, row 5 only 1/25.
        RowEase(i, gMenuHome[0], i + 20, RestY(i), i + 10);
        Ease(gMenuTextColour[i][3], 1.0f, i + 15);
        Ease(gMenuThumbColour[i][3], 1.0f, i + 8);
    }
}

void OpenStep() {
    // First, because it sets gMenuOpening again; clearing the flag before it would open the menu
    // anew every frame.
    MenuReset();
    gMenuEntering = 1;
    gMenuIdle = 0;
    gMenuOpening = 0;
    // Centres the mouse and stores that position, so the jump does not count as movement in
    // HoverStep.
    MenuPointerReset();
    gMenuMouseMode = 1;
    gMenuSystemCursorHidden = 0;
    iWindowsMouseHide(false);
    MenuSoundPlay(kMenuSoundBack);
}

void EnterStep() {
    if (gMenuTransitionFrames == kMenuTransitionFrames) {
        gMenuIdle = 1;
        gMenuTransitionFrames = 0;
        gMenuEntering = 0;
        return;
    }
    RowsEaseToRest();
    for (int i = 0; i < kMenuRows; ++i) {
        Ease(gMenuLabelSize[i], TextSize(20), 25);
        // Cleared before MenuDraw, so values and sliders stay out of sight while the rows slide
        // in, even if the screen writes them each frame.
        gMenuValues[i].clear();
        gMenuSliderShown[i] = 0;
        gMenuSliderFill[i] = 0.0f;
    }
    Ease(gMenuTitleColour[3], 1.0f, 15);
    ++gMenuTransitionFrames;
}

void LeaveStep() {
    // Cleared at once, so that HoverStep cannot move the cursor while the rows leave.
    gMenuIdle = 0;
    if (gMenuTransitionFrames == kMenuTransitionFrames) {
        gMenuTransitionFrames = 0;
        gMenuLeaving = 0;
        // gMenuScreen was already changed by MenuLeave, so the rows come back in as the new
        // screen's.
        gMenuEntering = 1;
        return;
    }
    for (int i = 0; i < kMenuRows; ++i) {
        // (0, 0) is the centre of the screen: the rows gather there, and EnterStep brings them out
        // again.
        RowEase(i, 0.0f, i + 20, 0.0f, i + 10);
        Ease(gMenuTextColour[i][3], 0.0f, i + 8);
        Ease(gMenuThumbColour[i][3], 0.0f, i + 8);
        Ease(gMenuLabelSize[i], 12.0f, 25);
        gMenuSliderShown[i] = 0;
        gMenuSliderFill[i] = 0.0f;
    }
    Ease(gMenuTitleColour[3], 0.0f, 15);
    ++gMenuTransitionFrames;
}

void IdleStep() {
    RowsEaseToRest();
    Ease(gMenuTitleColour[3], 1.0f, 15);
}

void LabelPrint(int i) {
    if (gMenuLabels[i].empty()) return;
    Print(gMenuLabels[i].c_str(), gMenuLabelSize[i], gMenuRowPosition[i][0], gMenuRowPosition[i][1],
          gMenuTextColour[i], false);
}

void TitlePrint() {
    Print(gMenuTitle.c_str(), TextSize(30), gMenuTitlePosition[0], gMenuTitlePosition[1], gMenuTitleColour,
          true);
}

void StatusLinePrint() {
    const float size = TextSize(14);
    const float caption[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const float value[4] = {1, 1, 1, 1};
    char text[kTextStatusSize];
    float x = -8.0f;
    auto field = [&](const char* name, const char* shown, const float* colour) {
        Print(name, size, x, 11.4f, caption, false);
        Print(shown, size, x, 10.9f, colour, false);
    };
    auto separator = [&](float step) {
        x += step;
        Print("|", size, x, 11.15f, gMenuTint, false);
    };
    field("Name:", gPlayerName, value);
    separator(2.5f);
    x += 0.5f;
    // Integers by to_chars: the status line is rebuilt every frame and printf is its dearest part.
    char* at = text;
    // One byte is kept back for the terminator, so end can write it even when the text fills the
    // buffer. A number that does not fit leaves at equal to last, still inside.
    char* const last = text + sizeof text - 1;
    auto number = [&](int v) { at = std::to_chars(at, last, v).ptr; };
    auto literal = [&](const char* s) {
        while (*s && at < last)
            *at++ = *s++;
    };
    auto begin = [&] { at = text; };
    auto end = [&] { *at = '\0'; };
    begin(), literal(" "), number(gPlayerProfile.level), end();
    field("Level:", text, value);
    separator(1.0f);
    x += 0.5f;
    begin(), number(gPlayerProfile.xp), literal(" / "), number(gPlayerProfile.xpRequired), end();
    field("XP / Required:", text, value);
    separator(2.5f);
    x += 0.5f;
    begin(), literal(" "), number(gPlayerProfile.points), end();
    field("Points:", text, value);
    separator(2.5f);
    x += 0.5f;
    const float online[4] = {0, 1, 0, 1};
    const float failed[4] = {1, 0.3f, 0, 1};
    field("Master Server:", gMasterServerOnline ? "Connected" : "Failed",
          gMasterServerOnline ? online : failed);
    separator(2.5f);
}

void MenuDraw() {
    const float focusedSize = TextSize(20) + 4.0f * gUIScale;
    const float otherSize = TextSize(20) - 2.0f * gUIScale;
    // The panels ease towards the tint (focused) or dark grey, four channels at once.
    const float tint[4] = {gMenuTint[0], gMenuTint[1], gMenuTint[2], gMenuTint[3]};
    constexpr float kIdlePanel[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float panelStep = kEaseInverse[5];
    for (int i = 0; i < kMenuRows; ++i) {
        const bool focused = i == gMenuCursor;
        Ease(gMenuLabelSize[i], focused ? focusedSize : otherSize, 5);
        const float* target = focused ? tint : kIdlePanel;
        float* panel = gMenuPanelColour[i];
        for (int c = 0; c < 4; ++c)
            panel[c] += (target[c] - panel[c]) * panelStep;
        // The whole colour in one store, for the same reason as the positions.
        const float rgb = focused ? 0.0f : 1.0f;
        // Alpha is passed through, because the phase steps own it; the colour itself flips at
        // once, black on the focused row and white elsewhere.
        const float text[4] = {rgb, rgb, rgb, gMenuTextColour[i][3]};
        std::memcpy(gMenuTextColour[i], text, sizeof text);
    }
    const float valueSize = TextSize(18);
    for (int i = 0; i < kMenuRows; ++i) {
        const float x = gMenuRowPosition[i][0], y = gMenuRowPosition[i][1];
        LabelPrint(i);
        gMenuValueSize[i] = valueSize;
        if (!gMenuValues[i].empty())
            Print(gMenuValues[i].c_str(), valueSize, x + 5.0f, y + 0.5f, gMenuTextColour[i], false);
        if (gMenuSliderShown[i] == 1) // 2: a bar without a thumb
            TextPrintShadowed(x + 5.0f + gMenuSliderFill[i], y - 0.5f, false, "|", valueSize,
                              gMenuThumbColour[i], gFontUbuntu);
    }
    TitlePrint();
    const float sy = 2.0f * gUIScale;
    for (int i = 0; i < kMenuSpriteRows; ++i) {
        const float x = gMenuRowPosition[i][0], y = gMenuRowPosition[i][1];
        // The label panel keeps the home x and follows only the row's height, while text, value
        // panel and slider follow the row across as well.
        if (!gMenuLabels[i].empty())
            InstancePlace(gMenuSprites.labelPanel, i, gMenuHome[0] + 1.5f, y + 0.3f, 7.0f, sy,
                          gMenuPanelColour[i]);
        if (!gMenuValues[i].empty())
            InstancePlace(gMenuSprites.valuePanel, i, x + 7.0f, y + 0.3f, 7.0f, sy, gMenuPanelColour[i]);
        if (gMenuSliderShown[i])
            InstancePlace(gMenuSprites.sliderBar, i, x + 7.0f, y + 0.3f, 7.0f, sy, nullptr);
    }
    {
        D3DXVECTOR2 at(0.0f, 9.0f), scale(32.0f, 5.0f * gUIScale);
        D3DXVECTOR4 c(gMenuTint[0], gMenuTint[1], gMenuTint[2], gMenuTint[3]);
        iSpriteLocationSet(gMenuSprites.banner, &at);
        iSpriteScaleSet(gMenuSprites.banner, &scale);
        iSpriteColorSet(gMenuSprites.banner, &c);
        iSpriteShow(gMenuSprites.banner);
    }
    if (gMenuScreen == kScreenUpgrades) {
        for (int j = 0; j < kMenuUpgradeRows; ++j) {
            const float x = gMenuRowPosition[j][0] + 11.0f, y = gMenuRowPosition[j][1] + 0.3f;
            D3DXVECTOR2 at(x, y), scale(14.0f, sy);
            D3DXVECTOR4 c(gMenuTint[0], gMenuTint[1], gMenuTint[2], gMenuTint[3]);
            // The instances are only placed here: MenuSpritesHide hid them earlier in the frame
            // and nothing in this loop shows them again.
            for (SPRITE* level : gMenuSprites.upgradeLevel) {
                iSpriteImposterLocationSet(level, j, &at);
                iSpriteImposterScaleSet(level, j, &scale);
                iSpriteImposterColorSet(level, j, &c);
            }
            iSpriteImposterLocationSet(gMenuSprites.upgradeFrame, j, &at);
            iSpriteImposterScaleSet(gMenuSprites.upgradeFrame, j, &scale);
        }
    }
    StatusLinePrint();
    // Printed twice, the black copy offset by 0.025 to the right and down, as a shadow.
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    Print(gMasterServerMessage.c_str(), TextSize(18), -7.975f, 9.975f, black, false);
    Print(gMasterServerMessage.c_str(), TextSize(18), -8.0f, 10.0f, white, false);
}

// The cursor may leave the list here, to -1 for instance; MenuCursorWrap brings it back when the
// screen's function, run right after, calls it.
void HoverStep() {
    if (InputMenuUp()) {
        MenuSoundPlay(kMenuSoundUp);
        gMenuCursor -= 1;
    } else if (InputMenuDown()) {
        MenuSoundPlay(kMenuSoundDown);
        gMenuCursor += 1;
    } else if (gMenuMouseMode) {
        const float* pointer = MenuPointerNow();
        // Only a pointer that moved takes the cursor, so a resting mouse does not undo a move made
        // by key.
        if (pointer[0] != gMenuPointer[0] || pointer[1] != gMenuPointer[1]) {
            gMenuSystemCursorHidden = 0;
            // While the button is held no row is chosen, so a drag that strays onto another row
            // keeps the cursor where it was.
            const bool held = iMouseButtonDown(1);
            for (int i = 0; i < kMenuRows && !held; ++i) {
                if (gMenuLabels[i].empty() || i == gMenuCursor) continue;
                const float x = gMenuRowPosition[i][0], y = gMenuRowPosition[i][1];
                const float right = gMenuScreen == kScreenUpgrades ? -9.5f : x + 12.0f;
                // Half a height of 0.95 against the usual spacing of 2 leaves a gap of 0.1: rows
                // at 7 and 5 cover 6.05..7.95 and 4.05..5.95, so no point belongs to both.
                if (y - 0.95f < pointer[1] && pointer[1] < y + 0.95f && x - 2.0f < pointer[0] &&
                    pointer[0] < right) {
                    MenuSoundPlay(gMenuCursor < i ? kMenuSoundDown : kMenuSoundUp);
                    gMenuCursor = i;
                }
            }
            gMenuPointer[0] = pointer[0];
            gMenuPointer[1] = pointer[1];
        }
    }
    iWindowsMouseHide(gMenuSystemCursorHidden != 0);
}

void ClosingStep() {
    if (gMenuClosedFrames < kMenuCloseFrames) {
        for (int i = 0; i < kMenuRows; ++i) {
            // Each written whole, as the print reads them.
            float text[4];
            std::memcpy(text, gMenuTextColour[i], sizeof text);
            if (i == gMenuCursor) {
                // Its own height is the target, so the chosen label only moves across while the
                // other rows gather at the centre.
                RowEase(i, gMenuHome[0], 20, gMenuRowPosition[i][1], 1);
                Ease(text[3], 1.0f, 20);
            } else {
                RowEase(i, 0.0f, i + 20, 0.0f, i + 10);
                Ease(text[3], 0.0f, i + 10);
            }
            std::memcpy(gMenuTextColour[i], text, sizeof text);
            LabelPrint(i);
        }
        Ease(gMenuTitleColour[3], 0.0f, 15);
        TitlePrint();
        gMenuMouseMode = 0;
        gMenuSystemCursorHidden = 1;
        iWindowsMouseHide(true);
        D3DXVECTOR2 centre(0.5f, 0.5f);
        iMouseReset(&centre);
        // Any reading cached earlier in the frame is from before the mouse was centred.
        gPointerRead = false;
        MenuPointerCompute(gMenuPointer);
    } else if (gTrack != gTrackSelected || gExitRequest || gRestartRequest) {
        gLeaveTrackRequest = 1;
    } else if (gPaused && gMenuClosedFrames >= kMenuResumeFrames) {
        gPlayerBikeEnabled = 1;
        gPaused = 0;
    }
    ++gMenuClosedFrames;
}

using ScreenFunction = void (*)();
// Indexed by screen number, so the order must match the kScreen values, as must that of
// kCameraViews.
constexpr ScreenFunction kScreens[kScreenCount] = {
    MenuScreenPaused,      MenuScreenSettings,      MenuScreenMain,         MenuScreenVideo,
    MenuScreenAudio,       MenuScreenAiOptions,     MenuScreenSinglePlayer, MenuScreenUpgrades,
    MenuScreenPersonalise, MenuScreenControls,      MenuScreenStatistics,   MenuScreenMultiPlayer,
    MenuScreenNetworkHost, MenuScreenNetworkClient, MenuScreenFeedBack,     MenuScreenWorldRanking,
};
constexpr int kCameraViews[kScreenCount] = {0, 0, 0, 1, 0, 0, 0, 2, 1, 0, 0, 0, 4, 4, 0, 0};

void ScreenRun() {
    // A copy, because a screen that calls MenuLeave changes gMenuScreen, and the video check
    // afterwards must still see the screen that ran.
    const int screen = gMenuScreen;
    if (screen < 0 || screen >= kScreenCount) return;
    gMenuCameraView = kCameraViews[screen];
    if (screen == kScreenSettings && gTrack == 0) gPlayerBikeEnabled = 1;
    if (screen == kScreenPersonalise && gFirstRun) gPlayerBikeEnabled = 1;
    if (screen == kScreenMultiPlayer) gPlayerBikeEnabled = 1;
    if (screen == kScreenNetworkHost || screen == kScreenNetworkClient) gPlayerBikeEnabled = 0;
    kScreens[screen]();
    if (screen == kScreenVideo) {
        if (!iNetworkIsActive()) gPlayerBikeEnabled = 0;
        gMenuCameraShot = 2;
    }
}

} // namespace

uint8_t gRestartRequest = 0;

float MenuTextSize(int base) {
    // The sizes run in steps of 2 from 12, so 14 is entry 1, 20 is entry 4 and 30 is entry 9; 36
    // takes the last entry, and a base outside the table falls back to entry 0.
    const int i = base == 36 ? kTextSizeCount - 1 : (base - 12) / 2;
    return gTextSizes[i >= 0 && i < kTextSizeCount ? i : 0];
}

void MenuPrint(const char* text, float size, float x, float y, const float colour[4], bool centred) {
    D3DXVECTOR2 at(x, y);
    D3DXVECTOR4 c(colour[0], colour[1], colour[2], colour[3]);
    iPrint(const_cast<char*>(text), size, &at, &c, gFontUbuntu, centred);
}

void MenuGlobalsInit() {
    for (int i = 0; i < kMenuRows; ++i) {
        gMenuLabels[i].clear();
        gMenuValues[i].clear();
    }
    gMenuTitle.clear();
    gMenuSprites = MenuSpriteSet{};
    MenuReset();
}

void MenuGlobalsRelease() {
    for (int i = 0; i < kMenuRows; ++i) {
        // clear would usually keep the memory; swapping with a temporary gives it up.
        std::string().swap(gMenuLabels[i]);
        std::string().swap(gMenuValues[i]);
    }
    std::string().swap(gMenuTitle);
}

// Leaves gMenuScreen and gMenuCursor alone, which is why MenuSpritesCreate can choose the screen
// first and reset afterwards. The flags it sets make the next frame with the menu open run
// OpenStep.
void MenuReset() {
    gMenuSliderValue = 0.0f;
    gMenuSliderWidth = 2.0f;
    gMenuRowSpacing = 2.0f;
    gMenuHome[0] = -13.0f;
    gMenuHome[1] = 7.0f;
    for (int i = 0; i < kMenuRows; ++i) {
        Set4(gMenuPanelColour[i], 0.1f, 0.1f, 0.1f, 1.0f);
        Set4(gMenuTextColour[i], 1, 1, 1, 0);
        Set4(gMenuThumbColour[i], 1, 1, 1, 0);
        gMenuRowPosition[i][0] = gMenuRowPosition[i][1] = 0.0f;
        gMenuLabels[i].clear();
        gMenuValues[i].clear();
        gMenuLabelSize[i] = gMenuValueSize[i] = TextSize(20);
        gMenuSliderFill[i] = 0.0f;
        gMenuSliderShown[i] = 0;
    }
    gMenuTitle.clear();
    Set4(gMenuTitleColour, 1, 1, 1, 0);
    gMenuTitlePosition[0] = -12.0f;
    gMenuTitlePosition[1] = 10.0f;
    gMenuTransitionFrames = 0;
    gMenuClosedFrames = 0;
    gMenuOpening = 1;
    gMenuIdle = 0;
    gMenuLeaving = 0;
    gMenuEntering = 1;
    gMenuTextEntry = 0;
}

void MenuSpritesCreate() {
    gRestartRequest = 0; // the load it asked for is this one
    // The screen the menu opens on after this load.
    if (gTrack > 0) {
        gMenuScreen = kScreenPaused;
    } else {
        gMenuScreen = kScreenMain;
        if (gFirstRun) {
            gMenuScreen = kScreenVideo;
            OptimiserAsk();
        }
        // Tested after the first-run choice, so a network state of 2 wins over the video screen,
        // the client's before the server's.
        if (gNetClientState == 2)
            gMenuScreen = kScreenNetworkClient;
        else if (gNetServerState == 2)
            gMenuScreen = kScreenNetworkHost;
    }
    MenuSpriteSet& s = gMenuSprites;
    s.labelPanel = SpriteMake(kSpriteMenuText, kMenuSpriteRows);
    s.valuePanel = SpriteMake(kSpriteMenuSetting, kMenuSpriteRows);
    s.sliderBar = SpriteMake(kSpriteMenuSlider, kMenuSpriteRows);
    s.banner = SpriteMake(kSpriteMenuTopBanner, 0);
    // Relies on the four kSpriteUpgrade values being consecutive.
    for (int k = 0; k < 4; ++k)
        s.upgradeLevel[k] = SpriteMake(static_cast<GameSprite>(kSpriteUpgrade0 + k), kMenuUpgradeRows);
    s.upgradeFrame = SpriteMake(kSpriteUpgradeBottom, kMenuUpgradeRows);
    s.padPicture = SpriteMake(kSpriteControlsGamepad, 0);
    s.keyboardPicture = SpriteMake(kSpriteControlsKeyboard, 0);
    D3DXVECTOR2 banner(32.0f, 5.0f * gUIScale), picture(32.0f, 18.0f * gUIScale);
    iSpriteScaleSet(s.banner, &banner);
    iSpriteScaleSet(s.padPicture, &picture);
    iSpriteScaleSet(s.keyboardPicture, &picture);
    MenuSpritesHide();
    MenuReset();
}

void MenuSpritesDestroy() {
    MenuSpriteSet& s = gMenuSprites;
    // These are the sprites made with instances, which are destroyed before their quad. The three
    // below were made with none.
    for (SPRITE** p : {&s.labelPanel, &s.valuePanel, &s.sliderBar, &s.upgradeLevel[0], &s.upgradeLevel[1],
                       &s.upgradeLevel[2], &s.upgradeLevel[3], &s.upgradeFrame}) {
        iSpriteImpostersDestroy(*p);
        iSpriteDestroy(*p);
    }
    iSpriteDestroy(s.banner);
    iSpriteDestroy(s.padPicture);
    iSpriteDestroy(s.keyboardPicture);
    s = MenuSpriteSet{};
    MenuReset();
}

void MenuSpritesHide() {
    const MenuSpriteSet& s = gMenuSprites;
    InstanceHide(s.labelPanel, kMenuSpriteRows);
    InstanceHide(s.valuePanel, kMenuSpriteRows);
    InstanceHide(s.sliderBar, kMenuSpriteRows);
    for (SPRITE* level : s.upgradeLevel)
        InstanceHide(level, kMenuUpgradeRows);
    InstanceHide(s.upgradeFrame, kMenuUpgradeRows);
    iSpriteHide(s.banner);
    iSpriteHide(s.padPicture);
    iSpriteHide(s.keyboardPicture);
}

void MenuUpdate() {
    gPointerRead = false;
    if (MasterServerBusy()) MasterServerFrame(); // what the master server's sessions found
    // MenuDraw shows only what the rows need now, so without this a row that has become empty
    // would keep its old panel.
    MenuSpritesHide();
    if (!gMenuOpen) {
        ClosingStep();
    } else {
        NamesRefresh();
        if (gMenuOpening)
            OpenStep();
        else if (gMenuEntering)
            EnterStep();
        else if (gMenuLeaving)
            LeaveStep();
        else if (gMenuIdle)
            IdleStep();
        // Draw, then hover, then screen: HoverStep compares the pointer with the rows as just
        // drawn, and the screen sees the moved cursor in the same frame.
        MenuDraw();
        if (gMenuIdle && !gMenuTextEntry && gOptimiserState[0] != kOptimiserRunning) HoverStep();
        ScreenRun();
    }
    // Armed while the race runs, so the next time the menu opens it starts with OpenStep.
    if (!gPaused && !gMenuOpening && gTrack > 0) gMenuOpening = 1;
}

void MenuLeave(int screen) {
    // gMenuIdle stays set until LeaveStep clears it; MenuUpdate tests leaving before idle, so the
    // way out still starts.
    gMenuLeaving = 1;
    gMenuScreen = screen;
}

void MenuSoundPlay(int index) {
    if (index < 0 || index >= kMenuSoundCount) return;
    MenuSoundsVolumeApply();
    SOUND* s = gMenuSounds[index].sound;
    iSoundStop(s);
    iSoundPlay(s, 0, false);
}

void MenuSoundsVolumeApply() {
    for (MenuSoundRecord& s : gMenuSounds)
        if (s.sound) iSoundVolumeSet(s.sound, s.volume * gVolumeFx);
}

void MenuRaceStartSounds() {
    MusicStop();
    MenuSoundsVolumeApply();
    SOUND* second = gMenuSounds[kMenuSoundSelect].sound;
    if (second && iSoundPlaying(second)) iSoundStop(second);
    if (SOUND* select = gMenuSounds[kMenuSoundStart].sound) iSoundPlay(select, 0, false);
}

void MenuPointerCompute(float out[2]) {
    // Maps 0..1 across the window to menu units, y upwards: the top left corner becomes (-16, 12)
    // and the centre (0, 0).
    out[0] = 32.0f * iMouseX() - 16.0f;
    out[1] = 12.0f - 24.0f * iMouseY();
}

void MenuPointerReset() {
    D3DXVECTOR2 centre(0.5f, 0.5f);
    iMouseReset(&centre);
    gPointerRead = false;
    MenuPointerCompute(gMenuPointer);
}

const float* MenuPointerNow() {
    // Read at most once until the cache is dropped, which MenuUpdate does each frame and the code
    // that recentres the mouse does too.
    if (!gPointerRead) {
        MenuPointerCompute(gPointerNow);
        gPointerRead = true;
    }
    return gPointerNow;
}

namespace {
// Screens write their rows on every entering frame; the texts rarely differ from the last frame's.
void TextKeep(std::string& kept, const char* text) {
    if (kept != text) kept = text;
}
} // namespace

void MenuRowsSet(const char* title, std::initializer_list<const char*> labels) {
    TextKeep(gMenuTitle, title);
    int i = 0;
    // A null label makes an empty row, and labels beyond kMenuRows are ignored.
    for (const char* label : labels)
        if (i < kMenuRows) TextKeep(gMenuLabels[i++], label ? label : "");
    for (; i < kMenuRows; ++i)
        gMenuLabels[i].clear();
    // Calling this on every idle frame would hold the cursor on the top row.
    gMenuCursor = 0;
}

void MenuCursorWrap(int last) {
    // With last 5, -1 becomes 5 and 6 becomes 0.
    if (gMenuCursor < 0) gMenuCursor = last;
    if (gMenuCursor > last) gMenuCursor = 0;
}

} // namespace drovane
