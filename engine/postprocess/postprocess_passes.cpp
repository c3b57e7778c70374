// The post-process pass shapes and the generic passes built on them: every full-screen pass draws the
// camera's quad with one pipeline of the camera's stack; compute passes dispatch one pipeline.
#include "postprocess/postprocess_passes.h"

#include "core/device.h"
#include "core/shader_pipelines.h"
#include "input/oculus_rift.h"
#include "postprocess/postprocess_pipelines.h"
#include "render/camera_record.h"
#include "render/draw_constants.h"
#include "render/services.h"
#include "render/texture_tables.h"

#include <cmath>

namespace {
namespace Slot = PostProcessPipelineSlot;
// Runs full-screen post-process work on Direct3D 11 in two shapes. A quad pass is filled in by its
// caller and drawn by PostProcessQuadDraw into whatever viewport and targets are bound, so those
// come first; EffectPass keeps that order in one call. A compute pass goes through
// PostProcessComputePassRun. Both turn a slot into a pipeline of the camera's stack, refresh the
// camera's pass constants and report to the one observer held here. The copies, combines, FXAA,
// distortion and shadow blurs only fill these shapes and hand them on.
PostProcessPassObserver gObserver = nullptr;

CameraRecord* Camera(int camera) {
    return CameraSlot(camera);
}
} // namespace

// Replaces the single observer; null turns reporting off, because both call sites test the pointer
// first.
void PostProcessPassObserverSet(PostProcessPassObserver observer) {
    gObserver = observer;
}

CameraPostProcessTargets* PostProcessTargetsOf(int camera) {
    CameraRecord* c = Camera(camera);
    return c ? &c->postProcessTargets : nullptr;
}

CameraPostProcessBlock* PostProcessBlockOf(int camera) {
    CameraRecord* c = Camera(camera);
    return c ? &c->postProcess : nullptr;
}

// Slot -1 fails the range check and gives null, which is how Input expresses "no sampler".
ID3D11SamplerState* PostProcessSampler(int camera, int samplerSlot) {
    const CameraRecord* c = Camera(camera);
    if (!c || samplerSlot < 0 || samplerSlot >= kPostProcessSamplerCount) return nullptr;
    return c->postProcessTargets.samplers[samplerSlot];
}

// Tries the texture, then the fallback; a failed lookup and a null view both move on to the next.
// The sampler that the lookup returns is dropped, since passes choose theirs through Input.
SRV* PostProcessTextureView(TEXTURE2D* texture, TEXTURE2D* fallback) {
    for (TEXTURE2D* t : {texture, fallback}) {
        SRV* view = nullptr;
        ID3D11SamplerState* sampler = nullptr;
        if (t && Texture2DBinding(reinterpret_cast<intptr_t>(t), &view, &sampler) && view) return view;
    }
    return nullptr;
}

// Appends, so the order of Input calls decides the bind slot: the first one lands in slot 0.
PostProcessQuadPass& PostProcessQuadPass::Input(int camera, SRV* view, int samplerSlot) {
    textures.Add({view, PostProcessSampler(camera, samplerSlot)});
    return *this;
}

// Keeps only the pointer, so the bytes must stay alive until the pass has been drawn. A sixth
// block is ignored.
PostProcessQuadPass& PostProcessQuadPass::Constants(const void* bytes, size_t size) {
    if (constantCount < 5) constants[constantCount++] = {bytes, size};
    return *this;
}

