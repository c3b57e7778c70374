// The immediate context: bindings, clears, copies and maps. CPU-resident resources are served here;
// the rest goes to the back end.
#include <algorithm>

#include "d3d11/internal.h"

namespace d3d11::detail {
namespace {

// Checks each context call, keeps what it binds in b_, and carries out clears, copies and maps.
// Setters store into b_ and mostly raise a bit in b_.dirty; draws and dispatches then hand all of
// b_ to the back end with a small record of the call. Resource work goes one of two ways: memcpy
// on ResourceState::cpu when the resources are cpuResident, otherwise a call on gpu(). Calls that
// fail their checks return with nothing done, and Map also reports an error. The last Release
// empties b_ before it lets the device go.
constexpr UINT kReadWrite = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;

// Binds a run of slots; true when any slot now holds something else.
template <class T, size_t N>
bool Bind(std::array<Ref<T>, N>& slots, UINT start, UINT count, T* const* items) {
    // A start past the end binds nothing, and testing it first keeps N - start below from
    // wrapping. With 8 slots, start 6 and count 4, the count is cut to 2 and the last two items
    // are ignored.
    if (start >= N) return false;
    count = std::min<UINT>(count, static_cast<UINT>(N) - start);
    bool changed = false;
    for (UINT i = 0; i < count; ++i) {
        // A null array stands for a run of nulls, so it unbinds the slots.
        T* item = items ? items[i] : nullptr;
        // Equal slots are skipped, so binding the same objects again returns false and the callers
        // that test the result raise no dirty bit.
        if (slots[start + i].get() == item) continue;
        slots[start + i] = item;
        changed = true;
    }
    return changed;
}

// The stage bits must stay next to each other in D3D11_SHADER_STAGE order: the pixel stage, number
// 4, gets kDirtyStage0 << 4.
constexpr uint32_t StageBit(D3D11_SHADER_STAGE stage) {
    return kDirtyStage0 << stage;
}

// Builds log text: the count, then one entry for each item. A null array is written as that many
// nulls, so a count of 2 gives "2 null null".
template <class T> Args List(UINT count, T* const* items) {
    Args a;
    a << count;
    for (UINT i = 0; i < count; ++i)
        a << (items ? static_cast<IUnknown*>(items[i]) : nullptr);
    return a;
}

void SubresourceSize(const ResourceState& r, UINT sub, UINT* w, UINT* h, UINT* d) {
    SubLayout l = r.Layout(sub);
    *w = l.width;
    *h = l.height;
    *d = l.depth;
}

// Copies a box between two CPU-resident subresources of compatible formats.
void CpuCopy(ResourceState& dst, UINT dstSub, UINT x, UINT y, UINT z, ResourceState& src, UINT srcSub,
             const D3D11_BOX& box) {
    // Buffers use only cpu[0] and their boxes count bytes, so just left and right matter. Callers
    // turn away a copy within one subresource beforehand, so the memcpy ranges do not overlap.
    if (dst.dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        std::memcpy(dst.cpu[0].data() + x, src.cpu[0].data() + box.left, box.right - box.left);
        return;
    }
    const FormatInfo& f = *src.format;
    SubLayout sl = src.Layout(srcSub), dl = dst.Layout(dstSub);
    // From here positions are in blocks: f.block is a block's side in pixels, f.bytes its size in
    // memory. Sizes round up so that a partial block at the edge of a small mip is still copied: a
    // width of 10 with block 4 gives (10 + 3) / 4 = 3 blocks. With block 1 the numbers come
    // through unchanged.
    UINT bx = box.left / f.block, by = box.top / f.block;
    UINT bw = (box.right - box.left + f.block - 1) / f.block,
         bh = (box.bottom - box.top + f.block - 1) / f.block;
    UINT dx = x / f.block, dy = y / f.block;
    // Depth is stepped slice by slice, as blocks are flat. Each side uses its own pitches because
    // the two subresources may differ in size, and only bw * f.bytes of a row is written, so what
    // lies beside the box stays.
    for (UINT k = 0; k < box.back - box.front; ++k)
        for (UINT row = 0; row < bh; ++row)
            std::memcpy(dst.cpu[dstSub].data() + (z + k) * dl.depthPitch + (dy + row) * dl.rowPitch +
                            dx * f.bytes,
                        src.cpu[srcSub].data() + (box.front + k) * sl.depthPitch + (by + row) * sl.rowPitch +
                            bx * f.bytes,
                        size_t(bw) * f.bytes);
}

// `count` copies of a `bytes`-long pixel at `out`: the pixel once, then the filled part doubled, so a
// row costs a few block copies rather than one small copy a pixel.
void PixelRepeat(uint8_t* out, const uint8_t* pixel, UINT bytes, size_t count) {
    const size_t total = count * bytes;
    if (total == 0) return;
    std::memcpy(out, pixel, bytes);
    // Five pixels of 4 bytes make a total of 20: done goes 4, 8, 16, and the last step copies
    // min(16, 4) = 4 bytes. As n is never larger than done, source and target do not overlap.
    for (size_t done = bytes; done < total;) {
        const size_t n = std::min(done, total - done);
        std::memcpy(out + done, out, n);
        done += n;
    }
}

// Builds the first row with PixelRepeat, then copies that row to the others, slice after slice.
// Slices past the subresource's depth are left out. The pitches come from the resource while
// `bytes` is the pixel size of the caller's format, so the two pixel sizes must agree.
void CpuFill(ResourceState& r, UINT sub, UINT firstZ, UINT zCount, const uint8_t* pixel, UINT bytes) {
    SubLayout l = r.Layout(sub);
    uint8_t* base = r.cpu[sub].data();
    const size_t rowBytes = size_t(l.width) * bytes;
    bool first = true;
    const uint8_t* row = nullptr;
    for (UINT z = firstZ; z < firstZ + zCount && z < l.depth; ++z)
        for (UINT y = 0; y < l.height; ++y) {
            uint8_t* at = base + z * l.depthPitch + y * l.rowPitch;
            if (first) {
                PixelRepeat(at, pixel, bytes, l.width);
                row = at;
                first = false;
            } else {
                // Copies the pixels only, not any padding the pitch leaves after them.
                std::memcpy(at, row, rowBytes);
            }
        }
}

// A depth-stencil clear over every pixel of a subresource. The encoding keeps some bits of each
// pixel (the stencil when only the depth is cleared, and the reverse) and sets the rest to one
// value: found once from two probe pixels, all clear and all set, rather than encoded per pixel.
void DepthStencilFill(const FormatInfo& f, UINT flags, float depth, uint8_t stencil, uint8_t* base,
                      size_t pixels) {
    const UINT bytes = f.bytes;
    // set has to start as zero: a bit the encoder leaves alone then reads 0 in it, so the OR at
    // the end cannot disturb a kept bit.
    uint8_t set[16] = {}, probe[16];
    std::memset(probe, 0xff, sizeof probe);
    EncodeDepthStencil(f, flags, depth, stencil, set);
    EncodeDepthStencil(f, flags, depth, stencil, probe);
    uint8_t keep[16];
    bool keepsAny = false;
    for (UINT i = 0; i < bytes; ++i) {
        // A bit that differs between the two results was left alone by the encoder, so it must
        // come from the pixel. A byte that ends as 0x00 in set and 0xff in probe gives keep 0xff;
        // one written as 0x80 in both gives keep 0.
        keep[i] = uint8_t(set[i] ^ probe[i]);
        keepsAny = keepsAny || keep[i];
    }
    // With nothing to keep, each pixel gets the same bytes and no old contents need reading.
    if (!keepsAny) {
        PixelRepeat(base, set, bytes, pixels);
        return;
    }
    // Where keep is 0xff the byte stays as it was, since set is 0 there; where keep is 0 it
    // becomes the byte from set.
    for (size_t p = 0; p < pixels; ++p) {
        uint8_t* px = base + p * bytes;
        for (UINT i = 0; i < bytes; ++i)
            px[i] = uint8_t((px[i] & keep[i]) | set[i]);
    }
}

// The subresources a render-target, depth or unordered view writes: (subresource, first z, z count).
struct Target {
    UINT sub, z, zCount;
};
// A mip of a 3D texture is one subresource, so the view's slices become a z range in it. Otherwise
// each array slice is a subresource of its own: mip 1 of slices 2 and 3, with 4 mip levels, gives
// 1 + 2 * 4 = 9 and 1 + 3 * 4 = 13.
std::vector<Target> Targets(const ViewState& v) {
    std::vector<Target> out;
    const ResourceState& r = *v.res;
    if (r.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D) {
        out.push_back({v.range.firstMip, v.range.firstSlice, v.range.sliceCount});
    } else {
        for (UINT s = v.range.firstSlice; s < v.range.firstSlice + v.range.sliceCount; ++s)
            out.push_back({D3D11CalcSubresource(v.range.firstMip, s, r.mipLevels), 0, 1});
    }
    return out;
}

// CopyResource walks both resources with one subresource index and one box, so whatever decides
// the number and size of the subresources must agree. Formats are left to CopyCompatible. For a
// buffer the byte width is enough.
bool SameShape(const ResourceState& a, const ResourceState& b) {
    if (a.dimension != b.dimension) return false;
    if (a.dimension == D3D11_RESOURCE_DIMENSION_BUFFER) return a.width == b.width;
    return a.width == b.width && a.height == b.height && a.depth == b.depth && a.arraySize == b.arraySize &&
           a.mipLevels == b.mipLevels && a.samples == b.samples;
}

// Textures may be copied between formats of one family; CpuCopy then moves the bytes as they are,
// with no conversion. Buffers pass before either format is looked at.
bool CopyCompatible(const ResourceState& dst, const ResourceState& src) {
    if (dst.dimension != src.dimension) return false;
    if (dst.dimension == D3D11_RESOURCE_DIMENSION_BUFFER) return true;
    return dst.format->family == src.format->family;
}

} // namespace

Context::Context(Device* d) : Tracked(d->backend()), device_(d) {
    // The count starts at zero so that the first AddRef sees the step from 0 and takes a reference
    // on the device.
    refs_ = 0;
}

Context::~Context() = default;

Gpu& Context::gpu() {
    return device_->gpu();
}

HRESULT Context::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (Offer<ID3D11DeviceContext>(riid, IID_IUnknown, this, ppv) ||
        Offer<ID3D11DeviceContext>(riid, IID_ID3D11DeviceChild, this, ppv) ||
        Offer<ID3D11DeviceContext>(riid, IID_ID3D11DeviceContext, this, ppv))
        return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The context belongs to the device. While the host holds it, it holds the device; when the host lets
// go, it drops its bindings, so nothing bound keeps the device alive.
ULONG Context::AddRef() {
    // Only the step from 0 to 1 takes a device reference, matched by the one Release gives back at
    // 0. The references in between do not touch the device's count.
    if (refs_++ == 0) device_->AddRef();
    return refs_;
}

ULONG Context::Release() {
    // Kept in a local because `this` may be gone by the time it is returned.
    ULONG r = --refs_;
    if (r == 0) {
        // Must come before device_->Release(), after which b_ may no longer exist. It also means
        // that a host which lets go of its last reference and later takes the context again finds
        // default bindings.
        b_ = Bindings{};
        device_->Release(); // may destroy the device, and this context with it
    }
    return r;
}

void Context::GetDevice(ID3D11Device** ppDevice) {
    if (!ppDevice) return;
    // The caller gets a reference of its own and must release it.
    device_->AddRef();
    *ppDevice = device_;
}

// --- Output merger and rasterizer

void Context::OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRTVs,
                                 ID3D11DepthStencilView* pDSV) {
    // Noted before the checks, so a call that is ignored below still shows in the log.
    Note(gpu(), "OMSetRenderTargets", [&] {
        Args a = List(NumViews, ppRTVs);
        a << static_cast<IUnknown*>(pDSV);
        return a.s;
    });
    if (NumViews > D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT) return;
    // Every bound view must have the same size (D3D11 ignores the call otherwise).
    UINT w = 0, h = 0;
    bool first = true, mismatch = false;
    // The size compared is that of the viewed mip, not of the whole texture: mip 1 of a 2048x2048
    // texture goes with a 1024x1024 depth buffer. Slice 0 stands for the others, since the slices
    // of one mip are equally large. Null views are passed over, so a call with none of them set
    // has no mismatch and unbinds everything.
    auto check = [&](ViewState* v) {
        if (!v) return;
        UINT vw, vh, vd;
        SubresourceSize(*v->res, D3D11CalcSubresource(v->range.firstMip, 0, v->res->mipLevels), &vw, &vh,
                        &vd);
        if (first) {
            w = vw, h = vh, first = false;
        } else if (vw != w || vh != h) {
            mismatch = true;
        }
    };
    for (UINT i = 0; i < NumViews; ++i)
        check(ppRTVs ? ViewOf(ppRTVs[i]) : nullptr);
    check(ViewOf(pDSV));
    // Nothing has been stored yet, so after a mismatch the earlier targets stay bound.
    if (mismatch) return;
    // Runs over all slots and not just NumViews, so that targets from an earlier, longer call do
    // not stay bound.
    for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
        b_.renderTargets[i] = (ppRTVs && i < NumViews) ? ppRTVs[i] : nullptr;
    b_.renderTargetCount = NumViews;
    b_.depthStencil = pDSV;
    // Setting targets this way also unbinds the unordered views of the output stage;
    // OMSetRenderTargetsAndUnorderedAccessViews is the call that can keep them.
    for (auto& u : b_.outputUavs)
        u = nullptr;
    b_.dirty |= kDirtyTargets;
}

