// Render views: their defaults, their release and reset, and the fill of their frame block.
#include "core/render_views.h"

RenderViewRecord* RenderViewInit(RenderViewRecord* view) {
    if (view) *view = RenderViewRecord();
    return view;
}

RenderViewColorRecord* RenderViewColorInit(RenderViewColorRecord* view) {
    if (view) *view = RenderViewColorRecord();
    return view;
}

// Device objects must go before RenderViewInit, which overwrites the whole record and would
// otherwise lose the pointers with their references still held. It also empties the caster list.
void RenderViewRelease(RenderViewRecord* view) {
    if (!view) return;
    RenderTargetRelease(&view->colour);
    DepthTargetRelease(&view->depth);
    if (view->sampler) view->sampler->Release();
    view->sampler = nullptr;
    RenderViewInit(view);
}

void RenderViewColorReset(RenderViewColorRecord* view) {
    if (!view) return;
    // Saved first because the release sets the level back to 0; width and height do return to 800
    // by 600.
    const int32_t level = view->level;
    RenderViewColorRelease(view);
    view->level = level;
}

void RenderViewColorRelease(RenderViewColorRecord* view) {
    if (!view) return;
    RenderTargetRelease(&view->colour);
    if (view->sampler) view->sampler->Release();
    view->sampler = nullptr;
    RenderViewColorInit(view);
}

void RenderViewFrameFill(RenderViewFrameBlock& f, const D3DXMATRIX& view, const D3DXMATRIX& projection,
                         const D3DXVECTOR3& eye, const D3DXVECTOR3& lookAt) {
    // Each previous matrix must be copied before its current one is overwritten. A second fill in
    // the same frame would make previous equal current.
    f.previousProjection = f.projection;
    f.projection = projection;
    f.previousViewProjection = f.viewProjection;
    // D3DX uses row vectors, so view comes first in the product. The inverse below depends on this
    // result.
    D3DXMatrixMultiply(&f.viewProjection, &view, &projection);
    D3DXMatrixInverse(&f.inverseProjection, nullptr, &f.projection);
    D3DXMatrixInverse(&f.inverseViewProjection, nullptr, &f.viewProjection);
    f.view = view;
    f.lookAt = lookAt;
    f.eye = eye;
}

int RenderLevelDivisor(int level) {
    if (level <= 0) return 1;
    if (level >= 3) return 8;
    return 1 << level;
}
