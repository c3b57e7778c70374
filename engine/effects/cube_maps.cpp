// Cube environment maps: the dynamic cube a reflective or refractive mesh samples, rendered into one
// cube and copied, mips and all, into the cube the materials read.
#include "core/device.h"
#include "core/helpers.h"
#include "d3dx/d3dx_texture.h"
#include "ke2_core.h"
#include "ke2_files.h"
#include "core/settings.h"
#include "effects/reflection_targets.h"
#include "effects/services.h"
#include "mesh/mesh_record.h"

#include <algorithm>
#include <cfloat>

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

    CubeDepthTargetCreate(&r.depthCube, float(size));
    if (!r.depthCube.texture || !r.depthCube.depthStencilView) {
        ObjectsRelease(r);
        ke2::ShowEngineMessage("CubicEnvironmentMap Not Created!\nerror code: 000");
        return 0;
    }
    D3D11_TEXTURE2D_DESC d{};
    d.Width = d.Height = UINT(std::max(size, 0));
    d.MipLevels = UINT(mips);
    d.ArraySize = 6;
    d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.SampleDesc = {1, 0};
    d.Usage = D3D11_USAGE_DEFAULT;
    d.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    d.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS | D3D11_RESOURCE_MISC_TEXTURECUBE;
    gD3DDevice->CreateTexture2D(&d, nullptr, &r.renderCube);
    gD3DDevice->CreateTexture2D(&d, nullptr, &r.sampledCube);
    if (r.renderCube) {
        D3D11_RENDER_TARGET_VIEW_DESC rtv{};
        rtv.Format = d.Format;
        rtv.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
        rtv.Texture2DArray = {0, 0, 6};
        gD3DDevice->CreateRenderTargetView(r.renderCube, &rtv, &r.faceTargets);
    }
    r.renderCubeView = CubeView(r.renderCube, mips);
    r.sampledCubeView = CubeView(r.sampledCube, mips);
    if (!r.renderCube || !r.faceTargets || !r.renderCubeView || !r.sampledCubeView) {
        ObjectsRelease(r);
        ke2::ShowEngineMessage("CubicEnvironmentMap Not Created!\nerror code: 001");
        return 0;
    }
    r.viewport = {0.0f, 0.0f, float(size), float(size), 0.0f, 1.0f};
    r.width = r.height = size;
    r.mipCount = mips;
    gCubicEnvironmentMapTable.CommitSlot(slot);
    return slot;
}

bool CubicEnvironmentMapRelease(int* index) {
    if (!index) return false;
    CubicEnvironmentMapRecord* r = Live(*index);
    if (!r) return false;
    ObjectsRelease(*r);
    *r = CubicEnvironmentMapRecord();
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
    D3DX11SaveTextureToFileA(gD3DDeviceContext, r->sampledCube, D3DX11_IFF_DDS, file);
}