void Context::OMSetRenderTargetsAndUnorderedAccessViews(UINT NumRTVs, ID3D11RenderTargetView* const* ppRTVs,
                                                        ID3D11DepthStencilView* pDSV, UINT UAVStartSlot,
                                                        UINT NumUAVs,
                                                        ID3D11UnorderedAccessView* const* ppUAVs,
                                                        const UINT* pUAVInitialCounts) {
    // This value and the next one leave one half of the output bindings alone. They must be sorted
    // out before NumRTVs or NumUAVs is used as a count, as the log text below does by passing 0:
    // List would otherwise walk far past the caller's array.
    constexpr UINT kKeepRenderTargets = 0xffffffffu; // D3D11_KEEP_RENDER_TARGETS_AND_DEPTH_STENCIL
    constexpr UINT kKeepUavs = 0xffffffffu;          // D3D11_KEEP_UNORDERED_ACCESS_VIEWS
    Note(gpu(), "OMSetRenderTargetsAndUnorderedAccessViews", [&] {
        Args a = List(NumRTVs == kKeepRenderTargets ? 0 : NumRTVs, ppRTVs);
        a << static_cast<IUnknown*>(pDSV) << UAVStartSlot;
        Args u = List(NumUAVs == kKeepUavs ? 0 : NumUAVs, ppUAVs);
        return a.s + " " + u.s;
    });
    if (NumRTVs != kKeepRenderTargets) {
        auto uavs = b_.outputUavs;
        // Too many targets drop the whole call, the unordered views included.
        if (NumRTVs > D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT) return;
        for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
            b_.renderTargets[i] = (ppRTVs && i < NumRTVs) ? ppRTVs[i] : nullptr;
        b_.renderTargetCount = NumRTVs;
        b_.depthStencil = pDSV;
        b_.outputUavs = uavs;
    }
    if (NumUAVs != kKeepUavs) {
        // The slots are emptied first, so views outside the given run do not stay bound from an
        // earlier call.
        for (auto& u : b_.outputUavs)
            u = nullptr;
        Bind(b_.outputUavs, UAVStartSlot, NumUAVs, ppUAVs);
        // Bind ignores a start past the end, so the counters must be left alone too. The test also
        // keeps the subtraction from wrapping.
        if (UAVStartSlot < D3D11_PS_CS_UAV_REGISTER_COUNT)
            InitialCounts(ppUAVs, std::min(NumUAVs, D3D11_PS_CS_UAV_REGISTER_COUNT - UAVStartSlot),
                          pUAVInitialCounts);
    }
    b_.dirty |= kDirtyTargets;
}

