// The OpenGL back end's draw path: programs and program pipelines made on first use, framebuffers of
// the bound targets, vertex arrays of the input layouts, and the fixed-function states applied at
// each draw. The binding model is d3d11/bindings.h.
#pragma once
#include <map>
#include <tuple>
#include <vector>

#include "d3d11/internal.h"

namespace d3d11::detail {

// GL state the clears and copies also touch: they restore what they need from these flags.
struct GlSharedFlags {
    bool scissorOn = false;
    bool colourMask0Full = true;
    bool depthMasksFull = true;
};

class GlDraw {
  public:
    explicit GlDraw(GlSharedFlags& flags);
    ~GlDraw(); // the device's context must be current
    void Draw(const Bindings& b, const DrawCall& call);
    void Dispatch(const Bindings& b, const DispatchCall& call);
    void ForgetShader(ShaderState& s);
    void ForgetView(unsigned viewId);
    // A texture or buffer name is going away: GL unbinds it and may hand the name out again, so the
    // record of what each binding point holds no longer stands.
    void ForgetBindings();

  private:
    GlName Program(ShaderState& s);
    bool UseGraphicsPipeline(const Bindings& b);
    void BindTargets(const Bindings& b);
    void ApplyStates(const Bindings& b);
    bool BindVertexInput(const Bindings& b);
    void BindStageResources(const Bindings& b, int stage);
    void BindUavs(const std::array<Ref<ID3D11UnorderedAccessView>, D3D11_PS_CS_UAV_REGISTER_COUNT>& uavs,
                  int stage);
    GlName Sampler(const D3D11_SAMPLER_DESC* desc);
    void UniformBuffer(GlName binding, GlName buffer);
    void TextureUnit(GlName unit, GlName texture, GlName sampler);
    void StorageBuffer(GlName binding, GlName buffer, intptr_t offset, intptr_t size);
    bool BoundAsTarget(const Bindings& b, const ResourceState* r) const;

    GlSharedFlags& flags_;
    GlName zeroBuffer_ = 0; // reads as zeros where Direct3D reads an unbound buffer
    GlName emptyVao_ = 0;
    std::map<std::vector<unsigned>, GlName> pipelines_;    // shader ids (VS HS DS GS PS) -> pipeline
    std::map<std::vector<unsigned>, GlName> framebuffers_; // view ids (RTV 0..7, DSV) -> framebuffer
    std::map<std::string, GlName> vertexArrays_;           // input layout elements -> vertex array
    std::map<std::string, GlName> samplers_;               // sampler description -> sampler
    std::vector<GlName> uniformBound_, textureBound_, samplerBound_;
    std::vector<std::tuple<GlName, intptr_t, intptr_t>> storageBound_;
    bool anisotropy_ = false;
    UINT clipEnabled_ = 0;
};

} // namespace d3d11::detail
