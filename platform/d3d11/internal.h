// The layer's own classes behind the interfaces of d3d11.h. One set of objects serves both back ends:
// descriptions, validation, reference counts and bindings live here; a Gpu (OpenGL or recording) holds
// what only a real device has. Resources the CPU reads and writes (staging, and everything on the
// recording back end) are "CPU-resident": their bytes live in memory, in D3D's layout.
#pragma once
#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "d3d11/d3d11.h"

namespace d3d11::detail {

using GlName = unsigned;
using GlEnum = unsigned;

// ---------------------------------------------------------------------------------------------
// Formats

enum class Kind : uint8_t {
    Typeless,
    Unorm,
    Snorm,
    Uint,
    Sint,
    Float,
    Srgb,
    SharedExp,
    Depth,
    DepthRead,
    StencilRead,
    Compressed
};

struct FormatInfo {
    DXGI_FORMAT format;
    uint8_t bytes;      // per pixel, or per 4x4 block when compressed
    uint8_t block;      // 1, or 4 for block-compressed formats
    DXGI_FORMAT family; // the typeless parent; views must stay in it
    Kind kind;
    uint8_t bits[4];    // component widths in memory order (0: absent)
    uint8_t channel[4]; // which of R, G, B, A (0..3) each memory component holds
    bool renderable;    // colour render target
    bool stencil;       // depth formats: carries stencil
    GlEnum glInternal;  // storage when the texture is made with this format
    GlEnum glFormat;    // transfer format and type matching D3D's byte layout
    GlEnum glType;
};

const FormatInfo* Format(DXGI_FORMAT f); // null: not offered
// The GL storage a texture of format `f` gets (typeless families resolve by bind flags).
GlEnum StorageFormat(DXGI_FORMAT f, UINT bindFlags);
bool IsDepthFamily(DXGI_FORMAT family);
bool IsTypedDepth(DXGI_FORMAT f);
bool IsBackBufferFormat(DXGI_FORMAT f);
bool IsDisplayFormat(DXGI_FORMAT f);

// Encodes a colour (clear value) into one pixel of `f`; false when the format cannot hold it.
bool EncodeColor(const FormatInfo& f, const float rgba[4], uint8_t* out);
// The low bits of each value straight into its component (unsigned unordered-access clears).
void EncodeRaw(const FormatInfo& f, const UINT values[4], uint8_t* out);
// Encodes depth and stencil into one pixel of a depth format, keeping the parts not cleared.
void EncodeDepthStencil(const FormatInfo& f, UINT flags, float depth, uint8_t stencil, uint8_t* pixel);

struct SubLayout {
    UINT width, height, depth;
    UINT rowPitch, depthPitch, size;
    UINT blocksWide, blocksHigh;
};
SubLayout LayoutOf(const FormatInfo& f, UINT width, UINT height, UINT depth);

// ---------------------------------------------------------------------------------------------
// Object bookkeeping

class Device;
class Gpu;

// Every object of the layer: a number, the live count, the back end.
class Tracked {
  public:
    explicit Tracked(Backend backend);
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    unsigned id() const { return id_; }
    Backend backend() const { return backend_; }

  protected:
    std::atomic<ULONG> refs_{1};

  private:
    unsigned id_;
    Backend backend_;
};

Tracked* AsTracked(IUnknown* object);

// A counted reference, for bindings and parents.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref& operator=(const Ref& o) {
        Reset(o.p_);
        return *this;
    }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    ~Ref() { Reset(nullptr); }
    void Reset(T* p) {
        if (p) p->AddRef();
        T* old = p_;
        p_ = p;
        if (old) old->Release();
    }
    // Takes a pointer that already holds one reference.
    static Ref Adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

template <class T> T* AddRefed(T* p) {
    if (p) p->AddRef();
    return p;
}

// Refusal hook and recording log.
bool Refused(const char* call);
bool Recording(Backend b);
void Log(std::string name, std::string args);

// Argument text for the log.
struct Args {
    std::string s;
    Args& operator<<(IUnknown* o);
    Args& operator<<(const char* t);
    Args& operator<<(const std::string& t) { return *this << t.c_str(); }
    Args& operator<<(float v);
    Args& operator<<(double v) { return *this << static_cast<float>(v); }
    Args& operator<<(int v);
    Args& operator<<(UINT v);
    Args& operator<<(uint64_t v);
    Args& operator<<(bool v) { return *this << static_cast<UINT>(v); }
    template <class E>
    requires std::is_enum_v<E> Args& operator<<(E e) { return *this << static_cast<UINT>(e); }
};

// A call's argument text, made only by a back end that keeps a log (the OpenGL one never asks, so a
// draw costs no string).
class LogArgs {
  public:
    template <class F>
    LogArgs(F& f) : f_(&f), call_([](void* p) -> std::string { return (*static_cast<F*>(p))(); }) {}
    std::string operator()() const { return call_(f_); }

  private:
    void* f_;
    std::string (*call_)(void*);
};

Backend ChosenBackend(D3D_DRIVER_TYPE driver); // OpenGL or Recording for a driver type (after hooks)

// The recording back end's machine.
struct RecordingMachine {
    std::vector<DXGI_MODE_DESC> modes;
    UINT desktopWidth = 1920, desktopHeight = 1080;
    std::wstring adapter = L"Recording Adapter";
    UINT maxSamples = 8;
};
RecordingMachine RecordingMachineNow();

