// The recording back end: objects, descriptions, the call log, clears kept in memory, refusals.
#include <cstdlib>

#include <gtest/gtest.h>

#include "d3d11/d3d11.h"
#include "d3d11_helpers.h"

using namespace d3dtest;

namespace {

// Gives each test a fresh device and context made with the NULL driver type, and checks at the end
// that nothing made on them is still alive. Objects held by a test's local owners are released
// when its body returns, which is before TearDown counts.
class Recording : public ::testing::Test {
  protected:
    // The reset must come before the device is made: tests such as DisplayModesAndAdapter change
    // the machine's settings through free functions and do not put them back.
    void SetUp() override {
        d3d11::ResetRecordingMachine();
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_NULL, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                    device_.out(), nullptr, context_.out()),
                  S_OK);
        // The call log, object ids and refusals used below belong to this back end, so a device
        // from another one stops the test here instead of failing in confusing places later.
        ASSERT_EQ(d3d11::BackendOf(device_.get()), d3d11::Backend::Recording);
    }
    // The count has to follow both resets, or the fixture's own device and context would be
    // counted. A test may already have emptied the two owners, as SwapChainStateAndReferences
    // does, so the resets must accept an empty owner.
    void TearDown() override {
        context_.reset();
        device_.reset();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
    }

    // Climbs from the device to its DXGI device, then to the adapter and the factory, so that swap
    // chains come from the factory the device belongs to. It uses EXPECT because ASSERT cannot
    // return from a function with a result.
    Owned<IDXGIFactory1> Factory() {
        Owned<IDXGIDevice1> dxgi;
        Owned<IDXGIAdapter> adapter;
        Owned<IDXGIFactory1> factory;
        EXPECT_EQ(device_->QueryInterface(IID_IDXGIDevice1, reinterpret_cast<void**>(dxgi.out())), S_OK);
        EXPECT_EQ(dxgi->GetParent(IID_IDXGIAdapter, reinterpret_cast<void**>(adapter.out())), S_OK);
        EXPECT_EQ(adapter->GetParent(IID_IDXGIFactory1, reinterpret_cast<void**>(factory.out())), S_OK);
        return factory;
    }

    // Describes a windowed chain with a single RGBA8 back buffer. A size of 0 by 0 is allowed and
    // leaves the size to the back end, which SwapChainStateAndReferences relies on.
    DXGI_SWAP_CHAIN_DESC SwapDesc(UINT w, UINT h) {
        DXGI_SWAP_CHAIN_DESC d{};
        d.BufferDesc = {w,
                        h,
                        {60, 1},
                        DXGI_FORMAT_R8G8B8A8_UNORM,
                        DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
                        DXGI_MODE_SCALING_UNSPECIFIED};
        d.SampleDesc = {1, 0};
        d.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        d.BufferCount = 1;
        d.OutputWindow = reinterpret_cast<HWND>(&fakeWindow_); // never touched by this back end
        d.Windowed = TRUE;
        d.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        d.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
        return d;
    }

    // Its address serves as a window handle that is not null; the value itself is not used.
    int fakeWindow_ = 0;
    Owned<ID3D11Device> device_;
    Owned<ID3D11DeviceContext> context_;
};

// A bounded log keeps the most recent calls, in order, however many were made.
TEST_F(Recording, BoundedLogKeepsTheLastCalls) {
    // The loop makes 100 calls and ClearState is the 101st, so with a limit of 3 the log must hold
    // the last OMSetRenderTargets, the last Flush and ClearState.
    d3d11::RecordedCallLimitSet(3);
    d3d11::ClearRecordedCalls();
    for (UINT i = 0; i < 50; ++i) {
        context_->OMSetRenderTargets(0, nullptr, nullptr);
        context_->Flush();
    }
    context_->ClearState();
    // The names are taken before the limit is changed to 0, so the comparison does not depend on
    // what that change does to the log.
    auto names = d3d11::RecordedCallNames();
    d3d11::RecordedCallLimitSet(0);
    EXPECT_EQ(names, (std::vector<std::string>{"OMSetRenderTargets", "Flush", "ClearState"}));
}

// Follows a small frame from swap chain to Present, checking both what the log says and what the
// clear left in the back buffer.
TEST_F(Recording, AFrameIsRecordedAndClearsReadBack) {
    Owned<IDXGIFactory1> factory = Factory();
    DXGI_SWAP_CHAIN_DESC sd = SwapDesc(40, 30);
    Owned<IDXGISwapChain> swap;
    ASSERT_EQ(factory->CreateSwapChain(device_.get(), &sd, swap.out()), S_OK);
    Owned<ID3D11Texture2D> back;
    ASSERT_EQ(swap->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(back.out())), S_OK);
    Owned<ID3D11RenderTargetView> rtv;
    ASSERT_EQ(device_->CreateRenderTargetView(back.get(), nullptr, rtv.out()), S_OK);
    // Forgets the calls made so far, so that the comparison below sees the frame alone.
    d3d11::ClearRecordedCalls();

    // The fractions are chosen to come back as whole bytes: 40 / 255 is logged as 0.156863 and
    // stored as 40, and 100 / 255 is logged as 0.392157 and stored as 100.
    const float colour[4] = {0.0f, 40.0f / 255.0f, 100.0f / 255.0f, 1.0f};
    ID3D11RenderTargetView* views[] = {rtv.get()};
    context_->OMSetRenderTargets(1, views, nullptr);
    context_->ClearRenderTargetView(rtv.get(), colour);
    swap->Present(1, 0);
    swap->Present(0, 0);
    EXPECT_EQ(
        (d3d11::RecordedCallNames()),
        (std::vector<std::string>{"OMSetRenderTargets", "ClearRenderTargetView", "Present", "Present"}));
    auto calls = d3d11::RecordedCalls();
    // The log writes an object as # and its id, so the expected text is built from the view's id
    // at run time. The depth view that was not given appears as null.
    std::string id = "#" + std::to_string(d3d11::ObjectId(rtv.get()));
    EXPECT_EQ(calls[0].args, "1 " + id + " null");
    EXPECT_EQ(calls[1].args, id + " 0 0.156863 0.392157 1");
    // Present logs its sync interval and then its flags; the second Present differs by an interval
    // of 0 and still counts as a present below.
    EXPECT_EQ(calls[2].args, "1 0");
    EXPECT_EQ(d3d11::PresentCount(swap.get()), 2u);

    // The read-back comes after the log has been checked, because its own calls go through the
    // same device and context.
    auto pixels = ReadBack(device_.get(), context_.get(), back.get(), 4);
    ASSERT_EQ(pixels.size(), 40u * 30 * 4);
    // Looks at the last pixel, column 39 of row 29, so a clear that stopped early or used a wrong
    // row length would show.
    EXPECT_EQ(Pixel(pixels, 40, 39, 29), (std::array<uint8_t, 4>{0, 40, 100, 255}));
    // Unbinds the view, which otherwise keeps the back buffer referenced by the context after the
    // test's own owners are gone.
    context_->ClearState();
}

