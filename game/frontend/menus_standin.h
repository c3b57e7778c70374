// Stand-in for the menus, the menu sprites and the graphics optimiser; the front-end issue
// replaces it in place.
#pragma once

struct SOUND;

namespace drovane {

struct MenuSoundRecord {
    SOUND* sound = nullptr;
    float volume = 1.0f; // the sound's own volume, times the effects volume
};
constexpr int kMenuSoundCount = 7;
// Select up, select down, change value, select, select back, select (a second instance), chat.
extern MenuSoundRecord gMenuSounds[kMenuSoundCount];
constexpr int kMenuSoundBack = 4;
constexpr int kMenuSoundSelect = 5;

constexpr int kMenuItemsMax = 32;
extern int gMenuCursor;
extern const char* gMenuLabels[kMenuItemsMax]; // the labels of the open screen's items
extern int gOptimiserState[5];

void MenuSpritesCreate();
void MenuSpritesDestroy();
void MenuUpdate();
void BikeNameTagsDraw();
void OptimiserUpdate();
void MenuSoundsVolumeApply();

} // namespace drovane
