// The device: creation with D3D11's validation, so refused descriptions give null objects.
#include <algorithm>
#include <bit>
#include <strings.h>

#include "d3d11/internal.h"

namespace d3d11::detail {
namespace {

// Bind flags a texture may carry. CheckTextureFormat refuses a description with anything outside
// this set, so vertex, index, constant and stream-output binds fail on textures.
constexpr UINT kTextureBinds = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET |
                               D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_UNORDERED_ACCESS;
// CreateBuffer tests bind flags against this low byte first, then refuses the depth-stencil bit on
// its own, because that bit lies inside the mask.
constexpr UINT kAllBinds = 0xff;
// Bits outside these two are rejected before the usage is looked at, so the switch in CheckUsage
// has just read, write, both or neither to consider.
constexpr UINT kCpuFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
// Misc flags accepted for textures. CreateTexture2D uses the set as it is; CreateTexture3D takes
// the cube bit out, since a volume can't be a cube map.
constexpr UINT kTextureMisc = D3D11_RESOURCE_MISC_GENERATE_MIPS | D3D11_RESOURCE_MISC_SHARED |
                              D3D11_RESOURCE_MISC_TEXTURECUBE | D3D11_RESOURCE_MISC_RESOURCE_CLAMP;
// Misc flags accepted for buffers. Passing this mask is not enough: CreateBuffer also refuses
// structured together with raw views or indirect arguments.
constexpr UINT kBufferMisc = D3D11_RESOURCE_MISC_SHARED | D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS |
                             D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS |
                             D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
// The UINT(-1) that D3D11 callers pass to mean "from here to the end". Span turns it into a real
// count, so code after Span works with resolved numbers.
constexpr UINT kAllRemaining = 0xffffffffu;

// Number of mips from the full size down to 1x1x1, which is the bit width of the largest side. A
// 1024x256 texture gives bit_width(1024) = 11. The extra 1 in the list keeps the result at 1 or
// more even when all sides are zero.
UINT FullChain(UINT w, UINT h, UINT d = 1) {
    return std::bit_width(std::max({w, h, d, 1u}));
}

// The enumeration starts at 1, so a zero-filled description fails here. Callers therefore test a
// function only when the depth, stencil or comparison feature that needs it is on, or when it is
// non-zero.
bool ValidFunc(UINT f) {
    return f >= D3D11_COMPARISON_NEVER && f <= D3D11_COMPARISON_ALWAYS;
}
bool ValidStencilOp(UINT o) {
    return o >= D3D11_STENCIL_OP_KEEP && o <= D3D11_STENCIL_OP_DECR;
}
// D3D11's blend enumeration has a gap: values run up to SRC_ALPHA_SAT (11), then resume at 14. Two
// ranges are needed so that 12 and 13 are refused.
bool ValidBlend(UINT b) {
    return (b >= D3D11_BLEND_ZERO && b <= D3D11_BLEND_SRC_ALPHA_SAT) || (b >= 14 && b <= 19);
}
// Alpha blending works on a single channel, so factors that name a colour are refused here
// although ValidBlend accepts them. CreateBlendState uses this for the two alpha factors and
// ValidBlend for the two colour factors.
bool ValidAlphaBlend(UINT b) {
    return ValidBlend(b) && b != D3D11_BLEND_SRC_COLOR && b != D3D11_BLEND_INV_SRC_COLOR &&
           b != D3D11_BLEND_DEST_COLOR && b != D3D11_BLEND_INV_DEST_COLOR && b != D3D11_BLEND_SRC1_COLOR &&
           b != D3D11_BLEND_INV_SRC1_COLOR;
}
bool ValidBlendOp(UINT o) {
    return o >= D3D11_BLEND_OP_ADD && o <= D3D11_BLEND_OP_MAX;
}
bool ValidAddress(UINT a) {
    return a >= D3D11_TEXTURE_ADDRESS_WRAP && a <= D3D11_TEXTURE_ADDRESS_MIRROR_ONCE;
}
// D3D11 packs the filter into bits: 0x01, 0x04 and 0x10 select linear for mip, mag and min, 0x40
// is the anisotropic bit and 0x80 asks for comparison.
bool ValidFilter(UINT f) {
    // Dropping the comparison bit lets one test cover both variants: 0x15 and 0x95 both reduce to
    // 0x15.
    UINT base = f & ~0x80u;
    if (f & ~0xd5u) return false;
    // The anisotropic bit is accepted only with all three linear bits, which is 0x55. Otherwise
    // nothing but the linear bits may remain, so 0x14 passes and 0x41 fails.
    return base == 0x55 || (base & ~0x15u) == 0;
}

// The usage, CPU-access and bind rules textures and buffers share.
HRESULT CheckUsage(D3D11_USAGE usage, UINT bind, UINT cpu, bool hasInit) {
    // Unknown CPU bits must go first, because the cases below compare the whole value or test it
    // for zero.
    if (cpu & ~kCpuFlags) return E_INVALIDARG;
    switch (usage) {
    case D3D11_USAGE_DEFAULT:
        if (cpu) return E_INVALIDARG;
        break;
    case D3D11_USAGE_IMMUTABLE:
        // Contents of an immutable resource can't be written after creation, so the initial data
        // has to be there now. The GPU-write binds are refused below for the same reason.
        if (cpu || !hasInit) return E_INVALIDARG;
        if (bind & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_UNORDERED_ACCESS |
                    D3D11_BIND_STREAM_OUTPUT))
            return E_INVALIDARG;
        break;
    case D3D11_USAGE_DYNAMIC:
        // An exact comparison, not a bit test: dynamic resources need write access, and read
        // together with write is refused as well.
        if (cpu != D3D11_CPU_ACCESS_WRITE) return E_INVALIDARG;
        if (bind & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_UNORDERED_ACCESS |
                    D3D11_BIND_STREAM_OUTPUT))
            return E_INVALIDARG;
        break;
    case D3D11_USAGE_STAGING:
        // Staging resources exist for CPU copies, so they need some CPU access and can't be bound
        // to the pipeline. FinishResource relies on this when it gives them CPU memory and no GPU
        // object.
        if (bind || !cpu) return E_INVALIDARG;
        break;
    default:
        return E_INVALIDARG;
    }
    return S_OK;
}

// The caller's array must hold one entry per subresource, because this reads that many. A 2D array
// of 2 slices with 3 mips has 6 entries checked. No array at all is fine here; CheckUsage is where
// immutable resources demand one.
HRESULT CheckInit(const D3D11_SUBRESOURCE_DATA* init, UINT subresources) {
    if (!init) return S_OK;
    for (UINT i = 0; i < subresources; ++i)
        if (!init[i].pSysMem) return E_INVALIDARG;
    return S_OK;
}

// Texture formats and binds (both dimensions).
HRESULT CheckTextureFormat(const FormatInfo* f, UINT bind, UINT misc, UINT width, UINT height) {
    // Format gives null for a value it doesn't know. Everything below reads through the pointer,
    // so this test has to stay first.
    if (!f) return E_INVALIDARG;
    if (bind & ~kTextureBinds) return E_INVALIDARG;
    if (f->kind == Kind::DepthRead || f->kind == Kind::StencilRead) return E_INVALIDARG; // view-only formats
    bool depthFamily = IsDepthFamily(f->family);
    // A depth-stencil texture needs a true depth format or the typeless member of a depth family.
    // The typeless form is what allows a depth view and a shader view over the same memory.
    // Combining the bind with render target or unordered access is refused.
    if (bind & D3D11_BIND_DEPTH_STENCIL) {
        if (!depthFamily || (f->kind != Kind::Depth && f->kind != Kind::Typeless)) return E_INVALIDARG;
        if (bind & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_UNORDERED_ACCESS)) return E_INVALIDARG;
    }
    // A texture created with the typed depth format can't be sampled. Code that wants to read
    // depth in a shader creates the texture typeless and picks the format in each view.
    if (f->kind == Kind::Depth && (bind & (D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET)))
        return E_INVALIDARG;
    if ((bind & D3D11_BIND_RENDER_TARGET) && !f->renderable) return E_INVALIDARG;
    // Unordered access excludes block-compressed, depth and sRGB formats.
    // CreateUnorderedAccessView repeats the depth and sRGB tests on the view's format, because a
    // typeless texture passes here before that choice is made.
    if ((bind & D3D11_BIND_UNORDERED_ACCESS) &&
        (f->block != 1 || f->kind == Kind::Depth || f->kind == Kind::Srgb))
        return E_INVALIDARG;
    // Block-compressed formats store 4x4 texel blocks, so the top level must be whole blocks: 8x4
    // passes, 6x4 fails. Smaller mips are not tested, since halving naturally takes them below 4.
    if (f->block == 4 && ((width % 4) || (height % 4))) return E_INVALIDARG;
    if (f->block == 4 &&
        (bind & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_UNORDERED_ACCESS)))
        return E_INVALIDARG;
    // Generating mips samples one level while rendering to the next, so both binds must be
    // present. Comparing the masked value with the full pair catches a description that has just
    // one of them.
    if ((misc & D3D11_RESOURCE_MISC_GENERATE_MIPS) &&
        (bind & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE)) !=
            (D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE))
        return E_INVALIDARG;
    return S_OK;
}

