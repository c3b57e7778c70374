// The D3DX11 texture calls: files to textures and back through the CPU image of texture_image.h, with
// the D3D11 layer's staging copies for reading textures back.
#include "d3dx/d3dx_texture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "d3dx/texture_image.h"
#include "win32/files.h"

using d3dx::FloatImage;
using d3dx::Image;
using d3dx::Subresource;

namespace {

// Holds one COM reference and releases it when the scope ends, so the early returns below leak
// nothing. Copying is deleted because two holders of one pointer would release it twice.
template <class T> struct Ref {
    T* p = nullptr;
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (p) p->Release();
    }
    // Hands out the raw slot for a call that fills it. Nothing already held is released first, so
    // a Ref is filled once only.
    T** out() { return &p; }
    // The same slot in the void** form that QueryInterface takes.
    void** any() { return reinterpret_cast<void**>(&p); }
};

// Tells whether a load-info field holds a real value and not one of the two "choose for me"
// markers. Zero counts as given, so callers for which zero also means unset, such as width or
// NumMips, test for it separately.
bool Given(UINT v) {
    return v != D3DX11_DEFAULT && v != D3DX11_FROM_FILE;
}

// A texture's description and its shape as an image (laid out, no pixels).
struct TextureInfo {
    // Selects which description is filled: d3 when true, d2 when false. The other stays zeroed.
    bool volume = false;
    D3D11_TEXTURE2D_DESC d2{};
    D3D11_TEXTURE3D_DESC d3{};
    // usage and cpu are copied out of whichever description applies, so WriteRegion can pick its
    // path without asking about the dimension.
    D3D11_USAGE usage = D3D11_USAGE_DEFAULT;
    UINT cpu = 0;
    Image shape;
};

// Fills a default-constructed TextureInfo from a live resource. Buffers and 1D textures give
// E_INVALIDARG; a multisampled texture, or a shape that Layout refuses, gives E_NOTIMPL. ReadBack
// and D3DX11LoadTextureFromTexture both start from this.
HRESULT Describe(ID3D11Resource* r, TextureInfo* t) {
    D3D11_RESOURCE_DIMENSION dim;
    r->GetType(&dim);
    Image& s = t->shape;
    if (dim == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
        Ref<ID3D11Texture2D> tex;
        if (FAILED(r->QueryInterface(IID_ID3D11Texture2D, tex.any()))) return E_INVALIDARG;
        tex.p->GetDesc(&t->d2);
        if (t->d2.SampleDesc.Count > 1) return E_NOTIMPL; // a multisampled texture has no staging twin
        s.width = t->d2.Width;
        s.height = t->d2.Height;
        s.mipLevels = t->d2.MipLevels;
        s.arraySize = t->d2.ArraySize;
        s.cube = t->d2.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE;
        s.format = t->d2.Format;
        t->usage = t->d2.Usage;
        t->cpu = t->d2.CPUAccessFlags;
    } else if (dim == D3D11_RESOURCE_DIMENSION_TEXTURE3D) {
        Ref<ID3D11Texture3D> tex;
        if (FAILED(r->QueryInterface(IID_ID3D11Texture3D, tex.any()))) return E_INVALIDARG;
        tex.p->GetDesc(&t->d3);
        t->volume = true;
        s.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE3D;
        s.width = t->d3.Width;
        s.height = t->d3.Height;
        s.depth = t->d3.Depth;
        s.mipLevels = t->d3.MipLevels;
        s.format = t->d3.Format;
        t->usage = t->d3.Usage;
        t->cpu = t->d3.CPUAccessFlags;
    } else {
        return E_INVALIDARG;
    }
    // Layout works out the subresource table from the fields set above, so it has to run last. No
    // pixel memory is allocated here; ReadBack does that on its own copy.
    return s.Layout() ? S_OK : E_NOTIMPL;
}