void Context::OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRTVs,
                                 ID3D11DepthStencilView** ppDSV) {
    // A view handed out carries a new reference, which the caller must release. Entries past the
    // slot limit are set to null, so the caller's whole array is defined.
    if (ppRTVs)
        for (UINT i = 0; i < NumViews; ++i)
            ppRTVs[i] =
                i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT ? AddRefed(b_.renderTargets[i].get()) : nullptr;
    if (ppDSV) *ppDSV = AddRefed(b_.depthStencil.get());
}

void Context::OMSetBlendState(ID3D11BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) {
    Note(gpu(), "OMSetBlendState", [&] {
        Args a;
        a << static_cast<IUnknown*>(pBlendState);
        if (BlendFactor)
            a << BlendFactor[0] << BlendFactor[1] << BlendFactor[2] << BlendFactor[3];
        else
            a << "null";
        a << SampleMask;
        return a.s;
    });
    b_.blend = pBlendState;
    // No factor means 1 in all four channels. The values are copied, so the caller's array need
    // not outlive the call.
    b_.blendFactor =
        BlendFactor ? std::array<FLOAT, 4>{BlendFactor[0], BlendFactor[1], BlendFactor[2], BlendFactor[3]}
                    : std::array<FLOAT, 4>{1, 1, 1, 1};
    b_.sampleMask = SampleMask;
    b_.dirty |= kDirtyBlend;
}

void Context::OMSetDepthStencilState(ID3D11DepthStencilState* pState, UINT StencilRef) {
    Note(gpu(), "OMSetDepthStencilState",
         [&] { return (Args() << static_cast<IUnknown*>(pState) << StencilRef).s; });
    b_.depthState = pState;
    b_.stencilRef = StencilRef;
    b_.dirty |= kDirtyDepthStencil;
}

void Context::RSSetState(ID3D11RasterizerState* pState) {
    Note(gpu(), "RSSetState", [&] { return (Args() << static_cast<IUnknown*>(pState)).s; });
    b_.rasterizer = pState;
    b_.dirty |= kDirtyRasterizer;
}

void Context::RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports) {
    Note(gpu(), "RSSetViewports", [&] {
        Args a;
        a << NumViewports;
        for (UINT i = 0; pViewports && i < NumViewports; ++i) {
            const D3D11_VIEWPORT& v = pViewports[i];
            a << v.TopLeftX << v.TopLeftY << v.Width << v.Height << v.MinDepth << v.MaxDepth;
        }
        return a.s;
    });
    // A count without an array is refused, while a count of 0 with null is valid and leaves no
    // viewport set.
    if (NumViewports > D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE ||
        (NumViewports && !pViewports))
        return;
    for (UINT i = 0; i < NumViewports; ++i)
        b_.viewports[i] = pViewports[i];
    // Entries past the count keep their old values, so readers must go by viewportCount, as
    // RSGetViewports does.
    b_.viewportCount = NumViewports;
    b_.dirty |= kDirtyViewports;
}

void Context::RSGetViewports(UINT* pNumViewports, D3D11_VIEWPORT* pViewports) {
    if (!pNumViewports) return;
    // Without an array the call only tells the count, so that a caller can size one.
    if (!pViewports) {
        *pNumViewports = b_.viewportCount;
        return;
    }
    // Fills as many entries as were asked for, then lowers the count to those in use: asking for 4
    // with 1 bound gives one viewport, three zeroed ones and a count of 1.
    for (UINT i = 0; i < *pNumViewports; ++i)
        pViewports[i] = i < b_.viewportCount ? b_.viewports[i] : D3D11_VIEWPORT{};
    *pNumViewports = std::min(*pNumViewports, b_.viewportCount);
}

void Context::RSSetScissorRects(UINT NumRects, const D3D11_RECT* pRects) {
    Note(gpu(), "RSSetScissorRects", [&] {
        Args a;
        a << NumRects;
        for (UINT i = 0; pRects && i < NumRects; ++i)
            a << pRects[i].left << pRects[i].top << pRects[i].right << pRects[i].bottom;
        return a.s;
    });
    if (NumRects > D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE || (NumRects && !pRects)) return;
    for (UINT i = 0; i < NumRects; ++i)
        b_.scissors[i] = pRects[i];
    b_.scissorCount = NumRects;
    // Scissor rectangles share the rasterizer state's dirty bit, so whoever handles that bit must
    // look at both.
    b_.dirty |= kDirtyRasterizer;
}

