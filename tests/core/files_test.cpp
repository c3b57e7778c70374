/*
 * Checks the path helpers, the file check, the open and save dialogs and the message boxes. The
 * file and dialog tests work in a temporary directory. The dialog tests put a shell script named
 * zenity first on PATH, let the engine run it, then look at args.txt: its content shows the
 * arguments passed, and its absence shows that no dialog ran. Whether a dialog opens depends on
 * gWindowed and on the KESTRANE_HEADLESS variable, which the fixture controls.
 */
#include "core/settings.h"
#include "ke2_files.h"
#include "support/test_support.h"
#include "win32/message_box.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

class FilesTest : public ke2test::TempDirTest {};

std::string Call(void (*f)(char*, char*), const std::string& in) {
    std::string path = in;
    char out[260];
    // With the buffer full of Z, an empty result has to come from a terminator the helper wrote
    // itself.
    memset(out, 'Z', sizeof out);
    f(path.data(), out);
    return out;
}

TEST(PathHelpers, SplitAtTheLastBackslashAndDot) {
    struct Case {
        void (*f)(char*, char*);
        const char* in;
        const char* out;
    } cases[] = {
        {iFilePathOnly, "a\\b\\c.txt", "a\\b\\"},
        {iFilePathOnly, "c.txt", ""},
        {iFilePathOnly, "a/b/c.txt", ""}, // a slash is an ordinary character
        {iFilePathOnly, "\\", "\\"},
        {iFileNameOnly, "a\\b\\c.tar.gz", "c.tar"},
        {iFileNameOnly, "noext", "noext"},
        {iFileNameOnly, "dir.v2\\file", "file"},
        {iFileNameOnly, "a\\b\\", ""},
        {iFileExtOnly, "a\\b\\c.txt", "txt"},
        {iFileExtOnly, "dir.v2\\file", "v2\\file"},
        {iFileExtOnly, "file", "file"},
        {iFileExtOnly, "file.", ""},
    };
    // The extension is whatever follows the last dot of the whole string, so dir.v2\file gives
    // v2\file, and a string with no dot comes back whole. The name helper drops the folder first,
    // so the same input gives file.
    for (const Case& c : cases)
        EXPECT_EQ(Call(c.f, c.in), c.out) << c.in;

    struct ExtCase {
        const char* in;
        const char* ext;
        const char* out;
    } ext[] = {
        {"mesh.md5mesh", "bin", "mesh.bin"}, {"mesh", "bin", "meshbin"}, {"a.b\\c.d", "e", "a.b\\c.e"}};
    // The new extension goes straight after the last dot. No dot is added when there is none,
    // hence meshbin.
    for (const ExtCase& c : ext) {
        std::string path = c.in, e = c.ext;
        char out[260];
        iChangeExtension(path.data(), out, e.data());
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

TEST(PathHelpers, SameBufferInAndOut) {
    char buf[260] = "a\\b\\c.txt";
    // Source and destination are one buffer here, so a helper that cleared its output before
    // reading its input would fail.
    iFilePathOnly(buf, buf);
    EXPECT_STREQ(buf, "a\\b\\");
    strcpy(buf, "mesh.md5mesh");
    char ext[] = "bin";
    iChangeExtension(buf, buf, ext);
    EXPECT_STREQ(buf, "mesh.bin");
}

TEST(PathHelpers, LongResultsAreCutAndNeverOverrun) {
    std::string path = std::string(300, 'p') + ".md5mesh";
    char ext[] = "bin";
    // Larger than the 260 characters a helper may fill, so an overrun lands on a Z that the test
    // can check instead of on other stack data.
    char out[400];
    memset(out, 'Z', sizeof out);
    iChangeExtension(path.data(), out, ext);
    EXPECT_EQ(strlen(out), 259u);
    EXPECT_EQ(out[260], 'Z'); // nothing written past the caller's 260 characters

    memset(out, 'Z', sizeof out);
    std::string deep = std::string(280, 'd') + "\\x";
    iFilePathOnly(deep.data(), out);
    EXPECT_EQ(strlen(out), 259u);
    EXPECT_EQ(out[260], 'Z');

    char global[400];
    memset(global, 'Z', sizeof global);
    // 258 characters leave room for one more before the limit of 259, so putting the program's
    // folder in front forces a cut.
    memset(global, 'g', 258);
    global[258] = '\0';
    iGlobalPathMake(global);
    EXPECT_EQ(strlen(global), 259u);
    EXPECT_EQ(global[260], 'Z');
}

TEST(PathHelpers, ProgramPathUsesBackslashes) {
    char exe[260];
    iEXEFile(exe);
    std::string native = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string expected = native;
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(std::string(exe), expected);

    char folder[260];
    iFilePathOnly(exe, folder);
    EXPECT_FALSE(std::string(folder).empty());

    char path[260] = "drovane_res\\settings.ini";
    iGlobalPathMake(path);
    EXPECT_EQ(std::string(path), std::string(folder) + "drovane_res\\settings.ini");
}

TEST_F(FilesTest, FileExistsOnlyForReadableFiles) {
    WriteFile("Sub/File.txt", "x");
    WriteFile("empty.bin", "");
    std::filesystem::create_directories("folder");
    struct Case {
        const char* path;
        bool exists;
    } cases[] = {
        {"Sub\\File.txt", true}, {"sub\\file.TXT", true}, // names without regard to case
        {"empty.bin", true},     {"missing.txt", false},  {"folder", false}, {"Sub", false}, {"", false},
    };
    for (const Case& c : cases) {
        std::string p = c.path;
        EXPECT_EQ(iFileExists(p.data()), c.exists) << c.path;
    }
    EXPECT_FALSE(iFileExists(nullptr));
    std::string absolute = dir_ + "/Sub/File.txt";
    EXPECT_TRUE(iFileExists(absolute.data()));
}

TEST_F(FilesTest, FileExistsIsFalseForAFileThatCannotBeRead) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    WriteFile("locked.txt", "x");
    // The file is still there but has no read permission, so finding its name is not enough.
    chmod("locked.txt", 0);
    char p[] = "locked.txt";
    EXPECT_FALSE(iFileExists(p));
}

// A stand-in for zenity that records its arguments and prints a chosen file.
class DialogTest : public ke2test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::filesystem::create_directories("bin");
        oldPath_ = getenv("PATH") ? getenv("PATH") : "";
        // The script's folder goes in front of the old PATH so that it is found before an
        // installed zenity.
        setenv("PATH", (dir_ + "/bin:" + oldPath_).c_str(), 1);
        gWindowed = true;
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        // The environment belongs to the whole process, so headless mode is switched back on for
        // the tests that follow.
        setenv("KESTRANE_HEADLESS", "1", 1);
        TempDirTest::TearDown();
    }
    void FakeZenity(const std::string& answer, int exitCode) {
        // The script writes one argument per line to args.txt, prints the answer and exits with
        // the given code: 0 for a chosen file, 1 for cancel.
        WriteFile("bin/zenity", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir_ +
                                    "/args.txt'\nprintf '%s\\n' '" + answer + "'\nexit " +
                                    std::to_string(exitCode) + "\n");
        chmod("bin/zenity", 0755);
    }
    void Interactive() {
        unsetenv("KESTRANE_HEADLESS");
        setenv("DISPLAY", ":0", 1);
    }
    std::string oldPath_;
};

