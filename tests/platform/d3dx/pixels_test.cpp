// Pixel conversion and resampling: exact encodings of known values, decode/encode agreement for every
// format, block decoding against hand-made blocks, and the filters' weights.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "d3dx/texture_image.h"

namespace {

using d3dx::FloatImage;
using d3dx::Subresource;

// Returns the layout of a w x h picture in format f. Layout is enough because the callers bring
// their own pixel buffers. The subresource is returned by value, as img ends with this function.
Subresource Texels(DXGI_FORMAT f, uint32_t w, uint32_t h = 1) {
    d3dx::Image img;
    img.format = f;
    img.width = w;
    img.height = h;
    EXPECT_GT(img.Layout(), 0u);
    return img.subresources[0];
}

// Encodes a single texel. rgba must hold four floats even for formats with fewer channels, because
// the converters work on RGBA throughout.
std::vector<uint8_t> EncodeOne(DXGI_FORMAT f, std::vector<float> rgba) {
    Subresource s = Texels(f, 1);
    std::vector<uint8_t> out(s.size);
    d3dx::Encode(f, s, rgba.data(), out.data());
    return out;
}

// The reverse of EncodeOne: bytes must hold one whole texel of f, and four floats come back
// whatever the format stores.
std::vector<float> DecodeOne(DXGI_FORMAT f, const std::vector<uint8_t>& bytes) {
    std::vector<float> out(4);
    d3dx::Decode(f, Texels(f, 1), bytes.data(), out.data());
    return out;
}

// Splits v into n bytes, lowest first, so Le(0x3c00, 2) gives 0x00, 0x3c. n may be at most 8,
// since shifting a 64-bit value by 64 or more is undefined.
std::vector<uint8_t> Le(uint64_t v, int n) {
    std::vector<uint8_t> b(n);
    for (int i = 0; i < n; ++i)
        b[i] = uint8_t(v >> (8 * i));
    return b;
}

// Checks both directions against fixed bytes. back is given where the trip loses something: a
// clamped or rounded value, or a channel the format lacks, which decodes as 0 for colour and 1 for
// alpha.
TEST(Pixels, KnownValuesEncodeExactlyAndDecodeBack) {
    struct Case {
        DXGI_FORMAT f;
        std::vector<float> in;
        std::vector<uint8_t> bytes;
        std::vector<float> back; // empty: `in`
    };
    // 1.0 in the small unsigned floats: the 5-bit exponent holds its bias of 15 and sits above 6
    // mantissa bits in the 11-bit form, 5 in the 10-bit form.
    const uint32_t one11 = 15u << 6, one10 = 15u << 5;
    // Values scale by the channel's maximum and round: 0.2 * 255 = 51, and 0.5 * 1023 = 511.5
    // becomes 512. Out-of-range input clamps, so 200 is stored as 127 in a signed byte. SNORM -1
    // is -127 (0x81), not -128. Half floats cover the largest finite value, the smallest denormal
    // (2 to the power -24), and overflow to infinity.
    const Case cases[] = {
        {DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0, 0.2f, 0.6f}, {255, 0, 51, 153}, {}},
        {DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0, 0.2f, 0.6f}, {51, 0, 255, 153}, {}},
        {DXGI_FORMAT_B8G8R8X8_UNORM, {1, 0, 0.2f, 0.6f}, {51, 0, 255, 255}, {1, 0, 0.2f, 1}},
        {DXGI_FORMAT_A8_UNORM, {1, 1, 1, 0.2f}, {51}, {0, 0, 0, 0.2f}},
        {DXGI_FORMAT_R8_UNORM, {2, 0.5f, 0.5f, 0.5f}, {255}, {1, 0, 0, 1}},
        {DXGI_FORMAT_R8_SNORM, {-1, 0, 0, 1}, {0x81}, {-1, 0, 0, 1}},
        {DXGI_FORMAT_R8G8_SINT, {-3, 200, 0, 1}, {0xfd, 0x7f}, {-3, 127, 0, 1}},
        {DXGI_FORMAT_R16_UINT, {70000, 0, 0, 1}, {0xff, 0xff}, {65535, 0, 0, 1}},
        {DXGI_FORMAT_R16_FLOAT, {1, 0, 0, 1}, Le(0x3c00, 2), {}},
        {DXGI_FORMAT_R16_FLOAT, {65504, 0, 0, 1}, Le(0x7bff, 2), {}},
        {DXGI_FORMAT_R16_FLOAT, {std::ldexp(1.0f, -24), 0, 0, 1}, Le(0x0001, 2), {}},
        {DXGI_FORMAT_R16_FLOAT, {1e6f, 0, 0, 1}, Le(0x7c00, 2), {INFINITY, 0, 0, 1}},
        {DXGI_FORMAT_R16G16B16A16_FLOAT, {-2.5f, 0.5f, 0, 1}, {0x00, 0xc1, 0x00, 0x38, 0, 0, 0x00, 0x3c}, {}},
        {DXGI_FORMAT_R32_FLOAT, {0.1f, 0, 0, 1}, Le(0x3dcccccd, 4), {}},
        {DXGI_FORMAT_R16G16_UNORM, {1, 0.5f, 0, 1}, {0xff, 0xff, 0x00, 0x80}, {1, 32768.0f / 65535, 0, 1}},
        {DXGI_FORMAT_R10G10B10A2_UNORM,
         {1, 0, 0.5f, 1},
         Le(1023u | 512u << 20 | 3u << 30, 4),
         {1, 0, 512.0f / 1023, 1}},
        {DXGI_FORMAT_R11G11B10_FLOAT, {1, 1, 1, 1}, Le(one11 | one11 << 11 | one10 << 22, 4), {}},
        {DXGI_FORMAT_B5G6R5_UNORM, {1, 0, 0, 1}, Le(0xf800, 2), {}},
        {DXGI_FORMAT_B5G5R5A1_UNORM, {0, 0, 1, 1}, Le(0x801f, 2), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.f << " value " << c.in[0]);
        EXPECT_EQ(EncodeOne(c.f, c.in), c.bytes);
        // Decodes the table's bytes rather than the encoder's output, so matching mistakes in the
        // two directions cannot cancel out.
        std::vector<float> back = DecodeOne(c.f, c.bytes), want = c.back.empty() ? c.in : c.back;
        for (int i = 0; i < 4; ++i) {
            // Infinity minus infinity is NaN, so infinities are compared for equality instead of
            // by distance.
            if (std::isinf(want[i])) {
                EXPECT_EQ(back[i], want[i]);
            } else {
                // The tolerance is 0.001 up to magnitude 1 and relative beyond that, so 65504 may
                // be off by about 65.
                EXPECT_NEAR(back[i], want[i], 1e-3f * std::max(1.0f, std::fabs(want[i]))) << i;
            }
        }
    }
}