// --- Clears

void Context::ClearRenderTargetView(ID3D11RenderTargetView* pRTV, const FLOAT ColorRGBA[4]) {
    Note(gpu(), "ClearRenderTargetView", [&] {
        Args a;
        a << static_cast<IUnknown*>(pRTV);
        if (ColorRGBA) a << ColorRGBA[0] << ColorRGBA[1] << ColorRGBA[2] << ColorRGBA[3];
        return a.s;
    });
    ViewState* v = ViewOf(pRTV);
    if (!v || !ColorRGBA) return;
    if (v->res->cpuResident) {
        uint8_t pixel[16];
        // The colour is encoded once, in the view's format and not the resource's. If EncodeColor
        // cannot write that format, the resource stays untouched.
        if (!EncodeColor(*v->range.format, ColorRGBA, pixel)) return;
        for (const Target& t : Targets(*v))
            CpuFill(*v->res, t.sub, t.z, t.zCount, pixel, v->range.format->bytes);
        return;
    }
    gpu().ClearRenderTarget(*v, ColorRGBA);
}

void Context::ClearDepthStencilView(ID3D11DepthStencilView* pDSV, UINT ClearFlags, FLOAT Depth,
                                    UINT8 Stencil) {
    Note(gpu(), "ClearDepthStencilView",
         [&] { return (Args() << static_cast<IUnknown*>(pDSV) << ClearFlags << Depth << UINT(Stencil)).s; });
    ViewState* v = ViewOf(pDSV);
    if (!v) return;
    // A stencil flag on a format without stencil is dropped rather than failing the call: both
    // flags together still clear the depth, and the stencil flag alone leaves nothing to do.
    if (!v->range.format->stencil) ClearFlags &= ~D3D11_CLEAR_STENCIL;
    ClearFlags &= D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL;
    if (!ClearFlags) return;
    if (v->res->cpuResident) {
        for (const Target& t : Targets(*v)) {
            SubLayout l = v->res->Layout(t.sub);
            uint8_t* base = v->res->cpu[t.sub].data();
            DepthStencilFill(*v->range.format, ClearFlags, Depth, Stencil, base, size_t(l.width) * l.height);
        }
        return;
    }
    gpu().ClearDepthStencil(*v, ClearFlags, Depth, Stencil);
}

// The unsigned form writes each value's low bits into its component; the float form converts.
void Context::ClearUnordered(const char* call, ID3D11UnorderedAccessView* pUAV, const void* values,
                             bool asFloat) {
    // Null is tested before Note because the text reads four values from the array, as floats or
    // as uints depending on asFloat.
    if (values)
        Note(gpu(), call, [&] {
            Args a;
            a << static_cast<IUnknown*>(pUAV);
            for (int i = 0; i < 4; ++i) {
                if (asFloat)
                    a << static_cast<const FLOAT*>(values)[i];
                else
                    a << static_cast<const UINT*>(values)[i];
            }
            return a.s;
        });
    ViewState* v = ViewOf(pUAV);
    if (!v || !values) return;
    if (!v->res->cpuResident) {
        gpu().ClearUnordered(*v, values, asFloat);
        return;
    }
    if (v->res->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        // The view's range counts elements, so their size has to be found: the view format's
        // pixel, else the structure stride, else 4 bytes. With stride 16, first element 2 and 3
        // elements, the range starts at byte 32 and spans 48 / 4 = 12 words.
        UINT stride = v->range.format ? v->range.format->bytes : (v->res->stride ? v->res->stride : 4);
        uint8_t* base = v->res->cpu[0].data() + size_t(v->range.firstElement) * stride;
        size_t words = size_t(v->range.elementCount) * stride / 4;
        for (size_t i = 0; i < words; ++i)
            std::memcpy(base + i * 4, values, 4);
        return;
    }
    uint8_t pixel[16];
    // The float form gives up on a format it cannot encode before any pixel is touched.
    if (asFloat) {
        if (!EncodeColor(*v->range.format, static_cast<const FLOAT*>(values), pixel)) return;
    } else {
        EncodeRaw(*v->range.format, static_cast<const UINT*>(values), pixel);
    }
    for (const Target& t : Targets(*v))
        CpuFill(*v->res, t.sub, t.z, t.zCount, pixel, v->range.format->bytes);
}

void Context::ClearUnorderedAccessViewUint(ID3D11UnorderedAccessView* pUAV, const UINT Values[4]) {
    ClearUnordered("ClearUnorderedAccessViewUint", pUAV, Values, false);
}

void Context::ClearUnorderedAccessViewFloat(ID3D11UnorderedAccessView* pUAV, const FLOAT Values[4]) {
    ClearUnordered("ClearUnorderedAccessViewFloat", pUAV, Values, true);
}

// --- Maps and copies

HRESULT Context::Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT MapFlags,
                     D3D11_MAPPED_SUBRESOURCE* pMapped) {
    Note(gpu(), "Map", [&] {
        return (Args() << static_cast<IUnknown*>(pResource) << Subresource << MapType << MapFlags).s;
    });
    // Cleared first, so that a failed map leaves the caller with a null pointer and zero pitches.
    if (pMapped) *pMapped = D3D11_MAPPED_SUBRESOURCE{};
    ResourceState* r = StateOf(pResource);
    // mappedSub holds a single index, -1 when nothing is mapped, so a resource can have only one
    // subresource mapped at a time and a second Map fails until the Unmap. DO_NOT_WAIT is the only
    // flag let through.
    if (!r || !pMapped || Subresource >= r->SubresourceCount() || (MapFlags & ~D3D11_MAP_FLAG_DO_NOT_WAIT) ||
        r->mappedSub >= 0)
        return E_INVALIDARG;
    bool ok = false;
    // Staging resources take the read and write types, within their CPU access flags; dynamic ones
    // take only discard and no-overwrite.
    switch (MapType) {
    case D3D11_MAP_READ:
        ok = r->usage == D3D11_USAGE_STAGING && (r->cpuAccess & D3D11_CPU_ACCESS_READ);
        break;
    case D3D11_MAP_WRITE:
        ok = r->usage == D3D11_USAGE_STAGING && (r->cpuAccess & D3D11_CPU_ACCESS_WRITE);
        break;
    case D3D11_MAP_READ_WRITE:
        // Both bits must be present: a plain non-zero test would also pass a resource with just
        // one of them.
        ok = r->usage == D3D11_USAGE_STAGING && (r->cpuAccess & kReadWrite) == kReadWrite;
        break;
    case D3D11_MAP_WRITE_DISCARD:
        ok = r->usage == D3D11_USAGE_DYNAMIC;
        break;
    case D3D11_MAP_WRITE_NO_OVERWRITE:
        // Textures and buffers that can be bound as constant buffers are refused here; a dynamic
        // one can still be mapped with discard.
        ok = r->usage == D3D11_USAGE_DYNAMIC && r->dimension == D3D11_RESOURCE_DIMENSION_BUFFER &&
             !(r->bindFlags & D3D11_BIND_CONSTANT_BUFFER);
        break;
    default:
        ok = false;
    }
    if (!ok) return E_INVALIDARG;
    SubLayout l = r->Layout(Subresource);
    void* data = r->cpuResident ? r->cpu[Subresource].data() : gpu().Map(*r, Subresource, MapType);
    if (!data) return E_OUTOFMEMORY;
    // Marked as mapped only once there is a pointer, so a map that failed in the back end can be
    // tried again.
    r->mappedSub = static_cast<int>(Subresource);
    r->mappedType = MapType;
    pMapped->pData = data;
    // Both paths report the pitches of Layout, so memory the back end returns from its Map must be
    // laid out the same way.
    pMapped->RowPitch = l.rowPitch;
    pMapped->DepthPitch = l.depthPitch;
    return S_OK;
}

