// Luminance bloom and HDR tone mapping. HDR: the scene's log luminance at 1024 x 1024, adapted over
// time in two ping-pong mip chains, a bright pass blurred at an eighth of the size and the tone map
// into colour 29. Luminance bloom: the scene's brightest parts brought down, blurred and brought back
// to half size in colour 31. Either merges the god rays into its bloom when they are on.
#include "core/device.h"
#include "core/globals.h"
#include "postprocess/effect_common.h"
#include "postprocess/effect_constants.h"
#include "postprocess/effect_passes.h"
#include "postprocess/postprocess_slots.h"
#include "render/camera_record.h"

namespace {
namespace Slot = PostProcessPipelineSlot;

// Adds the camera's god-ray result to a bloom image at half size, weighted by godRay3. The target
// must differ from the bloom input, which is why both callers read the quarter-size image and
// write the half-size one.
void LuminanceGodRaysCombine(int camera, SRV* bloom, RTV* target) {
    const CameraPostProcessBlock& b = CameraSlot(camera)->postProcess;
    const float blend = b.godRay3;
    PostProcessQuadPass q;
    q.slot = Slot::CombineLuminanceGodRays;
    q.Input(camera, bloom, 4).Input(camera, ColorView(camera, GodRayResultEntry(b)), 4).Constants(&blend, 4);
    EffectPass(camera, 1, target, q);
}
} // namespace

// Runs the HDR chain for one camera and leaves the result in colour 29. It relies on the targets
// that CameraPostProcessTargetsCreate makes when hdr is on, and an empty camera slot does nothing.
void HdrToneMappingRender(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    CameraPostProcessBlock& b = c->postProcess;
    static const float kOpaqueBlack[4] = {0, 0, 0, 1};
    // 1. The image to tone-map, with the depth-of-field blur composited first when it is on.
    int scene = b.depthOfField ? 63 : b.hbao ? 62 : 0;
    if (b.depthOfField) {
        SRV* image = ColorView(camera, b.hbao ? 62 : 0);
        // Colour 16 is the full-size factor and fits level 0. Colour 17 is the one created at the
        // reduced size.
        SRV* factor = ColorView(camera, b.dofLevel1 == 0 ? 16 : 17);
        if (b.bokeh)
            PostProcessCombine(camera, Slot::CombineSceneDofBokeh,
                               {image, UnorderedView(camera, 7), factor, ColorView(camera, 19)},
                               ColorTarget(camera, 63));
        else
            PostProcessCombine(camera, Slot::CombineSceneDof, {image, UnorderedView(camera, 7), factor},
                               ColorTarget(camera, 63));
    }
    SRV* source = ColorView(camera, scene);
    const float seconds[2] = {b.hdrAdaptionRate, gFrameSeconds};

    PostProcessQuadPass luminance;
    luminance.slot = Slot::Luminance;
    luminance.Input(camera, source, 4);
    // Level 4 selects the fixed 1024 x 1024 viewport, which matches colours 20 to 22 whatever the
    // camera's size.
    EffectPass(camera, 4, ColorTarget(camera, 20), luminance, kOpaqueBlack);

    // One chain holds last frame's adapted luminance while the other is written, since a texture
    // cannot be read and rendered to in the same pass. With the toggle at 0, colour 21 is read and
    // 22 written; the flip at the end makes 22 the history of the next frame.
    const int previous = b.hdrAdaptionToggle == 0 ? 21 : 22, adapted = b.hdrAdaptionToggle == 0 ? 22 : 21;
    PostProcessQuadPass adaption;
    adaption.slot = Slot::LuminanceAdaption;
    adaption.Input(camera, ColorView(camera, previous), 0)
        .Input(camera, ColorView(camera, 20))
        .Constants(seconds, 8);
    EffectPass(camera, 4, ColorTarget(camera, adapted), adaption);
    // The adapted image has just been a render target, so it is unbound before its mips are
    // generated and later passes sample it.
    PostProcessOutputsBind(nullptr);
    if (gD3DDeviceContext && ColorView(camera, adapted))
        gD3DDeviceContext->GenerateMips(ColorView(camera, adapted));

    const float threshold[2] = {b.hdrBloomScale, b.hdrBloomOffset};
    PostProcessQuadPass bright;
    bright.slot = Slot::BloomThreshold;
    bright.Input(camera, source, 4).Input(camera, ColorView(camera, adapted), 4).Constants(threshold, 8);
    EffectPass(camera, 0, ColorTarget(camera, 23), bright);

    // The bright image goes down in steps of two: full size 23, half 24, quarter 25, eighth 26.
    // For a 1920 x 1080 camera the blur then works on 240 x 135 pixels.
    PostProcessTextureCopy(camera, 1, ColorView(camera, 23), nullptr, ColorTarget(camera, 24), nullptr);
    PostProcessTextureCopy(camera, 2, ColorView(camera, 24), nullptr, ColorTarget(camera, 25), nullptr);
    PostProcessTextureCopy(camera, 3, ColorView(camera, 25), nullptr, ColorTarget(camera, 26), nullptr);
    BlurDispatchConstants k;
    BlurDispatchConstantsFill(&k, c->renderTargetWidth, c->renderTargetHeight, b.hdrBlurRadius[0]);
    // Two blur passes run at level 3 through buffers 4 and 5, and colour 28 holds the image that
    // is carried on.
    BloomBlurPasses(camera, 3, ColorView(camera, 26), 27, 28, 4, 5, k, 2);
    // The way up reuses colours 25 and 24, overwriting the copies made on the way down. The order
    // matters: 25 must hold the blurred image before 24 is built from it.
    PostProcessTextureCopy(camera, 2, ColorView(camera, 28), nullptr, ColorTarget(camera, 25), nullptr);
    if (b.godRays)
        LuminanceGodRaysCombine(camera, ColorView(camera, 25), ColorTarget(camera, 24));
    else
        PostProcessTextureCopy(camera, 1, ColorView(camera, 25), nullptr, ColorTarget(camera, 24), nullptr);

    // The order here is scale, white, offset, unlike the bright pass, which takes scale and offset
    // side by side. The shader reads these values by position.
    const float tone[3] = {b.hdrBloomScale, b.hdrWhite, b.hdrBloomOffset};
    PostProcessQuadPass map;
    map.slot = Slot::ToneMap;
    map.Input(camera, source, 0)
        .Input(camera, ColorView(camera, adapted), 4)
        .Input(camera, ColorView(camera, 24))
        .Constants(tone, sizeof tone);
    EffectPass(camera, 0, ColorTarget(camera, 29), map);
    PostProcessOutputsBind(nullptr);
    // Flipping comes last because the passes above depend on which chain is current. Skipping it
    // would feed the same old history to each frame.
    if (b.hdrAdaptionToggle == 0)
        b.hdrAdaptionToggle = 1;
    else if (b.hdrAdaptionToggle == 1)
        b.hdrAdaptionToggle = 0;
}

