// The OpenGL back end on llvmpipe, off-screen: device, swap chain, clears, copies and readback.
#include <SDL.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "d3d11/d3d11.h"
#include "d3d11_helpers.h"

using namespace d3dtest;

namespace {

constexpr UINT kWidth = 64, kHeight = 48;

// Gives each test a hidden window, a device and its context; tests that present call MakeSwapChain
// themselves. A fatal failure in SetUp skips the test body but still runs TearDown, so the members
// start out null.
class GlDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL picks its video driver during SDL_Init, so the variable has to be set before it.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        D3D_FEATURE_LEVEL want = D3D_FEATURE_LEVEL_11_0, got{};
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &want, 1,
                                    D3D11_SDK_VERSION, device_.out(), &got, context_.out()),
                  S_OK);
        EXPECT_EQ(got, D3D_FEATURE_LEVEL_11_0);
        EXPECT_EQ(d3d11::BackendOf(device_.get()), d3d11::Backend::OpenGL);
    }

    void TearDown() override {
        // Released by hand because the members' own destructors run only after TearDown, too late
        // for the count below. The test's locals are already gone by now, so any object still
        // alive is a leaked reference.
        swapChain_.reset();
        context_.reset();
        device_.reset();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        // Null when window creation failed or when a test destroyed the window itself.
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    // The engine's path: device -> DXGI device -> adapter -> factory -> swap chain.
    void MakeSwapChain(UINT w = kWidth, UINT h = kHeight, DXGI_FORMAT f = DXGI_FORMAT_R8G8B8A8_UNORM,
                       HRESULT expect = S_OK) {
        Owned<IDXGIDevice1> dxgiDevice;
        Owned<IDXGIAdapter> adapter;
        Owned<IDXGIFactory1> factory;
        // Each step hands back a new reference, which the local owners release when the function
        // returns; only the swap chain outlives the call.
        ASSERT_EQ(device_->QueryInterface(IID_IDXGIDevice1, reinterpret_cast<void**>(dxgiDevice.out())),
                  S_OK);
        ASSERT_EQ(dxgiDevice->GetParent(IID_IDXGIAdapter, reinterpret_cast<void**>(adapter.out())), S_OK);
        ASSERT_EQ(adapter->GetParent(IID_IDXGIFactory1, reinterpret_cast<void**>(factory.out())), S_OK);
        DXGI_SWAP_CHAIN_DESC d{};
        d.BufferDesc = {
            w, h, {60, 1}, f, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED};
        d.SampleDesc = {1, 0};
        d.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        d.BufferCount = 1;
        d.OutputWindow = window_;
        d.Windowed = TRUE;
        d.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        d.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
        // A test can pass the error it expects. The ASSERTs above leave only this function, not
        // the calling test, whereas this check records a mismatch and carries on.
        EXPECT_EQ(factory->CreateSwapChain(device_.get(), &d, swapChain_.out()), expect);
        // A refused creation must leave the pointer null.
        EXPECT_EQ(swapChain_.get() != nullptr, expect == S_OK);
    }

    SDL_Window* window_ = nullptr;
    Owned<ID3D11Device> device_;
    Owned<ID3D11DeviceContext> context_;
    Owned<IDXGISwapChain> swapChain_;
};

