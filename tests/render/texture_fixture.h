// Image files for the texture tests: DDS files of chosen shapes written through the layer's writer,
// and the texels of a texture read back through a staging copy.
#pragma once
#include "core/device.h"
#include "d3dx/texture_image.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace texturetest {

// An RGBA8 image: texel (x, y) of face / slice z is texel(x, y, z) (0xAABBGGRR), one level.
template <class Texel>
d3dx::Image Rgba8(uint32_t width, uint32_t height, Texel texel, uint32_t faces = 1, bool cube = false,
                  uint32_t depth = 1) {
    // The shape has to be complete before Allocate, which lays out the subresources from it.
    d3dx::Image img;
    img.width = width;
    img.height = height;
    img.depth = depth;
    img.arraySize = faces;
    img.cube = cube;
    img.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    if (depth > 1) img.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE3D;
    EXPECT_TRUE(img.Allocate());
    for (uint32_t f = 0; f < img.SubresourceCount(); ++f) {
        const d3dx::Subresource& s = img.subresources[f];
        for (uint32_t z = 0; z < s.depth; ++z)
            for (uint32_t y = 0; y < s.height; ++y)
                for (uint32_t x = 0; x < s.width; ++x) {
                    // The third argument is the slice for a volume and the face otherwise: 0 to 2
                    // for a depth of 3, 0 to 5 for a cube.
                    const uint32_t v = texel(x, y, depth > 1 ? z : f);
                    // Steps by the image's pitches, not by the width. With tight rows of 4 texels
                    // and 2 rows to a slice, texel (3, 1, 2) is at 64 + 16 + 12 = 92.
                    std::memcpy(img.Data(f) + z * s.slicePitch + y * s.rowPitch + x * 4, &v, 4);
                }
    }
    return img;
}

inline void WriteDds(const std::string& path, const d3dx::Image& img) {
    std::vector<uint8_t> bytes;
    // A failure here returns from this helper alone; the calling test runs on without the file.
    ASSERT_EQ(d3dx::WriteDds(img, &bytes), S_OK);
    const std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Level 0 of a 2D texture (element 0) as 32-bit texels, row by row.
inline std::vector<uint32_t> Texels(ID3D11Resource* resource) {
    std::vector<uint32_t> out;
    ID3D11Texture2D* texture = nullptr;
    // A null resource or one that is not a 2D texture, such as a volume, gives an empty list.
    if (!resource ||
        FAILED(resource->QueryInterface(IID_ID3D11Texture2D, reinterpret_cast<void**>(&texture))))
        return out;
    D3D11_TEXTURE2D_DESC d;
    texture->GetDesc(&d);
    // Direct3D wants a staging texture without bind flags, and the cube flag must go because a
    // cube needs six elements.
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    d.MiscFlags = 0;
    d.MipLevels = 1;
    d.ArraySize = 1;
    ID3D11Texture2D* staging = nullptr;
    if (SUCCEEDED(gD3DDevice->CreateTexture2D(&d, nullptr, &staging))) {
        gD3DDeviceContext->CopySubresourceRegion(staging, 0, 0, 0, 0, texture, 0, nullptr);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (SUCCEEDED(gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m))) {
            for (UINT y = 0; y < d.Height; ++y) {
                // RowPitch may exceed Width * 4, so rows are found by the pitch.
                const auto* row = static_cast<const uint8_t*>(m.pData) + y * m.RowPitch;
                for (UINT x = 0; x < d.Width; ++x) {
                    uint32_t v;
                    // Assumes four bytes a texel; other formats would be misread.
                    std::memcpy(&v, row + x * 4, 4);
                    out.push_back(v);
                }
            }
            gD3DDeviceContext->Unmap(staging, 0);
        }
        staging->Release();
    }
    texture->Release();
    return out;
}

inline std::vector<uint32_t> ViewTexels(ID3D11ShaderResourceView* view) {
    ID3D11Resource* r = nullptr;
    // GetResource adds a reference, released once the texels are copied. A null view gives an
    // empty list.
    if (view) view->GetResource(&r);
    std::vector<uint32_t> out = Texels(r);
    if (r) r->Release();
    return out;
}

} // namespace texturetest
