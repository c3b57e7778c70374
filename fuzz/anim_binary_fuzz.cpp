// Binary animation files through their decoder, and what it accepts encoded again.
#include "fuzz_support.h"
#include "mesh/animation.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name;
    AnimationSetRecord set;
    if (AnimationBinaryDecode(data, size, name, set)) AnimationBinaryEncode(name, set);
    return 0;
}