// Clear values land in each format's own encoding.
TEST_F(Recording, ClearsEncodeEachFormat) {
    // One format with one clear colour and the bytes a single pixel must then hold, in memory
    // order.
    struct Case {
        DXGI_FORMAT format;
        UINT bytes;
        float colour[4];
        // BGRA stores 0.5 as 127.5 rounded up to 128 and puts red third. The half floats 1 and -2
        // are 0x3c00 and 0xc000, low byte first. R8 clamps 2 to 255. SNORM turns -1 into -127,
        // which is 0x81, and 0.5 into 63.5, rounded to 64. R10G10B10A2 has red 1023 in the low ten
        // bits and alpha 3 in the top two, giving 0xc00003ff.
        std::vector<uint8_t> expected;
    } cases[] = {
        {DXGI_FORMAT_B8G8R8A8_UNORM, 4, {1, 0.5f, 0, 1}, {0, 128, 255, 255}},
        {DXGI_FORMAT_R32_FLOAT, 4, {0.25f, 9, 9, 9}, {0, 0, 0x80, 0x3e}},
        {DXGI_FORMAT_R16G16_FLOAT, 4, {1, -2, 0, 0}, {0x00, 0x3c, 0x00, 0xc0}},
        {DXGI_FORMAT_R8_UNORM, 1, {2, 0, 0, 0}, {255}},
        {DXGI_FORMAT_R8G8B8A8_SNORM, 4, {-1, 1, 0, 0.5f}, {0x81, 0x7f, 0, 64}},
        {DXGI_FORMAT_R10G10B10A2_UNORM, 4, {1, 0, 0, 1}, {0xff, 0x03, 0x00, 0xc0}},
    };
    for (const Case& c : cases) {
        // Owners local to the pass release the texture and view before the next format is tried.
        Owned<ID3D11Texture2D> tex;
        Owned<ID3D11RenderTargetView> rtv;
        D3D11_TEXTURE2D_DESC d = Tex2D(2, 2, c.format, D3D11_BIND_RENDER_TARGET);
        ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, tex.out()), S_OK) << c.format;
        ASSERT_EQ(device_->CreateRenderTargetView(tex.get(), nullptr, rtv.out()), S_OK) << c.format;
        context_->ClearRenderTargetView(rtv.get(), c.colour);
        auto bytes = ReadBack(device_.get(), context_.get(), tex.get(), c.bytes);
        ASSERT_EQ(bytes.size(), 4u * c.bytes);
        // Compares the last pixel of the 2 x 2 target; the next test covers the other positions.
        EXPECT_EQ(std::vector<uint8_t>(bytes.end() - c.bytes, bytes.end()), c.expected) << c.format;
    }
    // Depth and stencil clears keep the part not cleared.
    Owned<ID3D11Texture2D> depth;
    Owned<ID3D11DepthStencilView> dsv;
    // The texture is typeless because it is bound both for depth and for sampling, which a depth
    // format refuses. The view must therefore name the depth format itself.
    D3D11_TEXTURE2D_DESC d =
        Tex2D(2, 2, DXGI_FORMAT_R24G8_TYPELESS, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE);
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, depth.out()), S_OK);
    D3D11_DEPTH_STENCIL_VIEW_DESC dd{};
    dd.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    dd.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    ASSERT_EQ(device_->CreateDepthStencilView(depth.get(), &dd, dsv.out()), S_OK);
    context_->ClearDepthStencilView(dsv.get(), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 3);
    // The stencil value 9 is passed without the stencil flag, so it must be ignored and the 3 from
    // the clear before must survive.
    context_->ClearDepthStencilView(dsv.get(), D3D11_CLEAR_DEPTH, 0.0f, 9);
    auto bytes = ReadBack(device_.get(), context_.get(), depth.get(), 4);
    ASSERT_EQ(bytes.size(), 16u);
    // D24S8 keeps depth in the low three bytes and stencil in the top one, so depth 0 with stencil
    // 3 reads as 0, 0, 0, 3.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<uint8_t>{0, 0, 0, 3}));
}

// A clear reaches every pixel of a target of several rows, and a depth or stencil clear keeps each
// pixel's own other part (the fills are made once and copied, so a wrong pixel hides anywhere).
TEST_F(Recording, ClearsReachEveryPixelAndKeepEachPixelsOwnPart) {
    // Width and height differ and neither is a power of two, so mixing up rows and columns or
    // assuming a rounded row length gives a visible error.
    constexpr UINT kW = 7, kH = 5;
    Owned<ID3D11Texture2D> colour;
    Owned<ID3D11RenderTargetView> rtv;
    D3D11_TEXTURE2D_DESC cd = Tex2D(kW, kH, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    ASSERT_EQ(device_->CreateTexture2D(&cd, nullptr, colour.out()), S_OK);
    ASSERT_EQ(device_->CreateRenderTargetView(colour.get(), nullptr, rtv.out()), S_OK);
    // Red, green and blue differ from one another, so swapped channels show as well; 0.5 becomes
    // 128 after rounding.
    const float rgba[4] = {1, 0, 0.5f, 1};
    context_->ClearRenderTargetView(rtv.get(), rgba);
    const auto pixels = ReadBack(device_.get(), context_.get(), colour.get(), 4);
    ASSERT_EQ(pixels.size(), kW * kH * 4u);
    for (UINT y = 0; y < kH; ++y)
        for (UINT x = 0; x < kW; ++x)
            EXPECT_EQ(Pixel(pixels, kW, x, y), (std::array<uint8_t, 4>{255, 0, 128, 255})) << x << "," << y;

    struct Case {
        // The texture is created with the typeless format so that it can take plain bytes as
        // initial data, and the view gives those bytes their depth and stencil meaning.
        DXGI_FORMAT texture, view;
        // The byte count is the size of one pixel and also the length of the expected pattern
        // below; the two must agree because the pattern is indexed by the byte's place in its
        // pixel.
        UINT bytes, flags;
        // The value for the part whose flag is missing is filled in as 0 and must have no effect.
        // In the D24 row, 0.5 * 16777215 rounds to 0x800000, stored as 0, 0, 0x80; in the D32 row
        // 0.25 is 0x3e800000.
        float depth;
        uint8_t stencil;
        // Each pixel before (its index in every byte) and after: the bytes set, the rest kept.
        std::vector<int> after; // -1: the pixel's own byte kept
    } cases[] = {
        {DXGI_FORMAT_R24G8_TYPELESS,
         DXGI_FORMAT_D24_UNORM_S8_UINT,
         4,
         D3D11_CLEAR_STENCIL,
         0,
         0x5a,
         {-1, -1, -1, 0x5a}},
        {DXGI_FORMAT_R24G8_TYPELESS,
         DXGI_FORMAT_D24_UNORM_S8_UINT,
         4,
         D3D11_CLEAR_DEPTH,
         0.5f,
         0,
         {0, 0, 0x80, -1}},
        {DXGI_FORMAT_R24G8_TYPELESS,
         DXGI_FORMAT_D24_UNORM_S8_UINT,
         4,
         D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL,
         1,
         7,
         {0xff, 0xff, 0xff, 7}},
        {DXGI_FORMAT_R32G8X24_TYPELESS,
         DXGI_FORMAT_D32_FLOAT_S8X24_UINT,
         8,
         D3D11_CLEAR_STENCIL,
         0,
         9,
         {-1, -1, -1, -1, 9, -1, -1, -1}},
        {DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_D32_FLOAT, 4, D3D11_CLEAR_DEPTH, 0.25f, 0, {0, 0, 0x80, 0x3e}},
    };
    for (const Case& c : cases) {
        // Fills every pixel with its own number, from 1 for the first to 35 for the last. No two
        // pixels match and none is zero, so a kept byte copied from a neighbour or wiped is
        // noticed.
        std::vector<uint8_t> before(size_t(kW) * kH * c.bytes);
        for (size_t i = 0; i < before.size(); ++i)
            before[i] = uint8_t(i / c.bytes + 1);
        // The rows are packed with no padding, so the pitch is 7 pixels times the pixel size: 28
        // bytes, or 56 for the eight-byte format.
        D3D11_SUBRESOURCE_DATA initial{before.data(), kW * c.bytes, 0};
        D3D11_TEXTURE2D_DESC d = Tex2D(kW, kH, c.texture, D3D11_BIND_DEPTH_STENCIL);
        Owned<ID3D11Texture2D> depth;
        Owned<ID3D11DepthStencilView> dsv;
        ASSERT_EQ(device_->CreateTexture2D(&d, &initial, depth.out()), S_OK) << c.texture;
        D3D11_DEPTH_STENCIL_VIEW_DESC dd{};
        // A typeless texture has no depth meaning of its own, so the view cannot be made from a
        // null description here.
        dd.Format = c.view;
        dd.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
        ASSERT_EQ(device_->CreateDepthStencilView(depth.get(), &dd, dsv.out()), S_OK) << c.texture;
        context_->ClearDepthStencilView(dsv.get(), c.flags, c.depth, c.stencil);
        const auto bytes = ReadBack(device_.get(), context_.get(), depth.get(), c.bytes);
        ASSERT_EQ(bytes.size(), before.size()) << c.texture;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // The remainder picks the byte's place inside its pixel. With eight bytes per pixel,
            // byte 12 belongs to the second pixel at place 4, the stencil, so it must be 9, while
            // byte 13 must keep its old value 2.
            const int want = c.after[i % c.bytes];
            EXPECT_EQ(bytes[i], want < 0 ? before[i] : uint8_t(want))
                << c.texture << " flags " << c.flags << " byte " << i;
        }
    }
}