// ---------------------------------------------------------------------------------------------
// Device children

template <class Interface> class Child : public Interface, public Tracked {
  public:
    explicit Child(Device* device);
    ~Child() override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    void GetDevice(ID3D11Device** ppDevice) override;
    Device* device() const { return device_; }

  protected:
    Device* device_;
};

// What all three resource kinds share.
class ResourceState {
  public:
    virtual ~ResourceState() = default;
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    const FormatInfo* format = nullptr; // null for buffers
    UINT width = 0, height = 1, depth = 1, arraySize = 1, mipLevels = 1, samples = 1;
    D3D11_USAGE usage = D3D11_USAGE_DEFAULT;
    UINT bindFlags = 0, cpuAccess = 0, miscFlags = 0, stride = 0;

    bool cpuResident = false;
    std::vector<std::vector<uint8_t>> cpu; // per subresource, D3D layout
    std::vector<uint8_t> scratch;          // a mapped write of a GPU-resident resource
    int mappedSub = -1;
    D3D11_MAP mappedType = D3D11_MAP_READ;

    GlName gl = 0;       // texture or buffer
    GlEnum glTarget = 0; // GL_TEXTURE_2D, GL_TEXTURE_2D_ARRAY, GL_TEXTURE_2D_MULTISAMPLE, ...
    GlEnum glInternal = 0;
    Tracked* self = nullptr;

    UINT SubresourceCount() const {
        return dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? mipLevels : mipLevels * arraySize;
    }
    UINT MipOf(UINT sub) const { return sub % mipLevels; }
    UINT SliceOf(UINT sub) const { return sub / mipLevels; }
    SubLayout Layout(UINT sub) const;
    // Makes the resource CPU-resident: a copy of every subresource, filled from `init` when given.
    void CpuMemory(const D3D11_SUBRESOURCE_DATA* init = nullptr);
};

// The layer's own objects behind its interfaces (every object handed out is one of ours): a resource
// by its dimension, the rest by their one class. No run-time type lookup, as these sit on the draw path.
ResourceState* StateOf(ID3D11Resource* r);

class Buffer final : public Child<ID3D11Buffer>, public ResourceState {
  public:
    Buffer(Device* d, const D3D11_BUFFER_DESC& desc);
    ~Buffer() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    void GetType(D3D11_RESOURCE_DIMENSION* p) override { *p = D3D11_RESOURCE_DIMENSION_BUFFER; }
    void GetDesc(D3D11_BUFFER_DESC* pDesc) override { *pDesc = desc_; }
    const D3D11_BUFFER_DESC& desc() const { return desc_; }

  private:
    D3D11_BUFFER_DESC desc_;
};

class Texture2D final : public Child<ID3D11Texture2D>, public ResourceState {
  public:
    Texture2D(Device* d, const D3D11_TEXTURE2D_DESC& desc);
    ~Texture2D() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    void GetType(D3D11_RESOURCE_DIMENSION* p) override { *p = D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
    void GetDesc(D3D11_TEXTURE2D_DESC* pDesc) override { *pDesc = desc_; }
    const D3D11_TEXTURE2D_DESC& desc() const { return desc_; }
    ULONG refs() const { return refs_; }

  private:
    D3D11_TEXTURE2D_DESC desc_;
};

class Texture3D final : public Child<ID3D11Texture3D>, public ResourceState {
  public:
    Texture3D(Device* d, const D3D11_TEXTURE3D_DESC& desc);
    ~Texture3D() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    void GetType(D3D11_RESOURCE_DIMENSION* p) override { *p = D3D11_RESOURCE_DIMENSION_TEXTURE3D; }
    void GetDesc(D3D11_TEXTURE3D_DESC* pDesc) override { *pDesc = desc_; }