// The first encoding rounds the input to what the format can hold, so the floats may differ
// afterwards. Encoding the decoded values again must give the same bytes. Formats with blocks
// wider than one texel are skipped.
TEST(Pixels, EveryUncompressedFormatDecodesWhatItEncodes) {
    for (UINT v = 1; v <= DXGI_FORMAT_BC7_UNORM_SRGB; ++v) {
        DXGI_FORMAT f = static_cast<DXGI_FORMAT>(v);
        d3dx::FormatBlock b;
        if (!d3dx::CanEncode(f) || !d3dx::FormatBlockOf(f, &b) || b.blockWidth > 1) continue;
        SCOPED_TRACE(f);
        ASSERT_TRUE(d3dx::CanDecode(f));
        Subresource s = Texels(f, 7, 3);
        std::vector<float> in(7 * 3 * 4);
        // Spreads values over 0 to 1 in hundredths, with neighbouring channels differing, so
        // swapped channels or rows show up: 0, 0.37, 0.74, then 111 % 101 = 10 gives 0.10.
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = float((i * 37) % 101) / 100.0f;
        std::vector<uint8_t> once(s.size), twice(s.size);
        d3dx::Encode(f, s, in.data(), once.data());
        std::vector<float> mid(in.size());
        d3dx::Decode(f, s, once.data(), mid.data());
        d3dx::Encode(f, s, mid.data(), twice.data());
        EXPECT_EQ(once, twice);
    }
}