// Rows of a subresource as stored: block rows for compressed formats.
UINT StoredRows(const Subresource& s) {
    // Derived from the pitches, so no format lookup is needed. A 16 x 16 BC1 level has four blocks
    // of 8 bytes per row, a row pitch of 32 and a slice pitch of 128, which gives 4 rows, not 16.
    // A zero row pitch gives no rows instead of a division by zero.
    return s.rowPitch ? static_cast<UINT>(s.slicePitch / s.rowPitch) : 0;
}

// Copies a packed subresource to or from a mapped one, whose pitches may be wider.
void CopyRows(const Subresource& s, uint8_t* mapped, UINT rowPitch, UINT depthPitch, uint8_t* packed,
              bool toPacked) {
    // The loops count stored rows, not texel rows; using the texel height would run past the end
    // of a compressed level.
    const UINT rows = StoredRows(s);
    for (UINT z = 0; z < s.depth; ++z)
        for (UINT y = 0; y < rows; ++y) {
            // The mapped side steps by the driver's pitches and the packed side by its own. Only
            // s.rowPitch bytes move per row, so padding in the mapped memory is neither read into
            // the image nor overwritten.
            uint8_t* m = mapped + size_t(z) * depthPitch + size_t(y) * rowPitch;
            uint8_t* p = packed + z * s.slicePitch + y * s.rowPitch;
            if (toPacked)
                std::memcpy(p, m, s.rowPitch);
            else
                std::memcpy(m, p, s.rowPitch);
        }
}

// The CPU-readable twin of a texture description.
template <class Desc> Desc Staging(Desc d) {
    // Size, format, mip count and array size stay as they are because CopyResource needs matching
    // textures. Bind flags must be zero on a staging resource, and the misc flags describe uses
    // the copy does not have.
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    d.MiscFlags = 0;
    return d;
}

// Every subresource of a texture, through a staging copy.
HRESULT ReadBack(ID3D11DeviceContext* context, ID3D11Resource* resource, Image* out) {
    // The result is built in a local image and moved to out only after the last level has been
    // copied, so a failure leaves out as it was. Reading through Map needs an immediate context.
    TextureInfo t;
    if (HRESULT hr = Describe(resource, &t); FAILED(hr)) return hr;
    Image img = t.shape;
    if (!img.Allocate()) return E_NOTIMPL;
    Ref<ID3D11Device> device;
    // GetDevice adds a reference, which the Ref gives back.
    context->GetDevice(device.out());
    if (!device.p) return E_FAIL;
    Ref<ID3D11Resource> staging;
    HRESULT hr;
    if (t.volume) {
        D3D11_TEXTURE3D_DESC d = Staging(t.d3);
        hr = device.p->CreateTexture3D(&d, nullptr, reinterpret_cast<ID3D11Texture3D**>(staging.out()));
    } else {
        D3D11_TEXTURE2D_DESC d = Staging(t.d2);
        hr = device.p->CreateTexture2D(&d, nullptr, reinterpret_cast<ID3D11Texture2D**>(staging.out()));
    }
    // A call that reports success but yields no object is turned into E_FAIL, so the copy below
    // always has a target.
    if (FAILED(hr) || !staging.p) return FAILED(hr) ? hr : E_FAIL;
    context->CopyResource(staging.p, resource);
    for (UINT sub = 0; sub < img.SubresourceCount(); ++sub) {
        D3D11_MAPPED_SUBRESOURCE m;
        // Map waits here until the GPU has finished the copy queued above. The same index
        // addresses the staging texture and the image, so the image must keep D3D11's order: all
        // mips of element 0, then all mips of element 1, and so on.
        if (HRESULT mh = context->Map(staging.p, sub, D3D11_MAP_READ, 0, &m); FAILED(mh)) return mh;
        CopyRows(img.subresources[sub], static_cast<uint8_t*>(m.pData), m.RowPitch, m.DepthPitch,
                 img.Data(sub), true);
        context->Unmap(staging.p, sub);
    }
    *out = std::move(img);
    return S_OK;
}

