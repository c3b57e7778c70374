/*
 * Checks how SettingsReader fills the global object limits and display settings from two ini
 * files, and how DisplaySettingWriteInt edits the display file. Tests write a file through the
 * fixture, call SettingsReader and then look at the globals. A missing file and a missing key are
 * different cases: without the file the compiled-in values stay, while a file that lacks a key
 * yields that key's default text. The globals change when SettingsReader runs, not when a file is
 * written.
 */
#include "core/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class SettingsTest : public ke2test::TempDirTest {
  protected:
    // Replaces the whole file, so keys from an earlier call are gone and fall back to their
    // defaults at the next read.
    void Arrays(const std::string& body) {
        WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\n" + body);
    }
    void Display(const std::string& body) {
        WriteFile("_res\\settings\\display_settings.ini", "[DISPLAY SETTINGS]\r\n" + body);
    }
};

TEST_F(SettingsTest, MissingFilesKeepTheCompiledInValues) {
    // Needs globals that still hold their compiled-in values. These differ from what an empty file
    // gives: Camera is 16 here and 17 there, RenderTexture2D 50 and 1001.
    SettingsReader();
    const ObjectLimitsRecord& o = gObjectLimits;
    EXPECT_EQ(o.Camera, 16); // 15 cameras
    EXPECT_EQ(o.Texture2D, 1000);
    EXPECT_EQ(o.PointLight, 4);
    EXPECT_EQ(o.Mesh, 1000);
    EXPECT_EQ(o.RenderTexture2D, 50);
    EXPECT_EQ(o.CubicEnvironmentMap, 54);
    EXPECT_EQ(o.SkyBox, 100);
    EXPECT_EQ(o.SkyDome, 100);
    EXPECT_EQ(o.SoundBank, 50);
    EXPECT_EQ(o.PhysxMaterial, 128);
    EXPECT_EQ(o.PhysxJoint6DOF, 500);
    EXPECT_EQ(o.PhysxSoftBody, 50);

    const DisplaySettingsRecord& d = gDisplaySettings;
    EXPECT_TRUE(gWindowed);
    EXPECT_TRUE(d.Windowed);
    EXPECT_EQ(d.Width, 640);
    EXPECT_EQ(d.Height, 480);
    // Off for want of a display file; even an empty one turns it on.
    EXPECT_FALSE(gVsyncEnabled);
    EXPECT_STREQ(d.WindowTitle, "");
    EXPECT_FALSE(d.AntTweakBar);
    EXPECT_FALSE(d.XInputOnly); // DirectInput devices on
    EXPECT_TRUE(d.DeskTopResolution);
    EXPECT_EQ(d.MsaaCount, 1u);
    EXPECT_EQ(d.MsaaQuality, 0u);
}

TEST_F(SettingsTest, MissingKeysTakeTheirDefaultTextPlusOne) {
    // The file holds just the section header. Default text goes through the same steps as text
    // from a file, so "16" becomes 17. PointLight, PhysxMaterial and PhysxCollisionMask are taken
    // without the extra one.
    Arrays("");
    SettingsReader();
    const ObjectLimitsRecord& o = gObjectLimits;
    EXPECT_EQ(o.Camera, 17); // 16 cameras
    EXPECT_EQ(o.Texture2D, 1001);
    EXPECT_EQ(o.FluidSurface, 51);
    EXPECT_EQ(o.FluidSeedMap, 51);
    EXPECT_EQ(o.PointLight, 4);
    EXPECT_EQ(o.Mesh, 1001);
    EXPECT_EQ(o.RenderTexture2D, 1001);
    EXPECT_EQ(o.CubicEnvironmentMap, 1005);
    EXPECT_EQ(o.SkyBox, 501);
    EXPECT_EQ(o.SoundBank, 101);
    EXPECT_EQ(o.PhysxMaterial, 128);
    EXPECT_EQ(o.PhysxCollisionMask, 128);
    EXPECT_EQ(o.PhysxJoint6DOF, 201);
    EXPECT_EQ(o.PhysxWheelTireForceLatDesc, 101);
    EXPECT_EQ(o.PhysxSoftBody, 51);
}

