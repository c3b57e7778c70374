// The D3DX11 texture calls on the recording device: loading with and without a load-info record,
// saving to every file format, and filtered copies between textures.
#include <filesystem>

#include "texture_fixture.h"

namespace {

using d3dx::Image;
using d3dxtest::Noise;
using d3dxtest::Owned;
using d3dxtest::Rgba;

// Checks the texture calls on the null driver type, where no window or GPU is needed. Load wraps
// the file call and compares its two ways of reporting a result, while the fixture's Make, Read
// and WriteDds prepare inputs and bring textures back as bytes. Expected pixels are mostly worked
// out by hand from ramps whose colours follow from column and row, or taken from noise that must
// survive unchanged. Refused requests are tested as closely as successful ones, including that no
// texture is handed out and no file is left behind.
class D3dxTexture : public d3dxtest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        Open(D3D_DRIVER_TYPE_NULL);
    }
    HRESULT Load(const char* path, ID3D11Resource** out, D3DX11_IMAGE_LOAD_INFO* info = nullptr) {
        // Starts at a value that is neither S_OK nor a failure code, so a call that forgets to
        // write its result is caught by the comparison below.
        HRESULT reported = 1;
        HRESULT hr = D3DX11CreateTextureFromFileA(device_.get(), path, info, nullptr, out, &reported);
        EXPECT_EQ(hr, reported);
        return hr;
    }
};

// Texels of a 4 x 4 R8G8B8A8 image: red = 16 x column, green = 16 x row, blue 0, alpha 255.
std::vector<uint8_t> Ramp4() {
    std::vector<uint8_t> t;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            t.insert(t.end(), {uint8_t(16 * x), uint8_t(16 * y), 0, 255});
    return t;
}

