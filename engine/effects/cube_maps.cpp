// Cube environment maps: the dynamic cube a reflective or refractive mesh samples, rendered into one
// cube and copied, mips and all, into the cube the materials read; the casters drawn into each map and
// the once-a-frame pass that fills them (all six faces in one draw per caster, routed by the geometry
// stage).
#include "core/device.h"
#include "core/helpers.h"
#include "d3dx/d3dx_texture.h"
#include "ke2_core.h"
#include "ke2_files.h"
#include "core/settings.h"
#include "effects/reflection_targets.h"
#include "effects/services.h"
#include "ke2_water_reflections.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "render/sky.h"
#include "render/draw_constants.h"
#include "render/frustum_culling.h"
#include "render/mesh_draw.h"
#include "render/services.h"

#include <algorithm>
#include <cfloat>

// Keeps a table of cube maps, each with a cube to render into, a second cube for materials to
// sample, a depth cube and one camera per face. A mesh lists the indices of the maps it is drawn
// into, and the caster calls near the end edit those lists. Each pass rebuilds a map's six
// cameras, culls instances against all of them, draws the listed skies and meshes in one go, then
// builds mips and copies the result to the sampled cube. The pass shares the gPass frame globals
// and the meshes' culled flags with the mesh renderer, so its order of steps matters.
ke2::ObjectTable<CubicEnvironmentMapRecord> gCubicEnvironmentMapTable("Max CubicEnvironmentMap's Created!");

