// The whole-image box blur: the stage's image copied into colour 12 at the blur level, blurred along
// columns and rows by compute passes over structured buffers as many times as asked, the result in
// colour 14.
#include "postprocess/effect_passes.h"
#include "postprocess/effect_common.h"
#include "postprocess/postprocess_slots.h"
#include "core/helpers.h"
#include "render/camera_record.h"

namespace {
namespace Slot = PostProcessPipelineSlot;

// Runs one direction of the blur, reading a texture and writing a structured buffer. The caller
// must copy that buffer into a colour target before the other direction can read it as a texture.
void BoxBlurPassRun(int camera, int slot, SRV* source, UAV* out, const CameraPostProcessBlock& b,
                    UINT groups) {
    PostProcessComputePass p;
    p.slot = slot;
    p.unordered = out;
    p.textures.Add({source, nullptr});
    // The upload runs past the grid into the fields that follow it in the block, so their order
    // and size are part of the shader's constant layout.
    p.constants = &b.boxBlurGrid; // the grid and the pass count after it: 48 bytes
    p.constantSize = 48;
    p.groups[0] = groups;
    PostProcessComputePassRun(camera, p);
}
} // namespace

// Picks the most finished image the switched-on effects have produced, then blurs it. It has to
// run after those effects, whose colour targets it reads.
void BoxBlurStageRender(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    CameraPostProcessBlock& b = c->postProcess;
    const int level = b.blurLevel;
    ColorClearOpaque(camera, 12);
    RTV* source = ColorTarget(camera, 12);
    // The switch creates the flare targets and the enable flag turns the effect on, so both are
    // needed before colour 37 is used.
    const bool flare = b.lensFlare && b.lensFlareEnable;
    // The first matching case wins: HDR, then ambient occlusion, luminance bloom, god rays and the
    // plain scene. With both HDR and hbao on, colour 29 is taken and 62 is not read here.
    if (b.hdr) {
        if (b.luminanceBloom && flare)
            PostProcessCombine(camera, Slot::CombineSceneLuminance,
                               {ColorView(camera, 29), ColorView(camera, 37)}, source, level);
        else
            PostProcessTextureCopy(camera, level, ColorView(camera, 29), nullptr, source, nullptr);
    } else if (b.hbao) {
        PostProcessTextureCopy(camera, level, ColorView(camera, 62), nullptr, source, nullptr);
    } else if (b.luminanceBloom) {
        if (flare)
            PostProcessCombine(camera, Slot::CombineSceneLuminanceLensFlare,
                               {ColorView(camera, 0), ColorView(camera, 31), ColorView(camera, 37)}, source,
                               level);
        else
            PostProcessCombine(camera, Slot::CombineSceneLuminance,
                               {ColorView(camera, 0), ColorView(camera, 31)}, source, level);
    } else if (b.godRays) {
        PostProcessCombine(camera, Slot::CopyTextureLuminance,
                           {ColorView(camera, 0), ColorView(camera, GodRayResultEntry(b))}, source, level);
    } else {
        PostProcessTextureCopy(camera, level, ColorView(camera, 0), nullptr, source, nullptr);
    }

    PostProcessViewportSet(camera, level);
    // The grid is a reference into the block, so the values written here are the ones
    // BoxBlurPassRun uploads. They must be set before the loop.
    ComputeGridRecord& grid = b.boxBlurGrid;
    // One group per 32 pixels, rounded up to cover a partial strip. For 1920 x 1080 this gives 60
    // and 33.75 rounded up to 34.
    grid.groupCountX = static_cast<int32_t>(FloatCeil(c->renderTargetWidth * 0.03125f));
    grid.groupCountY = static_cast<int32_t>(FloatCeil(c->renderTargetHeight * 0.03125f));
    grid.width = static_cast<int32_t>(c->renderTargetWidth);
    grid.height = static_cast<int32_t>(c->renderTargetHeight);
    ColorClearOpaque(camera, 13);
    ColorClearOpaque(camera, 14);

    // Colours 12 to 14 have just been render targets and must be unbound before compute passes
    // read them.
    PostProcessOutputsBind(nullptr);
    // The first round runs even when the pass count is 0 or less, so colour 14 receives an image.
    // Later rounds start from colour 14, the previous result, so a count of 3 blurs the image
    // three times over.
    for (int i = 0; i == 0 || i < b.boxBlurPasses; ++i) {
        BoxBlurPassRun(camera, Slot::BoxBlurV, ColorView(camera, i == 0 ? 12 : 14), BufferAccess(camera, 0),
                       b, UINT(grid.groupCountX));
        PostProcessStructuredBufferCopy(camera, level, BufferView(camera, 0), ColorTarget(camera, 13), false);
        BoxBlurPassRun(camera, Slot::BoxBlurH, ColorView(camera, 13), BufferAccess(camera, 1), b,
                       UINT(grid.groupCountY));
        PostProcessStructuredBufferCopy(camera, level, BufferView(camera, 1), ColorTarget(camera, 14), true);
    }
}