TEST_F(SettingsTest, DerivedAndSpecialFields) {
    // RenderTexture2D, CubicEnvironmentMap and FluidSeedMap are not given here but follow other
    // keys: Mesh=200 makes 201, 201 and then 205, and FluidSurface=10 makes 11 twice. PointLight
    // has a floor of 4, so 2 is raised. Blanks around a key and its value are ignored.
    Arrays("PointLight=2\r\nMesh=200\r\nFluidSurface=10\r\nPhysxMaterial=64\r\nCamera = 4 \r\n");
    SettingsReader();
    EXPECT_EQ(gObjectLimits.PointLight, 4);
    EXPECT_EQ(gObjectLimits.Mesh, 201);
    EXPECT_EQ(gObjectLimits.RenderTexture2D, 201);
    EXPECT_EQ(gObjectLimits.CubicEnvironmentMap, 205);
    EXPECT_EQ(gObjectLimits.FluidSurface, 11);
    EXPECT_EQ(gObjectLimits.FluidSeedMap, 11);
    EXPECT_EQ(gObjectLimits.PhysxMaterial, 64);
    EXPECT_EQ(gObjectLimits.Camera, 5);

    // Above its floor PointLight is used as written, with nothing added.
    Arrays("PointLight=8\r\n");
    SettingsReader();
    EXPECT_EQ(gObjectLimits.PointLight, 8);
}

TEST_F(SettingsTest, TableSizesAreClampedToAUsableRange) {
    struct Case {
        const char* line;
        // A pointer to member lets one loop check a different field for each line.
        int ObjectLimitsRecord::*field;
        int expected;
    } cases[] = {
        {"Camera=0", &ObjectLimitsRecord::Camera, 2},
        {"Texture2D=-5", &ObjectLimitsRecord::Texture2D, 2},
        {"Sprite=abc", &ObjectLimitsRecord::Sprite, 2},
        {"Sound=-99999999999999", &ObjectLimitsRecord::Sound, 2},
        {"Trail=99999999999", &ObjectLimitsRecord::Trail, ke2::kTableSizeMax},
        {"Particle=999999", &ObjectLimitsRecord::Particle, 1000000},
        {"Font=1000000", &ObjectLimitsRecord::Font, ke2::kTableSizeMax},
        {"PointLight=-3", &ObjectLimitsRecord::PointLight, 4},
        {"PointLight=5000000", &ObjectLimitsRecord::PointLight, ke2::kTableSizeMax},
        {"PhysxMaterial=0", &ObjectLimitsRecord::PhysxMaterial, 2},
        {"PhysxCollisionMask=1", &ObjectLimitsRecord::PhysxCollisionMask, 2},
        {"PhysxCollisionMask=50", &ObjectLimitsRecord::PhysxCollisionMask, 50},
    };
    // The lower limit of 2 applies after the extra one is added: Camera=0 gives 1 and is raised to
    // 2. Text that is no number ends there as well, and numbers too long for an int stop at the
    // limit on their own side.
    for (const Case& c : cases) {
        Arrays(std::string(c.line) + "\r\n");
        SettingsReader();
        EXPECT_EQ(gObjectLimits.*c.field, c.expected) << c.line;
    }

    Arrays("Mesh=99999999999\r\n");
    SettingsReader();
    EXPECT_EQ(gObjectLimits.Mesh, ke2::kTableSizeMax);
    EXPECT_EQ(gObjectLimits.RenderTexture2D, ke2::kTableSizeMax);
    EXPECT_EQ(gObjectLimits.CubicEnvironmentMap, ke2::kTableSizeMax);
    // Derived sizes start from the unclamped number: -10 + 1 + 4 is still below 2, so the result
    // is 2. Starting from the clamped Mesh would give 6.
    Arrays("Mesh=-10\r\n");
    SettingsReader();
    EXPECT_EQ(gObjectLimits.Mesh, 2);
    EXPECT_EQ(gObjectLimits.CubicEnvironmentMap, 2);
}

