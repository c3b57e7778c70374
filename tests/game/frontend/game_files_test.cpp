#include "frontend_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace drovane_test {

using GameFilesTest = FrontendTest;

namespace {

ino_t InodeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// A save of the same bytes leaves the file as it is (no new file renamed over it); other bytes,
// or another length, replace it.
TEST_F(GameFilesTest, ASaveOfTheSameBytesLeavesTheFileAndOtherBytesReplaceIt) {
    const char* name = "drovane_res\\settings\\same.bin";
    const std::string path = drovane::GameFilePath(name);
    const char first[4] = {1, 2, 3, 4};
    ASSERT_TRUE(drovane::GameFileWrite(name, first, sizeof first));
    const ino_t written = InodeOf(path);
    ASSERT_NE(written, 0u);

    EXPECT_TRUE(drovane::GameFileWrite(name, first, sizeof first));
    EXPECT_EQ(InodeOf(path), written);

    const char second[4] = {1, 2, 3, 5};
    EXPECT_TRUE(drovane::GameFileWrite(name, second, sizeof second));
    EXPECT_NE(InodeOf(path), written);
    char back[8] = {};
    EXPECT_EQ(drovane::GameFileRead(name, back, sizeof back), 4);
    EXPECT_EQ(back[3], 5);

    EXPECT_TRUE(drovane::GameFileWrite(name, second, 3));
    EXPECT_EQ(drovane::GameFileRead(name, back, sizeof back), 3);
}

} // namespace drovane_test