void Context::Unmap(ID3D11Resource* pResource, UINT Subresource) {
    Note(gpu(), "Unmap", [&] { return (Args() << static_cast<IUnknown*>(pResource) << Subresource).s; });
    ResourceState* r = StateOf(pResource);
    // An index other than the mapped one is ignored and the mapping stays in place.
    if (!r || r->mappedSub != static_cast<int>(Subresource)) return;
    r->mappedSub = -1;
    if (!r->cpuResident) gpu().Unmap(*r, Subresource);
}

void Context::CopyResource(ID3D11Resource* pDst, ID3D11Resource* pSrc) {
    Note(gpu(), "CopyResource",
         [&] { return (Args() << static_cast<IUnknown*>(pDst) << static_cast<IUnknown*>(pSrc)).s; });
    ResourceState* d = StateOf(pDst);
    ResourceState* s = StateOf(pSrc);
    // These checks come before the loop, so a refused copy changes no subresource at all. Neither
    // side may be mapped, since the caller then holds a pointer straight into its data.
    if (!d || !s || d == s || d->usage == D3D11_USAGE_IMMUTABLE || !SameShape(*d, *s) ||
        !CopyCompatible(*d, *s) || d->mappedSub >= 0 || s->mappedSub >= 0)
        return;
    for (UINT sub = 0; sub < s->SubresourceCount(); ++sub) {
        SubLayout l = s->Layout(sub);
        D3D11_BOX box{0, 0, 0, l.width, l.height, l.depth};
        // A buffer's box counts bytes, so the whole of it runs from 0 to width.
        if (s->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) box = {0, 0, 0, s->width, 1, 1};
        // The CPU path needs both sides in CPU memory. A mixed pair goes to the back end, whose
        // Copy therefore has to cope with one CPU-resident side.
        if (d->cpuResident && s->cpuResident)
            CpuCopy(*d, sub, 0, 0, 0, *s, sub, box);
        else
            gpu().Copy(*d, sub, 0, 0, 0, *s, sub, box);
    }
}

void Context::CopySubresourceRegion(ID3D11Resource* pDst, UINT DstSubresource, UINT DstX, UINT DstY,
                                    UINT DstZ, ID3D11Resource* pSrc, UINT SrcSubresource,
                                    const D3D11_BOX* pSrcBox) {
    Note(gpu(), "CopySubresourceRegion", [&] {
        Args a;
        a << static_cast<IUnknown*>(pDst) << DstSubresource << DstX << DstY << DstZ
          << static_cast<IUnknown*>(pSrc) << SrcSubresource;
        if (pSrcBox)
            a << pSrcBox->left << pSrcBox->top << pSrcBox->front << pSrcBox->right << pSrcBox->bottom
              << pSrcBox->back;
        else
            a << "null";
        return a.s;
    });
    ResourceState* d = StateOf(pDst);
    ResourceState* s = StateOf(pSrc);
    if (!d || !s || d->usage == D3D11_USAGE_IMMUTABLE || !CopyCompatible(*d, *s) ||
        DstSubresource >= d->SubresourceCount() || SrcSubresource >= s->SubresourceCount() ||
        d->mappedSub >= 0 || s->mappedSub >= 0)
        return;
    // A subresource is not copied onto itself, even to another place in it, which keeps CpuCopy's
    // memcpy clear of overlaps. Two different subresources of one texture may be copied.
    if (d == s && DstSubresource == SrcSubresource) return;
    // Going from many samples to one is the work of ResolveSubresource.
    if (d->samples != s->samples) return;
    SubLayout sl = s->Layout(SrcSubresource), dl = d->Layout(DstSubresource);
    D3D11_BOX box = pSrcBox ? *pSrcBox : D3D11_BOX{0, 0, 0, sl.width, sl.height, sl.depth};
    if (s->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        if (!pSrcBox) box = {0, 0, 0, s->width, 1, 1};
        // DstX is tested here so that d->width - DstX on the next line cannot wrap.
        if (box.left >= box.right || box.right > s->width || DstX >= d->width) return;
        // Copies only what fits: bytes 0 to 256 sent to offset 60 of a 100-byte buffer are cut to
        // bytes 0 to 40.
        box.right = std::min(box.right, box.left + (d->width - DstX));
        if (d->cpuResident && s->cpuResident)
            CpuCopy(*d, 0, DstX, 0, 0, *s, 0, box);
        else
            gpu().Copy(*d, 0, DstX, 0, 0, *s, 0, box);
        return;
    }
    // An empty or outside box copies nothing, as D3D11 does.
    if (box.left >= box.right || box.top >= box.bottom || box.front >= box.back || box.right > sl.width ||
        box.bottom > sl.height || box.back > sl.depth)
        return;
    const FormatInfo& f = *s->format;
    // Depth and multisampled textures are copied only at their full width and height. A box is
    // accepted when it covers exactly that, and no box means the same.
    bool wholeOnly = IsDepthFamily(f.family) || s->samples > 1;
    if (wholeOnly && (pSrcBox && (box.left || box.top || box.right != sl.width || box.bottom != sl.height)))
        return;
    // Compressed blocks cannot be split, so the near corner of the box and the target position
    // must lie on the 4-pixel grid. The far edges are not tested, and CpuCopy rounds the size up
    // to whole blocks.
    if (f.block > 1 && (box.left % 4 || box.top % 4 || DstX % 4 || DstY % 4)) return;
    // Clip to the destination.
    if (DstX >= dl.width || DstY >= dl.height || DstZ >= dl.depth) return;
    // The test above makes each of these differences at least 1. A box from 0 to 64 sent to DstX
    // 48 of a 64-wide mip ends at 0 + (64 - 48) = 16.
    box.right = std::min(box.right, box.left + (dl.width - DstX));
    box.bottom = std::min(box.bottom, box.top + (dl.height - DstY));
    box.back = std::min(box.back, box.front + (dl.depth - DstZ));
    if (d->cpuResident && s->cpuResident)
        CpuCopy(*d, DstSubresource, DstX, DstY, DstZ, *s, SrcSubresource, box);
    else
        gpu().Copy(*d, DstSubresource, DstX, DstY, DstZ, *s, SrcSubresource, box);
}