TEST_F(SettingsTest, WindowedReadsOnlyTheWindowedSizeKeys) {
    // Both size pairs are present with different numbers, so reading the wrong pair would show.
    Display("WindowTitle=Drovane\r\nWindowed=1\r\nWindowedMode_Width=800\r\nWindowedMode_Height=600\r\n"
            "FullScreenMode_Width=1920\r\nFullScreenMode_Height=1080\r\n"
            "WindowedTopMost =1\r\nWindowedOffsetX =12\r\nWindowedOffsetY =-7\r\n"
            "DeskTopResolution=0\r\nWindowedStyle=2\r\nWindowedDeskTopResolution=2\r\n"
            "AntTweakBar=2\r\nXInputOnly=1\r\nOculusRift=3\r\n");
    SettingsReader();
    const DisplaySettingsRecord& d = gDisplaySettings;
    EXPECT_STREQ(d.WindowTitle, "Drovane");
    EXPECT_TRUE(gWindowed);
    EXPECT_EQ(d.Width, 800);
    EXPECT_EQ(d.Height, 600);
    EXPECT_TRUE(d.WindowedTopMost);
    EXPECT_EQ(d.WindowedOffsetX, 12);
    EXPECT_EQ(d.WindowedOffsetY, -7);
    EXPECT_FALSE(d.DeskTopResolution);
    EXPECT_EQ(d.WindowedStyle, 2);
    EXPECT_TRUE(d.WindowedDeskTopResolution); // any non-zero value
    EXPECT_FALSE(d.AntTweakBar);              // only 1 turns it on
    EXPECT_TRUE(d.XInputOnly);
    // Kept as a number, unlike the on/off settings around it.
    EXPECT_EQ(d.OculusRift, 3);
    EXPECT_TRUE(gVsyncEnabled);
}

TEST_F(SettingsTest, AnyOtherWindowedValueReadsTheFullScreenSizeKeys) {
    // Windowed needs the value 1, so 2 counts as full screen although it is not zero. The body
    // also uses bare line feeds, which the reader must accept.
    for (const char* windowed : {"0", "2", "yes"}) {
        Display(std::string("Windowed=") + windowed +
                "\nWindowedMode_Width=800\nWindowedMode_Height=600\n"
                "FullScreenMode_Width=1920\nFullScreenMode_Height=1080\n");
        SettingsReader();
        EXPECT_FALSE(gWindowed) << windowed;
        EXPECT_EQ(gDisplaySettings.Width, 1920) << windowed;
        EXPECT_EQ(gDisplaySettings.Height, 1080) << windowed;
    }
}

TEST_F(SettingsTest, AnEmptyDisplayFileTakesTheDefaultTexts) {
    Display("");
    SettingsReader();
    const DisplaySettingsRecord& d = gDisplaySettings;
    EXPECT_STREQ(d.WindowTitle, "KestraneEngine2");
    // The default text means full screen, while the compiled-in value used without a file is
    // windowed.
    EXPECT_FALSE(gWindowed);
    EXPECT_EQ(d.Width, 640);
    EXPECT_EQ(d.Height, 480);
    EXPECT_TRUE(d.DeskTopResolution);
    EXPECT_FALSE(d.WindowedTopMost);
    EXPECT_TRUE(gVsyncEnabled); // the file exists
}

TEST_F(SettingsTest, DisplaySettingWriteIntChangesOnlyTheFile) {
    // The folder is made first; the first write then creates the file together with its section
    // header.
    std::filesystem::create_directories("_res/settings");
    ASSERT_TRUE(DisplaySettingWriteInt("Windowed", 1));
    ASSERT_TRUE(DisplaySettingWriteInt("WindowedMode_Width", 1024));
    // The blank at the end belongs to the key and is written before the equals sign.
    // SettingsReader still finds the value afterwards.
    ASSERT_TRUE(DisplaySettingWriteInt("WindowedOffsetX ", -3));
    EXPECT_EQ(ReadFile("_res/settings/display_settings.ini"),
              "[DISPLAY SETTINGS]\r\nWindowed=1\r\nWindowedMode_Width=1024\r\nWindowedOffsetX =-3\r\n");
    EXPECT_EQ(gDisplaySettings.Width, 640); // takes effect at the next start

    SettingsReader();
    EXPECT_TRUE(gWindowed);
    EXPECT_EQ(gDisplaySettings.Width, 1024);
    // No height was written, so this is the default text of the windowed height.
    EXPECT_EQ(gDisplaySettings.Height, 480);
    EXPECT_EQ(gDisplaySettings.WindowedOffsetX, -3);
}

} // namespace
