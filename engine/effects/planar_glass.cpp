// Planar glass: the receiver list, each receiver's refraction map (the view embedded in its mesh
// record), the meshes drawn into it and the pass that draws them from each camera.
#include <algorithm>
#include <cfloat>

#include "core/device.h"
#include "core/window.h"
#include "effects/planar_passes.h"
#include "effects/reflection_targets.h"
#include "core/render_views.h"
#include "effects/services.h"
#include "ke2_shadows.h"
#include "ke2_sky.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "render/camera_record.h"
#include "render/mesh_draw.h"
#include "render/services.h"

// Holds mesh slots, not handles, in the order they were added, which is also the order the pass
// fills their maps. The resize and the pass both loop over a copy, so a change to the list while
// they run cannot upset the iteration.
std::vector<int32_t> gPlanarGlassReceivers;

namespace {

bool Listed(const std::vector<int32_t>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Takes out every copy of the value, not just the first. Once nothing is left, the vector is also
// asked to give its storage back.
void Drop(std::vector<int32_t>& list, int value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
    if (list.empty()) list.shrink_to_fit();
}

// The colour target cleared to the background at once, and the depth target, at the view's divisor.
void TargetsCreate(RenderViewRecord& v) {
    // In headset stereo one eye gets half the display's width. A 1920 x 1080 display with divisor
    // 2 gives a 960 x 540 map, or 480 x 540 in stereo. The divisor must be set before this runs,
    // since both sizes are divided by it.
    const int width = HeadsetStereo() ? gDisplayWidth / 2 : gDisplayWidth;
    const float w = float(width) / float(v.divisor), h = float(gDisplayHeight) / float(v.divisor);
    v.viewport = {0.0f, 0.0f, w, h, 0.0f, 1.0f};
    RenderTargetCreate(&v.colour, w, h, DXGI_FORMAT_R8G8B8A8_UNORM);
    // A draw that samples the map before the pass has filled it then reads the background and not
    // undefined texels.
    if (gD3DDeviceContext && v.colour.renderTargetView)
        gD3DDeviceContext->ClearRenderTargetView(v.colour.renderTargetView, gBackgroundColor);
    DepthTargetCreate(&v.depth, w, h);
}

// Calls apply with the slot, the caster's record and the glass's record, first for the caster and
// then for its sub-parts. Nothing happens unless the glass is already flagged as a receiver, so
// that flag has to be set before casters are added and still be set when they are removed.
template <class Apply> void CasterAndParts(MD5MESH* caster, MD5MESH* glass, bool subParts, Apply apply) {
    MeshRecord* c = MeshGet(caster);
    MeshRecord* g = MeshGet(glass);
    if (!c || !g || !g->planarGlassReceiver) return;
    apply(MeshSlot(caster), *c, *g);
    if (!subParts || c->isSubPart) return;
    // Looping over a copy keeps the iteration valid even if apply leads to a change in the
    // caster's own list.
    const std::vector<int> parts = c->subParts;
    for (int part : parts)
        if (MeshRecord* p = MeshGet(part)) apply(part, *p, *g);
}

} // namespace

void PlanarGlassReceiverAdd(MD5MESH* mesh) {
    const MeshRecord* m = MeshGet(mesh);
    // A mesh whose receiver flag is already set is refused, so the slot must be listed before the
    // flag goes up. Removal tests the opposite and must run while the flag is still set.
    if (!m || m->planarGlassReceiver || Listed(gPlanarGlassReceivers, MeshSlot(mesh))) return;
    gPlanarGlassReceivers.push_back(MeshSlot(mesh));
}

void PlanarGlassReceiverRemove(int mesh) {
    const MeshRecord* m = MeshGet(mesh);
    if (!m || !m->planarGlassReceiver) return;
    Drop(gPlanarGlassReceivers, mesh);
}

void PlanarGlassReceiversFree() {
    gPlanarGlassReceivers.clear();
    gPlanarGlassReceivers.shrink_to_fit();
}

void PlanarGlassRefractionMapCreate(int level, MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    // A second call leaves the existing map, and the divisor it was made with, unchanged.
    if (!m || m->planarGlassView.created) return;
    RenderViewRecord& v = m->planarGlassView;
    v.divisor = RenderLevelDivisor(level);
    TargetsCreate(v);
    // The sampler does not depend on the map's size, so an existing one is kept. Clamping stops
    // lookups past one edge from picking up the opposite edge.
    if (!v.sampler) {
        D3D11_SAMPLER_DESC& d = v.samplerDesc;
        d = {};
        d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        d.MaxAnisotropy = 1;
        d.ComparisonFunc = D3D11_COMPARISON_NEVER;
        d.MaxLOD = FLT_MAX;
        if (gD3DDevice) gD3DDevice->CreateSamplerState(&d, &v.sampler);
    }
    v.created = 1;
}

// Only the two targets are replaced. The divisor, the sampler and the caster list stay in the
// view, so the map regains its relative size at the new display size without being set up again.
void PlanarGlassRefractionMapResize(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || !m->planarGlassView.created) return;
    RenderTargetRelease(&m->planarGlassView.colour);
    DepthTargetRelease(&m->planarGlassView.depth);
    TargetsCreate(m->planarGlassView);
}

void PlanarGlassReceiversResize() {
    const std::vector<int32_t> receivers = gPlanarGlassReceivers;
    for (int mesh : receivers)
        PlanarGlassRefractionMapResize(MeshHandle(mesh));
}

