// Storage sizes of DXGI formats and the layout of an image's subresources.
#include "d3dx/texture_image.h"

#include <algorithm>

namespace d3dx {

// Works out how many bytes a texture needs and where each level of each array element sits in one
// packed buffer. A format number becomes a block size, the shape is checked against fixed limits,
// and the offsets are accumulated in 64 bits. Allocate drives this and then sizes the pixels, so
// Layout must succeed before an offset is used.
bool FormatBlockOf(DXGI_FORMAT f, FormatBlock* out) {
    const UINT v = static_cast<UINT>(f);
    FormatBlock b{0, 1, 1};
    // Values in no range (0, 66 and above 99) return false and leave `out` untouched.
    if (v >= 1 && v <= 4)
        b.bytes = 16;
    else if (v <= 8 && v >= 5)
        b.bytes = 12;
    else if (v >= 9 && v <= 22)
        b.bytes = 8;
    else if (v >= 23 && v <= 47)
        b.bytes = 4;
    else if (v >= 48 && v <= 59)
        b.bytes = 2;
    else if (v >= 60 && v <= 65)
        b.bytes = 1;
    else if (v == 67)
        b.bytes = 4;
    else if (v == 68 || v == 69)
        b = {4, 2, 1};
    else if ((v >= 70 && v <= 72) || (v >= 79 && v <= 81))
        b = {8, 4, 4};
    else if ((v >= 73 && v <= 78) || (v >= 82 && v <= 84) || (v >= 94 && v <= 99))
        b = {16, 4, 4};
    else if (v == 85 || v == 86)
        b.bytes = 2;
    else if (v >= 87 && v <= 93)
        b.bytes = 4;
    else
        return false;
    *out = b;
    return true;
}

// Counts halvings of the largest side: 300 x 200 goes 300, 150, 75, 37, 18, 9, 4, 2, 1, so 9
// levels.
uint32_t FullChain(uint32_t width, uint32_t height, uint32_t depth) {
    uint32_t m = std::max({width, height, depth, 1u});
    uint32_t levels = 1;
    while (m > 1) {
        m >>= 1;
        ++levels;
    }
    return levels;
}

uint64_t Image::Layout() {
    subresources.clear();
    FormatBlock b;
    if (!FormatBlockOf(format, &b) || width == 0 || height == 0 || depth == 0 || mipLevels == 0 ||
        arraySize == 0)
        return 0;
    switch (dimension) {
    case D3D11_RESOURCE_DIMENSION_TEXTURE1D:
        if (width > 16384 || height != 1 || depth != 1 || cube) return 0;
        break;
    case D3D11_RESOURCE_DIMENSION_TEXTURE2D:
        if (width > 16384 || height > 16384 || depth != 1) return 0;
        if (cube && (width != height || arraySize % 6)) return 0;
        break;
    case D3D11_RESOURCE_DIMENSION_TEXTURE3D:
        if (width > 2048 || height > 2048 || depth > 2048 || arraySize != 1 || cube) return 0;
        break;
    default:
        return 0;
    }
    // The level limit also keeps the shifts below under 32 bits and the reserve small.
    if (arraySize > 2048 || mipLevels > FullChain(width, height, depth)) return 0;

    // At most 2048 elements x 15 levels of 16384^2 x 16 bytes: far inside 64 bits.
    uint64_t total = 0;
    subresources.reserve(size_t(arraySize) * mipLevels);
    for (uint32_t e = 0; e < arraySize; ++e) {
        for (uint32_t m = 0; m < mipLevels; ++m) {
            Subresource s{};
            // Sides stop at 1: level 2 of 8 x 2 is 2 x 1.
            s.width = std::max(width >> m, 1u);
            s.height = std::max(height >> m, 1u);
            s.depth = std::max(depth >> m, 1u);
            // Partial blocks round up. With 8-byte 4x4 blocks a 10 x 10 level has 3 blocks across
            // and 3 down: row 24, slice 72.
            uint64_t row = uint64_t((s.width + b.blockWidth - 1) / b.blockWidth) * b.bytes;
            uint64_t slice = row * ((s.height + b.blockHeight - 1) / b.blockHeight);
            uint64_t size = slice * s.depth;
            if (total + size > SIZE_MAX) return 0;
            s.rowPitch = static_cast<size_t>(row);
            s.slicePitch = static_cast<size_t>(slice);
            s.size = static_cast<size_t>(size);
            s.offset = static_cast<size_t>(total);
            total += size;
            subresources.push_back(s);
        }
    }
    return total;
}

// On failure the old pixels stay while the subresource list has been reset; on success earlier
// contents are overwritten with zeros.
bool Image::Allocate() {
    uint64_t n = Layout();
    if (!n) return false;
    pixels.assign(static_cast<size_t>(n), 0);
    return true;
}

} // namespace d3dx