  private:
    D3D11_TEXTURE3D_DESC desc_;
};

// A view's reach into its resource, whatever its kind.
struct ViewRange {
    const FormatInfo* format = nullptr;
    UINT firstMip = 0, mipCount = 1, firstSlice = 0, sliceCount = 1;
    UINT firstElement = 0, elementCount = 0; // buffers
    bool layered = false;                    // an array or cube view
    bool cube = false;
    bool counter = false; // an append or counter buffer view: a hidden count goes with it
};

struct ViewState {
    unsigned viewId = 0; // the view's object number (caches of the back end key on it)
    Ref<ID3D11Resource> resource;
    ResourceState* res = nullptr;
    ViewRange range;
    GlName glTexture = 0;  // a GL texture view when the resource's own name does not fit; else 0
    GlName fbo = 0;        // render-target and depth-stencil views
    GlName counter = 0;    // the hidden count of an append or counter view (a GL buffer of one uint)
    UINT counterValue = 0; // the same on the recording back end, where no shader moves it
};

template <class Interface, class Desc> class View final : public Child<Interface>, public ViewState {
  public:
    View(Device* d, ID3D11Resource* r, const Desc& desc, const ViewRange& range);
    ~View() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    void GetResource(ID3D11Resource** pp) override { *pp = AddRefed(resource.get()); }
    void GetDesc(Desc* pDesc) override { *pDesc = desc_; }
    const Desc& desc() const { return desc_; }

  private:
    Desc desc_;
};

using RenderTargetView = View<ID3D11RenderTargetView, D3D11_RENDER_TARGET_VIEW_DESC>;
using DepthStencilView = View<ID3D11DepthStencilView, D3D11_DEPTH_STENCIL_VIEW_DESC>;
using ShaderResourceView = View<ID3D11ShaderResourceView, D3D11_SHADER_RESOURCE_VIEW_DESC>;
using UnorderedAccessView = View<ID3D11UnorderedAccessView, D3D11_UNORDERED_ACCESS_VIEW_DESC>;

ViewState* ViewOf(ID3D11RenderTargetView* v);
ViewState* ViewOf(ID3D11DepthStencilView* v);
ViewState* ViewOf(ID3D11ShaderResourceView* v);
ViewState* ViewOf(ID3D11UnorderedAccessView* v);

// The OpenGL form of each state object, translated once when it is made.
struct GlRasterizerForm {
    GlEnum cullFace = 0; // 0: no culling
    GlEnum frontFace = 0, polygonMode = 0;
    bool offset = false, depthClamp = false, scissor = false;
    float slope = 0, bias = 0, clamp = 0;
};
struct GlBlendTargetForm {
    bool enable = false;
    GlEnum src = 0, dst = 0, srcAlpha = 0, dstAlpha = 0, op = 0, opAlpha = 0;
    uint8_t mask = 0xf; // colour write mask, bit 0 red
    bool operator==(const GlBlendTargetForm&) const = default;
};
struct GlBlendForm {
    std::array<GlBlendTargetForm, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT> targets;
    bool alphaToCoverage = false;
};
struct GlStencilFaceForm {
    GlEnum func = 0, fail = 0, depthFail = 0, pass = 0;
    bool operator==(const GlStencilFaceForm&) const = default;
};
struct GlDepthStencilForm {
    bool depth = false, depthWrite = false, stencil = false;
    GlEnum depthFunc = 0;
    uint8_t readMask = 0xff, writeMask = 0xff;
    GlStencilFaceForm faces[2]; // front, back
};
struct GlSamplerForm {
    GlName sampler = 0;
};
template <class Desc> struct GlFormOf;
template <> struct GlFormOf<D3D11_RASTERIZER_DESC> { using type = GlRasterizerForm; };
template <> struct GlFormOf<D3D11_BLEND_DESC> { using type = GlBlendForm; };
template <> struct GlFormOf<D3D11_DEPTH_STENCIL_DESC> { using type = GlDepthStencilForm; };
template <> struct GlFormOf<D3D11_SAMPLER_DESC> { using type = GlSamplerForm; };

// State objects: the description, shared between equal descriptions, and its GL form.
template <class Interface, class Desc> class StateObject final : public Child<Interface> {
  public:
    StateObject(Device* d, const Desc& desc) : Child<Interface>(d), desc_(desc) {}
    ~StateObject() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    void GetDesc(Desc* pDesc) override { *pDesc = desc_; }
    const Desc& desc() const { return desc_; }
    typename GlFormOf<Desc>::type gl;

  private:
    Desc desc_;
};

using BlendState = StateObject<ID3D11BlendState, D3D11_BLEND_DESC>;
using RasterizerState = StateObject<ID3D11RasterizerState, D3D11_RASTERIZER_DESC>;
using DepthStencilState = StateObject<ID3D11DepthStencilState, D3D11_DEPTH_STENCIL_DESC>;
using SamplerState = StateObject<ID3D11SamplerState, D3D11_SAMPLER_DESC>;

// Shader stages keep their code (SPIR-V); the OpenGL back end turns it into a separable program when
// the stage is made.
struct ShaderState {
    unsigned shaderId = 0;
    D3D11_SHADER_STAGE stage = D3D11_STAGE_VS;
    const uint8_t* code = nullptr; // in ownCode, or in codeOwner's buffer
    SIZE_T codeSize = 0;
    std::vector<uint8_t> ownCode;
    IUnknown* codeOwner = nullptr;
    GlName program = 0;
    bool failed = false; // the back end could not make a program of it
    UINT clipDistances =
        0; // output clip distances it writes (enabled when it is the last before rasterising)
};

// True when `code` is a SPIR-V module with an entry point of the stage's execution model (SPIR-V's
// Vertex .. GLCompute are numbered as D3D11_SHADER_STAGE).
bool SpirvHasStage(const void* code, SIZE_T size, D3D11_SHADER_STAGE stage);
UINT SpirvClipDistances(const void* code, SIZE_T size);
// The first place where consecutive stages of a graphics pipeline (VS HS DS GS PS, absent ones null)
// do not fit together; empty when they fit.
std::string PipelineMismatch(ShaderState* const stages[5]);
// Prints a problem with shader stages and keeps it for ShaderProblems().
void ReportShaderProblem(const std::string& message);

// The record of a shader bound at `stage` (null for null); the stage's interface type says which class.
ShaderState* ShaderOf(D3D11_SHADER_STAGE stage, ID3D11DeviceChild* shader);

template <class Interface> class Shader final : public Child<Interface>, public ShaderState {
  public:
    Shader(Device* d, D3D11_SHADER_STAGE stage, const void* code, SIZE_T size);
    ~Shader() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
};

// An input layout's GL form: a vertex array with the attribute formats set, vertex buffers bound by
// slot at the draw (what is bound there is remembered, so an unchanged buffer is not sent again).
struct GlVertexInput {
    GlName vao = 0;
    uint32_t slots = 0;    // vertex-buffer slots its per-vertex attributes read
    int instanceSlot = -1; // the slot of its per-instance elements (a storage buffer), -1 none
    UINT stepRate = 1;     // their InstanceDataStepRate (d3d11/bindings.h)
    unsigned epoch = 0;    // the draw path's binding epoch the record below belongs to
    GlName elements = ~0u;
    std::array<GlName, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> buffers;
    std::array<UINT, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> offsets{}, strides{};
};

class InputLayout final : public Child<ID3D11InputLayout> {
  public:
    InputLayout(Device* d, const D3D11_INPUT_ELEMENT_DESC* elements, UINT count);
    ~InputLayout() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    std::vector<D3D11_INPUT_ELEMENT_DESC> elements;
    std::vector<std::string> names;
    GlVertexInput gl;
};

// A query as the back ends see it: GL query objects (one per counter of pipeline statistics) or an
// event's fence; the recording back end's tallies of what the draws since Begin submitted.
struct QueryState {
    static constexpr int kCounters = 11; // D3D11_QUERY_DATA_PIPELINE_STATISTICS's fields
    D3D11_QUERY type = D3D11_QUERY_EVENT;
    bool active = false; // between Begin and End
    bool issued = false; // ended at least once: a result is on its way
    std::array<GlName, kCounters> gl{};
    void* fence = nullptr;
    D3D11_QUERY_DATA_PIPELINE_STATISTICS tally{};
    UINT64 time = 0;
};

class Query final : public Child<ID3D11Query>, public QueryState {
  public:
    Query(Device* d, const D3D11_QUERY_DESC& desc);
    ~Query() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    UINT GetDataSize() override;
    void GetDesc(D3D11_QUERY_DESC* p) override { *p = desc_; }
    const D3D11_QUERY_DESC& desc() const { return desc_; }