// Creates the texture with its contents in one step, which also allows an immutable usage. The
// init entries point straight into img, which therefore has to stay alive until the create call
// returns.
HRESULT CreateTexture(ID3D11Device* device, const Image& img, D3D11_USAGE usage, UINT bind, UINT cpu,
                      UINT misc, ID3D11Resource** out) {
    // One entry per subresource, in the order element x mipLevels + level that D3D11 expects.
    std::vector<D3D11_SUBRESOURCE_DATA> init(img.SubresourceCount());
    for (UINT i = 0; i < init.size(); ++i) {
        const Subresource& s = img.subresources[i];
        init[i] = {img.Data(i), static_cast<UINT>(s.rowPitch), static_cast<UINT>(s.slicePitch)};
    }
    if (img.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D) {
        D3D11_TEXTURE3D_DESC d{img.width, img.height, img.depth, img.mipLevels, img.format,
                               usage,     bind,       cpu,       misc};
        return device->CreateTexture3D(&d, init.data(), reinterpret_cast<ID3D11Texture3D**>(out));
    }
    D3D11_TEXTURE2D_DESC d{};
    d.Width = img.width;
    d.Height = img.height;
    d.MipLevels = img.mipLevels;
    d.ArraySize = img.arraySize;
    d.Format = img.format;
    d.SampleDesc = {1, 0};
    d.Usage = usage;
    d.BindFlags = bind;
    d.CPUAccessFlags = cpu;
    d.MiscFlags = misc;
    return device->CreateTexture2D(&d, init.data(), reinterpret_cast<ID3D11Texture2D**>(out));
}

// Expands one stored level to four floats per texel, tightly packed, the common form that Resample
// and Encode work on. The format must have passed CanDecode.
FloatImage DecodeLevel(const Image& img, UINT sub) {
    const Subresource& s = img.subresources[sub];
    FloatImage f;
    f.width = s.width;
    f.height = s.height;
    f.depth = s.depth;
    f.texels.resize(size_t(s.width) * s.height * s.depth * 4);
    d3dx::Decode(img.format, s, img.Data(sub), f.texels.data());
    return f;
}

// The region covering a full level: origin first, then size, not a pair of corners as in
// D3D11_BOX.
d3dx::Region Whole(const FloatImage& f) {
    return {0, 0, 0, f.width, f.height, f.depth};
}