void PostProcessQuadDraw(int camera, const PostProcessQuadPass& pass) {
    CameraRecord* c = Camera(camera);
    if (!c || !c->postProcessStates.created) return;
    // A camera that got no pipeline stack has no pipelines to draw with.
    const int pipeline = PostProcessPipelineOf(camera, pass.slot);
    if (pipeline == 0) return;
    // Reported only after the early returns, so a skipped draw never reaches the observer.
    if (gObserver) gObserver(camera, pass.slot, pass.textures, false);
    CameraPassConstantsUpdate(camera);
    DrawPipelineBind(pipeline);
    // Block i goes to the pixel stage's own buffer i, so Constants calls must follow the order of
    // the sizes registered for the slot.
    for (int i = 0; i < pass.constantCount; ++i)
        DrawStageConstantsUpload(pipeline, D3D11_STAGE_PS, i, pass.constants[i].bytes,
                                 pass.constants[i].size);
    DrawTexturesBind(D3D11_STAGE_PS, pass.textures);
    const RenderTargetStateRecord& r = c->postProcessStates;
    DrawStatesBind({r.rasterizer[0], r.blend[0], r.depthStencil[0]});
    DrawGeometry g;
    g.vertexBuffer = r.vertexBuffer;
    g.vertexStride = 40;
    g.indexBuffer = r.indexBuffer;
    g.topology = r.topology;
    // Three indices per triangle: a triangleCount of 2 draws 6 indices, as one instance.
    DrawIndexedInstanced(g, static_cast<UINT>(r.triangleCount * 3), 1);
}

// A level outside 0 to 4 changes nothing, so the previous viewport and pass size stay in force.
void PostProcessViewportSet(int camera, int level) {
    CameraRecord* c = Camera(camera);
    if (!c || level < 0 || level > 4) return;
    const D3D11_VIEWPORT& v = c->postProcessTargets.viewports[level];
    if (gD3DDeviceContext) gD3DDeviceContext->RSSetViewports(1, &v);
    c->renderTargetWidth = v.Width;
    c->renderTargetHeight = v.Height;
    // The integer sizes drop the fraction: a width of 67.5 is kept as 67.
    // PostProcessStructuredBufferCopy sends these to its shader.
    c->renderTargetWidthInt = static_cast<int>(v.Width);
    c->renderTargetHeightInt = static_cast<int>(v.Height);
}

void PostProcessOutputsBind(RTV* output, RTV* second) {
    if (!gD3DDeviceContext) return;
    RTV* views[2] = {output, second};
    // One view is passed even when output is null, which clears slot 0. Direct3D also unbinds the
    // slots past the count, so a second target from an earlier pass does not linger.
    gD3DDeviceContext->OMSetRenderTargets(second ? 2 : 1, views, nullptr);
}

void EffectPass(int camera, int level, RTV* output, const PostProcessQuadPass& pass, const float* clear) {
    PostProcessViewportSet(camera, level);
    PostProcessOutputsBind(output);
    // The clear covers the whole view regardless of the viewport, and must precede the draw or it
    // would wipe the result.
    if (clear && output && gD3DDeviceContext) gD3DDeviceContext->ClearRenderTargetView(output, clear);
    PostProcessQuadDraw(camera, pass);
}

int PostProcessGroupCount(float size) {
    // 0.03125 is 1/32, and rounding up gives a partial strip its own group: 1920 gives 60, 1080
    // gives 33.75 and so 34.
    return static_cast<int>(std::ceil(size * 0.03125f));
}

void PostProcessComputePassRun(int camera, const PostProcessComputePass& pass) {
    CameraRecord* c = Camera(camera);
    if (!c || !c->postProcessStates.created) return;
    CameraPassConstantsUpdate(camera);
    // A non-zero pipeline wins over the slot; the slot is still what the observer is told.
    const int pipeline = pass.pipeline ? pass.pipeline : PostProcessPipelineOf(camera, pass.slot);
    const ShaderPipelineRecord* p = gShaderPipelineTable.Get(pipeline);
    // Binding a pipeline without its compute stage leaves every stage unbound.
    DrawPipelineBind(pipeline);
    if (!p || p->computeShader == 0) return;
    if (gObserver) gObserver(camera, pass.slot, pass.textures, true);
    if (pass.constants)
        DrawStageConstantsUpload(pipeline, D3D11_STAGE_CS, 0, pass.constants, pass.constantSize);
    DrawDispatch(pass.unordered, pass.textures, pass.groups[0], pass.groups[1], pass.groups[2]);
}

