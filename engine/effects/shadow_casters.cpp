// What the three shadow kinds share: live-camera lookup, white clears, samplers, map sizes, the
// projection passes' camera view, caster qualification and culling, and the one caster draw.
#include "audio/services.h"
#include "core/device.h"
#include "d3dx/d3dx_math.h"
#include "effects/planar_mirrors.h"
#include "effects/planar_passes.h"
#include "effects/services.h"
#include "effects/shadow_maps.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/draw_constants.h"
#include "render/frustum_culling.h"
#include "render/mesh_draw.h"
#include "render/services.h"
#include "render/texture_lists.h"
#include "render/texture_tables.h"

#include <algorithm>
#include <cfloat>

namespace {
// Runs the steps that shadow and projection passes have in common. A pass binds and clears its
// target, then ShadowCastersPass culls instances, lets the pass's callbacks choose meshes and
// pipelines, and queues the casters. Flushing the queue calls back into the pass's draw function,
// which can fill a ShadowDraw and hand it to ShadowMeshDraw. ShadowProjectionTargetBegin has to
// run before the caster loop of a projection pass, since it yields the culling planes and
// publishes the view. The mirror target is shared state: while it is non-zero it affects the view,
// the culling, the choice of meshes and the clip planes.
ShadowTargetObserver gTargetObserver = nullptr;
ShadowDrawObserver gDrawObserver = nullptr;
constexpr int kMaxMapSize = 8192;
int gMirror = 0;                   // the planar target whose reflected view the passes draw, or 0
// Filled while casters are queued and read back when the queue is flushed, because a queue entry
// carries just the mesh slot and the shared pass context.
std::vector<uint8_t> gCasterClips; // per mesh slot: drawn with the clip-plane pipelines
} // namespace

int ShadowMirrorTarget() {
    return gMirror;
}

int ShadowMirrorTargetSet(int renderTexture2D) {
    const int previous = gMirror;
    gMirror = renderTexture2D;
    return previous;
}

CameraRecord* ShadowCamera(int camera) {
    return gCameraTable.Get(camera);
}
CameraRecord* ShadowCamera(const void* handle) {
    return gCameraTable.Get(reinterpret_cast<intptr_t>(handle));
}

void ShadowTargetClearWhite(const RenderTargetRecord& target) {
    static const float white[4] = {1, 1, 1, 1};
    if (target.renderTargetView && gD3DDeviceContext)
        gD3DDeviceContext->ClearRenderTargetView(target.renderTargetView, white);
}

void ShadowCamerasClearWhite(RenderTargetRecord CameraShadowBlock::*target) {
    for (int k = 1; k < gCameraTable.HighWater() && k < gCameraTable.Limit(); ++k)
        if (CameraRecord* c = gCameraTable.Get(k)) ShadowTargetClearWhite(c->shadow.*target);
}

ID3D11SamplerState* ShadowSamplerCreate(bool border) {
    if (!gD3DDevice) return nullptr;
    D3D11_SAMPLER_DESC d{};
    d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    const D3D11_TEXTURE_ADDRESS_MODE mode =
        border ? D3D11_TEXTURE_ADDRESS_BORDER : D3D11_TEXTURE_ADDRESS_CLAMP;
    d.AddressU = d.AddressV = d.AddressW = mode;
    d.MipLODBias = 0;
    d.MaxAnisotropy = 1;
    d.ComparisonFunc = D3D11_COMPARISON_NEVER;
    // The white border equals the clear value of the targets, so a sample outside a map reads like
    // a texel no caster touched. With clamp addressing the border colour has no effect.
    for (float& b : d.BorderColor)
        b = border ? 1.0f : 0.0f;
    d.MinLOD = 0;
    d.MaxLOD = FLT_MAX;
    ID3D11SamplerState* s = nullptr;
    gD3DDevice->CreateSamplerState(&d, &s);
    return s;
}

int ShadowMapSetSizes(int count, int* sizes, int out[4]) {
    count = std::clamp(count, 1, 4);
    for (int i = 0; i < count; ++i) {
        int s = sizes ? std::clamp(sizes[i], 1, kMaxMapSize) : 1024;
        // Entry 0 is the ceiling for the rest, so out[0] ends up the largest. Asking for 3 maps of
        // 2048, 4096 and 512 gives 2048, 2048 and 512. Entries of out past the count are not
        // written.
        if (i > 0 && s > out[0]) s = out[0];
        if (sizes) sizes[i] = s;
        out[i] = s;
    }
    return count;
}

D3DXMATRIX ShadowLightView(const D3DXVECTOR3& location, const D3DXQUATERNION& orientation) {
    return PoseView(location, orientation, nullptr);
}