// Endpoints are little-endian 5:6:5, so 0x00, 0xf8 is red and 0x1f, 0x00 is blue. Indices start at
// the lowest bits: 0xe4 is 11 10 01 00, which reads as 0, 1, 2, 3. The order of the two endpoints
// selects the palette, so swapping them turns the first block into the second.
TEST(Pixels, BlocksDecodeToTheirPalettes) {
    // BC1, four-colour mode: red, blue and the two thirds; indices 0, 1, 2, 3 on the first row.
    const uint8_t four[8] = {0x00, 0xf8, 0x1f, 0x00, 0xe4, 0, 0, 0};
    // BC1 with c0 <= c1: three colours and transparent black at index 3.
    const uint8_t three[8] = {0x1f, 0x00, 0x00, 0xf8, 0xe4, 0, 0, 0};
    std::vector<float> out(16 * 4);
    Subresource s = Texels(DXGI_FORMAT_BC1_UNORM, 4, 4);
    d3dx::Decode(DXGI_FORMAT_BC1_UNORM, s, four, out.data());
    const float expect4[4][4] = {
        {1, 0, 0, 1}, {0, 0, 1, 1}, {2.f / 3, 0, 1.f / 3, 1}, {1.f / 3, 0, 2.f / 3, 1}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(out[i * 4 + c], expect4[i][c], 1e-5f) << i << " " << c;
    d3dx::Decode(DXGI_FORMAT_BC1_UNORM, s, three, out.data());
    const float expect3[4][4] = {{0, 0, 1, 1}, {1, 0, 0, 1}, {0.5f, 0, 0.5f, 1}, {0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(out[i * 4 + c], expect3[i][c], 1e-5f) << i << " " << c;

    // BC4 with a0 > a1: eight steps; with a0 <= a1: six steps, then 0 and 1.
    const uint8_t eight[8] = {255, 0, 0x88, 0x06, 0, 0, 0, 0}; // indices 0, 1, 2, 3 ...
    const uint8_t six[8] = {0, 255, 0xf0, 0x0f, 0, 0, 0, 0};   // indices 0, 6, 7, 7 ...
    // The layout made for BC1 still fits, as BC4 also packs 4 x 4 texels into 8 bytes. Its indices
    // take three bits: 0x88, 0x06 reads as 0, 1, 2, 3, and index 2 lies one seventh of the way
    // from 1 to 0.
    d3dx::Decode(DXGI_FORMAT_BC4_UNORM, s, eight, out.data());
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[4], 0.0f);
    EXPECT_NEAR(out[8], 6.0f / 7, 1e-6f);
    EXPECT_NEAR(out[12], 5.0f / 7, 1e-6f);
    // With the first endpoint not above the second, indices 6 and 7 stand for exact 0 and 1. Texel
    // 1 has index 6 and texel 2 has index 7.
    d3dx::Decode(DXGI_FORMAT_BC4_UNORM, s, six, out.data());
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[4], 0.0f);
    EXPECT_FLOAT_EQ(out[8], 1.0f);
}

// A flat colour isolates the handling of edge blocks: if texels outside the picture took part with
// other values, the colour inside would shift.
TEST(Pixels, CompressedFormatsKeepAFlatColourThroughPartialBlocks) {
    const DXGI_FORMAT formats[] = {DXGI_FORMAT_BC1_UNORM, DXGI_FORMAT_BC2_UNORM, DXGI_FORMAT_BC3_UNORM,
                                   DXGI_FORMAT_BC4_UNORM, DXGI_FORMAT_BC5_UNORM};
    for (DXGI_FORMAT f : formats) {
        SCOPED_TRACE(f);
        Subresource s = Texels(f, 6, 5); // 2 x 2 blocks, the right and bottom ones partial
        std::vector<float> in(6 * 5 * 4);
        for (size_t i = 0; i < in.size(); i += 4)
            in[i] = 0.8f, in[i + 1] = 0.4f, in[i + 2] = 0.2f, in[i + 3] = 0.6f;
        std::vector<uint8_t> bytes(s.size);
        d3dx::Encode(f, s, in.data(), bytes.data());
        std::vector<float> out(in.size());
        d3dx::Decode(f, s, bytes.data(), out.data());
        // Only channels the format stores are compared: red for BC4, red and green for BC5. Alpha
        // of 0.6 survives in BC2 and BC3 and must read as opaque elsewhere. The 0.04 allowance
        // covers half a step of a 5-bit channel, about 0.016.
        const int colours = f == DXGI_FORMAT_BC4_UNORM ? 1 : f == DXGI_FORMAT_BC5_UNORM ? 2 : 3;
        const bool alpha = f == DXGI_FORMAT_BC2_UNORM || f == DXGI_FORMAT_BC3_UNORM;
        for (size_t i = 0; i < out.size(); i += 4) {
            for (int c = 0; c < colours; ++c)
                EXPECT_NEAR(out[i + c], in[i + c], 0.04f) << i << " " << c;
            EXPECT_NEAR(out[i + 3], alpha ? 0.6f : 1.0f, 0.04f);
        }
    }
}

// Builds a one-row picture with the given red values, green and blue 0 and alpha 1, so filter
// results can be checked as plain numbers.
FloatImage Row(std::vector<float> reds) {
    FloatImage f;
    f.width = uint32_t(reds.size());
    f.height = 1;
    for (float r : reds)
        f.texels.insert(f.texels.end(), {r, 0, 0, 1});
    return f;
}

// Picks the red value from each group of four floats, row after row.
std::vector<float> Reds(const FloatImage& f) {
    std::vector<float> r;
    for (size_t i = 0; i < f.texels.size(); i += 4)
        r.push_back(f.texels[i]);
    return r;
}

// A region is an origin followed by a size. Box from 3 texels to 2 covers 1.5 source texels each:
// (0 + 3 * 0.5) / 1.5 = 1 and (3 * 0.5 + 6) / 1.5 = 5. Point takes the texel under each output
// centre, here 1 and 3. Linear holds the edge value beyond the outer centres.
TEST(Pixels, FiltersWeighTheirFootprints) {
    const FloatImage src = Row({0, 3, 6, 9});
    const d3dx::Region all{0, 0, 0, 4, 1, 1};
    struct Case {
        const char* name;
        d3dx::Region region;
        uint32_t width, filter;
        std::vector<float> reds;
    };
    const Case cases[] = {
        {"box halves", all, 2, D3DX11_FILTER_BOX, {1.5f, 7.5f}},
        {"default is box", all, 2, D3DX11_DEFAULT, {1.5f, 7.5f}},
        {"box by a third: partly covered texels weigh their part",
         {0, 0, 0, 3, 1, 1},
         2,
         D3DX11_FILTER_BOX,
         {1.0f, 5.0f}},
        {"box of a region", {1, 0, 0, 2, 1, 1}, 1, D3DX11_FILTER_BOX, {4.5f}},
        {"point", all, 2, D3DX11_FILTER_POINT, {3, 9}},
        {"linear up", {0, 0, 0, 2, 1, 1}, 4, D3DX11_FILTER_LINEAR, {0, 0.75f, 2.25f, 3}},
        {"none copies the corner", all, 6, D3DX11_FILTER_NONE, {0, 3, 6, 9, 0, 0}},
        {"a region past the edge is clipped", {3, 0, 0, 5, 1, 1}, 1, D3DX11_FILTER_BOX, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatImage out = d3dx::Resample(src, c.region, c.width, 1, 1, c.filter);
        std::vector<float> reds = Reds(out);
        // The sizes must agree before the loop indexes both lists by the same i.
        ASSERT_EQ(reds.size(), c.reds.size());
        for (size_t i = 0; i < reds.size(); ++i)
            EXPECT_NEAR(reds[i], c.reds[i], 1e-5f) << i;
    }
    // Two axes at once: a 2 x 2 box over 4 x 4 texels of x + 4y.
    FloatImage sq;
    // Texel (x, y) holds x + 4y, so the first output averages 0, 1, 4 and 5 to 2.5. A filter that
    // ran along one axis only would miss these values.
    sq.width = sq.height = 4;
    for (int i = 0; i < 16; ++i)
        sq.texels.insert(sq.texels.end(), {float(i), 0, 0, 1});
    EXPECT_EQ(Reds(d3dx::Resample(sq, {0, 0, 0, 4, 4, 1}, 2, 2, 1, D3DX11_FILTER_BOX)),
              (std::vector<float>{2.5f, 4.5f, 10.5f, 12.5f}));
}

} // namespace
