// What killed writers leave beside a file: removed by the next write of that file or by a sweep of
// its folder, but never while their writer still runs; a failed write leaves nothing.
#include "win32/files.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class LeftoversTest : public ke2test::TempDirTest {
  protected:
    // The pid of a process that ran and ended.
    static pid_t DeadPid() {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }
};

TEST_F(LeftoversTest, TheNextWriteRemovesItsOwnDeadLeftoversAndASweepTheRest) {
    const std::string dead = std::to_string(DeadPid()), live = std::to_string(getppid());
    const struct {
        std::string name;
        bool afterWrite, afterSweep; // still there
    } files[] = {
        {"stats.bin.tmp" + dead, false, false},   {"stats.bin.part" + dead + "_2", false, false},
        {"other.bin.tmp" + dead, true, false},    {"stats.bin.tmp" + live, true, true}, // a live writer's
        {"stats.bin.tmp1", true, true},           {"notes.tmp", true, true},
        {"stats.bin.tmpx" + dead, true, true},    {"stats.bin.part" + dead, true, true},
    };
    fs::create_directories("folder");
    for (const auto& f : files)
        WriteFile("folder/" + f.name, "partial");
    ASSERT_TRUE(win32::ReplaceFile("folder/stats.bin", "whole", 5));
    EXPECT_EQ(ReadFile("folder/stats.bin"), "whole");
    for (const auto& f : files)
        EXPECT_EQ(fs::exists("folder/" + f.name), f.afterWrite) << f.name;
    win32::LeftoversRemove("folder");
    for (const auto& f : files)
        EXPECT_EQ(fs::exists("folder/" + f.name), f.afterSweep) << f.name;
}

TEST_F(LeftoversTest, AFailedWriteLeavesNoTemporaryFile) {
    fs::create_directories("folder/target.bin/inside"); // a folder in the file's place: the rename fails
    EXPECT_FALSE(win32::ReplaceFile("folder/target.bin", "x", 1));
    for (const auto& e : fs::directory_iterator("folder"))
        EXPECT_EQ(e.path().filename(), "target.bin");
}

} // namespace