// One row per refused description; each also passes with the fault taken out.
TEST_F(Recording, TexturesRefusedWhereD3D11RefusesThem) {
    const UINT srv = D3D11_BIND_SHADER_RESOURCE, rt = D3D11_BIND_RENDER_TARGET, ds = D3D11_BIND_DEPTH_STENCIL;
    struct Case {
        // Names the fault in the failure message, as the rows are otherwise hard to tell apart.
        const char* what;
        D3D11_TEXTURE2D_DESC desc;
    };
    // Takes the description by value, so each row starts from an untouched base and one row's
    // fault cannot leak into the next.
    auto with = [](D3D11_TEXTURE2D_DESC d, auto change) {
        change(d);
        return d;
    };
    // A 64 x 64 texture that is valid as it stands. Its full mip chain has seven levels, which is
    // why eight are refused and seven accepted below.
    const D3D11_TEXTURE2D_DESC base = Tex2D(64, 64, DXGI_FORMAT_R8G8B8A8_UNORM, srv | rt);
    // Several rows sit just past a limit: 16385 is one over the largest width of 16384, a cube
    // needs a multiple of six faces and gets five, and a BC1 width of 30 is not a multiple of the
    // four-pixel block. Where a row changes more than one field, the other changes remove a second
    // fault so that the named one remains.
    const Case cases[] = {
        {"zero width", with(base, [](auto& d) { d.Width = 0; })},
        {"zero height", with(base, [](auto& d) { d.Height = 0; })},
        {"too wide", with(base, [](auto& d) { d.Width = 16385; })},
        {"zero array", with(base, [](auto& d) { d.ArraySize = 0; })},
        {"unknown format", with(base, [](auto& d) { d.Format = DXGI_FORMAT_UNKNOWN; })},
        {"out-of-range format", with(base, [](auto& d) { d.Format = static_cast<DXGI_FORMAT>(130); })},
        {"too many mips", with(base, [](auto& d) { d.MipLevels = 8; })},
        {"depth format sampled",
         with(base, [&](auto& d) { d.Format = DXGI_FORMAT_D32_FLOAT, d.BindFlags = ds | srv; })},
        {"colour format as depth", with(base, [&](auto& d) { d.BindFlags = ds; })},
        {"depth and target",
         with(base, [&](auto& d) { d.Format = DXGI_FORMAT_R32_TYPELESS, d.BindFlags = ds | rt; })},
        {"texture bound as vertex buffer",
         with(base, [](auto& d) { d.BindFlags = D3D11_BIND_VERTEX_BUFFER; })},
        {"default with CPU access", with(base, [](auto& d) { d.CPUAccessFlags = D3D11_CPU_ACCESS_READ; })},
        {"staging with binds",
         with(base,
              [](auto& d) { d.Usage = D3D11_USAGE_STAGING, d.CPUAccessFlags = D3D11_CPU_ACCESS_READ; })},
        {"staging without CPU access",
         with(base, [](auto& d) { d.Usage = D3D11_USAGE_STAGING, d.BindFlags = 0; })},
        {"dynamic render target",
         with(base,
              [](auto& d) { d.Usage = D3D11_USAGE_DYNAMIC, d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE; })},
        {"dynamic read", with(base,
                              [&](auto& d) {
                                  // The render target bind is dropped because a dynamic texture
                                  // may not have it; reading from the CPU is then the fault that
                                  // remains.
                                  d.Usage = D3D11_USAGE_DYNAMIC, d.BindFlags = srv,
                                  d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
                              })},
        {"dynamic mip chain", with(base,
                                   [&](auto& d) {
                                       // Binding and CPU access are right for a dynamic texture
                                       // here, so the second mip level is what gets it refused.
                                       d.Usage = D3D11_USAGE_DYNAMIC, d.BindFlags = srv,
                                       d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE, d.MipLevels = 2;
                                   })},
        {"immutable without data",
         with(base, [&](auto& d) { d.Usage = D3D11_USAGE_IMMUTABLE, d.BindFlags = srv; })},
        {"zero samples", with(base, [](auto& d) { d.SampleDesc.Count = 0; })},
        {"unsupported samples", with(base, [](auto& d) { d.SampleDesc.Count = 16; })},
        {"quality beyond the levels", with(base,
                                           [](auto& d) {
                                               // Quality counts from 0 and must be below the number
                                               // of levels the format reports. With one level for
                                               // four samples, quality 1 is already too high.
                                               d.SampleDesc = {4, 1};
                                           })},
        {"multisampled mips", with(base, [](auto& d) { d.SampleDesc.Count = 4, d.MipLevels = 2; })},
        {"cube of five",
         with(base, [](auto& d) { d.MiscFlags = D3D11_RESOURCE_MISC_TEXTURECUBE, d.ArraySize = 5; })},
        {"mip generation without target",
         with(base, [&](auto& d) { d.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS, d.BindFlags = srv; })},
        {"block format of odd size",
         with(base, [&](auto& d) { d.Format = DXGI_FORMAT_BC1_UNORM, d.Width = 30, d.BindFlags = srv; })},
        {"buffer flag on texture",
         with(base, [](auto& d) { d.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED; })},
    };
    for (const Case& c : cases) {
        Owned<ID3D11Texture2D> tex;
        EXPECT_EQ(device_->CreateTexture2D(&c.desc, nullptr, tex.out()), E_INVALIDARG) << c.what;
        // A refusal must also leave the output empty, so a caller that tests the pointer instead
        // of the result sees the failure too.
        EXPECT_FALSE(tex) << c.what;
    }
    // Valid neighbours of the refused rows: six faces instead of five, a staging texture without
    // binds, a dynamic one the CPU writes. They show that the refusals above come from the fault
    // and not from the feature.
    const D3D11_TEXTURE2D_DESC good[] = {
        base,
        with(base, [](auto& d) { d.MipLevels = 0; }),
        with(base, [&](auto& d) { d.Format = DXGI_FORMAT_R24G8_TYPELESS, d.BindFlags = ds | srv; }),
        with(base,
             [](auto& d) {
                 // Staging textures take no bind flags and need some CPU access; missing either
                 // half is a refused row above.
                 d.Usage = D3D11_USAGE_STAGING, d.BindFlags = 0, d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
             }),
        with(base,
             [&](auto& d) {
                 // Dynamic textures are for the CPU to write and the shaders to read, so the
                 // render target bind has to go.
                 d.Usage = D3D11_USAGE_DYNAMIC, d.BindFlags = srv, d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
             }),
        with(base, [](auto& d) { d.SampleDesc.Count = 4; }),
        with(base, [](auto& d) { d.MiscFlags = D3D11_RESOURCE_MISC_TEXTURECUBE, d.ArraySize = 6; }),
        with(base, [](auto& d) { d.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS, d.MipLevels = 7; }),
    };
    for (const auto& d : good) {
        Owned<ID3D11Texture2D> tex;
        EXPECT_EQ(device_->CreateTexture2D(&d, nullptr, tex.out()), S_OK);
        D3D11_TEXTURE2D_DESC got;
        tex->GetDesc(&got);
        // A level count of 0 asks for the full chain, and the description read back must hold the
        // real number: 64, 32, 16, 8, 4, 2 and 1 make seven.
        EXPECT_EQ(got.MipLevels, d.MipLevels ? d.MipLevels : 7u);
    }
    EXPECT_EQ(device_->CreateTexture2D(&base, nullptr, nullptr), S_FALSE); // validation only
}

