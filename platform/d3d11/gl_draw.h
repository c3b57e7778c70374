// The OpenGL back end's draw path. State objects, samplers and input layouts carry their GL form from
// creation; at a draw, the parts of the bindings that changed are compared with what was last sent (the
// shadow kept here) and only the differences go to GL. Stage programs and program pipelines are made
// on first use; pipelines and framebuffers are cached by the ids of their shaders and views. The
// binding model is d3d11/bindings.h.
#pragma once
#include <array>
#include <vector>

#include "d3d11/internal.h"

namespace d3d11::detail {

// GL calls the back end has sent, all devices together (tests and benchmarks read it).
extern uint64_t gGlCalls;
#define KE2_GL(call) (++::d3d11::detail::gGlCalls, call)

// A small open-addressing table from a tuple of object ids to a GL name: a hit neither allocates nor
// compares more than a few keys.
template <size_t N> class IdCache {
  public:
    using Key = std::array<unsigned, N>;
    GlName* Find(const Key& key) {
        if (slots_.empty()) return nullptr;
        for (size_t i = Hash(key) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Entry& e = slots_[i];
            if (!e.used) return nullptr;
            if (e.key == key) return &e.value;
        }
    }
    void Insert(const Key& key, GlName value) {
        if ((count_ + 1) * 2 > slots_.size()) Rehash(std::max<size_t>(16, slots_.size() * 2));
        Place(key, value);
        ++count_;
    }
    // Removes every entry `drop(key, value)` is true for.
    template <class F> void EraseIf(F&& drop) {
        std::vector<Entry> old;
        old.swap(slots_);
        slots_.assign(old.size(), Entry{});
        count_ = 0;
        for (const Entry& e : old)
            if (e.used && !drop(e.key, e.value)) Place(e.key, e.value), ++count_;
    }

  private:
    struct Entry {
        Key key{};
        GlName value = 0;
        bool used = false;
    };
    static size_t Hash(const Key& key) {
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (unsigned k : key)
            h = (h ^ k) * 0xff51afd7ed558ccdull;
        return size_t(h ^ (h >> 29));
    }
    void Place(const Key& key, GlName value) {
        size_t i = Hash(key) & (slots_.size() - 1);
        while (slots_[i].used)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = Entry{key, value, true};
    }
    void Rehash(size_t size) {
        std::vector<Entry> old;
        old.swap(slots_);
        slots_.assign(size, Entry{});
        for (const Entry& e : old)
            if (e.used) Place(e.key, e.value);
    }
    std::vector<Entry> slots_;
    size_t count_ = 0;
};

// The translations made when a state object or input layout is created.
void TranslateState(const D3D11_RASTERIZER_DESC& d, GlRasterizerForm& out);
void TranslateState(const D3D11_BLEND_DESC& d, GlBlendForm& out);
void TranslateState(const D3D11_DEPTH_STENCIL_DESC& d, GlDepthStencilForm& out);
GlName MakeSampler(const D3D11_SAMPLER_DESC& d, bool anisotropy);
void MakeVertexInput(InputLayout& l);

class GlDraw {
  public:
    GlDraw(); // the device's context must be current, and so on for every call
    ~GlDraw();
    void Draw(Bindings& b, const DrawCall& call);
    void Dispatch(Bindings& b, const DispatchCall& call);
    GlName Program(ShaderState& s); // made once; 0 when the stage cannot be made a program
    void ForgetShader(ShaderState& s);
    void ForgetView(unsigned viewId);
    void ForgetVertexInput(InputLayout& l);
    // A texture, buffer or sampler name is going away: GL unbinds it and may hand the name out again,
    // so the record of what each binding point holds no longer stands.
    void ForgetBindings();
    // Clears, blits and copies run without the scissor test and write every channel; these set that
    // GL state through the shadow, so the next draw sends its own again.
    void ScissorOff();
    void ColourMask0Full();
    void DepthStencilMasksFull();
    // Clears the current window's back buffer (binding it to draw there).
    void ClearWindow(const float rgba[4]);
    bool anisotropy() const { return anisotropy_; }

