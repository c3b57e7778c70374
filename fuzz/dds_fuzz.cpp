// Texture files through the image reader: DDS by its magic, every other format through stb_image,
// and what a DDS holds written again.
#include <vector>

#include "d3dx/texture_image.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    d3dx::Image image;
    if (d3dx::ReadImageFile(data, size, &image, nullptr) >= 0 && image.subresources.size()) {
        std::vector<uint8_t> again;
        d3dx::WriteDds(image, &again);
    }
    return 0;
}
