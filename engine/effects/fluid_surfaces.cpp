// Fluid surfaces: GPU ripple simulations on render targets of the surface's size. Each frame the
// dynamics pass steps the wave equation from the state target, the final seed-map pass stirs the
// result with the seed map and a pending drop back into the state target, and two map passes turn
// the heights into a normal map and a height field that materials take as ordinary textures.
#include "core/device.h"
#include "core/settings.h"
#include "d3dx/d3dx_math.h"
#include "effects/fluid_surfaces.h"
#include "effects/services.h"
#include "ke2_maths.h"
#include "ke2_water_reflections.h"
#include "render/draw.h"
#include "render/draw_constants.h"
#include "render/texture_tables.h"

#include <algorithm>
#include <cfloat>

// Holds the ripple surfaces and runs their passes, each a full-screen quad apart from the seed-map
// render. The setters only store values in the surface's record; the passes pick them up later
// through EachRunning, which leaves out paused surfaces. Order matters within a frame: seed maps,
// dynamics, final seed-map pass, then the normal and height maps, because each step reads what an
// earlier one drew. The state target carries the water from one frame to the next.
ke2::ObjectTable<FluidSurfaceRecord> gFluidSurfaceTable("Max fluid surfaces created!");

namespace {

FluidSurfaceRecord* Get(FLUIDSURFACE* surface) {
    return gFluidSurfaceTable.Get(surface);
}

D3D11_SAMPLER_DESC LinearSampler(D3D11_TEXTURE_ADDRESS_MODE address) {
    D3D11_SAMPLER_DESC d{};
    d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    d.AddressU = d.AddressV = d.AddressW = address;
    d.MaxAnisotropy = 1;
    d.ComparisonFunc = D3D11_COMPARISON_NEVER;
    // No upper limit on the mip level; the zeroed descriptor already sets the lower limit to 0.
    d.MaxLOD = FLT_MAX;
    return d;
}

// Clears the new target straight away, so the first pass that reads it finds the given resting
// value and not undefined content.
void TargetCreate(RenderTargetRecord* target, float width, float height, DXGI_FORMAT format,
                  const float* clear) {
    RenderTargetCreate(target, width, height, format);
    if (target->renderTargetView && gD3DDeviceContext)
        gD3DDeviceContext->ClearRenderTargetView(target->renderTargetView, clear);
}

// Reserves a texture slot that stands for one of the surface's maps and notes the owning surface
// in it. The kinds 0, 1 and 2 are the normal map, height field and seed map, the same numbers
// FluidSurfaceMapBinding takes as its map argument, so the two must stay in step.
void Handle(TEXTURE2D** handle, int kind, int surface) {
    const int slot = Texture2DRenderTargetSlotReserve(kind);
    *handle = ke2::HandleFromSlot<TEXTURE2D>(slot);
    if (Texture2DRecord* t = gTexture2DTable.Get(slot)) t->fluidSurface = surface;
}

void RecordRelease(FluidSurfaceRecord& r) {
    RenderTargetRelease(&r.state);
    RenderTargetRelease(&r.dynamics);
    RenderTargetRelease(&r.normalMap);
    RenderTargetRelease(&r.heightField);
    ReleaseAndNull(r.clampSampler);
    ReleaseAndNull(r.wrapSampler);
    RenderTargetStateRecordReset(&r.quad);
    // The table flags survive the reset; a caller that is retiring the slot sets them itself
    // afterwards.
    const uint8_t inUse = r.inUse, freed = r.freed;
    r = FluidSurfaceRecord();
    r.inUse = inUse;
    r.freed = freed;
}

// A texture a pass reads: the handle's view and sampler while it names a live texture, else the
// fallback (a handle is stored unchecked and may have been destroyed since).
DrawTexture PassTexture(TEXTURE2D* texture, const DrawTexture& fallback) {
    DrawTexture t;
    if (texture && DrawTextureResolve(DrawTextureKind::Texture2D, reinterpret_cast<intptr_t>(texture), &t) &&
        t.view)
        return t;
    return fallback;
}

bool Running(const FluidSurfaceRecord* s) {
    return s && !s->paused;
}

// One full-screen quad into one of the surface's targets.
void QuadDraw(FluidSurfaceRecord& s, int pipeline, ID3D11RenderTargetView* output,
              const void* vertexConstants, size_t vertexSize, const void* pixelConstants, size_t pixelSize,
              const DrawTextureList& textures) {
    // Without a device context the draw is dropped, but the callers still clear their one-shot
    // values.
    if (!gD3DDeviceContext) return;
    gD3DDeviceContext->RSSetViewports(1, &s.viewport);
    gD3DDeviceContext->OMSetRenderTargets(1, &output, nullptr);
    DrawPipelineBind(pipeline);
    // Only the dynamics pass supplies vertex constants; the other passes give null and leave that
    // stage's block alone.
    if (vertexConstants) DrawStageConstantsUpload(pipeline, D3D11_STAGE_VS, 0, vertexConstants, vertexSize);
    DrawStageConstantsUpload(pipeline, D3D11_STAGE_PS, 0, pixelConstants, pixelSize);
    DrawTexturesBind(D3D11_STAGE_PS, textures);
    DrawStatesBind({s.quad.rasterizer[0], s.quad.blend[0], s.quad.depthStencil[0]});
    DrawGeometry g;
    g.vertexBuffer = s.quad.vertexBuffer;
    g.vertexStride = 40;
    g.indexBuffer = s.quad.indexBuffer;
    g.topology = s.quad.topology;
    // Three indices per triangle, so a quad of two triangles draws 6.
    DrawIndexedInstanced(g, static_cast<UINT>(s.quad.triangleCount * 3), 1);
    // Each pass writes a target that a later one samples, so it must not stay bound as output.
    gD3DDeviceContext->OMSetRenderTargets(0, nullptr, nullptr);
}

// Calls pass with the slot and record of every live surface that is not paused. Slot 0 is never a
// surface, so the walk starts at 1.
template <class Pass> void EachRunning(Pass pass) {
    for (int i = 1; i < gFluidSurfaceTable.HighWater() && i < gFluidSurfaceTable.Limit(); ++i)
        if (FluidSurfaceRecord* s = gFluidSurfaceTable.Get(i); Running(s)) pass(i, *s);
}

// The map passes: the dynamics result, then the mode's textures with their own samplers.
void MapPass(FluidSurfaceRecord& s, const int* pipelines, RenderTargetRecord& output,
             const FluidMapGenerationConstants& block, TEXTURE2D* const* textures, int& mode) {
    // The mode is both the number of extra textures and the pipeline index, so it is held to 0..2
    // before it indexes the three pipelines. Mode 2 binds the dynamics result and two textures,
    // and draws with the third pipeline.
    const int variant = std::clamp(mode, 0, 2);
    DrawTextureList list;
    list.Add({s.dynamics.shaderResourceView, s.clampSampler});
    const DrawTexture white = DrawDefaultTextureGet(DrawDefaultTexture::White);
    // A texture destroyed since it was set is replaced by white and not left out, so the list
    // keeps the length the chosen variant expects.
    for (int k = 0; k < variant; ++k)
        list.Add(PassTexture(textures[k], white));
    QuadDraw(s, pipelines[variant], output.renderTargetView, nullptr, 0, &block, sizeof block, list);
    // The extra textures last for one pass: unless a generation call comes before the next one,
    // that pass draws the ripples alone. A paused surface keeps its mode until it runs again.
    mode = 0;
}

// The generation arguments: up to two textures with their pairs, the ripples' weight and the turn.
void Generation(FluidMapGenerationConstants& block, TEXTURE2D** textures, int& mode, TEXTURE2D* t1,
                const D3DXVECTOR2* a1, const D3DXVECTOR2* b1, TEXTURE2D* t2, const D3DXVECTOR2* a2,
                const D3DXVECTOR2* b2, float weight, float angle) {
    static const D3DXVECTOR2 kOne(1, 1), kZero(0, 0);
    block.weight = weight;
    // Everything is put back to its default first, so a call with fewer textures leaves nothing
    // over from the previous one.
    mode = 0;
    textures[0] = textures[1] = nullptr;
    block.pairA[0] = block.pairA[1] = kOne;
    block.pairB[0] = block.pairB[1] = kZero;
    // The second texture counts only when there is a first; given alone it is ignored and the mode
    // stays 0. A null first pair means 1, 1 and a null second pair means 0, 0, so a texture
    // without pairs is neither scaled nor shifted.
    if (t1) {
        textures[0] = t1;
        mode = 1;
        block.pairA[0] = a1 ? *a1 : kOne;
        block.pairB[0] = b1 ? *b1 : kZero;
        if (t2) {
            textures[1] = t2;
            mode = 2;
            block.pairA[1] = a2 ? *a2 : kOne;
            block.pairB[1] = b2 ? *b2 : kZero;
        }
    }
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, 0.0f, 0.0f, angle);
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &q);
    // The block stores the inverse of the turn, not the turn itself.
    D3DXMatrixInverse(&block.matrix, nullptr, &rotation);
}

} // namespace