// Extracts from the plain scene in colour 0 and carries the bloom down to an eighth, through the
// blur and back up to colour 31. Unlike the HDR chain it keeps no state between frames, and its
// pass count comes from the camera's settings.
void LuminanceBloomRender(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    const CameraPostProcessBlock& b = c->postProcess;
    const float threshold = b.bloomThreshold;
    PostProcessQuadPass extract;
    extract.slot = Slot::LuminanceExtract;
    extract.Input(camera, ColorView(camera, 0), 4).Constants(&threshold, 4);
    EffectPass(camera, 0, ColorTarget(camera, 30), extract);
    PostProcessTextureCopy(camera, 1, ColorView(camera, 30), nullptr, ColorTarget(camera, 31), nullptr);
    PostProcessTextureCopy(camera, 2, ColorView(camera, 31), nullptr, ColorTarget(camera, 32), nullptr);
    PostProcessTextureCopy(camera, 3, ColorView(camera, 32), nullptr, ColorTarget(camera, 33), nullptr);
    BlurDispatchConstants k;
    BlurDispatchConstantsFill(&k, c->renderTargetWidth, c->renderTargetHeight, b.bloomBlurRadius[0]);
    BloomBlurPasses(camera, 3, ColorView(camera, 33), 34, 35, 6, 7, k, b.bloomPasses);
    PostProcessTextureCopy(camera, 2, ColorView(camera, 35), nullptr, ColorTarget(camera, 32), nullptr);
    // With HDR on, HdrToneMappingRender merges the god rays into its own bloom, so here the image
    // is only copied up.
    if (b.godRays && !b.hdr)
        LuminanceGodRaysCombine(camera, ColorView(camera, 32), ColorTarget(camera, 31));
    else
        PostProcessTextureCopy(camera, 1, ColorView(camera, 32), nullptr, ColorTarget(camera, 31), nullptr);
}