TEST_F(D3dxTexture, DdsFilesLoadWithTheirShapeThroughEnginePaths) {
    struct Case {
        const char* name;
        Image img;
        // The view dimension that the loader should choose from the file's shape when no view
        // description is passed.
        D3D11_SRV_DIMENSION view;
    };
    // Each entry gives another view dimension: a single 2D image, an array of three, six faces
    // marked as a cube, and a volume four texels deep.
    const Case cases[] = {
        {"BC1 with a mip chain", Noise(DXGI_FORMAT_BC1_UNORM, 16, 8, 5), D3D11_SRV_DIMENSION_TEXTURE2D},
        {"BC7 array", Noise(DXGI_FORMAT_BC7_UNORM, 8, 8, 1, 3), D3D11_SRV_DIMENSION_TEXTURE2DARRAY},
        {"cube with levels", Noise(DXGI_FORMAT_B8G8R8A8_UNORM, 4, 4, 3, 6, true),
         D3D11_SRV_DIMENSION_TEXTURECUBE},
        {"volume", Noise(DXGI_FORMAT_R16G16B16A16_FLOAT, 4, 4, 3, 1, false, 4),
         D3D11_SRV_DIMENSION_TEXTURE3D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDds("Textures/Sub/pic.dds", c.img);
        D3DX11_IMAGE_INFO info{};
        D3DX11_IMAGE_LOAD_INFO li;
        // The call describes the source file in this record, apart from the texture it creates.
        li.pSrcInfo = &info;
        Owned<ID3D11Resource> tex;
        // The engine's path: backslashes, another case.
        ASSERT_EQ(Load("textures\\SUB\\Pic.DDS", tex.out(), &li), S_OK);
        Image back = Read(tex.get());
        EXPECT_EQ(back.format, c.img.format);
        EXPECT_EQ(back.mipLevels, c.img.mipLevels);
        EXPECT_EQ(back.arraySize, c.img.arraySize);
        EXPECT_EQ(back.cube, c.img.cube);
        EXPECT_EQ(back.depth, c.img.depth);
        // Compares the bytes of all levels and elements at once. Noise makes swapped faces or
        // levels visible, which a flat colour would hide.
        EXPECT_TRUE(back.pixels == c.img.pixels);
        EXPECT_EQ(info.ImageFileFormat, D3DX11_IFF_DDS);
        EXPECT_EQ(info.Width, c.img.width);
        EXPECT_EQ(info.MipLevels, c.img.mipLevels);
        EXPECT_EQ(info.ArraySize, c.img.arraySize);
        EXPECT_EQ(info.MiscFlags, c.img.cube ? UINT(D3D11_RESOURCE_MISC_TEXTURECUBE) : 0u);

        // The second load passes no load info and spells the path differently, and it must still
        // find the same file.
        Owned<ID3D11ShaderResourceView> view;
        ASSERT_EQ(D3DX11CreateShaderResourceViewFromFileA(device_.get(), "Textures\\Sub\\pic.dds", nullptr,
                                                          nullptr, view.out(), nullptr),
                  S_OK);
        D3D11_SHADER_RESOURCE_VIEW_DESC vd;
        view->GetDesc(&vd);
        EXPECT_EQ(vd.ViewDimension, c.view);
    }
}

TEST_F(D3dxTexture, DefaultLoadMakesTheFullChainWithABoxFilter) {
    WriteDds("ramp.dds", Rgba(4, 4, Ramp4()));
    Owned<ID3D11Resource> tex;
    ASSERT_EQ(Load("ramp.dds", tex.out()), S_OK);
    Image back = Read(tex.get());
    ASSERT_EQ(back.mipLevels, 3u);
    EXPECT_TRUE(std::vector<uint8_t>(back.Data(0), back.Data(0) + 64) == Ramp4());
    // Level 1: each texel the mean of a 2 x 2 square (red 8 or 40, green 8 or 40); level 2 the mean of all.
    const std::vector<uint8_t> level1 = {8, 8, 0, 255, 40, 8, 0, 255, 8, 40, 0, 255, 40, 40, 0, 255};
    EXPECT_TRUE(std::vector<uint8_t>(back.Data(1), back.Data(1) + 16) == level1);
    // The mean of the four level 1 texels: (8 + 40) / 2 = 24 for red and for green.
    EXPECT_TRUE(std::vector<uint8_t>(back.Data(2), back.Data(2) + 4) ==
                (std::vector<uint8_t>{24, 24, 0, 255}));

    // FROM_FILE keeps the file's one level; a BC7 file, whose levels cannot be made, keeps its own.
    D3DX11_IMAGE_LOAD_INFO li;
    // The other fields keep their defaults, so the level count is the one thing that differs from
    // the load above.
    li.MipLevels = D3DX11_FROM_FILE;
    ASSERT_EQ(Load("ramp.dds", tex.out(), &li), S_OK);
    EXPECT_EQ(Read(tex.get()).mipLevels, 1u);
    WriteDds("bc7.dds", Noise(DXGI_FORMAT_BC7_UNORM, 8, 8));
    ASSERT_EQ(Load("bc7.dds", tex.out()), S_OK);
    EXPECT_EQ(Read(tex.get()).mipLevels, 1u);
}

TEST_F(D3dxTexture, TheCubeRecordOfTheEngineLoadsCubesOnly) {
    // Every field the default but MiscFlags and Format.
    D3DX11_IMAGE_LOAD_INFO li;
    li.MiscFlags = D3D11_RESOURCE_MISC_TEXTURECUBE;
    li.Format = DXGI_FORMAT_FROM_FILE;
    // Both files share format, size and level count and differ only in being a cube, so the
    // failure below can come from nothing else.
    WriteDds("sky.dds", Noise(DXGI_FORMAT_BC3_UNORM, 8, 8, 4, 6, true));
    WriteDds("flat.dds", Noise(DXGI_FORMAT_BC3_UNORM, 8, 8, 4));
    Owned<ID3D11Resource> tex;
    ASSERT_EQ(Load("sky.dds", tex.out(), &li), S_OK);
    D3D11_TEXTURE2D_DESC d;
    static_cast<ID3D11Texture2D*>(tex.get())->GetDesc(&d);
    EXPECT_EQ(d.ArraySize, 6u);
    EXPECT_EQ(d.MipLevels, 4u);
    EXPECT_EQ(d.Format, DXGI_FORMAT_BC3_UNORM);
    // An exact match, so any misc flag besides the cube flag would fail here.
    EXPECT_EQ(d.MiscFlags, UINT(D3D11_RESOURCE_MISC_TEXTURECUBE));
    EXPECT_EQ(d.BindFlags, UINT(D3D11_BIND_SHADER_RESOURCE));
    EXPECT_EQ(d.Usage, D3D11_USAGE_DEFAULT);
    EXPECT_TRUE(FAILED(Load("flat.dds", tex.out(), &li)));
    // tex held the cube from the load above. A null here means that a failed load leaves no
    // earlier texture in the caller's pointer.
    EXPECT_EQ(tex.get(), nullptr);
}

TEST_F(D3dxTexture, LoadInfoConvertsResizesAndPicksLevels) {
    const std::vector<uint8_t> ramp = Ramp4();
    std::vector<uint8_t> png;
    ASSERT_EQ(d3dx::WriteImageFile(Rgba(4, 4, ramp), D3DX11_IFF_PNG, &png), S_OK);
    WriteFile("ramp.png", std::string(png.begin(), png.end()));

    // Another format: B8G8R8A8 swaps red and blue; one level.
    D3DX11_IMAGE_LOAD_INFO li;
    li.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    li.MipLevels = 1;
    D3DX11_IMAGE_INFO info{};
    li.pSrcInfo = &info;
    Owned<ID3D11Resource> tex;
    ASSERT_EQ(Load("ramp.png", tex.out(), &li), S_OK);
    Image back = Read(tex.get());
    EXPECT_EQ(back.format, DXGI_FORMAT_B8G8R8A8_UNORM);
    ASSERT_EQ(back.mipLevels, 1u);
    for (int i = 0; i < 16; ++i) {
        // In B8G8R8A8 byte 0 is blue and byte 2 is red. Texel 3 of the ramp, {48, 0, 0, 255},
        // therefore has to come back as {0, 0, 48, 255}.
        EXPECT_EQ(back.pixels[4 * i], ramp[4 * i + 2]);
        EXPECT_EQ(back.pixels[4 * i + 2], ramp[4 * i]);
    }
    EXPECT_EQ(info.ImageFileFormat, D3DX11_IFF_PNG);
    // The info record describes the file, so it keeps R8G8B8A8 although the texture was converted.
    EXPECT_EQ(info.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(info.Width, 4u);

    // Another size through a box filter, into a staging texture the CPU can read.
    D3DX11_IMAGE_LOAD_INFO small;
    small.Width = small.Height = 2;
    small.MipLevels = 1;
    small.Filter = D3DX11_FILTER_BOX;
    // The record sets the usage and leaves bind and CPU access flags alone. The texture must still
    // end up with no bind flags and with both access bits, as checked below.
    small.Usage = D3D11_USAGE_STAGING;
    ASSERT_EQ(Load("ramp.png", tex.out(), &small), S_OK);
    D3D11_TEXTURE2D_DESC d;
    static_cast<ID3D11Texture2D*>(tex.get())->GetDesc(&d);
    EXPECT_EQ(d.BindFlags, 0u);
    EXPECT_EQ(d.CPUAccessFlags, UINT(D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE));
    // The same means as level 1 of a mip chain, because halving 4 x 4 with a box filter is the
    // same computation.
    back = Read(tex.get());
    EXPECT_TRUE(back.pixels ==
                (std::vector<uint8_t>{8, 8, 0, 255, 40, 8, 0, 255, 8, 40, 0, 255, 40, 40, 0, 255}));

    // FirstMipLevel skips the file's top levels.
    Image chain = Noise(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, 4);
    WriteDds("chain.dds", chain);
    D3DX11_IMAGE_LOAD_INFO skip;
    // The 8 x 8 file has levels of 8, 4, 2 and 1. Skipping one leaves a 4 x 4 texture with three
    // levels.
    skip.FirstMipLevel = 1;
    skip.MipLevels = D3DX11_FROM_FILE;
    ASSERT_EQ(Load("chain.dds", tex.out(), &skip), S_OK);
    back = Read(tex.get());
    EXPECT_EQ(back.width, 4u);
    EXPECT_EQ(back.mipLevels, 3u);
    // With one array element the levels lie one after another, so everything from level 1 to the
    // end is the expected result: (16 + 4 + 1) x 4 = 84 bytes.
    EXPECT_TRUE(std::vector<uint8_t>(back.pixels.begin(), back.pixels.end()) ==
                std::vector<uint8_t>(chain.Data(1), chain.pixels.data() + chain.pixels.size()));
}

TEST_F(D3dxTexture, LoadFailuresReturnTheirCodeAndNoTexture) {
    // Both junk files begin with the right letters for their format, so they get past a check of
    // the first bytes and must be refused by the parsing that follows.
    WriteFile("junk.dds", "DDS not really");
    WriteFile("junk.png", "\x89PNG and then nothing");
    WriteDds("bc7.dds", Noise(DXGI_FORMAT_BC7_UNORM, 8, 8));
    WriteDds("ok.dds", Noise(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4));
    D3DX11_IMAGE_LOAD_INFO convert;
    // Asking for another format forces a decode. Without this record the same BC7 file loads,
    // since its blocks can be passed on as they are.
    convert.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    D3DX11_IMAGE_LOAD_INFO tooManyLevels;
    // A 4 x 4 image has at most three levels: 4, 2 and 1.
    tooManyLevels.MipLevels = 9;
    struct Case {
        const char* name;
        const char* path;
        D3DX11_IMAGE_LOAD_INFO* info;
        HRESULT hr;
    };
    const Case cases[] = {
        {"missing file", "Textures\\none.dds", nullptr, D3D11_ERROR_FILE_NOT_FOUND},
        {"a folder", ".", nullptr, D3D11_ERROR_FILE_NOT_FOUND},
        {"broken DDS", "junk.dds", nullptr, D3DX11_ERR_INVALID_DATA},
        {"broken PNG", "junk.png", nullptr, D3DX11_ERR_INVALID_DATA},
        {"BC7 has no decoder", "bc7.dds", &convert, E_NOTIMPL},
        {"more levels than the chain", "ok.dds", &tooManyLevels, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<ID3D11Resource> tex;
        // Load also checks that the code written through the result pointer is the same one.
        EXPECT_EQ(Load(c.path, tex.out(), c.info), c.hr);
        EXPECT_EQ(tex.get(), nullptr);
    }
    Owned<ID3D11Resource> tex;
    EXPECT_EQ(D3DX11CreateTextureFromFileA(nullptr, "ok.dds", nullptr, nullptr, tex.out(), nullptr),
              E_INVALIDARG);
    // The device's refusal comes back as it is.
    d3d11::RefuseCreation("CreateTexture2D", 1);
    EXPECT_EQ(Load("ok.dds", tex.out()), E_FAIL);
    EXPECT_EQ(tex.get(), nullptr);
    Owned<ID3D11ShaderResourceView> view;
    // A refused view must not leave a texture behind: whatever the call created before the refusal
    // has to be released, or the live count in TearDown is not zero.
    d3d11::RefuseCreation("CreateShaderResourceView", 1);
    EXPECT_EQ(D3DX11CreateShaderResourceViewFromFileA(device_.get(), "ok.dds", nullptr, nullptr, view.out(),
                                                      nullptr),
              E_FAIL);
    EXPECT_EQ(view.get(), nullptr);
    // Refusals are set by free functions and not on this device, so they are cleared here to keep
    // them out of later tests.
    d3d11::ClearRefusals();
}

TEST_F(D3dxTexture, SavedFilesLoadBack) {
    Owned<ID3D11Resource> tex;
    Make(Rgba(4, 4, Ramp4()), tex.out());
    struct Case {
        D3DX11_IMAGE_FILE_FORMAT format;
        const char* path;
        // The largest difference allowed per byte. JPEG is lossy and gets 12; the other formats
        // must return the exact values.
        int tolerance;
        bool alpha;
    };
    const Case cases[] = {
        {D3DX11_IFF_DDS, "Shots\\a.dds", 0, true},
        {D3DX11_IFF_PNG, "Shots\\a.png", 0, true},
        {D3DX11_IFF_BMP, "Shots\\a.bmp", 0, false},
        {D3DX11_IFF_JPG, "Shots\\a.jpg", 12, false},
    };
    // Created in lower case while the save paths say "Shots", so saving has to find an existing
    // folder without regard to case.
    std::filesystem::create_directory("shots");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(D3DX11SaveTextureToFileA(context_.get(), tex.get(), c.format, c.path), S_OK);
        D3DX11_IMAGE_LOAD_INFO li;
        // Keeps the loaded image at 64 bytes. A default load would add levels of 2 x 2 and 1 x 1,
        // making 84 bytes, and the size check would fail.
        li.MipLevels = 1;
        Owned<ID3D11Resource> back;
        ASSERT_EQ(Load(c.path, back.out(), &li), S_OK);
        Image img = Read(back.get());
        std::vector<uint8_t> want = Ramp4();
        ASSERT_EQ(img.pixels.size(), want.size());
        // All four channels are compared for each format. The ramp is opaque, so a file that
        // stores no alpha still has to load with 255.
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(img.pixels[i], want[i], c.tolerance) << i;
    }
    EXPECT_TRUE(std::filesystem::exists("shots/a.png"));

    // DDS keeps every level and face; a volume stays a volume.
    for (const Image& img : {Noise(DXGI_FORMAT_BC1_UNORM, 8, 8, 4, 12, true),
                             Noise(DXGI_FORMAT_R32_FLOAT, 8, 4, 2, 1, false, 3)}) {
        // The first image has 12 elements, which is two whole cubes; the second is a volume three
        // slices deep with two levels.
        Make(img, tex.out());
        ASSERT_EQ(D3DX11SaveTextureToFileA(context_.get(), tex.get(), D3DX11_IFF_DDS, "all.dds"), S_OK);
        Image file;
        std::string bytes = ReadFile("all.dds");
        // Parsing the file directly, without the texture loader, means that a loader error can't
        // hide or cause a difference in what was saved.
        ASSERT_EQ(d3dx::ReadDds(bytes.data(), bytes.size(), &file), S_OK);
        EXPECT_EQ(file.arraySize, img.arraySize);
        EXPECT_EQ(file.cube, img.cube);
        EXPECT_EQ(file.depth, img.depth);
        EXPECT_TRUE(file.pixels == img.pixels);
    }
}

TEST_F(D3dxTexture, SavingToAFormatWeCannotWriteFailsAndWritesNothing) {
    Owned<ID3D11Resource> tex;
    Make(Rgba(4, 4, Ramp4()), tex.out());
    for (D3DX11_IMAGE_FILE_FORMAT f :
         {static_cast<D3DX11_IMAGE_FILE_FORMAT>(2), static_cast<D3DX11_IMAGE_FILE_FORMAT>(7)}) {
        EXPECT_TRUE(FAILED(D3DX11SaveTextureToFileA(context_.get(), tex.get(), f, "out.img"))) << f;
        // Checked inside the loop so that a file left by the first format can't be blamed on the
        // second.
        EXPECT_FALSE(std::filesystem::exists("out.img"));
    }
    // An empty path, a null texture and a texture without colour for PNG fail too.
    EXPECT_TRUE(FAILED(D3DX11SaveTextureToFileA(context_.get(), tex.get(), D3DX11_IFF_DDS, "")));
    EXPECT_EQ(D3DX11SaveTextureToFileA(context_.get(), nullptr, D3DX11_IFF_DDS, "x.dds"), E_INVALIDARG);
    // BC7 would have to be decoded to become a PNG, and the answer is the same E_NOTIMPL as when a
    // load asks for that conversion.
    Make(Noise(DXGI_FORMAT_BC7_UNORM, 4, 4), tex.out());
    EXPECT_EQ(D3DX11SaveTextureToFileA(context_.get(), tex.get(), D3DX11_IFF_PNG, "x.png"), E_NOTIMPL);
    // The working directory started out empty, so a count of zero shows that none of the failed
    // saves left even a partial file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
              0);
}

TEST_F(D3dxTexture, LoadTextureFromTextureAveragesWithTheDefaultBoxFilter) {
    // 8 x 4 source: red = 16 x column, green = 32 x row.
    std::vector<uint8_t> texels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            texels.insert(texels.end(), {uint8_t(16 * x), uint8_t(32 * y), 0, 255});
    Owned<ID3D11Resource> src, dst;
    // Staging textures on both sides: the copy must work where the CPU can reach the pixels, while
    // the last part of this test writes to a default-usage texture.
    Make(Rgba(8, 4, texels), src.out(), D3D11_USAGE_STAGING);

    // The whole source into 4 x 2: each texel the mean of 2 x 2.
    Make(Rgba(4, 2, std::vector<uint8_t>(32)), dst.out(), D3D11_USAGE_STAGING);
    ASSERT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), nullptr, dst.get()), S_OK);
    std::vector<uint8_t> want;
    // Texel (1, 1) averages columns 2 and 3 and rows 2 and 3: red (32 + 48) / 2 = 40 = 32 x 1 + 8,
    // green (64 + 96) / 2 = 80 = 64 x 1 + 16.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            want.insert(want.end(), {uint8_t(32 * x + 8), uint8_t(64 * y + 16), 0, 255});
    EXPECT_TRUE(Read(dst.get()).pixels == want);

    // The screenshot thumbnail: the centred square (columns 2..5) scaled to 2 x 2, into B8G8R8A8.
    D3DX11_TEXTURE_LOAD_INFO li;
    // Four columns by four rows, since right and bottom are exclusive. Taking all 8 columns would
    // squash the picture to half its width.
    D3D11_BOX box{2, 0, 0, 6, 4, 1};
    li.pSrcBox = &box;
    Image thumb = Rgba(2, 2, std::vector<uint8_t>(16));
    // Both formats use four bytes per texel, so the format can be changed after allocation without
    // touching the layout.
    thumb.format = DXGI_FORMAT_B8G8R8A8_UNORM;
    Make(thumb, dst.out(), D3D11_USAGE_STAGING);
    ASSERT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), &li, dst.get()), S_OK);
    // The first texel has red (32 + 48) / 2 = 40 and green (0 + 32) / 2 = 16. Blue comes first in
    // this format, which gives {0, 16, 40, 255}.
    EXPECT_TRUE(Read(dst.get()).pixels ==
                (std::vector<uint8_t>{0, 16, 40, 255, 0, 16, 72, 255, 0, 80, 40, 255, 0, 80, 72, 255}));

    // Into part of a default-usage texture: only the destination box changes.
    Make(Rgba(4, 2, std::vector<uint8_t>(32, 1)), dst.out());
    // One row high, so all four source rows fall into it and green becomes (0 + 32 + 64 + 96) / 4
    // = 48.
    D3D11_BOX part{2, 0, 0, 4, 1, 1};
    D3DX11_TEXTURE_LOAD_INFO into;
    into.pDstBox = &part;
    into.pSrcBox = &box;
    ASSERT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), &into, dst.get()), S_OK);
    // Starts as the destination's old content, and only bytes 8 to 15, texels 2 and 3 of the top
    // row, are replaced.
    std::vector<uint8_t> partWant(32, 1);
    const uint8_t left[4] = {40, 48, 0, 255}, right[4] = {72, 48, 0, 255}; // means of 2 x 4 texels
    std::memcpy(&partWant[8], left, 4);
    std::memcpy(&partWant[12], right, 4);
    EXPECT_TRUE(Read(dst.get()).pixels == partWant);
}