// Tries views against one depth texture and one sampled texture. Most steps change one field of
// the description before, so the order of the steps matters when adding a case.
TEST_F(Recording, ViewsRefusedWhereD3D11RefusesThem) {
    Owned<ID3D11Texture2D> depth, colour;
    D3D11_TEXTURE2D_DESC d = Tex2D(32, 32, DXGI_FORMAT_D32_FLOAT, D3D11_BIND_DEPTH_STENCIL);
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, depth.out()), S_OK);
    d = Tex2D(32, 32, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, colour.out()), S_OK);

    // A multisample view of a one-sample texture is refused, as on Windows.
    D3D11_DEPTH_STENCIL_VIEW_DESC dd{};
    // The format is right from the start, so the multisample dimension is what the first attempt
    // is refused for; changing it alone makes the second succeed.
    dd.Format = DXGI_FORMAT_D32_FLOAT;
    dd.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DMS;
    Owned<ID3D11DepthStencilView> dsv;
    EXPECT_EQ(device_->CreateDepthStencilView(depth.get(), &dd, dsv.out()), E_INVALIDARG);
    dd.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    EXPECT_EQ(device_->CreateDepthStencilView(depth.get(), &dd, dsv.out()), S_OK);
    dd.Flags = D3D11_DSV_READ_ONLY_STENCIL; // D32 has no stencil
    // The owner already holds the view made two steps before and is filled again. Its out() has to
    // drop the old reference, or the live object count in TearDown would not reach zero.
    EXPECT_EQ(device_->CreateDepthStencilView(depth.get(), &dd, dsv.out()), E_INVALIDARG);

    Owned<ID3D11RenderTargetView> rtv;
    EXPECT_EQ(device_->CreateRenderTargetView(colour.get(), nullptr, rtv.out()),
              E_INVALIDARG); // not bound as target
    // A null resource is refused with an error code too, rather than being an invalid call to
    // guard against beforehand.
    EXPECT_EQ(device_->CreateRenderTargetView(nullptr, nullptr, rtv.out()), E_INVALIDARG);
    Owned<ID3D11ShaderResourceView> srv;
    D3D11_SHADER_RESOURCE_VIEW_DESC sd{};
    sd.Format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB; // a typed texture takes only its own format
    sd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    // The pair is the most detailed mip and the number of mips, here just the top level.
    sd.Texture2D = {0, 1};
    EXPECT_EQ(device_->CreateShaderResourceView(colour.get(), &sd, srv.out()), E_INVALIDARG);
    // An unknown format means the texture's own, which removes the format fault; the refusal that
    // follows is for asking two levels of a texture that has one.
    sd.Format = DXGI_FORMAT_UNKNOWN;
    sd.Texture2D = {0, 2};
    EXPECT_EQ(device_->CreateShaderResourceView(colour.get(), &sd, srv.out()), E_INVALIDARG);
    // The value -1 asks for the remaining levels from the first one on, so it fits any chain
    // length.
    sd.Texture2D = {0, UINT(-1)};
    EXPECT_EQ(device_->CreateShaderResourceView(colour.get(), &sd, srv.out()), S_OK);
    sd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE; // not a cube texture
    EXPECT_EQ(device_->CreateShaderResourceView(colour.get(), &sd, srv.out()), E_INVALIDARG);

    // Views hold their resource.
    ASSERT_EQ(device_->CreateShaderResourceView(colour.get(), nullptr, srv.out()), S_OK);
    // Drops the test's own reference, leaving the view as what keeps the texture alive;
    // GetResource must still hand it out.
    colour.reset();
    Owned<ID3D11Resource> held;
    // The resource comes back with a reference of its own, which the owner releases.
    srv->GetResource(held.out());
    D3D11_RESOURCE_DIMENSION dim;
    held->GetType(&dim);
    EXPECT_EQ(dim, D3D11_RESOURCE_DIMENSION_TEXTURE2D);
}

