// Texture files in the formats other than DDS (PNG, JPEG, BMP, TGA, GIF, HDR, PSD, PIC, PNM) through
// the image reader, then what the texture loader does with a picture on the CPU: decoded to float
// and its first smaller level made.
#include <algorithm>

#include "d3dx/texture_image.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    d3dx::Image image;
    if (d3dx::ReadImageFile(data, size, &image, nullptr) < 0 || image.subresources.empty() ||
        !d3dx::CanDecode(image.format))
        return 0;
    const d3dx::Subresource& s = image.subresources[0];
    d3dx::FloatImage f;
    f.width = s.width;
    f.height = s.height;
    f.depth = s.depth;
    f.texels.resize(size_t(s.width) * s.height * s.depth * 4);
    d3dx::Decode(image.format, s, image.Data(0), f.texels.data());
    d3dx::Resample(f, {0, 0, 0, f.width, f.height, f.depth}, std::max(f.width / 2, 1u),
                   std::max(f.height / 2, 1u), 1, D3DX11_FILTER_TRIANGLE);
    return 0;
}
