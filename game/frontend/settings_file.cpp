// The settings globals and settings.bin.
#include "frontend/settings_file.h"

#include "frontend/game_files.h"
#include "frontend/ui_colour.h"
#include "race/race_state.h"

#include <cmath>
#include <cstring>

namespace drovane {

// Constant-initialised, so every other module's start-up code already sees the defaults.
uint8_t gAnisotropyEnable = 0;
int32_t gAnisotropyLevel = 1;
int32_t gAnisotropyMax = 16;
float gGamma = 0.98f;
uint8_t gGlowEnable = 0;
uint8_t gDoFEnable = 0;
int32_t gDoFBlurLevel = 2;
uint8_t gBlurEnable = 0;
uint8_t gFxaaEnable = 0;
int32_t gFxaaLevel = 2;
uint8_t gHbaoEnable = 0;
uint8_t gOptimiserBypass = 0;
int32_t gImposterLimitNear = 25;
int32_t gImposterLimitMid = 14;
int32_t gImposterLimitFar = 7;
uint8_t gFirstRun = 1;
float gVolumeFx = 0.95f;
float gVolumeMusic = 0.55f;
float gVolumeHitSounds = 0.9f;
float gBikeColourHue = 1.0f;
int32_t gMenuColourIndex = 0;
float gMenuTint[4] = {1.2f, 0.5f, 0.0f, 1.0f};
float gMenuAccent[3] = {1.76f, 0.72f, 0.48f};
int32_t gAIDifficulty = 1;
char gPlayerName[128] = "Player";
char gLanAddress[1024] = "192.168.0.1";
uint8_t gPadVibration = 1;
int32_t gCameraPreset = 0;
int32_t gRegion = 0;

namespace {

struct Item {
    size_t offset;
    size_t size;
    void* global;
};

#define SETTINGS_ITEM(field, global)                                                                         \
    Item {                                                                                                   \
        offsetof(SettingsFileRecord, field), sizeof(SettingsFileRecord::field), &global                      \
    }

// The file's items in their order, each with the global it holds.
const Item kItems[] = {
    SETTINGS_ITEM(anisotropyEnable, gAnisotropyEnable),
    SETTINGS_ITEM(anisotropyLevel, gAnisotropyLevel),
    SETTINGS_ITEM(gamma, gGamma),
    SETTINGS_ITEM(glowEnable, gGlowEnable),
    SETTINGS_ITEM(dofEnable, gDoFEnable),
    SETTINGS_ITEM(dofBlurLevel, gDoFBlurLevel),
    SETTINGS_ITEM(blurEnable, gBlurEnable),
    SETTINGS_ITEM(fxaaEnable, gFxaaEnable),
    SETTINGS_ITEM(fxaaLevel, gFxaaLevel),
    SETTINGS_ITEM(hbaoEnable, gHbaoEnable),
    SETTINGS_ITEM(optimiserBypass, gOptimiserBypass),
    SETTINGS_ITEM(imposterLimitNear, gImposterLimitNear),
    SETTINGS_ITEM(imposterLimitMid, gImposterLimitMid),
    SETTINGS_ITEM(imposterLimitFar, gImposterLimitFar),
    SETTINGS_ITEM(firstRun, gFirstRun),
    SETTINGS_ITEM(volumeFx, gVolumeFx),
    SETTINGS_ITEM(volumeMusic, gVolumeMusic),
    SETTINGS_ITEM(volumeHitSounds, gVolumeHitSounds),
    SETTINGS_ITEM(bikeColourHue, gBikeColourHue),
    SETTINGS_ITEM(menuColourIndex, gMenuColourIndex),
    SETTINGS_ITEM(menuTint, gMenuTint),
    SETTINGS_ITEM(menuAccent, gMenuAccent),
    SETTINGS_ITEM(aiDifficulty, gAIDifficulty),
    SETTINGS_ITEM(playerName, gPlayerName),
    SETTINGS_ITEM(lanAddress, gLanAddress),
    SETTINGS_ITEM(padVibration, gPadVibration),
    SETTINGS_ITEM(cameraPreset, gCameraPreset),
    SETTINGS_ITEM(region, gRegion),
};
#undef SETTINGS_ITEM
static_assert(sizeof kItems / sizeof kItems[0] == 28);

void Switch(uint8_t& b) {
    if (b > 1) b = 1;
}

void Level(int32_t& v, int32_t lo, int32_t hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
}

// A float outside its range is brought to the nearer end; one that is not a number takes its default.
void Range(float& v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) v = fallback;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
}

void Finite(float* v, const float* fallback, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) v[i] = fallback[i];
}

