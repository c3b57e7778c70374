// Resources, views, state objects and shader stages: their descriptions and lifetimes.
#include <algorithm>

#include "d3d11/backend.h"
#include "d3d11/internal.h"

namespace d3d11::detail {
namespace {
// A byte range and the object that keeps it alive. Shaders made from bytes inside the range share
// them instead of copying; ShaderCodeOwnerSet fills this in and the Shader constructor reads it.
struct ShaderCodeOwner {
    IUnknown* owner = nullptr;
    const uint8_t* bytes = nullptr;
    SIZE_T size = 0;
};
// Per thread, so a range announced on one thread does not affect shaders created on another. No
// reference is taken here: the owner must stay alive until the range is replaced or cleared.
thread_local ShaderCodeOwner tShaderCodeOwner;
} // namespace

SubLayout ResourceState::Layout(UINT sub) const {
    // A buffer is laid out as a single row with one block per byte, so 256 bytes give a row pitch,
    // depth pitch and size of 256. It returns before the format is read, because the Buffer
    // constructor sets none.
    if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        SubLayout l{};
        l.width = width;
        l.height = l.depth = 1;
        l.rowPitch = l.depthPitch = l.size = width;
        l.blocksWide = width;
        l.blocksHigh = 1;
        return l;
    }
    UINT mip = MipOf(sub);
    // Each mip halves the size but never goes below 1: a 16x4 texture at mip 3 is 2x1, although 4
    // >> 3 is 0.
    UINT w = std::max(width >> mip, 1u), h = std::max(height >> mip, 1u);
    // Only 3D textures have depth, and it shrinks with the mips. Array slices are separate
    // subresources and do not count as depth.
    UINT d = dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? std::max(depth >> mip, 1u) : 1u;
    return LayoutOf(*format, w, h, d);
}

// Works in two passes: every subresource is sized and zeroed, then initial data is copied over it.
// Calling it again discards the earlier contents.
void ResourceState::CpuMemory(const D3D11_SUBRESOURCE_DATA* init) {
    cpuResident = true;
    cpu.resize(SubresourceCount());
    for (UINT s = 0; s < cpu.size(); ++s)
        cpu[s].assign(Layout(s).size, 0);
    if (!init) return;
    // The caller must supply one init entry per subresource, in subresource order, each with a
    // valid pointer.
    for (UINT s = 0; s < SubresourceCount(); ++s) {
        SubLayout l = Layout(s);
        const uint8_t* src = static_cast<const uint8_t*>(init[s].pSysMem);
        uint8_t* dst = cpu[s].data();
        if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
            // A buffer is one run of bytes, so the pitches in the init entry are ignored.
            std::memcpy(dst, src, l.size);
            continue;
        }
        // The source steps by the caller's pitches and the destination by the pitches of Layout,
        // so padding is dropped: with a source pitch of 256 and a row pitch of 200, row 2 is read
        // at 512 and written at 400. Rows are counted in blocks, so a compressed format copies one
        // row of blocks at a time.
        for (UINT z = 0; z < l.depth; ++z)
            for (UINT y = 0; y < l.blocksHigh; ++y)
                std::memcpy(dst + z * l.depthPitch + y * l.rowPitch,
                            src + size_t(z) * init[s].SysMemSlicePitch + size_t(y) * init[s].SysMemPitch,
                            l.rowPitch);
    }
}

// GetType tells which concrete class stands behind the interface. The casts go down to that class
// so that the compiler can adjust the pointer to its ResourceState part; a plain reinterpretation
// could miss it. The casts are unchecked, so the resource must come from this layer. Null and
// other dimensions, such as 1D textures, give null.
ResourceState* StateOf(ID3D11Resource* r) {
    if (!r) return nullptr;
    D3D11_RESOURCE_DIMENSION d = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    r->GetType(&d);
    switch (d) {
    case D3D11_RESOURCE_DIMENSION_BUFFER:
        return static_cast<Buffer*>(static_cast<ID3D11Buffer*>(r));
    case D3D11_RESOURCE_DIMENSION_TEXTURE2D:
        return static_cast<Texture2D*>(static_cast<ID3D11Texture2D*>(r));
    case D3D11_RESOURCE_DIMENSION_TEXTURE3D:
        return static_cast<Texture3D*>(static_cast<ID3D11Texture3D*>(r));
    default:
        return nullptr;
    }
}
// As in StateOf, the step through the concrete class finds the ViewState part. The cast is
// unchecked, so the view must be one of this layer's own; null stays null.
ViewState* ViewOf(ID3D11RenderTargetView* v) {
    return static_cast<RenderTargetView*>(v);
}
ViewState* ViewOf(ID3D11DepthStencilView* v) {
    return static_cast<DepthStencilView*>(v);
}
ViewState* ViewOf(ID3D11ShaderResourceView* v) {
    return static_cast<ShaderResourceView*>(v);
}
ViewState* ViewOf(ID3D11UnorderedAccessView* v) {
    return static_cast<UnorderedAccessView*>(v);
}