// The texture a load-info record asks for, from an image file's contents.
HRESULT Load(ID3D11Device* device, const Image& src, D3DX11_IMAGE_FILE_FORMAT fileFormat,
             const D3DX11_IMAGE_LOAD_INFO& li, ID3D11Resource** out) {
    // Describes the file as read, before levels are skipped or anything is resized or converted.
    // It is filled in even when the load fails further down.
    if (li.pSrcInfo)
        *li.pSrcInfo = {src.width,     src.height,    src.depth,
                        src.arraySize, src.mipLevels, src.cube ? UINT(D3D11_RESOURCE_MISC_TEXTURECUBE) : 0u,
                        src.format,    src.dimension, fileFormat};
    const bool volume = src.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D;
    // Clamped to the last level in the file: asking for level 9 of a file with 4 levels starts at
    // level 3. Level 0 of the result therefore always has a file level behind it.
    const UINT first = Given(li.FirstMipLevel) ? std::min(li.FirstMipLevel, src.mipLevels - 1) : 0;
    // The size of the starting level: a 256 x 4 file with first = 3 gives 32 x 1, because a side
    // never drops below one texel.
    const UINT baseW = std::max(src.width >> first, 1u), baseH = std::max(src.height >> first, 1u),
               baseD = std::max(src.depth >> first, 1u);

    Image dst;
    // No 1D textures in the layer: a 1D file becomes a 2D texture of height 1.
    dst.dimension = volume ? D3D11_RESOURCE_DIMENSION_TEXTURE3D : D3D11_RESOURCE_DIMENSION_TEXTURE2D;
    // A zero size counts as unset here, like the two markers, and falls back to the size of the
    // starting level.
    dst.width = Given(li.Width) && li.Width ? li.Width : baseW;
    dst.height = Given(li.Height) && li.Height ? li.Height : baseH;
    dst.depth = volume && Given(li.Depth) && li.Depth ? li.Depth : baseD;
    dst.arraySize = src.arraySize;
    dst.cube = src.cube;
    const bool fileFormatAsked = li.Format == DXGI_FORMAT_FROM_FILE ||
                                 li.Format == static_cast<DXGI_FORMAT>(D3DX11_DEFAULT) ||
                                 li.Format == DXGI_FORMAT_UNKNOWN;
    dst.format = fileFormatAsked ? src.format : li.Format;
    // Levels left in the file from the starting one on; destination levels past this count have to
    // be generated.
    const UINT fileLevels = src.mipLevels - first;
    const bool fullChain = li.MipLevels == D3DX11_DEFAULT || li.MipLevels == 0;
    dst.mipLevels = li.MipLevels == D3DX11_FROM_FILE ? fileLevels
                    : fullChain                      ? d3dx::FullChain(dst.width, dst.height, dst.depth)
                                                     : li.MipLevels;
    // Decoding and encoding are needed when the format changes, the size changes or levels must be
    // generated. If none of these holds, every level is a plain byte copy, so even a format that
    // cannot be decoded loads.
    const bool sameSize = dst.width == baseW && dst.height == baseH && dst.depth == baseD;
    if ((dst.format != src.format || !sameSize || dst.mipLevels > fileLevels) &&
        (!d3dx::CanDecode(src.format) || !d3dx::CanEncode(dst.format))) {
        // Levels we cannot make (BC6H, BC7, ...): a default chain stops at what the file holds.
        if (dst.format != src.format || !sameSize || !fullChain) return E_NOTIMPL;
        // For example, a BC7 file holding 3 of 9 levels loads with 3 under a default chain, while
        // an explicit request for 9 has already been refused.
        dst.mipLevels = std::min(dst.mipLevels, fileLevels);
    }
    if (!dst.Allocate()) return E_INVALIDARG;

    const UINT filter = Given(li.Filter) ? li.Filter : D3DX11_FILTER_TRIANGLE;
    const UINT mipFilter = Given(li.MipFilter) ? li.MipFilter : D3DX11_FILTER_BOX;
    for (UINT e = 0; e < dst.arraySize; ++e) {
        // prev holds the float texels of the level just made, and prevValid says whether it is
        // current. It starts afresh for each array element so that one element's texels never feed
        // another's chain.
        FloatImage prev;
        bool prevValid = false;
        for (UINT l = 0; l < dst.mipLevels; ++l) {
            const UINT sub = e * dst.mipLevels + l, fileLevel = first + l;
            const Subresource& ds = dst.subresources[sub];
            FloatImage level;
            if (fileLevel < src.mipLevels) {
                const UINT ssub = e * src.mipLevels + fileLevel;
                const Subresource& ss = src.subresources[ssub];
                // Size is compared level by level, because the destination may have been given its
                // own width, height or depth.
                const bool same = ss.width == ds.width && ss.height == ds.height && ss.depth == ds.depth;
                if (same && dst.format == src.format) {
                    std::memcpy(dst.Data(sub), src.Data(ssub), ds.size);
                    // Copied bytes were never decoded, so prev no longer matches the level above.
                    // The next generated level will decode it on demand.
                    prevValid = false;
                    continue;
                }
                level = DecodeLevel(src, ssub);
                if (!same) level = d3dx::Resample(level, Whole(level), ds.width, ds.height, ds.depth, filter);
            } else {
                // Reached only with l at least 1, since level 0 comes from the file, so sub - 1 is
                // the level above in the same element. Reusing prev where possible avoids a second
                // decode and keeps the rounding of a stored format from building up along the
                // chain.
                if (!prevValid) prev = DecodeLevel(dst, sub - 1);
                level = d3dx::Resample(prev, Whole(prev), ds.width, ds.height, ds.depth, mipFilter);
            }
            d3dx::Encode(dst.format, ds, level.texels.data(), dst.Data(sub));
            // The move comes after Encode because it empties level.
            prev = std::move(level);
            prevValid = true;
        }
    }

    // Usage is settled first because the bind and CPU access defaults depend on it: a staging
    // texture may have no bind flags, and a dynamic one needs CPU write access. A flag field given
    // as zero is kept as zero.
    const D3D11_USAGE usage = Given(li.Usage) ? li.Usage : D3D11_USAGE_DEFAULT;
    const UINT bind = Given(li.BindFlags)            ? li.BindFlags
                      : usage == D3D11_USAGE_STAGING ? 0u
                                                     : UINT(D3D11_BIND_SHADER_RESOURCE);
    const UINT cpu = Given(li.CpuAccessFlags)       ? li.CpuAccessFlags
                     : usage == D3D11_USAGE_STAGING ? UINT(D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE)
                     : usage == D3D11_USAGE_DYNAMIC ? UINT(D3D11_CPU_ACCESS_WRITE)
                                                    : 0u;
    // Without the cube flag, the six faces of a cube file would become an ordinary array of 2D
    // textures.
    const UINT misc = Given(li.MiscFlags) ? li.MiscFlags
                      : dst.cube          ? UINT(D3D11_RESOURCE_MISC_TEXTURECUBE)
                                          : 0u;
    return CreateTexture(device, dst, usage, bind, cpu, misc, out);
}

