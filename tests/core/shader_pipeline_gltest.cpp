// Pipelines from the shader build drawing on the OpenGL device (llvmpipe, off-screen), read back.
#include "core/device.h"
#include "core/render_targets.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "core/shader_test_support.h"
#include "support/gl_engine.h"
#include "support/test_support.h"
#include "win32/message_box.h"
#include "win32/window.h"
#include "KestraneEngine2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTest = "_res\\default\\Precompiled\\TEST\\";

// Starts the engine on the GL device for each test and checks at the end that no message box was
// raised and no device object is left. Objects passed to Own are released by the fixture; records
// filled by the create helpers, other than target_, must be released by the test itself.
class ShaderPipelineGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        // The working directory has no shaders of its own, so the built ones are linked in before
        // the engine starts.
        std::filesystem::create_directories("_res/default");
        std::filesystem::create_directory_symlink(oldDir_ + "/_res/default/Precompiled",
                                                  "_res/default/Precompiled");
        // A fatal failure inside a called function leaves just that function; the macro makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Shaders GL", 320, 200));
        ke2test::FluidPipelinesUnload();
        // Cleared after the start, so that the check in TearDown covers messages from the test
        // alone.
        win32::MessageBoxLogClear();
    }
    // The order matters: the test's references go first, then the engine's, and only then can the
    // live object count be expected to be 0.
    void TearDown() override {
        for (IUnknown* o : owned_)
            o->Release();
        // Also runs for tests that never call BindTarget, so it has to accept a record still in
        // its initial state.
        RenderTargetRelease(&target_);
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        iKestraneEngine_Exit();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        GlEngineTest::TearDown();
    }

    // Takes over the caller's reference and hands the pointer back for use. Null is passed through
    // without being stored, so the result of a failed creation can be given to it.
    template <class T> T* Own(T* o) {
        if (o) owned_.push_back(o);
        return o;
    }

    // The data is uploaded at creation and must cover size bytes. A failure is recorded without
    // ending the test, and the caller then gets null.
    ID3D11Buffer* Buffer(UINT bind, const void* data, UINT size, UINT misc = 0, UINT stride = 0) {
        D3D11_BUFFER_DESC d{size, D3D11_USAGE_DEFAULT, bind, 0, misc, stride};
        D3D11_SUBRESOURCE_DATA init{data, 0, 0};
        ID3D11Buffer* b = nullptr;
        EXPECT_EQ(gD3DDevice->CreateBuffer(&d, &init, &b), S_OK);
        return Own(b);
    }

    // A 64 x 64 colour target from the helpers, cleared to black and bound with a full viewport.
    void BindTarget() {
        RenderTargetCreate(&target_, 64, 64, DXGI_FORMAT_R8G8B8A8_UNORM);
        ASSERT_NE(target_.renderTargetView, nullptr);
        // Alpha is 0 as well, which lets a test tell an untouched pixel from one drawn in opaque
        // black.
        const float black[4] = {0, 0, 0, 0};
        gD3DDeviceContext->ClearRenderTargetView(target_.renderTargetView, black);
        gD3DDeviceContext->OMSetRenderTargets(1, &target_.renderTargetView, nullptr);
        D3D11_VIEWPORT vp{0, 0, 64, 64, 0, 1};
        gD3DDeviceContext->RSSetViewports(1, &vp);
    }

    // Texels of a 2D texture, row 0 first, through a staging copy.
    std::vector<uint32_t> Read(ID3D11Texture2D* texture) {
        D3D11_TEXTURE2D_DESC d{};
        texture->GetDesc(&d);
        // The CPU can't map a default-usage texture for reading, hence the copy into a staging
        // one.
        ID3D11Texture2D* staging = ke2test::StagingCopy(texture);
        EXPECT_NE(staging, nullptr);
        std::vector<uint32_t> out(size_t(d.Width) * d.Height);
        // The result already has its full size, all zero, so a caller's indexing stays in range
        // after a failure.
        if (!staging) return out;
        D3D11_MAPPED_SUBRESOURCE m{};
        if (gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m) == S_OK) {
            // RowPitch may be larger than the row's texels, so rows are copied one by one. The
            // factor 4 ties this to formats of four bytes per texel.
            for (UINT y = 0; y < d.Height; ++y)
                std::memcpy(&out[size_t(y) * d.Width], static_cast<const uint8_t*>(m.pData) + y * m.RowPitch,
                            d.Width * 4);
            gD3DDeviceContext->Unmap(staging, 0);
        }
        staging->Release();
        // Kept for callers that turn x and y into an index.
        width_ = d.Width;
        return out;
    }

    std::vector<IUnknown*> owned_;
    RenderTargetRecord target_;
    UINT width_ = 0;
};