TEST_F(GlDevice, ClearedBackBufferReadsBackAndPresents) {
    MakeSwapChain();
    Owned<ID3D11Texture2D> back;
    ASSERT_EQ(swapChain_->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(back.out())), S_OK);
    Owned<ID3D11RenderTargetView> rtv;
    ASSERT_EQ(device_->CreateRenderTargetView(back.get(), nullptr, rtv.out()), S_OK);
    Owned<ID3D11DepthStencilView> dsv;
    Owned<ID3D11Texture2D> depth;
    // Depth and colour views bound together must match in size, so the depth texture takes the
    // back buffer's dimensions.
    D3D11_TEXTURE2D_DESC dd = Tex2D(kWidth, kHeight, DXGI_FORMAT_D32_FLOAT, D3D11_BIND_DEPTH_STENCIL);
    ASSERT_EQ(device_->CreateTexture2D(&dd, nullptr, depth.out()), S_OK);
    ASSERT_EQ(device_->CreateDepthStencilView(depth.get(), nullptr, dsv.out()), S_OK);
    ID3D11RenderTargetView* views[] = {rtv.get()};
    context_->OMSetRenderTargets(1, views, dsv.get());

    // Multiples of 1/255 convert to exact bytes, so the pixels can be compared without a
    // tolerance.
    const float background[4] = {0.0f, 40.0f / 255.0f, 100.0f / 255.0f, 1.0f};
    context_->ClearRenderTargetView(rtv.get(), background);
    context_->ClearDepthStencilView(dsv.get(), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
    std::vector<uint8_t> pixels = ReadBack(device_.get(), context_.get(), back.get(), 4);
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight * 4);
    for (UINT y = 0; y < kHeight; y += 7)
        for (UINT x = 0; x < kWidth; x += 5)
            ASSERT_EQ(Pixel(pixels, kWidth, x, y), (std::array<uint8_t, 4>{0, 40, 100, 255}));

    // Sync intervals run from 0 to 4, so 5 is refused. Neither that call nor the test-only present
    // counts, which leaves a present count of 2.
    EXPECT_EQ(swapChain_->Present(0, 0), S_OK);
    EXPECT_EQ(swapChain_->Present(1, 0), S_OK);
    EXPECT_EQ(swapChain_->Present(0, DXGI_PRESENT_TEST), S_OK);
    EXPECT_EQ(swapChain_->Present(5, 0), DXGI_ERROR_INVALID_CALL);
    EXPECT_EQ(d3d11::PresentCount(swapChain_.get()), 2u);
    // Unbinds the views, since the context keeps a reference to whatever is bound.
    context_->ClearState();
}