D3DXMATRIX ShadowCameraViewProjection(const CameraRecord& c) {
    D3DXMATRIX view = ShadowLightView(c.location, c.orientation), projection, viewProjection;
    CameraLensBuild(c, c.viewport.Width, c.viewport.Height, &view, &projection);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    return viewProjection;
}

bool ShadowMeshQualifies(const MeshRecord& m) {
    return !m.isSprite && !m.isPointLightVisual && !m.isShadowMapDebugVisual && !m.isSkyBoxMesh &&
           !m.isSkyDomeMesh && !m.isBoundingBoxMesh;
}

void ShadowCasterInstancesCull(const D3DXPLANE planes[6]) {
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !ShadowMeshQualifies(*m)) continue;
        // Box instance i stands for mesh instance i. A mesh without a box mesh, or whose box has
        // no instances, is not culled here, and instances beyond the shorter of the two lists are
        // left alone.
        const MeshRecord* box = gMeshTable.Get(m->boundingBoxMesh);
        if (!box || box->instances.empty()) continue;
        const size_t n = std::min(box->instances.size(), m->instances.size());
        for (size_t i = 0; i < n; ++i) {
            MeshInstanceState& inst = m->instances[i];
            if (!inst.shadowAabbAutoCull || inst.culled) continue;
            if (!BoxOutsideFrustum(planes, box->instances[i].aabbCorners, inst.shadowAabbCullMargin))
                continue;
            inst.culled = 1;
            if ((m->shownInstanceCount < m->instanceCount || m->shownInstanceCount == 1) && inst.shown)
                --m->shownInstanceCount;
        }
    }
}

D3DXMATRIX ShadowMeshWorldUpdate(MeshRecord& m) {
    // Instance 0 alone sets the mesh matrix; with no instances the stored matrix is returned
    // unchanged. The normal matrix is derived from the new world matrix, so it is computed second.
    if (m.instances.empty()) return m.worldMatrix;
    const MeshInstanceState& i = m.instances[0];
    m.worldMatrix = MeshWorldMatrix(i.scale, i.orientation, i.location);
    m.worldInverseTransposeMatrix = MeshNormalMatrix(m.worldMatrix);
    return m.worldMatrix;
}

