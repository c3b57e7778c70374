// The reflection and refraction targets that mirror, glass and reflective materials create for their
// meshes: planar targets (RenderTexture2D), cube environment maps and the planar-glass receivers with
// their refraction maps. Every operation on index 0, a slot not in use or a released slot does nothing.
#pragma once
#include "core/device.h"
#include "core/object_table.h"
#include "core/render_targets.h"
#include "core/render_views.h"
#include "d3dx/d3dx_math.h"
#include "mesh/mesh_effect_blocks.h"
#include "render/draw_bindings.h"

#include <vector>

struct MD5MESH;

// Linear filtering, clamped addressing, every mip.
D3D11_SAMPLER_DESC TargetSamplerDefault();

struct RenderTexture2DRecord : ke2::TableSlot {
    D3D11_VIEWPORT viewport{};
    ID3D11Texture2D* texture = nullptr;
    ID3D11RenderTargetView* renderTargetView = nullptr;
    ID3D11ShaderResourceView* shaderResourceView = nullptr; // what mirror materials sample
    ID3D11SamplerState* sampler = nullptr;
    ID3D11Texture2D* depthTexture = nullptr;
    ID3D11DepthStencilView* depthStencilView = nullptr;
    D3D11_TEXTURE2D_DESC textureDesc{};
    D3DXVECTOR3 reflectedEye{0, 0, 0};
    D3DXQUATERNION reflectedEyeOrientation{0, 0, 0, 0};
    float fieldOfView = 60.0f, nearPlane = 0.01f, farPlane = 30000.0f, secondFieldOfView = 60.0f;
    float passValue = 0.0f;
    RenderViewFrameBlock frame; // the reflected view of the last pass, its planes normalised
    D3DXVECTOR3 reflectedLocation{0, 0, 0};
    D3DXQUATERNION reflectedOrientation{0, 0, 0, 0};
    float clearColor[4] = {0, 0, 0, 1};
    D3D11_SAMPLER_DESC samplerDesc = TargetSamplerDefault();
    // Casters only: the meshes whose caster list names the target (drawn with the RT2D tree); with it
    // clear and draw all set, every mesh, coloured as a caster mask.
    uint8_t castersOnly = 0, drawAll = 0, active = 0, shadows = 0;
    int32_t camera = 0; // the camera whose pass filled the target last
    D3DXVECTOR3 mirrorLocation{0, 0, 0};
    D3DXQUATERNION mirrorOrientation{0, 0, 0, 0};
    D3DXPLANE plane{0, 0, 0, 0}, oppositePlane{0, 0, 0, 0}; // local +z and -z through the mirror
    int32_t ownerMesh = 0;                                  // the mirror or glass mesh
    int32_t divisor = 0;
};

struct CubicEnvironmentMapRecord : ke2::TableSlot {
    D3D11_VIEWPORT viewport{};
    ID3D11Texture2D* renderCube = nullptr;
    ID3D11RenderTargetView* faceTargets = nullptr;
    ID3D11ShaderResourceView* renderCubeView = nullptr;
    ID3D11Texture2D* sampledCube = nullptr; // what materials sample and what is saved
    ID3D11ShaderResourceView* sampledCubeView = nullptr;
    DepthTargetRecord depthCube;
    ID3D11SamplerState* sampler = nullptr;
    int32_t width = 256, height = 256, mipCount = 1;
    D3DXVECTOR3 centre{0, 0, 0};
    float clearColor[4] = {0, 0, 0, 1};
    float nearPlane = 1.0f, farPlane = 10000.0f;
    float parameter = 60.0f;
    D3D11_SAMPLER_DESC samplerDesc = TargetSamplerDefault();
    uint8_t hidden = 0;
    int32_t ownerMesh = 0;
    // The view the pass draws from: the faces, and the frame block it publishes.
    D3DXMATRIX faceViews[6]{}, faceViewProjections[6]{};
    D3DXPLANE facePlanes[6][6]{};
    int32_t currentFace = 0;
    D3DXVECTOR3 lookAt{0, 0, 0};
    D3DXMATRIX view{}, projection{}, inverseProjection{}, viewProjection{}, previousViewProjection{};
    CubeFaceGeometryConstants geometry;
};

