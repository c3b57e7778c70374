// Our own DDS reader and writer: the legacy header (D3D9 pixel formats by FourCC or bit masks) and the
// DX10 header (any DXGI format), for 1D, 2D, cube and volume textures with mip chains and arrays.
#include <algorithm>
#include <cstring>

#include "d3dx/texture_image.h"

namespace d3dx {
namespace {

// Converts between the bytes of a DDS file and an Image. Reading copies out the fixed header,
// takes the shape and format from the DX10 header or from a row of the legacy table, asks
// Image::Layout for the byte count, and then copies or widens the pixels. Writing runs the other
// way, preferring a legacy row when one can describe the texture and falling back to the DX10
// header. Both directions share the table, whose row order decides which match is taken.
constexpr uint32_t kMagic = 0x20534444; // "DDS "
// Pixels start at byte 4 + 124 = 128, or at 148 when the DX10 header follows. The two size
// assertions below tie these numbers to the structs.
constexpr uint32_t kHeaderSize = 124, kPixelFormatSize = 32, kDx10Size = 20;

constexpr uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                   DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000,
                   DDSD_DEPTH = 0x800000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
                   DDPF_LUMINANCE = 0x20000, DDPF_BUMPDUDV = 0x80000;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xfc00, DDSCAPS2_VOLUME = 0x200000;

// Taking char[5] accepts exactly four characters and the terminator. The first goes into the low
// byte, so "DXT1" is 0x31545844; the uint8_t casts keep a negative char from spreading its sign
// bits.
constexpr uint32_t FourCC(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// Eight 32-bit words, 32 bytes; r, g, b and a are bit masks within a texel of the given bits.
struct PixelFormat {
    uint32_t size, flags, fourCC, bits, r, g, b, a;
};

// Copied to and from the file as raw bytes, so member order is file order, height before width,
// and the host must be little-endian. It holds 31 words of 4 bytes, 124 in all.
struct Header {
    uint32_t size, flags, height, width, pitchOrLinearSize, depth, mipMapCount, reserved1[11];
    PixelFormat pf;
    uint32_t caps, caps2, caps3, caps4, reserved2;
};
static_assert(sizeof(Header) == kHeaderSize);

struct Dx10 {
    uint32_t format, dimension, miscFlag, arraySize, miscFlags2;
};
static_assert(sizeof(Dx10) == kDx10Size);

// Legacy pixels that have no DXGI twin and are widened on reading.
enum class Widen { None, R8G8B8, A4R4G4B4, X8B8G8R8, X1R5G5B5 };

// One way of spelling a format in the legacy header. Rows with DDPF_FOURCC are matched by code
// alone, so their bits and masks stay zero; sourceBytes matters only where widen is not None.
struct Legacy {
    DXGI_FORMAT format;
    uint32_t flags, fourCC, bits, r, g, b, a;
    Widen widen;
    uint32_t sourceBytes; // per texel, for widened formats
};

#define F(name) DXGI_FORMAT_##name
// The table the reader matches (first match wins) and the writer searches by DXGI format.
// clang-format off
const Legacy kLegacy[] = {
    {F(BC1_UNORM), DDPF_FOURCC, FourCC("DXT1"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(BC2_UNORM), DDPF_FOURCC, FourCC("DXT3"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(BC3_UNORM), DDPF_FOURCC, FourCC("DXT5"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(BC2_UNORM), DDPF_FOURCC, FourCC("DXT2"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(BC3_UNORM), DDPF_FOURCC, FourCC("DXT4"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(BC4_UNORM), DDPF_FOURCC, FourCC("BC4U"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(BC4_UNORM), DDPF_FOURCC, FourCC("ATI1"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(BC4_SNORM), DDPF_FOURCC, FourCC("BC4S"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(BC5_UNORM), DDPF_FOURCC, FourCC("ATI2"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(BC5_UNORM), DDPF_FOURCC, FourCC("BC5U"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(BC5_SNORM), DDPF_FOURCC, FourCC("BC5S"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(R8G8_B8G8_UNORM), DDPF_FOURCC, FourCC("RGBG"), 0, 0, 0, 0, 0, Widen::None, 0},
    {F(G8R8_G8B8_UNORM), DDPF_FOURCC, FourCC("GRGB"), 0, 0, 0, 0, 0, Widen::None, 0},
    // D3DFMT numbers in the FourCC field.
    {F(R16G16B16A16_UNORM), DDPF_FOURCC, 36, 0, 0, 0, 0, 0, Widen::None, 0},
    {F(R16G16B16A16_SNORM), DDPF_FOURCC, 110, 0, 0, 0, 0, 0, Widen::None, 0},
    {F(R16_FLOAT), DDPF_FOURCC, 111, 0, 0, 0, 0, 0, Widen::None, 0},
    {F(R16G16_FLOAT), DDPF_FOURCC, 112, 0, 0, 0, 0, 0, Widen::None, 0},
    {F(R16G16B16A16_FLOAT), DDPF_FOURCC, 113, 0, 0, 0, 0, 0, Widen::None, 0},
    {F(R32_FLOAT), DDPF_FOURCC, 114, 0, 0, 0, 0, 0, Widen::None, 0},
    {F(R32G32_FLOAT), DDPF_FOURCC, 115, 0, 0, 0, 0, 0, Widen::None, 0},
    {F(R32G32B32A32_FLOAT), DDPF_FOURCC, 116, 0, 0, 0, 0, 0, Widen::None, 0},
    // Bit masks.
    {F(B8G8R8A8_UNORM), DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0xff0000, 0xff00, 0xff, 0xff000000, Widen::None, 0},
    {F(B8G8R8X8_UNORM), DDPF_RGB, 0, 32, 0xff0000, 0xff00, 0xff, 0, Widen::None, 0},
    {F(R8G8B8A8_UNORM), DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0xff, 0xff00, 0xff0000, 0xff000000, Widen::None, 0},
    {F(R8G8B8A8_UNORM), DDPF_RGB, 0, 32, 0xff, 0xff00, 0xff0000, 0, Widen::X8B8G8R8, 4},
    {F(R10G10B10A2_UNORM), DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0x3ff, 0xffc00, 0x3ff00000, 0xc0000000, Widen::None, 0},
    {F(R16G16_UNORM), DDPF_RGB, 0, 32, 0xffff, 0xffff0000, 0, 0, Widen::None, 0},
    {F(B8G8R8A8_UNORM), DDPF_RGB, 0, 24, 0xff0000, 0xff00, 0xff, 0, Widen::R8G8B8, 3},
    {F(B5G6R5_UNORM), DDPF_RGB, 0, 16, 0xf800, 0x7e0, 0x1f, 0, Widen::None, 0},
    {F(B5G5R5A1_UNORM), DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0x7c00, 0x3e0, 0x1f, 0x8000, Widen::None, 0},
    {F(B5G5R5A1_UNORM), DDPF_RGB, 0, 16, 0x7c00, 0x3e0, 0x1f, 0, Widen::X1R5G5B5, 2},
    {F(B8G8R8A8_UNORM), DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0xf00, 0xf0, 0xf, 0xf000, Widen::A4R4G4B4, 2},
    {F(R8_UNORM), DDPF_LUMINANCE, 0, 8, 0xff, 0, 0, 0, Widen::None, 0},
    {F(R16_UNORM), DDPF_LUMINANCE, 0, 16, 0xffff, 0, 0, 0, Widen::None, 0},
    {F(R8G8_UNORM), DDPF_LUMINANCE | DDPF_ALPHAPIXELS, 0, 16, 0xff, 0, 0, 0xff00, Widen::None, 0},
    {F(A8_UNORM), DDPF_ALPHA, 0, 8, 0, 0, 0, 0xff, Widen::None, 0},
    {F(R8G8_SNORM), DDPF_BUMPDUDV, 0, 16, 0xff, 0xff00, 0, 0, Widen::None, 0},
    {F(R16G16_SNORM), DDPF_BUMPDUDV, 0, 32, 0xffff, 0xffff0000, 0, 0, Widen::None, 0},
    {F(R8G8B8A8_SNORM), DDPF_BUMPDUDV, 0, 32, 0xff, 0xff00, 0xff0000, 0xff000000, Widen::None, 0},
};
// clang-format on
#undef F

// The flags that say how a pixel format is described. DDPF_ALPHAPIXELS is left out, so a
// difference in that flag shows up only through the alpha mask.
constexpr uint32_t kKindFlags = DDPF_FOURCC | DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHA | DDPF_BUMPDUDV;

// Returns a pointer into the static table, or null when no row fits. A 32-bit RGB file with alpha
// mask 0xff000000 but no DDPF_ALPHAPIXELS has its mask read as 0, so it skips B8G8R8A8 and matches
// B8G8R8X8.
const Legacy* MatchLegacy(const PixelFormat& pf) {
    for (const Legacy& l : kLegacy) {
        if ((pf.flags & kKindFlags) != (l.flags & kKindFlags)) continue;
        if (l.flags & DDPF_FOURCC) {
            if (pf.fourCC == l.fourCC) return &l;
            continue;
        }
        // The alpha mask counts only with DDPF_ALPHAPIXELS or DDPF_ALPHA (bump formats have no such
        // flag), as D3D9 read it.
        uint32_t a = (pf.flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA | DDPF_BUMPDUDV)) ? pf.a : 0;
        if (pf.bits == l.bits && pf.r == l.r && pf.g == l.g && pf.b == l.b && a == l.a) return &l;
    }
    return nullptr;
}

// Treats the levels and faces as one unbroken run of texels, with no row padding on either side.
// dst needs 4 bytes per texel, or 2 for X1R5G5B5, and must not overlap src.
void WidenTexels(Widen w, const uint8_t* src, size_t texels, uint8_t* dst) {
    for (size_t i = 0; i < texels; ++i) {
        switch (w) {
        case Widen::R8G8B8: // bytes B, G, R
            dst[4 * i + 0] = src[3 * i + 0];
            dst[4 * i + 1] = src[3 * i + 1];
            dst[4 * i + 2] = src[3 * i + 2];
            dst[4 * i + 3] = 0xff;
            break;
        case Widen::A4R4G4B4: {
            uint32_t v = src[2 * i] | uint32_t(src[2 * i + 1]) << 8;
            // Multiplying by 17 repeats the nibble, so 0 stays 0 and 15 becomes 255. The value
            // 0x8F40 gives the bytes 0x00, 0x44, 0xFF, 0x88 in B, G, R, A order.
            dst[4 * i + 0] = uint8_t((v & 0xf) * 17);
            dst[4 * i + 1] = uint8_t(((v >> 4) & 0xf) * 17);
            dst[4 * i + 2] = uint8_t(((v >> 8) & 0xf) * 17);
            dst[4 * i + 3] = uint8_t(((v >> 12) & 0xf) * 17);
            break;
        }
        case Widen::X8B8G8R8:
            // The fourth source byte carries no meaning, so it is replaced by full alpha and not
            // copied.
            std::memcpy(dst + 4 * i, src + 4 * i, 3);
            dst[4 * i + 3] = 0xff;
            break;
        case Widen::X1R5G5B5:
            dst[2 * i] = src[2 * i];
            // Bit 7 of the high byte is bit 15 of the texel, the one-bit alpha, set here to make
            // the texel opaque.
            dst[2 * i + 1] = src[2 * i + 1] | 0x80;
            break;
        case Widen::None:
            break;
        }
    }
}

} // namespace

// Builds the result in a local image and hands it over only at the end, so *out is unchanged on
// failure.
HRESULT ReadDds(const void* data, size_t size, Image* out) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (!data || !out || size < 4 + kHeaderSize) return D3DX11_ERR_INVALID_DATA;
    uint32_t magic;
    Header h;
    // Copied and not cast, since data may have no particular alignment.
    std::memcpy(&magic, bytes, 4);
    std::memcpy(&h, bytes + 4, kHeaderSize);
    if (magic != kMagic || h.size != kHeaderSize || h.pf.size != kPixelFormatSize)
        return D3DX11_ERR_INVALID_DATA;
    size_t offset = 4 + kHeaderSize;

    Image img;
    img.width = h.width;
    img.height = h.height;
    // A count of 0 means one level. The count is used whether or not DDSD_MIPMAPCOUNT is set.
    img.mipLevels = std::max(h.mipMapCount, 1u);
    const Legacy* legacy = nullptr;
    if ((h.pf.flags & DDPF_FOURCC) && h.pf.fourCC == FourCC("DX10")) {
        // The subtraction cannot wrap, because size was checked to be at least 128 above.
        if (size - offset < kDx10Size) return D3DX11_ERR_INVALID_DATA;
        Dx10 x;
        std::memcpy(&x, bytes + offset, kDx10Size);
        offset += kDx10Size;
        img.format = static_cast<DXGI_FORMAT>(x.format);
        img.arraySize = x.arraySize;
        switch (x.dimension) {
        case D3D11_RESOURCE_DIMENSION_TEXTURE1D:
            img.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE1D;
            // A 1D texture has no use for height, so a file that leaves it 0 still yields one row.
            if (img.height == 0) img.height = 1;
            break;
        case D3D11_RESOURCE_DIMENSION_TEXTURE2D:
            if (x.miscFlag & D3D11_RESOURCE_MISC_TEXTURECUBE) {
                // The header counts whole cubes. The limit of 341 keeps 341 * 6 = 2046 faces
                // within D3D11's 2048 slices, and testing first keeps the multiplication from
                // overflowing.
                if (img.arraySize > 2048 / 6) return D3DX11_ERR_INVALID_DATA;
                img.cube = true;
                img.arraySize *= 6;
            }
            break;
        case D3D11_RESOURCE_DIMENSION_TEXTURE3D:
            img.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE3D;
            // The depth field counts only for volumes; for other shapes whatever the file holds
            // there is ignored.
            img.depth = h.depth;
            break;
        default:
            return D3DX11_ERR_INVALID_DATA;
        }
    } else {
        legacy = MatchLegacy(h.pf);
        if (!legacy) return D3DX11_ERR_INVALID_DATA;
        img.format = legacy->format;
        // The volume bit is tested first, so it wins if a file sets the cube bit too.
        if (h.caps2 & DDSCAPS2_VOLUME) {
            img.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE3D;
            img.depth = h.depth;
        } else if (h.caps2 & DDSCAPS2_CUBEMAP) {
            // A cube with missing faces has no D3D11 form.
            if ((h.caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES) return D3DX11_ERR_INVALID_DATA;
            img.cube = true;
            img.arraySize = 6;
        }
    }

    // Runs after the shape and format are settled, and before the subresources are used. A result
    // of 0 means the shape is refused.
    const uint64_t need = img.Layout();
    if (!need) return D3DX11_ERR_INVALID_DATA;
    if (!legacy || legacy->widen == Widen::None) {
        // Only a shortage is an error; extra bytes after the pixels are ignored.
        if (need > size - offset) return D3DX11_ERR_INVALID_DATA;
        img.pixels.assign(bytes + offset, bytes + offset + need);
    } else {
        // The file holds sourceBytes per texel; the image the widened format.
        uint64_t texels = 0;
        for (const Subresource& s : img.subresources)
            texels += uint64_t(s.width) * s.height * s.depth;
        // A single 2 x 2 level of R8G8B8 needs 4 * 3 = 12 bytes from the file, while the image
        // takes 16.
        if (texels * legacy->sourceBytes > size - offset) return D3DX11_ERR_INVALID_DATA;
        img.pixels.resize(need);
        WidenTexels(legacy->widen, bytes + offset, static_cast<size_t>(texels), img.pixels.data());
    }
    *out = std::move(img);
    return S_OK;
}

// Passing dx10 as true forces the DX10 header even where a legacy row exists. A null out, a shape
// Layout refuses or a pixel buffer of another size gives E_INVALIDARG before out is touched.
HRESULT WriteDds(const Image& image, std::vector<uint8_t>* out, bool dx10) {
    // image is const, so Layout runs on a copy, which also supplies the pitches used below.
    Image shape = image;
    shape.pixels.clear();
    uint64_t need = shape.Layout();
    if (!out || !need || image.pixels.size() != need) return E_INVALIDARG;

    // The legacy header has no field for an array size and no mark for 1D, so arrays, cube arrays
    // and 1D textures need the DX10 header.
    const bool plainShape =
        image.dimension != D3D11_RESOURCE_DIMENSION_TEXTURE1D && image.arraySize == (image.cube ? 6u : 1u);
    const Legacy* legacy = nullptr;
    // The first row for the format wins, so BC2 is written as DXT3 and not DXT2. Widened rows are
    // skipped because the pixels in memory no longer have the file's narrower layout.
    if (!dx10 && plainShape)
        for (const Legacy& l : kLegacy)
            if (l.format == image.format && l.widen == Widen::None) {
                legacy = &l;
                break;
            }

    Header h{};
    h.size = kHeaderSize;
    h.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    h.width = image.width;
    h.height = image.height;
    h.caps = DDSCAPS_TEXTURE;
    // A single level leaves mipMapCount at 0, which ReadDds takes as 1.
    if (image.mipLevels > 1) {
        h.flags |= DDSD_MIPMAPCOUNT;
        h.mipMapCount = image.mipLevels;
        h.caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
    }
    FormatBlock b;
    FormatBlockOf(image.format, &b);
    // Block-compressed formats record the byte size of the whole top level, others the bytes in
    // one row: 256 x 256 BC1 is 64 * 64 blocks of 8 bytes, 32768.
    if (b.blockHeight > 1) {
        h.flags |= DDSD_LINEARSIZE;
        h.pitchOrLinearSize = static_cast<uint32_t>(shape.subresources[0].slicePitch);
    } else {
        h.flags |= DDSD_PITCH;
        h.pitchOrLinearSize = static_cast<uint32_t>(shape.subresources[0].rowPitch);
    }
    if (image.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D) {
        h.flags |= DDSD_DEPTH;
        h.depth = image.depth;
        h.caps |= DDSCAPS_COMPLEX;
        h.caps2 |= DDSCAPS2_VOLUME;
    }
    if (image.cube) {
        h.caps |= DDSCAPS_COMPLEX;
        h.caps2 |= DDSCAPS2_CUBEMAP | DDSCAPS2_ALLFACES;
    }
    h.pf.size = kPixelFormatSize;
    Dx10 x{};
    if (legacy) {
        h.pf.flags = legacy->flags;
        h.pf.fourCC = legacy->fourCC;
        h.pf.bits = legacy->bits;
        h.pf.r = legacy->r;
        h.pf.g = legacy->g;
        h.pf.b = legacy->b;
        h.pf.a = legacy->a;
    } else {
        h.pf.flags = DDPF_FOURCC;
        h.pf.fourCC = FourCC("DX10");
        x.format = image.format;
        x.dimension = image.dimension;
        x.miscFlag = image.cube ? uint32_t(D3D11_RESOURCE_MISC_TEXTURECUBE) : 0u;
        // Converts faces back to cubes, the reverse of the step in ReadDds: 12 faces are stored as
        // 2.
        x.arraySize = image.cube ? image.arraySize / 6 : image.arraySize;
    }

    out->clear();
    // Reserves room for the larger header, so the appends below need no reallocation; a legacy
    // file leaves 20 bytes spare.
    out->reserve(4 + kHeaderSize + kDx10Size + image.pixels.size());
    auto put = [out](const void* p, size_t n) {
        const uint8_t* c = static_cast<const uint8_t*>(p);
        out->insert(out->end(), c, c + n);
    };
    put(&kMagic, 4);
    put(&h, kHeaderSize);
    // Must come straight after the main header, where ReadDds looks for it once it sees the DX10
    // code.
    if (!legacy) put(&x, kDx10Size);
    put(image.pixels.data(), image.pixels.size());
    return S_OK;
}

} // namespace d3dx
