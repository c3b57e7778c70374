// Collision-triangle files through their reader (the file is read from the program's folder).
#include "fuzz_support.h"
#include "ke2_files.h"
#include "ke2_particles.h"
#include "particles/services.h"
#include "win32/files.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {
// The reader gets the bare name, while the write and the removal use the full path from
// iGlobalPathMake; both are set once at start-up.
std::string gName, gPath;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ke2fuzz::Headless();
    ParticleCTGTableAllocate();
    // The process id separates fuzzers running side by side: process 4321 uses ctg_fuzz_4321.bin.
    gName = "ctg_fuzz_" + std::to_string(getpid()) + ".bin";
    char global[260] = {};
    std::snprintf(global, sizeof global, "%s", gName.c_str());
    iGlobalPathMake(global);
    gPath = global;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!win32::ReplaceFile(gPath.c_str(), data, size)) return 0;
    PARTICLE_CTG* group = iParticleCTGCreate(gName.data());
    // A null group skips to the clean-up below; a loaded one is moved once and destroyed, so
    // groups don't pile up across inputs.
    if (group) {
        D3DXVECTOR3 at{1, 2, 3};
        iParticleCTGLocationSet(group, &at);
        iParticleCTGDestroy(group);
    }
    std::remove(win32::NativePath(gPath.c_str()).c_str());
    ke2fuzz::MessagesClear();
    return 0;
}