namespace {

CubicEnvironmentMapRecord* Live(int index) {
    return gCubicEnvironmentMapTable.Get(index);
}

void ObjectsRelease(CubicEnvironmentMapRecord& r) {
    ReleaseAndNull(r.faceTargets);
    ReleaseAndNull(r.renderCubeView);
    ReleaseAndNull(r.renderCube);
    ReleaseAndNull(r.sampledCubeView);
    ReleaseAndNull(r.sampledCube);
    ReleaseAndNull(r.sampler);
    DepthTargetRelease(&r.depthCube);
}

// Returns null both for a null cube and for a failed view creation, so the creator can detect a
// missing cube by testing the view alone.
ID3D11ShaderResourceView* CubeView(ID3D11Texture2D* cube, int mips) {
    if (!cube) return nullptr;
    D3D11_SHADER_RESOURCE_VIEW_DESC d{};
    d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
    d.TextureCube = {0, UINT(mips)};
    ID3D11ShaderResourceView* view = nullptr;
    gD3DDevice->CreateShaderResourceView(cube, &d, &view);
    return view;
}

// Membership only: a map listed twice reads the same as a map listed once.
bool Holds(const MeshRecord& m, int index) {
    return std::find(m.cubicEnvironmentMapCasters.begin(), m.cubicEnvironmentMapCasters.end(), index) !=
           m.cubicEnvironmentMapCasters.end();
}

// Every entry of the map in every mesh's caster list (the sky meshes' included).
void CasterEntriesDrop(int index) {
    // Slot 0 is skipped because index 0 means "no mesh". The loop goes through Slot and applies no
    // liveness test of its own.
    for (int i = 1; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i) {
        std::vector<int32_t>& l = gMeshTable.Slot(i).cubicEnvironmentMapCasters;
        l.erase(std::remove(l.begin(), l.end(), index), l.end());
    }
}

// The map of a reflective mesh that may take casters, else 0.
int ReflectiveMap(MD5MESH* reflective) {
    // Casters are stored against the map's index, not against the reflective mesh, so meshes that
    // share one map also share its casters. The 0 returned for an unusable mesh makes the add and
    // remove calls do nothing.
    const MeshRecord* r = MeshGet(reflective);
    if (!r || !r->cubeMapMaterial || !Live(r->cubicEnvironmentMap)) return 0;
    return r->cubicEnvironmentMap;
}

void CasterAdd(MeshRecord& caster, int map) {
    caster.cubicEnvironmentMapCasters.push_back(map);
}
// Removes every matching entry. CasterAdd does not look for duplicates, so after two adds of map 3
// the list holds 3, 3, and one removal clears both.
void CasterRemove(MeshRecord& caster, int map) {
    std::vector<int32_t>& l = caster.cubicEnvironmentMapCasters;
    l.erase(std::remove(l.begin(), l.end(), map), l.end());
}

// The sky handle only has to be live. The list that changes belongs to the single sky mesh passed
// in, so every live box edits the same mesh record, and likewise every live dome.
template <class Apply> void SkyCaster(bool live, MD5MESH* skyMesh, MD5MESH* reflective, Apply apply) {
    const int map = ReflectiveMap(reflective);
    MeshRecord* m = MeshGet(skyMesh);
    if (live && map && m) apply(*m, map);
}

// Direct3D's cube face order: +X, -X, +Y, -Y, +Z, -Z. The index is also the array slice, so
// directions, ups and slices must stay in step.
constexpr D3DXVECTOR3 kFaceDirections[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                            {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
// The two vertical faces need an up vector along Z: with (0, 1, 0) it would be parallel to the
// view direction and the look-at matrix would be degenerate.
constexpr D3DXVECTOR3 kFaceUps[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};

// A 90 degree field of view with aspect 1 makes the six frusta meet edge to edge and cover every
// direction once. Everything is derived afresh from centre and planes, so a changed location or
// plane distance takes effect at the next pass without further calls.
void FacesBuild(CubicEnvironmentMapRecord& r) {
    D3DXMatrixPerspectiveFovLH(&r.projection, D3DX_PI / 2.0f, 1.0f, r.nearPlane, r.farPlane);
    D3DXMatrixInverse(&r.inverseProjection, nullptr, &r.projection);
    for (int f = 0; f < 6; ++f) {
        const D3DXVECTOR3 at = r.centre + kFaceDirections[f];
        D3DXMatrixLookAtLH(&r.faceViews[f], &r.centre, &at, &kFaceUps[f]);
        D3DXMatrixMultiply(&r.faceViewProjections[f], &r.faceViews[f], &r.projection);
        r.geometry.faces[f] = r.faceViewProjections[f];
    }
}

// The shared frame constants from the map's point of view (the last face's view: the geometry stage
// projects every face itself).
void FramePublish(CubicEnvironmentMapRecord& r) {
    r.lookAt = r.centre + D3DXVECTOR3(0, 0, -1);
    r.view = r.faceViews[5];
    // Saved before the next line overwrites it, so the previous matrix is the one this map used in
    // its last rendered pass, not that of another map or the main camera.
    r.previousViewProjection = r.viewProjection;
    r.viewProjection = r.faceViewProjections[5];
    gPassCameraTarget = r.lookAt;
    gPassView = r.view;
    D3DXMatrixInverse(&gPassViewInverse, nullptr, &r.view);
    gPassProjection = r.projection;
    gPassProjectionInverse = r.inverseProjection;
    gPassViewProjection = r.viewProjection;
    gPassViewProjectionPrevious = r.previousViewProjection;
    D3DXMatrixInverse(&gPassViewProjectionInverse, nullptr, &r.viewProjection);
    gPassCameraPosition = r.centre;
    // Copies planes that CubicEnvironmentMapFacePlanesUpdate must already have written for face 5.
    std::copy(r.facePlanes[5], r.facePlanes[5] + 6, gPassFrustumPlanes);
}

// Skies are left out because the pass draws them itself around the map's centre, where a box test
// against the faces would not apply.
bool CullableCaster(const MeshRecord& m, int index) {
    return !m.isSprite && !m.isBoundingBoxMesh && !m.isSkyBoxMesh && !m.isSkyDomeMesh && Holds(m, index);
}

} // namespace

void CubicEnvironmentMapTableCreate() {
    gCubicEnvironmentMapTable.Allocate(gObjectLimits.CubicEnvironmentMap);
}

void CubicEnvironmentMapTableDestroy() {
    if (!gCubicEnvironmentMapTable.Allocated()) return;
    for (int i = 1; i < gCubicEnvironmentMapTable.HighWater() && i < gCubicEnvironmentMapTable.Limit(); ++i)
        ObjectsRelease(gCubicEnvironmentMapTable.Slot(i));
    gCubicEnvironmentMapTable.Release();
}

int CubicEnvironmentMapCreate(int size) {
    if (!gCubicEnvironmentMapTable.Allocated() || !gD3DDevice) return 0;
    const int slot = gCubicEnvironmentMapTable.ReserveSlot();
    if (slot == 0) return 0;
    CubicEnvironmentMapRecord& r = gCubicEnvironmentMapTable.Slot(slot);
    const int mips = MipLevelCount(size, size);

    // Depth comes first and has its own error code: 000 means the depth cube failed, 001 one of
    // the colour cubes or their views.
    CubeDepthTargetCreate(&r.depthCube, float(size));
    if (!r.depthCube.texture || !r.depthCube.depthStencilView) {
        ObjectsRelease(r);
        ke2::ShowEngineMessage("CubicEnvironmentMap Not Created!\nerror code: 000");
        return 0;
    }
    D3D11_TEXTURE2D_DESC d{};
    // A negative size becomes 0 instead of wrapping to a huge unsigned value; Direct3D refuses a
    // texture of size 0, so creation then fails.
    d.Width = d.Height = UINT(std::max(size, 0));
    d.MipLevels = UINT(mips);
    d.ArraySize = 6;
    d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.SampleDesc = {1, 0};
    d.Usage = D3D11_USAGE_DEFAULT;
    d.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    // GenerateMips needs this flag together with both bind flags above. The two cubes share one
    // description because CopyResource requires matching size, format and mip count.
    d.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS | D3D11_RESOURCE_MISC_TEXTURECUBE;
    gD3DDevice->CreateTexture2D(&d, nullptr, &r.renderCube);
    gD3DDevice->CreateTexture2D(&d, nullptr, &r.sampledCube);
    if (r.renderCube) {
        D3D11_RENDER_TARGET_VIEW_DESC rtv{};
        rtv.Format = d.Format;
        rtv.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
        // Mip 0, first slice 0, six slices: one view over all faces, which lets the geometry stage
        // choose the face for each triangle.
        rtv.Texture2DArray = {0, 0, 6};
        gD3DDevice->CreateRenderTargetView(r.renderCube, &rtv, &r.faceTargets);
    }
    r.renderCubeView = CubeView(r.renderCube, mips);
    r.sampledCubeView = CubeView(r.sampledCube, mips);
    // sampledCube needs no test of its own, since CubeView gives null for a null cube.
    if (!r.renderCube || !r.faceTargets || !r.renderCubeView || !r.sampledCubeView) {
        ObjectsRelease(r);
        ke2::ShowEngineMessage("CubicEnvironmentMap Not Created!\nerror code: 001");
        return 0;
    }
    r.viewport = {0.0f, 0.0f, float(size), float(size), 0.0f, 1.0f};
    r.width = r.height = size;
    r.mipCount = mips;
    // Reached only once every required object exists; each failure path above releases what was
    // made and returns 0 without committing the slot.
    gCubicEnvironmentMapTable.CommitSlot(slot);
    return slot;
}

bool CubicEnvironmentMapRelease(int* index) {
    if (!index) return false;
    CubicEnvironmentMapRecord* r = Live(*index);
    if (!r) return false;
    // A later map in this slot must not inherit this one's casters.
    CasterEntriesDrop(*index);
    ObjectsRelease(*r);
    *r = CubicEnvironmentMapRecord();
    // Set after the reset, because the assignment rewrites the whole record, this flag included.
    r->freed = 1;
    *index = 0;
    return true;
}

void CubicEnvironmentMapOwnerSet(int index, int mesh) {
    if (CubicEnvironmentMapRecord* r = Live(index)) r->ownerMesh = mesh;
}

void CubicEnvironmentMapPlanesSet(int index, float nearPlane, float farPlane) {
    if (CubicEnvironmentMapRecord* r = Live(index)) {
        r->nearPlane = nearPlane;
        r->farPlane = farPlane;
    }
}

// Values outside 0 to 60 are pulled to the nearer end: 75 is stored as 60 and -1 as 0.
void CubicEnvironmentMapParamSet(int index, float value) {
    if (CubicEnvironmentMapRecord* r = Live(index)) r->parameter = std::clamp(value, 0.0f, 60.0f);
}

void CubicEnvironmentMapFilterReset(int index) {
    if (CubicEnvironmentMapRecord* r = Live(index)) TargetSamplerFilterReset(*r);
}

void CubicEnvironmentMapClampSet(int index) {
    if (CubicEnvironmentMapRecord* r = Live(index)) TargetSamplerClampSet(*r);
}

void CubicEnvironmentMapClearColorSet(int index, const float color[4]) {
    CubicEnvironmentMapRecord* r = Live(index);
    if (!r || !color) return;
    std::copy(color, color + 4, r->clearColor);
}

void CubicEnvironmentMapLocationSet(int index, const D3DXVECTOR3* centre) {
    CubicEnvironmentMapRecord* r = Live(index);
    if (r && centre) r->centre = *centre;
}

// A part that borrows its parent's map only forgets the index. The owner first clears the index in
// each part borrowing the same map, then releases it: if the owner holds map 7, a part left with 7
// would later point at whatever map reuses that slot. The release call zeroes the owner's own
// field through the pointer.
void MeshOwnCubeMapRelease(int mesh) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || !m->cubicEnvironmentMap) return;
    if (m->sharesParentCubeMap) {
        m->cubicEnvironmentMap = 0;
        return;
    }
    const int map = m->cubicEnvironmentMap;
    for (int part : m->subParts)
        if (MeshRecord* p = MeshGet(part); p && p->sharesParentCubeMap && p->cubicEnvironmentMap == map)
            p->cubicEnvironmentMap = 0;
    CubicEnvironmentMapRelease(&m->cubicEnvironmentMap);
}