void FluidMapGenerationConstantsInit(FluidMapGenerationConstants* block) {
    *block = FluidMapGenerationConstants();
}
void FluidMapGenerationConstantsReset(FluidMapGenerationConstants* block) {
    *block = FluidMapGenerationConstants();
}

FluidSurfaceRecord* FluidSurfaceGet(intptr_t surface) {
    return gFluidSurfaceTable.Get(surface);
}

void FluidSurfaceTableCreate() {
    gFluidSurfaceTable.Allocate(gObjectLimits.FluidSurface);
}

void FluidSurfaceTableDestroy() {
    if (!gFluidSurfaceTable.Allocated()) return;
    for (int i = 1; i < gFluidSurfaceTable.HighWater() && i < gFluidSurfaceTable.Limit(); ++i) {
        FluidSurfaceRecord& s = gFluidSurfaceTable.Slot(i);
        // Only live surfaces still own a seed map and texture slots; a destroyed one gave them
        // back in iFluidSurfaceDestroy.
        if (s.inUse && !s.freed) {
            FluidSeedMapDestroy(s.seedMap);
            for (TEXTURE2D** h : {&s.normalMapHandle, &s.heightFieldHandle, &s.seedHandle})
                Texture2DRenderTargetSlotRelease(*h);
        }
        RecordRelease(s);
    }
    gFluidSurfaceTable.Release();
}

