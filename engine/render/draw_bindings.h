// What the draw core and the texture tables ask, at draw time, of the modules above the renderer:
// the effects' targets, cube maps and fluid maps, the video textures' frames and the material
// shaders' sampled counts. Declared here, where the draws use them; each is defined by the module
// that owns what it answers about, so the renderer includes none of them.
#pragma once
#include "d3d11/d3d11.h"
#include "d3dx/d3dx_types.h"

#include <cstdint>

// The cube pass's geometry-stage block: each face's view-projection, then the face index (every
// triangle goes to all six faces in one draw, so the index only names the last face set up).
struct CubeFaceGeometryConstants {
    D3DXMATRIX faces[6];
    int32_t faceIndex = 0;
};
static_assert(sizeof(CubeFaceGeometryConstants) == 388);

// The camera that owns a live planar-mirror target, else 0.
int RenderTexture2DOwnerCamera(int renderTexture2D);
// What a mirror or cube-map pass asks of its target: the RT2D shader tree, a caster mask, and
// whether a mesh casts into it.
bool RenderTexture2DTakesRt2dTree(int renderTexture2D);
bool RenderTexture2DMasks(int renderTexture2D);
bool MeshCastsIntoRenderTexture2D(int mesh, int renderTexture2D);
bool MeshCastsIntoCubicEnvironmentMap(int mesh, int cubicEnvironmentMap);
// A live planar target's view and sampler as the materials sample it.
bool RenderTexture2DBinding(int renderTexture2D, ID3D11ShaderResourceView** view,
                            ID3D11SamplerState** sampler);
// A caster drawn into a mirror: its instances clipped at the mirror's plane when its entry asks.
void PlanarMirrorCasterClipPlanesCompute(int mesh, int renderTexture2D);
// Whether a live target re-runs the shadow passes for its reflected view.
bool RenderTexture2DShadows(int renderTexture2D);
// What the mesh draw binds for a sub-surface material's thickness map; false while there is none.
bool SubSurfaceThicknessMapBinding(ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler);
// The sampled cube of a live cube map as draws bind it; false for a dead index.
bool CubicEnvironmentMapBinding(intptr_t cubicEnvironmentMap, ID3D11ShaderResourceView** view,
                                ID3D11SamplerState** sampler);
const CubeFaceGeometryConstants* CubicEnvironmentMapGeometryConstants(int cubicEnvironmentMap);
// A fluid surface's map (0 normal map, 1 height field, 2 seed map) as draws bind it; false while the
// surface has none.
bool FluidSurfaceMapBinding(int fluidSurface, int map, ID3D11ShaderResourceView** view,
                            ID3D11SamplerState** sampler);
extern int gOceanCasterMesh; // the ocean's glass mesh, 0 without an ocean

// The reflected eye of the target's last pass and the camera it was built for; false for a target
// not in use.
bool PlanarMirrorReflectedView(int renderTexture2D, D3DXVECTOR3* eye, D3DXQUATERNION* orientation,
                               int* camera);

// A video texture's current frame as draws bind it; false while it has none.
bool Texture2DVideoFrameBinding(int video, ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler);

// How many textures of the mesh's 2D list a material pixel shader samples before its later slots
// (thickness map, targets, shadow buffer ...); 0 for a shader that is no material permutation.
int MaterialPixelTextureCount(int pixelShader);
