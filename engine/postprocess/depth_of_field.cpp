// Depth of field: the scene depth turned into a near and far blur factor, the near factor spread, the
// scene gathered along rows and columns by it into unordered 7 and, with bokeh, bright out-of-focus
// pixels appended as points and drawn as sprites of the chosen shape into colour 19 with no read back.
#include "core/device.h"
#include "postprocess/effect_constants.h"
#include "postprocess/effect_passes.h"
#include "postprocess/effect_common.h"
#include "postprocess/postprocess_pipelines.h"
#include "postprocess/postprocess_slots.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/draw_constants.h"
#include "render/texture_tables.h"

#include <algorithm>

namespace {
namespace Slot = PostProcessPipelineSlot;

// The sample-radius variant a level draws with: level 0 the widest.
int Variant(int level) {
    // Level 1 takes variant 1, and level 2 and anything beyond it share variant 0.
    return level == 0 ? 2 : level == 1 ? 1 : 0;
}

// Spreads the blur factor in two steps: along rows from the source into unordered 4, then along
// columns from there into unordered 5. DepthOfFieldBlurPasses reads unordered 5, so this has to
// run before it.
void CocSpreadPasses(int camera, int level, SRV* source) {
    const CameraRecord* c = CameraSlot(camera);
    PostProcessViewportSet(camera, level);
    // The source may be the colour target that was drawn last. Direct3D 11 will not bind a
    // resource for reading while it is still bound as an output, so the outputs are released
    // first.
    PostProcessOutputsBind(nullptr);
    const int w = c->renderTargetWidthInt, h = c->renderTargetHeightInt;
    PostProcessComputePass p;
    p.slot = Slot::SampleRadius(Variant(level), 0);
    p.unordered = UnorderedAccess(camera, 4);
    p.textures.Add({source, nullptr});
    // One group handles up to 320 pixels of one row, so 1920 by 1080 dispatches 6 by 1080 groups.
    // The column step below swaps the roles: 1920 by 4, as 1080 / 320 rounds up.
    p.groups[0] = UINT(LineTileCount(w));
    p.groups[1] = UINT(h);
    PostProcessComputePassRun(camera, p);
    p.slot = Slot::SampleRadius(Variant(level), 1);
    p.unordered = UnorderedAccess(camera, 5);
    // The pass record is reused, and Add appends, so without clearing, the first step's source
    // would stay in front of the new input.
    p.textures.Clear();
    p.textures.Add({UnorderedView(camera, 4), nullptr});
    p.groups[0] = UINT(w);
    p.groups[1] = UINT(LineTileCount(h));
    PostProcessComputePassRun(camera, p);
}

// Gathers the scene along rows into unordered 6 and then along columns into unordered 7, with the
// spread factor from unordered 5 steering both steps. Unordered 7 is the stage's blurred result.
void DepthOfFieldBlurPasses(int camera, int level, SRV* source, const DepthOfFieldConstants& k) {
    const CameraRecord* c = CameraSlot(camera);
    // The grid covers the full size whatever the level; the shaders write only the level's corner.
    PostProcessViewportSet(camera, 0);
    PostProcessOutputsBind(nullptr);
    const int w = c->renderTargetWidthInt, h = c->renderTargetHeightInt;
    const int32_t size[2] = {k.blurWidth, k.blurHeight};
    PostProcessComputePass p;
    p.slot = Slot::SampleRadius(Variant(level), 2);
    p.unordered = UnorderedAccess(camera, 6);
    p.textures.Add({source, PostProcessSampler(camera, 0)});
    p.textures.Add({UnorderedView(camera, 5), nullptr});
    // Just the two blur sizes are uploaded, 8 bytes rather than the whole block. The second step
    // keeps them, because only its slot, output, textures and groups are changed.
    p.constants = size;
    p.constantSize = sizeof size;
    p.groups[0] = UINT(LineTileCount(w));
    p.groups[1] = UINT(h);
    PostProcessComputePassRun(camera, p);
    p.slot = Slot::SampleRadius(Variant(level), 3);
    p.unordered = UnorderedAccess(camera, 7);
    p.textures.Clear();
    p.textures.Add({UnorderedView(camera, 6), PostProcessSampler(camera, 0)});
    p.textures.Add({UnorderedView(camera, 5), nullptr});
    p.groups[0] = UINT(w);
    p.groups[1] = UINT(LineTileCount(h));
    PostProcessComputePassRun(camera, p);
}

// Draws the scene into colour 18 while the pixel shader can append points to buffer 2.
// BokehShapePass later takes both the points and their count from that buffer.
void BokehPointPass(int camera, int level, SRV* scene, SRV* factor) {
    CameraRecord* c = CameraSlot(camera);
    const CameraPostProcessBlock& b = c->postProcess;
    CameraPostProcessTargets& t = c->postProcessTargets;
    RTV* target = t.color[18].renderTargetView;
    UAV* points = t.buffer[2].unorderedAccessView;
    // An initial count of 0 resets the buffer's hidden append counter, so last frame's points are
    // dropped. Passing -1 would keep the old count and let points pile up from frame to frame.
    const UINT restart = 0;
    // Render targets and unordered views share one range of output slots in the pixel stage. The
    // single target occupies slot 0, so the points start at slot 1.
    if (gD3DDeviceContext)
        gD3DDeviceContext->OMSetRenderTargetsAndUnorderedAccessViews(1, &target, nullptr, 1, 1, &points,
                                                                     &restart);
    PostProcessViewportSet(camera, level);
    static const float kOpaqueBlack[4] = {0, 0, 0, 1};
    if (target && gD3DDeviceContext) gD3DDeviceContext->ClearRenderTargetView(target, kOpaqueBlack);
    const BokehPointConstants k{c->renderTargetWidth, c->renderTargetHeight, b.bokeh1, b.bokeh2};
    PostProcessQuadPass q;
    q.slot = Slot::BokehPointGen;
    q.Input(camera, scene, 0).Input(camera, factor, 4).Constants(&k, sizeof k);
    PostProcessQuadDraw(camera, q);
    // Two null targets: the second slot's binding also lets go of the points' unordered view, which
    // the shape pass then reads.
    RTV* none[2] = {nullptr, nullptr};
    UAV* noPoints = nullptr;
    if (gD3DDeviceContext)
        gD3DDeviceContext->OMSetRenderTargetsAndUnorderedAccessViews(2, none, nullptr, 1, 1, &noPoints,
                                                                     nullptr);
}

// Turns the points gathered by BokehPointPass into blended sprites in colour 19. It must follow
// that pass in the same frame, with the same level and factor view.
void BokehShapePass(int camera, int level, SRV* factor) {
    CameraRecord* c = CameraSlot(camera);
    const CameraPostProcessBlock& b = c->postProcess;
    CameraPostProcessTargets& t = c->postProcessTargets;
    PostProcessViewportSet(camera, level);
    RTV* target = t.color[19].renderTargetView;
    PostProcessOutputsBind(target);
    static const float kClear[4] = {0, 0, 0, 0};
    if (target && gD3DDeviceContext) gD3DDeviceContext->ClearRenderTargetView(target, kClear);
    // The append counter is copied on the GPU to byte 0 of buffer 3, where an indirect draw looks
    // for its vertex count: 500 appended points become 500 vertices. The other draw arguments are
    // not written here.
    if (gD3DDeviceContext && t.buffer[3].buffer && t.buffer[2].unorderedAccessView)
        gD3DDeviceContext->CopyStructureCount(t.buffer[3].buffer, 0, t.buffer[2].unorderedAccessView);
    const float p[5] = {b.bokeh1, b.bokeh2, b.bokeh3, b.bokeh4, b.bokeh5};
    const BokehShapeConstants k =
        BokehShapeConstantsCompute(c->renderTargetWidth, c->renderTargetHeight, level, p);
    const RenderTargetStateRecord& r = c->postProcessStates;
    const int pipeline = PostProcessPipelineOf(camera, Slot::BokehShapeGen);
    // Leaving at this point comes after the clear, so a missing pipeline or state set gives an
    // empty sprite layer instead of last frame's sprites.
    if (!r.created || pipeline == 0 || !gD3DDeviceContext) return;
    CameraPassConstantsUpdate(camera);
    DrawPipelineBind(pipeline);
    DrawStageConstantsUpload(pipeline, D3D11_STAGE_VS, 0, &k, sizeof k);
    DrawStageConstantsUpload(pipeline, D3D11_STAGE_PS, 0, &k, sizeof k);
    DrawTextureList points;
    points.Add({t.buffer[2].shaderResourceView, nullptr});
    DrawTexturesBind(D3D11_STAGE_VS, points);
    DrawTextureList ps;
    // The style's shape with the texture's own sampler.
    DrawTexture shape;
    // The style is clamped to 0..3 to stay inside the table, so a style of 7 uses shape 3. If the
    // texture cannot be resolved, the default white one stands in and the draw still goes ahead.
    if (!Texture2DBinding(intptr_t(gDefaultTextures.bokeh[std::clamp(b.bokehStyle, 0, 3)]), &shape.view,
                          &shape.sampler))
        shape = DrawDefaultTextureGet(DrawDefaultTexture::White);
    ps.Add(shape);
    ps.Add({factor, PostProcessSampler(camera, 0)});
    DrawTexturesBind(D3D11_STAGE_PS, ps);
    const float blendFactor[4] = {1, 1, 1, 1};
    gD3DDeviceContext->RSSetState(r.rasterizer[1]);
    gD3DDeviceContext->OMSetBlendState(r.blend[1], blendFactor, 0xFFFFFFFFu);
    gD3DDeviceContext->OMSetDepthStencilState(r.depthStencil[1], 0);
    // No vertex buffer feeds this draw. The vertex stage has the point buffer bound as a shader
    // resource instead, and each vertex of the point list stands for one appended point.
    gD3DDeviceContext->IASetInputLayout(nullptr);
    gD3DDeviceContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
    gD3DDeviceContext->DrawInstancedIndirect(t.buffer[3].buffer, 0);
}
} // namespace

