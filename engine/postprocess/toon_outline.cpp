// The cartoon look: the scene the cartoon switch drew into colour 50, banded and outlined into colour
// 0, where every later effect finds it.
#include "postprocess/effect_passes.h"
#include "postprocess/postprocess_slots.h"
#include "render/camera_record.h"

void ToonOutlinePass(int camera, SRV* cartoonScene, RTV* target) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    const CameraPostProcessBlock& b = c->postProcess;
    static const float kOpaqueBlack[4] = {0, 0, 0, 1};
    PostProcessViewportSet(camera, 0);
    const float k[8] = {b.cartoon1, b.cartoon2, b.cartoon3,           b.cartoon4,
                        b.cartoon5, b.cartoon6, c->renderTargetWidth, c->renderTargetHeight};
    PostProcessQuadPass q;
    q.slot = PostProcessPipelineSlot::ToonOutline;
    q.Input(camera, cartoonScene, 4).Constants(k, sizeof k);
    EffectPass(camera, 0, target, q, kOpaqueBlack);
}