// Fills a view's range of mips and slices, D3D's way: UINT(-1) counts run to the end.
bool Span(UINT first, UINT count, UINT total, UINT* outCount) {
    if (count == kAllRemaining) {
        // Starting at or past the end leaves nothing to cover and would make the subtraction wrap.
        // With 5 slices, first 2 gives a count of 3.
        if (first >= total) return false;
        *outCount = total - first;
        return true;
    }
    // The limit is written as a subtraction because first + count could wrap. With total 4, first
    // 3 and count 0xfffffffe, the sum would wrap to 1 and look valid, while 4 - 3 = 1 refuses it.
    // On failure the output is left untouched.
    if (count == 0 || first >= total || count > total - first) return false;
    *outCount = count;
    return true;
}

// The view format: UNKNOWN takes the resource's; a typed resource takes only its own format.
const FormatInfo* ViewFormat(DXGI_FORMAT requested, const ResourceState& r) {
    // A typeless resource has no format of its own that a view could read with, so UNKNOWN gives
    // null there and the view creation fails. This is also why a null view description fails on
    // typeless textures.
    if (requested == DXGI_FORMAT_UNKNOWN) {
        if (r.format->kind == Kind::Typeless) return nullptr;
        return r.format;
    }
    const FormatInfo* f = Format(requested);
    // The family is the set of formats that share one memory layout. A view must stay inside it
    // and must name a typed member.
    if (!f || f->family != r.format->family || f->kind == Kind::Typeless) return nullptr;
    // Only a typeless resource may be reinterpreted. Once the resource is typed, the request has
    // to match exactly, even within the same family.
    if (r.format->kind != Kind::Typeless && f->format != r.format->format) return nullptr;
    return f;
}

// The elements a buffer view reaches: raw views read 32-bit words, structured ones the buffer's
// stride, typed ones the format's pixels.
bool BufferRange(const ResourceState& r, DXGI_FORMAT format, bool raw, UINT first, UINT count,
                 ViewRange& vr) {
    // Set on each path that gets past the branches below, then used once for the bounds test.
    // vr.format is filled in for typed views only, so raw and structured views leave it as the
    // caller had it.
    UINT elementSize;
    if (raw) {
        // Raw access needs consent from both sides: the view asks with R32_TYPELESS and the buffer
        // must have been created with the raw-views flag.
        if (format != DXGI_FORMAT_R32_TYPELESS || !(r.miscFlags & D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS))
            return false;
        elementSize = 4;
    } else if (r.miscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED) {
        // A structured buffer's layout comes from its stride, so a format in the view would
        // contradict it and is refused.
        if (format != DXGI_FORMAT_UNKNOWN) return false;
        elementSize = r.stride;
    } else {
        const FormatInfo* f = Format(format);
        if (!f || f->kind == Kind::Typeless || f->block != 1 || f->kind == Kind::Depth ||
            f->kind == Kind::DepthRead || f->kind == Kind::StencilRead)
            return false;
        elementSize = f->bytes;
        vr.format = f;
    }
    // The sum and product are done in 64 bits. With 4-byte elements, first 0x40000000 and count 1
    // would wrap to 4 bytes in 32-bit arithmetic and pass on a tiny buffer. Raw first 4 and count
    // 4 needs (4 + 4) * 4 = 32 bytes.
    if (count == 0 || (uint64_t(first) + count) * elementSize > r.width) return false;
    vr.firstElement = first;
    vr.elementCount = count;
    return true;
}

// The bytes become a std::string so that descriptions can be map keys; the explicit length keeps
// embedded zero bytes. This suits only structures without padding, because padding bytes are
// indeterminate and would make equal descriptions look different.
std::string Key(const void* p, size_t n) {
    return std::string(static_cast<const char*>(p), n);
}

