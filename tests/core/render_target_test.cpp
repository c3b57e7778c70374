/*
 * Creates each kind of colour, depth, buffer and unordered target on a started engine and checks
 * the descriptions and views left in its record. The fixture counts live Direct3D objects after
 * the start and again at teardown, so a test that leaves anything unreleased fails there. The
 * release functions clear the record, which can then be released again or reused.
 */
#include "core/render_targets.h"
#include "core/device.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

namespace {

class RenderTargetTest : public ke2test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplaySettings();
        ASSERT_TRUE(Start());
        // Taken after Start so that the engine's own objects are part of the baseline.
        baseline_ = d3d11::LiveObjectCount();
    }
    void TearDown() override {
        // This has to come before iKestraneEngine_Exit, which would release engine objects and
        // upset the count.
        EXPECT_EQ(d3d11::LiveObjectCount(), baseline_); // every helper's objects released
        iKestraneEngine_Exit();
        EngineTest::TearDown();
    }
    int baseline_ = 0;
};

TEST_F(RenderTargetTest, ColourTargetsHaveTheirSizesFormatsAndViews) {
    RenderTargetRecord rt;
    // Sizes arrive as floats and lose their fraction: 640.9 becomes 640, not 641.
    RenderTargetCreate(&rt, 640.9f, 480.2f, DXGI_FORMAT_R16G16B16A16_FLOAT);
    ASSERT_NE(rt.texture, nullptr);
    D3D11_TEXTURE2D_DESC d{};
    rt.texture->GetDesc(&d);
    EXPECT_EQ(d.Width, 640u);
    EXPECT_EQ(d.Height, 480u);
    EXPECT_EQ(d.Format, DXGI_FORMAT_R16G16B16A16_FLOAT);
    EXPECT_EQ(d.BindFlags, UINT(D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE));
    EXPECT_NE(rt.renderTargetView, nullptr);
    EXPECT_NE(rt.shaderResourceView, nullptr);
    EXPECT_EQ(rt.shaderResourceViewDesc.Texture2D.MipLevels, 1u);

    RenderTargetRecord video, mips, cube;
    VideoFrameTargetCreate(&video, 320, 240);
    EXPECT_EQ(video.textureDesc.Usage, D3D11_USAGE_DYNAMIC);
    EXPECT_NE(video.shaderResourceView, nullptr);
    // Direct3D 11 does not let a dynamic texture be a render target, so this one has just a shader
    // view.
    EXPECT_EQ(video.renderTargetView, nullptr);
    MipChainTargetCreate(&mips, 1024, 1024);
    D3D11_SHADER_RESOURCE_VIEW_DESC sd{};
    ASSERT_NE(mips.shaderResourceView, nullptr);
    mips.shaderResourceView->GetDesc(&sd);
    // 1024 is 2 to the power 10, so the chain down to 1 x 1 has 11 levels. The count is read from
    // the view itself, as no description was passed in.
    EXPECT_EQ(sd.Texture2D.MipLevels, 11u); // made without a description: the whole chain
    CubeTargetCreate(&cube, 128.7f);
    EXPECT_EQ(cube.textureDesc.ArraySize, 6u);
    EXPECT_EQ(cube.textureDesc.Width, 128u);
    EXPECT_NE(cube.renderTargetView, nullptr);
    EXPECT_EQ(cube.shaderResourceViewDesc.ViewDimension, D3D11_SRV_DIMENSION_TEXTURECUBE);
    EXPECT_NE(cube.shaderResourceView, nullptr);

    for (RenderTargetRecord* r : {&rt, &video, &mips, &cube}) {
        RenderTargetRelease(r);
        RenderTargetRelease(r); // the second finds null fields
        EXPECT_EQ(r->texture, nullptr);
        EXPECT_EQ(r->textureDesc.Width, 0u);
        EXPECT_EQ(r->renderTargetViewDesc.ViewDimension, D3D11_RTV_DIMENSION_UNKNOWN);
    }
}