// A size that is not positive would divide by zero in the texel constants: refused.
FLUIDSURFACE* iFluidSurfaceCreate(float width, float height, int halfPrecision) {
    // Written as a negated comparison so that NaN is refused too. Sizes between 0 and 1, such as
    // 0.5, also fail.
    if (!gFluidSurfaceTable.Allocated() || !(width >= 1.0f) || !(height >= 1.0f)) return nullptr;
    const int slot = gFluidSurfaceTable.ReserveSlot();
    if (slot == 0) return nullptr;
    FluidSurfaceRecord& s = gFluidSurfaceTable.Slot(slot);
    s.viewport = {0, 0, width, height, 0, 1};
    RenderTargetStateQuadCreate(&s.quad);
    // The two simulation targets share one format, 16 or 32 bits a channel, since each is drawn
    // from the other in turn.
    const DXGI_FORMAT simulation =
        halfPrecision ? DXGI_FORMAT_R16G16B16A16_FLOAT : DXGI_FORMAT_R32G32B32A32_FLOAT;
    // Still water is 0.5 in every channel, the same value the reset in the dynamics pass uses. The
    // flat normal 0.5, 0.5, 1 is the usual colour encoding of 0, 0, 1.
    static const float kRest[4] = {0.5f, 0.5f, 0.5f, 0.5f}, kFlat[4] = {0.5f, 0.5f, 1, 1},
                       kZero[4] = {0, 0, 0, 1};
    TargetCreate(&s.state, width, height, simulation, kRest);
    TargetCreate(&s.dynamics, width, height, simulation, kRest);
    TargetCreate(&s.normalMap, width, height, DXGI_FORMAT_R8G8B8A8_UNORM, kFlat);
    TargetCreate(&s.heightField, width, height, DXGI_FORMAT_R16_FLOAT, kZero);
    if (gD3DDevice) {
        // Each sampler is made only when the record has none, so an existing one is not
        // overwritten and lost.
        if (!s.clampSampler) {
            s.clampSamplerDesc = LinearSampler(D3D11_TEXTURE_ADDRESS_CLAMP);
            gD3DDevice->CreateSamplerState(&s.clampSamplerDesc, &s.clampSampler);
        }
        if (!s.wrapSampler) {
            s.wrapSamplerDesc = LinearSampler(D3D11_TEXTURE_ADDRESS_WRAP);
            gD3DDevice->CreateSamplerState(&s.wrapSamplerDesc, &s.wrapSampler);
        }
    }
    // This may be 0 when no seed map could be made; the surface is still created, and the passes
    // test for it.
    s.seedMap = FluidSeedMapCreate(width, height);
    s.blocker = nullptr;
    Handle(&s.normalMapHandle, 0, slot);
    Handle(&s.heightFieldHandle, 1, slot);
    Handle(&s.seedHandle, 2, slot);
    // Half a texel here and a whole one in the map blocks: a width of 256 gives 1/512 and 1/256.
    s.dynamicsVertexConstants = {0.5f / width, 0.5f / height};
    s.normalBlock.texelSize = s.heightBlock.texelSize = {1.0f / width, 1.0f / height};
    // The shorter side counts as 1 and the longer as the ratio: 512 by 256 gives 2, 1 and 256 by
    // 512 gives 1, 2.
    s.drop.aspect = width > height   ? D3DXVECTOR2(width / height, 1)
                    : width < height ? D3DXVECTOR2(1, height / width)
                                     : D3DXVECTOR2(1, 1);
    // The slot is committed once the record is complete, and its number becomes the handle.
    gFluidSurfaceTable.CommitSlot(slot);
    return ke2::HandleFromSlot<FLUIDSURFACE>(slot);
}

