// md5mesh text through the reader: parsed, then every block finished into bind-pose vertices as
// iMeshCreate does before it builds meshes.
#include "fuzz_support.h"
#include "mesh/md5mesh.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Md5MeshFile file;
    if (!Md5MeshParse(std::string(reinterpret_cast<const char*>(data), size), file)) return 0;
    for (Md5MeshBlock& block : file.blocks)
        Md5MeshBlockFinish(block, file.joints, Md5SmoothingCrease(0.5f));
    return 0;
}
