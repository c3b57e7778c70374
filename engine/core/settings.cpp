/*
 * Loads table sizes and display settings from two ini files into gObjectLimits and
 * gDisplaySettings, and writes single display values back to disk. SettingsReader resets both
 * records, then reads each file only if it exists. Each number travels as text through ReadText
 * and ParseInt and is then clamped, to the table range for limits or to int for display values.
 * Code that relies on the configured values must run after SettingsReader. A write changes the
 * file alone, so the record in memory keeps its old value until the next read.
 */
#include "core/settings.h"
#include "core/helpers.h"
#include "ke2_core.h"
#include "ke2_files.h"
#include "win32/profile.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

ObjectLimitsRecord gObjectLimits;
DisplaySettingsRecord gDisplaySettings;
// An alias of the record's flag, not a copy. SettingsReader assigns over the record in place, so
// the reference stays valid.
bool& gWindowed = gDisplaySettings.Windowed;
std::atomic<bool> gVsyncEnabled{false};

namespace {

// Includes the terminator, so longer values are cut to 259 characters.
constexpr DWORD kValueBufferSize = 260;

// atoi as the Windows C runtime has it: leading blanks, an optional sign, digits up to the first
// other character, 0 when there are none; out-of-range values saturate instead of wrapping.
long long ParseInt(const char* s) {
    while (*s && isspace(static_cast<unsigned char>(*s)))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    long long v = 0;
    while (*s >= '0' && *s <= '9') {
        // Digits stop being added once v reaches 2^40, which keeps the multiplication from
        // overflowing. A string of twenty nines stops at 9999999999999, still far above INT_MAX,
        // so the later clamps saturate it. The loop goes on consuming the remaining digits.
        if (v < (1LL << 40)) v = v * 10 + (*s - '0');
        ++s;
    }
    return negative ? -v : v;
}

int ToInt(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Takes a 64-bit value so that callers can add 1 before the clamp: a configured INT_MAX plus 1
// does not wrap negative, but ends at the table maximum.
int TableSize(long long value) {
    if (value < ke2::kTableSizeMin) return ke2::kTableSizeMin;
    if (value > ke2::kTableSizeMax) return ke2::kTableSizeMax;
    return static_cast<int>(value);
}

// A missing key yields defaultText, so each default goes through the same parsing as a configured
// value.
std::string ReadText(const char* section, const char* key, const char* defaultText, const char* path) {
    char buf[kValueBufferSize];
    buf[0] = '\0';
    GetPrivateProfileStringA(section, key, defaultText, buf, kValueBufferSize, path);
    return buf;
}

long long ReadLimit(const char* key, const char* defaultText) {
    return ParseInt(ReadText(ke2::kObjectLimitsSection, key, defaultText, ke2::kArraysIniPath).c_str());
}

int ReadDisplayInt(const char* key, const char* defaultText) {
    return ToInt(ParseInt(
        ReadText(ke2::kDisplaySettingsSection, key, defaultText, ke2::kDisplaySettingsIniPath).c_str()));
}

bool FileExists(const char* path) {
    std::string p(path);
    return iFileExists(p.data());
}

void ReadObjectLimits() {
    ObjectLimitsRecord& o = gObjectLimits;
    // The extra entry allows for slot 0, so a configured 1000 gives 1001 entries and index 1000 is
    // still valid. The defaults in these calls apply when the file exists but lacks the key.
    o.Texture2D = TableSize(ReadLimit("Texture2D", "1000") + 1);
    o.TextureCube = TableSize(ReadLimit("TextureCube", "100") + 1);
    o.Texture3D = TableSize(ReadLimit("Texture3D", "100") + 1);
    o.Texture2DVideo = TableSize(ReadLimit("Texture2DVideo", "50") + 1);
    o.TextureProjection = TableSize(ReadLimit("TextureProjection", "100") + 1);
    // One key sizes two tables, so it is read once and the surface and seed-map tables stay equal
    // in length.
    const long long fluid = ReadLimit("FluidSurface", "50");
    o.FluidSurface = TableSize(fluid + 1);
    o.FluidSeedMap = TableSize(fluid + 1);
    o.Sprite = TableSize(ReadLimit("Sprite", "100") + 1);
    o.Font = TableSize(ReadLimit("Font", "100") + 1);
    o.Camera = TableSize(ReadLimit("Camera", "16") + 1);
    // Point lights are numbered from 0: the count as read, never fewer than four.
    const long long lights = ReadLimit("PointLight", "4");
    o.PointLight = TableSize(lights < 4 ? 4 : lights);
    // The mesh count drives three tables. With 1000 configured, meshes and render textures get
    // 1001 entries and cubic environment maps 1005.
    const long long mesh = ReadLimit("Mesh", "1000");
    o.Mesh = TableSize(mesh + 1);
    o.RenderTexture2D = TableSize(mesh + 1);
    o.CubicEnvironmentMap = TableSize(mesh + 5);
    o.MeshAnim = TableSize(ReadLimit("MeshAnim", "1000") + 1);
    o.MeshBone = TableSize(ReadLimit("MeshBone", "1000") + 1);
    o.Trail = TableSize(ReadLimit("Trail", "100") + 1);
    o.Particle = TableSize(ReadLimit("Particle", "100") + 1);
    o.SkyBox = TableSize(ReadLimit("SkyBox", "500") + 1);
    o.SkyDome = TableSize(ReadLimit("SkyDome", "500") + 1);
    o.AntTweakBar = TableSize(ReadLimit("AntTweakBar", "50") + 1);
    o.Sound = TableSize(ReadLimit("Sound", "100") + 1);
    o.SoundBank = TableSize(ReadLimit("SoundBank", "100") + 1);
    // These two are stored as read (the physics tables count slot 0 in the configured size).
    o.PhysxMaterial = TableSize(ReadLimit("PhysxMaterial", "128"));
    o.PhysxCollisionMask = TableSize(ReadLimit("PhysxCollisionMask", "128"));
    o.PhysxActor = TableSize(ReadLimit("PhysxActor", "1000") + 1);
    o.PhysxActorCouple = TableSize(ReadLimit("PhysxActorCouple", "1000") + 1);
    o.PhysxActorCCDSkeleton = TableSize(ReadLimit("PhysxActorCCDSkeleton", "1000") + 1);
    o.PhysxJoint = TableSize(ReadLimit("PhysxJoint", "500") + 1);
    o.PhysxJoint6DOF = TableSize(ReadLimit("PhysxJoint6DOF", "200") + 1);
    o.PhysxWheelDesc = TableSize(ReadLimit("PhysxWheelDesc", "100") + 1);
    o.PhysxWheelTireForceLongDesc = TableSize(ReadLimit("PhysxWheelTireForceLongDesc", "100") + 1);
    o.PhysxWheelTireForceLatDesc = TableSize(ReadLimit("PhysxWheelTireForceLatDesc", "100") + 1);
    o.PhysxWheel = TableSize(ReadLimit("PhysxWheel", "500") + 1);
    o.PhysxCharacterController = TableSize(ReadLimit("PhysxCharacterController", "50") + 1);
    o.PhysxClothDesc = TableSize(ReadLimit("PhysxClothDesc", "50") + 1);
    o.PhysxCloth = TableSize(ReadLimit("PhysxCloth", "50") + 1);
    o.PhysxSoftBodyDesc = TableSize(ReadLimit("PhysxSoftBodyDesc", "50") + 1);
    o.PhysxSoftBody = TableSize(ReadLimit("PhysxSoftBody", "50") + 1);
}

void ReadDisplaySettings() {
    DisplaySettingsRecord& d = gDisplaySettings;
    const std::string title = ReadText(ke2::kDisplaySettingsSection, "WindowTitle", "KestraneEngine2",
                                       ke2::kDisplaySettingsIniPath);
    strncpy(d.WindowTitle, title.c_str(), sizeof d.WindowTitle - 1);
    // strncpy writes no terminator when the title fills the space, so the last byte is set by hand
    // and longer titles are cut.
    d.WindowTitle[sizeof d.WindowTitle - 1] = '\0';
    d.OculusRift = ReadDisplayInt("OculusRift", "0");
    d.OculusRiftTargetDisplay = ReadDisplayInt("OculusRiftTargetDisplay", "0");
    // Flags compared with 1 treat any other number, such as 2 or -1, as off.
    // WindowedDeskTopResolution below differs: any non-zero number turns it on.
    d.DeskTopResolution = ReadDisplayInt("DeskTopResolution", "1") == 1;
    d.WindowedStyle = ReadDisplayInt("WindowedStyle", "0");
    d.Windowed = ReadDisplayInt("Windowed", "0") == 1;
    // Windowed has to be read before this point because it chooses which pair of size keys is
    // used.
    if (d.Windowed) {
        d.Width = ReadDisplayInt("WindowedMode_Width", "640");
        d.Height = ReadDisplayInt("WindowedMode_Height", "480");
    } else {
        d.Width = ReadDisplayInt("FullScreenMode_Width", "640");
        d.Height = ReadDisplayInt("FullScreenMode_Height", "480");
    }
    // These three keys end in a blank in every settings file the engine has written.
    d.WindowedTopMost = ReadDisplayInt("WindowedTopMost ", "0") == 1;
    d.WindowedOffsetX = ReadDisplayInt("WindowedOffsetX ", "0");
    d.WindowedOffsetY = ReadDisplayInt("WindowedOffsetY ", "0");
    d.WindowedDeskTopResolution = ReadDisplayInt("WindowedDeskTopResolution", "0") != 0;
    d.AntTweakBar = ReadDisplayInt("AntTweakBar", "0") == 1;
    d.XInputOnly = ReadDisplayInt("XInputOnly", "0") == 1;
    // Multisampling is not taken from the file: a read always ends with one sample at quality 0.
    d.MsaaCount = 1;
    d.MsaaQuality = 0;
}

} // namespace

void SettingsReader() {
    // Starting from fresh records means a repeated call keeps nothing from the previous one.
    // Without the arrays file, the limits stay at the record's own defaults.
    gObjectLimits = ObjectLimitsRecord{};
    gDisplaySettings = DisplaySettingsRecord{};
    gVsyncEnabled = false;

    if (FileExists(ke2::kArraysIniPath)) ReadObjectLimits();

    // With no display file the engine gets a 640 by 480 window and vsync stays off. When the file
    // exists, vsync is switched on whatever the file contains.
    if (!FileExists(ke2::kDisplaySettingsIniPath)) {
        gDisplaySettings.Width = 640;
        gDisplaySettings.Height = 480;
        gDisplaySettings.MsaaCount = 1;
        gDisplaySettings.MsaaQuality = 0;
        gDisplaySettings.Windowed = true;
        return;
    }
    ReadDisplaySettings();
    gVsyncEnabled = true;
}

// Returns false when the profile call reports failure.
bool DisplaySettingWriteInt(const char* key, int value) {
    char text[ke2::kMessageBufferSize];
    StringFormat(text, "%d", value);
    return WritePrivateProfileStringA(ke2::kDisplaySettingsSection, key, text,
                                      ke2::kDisplaySettingsIniPath) != 0;
}