const float kMenuTint[4] = {1.2f, 0.5f, 0.0f, 1.0f};
const float kMenuAccent[3] = {1.76f, 0.72f, 0.48f};

// What a damaged or hand-edited file may hold is made safe for every reader: strings end inside
// their buffers and every value that indexes a table or picks a name is in range.
void SettingsClamp() {
    gPlayerName[sizeof gPlayerName - 1] = '\0';
    gLanAddress[sizeof gLanAddress - 1] = '\0';
    for (uint8_t* b : {&gAnisotropyEnable, &gGlowEnable, &gDoFEnable, &gBlurEnable, &gFxaaEnable,
                       &gHbaoEnable, &gOptimiserBypass, &gFirstRun, &gPadVibration})
        Switch(*b);
    Level(gAnisotropyLevel, 1, gAnisotropyMax);
    Range(gGamma, 0.6f, 1.4f, 0.98f);
    Level(gDoFBlurLevel, 0, 2);
    Level(gFxaaLevel, 0, 5);
    for (int32_t* limit : {&gImposterLimitNear, &gImposterLimitMid, &gImposterLimitFar})
        if (*limit < 0) *limit = 0;
    Range(gVolumeFx, 0.0f, 0.95f, 0.95f);
    Range(gVolumeMusic, 0.0f, 0.7f, 0.55f);
    Range(gVolumeHitSounds, 0.0f, 0.95f, 0.9f);
    Range(gBikeColourHue, 0.0f, 359.9f, 1.0f);
    Level(gMenuColourIndex, 0, 2);
    Finite(gMenuTint, kMenuTint, 4);
    Finite(gMenuAccent, kMenuAccent, 3);
    Level(gAIDifficulty, 0, 4);
    Level(gCameraPreset, 0, 3);
    Level(gRegion, 0, 1);
}

// The personal colour (the player's preset 0) is the one place the hue's colour lives: the bike
// takes it from there at its next colour change, as after the Personalise screen.
void BikeColourFromHue() {
    ColourFromHue(gBikeColourHue, 0.68f, 1.1f, gPersonalColour);
    gPlayerBike.colourDirty = 1;
}

} // namespace

void SettingsDefaultsSet() {
    gAnisotropyEnable = 0;
    gAnisotropyLevel = 1;
    gAnisotropyMax = 16;
    gGamma = 0.98f;
    gGlowEnable = 0;
    gDoFEnable = 0;
    gDoFBlurLevel = 2;
    gBlurEnable = 0;
    gFxaaEnable = 0;
    gFxaaLevel = 2;
    gHbaoEnable = 0;
    gOptimiserBypass = 0;
    gImposterLimitNear = 25;
    gImposterLimitMid = 14;
    gImposterLimitFar = 7;
    gFirstRun = 1;
    gVolumeFx = 0.95f;
    gVolumeMusic = 0.55f;
    gVolumeHitSounds = 0.9f;
    gBikeColourHue = 1.0f;
    gMenuColourIndex = 0;
    std::memcpy(gMenuTint, kMenuTint, sizeof gMenuTint);
    std::memcpy(gMenuAccent, kMenuAccent, sizeof gMenuAccent);
    gAIDifficulty = 1;
    std::memset(gPlayerName, 0, sizeof gPlayerName);
    std::strcpy(gPlayerName, "Player");
    std::memset(gLanAddress, 0, sizeof gLanAddress);
    std::strcpy(gLanAddress, "192.168.0.1");
    gPadVibration = 1;
    gCameraPreset = 0;
    gRegion = 0;
}

void SettingsLoad() {
    SettingsFileRecord file;
    const long long size = GameFileRead(kSettingsFile, &file, sizeof file);
    if (size < 0) return;
    // A short file fills the items it holds whole; the rest keep their values.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&file);
    for (const Item& item : kItems)
        if (static_cast<long long>(item.offset + item.size) <= size)
            std::memcpy(item.global, bytes + item.offset, item.size);
    SettingsClamp();
    BikeColourFromHue();
}

void SettingsSave() {
    SettingsFileRecord file;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&file);
    for (const Item& item : kItems)
        std::memcpy(bytes + item.offset, item.global, item.size);
    GameFileWrite(kSettingsFile, &file, sizeof file);
}

} // namespace drovane