// Written field by field because the 8-bit write mask leaves padding in each target's entry. Each
// value is widened to 4 bytes in a fixed order, giving 2 + 8 * 8 = 66 values, or 264 bytes. All
// eight targets count, so two descriptions that differ only in an ignored target still get
// separate objects.
std::string Key(const D3D11_BLEND_DESC& d) {
    std::string k;
    auto put = [&k](UINT v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(d.AlphaToCoverageEnable);
    put(d.IndependentBlendEnable);
    for (const auto& t : d.RenderTarget) {
        put(t.BlendEnable), put(t.SrcBlend), put(t.DestBlend), put(t.BlendOp), put(t.SrcBlendAlpha);
        put(t.DestBlendAlpha), put(t.BlendOpAlpha), put(t.RenderTargetWriteMask);
    }
    return k;
}

// The two 8-bit stencil masks are followed by padding, so this too goes field by field: 6 values
// plus 4 for each face, 14 in all. A field left out here would make MakeState hand back an
// existing object with different settings.
std::string Key(const D3D11_DEPTH_STENCIL_DESC& d) {
    std::string k;
    auto put = [&k](UINT v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(d.DepthEnable), put(d.DepthWriteMask), put(d.DepthFunc), put(d.StencilEnable), put(d.StencilReadMask);
    put(d.StencilWriteMask);
    for (const auto* f : {&d.FrontFace, &d.BackFace})
        put(f->StencilFailOp), put(f->StencilDepthFailOp), put(f->StencilPassOp), put(f->StencilFunc);
    return k;
}

// Each member is 4 bytes wide, so there is no padding and the raw bytes can serve as the key.
// Floats compare by bits, which means 0.0 and -0.0 give different keys.
std::string Key(const D3D11_RASTERIZER_DESC& d) {
    return Key(&d, sizeof d);
}
// Also made of 4-byte members alone, including the border colour floats, so the raw bytes are
// usable.
std::string Key(const D3D11_SAMPLER_DESC& d) {
    return Key(&d, sizeof d);
}

// Picks the map in states_ that belongs to a state type. The general template has no body, so a
// type needs its own specialisation before MakeState or Forget can use it. The numbers must stay
// distinct: MakeState casts what it finds in a slot to that slot's type, and keys of different
// kinds are not told apart.
template <class S> constexpr int StateSlot();
template <> constexpr int StateSlot<BlendState>() {
    return 0;
}
template <> constexpr int StateSlot<RasterizerState>() {
    return 1;
}
template <> constexpr int StateSlot<DepthStencilState>() {
    return 2;
}
template <> constexpr int StateSlot<SamplerState>() {
    return 3;
}

// The limit applies to each kind of state separately, since MakeState compares it with the size of
// one map. Objects that Forget has removed no longer count.
constexpr UINT kMaxUniqueStates = 4096;

} // namespace

// ---------------------------------------------------------------------------------------------

Device::Device(Backend b, std::unique_ptr<Gpu> gpu, Adapter* adapter, UINT flags)
    : Tracked(b), gpu_(std::move(gpu)), adapter_(adapter), flags_(flags) {
    // Made in the body, after the member initialisers, because the context receives this device
    // and may reach its GPU backend.
    context_ = std::make_unique<Context>(this);
}

Device::~Device() {
    // The context goes before the GPU backend, so whatever it still holds can be let go while the
    // backend exists. Leaving this to member destruction would tie the order to the declaration
    // order in the class.
    context_.reset();
    gpu_.reset();
}

ULONG Device::Release() {
    // The new count is kept in a local because the object may be gone after the delete, so refs_
    // can't be read for the return value.
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
}

HRESULT Device::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    // The device has two COM base interfaces, so a cast must name which one it goes through.
    // IUnknown is answered through ID3D11Device every time, as COM identity requires the same
    // pointer for each IUnknown query.
    if (Offer<ID3D11Device>(riid, IID_IUnknown, this, ppv) ||
        Offer<ID3D11Device>(riid, IID_ID3D11Device, this, ppv) ||
        Offer<IDXGIDevice1>(riid, IID_IDXGIObject, this, ppv) ||
        Offer<IDXGIDevice1>(riid, IID_IDXGIDevice, this, ppv) ||
        Offer<IDXGIDevice1>(riid, IID_IDXGIDevice1, this, ppv))
        return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT Device::GetParent(REFIID riid, void** ppParent) {
    if (!ppParent) return E_INVALIDARG;
    *ppParent = nullptr;
    // A device without an adapter reports E_NOINTERFACE; the output was already cleared above, so
    // the caller sees null either way.
    return adapter_ ? adapter_->QueryInterface(riid, ppParent) : E_NOINTERFACE;
}

HRESULT Device::GetAdapter(IDXGIAdapter** pAdapter) {
    if (!pAdapter) return E_INVALIDARG;
    *pAdapter = AddRefed(static_cast<IDXGIAdapter*>(adapter_.get()));
    return S_OK;
}

HRESULT Device::SetMaximumFrameLatency(UINT MaxLatency) {
    if (MaxLatency > 16) return E_INVALIDARG;
    // Zero is a request for the default of 3, so GetMaximumFrameLatency then reports 3, not 0.
    // Values from 1 to 16 are kept as given.
    frameLatency_ = MaxLatency == 0 ? 3 : MaxLatency;
    return S_OK;
}

HRESULT Device::GetMaximumFrameLatency(UINT* pMaxLatency) {
    if (!pMaxLatency) return E_INVALIDARG;
    *pMaxLatency = frameLatency_;
    return S_OK;
}

void Device::GetImmediateContext(ID3D11DeviceContext** pp) {
    if (!pp) return;
    // The reference added here belongs to the caller, who must release it. The device keeps its
    // own hold through the unique pointer.
    context_->AddRef();
    *pp = context_.get();
}

// Says whether a format can be used at a sample count. Just one quality level exists, so any
// quality other than 0 is refused. A count of 1 needs nothing beyond a known format; higher counts
// exclude block-compressed and typeless formats before the backend is asked.
bool Device::SupportsSamples(DXGI_FORMAT fmt, UINT count, UINT quality) {
    const FormatInfo* f = Format(fmt);
    if (!f || count == 0 || count > D3D11_MAX_MULTISAMPLE_SAMPLE_COUNT) return false;
    if (count == 1) return quality == 0;
    return quality == 0 && f->block == 1 && f->kind != Kind::Typeless && gpu_->SupportsSamples(*f, count);
}

HRESULT Device::FinishResource(const char* call, ResourceState& r, Tracked& obj,
                               const D3D11_SUBRESOURCE_DATA* init) {
    (void)call;
    (void)obj;
    // Staging resources live in CPU memory and have no GPU object, so this path doesn't touch the
    // backend. For other usages a refusal by the backend is reported as out of memory, and the
    // caller must then release the object it made.
    if (r.usage == D3D11_USAGE_STAGING) {
        r.CpuMemory(init);
        return S_OK;
    }
    return gpu_->CreateResource(r, init) ? S_OK : E_OUTOFMEMORY;
}

HRESULT Device::CreateBackBuffer(const D3D11_TEXTURE2D_DESC& desc, Texture2D** out) {
    *out = nullptr;
    // Goes straight to the object without the checks, refusal hook or log of CreateTexture2D. The
    // description must already be complete; a MipLevels of 0, for one, is not expanded here.
    auto* t = new Texture2D(this, desc);
    if (HRESULT hr = FinishResource("CreateBackBuffer", *t, *t, nullptr); FAILED(hr)) {
        t->Release();
        return hr;
    }
    *out = t;
    return S_OK;
}

// --- Resources

HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                             ID3D11Buffer** ppBuffer) {
    // The output is cleared before any check, so a caller that ignores the result finds null and
    // not a stale pointer. The other Create methods do the same.
    if (ppBuffer) *ppBuffer = nullptr;
    if (!pDesc) return E_INVALIDARG;
    const D3D11_BUFFER_DESC& d = *pDesc;
    if (d.ByteWidth == 0 || (d.BindFlags & ~kAllBinds) || (d.BindFlags & D3D11_BIND_DEPTH_STENCIL) ||
        (d.MiscFlags & ~kBufferMisc))
        return E_INVALIDARG;
    // CheckUsage is told only whether initial data exists; the data pointer inside it is examined
    // later by CheckInit.
    if (HRESULT hr = CheckUsage(d.Usage, d.BindFlags, d.CPUAccessFlags, pInitialData != nullptr); FAILED(hr))
        return hr;
    // Constant buffers are made of 16-byte registers: 64 bytes passes, 72 fails, and the limit is
    // 4096 * 16 = 65536 bytes. The bind must stand alone, hence the comparison of the whole flag
    // value.
    if (d.BindFlags & D3D11_BIND_CONSTANT_BUFFER) {
        if (d.ByteWidth % 16 || d.ByteWidth > D3D11_REQ_CONSTANT_BUFFER_ELEMENT_COUNT * 16)
            return E_INVALIDARG;
        if (d.BindFlags != D3D11_BIND_CONSTANT_BUFFER) return E_INVALIDARG;
    }
    if (d.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED) {
        // The stride has to be a non-zero multiple of 4 up to 2048 and divide the buffer exactly.
        // With stride 24, 96 bytes gives 4 elements and 100 bytes fails. View creation divides
        // width by stride and relies on both the non-zero and the exact-division rule.
        UINT s = d.StructureByteStride;
        if (s == 0 || s % 4 || s > 2048 || d.ByteWidth % s) return E_INVALIDARG;
        if (d.MiscFlags &
            (D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS | D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS))
            return E_INVALIDARG;
        if (d.BindFlags & (D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER))
            return E_INVALIDARG;
    }
    if ((d.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS) && d.ByteWidth % 4) return E_INVALIDARG;
    if (HRESULT hr = CheckInit(pInitialData, 1); FAILED(hr)) return hr;
    // A null output pointer is D3D11's way to ask for validation alone: S_FALSE means the
    // description is good and nothing was created. It therefore has to come after the last check
    // and before the refusal hook.
    if (!ppBuffer) return S_FALSE;
    if (Refused("CreateBuffer")) return E_FAIL;

    auto* b = new Buffer(this, d);
    // On failure, Release gives up the reference the new object was created with. The caller's
    // pointer is still null from the start of the method.
    if (HRESULT hr = FinishResource("CreateBuffer", *b, *b, pInitialData); FAILED(hr)) {
        b->Release();
        return hr;
    }
    // Logged only after success and before the pointer is handed out. The arguments are built
    // inside a lambda, which leaves it to Note whether to format them.
    Note(*gpu_, "CreateBuffer", [&] {
        return (Args() << d.ByteWidth << d.Usage << d.BindFlags << d.CPUAccessFlags << d.MiscFlags
                       << d.StructureByteStride << static_cast<ID3D11Buffer*>(b))
            .s;
    });
    *ppBuffer = b;
    return S_OK;
}

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                ID3D11Texture2D** ppTexture2D) {
    if (ppTexture2D) *ppTexture2D = nullptr;
    if (!pDesc) return E_INVALIDARG;
    // A copy, because MipLevels may be rewritten below. The checks, the texture object and the log
    // then see the real mip count.
    D3D11_TEXTURE2D_DESC d = *pDesc;
    const FormatInfo* f = Format(d.Format);
    if (d.Width == 0 || d.Height == 0 || d.Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
        d.Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || d.ArraySize == 0 ||
        d.ArraySize > D3D11_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION || (d.MiscFlags & ~kTextureMisc))
        return E_INVALIDARG;
    UINT chain = FullChain(d.Width, d.Height);
    // Zero asks for the full chain. For 256x64 that is 9 levels, and an explicit 10 is refused by
    // the next line.
    if (d.MipLevels == 0) d.MipLevels = chain;
    if (d.MipLevels > chain) return E_INVALIDARG;
    if (HRESULT hr = CheckTextureFormat(f, d.BindFlags, d.MiscFlags, d.Width, d.Height); FAILED(hr))
        return hr;
    if (HRESULT hr = CheckUsage(d.Usage, d.BindFlags, d.CPUAccessFlags, pInitialData != nullptr); FAILED(hr))
        return hr;
    // A dynamic texture has exactly one subresource here; arrays and mip chains have to use
    // another usage.
    if (d.Usage == D3D11_USAGE_DYNAMIC && (d.MipLevels != 1 || d.ArraySize != 1)) return E_INVALIDARG;
    if ((d.MiscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS) && d.Usage != D3D11_USAGE_DEFAULT)
        return E_INVALIDARG;
    // Cube faces are square and come in sixes. ArraySize is already known to be non-zero, so a
    // texture with the cube flag has at least 6 slices, which the cube view code counts on.
    if ((d.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) && (d.ArraySize % 6 || d.Width != d.Height))
        return E_INVALIDARG;
    if (d.SampleDesc.Count == 0 || !SupportsSamples(d.Format, d.SampleDesc.Count, d.SampleDesc.Quality)) {
        // Typeless formats take the sample counts of their family's members.
        bool ok = false;
        // SupportsSamples refuses typeless formats above one sample, so the question is put to the
        // typed members of the family instead. One member that supports the count is enough, and
        // the loop stops there. The view-only depth and stencil read formats are left out because
        // no texture can have them.
        if (d.SampleDesc.Count > 1 && f && f->kind == Kind::Typeless) {
            for (UINT i = 1; i < 128 && !ok; ++i) {
                const FormatInfo* m = Format(static_cast<DXGI_FORMAT>(i));
                if (m && m->family == f->family && m->kind != Kind::Typeless && m->kind != Kind::DepthRead &&
                    m->kind != Kind::StencilRead)
                    ok = SupportsSamples(m->format, d.SampleDesc.Count, d.SampleDesc.Quality);
            }
        }
        if (!ok) return E_INVALIDARG;
    }
    // Multisampled textures have one mip, default usage, no cube flag, no unordered access and no
    // initial data. CreateUnorderedAccessView and the cube cases of CreateShaderResourceView rely
    // on this and don't test the sample count themselves.
    if (d.SampleDesc.Count > 1 && (d.MipLevels != 1 || d.Usage != D3D11_USAGE_DEFAULT ||
                                   (d.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) ||
                                   (d.BindFlags & D3D11_BIND_UNORDERED_ACCESS) || pInitialData))
        return E_INVALIDARG;
    // Each slice carries its own mip chain, so the entry count is mips times slices. This must
    // follow the expansion of MipLevels, or a zero would skip the check altogether.
    if (HRESULT hr = CheckInit(pInitialData, d.MipLevels * d.ArraySize); FAILED(hr)) return hr;
    if (!ppTexture2D) return S_FALSE;
    if (Refused("CreateTexture2D")) return E_FAIL;

    auto* t = new Texture2D(this, d);
    if (HRESULT hr = FinishResource("CreateTexture2D", *t, *t, pInitialData); FAILED(hr)) {
        t->Release();
        return hr;
    }
    Note(*gpu_, "CreateTexture2D", [&] {
        return (Args() << d.Width << d.Height << d.MipLevels << d.ArraySize << d.Format << d.SampleDesc.Count
                       << d.SampleDesc.Quality << d.Usage << d.BindFlags << d.CPUAccessFlags << d.MiscFlags
                       << static_cast<ID3D11Texture2D*>(t))
            .s;
    });
    *ppTexture2D = t;
    return S_OK;
}

