// What the frame calls of the shadows, reflections and water module.
#pragma once
#include "d3d11/d3d11.h"
#include "ke2_shadows.h"
#include "render/draw_bindings.h"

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
void CubicEnvironmentMapTableDestroy();
void FluidSurfaceTableDestroy();
void FluidSeedMapTableDestroy();

struct OceanRecord;
extern OceanRecord* gOcean; // null while there is no ocean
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