void Context::UpdateSubresource(ID3D11Resource* pDst, UINT DstSubresource, const D3D11_BOX* pDstBox,
                                const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch) {
    Note(gpu(), "UpdateSubresource", [&] {
        Args a;
        a << static_cast<IUnknown*>(pDst) << DstSubresource;
        if (pDstBox)
            a << pDstBox->left << pDstBox->top << pDstBox->front << pDstBox->right << pDstBox->bottom
              << pDstBox->back;
        else
            a << "null";
        a << SrcRowPitch << SrcDepthPitch;
        return a.s;
    });
    ResourceState* r = StateOf(pDst);
    // Only default-usage resources are updated this way: dynamic and staging ones are written
    // through Map, and immutable ones not at all. Depth and multisampled textures are turned away
    // as well.
    if (!r || !pSrcData || DstSubresource >= r->SubresourceCount() || r->usage != D3D11_USAGE_DEFAULT ||
        (r->bindFlags & D3D11_BIND_DEPTH_STENCIL) || r->samples > 1)
        return;
    SubLayout l = r->Layout(DstSubresource);
    D3D11_BOX box = pDstBox ? *pDstBox : D3D11_BOX{0, 0, 0, l.width, l.height, l.depth};
    if (r->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        if (!pDstBox) box = {0, 0, 0, r->width, 1, 1};
        // A constant buffer is replaced whole or not at all, so any box is refused, even one that
        // covers it exactly.
        if ((r->bindFlags & D3D11_BIND_CONSTANT_BUFFER) && pDstBox) return;
        if (box.left >= box.right || box.right > r->width) return;
    } else if (box.left >= box.right || box.top >= box.bottom || box.front >= box.back ||
               box.right > l.width || box.bottom > l.height || box.back > l.depth) {
        return;
    }
    if (!r->cpuResident) {
        // The box handed over has already been checked against the subresource, but it is not
        // rounded to whole blocks.
        gpu().Upload(*r, DstSubresource, box, pSrcData, SrcRowPitch, SrcDepthPitch);
        return;
    }
    if (r->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        // pSrcData points at the first byte meant for the box, not at byte 0 of the resource, so
        // box.left moves only the destination. The pitches play no part for a buffer.
        std::memcpy(r->cpu[0].data() + box.left, pSrcData, box.right - box.left);
        return;
    }
    const FormatInfo& f = *r->format;
    // Rows and row length are in blocks, rounded up: a 2x2 mip with block 4 has (2 + 3) / 4 = 1
    // row of one block, f.bytes long.
    UINT rows = (box.bottom - box.top + f.block - 1) / f.block;
    UINT rowBytes = (box.right - box.left + f.block - 1) / f.block * f.bytes;
    const uint8_t* src = static_cast<const uint8_t*>(pSrcData);
    // Only the destination is moved by the box; the source starts at its own first row and
    // advances by the caller's pitches.
    for (UINT z = 0; z < box.back - box.front; ++z)
        for (UINT y = 0; y < rows; ++y)
            std::memcpy(r->cpu[DstSubresource].data() + (box.front + z) * l.depthPitch +
                            (box.top / f.block + y) * l.rowPitch + box.left / f.block * f.bytes,
                        src + size_t(z) * SrcDepthPitch + size_t(y) * SrcRowPitch, rowBytes);
}

void Context::CopyStructureCount(ID3D11Buffer* pDstBuffer, UINT DstAlignedByteOffset,
                                 ID3D11UnorderedAccessView* pSrcView) {
    Note(gpu(), "CopyStructureCount", [&] {
        return (Args() << static_cast<IUnknown*>(pDstBuffer) << DstAlignedByteOffset
                       << static_cast<IUnknown*>(pSrcView))
            .s;
    });
    ResourceState* d = StateOf(pDstBuffer);
    ViewState* s = ViewOf(pSrcView);
    // The view must have a hidden counter, and the 4 bytes written must be aligned and fit in the
    // buffer. The sum is taken in 64 bits: for offset 0xfffffffc a 32-bit sum would wrap to 0 and
    // pass.
    if (!d || d->dimension != D3D11_RESOURCE_DIMENSION_BUFFER || !s || !s->range.counter ||
        DstAlignedByteOffset % 4 || uint64_t(DstAlignedByteOffset) + 4 > d->width)
        return;
    gpu().CopyCounter(*d, DstAlignedByteOffset, *s);
}

void Context::ResolveSubresource(ID3D11Resource* pDst, UINT DstSubresource, ID3D11Resource* pSrc,
                                 UINT SrcSubresource, DXGI_FORMAT Format_) {
    Note(gpu(), "ResolveSubresource", [&] {
        return (Args() << static_cast<IUnknown*>(pDst) << DstSubresource << static_cast<IUnknown*>(pSrc)
                       << SrcSubresource << Format_)
            .s;
    });
    ResourceState* d = StateOf(pDst);
    ResourceState* s = StateOf(pSrc);
    // The source must be multisampled and the target a single-sampled 2D texture; equal sample
    // counts are the business of the copy calls.
    if (!d || !s || s->samples <= 1 || d->samples != 1 ||
        d->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D || DstSubresource >= d->SubresourceCount() ||
        SrcSubresource >= s->SubresourceCount() || !CopyCompatible(*d, *s))
        return;
    SubLayout sl = s->Layout(SrcSubresource), dl = d->Layout(DstSubresource);
    if (sl.width != dl.width || sl.height != dl.height) return;
    // The CPU path is a plain copy with no averaging of samples. Format_ goes no further than the
    // log.
    if (d->cpuResident && s->cpuResident)
        CpuCopy(*d, DstSubresource, 0, 0, 0, *s, SrcSubresource, D3D11_BOX{0, 0, 0, sl.width, sl.height, 1});
    else
        gpu().Resolve(*d, DstSubresource, *s, SrcSubresource);
}

void Context::GenerateMips(ID3D11ShaderResourceView* pSRV) {
    Note(gpu(), "GenerateMips", [&] { return (Args() << static_cast<IUnknown*>(pSRV)).s; });
    ViewState* v = ViewOf(pSRV);
    // CPU-resident textures stop here, so their smaller mips keep what they held.
    if (!v || !(v->res->miscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS) || v->res->cpuResident) return;
    gpu().GenerateMips(*v);
}

// --- Input assembler, stages, draws

void Context::IASetInputLayout(ID3D11InputLayout* pInputLayout) {
    Note(gpu(), "IASetInputLayout", [&] { return (Args() << static_cast<IUnknown*>(pInputLayout)).s; });
    b_.inputLayout = pInputLayout;
    b_.dirty |= kDirtyInput;
}