void CubicEnvironmentMapSave(int index, const char* path) {
    CubicEnvironmentMapRecord* r = Live(index);
    if (!r || !path || !r->sampledCube || !gD3DDeviceContext) return;
    // Beside the given path, under its file name with the extension dds.
    char folder[260], name[260], file[ke2::kMessageBufferSize];
    iFilePathOnly(const_cast<char*>(path), folder);
    iFileNameOnly(const_cast<char*>(path), name);
    StringFormat(file, "%s%s.dds", folder, name);
    // Writes the sampled cube, so the file shows the last finished pass with its mips.
    D3DX11SaveTextureToFileA(gD3DDeviceContext, r->sampledCube, D3DX11_IFF_DDS, file);
}

// Writes only the planes of the record's currentFace, so the caller sets that field before each
// call.
void CubicEnvironmentMapFacePlanesUpdate(const D3DXMATRIX* viewProjection, int index) {
    CubicEnvironmentMapRecord* r = Live(index);
    if (!r || !viewProjection) return;
    const int face = std::clamp(r->currentFace, 0, 5);
    FrustumPlanesFromMatrix(*viewProjection, r->facePlanes[face]);
}

// Tests the face in currentFace alone, which is 5 once a pass has filled the planes. A sphere is
// out when it lies wholly behind one plane: at distance -3, radius 2 gives -1 and is rejected,
// while radius 5 gives 2 and stays. A dead map or null centre counts as not visible.
bool CubicEnvironmentMapSphereInFrustum(const D3DXVECTOR3* centre, int index, float radius) {
    const CubicEnvironmentMapRecord* r = Live(index);
    if (!r || !centre) return false;
    const D3DXPLANE* planes = r->facePlanes[std::clamp(r->currentFace, 0, 5)];
    for (int k = 0; k < 6; ++k)
        if (D3DXPlaneDotCoord(&planes[k], centre) + radius < 0) return false;
    return true;
}

