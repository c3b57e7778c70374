// What the texture-call tests share: a device of either back end in a fresh working directory, owning
// pointers, and textures made from and read back into CPU images.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "d3d11/d3d11.h"
#include "d3dx/d3dx_texture.h"
#include "d3dx/texture_image.h"
#include "platform/d3d11/d3d11_helpers.h"
#include "support/test_support.h"

namespace d3dxtest {

using d3dtest::Owned;

// Carries the pieces a texture test needs from file to GPU and back. Open creates the device and
// context, WriteDds puts an image into the test's working directory, Make builds a GPU texture
// straight from an image, and Read copies a texture back into an image whose bytes can be compared
// with the source. Open has to run before Make or Read, since both use device_ or context_. Noise
// and Rgba supply the source images. TearDown drops both pointers and then expects no live device
// objects, so a reference leaked by a tested call fails the test.
class TextureTest : public ke2test::TempDirTest {
  protected:
    void Open(D3D_DRIVER_TYPE type) {
        ASSERT_EQ(D3D11CreateDevice(nullptr, type, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, device_.out(),
                                    nullptr, context_.out()),
                  S_OK);
    }
    // The order matters: the live count is only meaningful once the context and the device are
    // gone, and the base class is torn down last. Owned pointers local to a test body are already
    // destroyed here, so they don't count.
    void TearDown() override {
        context_.reset();
        device_.reset();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        ke2test::TempDirTest::TearDown();
    }

    // A texture of the image's shape and pixels.
    void Make(const d3dx::Image& img, ID3D11Resource** out, D3D11_USAGE usage = D3D11_USAGE_DEFAULT,
              UINT bind = D3D11_BIND_SHADER_RESOURCE) {
        // One entry per subresource in the image's own order. D3D11 reads this array by
        // subresource index, all levels of element 0 first, then those of element 1.
        std::vector<D3D11_SUBRESOURCE_DATA> init;
        for (UINT i = 0; i < img.SubresourceCount(); ++i)
            init.push_back(
                {img.Data(i), UINT(img.subresources[i].rowPitch), UINT(img.subresources[i].slicePitch)});
        UINT cpu = usage == D3D11_USAGE_STAGING ? D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE : 0;
        // D3D11 refuses a staging texture with bind flags, so the caller's or the default bind
        // value is dropped.
        if (usage == D3D11_USAGE_STAGING) bind = 0;
        if (img.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D) {
            D3D11_TEXTURE3D_DESC d{img.width, img.height, img.depth, img.mipLevels, img.format, usage,
                                   bind,      cpu,        0};
            // An ASSERT in a helper ends the helper only; the calling test goes on, with the
            // failure recorded.
            ASSERT_EQ(device_->CreateTexture3D(&d, init.data(), reinterpret_cast<ID3D11Texture3D**>(out)),
                      S_OK);
            return;
        }
        // The {1, 0} is the sample description: one sample, quality 0. The cube flag needs an
        // array size that is a multiple of six.
        D3D11_TEXTURE2D_DESC d{img.width,     img.height,
                               img.mipLevels, img.arraySize,
                               img.format,    {1, 0},
                               usage,         bind,
                               cpu,           img.cube ? UINT(D3D11_RESOURCE_MISC_TEXTURECUBE) : 0u};
        ASSERT_EQ(device_->CreateTexture2D(&d, init.data(), reinterpret_cast<ID3D11Texture2D**>(out)), S_OK);
    }

