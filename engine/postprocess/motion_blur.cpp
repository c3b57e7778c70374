// Motion blur on a combined image in place: the scene depth copied beside it, each pixel smeared
// along the motion the scene pass wrote (or the camera's own, where nothing was drawn) into colour 49,
// which is then copied back.
#include "core/device.h"
#include "postprocess/effect_passes.h"
#include "postprocess/effect_common.h"
#include "postprocess/postprocess_slots.h"
#include "render/camera_record.h"

#include <algorithm>

namespace {
struct MotionBlurConstants {
    D3DXMATRIX clipToWorld;         // this frame's inverse view-projection
    D3DXMATRIX previousWorldToClip; // last frame's view-projection
    float width, height, m1, m2;
    int32_t samples;
};
static_assert(sizeof(MotionBlurConstants) == 148);
} // namespace

void MotionBlurStageRender(int entry, int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    CameraPostProcessTargets& t = c->postProcessTargets;
    const CameraPostProcessBlock& b = c->postProcess;
    PostProcessTextureCopy(camera, 0, t.depth[0].shaderResourceView, nullptr, ColorTarget(camera, 48),
                           nullptr);

    MotionBlurConstants k;
    k.clipToWorld = c->inverseViewProjectionMatrix;
    k.previousWorldToClip = c->previousViewProjectionMatrix;
    static const float kOpaqueBlack[4] = {0, 0, 0, 1};
    PostProcessViewportSet(camera, 0);
    k.width = c->renderTargetWidth;
    k.height = c->renderTargetHeight;
    k.m1 = b.motionBlur1;
    k.m2 = b.motionBlur2;
    k.samples = std::max(b.motionBlurSamples, 1);
    PostProcessQuadPass q;
    q.slot = PostProcessPipelineSlot::MotionBlur;
    q.Input(camera, ColorView(camera, entry), 0)
        .Input(camera, ColorView(camera, 3), 4)
        .Input(camera, ColorView(camera, 48))
        .Input(camera, ColorView(camera, 5))
        .Constants(&k, sizeof k);
    EffectPass(camera, 0, ColorTarget(camera, 49), q, kOpaqueBlack);
    PostProcessOutputsBind(nullptr);
    if (gD3DDeviceContext && t.color[49].texture && t.color[entry].texture)
        gD3DDeviceContext->CopyResource(t.color[entry].texture, t.color[49].texture);
}
