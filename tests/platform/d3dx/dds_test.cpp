// The DDS reader and writer without a device: every format and shape written and read back, the
// legacy pixel formats read from hand-made headers, and damaged files refused.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "d3dx/texture_image.h"

namespace {

using d3dx::Image;

// Tries each enum value from 1 up to the last BC7 format and keeps those for which FormatBlockOf
// reports a block. Formats without a byte size, such as R1, drop out here, so callers can allocate
// an image in whatever format comes back.
std::vector<DXGI_FORMAT> SizedFormats() {
    std::vector<DXGI_FORMAT> out;
    d3dx::FormatBlock b;
    for (UINT f = 1; f <= DXGI_FORMAT_BC7_UNORM_SRGB; ++f)
        if (d3dx::FormatBlockOf(static_cast<DXGI_FORMAT>(f), &b)) out.push_back(static_cast<DXGI_FORMAT>(f));
    return out;
}

// One texture layout, independent of pixel format. For cubes arraySize counts faces, not cubes: 6
// is one cube and 12 is two. Volumes use depth and keep arraySize at 1.
struct Shape {
    const char* name;
    D3D11_RESOURCE_DIMENSION dimension;
    uint32_t width, height, depth, mips, arraySize;
    bool cube;
};

// Tests pick rows by index (0, 1, 2, 3 and 5), so new shapes belong at the end. The mip chain and
// the volume run down to a single texel: 8 x 4, 4 x 2, 2 x 1, 1 x 1, and 4 x 8 x 3, 2 x 4 x 1, 1 x
// 2 x 1, 1 x 1 x 1.
const Shape kShapes[] = {
    {"2D", D3D11_RESOURCE_DIMENSION_TEXTURE2D, 5, 3, 1, 1, 1, false},
    {"mip chain", D3D11_RESOURCE_DIMENSION_TEXTURE2D, 8, 4, 1, 4, 1, false},
    {"array", D3D11_RESOURCE_DIMENSION_TEXTURE2D, 6, 6, 1, 2, 3, false},
    {"cube", D3D11_RESOURCE_DIMENSION_TEXTURE2D, 4, 4, 1, 3, 6, true},
    {"cube array", D3D11_RESOURCE_DIMENSION_TEXTURE2D, 2, 2, 1, 1, 12, true},
    {"volume", D3D11_RESOURCE_DIMENSION_TEXTURE3D, 4, 8, 3, 4, 1, false},
    {"1D array", D3D11_RESOURCE_DIMENSION_TEXTURE1D, 9, 1, 1, 2, 2, false},
};

// Builds an image of shape s filled with noise that is the same on each call, so a failure repeats
// exactly. The descriptive fields must be set before Allocate, which sizes the pixel buffer from
// them.
Image MakeImage(DXGI_FORMAT f, const Shape& s) {
    Image img;
    img.dimension = s.dimension;
    img.width = s.width;
    img.height = s.height;
    img.depth = s.depth;
    img.mipLevels = s.mips;
    img.arraySize = s.arraySize;
    img.cube = s.cube;
    img.format = f;
    // EXPECT rather than ASSERT, because ASSERT returns from the function without a value and so
    // works only in void functions.
    EXPECT_TRUE(img.Allocate());
    uint32_t x = 12345;
    // A linear congruential generator. The byte is taken from bit 16 upwards because the lowest
    // bits of such a generator repeat after very few steps, which could hide swapped rows or
    // levels.
    for (uint8_t& b : img.pixels)
        b = uint8_t((x = x * 1103515245u + 12345u) >> 16);
    return img;
}

// Reads the four-character code at byte 84: 4 bytes of magic, then 80 bytes into the header. The
// file must hold at least 88 bytes. Copying with memcpy avoids any alignment demand on the byte
// buffer.
uint32_t FourCCOf(const std::vector<uint8_t>& file) {
    uint32_t v;
    std::memcpy(&v, file.data() + 84, 4);
    return v;
}

// Stored little-endian, so the low byte 0x44 ('D') comes first in the file.
constexpr uint32_t kDx10 = 0x30315844; // "DX10"

// Crosses each sized format with each shape, once with the header left to the writer and once with
// the DX10 header forced. The reader must recover the whole description as well as the bytes,
// since a wrong dimension or cube flag could still give a buffer of the right size.
TEST(Dds, EveryFormatAndShapeReadsBackAsWritten) {
    for (DXGI_FORMAT f : SizedFormats())
        for (const Shape& s : kShapes)
            for (bool dx10 : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "format " << f << ", " << s.name << (dx10 ? ", DX10" : ""));
                Image img = MakeImage(f, s);
                std::vector<uint8_t> file;
                ASSERT_EQ(d3dx::WriteDds(img, &file, dx10), S_OK);
                // Checked only when forced. With dx10 false the code depends on format and shape:
                // BC7 and arrays get a DX10 header anyway.
                if (dx10) {
                    EXPECT_EQ(FourCCOf(file), kDx10);
                }
                Image back;
                ASSERT_EQ(d3dx::ReadDds(file.data(), file.size(), &back), S_OK);
                EXPECT_EQ(back.format, f);
                EXPECT_EQ(back.dimension, s.dimension);
                EXPECT_EQ(back.width, s.width);
                EXPECT_EQ(back.height, s.height);
                EXPECT_EQ(back.depth, s.depth);
                EXPECT_EQ(back.mipLevels, s.mips);
                EXPECT_EQ(back.arraySize, s.arraySize);
                EXPECT_EQ(back.cube, s.cube);
                // The buffer holds all faces, slices and levels together, so one comparison covers
                // the lot. Comparing inside EXPECT_TRUE reports a mismatch without printing the
                // bytes.
                EXPECT_TRUE(back.pixels == img.pixels);
            }
}