// Four small textures copied into the quadrants of a target: the staging copy keeps D3D's row order,
// so the first rows read are the top ones.
TEST_F(GlDevice, QuadrantCopiesKeepRowsInOrder) {
    D3D11_TEXTURE2D_DESC d =
        Tex2D(32, 32, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
    Owned<ID3D11Texture2D> target;
    D3D11_TEXTURE2D_DESC td = d;
    td.Width = td.Height = 64;
    ASSERT_EQ(device_->CreateTexture2D(&td, nullptr, target.out()), S_OK);
    const float colours[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (int q = 0; q < 4; ++q) {
        Owned<ID3D11Texture2D> small;
        Owned<ID3D11RenderTargetView> view;
        ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, small.out()), S_OK);
        ASSERT_EQ(device_->CreateRenderTargetView(small.get(), nullptr, view.out()), S_OK);
        context_->ClearRenderTargetView(view.get(), colours[q]);
        // The remainder picks the column and the quotient the row: q = 2 lands at (0, 32), so the
        // blue texture fills the bottom left.
        context_->CopySubresourceRegion(target.get(), 0, (q % 2) * 32, (q / 2) * 32, 0, small.get(), 0,
                                        nullptr);
    }
    std::vector<uint8_t> p = ReadBack(device_.get(), context_.get(), target.get(), 4);
    using P = std::array<uint8_t, 4>;
    EXPECT_EQ(Pixel(p, 64, 0, 0), (P{255, 0, 0, 255}));       // top left
    EXPECT_EQ(Pixel(p, 64, 63, 0), (P{0, 255, 0, 255}));      // top right
    EXPECT_EQ(Pixel(p, 64, 0, 63), (P{0, 0, 255, 255}));      // bottom left
    EXPECT_EQ(Pixel(p, 64, 63, 63), (P{255, 255, 255, 255})); // bottom right
    // These two pixels touch diagonally at the centre, so a copy that is off by one shows up here.
    EXPECT_EQ(Pixel(p, 64, 31, 31), (P{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(p, 64, 32, 32), (P{255, 255, 255, 255}));

    // Rows written by the CPU come back in the same order, with a source box clipped in.
    std::vector<uint8_t> rows(64 * 64 * 4);
    // Red holds the row and green the column, so a flipped or transposed image would differ from
    // the upload.
    for (UINT y = 0; y < 64; ++y)
        for (UINT x = 0; x < 64; ++x)
            rows[(y * 64 + x) * 4 + 0] = uint8_t(y), rows[(y * 64 + x) * 4 + 1] = uint8_t(x);
    D3D11_TEXTURE2D_DESC ud = Tex2D(64, 64, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    D3D11_SUBRESOURCE_DATA init{rows.data(), 64 * 4, 0};
    Owned<ID3D11Texture2D> uploaded;
    ASSERT_EQ(device_->CreateTexture2D(&ud, &init, uploaded.out()), S_OK);
    p = ReadBack(device_.get(), context_.get(), uploaded.get(), 4);
    EXPECT_EQ(p, rows);
    // The box spans x 10 to 14 and y 20 to 23, that is 4x3 pixels. Placed at (60, 62) in a 64x64
    // target, only source rows 20 and 21 fit.
    D3D11_BOX box{10, 20, 0, 14, 23, 1};
    context_->CopySubresourceRegion(target.get(), 0, 60, 62, 0, uploaded.get(), 0, &box); // clipped to 4x2
    p = ReadBack(device_.get(), context_.get(), target.get(), 4);
    // Target (60, 62) receives source (10, 20), read as red 20 and green 10. The far corner
    // receives source (13, 21), and x = 59 lies just left of the copy and stays white.
    EXPECT_EQ(Pixel(p, 64, 60, 62), (P{20, 10, 0, 0}));
    EXPECT_EQ(Pixel(p, 64, 63, 63), (P{21, 13, 0, 0}));
    EXPECT_EQ(Pixel(p, 64, 59, 62), (P{255, 255, 255, 255}));
}

// Clears mip 1 of all three slices, then mip 1 of the middle slice alone, and reads every
// subresource to see that neither clear spilled over.
TEST_F(GlDevice, ClearsReachOnlyTheViewedSliceAndMip) {
    D3D11_TEXTURE2D_DESC d =
        Tex2D(16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
    d.ArraySize = 3;
    d.MipLevels = 2;
    Owned<ID3D11Texture2D> tex;
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, tex.out()), S_OK);
    D3D11_RENDER_TARGET_VIEW_DESC all{};
    all.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    all.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
    // The fields are mip, first slice and slice count: mip 1 of slices 0 to 2. The second view
    // below narrows this to slice 1.
    all.Texture2DArray = {1, 0, 3};
    Owned<ID3D11RenderTargetView> allView, oneView;
    ASSERT_EQ(device_->CreateRenderTargetView(tex.get(), &all, allView.out()), S_OK);
    D3D11_RENDER_TARGET_VIEW_DESC one = all;
    one.Texture2DArray = {1, 1, 1};
    ASSERT_EQ(device_->CreateRenderTargetView(tex.get(), &one, oneView.out()), S_OK);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f}, red[4] = {1, 0, 0, 1};
    context_->ClearRenderTargetView(allView.get(), grey);
    context_->ClearRenderTargetView(oneView.get(), red);
    using P = std::array<uint8_t, 4>;
    for (UINT slice = 0; slice < 3; ++slice) {
        // The index is mip + slice * 2, so slice 2 reads subresource 5. Mip 1 of a 16x16 texture
        // is 8x8, hence the 256 bytes checked next.
        auto mip1 = ReadBack(device_.get(), context_.get(), tex.get(), 4, D3D11CalcSubresource(1, slice, 2));
        ASSERT_EQ(mip1.size(), 8u * 8 * 4);
        // 0.5 * 255 is 127.5, which is expected to round up to 128. Slice 1 shows red because its
        // own clear came second.
        EXPECT_EQ(Pixel(mip1, 8, 7, 7), slice == 1 ? (P{255, 0, 0, 255}) : (P{128, 128, 128, 128})) << slice;
        auto mip0 = ReadBack(device_.get(), context_.get(), tex.get(), 4, D3D11CalcSubresource(0, slice, 2));
        // Mip 0 was never written, so this also relies on a new texture reading as zero.
        EXPECT_EQ(Pixel(mip0, 16, 3, 3), (P{0, 0, 0, 0})) << slice;
    }
}

// Depth comes back in D3D's layouts: D32 as a float, D24S8 with depth in the low 24 bits.
TEST_F(GlDevice, DepthClearsReadBackInD3DLayout) {
    // 0x3e800000 is the bit pattern of the float 0.25. In 24 bits, 0.25 * (2^24 - 1) is
    // 4194303.75, which rounds to 0x400000, and the stencil value 7 sits in the top byte.
    struct Case {
        DXGI_FORMAT format;
        uint32_t expected;
    } cases[] = {{DXGI_FORMAT_D32_FLOAT, 0x3e800000u},
                 {DXGI_FORMAT_D24_UNORM_S8_UINT, (7u << 24) | 0x400000u}};
    for (const Case& c : cases) {
        Owned<ID3D11Texture2D> tex;
        Owned<ID3D11DepthStencilView> dsv;
        D3D11_TEXTURE2D_DESC d = Tex2D(8, 8, c.format, D3D11_BIND_DEPTH_STENCIL);
        ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, tex.out()), S_OK);
        ASSERT_EQ(device_->CreateDepthStencilView(tex.get(), nullptr, dsv.out()), S_OK);
        context_->ClearDepthStencilView(dsv.get(), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.25f, 7);
        if (c.format == DXGI_FORMAT_D24_UNORM_S8_UINT) {
            // Stencil 0 is passed without the stencil flag, so it must be ignored; if it were
            // written, the top byte would read 0.
            context_->ClearDepthStencilView(dsv.get(), D3D11_CLEAR_DEPTH, 0.25f, 0); // stencil stays 7
        }
        auto bytes = ReadBack(device_.get(), context_.get(), tex.get(), 4);
        ASSERT_EQ(bytes.size(), 8u * 8 * 4);
        uint32_t v;
        // Pixel 9 of an 8-wide image is (1, 1), one row down and one column in.
        std::memcpy(&v, bytes.data() + 4 * 9, 4);
        EXPECT_EQ(v, c.expected) << c.format;
    }
}

