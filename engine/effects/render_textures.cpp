// Planar targets: the colour and depth target a mirror or glass mesh renders its reflection into, in
// one table with slot 0 never given out.
#include "core/device.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "effects/planar_mirrors.h"
#include "effects/planar_passes.h"
#include "effects/reflection_targets.h"
#include "core/render_views.h"
#include "effects/services.h"
#include "mesh/mesh_record.h"

#include <cfloat>

// Creates, resizes and releases the off-screen targets in this table, which other code names by
// slot index. Creation reserves a slot, builds the colour objects, then the sampler, viewport and
// depth buffer, and commits the slot last. Resizing runs the same two build steps on a live
// record, and the setters look the record up through Live and do nothing when it gives null. The
// divisor stored at creation scales each later size.
ke2::ObjectTable<RenderTexture2DRecord> gRenderTexture2DTable("Max RenderTexture2D's Created!");

namespace {

RenderTexture2DRecord* Live(int index) {
    return gRenderTexture2DTable.Get(index);
}

void ObjectsRelease(RenderTexture2DRecord& r) {
    ReleaseAndNull(r.texture);
    ReleaseAndNull(r.renderTargetView);
    ReleaseAndNull(r.shaderResourceView);
    ReleaseAndNull(r.sampler);
    ReleaseAndNull(r.depthStencilView);
    ReleaseAndNull(r.depthTexture);
}

// The colour texture and its two views at the record's divisor; false when no shader view came of it.
bool ColourCreate(RenderTexture2DRecord& r, int width, int height) {
    // r.divisor must be set before this point. A 1920 x 1080 display with divisor 4 gives 480 x
    // 270, and fractions are cut. A side that comes out as 0 makes the texture creation fail, so
    // the function returns false.
    const UINT w = UINT(std::max(width / r.divisor, 0)), h = UINT(std::max(height / r.divisor, 0));
    D3D11_TEXTURE2D_DESC& d = r.textureDesc;
    d = {};
    d.Width = w;
    d.Height = h;
    d.MipLevels = 1;
    d.ArraySize = 1;
    d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.SampleDesc = {1, 0};
    d.Usage = D3D11_USAGE_DEFAULT;
    d.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    if (!gD3DDevice || FAILED(gD3DDevice->CreateTexture2D(&d, nullptr, &r.texture))) return false;
    D3D11_RENDER_TARGET_VIEW_DESC rtv{};
    rtv.Format = d.Format;
    rtv.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    gD3DDevice->CreateRenderTargetView(r.texture, &rtv, &r.renderTargetView);
    D3D11_SHADER_RESOURCE_VIEW_DESC srv{};
    srv.Format = d.Format;
    srv.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    srv.Texture2D = {0, 1};
    gD3DDevice->CreateShaderResourceView(r.texture, &srv, &r.shaderResourceView);
    return r.shaderResourceView != nullptr;
}

void SamplerViewportDepthCreate(RenderTexture2DRecord& r) {
    TargetSamplerRebuild(r);
    // Size comes from the description ColourCreate stored, so that must run first. The depth
    // texture copies it, because Direct3D 11 needs colour and depth bound together to agree in
    // size and sample count.
    const UINT w = r.textureDesc.Width, h = r.textureDesc.Height;
    r.viewport = {0.0f, 0.0f, float(w), float(h), 0.0f, 1.0f};
    D3D11_TEXTURE2D_DESC d = r.textureDesc;
    d.Format = DXGI_FORMAT_D32_FLOAT;
    d.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    if (FAILED(gD3DDevice->CreateTexture2D(&d, nullptr, &r.depthTexture))) return;
    D3D11_DEPTH_STENCIL_VIEW_DESC dsv{};
    dsv.Format = DXGI_FORMAT_D32_FLOAT;
    dsv.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    gD3DDevice->CreateDepthStencilView(r.depthTexture, &dsv, &r.depthStencilView);
}

} // namespace

D3D11_SAMPLER_DESC TargetSamplerDefault() {
    D3D11_SAMPLER_DESC d{};
    d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    d.MaxLOD = FLT_MAX;
    return d;
}

void RenderTexture2DTableCreate() {
    gRenderTexture2DTable.Allocate(gObjectLimits.RenderTexture2D);
}