// Layout returns the total byte size and fills in the subresources without needing pixels. Sizes
// round up to whole blocks: BC1 at 5 x 5 takes 2 blocks across and 2 down, so a row is 2 * 8 = 16
// bytes and the image 2 * 16 = 32.
TEST(Dds, PitchesFollowTheFormat) {
    struct Case {
        DXGI_FORMAT f;
        uint32_t w, h;
        size_t rowPitch, size;
    };
    const Case cases[] = {
        {DXGI_FORMAT_BC1_UNORM, 5, 5, 16, 32},       // 2 x 2 blocks of 8 bytes
        {DXGI_FORMAT_BC3_UNORM, 1, 1, 16, 16},       // one partial block
        {DXGI_FORMAT_BC7_UNORM, 9, 4, 48, 48},       // 3 blocks wide
        {DXGI_FORMAT_R8G8_B8G8_UNORM, 3, 2, 8, 16},  // texel pairs of 4 bytes
        {DXGI_FORMAT_B5G6R5_UNORM, 3, 2, 6, 12},     // no row padding
        {DXGI_FORMAT_R32G32B32_FLOAT, 3, 1, 36, 36}, // 12-byte texels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        Image img;
        // Only format, width and height are set; the other fields keep their defaults, which must
        // describe a single subresource for the sizes in the table to hold.
        img.format = c.f;
        img.width = c.w;
        img.height = c.h;
        // ASSERT, so that a failed layout stops the test before subresources[0] is touched.
        ASSERT_EQ(img.Layout(), c.size);
        EXPECT_EQ(img.subresources[0].rowPitch, c.rowPitch);
    }
}

