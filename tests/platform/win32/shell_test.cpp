// ShellExecuteA: xdg-open with the address as one argument, never through a shell, never headless.
#include "support/test_support.h"
#include "win32/shell.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

class ShellOpen : public ke2test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // A stand-in opener that writes its argument count and arguments, one a line.
        WriteFile("bin/xdg-open", "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                                      dir_ + "/opened.tmp\"\nmv \"" + dir_ + "/opened.tmp\" \"" + dir_ +
                                      "/opened\"\n");
        chmod((dir_ + "/bin/xdg-open").c_str(), 0755);
        oldPath_ = getenv("PATH") ? getenv("PATH") : "";
        // Put in front rather than in place of the old PATH, because the script still needs mv.
        setenv("PATH", (dir_ + "/bin:" + oldPath_).c_str(), 1);
        const char* h = getenv("KESTRANE_HEADLESS");
        oldHeadless_ = h ? h : "";
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        setenv("KESTRANE_HEADLESS", oldHeadless_.c_str(), 1);
        TempDirTest::TearDown();
    }
    // Waits up to 5 s, 500 tries of 10 ms. The script writes under another name and renames at the
    // end, so once the file exists it is complete.
    std::string WaitForOpened() {
        for (int i = 0; i < 500 && !std::filesystem::exists(dir_ + "/opened"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ReadFile(dir_ + "/opened");
    }
    std::string oldPath_, oldHeadless_;
};

TEST_F(ShellOpen, AddressIsOneArgumentAndNoShellReadsIt) {
    setenv("KESTRANE_HEADLESS", "0", 1);
    setenv("DISPLAY", ":99", 1);
    // The blank would split the address and the other characters would run touch if a shell read
    // it.
    const std::string address = "https://example.invalid/a b;touch pwned;$(touch pwned2)";
    HINSTANCE r = ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Win32 reports success as a value above 32.
    EXPECT_GT(reinterpret_cast<intptr_t>(r), 32);
    EXPECT_EQ(WaitForOpened(), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));
}

TEST_F(ShellOpen, NothingStartsHeadlessOrForAnEmptyAddressOrAnotherVerb) {
    // A display is named, so the headless switch alone must stop the first call.
    setenv("DISPLAY", ":99", 1);
    setenv("KESTRANE_HEADLESS", "1", 1);
    EXPECT_EQ(
        reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", "https://x.invalid", nullptr, nullptr, 1)),
        2);
    // Switched off again, so the next two refusals come from the empty address and the verb.
    setenv("KESTRANE_HEADLESS", "0", 1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, 1)), 2);
    EXPECT_EQ(
        reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "print", "https://x.invalid", nullptr, nullptr, 1)),
        2);
    // Gives an opener started by mistake time to leave its file before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/opened"));
}

} // namespace
