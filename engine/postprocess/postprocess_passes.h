// The pass shapes every post-process effect draws with (the quad pass, the effect pass, the compute
// pass), the generic copies and combines, FXAA and the headset distortion, the three stages of the
// chain with their two pending flags, and the passes the shadow buffer and thickness map borrow.
#pragma once
#include "postprocess/camera_postprocess.h"
#include "render/camera_pass.h"
#include "render/draw.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

using SRV = ID3D11ShaderResourceView;
using RTV = ID3D11RenderTargetView;
using UAV = ID3D11UnorderedAccessView;

// The chain, in this order after the camera's scene and particles.
void PostProcessEffectsRender(int camera);
void PostProcessCombineRender(int camera);
void PostProcessFinalRender(int camera);

// The camera's target set and switches; null for a slot outside the table.
CameraPostProcessTargets* PostProcessTargetsOf(int camera);
CameraPostProcessBlock* PostProcessBlockOf(int camera);
// The camera's sampler at slot 0..11 (null when the set does not exist).
ID3D11SamplerState* PostProcessSampler(int camera, int samplerSlot);

// The view of a host's texture handle, checked at bind time (a destroyed or unknown handle, kept by a
// setter, binds the fallback texture's view instead); null when neither is live.
SRV* PostProcessTextureView(TEXTURE2D* texture, TEXTURE2D* fallback);

// One quad pass: its pipeline slot, its resources (each with its sampler, bound from slot 0) and its own
// constant buffers in order.
struct PostProcessQuadPass {
    int slot = 0;
    DrawTextureList textures;
    struct Block {
        const void* bytes = nullptr;
        size_t size = 0;
    } constants[5];
    int constantCount = 0;

    // A resource with the camera's sampler at `samplerSlot` (-1: none).
    PostProcessQuadPass& Input(int camera, SRV* view, int samplerSlot = -1);
    PostProcessQuadPass& Constants(const void* bytes, size_t size);
};

// Draws the camera's quad with the pipeline at the pass's slot into whatever is bound; nothing while
// the quad does not exist or the camera has no pipeline stack.
void PostProcessQuadDraw(int camera, const PostProcessQuadPass& pass);
// Viewport `level` of the camera's set (0 full, 1 half, 2 quarter, 3 eighth, 4 1024 x 1024) and the
// camera's pass size from it.
void PostProcessViewportSet(int camera, int level);
// Binds up to two render targets and no depth (null: unbind).
void PostProcessOutputsBind(RTV* output, RTV* second = nullptr);
// The effect pass: viewport of `level`, one output (cleared first to `clear` when given), the quad pass.
void EffectPass(int camera, int level, RTV* output, const PostProcessQuadPass& pass,
                const float* clear = nullptr);

// One compute dispatch: nothing while the camera's quad states do not exist; own constants into the
// compute stage's first own buffer; u0 bound with count 0; everything it bound unbound afterwards.
struct PostProcessComputePass {
    int slot = 0;
    int pipeline = 0; // used instead of the camera's slot when non-zero
    UAV* unordered = nullptr;
    DrawTextureList textures;
    const void* constants = nullptr;
    size_t constantSize = 0;
    UINT groups[3] = {1, 1, 1};
};
void PostProcessComputePassRun(int camera, const PostProcessComputePass& pass);

// Group count of a compute pass over `size` pixels in strips of 32: ceil(size / 32).
int PostProcessGroupCount(float size);

// Copies one (or two) inputs into one (or two) outputs at `level`: slot 36, or 47 with a second input.
void PostProcessTextureCopy(int camera, int level, SRV* input, SRV* second, RTV* output, RTV* secondOutput);
// A blur's structured buffer back into a texture at `level`: slot 38, or 40 transposed; the 8-byte
// constant is the level's size as integers.
void PostProcessStructuredBufferCopy(int camera, int level, SRV* input, RTV* output, bool transpose);
// One combine: viewport `level` (the chain's combines draw at 0), one output, the inputs with the
// camera's trilinear clamp sampler on the first two, own constants as the slot takes them.
void PostProcessCombine(int camera, int slot, std::initializer_list<SRV*> inputs, RTV* output, int level = 0);
// FXAA (slot 186 + level) from the input into the camera's output.
void PostProcessFxaaRender(int camera, SRV* input);
// Headset lens distortion from the input into the bound output (slot 184, or 185 with chromatic
// aberration correction).
void PostProcessDistortionRender(int camera, int slot, SRV* input);

// The shadow buffer's and thickness map's passes.
void ShadowMapsMerge(int camera, SRV* cascade, SRV* point, SRV* spot, RTV* merge);
// One shadow blur dispatch: the grid uploaded whole; vertical passes dispatch (group count X, 1, 1),
// horizontal ones (group count Y, 1, 1). `pipeline` overrides the camera's slot when non-zero.
void ShadowBlurPassRun(int camera, int slot, SRV* source, UAV* unordered, const ComputeGridRecord& grid,
                       int pipeline = 0);
// Separable blur repeated max(1, passCount) times; the result is in targetB.
void ShadowBufferBlurPasses(int camera, SRV* source, RenderTargetRecord* targetA, RenderTargetRecord* targetB,
                            StructuredBufferRecord* bufferA, StructuredBufferRecord* bufferB, int passCount,
                            const ComputeGridRecord& grid);
// The same for the sub-surface thickness map, with the engine-wide shadow blur pipelines.
void ThicknessMapBlurPasses(int camera, SRV* source, RenderTargetRecord* targetA, RenderTargetRecord* targetB,
                            StructuredBufferRecord* bufferA, StructuredBufferRecord* bufferB, int passCount,
                            const ComputeGridRecord& grid);

// Test hook: told of every quad draw and dispatch (slot, resources); null by default.
using PostProcessPassObserver = void (*)(int camera, int slot, const DrawTextureList& textures, bool compute);
void PostProcessPassObserverSet(PostProcessPassObserver observer);
