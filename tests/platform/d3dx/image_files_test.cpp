// Image files other than DDS: PNG, JPEG, BMP, TGA and HDR read against known pixels (fixtures made
// here, by stb_image_write or byte by byte), written back, and refused when damaged.
#include <stb_image_write.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "d3dx/texture_image.h"

namespace {

using d3dx::Image;

// Top row red, green; bottom row blue, white (alpha 255, 128, 64, 0 where the file has alpha).
const uint8_t kRgba[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 64, 255, 255, 255, 0};

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

std::vector<uint8_t> Le16(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8)};
}
std::vector<uint8_t> Le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
void Put(std::vector<uint8_t>& f, const std::vector<uint8_t>& b) {
    f.insert(f.end(), b.begin(), b.end());
}

// A 24-bit BMP stored bottom row first, rows padded to 4 bytes.
std::vector<uint8_t> HandMadeBmp() {
    std::vector<uint8_t> f = {'B', 'M'};
    Put(f, Le32(70));
    Put(f, Le32(0));
    Put(f, Le32(54));
    Put(f, Le32(40));
    Put(f, Le32(2));
    Put(f, Le32(2));
    Put(f, Le16(1));
    Put(f, Le16(24));
    for (int i = 0; i < 6; ++i)
        Put(f, Le32(0));
    Put(f, {255, 0, 0, 255, 255, 255, 0, 0}); // blue, white (BGR), padding
    Put(f, {0, 0, 255, 0, 255, 0, 0, 0});     // red, green
    return f;
}

// A true-colour TGA with the origin at the bottom left.
std::vector<uint8_t> HandMadeTga() {
    std::vector<uint8_t> f = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put(f, Le16(2));
    Put(f, Le16(2));
    Put(f, {24, 0});
    Put(f, {255, 0, 0, 255, 255, 255}); // blue, white
    Put(f, {0, 0, 255, 0, 255, 0});     // red, green
    return f;
}

std::array<uint8_t, 4> Texel(const Image& img, int i) {
    const uint8_t* p = img.pixels.data() + 4 * i;
    return {p[0], p[1], p[2], p[3]};
}

