// God rays: the light's world position projected to the screen (faded out while it lies behind the
// viewer), the scene's bright parts laid out around it by angle and distance, blurred along the rays
// and laid back; the result lands in a colour entry that depends on the god-ray level.
#include "postprocess/effect_common.h"
#include "postprocess/effect_constants.h"
#include "postprocess/effect_passes.h"
#include "postprocess/postprocess_slots.h"
#include "render/camera_record.h"

namespace {
namespace Slot = PostProcessPipelineSlot;

void ConvertPass(int camera, int slot, int level, int source, int target, const float position[2]) {
    PostProcessQuadPass q;
    q.slot = slot;
    q.Input(camera, ColorView(camera, source), 4).Constants(position, 8);
    EffectPass(camera, level, ColorTarget(camera, target), q);
}
} // namespace

void GodRaysRender(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    const CameraPostProcessBlock& b = c->postProcess;
    const int level = b.godRayLevel;
    const GodRayFrame f = GodRayFrameCompute(c->viewProjectionMatrix, b.godRayLocation, c->location,
                                             c->orientation, b.godRay1, b.godRay2);
    const float position[2] = {f.screenX, f.screenY};
    static const float kOpaqueBlack[4] = {0, 0, 0, 1};
    PostProcessQuadPass extract;
    extract.slot = Slot::ColorLuminanceExtract;
    extract.Input(camera, ColorView(camera, 0), 4).Constants(&f.extract, 4);
    EffectPass(camera, level, ColorTarget(camera, 39), extract, kOpaqueBlack);
    ConvertPass(camera, Slot::ConvertPolarToRect, level, 39, 40, position);

    BlurDispatchConstants k;
    BlurDispatchConstantsFill(&k, c->renderTargetWidth, c->renderTargetHeight, static_cast<int>(f.radius));
    // Both dispatches blur along the columns: along the rays of the laid-out image.
    PostProcessOutputsBind(nullptr);
    BloomBlurDispatch(camera, Slot::BloomBoxBlurV, ColorView(camera, 40), BufferAccess(camera, 8), k);
    PostProcessStructuredBufferCopy(camera, level, BufferView(camera, 8), ColorTarget(camera, 41), false);
    BloomBlurDispatch(camera, Slot::BloomBoxBlurV, ColorView(camera, 41), BufferAccess(camera, 9), k);
    PostProcessStructuredBufferCopy(camera, level, BufferView(camera, 9), ColorTarget(camera, 42), false);

    ConvertPass(camera, Slot::ConvertRectToPolar, level, 42, 43, position);
    PostProcessOutputsBind(nullptr);
    if (level == 1) {
        PostProcessTextureCopy(camera, 0, ColorView(camera, 43), nullptr, ColorTarget(camera, 46), nullptr);
    } else if (level == 2) {
        PostProcessTextureCopy(camera, 1, ColorView(camera, 43), nullptr, ColorTarget(camera, 45), nullptr);
    } else if (level == 3) {
        PostProcessTextureCopy(camera, 2, ColorView(camera, 43), nullptr, ColorTarget(camera, 44), nullptr);
        PostProcessTextureCopy(camera, 1, ColorView(camera, 44), nullptr, ColorTarget(camera, 45), nullptr);
    }
}