TEST_F(D3dxTexture, LoadTextureFromTextureFillsLevelsAndRefusesBadRequests) {
    Owned<ID3D11Resource> src, dst, immutable;
    Make(Rgba(4, 4, Ramp4()), src.out());
    Image two = Noise(DXGI_FORMAT_R8G8B8A8_UNORM, 2, 2, 2);
    Make(two, dst.out());
    // Both destination levels from the one source level.
    ASSERT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), nullptr, dst.get()), S_OK);
    Image back = Read(dst.get());
    // The 1 x 1 level is the mean of the whole ramp: (0 + 16 + 32 + 48) / 4 = 24. The noise put
    // there by Make must be gone.
    EXPECT_TRUE(std::vector<uint8_t>(back.Data(1), back.Data(1) + 4) ==
                (std::vector<uint8_t>{24, 24, 0, 255}));

    // An immutable texture can't be written after creation, so it is refused as a destination.
    Make(two, immutable.out(), D3D11_USAGE_IMMUTABLE);
    D3DX11_TEXTURE_LOAD_INFO pastLevels, pastElements, outside;
    // Levels 1 and 2 are asked for, but the destination has only levels 0 and 1.
    pastLevels.DstFirstMip = 1;
    pastLevels.NumMips = 2;
    // Elements count from zero and the source has one, so index 1 is already past the end.
    pastElements.SrcFirstElement = 1;
    // Right edge 5 on a source 4 texels wide: one column too many is enough for a refusal.
    D3D11_BOX big{0, 0, 0, 5, 4, 1};
    outside.pSrcBox = &big;
    EXPECT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), nullptr, immutable.get()),
              E_INVALIDARG);
    EXPECT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), &pastLevels, dst.get()), E_INVALIDARG);
    EXPECT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), &pastElements, dst.get()),
              E_INVALIDARG);
    EXPECT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), &outside, dst.get()), E_INVALIDARG);
    // A texture can't be both source and destination of the same call.
    EXPECT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), nullptr, src.get()), E_INVALIDARG);
    // A destination box that cuts a compressed block.
    Owned<ID3D11Resource> bc;
    Make(Noise(DXGI_FORMAT_BC1_UNORM, 8, 8), bc.out());
    D3D11_BOX cut{0, 0, 0, 2, 4, 1};
    D3DX11_TEXTURE_LOAD_INFO intoBlock;
    intoBlock.pDstBox = &cut;
    EXPECT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), &intoBlock, bc.get()), E_INVALIDARG);
    // intoBlock points at this box, so the change reaches the next call. The box now covers
    // exactly one 4 x 4 block and the copy is accepted, compression included.
    cut.right = 4;
    EXPECT_EQ(D3DX11LoadTextureFromTexture(context_.get(), src.get(), &intoBlock, bc.get()), S_OK);
}

} // namespace
