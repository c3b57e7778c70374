// The game's own files: paths under the program folder, whole-record reads, replacing writes.
#include "frontend/game_files.h"

#include "KestraneEngine2.h"
#include "win32/files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace drovane {

namespace {

std::string gFolderOverride;

} // namespace

void GameFolderOverrideSet(const char* folder) {
    gFolderOverride = folder ? folder : "";
    if (!gFolderOverride.empty() && gFolderOverride.back() != '/' && gFolderOverride.back() != '\\')
        gFolderOverride += '\\';
}

bool GamePathMake(const char* relative, char out[kPathSize]) {
    const size_t n = strnlen(relative, kPathSize);
    if (n >= kPathSize) return false;
    if (!gFolderOverride.empty()) {
        const std::string path = gFolderOverride + relative;
        if (path.size() >= kPathSize) return false;
        std::memcpy(out, path.c_str(), path.size() + 1);
        return true;
    }
    std::memcpy(out, relative, n + 1);
    iGlobalPathMake(out);
    // The engine cuts a long result; only a result that still ends with the name is the file.
    const size_t made = strnlen(out, kPathSize);
    return made >= n && std::memcmp(out + made - n, relative, n) == 0 && made < kPathSize - 1;
}

std::string GameFilePath(const char* relative) {
    char path[kPathSize];
    return GamePathMake(relative, path) ? win32::NativePath(path) : std::string();
}

long long GameFileRead(const char* relative, void* data, size_t size) {
    const std::string path = GameFilePath(relative);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    std::fread(data, 1, size, f);
    std::fclose(f);
    return static_cast<long long>(st.st_size);
}

bool GameFileWrite(const char* relative, const void* data, size_t size) {
    const std::string path = GameFilePath(relative);
    if (path.empty()) return false;
    // Every unload saves four files; one that already holds these bytes is left alone, so an
    // unchanged save costs a read rather than a flushed write and a rename.
    std::vector<unsigned char> held(size);
    if (GameFileRead(relative, held.data(), size) == static_cast<long long>(size) &&
        std::memcmp(held.data(), data, size) == 0)
        return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return win32::ReplaceFile(path.c_str(), data, size);
}

void GameFilesLeftoversRemove() {
    for (const char* folder : {"drovane_res\\settings\\", "drovane_res\\settings\\#Network\\"}) {
        const std::string path = GameFilePath(folder);
        if (!path.empty()) win32::LeftoversRemove(path);
    }
}

} // namespace drovane
