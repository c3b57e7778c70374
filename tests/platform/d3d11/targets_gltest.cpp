// Targets read and derived on the OpenGL back end: a depth texture sampled while bound read-only, mips
// generated within a view's range, multisampled targets resolved.
#include "gl_fixture.h"

using namespace d3dtest;

namespace {

using GlTargetTest = GlDrawTest;
using P = std::array<uint8_t, 4>;

// Checks what the GPU wrote by reading texels back through the fixture's device and context. A
// test creates its own textures and views, fills them with clears of known colour or depth, runs
// the operation under test and compares single texels with values worked out beforehand. The depth
// test also draws, so the order of binding target, shader view and draw matters there. The other
// two rely on plain clears, where any averaging of equal texels or samples returns the same
// colour, so exact comparison holds.
TEST_F(GlTargetTest, ReadOnlyDepthIsSampledInTheDrawAndKept) {
    // The typeless format lets one texture carry two typed views, D32_FLOAT for depth testing and
    // R32_FLOAT for the shader; a typed depth format would not allow the second.
    D3D11_TEXTURE2D_DESC d =
        Tex2D(16, 16, DXGI_FORMAT_R32_TYPELESS, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE);
    Owned<ID3D11Texture2D> depth;
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, depth.out()), S_OK);
    D3D11_DEPTH_STENCIL_VIEW_DESC dd{};
    dd.Format = DXGI_FORMAT_D32_FLOAT;
    dd.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    Owned<ID3D11DepthStencilView> writable, readOnly;
    ASSERT_EQ(device_->CreateDepthStencilView(depth.get(), &dd, writable.out()), S_OK);
    dd.Flags = D3D11_DSV_READ_ONLY_DEPTH;
    ASSERT_EQ(device_->CreateDepthStencilView(depth.get(), &dd, readOnly.out()), S_OK);
    dd.Flags = D3D11_DSV_READ_ONLY_STENCIL; // the format has no stencil
    Owned<ID3D11DepthStencilView> refused;
    EXPECT_EQ(device_->CreateDepthStencilView(depth.get(), &dd, refused.out()), E_INVALIDARG);
    D3D11_SHADER_RESOURCE_VIEW_DESC sd{};
    sd.Format = DXGI_FORMAT_R32_FLOAT;
    sd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    sd.Texture2D = {0, 1};
    Owned<ID3D11ShaderResourceView> srv;
    ASSERT_EQ(device_->CreateShaderResourceView(depth.get(), &sd, srv.out()), S_OK);
    // The clear goes through the writable view, and both other views see it because they share the
    // texture's single mip.
    context_->ClearDepthStencilView(writable.get(), D3D11_CLEAR_DEPTH, 0.25f, 0);

    ID3D11PixelShader* readDepth = Ps("TEST/fullscreen/depth/ps.hlslo");
    const float unused[4] = {};
    ID3D11ShaderResourceView* views[] = {srv.get()};
    struct Case {
        ID3D11DepthStencilView* dsv;
        // A depth of 0.25 comes out as 0.25 * 255 = 63.75, which rounds to 64 in the 8-bit target.
        uint8_t red;      // what the draw read
        float depthAfter; // what the depth buffer holds after it
    } cases[] = {
        {readOnly.get(), 64, 0.25f}, // read, and the nearer triangle writes no depth
        {writable.get(), 0, 0.1f},   // bound for writing, the texture reads as unbound
    };
    // The order of the cases matters: the read-only pass must come first, because the writable
    // pass replaces the cleared 0.25 with 0.1.
    for (const Case& c : cases) {
        BindTarget(16, 16, c.dsv);
        context_->PSSetShaderResources(0, 1, views);
        DrawFullscreen(0.1f, unused, readDepth);
        EXPECT_EQ(Pixel(ReadTarget(), 16, 7, 9), (P{c.red, 0, 0, 255}));
        auto bytes = ReadBack(device_.get(), context_.get(), depth.get(), 4);
        float after = 0;
        // The byte offset of texel (7, 9) in tightly packed rows of 16 four-byte texels is (9 * 16
        // + 7) * 4 = 604, the same position as the colour check.
        std::memcpy(&after, bytes.data() + (9 * 16 + 7) * 4, 4);
        EXPECT_FLOAT_EQ(after, c.depthAfter);
        // Unbinds the depth view, so the next case starts without it and no target stays bound
        // when the local views go away.
        context_->OMSetRenderTargets(0, nullptr, nullptr);
    }
}

