// The engine's INI settings: object limits from _res\settings\arrays.ini and the window and
// display choices from _res\settings\display_settings.ini, read once at start-up.
#pragma once
#include "ke2_types.h"

#include <atomic>

namespace ke2 {
constexpr const char* kArraysIniPath = "_res\\settings\\arrays.ini";
constexpr const char* kDisplaySettingsIniPath = "_res\\settings\\display_settings.ini";
constexpr const char* kObjectLimitsSection = "OBJECT LIMITS";
constexpr const char* kDisplaySettingsSection = "DISPLAY SETTINGS";

// Table sizes read from arrays.ini are kept between these bounds: a table always has slot 1
// usable (slot 0 is never given out) and a typing error cannot ask for billions of records.
constexpr int kTableSizeMin = 2;
constexpr int kTableSizeMax = 1000000;
} // namespace ke2

// One table size per object kind; for most kinds the size is the configured count + 1, so that
// handles run from 1 to the configured count.
struct ObjectLimitsRecord {
    int Texture2D = 1000;
    int TextureCube = 100;
    int Texture3D = 100;
    int Texture2DVideo = 50;
    int TextureProjection = 100;
    int FluidSurface = 50;
    int FluidSeedMap = 50;
    int Sprite = 100;
    int Font = 100;
    int Camera = 16;
    int PointLight = 4;
    int Mesh = 1000;
    int RenderTexture2D = 50; // planar mirrors
    int CubicEnvironmentMap = 54;
    int MeshAnim = 1000;
    int MeshBone = 1000;
    int Trail = 100;
    int Particle = 100;
    int SkyBox = 100;
    int SkyDome = 100;
    int AntTweakBar = 50;
    int Sound = 100;
    int SoundBank = 50;
    int PhysxMaterial = 128;
    int PhysxCollisionMask = 128;
    int PhysxActor = 1000;
    int PhysxActorCouple = 1000;
    int PhysxActorCCDSkeleton = 1000;
    int PhysxJoint = 500;
    int PhysxJoint6DOF = 500;
    int PhysxWheelDesc = 100;
    int PhysxWheelTireForceLongDesc = 100;
    int PhysxWheelTireForceLatDesc = 100;
    int PhysxWheel = 500;
    int PhysxCharacterController = 50;
    int PhysxClothDesc = 50;
    int PhysxCloth = 50;
    int PhysxSoftBodyDesc = 50;
    int PhysxSoftBody = 50;
};

// The window and display choices. The initial values are the ones kept when
// display_settings.ini is missing (the reader then also makes the window 640 x 480 and windowed).
struct DisplaySettingsRecord {
    char WindowTitle[1024] = {};
    unsigned MsaaCount = 1;
    unsigned MsaaQuality = 0;
    int OculusRift = 0;
    int OculusRiftTargetDisplay = 0;
    bool DeskTopResolution = true;
    int WindowedStyle = 0; // 0 caption, 1 border, 2 no border
    bool Windowed = false; // also named gWindowed; false until the settings are read
    int Width = 640;       // the pending display size
    int Height = 480;
    bool WindowedTopMost = false;
    int WindowedOffsetX = 0;
    int WindowedOffsetY = 0;
    bool WindowedDeskTopResolution = false;
    bool AntTweakBar = false;
    bool XInputOnly = false;
};

extern ObjectLimitsRecord gObjectLimits;
extern DisplaySettingsRecord gDisplaySettings;
extern bool& gWindowed; // gDisplaySettings.Windowed: the engine runs in a window
extern std::atomic<bool>
    gVsyncEnabled; // Present waits for vertical sync; on whenever display_settings.ini exists

// Reads both settings files into gObjectLimits and gDisplaySettings, starting from the
// compiled-in values. The first step of start-up.
void SettingsReader();

// Writes key = value ("%d") into the "DISPLAY SETTINGS" section of display_settings.ini, creating
// the file or the section when missing. gDisplaySettings is not changed.
bool DisplaySettingWriteInt(const char* key, int value);
