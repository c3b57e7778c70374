// Object glow: what the scene pass wrote into the glow target taken out at half size, brought down
// to an eighth, optionally blended with last frame's as a trail, blurred, brought back up and added
// over colour 63 in place.
#include "core/device.h"
#include "postprocess/effect_passes.h"
#include "postprocess/effect_common.h"
#include "postprocess/effect_constants.h"
#include "postprocess/postprocess_slots.h"
#include "render/camera_record.h"

namespace {
namespace Slot = PostProcessPipelineSlot;
} // namespace

// Walks the glow down through colours 51, 52 and 53 at levels 1 to 3, blurs it there, and climbs
// back through 52 and 51, which are overwritten on the way. For a 1920 by 1080 camera the blur
// works at 240 by 135. Colour 57 carries the trail from frame to frame. Colour 63 is both input
// and final destination, so the chain's combine must have filled it first.
void ObjectGlowRender(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    CameraPostProcessBlock& b = c->postProcess;
    static const float kOpaqueBlack[4] = {0, 0, 0, 1};
    PostProcessQuadPass extract;
    extract.slot = Slot::GlowExtract;
    extract.Input(camera, ColorView(camera, 0), 4).Input(camera, ColorView(camera, 5));
    EffectPass(camera, 1, ColorTarget(camera, 51), extract, kOpaqueBlack);
    ColorClearOpaque(camera, 52);
    PostProcessTextureCopy(camera, 2, ColorView(camera, 51), nullptr, ColorTarget(camera, 52), nullptr);
    // Last frame's trail is copied from colour 57 to 54 because the trail pass below reads it
    // while writing the new trail into 57.
    if (b.glowTrail) {
        ColorClearOpaque(camera, 54);
        PostProcessTextureCopy(camera, 3, ColorView(camera, 57), nullptr, ColorTarget(camera, 54), nullptr);
    }
    ColorClearOpaque(camera, 53);
    PostProcessTextureCopy(camera, 3, ColorView(camera, 52), nullptr, ColorTarget(camera, 53), nullptr);
    int source = 53;
    if (b.glowTrail) {
        const float keep = b.glow3;
        PostProcessQuadPass trail;
        trail.slot = Slot::GlowTrail;
        trail.Input(camera, ColorView(camera, 53), 4)
            .Input(camera, ColorView(camera, 54), 4)
            .Constants(&keep, 4);
        EffectPass(camera, 3, ColorTarget(camera, 57), trail);
        source = 57;
    }
    BlurDispatchConstants k;
    BlurDispatchConstantsFill(&k, c->renderTargetWidth, c->renderTargetHeight, b.glowSize[0]);
    ColorClearOpaque(camera, 55);
    ColorClearOpaque(camera, 56);
    // The blur starts from the trail when there is one, otherwise from this frame's glow, and its
    // result is taken from colour 56.
    BloomBlurPasses(camera, 3, ColorView(camera, source), 55, 56, 10, 11, k, 2);
    ColorClearOpaque(camera, 52);
    PostProcessTextureCopy(camera, 2, ColorView(camera, 56), nullptr, ColorTarget(camera, 52), nullptr);
    ColorClearOpaque(camera, 51);
    PostProcessTextureCopy(camera, 1, ColorView(camera, 52), nullptr, ColorTarget(camera, 51), nullptr);
    const float combine[2] = {b.glow1, b.glow2};
    PostProcessQuadPass q;
    q.slot = Slot::CombineSceneGlow;
    q.Input(camera, ColorView(camera, 63), 4)
        .Input(camera, ColorView(camera, 51), 4)
        .Constants(combine, sizeof combine);
    // Colour 63 is an input here, so the sum goes to colour 58 and is copied back.
    EffectPass(camera, 0, ColorTarget(camera, 58), q);
    PostProcessOutputsBind(nullptr);
    CameraPostProcessTargets& t = c->postProcessTargets;
    // If the context or either texture is missing, the copy is skipped and colour 63 keeps the
    // image without glow.
    if (gD3DDeviceContext && t.color[58].texture && t.color[63].texture)
        gD3DDeviceContext->CopyResource(t.color[63].texture, t.color[58].texture);
}