// Mips 1 and 2 of the view are regenerated from mip 1: mip 0 and mip 3 keep their clears.
TEST_F(GlTargetTest, GenerateMipsStaysInTheViewsRange) {
    D3D11_TEXTURE2D_DESC d =
        Tex2D(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
    d.MipLevels = 4;
    // Direct3D accepts this flag only on a texture that can be bound both as render target and as
    // shader resource, hence the two bind flags above.
    d.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS;
    Owned<ID3D11Texture2D> tex;
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, tex.out()), S_OK);
    const float colours[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    // Every mip gets its own colour through a view of that mip alone, so a level that is wrongly
    // overwritten or skipped shows up by colour.
    for (UINT mip = 0; mip < 4; ++mip) {
        D3D11_RENDER_TARGET_VIEW_DESC rd{};
        rd.Format = d.Format;
        rd.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
        rd.Texture2D.MipSlice = mip;
        Owned<ID3D11RenderTargetView> rtv;
        ASSERT_EQ(device_->CreateRenderTargetView(tex.get(), &rd, rtv.out()), S_OK);
        context_->ClearRenderTargetView(rtv.get(), colours[mip]);
    }
    D3D11_SHADER_RESOURCE_VIEW_DESC sd{};
    sd.Format = d.Format;
    sd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    // Most detailed mip 1, two levels: mip 1 is the source and mip 2 the only level to be written,
    // turning from blue to green.
    sd.Texture2D = {1, 2};
    Owned<ID3D11ShaderResourceView> part;
    ASSERT_EQ(device_->CreateShaderResourceView(tex.get(), &sd, part.out()), S_OK);
    context_->GenerateMips(part.get());
    const P expected[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}};
    // The row width halves with each level, 8, 4, 2, 1, and texel (0, 0) exists even in the last.
    for (UINT mip = 0; mip < 4; ++mip)
        EXPECT_EQ(Pixel(ReadBack(device_.get(), context_.get(), tex.get(), 4, mip), 8 >> mip, 0, 0),
                  expected[mip])
            << "mip " << mip;
}

// Two resolves in a row, each reaching its own destination.
TEST_F(GlTargetTest, ResolvesReachTheirDestinations) {
    D3D11_TEXTURE2D_DESC ms = Tex2D(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    ms.SampleDesc = {4, 0};
    D3D11_TEXTURE2D_DESC single = Tex2D(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    const float colours[2][4] = {{1, 0, 1, 1}, {0, 1, 1, 1}};
    Owned<ID3D11Texture2D> sources[2], results[2];
    // Both resolves are issued before anything is read back, so a second resolve landing in the
    // first destination would be caught.
    for (int i = 0; i < 2; ++i) {
        Owned<ID3D11RenderTargetView> rtv;
        ASSERT_EQ(device_->CreateTexture2D(&ms, nullptr, sources[i].out()), S_OK);
        ASSERT_EQ(device_->CreateTexture2D(&single, nullptr, results[i].out()), S_OK);
        // With a null description the view takes its format and multisampled dimension from the
        // texture.
        ASSERT_EQ(device_->CreateRenderTargetView(sources[i].get(), nullptr, rtv.out()), S_OK);
        context_->ClearRenderTargetView(rtv.get(), colours[i]);
        context_->ResolveSubresource(results[i].get(), 0, sources[i].get(), 0, DXGI_FORMAT_R8G8B8A8_UNORM);
    }
    EXPECT_EQ(Pixel(ReadBack(device_.get(), context_.get(), results[0].get(), 4), 8, 5, 5),
              (P{255, 0, 255, 255}));
    EXPECT_EQ(Pixel(ReadBack(device_.get(), context_.get(), results[1].get(), 4), 8, 5, 5),
              (P{0, 255, 255, 255}));
}

} // namespace
