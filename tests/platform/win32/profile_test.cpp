/*
 * Checks the Win32 INI calls on real files in a temporary folder: how sections and keys are
 * matched, how values are cut to the buffer, and what a write leaves in the file. The tests
 * prepare files with forward slashes and pass backslash paths to the calls, so path translation is
 * exercised as well.
 */
#include "support/test_support.h"
#include "win32/profile.h"

#include <gtest/gtest.h>

namespace {

class ProfileTest : public ke2test::TempDirTest {
  protected:
    // The default is a word no test file contains, so a missing key cannot be mistaken for an
    // empty value.
    std::string Get(const char* section, const char* key, const char* def = "dflt", const char* path = "s\\a.ini") {
        char buf[260];
        GetPrivateProfileStringA(section, key, def, buf, sizeof buf, path);
        return buf;
    }
};

TEST_F(ProfileTest, ReadsWithWindowsRules) {
    WriteFile("s/a.ini", "; comment\r\n[Other]\r\nKey=no\r\n[ Object Limits ]\r\n  camera  =  16 \r\n"
                         "WindowedTopMost =1\r\nQuoted=\"a b\"\r\nEmpty=\r\n");
    EXPECT_EQ(Get("OBJECT LIMITS", "Camera"), "16");     // section and key without case, trimmed
    EXPECT_EQ(Get("OBJECT LIMITS", "WindowedTopMost "), "1"); // a key that ends in a blank
    EXPECT_EQ(Get("OBJECT LIMITS", "Quoted"), "a b");
    EXPECT_EQ(Get("OBJECT LIMITS", "Empty"), "");
    EXPECT_EQ(Get("OBJECT LIMITS", "Key"), "dflt"); // only in another section
    EXPECT_EQ(Get("Missing", "Camera"), "dflt");
    EXPECT_EQ(Get("OBJECT LIMITS", "Camera", "x", "s\\missing.ini"), "x");
    EXPECT_EQ(GetPrivateProfileIntA("OBJECT LIMITS", "Camera", 3, "s\\a.ini"), 16u);
    EXPECT_EQ(GetPrivateProfileIntA("OBJECT LIMITS", "Nope", 3, "s\\a.ini"), 3u);
}

TEST_F(ProfileTest, TruncatesToTheBuffer) {
    WriteFile("s/a.ini", "[S]\nK=" + std::string(400, 'x') + "\n");
    char buf[260];
    // 260 bytes hold 259 characters and the terminator; the count returned leaves the terminator
    // out.
    EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", buf, sizeof buf, "s\\a.ini"), 259u);
    EXPECT_EQ(std::string(buf), std::string(259, 'x'));
}

TEST_F(ProfileTest, WritesInPlaceAndCreatesWhatIsMissing) {
    WriteFile("s/a.ini", "[DISPLAY SETTINGS]\r\nWindowed=0\r\nWidth=640\r\n\r\n[Other]\r\nX=1\r\n");
    // The line keeps its place but takes the caller's spelling of the key.
    ASSERT_TRUE(WritePrivateProfileStringA("DISPLAY SETTINGS", "windowed", "1", "s\\a.ini"));
    // A new key goes after the section's last one, before the blank line, and keeps its trailing
    // blank.
    ASSERT_TRUE(WritePrivateProfileStringA("DISPLAY SETTINGS", "WindowedOffsetX ", "5", "s\\a.ini"));
    // An unknown section is added at the end of the file.
    ASSERT_TRUE(WritePrivateProfileStringA("New", "K", "v", "s\\a.ini"));
    EXPECT_EQ(ReadFile("s/a.ini"), "[DISPLAY SETTINGS]\r\nwindowed=1\r\nWidth=640\r\nWindowedOffsetX =5\r\n\r\n"
                                   "[Other]\r\nX=1\r\n[New]\r\nK=v\r\n");
    EXPECT_EQ(Get("DISPLAY SETTINGS", "WindowedOffsetX "), "5");

    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "1", "s\\fresh.ini"));
    EXPECT_EQ(ReadFile("s/fresh.ini"), "[S]\r\nK=1\r\n");
    // A null value removes the key, so the next read gives the default.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", nullptr, "s\\fresh.ini"));
    EXPECT_EQ(Get("S", "K", "gone", "s\\fresh.ini"), "gone");
}

TEST_F(ProfileTest, FindsFilesWithoutRegardToCase) {
    WriteFile("Settings/Arrays.INI", "[S]\nK=7\n");
    EXPECT_EQ(Get("S", "K", "", "settings\\arrays.ini"), "7");
}

} // namespace
