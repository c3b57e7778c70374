// Multi-shape text files through both readers: the actor builder and the material lines. The
// builder needs the physics scene, so the engine starts once, headless on the recording graphics
// back end, from a scratch folder holding only its display settings.
#include "d3d11/backend.h"
#include "fuzz_support.h"
#include "KestraneEngine2.h"
#include "ke2_physics.h"
#include "win32/window.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
PHYSXCOLLISIONMASK* gMask = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ke2fuzz::Headless();
    d3d11::ForceRecordingBackend(true);
    const std::string settings = "[DISPLAY SETTINGS]\r\nWindowed=1\r\nDeskTopResolution=0\r\n"
                                 "WindowedMode_Width=320\r\nWindowedMode_Height=240\r\n";
    const std::string root = ke2fuzz::ScratchDir() + "engine/";
    std::filesystem::create_directories(root + "_res/settings");
    ke2fuzz::WriteInput("engine/_res/settings/display_settings.ini",
                        reinterpret_cast<const uint8_t*>(settings.data()), settings.size());
    // The engine reads its settings relative to the working folder; the fuzzer's own paths are
    // relative to the caller's, so the folder changes only while the engine starts.
    const std::filesystem::path caller = std::filesystem::current_path();
    std::filesystem::current_path(root);
    const bool started =
        iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false) && iKestraneEngine_GameLogicInitBegin();
    if (started) iKestraneEngine_GameLogicInitEnd();
    std::filesystem::current_path(caller);
    std::atexit([] { iKestraneEngine_Exit(); }); // everything released before the leak check
    gMask = started ? iPhysxCollisionMaskCreate(1, 1, 1, 1) : nullptr;
    if (!gMask) {
        std::fprintf(stderr, "multishape: the engine did not start\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = ke2fuzz::WriteInput("input.txt", data, size);
    for (int type = 1; type <= 4; ++type)
        for (int index : {0, 1, 1000})
            if (PHYSXMATERIAL* m = iPhysxMaterialFromMultiShapeFileCreate(path.data(), type, index))
                iPhysxMaterialDestroy(m);
    if (PHYSXACTOR* actor = iPhysxActorMultiShapeFromFileCreate(path.data(), 1.0f, gMask, 2, false))
        iPhysxActorDestroy(actor);
    ke2fuzz::MessagesClear();
    return 0;
}
