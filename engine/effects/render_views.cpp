// Render views: their defaults and their release.
#include "effects/render_views.h"

// Resets a view by assigning a default record, so the D3D objects must be released first, as
// RenderViewRelease does.
void RenderViewInit(RenderViewRecord* view) {
    if (view) *view = RenderViewRecord();
}

void RenderViewRelease(RenderViewRecord* view) {
    if (!view) return;
    RenderTargetRelease(&view->colour);
    DepthTargetRelease(&view->depth);
    if (view->sampler) view->sampler->Release();
    view->sampler = nullptr;
    RenderViewInit(view);
}

int RenderLevelDivisor(int level) {
    if (level <= 0) return 1;
    if (level >= 3) return 8;
    // Level 2, for instance, gives 1 << 2 = 4.
    return 1 << level;
}
