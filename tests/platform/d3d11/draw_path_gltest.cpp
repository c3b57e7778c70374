// The OpenGL back end's draw path on llvmpipe: what a draw sends (counted GL calls), that clears between
// draws leave the draw states intact, and how dynamic buffers and boxed updates reach the GPU.
#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "d3d11/backend.h"
#include "d3d11/d3d11.h"
#include "d3d11_helpers.h"

using namespace d3dtest;

namespace {

// Width and height in pixels of the target Scene makes. The viewport, the readback in At and the
// halves in the constants test follow it, while fixed sample points such as (20, 20) need it to
// stay above 20.
constexpr UINT kSize = 32;
using P = std::array<uint8_t, 4>;

// A stage of the shader build (a 4-byte length, then the SPIR-V), from the run tree.
std::vector<uint8_t> Stage(const char* path) {
    // The path is relative to the working directory. A file that can't be opened gives no bytes
    // rather than an exception, so callers see an empty stage.
    std::ifstream f(std::string("_res/default/Precompiled/TEST/quad/") + path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    // The length word is skipped without being compared to the size. Four bytes or fewer leave no
    // code and give an empty vector.
    return bytes.size() > 4 ? std::vector<uint8_t>(bytes.begin() + 4, bytes.end()) : std::vector<uint8_t>{};
}

// 40 bytes with no padding: position at 0, texcoord at 16, color at 24. The input layout in Scene
// repeats these offsets and its stride is this size, so a change here must be made there too.
struct QuadVertex {
    float position[4], texcoord[2], color[4];
};

// Each test gets a fresh device and context, and most start with Scene, which fills the raw
// pointers below and binds a complete draw. Objects handed to Own live until TearDown; those a
// test holds in Owned go at the end of their scope, before TearDown counts what is left.
class GlDrawPath : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL picks its video driver inside SDL_Init, so the variable has to be set first. The
        // last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        D3D_FEATURE_LEVEL want = D3D_FEATURE_LEVEL_11_0;
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &want, 1,
                                    D3D11_SDK_VERSION, device_.out(), nullptr, context_.out()),
                  S_OK);
    }

    void TearDown() override {
        // Unbinds everything first, so that the context keeps no object alive through a binding.
        // The test for null matters because TearDown also runs after a failed SetUp.
        if (context_) context_->ClearState();
        for (IUnknown* o : owned_)
            o->Release();
        context_.reset();
        device_.reset();
        // Checked only after the context and device are gone, so a reference that a test leaves
        // behind fails that test.
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        SDL_Quit();
    }

    // Takes over the one reference that a Create call returned and adds none, so an object must be
    // handed in once only. Null passes through and is not recorded, which lets callers wrap a
    // failed creation.
    template <class T> T* Own(T* o) {
        if (o) owned_.push_back(o);
        return o;
    }

    // CPU access follows from the usage: write for dynamic, read for staging, none otherwise. A
    // failed creation is reported but doesn't end the test, and the result is then null.
    ID3D11Buffer* Buffer(UINT size, D3D11_USAGE usage, UINT bind, const void* data = nullptr) {
        D3D11_BUFFER_DESC d{
            size, usage, bind, usage == D3D11_USAGE_DYNAMIC ? UINT(D3D11_CPU_ACCESS_WRITE) : 0u, 0, 0};
        if (usage == D3D11_USAGE_STAGING) d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        D3D11_SUBRESOURCE_DATA init{data, 0, 0};
        ID3D11Buffer* b = nullptr;
        // Without data the descriptor itself must be null; one with a null data pointer is not the
        // same as no initial contents.
        EXPECT_EQ(device_->CreateBuffer(&d, data ? &init : nullptr, &b), S_OK);
        return Own(b);
    }

    // The size must be the full size of the buffer, since CopyResource needs both sides equal. The
    // read map waits for the copy to finish. A failed map gives an empty vector, so check the size
    // before indexing.
    std::vector<uint8_t> Bytes(ID3D11Buffer* b, UINT size) {
        ID3D11Buffer* staging = Buffer(size, D3D11_USAGE_STAGING, 0);
        context_->CopyResource(staging, b);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (context_->Map(staging, 0, D3D11_MAP_READ, 0, &m) != S_OK) return {};
        std::vector<uint8_t> out(static_cast<uint8_t*>(m.pData), static_cast<uint8_t*>(m.pData) + size);
        context_->Unmap(staging, 0);
        return out;
    }

    // The quad stages of the shader build drawing a full-target triangle pair with a white texture:
    // the target shows the pixel stage's tint (constant buffer b0, dynamic).
    void Scene() {
        std::vector<uint8_t> vs = Stage("vs.hlslo"), ps = Stage("ps.hlslo");
        // Stops here when the stage file is absent or holds no code, which is clearer than a
        // failed shader creation.
        ASSERT_FALSE(vs.empty());
        ASSERT_EQ(device_->CreateVertexShader(vs.data(), vs.size(), nullptr, &vs_), S_OK);
        ASSERT_EQ(device_->CreatePixelShader(ps.data(), ps.size(), nullptr, &ps_), S_OK);
        // The members stay plain pointers; the references that keep them valid are in owned_.
        Own(vs_), Own(ps_);
        const D3D11_INPUT_ELEMENT_DESC e[3] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 24, D3D11_INPUT_PER_VERTEX_DATA, 0}};
        ID3D11InputLayout* layout = nullptr;
        ASSERT_EQ(device_->CreateInputLayout(e, 3, vs.data(), vs.size(), &layout), S_OK);
        Own(layout);
        // Strip order: top left, top right, bottom left, bottom right. The first triangle runs
        // clockwise, which is front-facing by default in Direct3D, so back-face culling leaves it
        // in place.
        const QuadVertex v[4] = {{{-1, 1, 0, 1}, {0, 0}, {1, 1, 1, 1}},
                                 {{1, 1, 0, 1}, {1, 0}, {1, 1, 1, 1}},
                                 {{-1, -1, 0, 1}, {0, 1}, {1, 1, 1, 1}},
                                 {{1, -1, 0, 1}, {1, 1}, {1, 1, 1, 1}}};
        ID3D11Buffer* vb = Buffer(sizeof v, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, v);
        const float placement[4] = {0, 0, 1, 1};
        ID3D11Buffer* place = Buffer(16, D3D11_USAGE_IMMUTABLE, D3D11_BIND_CONSTANT_BUFFER, placement);
        // Dynamic so that Tint can map it. It has no contents until the Tint call below, which
        // needs the buffer to exist.
        tint_ = Buffer(16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER);
        Tint(1, 1, 1, 1);
        // All four bytes are equal, so byte order doesn't matter.
        const uint32_t white = 0xffffffffu;
        D3D11_TEXTURE2D_DESC td =
            Tex2D(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, D3D11_USAGE_IMMUTABLE);
        D3D11_SUBRESOURCE_DATA init{&white, 4, 0};
        ID3D11Texture2D* texture = nullptr;
        ASSERT_EQ(device_->CreateTexture2D(&td, &init, &texture), S_OK);
        Own(texture);
        ID3D11ShaderResourceView* srv = nullptr;
        ASSERT_EQ(device_->CreateShaderResourceView(texture, nullptr, &srv), S_OK);
        Own(srv);
        D3D11_TEXTURE2D_DESC rd = Tex2D(kSize, kSize, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
        ASSERT_EQ(device_->CreateTexture2D(&rd, nullptr, &target_), S_OK);
        Own(target_);
        ASSERT_EQ(device_->CreateRenderTargetView(target_, nullptr, &rtv_), S_OK);
        Own(rtv_);

        context_->OMSetRenderTargets(1, &rtv_, nullptr);
        D3D11_VIEWPORT vp{0, 0, kSize, kSize, 0, 1};
        context_->RSSetViewports(1, &vp);
        UINT stride = sizeof(QuadVertex), offset = 0;
        context_->IASetInputLayout(layout);
        context_->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
        context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        context_->VSSetShader(vs_);
        context_->PSSetShader(ps_);
        context_->VSSetConstantBuffers(0, 1, &place);
        context_->PSSetConstantBuffers(0, 1, &tint_);
        context_->PSSetShaderResources(0, 1, &srv);
        // Needs rtv_ from above. Pixels that no later draw touches read as {0, 0, 0, 255}.
        Clear(0, 0, 0, 1);
    }

    void Tint(float r, float g, float b, float a) {
        D3D11_MAPPED_SUBRESOURCE m{};
        // A discarding map leaves the old contents undefined, so all 16 bytes are written each
        // time, even if one component changes.
        ASSERT_EQ(context_->Map(tint_, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
        const float t[4] = {r, g, b, a};
        std::memcpy(m.pData, t, sizeof t);
        context_->Unmap(tint_, 0);
    }

    void Clear(float r, float g, float b, float a) {
        const float c[4] = {r, g, b, a};
        context_->ClearRenderTargetView(rtv_, c);
    }

    // GL calls one step sends.
    template <class F> uint64_t Calls(F&& step) {
        // The counter only runs upward, so the difference belongs to the step. Anything else done
        // inside the step counts too, which is why readbacks are kept outside it.
        uint64_t before = d3d11::GlCallCount();
        step();
        return d3d11::GlCallCount() - before;
    }

    P At(UINT x, UINT y) {
        // Copies the whole target back for one pixel, four bytes per pixel. Being a read of the
        // target, it also makes waiting clears take effect.
        std::vector<uint8_t> p = ReadBack(device_.get(), context_.get(), target_, 4);
        return Pixel(p, kSize, x, y);
    }

    Owned<ID3D11Device> device_;
    Owned<ID3D11DeviceContext> context_;
    // Holds one reference for each entry, released in TearDown.
    std::vector<IUnknown*> owned_;
    // This pointer and the four after it are null until Scene runs and borrow their references
    // from owned_.
    ID3D11VertexShader* vs_ = nullptr;
    ID3D11PixelShader* ps_ = nullptr;
    ID3D11Buffer* tint_ = nullptr;
    ID3D11Texture2D* target_ = nullptr;
    ID3D11RenderTargetView* rtv_ = nullptr;
};

// A draw sends only what differs from the last one: nothing but the draw when nothing changed, the
// upload and the draw when only constants did, one state call when one state did.
TEST_F(GlDrawPath, ADrawSendsOnlyWhatChanged) {
    Scene();
    // Sends all the state Scene left pending, so the next draw can be counted alone.
    context_->Draw(4, 0);
    EXPECT_EQ(Calls([&] { context_->Draw(4, 0); }), 1u);
    // Binding the same objects again changes nothing either.
    EXPECT_EQ(Calls([&] {
                  context_->VSSetShader(vs_);
                  context_->PSSetShader(ps_);
                  context_->PSSetConstantBuffers(0, 1, &tint_);
                  // Null means the default rasterizer state, which is already in effect because
                  // Scene sets none.
                  context_->RSSetState(nullptr);
                  context_->Draw(4, 0);
              }),
              1u);
    EXPECT_EQ(Calls([&] {
                  Tint(0, 1, 0, 1);
                  context_->Draw(4, 0);
              }),
              2u);
    EXPECT_EQ(At(5, 5), (P{0, 255, 0, 255}));

    // One rasterizer change after another, each against the one before.
    struct Case {
        // Each count depends on the row before, so the order of rows is part of the test. The
        // first is measured against the default state: back faces culled, no scissor.
        const char* what;
        D3D11_CULL_MODE cull;
        BOOL scissor;
        uint64_t calls; // state calls and the draw
    } cases[] = {
        {"culling off", D3D11_CULL_NONE, FALSE, 2},             // glDisable(GL_CULL_FACE)
        {"scissor on", D3D11_CULL_NONE, TRUE, 3},               // glEnable(GL_SCISSOR_TEST), the rectangle
        {"culling on, scissor off", D3D11_CULL_BACK, FALSE, 3}, // glEnable, glDisable
        {"the same again", D3D11_CULL_BACK, FALSE, 1},
    };
    D3D11_RECT rect{0, 0, 8, 8};
    // Set while the scissor test is still off. The rectangle is therefore paid for in the second
    // row: enable, rectangle and draw make 3.
    context_->RSSetScissorRects(1, &rect);
    context_->Draw(4, 0);
    for (const Case& c : cases) {
        // Apart from culling and scissor these are the Direct3D default values, so no other field
        // can add a call. The last row creates its state anew with the values of the third and
        // still expects the draw alone.
        D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, c.cull, FALSE, 0, 0, 0, TRUE, c.scissor, FALSE, FALSE};
        Owned<ID3D11RasterizerState> rs;
        ASSERT_EQ(device_->CreateRasterizerState(&rd, rs.out()), S_OK);
        ID3D11RasterizerState* state = rs.get();
        EXPECT_EQ(Calls([&] {
                      context_->RSSetState(state);
                      context_->Draw(4, 0);
                  }),
                  c.calls)
            << c.what;
    }
}