bool iFluidSurfaceDestroy(FLUIDSURFACE* surface) {
    FluidSurfaceRecord* s = Get(surface);
    if (!s) return false;
    FluidSeedMapDestroy(s->seedMap);
    // The texture slots go back before RecordRelease, which wipes the handles needed to find them.
    for (TEXTURE2D** h : {&s->normalMapHandle, &s->heightFieldHandle, &s->seedHandle})
        Texture2DRenderTargetSlotRelease(*h);
    RecordRelease(*s);
    // Set after RecordRelease, which deliberately keeps both flags as they were.
    s->inUse = 0;
    s->freed = 1;
    return true;
}

// One drop can wait per surface: a second call before the next final pass replaces the first.
// Position and size stay in the record afterwards, but only pending makes the drop count as new.
void iFluidSurfacePaintDrop(FLUIDSURFACE* surface, D3DXVECTOR2* position, float size) {
    FluidSurfaceRecord* s = Get(surface);
    if (!s || !position) return;
    s->drop.position = *position;
    s->drop.size = size;
    s->drop.pending = 1;
}

void iFluidSurfacePropertiesSet(FLUIDSURFACE* surface, float damping, float speed, float seed, float drop) {
    if (FluidSurfaceRecord* s = Get(surface)) s->properties = {damping, speed, seed, drop};
}