// Red is the lowest byte, which matches R8G8B8A8 texels read as little-endian words: opaque red is
// 0xFF0000FF.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return r | g << 8 | b << 16 | a << 24;
}

MATCHER_P(NearColour, expected, "") {
    for (int c = 0; c < 4; ++c) {
        int a = int((arg >> (8 * c)) & 0xFF), e = int((expected >> (8 * c)) & 0xFF);
        if (std::abs(a - e) > 1) return false;
    }
    return true;
}

// A triangle covering the target samples a 2 x 2 texture through constants on both stages: each
// quarter of the target shows the texel of the same quarter, so neither is upside down.
TEST_F(ShaderPipelineGlTest, TexturedTriangleWithConstantsDrawsUpright) {
    std::string vsPath = std::string(kTest) + "quad\\vs.hlslo",
                psPath = std::string(kTest) + "quad\\ps.hlslo";
    // Each list holds the byte sizes of a stage's constant buffers and ends with 0. Direct3D 11
    // needs these sizes in multiples of 16.
    const int vsSizes[] = {28, 0}, psSizes[] = {44, 0}; // rounded to 32 and 48
    int vs = QuadVertexShaderLoad(vsPath.c_str(), vsSizes);
    int ps = PixelShaderLoad(psPath.c_str(), psSizes, false, false);
    // Valid indices start above 0, because 0 stands for an absent stage in ShaderPipelineCreate.
    ASSERT_GT(vs, 0);
    ASSERT_GT(ps, 0);
    // One place per stage: vertex comes first, pixel fifth and compute last.
    int pipeline = ShaderPipelineCreate(vs, 0, 0, 0, ps, 0);
    BindTarget();

    // Row 0 is red and green, row 1 blue and white. Four different colours reveal a flip in either
    // direction.
    const uint32_t texels[4] = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255), Rgba(255, 255, 255)};
    D3D11_TEXTURE2D_DESC td{
        2, 2, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE,
        0, 0};
    D3D11_SUBRESOURCE_DATA init{texels, 8, 0};
    ID3D11Texture2D* texture = nullptr;
    ASSERT_EQ(gD3DDevice->CreateTexture2D(&td, &init, &texture), S_OK);
    Own(texture);
    ID3D11ShaderResourceView* srv = nullptr;
    gD3DDevice->CreateShaderResourceView(texture, nullptr, &srv);
    Own(srv);
    // Point filtering keeps each quarter one flat colour; a linear filter would mix the texels
    // towards the middle.
    D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_POINT,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          0,
                          1,
                          D3D11_COMPARISON_NEVER,
                          {0, 0, 0, 0},
                          0,
                          D3D11_FLOAT32_MAX};
    ID3D11SamplerState* sampler = nullptr;
    gD3DDevice->CreateSamplerState(&sd, &sampler);
    Own(sampler);

    // Half-size positions, doubled by the vertex stage's constants; u and v run 0..1 over the target.
    struct QuadVertex {
        float position[4], texcoord[2], color[4];
    };
    // Doubled, the corners are (-1, 1), (3, 1) and (-1, -3), so one triangle covers the whole
    // target. u goes from 0 at x = -1 to 2 at x = 3 and is therefore 1 at the right edge; v does
    // the same downwards.
    const QuadVertex vertices[3] = {{{-0.5f, 0.5f, 0, 1}, {0, 0}, {1, 1, 1, 1}},
                                    {{1.5f, 0.5f, 0, 1}, {2, 0}, {1, 1, 1, 1}},
                                    {{-0.5f, -1.5f, 0, 1}, {0, 2}, {1, 1, 1, 1}}};
    ID3D11Buffer* vb = Buffer(D3D11_BIND_VERTEX_BUFFER, vertices, sizeof vertices);
    UINT stride = sizeof(QuadVertex), offset = 0;

    ShaderPipelineBind(pipeline);
    // An offset of 0 and a scale of 2 for x and y.
    const float placement[4] = {0, 0, 2, 2};
    const float tint[11] = {1, 0.5f, 1, 1}; // 44 bytes, as some callers upload into 48-byte buffers
    ConstantBufferUpload(gVertexShaderTable.Slot(vs).constantBuffers[0], placement, sizeof placement);
    ConstantBufferUpload(gPixelShaderTable.Slot(ps).constantBuffers[0], tint, sizeof tint);
    gD3DDeviceContext->PSSetShaderResources(0, 1, &srv);
    gD3DDeviceContext->PSSetSamplers(0, 1, &sampler);
    gD3DDeviceContext->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    gD3DDeviceContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    gD3DDeviceContext->Draw(3, 0);

    auto px = Read(target_.texture);
    auto at = [&](int x, int y) { return px[size_t(y) * width_ + size_t(x)]; };
    EXPECT_THAT(at(8, 8), NearColour(Rgba(255, 0, 0)));
    // The tint halves green, so the green texel gives 128, and white comes out as (255, 128, 255)
    // below.
    EXPECT_THAT(at(56, 8), NearColour(Rgba(0, 128, 0)));
    EXPECT_THAT(at(8, 56), NearColour(Rgba(0, 0, 255)));
    EXPECT_THAT(at(56, 56), NearColour(Rgba(255, 128, 255)));
    // The outermost pixels show that the triangle reaches the corners of the target.
    EXPECT_THAT(at(0, 0), NearColour(Rgba(255, 0, 0)));
    EXPECT_THAT(at(63, 63), NearColour(Rgba(255, 128, 255)));
}