// Writes a packed region into subresource `sub` of a texture at `box`.
HRESULT WriteRegion(ID3D11DeviceContext* context, ID3D11Resource* dst, const TextureInfo& t, UINT sub,
                    const D3D11_BOX& box, bool whole, const Image& region) {
    // The region carries its data in subresource 0, already in the destination's format and at the
    // size of box.
    const Subresource& r = region.subresources[0];
    switch (t.usage) {
    case D3D11_USAGE_DEFAULT:
        // A null box stands for the whole subresource, which spares a level smaller than a
        // compressed block from needing a block-aligned box. The data is taken over during the
        // call, so the region may go away afterwards.
        context->UpdateSubresource(dst, sub, whole ? nullptr : &box, region.Data(0),
                                   static_cast<UINT>(r.rowPitch), static_cast<UINT>(r.slicePitch));
        return S_OK;
    case D3D11_USAGE_STAGING:
    case D3D11_USAGE_DYNAMIC: {
        // A dynamic texture is mapped with discard, which throws away the old contents. Writing
        // only part of it would leave the rest undefined, so partial boxes are refused.
        if (t.usage == D3D11_USAGE_DYNAMIC && !whole) return E_INVALIDARG;
        const D3D11_MAP type = t.usage == D3D11_USAGE_DYNAMIC              ? D3D11_MAP_WRITE_DISCARD
                               : !whole && (t.cpu & D3D11_CPU_ACCESS_READ) ? D3D11_MAP_READ_WRITE
                                                                           : D3D11_MAP_WRITE;
        D3D11_MAPPED_SUBRESOURCE m;
        if (HRESULT hr = context->Map(dst, sub, type, 0, &m); FAILED(hr)) return hr;
        d3dx::FormatBlock b;
        d3dx::FormatBlockOf(region.format, &b);
        // Finds the box's first byte in whole blocks. For BC1 (4 x 4 texels, 8 bytes) a box at
        // left 8, top 4 starts one block row down and 16 bytes in. LevelBox has already made sure
        // that the divisions leave no remainder.
        uint8_t* origin = static_cast<uint8_t*>(m.pData) + size_t(box.front) * m.DepthPitch +
                          size_t(box.top / b.blockHeight) * m.RowPitch +
                          size_t(box.left / b.blockWidth) * b.bytes;
        // The cast only satisfies the shared signature; with toPacked false the packed side is
        // just read.
        CopyRows(r, origin, m.RowPitch, m.DepthPitch, const_cast<uint8_t*>(region.Data(0)), false);
        context->Unmap(dst, sub);
        return S_OK;
    }
    default:
        return E_INVALIDARG;
    }
}