void iFluidSurfaceRippleNormalScaleSet(FLUIDSURFACE* surface, float scale) {
    if (FluidSurfaceRecord* s = Get(surface)) s->normalBlock.normalScale = scale;
}

// Only asks for the clear; the next dynamics pass does it, which for a paused surface means after
// it resumes. New records start with the flag set.
void iFluidSurfaceTextureClear(FLUIDSURFACE* surface) {
    if (FluidSurfaceRecord* s = Get(surface)) s->reset = 1;
}

void iFluidSurfaceNormalMapGeneration(FLUIDSURFACE* surface, TEXTURE2D* texture1, D3DXVECTOR2* tiling1,
                                      D3DXVECTOR2* offset1, TEXTURE2D* texture2, D3DXVECTOR2* tiling2,
                                      D3DXVECTOR2* offset2, float weight, float angle) {
    if (FluidSurfaceRecord* s = Get(surface))
        Generation(s->normalBlock, s->normalTextures, s->normalMode, texture1, tiling1, offset1, texture2,
                   tiling2, offset2, weight, angle);
}

void iFluidSurfaceHeightFieldMapGeneration(FLUIDSURFACE* surface, TEXTURE2D* texture1, D3DXVECTOR2* tiling1,
                                           D3DXVECTOR2* offset1, TEXTURE2D* texture2, D3DXVECTOR2* tiling2,
                                           D3DXVECTOR2* offset2, float weight, float angle) {
    if (FluidSurfaceRecord* s = Get(surface))
        Generation(s->heightBlock, s->heightTextures, s->heightMode, texture1, tiling1, offset1, texture2,
                   tiling2, offset2, weight, angle);
}

// The handle is stored as given and looked up again in each dynamics pass; null, or a texture that
// has since been destroyed, is read as white.
void iFluidSurfaceBlockerTextureSet(FLUIDSURFACE* surface, TEXTURE2D* texture) {
    if (FluidSurfaceRecord* s = Get(surface)) s->blocker = texture;
}

TEXTURE2D* iFluidSurfaceNormalMapGet(FLUIDSURFACE* surface) {
    const FluidSurfaceRecord* s = Get(surface);
    return s ? s->normalMapHandle : nullptr;
}
TEXTURE2D* iFluidSurfaceHeightFieldGet(FLUIDSURFACE* surface) {
    const FluidSurfaceRecord* s = Get(surface);
    return s ? s->heightFieldHandle : nullptr;
}
TEXTURE2D* iFluidSurfaceSeedGet(FLUIDSURFACE* surface) {
    const FluidSurfaceRecord* s = Get(surface);
    return s ? s->seedHandle : nullptr;
}

void iFluidSurfaceSeedMapFocusSet(FLUIDSURFACE* surface, D3DXVECTOR3* location, D3DXQUATERNION* orientation) {
    if (const FluidSurfaceRecord* s = Get(surface)) FluidSeedMapFocusSet(s->seedMap, location, orientation);
}

// Degrees when zero or more; a negative value switches the seed view to orthographic, as
// FluidSeedMapViewBuild explains.
void iFluidSurfaceSeedMapFOVSet(FLUIDSURFACE* surface, float fov) {
    const FluidSurfaceRecord* s = Get(surface);
    if (FluidSeedMapRecord* r = s ? gFluidSeedMapTable.Get(s->seedMap) : nullptr) r->fieldOfView = fov;
}

// The near distance has no effect while the seed view is orthographic.
void iFluidSurfaceSeedClipDistanceSet(FLUIDSURFACE* surface, float nearDistance, float farDistance) {
    const FluidSurfaceRecord* s = Get(surface);
    if (FluidSeedMapRecord* r = s ? gFluidSeedMapTable.Get(s->seedMap) : nullptr) {
        r->nearPlane = nearDistance;
        r->farPlane = farDistance;
    }
}

// All five passes skip a paused surface, so its maps keep their last picture and can still be
// bound to materials.
void iFluidSurfacePause(FLUIDSURFACE* surface, bool pause) {
    if (FluidSurfaceRecord* s = Get(surface)) s->paused = pause;
}

