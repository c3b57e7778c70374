// The game's own files under its program folder: path making and whole-record reads and writes.
// Records are raw little-endian dumps; a write replaces the old file in one step (temporary name,
// then rename), so a crash or a full disk never leaves half a file.
#pragma once
#include <bit>
#include <cstddef>
#include <string>

static_assert(std::endian::native == std::endian::little, "the game's files are little-endian dumps");

namespace drovane {

constexpr size_t kPathSize = 260;

// The absolute path of a file relative to the program's folder; false when it would not fit the
// 260-character path buffer (a cut path would name some other file).
bool GamePathMake(const char* relative, char out[kPathSize]);

// Test hook: a folder that stands in for the program's folder; null or "" restores it.
void GameFolderOverrideSet(const char* folder);

// Reads at most size bytes of the file into data. Returns the file's whole size, or -1 when it is
// missing or unreadable (data is then untouched).
long long GameFileRead(const char* relative, void* data, size_t size);

// Replaces the file with the bytes, making its folder when missing. False when nothing was written.
bool GameFileWrite(const char* relative, const void* data, size_t size);

// The native path of a game file (for the profile functions and transfers), "" when it does not fit.
std::string GameFilePath(const char* relative);

// Start-up: removes what writers and downloads killed in earlier runs left in the settings and
// #Network folders (their temporary files).
void GameFilesLeftoversRemove();

} // namespace drovane