// Depth, blend, cull and scissor states take effect at the draw: the quad stages with a white texture
// and vertex colours, drawn into a colour and a depth target.
TEST_F(ShaderPipelineGlTest, StatesAreAppliedAtDrawTime) {
    const int sizes[] = {16, 0};
    int vs = QuadVertexShaderLoad((std::string(kTest) + "quad\\vs.hlslo").c_str(), sizes);
    int ps = PixelShaderLoad((std::string(kTest) + "quad\\ps.hlslo").c_str(), sizes, false, false);
    int pipeline = ShaderPipelineCreate(vs, 0, 0, 0, ps, 0);
    BindTarget();
    DepthTargetRecord depth;
    DepthStencilTargetCreate(&depth, 64, 64);
    ASSERT_NE(depth.depthStencilView, nullptr);
    // Depth starts at 1, the far end, so the first draw passes the LESS test.
    gD3DDeviceContext->ClearDepthStencilView(depth.depthStencilView, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL,
                                             1, 0);
    // BindTarget bound the colour target without depth, so both are bound again together.
    gD3DDeviceContext->OMSetRenderTargets(1, &target_.renderTargetView, depth.depthStencilView);

    // A single white texel, an identity placement and a tint of 1 leave the vertex colour as the
    // colour drawn.
    const uint32_t white = Rgba(255, 255, 255);
    D3D11_TEXTURE2D_DESC td{
        1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE,
        0, 0};
    D3D11_SUBRESOURCE_DATA init{&white, 4, 0};
    ID3D11Texture2D* texture = nullptr;
    gD3DDevice->CreateTexture2D(&td, &init, &texture);
    Own(texture);
    ID3D11ShaderResourceView* srv = nullptr;
    gD3DDevice->CreateShaderResourceView(texture, nullptr, &srv);
    Own(srv);

    ShaderPipelineBind(pipeline);
    const float identity[4] = {0, 0, 1, 1}, opaque[4] = {1, 1, 1, 1};
    ConstantBufferUpload(gVertexShaderTable.Slot(vs).constantBuffers[0], identity, sizeof identity);
    ConstantBufferUpload(gPixelShaderTable.Slot(ps).constantBuffers[0], opaque, sizeof opaque);
    gD3DDeviceContext->PSSetShaderResources(0, 1, &srv);
    gD3DDeviceContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    struct QuadVertex {
        float position[4], texcoord[2], color[4];
    };
    // A triangle over the whole target at depth z, clockwise on screen unless `reversed`.
    auto draw = [&](float z, const float(&c)[4], bool reversed = false) {
        QuadVertex v[3] = {{{-1, 1, z, 1}, {0, 0}, {c[0], c[1], c[2], c[3]}},
                           {{3, 1, z, 1}, {0, 0}, {c[0], c[1], c[2], c[3]}},
                           {{-1, -3, z, 1}, {0, 0}, {c[0], c[1], c[2], c[3]}}};
        // Swapping two corners reverses the winding but covers the same area.
        if (reversed) std::swap(v[1], v[2]);
        // The buffer is made anew for each draw and stays alive until TearDown, since Own keeps
        // it.
        ID3D11Buffer* vb = Buffer(D3D11_BIND_VERTEX_BUFFER, v, sizeof v);
        UINT stride = sizeof(QuadVertex), offset = 0;
        gD3DDeviceContext->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
        gD3DDeviceContext->Draw(3, 0);
    };
    const float green[4] = {0, 1, 0, 1}, red[4] = {1, 0, 0, 1}, halfBlue[4] = {0, 0, 1, 0.5f};
    draw(0.3f, green);
    draw(0.6f, red);       // behind: the default depth state (LESS) keeps green
    // At 0.1 this is nearer than the green at 0.3 and would pass the depth test, so culling alone
    // keeps it out.
    draw(0.1f, red, true); // counter-clockwise: culled by the default rasterizer
    // Row 32, column 32, the middle of the target.
    EXPECT_THAT(Read(target_.texture)[32 * 64 + 32], NearColour(Rgba(0, 255, 0)));

    D3D11_BLEND_DESC bd{};
    // Colour is mixed by source alpha, while alpha is replaced by the source's. Half blue over
    // green gives (0, 128, 128), and the stored alpha is 128 as well.
    bd.RenderTarget[0] = {TRUE,
                          D3D11_BLEND_SRC_ALPHA,
                          D3D11_BLEND_INV_SRC_ALPHA,
                          D3D11_BLEND_OP_ADD,
                          D3D11_BLEND_ONE,
                          D3D11_BLEND_ZERO,
                          D3D11_BLEND_OP_ADD,
                          D3D11_COLOR_WRITE_ENABLE_ALL};
    ID3D11BlendState* blend = nullptr;
    gD3DDevice->CreateBlendState(&bd, &blend);
    Own(blend);
    // Culling is off so that the reversed triangle can appear, and the second TRUE turns on the
    // scissor test.
    D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, TRUE, FALSE, FALSE};
    ID3D11RasterizerState* scissored = nullptr;
    gD3DDevice->CreateRasterizerState(&rd, &scissored);
    Own(scissored);
    // The right edge is exclusive: columns 0 to 31 are drawn, so column 16 changes and column 48
    // keeps its green.
    D3D11_RECT left{0, 0, 32, 64};
    gD3DDeviceContext->OMSetBlendState(blend, nullptr, D3D11_DEFAULT_SAMPLE_MASK);
    gD3DDeviceContext->RSSetState(scissored);
    gD3DDeviceContext->RSSetScissorRects(1, &left);
    draw(0.1f, halfBlue, true); // no culling now, blended, left half only
    auto px = Read(target_.texture);
    EXPECT_THAT(px[32 * 64 + 16], NearColour(Rgba(0, 128, 128, 128)));
    EXPECT_THAT(px[32 * 64 + 48], NearColour(Rgba(0, 255, 0)));
    // A clear after a scissored draw still covers the whole target, as in Direct3D.
    const float black[4] = {0, 0, 0, 1};
    // An OpenGL clear is itself cut by the scissor test, unlike one in Direct3D. Column 48 lies
    // outside the rectangle and would stay green if the scissor still applied.
    gD3DDeviceContext->ClearRenderTargetView(target_.renderTargetView, black);
    EXPECT_THAT(Read(target_.texture)[32 * 64 + 48], NearColour(Rgba(0, 0, 0)));
    // Unbound first, so the context no longer refers to the depth view that is released next.
    gD3DDeviceContext->OMSetRenderTargets(0, nullptr, nullptr);
    DepthTargetRelease(&depth);
}