HRESULT Device::CreateTexture3D(const D3D11_TEXTURE3D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                ID3D11Texture3D** ppTexture3D) {
    if (ppTexture3D) *ppTexture3D = nullptr;
    if (!pDesc) return E_INVALIDARG;
    D3D11_TEXTURE3D_DESC d = *pDesc;
    const FormatInfo* f = Format(d.Format);
    constexpr UINT kMax = D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION;
    // The cube bit is removed from the allowed misc flags before the test, so a volume marked as a
    // cube fails here.
    if (d.Width == 0 || d.Height == 0 || d.Depth == 0 || d.Width > kMax || d.Height > kMax ||
        d.Depth > kMax || (d.MiscFlags & ~(kTextureMisc & ~D3D11_RESOURCE_MISC_TEXTURECUBE)))
        return E_INVALIDARG;
    // Depth takes part in the chain length: 16x16x64 gives bit_width(64) = 7 levels, where 2D
    // rules would give 5.
    UINT chain = FullChain(d.Width, d.Height, d.Depth);
    if (d.MipLevels == 0) d.MipLevels = chain;
    if (d.MipLevels > chain) return E_INVALIDARG;
    if (HRESULT hr = CheckTextureFormat(f, d.BindFlags, d.MiscFlags, d.Width, d.Height); FAILED(hr))
        return hr;
    // CheckTextureFormat serves both dimensions and lets a depth bind through for depth formats,
    // so volumes need this extra refusal.
    if (d.BindFlags & D3D11_BIND_DEPTH_STENCIL) return E_INVALIDARG;
    if (HRESULT hr = CheckUsage(d.Usage, d.BindFlags, d.CPUAccessFlags, pInitialData != nullptr); FAILED(hr))
        return hr;
    if (d.Usage == D3D11_USAGE_DYNAMIC && d.MipLevels != 1) return E_INVALIDARG;
    // A volume has no array slices; a mip's whole depth is one subresource, so the count is just
    // the mips.
    if (HRESULT hr = CheckInit(pInitialData, d.MipLevels); FAILED(hr)) return hr;
    if (!ppTexture3D) return S_FALSE;
    if (Refused("CreateTexture3D")) return E_FAIL;

    auto* t = new Texture3D(this, d);
    if (HRESULT hr = FinishResource("CreateTexture3D", *t, *t, pInitialData); FAILED(hr)) {
        t->Release();
        return hr;
    }
    Note(*gpu_, "CreateTexture3D", [&] {
        return (Args() << d.Width << d.Height << d.Depth << d.MipLevels << d.Format << d.Usage << d.BindFlags
                       << d.CPUAccessFlags << d.MiscFlags << static_cast<ID3D11Texture3D*>(t))
            .s;
    });
    *ppTexture3D = t;
    return S_OK;
}

// --- Views

// The common end of every view creation: the refusal hook, the object, its GPU side, the log.
template <class View, class Iface, class Desc>
HRESULT Device::FinishView(const char* call, ID3D11Resource* resource, const ResourceState& r, const Desc& d,
                           const ViewRange& vr, bool renderTarget, bool depthStencil, Iface** out) {
    // The hook comes after the caller's validation, so it is consulted only for views that would
    // otherwise be created.
    if (Refused(call)) return E_FAIL;
    auto* v = new View(this, resource, d, vr);
    // A view of a CPU-resident resource gets no GPU object, matching the resource itself. When the
    // backend fails, the new view is released and the caller's pointer stays null.
    if (!r.cpuResident && !gpu_->CreateView(*v, renderTarget, depthStencil)) {
        v->Release();
        return E_OUTOFMEMORY;
    }
    Note(*gpu_, call, [&] {
        Args a;
        a << resource << d.Format << d.ViewDimension;
        // Only the depth-stencil description is logged with its flags; the test is made at compile
        // time, since the Flags member doesn't exist in the other descriptions.
        if constexpr (std::is_same_v<Desc, D3D11_DEPTH_STENCIL_VIEW_DESC>) a << d.Flags;
        return (a << static_cast<Iface*>(v)).s;
    });
    *out = v;
    return S_OK;
}