TEST_F(RenderTargetTest, DepthTargetsHaveOnlyTheViewsTheirUseNeeds) {
    DepthTargetRecord ds, depth, cube;
    DepthStencilTargetCreate(&ds, 256, 128);
    EXPECT_NE(ds.depthStencilView, nullptr);
    EXPECT_NE(ds.shaderResourceView, nullptr);
    // The shader reads the 24 depth bits and ignores the 8 stencil bits.
    EXPECT_EQ(ds.shaderResourceViewDesc.Format, DXGI_FORMAT_R24_UNORM_X8_TYPELESS);
    DepthTargetCreate(&depth, 256, 128);
    EXPECT_NE(depth.depthStencilView, nullptr);
    EXPECT_EQ(depth.shaderResourceView, nullptr);
    CubeDepthTargetCreate(&cube, 64);
    EXPECT_NE(cube.depthStencilView, nullptr);
    // One view spans all six faces, so the whole cube can be bound at once.
    EXPECT_EQ(cube.depthStencilViewDesc.Texture2DArray.ArraySize, 6u);
    for (DepthTargetRecord* r : {&ds, &depth, &cube}) {
        DepthTargetRelease(r);
        EXPECT_EQ(r->depthStencilView, nullptr);
        EXPECT_EQ(r->textureDesc.Format, DXGI_FORMAT_UNKNOWN);
    }
}

TEST_F(RenderTargetTest, BuffersHoldWidthTimesHeightElements) {
    StructuredBufferRecord structured, append, args;
    StructuredBufferCreate(&structured, 256, 4);
    AppendBufferCreate(&append, 256, 4);
    IndirectArgsBufferCreate(&args);
    // 256 x 4 makes 1024 elements: 16384 / 1024 = 16 bytes each here, and 28672 / 1024 = 28 bytes
    // each in the append buffer.
    EXPECT_EQ(structured.bufferDesc.ByteWidth, 16384u);
    EXPECT_EQ(structured.shaderResourceViewDesc.Buffer.NumElements, 1024u);
    EXPECT_EQ(append.bufferDesc.ByteWidth, 28672u);
    EXPECT_EQ(append.bufferDesc.StructureByteStride, 28u);
    EXPECT_EQ(append.unorderedAccessViewDesc.Buffer.NumElements, 1024u);
    EXPECT_EQ(append.unorderedAccessViewDesc.Buffer.Flags, UINT(D3D11_BUFFER_UAV_FLAG_APPEND));
    for (StructuredBufferRecord* r : {&structured, &append}) {
        EXPECT_NE(r->buffer, nullptr);
        EXPECT_NE(r->shaderResourceView, nullptr);
        EXPECT_NE(r->unorderedAccessView, nullptr);
    }
    // Before any pass writes them the arguments draw one instance of no vertices.
    ASSERT_NE(args.buffer, nullptr);
    // The CPU reads the arguments through a staging copy. CopyResource needs equal sizes, so its
    // 16 bytes match the four UINTs of an indirect draw: vertex count, instance count, first
    // vertex and first instance.
    D3D11_BUFFER_DESC sd{16, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
    ID3D11Buffer* staging = nullptr;
    ASSERT_EQ(gD3DDevice->CreateBuffer(&sd, nullptr, &staging), S_OK);
    gD3DDeviceContext->CopyResource(staging, args.buffer);
    D3D11_MAPPED_SUBRESOURCE m{};
    ASSERT_EQ(gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m), S_OK);
    const UINT* v = static_cast<const UINT*>(m.pData);
    EXPECT_EQ((std::vector<UINT>{v[0], v[1], v[2], v[3]}), (std::vector<UINT>{0, 1, 0, 0}));
    gD3DDeviceContext->Unmap(staging, 0);
    // Without this the staging buffer would show up in the object count at teardown.
    staging->Release();
    EXPECT_EQ(args.shaderResourceView, nullptr);
    for (StructuredBufferRecord* r : {&structured, &append, &args}) {
        StructuredBufferRelease(r);
        StructuredBufferRelease(r);
        EXPECT_EQ(r->bufferDesc.ByteWidth, 0u);
    }
}

TEST_F(RenderTargetTest, UnorderedTargetsHaveEveryViewAndRefusedViewsStayNull) {
    UnorderedTargetRecord ut;
    UnorderedTargetCreate(&ut, 96, 64, DXGI_FORMAT_R32G32B32A32_FLOAT);
    EXPECT_NE(ut.shaderResourceView, nullptr);
    EXPECT_NE(ut.renderTargetView, nullptr);
    EXPECT_NE(ut.unorderedAccessView, nullptr);
    UnorderedTargetRelease(&ut);
    EXPECT_EQ(ut.unorderedAccessView, nullptr);

    // Makes the next creation of an unordered view fail. The texture and the other views are still
    // made, so the record must be released as usual, with its null view in place.
    d3d11::RefuseCreation("CreateUnorderedAccessView", 1);
    UnorderedTargetCreate(&ut, 96, 64, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_NE(ut.texture, nullptr);
    EXPECT_NE(ut.renderTargetView, nullptr);
    EXPECT_EQ(ut.unorderedAccessView, nullptr);
    UnorderedTargetRelease(&ut);
}

} // namespace