// A box of level `shift` below the one it was given for, or the whole level; false when it leaves the
// level, is empty or cuts a compressed block.
bool LevelBox(const D3D11_BOX* given, UINT shift, const Subresource& level, const d3dx::FormatBlock& b,
              D3D11_BOX* out, bool* whole) {
    if (!given) {
        *out = {0, 0, 0, level.width, level.height, level.depth};
        *whole = true;
        return true;
    }
    // Each edge is halved once per level, and the far edge is kept at least one texel past the
    // near one. A box from 4 to 8 at shift 3 becomes 0 to 1 instead of vanishing.
    D3D11_BOX x{given->left >> shift,
                given->top >> shift,
                given->front >> shift,
                std::max(given->right >> shift, (given->left >> shift) + 1),
                std::max(given->bottom >> shift, (given->top >> shift) + 1),
                std::max(given->back >> shift, (given->front >> shift) + 1)};
    // Emptiness is tested on the box as given, because the widening above would hide it. Near
    // edges must lie on a block boundary. A far edge may miss one only where it is the level's own
    // edge, as with a box ending at 2 in a level 2 texels wide.
    if (given->right <= given->left || given->bottom <= given->top || given->back <= given->front ||
        x.right > level.width || x.bottom > level.height || x.back > level.depth || x.left % b.blockWidth ||
        x.top % b.blockHeight || (x.right % b.blockWidth && x.right != level.width) ||
        (x.bottom % b.blockHeight && x.bottom != level.height))
        return false;
    *out = x;
    *whole = x.left == 0 && x.top == 0 && x.front == 0 && x.right == level.width &&
             x.bottom == level.height && x.back == level.depth;
    return true;
}

// Delivers the result both ways, as return value and through the optional pointer, so that each
// exit of the two file loaders is a single return.
HRESULT Report(HRESULT hr, HRESULT* pHResult) {
    if (pHResult) *pHResult = hr;
    return hr;
}

} // namespace

// Reads, decodes and creates before returning; the thread pump is ignored, so *pHResult is final
// when the call returns. *ppTexture is cleared first and is null after any failure.
HRESULT D3DX11CreateTextureFromFileA(ID3D11Device* pDevice, LPCSTR pSrcFile,
                                     D3DX11_IMAGE_LOAD_INFO* pLoadInfo, ID3DX11ThreadPump*,
                                     ID3D11Resource** ppTexture, HRESULT* pHResult) {
    if (ppTexture) *ppTexture = nullptr;
    if (!pDevice || !pSrcFile || !ppTexture) return Report(E_INVALIDARG, pHResult);
    std::string bytes;
    if (!win32::ReadWholeFile(pSrcFile, bytes)) return Report(D3D11_ERROR_FILE_NOT_FOUND, pHResult);
    Image img;
    D3DX11_IMAGE_FILE_FORMAT fileFormat;
    if (HRESULT hr = d3dx::ReadImageFile(bytes.data(), bytes.size(), &img, &fileFormat); FAILED(hr))
        return Report(hr, pHResult);
    // Without a load-info record, a default-constructed one supplies the settings.
    HRESULT hr = Load(pDevice, img, fileFormat, pLoadInfo ? *pLoadInfo : D3DX11_IMAGE_LOAD_INFO{}, ppTexture);
    // Drops anything a failed load left behind, so the caller never has to release after an error.
    if (FAILED(hr) && *ppTexture) (*ppTexture)->Release(), *ppTexture = nullptr;
    return Report(hr, pHResult);
}