// The sampler of a planar target or cube map, rebuilt from its description.
template <class Record> void TargetSamplerRebuild(Record& r) {
    ReleaseAndNull(r.sampler);
    if (gD3DDevice) gD3DDevice->CreateSamplerState(&r.samplerDesc, &r.sampler);
}
template <class Record> void TargetSamplerFilterReset(Record& r) {
    r.samplerDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    TargetSamplerRebuild(r);
}
template <class Record> void TargetSamplerClampSet(Record& r) {
    r.samplerDesc.AddressU = r.samplerDesc.AddressV = r.samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    TargetSamplerRebuild(r);
}
extern ke2::ObjectTable<RenderTexture2DRecord> gRenderTexture2DTable;
extern ke2::ObjectTable<CubicEnvironmentMapRecord> gCubicEnvironmentMapTable;
// The planar-glass meshes, in the order the glass pass visits them.
extern std::vector<int32_t> gPlanarGlassReceivers;

// Planar targets: the display size over the level's divisor, colour and depth. 0 on failure.
int RenderTexture2DCreate(int level, int width, int height, bool shadows);
bool RenderTexture2DRelease(int* index);
void RenderTexture2DOwnerSet(int index, int mesh);
void RenderTexture2DFilterReset(int index);
void RenderTexture2DClampSet(int index);
void RenderTexture2DBorderColorSet(int index, const float color[4]);
void RenderTexture2DClearColorSet(int index, const float color[4]);
void RenderTexture2DResize(int index, int width, int height);

// Cube environment maps: a size x size cube with its mip chain, a sampled copy and a depth cube.
int CubicEnvironmentMapCreate(int size);
bool CubicEnvironmentMapRelease(int* index);
void CubicEnvironmentMapOwnerSet(int index, int mesh);
void CubicEnvironmentMapPlanesSet(int index, float nearPlane, float farPlane);
void CubicEnvironmentMapParamSet(int index, float value); // clamped to 0..60
void CubicEnvironmentMapFilterReset(int index);
void CubicEnvironmentMapClampSet(int index);
void CubicEnvironmentMapClearColorSet(int index, const float color[4]);
void CubicEnvironmentMapLocationSet(int index, const D3DXVECTOR3* centre);
// Writes the sampled cube as a DDS file beside `path`, named as its file with the extension dds.
void CubicEnvironmentMapSave(int index, const char* path);
// Face frustum planes of one face's view-projection (left, right, top, bottom, near, far, normalised)
// and the sphere test against them: false when the sphere lies wholly behind one plane.
void CubicEnvironmentMapFacePlanesUpdate(const D3DXMATRIX* viewProjection, int index);
bool CubicEnvironmentMapSphereInFrustum(const D3DXVECTOR3* centre, int index, float radius);
// Flags culled the instances (frustum-culling switch on) of the map's casters that no face sees.
void CubicEnvironmentMapInstancesCull(int index);
// The map's face block for the geometry stage of the cube-map pipelines; null for a dead index.
const CubeFaceGeometryConstants* CubicEnvironmentMapGeometryConstants(int index);
// A mesh lets go of its cube map: a map of its own is released, and the sub-parts sharing it lose it
// too; a sub-part sharing its parent's map only forgets the index.
void MeshOwnCubeMapRelease(int mesh);

// Planar glass: the receiver list and each receiver's refraction map (its mesh's planarGlassView).
void PlanarGlassReceiverAdd(MD5MESH* mesh);
void PlanarGlassReceiverRemove(int mesh);
void PlanarGlassRefractionMapCreate(int level, MD5MESH* mesh);
void PlanarGlassRefractionMapResize(MD5MESH* mesh);
// The glass pass's draws into the bound refraction map: one caster clipped at its glass's plane, the
// sky box and the sky dome.
void GlassMapMeshDraw(int caster, int camera);
void GlassMapSkyBoxDraw(int camera);
void GlassMapSkyDomeDraw(int camera);
