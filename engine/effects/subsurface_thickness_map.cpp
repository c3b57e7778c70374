// The sub-surface thickness map: made by the first sub-surface object, rebuilt at a display change,
// freed with the last sub-surface object and at shut-down, and drawn once per camera and per visible
// mirror: the sub-surface objects from the eye into a white target, blurred at half size on request.
#include "effects/subsurface_thickness_map.h"

#include "core/device.h"
#include "core/helpers.h"
#include "core/window.h"
#include "d3dx/d3dx_math.h"
#include "effects/planar_mirrors.h"
#include "effects/planar_passes.h"
#include "ke2_shadows.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "postprocess/postprocess_passes.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/draw_constants.h"
#include "render/frustum_culling.h"
#include "render/mesh_draw.h"
#include "render/services.h"
#include "render/texture_lists.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

// Draws the sub-surface objects seen by a camera, or by its reflection in a mirror, into one
// shared image that the materials then sample. One global record holds the targets, the size, the
// blur settings and the last view, and its companion flag tells whether the targets exist; the
// render, the resize and the binding do nothing while it is false. A render fills and publishes
// the view, culls the instances against it, draws, resets the cull, and then blurs if a radius is
// set. Each render that gets past its early checks overwrites the previous image, so a view's map
// has to be used before the next view is rendered.
SubSurfaceThicknessMapRecord gSubSurfaceThicknessMap;
bool gSubSurfaceThicknessMapCreated = false;

namespace {

// Only the blur buffers and blur targets are released here before they are made. The thickness,
// half-size and depth targets are not, so a caller that rebuilds has to run the targets release
// first, as the resize does.
void TargetsCreate(SubSurfaceThicknessMapRecord& r, float w, float h) {
    r.viewport = {0.0f, 0.0f, w, h, 0.0f, 1.0f};
    RenderTargetCreate(&r.thicknessTarget, w, h, DXGI_FORMAT_R8G8B8A8_UNORM);
    RenderTargetCreate(&r.halfSizeTarget, w * 0.5f, h * 0.5f, DXGI_FORMAT_R8G8B8A8_UNORM);
    DepthTargetCreate(&r.depthTarget, w, h);
    // The release nulls the sampler, so a rebuild makes a new one; a sampler that still exists is
    // kept.
    if (!r.sampler) {
        D3D11_SAMPLER_DESC& d = r.samplerDesc;
        d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        d.MipLODBias = 0.0f;
        d.MaxAnisotropy = 1;
        d.ComparisonFunc = D3D11_COMPARISON_NEVER;
        d.BorderColor[0] = d.BorderColor[1] = d.BorderColor[2] = d.BorderColor[3] = 0.0f;
        d.MinLOD = 0.0f;
        d.MaxLOD = FLT_MAX;
        if (gD3DDevice) gD3DDevice->CreateSamplerState(&d, &r.sampler);
    }
    for (StructuredBufferRecord* b : {&r.blurBufferA, &r.blurBufferB}) {
        StructuredBufferRelease(b);
        StructuredBufferCreate(b, w * 0.5f, h * 0.5f);
    }
    for (RenderTargetRecord* t : {&r.blurTargetA, &r.blurTargetB}) {
        RenderTargetRelease(t);
        RenderTargetCreate(t, w * 0.5f, h * 0.5f, DXGI_FORMAT_R8G8B8A8_UNORM);
    }
}

// The map's size for a display of width x height: half the width while the headset is in stereo.
void SizeStore(SubSurfaceThicknessMapRecord& r, int width, int height, float* w, float* h) {
    *w = static_cast<float>(width);
    if (HeadsetStereo()) *w *= 0.5f;
    *h = static_cast<float>(height);
    // The casts drop the fraction: a display 1921 wide in stereo gives 960.5 for the targets and
    // 960 for the stored width.
    r.width = static_cast<int32_t>(*w);
    r.height = static_cast<int32_t>(*h);
}

// The test handed to the instance cull. It is wider than Drawn, so sprites and the other excluded
// kinds pass here and are left out later, in the render's loop.
bool SubSurfaceObject(const MeshRecord& m) {
    return m.subSurfaceObject != 0;
}

bool Drawn(const MeshRecord& m) {
    return m.subSurfaceObject && !m.isSprite && !m.isPointLightVisual && !m.isSkyBoxMesh &&
           !m.isSkyDomeMesh && !m.isBoundingBoxMesh && !m.isShadowMapDebugVisual && !m.planarMirrorMaterial &&
           !m.planarGlassReceiver;
}

} // namespace