void Context::IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                                 const UINT* pStrides, const UINT* pOffsets) {
    Note(gpu(), "IASetVertexBuffers", [&] {
        Args a;
        a << StartSlot << NumBuffers;
        for (UINT i = 0; i < NumBuffers; ++i)
            a << static_cast<IUnknown*>(ppVertexBuffers ? ppVertexBuffers[i] : nullptr)
              << (pStrides ? pStrides[i] : 0u) << (pOffsets ? pOffsets[i] : 0u);
        return a.s;
    });
    // The start is tested first so that the subtraction below cannot wrap. Buffers that do not fit
    // in the remaining slots are dropped.
    if (StartSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT) return;
    NumBuffers = std::min(NumBuffers, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT - StartSlot);
    for (UINT i = 0; i < NumBuffers; ++i) {
        // Each of the three arrays may be null: without buffers the run is unbound, without
        // strides or offsets they become 0.
        b_.vertexBuffers[StartSlot + i] = ppVertexBuffers ? ppVertexBuffers[i] : nullptr;
        b_.strides[StartSlot + i] = pStrides ? pStrides[i] : 0;
        b_.offsets[StartSlot + i] = pOffsets ? pOffsets[i] : 0;
    }
    // Raised without comparing old and new values, unlike in SetConstantBuffers, so setting the
    // same buffers again still marks the input as changed.
    b_.dirty |= kDirtyInput;
}

void Context::IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format_, UINT Offset) {
    Note(gpu(), "IASetIndexBuffer",
         [&] { return (Args() << static_cast<IUnknown*>(pIndexBuffer) << Format_ << Offset).s; });
    // The format matters only with a buffer, so null with any format unbinds. A buffer with a
    // format other than these two leaves the earlier index buffer bound.
    if (pIndexBuffer && Format_ != DXGI_FORMAT_R16_UINT && Format_ != DXGI_FORMAT_R32_UINT) return;
    b_.indexBuffer = pIndexBuffer;
    b_.indexFormat = Format_;
    b_.indexOffset = Offset;
    b_.dirty |= kDirtyInput;
}

void Context::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) {
    Note(gpu(), "IASetPrimitiveTopology", [&] { return (Args() << Topology).s; });
    // No dirty bit is raised, so a new topology cannot be noticed through b_.dirty; it has to be
    // read from the bindings at each draw.
    b_.topology = Topology;
}

void Context::SetShader(D3D11_SHADER_STAGE Stage, ID3D11DeviceChild* pShader) {
    static const char* kNames[] = {"VSSetShader", "HSSetShader", "DSSetShader",
                                   "GSSetShader", "PSSetShader", "CSSetShader"};
    // Tested before Note because Stage indexes both the name table and the stage bindings. Such a
    // call leaves no log entry.
    if (Stage > D3D11_STAGE_CS) return;
    Note(gpu(), kNames[Stage], [&] { return (Args() << static_cast<IUnknown*>(pShader)).s; });
    StageBindings& sb = b_.stages[Stage];
    if (sb.shader.get() == pShader) return;
    ShaderState* state = ShaderOf(Stage, pShader);
    if (state && state->stage != Stage) return; // another stage's shader: Direct3D's debug layer refuses it
    // Has to be read before sb.state is replaced below. Resources set while the stage had no
    // shader may not have reached the back end, so the whole stage is marked to be bound again.
    if (!sb.state) b_.dirty |= StageBit(Stage); // a stage without a shader was not bound at draws
    sb.shader = pShader;
    sb.state = state;
    b_.dirty |= kDirtyShaders;
}

void Context::SetConstantBuffers(D3D11_SHADER_STAGE Stage, UINT StartSlot, UINT NumBuffers,
                                 ID3D11Buffer* const* ppConstantBuffers) {
    static const char* kNames[] = {"VSSetConstantBuffers", "HSSetConstantBuffers", "DSSetConstantBuffers",
                                   "GSSetConstantBuffers", "PSSetConstantBuffers", "CSSetConstantBuffers"};
    if (Stage > D3D11_STAGE_CS) return;
    // The text holds the start slot, the count and then the objects, for example "0 2 #5 null".
    Note(gpu(), kNames[Stage],
         [&] { return ((Args() << StartSlot).s + " " + List(NumBuffers, ppConstantBuffers).s); });
    // Only this stage's bit is raised, and only when a slot really changed. Resources and samplers
    // work the same way and share the bit.
    if (Bind(b_.stages[Stage].constantBuffers, StartSlot, NumBuffers, ppConstantBuffers))
        b_.dirty |= StageBit(Stage);
}

void Context::SetShaderResources(D3D11_SHADER_STAGE Stage, UINT StartSlot, UINT NumViews,
                                 ID3D11ShaderResourceView* const* ppViews) {
    static const char* kNames[] = {"VSSetShaderResources", "HSSetShaderResources", "DSSetShaderResources",
                                   "GSSetShaderResources", "PSSetShaderResources", "CSSetShaderResources"};
    if (Stage > D3D11_STAGE_CS) return;
    Note(gpu(), kNames[Stage], [&] { return ((Args() << StartSlot).s + " " + List(NumViews, ppViews).s); });
    if (Bind(b_.stages[Stage].resources, StartSlot, NumViews, ppViews)) b_.dirty |= StageBit(Stage);
}

void Context::SetSamplers(D3D11_SHADER_STAGE Stage, UINT StartSlot, UINT NumSamplers,
                          ID3D11SamplerState* const* ppSamplers) {
    static const char* kNames[] = {"VSSetSamplers", "HSSetSamplers", "DSSetSamplers",
                                   "GSSetSamplers", "PSSetSamplers", "CSSetSamplers"};
    if (Stage > D3D11_STAGE_CS) return;
    Note(gpu(), kNames[Stage],
         [&] { return ((Args() << StartSlot).s + " " + List(NumSamplers, ppSamplers).s); });
    if (Bind(b_.stages[Stage].samplers, StartSlot, NumSamplers, ppSamplers)) b_.dirty |= StageBit(Stage);
}

void Context::CSSetUnorderedAccessViews(UINT StartSlot, UINT NumUAVs,
                                        ID3D11UnorderedAccessView* const* ppUAVs,
                                        const UINT* pUAVInitialCounts) {
    Note(gpu(), "CSSetUnorderedAccessViews",
         [&] { return ((Args() << StartSlot).s + " " + List(NumUAVs, ppUAVs).s); });
    // The result is not used: the bit is raised on each call, and the initial counts must be
    // applied even when the same views are bound again, since that is how a caller resets a
    // counter.
    Bind(b_.computeUavs, StartSlot, NumUAVs, ppUAVs);
    b_.dirty |= kDirtyComputeUavs;
    // The count is cut just as Bind cuts it, so a view that got no slot keeps its counter.
    if (StartSlot < D3D11_PS_CS_UAV_REGISTER_COUNT)
        InitialCounts(ppUAVs, std::min(NumUAVs, D3D11_PS_CS_UAV_REGISTER_COUNT - StartSlot),
                      pUAVInitialCounts);
}