HRESULT D3DX11CreateShaderResourceViewFromFileA(ID3D11Device* pDevice, LPCSTR pSrcFile,
                                                D3DX11_IMAGE_LOAD_INFO* pLoadInfo, ID3DX11ThreadPump* pPump,
                                                ID3D11ShaderResourceView** ppShaderResourceView,
                                                HRESULT* pHResult) {
    if (ppShaderResourceView) *ppShaderResourceView = nullptr;
    if (!ppShaderResourceView) return Report(E_INVALIDARG, pHResult);
    Ref<ID3D11Resource> texture;
    // The inner call gets no result pointer, since this function reports the final result itself.
    // It also rejects a null device, so pDevice is valid by the time the view is created.
    if (HRESULT hr =
            D3DX11CreateTextureFromFileA(pDevice, pSrcFile, pLoadInfo, pPump, texture.out(), nullptr);
        FAILED(hr))
        return Report(hr, pHResult);
    // The null description makes a view of the entire texture. The view keeps its own reference to
    // the texture, so the Ref can let go of its one on return.
    return Report(pDevice->CreateShaderResourceView(texture.p, nullptr, ppShaderResourceView), pHResult);
}

HRESULT D3DX11SaveTextureToFileA(ID3D11DeviceContext* pContext, ID3D11Resource* pSrcTexture,
                                 D3DX11_IMAGE_FILE_FORMAT DestFormat, LPCSTR pDestFile) {
    if (!pContext || !pSrcTexture || !pDestFile) return E_INVALIDARG;
    // Checked before the read-back, so an unsupported format costs no GPU copy.
    if (DestFormat != D3DX11_IFF_DDS && DestFormat != D3DX11_IFF_PNG && DestFormat != D3DX11_IFF_JPG &&
        DestFormat != D3DX11_IFF_BMP && DestFormat != D3DX11_IFF_TIFF && DestFormat != D3DX11_IFF_GIF &&
        DestFormat != D3DX11_IFF_WMP)
        return E_NOTIMPL;
    Image img;
    if (HRESULT hr = ReadBack(pContext, pSrcTexture, &img); FAILED(hr)) return hr;
    std::vector<uint8_t> file;
    if (HRESULT hr = d3dx::WriteImageFile(img, DestFormat, &file); FAILED(hr)) return hr;
    return win32::ReplaceFile(pDestFile, file.data(), file.size()) ? S_OK : E_FAIL;
}