// A resize replaces the back buffer, so it is refused while the caller holds a reference to it and
// succeeds once that is released.
TEST_F(GlDevice, ResizeBuffersNeedsTheBackBufferReleased) {
    MakeSwapChain();
    Owned<ID3D11Texture2D> back;
    ASSERT_EQ(swapChain_->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(back.out())), S_OK);
    EXPECT_EQ(swapChain_->ResizeBuffers(0, 32, 16, DXGI_FORMAT_UNKNOWN, 0), DXGI_ERROR_INVALID_CALL);
    back.reset();
    // A buffer count of 0 and an unknown format keep the current values; only the size changes.
    ASSERT_EQ(swapChain_->ResizeBuffers(0, 32, 16, DXGI_FORMAT_UNKNOWN, 0), S_OK);
    ASSERT_EQ(swapChain_->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(back.out())), S_OK);
    D3D11_TEXTURE2D_DESC d;
    back->GetDesc(&d);
    EXPECT_EQ(d.Width, 32u);
    EXPECT_EQ(d.Height, 16u);
    Owned<ID3D11RenderTargetView> rtv;
    ASSERT_EQ(device_->CreateRenderTargetView(back.get(), nullptr, rtv.out()), S_OK);
    const float c[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    context_->ClearRenderTargetView(rtv.get(), c);
    auto p = ReadBack(device_.get(), context_.get(), back.get(), 4);
    // (31, 15) is the last pixel of the 32x16 buffer, so the clear covered the new size. The bytes
    // are the colours times 255: 0.2 gives 51 and 0.8 gives 204.
    EXPECT_EQ(Pixel(p, 32, 31, 15), (std::array<uint8_t, 4>{51, 102, 153, 204}));
    EXPECT_EQ(swapChain_->Present(0, 0), S_OK);
    // Zero sizes take the window's.
    rtv.reset();
    // The view keeps its texture alive, so both must be released before the next resize can
    // succeed.
    back.reset();
    ASSERT_EQ(swapChain_->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, 0), S_OK);
    DXGI_SWAP_CHAIN_DESC sd;
    swapChain_->GetDesc(&sd);
    EXPECT_EQ(sd.BufferDesc.Width, kWidth);
    EXPECT_EQ(sd.BufferDesc.Height, kHeight);
}