// Append and counter views take the count given with them; UINT(-1) keeps the one they have.
void Context::InitialCounts(ID3D11UnorderedAccessView* const* uavs, UINT count, const UINT* values) {
    if (!uavs || !values) return;
    // uavs[i] goes with values[i], counted from the start of the arrays and not from the slot.
    // With values {0, 0xffffffff} the first view's counter is reset and the second keeps its own.
    for (UINT i = 0; i < count; ++i)
        if (ViewState* v = ViewOf(uavs[i]); v && v->range.counter && values[i] != ~0u)
            gpu().SetCounter(*v, values[i]);
}

void Context::Draw(UINT VertexCount, UINT StartVertexLocation) {
    Note(gpu(), "Draw", [&] { return (Args() << VertexCount << StartVertexLocation).s; });
    // Fields not set keep DrawCall's defaults. The kind is one of them: the two non-indexed draws
    // leave it alone, the indexed ones set it.
    DrawCall c;
    c.count = VertexCount;
    c.start = StartVertexLocation;
    // All bindings go along with each draw, with b_.dirty to tell what was set. The setters only
    // add bits to it, so taking them down is left to the receiver.
    gpu().Draw(b_, c);
}

void Context::DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) {
    Note(gpu(), "DrawIndexed",
         [&] { return (Args() << IndexCount << StartIndexLocation << BaseVertexLocation).s; });
    DrawCall c;
    c.kind = DrawCall::Indexed;
    c.count = IndexCount;
    c.start = StartIndexLocation;
    // Added to each index before the vertex is fetched, and it may be negative.
    c.baseVertex = BaseVertexLocation;
    gpu().Draw(b_, c);
}

void Context::DrawInstanced(UINT VertexCountPerInstance, UINT InstanceCount, UINT StartVertexLocation,
                            UINT StartInstanceLocation) {
    Note(gpu(), "DrawInstanced", [&] {
        return (Args() << VertexCountPerInstance << InstanceCount << StartVertexLocation
                       << StartInstanceLocation)
            .s;
    });
    DrawCall c;
    c.count = VertexCountPerInstance;
    c.instances = InstanceCount;
    c.start = StartVertexLocation;
    // Also moves the record the per-instance stream begins at. By the formula in bindings.h, start
    // 10 and step rate 2 make instance 3 read record 10 + 3 / 2 = 11.
    c.startInstance = StartInstanceLocation;
    gpu().Draw(b_, c);
}

void Context::DrawIndexedInstanced(UINT IndexCountPerInstance, UINT InstanceCount, UINT StartIndexLocation,
                                   INT BaseVertexLocation, UINT StartInstanceLocation) {
    Note(gpu(), "DrawIndexedInstanced", [&] {
        return (Args() << IndexCountPerInstance << InstanceCount << StartIndexLocation << BaseVertexLocation
                       << StartInstanceLocation)
            .s;
    });
    DrawCall c;
    c.kind = DrawCall::Indexed;
    c.count = IndexCountPerInstance;
    c.instances = InstanceCount;
    c.start = StartIndexLocation;
    c.baseVertex = BaseVertexLocation;
    c.startInstance = StartInstanceLocation;
    gpu().Draw(b_, c);
}

void Context::DrawInstancedIndirect(ID3D11Buffer* pBufferForArgs, UINT AlignedByteOffsetForArgs) {
    Note(gpu(), "DrawInstancedIndirect",
         [&] { return (Args() << static_cast<IUnknown*>(pBufferForArgs) << AlignedByteOffsetForArgs).s; });
    // The record is four 32-bit values, 16 bytes: vertices per instance, instances, start vertex
    // and start instance.
    IndirectDraw(DrawCall::ArraysIndirect, pBufferForArgs, AlignedByteOffsetForArgs, 16);
}

void Context::DrawIndexedInstancedIndirect(ID3D11Buffer* pBufferForArgs, UINT AlignedByteOffsetForArgs) {
    Note(gpu(), "DrawIndexedInstancedIndirect",
         [&] { return (Args() << static_cast<IUnknown*>(pBufferForArgs) << AlignedByteOffsetForArgs).s; });
    // The indexed record is 20 bytes, as it has a fifth 32-bit value, the base vertex, before the
    // start instance.
    IndirectDraw(DrawCall::IndexedIndirect, pBufferForArgs, AlignedByteOffsetForArgs, 20);
}

void Context::Dispatch(UINT X, UINT Y, UINT Z) {
    Note(gpu(), "Dispatch", [&] { return (Args() << X << Y << Z).s; });
    DispatchCall c;
    c.x = X, c.y = Y, c.z = Z;
    gpu().Dispatch(b_, c);
}

void Context::DispatchIndirect(ID3D11Buffer* pBufferForArgs, UINT AlignedByteOffsetForArgs) {
    Note(gpu(), "DispatchIndirect",
         [&] { return (Args() << static_cast<IUnknown*>(pBufferForArgs) << AlignedByteOffsetForArgs).s; });
    ResourceState* r = StateOf(pBufferForArgs);
    // The record is three 32-bit group counts, 12 bytes, and must lie wholly inside the buffer.
    // The counts are not read here; the buffer itself is handed over, which is why a CPU-resident
    // one is refused.
    if (!r || r->cpuResident || !(r->miscFlags & D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS) ||
        AlignedByteOffsetForArgs % 4 || uint64_t(AlignedByteOffsetForArgs) + 12 > r->width)
        return;
    DispatchCall c;
    c.args = r;
    c.argsOffset = AlignedByteOffsetForArgs;
    gpu().Dispatch(b_, c);
}

// The argument buffer must be made for indirect arguments and hold the whole record.
void Context::IndirectDraw(int kind, ID3D11Buffer* args, UINT offset, UINT bytes) {
    ResourceState* r = StateOf(args);
    // In a 64-byte buffer, offset 48 has room for the 16-byte record (48 + 16 = 64) but not for
    // the 20-byte one. The sum is taken in 64 bits so that a large offset cannot wrap and pass.
    if (!r || r->cpuResident || !(r->miscFlags & D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS) || offset % 4 ||
        uint64_t(offset) + bytes > r->width)
        return;
    DrawCall c;
    // Callers pass the kind as a plain int, so it must be one of DrawCall's values; nothing checks
    // it here.
    c.kind = static_cast<DrawCall::Kind>(kind);
    c.args = r;
    c.argsOffset = offset;
    gpu().Draw(b_, c);
}

void Context::ClearState() {
    Note(gpu(), "ClearState", [&] { return ""; });
    // Lets go of the objects b_ held and resets the values with them. b_.dirty is replaced too, so
    // what the next draw sends depends on the bits a new Bindings starts with.
    b_ = Bindings{};
}

void Context::Flush() {
    Note(gpu(), "Flush", [&] { return ""; });
    gpu().Flush();
}

} // namespace d3d11::detail