void PostProcessTextureCopy(int camera, int level, SRV* input, SRV* second, RTV* output, RTV* secondOutput) {
    PostProcessViewportSet(camera, level);
    PostProcessOutputsBind(output, secondOutput);
    PostProcessQuadPass q;
    q.slot = second ? Slot::CopyTexture2 : Slot::CopyTexture;
    q.Input(camera, input, 4);
    if (second) q.Input(camera, second, 4);
    PostProcessQuadDraw(camera, q);
    // Unbinding lets the next pass read the output: Direct3D 11 will not keep a resource bound as
    // shader input while it is a render target.
    PostProcessOutputsBind(nullptr);
}

void PostProcessStructuredBufferCopy(int camera, int level, SRV* input, RTV* output, bool transpose) {
    CameraRecord* c = Camera(camera);
    if (!c) return;
    PostProcessViewportSet(camera, level);
    PostProcessOutputsBind(output);
    // Read after PostProcessViewportSet, which stores the size of this level; earlier it would be
    // that of the previous pass.
    const int32_t size[2] = {c->renderTargetWidthInt, c->renderTargetHeightInt};
    PostProcessQuadPass q;
    q.slot = transpose ? Slot::CopyTranspose : Slot::Copy;
    q.Input(camera, input);
    q.Constants(size, sizeof size);
    PostProcessQuadDraw(camera, q);
    PostProcessOutputsBind(nullptr);
}

void PostProcessCombine(int camera, int slot, std::initializer_list<SRV*> inputs, RTV* output, int level) {
    CameraRecord* c = Camera(camera);
    if (!c) return;
    const CameraPostProcessBlock& b = c->postProcess;
    PostProcessViewportSet(camera, level);
    PostProcessOutputsBind(output);
    PostProcessQuadPass q;
    q.slot = slot;
    // Counts inputs so that the first two get sampler 4 and later ones get none.
    int i = 0;
    for (SRV* view : inputs)
        q.Input(camera, view, i++ < 2 ? 4 : -1);
    // Each case must supply its blocks in the order Build registers for that slot; for blur with
    // god rays that is the 48-byte grid, then the blend value.
    switch (slot) {
    case Slot::CombineSceneBlur:
    case Slot::CombineSceneBlurLuminance:
        q.Constants(&b.boxBlurGrid, 48);
        break;
    case Slot::CombineBlurLuminanceGodRays:
        q.Constants(&b.boxBlurGrid, 48);
        q.Constants(&b.blurGodRayBlend, 4);
        break;
    case Slot::CombineSceneHbao:
    case Slot::CombineSceneHbaoLuminance:
    case Slot::CombineSceneHbaoLuminanceLensFlare:
        q.Constants(&b.hbaoPowerExponentCopy, 4);
        break;
    default:
        break;
    }
    PostProcessQuadDraw(camera, q);
}

void PostProcessFxaaRender(int camera, SRV* input) {
    CameraRecord* c = Camera(camera);
    if (!c) return;
    CameraRenderTargetSet(camera);
    const float w = c->postProcessTargets.viewports[0].Width, h = c->postProcessTargets.viewports[0].Height;
    // Texel size, then size in pixels: 1920 by 1080 gives about 0.00052, 0.00093, 1920, 1080. A
    // zero dimension yields 0 instead of a division by zero.
    const float constants[4] = {w > 0 ? 1.0f / w : 0.0f, h > 0 ? 1.0f / h : 0.0f, w, h};
    PostProcessQuadPass q;
    // The FXAA slots are consecutive, so the level must stay within the registered modes 0 to 5.
    q.slot = Slot::Fxaa + c->postProcess.fxaaLevel;
    q.Input(camera, input, 4);
    q.Constants(constants, sizeof constants);
    PostProcessQuadDraw(camera, q);
}

void PostProcessDistortionRender(int camera, int slot, SRV* input) {
    CameraRecord* c = Camera(camera);
    if (!c) return;
    const OculusRiftEyeDistortion& e =
        c->leftEye ? gOculusRiftState.leftDistortion : gOculusRiftState.rightDistortion;
    // Sixteen floats fill the 64 bytes registered for both distortion slots: centre and scale,
    // input scale with two zeros of padding, then warp from 8 and chromatic aberration from 12.
    float constants[16] = {e.lensCentre[0], e.lensCentre[1], e.scale[0], e.scale[1],
                           e.inputScale[0], e.inputScale[1], 0,          0};
    for (int i = 0; i < 4; ++i) {
        constants[8 + i] = e.warp[i];
        constants[12 + i] = e.chromaticAberration[i];
    }
    PostProcessQuadPass q;
    q.slot = slot;
    q.Input(camera, input, 4);
    q.Constants(constants, sizeof constants);
    PostProcessQuadDraw(camera, q);
}

