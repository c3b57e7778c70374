// md5anim text through the animation reader.
#include "fuzz_support.h"
#include "mesh/animation.h"

// Hands each input to Md5AnimParse as one string, built with its explicit size so that zero bytes
// don't end it early.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AnimationSetRecord set;
    Md5AnimParse(std::string(reinterpret_cast<const char*>(data), size), set);
    return 0;
}