TEST_F(Recording, BuffersFollowD3D11Rules) {
    // The fields follow the order that makes the table readable, not that of D3D11_BUFFER_DESC.
    struct Case {
        UINT size, bind, misc, stride;
        D3D11_USAGE usage;
        UINT cpu;
        // Constant buffers need a multiple of 16 bytes up to 65536: 848 is 53 * 16, while 28 and
        // 388 leave a remainder and 65552 is 16 over. Structured buffers need a stride that
        // divides the size: 28672 / 28 is 1024, but 100 / 16 is not whole and a stride of 0 is
        // refused. A dynamic buffer cannot be written by shaders, so the last row fails.
        HRESULT expected;
    } cases[] = {
        {848, D3D11_BIND_CONSTANT_BUFFER, 0, 0, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, S_OK},
        {28, D3D11_BIND_CONSTANT_BUFFER, 0, 0, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, E_INVALIDARG},
        {388, D3D11_BIND_CONSTANT_BUFFER, 0, 0, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, E_INVALIDARG},
        {65552, D3D11_BIND_CONSTANT_BUFFER, 0, 0, D3D11_USAGE_DEFAULT, 0, E_INVALIDARG},
        {0, D3D11_BIND_VERTEX_BUFFER, 0, 0, D3D11_USAGE_DEFAULT, 0, E_INVALIDARG},
        {16384, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS,
         D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16, D3D11_USAGE_DEFAULT, 0, S_OK},
        {28672, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS,
         D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 28, D3D11_USAGE_DEFAULT, 0, S_OK},
        {100, D3D11_BIND_SHADER_RESOURCE, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16, D3D11_USAGE_DEFAULT, 0,
         E_INVALIDARG},
        {64, D3D11_BIND_SHADER_RESOURCE, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 0, D3D11_USAGE_DEFAULT, 0,
         E_INVALIDARG},
        {16, 0, D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS, 0, D3D11_USAGE_DEFAULT, 0, S_OK},
        {64, D3D11_BIND_DEPTH_STENCIL, 0, 0, D3D11_USAGE_DEFAULT, 0, E_INVALIDARG},
        {64, D3D11_BIND_UNORDERED_ACCESS, 0, 0, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        // The values are placed by position as size, usage, bind flags, CPU access, misc flags and
        // stride. Most are plain integers, so a swap would compile without complaint.
        D3D11_BUFFER_DESC d{c.size, c.usage, c.bind, c.cpu, c.misc, c.stride};
        Owned<ID3D11Buffer> b;
        EXPECT_EQ(device_->CreateBuffer(&d, nullptr, b.out()), c.expected) << c.size << " " << c.bind;
        // The output must agree with the result in both directions: a buffer on success and null
        // after a refusal.
        EXPECT_EQ(b.get() != nullptr, c.expected == S_OK);
    }
    // Views of a structured buffer: 1,024 elements of 16 bytes, append counters on structured buffers only.
    D3D11_BUFFER_DESC structured{16384,
                                 D3D11_USAGE_DEFAULT,
                                 D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS,
                                 0,
                                 D3D11_RESOURCE_MISC_BUFFER_STRUCTURED,
                                 16};
    // Same size and binds as the structured buffer but with no stride, so a view has to supply an
    // element format before elements can be counted.
    D3D11_BUFFER_DESC typed{
        16384, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS, 0, 0, 0};
    Owned<ID3D11Buffer> sb, tb;
    ASSERT_EQ(device_->CreateBuffer(&structured, nullptr, sb.out()), S_OK);
    ASSERT_EQ(device_->CreateBuffer(&typed, nullptr, tb.out()), S_OK);
    Owned<ID3D11ShaderResourceView> srv;
    // Without a description the view covers the whole structured buffer, and the element count is
    // worked out as 16384 / 16 = 1024.
    ASSERT_EQ(device_->CreateShaderResourceView(sb.get(), nullptr, srv.out()), S_OK);
    D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc;
    srv->GetDesc(&srvDesc);
    EXPECT_EQ(srvDesc.Buffer.NumElements, 1024u);
    EXPECT_EQ(device_->CreateShaderResourceView(tb.get(), nullptr, srv.out()),
              E_INVALIDARG); // typed needs a format
    srvDesc = {};
    srvDesc.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
    srvDesc.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    // The format has 16 bytes per element, so 1024 elements fill the 16384 bytes exactly and 1025
    // reach past the end.
    srvDesc.Buffer.NumElements = 1024;
    EXPECT_EQ(device_->CreateShaderResourceView(tb.get(), &srvDesc, srv.out()), S_OK);
    srvDesc.Buffer.NumElements = 1025;
    EXPECT_EQ(device_->CreateShaderResourceView(tb.get(), &srvDesc, srv.out()), E_INVALIDARG);
    // Back to a count that fits, so the format given for a structured buffer is the fault left.
    srvDesc.Buffer.NumElements = 1024;
    EXPECT_EQ(device_->CreateShaderResourceView(sb.get(), &srvDesc, srv.out()),
              E_INVALIDARG); // structured: UNKNOWN
    D3D11_UNORDERED_ACCESS_VIEW_DESC uav{};
    uav.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    // The three values are the first element, the element count and the flags. The format stays
    // unknown, as a structured buffer requires.
    uav.Buffer = {0, 1024, D3D11_BUFFER_UAV_FLAG_APPEND};
    Owned<ID3D11UnorderedAccessView> uv;
    EXPECT_EQ(device_->CreateUnorderedAccessView(sb.get(), &uav, uv.out()), S_OK);
    // The append flag is still set from the step before. With a typed format on a plain buffer
    // there is no structure to append, so the view is refused.
    uav.Format = DXGI_FORMAT_R32_UINT;
    EXPECT_EQ(device_->CreateUnorderedAccessView(tb.get(), &uav, uv.out()), E_INVALIDARG);
    // Raw views use R32_TYPELESS, so the format is now correct and the refusal comes from the
    // buffer, which was made without the flag that permits raw views.
    uav.Format = DXGI_FORMAT_R32_TYPELESS;
    uav.Buffer.Flags = D3D11_BUFFER_UAV_FLAG_RAW; // the buffer does not allow raw views
    EXPECT_EQ(device_->CreateUnorderedAccessView(tb.get(), &uav, uv.out()), E_INVALIDARG);

    // Indirect arguments written at creation read back through a staging copy.
    const UINT args[4] = {0, 1, 0, 0};
    // Indirect arguments need no bind flag, just the misc flag. The buffer has default usage, so
    // the CPU cannot map it and the check goes through a staging buffer of the same size, as
    // CopyResource requires.
    D3D11_BUFFER_DESC d{16, D3D11_USAGE_DEFAULT, 0, 0, D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS, 0};
    D3D11_SUBRESOURCE_DATA init{args, 0, 0};
    Owned<ID3D11Buffer> b, staging;
    ASSERT_EQ(device_->CreateBuffer(&d, &init, b.out()), S_OK);
    D3D11_BUFFER_DESC sd{16, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
    ASSERT_EQ(device_->CreateBuffer(&sd, nullptr, staging.out()), S_OK);
    context_->CopyResource(staging.get(), b.get());
    D3D11_MAPPED_SUBRESOURCE m;
    ASSERT_EQ(context_->Map(staging.get(), 0, D3D11_MAP_READ, 0, &m), S_OK);
    // The mapped pointer is valid until Unmap, so the comparison is made before it.
    EXPECT_EQ(std::memcmp(m.pData, args, 16), 0);
    context_->Unmap(staging.get(), 0);
    EXPECT_EQ(context_->Map(b.get(), 0, D3D11_MAP_READ, 0, &m), E_INVALIDARG); // default usage
}

// Walks one dynamic texture through the map types. The steps depend on whether the texture is
// mapped at that moment, so their order is part of the test.
TEST_F(Recording, MapsFollowUsage) {
    D3D11_TEXTURE2D_DESC d = Tex2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE,
                                   D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
    Owned<ID3D11Texture2D> dynamic;
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, dynamic.out()), S_OK);
    D3D11_MAPPED_SUBRESOURCE m;
    // The texture was created with CPU write access alone, so reading is refused.
    EXPECT_EQ(context_->Map(dynamic.get(), 0, D3D11_MAP_READ, 0, &m), E_INVALIDARG);
    // The structure was not initialised, so a null pointer here shows that a failed Map clears its
    // output.
    EXPECT_EQ(m.pData, nullptr);
    EXPECT_EQ(context_->Map(dynamic.get(), 1, D3D11_MAP_WRITE_DISCARD, 0, &m),
              E_INVALIDARG); // no such subresource
    ASSERT_EQ(context_->Map(dynamic.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
    // Four pixels of four bytes give a pitch of 16, with no padding at the end of a row.
    EXPECT_EQ(m.RowPitch, 16u);
    EXPECT_EQ(context_->Map(dynamic.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m),
              E_INVALIDARG); // already mapped
    // Without this the next Map would be refused for the texture still being mapped, and its check
    // would pass for the wrong reason.
    context_->Unmap(dynamic.get(), 0);
    EXPECT_EQ(context_->Map(dynamic.get(), 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &m),
              E_INVALIDARG); // buffers only
}

// Creation can be made to fail by name, either through a function call or through an environment
// variable; callers use this to reach their failure paths.
TEST_F(Recording, RefusalsOnDemand) {
    d3d11::RefuseCreation("CreateTexture2D", 1);
    D3D11_TEXTURE2D_DESC d = Tex2D(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    Owned<ID3D11Texture2D> tex;
    // The refusal was set for one call: this creation fails with an otherwise valid description,
    // and the same call right after succeeds.
    EXPECT_EQ(device_->CreateTexture2D(&d, nullptr, tex.out()), E_FAIL);
    EXPECT_FALSE(tex);
    EXPECT_EQ(device_->CreateTexture2D(&d, nullptr, tex.out()), S_OK);

    d3d11::RefuseCreation("CreateSwapChain");
    Owned<IDXGIFactory1> factory = Factory();
    DXGI_SWAP_CHAIN_DESC sd = SwapDesc(8, 8);
    Owned<IDXGISwapChain> swap;
    // No count was given, so the refusal stays: two attempts in a row fail, and creation works
    // again after ClearRefusals.
    EXPECT_EQ(factory->CreateSwapChain(device_.get(), &sd, swap.out()), E_FAIL);
    EXPECT_EQ(factory->CreateSwapChain(device_.get(), &sd, swap.out()), E_FAIL);
    d3d11::ClearRefusals();
    EXPECT_EQ(factory->CreateSwapChain(device_.get(), &sd, swap.out()), S_OK);

    // A machine without a device: creation fails with nothing handed out.
    d3d11::RefuseCreation("D3D11CreateDevice");
    Owned<ID3D11Device> other;
    Owned<ID3D11DeviceContext> otherContext;
    // Device creation reports DXGI_ERROR_UNSUPPORTED where the other refused calls give E_FAIL, as
    // a machine lacking the device would.
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_NULL, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                other.out(), nullptr, otherContext.out()),
              DXGI_ERROR_UNSUPPORTED);
    EXPECT_FALSE(other);
    EXPECT_FALSE(otherContext);
    // Ends the standing refusal, so it does not reach later device creations in the same process.
    d3d11::ClearRefusals();

    // A comma separates the names. The variable is set after the device was made and still takes
    // effect, so it is consulted at the time of a creation call and not just at start-up.
    setenv("KE2_D3D11_REFUSE", "CreateRenderTargetView,CreateSamplerState", 1);
    D3D11_TEXTURE2D_DESC rd = Tex2D(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    // Texture creation is not in the list and must still work, which shows that the names are
    // matched one by one.
    ASSERT_EQ(device_->CreateTexture2D(&rd, nullptr, tex.out()), S_OK);
    Owned<ID3D11RenderTargetView> rtv;
    EXPECT_EQ(device_->CreateRenderTargetView(tex.get(), nullptr, rtv.out()), E_FAIL);
    // The variable belongs to the whole process, so it is removed here; the success that follows
    // shows the refusal ends with it.
    unsetenv("KE2_D3D11_REFUSE");
    EXPECT_EQ(device_->CreateRenderTargetView(tex.get(), nullptr, rtv.out()), S_OK);
}

// Checks the argument rules of D3D11CreateDevice first, then the two ways to turn a hardware
// request into the recording device.
TEST_F(Recording, BackendChoice) {
    // One level is real but not offered by this back end, the other is no feature level at all;
    // the first is reported as unsupported and the second as a bad argument.
    const D3D_FEATURE_LEVEL only111 = D3D_FEATURE_LEVEL_11_1, bogus = static_cast<D3D_FEATURE_LEVEL>(0x1234);
    Owned<ID3D11Device> d;
    D3D_FEATURE_LEVEL got{};
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_REFERENCE, nullptr, 0, &only111, 1,
                                D3D11_SDK_VERSION, d.out(), &got, nullptr),
              DXGI_ERROR_UNSUPPORTED);
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_REFERENCE, nullptr, 0, &bogus, 1, D3D11_SDK_VERSION,
                                d.out(), &got, nullptr),
              E_INVALIDARG);
    // The SDK version must be D3D11_SDK_VERSION, which is 7, so 6 is refused.
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_REFERENCE, nullptr, 0, nullptr, 0, 6, d.out(), &got,
                                nullptr),
              E_INVALIDARG);
    // The unknown driver type is meant for use with a given adapter; with a null adapter it is a
    // bad argument.
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                d.out(), &got, nullptr),
              E_INVALIDARG);
    // With neither a device nor a context asked for, the call checks its arguments, fills in the
    // feature level and returns S_FALSE, which still counts as success for SUCCEEDED.
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_REFERENCE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                nullptr, &got, nullptr),
              S_FALSE);
    // A null list of levels stands for the defaults, whose highest is 11_0; 11_1 is not among
    // them.
    EXPECT_EQ(got, D3D_FEATURE_LEVEL_11_0);

    // The host's hardware request is turned into the recording device by the hook and by the environment.
    d3d11::ForceRecordingBackend(true);
    // Asks for hardware and leaves out the level and context outputs, which are optional.
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                d.out(), nullptr, nullptr),
              S_OK);
    EXPECT_EQ(d3d11::BackendOf(d.get()), d3d11::Backend::Recording);
    // The hook is switched off before the variable is set, so that the factory below is decided by
    // the environment alone.
    d3d11::ForceRecordingBackend(false);
    setenv("KE2_D3D11_BACKEND", "recording", 1);
    // A factory can be made before any device, so the choice of back end has to work there as
    // well.
    Owned<IDXGIFactory> factory;
    ASSERT_EQ(CreateDXGIFactory(IID_IDXGIFactory, reinterpret_cast<void**>(factory.out())), S_OK);
    EXPECT_EQ(d3d11::BackendOf(factory.get()), d3d11::Backend::Recording);
    unsetenv("KE2_D3D11_BACKEND");
    // Both ways are now withdrawn. The check guards later tests in this process against inheriting
    // a forced back end.
    EXPECT_FALSE(d3d11::RecordingBackendForced());
}