// A dead slot, a mesh with nothing shown or a pipeline that is not positive draws nothing. The
// instance buffer and shown list are made ready before the upload that follows them, and constants
// and textures are in place before the geometry is issued.
void ShadowMeshDraw(int camera, int mesh, const ShadowDraw& d) {
    MeshRecord* m = gMeshTable.Get(mesh);
    if (!m || m->shownInstanceCount <= 0 || d.pipeline <= 0) return;
    MeshWorldMatricesUpdate(mesh, true);
    MeshInstanceBufferResize(mesh);
    MeshShownInstancesListBuild(mesh);
    MeshInstanceDataUpload(camera, mesh, false, 0, true);
    MeshDrawConstantsUpdate(camera, mesh, false, 0);
    for (int k = 0; k < 2; ++k) {
        if (d.vertexConstants[k])
            DrawStageConstantsUpload(d.pipeline, D3D11_STAGE_VS, k, d.vertexConstants[k], d.vertexSizes[k]);
        if (d.pixelConstants[k])
            DrawStageConstantsUpload(d.pipeline, D3D11_STAGE_PS, k, d.pixelConstants[k], d.pixelSizes[k]);
    }
    if (d.geometryConstants)
        DrawStageConstantsUpload(d.pipeline, D3D11_STAGE_GS, 0, d.geometryConstants, d.geometrySize);
    DrawPipelineBind(d.pipeline);
    static DrawTextureList textures;
    textures.Clear();
    for (int k = 0; k < d.viewCount; ++k)
        textures.Add({d.views[k], d.samplers[k]});
    DrawTexturesBind(D3D11_STAGE_PS, textures);
    if (gDrawObserver) gDrawObserver(mesh, d);
    MeshStatesAndGeometryDraw(mesh, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

void ShadowObserversSet(ShadowTargetObserver target, ShadowDrawObserver draw) {
    gTargetObserver = target;
    gDrawObserver = draw;
}

bool ShadowAlphaSource(const MeshRecord& m, ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler) {
    // A texture that is set but fails to bind falls through to the video.
    if (m.shadowAlphaTexture && Texture2DBinding(m.shadowAlphaTexture, view, sampler)) return true;
    return m.shadowAlphaVideo &&
           Texture2DVideoFrameBinding(static_cast<int>(m.shadowAlphaVideo), view, sampler);
}

ID3D11ShaderResourceView* ShadowWhiteView() {
    return DrawDefaultTextureGet(DrawDefaultTexture::White).view;
}

void ShadowMeshMaskTexture(const MeshRecord& m, ID3D11ShaderResourceView** view,
                           ID3D11SamplerState** sampler) {
    const std::vector<intptr_t>& diffuse = m.textureLists[kPixelTexture2DList - 1].textures;
    if (!diffuse.empty() && Texture2DBinding(diffuse[0], view, sampler)) return;
    *view = ShadowWhiteView();
    *sampler = nullptr;
}

void ShadowTargetBind(ID3D11RenderTargetView* colour, ID3D11DepthStencilView* depth, float width,
                      float height) {
    if (!gD3DDeviceContext) return;
    if (gTargetObserver) gTargetObserver(colour, depth, width, height);
    const D3D11_VIEWPORT v{0, 0, width, height, 0, 1};
    gD3DDeviceContext->RSSetViewports(1, &v);
    gD3DDeviceContext->OMSetRenderTargets(colour ? 1 : 0, &colour, depth);
    static const float white[4] = {1, 1, 1, 1};
    if (colour) gD3DDeviceContext->ClearRenderTargetView(colour, white);
    if (depth)
        gD3DDeviceContext->ClearDepthStencilView(depth, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
}

namespace {
void IssueCaster(intptr_t mesh, void* context) {
    const ShadowCasterPass& p = *static_cast<const ShadowCasterPass*>(context);
    const bool clip = static_cast<size_t>(mesh) < gCasterClips.size() && gCasterClips[size_t(mesh)];
    p.draw(p.camera, static_cast<int>(mesh), p.map, p.projection, clip);
}
} // namespace

bool ShadowCasterClipPrepare(int slot) {
    const MeshRecord* m = gMeshTable.Get(slot);
    if (!m) return false;
    if (gMirror && PlanarMirrorCasterClips(slot, gMirror)) {
        PlanarMirrorCasterClipPlanesCompute(slot, gMirror);
        return true;
    }
    // Instance 0's switch decides for the whole mesh. Its planes are computed just when the answer
    // is true, so a true result also means the planes are ready for the draw.
    const bool clip = !m->instances.empty() && m->instances[0].clipPlaneEnabled;
    if (clip) MeshInstanceClipPlanesCompute(slot, false, false, 0);
    return clip;
}

namespace {
// Shown instances there are, and the culling took every one.
uint8_t WhollyCulled(const MeshRecord& m) {
    bool shown = false;
    for (size_t i = 0; i < m.instances.size() && static_cast<int>(i) < m.instanceCount; ++i) {
        if (!m.instances[i].shown) continue;
        if (!m.instances[i].culled) return 0;
        shown = true;
    }
    // A mesh with no shown instance gives 0, so being hidden is not mistaken for being unseen.
    // With instances shown, shown and hidden, culling the first two gives 1, while culling just
    // one of them gives 0.
    return shown ? 1 : 0;
}
} // namespace

void ShadowFrameExclusionsClear() {
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot)
        if (MeshRecord* m = gMeshTable.Get(slot)) m->shadowFrameExcluded = 0;
}

// The pass's three callbacks are called without a null test, so each must be set. The queue, the
// copied context and the clip flags are shared between calls, so a callback must not start another
// pass.
void ShadowCastersPass(const D3DXPLANE planes[6], const ShadowCasterPass& pass) {
    static DrawQueue queue;
    static ShadowCasterPass context;
    context = pass;
    ShadowCasterInstancesCull(planes);
    if (gMirror) MirrorCasterInstancesCull(gMirror);
    gCasterClips.assign(size_t(std::max(gMeshTable.HighWater(), 0)), 0);
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !ShadowMeshQualifies(*m)) continue;
        // Set before the shown-count test, because a mesh left with no shown instances is skipped
        // there and would otherwise keep an old flag.
        if (pass.excludesUnseen) m->shadowFrameExcluded = WhollyCulled(*m);
        if (m->shownInstanceCount <= 0 || !pass.takes(*m, pass.map, pass.projection)) continue;
        // In a mirror's view only the meshes the mirror shows cast and receive.
        if (gMirror && !MeshCastsIntoRenderTexture2D(slot, gMirror)) continue;
        const bool clip = ShadowCasterClipPrepare(slot);
        gCasterClips[size_t(slot)] = clip;
        queue.Add(pass.pipeline(*m, pass.projection, clip, pass.active), 0, IssueCaster, slot, &context);
    }
    queue.Flush();
    // Has to follow the flush, since ShadowMeshDraw still reads the shown counts that the culling
    // reduced.
    MeshInstancesCullReset();
}