void ShadowMapsMerge(int camera, SRV* cascade, SRV* point, SRV* spot, RTV* merge) {
    PostProcessQuadPass q;
    q.slot = Slot::MergeShadowMaps;
    // The shader sees the maps in this order, cascade at 0, point at 1 and spot at 2; only the
    // cascade gets a sampler.
    q.Input(camera, cascade, 4).Input(camera, point).Input(camera, spot);
    EffectPass(camera, 1, merge, q);
}

void ShadowBlurPassRun(int camera, int slot, SRV* source, UAV* unordered, const ComputeGridRecord& grid,
                       int pipeline) {
    PostProcessComputePass p;
    p.slot = slot;
    p.pipeline = pipeline;
    p.unordered = unordered;
    p.textures.Add({source, nullptr});
    p.constants = &grid;
    p.constantSize = sizeof grid; // the layer cuts it to the 32-byte buffer
    const bool vertical = slot == Slot::ShadowBoxBlurV;
    p.groups[0] = static_cast<UINT>(vertical ? grid.groupCountX : grid.groupCountY);
    PostProcessComputePassRun(camera, p);
}

namespace {
// Each iteration runs source, bufA, a, bufB, b: the compute shaders write structured buffers, and
// a quad copy turns each into a texture that the next step can read.
void BlurPasses(int camera, SRV* source, RenderTargetRecord* a, RenderTargetRecord* b,
                StructuredBufferRecord* bufA, StructuredBufferRecord* bufB, int passCount,
                const ComputeGridRecord& grid, bool engineWide) {
    if (!a || !b || !bufA || !bufB) return;
    PostProcessOutputsBind(nullptr);
    const int v = engineWide ? gPostProcessPipelines.pipeline[Slot::ShadowBoxBlurV] : 0;
    const int h = engineWide ? gPostProcessPipelines.pipeline[Slot::ShadowBoxBlurH] : 0;
    int iteration = 0;
    // The body runs at least once, even for a passCount of 0. With 2, the second iteration reads
    // b, the result of the first.
    do {
        ShadowBlurPassRun(camera, Slot::ShadowBoxBlurV, iteration == 0 ? source : b->shaderResourceView,
                          bufA->unorderedAccessView, grid, v);
        PostProcessStructuredBufferCopy(camera, 1, bufA->shaderResourceView, a->renderTargetView, false);
        ShadowBlurPassRun(camera, Slot::ShadowBoxBlurH, a->shaderResourceView, bufB->unorderedAccessView,
                          grid, h);
        PostProcessStructuredBufferCopy(camera, 1, bufB->shaderResourceView, b->renderTargetView, true);
        ++iteration;
    } while (iteration < passCount);
}
} // namespace

void ShadowBufferBlurPasses(int camera, SRV* source, RenderTargetRecord* targetA, RenderTargetRecord* targetB,
                            StructuredBufferRecord* bufferA, StructuredBufferRecord* bufferB, int passCount,
                            const ComputeGridRecord& grid) {
    BlurPasses(camera, source, targetA, targetB, bufferA, bufferB, passCount, grid, false);
}

// Only the two compute steps use the engine-wide pipelines. The copies between them still draw
// with the camera's stack, so the camera needs one.
void ThicknessMapBlurPasses(int camera, SRV* source, RenderTargetRecord* targetA, RenderTargetRecord* targetB,
                            StructuredBufferRecord* bufferA, StructuredBufferRecord* bufferB, int passCount,
                            const ComputeGridRecord& grid) {
    BlurPasses(camera, source, targetA, targetB, bufferA, bufferB, passCount, grid, true);
}
