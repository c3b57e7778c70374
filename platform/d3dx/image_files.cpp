// Image files other than DDS, through Debian's stb_image and stb_image_write (and the TIFF, GIF and
// Windows Media Photo writers), and the choice between them and our DDS code.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "d3dx/image_writers.h"
#include "d3dx/texture_image.h"

namespace d3dx {
namespace {

D3DX11_IMAGE_FILE_FORMAT Sniff(const uint8_t* b, size_t n) {
    auto starts = [&](const char* m, size_t len) { return n >= len && std::memcmp(b, m, len) == 0; };
    if (starts("\x89PNG", 4)) return D3DX11_IFF_PNG;
    if (starts("\xff\xd8", 2)) return D3DX11_IFF_JPG;
    if (starts("BM", 2)) return D3DX11_IFF_BMP;
    if (starts("GIF8", 4)) return D3DX11_IFF_GIF;
    if (starts("#?RADIANCE", 10) || starts("#?RGBE", 6)) return static_cast<D3DX11_IMAGE_FILE_FORMAT>(7);
    return static_cast<D3DX11_IMAGE_FILE_FORMAT>(2); // TGA has no magic
}

constexpr size_t kPad = 256;

// The most texels a file of this kind can describe per byte of it, at its densest coding: 1-bit
// PNG through deflate's longest match (1,032:1), a JPEG block in one bit, 1-bit BMP, LZW codes of
// 4,096 texels in 12 bits (GIF), run-length packets (TGA, PSD, Radiance, Softimage PIC), and one
// byte a texel for PNM. A header asking for more is refused before anything is decoded.
uint64_t MostTexelsPerByte(const uint8_t* b, size_t n) {
    auto starts = [&](const char* m, size_t len) { return n >= len && std::memcmp(b, m, len) == 0; };
    if (starts("\x89PNG", 4)) return 8 * 1032;
    if (starts("\xff\xd8", 2)) return 512;
    if (starts("BM", 2)) return 8;
    if (starts("GIF8", 4)) return 2731;
    if (starts("#?", 2)) return 16;
    if (starts("8BPS", 4)) return 64;
    if (starts("\x53\x80\xf6\x34", 4)) return 16384;
    if (starts("P5", 2) || starts("P6", 2)) return 1;
    return 64; // TGA: 128 one-byte texels in a two-byte packet
}

// Every chunk of a PNG lies inside the file, up to its IEND. stb grows its compressed-data buffer
// to a chunk's stated length before reading it, so a 100-byte file claiming a 1 GB chunk would
// cost a gigabyte; such a file is refused first.
bool PngChunksFit(const uint8_t* b, size_t n) {
    size_t at = 8;
    while (at + 12 <= n) {
        const uint32_t length = uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
        if (length > n - at - 12) return false;
        if (std::memcmp(b + at + 4, "IEND", 4) == 0) return true;
        at += 12 + size_t(length);
    }
    return false;
}

struct StbFree {
    void operator()(void* p) const { stbi_image_free(p); }
};

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* c = static_cast<const uint8_t*>(data);
    out->insert(out->end(), c, c + size);
}

} // namespace