void ComputeGridRecordReset(ComputeGridRecord* grid) {
    if (grid) ComputeGridRecordInit(grid);
}

void SubSurfaceThicknessMapCreate() {
    if (gSubSurfaceThicknessMapCreated) return;
    float w, h;
    SizeStore(gSubSurfaceThicknessMap, gDisplayWidth, gDisplayHeight, &w, &h);
    TargetsCreate(gSubSurfaceThicknessMap, w, h);
    gSubSurfaceThicknessMapCreated = true;
}

void SubSurfaceThicknessMapTargetsRelease(SubSurfaceThicknessMapRecord& r) {
    r.width = 800;
    r.height = 600;
    // The fresh block also drops the old frustum planes, so the sphere test has no real view to
    // work with until the next render fills one.
    r.frame = RenderViewFrameBlock();
    ComputeGridRecordReset(&r.blurGrid);
    RenderTargetRelease(&r.blurTargetA);
    RenderTargetRelease(&r.blurTargetB);
    StructuredBufferRelease(&r.blurBufferA);
    StructuredBufferRelease(&r.blurBufferB);
    if (r.sampler) r.sampler->Release();
    r.sampler = nullptr;
    r.samplerDesc = {};
    RenderTargetRelease(&r.halfSizeTarget);
    RenderTargetRelease(&r.thicknessTarget);
    DepthTargetRelease(&r.depthTarget);
    r.viewport = {};
}

// Clears the exists flag itself, so that every caller (the last sub-surface object's destroy and
// the shut-down) leaves the map ready to be made again.
void SubSurfaceThicknessMapRelease() {
    SubSurfaceThicknessMapTargetsRelease(gSubSurfaceThicknessMap);
    gSubSurfaceThicknessMap.blurPassCount = 2;
    gSubSurfaceThicknessMap.blurRadius = 0;
    gSubSurfaceThicknessMapCreated = false;
}

// The targets release puts back 800 x 600, so the new size is stored after it: the blur's grid is
// computed from the stored size and must cover the whole rebuilt map.
void SubSurfaceThicknessMapResize(int width, int height) {
    // Without a map there is nothing to rebuild; a later create reads the display size itself.
    if (!gSubSurfaceThicknessMapCreated) return;
    SubSurfaceThicknessMapRecord& r = gSubSurfaceThicknessMap;
    SubSurfaceThicknessMapTargetsRelease(r);
    float w, h;
    SizeStore(r, width, height, &w, &h);
    TargetsCreate(r, w, h);
}

void iSubSurfaceThicknessMapBlurSet(int passes, float radius) {
    // At least one pass is kept, and the radius loses its fraction: 2.9 becomes 2, and 0.9 becomes
    // 0, which turns the blur off. The settings can be stored before the map exists and last until
    // the full release resets them to 2 and 0.
    gSubSurfaceThicknessMap.blurPassCount = passes < 1 ? 1 : passes;
    gSubSurfaceThicknessMap.blurRadius = static_cast<int32_t>(radius);
}

