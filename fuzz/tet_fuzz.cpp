// Soft-body .tet files through their reader, and the ties of a few visual points to what it reads.
#include "fuzz_support.h"
#include "physics/physx_deformable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ke2fuzz::WriteInput("input.tet", data, size);
    SoftBodyTetData tet;
    if (!SoftBodyTetFileRead(path.c_str(), tet)) return 0;
    const std::vector<D3DXVECTOR3> points = {{0, 0, 0}, tet.boundsMax, {1e6f, -1e6f, 3}};
    SoftBodyTetraLinksBuild(tet, points);
    return 0;
}