TEST_F(Recording, DisplayModesAndAdapter) {
    // The fixture's device goes first and a new one is made after the settings, so what is read
    // below comes from objects created under the new settings.
    context_.reset();
    device_.reset();
    // Builds a mode whose refresh rate is hz over 1; an hz of 0 leaves the rate open when
    // searching.
    auto mode = [](UINT w, UINT h, UINT hz) {
        return DXGI_MODE_DESC{w,
                              h,
                              {hz, 1},
                              DXGI_FORMAT_R8G8B8A8_UNORM,
                              DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE,
                              DXGI_MODE_SCALING_UNSPECIFIED};
    };
    // Three modes share one size and differ in rate, which lets the search below be tested on size
    // and on rate separately.
    d3d11::SetRecordingDisplayModes(
        {mode(1280, 720, 60), mode(1920, 1080, 50), mode(1920, 1080, 59), mode(1920, 1080, 60)});
    d3d11::SetRecordingAdapterDescription(L"Test Adapter");
    d3d11::SetRecordingMaxSampleCount(8);
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_NULL, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                device_.out(), nullptr, context_.out()),
              S_OK);
    Owned<IDXGIFactory1> factory = Factory();
    Owned<IDXGIAdapter1> adapter, none;
    ASSERT_EQ(factory->EnumAdapters1(0, adapter.out()), S_OK);
    // The machine has a single adapter, and further down a single output. Callers list them by
    // counting up until DXGI_ERROR_NOT_FOUND, so index 1 must give that code.
    EXPECT_EQ(factory->EnumAdapters1(1, none.out()), DXGI_ERROR_NOT_FOUND);
    DXGI_ADAPTER_DESC ad;
    adapter->GetDesc(&ad);
    // The description is a fixed array of wide characters; making a string of it compares the text
    // up to its terminator and not the pointers.
    EXPECT_EQ(std::wstring(ad.Description), L"Test Adapter");
    Owned<IDXGIOutput> output, second;
    ASSERT_EQ(adapter->EnumOutputs(0, output.out()), S_OK);
    EXPECT_EQ(adapter->EnumOutputs(1, second.out()), DXGI_ERROR_NOT_FOUND);
    DXGI_OUTPUT_DESC od;
    output->GetDesc(&od);
    EXPECT_EQ(std::wstring(od.DeviceName), L"\\\\.\\DISPLAY1");

    UINT n = 0;
    // A null list asks for the number of modes alone.
    ASSERT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &n, nullptr), S_OK);
    EXPECT_EQ(n, 4u);
    DXGI_MODE_DESC modes[4];
    UINT two = 2;
    // On entry the count is the room in the array. With room for two of four modes the call fills
    // those two, leaves the count at 2 and says there are more.
    EXPECT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &two, modes), DXGI_ERROR_MORE_DATA);
    EXPECT_EQ(two, 2u);
    // The second entry is 1920 x 1080 at 50, the second one given, so the list keeps the order in
    // which it was set.
    EXPECT_EQ(modes[1].RefreshRate.Numerator, 50u);
    // Starts at a value other than 0, so the check proves that the call wrote the count. A format
    // with no modes is a success with none, not an error.
    UINT none16 = 7;
    EXPECT_EQ(output->GetDisplayModeList(DXGI_FORMAT_R16G16B16A16_FLOAT, 0, &none16, nullptr), S_OK);
    EXPECT_EQ(none16, 0u);
    // No mode has this size; 1920 x 1080 is nearer than 1280 x 720. With the rate left open the
    // highest of 50, 59 and 60 is expected.
    DXGI_MODE_DESC want = mode(1900, 1000, 0), closest;
    ASSERT_EQ(output->FindClosestMatchingMode(&want, &closest, nullptr), S_OK);
    EXPECT_EQ(closest.Width, 1920u);
    EXPECT_EQ(closest.RefreshRate.Numerator, 60u);
    // With the size matched exactly the rate decides: 49 is 1 away from 50 but 10 and 11 away from
    // the others.
    want = mode(1920, 1080, 49);
    ASSERT_EQ(output->FindClosestMatchingMode(&want, &closest, nullptr), S_OK);
    EXPECT_EQ(closest.RefreshRate.Numerator, 50u);

    // Tries the counts from 0 to 32 the way a program looks for the best setting, keeping the last
    // one that works. Levels must be above 0 before 1 is subtracted, since the value is unsigned
    // and would wrap.
    UINT maxCount = 0, maxQuality = 0, levels = 0;
    for (UINT count = 0; count <= 32; ++count)
        if (SUCCEEDED(device_->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, count, &levels)) &&
            levels > 0)
            maxCount = count, maxQuality = levels - 1;
    // The limit set above is 8, so 16 and 32 must not be accepted. One quality level per count
    // makes 0 the highest quality.
    EXPECT_EQ(maxCount, 8u);
    EXPECT_EQ(maxQuality, 0u);
}

// Covers the swap chain's size and full-screen state, then the rule that its buffers cannot change
// while someone refers to them, and finally that release order is free.
TEST_F(Recording, SwapChainStateAndReferences) {
    Owned<IDXGIFactory1> factory = Factory();
    DXGI_SWAP_CHAIN_DESC sd = SwapDesc(0, 0);
    // Starts in full screen, so the first state query has an output to return and the change to
    // windowed is visible.
    sd.Windowed = FALSE;
    Owned<IDXGISwapChain> swap;
    ASSERT_EQ(factory->CreateSwapChain(device_.get(), &sd, swap.out()), S_OK);
    DXGI_SWAP_CHAIN_DESC got;
    swap->GetDesc(&got);
    EXPECT_EQ(got.BufferDesc.Width, 1920u); // zero takes the window: here the desktop
    BOOL fullscreen = FALSE;
    Owned<IDXGIOutput> output;
    ASSERT_EQ(swap->GetFullscreenState(&fullscreen, output.out()), S_OK);
    EXPECT_TRUE(fullscreen);
    EXPECT_TRUE(output);
    // Leaving full screen takes no output, hence the null.
    ASSERT_EQ(swap->SetFullscreenState(FALSE, nullptr), S_OK);
    // The owner still holds the output from the first query; the same owner is passed again and
    // must end up empty.
    ASSERT_EQ(swap->GetFullscreenState(&fullscreen, output.out()), S_OK);
    EXPECT_FALSE(fullscreen);
    EXPECT_FALSE(output); // windowed: no output, as DXGI

    // A view bound in the context keeps the back buffer, so the buffers cannot be resized yet.
    Owned<ID3D11Texture2D> back;
    ASSERT_EQ(swap->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(back.out())), S_OK);
    // The chain was described with one buffer, so index 1 does not exist.
    Owned<ID3D11Texture2D> notThere;
    EXPECT_EQ(swap->GetBuffer(1, IID_ID3D11Texture2D, reinterpret_cast<void**>(notThere.out())),
              DXGI_ERROR_INVALID_CALL);
    Owned<ID3D11RenderTargetView> rtv;
    ASSERT_EQ(device_->CreateRenderTargetView(back.get(), nullptr, rtv.out()), S_OK);
    ID3D11RenderTargetView* views[] = {rtv.get()};
    context_->OMSetRenderTargets(1, views, nullptr);
    // After these two releases the binding in the context is what still holds the view, and
    // through it the back buffer. That is the situation a program meets when it forgets to unbind
    // before a resize.
    back.reset();
    rtv.reset();
    EXPECT_EQ(swap->ResizeBuffers(0, 640, 480, DXGI_FORMAT_UNKNOWN, 0), DXGI_ERROR_INVALID_CALL);
    // Unbinding the targets drops that last outside reference, and the same resize then succeeds.
    context_->OMSetRenderTargets(0, nullptr, nullptr);
    // A buffer count of 0 and an unknown format keep what the chain already has, so the size is
    // what changes.
    EXPECT_EQ(swap->ResizeBuffers(0, 640, 480, DXGI_FORMAT_UNKNOWN, 0), S_OK);
    // Nothing refers to the buffers now, so this refusal is about the format: a depth format
    // cannot be presented.
    EXPECT_EQ(swap->ResizeBuffers(0, 640, 480, DXGI_FORMAT_D32_FLOAT, 0), DXGI_ERROR_INVALID_CALL);

    // Release order does not matter: the swap chain and the device go when their last holder does.
    device_.reset();
    context_.reset();
    // The swap chain and the factory are still held here, so objects must remain. The zero count
    // is checked in TearDown, after the resets below.
    EXPECT_GT(d3d11::LiveObjectCount(), 0);
    swap.reset();
    factory.reset();
    output.reset();
}