TEST_F(DialogTest, FullScreenShowsNothing) {
    FakeZenity("/home/u/a.txt", 0);
    Interactive();
    gWindowed = false;
    // Labels and patterns alternate, each ended by a null. The literal's own terminator supplies
    // the extra null that closes the list.
    char title[] = "Open", filter[] = "All\0*.*\0";
    char file[260] = "start.txt";
    EXPECT_FALSE(iFileOpenDialog(title, filter, file));
    EXPECT_FALSE(iFileSaveDialog(title, filter, file));
    EXPECT_STREQ(file, "start.txt");
    EXPECT_FALSE(std::filesystem::exists("args.txt"));
}

TEST_F(DialogTest, HeadlessIsCancelled) {
    FakeZenity("/home/u/a.txt", 0);
    char title[] = "Open", filter[] = "All\0*.*\0";
    char file[260] = "start.txt";
    // gWindowed is true here, so it is headless mode that cancels the dialog.
    EXPECT_FALSE(iFileOpenDialog(title, filter, file));
    EXPECT_STREQ(file, "start.txt");
    EXPECT_FALSE(std::filesystem::exists("args.txt"));
}

TEST_F(DialogTest, ChosenFileComesBackWithBackslashes) {
    FakeZenity("/home/u/my file.bmp", 0);
    Interactive();
    char title[] = "Save Image";
    char filter[] = "Images (*.bmp;*.jpg)\0*.bmp;*.jpg\0All Files\0*.*\0";
    char file[260] = "shots\\a.bmp";
    ASSERT_TRUE(iFileSaveDialog(title, filter, file));
    EXPECT_STREQ(file, "\\home\\u\\my file.bmp");
    // The relative start name becomes an absolute path with slashes. Each label and pattern pair
    // becomes one filter, with semicolons turned into spaces and *.* into *, since *.* would miss
    // names without a dot.
    EXPECT_EQ(ReadFile("args.txt"), "--file-selection\n--save\n--title=Save Image\n--filename=" + dir_ +
                                        "/shots/a.bmp\n--file-filter=Images (*.bmp;*.jpg) | *.bmp *.jpg\n"
                                        "--file-filter=All Files | *\n");
}

TEST_F(DialogTest, CancelLeavesTheFileUnchanged) {
    FakeZenity("", 1);
    Interactive();
    char title[] = "Open", filter[] = "All\0*.*\0";
    char file[260] = "start.txt";
    EXPECT_FALSE(iFileOpenDialog(title, filter, file));
    EXPECT_STREQ(file, "start.txt");
    // A result of 0 means the recorded arguments begin with this text, so the cancel came from the
    // script and not from a dialog that was skipped.
    EXPECT_EQ(ReadFile("args.txt").rfind("--file-selection\n--title=Open\n", 0), 0u); // it did run
}

TEST_F(FilesTest, MessageBoxStyles) {
    char text[] = "Hello";
    EXPECT_TRUE(iMessageBox(text));
    EXPECT_FALSE(iMessageBoxYesNo(text)); // headless boxes answer no
    auto log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].caption, "Message Box");
    EXPECT_EQ(log[0].text, "Hello");
    EXPECT_EQ(log[0].type, MB_SETFOREGROUND);
    EXPECT_EQ(log[1].type, MB_YESNO | MB_DEFBUTTON2 | MB_TOPMOST | MB_SETFOREGROUND);
}

} // namespace