  private:
    D3D11_QUERY_DESC desc_;
};

// ---------------------------------------------------------------------------------------------
// The immediate context

struct StageBindings {
    Ref<ID3D11DeviceChild> shader;
    ShaderState* state = nullptr; // the shader's own record
    std::array<Ref<ID3D11Buffer>, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> constantBuffers;
    std::array<Ref<ID3D11ShaderResourceView>, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT> resources;
    std::array<Ref<ID3D11SamplerState>, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT> samplers;
};

// What changed since the back end last drew: it sends only those parts again.
enum DirtyBits : uint32_t {
    kDirtyTargets = 1u << 0, // render targets, depth-stencil view and the pixel stage's UAVs
    kDirtyViewports = 1u << 1,
    kDirtyRasterizer = 1u << 2, // the state and the scissor rectangles
    kDirtyBlend = 1u << 3,      // the state, blend factor and sample mask
    kDirtyDepthStencil = 1u << 4,
    kDirtyInput = 1u << 5, // input layout, vertex and index buffers
    kDirtyShaders = 1u << 6,
    kDirtyStage0 = 1u << 8, // constant buffers, resources and samplers of stage s: kDirtyStage0 << s
    kDirtyComputeUavs = 1u << 14,
    kDirtyAll = ~0u,
};

struct Bindings {
    uint32_t dirty = kDirtyAll;
    std::array<Ref<ID3D11RenderTargetView>, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT> renderTargets;
    UINT renderTargetCount = 0;
    Ref<ID3D11DepthStencilView> depthStencil;
    std::array<Ref<ID3D11UnorderedAccessView>, D3D11_PS_CS_UAV_REGISTER_COUNT> outputUavs;
    std::array<Ref<ID3D11UnorderedAccessView>, D3D11_PS_CS_UAV_REGISTER_COUNT> computeUavs;
    Ref<ID3D11BlendState> blend;
    std::array<FLOAT, 4> blendFactor{1, 1, 1, 1};
    UINT sampleMask = D3D11_DEFAULT_SAMPLE_MASK;
    Ref<ID3D11DepthStencilState> depthState;
    UINT stencilRef = 0;
    Ref<ID3D11RasterizerState> rasterizer;
    std::array<D3D11_VIEWPORT, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE> viewports{};
    UINT viewportCount = 0;
    std::array<D3D11_RECT, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE> scissors{};
    UINT scissorCount = 0;
    Ref<ID3D11InputLayout> inputLayout;
    std::array<Ref<ID3D11Buffer>, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> vertexBuffers;
    std::array<UINT, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> strides{}, offsets{};
    Ref<ID3D11Buffer> indexBuffer;
    DXGI_FORMAT indexFormat = DXGI_FORMAT_UNKNOWN;
    UINT indexOffset = 0;
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    std::array<StageBindings, 6> stages;
};

class Context final : public ID3D11DeviceContext, public Tracked {
  public:
    explicit Context(Device* d);
    ~Context() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    void GetDevice(ID3D11Device** ppDevice) override;