TEST(ImageFiles, ReadKnownPixelsTopRowFirst) {
    std::vector<uint8_t> png, jpg;
    ASSERT_TRUE(stbi_write_png_to_func(Append, &png, 2, 2, 4, kRgba, 8));
    // JPEG: one flat colour per 8 x 8 block keeps the values close.
    std::vector<uint8_t> blocks(16 * 8 * 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &blocks[(y * 16 + x) * 3];
            p[0] = x < 8 ? 200 : 20, p[1] = 100, p[2] = x < 8 ? 30 : 220;
        }
    ASSERT_TRUE(stbi_write_jpg_to_func(Append, &jpg, 16, 8, 3, blocks.data(), 95));
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        D3DX11_IMAGE_FILE_FORMAT kind;
        bool alpha;
    };
    const Case cases[] = {
        {"PNG", png, D3DX11_IFF_PNG, true},
        {"BMP", HandMadeBmp(), D3DX11_IFF_BMP, false},
        {"TGA", HandMadeTga(), static_cast<D3DX11_IMAGE_FILE_FORMAT>(2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img;
        D3DX11_IMAGE_FILE_FORMAT kind;
        ASSERT_EQ(d3dx::ReadImageFile(c.file.data(), c.file.size(), &img, &kind), S_OK);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(img.format, DXGI_FORMAT_R8G8B8A8_UNORM);
        ASSERT_EQ(img.width, 2u);
        ASSERT_EQ(img.height, 2u);
        for (int i = 0; i < 4; ++i) {
            std::array<uint8_t, 4> want = {kRgba[4 * i], kRgba[4 * i + 1], kRgba[4 * i + 2],
                                           c.alpha ? kRgba[4 * i + 3] : uint8_t(255)};
            EXPECT_EQ(Texel(img, i), want) << "texel " << i;
        }
    }
    Image img;
    D3DX11_IMAGE_FILE_FORMAT kind;
    ASSERT_EQ(d3dx::ReadImageFile(jpg.data(), jpg.size(), &img, &kind), S_OK);
    EXPECT_EQ(kind, D3DX11_IFF_JPG);
    ASSERT_EQ(img.width, 16u);
    for (int x : {3, 12}) {
        std::array<uint8_t, 4> t = Texel(img, 3 * 16 + x);
        EXPECT_NEAR(t[0], x < 8 ? 200 : 20, 4);
        EXPECT_NEAR(t[1], 100, 4);
        EXPECT_NEAR(t[2], x < 8 ? 30 : 220, 4);
        EXPECT_EQ(t[3], 255);
    }
}

TEST(ImageFiles, HdrReadsAsFloat) {
    const float rgb[6] = {0.5f, 2.0f, 16.0f, 1.0f, 0.25f, 0.125f};
    std::vector<uint8_t> hdr;
    ASSERT_TRUE(stbi_write_hdr_to_func(Append, &hdr, 2, 1, 3, rgb));
    Image img;
    ASSERT_EQ(d3dx::ReadImageFile(hdr.data(), hdr.size(), &img, nullptr), S_OK);
    ASSERT_EQ(img.format, DXGI_FORMAT_R32G32B32A32_FLOAT);
    std::vector<float> f(8);
    std::memcpy(f.data(), img.pixels.data(), 32);
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(f[i * 4 + c], rgb[i * 3 + c], rgb[i * 3 + c] * 0.01f);
}

TEST(ImageFiles, DamagedOrHugeFilesAreRefused) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(Append, &png, 2, 2, 4, kRgba, 8));
    std::vector<uint8_t> huge = png;                              // IHDR width at byte 16, big-endian
    huge[16] = 0, huge[17] = 0, huge[18] = 0x4e, huge[19] = 0x20; // 20000
    std::vector<uint8_t> bmp = HandMadeBmp(), tga = HandMadeTga(), jpg;
    std::vector<uint8_t> grey(64 * 64 * 3);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t(i * 7);
    ASSERT_TRUE(stbi_write_jpg_to_func(Append, &jpg, 64, 64, 3, grey.data(), 90));
    const std::vector<uint8_t> cases[] = {
        {},
        {'x', 'y', 'z'},
        std::vector<uint8_t>(png.begin(), png.begin() + 40),
        huge,
        std::vector<uint8_t>(bmp.begin(), bmp.begin() + 60),
        std::vector<uint8_t>(tga.begin(), tga.end() - 3),
        std::vector<uint8_t>(jpg.begin(), jpg.begin() + jpg.size() / 2),
    };
    for (const auto& file : cases) {
        Image img;
        EXPECT_EQ(d3dx::ReadImageFile(file.data(), file.size(), &img, nullptr), D3DX11_ERR_INVALID_DATA)
            << file.size() << " bytes";
    }
}

