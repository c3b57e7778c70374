#include "core/device.h"
#include "frame/device.h"
#include "core/globals.h"
#include "win32/window.h"
#include "support/gl_engine.h"
#include "support/test_support.h"
#include "win32/message_box.h"
#include "xaudio2/xaudio2.h"
#include "KestraneEngine2.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The engine on the OpenGL device (llvmpipe, off-screen), windowed 320 x 200.
class DeviceGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Spine GL", 320, 200));
    }

    // The back buffer's pixel at (x, y), read through a staging copy.
    uint32_t BackBufferPixel(UINT x, UINT y) {
        ID3D11Texture2D* staging = ke2test::StagingCopy(gBackBufferTexture);
        EXPECT_NE(staging, nullptr);
        if (!staging) return 0;
        D3D11_MAPPED_SUBRESOURCE mapped{};
        uint32_t pixel = 0;
        if (gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &mapped) == S_OK) {
            const uint8_t* row = static_cast<const uint8_t*>(mapped.pData) + y * mapped.RowPitch;
            pixel = reinterpret_cast<const uint32_t*>(row)[x];
            gD3DDeviceContext->Unmap(staging, 0);
        }
        staging->Release();
        return pixel;
    }
};

// R8G8B8A8 little-endian: r in the low byte.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}

TEST_F(DeviceGlTest, ClearedBackBufferReadsBackTheBackgroundColour) {
    D3D11_TEXTURE2D_DESC desc{};
    gBackBufferTexture->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 320u);
    EXPECT_EQ(desc.Height, 200u);
    BackBufferClear();
    EXPECT_EQ(BackBufferPixel(0, 0), Rgba(0, 40, 100, 255));
    EXPECT_EQ(BackBufferPixel(319, 199), Rgba(0, 40, 100, 255));
    BackBufferClearBlack();
    EXPECT_EQ(BackBufferPixel(160, 100), Rgba(0, 0, 0, 0));

    D3DXVECTOR4 orange(1.0f, 0.5f, 0.0f, 1.0f);
    iBackgroundColorSet(&orange);
    BackBufferClear();
    uint32_t p = BackBufferPixel(5, 7);
    EXPECT_EQ(p & 0xFF, 255u);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 128, 1);
    iKestraneEngine_Exit();
}

TEST_F(DeviceGlTest, FramesRunAndShutDownLeavesNothingAlive) {
    iRenderEnable();
    for (int i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(ke2test::GlFrame(0.1f));
    EXPECT_EQ(d3d11::PresentCount(gDXGISwapChain), 5u);
    iKestraneEngine_Exit();
    EXPECT_EQ(d3d11::LiveObjectCount(), 0);
    EXPECT_EQ(xaudio2::LiveObjectCount(), 0);
    EXPECT_EQ(gWindow, nullptr);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
}

// Without a camera, before the first one is made and after the last one is gone, every frame still
// shows the background colour and presents it; only the host's own switch stops that.
TEST_F(DeviceGlTest, FramesWithoutACameraShowTheBackground) {
    D3DXVECTOR4 orange(1.0f, 0.5f, 0.0f, 1.0f);
    iBackgroundColorSet(&orange);
    auto frame = [&] {
        const uint64_t before = d3d11::PresentCount(gDXGISwapChain);
        ke2test::GlFrame();
        return d3d11::PresentCount(gDXGISwapChain) - before;
    };
    const uint32_t shown = Rgba(255, 128, 0, 255);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(BackBufferPixel(160, 100), shown);

    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    ASSERT_NE(camera, nullptr);
    frame();
    ASSERT_TRUE(iCameraDestroy(camera));
    // The destroy's screen wipe: two black frames, presented.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(frame(), 1u);
        EXPECT_EQ(BackBufferPixel(160, 100), Rgba(0, 0, 0, 0)) << "wipe frame " << i;
    }
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(BackBufferPixel(160, 100), shown);

    iRenderDisable();
    EXPECT_EQ(frame(), 0u);
    iRenderEnable();
    EXPECT_EQ(frame(), 1u);
    iKestraneEngine_Exit();
}

// A read-back shows the frame just presented, every time: a back buffer cleared black right after an
// orange one never reads orange (with several test programs at once it did, now and then, before the
// read waited for the clear sent just ahead of it).
TEST_F(DeviceGlTest, AReadBackShowsTheFrameJustPresented) {
    D3DXVECTOR4 orange(1.0f, 0.5f, 0.0f, 1.0f);
    iBackgroundColorSet(&orange);
    int stale = 0;
    for (int round = 0; round < 60; ++round) {
        CAMERA* camera = iCameraCreate(0, 0, 1, 1);
        ASSERT_NE(camera, nullptr);
        ke2test::GlFrame();
        ASSERT_TRUE(iCameraDestroy(camera));
        for (int wipe = 0; wipe < 2; ++wipe) {
            ke2test::GlFrame();
            stale += BackBufferPixel(160, 100) != Rgba(0, 0, 0, 0);
        }
        ke2test::GlFrame();
        stale += BackBufferPixel(160, 100) != Rgba(255, 128, 0, 255);
    }
    EXPECT_EQ(stale, 0);
    iKestraneEngine_Exit();
}

} // namespace