// Covers the swap chain, the texture and the view in turn. Each refusal must return its error
// code, and the failed texture creation must leave its pointer null.
TEST_F(GlDevice, InvalidFormatsAreRefused) {
    MakeSwapChain(kWidth, kHeight, DXGI_FORMAT_D32_FLOAT, DXGI_ERROR_INVALID_CALL);
    MakeSwapChain(kWidth, kHeight, static_cast<DXGI_FORMAT>(200), DXGI_ERROR_INVALID_CALL);
    Owned<ID3D11Texture2D> tex;
    D3D11_TEXTURE2D_DESC d = Tex2D(8, 8, static_cast<DXGI_FORMAT>(200), D3D11_BIND_SHADER_RESOURCE);
    EXPECT_EQ(device_->CreateTexture2D(&d, nullptr, tex.out()), E_INVALIDARG);
    EXPECT_FALSE(tex);
    d = Tex2D(8, 8, DXGI_FORMAT_R8G8B8A8_TYPELESS, D3D11_BIND_RENDER_TARGET);
    // A typeless texture is itself valid. The view below fails because a null description takes
    // the texture's format, which does not say how to interpret the bits.
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, tex.out()), S_OK);
    Owned<ID3D11RenderTargetView> rtv;
    EXPECT_EQ(device_->CreateRenderTargetView(tex.get(), nullptr, rtv.out()),
              E_INVALIDARG); // typeless needs a format
    D3D11_RENDER_TARGET_VIEW_DESC rd{};
    rd.Format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    rd.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    EXPECT_EQ(device_->CreateRenderTargetView(tex.get(), &rd, rtv.out()), S_OK);
    // This format also has 32 bits per pixel, so a matching size alone does not make a view format
    // acceptable.
    rd.Format = DXGI_FORMAT_R32_FLOAT; // another family
    EXPECT_EQ(device_->CreateRenderTargetView(tex.get(), &rd, rtv.out()), E_INVALIDARG);
}

// An sRGB view of a typeless texture encodes the clear colour; the UNORM bytes show it.
TEST_F(GlDevice, SrgbViewEncodesTheClear) {
    D3D11_TEXTURE2D_DESC d = Tex2D(4, 4, DXGI_FORMAT_R8G8B8A8_TYPELESS, D3D11_BIND_RENDER_TARGET);
    Owned<ID3D11Texture2D> tex;
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, tex.out()), S_OK);
    D3D11_RENDER_TARGET_VIEW_DESC rd{};
    rd.Format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    rd.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    Owned<ID3D11RenderTargetView> rtv;
    ASSERT_EQ(device_->CreateRenderTargetView(tex.get(), &rd, rtv.out()), S_OK);
    const float half[4] = {0.5f, 0.0f, 1.0f, 0.5f};
    context_->ClearRenderTargetView(rtv.get(), half);
    auto p = ReadBack(device_.get(), context_.get(), tex.get(), 4);
    auto px = Pixel(p, 4, 1, 1);
    // Linear 0.5 encodes to about 0.735, or 188 as a byte. 0 and 1 are unchanged by the curve, and
    // alpha is never encoded, so its 0.5 stays near 128. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(px[0], 188, 1);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 255);
    EXPECT_NEAR(px[3], 128, 1);
}