// Clears ignore the scissor rectangle and the write masks, and the draw after a clear still has both.
TEST_F(GlDrawPath, ClearsBetweenDrawsKeepTheDrawStates) {
    Scene();
    D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, TRUE, FALSE, FALSE};
    Owned<ID3D11RasterizerState> rs;
    ASSERT_EQ(device_->CreateRasterizerState(&rd, rs.out()), S_OK);
    D3D11_BLEND_DESC bd{};
    // Blending is off and only red may be written. A draw in white can then change red and nothing
    // else.
    bd.RenderTarget[0] = {
        FALSE,           D3D11_BLEND_ONE,  D3D11_BLEND_ZERO,   D3D11_BLEND_OP_ADD,
        D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_RED};
    Owned<ID3D11BlendState> bs;
    ASSERT_EQ(device_->CreateBlendState(&bd, bs.out()), S_OK);
    context_->RSSetState(rs.get());
    context_->OMSetBlendState(bs.get(), nullptr, D3D11_DEFAULT_SAMPLE_MASK);
    D3D11_RECT rect{0, 0, 16, 16};
    context_->RSSetScissorRects(1, &rect);
    // Puts the scissor and the write mask into effect before the clear, which then has to get past
    // both.
    context_->Draw(4, 0);

    Clear(0, 0, 1, 1);
    EXPECT_EQ(At(2, 2), (P{0, 0, 255, 255}));   // every channel
    EXPECT_EQ(At(20, 20), (P{0, 0, 255, 255})); // outside the rectangle too
    context_->Draw(4, 0);
    // The tint is white: red rises from 0 to 255, while green 0, blue 255 and alpha 255 stay as
    // the clear left them. No state is set again before this draw.
    EXPECT_EQ(At(2, 2), (P{255, 0, 255, 255})); // red only
    EXPECT_EQ(At(20, 20), (P{0, 0, 255, 255})); // not outside the rectangle
}

