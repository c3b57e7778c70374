// The screen overlays' stages and states.
#include "render/overlay_pipeline.h"

#include "core/device.h"
#include "core/shader_stages.h"

namespace {
// A null pointer is skipped and a released one is set to null, so a repeated release does nothing.
template <class T> void SafeRelease(T*& p) {
    if (p) p->Release();
    p = nullptr;
}
} // namespace

// Blobs loaded before an early return stay in the members until Release frees them. Call Release
// before creating again, because the pointers are overwritten here without being released.
bool OverlayPipeline::Create(const char* vsPath, const char* psPath, const D3D11_INPUT_ELEMENT_DESC* layout,
                             UINT elements, bool scissor) {
    if (!gD3DDevice) return false;
    vsBlob = LoadShaderFromBinaryFile(vsPath);
    psBlob = LoadShaderFromBinaryFile(psPath);
    if (!vsBlob || !psBlob) return false;
    const void* vs = vsBlob->GetBufferPointer();
    const SIZE_T vsSize = vsBlob->GetBufferSize();
    gD3DDevice->CreateVertexShader(vs, vsSize, nullptr, &stages.vertexShader);
    gD3DDevice->CreatePixelShader(psBlob->GetBufferPointer(), psBlob->GetBufferSize(), nullptr,
                                  &stages.pixelShader);
    // Direct3D checks the layout against the input signature in the vertex shader's bytecode,
    // hence the blob. With a null layout the member stays null.
    if (layout) gD3DDevice->CreateInputLayout(layout, elements, vs, vsSize, &stages.inputLayout);
    // Sixteen bytes hold the four floats that Bind uploads, and constant buffer sizes must be
    // multiples of 16. Dynamic usage with CPU write access allows rewriting between draws.
    D3D11_BUFFER_DESC cb{16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    gD3DDevice->CreateBuffer(&cb, nullptr, &stages.vertexConstants);
    D3D11_BLEND_DESC b{};
    // Colour is weighted by source alpha, while alpha accumulates as coverage: 0.5 drawn over 0.5
    // gives 0.5 + 0.5 * (1 - 0.5) = 0.75.
    b.RenderTarget[0] = {TRUE,
                         D3D11_BLEND_SRC_ALPHA,
                         D3D11_BLEND_INV_SRC_ALPHA,
                         D3D11_BLEND_OP_ADD,
                         D3D11_BLEND_ONE,
                         D3D11_BLEND_INV_SRC_ALPHA,
                         D3D11_BLEND_OP_ADD,
                         D3D11_COLOR_WRITE_ENABLE_ALL};
    gD3DDevice->CreateBlendState(&b, &states.blend);
    D3D11_DEPTH_STENCIL_DESC d{};
    d.DepthEnable = FALSE;
    d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
    d.DepthFunc = D3D11_COMPARISON_ALWAYS;
    gD3DDevice->CreateDepthStencilState(&d, &states.depthStencil);
    D3D11_RASTERIZER_DESC r{};
    r.FillMode = D3D11_FILL_SOLID;
    r.CullMode = D3D11_CULL_NONE;
    r.ScissorEnable = scissor ? TRUE : FALSE;
    r.DepthClipEnable = TRUE;
    gD3DDevice->CreateRasterizerState(&r, &states.rasterizer);
    D3D11_SAMPLER_DESC s{};
    s.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    s.AddressU = s.AddressV = s.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    // Limits sampling to the most detailed mip, whatever the mip filter.
    s.MaxLOD = 0;
    s.ComparisonFunc = D3D11_COMPARISON_NEVER;
    gD3DDevice->CreateSamplerState(&s, &sampler);
    return Ready();
}

void OverlayPipeline::Bind(const float constants[4]) const {
    ConstantBufferUpload(stages.vertexConstants, constants, 16);
    DrawOwnStagesBind(stages);
    DrawStatesBind(states);
}

// The final reset to a default object also makes Ready return false until Create succeeds again.
void OverlayPipeline::Release() {
    SafeRelease(stages.vertexShader);
    SafeRelease(stages.pixelShader);
    SafeRelease(stages.inputLayout);
    SafeRelease(stages.vertexConstants);
    SafeRelease(states.blend);
    SafeRelease(states.depthStencil);
    SafeRelease(states.rasterizer);
    SafeRelease(sampler);
    SafeRelease(vsBlob);
    SafeRelease(psBlob);
    *this = OverlayPipeline{};
}