void FluidSeedMapsRender() {
    EachRunning([](int, FluidSurfaceRecord& s) { FluidSeedMapRender(s.seedMap); });
}

void FluidSurfaceDynamicsPass() {
    EachRunning([](int, FluidSurfaceRecord& s) {
        if (s.reset) {
            static const float kRest[4] = {0.5f, 0.5f, 0.5f, 0.5f};
            // Both targets: the next step starts from still water.
            for (RenderTargetRecord* t : {&s.dynamics, &s.state})
                if (t->renderTargetView && gD3DDeviceContext)
                    gD3DDeviceContext->ClearRenderTargetView(t->renderTargetView, kRest);
            s.reset = 0;
        }
        DrawTextureList list;
        list.Add({s.state.shaderResourceView, s.clampSampler});
        const DrawTexture white = DrawDefaultTextureGet(DrawDefaultTexture::White);
        // The blocker lends only its view; it is sampled with the surface's clamp sampler, not
        // with its own.
        list.Add({PassTexture(s.blocker, white).view, s.clampSampler});
        // Reads state and writes dynamics. Two targets are needed because a draw cannot sample the
        // texture it is writing.
        QuadDraw(s, gFluidPipelines.dynamics, s.dynamics.renderTargetView, &s.dynamicsVertexConstants,
                 sizeof s.dynamicsVertexConstants, &s.properties, sizeof s.properties, list);
    });
}

void FluidSurfaceSeedMapFinalPass() {
    EachRunning([](int, FluidSurfaceRecord& s) {
        const FluidSeedMapRecord* seed = gFluidSeedMapTable.Get(s.seedMap);
        DrawTextureList list;
        list.Add({s.dynamics.shaderResourceView, s.clampSampler});
        // A missing seed map still takes its place in the list, with a null view.
        list.Add({seed ? seed->colour.shaderResourceView : nullptr, s.clampSampler});
        // Closes the loop: the result goes back into state, where the next frame's dynamics pass
        // starts.
        QuadDraw(s, gFluidPipelines.final, s.state.renderTargetView, nullptr, 0, &s.drop, sizeof s.drop,
                 list);
        // Cleared after the draw has uploaded the block, so each drop stirs the water once.
        s.drop.pending = 0;
    });
}

void FluidSurfaceNormalMapPass() {
    EachRunning([](int, FluidSurfaceRecord& s) {
        // Reads the dynamics result, so this frame's seeds and drop show in the map only after the
        // next dynamics step.
        MapPass(s, gFluidPipelines.normal, s.normalMap, s.normalBlock, s.normalTextures, s.normalMode);
    });
}

void FluidSurfaceHeightFieldPass() {
    EachRunning([](int, FluidSurfaceRecord& s) {
        MapPass(s, gFluidPipelines.height, s.heightField, s.heightBlock, s.heightTextures, s.heightMode);
    });
}

// Gives the view and sampler behind a map handle. On false both outputs are left untouched.
bool FluidSurfaceMapBinding(int surface, int map, ID3D11ShaderResourceView** view,
                            ID3D11SamplerState** sampler) {
    const FluidSurfaceRecord* s = gFluidSurfaceTable.Get(surface);
    if (!s || !view || !sampler) return false;
    // Stays null for a map number outside 0..2, a missing seed map or a target without a view, and
    // each of these ends in false.
    ID3D11ShaderResourceView* v = nullptr;
    if (map == 0) v = s->normalMap.shaderResourceView;
    if (map == 1) v = s->heightField.shaderResourceView;
    if (map == 2)
        if (const FluidSeedMapRecord* seed = gFluidSeedMapTable.Get(s->seedMap))
            v = seed->colour.shaderResourceView;
    if (!v) return false;
    *view = v;
    *sampler = s->wrapSampler;
    return true;
}
