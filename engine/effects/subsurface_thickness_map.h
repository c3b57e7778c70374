// The engine's one sub-surface thickness map: a display-sized image of the sub-surface objects that
// the sub-surface materials sample, with the half-size targets and buffers of its blur.
#pragma once
#include "core/render_targets.h"
#include "effects/services.h"

#include <cstdint>

struct SubSurfaceThicknessMapRecord {
    D3D11_VIEWPORT viewport{};
    RenderTargetRecord thicknessTarget; // width x height, what the materials sample
    RenderTargetRecord halfSizeTarget;  // the blur's input
    DepthTargetRecord depthTarget;
    ID3D11SamplerState* sampler = nullptr;
    D3D11_SAMPLER_DESC samplerDesc{};
    StructuredBufferRecord blurBufferA, blurBufferB;
    RenderTargetRecord blurTargetA, blurTargetB; // the blur ends in B
    int32_t width = 800, height = 600;
    int32_t blurPassCount = 2;
    int32_t blurRadius = 0; // 0 or less: no blur
};

extern SubSurfaceThicknessMapRecord gSubSurfaceThicknessMap;

// The first call makes the map at the display size; later calls, while it exists, do nothing.
void SubSurfaceThicknessMapCreate();
// Frees the targets and the sampler and restores the size and viewport defaults; the blur settings
// are kept (the resize rebuilds with them).
void SubSurfaceThicknessMapTargetsRelease(SubSurfaceThicknessMapRecord& record);
