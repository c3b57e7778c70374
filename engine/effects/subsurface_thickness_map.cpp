// The sub-surface thickness map's life: made by the first sub-surface object, rebuilt at a display
// change, freed with the last sub-surface object and at shut-down. The thickness pass itself is
// still a stand-in.
#include "effects/subsurface_thickness_map.h"
#include "core/device.h"
#include "core/window.h"

#include <cfloat>

SubSurfaceThicknessMapRecord gSubSurfaceThicknessMap;
bool gSubSurfaceThicknessMapCreated = false;

namespace {

void TargetsCreate(SubSurfaceThicknessMapRecord& r, float w, float h) {
    r.width = static_cast<int32_t>(w);
    r.height = static_cast<int32_t>(h);
    r.viewport = {0.0f, 0.0f, w, h, 0.0f, 1.0f};
    RenderTargetCreate(&r.thicknessTarget, w, h, DXGI_FORMAT_R8G8B8A8_UNORM);
    RenderTargetCreate(&r.halfSizeTarget, w * 0.5f, h * 0.5f, DXGI_FORMAT_R8G8B8A8_UNORM);
    DepthTargetCreate(&r.depthTarget, w, h);
    if (!r.sampler) {
        D3D11_SAMPLER_DESC& d = r.samplerDesc;
        d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        d.MipLODBias = 0.0f;
        d.MaxAnisotropy = 1;
        d.ComparisonFunc = D3D11_COMPARISON_NEVER;
        d.BorderColor[0] = d.BorderColor[1] = d.BorderColor[2] = d.BorderColor[3] = 0.0f;
        d.MinLOD = 0.0f;
        d.MaxLOD = FLT_MAX;
        if (gD3DDevice) gD3DDevice->CreateSamplerState(&d, &r.sampler);
    }
    for (StructuredBufferRecord* b : {&r.blurBufferA, &r.blurBufferB}) {
        StructuredBufferRelease(b);
        StructuredBufferCreate(b, w * 0.5f, h * 0.5f);
    }
    for (RenderTargetRecord* t : {&r.blurTargetA, &r.blurTargetB}) {
        RenderTargetRelease(t);
        RenderTargetCreate(t, w * 0.5f, h * 0.5f, DXGI_FORMAT_R8G8B8A8_UNORM);
    }
}

} // namespace

void SubSurfaceThicknessMapCreate() {
    if (gSubSurfaceThicknessMapCreated) return;
    TargetsCreate(gSubSurfaceThicknessMap, static_cast<float>(gDisplayWidth),
                  static_cast<float>(gDisplayHeight));
    gSubSurfaceThicknessMapCreated = true;
}

void SubSurfaceThicknessMapTargetsRelease(SubSurfaceThicknessMapRecord& r) {
    r.width = 800;
    r.height = 600;
    RenderTargetRelease(&r.blurTargetA);
    RenderTargetRelease(&r.blurTargetB);
    StructuredBufferRelease(&r.blurBufferA);
    StructuredBufferRelease(&r.blurBufferB);
    if (r.sampler) r.sampler->Release();
    r.sampler = nullptr;
    r.samplerDesc = {};
    RenderTargetRelease(&r.halfSizeTarget);
    RenderTargetRelease(&r.thicknessTarget);
    DepthTargetRelease(&r.depthTarget);
    r.viewport = {};
}

// Clears the exists flag itself, so that every caller (the last sub-surface object's destroy and
// the shut-down) leaves the map ready to be made again.
void SubSurfaceThicknessMapRelease() {
    SubSurfaceThicknessMapTargetsRelease(gSubSurfaceThicknessMap);
    gSubSurfaceThicknessMap.blurPassCount = 2;
    gSubSurfaceThicknessMap.blurRadius = 0;
    gSubSurfaceThicknessMapCreated = false;
}

void SubSurfaceThicknessMapResize(int width, int height) {
    if (!gSubSurfaceThicknessMapCreated) return;
    SubSurfaceThicknessMapTargetsRelease(gSubSurfaceThicknessMap);
    TargetsCreate(gSubSurfaceThicknessMap, static_cast<float>(width), static_cast<float>(height));
}

void SubSurfaceThicknessMapRender(int, int, bool) {}