// A vertex stage that writes a clip distance clips with it; the next pipeline without one does not.
TEST_F(ShaderPipelineGlTest, ClipDistancesFollowTheLastStageBeforeRasterising) {
    const int sizes[] = {16, 0};
    int clipVs = QuadVertexShaderLoad((std::string(kTest) + "quad\\clip\\vs.hlslo").c_str(), sizes);
    int plainVs = QuadVertexShaderLoad((std::string(kTest) + "quad\\vs.hlslo").c_str(), sizes);
    int ps = PixelShaderLoad((std::string(kTest) + "quad\\ps.hlslo").c_str(), sizes, false, false);
    BindTarget();
    struct QuadVertex {
        float position[4], texcoord[2], color[4];
    };
    // Builds and binds a pipeline from the given vertex stage and the shared pixel stage, then
    // draws one triangle over the whole target. With no depth target bound, a later draw simply
    // replaces an earlier one.
    auto draw = [&](int vs, const float(&c)[4]) {
        ShaderPipelineBind(ShaderPipelineCreate(vs, 0, 0, 0, ps, 0));
        const float identity[4] = {0, 0, 1, 1}, opaque[4] = {1, 1, 1, 1};
        ConstantBufferUpload(gVertexShaderTable.Slot(vs).constantBuffers[0], identity, sizeof identity);
        ConstantBufferUpload(gPixelShaderTable.Slot(ps).constantBuffers[0], opaque, sizeof opaque);
        QuadVertex v[3] = {{{-1, 1, 0, 1}, {0, 0}, {c[0], c[1], c[2], c[3]}},
                           {{3, 1, 0, 1}, {0, 0}, {c[0], c[1], c[2], c[3]}},
                           {{-1, -3, 0, 1}, {0, 0}, {c[0], c[1], c[2], c[3]}}};
        ID3D11Buffer* vb = Buffer(D3D11_BIND_VERTEX_BUFFER, v, sizeof v);
        UINT stride = sizeof(QuadVertex), offset = 0;
        gD3DDeviceContext->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
        gD3DDeviceContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        gD3DDeviceContext->Draw(3,
                                0); // no texture bound: it reads (0, 0, 0, 1) ... so use the colour's alpha
    };
    // Without a texture the pixel stage's sample is (0, 0, 0, 1): every colour comes out black with the
    // colour's alpha, so the test tells drawn from untouched pixels by alpha.
    const float opaque[4] = {1, 1, 1, 1};
    draw(clipVs, opaque);
    auto px = Read(target_.texture);
    EXPECT_EQ(px[32 * 64 + 8] >> 24, 0u);    // left of the middle: clipped
    EXPECT_EQ(px[32 * 64 + 56] >> 24, 255u); // right: drawn
    // There is no clear in between, so column 8 still has alpha 0 from the clipped draw. Reaching
    // 255 shows that clipping ended with the change of pipeline.
    draw(plainVs, opaque);
    EXPECT_EQ(Read(target_.texture)[32 * 64 + 8] >> 24, 255u);
}