Device* DeviceOf(IUnknown* maybeDevice) {
    // Unlike the casts above this one is checked at run time, so an object of another kind gives
    // null.
    return maybeDevice ? dynamic_cast<Device*>(maybeDevice) : nullptr;
}

// --- Buffer

Buffer::Buffer(Device* d, const D3D11_BUFFER_DESC& desc) : Child<ID3D11Buffer>(d), desc_(desc) {
    // The description is spread over the common ResourceState fields so that code such as Layout
    // and CpuMemory can work without knowing the concrete class.
    self = this;
    dimension = D3D11_RESOURCE_DIMENSION_BUFFER;
    width = desc.ByteWidth;
    usage = desc.Usage;
    bindFlags = desc.BindFlags;
    cpuAccess = desc.CPUAccessFlags;
    miscFlags = desc.MiscFlags;
    stride = desc.StructureByteStride;
}

Buffer::~Buffer() {
    // The back end is called only when it has stored something in gl. The recording back end
    // leaves it unset, and the memory in cpu goes with the object.
    if (gl) device_->gpu().DestroyResource(*this);
}

HRESULT Buffer::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    // All four identifiers are answered through the same ID3D11Buffer pointer, so a caller asking
    // for IUnknown by different routes gets one identity.
    if (Offer<ID3D11Buffer>(riid, IID_IUnknown, this, ppv) ||
        Offer<ID3D11Buffer>(riid, IID_ID3D11DeviceChild, this, ppv) ||
        Offer<ID3D11Buffer>(riid, IID_ID3D11Resource, this, ppv) ||
        Offer<ID3D11Buffer>(riid, IID_ID3D11Buffer, this, ppv))
        return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// --- Textures

Texture2D::Texture2D(Device* d, const D3D11_TEXTURE2D_DESC& desc) : Child<ID3D11Texture2D>(d), desc_(desc) {
    self = this;
    dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
    // Layout dereferences this entry, so the format must be one the lookup knows.
    format = Format(desc.Format);
    width = desc.Width;
    height = desc.Height;
    arraySize = desc.ArraySize;
    // Taken as given: a 0, which asks for a full chain in the API, is not expanded here.
    mipLevels = desc.MipLevels;
    samples = desc.SampleDesc.Count;
    usage = desc.Usage;
    bindFlags = desc.BindFlags;
    cpuAccess = desc.CPUAccessFlags;
    miscFlags = desc.MiscFlags;
}

Texture2D::~Texture2D() {
    if (gl) device_->gpu().DestroyResource(*this);
}

HRESULT Texture2D::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    using I = ID3D11Texture2D;
    if (Offer<I>(riid, IID_IUnknown, this, ppv) || Offer<I>(riid, IID_ID3D11DeviceChild, this, ppv) ||
        Offer<I>(riid, IID_ID3D11Resource, this, ppv) || Offer<I>(riid, IID_ID3D11Texture2D, this, ppv))
        return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
}

Texture3D::Texture3D(Device* d, const D3D11_TEXTURE3D_DESC& desc) : Child<ID3D11Texture3D>(d), desc_(desc) {
    // Array size and sample count are not part of a 3D description and keep their ResourceState
    // defaults.
    self = this;
    dimension = D3D11_RESOURCE_DIMENSION_TEXTURE3D;
    format = Format(desc.Format);
    width = desc.Width;
    height = desc.Height;
    depth = desc.Depth;
    mipLevels = desc.MipLevels;
    usage = desc.Usage;
    bindFlags = desc.BindFlags;
    cpuAccess = desc.CPUAccessFlags;
    miscFlags = desc.MiscFlags;
}