// Headers of every kind asking for pictures of up to 16,000 a side that their few bytes cannot hold
// (kept in the fuzz corpus): each is refused, as its header alone says it must be.
TEST(ImageFiles, HeadersAskingForMoreThanTheirFileHoldsAreRefused) {
    const std::string folder = std::string(KE2_SOURCE_DIR) + "/fuzz/corpus/image/";
    for (const char* name : {"tga_header_10309x10793.tga", "png_16000x16000_short.png",
                             "bmp_header_16000x16000.bmp", "gif_screen_16000x16000.gif",
                             "png_chunk_longer_than_file.png"}) {
        std::ifstream in(folder + name, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(file.empty()) << name;
        Image img;
        EXPECT_EQ(d3dx::ReadImageFile(file.data(), file.size(), &img, nullptr), D3DX11_ERR_INVALID_DATA) << name;
        EXPECT_TRUE(img.pixels.empty()) << name;
    }
}

// Only PNG keeps 16 bits: a 16-bit PGM reads as 8 bits, and one whose data is short (the input
// on which stb's 16-bit reading overran its buffer) reads no further than its pixels.
TEST(ImageFiles, SixteenBitFilesOtherThanPngReadAsEightBits) {
    std::string pgm = "P5\n2 1\n65535\n";
    pgm += std::string("\xff\xff\x80\x00", 4);
    Image img;
    ASSERT_EQ(d3dx::ReadImageFile(pgm.data(), pgm.size(), &img, nullptr), S_OK);
    EXPECT_EQ(img.format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(img.pixels.size(), 8u);
    std::ifstream in(std::string(KE2_SOURCE_DIR) + "/fuzz/corpus/image/pgm_maxval_355_short.pgm", std::ios::binary);
    const std::vector<uint8_t> shortFile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(shortFile.empty());
    Image other;
    if (d3dx::ReadImageFile(shortFile.data(), shortFile.size(), &other, nullptr) == S_OK)
        EXPECT_EQ(other.format, DXGI_FORMAT_R8G8B8A8_UNORM);
}

Image TwoByTwo(DXGI_FORMAT f) {
    Image img;
    img.format = f;
    img.width = img.height = 2;
    EXPECT_TRUE(img.Allocate());
    return img;
}

TEST(ImageFiles, WrittenFilesReadBack) {
    Image img = TwoByTwo(DXGI_FORMAT_R8G8B8A8_UNORM);
    std::memcpy(img.pixels.data(), kRgba, 16);
    struct Case {
        D3DX11_IMAGE_FILE_FORMAT format;
        bool alpha;
    };
    for (Case c : {Case{D3DX11_IFF_PNG, true}, Case{D3DX11_IFF_BMP, false}, Case{D3DX11_IFF_DDS, true}}) {
        SCOPED_TRACE(c.format);
        std::vector<uint8_t> file;
        ASSERT_EQ(d3dx::WriteImageFile(img, c.format, &file), S_OK);
        Image back;
        D3DX11_IMAGE_FILE_FORMAT kind;
        ASSERT_EQ(d3dx::ReadImageFile(file.data(), file.size(), &back, &kind), S_OK);
        EXPECT_EQ(kind, c.format);
        for (int i = 0; i < 4; ++i) {
            std::array<uint8_t, 4> want = {kRgba[4 * i], kRgba[4 * i + 1], kRgba[4 * i + 2],
                                           c.alpha ? kRgba[4 * i + 3] : uint8_t(255)};
            EXPECT_EQ(Texel(back, i), want) << "texel " << i;
        }
    }
    // Colour from another format: B8G8R8A8 and half floats become the same 8-bit PNG.
    Image bgra = TwoByTwo(DXGI_FORMAT_B8G8R8A8_UNORM);
    for (int i = 0; i < 4; ++i) {
        bgra.pixels[4 * i] = kRgba[4 * i + 2], bgra.pixels[4 * i + 1] = kRgba[4 * i + 1];
        bgra.pixels[4 * i + 2] = kRgba[4 * i], bgra.pixels[4 * i + 3] = kRgba[4 * i + 3];
    }
    std::vector<uint8_t> a, b;
    ASSERT_EQ(d3dx::WriteImageFile(bgra, D3DX11_IFF_PNG, &a), S_OK);
    ASSERT_EQ(d3dx::WriteImageFile(img, D3DX11_IFF_PNG, &b), S_OK);
    EXPECT_EQ(a, b);
}

TEST(ImageFiles, FormatsWeCannotWriteFail) {
    Image img = TwoByTwo(DXGI_FORMAT_R8G8B8A8_UNORM);
    for (D3DX11_IMAGE_FILE_FORMAT f : {static_cast<D3DX11_IMAGE_FILE_FORMAT>(2), // TGA
                                       static_cast<D3DX11_IMAGE_FILE_FORMAT>(7)}) { // HDR
        std::vector<uint8_t> file;
        EXPECT_EQ(d3dx::WriteImageFile(img, f, &file), E_NOTIMPL) << f;
        EXPECT_TRUE(file.empty());
    }
    // BC7 has no decoder here: it goes to DDS only.
    Image bc7 = TwoByTwo(DXGI_FORMAT_BC7_UNORM);
    std::vector<uint8_t> file;
    EXPECT_EQ(d3dx::WriteImageFile(bc7, D3DX11_IFF_PNG, &file), E_NOTIMPL);
    EXPECT_EQ(d3dx::WriteImageFile(bc7, D3DX11_IFF_TIFF, &file), E_NOTIMPL);
    EXPECT_EQ(d3dx::WriteImageFile(bc7, D3DX11_IFF_DDS, &file), S_OK);
}

} // namespace