// The mesh layout's instance stream and a structured buffer, both read by the vertex stage: record
// StartInstanceLocation + instance places and colours the triangle, the buffer gives its corners.
TEST_F(ShaderPipelineGlTest, InstanceRecordsAndStructuredBufferFeedTheVertexStage) {
    // A null size list: these stages have no constant buffers to upload.
    int vs = VertexShaderLoad((std::string(kTest) + "instanced\\vs.hlslo").c_str(), nullptr, false, false);
    int ps = PixelShaderLoad((std::string(kTest) + "instanced\\ps.hlslo").c_str(), nullptr, false, false);
    ASSERT_NE(gVertexShaderTable.Slot(vs).inputLayout, nullptr);
    int pipeline = ShaderPipelineCreate(vs, 0, 0, 0, ps, 0);
    BindTarget();

    StructuredBufferRecord corners;
    StructuredBufferCreate(&corners, 3, 1);
    ASSERT_NE(corners.shaderResourceView, nullptr);
    // Top left, top right, bottom: clockwise on screen, so the default culling keeps the triangle.
    const float offsets[3][4] = {{-0.3f, 0.3f, 0, 0}, {0.3f, 0.3f, 0, 0}, {0.0f, -0.3f, 0, 0}};
    gD3DDeviceContext->UpdateSubresource(corners.buffer, 0, nullptr, offsets, 0, 0);

    std::vector<uint8_t> vertices(3 * 72, 0); // every position 0: the corners come from the buffer
    ID3D11Buffer* vb = Buffer(D3D11_BIND_VERTEX_BUFFER, vertices.data(), UINT(vertices.size()));
    std::vector<uint8_t> instances(2 * 416, 0);
    // Copies n bytes to byte offset `at` of instance record i; records are 416 bytes apart.
    auto put = [&](int i, size_t at, const void* v, size_t n) {
        std::memcpy(&instances[size_t(i) * 416 + at], v, n);
    };
    // x = -0.5 falls on column 16 of 64 and x = 0.5 on column 48. Record 0 is thus a red triangle
    // on the left and record 1 a green one on the right.
    const float left[4] = {-0.5f, 0, 0, 1}, right[4] = {0.5f, 0, 0, 1};
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    const uint32_t flag[4] = {7, 0, 0, 0};
    put(0, 48, left, 16), put(0, 352, flag, 16), put(0, 400, red, 16);
    put(1, 48, right, 16), put(1, 352, flag, 16), put(1, 400, green, 16);
    ID3D11Buffer* ib = Buffer(D3D11_BIND_VERTEX_BUFFER, instances.data(), UINT(instances.size()));

    ShaderPipelineBind(pipeline);
    // Stream 0 advances by 72 bytes per vertex and stream 1 by 416 bytes per instance.
    ID3D11Buffer* streams[2] = {vb, ib};
    UINT strides[2] = {72, 416}, zero[2] = {0, 0};
    gD3DDeviceContext->IASetVertexBuffers(0, 2, streams, strides, zero);
    gD3DDeviceContext->VSSetShaderResources(0, 1, &corners.shaderResourceView);
    gD3DDeviceContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // One instance, starting at record 1. If the start were ignored, record 0 would draw red on
    // the left, so both columns are checked.
    gD3DDeviceContext->DrawInstanced(3, 1, 0, 1);
    auto px = Read(target_.texture);
    EXPECT_THAT(px[32 * 64 + 48], NearColour(Rgba(0, 255, 0)));
    EXPECT_THAT(px[32 * 64 + 16], NearColour(Rgba(0, 0, 0, 0)));

    gD3DDeviceContext->DrawInstanced(3, 1, 0, 0);
    px = Read(target_.texture);
    EXPECT_THAT(px[32 * 64 + 16], NearColour(Rgba(255, 0, 0)));
    // The corners span y from 0.3 to -0.3, about rows 22 to 41, so row 5 is above the triangle.
    EXPECT_THAT(px[5 * 64 + 16], NearColour(Rgba(0, 0, 0, 0))); // outside the corners

    // The same through 16-bit indices (from the second one) and through indirect arguments, whose
    // start instance reaches the vertex stage as well.
    const float black[4] = {0, 0, 0, 0};
    // Both triangles are on the target by now; without this clear the checks below would pass on
    // the old image.
    gD3DDeviceContext->ClearRenderTargetView(target_.renderTargetView, black);
    // The draw starts at index 1 and so skips the 9, which names no vertex. The remaining 2, 0, 1
    // is a rotation of 0, 1, 2 and keeps the clockwise winding.
    const uint16_t indices[4] = {9, 2, 0, 1};
    ID3D11Buffer* index = Buffer(D3D11_BIND_INDEX_BUFFER, indices, sizeof indices);
    gD3DDeviceContext->IASetIndexBuffer(index, DXGI_FORMAT_R16_UINT, 0);
    gD3DDeviceContext->DrawIndexedInstanced(3, 1, 1, 0, 0);
    px = Read(target_.texture);
    EXPECT_THAT(px[32 * 64 + 16], NearColour(Rgba(255, 0, 0)));
    EXPECT_THAT(px[32 * 64 + 48], NearColour(Rgba(0, 0, 0, 0)));
    StructuredBufferRecord args;
    IndirectArgsBufferCreate(&args);
    gD3DDeviceContext->DrawInstancedIndirect(args.buffer, 0); // no vertices until written
    // Vertex count, instance count, start vertex and start instance: one instance of three
    // vertices, taken from record 1, so green appears on the right.
    const UINT draw[4] = {3, 1, 0, 1};
    gD3DDeviceContext->UpdateSubresource(args.buffer, 0, nullptr, draw, 0, 0);
    gD3DDeviceContext->DrawInstancedIndirect(args.buffer, 0);
    px = Read(target_.texture);
    EXPECT_THAT(px[32 * 64 + 48], NearColour(Rgba(0, 255, 0)));
    // Neither record was given to Own, so both are released here, ahead of the live object count
    // in TearDown.
    StructuredBufferRelease(&args);
    StructuredBufferRelease(&corners);
}