HRESULT Device::CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                       ID3D11RenderTargetView** ppRTView) {
    if (ppRTView) *ppRTView = nullptr;
    // StateOf reaches the shared resource state behind the interface pointer; a null result is
    // refused before any field is read.
    ResourceState* r = StateOf(pResource);
    if (!r || !(r->bindFlags & D3D11_BIND_RENDER_TARGET)) return E_INVALIDARG;
    if (r->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) return E_INVALIDARG;
    D3D11_RENDER_TARGET_VIEW_DESC d{};
    // With no description, the view covers mip 0 and all slices, and its dimension follows from
    // the resource: volume first, then multisampled, then array, then plain 2D.
    if (pDesc) {
        d = *pDesc;
    } else if (r->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D) {
        d.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE3D;
        // The count is left as "to the end" and resolved by Span below, so the default volume view
        // covers every depth slice of mip 0.
        d.Texture3D = {0, 0, kAllRemaining};
    } else if (r->samples > 1) {
        d.ViewDimension =
            r->arraySize > 1 ? D3D11_RTV_DIMENSION_TEXTURE2DMSARRAY : D3D11_RTV_DIMENSION_TEXTURE2DMS;
        // Written for both multisample cases. The members share a union and the non-array form has
        // no fields that matter, so the values do no harm there.
        d.Texture2DMSArray = {0, r->arraySize};
    } else if (r->arraySize > 1) {
        d.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
        d.Texture2DArray = {0, 0, r->arraySize};
    } else {
        d.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    }
    ViewRange vr;
    vr.format = ViewFormat(d.Format, *r);
    if (!vr.format || !vr.format->renderable) return E_INVALIDARG;
    // A defaulted description has UNKNOWN as its format; storing the resolved one lets the view
    // and the log carry the real format. A description the caller supplied is kept as it was.
    if (!pDesc) d.Format = vr.format->format;
    bool tex2d = r->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D;
    bool ms = r->samples > 1;
    bool ok = true;
    switch (d.ViewDimension) {
    case D3D11_RTV_DIMENSION_TEXTURE2D:
        // The case must fit both the resource's dimension and its sample count, so a plain 2D view
        // of a multisampled texture is refused. Range fields are copied even when ok is false,
        // which is harmless because vr is dropped at the common return below.
        ok = tex2d && !ms && d.Texture2D.MipSlice < r->mipLevels;
        vr.firstMip = d.Texture2D.MipSlice;
        break;
    case D3D11_RTV_DIMENSION_TEXTURE2DARRAY:
        ok = tex2d && !ms && d.Texture2DArray.MipSlice < r->mipLevels &&
             Span(d.Texture2DArray.FirstArraySlice, d.Texture2DArray.ArraySize, r->arraySize, &vr.sliceCount);
        vr.firstMip = d.Texture2DArray.MipSlice;
        vr.firstSlice = d.Texture2DArray.FirstArraySlice;
        vr.layered = true;
        break;
    case D3D11_RTV_DIMENSION_TEXTURE2DMS:
        ok = tex2d && ms;
        break;
    case D3D11_RTV_DIMENSION_TEXTURE2DMSARRAY:
        ok = tex2d && ms &&
             Span(d.Texture2DMSArray.FirstArraySlice, d.Texture2DMSArray.ArraySize, r->arraySize,
                  &vr.sliceCount);
        vr.firstSlice = d.Texture2DMSArray.FirstArraySlice;
        vr.layered = true;
        break;
    case D3D11_RTV_DIMENSION_TEXTURE3D: {
        ok = !tex2d && d.Texture3D.MipSlice < r->mipLevels;
        // The mip must be proven in range before it is used as a shift amount. Depth halves per
        // mip and stops at 1: a volume 16 deep has 16 >> 2 = 4 slices at mip 2, so first 1 with
        // UINT(-1) gives 3.
        if (ok)
            ok = Span(d.Texture3D.FirstWSlice, d.Texture3D.WSize,
                      std::max(r->depth >> d.Texture3D.MipSlice, 1u), &vr.sliceCount);
        vr.firstMip = d.Texture3D.MipSlice;
        // Depth slices of a volume are recorded as layers, in the same fields that array slices
        // use.
        vr.firstSlice = d.Texture3D.FirstWSlice;
        vr.layered = true;
        break;
    }
    default:
        ok = false;
    }
    if (!ok) return E_INVALIDARG;
    if (!ppRTView) return S_FALSE;
    return FinishView<RenderTargetView>("CreateRenderTargetView", pResource, *r, d, vr, true, false,
                                        ppRTView);
}

HRESULT Device::CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                       ID3D11DepthStencilView** ppDepthStencilView) {
    if (ppDepthStencilView) *ppDepthStencilView = nullptr;
    ResourceState* r = StateOf(pResource);
    if (!r || !(r->bindFlags & D3D11_BIND_DEPTH_STENCIL) ||
        r->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D)
        return E_INVALIDARG;
    D3D11_DEPTH_STENCIL_VIEW_DESC d{};
    if (pDesc) {
        d = *pDesc;
    } else if (r->samples > 1) {
        d.ViewDimension =
            r->arraySize > 1 ? D3D11_DSV_DIMENSION_TEXTURE2DMSARRAY : D3D11_DSV_DIMENSION_TEXTURE2DMS;
        d.Texture2DMSArray = {0, r->arraySize};
    } else if (r->arraySize > 1) {
        d.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DARRAY;
        d.Texture2DArray = {0, 0, r->arraySize};
    } else {
        d.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    }
    ViewRange vr;
    vr.format = ViewFormat(d.Format, *r);
    // The view format must be a real depth format. A typeless depth texture therefore needs an
    // explicit description, because ViewFormat gives null for UNKNOWN there.
    if (!vr.format || vr.format->kind != Kind::Depth) return E_INVALIDARG;
    if (!pDesc) d.Format = vr.format->format;
    if (d.Flags & ~(D3D11_DSV_READ_ONLY_DEPTH | D3D11_DSV_READ_ONLY_STENCIL)) return E_INVALIDARG;
    // Read-only stencil makes sense only if the format has a stencil part, so a depth-only format
    // with that flag is refused.
    if ((d.Flags & D3D11_DSV_READ_ONLY_STENCIL) && !vr.format->stencil) return E_INVALIDARG;
    bool ms = r->samples > 1;
    bool ok = true;
    switch (d.ViewDimension) {
    case D3D11_DSV_DIMENSION_TEXTURE2D:
        ok = !ms && d.Texture2D.MipSlice < r->mipLevels;
        vr.firstMip = d.Texture2D.MipSlice;
        break;
    case D3D11_DSV_DIMENSION_TEXTURE2DARRAY:
        ok = !ms && d.Texture2DArray.MipSlice < r->mipLevels &&
             Span(d.Texture2DArray.FirstArraySlice, d.Texture2DArray.ArraySize, r->arraySize, &vr.sliceCount);
        vr.firstMip = d.Texture2DArray.MipSlice;
        vr.firstSlice = d.Texture2DArray.FirstArraySlice;
        vr.layered = true;
        break;
    case D3D11_DSV_DIMENSION_TEXTURE2DMS:
        ok = ms;
        break;
    case D3D11_DSV_DIMENSION_TEXTURE2DMSARRAY:
        // Span resolves UINT(-1) here too, so with 4 slices and first 1 the view gets a sliceCount
        // of 3.
        ok = ms && Span(d.Texture2DMSArray.FirstArraySlice, d.Texture2DMSArray.ArraySize, r->arraySize,
                        &vr.sliceCount);
        vr.firstSlice = d.Texture2DMSArray.FirstArraySlice;
        vr.layered = true;
        break;
    default:
        ok = false;
    }
    if (!ok) return E_INVALIDARG;
    if (!ppDepthStencilView) return S_FALSE;
    return FinishView<DepthStencilView>("CreateDepthStencilView", pResource, *r, d, vr, false, true,
                                        ppDepthStencilView);
}

