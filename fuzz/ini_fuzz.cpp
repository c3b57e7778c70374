// INI files through the profile functions the settings readers use: strings, integers, and a key
// written back into the file and read again.
#include "fuzz_support.h"
#include "win32/profile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ke2fuzz::WriteInput("input.ini", data, size);
    const char* p = path.c_str();
    char text[260];
    static const char* const kKeys[][2] = {{"OBJECT LIMITS", "Sound"},
                                           {"DISPLAY SETTINGS", "WindowTitle"},
                                           {"DISPLAY SETTINGS", "WindowedOffsetX "},
                                           {"NETWORK", "SessionPassword"},
                                           {"a", "b"}};
    for (const auto& k : kKeys) {
        GetPrivateProfileStringA(k[0], k[1], "default", text, sizeof text, p);
        GetPrivateProfileStringA(k[0], k[1], "", text, 2, p);
        GetPrivateProfileIntA(k[0], k[1], 7, p);
    }
    // One write an input (each syncs the file to disk): a key set, a key removed or a section removed.
    switch (size % 3) {
    case 0:
        WritePrivateProfileStringA("a", "b", "c", p);
        break;
    case 1:
        WritePrivateProfileStringA("DISPLAY SETTINGS", "Windowed", nullptr, p);
        break;
    default:
        WritePrivateProfileStringA("OBJECT LIMITS", nullptr, nullptr, p);
        break;
    }
    GetPrivateProfileStringA("a", "b", "", text, sizeof text, p);
    return 0;
}
