// What the engine core calls of the shadows, reflections and water module.
#pragma once
#include "d3d11/d3d11.h"
#include "ke2_shadows.h"

void ShadowPipelinesLoad();
void TextureProjectionPipelinesLoad();
void FluidPipelinesLoad();

void FluidSurfaceTableCreate();
void FluidSeedMapTableCreate();
void CubicEnvironmentMapTableCreate();
void RenderTexture2DTableCreate();
void TextureProjectionTableCreate();
void TextureProjectionTableDestroy();
void RenderTexture2DTableDestroy();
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
struct CubeFaceGeometryConstants;
const CubeFaceGeometryConstants* CubicEnvironmentMapGeometryConstants(int cubicEnvironmentMap);
// A fluid surface's map (0 normal map, 1 height field, 2 seed map) as draws bind it; false while the
// surface has none.
bool FluidSurfaceMapBinding(int fluidSurface, int map, ID3D11ShaderResourceView** view,
                            ID3D11SamplerState** sampler);
void CubicEnvironmentMapTableDestroy();
void FluidSurfaceTableDestroy();
void FluidSeedMapTableDestroy();

struct OceanRecord;
extern OceanRecord* gOcean;  // null while there is no ocean
extern int gOceanCasterMesh; // the ocean's glass mesh, 0 without an ocean
// The scene pass of a post-processed camera, after the skies: the colour view, then the surface and
// the frame's simulation step.
void OceanViewRender(int camera);
void OceanCameraUpdate(int camera);
void OceanUpdate();
void OceanRelease(OceanRecord* ocean);
// The render end: the ocean, when it exists, updates its surface in the next frame.
void OceanFrameUpdateFlagSet();
void OceanViewResize(int width, int height);
// The camera's scene path (1..6) chooses the ocean's pixel shader, with or without fog.
void OceanScenePathSet(int scenePath);

extern bool gSubSurfaceThicknessMapCreated;
void SubSurfaceThicknessMapRelease();
void SubSurfaceThicknessMapResize(int width, int height);
void SubSurfaceThicknessMapRender(int mirror, int camera, bool fromMirror);

// Frees gPlanarGlassReceivers and sets its count to 0.
void PlanarGlassReceiversFree();
// PlanarGlassRefractionMapResize of every planar-glass receiver mesh.
void PlanarGlassReceiversResize();
// RenderTexture2DResize, to the display size, of the planar-mirror target of every live mesh that
// has one (sprites, point-light visuals and sky meshes excepted).
void PlanarMirrorTargetsResize(int width, int height);

void PlanarMirrorFlagsUpdate();
void CubicEnvironmentMapPassRender();
void FluidSeedMapsRender();
void FluidSurfaceDynamicsPass();
void FluidSurfaceSeedMapFinalPass();
void FluidSurfaceNormalMapPass();
void FluidSurfaceHeightFieldPass();
void PlanarGlassPassRender(int camera);
void PlanarMirrorPassRender(int camera);
void TextureProjectionPassRender(int camera);

// A mesh being destroyed leaves every effect that names it: its planar-glass view, the
// refraction casters of glass meshes and the seed-map casters of fluid surfaces (before the
// sub-surface step), then the planar-mirror and cube-map casters, its own mirror target and cube
// map, and the texture-projection receivers (after it).
void MeshGlassAndFluidForget(int mesh);
void FluidSeedMapCastersForget(int mesh);
void MeshMirrorsCubeMapsAndProjectionsForget(int mesh);
// The caster leaves the planar mirror of the RenderTexture2D slot `target` (the mirror mesh that
// target belongs to).
void PlanarMirrorTargetCasterRemove(int caster, int target);