// For each kind of state object a valid description is accepted, then one field is spoiled and the
// same description must be refused.
TEST_F(Recording, StateObjectsAreSharedAndChecked) {
    D3D11_SAMPLER_DESC s{};
    s.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    s.AddressU = s.AddressV = s.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    s.MaxLOD = D3D11_FLOAT32_MAX; // comparison left 0: accepted for a non-comparison filter
    Owned<ID3D11SamplerState> a, b, bad;
    ASSERT_EQ(device_->CreateSamplerState(&s, a.out()), S_OK);
    ASSERT_EQ(device_->CreateSamplerState(&s, b.out()), S_OK);
    // Equal descriptions give the same object. Both owners hold a reference to it, so it has to be
    // counted twice and released twice.
    EXPECT_EQ(a.get(), b.get());
    D3D11_SAMPLER_DESC zero{};
    EXPECT_EQ(device_->CreateSamplerState(&zero, bad.out()), E_INVALIDARG); // address mode 0
    // The same description as before apart from the filter. The comparison function left at 0 did
    // no harm earlier, but a comparison filter uses it and 0 is not a valid function.
    s.Filter = D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR;
    EXPECT_EQ(device_->CreateSamplerState(&s, bad.out()), E_INVALIDARG);

    D3D11_DEPTH_STENCIL_DESC ds{};
    ds.DepthEnable = TRUE;
    ds.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    ds.DepthFunc = D3D11_COMPARISON_LESS;
    ds.StencilEnable = TRUE;
    ds.StencilReadMask = ds.StencilWriteMask = 255;
    // The operations are in the order stencil fail, depth fail and pass, then the comparison.
    // Front faces count up and back faces down where the depth test fails.
    ds.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP,
                    D3D11_COMPARISON_ALWAYS};
    ds.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP,
                   D3D11_COMPARISON_ALWAYS};
    Owned<ID3D11DepthStencilState> dss;
    EXPECT_EQ(device_->CreateDepthStencilState(&ds, dss.out()), S_OK);
    // The enumeration starts at 1, so 0 is no comparison function. Stencil is enabled, so the back
    // face is checked as well as the front.
    ds.BackFace.StencilFunc = static_cast<D3D11_COMPARISON_FUNC>(0);
    EXPECT_EQ(device_->CreateDepthStencilState(&ds, dss.out()), E_INVALIDARG);

    // By position: fill, cull, front winding, three depth bias values, depth clip, scissor,
    // multisample and line antialiasing.
    D3D11_RASTERIZER_DESC r{D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    Owned<ID3D11RasterizerState> rs;
    EXPECT_EQ(device_->CreateRasterizerState(&r, rs.out()), S_OK);
    // Cull modes start at 1 with none, so a description left at zero is refused instead of meaning
    // no culling.
    r.CullMode = static_cast<D3D11_CULL_MODE>(0);
    EXPECT_EQ(device_->CreateRasterizerState(&r, rs.out()), E_INVALIDARG);

    // Independent blending stays off, so target 0 speaks for the others; that is the one spoiled
    // below.
    D3D11_BLEND_DESC bd{};
    for (auto& t : bd.RenderTarget)
        t = {TRUE,
             D3D11_BLEND_SRC_ALPHA,
             D3D11_BLEND_INV_SRC_ALPHA,
             D3D11_BLEND_OP_ADD,
             D3D11_BLEND_ONE,
             D3D11_BLEND_ZERO,
             D3D11_BLEND_OP_ADD,
             D3D11_COLOR_WRITE_ENABLE_ALL};
    Owned<ID3D11BlendState> bs;
    EXPECT_EQ(device_->CreateBlendState(&bd, bs.out()), S_OK);
    bd.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_SRC_COLOR; // colour factors are not alpha factors
    EXPECT_EQ(device_->CreateBlendState(&bd, bs.out()), E_INVALIDARG);

    // Binding keeps the object; the context's getters hand out new references.
    r.CullMode = D3D11_CULL_NONE;
    ASSERT_EQ(device_->CreateRasterizerState(&r, rs.out()), S_OK);
    context_->RSSetState(rs.get());
    D3D11_VIEWPORT vp{0, 0, 640, 480, 0, 1};
    context_->RSSetViewports(1, &vp);
    // The count goes in as the room in the array and comes out as the number of viewports written.
    UINT n = 1;
    D3D11_VIEWPORT got{};
    context_->RSGetViewports(&n, &got);
    EXPECT_EQ(got.Width, 640.0f);
    context_->ClearState();
    // A null array asks just for the number bound, which must be none after ClearState.
    n = 0;
    context_->RSGetViewports(&n, nullptr);
    EXPECT_EQ(n, 0u);
}