  private:
    bool UseGraphicsPipeline(const Bindings& b);
    void UseProgram(GlName program);
    void BindTargets(const Bindings& b);
    void ApplyViewports(const Bindings& b);
    void ApplyRasterizer(const Bindings& b);
    void ApplyBlend(const Bindings& b);
    void ApplyDepthStencil(const Bindings& b);
    void BindVertexInput(const Bindings& b);
    void BindStageResources(const Bindings& b, int stage);
    void BindUavs(const std::array<Ref<ID3D11UnorderedAccessView>, D3D11_PS_CS_UAV_REGISTER_COUNT>& uavs,
                  int stage);
    void Enable(GlEnum cap, bool on, bool& shadow);
    void UniformBuffer(GlName binding, GlName buffer);
    void TextureUnit(GlName unit, GlName texture, GlName sampler);
    void StorageBuffer(GlName binding, GlName buffer, intptr_t offset, intptr_t size);
    bool BoundAsTarget(const Bindings& b, const ViewState& srv) const;

    // What GL holds, as last sent (a fresh context's defaults to begin with; ~0u: not known).
    struct Shadow {
        GlName pipeline = 0, program = 0, drawFramebuffer = 0, vertexArray = 0, indirect = 0;
        int patchVertices = 3;
        UINT clipDistances = 0;
        bool cull = false, offsetFill = false, offsetLine = false, depthClamp = false, scissorTest = false;
        GlEnum cullFace = 0x0405 /* GL_BACK */, frontFace = 0x0901 /* GL_CCW */, polygonMode = 0x1B02;
        float slope = 0, bias = 0, clamp = 0;
        std::array<D3D11_VIEWPORT, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE> viewports{};
        std::array<D3D11_RECT, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE> scissors{};
        uint32_t viewportsKnown = 0, scissorsKnown = 0;
        GlBlendForm blend;
        std::array<float, 4> blendColour{0, 0, 0, 0};
        bool sampleMaskOn = false;
        UINT sampleMask = ~0u;
        bool depthTest = false, depthWrite = true, stencilTest = false;
        GlEnum depthFunc = 0x0201; // GL_LESS
        GlStencilFaceForm faces[2];
        int stencilRef[2] = {0, 0};
        uint8_t stencilReadMask[2] = {0xff, 0xff};
        uint8_t stencilWriteMask = 0xff;
    };

    Shadow s_;
    uint32_t pending_ = kDirtyAll; // parts to send again whatever the bindings say
    unsigned epoch_ = 1;           // bumped by ForgetBindings: the vertex arrays' records are stale
    GlName zeroBuffer_ = 0;        // reads as zeros where Direct3D reads an unbound buffer
    GlName defaultSampler_ = 0;    // Direct3D's sampler where none is bound
    GlVertexInput emptyInput_;     // the vertex array of draws without an input layout
    GlRasterizerForm defaultRasterizer_;
    GlBlendForm defaultBlend_;
    GlDepthStencilForm defaultDepthStencil_;
    IdCache<5> pipelines_;    // shader ids (VS HS DS GS PS) -> program pipeline
    IdCache<9> framebuffers_; // view ids (RTV 0..7, DSV) -> framebuffer
    IdCache<5>::Key lastPipelineKey_{};
    GlName lastPipeline_ = 0;
    IdCache<9>::Key lastTargetsKey_{};
    GlName lastFramebuffer_ = 0;
    std::vector<GlName> uniformBound_, textureBound_, samplerBound_;
    struct Range {
        GlName buffer;
        intptr_t offset, size;
        bool operator==(const Range&) const = default;
    };
    std::vector<Range> storageBound_;
    bool anisotropy_ = false;
    bool outputUavs_ = false;     // the pixel stage has unordered-access views (known at kDirtyTargets)
    UINT instanceStepRate_ = ~0u; // the value of the step-rate attribute (d3d11/bindings.h)
};

} // namespace d3d11::detail
