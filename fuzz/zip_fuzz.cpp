// Zip archives through the from-zip loaders' extraction: the member list, every member's
// description, and each of the first members extracted (with a password, for encrypted ones).
#include "core/zip.h"
#include "fuzz_support.h"

#include <algorithm>
#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ke2fuzz::WriteInput("input.zip", data, size);
    const std::string out = ke2fuzz::ScratchDir() + "out/member";
    ZipHandle* zip = ZipArchiveOpen("password", path.c_str());
    if (!zip) return 0;
    ZipEntry entry;
    ZipItemGet(entry, zip, -1);
    const int count = std::min(entry.index, 16);
    for (int i = 0; i < count; ++i) {
        ZipItemGet(entry, zip, i);
        ZipItemUnzip(zip, i, out.c_str());
    }
    int found = -1;
    ZipItemFind(zip, found, "a.txt", entry);
    ZipArchiveClose(zip);
    std::error_code ec;
    std::filesystem::remove_all(ke2fuzz::ScratchDir() + "out", ec);
    return 0;
}