HRESULT Device::CreateShaderResourceView(ID3D11Resource* pResource,
                                         const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                         ID3D11ShaderResourceView** ppSRView) {
    if (ppSRView) *ppSRView = nullptr;
    ResourceState* r = StateOf(pResource);
    if (!r || !(r->bindFlags & D3D11_BIND_SHADER_RESOURCE)) return E_INVALIDARG;
    D3D11_SHADER_RESOURCE_VIEW_DESC d{};
    ViewRange vr;
    bool ok = true;
    // Buffers and textures part here: buffers are checked as an element range by BufferRange,
    // textures as mips and slices by Span. Both fill the same ViewRange and meet again at the
    // final check.
    if (r->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        bool structured = r->miscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
        if (pDesc) {
            d = *pDesc;
        } else {
            // A default view is possible only for structured buffers, whose stride defines the
            // element. For other buffers nothing says what an element is, so a description is
            // required.
            if (!structured) return E_INVALIDARG;
            d.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
            d.Buffer.FirstElement = 0;
            d.Buffer.NumElements = r->width / r->stride;
        }
        UINT first = 0, count = 0;
        if (d.ViewDimension == D3D11_SRV_DIMENSION_BUFFER) {
            first = d.Buffer.FirstElement;
            count = d.Buffer.NumElements;
        } else if (d.ViewDimension == D3D11_SRV_DIMENSION_BUFFEREX) {
            first = d.BufferEx.FirstElement;
            count = d.BufferEx.NumElements;
            if (d.BufferEx.Flags & ~D3D11_BUFFEREX_SRV_FLAG_RAW) return E_INVALIDARG;
        } else {
            return E_INVALIDARG;
        }
        // Buffer and BufferEx share a union, so the flags may be read only when the dimension says
        // BufferEx. The dimension test on the left guards the read on the right.
        bool raw = d.ViewDimension == D3D11_SRV_DIMENSION_BUFFEREX &&
                   (d.BufferEx.Flags & D3D11_BUFFEREX_SRV_FLAG_RAW);
        if (!BufferRange(*r, d.Format, raw, first, count, vr)) return E_INVALIDARG;
    } else {
        bool tex2d = r->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D;
        bool cube = r->miscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE;
        if (pDesc) {
            d = *pDesc;
        } else if (!tex2d) {
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE3D;
            d.Texture3D = {0, r->mipLevels};
        } else if (r->samples > 1) {
            d.ViewDimension =
                r->arraySize > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY : D3D11_SRV_DIMENSION_TEXTURE2DMS;
            d.Texture2DMSArray = {0, r->arraySize};
        } else if (cube) {
            // The cube flag outranks the array size: 6 slices give one cube and 12 give a cube
            // array with 12 / 6 = 2 cubes. The single-cube form reads just the mip fields, which
            // sit in the same place in both union members.
            d.ViewDimension =
                r->arraySize > 6 ? D3D11_SRV_DIMENSION_TEXTURECUBEARRAY : D3D11_SRV_DIMENSION_TEXTURECUBE;
            d.TextureCubeArray = {0, r->mipLevels, 0, r->arraySize / 6};
        } else if (r->arraySize > 1) {
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
            d.Texture2DArray = {0, r->mipLevels, 0, r->arraySize};
        } else {
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
            d.Texture2D = {0, r->mipLevels};
        }
        vr.format = ViewFormat(d.Format, *r);
        // Shaders can't read through the depth formats themselves; a view of a depth texture has
        // to name one of the family's read formats.
        if (!vr.format || vr.format->kind == Kind::Depth) return E_INVALIDARG;
        if (!pDesc) d.Format = vr.format->format;
        bool ms = r->samples > 1;
        // Resolves the mip range in one step for the non-multisampled cases. The captured vr
        // receives firstMip even when Span then refuses the range.
        auto mips = [&](UINT first, UINT count) {
            vr.firstMip = first;
            return Span(first, count, r->mipLevels, &vr.mipCount);
        };
        switch (d.ViewDimension) {
        case D3D11_SRV_DIMENSION_TEXTURE2D:
            ok = tex2d && !ms && mips(d.Texture2D.MostDetailedMip, d.Texture2D.MipLevels);
            break;
        case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
            ok = tex2d && !ms && mips(d.Texture2DArray.MostDetailedMip, d.Texture2DArray.MipLevels) &&
                 Span(d.Texture2DArray.FirstArraySlice, d.Texture2DArray.ArraySize, r->arraySize,
                      &vr.sliceCount);
            vr.firstSlice = d.Texture2DArray.FirstArraySlice;
            vr.layered = true;
            break;
        case D3D11_SRV_DIMENSION_TEXTURE2DMS:
            // A multisampled texture has a single mip and this form covers one slice, so there is
            // no range to check and vr keeps its defaults.
            ok = tex2d && ms;
            break;
        case D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY:
            ok = tex2d && ms &&
                 Span(d.Texture2DMSArray.FirstArraySlice, d.Texture2DMSArray.ArraySize, r->arraySize,
                      &vr.sliceCount);
            vr.firstSlice = d.Texture2DMSArray.FirstArraySlice;
            vr.layered = true;
            break;
        case D3D11_SRV_DIMENSION_TEXTURECUBE:
            ok = tex2d && cube && mips(d.TextureCube.MostDetailedMip, d.TextureCube.MipLevels);
            // Fixed at 6 because this form names no faces. Any texture with the cube flag has at
            // least 6 slices, so the range fits without a test.
            vr.sliceCount = 6;
            vr.layered = vr.cube = true;
            break;
        case D3D11_SRV_DIMENSION_TEXTURECUBEARRAY:
            // The end is computed in 64 bits so that a huge NumCubes can't wrap. On 12 slices,
            // first face 6 with 1 cube ends at 12 and passes, while 2 cubes would end at 18 and
            // fail.
            ok = tex2d && cube && mips(d.TextureCubeArray.MostDetailedMip, d.TextureCubeArray.MipLevels) &&
                 d.TextureCubeArray.NumCubes > 0 &&
                 uint64_t(d.TextureCubeArray.First2DArrayFace) + 6ull * d.TextureCubeArray.NumCubes <=
                     r->arraySize;
            vr.firstSlice = d.TextureCubeArray.First2DArrayFace;
            vr.sliceCount = 6 * d.TextureCubeArray.NumCubes;
            vr.layered = vr.cube = true;
            break;
        case D3D11_SRV_DIMENSION_TEXTURE3D:
            ok = !tex2d && mips(d.Texture3D.MostDetailedMip, d.Texture3D.MipLevels);
            break;
        default:
            ok = false;
        }
    }
    if (!ok) return E_INVALIDARG;
    if (!ppSRView) return S_FALSE;
    return FinishView<ShaderResourceView>("CreateShaderResourceView", pResource, *r, d, vr, false, false,
                                          ppSRView);
}

HRESULT Device::CreateUnorderedAccessView(ID3D11Resource* pResource,
                                          const D3D11_UNORDERED_ACCESS_VIEW_DESC* pDesc,
                                          ID3D11UnorderedAccessView** ppUAView) {
    if (ppUAView) *ppUAView = nullptr;
    ResourceState* r = StateOf(pResource);
    if (!r || !(r->bindFlags & D3D11_BIND_UNORDERED_ACCESS)) return E_INVALIDARG;
    D3D11_UNORDERED_ACCESS_VIEW_DESC d{};
    ViewRange vr;
    bool ok = true;
    if (r->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        bool structured = r->miscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
        if (pDesc) {
            d = *pDesc;
        } else {
            if (!structured) return E_INVALIDARG;
            d.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
            // Covers the whole structured buffer with no counter. The division is exact because
            // CreateBuffer demanded it: 96 bytes with stride 24 gives 4 elements.
            d.Buffer = {0, r->width / r->stride, 0};
        }
        if (d.ViewDimension != D3D11_UAV_DIMENSION_BUFFER) return E_INVALIDARG;
        UINT flags = d.Buffer.Flags;
        if (flags &
            ~(D3D11_BUFFER_UAV_FLAG_RAW | D3D11_BUFFER_UAV_FLAG_APPEND | D3D11_BUFFER_UAV_FLAG_COUNTER))
            return E_INVALIDARG;
        // Append and counter are two different uses of a view's hidden counter, so a view may have
        // one or neither.
        if ((flags & D3D11_BUFFER_UAV_FLAG_APPEND) && (flags & D3D11_BUFFER_UAV_FLAG_COUNTER))
            return E_INVALIDARG;
        bool raw = flags & D3D11_BUFFER_UAV_FLAG_RAW;
        // Raw views take no other flag, and append or counter need a structured buffer. Once this
        // passes, a non-zero append or counter bit implies structured access.
        if ((raw && flags != D3D11_BUFFER_UAV_FLAG_RAW) || (!raw && !structured && flags))
            return E_INVALIDARG;
        if (!BufferRange(*r, d.Format, raw, d.Buffer.FirstElement, d.Buffer.NumElements, vr))
            return E_INVALIDARG;
        vr.counter = flags & (D3D11_BUFFER_UAV_FLAG_APPEND | D3D11_BUFFER_UAV_FLAG_COUNTER);
    } else {
        bool tex2d = r->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D;
        if (pDesc) {
            d = *pDesc;
        } else if (!tex2d) {
            d.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE3D;
            // The default covers mip 0, so the full depth is the right slice count without any
            // shift.
            d.Texture3D = {0, 0, r->depth};
        } else if (r->arraySize > 1) {
            d.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2DARRAY;
            d.Texture2DArray = {0, 0, r->arraySize};
        } else {
            d.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2D;
        }
        vr.format = ViewFormat(d.Format, *r);
        if (!vr.format || vr.format->kind == Kind::Depth || vr.format->kind == Kind::Srgb)
            return E_INVALIDARG;
        if (!pDesc) d.Format = vr.format->format;
        switch (d.ViewDimension) {
        case D3D11_UAV_DIMENSION_TEXTURE2D:
            // No sample-count test is needed, since CreateTexture2D refuses unordered access on
            // multisampled textures.
            ok = tex2d && d.Texture2D.MipSlice < r->mipLevels;
            vr.firstMip = d.Texture2D.MipSlice;
            break;
        case D3D11_UAV_DIMENSION_TEXTURE2DARRAY:
            ok = tex2d && d.Texture2DArray.MipSlice < r->mipLevels &&
                 Span(d.Texture2DArray.FirstArraySlice, d.Texture2DArray.ArraySize, r->arraySize,
                      &vr.sliceCount);
            vr.firstMip = d.Texture2DArray.MipSlice;
            vr.firstSlice = d.Texture2DArray.FirstArraySlice;
            vr.layered = true;
            break;
        case D3D11_UAV_DIMENSION_TEXTURE3D:
            // The mip test stands to the left of Span so that short-circuiting keeps an
            // out-of-range mip from being used as a shift amount.
            ok = !tex2d && d.Texture3D.MipSlice < r->mipLevels &&
                 Span(d.Texture3D.FirstWSlice, d.Texture3D.WSize,
                      std::max(r->depth >> d.Texture3D.MipSlice, 1u), &vr.sliceCount);
            vr.firstMip = d.Texture3D.MipSlice;
            vr.firstSlice = d.Texture3D.FirstWSlice;
            vr.layered = true;
            break;
        default:
            ok = false;
        }
    }
    if (!ok) return E_INVALIDARG;
    if (!ppUAView) return S_FALSE;
    return FinishView<UnorderedAccessView>("CreateUnorderedAccessView", pResource, *r, d, vr, false, false,
                                           ppUAView);
}