// On false both outputs are left as they were. On true they are the record's own pointers with no
// reference added, so they must not be kept across a resize or release.
bool SubSurfaceThicknessMapBinding(ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler) {
    const SubSurfaceThicknessMapRecord& r = gSubSurfaceThicknessMap;
    if (!gSubSurfaceThicknessMapCreated || !r.thicknessTarget.shaderResourceView) return false;
    *view = r.thicknessTarget.shaderResourceView;
    *sampler = r.sampler;
    return true;
}

void SubSurfaceThicknessMapFrustumPlanesUpdate(const D3DXMATRIX* viewProjection) {
    // A null matrix leaves the planes of the previous view in place.
    if (viewProjection) FrustumPlanesFromMatrix(*viewProjection, gSubSurfaceThicknessMap.frame.planes);
}

bool SubSurfaceThicknessMapSphereInFrustum(const D3DXVECTOR3* centre, float radius) {
    if (!centre) return false;
    // A sphere is rejected once it lies wholly behind one plane: at distance -3, radius 2 gives -1
    // and fails, while radius 3 gives 0 and passes. A sphere near a corner can pass every plane
    // and still be out of view, which costs a draw but loses no object.
    for (const D3DXPLANE& p : gSubSurfaceThicknessMap.frame.planes)
        if (D3DXPlaneDotCoord(&p, centre) + radius < 0) return false;
    return true;
}

void SubSurfaceThicknessMapInstancesCull() {
    ViewInstancesCull(gSubSurfaceThicknessMap.frame.planes, SubSurfaceObject, true);
}

void SubSurfaceThicknessMapMeshDraw(int camera, int mesh) {
    MeshRecord* m = MeshGet(mesh);
    const CameraRecord* c = gCameraTable.Get(camera);
    // The shown count is tested before any update or upload, so a mesh with no shown instance
    // costs nothing more.
    if (!m || !c || m->shownInstanceCount <= 0) return;
    if (m->animationSetCount == 0) MeshBoundingBoxUpdate(m->aabbMin, m->aabbMax, mesh);
    D3D11_PRIMITIVE_TOPOLOGY topology;
    const int pipeline = MeshDrawPipelineChoose(mesh, MeshPass{}, &topology);
    MeshWorldMatricesUpdate(mesh, false);
    MeshInstanceBufferResize(mesh);
    MeshShownInstancesListBuild(mesh);
    MeshInstanceDataUpload(camera, mesh, false, 0, false);
    MeshDrawConstantsUpdate(camera, mesh, false, 0);
    // The eye and view are written into the mesh's own material constants just before the upload;
    // values left from another pass would otherwise go to the pixel stage.
    m->materialConstants.eyePosition = c->location;
    m->materialConstants.view = gPassView;
    DrawStageConstantsUpload(pipeline, D3D11_STAGE_PS, 0, &m->materialConstants, sizeof m->materialConstants);
    DrawPipelineBind(pipeline);
    // Slot 0 the object's thickness (black without one), then three white slots.
    static DrawTextureList textures;
    // The list is static and keeps its entries between calls, so without the clear this object's
    // thickness would land behind the textures of the one before.
    textures.Clear();
    DrawTexture thickness;
    if (!m->subSurfaceTexture ||
        !DrawTextureResolve(DrawTextureKind::Texture2D, m->subSurfaceTexture, &thickness))
        thickness = DrawDefaultTextureGet(DrawDefaultTexture::Black);
    textures.Add(thickness);
    for (int k = 0; k < 3; ++k)
        textures.Add(DrawDefaultTextureGet(DrawDefaultTexture::White));
    DrawTexturesBind(D3D11_STAGE_PS, textures);
    MeshStatesAndGeometryDraw(mesh, topology);
}