TEST_F(ShaderPipelineGlTest, ComputeStageWritesAnUnorderedTarget) {
    // Room for the two four-float colours uploaded below: 2 * 16 bytes.
    const int sizes[] = {32, 0};
    int cs = ComputeShaderLoad((std::string(kTest) + "checker\\cs.hlslo").c_str(), sizes);
    // A pipeline of the compute stage alone, so no target or viewport needs to be bound.
    int pipeline = ShaderPipelineCreate(0, 0, 0, 0, 0, cs);
    UnorderedTargetRecord checker;
    UnorderedTargetCreate(&checker, 12, 10, DXGI_FORMAT_R8G8B8A8_UNORM);
    ASSERT_NE(checker.unorderedAccessView, nullptr);

    ShaderPipelineBind(pipeline);
    const float colours[8] = {1, 0.5f, 0, 1, 0, 0, 1, 1};
    ConstantBufferUpload(gComputeShaderTable.Slot(cs).constantBuffers[0], colours, sizeof colours);
    gD3DDeviceContext->CSSetUnorderedAccessViews(0, 1, &checker.unorderedAccessView, nullptr);
    // Two by two groups must cover 12 x 10 texels, which takes at least 6 x 5 texels per group;
    // the last texel is checked below.
    gD3DDeviceContext->Dispatch(2, 2, 1);
    auto px = Read(checker.texture);
    const uint32_t a = Rgba(255, 128, 0), b = Rgba(0, 0, 255);
    // The first colour belongs where x + y is even: (0, 0) and (11, 9) have it, while (1, 0) and
    // (0, 1), at index 12, have the second.
    EXPECT_THAT(px[0], NearColour(a));
    EXPECT_THAT(px[1], NearColour(b));
    EXPECT_THAT(px[12], NearColour(b));
    EXPECT_THAT(px[9 * 12 + 11], NearColour(a));
    UnorderedTargetRelease(&checker);
}

} // namespace