    void OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRTVs,
                            ID3D11DepthStencilView* pDSV) override;
    void OMSetRenderTargetsAndUnorderedAccessViews(UINT NumRTVs, ID3D11RenderTargetView* const* ppRTVs,
                                                   ID3D11DepthStencilView* pDSV, UINT UAVStartSlot,
                                                   UINT NumUAVs, ID3D11UnorderedAccessView* const* ppUAVs,
                                                   const UINT* pUAVInitialCounts) override;
    void OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRTVs,
                            ID3D11DepthStencilView** ppDSV) override;
    void OMSetBlendState(ID3D11BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) override;
    void OMSetDepthStencilState(ID3D11DepthStencilState* pState, UINT StencilRef) override;
    void RSSetState(ID3D11RasterizerState* pState) override;
    void RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports) override;
    void RSGetViewports(UINT* pNumViewports, D3D11_VIEWPORT* pViewports) override;
    void RSSetScissorRects(UINT NumRects, const D3D11_RECT* pRects) override;
    void ClearRenderTargetView(ID3D11RenderTargetView* pRTV, const FLOAT ColorRGBA[4]) override;
    void ClearDepthStencilView(ID3D11DepthStencilView* pDSV, UINT ClearFlags, FLOAT Depth,
                               UINT8 Stencil) override;
    void ClearUnorderedAccessViewUint(ID3D11UnorderedAccessView* pUAV, const UINT Values[4]) override;
    void ClearUnorderedAccessViewFloat(ID3D11UnorderedAccessView* pUAV, const FLOAT Values[4]) override;
    HRESULT Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT MapFlags,
                D3D11_MAPPED_SUBRESOURCE* pMapped) override;
    void Unmap(ID3D11Resource* pResource, UINT Subresource) override;
    void CopyResource(ID3D11Resource* pDst, ID3D11Resource* pSrc) override;
    void CopySubresourceRegion(ID3D11Resource* pDst, UINT DstSubresource, UINT DstX, UINT DstY, UINT DstZ,
                               ID3D11Resource* pSrc, UINT SrcSubresource, const D3D11_BOX* pSrcBox) override;
    void UpdateSubresource(ID3D11Resource* pDst, UINT DstSubresource, const D3D11_BOX* pDstBox,
                           const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch) override;
    void CopyStructureCount(ID3D11Buffer* pDstBuffer, UINT DstAlignedByteOffset,
                            ID3D11UnorderedAccessView* pSrcView) override;
    void ResolveSubresource(ID3D11Resource* pDst, UINT DstSubresource, ID3D11Resource* pSrc,
                            UINT SrcSubresource, DXGI_FORMAT Format) override;
    void GenerateMips(ID3D11ShaderResourceView* pSRV) override;
    void IASetInputLayout(ID3D11InputLayout* pInputLayout) override;
    void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                            const UINT* pStrides, const UINT* pOffsets) override;
    void IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) override;
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) override;
    void Draw(UINT VertexCount, UINT StartVertexLocation) override;
    void DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) override;
    void DrawInstanced(UINT VertexCountPerInstance, UINT InstanceCount, UINT StartVertexLocation,
                       UINT StartInstanceLocation) override;
    void DrawIndexedInstanced(UINT IndexCountPerInstance, UINT InstanceCount, UINT StartIndexLocation,
                              INT BaseVertexLocation, UINT StartInstanceLocation) override;
    void DrawInstancedIndirect(ID3D11Buffer* pBufferForArgs, UINT AlignedByteOffsetForArgs) override;
    void DrawIndexedInstancedIndirect(ID3D11Buffer* pBufferForArgs, UINT AlignedByteOffsetForArgs) override;
    void Dispatch(UINT X, UINT Y, UINT Z) override;
    void DispatchIndirect(ID3D11Buffer* pBufferForArgs, UINT AlignedByteOffsetForArgs) override;
    void Begin(ID3D11Asynchronous* pAsync) override;
    void End(ID3D11Asynchronous* pAsync) override;
    HRESULT GetData(ID3D11Asynchronous* pAsync, void* pData, UINT DataSize, UINT GetDataFlags) override;
    void ClearState() override;
    void Flush() override;
    D3D11_DEVICE_CONTEXT_TYPE GetType() override { return D3D11_DEVICE_CONTEXT_IMMEDIATE; }
    void SetShader(D3D11_SHADER_STAGE Stage, ID3D11DeviceChild* pShader) override;
    void SetConstantBuffers(D3D11_SHADER_STAGE Stage, UINT StartSlot, UINT NumBuffers,
                            ID3D11Buffer* const* ppConstantBuffers) override;
    void SetShaderResources(D3D11_SHADER_STAGE Stage, UINT StartSlot, UINT NumViews,
                            ID3D11ShaderResourceView* const* ppViews) override;
    void SetSamplers(D3D11_SHADER_STAGE Stage, UINT StartSlot, UINT NumSamplers,
                     ID3D11SamplerState* const* ppSamplers) override;
    void CSSetUnorderedAccessViews(UINT StartSlot, UINT NumUAVs, ID3D11UnorderedAccessView* const* ppUAVs,
                                   const UINT* pUAVInitialCounts) override;

    const Bindings& bindings() const { return b_; }

  private:
    Gpu& gpu();
    void IndirectDraw(int kind, ID3D11Buffer* args, UINT offset, UINT bytes);
    void ClearUnordered(const char* call, ID3D11UnorderedAccessView* pUAV, const void* values, bool asFloat);
    void InitialCounts(ID3D11UnorderedAccessView* const* uavs, UINT count, const UINT* values);
    Device* device_;
    Bindings b_;
};

// ---------------------------------------------------------------------------------------------
// DXGI objects

struct OutputInfo {
    std::wstring name;
    RECT desktop{};
    std::vector<DXGI_MODE_DESC> modes; // ascending, R8G8B8A8_UNORM
    int sdlDisplay = -1;
};

struct AdapterInfo {
    std::wstring description;
    UINT vendorId = 0, deviceId = 0;
    SIZE_T videoMemory = 0;
    bool software = false;
};