void ShadowLightCasterBindings(const MeshRecord& m, const ShadowLightKind& k, bool projection, int active,
                               ShadowDraw& d) {
    ID3D11ShaderResourceView* v = nullptr;
    ID3D11SamplerState* s = nullptr;
    const bool alpha = ShadowAlphaSource(m, &v, &s);
    // Must agree with ShadowLightPipeline, which takes the mask row under the same condition;
    // otherwise the bound textures would not fit the pipeline. In the projection variant mode 2
    // goes by its alpha source like the other modes.
    const bool mask = !projection && k.mode == 2;
    if (projection) {
        // Constants are written for every map in the set, while the loop further down binds just
        // the active ones. Both counts must stay within 4, the length of the arrays.
        for (int i = 0; i < k.count; ++i) {
            k.vertex->lightPositions[i] = {k.location[i].x, k.location[i].y, k.location[i].z, 1};
            k.pixel->density[i] = k.mode == 1 || k.mode == 2 ? 1.0f : k.density[i];
            k.pixel->clipLimit[i] = k.clipLimit[i];
            k.fade->fadeStart[i] = k.fadeStart[i];
            k.fade->fadeEnd[i] = k.fadeEnd[i];
        }
        // ShadowDraw stores pointers, not copies. The blocks are shared between casters, so a draw
        // has to upload them before the next caster's values are written.
        d.vertexConstants[0] = k.vertex;
        d.vertexSizes[0] = sizeof *k.vertex;
        d.pixelConstants[1] = k.fade;
        d.pixelSizes[1] = sizeof *k.fade;
        for (int i = 0; i < active; ++i) {
            // In an empty draw the maps take the first places and the alpha texture follows: with
            // 2 active maps they sit at 0 and 1, and the alpha texture at 2.
            d.views[d.viewCount] = k.maps[i].shaderResourceView;
            d.samplers[d.viewCount++] = k.sampler;
        }
    }
    // The alpha reference goes with every alpha pipeline, the video-only source included.
    if (projection || (alpha && !mask)) {
        d.pixelConstants[0] = k.pixel;
        d.pixelSizes[0] = sizeof *k.pixel;
    }
    if (mask) {
        ID3D11ShaderResourceView* mv = nullptr;
        ID3D11SamplerState* ms = nullptr;
        ShadowMeshMaskTexture(m, &mv, &ms);
        d.views[d.viewCount] = mv;
        d.samplers[d.viewCount++] = ms;
    } else if (alpha) {
        d.views[d.viewCount] = v;
        d.samplers[d.viewCount++] = s;
    }
}

int ShadowLightPipeline(ShadowKind kind, int mode, const MeshRecord& m, bool projection, bool clip,
                        int active) {
    const ShadowPipelineRows& rows = gShadowPipelines[kind][clip ? 1 : 0];
    ID3D11ShaderResourceView* v = nullptr;
    ID3D11SamplerState* s = nullptr;
    const bool alpha = ShadowAlphaSource(m, &v, &s);
    if (!projection) return (mode == 2 ? rows.depthMask : alpha ? rows.depthAlpha : rows.depth).pipeline;
    // Row n - 1 holds the variant for n maps: 3 active maps give index 2, while 0 is raised to 1
    // and gives index 0.
    const int n = std::clamp(active, 1, 4);
    return (alpha ? rows.projectionAlpha[n - 1] : rows.projection[n - 1]).pipeline;
}

void ShadowProjectionTargetBegin(const CameraRecord& c, const RenderTargetRecord& target,
                                 const DepthTargetRecord& depth, D3DXPLANE planes[6]) {
    gPassViewProjection = ShadowCameraViewProjection(c);
    gPassCameraPosition = c.location;
    D3DXVECTOR3 eye;
    D3DXQUATERNION orientation;
    // If the mirror yields no reflected view, the camera's own view and position set above remain
    // in force.
    if (gMirror && PlanarMirrorReflectedView(gMirror, &eye, &orientation, nullptr)) {
        // The mirror's reflected eye with the camera's lens.
        D3DXMATRIX view = PoseView(eye, orientation, nullptr), projection;
        CameraLensBuild(c, c.viewport.Width, c.viewport.Height, &view, &projection);
        D3DXMatrixMultiply(&gPassViewProjection, &view, &projection);
        gPassCameraPosition = eye;
    }
    // Taken from the final matrix, after any mirror override, so casters are culled against the
    // view that is drawn.
    FrustumPlanesFromMatrix(gPassViewProjection, planes);
    ShadowTargetBind(target.renderTargetView, depth.depthStencilView, c.viewport.Width, c.viewport.Height);
}