// Reads the whole source back to the CPU, then builds and writes one destination level at a time.
// Source and destination must be different objects of the same dimension. Boxes are checked level
// by level, so an error at a later level leaves the earlier ones written.
HRESULT D3DX11LoadTextureFromTexture(ID3D11DeviceContext* pContext, ID3D11Resource* pSrcTexture,
                                     D3DX11_TEXTURE_LOAD_INFO* pLoadInfo, ID3D11Resource* pDstTexture) {
    if (!pContext || !pSrcTexture || !pDstTexture || pSrcTexture == pDstTexture) return E_INVALIDARG;
    const D3DX11_TEXTURE_LOAD_INFO li = pLoadInfo ? *pLoadInfo : D3DX11_TEXTURE_LOAD_INFO{};
    Image src;
    if (HRESULT hr = ReadBack(pContext, pSrcTexture, &src); FAILED(hr)) return hr;
    TextureInfo dst;
    if (HRESULT hr = Describe(pDstTexture, &dst); FAILED(hr)) return hr;
    const Image& ds = dst.shape;
    if (dst.usage == D3D11_USAGE_IMMUTABLE || src.dimension != ds.dimension) return E_INVALIDARG;

    // Unset or zero means all levels from DstFirstMip to the end. A first level past the end gives
    // 0, not a wrapped subtraction, and the check below rejects it. The element count works the
    // same way.
    const UINT numMips = Given(li.NumMips) && li.NumMips ? li.NumMips
                         : li.DstFirstMip < ds.mipLevels ? ds.mipLevels - li.DstFirstMip
                                                         : 0;
    const UINT numElements = Given(li.NumElements) && li.NumElements ? li.NumElements
                             : li.DstFirstElement < ds.arraySize     ? ds.arraySize - li.DstFirstElement
                                                                     : 0;
    // The sums are made in 64 bits because a 32-bit one could wrap: 0xFFFFFFFF + 2 would come out
    // as 1 and pass.
    if (!numMips || !numElements || li.SrcFirstMip >= src.mipLevels ||
        uint64_t(li.DstFirstMip) + numMips > ds.mipLevels ||
        uint64_t(li.DstFirstElement) + numElements > ds.arraySize ||
        uint64_t(li.SrcFirstElement) + numElements > src.arraySize)
        return E_INVALIDARG;
    const bool convert = d3dx::CanDecode(src.format) && d3dx::CanEncode(ds.format);
    const UINT filter = Given(li.Filter) ? li.Filter : D3DX11_FILTER_BOX;
    const UINT mipFilter = Given(li.MipFilter) ? li.MipFilter : D3DX11_FILTER_BOX;
    d3dx::FormatBlock db;
    d3dx::FormatBlockOf(ds.format, &db);

    for (UINT e = 0; e < numElements; ++e)
        for (UINT k = 0; k < numMips; ++k) {
            // A destination level below the source's last reads the last, through MipFilter.
            const UINT srcLevel = li.SrcFirstMip + k, sm = std::min(srcLevel, src.mipLevels - 1);
            const UINT srcSub = (li.SrcFirstElement + e) * src.mipLevels + sm;
            const UINT dstSub = (li.DstFirstElement + e) * ds.mipLevels + li.DstFirstMip + k;
            const Subresource& ss = src.subresources[srcSub];
            D3D11_BOX sbox, dbox;
            bool swhole, dwhole;
            // The source is checked against 1 x 1 blocks because it is decoded to texels before
            // the box is applied, so its box may cut through a compressed block. The destination
            // is written as stored blocks and must respect them.
            if (!LevelBox(li.pSrcBox, sm - li.SrcFirstMip, ss, d3dx::FormatBlock{1, 1, 1}, &sbox, &swhole) ||
                !LevelBox(li.pDstBox, k, ds.subresources[dstSub], db, &dbox, &dwhole))
                return E_INVALIDARG;
            // A one-level image the size of the destination box and in its format; WriteRegion
            // then only has to move rows.
            Image region;
            region.dimension = ds.dimension;
            region.format = ds.format;
            region.width = dbox.right - dbox.left;
            region.height = dbox.bottom - dbox.top;
            region.depth = dbox.back - dbox.front;
            if (!region.Allocate()) return E_INVALIDARG;
            const Subresource& rs = region.subresources[0];
            // Taken whenever both formats can be converted, even if they are equal and the sizes
            // match. The byte copy below serves the formats that cannot be, and needs the entire
            // source level at exactly the size of the region.
            if (convert) {
                FloatImage level = DecodeLevel(src, srcSub);
                FloatImage out = d3dx::Resample(level,
                                                {sbox.left, sbox.top, sbox.front, sbox.right - sbox.left,
                                                 sbox.bottom - sbox.top, sbox.back - sbox.front},
                                                rs.width, rs.height, rs.depth,
                                                srcLevel < src.mipLevels ? filter : mipFilter);
                d3dx::Encode(ds.format, rs, out.texels.data(), region.Data(0));
            } else if (src.format == ds.format && swhole && ss.width == rs.width && ss.height == rs.height &&
                       ss.depth == rs.depth) {
                std::memcpy(region.Data(0), src.Data(srcSub), rs.size);
            } else {
                return E_NOTIMPL;
            }
            if (HRESULT hr = WriteRegion(pContext, pDstTexture, dst, dstSub, dbox, dwhole, region);
                FAILED(hr))
                return hr;
        }
    return S_OK;
}
