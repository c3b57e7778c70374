// The engine's one sub-surface thickness map: a display-sized image of the sub-surface objects that
// the sub-surface materials sample, with the half-size targets and buffers of its blur.
#pragma once
#include "core/render_targets.h"
#include "core/render_views.h"
#include "effects/services.h"
#include "postprocess/camera_postprocess.h"

#include <cstdint>

struct SubSurfaceThicknessMapRecord {
    D3D11_VIEWPORT viewport{};
    RenderTargetRecord thicknessTarget; // width x height, what the materials sample
    RenderTargetRecord halfSizeTarget;  // the blur's input
    DepthTargetRecord depthTarget;
    ID3D11SamplerState* sampler = nullptr;
    D3D11_SAMPLER_DESC samplerDesc{};
    RenderViewFrameBlock frame; // the view of the last thickness pass
    ComputeGridRecord blurGrid;
    StructuredBufferRecord blurBufferA, blurBufferB;
    RenderTargetRecord blurTargetA, blurTargetB; // the blur ends in B
    int32_t width = 800, height = 600;
    int32_t blurPassCount = 2;
    int32_t blurRadius = 0; // 0 or less: no blur
};

extern SubSurfaceThicknessMapRecord gSubSurfaceThicknessMap;

// The first call makes the map at the display size; later calls, while it exists, do nothing.
void SubSurfaceThicknessMapCreate();
// Frees the targets and the sampler and restores the size, view, grid and viewport defaults; the blur
// settings are kept (the resize rebuilds with them).
void SubSurfaceThicknessMapTargetsRelease(SubSurfaceThicknessMapRecord& record);
// The steps of the thickness pass: one sub-surface object drawn with its own pipeline and thickness
// texture, and the culling of their instances against the pass's view.
void SubSurfaceThicknessMapMeshDraw(int camera, int mesh);
void SubSurfaceThicknessMapFrustumPlanesUpdate(const D3DXMATRIX* viewProjection);
bool SubSurfaceThicknessMapSphereInFrustum(const D3DXVECTOR3* centre, float radius);
void SubSurfaceThicknessMapInstancesCull();
void ComputeGridRecordReset(ComputeGridRecord* grid);
