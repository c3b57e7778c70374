// The player's settings (quality switches, volumes, colours, name, camera, network address) as
// plain globals, and settings.bin: the 28 of them dumped in order, 1,249 bytes, no header.
#pragma once
#include <cstddef>
#include <cstdint>

namespace drovane {

extern uint8_t gAnisotropyEnable;
extern int32_t gAnisotropyLevel;
extern int32_t gAnisotropyMax; // not saved
extern float gGamma;
extern uint8_t gGlowEnable;
extern uint8_t gDoFEnable;
extern int32_t gDoFBlurLevel;
extern uint8_t gBlurEnable;
extern uint8_t gFxaaEnable;
extern int32_t gFxaaLevel;
extern uint8_t gHbaoEnable;
extern uint8_t gOptimiserBypass;
extern int32_t gImposterLimitNear;
extern int32_t gImposterLimitMid;
extern int32_t gImposterLimitFar;
extern uint8_t gFirstRun;
extern float gVolumeFx;
extern float gVolumeMusic;
extern float gVolumeHitSounds;
extern float gBikeColourHue;
extern int32_t gMenuColourIndex;
extern float gMenuTint[4];
extern float gMenuAccent[3];
extern int32_t gAIDifficulty;
extern char gPlayerName[128];
extern char gLanAddress[1024];
extern uint8_t gPadVibration;
extern int32_t gCameraPreset;
extern int32_t gRegion;

#pragma pack(push, 1)
// settings.bin as it lies on disk.
struct SettingsFileRecord {
    uint8_t anisotropyEnable;
    int32_t anisotropyLevel;
    float gamma;
    uint8_t glowEnable;
    uint8_t dofEnable;
    int32_t dofBlurLevel;
    uint8_t blurEnable;
    uint8_t fxaaEnable;
    int32_t fxaaLevel;
    uint8_t hbaoEnable;
    uint8_t optimiserBypass;
    int32_t imposterLimitNear;
    int32_t imposterLimitMid;
    int32_t imposterLimitFar;
    uint8_t firstRun;
    float volumeFx;
    float volumeMusic;
    float volumeHitSounds;
    float bikeColourHue;
    int32_t menuColourIndex;
    float menuTint[4];
    float menuAccent[3];
    int32_t aiDifficulty;
    char playerName[128];
    char lanAddress[1024];
    uint8_t padVibration;
    int32_t cameraPreset;
    int32_t region;
};
#pragma pack(pop)
static_assert(sizeof(SettingsFileRecord) == 1249);
static_assert(offsetof(SettingsFileRecord, anisotropyLevel) == 1);
static_assert(offsetof(SettingsFileRecord, gamma) == 5);
static_assert(offsetof(SettingsFileRecord, glowEnable) == 9);
static_assert(offsetof(SettingsFileRecord, dofBlurLevel) == 11);
static_assert(offsetof(SettingsFileRecord, blurEnable) == 15);
static_assert(offsetof(SettingsFileRecord, fxaaLevel) == 17);
static_assert(offsetof(SettingsFileRecord, hbaoEnable) == 21);
static_assert(offsetof(SettingsFileRecord, imposterLimitNear) == 23);
static_assert(offsetof(SettingsFileRecord, imposterLimitFar) == 31);
static_assert(offsetof(SettingsFileRecord, firstRun) == 35);
static_assert(offsetof(SettingsFileRecord, volumeFx) == 36);
static_assert(offsetof(SettingsFileRecord, bikeColourHue) == 48);
static_assert(offsetof(SettingsFileRecord, menuColourIndex) == 52);
static_assert(offsetof(SettingsFileRecord, menuTint) == 56);
static_assert(offsetof(SettingsFileRecord, menuAccent) == 72);
static_assert(offsetof(SettingsFileRecord, aiDifficulty) == 84);
static_assert(offsetof(SettingsFileRecord, playerName) == 88);
static_assert(offsetof(SettingsFileRecord, lanAddress) == 216);
static_assert(offsetof(SettingsFileRecord, padVibration) == 1240);
static_assert(offsetof(SettingsFileRecord, cameraPreset) == 1241);
static_assert(offsetof(SettingsFileRecord, region) == 1245);

constexpr const char* kSettingsFile = "drovane_res\\settings\\settings.bin";

// Every settings global back to its compiled-in default.
void SettingsDefaultsSet();
// Reads settings.bin into the globals as far as the file goes (a missing file keeps the
// defaults), then ends both strings and brings every switch, level and choice into its range.
void SettingsLoad();
// Replaces settings.bin with the 28 globals.
void SettingsSave();

} // namespace drovane