// CPU writes reach the GPU copies: a dynamic texture (video frames), a dynamic constant buffer and
// UpdateSubresource into a box.
TEST_F(GlDevice, DynamicWritesReachTheGpu) {
    D3D11_TEXTURE2D_DESC d = Tex2D(8, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE,
                                   D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
    Owned<ID3D11Texture2D> frame;
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, frame.out()), S_OK);
    D3D11_MAPPED_SUBRESOURCE m;
    ASSERT_EQ(context_->Map(frame.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 8; ++x) {
            // Rows start RowPitch bytes apart, which may be more than 8 * 4, so the offset must
            // use the pitch the map returned.
            uint8_t* p = static_cast<uint8_t*>(m.pData) + y * m.RowPitch + x * 4;
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 7, p[3] = 9;
        }
    context_->Unmap(frame.get(), 0);
    auto p = ReadBack(device_.get(), context_.get(), frame.get(), 4);
    EXPECT_EQ(Pixel(p, 8, 5, 3), (std::array<uint8_t, 4>{5, 3, 7, 9}));

    D3D11_BUFFER_DESC bd{64, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    Owned<ID3D11Buffer> constants, staging;
    ASSERT_EQ(device_->CreateBuffer(&bd, nullptr, constants.out()), S_OK);
    ASSERT_EQ(context_->Map(constants.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
    for (int i = 0; i < 16; ++i)
        static_cast<float*>(m.pData)[i] = float(i);
    context_->Unmap(constants.get(), 0);
    // The constant buffer is mapped for writing only, so its contents are read through a staging
    // buffer of the same size.
    D3D11_BUFFER_DESC sd{64, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
    ASSERT_EQ(device_->CreateBuffer(&sd, nullptr, staging.out()), S_OK);
    context_->CopyResource(staging.get(), constants.get());
    ASSERT_EQ(context_->Map(staging.get(), 0, D3D11_MAP_READ, 0, &m), S_OK);
    EXPECT_EQ(static_cast<float*>(m.pData)[13], 13.0f);
    context_->Unmap(staging.get(), 0);

    D3D11_TEXTURE2D_DESC td = Tex2D(8, 8, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE);
    Owned<ID3D11Texture2D> tex;
    ASSERT_EQ(device_->CreateTexture2D(&td, nullptr, tex.out()), S_OK);
    const float values[6] = {1, 2, 3, 4, 5, 6};
    // The box covers x 5 to 7 and y 6 to 7, three floats by two rows, which uses all six values at
    // a pitch of 12 bytes.
    D3D11_BOX box{5, 6, 0, 8, 8, 1};
    context_->UpdateSubresource(tex.get(), 0, &box, values, 3 * sizeof(float), 0);
    p = ReadBack(device_.get(), context_.get(), tex.get(), 4);
    float got;
    // (6, 7) is the second column of the second row in the box, so it takes values[3 + 1], which
    // is 5. The next read, at (4, 6), is just left of the box and must still be zero.
    std::memcpy(&got, p.data() + (7 * 8 + 6) * 4, 4);
    EXPECT_EQ(got, 5.0f);
    std::memcpy(&got, p.data() + (6 * 8 + 4) * 4, 4);
    EXPECT_EQ(got, 0.0f);
}

// Walks from the factory to the adapter, its output and the output's modes. Index 1 must find
// nothing, so exactly one adapter is reported.
TEST_F(GlDevice, AdapterOutputsAndModes) {
    Owned<IDXGIFactory1> factory;
    ASSERT_EQ(CreateDXGIFactory1(IID_IDXGIFactory1, reinterpret_cast<void**>(factory.out())), S_OK);
    Owned<IDXGIAdapter1> adapter, none;
    ASSERT_EQ(factory->EnumAdapters1(0, adapter.out()), S_OK);
    EXPECT_EQ(factory->EnumAdapters1(1, none.out()), DXGI_ERROR_NOT_FOUND);
    DXGI_ADAPTER_DESC desc;
    ASSERT_EQ(adapter->GetDesc(&desc), S_OK);
    EXPECT_NE(desc.Description[0], 0);
    Owned<IDXGIOutput> output;
    ASSERT_EQ(adapter->EnumOutputs(0, output.out()), S_OK);
    UINT count = 0;
    // The null array asks only for the count; the second call fills a vector of that size.
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, nullptr), S_OK);
    ASSERT_GT(count, 0u);
    std::vector<DXGI_MODE_DESC> modes(count);
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, modes.data()), S_OK);
    // Width in the high half and height in the low half make one key, so modes must ascend by
    // width and then by height, with equal neighbours allowed.
    for (size_t i = 1; i < modes.size(); ++i)
        EXPECT_LE(uint64_t(modes[i - 1].Width) << 32 | modes[i - 1].Height,
                  uint64_t(modes[i].Width) << 32 | modes[i].Height);
    // One pixel wider than the widest mode, so no exact match exists and the search has to fall
    // back to the last width in the list.
    DXGI_MODE_DESC want{modes.back().Width + 1,
                        modes.back().Height,
                        {0, 0},
                        DXGI_FORMAT_R8G8B8A8_UNORM,
                        DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
                        DXGI_MODE_SCALING_UNSPECIFIED};
    DXGI_MODE_DESC closest;
    ASSERT_EQ(output->FindClosestMatchingMode(&want, &closest, nullptr), S_OK);
    EXPECT_EQ(closest.Width, modes.back().Width);

    UINT maxCount = 0, levels = 0;
    // Sample counts may be unsupported at any point in the range, so the loop keeps the largest
    // that works instead of stopping at the first failure.
    for (UINT n = 0; n <= 32; ++n)
        if (SUCCEEDED(device_->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, n, &levels)) &&
            levels > 0)
            maxCount = n;
    EXPECT_GE(maxCount, 1u);
    // Starts as TRUE so that the FALSE checked below must have been written by the call.
    D3D11_FEATURE_DATA_THREADING threading{TRUE, TRUE};
    ASSERT_EQ(device_->CheckFeatureSupport(D3D11_FEATURE_THREADING, &threading, sizeof threading), S_OK);
    EXPECT_FALSE(threading.DriverCommandLists);
}