void RenderTexture2DTableDestroy() {
    if (!gRenderTexture2DTable.Allocated()) return;
    // Slots are read directly rather than through Get, so each one below the high-water mark is
    // visited whether or not it is live.
    for (int i = 1; i < gRenderTexture2DTable.HighWater() && i < gRenderTexture2DTable.Limit(); ++i)
        ObjectsRelease(gRenderTexture2DTable.Slot(i));
    gRenderTexture2DTable.Release();
}

int RenderTexture2DCreate(int level, int width, int height, bool shadows) {
    if (!gRenderTexture2DTable.Allocated()) return 0;
    const int slot = gRenderTexture2DTable.ReserveSlot();
    if (slot == 0) return 0;
    RenderTexture2DRecord& r = gRenderTexture2DTable.Slot(slot);
    // The stereo halving comes before the divisor: 1920 becomes 960, and at level 1 the target is
    // 480 wide.
    if (HeadsetStereo()) width /= 2;
    r.divisor = RenderLevelDivisor(level);
    if (!ColourCreate(r, width, height)) {
        // The texture may exist even though its shader view failed, so the partial objects are
        // released before giving up. The slot is never committed on this path.
        ObjectsRelease(r);
        ke2::ShowEngineMessage("RenderTexture2D Not Created!\n");
        return 0;
    }
    SamplerViewportDepthCreate(r);
    r.castersOnly = 1;
    r.active = 1;
    r.shadows = shadows;
    r.camera = 0;
    gRenderTexture2DTable.CommitSlot(slot);
    return slot;
}

bool RenderTexture2DRelease(int* index) {
    if (!index) return false;
    RenderTexture2DRecord* r = Live(*index);
    if (!r) return false;
    // Runs while the index still names a live record; below, the record is reset and the caller's
    // index cleared.
    PlanarMirrorTargetCastersForget(*index);
    ObjectsRelease(*r);
    *r = RenderTexture2DRecord();
    // Set after the reset, because assigning a default record overwrites the slot's base fields
    // too.
    r->freed = 1;
    *index = 0;
    return true;
}

void RenderTexture2DOwnerSet(int index, int mesh) {
    if (RenderTexture2DRecord* r = Live(index)) r->ownerMesh = mesh;
}

void RenderTexture2DFilterReset(int index) {
    if (RenderTexture2DRecord* r = Live(index)) TargetSamplerFilterReset(*r);
}

void RenderTexture2DClampSet(int index) {
    if (RenderTexture2DRecord* r = Live(index)) TargetSamplerClampSet(*r);
}

void RenderTexture2DBorderColorSet(int index, const float color[4]) {
    RenderTexture2DRecord* r = Live(index);
    if (!r || !color) return;
    for (int i = 0; i < 4; ++i)
        r->samplerDesc.BorderColor[i] = color[i];
    // Direct3D sampler objects cannot be changed once made, so a new description takes effect only
    // through a new object.
    TargetSamplerRebuild(*r);
}

void RenderTexture2DClearColorSet(int index, const float color[4]) {
    RenderTexture2DRecord* r = Live(index);
    if (!r || !color) return;
    for (int i = 0; i < 4; ++i)
        r->clearColor[i] = color[i];
}

// Slot, divisor, owner and mirror plane survive a resize, so indices held by meshes stay valid.
// The caller passes the full display size, since halving and divisor are applied again from
// scratch.
void RenderTexture2DResize(int index, int width, int height) {
    RenderTexture2DRecord* r = Live(index);
    if (!r) return;
    if (HeadsetStereo()) width /= 2;
    r->viewport = {};
    ObjectsRelease(*r);
    // When the colour step fails, the slot stays live with an empty viewport and without sampler
    // or depth buffer.
    if (ColourCreate(*r, width, height)) SamplerViewportDepthCreate(*r);
}

int RenderTexture2DOwnerCamera(int index) {
    const RenderTexture2DRecord* r = Live(index);
    // 0 stands both for a dead index and for a target that has no camera recorded yet.
    return r ? r->camera : 0;
}

void PlanarMirrorTargetsResize(int width, int height) {
    if (!gMeshTable.Allocated()) return;
    // Walks meshes rather than targets, so a target that no mesh names as its planarMirrorTarget
    // keeps its size.
    for (int i = 1; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i) {
        const MeshRecord* m = gMeshTable.Get(i);
        if (!m || m->isSprite || m->isPointLightVisual || m->isSkyBoxMesh || m->isSkyDomeMesh) continue;
        if (m->planarMirrorTarget) RenderTexture2DResize(m->planarMirrorTarget, width, height);
    }
}
