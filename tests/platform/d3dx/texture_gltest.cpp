// The D3DX11 texture calls on the OpenGL device (llvmpipe): file pixels reach the GPU and come back
// unchanged, generated levels and filtered copies are read back from GPU textures.
#include <SDL.h>

#include <cstdlib>

#include "texture_fixture.h"

namespace {

using d3dx::Image;
using d3dxtest::Noise;
using d3dxtest::Owned;
using d3dxtest::Rgba;

// Runs the texture calls against a real OpenGL context, so that pixels pass through GPU storage
// before they are compared. SetUp starts SDL's video on the offscreen driver, opens a hardware
// device and stops the test if another back end answers. The tests then load files or fill
// textures, and Read brings the result back for comparison with bytes worked out on the CPU. SDL
// has to be up before the device is made and must outlive it.
class D3dxTextureGl : public d3dxtest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        // SDL picks its video driver during SDL_Init, so the variable must be set before that
        // call.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Open(D3D_DRIVER_TYPE_HARDWARE);
        ASSERT_EQ(d3d11::BackendOf(device_.get()), d3d11::Backend::OpenGL);
    }
    void TearDown() override {
        // The device goes first, because its OpenGL context depends on the video system that
        // SDL_Quit shuts down.
        TextureTest::TearDown();
        SDL_Quit();
    }
};

TEST_F(D3dxTextureGl, DdsPixelsReachTheGpuUnchanged) {
    // Block-compressed levels smaller than a block, cube faces, odd sizes (5 x 3, then 2 x 1 and 1
    // x 1) and volume slices each stress a different part of the upload layout.
    const Image cases[] = {
        Noise(DXGI_FORMAT_BC1_UNORM, 16, 8, 5),
        Noise(DXGI_FORMAT_BC3_UNORM, 8, 8, 4, 6, true),
        Noise(DXGI_FORMAT_B8G8R8A8_UNORM, 5, 3, 3, 2),
        Noise(DXGI_FORMAT_R16G16B16A16_UNORM, 4, 4, 3, 1, false, 4),
    };
    for (const Image& img : cases) {
        SCOPED_TRACE(img.format);
        WriteDds("Textures\\t.dds", img);
        Owned<ID3D11ShaderResourceView> view;
        // The path differs from the written one in case, so the lookup has to match names without
        // regard to it.
        ASSERT_EQ(D3DX11CreateShaderResourceViewFromFileA(device_.get(), "textures\\T.dds", nullptr, nullptr,
                                                          view.out(), nullptr),
                  S_OK);
        Owned<ID3D11Resource> tex;
        view->GetResource(tex.out());
        Image back = Read(tex.get());
        EXPECT_EQ(back.mipLevels, img.mipLevels);
        EXPECT_TRUE(back.pixels == img.pixels);
    }
}

TEST_F(D3dxTextureGl, GeneratedLevelsAndSavedFilesComeBackFromTheGpu) {
    std::vector<uint8_t> ramp;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ramp.insert(ramp.end(), {uint8_t(16 * x), uint8_t(16 * y), 0, 255});
    std::vector<uint8_t> png;
    ASSERT_EQ(d3dx::WriteImageFile(Rgba(4, 4, ramp), D3DX11_IFF_PNG, &png), S_OK);
    WriteFile("ramp.png", std::string(png.begin(), png.end()));
    Owned<ID3D11Resource> tex;
    ASSERT_EQ(D3DX11CreateTextureFromFileA(device_.get(), "ramp.png", nullptr, nullptr, tex.out(), nullptr),
              S_OK);
    Image back = Read(tex.get());
    ASSERT_EQ(back.mipLevels, 3u);
    EXPECT_TRUE(std::vector<uint8_t>(back.Data(0), back.Data(0) + 64) == ramp);
    // Each texel is the mean of a 2 x 2 square: red (0 + 16) / 2 = 8 on the left and (32 + 48) / 2
    // = 40 on the right, and likewise for green by row.
    EXPECT_TRUE(std::vector<uint8_t>(back.Data(1), back.Data(1) + 16) ==
                (std::vector<uint8_t>{8, 8, 0, 255, 40, 8, 0, 255, 8, 40, 0, 255, 40, 40, 0, 255}));

    ASSERT_EQ(D3DX11SaveTextureToFileA(context_.get(), tex.get(), D3DX11_IFF_PNG, "Out\\again.png"), E_FAIL)
        << "no such folder";
    ASSERT_EQ(D3DX11SaveTextureToFileA(context_.get(), tex.get(), D3DX11_IFF_PNG, "again.png"), S_OK);
    // Equal bytes show that the save took level 0 unchanged: the same pixels through the same
    // encoder give the same file.
    EXPECT_EQ(ReadFile("again.png"), std::string(png.begin(), png.end()));
}

TEST_F(D3dxTextureGl, FilteredCopyIntoAGpuTextureBox) {
    std::vector<uint8_t> texels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            texels.insert(texels.end(), {uint8_t(16 * x), uint8_t(32 * y), 0, 255});
    Owned<ID3D11Resource> src, dst;
    Make(Rgba(8, 4, texels), src.out());
    Make(Rgba(4, 2, std::vector<uint8_t>(32, 1)), dst.out());
    // The right, bottom and back edges are exclusive. Columns 2 to 5 over four rows shrink to two
    // texels, so each one averages 2 x 4 source texels.
    D3D11_BOX from{2, 0, 0, 6, 4, 1}, to{2, 0, 0, 4, 1, 1};
    D3DX11_TEXTURE_LOAD_INFO li;
    li.pSrcBox = &from;
    li.pDstBox = &to;
    ASSERT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), &li, dst.get()), S_OK);
    std::vector<uint8_t> want(32, 1);
    // Red is (32 + 48) / 2 = 40 and (64 + 80) / 2 = 72; green is (0 + 32 + 64 + 96) / 4 = 48 for
    // both.
    const uint8_t left[4] = {40, 48, 0, 255}, right[4] = {72, 48, 0, 255};
    // Texels 2 and 3 of row 0 start at bytes 8 and 12. The other bytes must still be 1, which
    // shows that nothing outside the box was written.
    std::memcpy(&want[8], left, 4);
    std::memcpy(&want[12], right, 4);
    EXPECT_TRUE(Read(dst.get()).pixels == want);
}

} // namespace
