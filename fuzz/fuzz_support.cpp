// The scratch folder and the headless set-up of the fuzz targets.
#include "fuzz_support.h"
#include "win32/message_box.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace ke2fuzz {

namespace {
std::string gScratch;
void ScratchRemove() {
    // The error_code overload reports a failed removal without throwing; an exception leaving an
    // exit handler would terminate the process.
    std::error_code ec;
    std::filesystem::remove_all(gScratch, ec);
}
} // namespace

const std::string& ScratchDir() {
    if (gScratch.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ke2fuzz-XXXXXX").string();
        // mkdtemp fills in the six X's in place, so pattern then holds the real folder name.
        if (!mkdtemp(pattern.data())) {
            std::perror("ke2fuzz: mkdtemp");
            std::abort();
        }
        gScratch = pattern + "/";
        std::atexit(ScratchRemove);
    }
    return gScratch;
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = ScratchDir() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    // A zero size skips fwrite and leaves an empty file; fclose is checked because buffered bytes
    // may fail to reach the disk only there.
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror("ke2fuzz: writing the input");
        std::abort();
    }
    return path;
}

void Headless() {
    // The last argument, 0, keeps a value the environment already has.
    setenv("KESTRANE_HEADLESS", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

void MessagesClear() {
    win32::MessageBoxLogClear();
}

} // namespace ke2fuzz