// What a back end knows of the machine without a device.
struct MachineInfo {
    bool available = false; // an adapter exists
    AdapterInfo adapter;
    std::vector<OutputInfo> outputs;
};
MachineInfo QueryMachine(Backend b);

class Factory;
class Adapter;

class Output final : public IDXGIOutput, public Tracked {
  public:
    Output(Adapter* adapter, const OutputInfo& info);
    ~Output() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT GetParent(REFIID riid, void** ppParent) override;
    HRESULT GetDesc(DXGI_OUTPUT_DESC* pDesc) override;
    HRESULT GetDisplayModeList(DXGI_FORMAT EnumFormat, UINT Flags, UINT* pNumModes,
                               DXGI_MODE_DESC* pDesc) override;
    HRESULT FindClosestMatchingMode(const DXGI_MODE_DESC* pModeToMatch, DXGI_MODE_DESC* pClosestMatch,
                                    IUnknown* pConcernedDevice) override;
    HRESULT WaitForVBlank() override;
    const OutputInfo& info() const { return info_; }

  private:
    Ref<Adapter> adapter_;
    OutputInfo info_;
};

class Adapter final : public IDXGIAdapter1, public Tracked {
  public:
    Adapter(Factory* factory, const MachineInfo& machine);
    ~Adapter() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT GetParent(REFIID riid, void** ppParent) override;
    HRESULT EnumOutputs(UINT Output, IDXGIOutput** ppOutput) override;
    HRESULT GetDesc(DXGI_ADAPTER_DESC* pDesc) override;
    HRESULT GetDesc1(DXGI_ADAPTER_DESC1* pDesc) override;
    Factory* factory() const { return factory_.get(); }
    const MachineInfo& machine() const { return machine_; }
    void Refresh(const AdapterInfo& info) { machine_.adapter = info; }

  private:
    Ref<Factory> factory_;
    MachineInfo machine_;
};

class Factory final : public IDXGIFactory1, public Tracked {
  public:
    explicit Factory(Backend b);
    ~Factory() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT GetParent(REFIID riid, void** ppParent) override;
    HRESULT EnumAdapters(UINT Adapter, IDXGIAdapter** ppAdapter) override;
    HRESULT EnumAdapters1(UINT Adapter, IDXGIAdapter1** ppAdapter) override;
    HRESULT MakeWindowAssociation(HWND WindowHandle, UINT Flags) override;
    HRESULT GetWindowAssociation(HWND* pWindowHandle) override;
    HRESULT CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc,
                            IDXGISwapChain** ppSwapChain) override;
    BOOL IsCurrent() override { return TRUE; }
    // The machine's one adapter, a new object each time (one reference); null when there is none.
    Adapter* MakeAdapter();
    const MachineInfo& machine();

  private:
    MachineInfo machine_;
    bool queried_ = false;
    HWND association_ = nullptr;
};

class SwapChain final : public IDXGISwapChain, public Tracked {
  public:
    SwapChain(Device* device, Factory* factory, const DXGI_SWAP_CHAIN_DESC& desc);
    ~SwapChain() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT GetParent(REFIID riid, void** ppParent) override;
    HRESULT GetDevice(REFIID riid, void** ppDevice) override;
    HRESULT Present(UINT SyncInterval, UINT Flags) override;
    HRESULT GetBuffer(UINT Buffer, REFIID riid, void** ppSurface) override;
    HRESULT SetFullscreenState(BOOL Fullscreen, IDXGIOutput* pTarget) override;
    HRESULT GetFullscreenState(BOOL* pFullscreen, IDXGIOutput** ppTarget) override;
    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) override;
    HRESULT ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                          UINT SwapChainFlags) override;
    HRESULT ResizeTarget(const DXGI_MODE_DESC* pNewTargetParameters) override;
    HRESULT GetContainingOutput(IDXGIOutput** ppOutput) override;
    HRESULT GetFrameStatistics(DXGI_FRAME_STATISTICS* pStats) override;
    HRESULT GetLastPresentCount(UINT* pLastPresentCount) override;

    HRESULT Init(); // makes the back buffer and, when not windowed, goes full screen
    const DXGI_SWAP_CHAIN_DESC& desc() const { return desc_; }
    Texture2D* backBuffer() const { return back_; }
    UINT presents() const { return presents_; }
    // Back-end data (OpenGL: the read framebuffer of the back buffer and the resolve target).
    GlName readFbo = 0, resolveFbo = 0, resolveTexture = 0, attached = 0;
    unsigned windowId = 0; // SDL's number for the window
    int lastInterval = -1;

  private:
    HRESULT MakeBackBuffer();
    void DropBackBuffer();
    Ref<ID3D11Device> deviceRef_;
    Device* device_;
    Ref<Factory> factory_;
    DXGI_SWAP_CHAIN_DESC desc_;
    Texture2D* back_ = nullptr; // one reference held here
    bool fullscreen_ = false;
    UINT presents_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The device and its back end

struct DrawCall {
    enum Kind { Arrays, Indexed, ArraysIndirect, IndexedIndirect } kind = Arrays;
    UINT count = 0, instances = 1, start = 0, startInstance = 0;
    INT baseVertex = 0;
    ResourceState* args = nullptr; // indirect forms
    UINT argsOffset = 0;
};

struct DispatchCall {
    UINT x = 0, y = 0, z = 0;
    ResourceState* args = nullptr; // DispatchIndirect
    UINT argsOffset = 0;
};