// Copies between small textures whose bytes tell where they came from, then checks which pixels
// changed and which did not.
TEST_F(Recording, CopiesClipAndRefuseMismatches) {
    D3D11_TEXTURE2D_DESC d = Tex2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    std::vector<uint8_t> src(64);
    // The byte at offset i is i, so the first byte of pixel (x, y) is 16 * y + 4 * x and a copied
    // pixel reveals its source position.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t(i);
    D3D11_SUBRESOURCE_DATA init{src.data(), 16, 0};
    Owned<ID3D11Texture2D> a, b, other;
    ASSERT_EQ(device_->CreateTexture2D(&d, &init, a.out()), S_OK);
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, b.out()), S_OK);
    // The order is left, top, front, right, bottom, back, with the far edges excluded: columns 1
    // and 2 of rows 1 to 3, a region of 2 x 3.
    D3D11_BOX box{1, 1, 0, 3, 4, 1};
    context_->CopySubresourceRegion(b.get(), 0, 3, 2, 0, a.get(), 0, &box); // clipped to 1x2
    auto p = ReadBack(device_.get(), context_.get(), b.get(), 4);
    // The destination starts at (3, 2) in a 4 x 4 texture, leaving one column and two rows. Source
    // pixel (1, 1) starts at byte 20 and arrives at (3, 2); source (1, 2) starts at 36 and arrives
    // at (3, 3).
    EXPECT_EQ(Pixel(p, 4, 3, 2), (std::array<uint8_t, 4>{20, 21, 22, 23}));
    EXPECT_EQ(Pixel(p, 4, 3, 3), (std::array<uint8_t, 4>{36, 37, 38, 39}));
    // The neighbour to the left keeps its zeros, so clipping did not shift the region.
    EXPECT_EQ(Pixel(p, 4, 2, 2), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // The right edge 5 lies beyond the source width of 4. A box that leaves the source is dropped
    // whole rather than clipped, so pixel (0, 0) stays zero.
    D3D11_BOX outside{2, 2, 0, 5, 3, 1};
    context_->CopySubresourceRegion(b.get(), 0, 0, 0, 0, a.get(), 0, &outside);
    EXPECT_EQ(Pixel(ReadBack(device_.get(), context_.get(), b.get(), 4), 4, 0, 0),
              (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // The pixel size is four bytes as in the source, so a check on size alone would let this copy
    // through; the format families differ.
    D3D11_TEXTURE2D_DESC od = Tex2D(4, 4, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE);
    ASSERT_EQ(device_->CreateTexture2D(&od, nullptr, other.out()), S_OK);
    context_->CopyResource(other.get(), a.get()); // another family: nothing copied
    EXPECT_EQ(ReadBack(device_.get(), context_.get(), other.get(), 4), std::vector<uint8_t>(64, 0));
    // A null box replaces the whole level. The comparison with src also shows that nothing of the
    // earlier partial copy remains.
    context_->UpdateSubresource(b.get(), 0, nullptr, src.data(), 16, 0);
    EXPECT_EQ(ReadBack(device_.get(), context_.get(), b.get(), 4), src);
}

// Queries are ready at once with plausible results; hidden counters keep the counts given at bind time.
Owned<ID3D11Query> MakeQuery(ID3D11Device* device, D3D11_QUERY type) {
    D3D11_QUERY_DESC d{type, 0};
    Owned<ID3D11Query> q;
    // A failed creation is noted here but does not stop the test, since the helper has a result to
    // return.
    EXPECT_EQ(device->CreateQuery(&d, q.out()), S_OK);
    return q;
}

// Goes through events and timestamps without any waiting loop: GetData must answer on the first
// call once the query has ended.
TEST_F(Recording, QueriesAreReadyAtOnce) {
    auto event = MakeQuery(device_.get(), D3D11_QUERY_EVENT);
    auto disjoint = MakeQuery(device_.get(), D3D11_QUERY_TIMESTAMP_DISJOINT);
    auto first = MakeQuery(device_.get(), D3D11_QUERY_TIMESTAMP),
         second = MakeQuery(device_.get(), D3D11_QUERY_TIMESTAMP);
    BOOL done = FALSE;
    EXPECT_EQ(context_->GetData(event.get(), &done, sizeof done, 0), DXGI_ERROR_INVALID_CALL); // not ended
    // The disjoint query spans a stretch of work and takes Begin and End. Timestamps and events
    // mark a single point, so they are given End alone.
    context_->Begin(disjoint.get());
    context_->End(first.get());
    context_->End(second.get());
    context_->End(disjoint.get());
    context_->End(event.get());
    // Forbidding the flush must make no difference, as nothing is pending in this back end.
    EXPECT_EQ(context_->GetData(event.get(), &done, sizeof done, D3D11_ASYNC_GETDATA_DONOTFLUSH), S_OK);
    EXPECT_TRUE(done);
    D3D11_QUERY_DATA_TIMESTAMP_DISJOINT d{};
    ASSERT_EQ(context_->GetData(disjoint.get(), &d, sizeof d, 0), S_OK);
    // A frequency of 1000000000 means that timestamps count nanoseconds.
    EXPECT_EQ(d.Frequency, 1000000000u);
    EXPECT_FALSE(d.Disjoint);
    UINT64 t1 = 0, t2 = 0;
    ASSERT_EQ(context_->GetData(first.get(), &t1, sizeof t1, 0), S_OK);
    ASSERT_EQ(context_->GetData(second.get(), &t2, sizeof t2, 0), S_OK);
    EXPECT_GT(t1, 0u);
    // Equal values are allowed, because nothing happens between the two End calls and the clock
    // may not have moved.
    EXPECT_GE(t2, t1);
    // A timestamp takes eight bytes, so a buffer of four is refused rather than filled in part.
    EXPECT_EQ(context_->GetData(first.get(), &t1, 4, 0), E_INVALIDARG);
}

// The draws submitted between Begin and End are counted; nothing drawn reads as occluded.
TEST_F(Recording, CountingQueriesTallyTheDraws) {
    auto stats = MakeQuery(device_.get(), D3D11_QUERY_PIPELINE_STATISTICS);
    auto drawn = MakeQuery(device_.get(), D3D11_QUERY_OCCLUSION);
    auto drawnAny = MakeQuery(device_.get(), D3D11_QUERY_OCCLUSION_PREDICATE);
    auto empty = MakeQuery(device_.get(), D3D11_QUERY_OCCLUSION_PREDICATE);
    // This query begins and ends before the first draw, so it must still read false after the
    // draws that follow.
    context_->Begin(empty.get());
    context_->End(empty.get());
    // Three queries are open over the same draws and must count independently. On the OpenGL back
    // end the occlusion query would stop counting once the predicate begins, as queries_gltest.cpp
    // shows.
    context_->Begin(stats.get());
    context_->Begin(drawn.get());
    context_->Begin(drawnAny.get());
    context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // A list of 6 vertices gives 2 triangles. The strip of 4 vertices gives 2 more per instance,
    // so 3 instances add 12 vertices and 6 triangles.
    context_->Draw(6, 0);
    context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    context_->DrawInstanced(4, 3, 0, 0);
    context_->End(drawnAny.get());
    context_->End(drawn.get());
    context_->End(stats.get());
    D3D11_QUERY_DATA_PIPELINE_STATISTICS s{};
    ASSERT_EQ(context_->GetData(stats.get(), &s, sizeof s, 0), S_OK);
    // 6 + 12 vertices and 2 + 6 triangles. Counting vertices without the instances would give 10.
    EXPECT_EQ(s.IAVertices, 18u);
    EXPECT_EQ(s.IAPrimitives, 8u);
    EXPECT_EQ(s.VSInvocations, 18u);
    EXPECT_EQ(s.CPrimitives, 8u);
    UINT64 samples = 0;
    ASSERT_EQ(context_->GetData(drawn.get(), &samples, sizeof samples, 0), S_OK);
    // The test asks for some samples and not for an exact number, which a back end without shaders
    // cannot know.
    EXPECT_GT(samples, 0u);
    BOOL any = FALSE;
    ASSERT_EQ(context_->GetData(drawnAny.get(), &any, sizeof any, 0), S_OK);
    EXPECT_TRUE(any);
    ASSERT_EQ(context_->GetData(empty.get(), &any, sizeof any, 0), S_OK);
    EXPECT_FALSE(any);
}

// No shader runs here, so a count stays what the last bind set; CopyStructureCount copies it.
TEST_F(Recording, CountersKeepTheirBindTimeCounts) {
    // 64 bytes with a stride of 4 hold 16 elements, the number the view below covers. A hidden
    // counter needs a structured buffer.
    D3D11_BUFFER_DESC bd{
        64, D3D11_USAGE_DEFAULT, D3D11_BIND_UNORDERED_ACCESS, 0, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 4};
    Owned<ID3D11Buffer> items, counts;
    ASSERT_EQ(device_->CreateBuffer(&bd, nullptr, items.out()), S_OK);
    // The buffer that receives the counts is a plain one; the misc flag and the stride are cleared
    // together, since they belong together.
    bd.MiscFlags = 0;
    bd.StructureByteStride = 0;
    bd.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    ASSERT_EQ(device_->CreateBuffer(&bd, nullptr, counts.out()), S_OK);
    D3D11_UNORDERED_ACCESS_VIEW_DESC ud{};
    ud.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    // The counter flag gives the view its hidden count, which is what the bind calls set and
    // CopyStructureCount reads.
    ud.Buffer = {0, 16, D3D11_BUFFER_UAV_FLAG_COUNTER};
    Owned<ID3D11UnorderedAccessView> counter;
    ASSERT_EQ(device_->CreateUnorderedAccessView(items.get(), &ud, counter.out()), S_OK);
    ID3D11UnorderedAccessView* views[] = {counter.get()};
    // The value with all bits set, which is -1, means that binding leaves the count as it is.
    const UINT nine = 9, keep = ~0u, three = 3;
    // The last argument points to one initial count per view, so the hidden counter becomes 9.
    context_->CSSetUnorderedAccessViews(0, 1, views, &nine);
    context_->CopyStructureCount(counts.get(), 0, counter.get());
    context_->CSSetUnorderedAccessViews(0, 1, views, &keep);
    // Copied after a bind with the keep value, so offset 4 must read 9 again; a bind that stored
    // the value or reset the counter would show here.
    context_->CopyStructureCount(counts.get(), 4, counter.get());
    // Binds no render target and one view from slot 1 on. The count given through the output
    // merger must reach the same counter as the compute bind did.
    context_->OMSetRenderTargetsAndUnorderedAccessViews(0, nullptr, nullptr, 1, 1, views, &three);
    context_->CopyStructureCount(counts.get(), 8, counter.get());
    // Four bytes at offset 62 would end at 66 in a buffer of 64. The last word covers bytes 60 to
    // 63 and must stay 0, so no part of the count may be written.
    context_->CopyStructureCount(counts.get(), 62, counter.get()); // past the end: nothing
    // The counts lie in a default-usage buffer that the CPU cannot map, so they are copied to a
    // staging buffer of equal size first.
    D3D11_BUFFER_DESC sd{64, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
    Owned<ID3D11Buffer> staging;
    ASSERT_EQ(device_->CreateBuffer(&sd, nullptr, staging.out()), S_OK);
    context_->CopyResource(staging.get(), counts.get());
    D3D11_MAPPED_SUBRESOURCE m{};
    ASSERT_EQ(context_->Map(staging.get(), 0, D3D11_MAP_READ, 0, &m), S_OK);
    // The offsets 0, 4 and 8 used above are words 0, 1 and 2 here, and word 15 is the last in the
    // buffer.
    const UINT* w = static_cast<const UINT*>(m.pData);
    EXPECT_EQ(w[0], 9u);
    EXPECT_EQ(w[1], 9u);
    EXPECT_EQ(w[2], 3u);
    EXPECT_EQ(w[15], 0u);
    context_->Unmap(staging.get(), 0);
}

} // namespace
