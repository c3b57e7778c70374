/*
 * Gives each test its own temporary working directory and turns backslash paths into slash paths
 * before files are read or written. SetUp keeps the old directory in oldDir_ and moves into dir_;
 * TearDown moves back before it deletes, and LinkPrecompiledShaders uses oldDir_ to reach the
 * shared resources.
 */
#include "support/test_support.h"
#include "win32/message_box.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ke2test {

namespace fs = std::filesystem;

namespace {
std::string Slashes(std::string p) {
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}
} // namespace

void TempDirTest::SetUp() {
    oldDir_ = fs::current_path().string();
    std::string tmpl = (fs::temp_directory_path() / "ke2test-XXXXXX").string();
    // mkdtemp writes the chosen name over the XXXXXX, so tmpl has to be a writable buffer.
    char* made = mkdtemp(tmpl.data());
    ASSERT_NE(made, nullptr);
    dir_ = made;
    fs::current_path(dir_);
    win32::MessageBoxLogClear();
}

void TempDirTest::TearDown() {
    fs::current_path(oldDir_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void TempDirTest::WriteFile(const std::string& path, const std::string& contents) {
    fs::path p = Slashes(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(Slashes(path), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void TempDirTest::LinkPrecompiledShaders() {
    fs::create_directories("_res/default");
    // A link that cannot be made is reported in ec instead of throwing.
    std::error_code ec;
    fs::create_directory_symlink(oldDir_ + "/_res/default/Precompiled", "_res/default/Precompiled", ec);
    fs::create_directory_symlink(oldDir_ + "/_res/default/Textures", "_res/default/Textures", ec);
    fs::create_directory_symlink(oldDir_ + "/_res/fonts", "_res/fonts", ec);
}

} // namespace ke2test