// Leaves the dx10 argument at its default, so the writer picks the header itself. Formats that a
// four-character code or bit masks can express must get the old header, and BC7 and sRGB must fall
// back to DX10.
TEST(Dds, UsesTheLegacyHeaderWhereD3D9HadTheFormat) {
    struct Case {
        // A nonzero fourCC is the whole expectation; bits and r are compared only when it is 0.
        // The field can also hold a plain D3DFORMAT number such as 113 instead of four letters.
        DXGI_FORMAT f;
        uint32_t fourCC; // 0: bit masks
        uint32_t bits, r;
    };
    const Case cases[] = {
        {DXGI_FORMAT_BC1_UNORM, 0x31545844, 0, 0},     // DXT1
        {DXGI_FORMAT_BC3_UNORM, 0x35545844, 0, 0},     // DXT5
        {DXGI_FORMAT_R16G16B16A16_FLOAT, 113, 0, 0},   // D3DFMT_A16B16G16R16F
        {DXGI_FORMAT_B8G8R8A8_UNORM, 0, 32, 0xff0000}, // A8R8G8B8
        {DXGI_FORMAT_R8G8B8A8_UNORM, 0, 32, 0xff},     // A8B8G8R8
        {DXGI_FORMAT_B5G6R5_UNORM, 0, 16, 0xf800},     // R5G6B5
        {DXGI_FORMAT_R8_UNORM, 0, 8, 0xff},            // L8
        {DXGI_FORMAT_BC7_UNORM, kDx10, 0, 0},
        {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, kDx10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        std::vector<uint8_t> file;
        // Shape 0 is a single 2D level with no array, so the format alone decides which header is
        // written.
        ASSERT_EQ(d3dx::WriteDds(MakeImage(c.f, kShapes[0]), &file), S_OK);
        uint32_t bits, r;
        // The bit count and red mask directly follow the four-character code. The red mask is what
        // tells B8G8R8A8 (0xff0000) from R8G8B8A8 (0xff), as both have 32 bits.
        std::memcpy(&bits, file.data() + 88, 4);
        std::memcpy(&r, file.data() + 92, 4);
        EXPECT_EQ(FourCCOf(file), c.fourCC);
        if (!c.fourCC) {
            EXPECT_EQ(bits, c.bits);
            EXPECT_EQ(r, c.r);
        }
    }
    // An array has no legacy form.
    std::vector<uint8_t> file;
    // The same format was written with bit masks above, so the three array slices are the only
    // reason for DX10 here.
    ASSERT_EQ(d3dx::WriteDds(MakeImage(DXGI_FORMAT_B8G8R8A8_UNORM, kShapes[2]), &file), S_OK);
    EXPECT_EQ(FourCCOf(file), kDx10);
}

// A DDS file of a 2 x 1 texture, one level, with the given pixel format and texel bytes.
std::vector<uint8_t> LegacyFile(uint32_t pfFlags, uint32_t fourCC, uint32_t bits, uint32_t r, uint32_t g,
                                uint32_t b, uint32_t a, const std::vector<uint8_t>& texels,
                                uint32_t width = 2) {
    // The magic and the 124-byte header together fill 32 words, so h[i] sits at byte 4 * i. Words
    // not set below stay zero, including the level count (h[7]) and depth (h[6]), and the reader
    // has to take such a file as one plain 2D level.
    uint32_t h[32] = {};
    h[0] = 0x20534444;
    h[1] = 124;
    h[2] = 0x1007;
    h[3] = 1;     // height
    h[4] = width; // width
    h[19] = 32;
    h[20] = pfFlags;
    h[21] = fourCC;
    h[22] = bits;
    h[23] = r, h[24] = g, h[25] = b, h[26] = a;
    h[27] = 0x1000;
    std::vector<uint8_t> file(128);
    std::memcpy(file.data(), h, 128);
    // The texels start at byte 128, straight after the header, because these files carry no DX10
    // extension.
    file.insert(file.end(), texels.begin(), texels.end());
    return file;
}

// Pixel-format flags. ALPHAPIXELS is combined with RGB or LUM to say that the alpha mask counts,
// while ALPHA alone marks a format with no colour.
constexpr uint32_t RGB = 0x40, ALPHAPIXELS = 0x1, FOURCC = 0x4, LUM = 0x20000, ALPHA = 0x2;

// Feeds hand-made headers to the reader, so old files are covered even where the writer would
// never produce them. Most rows keep their bytes; the others show the conversions for layouts that
// are not passed through unchanged.
TEST(Dds, ReadsTheLegacyPixelFormats) {
    // in holds the bytes as stored in the file and out the bytes expected in the image, already in
    // the layout of format.
    struct Case {
        const char* name;
        uint32_t flags, fourCC, bits, r, g, b, a;
        std::vector<uint8_t> in;
        DXGI_FORMAT format;
        std::vector<uint8_t> out;
        uint32_t width = 2;
    };
    // Eight bytes serve as two 32-bit texels, and equally as one BC1 or BC4 block, since a 2 x 1
    // picture still takes a whole block.
    const std::vector<uint8_t> two32 = {1, 2, 3, 4, 5, 6, 7, 8};
    // Where bytes change: missing alpha becomes opaque, so X1R5G5B5 gets the top bit of each
    // 16-bit texel and 2 turns into 0x82. A4R4G4B4 widens each nibble by repeating it: bytes 0x21,
    // 0x43 form 0x4321, giving blue 0x11, green 0x22, red 0x33, alpha 0x44. DXT2 and DXT4 map to
    // the same formats as DXT3 and DXT5, with their bytes untouched.
    const Case cases[] = {
        {"A8R8G8B8", RGB | ALPHAPIXELS, 0, 32, 0xff0000, 0xff00, 0xff, 0xff000000, two32,
         DXGI_FORMAT_B8G8R8A8_UNORM, two32},
        {"X8R8G8B8", RGB, 0, 32, 0xff0000, 0xff00, 0xff, 0, two32, DXGI_FORMAT_B8G8R8X8_UNORM, two32},
        {"A8B8G8R8", RGB | ALPHAPIXELS, 0, 32, 0xff, 0xff00, 0xff0000, 0xff000000, two32,
         DXGI_FORMAT_R8G8B8A8_UNORM, two32},
        {"X8B8G8R8",
         RGB,
         0,
         32,
         0xff,
         0xff00,
         0xff0000,
         0,
         two32,
         DXGI_FORMAT_R8G8B8A8_UNORM,
         {1, 2, 3, 255, 5, 6, 7, 255}},
        {"R8G8B8",
         RGB,
         0,
         24,
         0xff0000,
         0xff00,
         0xff,
         0,
         {1, 2, 3, 4, 5, 6},
         DXGI_FORMAT_B8G8R8A8_UNORM,
         {1, 2, 3, 255, 4, 5, 6, 255}},
        {"R5G6B5", RGB, 0, 16, 0xf800, 0x7e0, 0x1f, 0, {1, 2, 3, 4}, DXGI_FORMAT_B5G6R5_UNORM, {1, 2, 3, 4}},
        {"A1R5G5B5",
         RGB | ALPHAPIXELS,
         0,
         16,
         0x7c00,
         0x3e0,
         0x1f,
         0x8000,
         {1, 2, 3, 4},
         DXGI_FORMAT_B5G5R5A1_UNORM,
         {1, 2, 3, 4}},
        {"X1R5G5B5",
         RGB,
         0,
         16,
         0x7c00,
         0x3e0,
         0x1f,
         0,
         {1, 2, 3, 4},
         DXGI_FORMAT_B5G5R5A1_UNORM,
         {1, 0x82, 3, 0x84}},
        {"A4R4G4B4",
         RGB | ALPHAPIXELS,
         0,
         16,
         0xf00,
         0xf0,
         0xf,
         0xf000,
         {0x21, 0x43, 0xf0, 0x0f},
         DXGI_FORMAT_B8G8R8A8_UNORM,
         {0x11, 0x22, 0x33, 0x44, 0, 0xff, 0xff, 0}},
        {"L8", LUM, 0, 8, 0xff, 0, 0, 0, {7, 9}, DXGI_FORMAT_R8_UNORM, {7, 9}},
        {"A8", ALPHA, 0, 8, 0, 0, 0, 0xff, {7, 9}, DXGI_FORMAT_A8_UNORM, {7, 9}},
        {"L16", LUM, 0, 16, 0xffff, 0, 0, 0, {1, 2, 3, 4}, DXGI_FORMAT_R16_UNORM, {1, 2, 3, 4}},
        {"A8L8",
         LUM | ALPHAPIXELS,
         0,
         16,
         0xff,
         0,
         0,
         0xff00,
         {1, 2, 3, 4},
         DXGI_FORMAT_R8G8_UNORM,
         {1, 2, 3, 4}},
        {"G16R16", RGB, 0, 32, 0xffff, 0xffff0000, 0, 0, two32, DXGI_FORMAT_R16G16_UNORM, two32},
        {"A16B16G16R16", FOURCC, 36, 0, 0, 0, 0, 0, std::vector<uint8_t>(16, 3),
         DXGI_FORMAT_R16G16B16A16_UNORM, std::vector<uint8_t>(16, 3)},
        {"R16F", FOURCC, 111, 0, 0, 0, 0, 0, {1, 2, 3, 4}, DXGI_FORMAT_R16_FLOAT, {1, 2, 3, 4}},
        {"G16R16F", FOURCC, 112, 0, 0, 0, 0, 0, two32, DXGI_FORMAT_R16G16_FLOAT, two32},
        {"A16B16G16R16F", FOURCC, 113, 0, 0, 0, 0, 0, std::vector<uint8_t>(16, 5),
         DXGI_FORMAT_R16G16B16A16_FLOAT, std::vector<uint8_t>(16, 5)},
        {"R32F", FOURCC, 114, 0, 0, 0, 0, 0, two32, DXGI_FORMAT_R32_FLOAT, two32},
        {"G32R32F", FOURCC, 115, 0, 0, 0, 0, 0, std::vector<uint8_t>(16, 6), DXGI_FORMAT_R32G32_FLOAT,
         std::vector<uint8_t>(16, 6)},
        {"A32B32G32R32F", FOURCC, 116, 0, 0, 0, 0, 0, std::vector<uint8_t>(32, 7),
         DXGI_FORMAT_R32G32B32A32_FLOAT, std::vector<uint8_t>(32, 7)},
        {"DXT1", FOURCC, 0x31545844, 0, 0, 0, 0, 0, two32, DXGI_FORMAT_BC1_UNORM, two32},
        {"DXT2", FOURCC, 0x32545844, 0, 0, 0, 0, 0, std::vector<uint8_t>(16, 1), DXGI_FORMAT_BC2_UNORM,
         std::vector<uint8_t>(16, 1)},
        {"DXT3", FOURCC, 0x33545844, 0, 0, 0, 0, 0, std::vector<uint8_t>(16, 1), DXGI_FORMAT_BC2_UNORM,
         std::vector<uint8_t>(16, 1)},
        {"DXT4", FOURCC, 0x34545844, 0, 0, 0, 0, 0, std::vector<uint8_t>(16, 1), DXGI_FORMAT_BC3_UNORM,
         std::vector<uint8_t>(16, 1)},
        {"DXT5", FOURCC, 0x35545844, 0, 0, 0, 0, 0, std::vector<uint8_t>(16, 1), DXGI_FORMAT_BC3_UNORM,
         std::vector<uint8_t>(16, 1)},
        {"ATI1", FOURCC, 0x31495441, 0, 0, 0, 0, 0, two32, DXGI_FORMAT_BC4_UNORM, two32},
        {"BC4U", FOURCC, 0x55344342, 0, 0, 0, 0, 0, two32, DXGI_FORMAT_BC4_UNORM, two32},
        {"ATI2", FOURCC, 0x32495441, 0, 0, 0, 0, 0, std::vector<uint8_t>(16, 2), DXGI_FORMAT_BC5_UNORM,
         std::vector<uint8_t>(16, 2)},
        {"BC5U", FOURCC, 0x55354342, 0, 0, 0, 0, 0, std::vector<uint8_t>(16, 2), DXGI_FORMAT_BC5_UNORM,
         std::vector<uint8_t>(16, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = LegacyFile(c.flags, c.fourCC, c.bits, c.r, c.g, c.b, c.a, c.in, c.width);
        Image img;
        ASSERT_EQ(d3dx::ReadDds(file.data(), file.size(), &img), S_OK);
        EXPECT_EQ(img.format, c.format);
        EXPECT_EQ(img.pixels, c.out);
        // One byte short of the texels is a truncated file.
        EXPECT_EQ(d3dx::ReadDds(file.data(), file.size() - 1, &img), D3DX11_ERR_INVALID_DATA);
    }
}

// Cuts a mip chain, a cube and a volume at each length from 0 to one byte short, so the cut falls
// inside the header, the DX10 extension and each level in turn. BC1 keeps the files small: the
// chain has only 16 + 8 + 8 + 8 = 40 bytes of texels.
TEST(Dds, TruncatedFilesAreRefusedAtEveryLength) {
    for (const Shape& s : {kShapes[1], kShapes[3], kShapes[5]})
        for (bool dx10 : {false, true}) {
            std::vector<uint8_t> file;
            ASSERT_EQ(d3dx::WriteDds(MakeImage(DXGI_FORMAT_BC1_UNORM, s), &file, dx10), S_OK);
            for (size_t n = 0; n < file.size(); ++n) {
                // A copy of exactly n bytes, so reading past it is caught by the sanitizer.
                std::vector<uint8_t> cut(file.begin(), file.begin() + n);
                Image img;
                // ASSERT stops at the first length that is wrongly accepted instead of reporting a
                // long run of them.
                ASSERT_EQ(d3dx::ReadDds(cut.data(), cut.size(), &img), D3DX11_ERR_INVALID_DATA)
                    << s.name << " cut to " << n << " bytes";
            }
        }
}

// Starts from files that read correctly and overwrites a header word, so the refusal comes from
// that change. The first file forces the DX10 header because rows patch its words from byte 128
// on; the cube and volume rows patch only words of the basic header.
TEST(Dds, HeadersThatLieOrDescribeImpossibleTexturesAreRefused) {
    std::vector<uint8_t> good;
    ASSERT_EQ(d3dx::WriteDds(MakeImage(DXGI_FORMAT_R8G8B8A8_UNORM, kShapes[0]), &good, true), S_OK);
    std::vector<uint8_t> goodCube;
    ASSERT_EQ(d3dx::WriteDds(MakeImage(DXGI_FORMAT_R8G8B8A8_UNORM, kShapes[3]), &goodCube), S_OK);
    std::vector<uint8_t> goodVolume;
    ASSERT_EQ(d3dx::WriteDds(MakeImage(DXGI_FORMAT_R8G8B8A8_UNORM, kShapes[5]), &goodVolume), S_OK);
    // Header words by byte offset: 4 size, 12 height, 16 width, 24 depth, 28 mips, 76 pixel-format size,
    // 112 caps2; DX10 words: 128 format, 132 dimension, 136 misc, 140 array size.
    struct Case {
        const char* name;
        const std::vector<uint8_t>* file;
        size_t offset;
        uint32_t value;
    };
    // Limits are those of Direct3D 11: 16384 texels a side, 2048 array slices, 2048 for a volume.
    // The 5 x 3 picture has at most three levels (5 x 3, 2 x 1, 1 x 1), so 4 is the first count
    // too many. The five-face cube keeps the cube bit 0x200 but drops one of the six face bits.
    const Case cases[] = {
        {"magic", &good, 0, 0x20534445},
        {"header size", &good, 4, 100},
        {"pixel format size", &good, 76, 24},
        {"zero width", &good, 16, 0},
        {"zero height", &good, 12, 0},
        {"width past the limit", &good, 16, 16385},
        {"height far beyond the data", &good, 12, 0x40000000},
        {"more levels than the chain", &good, 28, 4},
        {"a huge level count", &good, 28, 0xffffffff},
        {"unknown DXGI format", &good, 128, 0},
        {"DXGI format past the table", &good, 128, 200},
        {"R1 has no byte size", &good, 128, DXGI_FORMAT_R1_UNORM},
        {"bad dimension", &good, 132, 5},
        {"zero array size", &good, 140, 0},
        {"array beyond the data", &good, 140, 2},
        {"array past the limit", &good, 140, 2049},
        {"cube array whose face count overflows", &good, 136, D3D11_RESOURCE_MISC_TEXTURECUBE},
        {"a cube with five faces", &goodCube, 112, 0x200 | 0x7c00},
        {"a volume of depth 0", &goodVolume, 24, 0},
        {"a volume deeper than its data", &goodVolume, 24, 4},
        {"a volume past the limit", &goodVolume, 24, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row keeps one patch from leaking into the next.
        std::vector<uint8_t> file = *c.file;
        std::memcpy(file.data() + c.offset, &c.value, 4);
        // This row needs two patches: the cube flag from the table and this array size. With six
        // faces per cube, 0x80000000 * 6 wraps to 0 in 32 bits, which would look like an image
        // needing no data. The word in the row's name triggers the second patch, so renaming the
        // row would drop it.
        if (std::string(c.name).find("overflows") != std::string::npos) {
            uint32_t huge = 0x80000000u;
            std::memcpy(file.data() + 140, &huge, 4);
        }
        Image img;
        EXPECT_EQ(d3dx::ReadDds(file.data(), file.size(), &img), D3DX11_ERR_INVALID_DATA);
    }
    // A non-square cube.
    std::vector<uint8_t> file = goodCube;
    // The height stays 4, so the faces become 8 x 4.
    uint32_t w = 8;
    std::memcpy(file.data() + 16, &w, 4);
    Image img;
    EXPECT_EQ(d3dx::ReadDds(file.data(), file.size(), &img), D3DX11_ERR_INVALID_DATA);
    // Bytes after the last level are ignored.
    file = good;
    // Extra bytes are tolerated while missing ones are not: the reader asks for at least the
    // texels it needs, not an exact file size.
    file.resize(file.size() + 7, 0xee);
    EXPECT_EQ(d3dx::ReadDds(file.data(), file.size(), &img), S_OK);
}

} // namespace
