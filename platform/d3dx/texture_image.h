// Textures as bytes on the CPU, without a device: the shape and pixels that files are read into and
// written from, the DDS reader and writer, image files through stb, and pixel conversion and
// resampling through linear float RGBA. Every size is computed in 64 bits and checked against the
// D3D11 limits before anything is allocated or read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "d3dx/d3dx_texture.h"

namespace d3dx {

// Storage of a format: `bytes` per element, an element being a block of blockWidth x blockHeight
// texels (4x4 for BC, 2x1 for the packed R8G8_B8G8 pair, 1x1 otherwise). False for formats without a
// fixed size (UNKNOWN, R1, values D3D11 does not define).
struct FormatBlock {
    uint32_t bytes, blockWidth, blockHeight;
};
bool FormatBlockOf(DXGI_FORMAT format, FormatBlock* out);

// One subresource inside Image::pixels, rows packed without padding.
struct Subresource {
    uint32_t width, height, depth;
    size_t rowPitch, slicePitch, size, offset;
};

// A texture's shape and pixels. Subresources follow D3D11's order (element-major, then level), which
// is also the order of a DDS file. A cube map is a 2D texture whose arraySize counts its faces
// (6 per cube). A 1D texture has height 1.
struct Image {
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
    uint32_t width = 0, height = 0, depth = 1, mipLevels = 1, arraySize = 1;
    bool cube = false;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    std::vector<Subresource> subresources;
    std::vector<uint8_t> pixels;

    // Checks the shape against D3D11's limits (sizes, full mip chain, array and cube rules) and lays
    // the subresources out; returns the byte count the pixels need, 0 for an impossible shape.
    // Nothing is allocated.
    uint64_t Layout();
    // Layout() and pixels sized to it; false for an impossible shape.
    bool Allocate();
    uint32_t SubresourceCount() const { return mipLevels * arraySize; }
    uint8_t* Data(uint32_t sub) { return pixels.data() + subresources[sub].offset; }
    const uint8_t* Data(uint32_t sub) const { return pixels.data() + subresources[sub].offset; }
};

// Number of levels of a full chain for these sizes.
uint32_t FullChain(uint32_t width, uint32_t height, uint32_t depth);

// Parses a DDS file held in memory (the fuzz entry: no device, no file). Legacy pixel formats without
// a DXGI twin (24-bit R8G8B8, A4R4G4B4, X8B8G8R8, X1R5G5B5) are expanded to B8G8R8A8, R8G8B8A8 or
// B5G5R5A1. D3DX11_ERR_INVALID_DATA for anything truncated, inconsistent or impossible.
HRESULT ReadDds(const void* data, size_t size, Image* out);

// A DDS file of the image. The legacy header is written where D3D9 had the format and the shape fits
// it (one 2D texture, one cube or one volume), else the DX10 header; `dx10` forces the DX10 header.
HRESULT WriteDds(const Image& image, std::vector<uint8_t>* out, bool dx10 = false);

// Any image file we read: DDS by its magic, else stb_image (8-bit files as R8G8B8A8_UNORM, 16-bit PNG
// as R16G16B16A16_UNORM, HDR as R32G32B32A32_FLOAT), one level. `fileFormat` may be null.
HRESULT ReadImageFile(const void* data, size_t size, Image* out, D3DX11_IMAGE_FILE_FORMAT* fileFormat);

// The file in `format`: DDS, or level 0 of element 0 as PNG, JPEG or BMP. E_NOTIMPL for TIFF, GIF,
// WMP or a pixel format we cannot turn into colour.
HRESULT WriteImageFile(const Image& image, D3DX11_IMAGE_FILE_FORMAT format, std::vector<uint8_t>* out);

// Pixel conversion. Decode gives 4 floats per texel (missing colour channels 0, missing alpha 1; UINT
// and SINT as their values); Encode rounds and clamps to the format. BC1-BC5 decode, and BC1, BC2,
// BC3, BC4_UNORM and BC5_UNORM encode (stb_dxt); BC6H and BC7 are copied, never converted.
bool CanDecode(DXGI_FORMAT format);
bool CanEncode(DXGI_FORMAT format);
void Decode(DXGI_FORMAT format, const Subresource& sub, const uint8_t* src, float* rgba);
void Encode(DXGI_FORMAT format, const Subresource& sub, const float* rgba, uint8_t* dst);

// A float RGBA volume, texel (x, y, z) at ((z * height + y) * width + x) * 4.
struct FloatImage {
    uint32_t width = 0, height = 0, depth = 1;
    std::vector<float> texels;
};

// The region [x0, x0 + w) x [y0, y0 + h) x [z0, z0 + d) of `src` resampled to dw x dh x dd with a
// D3DX11_FILTER_* value (its low byte; D3DX11_DEFAULT is BOX). BOX averages each destination texel's
// footprint, weighting partly covered source texels by the covered part.
struct Region {
    uint32_t x0, y0, z0, w, h, d;
};
FloatImage Resample(const FloatImage& src, const Region& region, uint32_t dw, uint32_t dh, uint32_t dd,
                    uint32_t filter);

} // namespace d3dx