void SubSurfaceThicknessMapRender(int mirror, int camera, bool fromMirror) {
    SubSurfaceThicknessMapRecord& r = gSubSurfaceThicknessMap;
    if (!gSubSurfaceThicknessMapCreated || !gD3DDeviceContext || !gMeshTable.Allocated()) return;
    const CameraRecord* c = gCameraTable.Get(camera);
    if (!c) return;
    D3DXVECTOR3 eye = c->location;
    D3DXQUATERNION orientation = c->orientation;
    int projectionCamera = camera;
    // Replaces the eye and orientation with the reflected ones and may name another camera for the
    // projection. On failure the render stops before the clear, so the map keeps its earlier
    // image. Without the mirror flag the mirror argument is not read.
    if (fromMirror && !PlanarMirrorReflectedView(mirror, &eye, &orientation, &projectionCamera)) return;
    const CameraRecord* p = gCameraTable.Get(projectionCamera);
    if (!p) return;

    D3DXVECTOR3 lookAt;
    D3DXMATRIX view = PoseView(eye, orientation, &lookAt), projection;
    // An eye camera takes its eye's lens; any other the projection camera's.
    CameraLensBuild(c->eyeCamera ? *c : *p, p->viewport.Width, p->viewport.Height, &view, &projection);
    RenderViewFrameFill(r.frame, view, projection, eye, lookAt);
    // The planes come from the matrix just filled in, and the cull reads them from the same frame,
    // so the order fill, planes, cull must hold; culling earlier would use the previous view.
    SubSurfaceThicknessMapFrustumPlanesUpdate(&r.frame.viewProjection);
    PassFramePublish(r.frame);
    SubSurfaceThicknessMapInstancesCull();

    gD3DDeviceContext->RSSetViewports(1, &r.viewport);
    ID3D11RenderTargetView* colour = r.thicknessTarget.renderTargetView;
    gD3DDeviceContext->OMSetRenderTargets(1, &colour, r.depthTarget.depthStencilView);
    // White is the value left wherever no sub-surface object is drawn.
    static const float white[4] = {1, 1, 1, 1};
    if (colour) gD3DDeviceContext->ClearRenderTargetView(colour, white);
    if (r.depthTarget.depthStencilView)
        gD3DDeviceContext->ClearDepthStencilView(r.depthTarget.depthStencilView, D3D11_CLEAR_DEPTH, 1.0f, 0);
    // Slots start at 1, as slot 0 stands for no mesh, and both table bounds are checked.
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        const MeshRecord* m = gMeshTable.Get(slot);
        if (m && Drawn(*m)) SubSurfaceThicknessMapMeshDraw(projectionCamera, slot);
    }
    // Comes after the last draw, which still needs the culled instances, and before the blur's
    // early return, so that the cull is undone with or without a blur.
    MeshInstancesCullReset();

    if (r.blurRadius <= 0 || !p->postProcessStates.created) return;
    ComputeGridRecord& g = r.blurGrid;
    // One group for each 32 half-size pixels, rounded up so that a partial group still covers the
    // edge. For 1920 x 1080 the half size is 960 x 540, which gives 30 groups across and 16.875,
    // so 17, down.
    g.groupCountX = static_cast<int32_t>(std::ceil(r.width * 0.5f * 0.03125f));
    g.groupCountY = static_cast<int32_t>(std::ceil(r.height * 0.5f * 0.03125f));
    g.width = static_cast<int32_t>(r.width * 0.5f);
    g.height = static_cast<int32_t>(r.height * 0.5f);
    g.radiusX = g.radiusY = r.blurRadius;
    PostProcessTextureCopy(camera, 1, r.thicknessTarget.shaderResourceView, nullptr,
                           r.halfSizeTarget.renderTargetView, nullptr);
    ThicknessMapBlurPasses(camera, r.halfSizeTarget.shaderResourceView, &r.blurTargetA, &r.blurTargetB,
                           &r.blurBufferA, &r.blurBufferB, r.blurPassCount, g);
    // The blurred image goes back into the thickness target, so the materials bind the same view
    // whether or not a blur ran.
    PostProcessTextureCopy(camera, 0, r.blurTargetB.shaderResourceView, nullptr,
                           r.thicknessTarget.renderTargetView, nullptr);
}