// What only a real device has. The recording back end has CPU-resident resources only, so it needs
// none of the GPU paths.
class Gpu {
  public:
    virtual ~Gpu() = default;
    // Every call on the device, its context and swap chains, in order, for a back end that keeps a log
    // (it sets `keepsLog`, so the others pay neither the call nor the text on the draw path).
    virtual void Note(const char* call, LogArgs args) = 0;
    bool keepsLog = false;
    // Objects whose GPU form is made when they are.
    virtual void CreateState(RasterizerState& s) = 0;
    virtual void CreateState(BlendState& s) = 0;
    virtual void CreateState(DepthStencilState& s) = 0;
    virtual void CreateState(SamplerState& s) = 0;
    virtual void DestroyState(SamplerState& s) = 0;
    virtual void CreateInputLayout(InputLayout& l) = 0;
    virtual void DestroyInputLayout(InputLayout& l) = 0;
    // A GPU-resident resource mapped for writing (WRITE_DISCARD or WRITE_NO_OVERWRITE): where the caller
    // writes, and the end of that write.
    virtual void* Map(ResourceState& r, UINT sub, D3D11_MAP type) = 0;
    virtual void Unmap(ResourceState& r, UINT sub) = 0;
    virtual bool SupportsSamples(const FormatInfo& f, UINT count) = 0;
    virtual AdapterInfo Adapter() = 0;
    // Resources: made GPU-resident unless `r.cpuResident`.
    virtual bool CreateResource(ResourceState& r, const D3D11_SUBRESOURCE_DATA* init) = 0;
    virtual void DestroyResource(ResourceState& r) = 0;
    virtual bool CreateView(ViewState& v, bool renderTarget, bool depthStencil) = 0;
    virtual void DestroyView(ViewState& v) = 0;
    virtual void ClearRenderTarget(ViewState& v, const float rgba[4]) = 0;
    virtual void ClearDepthStencil(ViewState& v, UINT flags, float depth, uint8_t stencil) = 0;
    virtual void ClearUnordered(ViewState& v, const void* values, bool asFloat) = 0;
    // A region between two resources, at least one GPU-resident; the box is in the source's texels
    // (bytes for buffers) and already clipped.
    virtual void Copy(ResourceState& dst, UINT dstSub, UINT x, UINT y, UINT z, ResourceState& src,
                      UINT srcSub, const D3D11_BOX& box) = 0;
    // Writes memory in D3D layout into a GPU-resident resource.
    virtual void Upload(ResourceState& dst, UINT sub, const D3D11_BOX& box, const void* data, UINT rowPitch,
                        UINT depthPitch) = 0;
    virtual void GenerateMips(ViewState& srv) = 0;
    virtual void Resolve(ResourceState& dst, UINT dstSub, ResourceState& src, UINT srcSub) = 0;
    virtual void Flush() = 0;
    // Swap chains.
    virtual HRESULT SwapChainAttach(SwapChain& s) = 0;
    virtual void SwapChainDetach(SwapChain& s) = 0;
    virtual HRESULT Present(SwapChain& s, UINT interval) = 0;
    virtual HRESULT SetFullscreen(SwapChain& s, bool on) = 0;
    virtual void WindowSize(HWND window, UINT* width, UINT* height) = 0;
    virtual HRESULT ResizeWindow(SwapChain& s, UINT width, UINT height) = 0;
    virtual int WindowDisplay(SwapChain& s) = 0; // SDL display index of the window, -1 unknown
    // Draws and dispatches with the context's bindings (GPU-resident resources only).
    // Each takes what `b.dirty` says changed and clears the bits it has sent.
    virtual void Draw(Bindings& b, const DrawCall& call) = 0;
    virtual void Dispatch(Bindings& b, const DispatchCall& call) = 0;
    // A stage's program and its pipelines are made at first use (see GlDraw).
    virtual void CreateShader(ShaderState& s) = 0;
    virtual void DestroyShader(ShaderState& s) = 0;
    // The hidden counts of append and counter views: set at bind time, copied by CopyStructureCount.
    virtual void SetCounter(ViewState& v, UINT value) = 0;
    virtual void CopyCounter(ResourceState& dst, UINT offset, ViewState& src) = 0;
    // Queries. Begin and End come in pairs for the kinds that count (never for events and timestamps);
    // QueryData writes the D3D result record (its size already checked) and returns S_OK, or S_FALSE while
    // the result is not ready. `flush` sends queued work on its way first.
    virtual void CreateQuery(QueryState& q) = 0;
    virtual void DestroyQuery(QueryState& q) = 0;
    virtual void BeginQuery(QueryState& q) = 0;
    virtual void EndQuery(QueryState& q) = 0;
    virtual HRESULT QueryData(QueryState& q, void* data, bool flush) = 0;
};

template <class F> void Note(Gpu& gpu, const char* call, F&& args) {
    if (gpu.keepsLog) gpu.Note(call, LogArgs(args));
}

std::unique_ptr<Gpu> MakeGlGpu(); // null when no OpenGL 4.5 core context can be made
std::unique_ptr<Gpu> MakeRecordingGpu();