// Runs the whole stage for one camera. The blur factor goes to colour 16, reduced copies of scene
// and factor go to 15 and 17 where a level asks for them, the factor is spread, the bokeh points
// are collected, the scene is gathered and the sprites are drawn last. Each step reads what an
// earlier one wrote, so the order matters.
void DepthOfFieldStageRender(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    const CameraPostProcessBlock& b = c->postProcess;
    const int l1 = b.dofLevel1, l2 = b.dofLevel2;
    PostProcessViewportSet(camera, l1);
    const float ranges[4] = {b.dofFirstStart, b.dofFirstEnd, b.dofSecondStart, b.dofSecondEnd};
    const DepthOfFieldConstants k =
        DepthOfFieldConstantsCompute(ranges, c->nearDistance, c->farDistance, c->renderTargetWidth,
                                     c->renderTargetHeight);

    // Blur factor at full size.
    PostProcessQuadPass q;
    q.slot = Slot::LinearDepthBlurFactor;
    // 24 bytes cover the four ranges and the linA and linB pair. The two blur sizes at the end of
    // the block are left out and go to the gather passes instead.
    q.Input(camera, c->postProcessTargets.depth[0].shaderResourceView, 0).Constants(&k, 24);
    EffectPass(camera, 0, ColorTarget(camera, 16), q);
    PostProcessOutputsBind(nullptr);

    SRV* scene = ColorView(camera, b.hbao ? 62 : 0);
    if (l1 > 0) {
        if (b.hbao)
            PostProcessTextureCopy(camera, l1, ColorView(camera, 62), nullptr, ColorTarget(camera, 15),
                                   nullptr);
        else if (b.godRays && !b.hdr && !b.luminanceBloom)
            PostProcessCombine(camera, Slot::CopyTextureLuminance,
                               {ColorView(camera, 0), ColorView(camera, GodRayResultEntry(b))},
                               ColorTarget(camera, 15), l1);
        else
            PostProcessTextureCopy(camera, l1, ColorView(camera, 0), nullptr, ColorTarget(camera, 15),
                                   nullptr);
        PostProcessTextureCopy(camera, l1, ColorView(camera, 16), nullptr, ColorTarget(camera, 17), nullptr);
    } else if (b.bokeh && l2 > 0) {
        PostProcessTextureCopy(camera, l2, scene, ColorView(camera, 16), ColorTarget(camera, 15),
                               ColorTarget(camera, 17));
    }

    CocSpreadPasses(camera, l1, ColorView(camera, l1 > 0 ? 17 : 16));

    // Points are collected before the gather source is chosen, because the flare branch below
    // draws over colour 15. Moved after it, this pass would pick its points from the combined
    // image.
    if (b.bokeh) {
        if (l2 > 0)
            BokehPointPass(camera, l2, ColorView(camera, 15), ColorView(camera, 17));
        else
            BokehPointPass(camera, 0, ColorView(camera, 0), ColorView(camera, 16));
    }

    const bool flare = b.lensFlare && b.lensFlareEnable;
    SRV* source = nullptr;
    // Ambient occlusion takes precedence over the bloom, flare and god-ray cases: its result,
    // colour 62 or the reduced copy in 15, is gathered without any further combining.
    if (b.hbao) {
        source = ColorView(camera, l1 > 0 ? 15 : 62);
    } else if (l1 > 0) {
        if (b.luminanceBloom && flare) {
            PostProcessCombine(camera, Slot::CopyTextureLuminance,
                               {ColorView(camera, 0), ColorView(camera, 37)}, ColorTarget(camera, 15), l1);
            PostProcessCombine(camera, Slot::CopyTextureLuminance,
                               {ColorView(camera, 0), ColorView(camera, 37)}, ColorTarget(camera, 38), 0);
        }
        source = ColorView(camera, 15);
    } else if (b.luminanceBloom) {
        if (flare) {
            PostProcessCombine(camera, Slot::CopyTextureLuminance,
                               {ColorView(camera, 0), ColorView(camera, 37)}, ColorTarget(camera, 38), 0);
            source = ColorView(camera, 38);
        } else {
            source = ColorView(camera, 0);
        }
    } else if (b.godRays && !b.hdr) {
        PostProcessCombine(camera, Slot::CopyTextureLuminance,
                           {ColorView(camera, 0), ColorView(camera, GodRayResultEntry(b))},
                           ColorTarget(camera, 47), 0);
        source = ColorView(camera, 47);
    } else {
        source = ColorView(camera, 0);
    }
    DepthOfFieldBlurPasses(camera, l1, source, k);

    // Level and factor repeat the choice made for the point pass: the bokeh level with colour 17,
    // or full size with colour 16.
    if (b.bokeh) BokehShapePass(camera, l2 > 0 ? l2 : 0, ColorView(camera, l2 > 0 ? 17 : 16));
}
