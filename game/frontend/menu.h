// The front end's shared menu state: ten animated rows, a title, the status line and the banner,
// drawn over whatever track is loaded, and the per-frame dispatcher that runs the current
// screen's function. Plain globals; main thread only; counters count frames at 60 a second.
#pragma once
#include "race/game_input.h"
#include "race/race_state.h"

#include <cstdint>
#include <initializer_list>
#include <string>

struct SOUND;
struct SPRITE;

namespace drovane {

// --- Screens ------------------------------------------------------------------------------------
enum MenuScreen : int {
    kScreenPaused = 0,
    kScreenSettings = 1,
    kScreenMain = 2,
    kScreenVideo = 3,
    kScreenAudio = 4,
    kScreenAiOptions = 5,
    kScreenSinglePlayer = 6,
    kScreenUpgrades = 7,
    kScreenPersonalise = 8,
    kScreenControls = 9,
    kScreenStatistics = 10,
    kScreenMultiPlayer = 11,
    kScreenNetworkHost = 12,
    kScreenNetworkClient = 13,
    kScreenFeedBack = 14,
    kScreenWorldRanking = 15,
    kScreenCount = 16,
};

extern int gMenuScreen; // a MenuScreen; 2 at start
extern int gMenuCursor; // the focused row; each screen wraps it

// --- Rows -------------------------------------------------------------------------------------
constexpr int kMenuRows = 10;
constexpr int kMenuItemsMax = kMenuRows;
constexpr int kMenuSpriteRows = 9; // screens use rows 0-8; one sprite instance per row
constexpr int kMenuUpgradeRows = 6;
extern std::string gMenuLabels[kMenuRows]; // empty: the row does not exist
extern std::string gMenuValues[kMenuRows]; // empty: no value panel
extern float gMenuRowPosition[kMenuRows][2];
extern float gMenuLabelSize[kMenuRows];
extern float gMenuValueSize[kMenuRows];
extern float gMenuPanelColour[kMenuRows][4];
extern float gMenuTextColour[kMenuRows][4];
extern float gMenuThumbColour[kMenuRows][4];
extern int gMenuSliderShown[kMenuRows]; // 1 bar and thumb, 2 the bar alone
extern float gMenuSliderFill[kMenuRows];

// --- Title and layout ---------------------------------------------------------------------------
extern std::string gMenuTitle;
extern float gMenuTitleColour[4];
extern float gMenuTitlePosition[2];
extern float gMenuHome[2]; // rest x of every row, y of row 0
extern float gMenuRowSpacing;
extern float gMenuSliderWidth;
extern float gMenuSliderValue; // the value a slider drag points at

// --- Phases -------------------------------------------------------------------------------------
extern uint8_t gMenuOpening, gMenuEntering, gMenuIdle, gMenuLeaving;
extern int gMenuTransitionFrames;
extern int gMenuClosedFrames;
constexpr int kMenuTransitionFrames = 30;
constexpr int kMenuCloseFrames = 7;
constexpr int kMenuResumeFrames = 55;

// --- Pointer and text entry ---------------------------------------------------------------------
// The input layer owns these under its own names; the menus use theirs.
extern uint8_t gMenuMouseMode;
inline uint8_t& gMenuSystemCursorHidden = gMouseCursorHidden;
inline float (&gMenuPointer)[2] = gMenuMousePosition; // screen space: x -16..16, y -12..12
inline uint8_t& gMenuTextEntry = gInputLocked;        // blocks hover, select and back
inline uint8_t& gPaused = gRacePaused;
extern uint8_t gRestartRequest; // the pause menu's Restart: leave the track and load it again

// --- Hints to the race simulation ---------------------------------------------------------------
extern int gMenuCameraView;
extern int gMenuCameraShot;
// gPlayerBikeEnabled (race_state.h): the player's bike is simulated.

// --- Sprites ------------------------------------------------------------------------------------
struct MenuSpriteSet {
    SPRITE* labelPanel = nullptr;
    SPRITE* valuePanel = nullptr;
    SPRITE* sliderBar = nullptr;
    SPRITE* banner = nullptr;
    SPRITE* upgradeLevel[4] = {};
    SPRITE* upgradeFrame = nullptr;
    SPRITE* padPicture = nullptr;
    SPRITE* keyboardPicture = nullptr;
};
extern MenuSpriteSet gMenuSprites;

// --- Sounds -------------------------------------------------------------------------------------
struct MenuSoundRecord {
    SOUND* sound = nullptr;
    float volume = 1.0f; // the sound's own volume, times the effects volume
};
constexpr int kMenuSoundCount = 7;
// Select up, select down, change value, select, select back, select (a second instance), chat.
extern MenuSoundRecord gMenuSounds[kMenuSoundCount];
constexpr int kMenuSoundUp = 0;
constexpr int kMenuSoundDown = 1;
constexpr int kMenuSoundChange = 2;
constexpr int kMenuSoundStart = 3;
constexpr int kMenuSoundBack = 4;
constexpr int kMenuSoundSelect = 5;
constexpr int kMenuSoundChat = 6;

// --- Graphics optimiser -------------------------------------------------------------------------
// [0] state: 0 idle, 1 running, 2 must run; the other four fields are its own counters.
constexpr int kOptimiserIdle = 0;
constexpr int kOptimiserRunning = 1;
constexpr int kOptimiserMustRun = 2;
extern int gOptimiserState[5];

// --- Life cycle and frame -----------------------------------------------------------------------
void MenuGlobalsInit();
void MenuGlobalsRelease();
void MenuReset();
void MenuSpritesCreate(); // every track load, after the textures
void MenuSpritesDestroy();
void MenuSpritesHide();
void MenuUpdate(); // every frame of every track
// Changing screens: the old rows fly out for 30 frames, the new screen fills its rows on entering.
void MenuLeave(int screen);
// Plays a menu sound the one way they are played: volumes applied, stopped, played once.
void MenuSoundPlay(int index);
void MenuSoundsVolumeApply();
// Starting the race (or leaving the track): the music stops and the select sound plays; the
// closing step then requests the track change.
void MenuRaceStartSounds();
void MenuPointerReset();
// The pointer from the mouse: x = 32 * mouse x - 16, y = 12 - 24 * mouse y.
void MenuPointerCompute(float out[2]);
// The pointer as this frame's first reader found it: reading the cursor asks the display server, so
// the menu does it once a frame (again after it places the cursor itself).
const float* MenuPointerNow();

// The name tags over the bikes of a network game on the menu track (drawn by the HUD).
void BikeNameTagsDraw();

// The graphics optimiser lowers what the Video screen offers while the menu track's frame rate
// stays low. Started from the Video screen (state 2, "Run Optimiser": on the first run or after a
// resolution change), it applies the chosen resolution and the best of five quality presets (glow,
// depth of field, motion blur, FXAA, HBAO, their levels and the instance limits), lets 60 frames
// settle, averages the frame rate over 120 more, and takes the next preset down until the average
// reaches 55 or the lowest preset is on. "Force Bypass" keeps the settings as they are and turns
// multiplayer off; a finished run turns it back on.
constexpr int kOptimiserSettleFrames = 60;
constexpr int kOptimiserMeasureFrames = 120;
constexpr int kOptimiserTargetRate = 55;
constexpr int kOptimiserPresetCount = 5;
void OptimiserUpdate(); // every menu-track frame
// One frame of the optimiser at this frame rate.
void OptimiserStep(int frameRate);
void OptimiserStart();
// The optimiser must run from the next menu-track frame (the first run asks for it at the load).
void OptimiserAsk();
void OptimiserBypass();

// --- The screens --------------------------------------------------------------------------------
// Each follows one contract: on gMenuEntering it writes the title and all ten labels (unused rows
// empty) and sets gMenuCursor 0; on gMenuIdle it writes the values through the widgets and tests
// InputMenuBack; then by gMenuCursor it tests InputMenuSelect (idle only) and acts.
void MenuScreenPaused();
void MenuScreenSettings();
void MenuScreenMain();
void MenuScreenVideo();
void MenuScreenAudio();
void MenuScreenAiOptions();
void MenuScreenSinglePlayer();
void MenuScreenUpgrades();
void MenuScreenPersonalise();
void MenuScreenControls();
void MenuScreenStatistics();
void MenuScreenMultiPlayer();
void MenuScreenNetworkHost();
void MenuScreenNetworkClient();
void MenuScreenFeedBack();
void MenuScreenWorldRanking();

// The text-size table's entry of a base size (12, 14, ... 32, 36).
float MenuTextSize(int base);
// Prints menu text in gFontUbuntu: as data, never as a format.
void MenuPrint(const char* text, float size, float x, float y, const float colour[4], bool centred = false);

// Writes a screen's title and labels (nullptr ends the list; the rest become empty) and puts the
// cursor on row 0: the entering half of the contract.
void MenuRowsSet(const char* title, std::initializer_list<const char*> labels);
// Wraps gMenuCursor into 0..last.
void MenuCursorWrap(int last);

} // namespace drovane