class Device final : public ID3D11Device, public IDXGIDevice1, public Tracked {
  public:
    Device(Backend b, std::unique_ptr<Gpu> gpu, Adapter* adapter, UINT flags);
    ~Device() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                         ID3D11Buffer** ppBuffer) override;
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                            ID3D11Texture2D** ppTexture2D) override;
    HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                            ID3D11Texture3D** ppTexture3D) override;
    HRESULT CreateShaderResourceView(ID3D11Resource* pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                     ID3D11ShaderResourceView** ppSRView) override;
    HRESULT CreateUnorderedAccessView(ID3D11Resource* pResource,
                                      const D3D11_UNORDERED_ACCESS_VIEW_DESC* pDesc,
                                      ID3D11UnorderedAccessView** ppUAView) override;
    HRESULT CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                   ID3D11RenderTargetView** ppRTView) override;
    HRESULT CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                   ID3D11DepthStencilView** ppDepthStencilView) override;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                              const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                              ID3D11InputLayout** ppInputLayout) override;
    HRESULT CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                               ID3D11ClassLinkage* pClassLinkage,
                               ID3D11VertexShader** ppVertexShader) override;
    HRESULT CreateHullShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                             ID3D11ClassLinkage* pClassLinkage, ID3D11HullShader** ppHullShader) override;
    HRESULT CreateDomainShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                               ID3D11ClassLinkage* pClassLinkage,
                               ID3D11DomainShader** ppDomainShader) override;
    HRESULT CreateGeometryShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                 ID3D11ClassLinkage* pClassLinkage,
                                 ID3D11GeometryShader** ppGeometryShader) override;
    HRESULT CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                              ID3D11ClassLinkage* pClassLinkage, ID3D11PixelShader** ppPixelShader) override;
    HRESULT CreateComputeShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                ID3D11ClassLinkage* pClassLinkage,
                                ID3D11ComputeShader** ppComputeShader) override;
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* pDesc, ID3D11BlendState** ppBlendState) override;
    HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDesc,
                                    ID3D11DepthStencilState** ppDepthStencilState) override;
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* pDesc,
                                  ID3D11RasterizerState** ppRasterizerState) override;
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* pDesc, ID3D11SamplerState** ppSamplerState) override;
    HRESULT CreateQuery(const D3D11_QUERY_DESC* pQueryDesc, ID3D11Query** ppQuery) override;
    HRESULT CheckFormatSupport(DXGI_FORMAT Format, UINT* pFormatSupport) override;
    HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT Format, UINT SampleCount,
                                          UINT* pNumQualityLevels) override;
    HRESULT CheckFeatureSupport(D3D11_FEATURE Feature, void* pData, UINT DataSize) override;
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return D3D_FEATURE_LEVEL_11_0; }
    UINT GetCreationFlags() override { return flags_; }
    HRESULT GetDeviceRemovedReason() override { return S_OK; }
    void GetImmediateContext(ID3D11DeviceContext** pp) override;

    // IDXGIDevice1
    HRESULT GetParent(REFIID riid, void** ppParent) override;
    HRESULT GetAdapter(IDXGIAdapter** pAdapter) override;
    HRESULT SetMaximumFrameLatency(UINT MaxLatency) override;
    HRESULT GetMaximumFrameLatency(UINT* pMaxLatency) override;

    Gpu& gpu() { return *gpu_; }
    Context& context() { return *context_; }
    Adapter* adapter() const { return adapter_.get(); }
    bool SupportsSamples(DXGI_FORMAT f, UINT count, UINT quality);
    // A swap chain's buffer: no refusal hook, no log entry of its own.
    HRESULT CreateBackBuffer(const D3D11_TEXTURE2D_DESC& desc, Texture2D** out);

    // State-object sharing.
    template <class S> void Forget(S* s); // also drops its GPU form

  private:
    template <class S, class Desc, class I>
    HRESULT MakeState(const char* call, const Desc& desc, HRESULT valid, I** out);
    template <class View, class Iface, class Desc>
    HRESULT FinishView(const char* call, ID3D11Resource* resource, const ResourceState& r, const Desc& d,
                       const ViewRange& vr, bool renderTarget, bool depthStencil, Iface** out);
    template <class I>
    HRESULT MakeShader(const char* call, D3D11_SHADER_STAGE stage, const void* code, SIZE_T size,
                       ID3D11ClassLinkage* linkage, I** out);
    HRESULT FinishResource(const char* call, ResourceState& r, Tracked& obj,
                           const D3D11_SUBRESOURCE_DATA* init);

    std::unique_ptr<Gpu> gpu_;
    std::unique_ptr<Context> context_;
    Ref<Adapter> adapter_;
    UINT flags_;
    UINT frameLatency_ = 3;
    std::map<std::string, ID3D11DeviceChild*> states_[4];
};

Device* DeviceOf(IUnknown* maybeDevice);

} // namespace d3d11::detail

namespace d3d11::detail {

template <class Interface>
Child<Interface>::Child(Device* device) : Tracked(device->backend()), device_(device) {
    device_->AddRef();
}

template <class Interface> Child<Interface>::~Child() {
    device_->Release();
}

template <class Interface> void Child<Interface>::GetDevice(ID3D11Device** ppDevice) {
    if (!ppDevice) return;
    device_->AddRef();
    *ppDevice = device_;
}

// Writes `obj` (one new reference) to `out` when the interface is asked for.
template <class I, class T> bool Offer(REFIID riid, const IID& iid, T* obj, void** out) {
    if (riid != iid) return false;
    I* p = static_cast<I*>(obj);
    p->AddRef();
    *out = p;
    return true;
}

} // namespace d3d11::detail