Texture3D::~Texture3D() {
    if (gl) device_->gpu().DestroyResource(*this);
}

HRESULT Texture3D::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    using I = ID3D11Texture3D;
    if (Offer<I>(riid, IID_IUnknown, this, ppv) || Offer<I>(riid, IID_ID3D11DeviceChild, this, ppv) ||
        Offer<I>(riid, IID_ID3D11Resource, this, ppv) || Offer<I>(riid, IID_ID3D11Texture3D, this, ppv))
        return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// --- Views

template <class Interface, class Desc>
View<Interface, Desc>::View(Device* d, ID3D11Resource* r, const Desc& desc, const ViewRange& vr)
    : Child<Interface>(d), desc_(desc) {
    viewId = this->id();
    resource = r;
    // Resolved once and cached, so later users of the view need not ask the resource for its type
    // again. It is null where StateOf finds no supported dimension.
    res = StateOf(r);
    range = vr;
}

template <class Interface, class Desc> View<Interface, Desc>::~View() {
    // Any one of the three handles is reason enough to call the back end. The recording CreateView
    // makes none of them, so its views go without a call.
    if (glTexture || fbo || counter) this->device_->gpu().DestroyView(*this);
}

template <class Interface, class Desc>
HRESULT View<Interface, Desc>::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3D11DeviceChild) {
        // Converted to the interface before it is stored: ppv is untyped, so storing this directly
        // could hand out the address of the whole object rather than that of its COM part.
        Interface* p = this;
        p->AddRef();
        *ppv = p;
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The template bodies are defined in this source file, so other files can link only against the
// instantiations listed here. A new kind of view needs its own line.
template class View<ID3D11RenderTargetView, D3D11_RENDER_TARGET_VIEW_DESC>;
template class View<ID3D11DepthStencilView, D3D11_DEPTH_STENCIL_VIEW_DESC>;
template class View<ID3D11ShaderResourceView, D3D11_SHADER_RESOURCE_VIEW_DESC>;
template class View<ID3D11UnorderedAccessView, D3D11_UNORDERED_ACCESS_VIEW_DESC>;

// --- State objects

template <class Interface, class Desc> StateObject<Interface, Desc>::~StateObject() {
    // Done in the destructor body, while the inherited device_ can still be used.
    this->device_->Forget(this);
}

template <class Interface, class Desc>
HRESULT StateObject<Interface, Desc>::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3D11DeviceChild) {
        Interface* p = this;
        p->AddRef();
        *ppv = p;
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

template class StateObject<ID3D11BlendState, D3D11_BLEND_DESC>;
template class StateObject<ID3D11RasterizerState, D3D11_RASTERIZER_DESC>;
template class StateObject<ID3D11DepthStencilState, D3D11_DEPTH_STENCIL_DESC>;
template class StateObject<ID3D11SamplerState, D3D11_SAMPLER_DESC>;

// --- Shader stages, input layouts, queries

template <class Interface>
Shader<Interface>::Shader(Device* d, D3D11_SHADER_STAGE s, const void* bytes, SIZE_T size)
    : Child<Interface>(d) {
    shaderId = this->id();
    stage = s;
    const auto* b = static_cast<const uint8_t*>(bytes);
    const ShaderCodeOwner& o = tShaderCodeOwner;
    // The code is shared only if it lies wholly inside the announced range. With a range of 400
    // bytes, 200 bytes at offset 100 pass because 100 <= 400 - 200. The order matters: b >=
    // o.bytes keeps the offset from being negative, and size <= o.size keeps the last subtraction
    // from wrapping.
    if (o.owner && b >= o.bytes && size <= o.size && SIZE_T(b - o.bytes) <= o.size - size) {
        codeOwner = o.owner;
        // This reference keeps the shared bytes valid for the life of the shader; the destructor
        // releases it.
        codeOwner->AddRef();
        code = b;
    } else {
        // Bytes outside the range may disappear after creation, so they are copied. The code
        // pointer then refers into ownCode, which must not be resized afterwards.
        ownCode.assign(b, b + size);
        code = ownCode.data();
    }
    codeSize = size;
    clipDistances = SpirvClipDistances(bytes, size);
}

template <class Interface> Shader<Interface>::~Shader() {
    // The back end goes first, so the code bytes are still valid while it destroys the program;
    // only then may the owner be released.
    if (program) this->device_->gpu().DestroyShader(*this);
    if (codeOwner) codeOwner->Release();
}

template <class Interface> HRESULT Shader<Interface>::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3D11DeviceChild) {
        Interface* p = this;
        p->AddRef();
        *ppv = p;
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The stage alone selects the cast and nothing checks it, so it must match the real type of the
// shader. A null shader gives null for every stage.
ShaderState* ShaderOf(D3D11_SHADER_STAGE stage, ID3D11DeviceChild* shader) {
    if (!shader) return nullptr;
    switch (stage) {
    case D3D11_STAGE_VS:
        return static_cast<Shader<ID3D11VertexShader>*>(static_cast<ID3D11VertexShader*>(shader));
    case D3D11_STAGE_HS:
        return static_cast<Shader<ID3D11HullShader>*>(static_cast<ID3D11HullShader*>(shader));
    case D3D11_STAGE_DS:
        return static_cast<Shader<ID3D11DomainShader>*>(static_cast<ID3D11DomainShader*>(shader));
    case D3D11_STAGE_GS:
        return static_cast<Shader<ID3D11GeometryShader>*>(static_cast<ID3D11GeometryShader*>(shader));
    case D3D11_STAGE_PS:
        return static_cast<Shader<ID3D11PixelShader>*>(static_cast<ID3D11PixelShader*>(shader));
    case D3D11_STAGE_CS:
        return static_cast<Shader<ID3D11ComputeShader>*>(static_cast<ID3D11ComputeShader*>(shader));
    }
    return nullptr;
}

template class Shader<ID3D11VertexShader>;
template class Shader<ID3D11HullShader>;
template class Shader<ID3D11DomainShader>;
template class Shader<ID3D11GeometryShader>;
template class Shader<ID3D11PixelShader>;
template class Shader<ID3D11ComputeShader>;

InputLayout::InputLayout(Device* d, const D3D11_INPUT_ELEMENT_DESC* e, UINT count)
    : Child<ID3D11InputLayout>(d), elements(e, e + count) {
    names.reserve(count);
    for (UINT i = 0; i < count; ++i)
        names.emplace_back(e[i].SemanticName);
    // The copied elements still point at the caller's strings, so they are redirected to the
    // layout's own copies. This waits until names is complete, because growing the vector could
    // move short strings and leave the pointers dangling.
    for (UINT i = 0; i < count; ++i)
        elements[i].SemanticName = names[i].c_str();
}

InputLayout::~InputLayout() {
    if (gl.vao) device_->gpu().DestroyInputLayout(*this);
}

HRESULT InputLayout::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3D11DeviceChild) {
        AddRef();
        *ppv = static_cast<ID3D11InputLayout*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT Query::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3D11DeviceChild) {
        AddRef();
        *ppv = static_cast<ID3D11Query*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// These sizes must match what QueryData writes for each type: a BOOL for event and predicate
// queries, 8 bytes for occlusion and timestamp, and a whole structure for the other two. Types not
// listed give 0.
UINT Query::GetDataSize() {
    switch (desc_.Query) {
    case D3D11_QUERY_EVENT:
        return sizeof(BOOL);
    case D3D11_QUERY_OCCLUSION:
        return sizeof(UINT64);
    case D3D11_QUERY_TIMESTAMP:
        return sizeof(UINT64);
    case D3D11_QUERY_TIMESTAMP_DISJOINT:
        return sizeof(D3D11_QUERY_DATA_TIMESTAMP_DISJOINT);
    case D3D11_QUERY_PIPELINE_STATISTICS:
        return sizeof(D3D11_QUERY_DATA_PIPELINE_STATISTICS);
    case D3D11_QUERY_OCCLUSION_PREDICATE:
        return sizeof(BOOL);
    }
    return 0;
}

} // namespace d3d11::detail

// Announces the range for shaders created next on this thread. A null owner clears the pointer and
// size as well, after which the Shader constructor copies its code.
void d3d11::ShaderCodeOwnerSet(IUnknown* owner, const void* bytes, SIZE_T size) {
    detail::tShaderCodeOwner = {owner, owner ? static_cast<const uint8_t*>(bytes) : nullptr,
                                owner ? size : 0};
}
