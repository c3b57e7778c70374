// settings.bin: every item at its offset and width, a byte-exact round trip, and damaged files
// that load as far as they are sound.
#include "frontend/settings_file.h"
#include "frontend/ui_colour.h"

#include "game/frontend/frontend_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace drovane;

namespace {

struct Field {
    const char* name;
    size_t offset;
    size_t size;
    void* global;
};

// The file's layout, written out independently of the record that produces it.
const std::vector<Field> kFields = {
    {"AnisotropyEnable", 0, 1, &gAnisotropyEnable},
    {"AnisotropyLevel", 1, 4, &gAnisotropyLevel},
    {"Gamma", 5, 4, &gGamma},
    {"GlowEnable", 9, 1, &gGlowEnable},
    {"DoFEnable", 10, 1, &gDoFEnable},
    {"DoFBlurLevel", 11, 4, &gDoFBlurLevel},
    {"BlurEnable", 15, 1, &gBlurEnable},
    {"FxaaEnable", 16, 1, &gFxaaEnable},
    {"FxaaLevel", 17, 4, &gFxaaLevel},
    {"HbaoEnable", 21, 1, &gHbaoEnable},
    {"OptimiserBypass", 22, 1, &gOptimiserBypass},
    {"ImposterLimitNear", 23, 4, &gImposterLimitNear},
    {"ImposterLimitMid", 27, 4, &gImposterLimitMid},
    {"ImposterLimitFar", 31, 4, &gImposterLimitFar},
    {"FirstRun", 35, 1, &gFirstRun},
    {"VolumeFx", 36, 4, &gVolumeFx},
    {"VolumeMusic", 40, 4, &gVolumeMusic},
    {"VolumeHitSounds", 44, 4, &gVolumeHitSounds},
    {"BikeColourHue", 48, 4, &gBikeColourHue},
    {"MenuColourIndex", 52, 4, &gMenuColourIndex},
    {"MenuTint", 56, 16, &gMenuTint},
    {"MenuAccent", 72, 12, &gMenuAccent},
    {"AIDifficulty", 84, 4, &gAIDifficulty},
    {"PlayerName", 88, 128, &gPlayerName},
    {"LanAddress", 216, 1024, &gLanAddress},
    {"PadVibration", 1240, 1, &gPadVibration},
    {"CameraPreset", 1241, 4, &gCameraPreset},
    {"Region", 1245, 4, &gRegion},
};

class SettingsFile : public drovane_test::FrontendTest {
  protected:
    // Every item set to an in-range value other than its default.
    static void SetAll() {
        gAnisotropyEnable = 1, gAnisotropyLevel = 8, gGamma = 1.22f, gGlowEnable = 1, gDoFEnable = 1;
        gDoFBlurLevel = 1, gBlurEnable = 1, gFxaaEnable = 1, gFxaaLevel = 5, gHbaoEnable = 1;
        gOptimiserBypass = 1, gImposterLimitNear = 3, gImposterLimitMid = 2, gImposterLimitFar = 1;
        gFirstRun = 0, gVolumeFx = 0.5f, gVolumeMusic = 0.3f, gVolumeHitSounds = 0.25f,
        gBikeColourHue = 359.9f;
        gMenuColourIndex = 2;
        const float tint[4] = {0.1f, 0.2f, 0.3f, 0.4f}, accent[3] = {0.5f, 0.6f, 0.7f};
        std::memcpy(gMenuTint, tint, sizeof tint);
        std::memcpy(gMenuAccent, accent, sizeof accent);
        gAIDifficulty = 4;
        std::memset(gPlayerName, 'n', 127);
        gPlayerName[127] = '\0';
        std::strcpy(gLanAddress, "10.0.0.7");
        gPadVibration = 0, gCameraPreset = 3, gRegion = 1;
    }
    void WriteSettings(const std::string& bytes) { WriteFile("drovane_res/settings/settings.bin", bytes); }
    // A valid file with one item's bytes replaced.
    static std::string With(std::string file, const char* name, const void* bytes) {
        for (const Field& f : kFields)
            if (std::strcmp(f.name, name) == 0)
                file.replace(f.offset, f.size, static_cast<const char*>(bytes), f.size);
        return file;
    }
};

} // namespace

TEST_F(SettingsFile, NoFileKeepsTheDefaultsIncludingTheFirstRun) {
    SettingsLoad();
    EXPECT_EQ(gFirstRun, 1);
    EXPECT_STREQ(gPlayerName, "Player");
    EXPECT_STREQ(gLanAddress, "192.168.0.1");
    EXPECT_FLOAT_EQ(gGamma, 0.98f);
    EXPECT_EQ(gImposterLimitNear, 25);
    EXPECT_FLOAT_EQ(gMenuAccent[0], 1.76f);
}

TEST_F(SettingsFile, EveryItemLiesAtItsOffsetAndComesBackBitForBit) {
    float personal[3];
    std::memcpy(personal, gPersonalColour, sizeof personal);
    SetAll();
    SettingsSave();
    const std::string file = ReadFile("drovane_res/settings/settings.bin");
    ASSERT_EQ(file.size(), 1249u);
    std::vector<std::string> saved;
    for (const Field& f : kFields) {
        saved.emplace_back(static_cast<const char*>(f.global), f.size);
        EXPECT_EQ(file.substr(f.offset, f.size), saved.back()) << f.name;
    }
    SettingsDefaultsSet();
    SettingsLoad();
    for (size_t i = 0; i < kFields.size(); ++i)
        EXPECT_EQ(std::memcmp(kFields[i].global, saved[i].data(), kFields[i].size), 0) << kFields[i].name;
    EXPECT_EQ(std::strlen(gPlayerName), 127u);
    float rgb[3];
    ColourFromHue(359.9f, 0.68f, 1.1f, rgb);
    // The personal colour (preset 0) takes the hue; the bike's own colour waits for its colour change.
    EXPECT_EQ(std::memcmp(gPersonalColour, rgb, sizeof rgb), 0); // sector 5
    EXPECT_GT(gPersonalColour[0], 1.0f);
    EXPECT_EQ(gPlayerBike.colourDirty, 1);
    float preset[3];
    PlayerColourPreset(0, preset);
    EXPECT_EQ(std::memcmp(preset, rgb, sizeof rgb), 0);
    std::memcpy(gPersonalColour, personal, sizeof personal);
}