// --- Shader stages and input layouts

template <class I>
HRESULT Device::MakeShader(const char* call, D3D11_SHADER_STAGE stage, const void* code, SIZE_T size,
                           ID3D11ClassLinkage* linkage, I** out) {
    if (out) *out = nullptr;
    // Class linkage is not supported, so a non-null pointer is refused outright and not silently
    // ignored.
    if (!code || size == 0 || linkage) return E_INVALIDARG;
    // Bytecode of another stage, or not bytecode at all, is refused as D3D11 refuses it.
    if (!SpirvHasStage(code, size, stage)) return E_INVALIDARG;
    if (!out) return S_FALSE;
    if (Refused(call)) return E_FAIL;
    auto* s = new Shader<I>(this, stage, code, size);
    gpu_->CreateShader(*s);
    Note(*gpu_, call, [&] { return (Args() << static_cast<UINT>(size) << static_cast<I*>(s)).s; });
    *out = s;
    return S_OK;
}

HRESULT Device::CreateVertexShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage,
                                   ID3D11VertexShader** out) {
    // Passes the stage twice in effect: as the constant SpirvHasStage checks the bytecode against,
    // and through the type of out, which selects the interface. The two must agree in each of
    // these wrappers.
    return MakeShader("CreateVertexShader", D3D11_STAGE_VS, code, size, linkage, out);
}
HRESULT Device::CreateHullShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage,
                                 ID3D11HullShader** out) {
    return MakeShader("CreateHullShader", D3D11_STAGE_HS, code, size, linkage, out);
}
HRESULT Device::CreateDomainShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage,
                                   ID3D11DomainShader** out) {
    return MakeShader("CreateDomainShader", D3D11_STAGE_DS, code, size, linkage, out);
}
HRESULT Device::CreateGeometryShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage,
                                     ID3D11GeometryShader** out) {
    return MakeShader("CreateGeometryShader", D3D11_STAGE_GS, code, size, linkage, out);
}
HRESULT Device::CreatePixelShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage,
                                  ID3D11PixelShader** out) {
    return MakeShader("CreatePixelShader", D3D11_STAGE_PS, code, size, linkage, out);
}
HRESULT Device::CreateComputeShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage,
                                    ID3D11ComputeShader** out) {
    return MakeShader("CreateComputeShader", D3D11_STAGE_CS, code, size, linkage, out);
}

HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* e, UINT n, const void* code, SIZE_T size,
                                  ID3D11InputLayout** ppInputLayout) {
    if (ppInputLayout) *ppInputLayout = nullptr;
    if (!e || n == 0 || n > D3D11_IA_VERTEX_INPUT_STRUCTURE_ELEMENT_COUNT || !code || size == 0)
        return E_INVALIDARG;
    // Each element needs a name, an uncompressed typed format and a slot within range. Depth
    // formats and their read variants are refused. A step rate on per-vertex data is an error, as
    // it has meaning only for per-instance data.
    for (UINT i = 0; i < n; ++i) {
        const FormatInfo* f = Format(e[i].Format);
        if (!e[i].SemanticName || !f || f->block != 1 || f->kind == Kind::Typeless ||
            f->kind == Kind::Depth || f->kind == Kind::DepthRead || f->kind == Kind::StencilRead ||
            e[i].InputSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT ||
            e[i].InputSlotClass > D3D11_INPUT_PER_INSTANCE_DATA ||
            (e[i].InputSlotClass == D3D11_INPUT_PER_VERTEX_DATA && e[i].InstanceDataStepRate != 0))
            return E_INVALIDARG;
        // Compares each element with those before it, whose names are already known to be
        // non-null. Semantic names ignore case, so "TEXCOORD" and "texcoord" with index 0 collide,
        // while indices 0 and 1 may share a name.
        for (UINT j = 0; j < i; ++j)
            if (e[j].SemanticIndex == e[i].SemanticIndex &&
                strcasecmp(e[j].SemanticName, e[i].SemanticName) == 0)
                return E_INVALIDARG;
    }
    if (!ppInputLayout) return S_FALSE;
    if (Refused("CreateInputLayout")) return E_FAIL;
    auto* l = new InputLayout(this, e, n);
    gpu_->CreateInputLayout(*l);
    Note(*gpu_, "CreateInputLayout", [&] { return (Args() << n << static_cast<ID3D11InputLayout*>(l)).s; });
    *ppInputLayout = l;
    return S_OK;
}

// --- State objects

template <class S> void Device::Forget(S* s) {
    // Of the four state kinds, samplers alone have something to give back to the backend here.
    if constexpr (std::is_same_v<S, SamplerState>) gpu_->DestroyState(*s);
    // Removes the object from the map of its kind. The map stores plain pointers without a
    // reference, so an entry left behind after the object is gone would be handed out by the next
    // matching MakeState. The search goes by pointer, as the key isn't at hand, and a state that
    // isn't found is simply ignored.
    auto& m = states_[StateSlot<S>()];
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it->second == s) {
            m.erase(it);
            return;
        }
}

// The template's body is in this source file, so these instantiations let other source files link
// against it for the four kinds.
template void Device::Forget(BlendState*);
template void Device::Forget(RasterizerState*);
template void Device::Forget(DepthStencilState*);
template void Device::Forget(SamplerState*);

template <class S, class Desc, class I>
HRESULT Device::MakeState(const char* call, const Desc& desc, HRESULT valid, I** out) {
    // The callers pass their verdict in, so the order is the same for each kind: bad description
    // first, then S_FALSE for a null output, then the lookup.
    if (FAILED(valid)) return valid;
    if (!out) return S_FALSE;
    auto& m = states_[StateSlot<S>()];
    std::string key = Key(desc);
    auto it = m.find(key);
    // Equal descriptions share one object, as in D3D11, so the caller gets the same pointer with
    // one more reference. This path comes before the limit and the refusal hook, so an existing
    // state can still be obtained when the map is full.
    if (it != m.end()) {
        it->second->AddRef();
        *out = static_cast<I*>(it->second);
        Note(*gpu_, call, [&] { return (Args() << static_cast<I*>(*out)).s; });
        return S_OK;
    }
    if (m.size() >= kMaxUniqueStates) return D3D11_ERROR_TOO_MANY_UNIQUE_STATE_OBJECTS;
    if (Refused(call)) return E_FAIL;
    auto* s = new S(this, desc);
    gpu_->CreateState(*s);
    // The map takes no reference of its own; the one from creation goes to the caller. The state
    // can thus die when its users let go, and Forget is what keeps the map in step.
    m.emplace(std::move(key), s);
    Note(*gpu_, call, [&] { return (Args() << static_cast<I*>(s)).s; });
    *out = s;
    return S_OK;
}

HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* pDesc, ID3D11BlendState** ppBlendState) {
    if (ppBlendState) *ppBlendState = nullptr;
    if (!pDesc) return E_INVALIDARG;
    HRESULT valid = S_OK;
    // Without independent blending, target 0 speaks for all, so entries 1 to 7 are not validated
    // and may hold anything. They still take part in the key.
    UINT used = pDesc->IndependentBlendEnable ? 8 : 1;
    for (UINT i = 0; i < used; ++i) {
        const D3D11_RENDER_TARGET_BLEND_DESC& t = pDesc->RenderTarget[i];
        if (t.RenderTargetWriteMask > D3D11_COLOR_WRITE_ENABLE_ALL) valid = E_INVALIDARG;
        // Factors and operations are checked only when blending is on, so a zero-filled target
        // with blending off is accepted. The write mask above matters either way and is checked
        // regardless.
        if (t.BlendEnable &&
            (!ValidBlend(t.SrcBlend) || !ValidBlend(t.DestBlend) || !ValidAlphaBlend(t.SrcBlendAlpha) ||
             !ValidAlphaBlend(t.DestBlendAlpha) || !ValidBlendOp(t.BlendOp) || !ValidBlendOp(t.BlendOpAlpha)))
            valid = E_INVALIDARG;
    }
    return MakeState<BlendState>("CreateBlendState", *pDesc, valid, ppBlendState);
}

HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* pDesc,
                                      ID3D11RasterizerState** ppRasterizerState) {
    if (ppRasterizerState) *ppRasterizerState = nullptr;
    if (!pDesc) return E_INVALIDARG;
    HRESULT valid = S_OK;
    // Fill mode has two legal values that are compared one by one, while the cull modes are
    // consecutive and allow a range test. Zero is illegal for both, so a zero-filled description
    // fails.
    if ((pDesc->FillMode != D3D11_FILL_SOLID && pDesc->FillMode != D3D11_FILL_WIREFRAME) ||
        pDesc->CullMode < D3D11_CULL_NONE || pDesc->CullMode > D3D11_CULL_BACK)
        valid = E_INVALIDARG;
    return MakeState<RasterizerState>("CreateRasterizerState", *pDesc, valid, ppRasterizerState);
}