// Clears wait for what uses the target: a clear that another clear of the same view replaces is never
// sent, and a clear still reaches the texture when its view goes first.
TEST_F(GlDrawPath, ClearsWaitForTheirTargetsUse) {
    Scene();
    // Uses up the clear that Scene issued, so the count below starts with nothing waiting.
    context_->Draw(4, 0);
    EXPECT_EQ(Calls([&] {
                  Clear(1, 0, 0, 1);
                  Clear(0, 1, 0, 1);
              }),
              0u);
    EXPECT_EQ(At(3, 3), (P{0, 255, 0, 255}));

    D3D11_TEXTURE2D_DESC d = Tex2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    Owned<ID3D11Texture2D> texture;
    ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, texture.out()), S_OK);
    {
        // The view goes at the end of this scope while its clear is still waiting. The texture
        // outlives it, and the readback is the first use of that texture.
        Owned<ID3D11RenderTargetView> view;
        ASSERT_EQ(device_->CreateRenderTargetView(texture.get(), nullptr, view.out()), S_OK);
        const float blue[4] = {0, 0, 1, 1};
        context_->ClearRenderTargetView(view.get(), blue);
    }
    std::vector<uint8_t> p = ReadBack(device_.get(), context_.get(), texture.get(), 4);
    EXPECT_EQ(Pixel(p, 4, 3, 3), (P{0, 0, 255, 255}));
}