TEST_F(SettingsFile, AShortFileFillsOnlyTheItemsItHoldsWhole) {
    SetAll();
    SettingsSave();
    const std::string full = ReadFile("drovane_res/settings/settings.bin");
    // Cut inside the player name: the items before it load, the name and everything after keep
    // their defaults.
    WriteSettings(full.substr(0, 150));
    SettingsDefaultsSet();
    SettingsLoad();
    EXPECT_EQ(gAIDifficulty, 4);
    EXPECT_FLOAT_EQ(gMenuAccent[2], 0.7f);
    EXPECT_STREQ(gPlayerName, "Player");
    EXPECT_EQ(gCameraPreset, 0);

    // A longer file is read as far as the format goes.
    WriteSettings(full + std::string(500, '\xff'));
    SettingsDefaultsSet();
    SettingsLoad();
    EXPECT_EQ(gRegion, 1);
    EXPECT_EQ(std::strlen(gPlayerName), 127u);

    WriteSettings("");
    SettingsDefaultsSet();
    SettingsLoad();
    EXPECT_EQ(gFirstRun, 1);
}

TEST_F(SettingsFile, DamagedValuesLoadInRangeAndStringsEndInTheirBuffers) {
    SettingsSave();
    const std::string sound = ReadFile("drovane_res/settings/settings.bin");
    const int32_t huge = 1 << 30, negative = -7;
    const uint8_t byte = 0xC3;
    const float nan = std::numeric_limits<float>::quiet_NaN(), big = 1e30f;
    std::string file = sound;
    for (const char* name : {"AnisotropyEnable", "GlowEnable", "FirstRun", "PadVibration", "HbaoEnable"})
        file = With(file, name, &byte);
    for (const char* name : {"MenuColourIndex", "CameraPreset", "Region", "AIDifficulty", "FxaaLevel",
                             "DoFBlurLevel", "AnisotropyLevel"})
        file = With(file, name, &huge);
    file = With(file, "ImposterLimitMid", &negative);
    file = With(file, "Gamma", &nan);
    file = With(file, "VolumeMusic", &big);
    file = With(file, "BikeColourHue", &negative); // an int's bytes: a tiny negative float
    file.replace(88, 128, std::string(128, 'A'));
    file.replace(216, 1024, std::string(1024, 'B'));
    WriteSettings(file);
    SettingsLoad();

    EXPECT_EQ(gAnisotropyEnable, 1);
    EXPECT_EQ(gGlowEnable, 1);
    EXPECT_EQ(gFirstRun, 1);
    EXPECT_EQ(gPadVibration, 1);
    EXPECT_EQ(gMenuColourIndex, 2);
    EXPECT_EQ(gCameraPreset, 3);
    EXPECT_EQ(gRegion, 1);
    EXPECT_EQ(gAIDifficulty, 4);
    EXPECT_EQ(gFxaaLevel, 5);
    EXPECT_EQ(gDoFBlurLevel, 2);
    EXPECT_EQ(gAnisotropyLevel, 16);
    EXPECT_EQ(gImposterLimitMid, 0);
    EXPECT_FLOAT_EQ(gGamma, 0.98f);
    EXPECT_FLOAT_EQ(gVolumeMusic, 0.7f);
    EXPECT_GE(gBikeColourHue, 0.0f);
    EXPECT_EQ(std::strlen(gPlayerName), 127u);
    EXPECT_EQ(std::strlen(gLanAddress), 1023u);

    for (int32_t v : {-5, huge}) {
        WriteSettings(With(With(sound, "MenuColourIndex", &v), "AIDifficulty", &v));
        SettingsLoad();
        EXPECT_EQ(gMenuColourIndex, v < 0 ? 0 : 2);
        EXPECT_EQ(gAIDifficulty, v < 0 ? 0 : 4);
    }
}

TEST_F(SettingsFile, APathThatWouldNotFitIsNeverCutToAnotherFile) {
    char path[kPathSize];
    const std::string relative = kSettingsFile;
    const std::string fits = dir_ + "/" + std::string(259 - relative.size() - 2 - dir_.size(), 'f');
    GameFolderOverrideSet(fits.c_str());
    EXPECT_TRUE(GamePathMake(kSettingsFile, path));
    EXPECT_EQ(std::strlen(path), 259u);
    const std::string tooLong = fits + "g";
    GameFolderOverrideSet(tooLong.c_str());
    EXPECT_FALSE(GamePathMake(kSettingsFile, path));
    SettingsSave(); // nothing is written, and nothing breaks
    SettingsLoad();
    EXPECT_STREQ(gPlayerName, "Player");

    GameFolderOverrideSet(nullptr); // the program's own folder, through the engine
    ASSERT_TRUE(GamePathMake(kSettingsFile, path));
    EXPECT_EQ(path[0], '\\');
    EXPECT_EQ(std::string(path).substr(std::strlen(path) - relative.size()), relative);
    EXPECT_FALSE(GamePathMake(std::string(300, 'x').c_str(), path));
}