// One draw covers all six faces, so an instance is culled only when every face has it outside (all
// eight corners beyond one plane of that face: a box larger than a face's frustum stays).
void CubicEnvironmentMapInstancesCull(int index) {
    const CubicEnvironmentMapRecord* r = Live(index);
    if (!r) return;
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !CullableCaster(*m, index)) continue;
        // Instance i of the mesh is judged by the corners of instance i of its bounding box mesh.
        // Without a live box nothing is culled, and instances beyond the shorter list are left as
        // they are.
        const MeshRecord* box = gMeshTable.Get(m->boundingBoxMesh);
        if (!box || box->instances.empty()) continue;
        const size_t n = std::min(box->instances.size(), m->instances.size());
        for (size_t i = 0; i < n; ++i) {
            MeshInstanceState& inst = m->instances[i];
            if (!inst.aabbAutoCull) continue;
            bool seen = false;
            for (int f = 0; f < 6 && !seen; ++f)
                seen =
                    !BoxOutsideFrustum(r->facePlanes[f], box->instances[i].aabbCorners, inst.aabbCullMargin);
            // Skipping instances already culled keeps the shown count from being lowered twice for
            // one instance; hidden instances were never part of that count.
            if (!seen && !inst.culled) {
                inst.culled = 1;
                if (m->shownInstanceCount >= 1 && inst.shown) --m->shownInstanceCount;
            }
        }
    }
}

// Points into the table's record, so the caller must not free it or keep it past the map's
// release. The face matrices are refreshed by each pass.
const CubeFaceGeometryConstants* CubicEnvironmentMapGeometryConstants(int index) {
    const CubicEnvironmentMapRecord* r = Live(index);
    return r ? &r->geometry : nullptr;
}