    // Every subresource of a 2D or 3D texture, packed, through a staging copy made here.
    d3dx::Image Read(ID3D11Resource* r) {
        d3dx::Image img;
        D3D11_RESOURCE_DIMENSION dim;
        r->GetType(&dim);
        Owned<ID3D11Resource> staging;
        // Generic so that one lambda serves both description types. It changes only how the copy
        // is used; size, levels and format stay equal, as CopyResource demands.
        auto cpuTwin = [](auto d) {
            d.Usage = D3D11_USAGE_STAGING, d.BindFlags = 0, d.CPUAccessFlags = D3D11_CPU_ACCESS_READ,
            d.MiscFlags = 0;
            return d;
        };
        if (dim == D3D11_RESOURCE_DIMENSION_TEXTURE3D) {
            D3D11_TEXTURE3D_DESC d;
            static_cast<ID3D11Texture3D*>(r)->GetDesc(&d);
            img.dimension = dim;
            img.width = d.Width, img.height = d.Height, img.depth = d.Depth, img.mipLevels = d.MipLevels;
            img.format = d.Format;
            d = cpuTwin(d);
            EXPECT_EQ(
                device_->CreateTexture3D(&d, nullptr, reinterpret_cast<ID3D11Texture3D**>(staging.out())),
                S_OK);
        } else {
            D3D11_TEXTURE2D_DESC d;
            static_cast<ID3D11Texture2D*>(r)->GetDesc(&d);
            img.width = d.Width, img.height = d.Height, img.mipLevels = d.MipLevels,
            img.arraySize = d.ArraySize;
            // The cube flag has to be taken before cpuTwin clears MiscFlags in the same
            // description.
            img.cube = d.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE;
            img.format = d.Format;
            d = cpuTwin(d);
            EXPECT_EQ(
                device_->CreateTexture2D(&d, nullptr, reinterpret_cast<ID3D11Texture2D**>(staging.out())),
                S_OK);
        }
        // On failure the caller gets an empty image, so its comparisons fail as well instead of
        // reading unallocated memory.
        if (!staging.get() || !img.Allocate()) return {};
        context_->CopyResource(staging.get(), r);
        for (UINT sub = 0; sub < img.SubresourceCount(); ++sub) {
            const d3dx::Subresource& s = img.subresources[sub];
            D3D11_MAPPED_SUBRESOURCE m;
            EXPECT_EQ(context_->Map(staging.get(), sub, D3D11_MAP_READ, 0, &m), S_OK);
            // Rows of memory, not of texels. A 16 x 8 BC1 level has 32 bytes per row of blocks and
            // 64 per slice, which gives 2 rows.
            const size_t rows = s.slicePitch / s.rowPitch;
            // Mapped pitches may be larger than the packed ones, so each row is copied by itself
            // and the padding is left out.
            for (UINT z = 0; z < s.depth; ++z)
                for (size_t y = 0; y < rows; ++y)
                    std::memcpy(img.Data(sub) + z * s.slicePitch + y * s.rowPitch,
                                static_cast<uint8_t*>(m.pData) + z * m.DepthPitch + y * m.RowPitch,
                                s.rowPitch);
            context_->Unmap(staging.get(), sub);
        }
        return img;
    }

    void WriteDds(const std::string& path, const d3dx::Image& img) {
        std::vector<uint8_t> file;
        ASSERT_EQ(d3dx::WriteDds(img, &file), S_OK);
        WriteFile(path, std::string(file.begin(), file.end()));
    }

    Owned<ID3D11Device> device_;
    Owned<ID3D11DeviceContext> context_;
};

// An image of the given shape whose bytes are a fixed pseudo-random sequence.
inline d3dx::Image Noise(DXGI_FORMAT f, uint32_t w, uint32_t h, uint32_t mips = 1, uint32_t array = 1,
                         bool cube = false, uint32_t depth = 1) {
    d3dx::Image img;
    img.format = f;
    img.width = w, img.height = h, img.depth = depth, img.mipLevels = mips, img.arraySize = array,
    img.cube = cube;
    // The dimension must be set before Allocate, which lays out the subresources from these
    // fields.
    if (depth > 1) img.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE3D;
    EXPECT_TRUE(img.Allocate());
    // The fixed seed gives equal bytes on each run. The first step leaves x = 1873839200, and bits
    // 16 to 23 of that make the first byte 176.
    uint32_t x = 99;
    for (uint8_t& b : img.pixels)
        b = uint8_t((x = x * 1103515245u + 12345u) >> 16);
    return img;
}

// An R8G8B8A8 image of one level whose texels are given row by row.
inline d3dx::Image Rgba(uint32_t w, uint32_t h, const std::vector<uint8_t>& texels) {
    d3dx::Image img;
    img.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    img.width = w, img.height = h;
    EXPECT_TRUE(img.Allocate());
    // Replacing the pixels keeps the subresource layout from Allocate, so the list must hold
    // exactly w x h x 4 bytes.
    EXPECT_EQ(texels.size(), img.pixels.size());
    img.pixels = texels;
    return img;
}

} // namespace d3dxtest