HRESULT Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDesc,
                                        ID3D11DepthStencilState** ppDepthStencilState) {
    if (ppDepthStencilState) *ppDepthStencilState = nullptr;
    if (!pDesc) return E_INVALIDARG;
    const D3D11_DEPTH_STENCIL_DESC& d = *pDesc;
    HRESULT valid = S_OK;
    // The depth function matters only when the depth test is on, so a disabled description may
    // leave it zero. The write mask is checked in both cases.
    if (d.DepthWriteMask > D3D11_DEPTH_WRITE_MASK_ALL || (d.DepthEnable && !ValidFunc(d.DepthFunc)))
        valid = E_INVALIDARG;
    // Both faces are checked whenever stencil is on, whichever faces end up being drawn.
    if (d.StencilEnable)
        for (const auto* f : {&d.FrontFace, &d.BackFace})
            if (!ValidStencilOp(f->StencilFailOp) || !ValidStencilOp(f->StencilDepthFailOp) ||
                !ValidStencilOp(f->StencilPassOp) || !ValidFunc(f->StencilFunc))
                valid = E_INVALIDARG;
    return MakeState<DepthStencilState>("CreateDepthStencilState", d, valid, ppDepthStencilState);
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* pDesc, ID3D11SamplerState** ppSamplerState) {
    if (ppSamplerState) *ppSamplerState = nullptr;
    if (!pDesc) return E_INVALIDARG;
    const D3D11_SAMPLER_DESC& d = *pDesc;
    HRESULT valid = S_OK;
    // The comparison bit is masked off so that 0x55 and 0xd5 both count as anisotropic, and both
    // then need MaxAnisotropy of at least 1.
    bool anisotropic = (d.Filter & ~0x80u) == D3D11_FILTER_ANISOTROPIC;
    // A comparison filter needs a valid function. Other filters may leave it at zero, but a
    // non-zero value still has to be valid. MaxAnisotropy above 16 is refused even for filters
    // that don't use it.
    if (!ValidFilter(d.Filter) || !ValidAddress(d.AddressU) || !ValidAddress(d.AddressV) ||
        !ValidAddress(d.AddressW) || d.MaxAnisotropy > 16 || (anisotropic && d.MaxAnisotropy < 1) ||
        ((d.Filter & 0x80u) && !ValidFunc(d.ComparisonFunc)) ||
        (d.ComparisonFunc != 0 && !ValidFunc(d.ComparisonFunc)) || d.MinLOD > d.MaxLOD)
        valid = E_INVALIDARG;
    return MakeState<SamplerState>("CreateSamplerState", d, valid, ppSamplerState);
}

HRESULT Device::CreateQuery(const D3D11_QUERY_DESC* pQueryDesc, ID3D11Query** ppQuery) {
    if (ppQuery) *ppQuery = nullptr;
    // The query types are consecutive from zero, so one upper bound is enough; types after the
    // occlusion predicate are refused. MiscFlags has a single legal bit.
    if (!pQueryDesc || pQueryDesc->Query > D3D11_QUERY_OCCLUSION_PREDICATE || pQueryDesc->MiscFlags > 1)
        return E_INVALIDARG;
    if (!ppQuery) return S_FALSE;
    if (Refused("CreateQuery")) return E_FAIL;
    auto* q = new Query(this, *pQueryDesc);
    Note(*gpu_, "CreateQuery",
         [&] { return (Args() << pQueryDesc->Query << static_cast<ID3D11Query*>(q)).s; });
    *ppQuery = q;
    return S_OK;
}

// --- Capabilities

HRESULT Device::CheckFormatSupport(DXGI_FORMAT Format_, UINT* pFormatSupport) {
    // The parameter has a trailing underscore because a plain Format would hide the lookup
    // function called below.
    if (!pFormatSupport) return E_INVALIDARG;
    *pFormatSupport = 0;
    const FormatInfo* f = Format(Format_);
    // The output has already been cleared, so an unknown format reports no support along with
    // E_FAIL.
    if (!f) return E_FAIL;
    UINT s = 0;
    if (f->kind != Kind::Depth) s |= D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_MIP;
    if (f->kind == Kind::Depth) s |= D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_DEPTH_STENCIL;
    // Sampling and CPU access are reported only for typed colour and read formats.
    // Block-compressed ones are then left out of buffer and vertex use, in line with BufferRange
    // and CreateInputLayout, which refuse them.
    if (f->kind != Kind::Depth && f->kind != Kind::Typeless) {
        s |= D3D11_FORMAT_SUPPORT_TEXTURE3D | D3D11_FORMAT_SUPPORT_TEXTURECUBE |
             D3D11_FORMAT_SUPPORT_SHADER_SAMPLE | D3D11_FORMAT_SUPPORT_CPU_LOCKABLE;
        if (f->block == 1) s |= D3D11_FORMAT_SUPPORT_BUFFER | D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER;
    }
    if (Format_ == DXGI_FORMAT_R16_UINT || Format_ == DXGI_FORMAT_R32_UINT)
        s |= D3D11_FORMAT_SUPPORT_IA_INDEX_BUFFER;
    if (f->renderable && f->kind != Kind::Typeless) {
        s |= D3D11_FORMAT_SUPPORT_RENDER_TARGET;
        // Integer targets can be rendered to but not blended, so they get the render-target bit
        // without the blendable one.
        if (f->kind != Kind::Uint && f->kind != Kind::Sint) s |= D3D11_FORMAT_SUPPORT_BLENDABLE;
        if (f->kind != Kind::Srgb) s |= D3D11_FORMAT_SUPPORT_TYPED_UNORDERED_ACCESS_VIEW;
        // Four samples stands in for multisampling in general here. For a particular count,
        // callers use CheckMultisampleQualityLevels.
        if (SupportsSamples(Format_, 4, 0))
            s |= D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET | D3D11_FORMAT_SUPPORT_MULTISAMPLE_RESOLVE;
    }
    if (IsDisplayFormat(Format_)) s |= D3D11_FORMAT_SUPPORT_DISPLAY;
    *pFormatSupport = s;
    return S_OK;
}

HRESULT Device::CheckMultisampleQualityLevels(DXGI_FORMAT Format_, UINT SampleCount,
                                              UINT* pNumQualityLevels) {
    if (!pNumQualityLevels) return E_INVALIDARG;
    *pNumQualityLevels = 0;
    if (!Format(Format_) || SampleCount == 0 || SampleCount > D3D11_MAX_MULTISAMPLE_SAMPLE_COUNT)
        return E_INVALIDARG;
    // One level means quality 0 is the sole legal value, which matches SupportsSamples. A valid
    // count that the format can't do is not an error: the call returns S_OK with 0 levels.
    if (SupportsSamples(Format_, SampleCount, 0)) *pNumQualityLevels = 1;
    return S_OK;
}

HRESULT Device::CheckFeatureSupport(D3D11_FEATURE Feature, void* pData, UINT DataSize) {
    if (!pData) return E_INVALIDARG;
    switch (Feature) {
    case D3D11_FEATURE_THREADING: {
        // The size must match exactly, so that nothing is written past the caller's structure.
        // Each supported feature repeats this test for its own type.
        if (DataSize != sizeof(D3D11_FEATURE_DATA_THREADING)) return E_INVALIDARG;
        auto* t = static_cast<D3D11_FEATURE_DATA_THREADING*>(pData);
        t->DriverConcurrentCreates = FALSE;
        t->DriverCommandLists = FALSE;
        return S_OK;
    }
    // Both features answer with a structure holding a single BOOL, so they share one size test and
    // one write.
    case D3D11_FEATURE_DOUBLES:
    case D3D11_FEATURE_D3D10_X_HARDWARE_OPTIONS:
        if (DataSize != sizeof(BOOL)) return E_INVALIDARG;
        *static_cast<BOOL*>(pData) = TRUE;
        return S_OK;
    case D3D11_FEATURE_FORMAT_SUPPORT: {
        // Input and output share one structure: the caller fills in the format and the flags are
        // written next to it. CheckFormatSupport's result is passed on, so an unknown format gives
        // E_FAIL here too.
        struct Data {
            DXGI_FORMAT InFormat;
            UINT OutFormatSupport;
        };
        if (DataSize != sizeof(Data)) return E_INVALIDARG;
        auto* q = static_cast<Data*>(pData);
        return CheckFormatSupport(q->InFormat, &q->OutFormatSupport);
    }
    default:
        return E_INVALIDARG;
    }
}

} // namespace d3d11::detail