void iMeshPlanarGlassRefractionMapCasterAdd(MD5MESH* caster, MD5MESH* glass, bool subParts) {
    CasterAndParts(caster, glass, subParts, [&](int slot, MeshRecord& c, MeshRecord& g) {
        // The glass's list decides what is drawn into its map, while the caster remembers a single
        // glass, the last one it was added to.
        g.planarGlassView.casters.push_back(slot);
        c.planarGlassRefractionTarget = MeshSlot(glass);
    });
}

void iMeshPlanarGlassRefractionMapCasterRemove(MD5MESH* caster, MD5MESH* glass, bool subParts) {
    CasterAndParts(caster, glass, subParts, [](int slot, MeshRecord& c, MeshRecord& g) {
        // A caster that is not in this glass's list keeps its target, which may name another
        // glass.
        if (!Listed(g.planarGlassView.casters, slot)) return;
        Drop(g.planarGlassView.casters, slot);
        c.planarGlassRefractionTarget = 0;
    });
}

void iSkyBoxPlanarGlassRefractionMapCasterAdd(SKYBOX* box, MD5MESH* glass) {
    // The sky goes in as its mesh alone, without sub-parts, and a sky that has no mesh is ignored.
    if (MD5MESH* mesh = iSkyBoxMeshGet(box)) iMeshPlanarGlassRefractionMapCasterAdd(mesh, glass, false);
}
void iSkyBoxPlanarGlassRefractionMapCasterRemove(SKYBOX* box, MD5MESH* glass) {
    if (MD5MESH* mesh = iSkyBoxMeshGet(box)) iMeshPlanarGlassRefractionMapCasterRemove(mesh, glass, false);
}
void iSkyDomePlanarGlassRefractionMapCasterAdd(SKYDOME* dome, MD5MESH* glass) {
    if (MD5MESH* mesh = iSkyDomeMeshGet(dome)) iMeshPlanarGlassRefractionMapCasterAdd(mesh, glass, false);
}
void iSkyDomePlanarGlassRefractionMapCasterRemove(SKYDOME* dome, MD5MESH* glass) {
    if (MD5MESH* mesh = iSkyDomeMeshGet(dome)) iMeshPlanarGlassRefractionMapCasterRemove(mesh, glass, false);
}

void GlassMapMeshDraw(int caster, int camera) {
    MeshRecord* m = MeshGet(caster);
    CameraRecord* c = gCameraTable.Get(camera);
    if (!m || !c || m->shownInstanceCount <= 0) return;
    // The clip scale comes from the camera's own pose and is stored in the camera record before
    // MeshDraw is handed that camera.
    c->mirrorClipScale = MeshInstanceGlassClipPlanesCompute(caster, c->location, c->orientation);
    m->drawnThisFrame = 1;
    MeshDraw(caster, camera, false, 0, false, 0, true);
}

void GlassMapSkyBoxDraw(int camera) {
    const D3DXVECTOR3 noOffset(0, 0, 0);
    SkyBoxesRender(camera, &noOffset, 0.0f);
}

void GlassMapSkyDomeDraw(int camera) {
    const D3DXVECTOR3 noOffset(0, 0, 0);
    SkyDomesRender(camera, &noOffset, 0.0f);
}

void PlanarGlassPassRender(int camera) {
    const CameraRecord* c = gCameraTable.Get(camera);
    if (!c || gPlanarGlassReceivers.empty() || !gD3DDeviceContext) return;
    const std::vector<int32_t> receivers = gPlanarGlassReceivers;
    for (int receiver : receivers) {
        MeshRecord* r = MeshGet(receiver);
        if (!r || !r->planarGlassView.created) continue;
        RenderViewRecord& v = r->planarGlassView;
        // The camera's own view: the map shows what lies behind the glass as the camera sees it.
        D3DXVECTOR3 lookAt;
        D3DXMATRIX view = PoseView(c->location, c->orientation, &lookAt), projection;
        // The lens takes the camera's viewport size, not the map's, so the map keeps the camera's
        // framing whatever its divisor.
        CameraLensBuild(*c, c->viewport.Width, c->viewport.Height, &view, &projection);
        RenderViewFrameFill(v.frame, view, projection, c->location, lookAt);
        // The frame has to be published before the casters are drawn, so that they use this view
        // and not that of an earlier pass.
        PassFramePublish(v.frame);
        gD3DDeviceContext->RSSetViewports(1, &v.viewport);
        ID3D11RenderTargetView* colour = v.colour.renderTargetView;
        gD3DDeviceContext->OMSetRenderTargets(1, &colour, v.depth.depthStencilView);
        // Clearing comes before the caster loop, so a glass without casters shows the plain
        // background.
        if (colour) gD3DDeviceContext->ClearRenderTargetView(colour, gBackgroundColor);
        if (v.depth.depthStencilView)
            gD3DDeviceContext->ClearDepthStencilView(v.depth.depthStencilView,
                                                     D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
        const std::vector<int32_t> casters = v.casters;
        for (int caster : casters) {
            const MeshRecord* m = MeshGet(caster);
            // Mirrors and glass are left out, the receiver itself included, so a glass is not
            // drawn into the map it samples from.
            if (!m || m->isSprite || m->planarMirrorMaterial || m->planarGlassReceiver) continue;
            if (m->isSkyBoxMesh)
                GlassMapSkyBoxDraw(camera);
            else if (m->isSkyDomeMesh)
                GlassMapSkyDomeDraw(camera);
            else
                GlassMapMeshDraw(caster, camera);
        }
        MeshInstancesCullReset();
    }
}