void CubicEnvironmentMapPassRender() {
    if (!gCubicEnvironmentMapTable.Allocated() || !gD3DDeviceContext) return;
    for (int i = 1; i < gCubicEnvironmentMapTable.HighWater() && i < gCubicEnvironmentMapTable.Limit(); ++i) {
        CubicEnvironmentMapRecord* r = Live(i);
        if (!r || r->hidden || !r->faceTargets) continue;
        FacesBuild(*r);
        gD3DDeviceContext->RSSetViewports(1, &r->viewport);
        gD3DDeviceContext->OMSetRenderTargets(1, &r->faceTargets, r->depthCube.depthStencilView);
        gD3DDeviceContext->ClearRenderTargetView(r->faceTargets, r->clearColor);
        if (r->depthCube.depthStencilView)
            gD3DDeviceContext->ClearDepthStencilView(r->depthCube.depthStencilView,
                                                     D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
        // All six faces need their planes before the culling below, which reads every face. The
        // loop leaves currentFace at 5, matching the view that FramePublish shares.
        for (int f = 0; f < 6; ++f) {
            r->currentFace = f;
            CubicEnvironmentMapFacePlanesUpdate(&r->faceViewProjections[f], i);
        }
        r->geometry.faceIndex = r->currentFace;
        FramePublish(*r);
        CubicEnvironmentMapInstancesCull(i);
        // Only the skies listed as this map's casters; a sky mesh is placed around the centre.
        if (const MeshRecord* box = MeshGet(gSkyBoxMesh); box && Holds(*box, i))
            SkyBoxesRender(0, &r->centre, r->farPlane, false, 0, true, i);
        if (const MeshRecord* dome = MeshGet(gSkyDomeMesh); dome && Holds(*dome, i))
            SkyDomesRender(0, &r->centre, r->farPlane, false, 0, true, i);
        MeshesRender(0, false, 0, true, i);
        // The culled flags live in the shared mesh records, so this follows the last draw of this
        // map and comes before the next map culls against its own faces.
        MeshInstancesCullReset();
        // The cube must be unbound as a target before its mips are generated, since Direct3D does
        // not allow one subresource to be read and written at once.
        gD3DDeviceContext->OMSetRenderTargets(0, nullptr, nullptr);
        gD3DDeviceContext->GenerateMips(r->renderCubeView);
        // Materials sample this second cube, so a reflective mesh drawn into its own map reads the
        // previous contents instead of the cube being rendered. Maps are filled in slot order: map
        // 2 can already see this pass's copy of map 1.
        gD3DDeviceContext->CopyResource(r->sampledCube, r->renderCube);
    }
}

bool MeshCastsIntoCubicEnvironmentMap(int mesh, int cubicEnvironmentMap) {
    const MeshRecord* m = MeshGet(mesh);
    return m && Live(cubicEnvironmentMap) && Holds(*m, cubicEnvironmentMap);
}

// Both outputs are written only on true and must not be null. The pointers are handed out without
// an added reference, so the caller must not release them.
bool CubicEnvironmentMapBinding(intptr_t index, ID3D11ShaderResourceView** view,
                                ID3D11SamplerState** sampler) {
    const CubicEnvironmentMapRecord* r = Live(static_cast<int>(index));
    if (!r || !r->sampledCubeView) return false;
    *view = r->sampledCubeView;
    *sampler = r->sampler;
    return true;
}

void iMeshCubicEnvironmentMapCasterAdd(MD5MESH* caster, MD5MESH* reflective, bool subParts) {
    const int map = ReflectiveMap(reflective);
    if (!map) return;
    // The lambda captures the map index by value and ignores the instance: caster lists belong to
    // the mesh, so all its instances are listed together.
    ForMesh(caster, subParts, [map](MeshRecord& m, MeshInstanceState&) { CasterAdd(m, map); });
}

void iMeshCubicEnvironmentMapCasterRemove(MD5MESH* caster, MD5MESH* reflective, bool subParts) {
    const int map = ReflectiveMap(reflective);
    if (!map) return;
    ForMesh(caster, subParts, [map](MeshRecord& m, MeshInstanceState&) { CasterRemove(m, map); });
}

void iSkyBoxCubicEnvironmentMapCasterAdd(SKYBOX* box, MD5MESH* reflective) {
    SkyCaster(SkyBoxLive(box), gSkyBoxMesh, reflective, CasterAdd);
}
// Other maps' entries in the sky mesh stay; only the index of this reflective mesh's map is
// erased.
void iSkyBoxCubicEnvironmentMapCasterRemove(SKYBOX* box, MD5MESH* reflective) {
    SkyCaster(SkyBoxLive(box), gSkyBoxMesh, reflective, CasterRemove);
}
void iSkyDomeCubicEnvironmentMapCasterAdd(SKYDOME* dome, MD5MESH* reflective) {
    SkyCaster(SkyDomeLive(dome), gSkyDomeMesh, reflective, CasterAdd);
}
void iSkyDomeCubicEnvironmentMapCasterRemove(SKYDOME* dome, MD5MESH* reflective) {
    SkyCaster(SkyDomeLive(dome), gSkyDomeMesh, reflective, CasterRemove);
}