// A discarding map gives each draw the constants it was made with, though both use one buffer.
TEST_F(GlDrawPath, DiscardedConstantsKeepEachDrawsOwn) {
    Scene();
    D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, TRUE, FALSE, FALSE};
    Owned<ID3D11RasterizerState> rs;
    ASSERT_EQ(device_->CreateRasterizerState(&rd, rs.out()), S_OK);
    context_->RSSetState(rs.get());
    // Right and bottom edges are exclusive: columns 0 to 15 and 16 to 31, with no overlap.
    D3D11_RECT left{0, 0, kSize / 2, kSize}, right{kSize / 2, 0, kSize, kSize};
    context_->RSSetScissorRects(1, &left);
    Tint(1, 0, 0, 1);
    context_->Draw(4, 0);
    context_->RSSetScissorRects(1, &right);
    // The buffer stays bound and no readback comes between the draws. If this write landed in
    // storage the first draw still reads, the left half could turn blue.
    Tint(0, 0, 1, 1);
    context_->Draw(4, 0);
    EXPECT_EQ(At(2, 2), (P{255, 0, 0, 255}));
    EXPECT_EQ(At(kSize - 2, 2), (P{0, 0, 255, 255}));
}

// A no-overwrite map changes only what the caller writes: bytes the GPU put into the buffer since (a
// copy here) stay, and so do those of the last discard.
TEST_F(GlDrawPath, NoOverwriteMapsKeepWhatTheGpuWrote) {
    constexpr UINT kBytes = 256;
    ID3D11Buffer* dynamic = Buffer(kBytes, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER);
    std::vector<uint8_t> source(kBytes, 0x11);
    ID3D11Buffer* gpu = Buffer(kBytes, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, source.data());
    D3D11_MAPPED_SUBRESOURCE m{};
    ASSERT_EQ(context_->Map(dynamic, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
    std::memset(m.pData, 0xaa, kBytes);
    context_->Unmap(dynamic, 0);
    D3D11_BOX box{0, 0, 0, 16, 1, 1};
    // Only the GPU side sees this write. Sending the whole buffer again from a CPU copy at the
    // next unmap would bring 0xaa back into bytes 0 to 15.
    context_->CopySubresourceRegion(dynamic, 0, 0, 0, 0, gpu, 0, &box);
    ASSERT_EQ(context_->Map(dynamic, 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &m), S_OK);
    std::memset(static_cast<uint8_t*>(m.pData) + 64, 0x22, 16);
    context_->Unmap(dynamic, 0);

    std::vector<uint8_t> got = Bytes(dynamic, kBytes);
    ASSERT_EQ(got.size(), kBytes);
    for (UINT i = 0; i < kBytes; ++i) {
        // Three sources are told apart by value: the copy in 0 to 15, the no-overwrite write in 64
        // to 79, and the discard everywhere else.
        uint8_t want = i < 16 ? 0x11 : (i >= 64 && i < 80) ? 0x22 : 0xaa;
        ASSERT_EQ(got[i], want) << "byte " << i;
    }
}

// UpdateSubresource with a box writes the box only, reading the source at its own row pitch.
TEST_F(GlDrawPath, BoxedUpdatesWriteTheBoxOnly) {
    std::vector<uint32_t> start(8 * 8);
    // Each texel carries its own index, so a misplaced one shows where it came from.
    for (size_t i = 0; i < start.size(); ++i)
        start[i] = 0xff000000u | uint32_t(i);
    D3D11_TEXTURE2D_DESC td = Tex2D(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    D3D11_SUBRESOURCE_DATA init{start.data(), 8 * 4, 0};
    Owned<ID3D11Texture2D> texture;
    ASSERT_EQ(device_->CreateTexture2D(&td, &init, texture.out()), S_OK);
    // Rows are five texels apart, but the box takes three. Reading them as tightly packed would
    // start the second row at the zeros.
    const uint32_t rows[2][5] = {{0xff0000aa, 0xff0000ab, 0xff0000ac, 0, 0},
                                 {0xff0000ba, 0xff0000bb, 0xff0000bc, 0, 0}};
    D3D11_BOX box{2, 5, 0, 5, 7, 1}; // x 2..4, y 5..6
    context_->UpdateSubresource(texture.get(), 0, &box, rows, sizeof rows[0], 0);
    std::vector<uint8_t> p = ReadBack(device_.get(), context_.get(), texture.get(), 4);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x) {
            uint32_t got;
            std::memcpy(&got, p.data() + (y * 8 + x) * 4, 4);
            bool inside = x >= 2 && x < 5 && y >= 5 && y < 7;
            // For example, texel (3, 6) must hold rows[1][1], which is 0xff0000bb.
            ASSERT_EQ(got, inside ? rows[y - 5][x - 2] : start[y * 8 + x]) << x << "," << y;
        }

    // A volume's box, its source slices further apart than its rows.
    D3D11_TEXTURE3D_DESC vd{4, 4, 4, 1, DXGI_FORMAT_R8_UNORM, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE,
                            0, 0};
    std::vector<uint8_t> cells(64, 7);
    D3D11_SUBRESOURCE_DATA vinit{cells.data(), 4, 16};
    Owned<ID3D11Texture3D> volume;
    ASSERT_EQ(device_->CreateTexture3D(&vd, &vinit, volume.out()), S_OK);
    uint8_t slab[2][3][4] = {}; // z, y, x: two slices of two rows of two texels, padded
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                slab[z][y][x] = uint8_t(100 + z * 10 + y * 2 + x);
    D3D11_BOX vbox{1, 1, 1, 3, 3, 3};
    // Rows are 4 bytes apart and slices 12, where tight packing would give 2 and 4. Texel (2, 1,
    // 2) comes from byte 12 + 0 + 1 = 13, value 111.
    context_->UpdateSubresource(volume.get(), 0, &vbox, slab, 4, 12);
    // A copy needs equal dimensions and format, so only usage, binding and CPU access change.
    // Staging resources can't have bind flags.
    D3D11_TEXTURE3D_DESC sd = vd;
    sd.Usage = D3D11_USAGE_STAGING;
    sd.BindFlags = 0;
    sd.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    Owned<ID3D11Texture3D> staging;
    ASSERT_EQ(device_->CreateTexture3D(&sd, nullptr, staging.out()), S_OK);
    context_->CopyResource(staging.get(), volume.get());
    D3D11_MAPPED_SUBRESOURCE m{};
    ASSERT_EQ(context_->Map(staging.get(), 0, D3D11_MAP_READ, 0, &m), S_OK);
    for (UINT z = 0; z < 4; ++z)
        for (UINT y = 0; y < 4; ++y)
            for (UINT x = 0; x < 4; ++x) {
                // The mapping decides its own row and slice spacing, so the returned pitches are
                // used rather than 4 and 16.
                uint8_t got = static_cast<uint8_t*>(m.pData)[z * m.DepthPitch + y * m.RowPitch + x];
                bool inside = x >= 1 && x < 3 && y >= 1 && y < 3 && z >= 1 && z < 3;
                ASSERT_EQ(got, inside ? slab[z - 1][y - 1][x - 1] : 7) << x << "," << y << "," << z;
            }
    context_->Unmap(staging.get(), 0);

    std::vector<uint8_t> zeros(64, 0), patch(16, 0x5c);
    ID3D11Buffer* buffer = Buffer(64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, zeros.data());
    // For a buffer, left and right are byte offsets: 16 to 31 here. The other axes must span
    // exactly one.
    D3D11_BOX range{16, 0, 0, 32, 1, 1};
    uint64_t calls = Calls([&] { context_->UpdateSubresource(buffer, 0, &range, patch.data(), 0, 0); });
    EXPECT_EQ(calls, 1u);
    std::vector<uint8_t> got = Bytes(buffer, 64);
    for (UINT i = 0; i < 64; ++i)
        ASSERT_EQ(got[i], i >= 16 && i < 32 ? 0x5c : 0) << "byte " << i;
}

} // namespace
