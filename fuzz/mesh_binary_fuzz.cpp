// Binary mesh files through their decoder, and what it accepts encoded again.
#include "fuzz_support.h"
#include "mesh/mesh_binary_format.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MeshBinaryFile file;
    if (MeshBinaryDecode(data, size, file)) MeshBinaryEncode(file);
    return 0;
}