HRESULT ReadImageFile(const void* data, size_t size, Image* out, D3DX11_IMAGE_FILE_FORMAT* fileFormat) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if ((!data && size) || !out) return E_INVALIDARG;
    if (!size) return D3DX11_ERR_INVALID_DATA;
    if (size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0) {
        if (fileFormat) *fileFormat = D3DX11_IFF_DDS;
        return ReadDds(data, size, out);
    }
    if (size > 0x7fffffff - kPad) return D3DX11_ERR_INVALID_DATA;
    const int n = static_cast<int>(size);
    int w = 0, h = 0, comp = 0;
    // Sizes first, so a header that claims a huge picture costs nothing.
    if (Sniff(bytes, size) == D3DX11_IFF_PNG && !PngChunksFit(bytes, size)) return D3DX11_ERR_INVALID_DATA;
    if (!stbi_info_from_memory(bytes, n, &w, &h, &comp) || w <= 0 || h <= 0 || w > 16384 || h > 16384 ||
        uint64_t(w) * uint64_t(h) > uint64_t(size) * MostTexelsPerByte(bytes, size))
        return D3DX11_ERR_INVALID_DATA;
    Image img;
    img.width = static_cast<uint32_t>(w);
    img.height = static_cast<uint32_t>(h);
    // Only PNG keeps 16 bits: stb's 16-bit reading of a PNM whose header is damaged gives a buffer
    // smaller than its sizes, so every other 16-bit file is read as 8 bits.
    const bool png = Sniff(bytes, size) == D3DX11_IFF_PNG;
    const bool hdr = stbi_is_hdr_from_memory(bytes, n), wide = !hdr && png && stbi_is_16_bit_from_memory(bytes, n);
    img.format = hdr    ? DXGI_FORMAT_R32G32B32A32_FLOAT
                 : wide ? DXGI_FORMAT_R16G16B16A16_UNORM
                        : DXGI_FORMAT_R8G8B8A8_UNORM;
    const size_t texelBytes = hdr ? 16 : wide ? 8 : 4;
    auto decode = [&](const uint8_t* p, int len) {
        int dw = 0, dh = 0, dc = 0;
        void* px = hdr    ? static_cast<void*>(stbi_loadf_from_memory(p, len, &dw, &dh, &dc, 4))
                   : wide ? static_cast<void*>(stbi_load_16_from_memory(p, len, &dw, &dh, &dc, 4))
                          : static_cast<void*>(stbi_load_from_memory(p, len, &dw, &dh, &dc, 4));
        std::unique_ptr<void, StbFree> owned(px);
        if (dw != w || dh != h) owned.reset();
        return owned;
    };
    if (!img.Allocate()) return D3DX11_ERR_INVALID_DATA;
    std::unique_ptr<void, StbFree> pixels = decode(bytes, n);
    if (!pixels) return D3DX11_ERR_INVALID_DATA;
    // stb reads zeros past the end of a short file instead of failing. Decoding again with other
    // bytes after the end shows whether the picture needed them: then the file is truncated.
    std::vector<uint8_t> padded(bytes, bytes + size);
    padded.resize(size + kPad, 0xa5);
    std::unique_ptr<void, StbFree> again = decode(padded.data(), n + int(kPad));
    const size_t total = size_t(w) * size_t(h) * texelBytes;
    if (!again || std::memcmp(pixels.get(), again.get(), total) != 0) return D3DX11_ERR_INVALID_DATA;
    std::memcpy(img.pixels.data(), pixels.get(), total);
    if (fileFormat) *fileFormat = Sniff(bytes, size);
    *out = std::move(img);
    return S_OK;
}

HRESULT WriteImageFile(const Image& image, D3DX11_IMAGE_FILE_FORMAT format, std::vector<uint8_t>* out) {
    if (!out || image.subresources.empty()) return E_INVALIDARG;
    if (format == D3DX11_IFF_DDS) return WriteDds(image, out);
    if (format != D3DX11_IFF_PNG && format != D3DX11_IFF_JPG && format != D3DX11_IFF_BMP &&
        format != D3DX11_IFF_TIFF && format != D3DX11_IFF_GIF && format != D3DX11_IFF_WMP)
        return E_NOTIMPL;
    if (!CanDecode(image.format)) return E_NOTIMPL;

    // Level 0 of element 0; of a volume, its first slice.
    Subresource s = image.subresources[0];
    s.depth = 1;
    const size_t texels = size_t(s.width) * s.height;
    std::vector<float> rgba(texels * 4);
    Decode(image.format, s, image.Data(0), rgba.data());
    const int comp = format == D3DX11_IFF_PNG || format == D3DX11_IFF_TIFF ? 4 : 3;
    std::vector<uint8_t> bytes(texels * size_t(comp));
    for (size_t i = 0; i < texels; ++i)
        for (int c = 0; c < comp; ++c) {
            float v = rgba[i * 4 + size_t(c)];
            bytes[i * size_t(comp) + size_t(c)] =
                uint8_t(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f));
        }
    out->clear();
    const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    int ok = 0;
    switch (format) {
    case D3DX11_IFF_PNG:
        ok = stbi_write_png_to_func(Append, out, w, h, comp, bytes.data(), w * comp);
        break;
    case D3DX11_IFF_JPG:
        ok = stbi_write_jpg_to_func(Append, out, w, h, comp, bytes.data(), 95);
        break;
    case D3DX11_IFF_TIFF:
        ok = WriteTiff(bytes.data(), w, h, out);
        break;
    case D3DX11_IFF_GIF:
        ok = WriteGif(bytes.data(), w, h, out);
        break;
    case D3DX11_IFF_WMP:
        ok = WriteWmp(bytes.data(), w, h, out);
        break;
    default:
        ok = stbi_write_bmp_to_func(Append, out, w, h, comp, bytes.data());
        break;
    }
    return ok ? S_OK : E_FAIL;
}

} // namespace d3dx
