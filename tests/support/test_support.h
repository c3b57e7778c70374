// Shared test fixtures.
#pragma once
#include <string>

#include <gtest/gtest.h>

namespace ke2test {

// A whole file's bytes (backslash paths allowed); empty when it cannot be read.
std::string FileBytes(const std::string& path);

// Runs each test in a fresh empty working directory, removed afterwards, so tests that write
// engine files never meet each other's.
class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a file (backslash paths allowed), creating its folders.
    void WriteFile(const std::string& path, const std::string& contents);
    std::string ReadFile(const std::string& path) { return FileBytes(path); }
    // Makes the run tree's precompiled shaders, default textures and fonts visible under the working
    // directory, so a start-up here finds every stage and texture file its loaders name.
    void LinkPrecompiledShaders();
    std::string dir_;
    std::string oldDir_;
};

} // namespace ke2test