TEST_F(GlDevice, FullscreenStateFollowsTheWindow) {
    MakeSwapChain();
    // Preset to the opposite of the expected answer, so a call that writes nothing fails the
    // check. A windowed swap chain reports no output either.
    BOOL fullscreen = TRUE;
    Owned<IDXGIOutput> output;
    ASSERT_EQ(swapChain_->GetFullscreenState(&fullscreen, output.out()), S_OK);
    EXPECT_FALSE(fullscreen);
    EXPECT_FALSE(output);
    ASSERT_EQ(swapChain_->SetFullscreenState(TRUE, nullptr), S_OK);
    // The window's own SDL flags are checked as well as the swap chain's answer, so the two cannot
    // drift apart.
    EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
    ASSERT_EQ(swapChain_->GetFullscreenState(&fullscreen, output.out()), S_OK);
    EXPECT_TRUE(fullscreen);
    EXPECT_TRUE(output);
    EXPECT_EQ(swapChain_->Present(1, 0), S_OK);
    ASSERT_EQ(swapChain_->SetFullscreenState(FALSE, nullptr), S_OK);
    EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
    // The containing output is available in windowed mode too, unlike the one from
    // GetFullscreenState.
    Owned<IDXGIOutput> containing;
    EXPECT_EQ(swapChain_->GetContainingOutput(containing.out()), S_OK);
}

// The host may destroy its window first: the swap chain then refuses to present and goes quietly.
TEST_F(GlDevice, SwapChainOutlivingItsWindow) {
    MakeSwapChain();
    // Going fullscreen first means the swap chain still has a changed window state when the window
    // disappears.
    ASSERT_EQ(swapChain_->SetFullscreenState(TRUE, nullptr), S_OK);
    SDL_DestroyWindow(window_);
    // Keeps TearDown from destroying the same window again.
    window_ = nullptr;
    EXPECT_EQ(swapChain_->Present(0, 0), DXGI_ERROR_INVALID_CALL);
    const float c[4] = {1, 1, 1, 1};
    Owned<ID3D11Texture2D> back;
    ASSERT_EQ(swapChain_->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(back.out())), S_OK);
    Owned<ID3D11RenderTargetView> rtv;
    ASSERT_EQ(device_->CreateRenderTargetView(back.get(), nullptr, rtv.out()), S_OK);
    context_->ClearRenderTargetView(rtv.get(), c); // the device still works on its own window
    EXPECT_EQ(Pixel(ReadBack(device_.get(), context_.get(), back.get(), 4), kWidth, 0, 0),
              (std::array<uint8_t, 4>{255, 255, 255, 255}));
}

TEST_F(GlDevice, DeviceAndSwapChainTogether) {
    // Releases the fixture's objects so the combined call starts afresh. The new ones go into the
    // same members, which puts them under TearDown's release order and leak count.
    swapChain_.reset();
    context_.reset();
    device_.reset();
    DXGI_SWAP_CHAIN_DESC d{};
    d.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.SampleDesc = {1, 0};
    d.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    d.BufferCount = 1;
    d.OutputWindow = window_;
    d.Windowed = TRUE;
    // A null list of feature levels selects the default ones, and the null near the end means the
    // chosen level is not reported back.
    ASSERT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                            D3D11_SDK_VERSION, &d, swapChain_.out(), device_.out(), nullptr,
                                            context_.out()),
              S_OK);
    DXGI_SWAP_CHAIN_DESC got;
    swapChain_->GetDesc(&got);
    EXPECT_EQ(got.BufferDesc.Width, kWidth); // zero took the window size
    EXPECT_EQ(swapChain_->Present(0, 0), S_OK);
}

} // namespace
