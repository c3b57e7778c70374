// The chain's own shaders on llvmpipe: FXAA softens a hard diagonal edge, and the shadow blur's
// separable passes with their copies spread one bright pixel into an upright, centred box.
#include "support/gl_engine.h"

#include "postprocess/postprocess_passes.h"
#include "render/camera_record.h"

#include <cstdint>
#include <vector>

namespace {

class PostProcessPassesGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("PostProcess", 64, 48));
        camera_ = iCameraCreate(0, 0, 1, 1);
        ASSERT_NE(camera_, nullptr);
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        GlEngineTest::TearDown();
    }
    int Slot() const { return static_cast<int>(reinterpret_cast<intptr_t>(camera_)); }
    CameraRecord& Record() { return gCameraTable.Slot(Slot()); }

    static void Fill(ID3D11Texture2D* texture, int width, int height, bool (*white)(int x, int y)) {
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t v = white(x, y) ? 255 : 0;
                uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        gD3DDeviceContext->UpdateSubresource(texture, 0, nullptr, pixels.data(), UINT(width * 4), 0);
    }
    // Red channel of a 2D texture, row by row.
    static std::vector<int> Red(ID3D11Texture2D* texture) {
        D3D11_TEXTURE2D_DESC d{};
        texture->GetDesc(&d);
        std::vector<int> out(size_t(d.Width) * d.Height, -1);
        ID3D11Texture2D* staging = ke2test::StagingCopy(texture);
        if (!staging) return out;
        D3D11_MAPPED_SUBRESOURCE m{};
        if (gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m) == S_OK) {
            for (UINT y = 0; y < d.Height; ++y)
                for (UINT x = 0; x < d.Width; ++x)
                    out[size_t(y) * d.Width + x] =
                        static_cast<const uint8_t*>(m.pData)[y * m.RowPitch + x * 4];
            gD3DDeviceContext->Unmap(staging, 0);
        }
        staging->Release();
        return out;
    }

    CAMERA* camera_ = nullptr;
};

TEST_F(PostProcessPassesGlTest, FxaaSoftensAHardDiagonalEdge) {
    CameraRecord& c = Record();
    // A staircase edge: white right of x = 1.5 y.
    Fill(c.postProcessTargets.color[64].texture, 64, 48, [](int x, int y) { return 2 * x > 3 * y; });
    iCameraFXAALevelSet(camera_, 5);
    // The pass draws into the back buffer with its depth test on, as a frame would after its clear.
    gD3DDeviceContext->ClearDepthStencilView(gBackBufferDepthView, D3D11_CLEAR_DEPTH, 1.0f, 0);
    PostProcessFxaaRender(Slot(), c.postProcessTargets.color[64].shaderResourceView);
    std::vector<ke2test::Rgb> out;
    ASSERT_NO_FATAL_FAILURE(ke2test::ReadBackBufferRgb(out));
    int softened = 0, wrongFar = 0;
    for (int y = 2; y < 46; ++y)
        for (int x = 2; x < 62; ++x) {
            const int v = out[size_t(y) * 64 + x].r;
            const float distance = (2.0f * x - 3.0f * y) / 3.6f; // pixels from the edge
            if (v > 20 && v < 235) ++softened;
            if (distance > 4 && v < 250) ++wrongFar;
            if (distance < -4 && v > 5) ++wrongFar;
        }
    EXPECT_GT(softened, 20);
    EXPECT_EQ(wrongFar, 0);
}

TEST_F(PostProcessPassesGlTest, TheShadowBlurSpreadsAPixelIntoAnUprightBox) {
    // Level 1 of the 64 x 48 camera is 32 x 24, the size of the shadow buffer's images.
    RenderTargetRecord source, a, b;
    StructuredBufferRecord bufferA, bufferB;
    RenderTargetCreate(&source, 32, 24, DXGI_FORMAT_R8G8B8A8_UNORM);
    RenderTargetCreate(&a, 32, 24, DXGI_FORMAT_R8G8B8A8_UNORM);
    RenderTargetCreate(&b, 32, 24, DXGI_FORMAT_R8G8B8A8_UNORM);
    StructuredBufferCreate(&bufferA, 32, 24);
    StructuredBufferCreate(&bufferB, 32, 24);
    // One white pixel at (20, 6): off-centre, so a swapped axis or a flipped row shows.
    Fill(source.texture, 32, 24, [](int x, int y) { return x == 20 && y == 6; });
    ComputeGridRecord grid;
    grid.groupCountX = 1;
    grid.groupCountY = 1;
    grid.width = 32;
    grid.height = 24;
    grid.radiusX = 2;
    grid.radiusY = 1;
    ShadowBufferBlurPasses(Slot(), source.shaderResourceView, &a, &b, &bufferA, &bufferB, 1, grid);
    const std::vector<int> red = Red(b.texture);
    // A 5 x 3 box of 255 / 15 = 17.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 18 && x <= 22 && y >= 5 && y <= 7;
            const int v = red[size_t(y) * 32 + x];
            if (inside)
                EXPECT_NEAR(v, 17, 2) << x << "," << y;
            else
                EXPECT_EQ(v, 0) << x << "," << y;
        }
    for (RenderTargetRecord* r : {&source, &a, &b})
        RenderTargetRelease(r);
    StructuredBufferRelease(&bufferA);
    StructuredBufferRelease(&bufferB);
}

} // namespace
