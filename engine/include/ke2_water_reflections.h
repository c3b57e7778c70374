// Cube environment map casters and fluid ripple surfaces with their seed-map casters.
#pragma once
#include "ke2_types.h"

struct MD5MESH;
struct SKYBOX;
struct SKYDOME;
struct TEXTURE2D;
struct FLUIDSURFACE;

// Meshes and skies drawn into a reflective mesh's own cube map; the last bool reaches a main mesh's
// sub-parts. Adding twice lists the caster twice; one remove drops every entry.
KE2_API void iMeshCubicEnvironmentMapCasterAdd(MD5MESH* caster, MD5MESH* reflective, bool subParts);
KE2_API void iMeshCubicEnvironmentMapCasterRemove(MD5MESH* caster, MD5MESH* reflective, bool subParts);
KE2_API void iSkyBoxCubicEnvironmentMapCasterAdd(SKYBOX* box, MD5MESH* reflective);
KE2_API void iSkyBoxCubicEnvironmentMapCasterRemove(SKYBOX* box, MD5MESH* reflective);
KE2_API void iSkyDomeCubicEnvironmentMapCasterAdd(SKYDOME* dome, MD5MESH* reflective);
KE2_API void iSkyDomeCubicEnvironmentMapCasterRemove(SKYDOME* dome, MD5MESH* reflective);

// A ripple simulation of width x height texels (half precision: 16-bit float state). Null when the
// table is full or a size is not positive.
KE2_API FLUIDSURFACE* iFluidSurfaceCreate(float width, float height, int halfPrecision);
KE2_API bool iFluidSurfaceDestroy(FLUIDSURFACE* surface);
// A drop at a texture position (0..1) of a size in texture units, injected by the next frame.
KE2_API void iFluidSurfacePaintDrop(FLUIDSURFACE* surface, D3DXVECTOR2* position, float size);
// Damping, wave speed, seed strength and drop strength, in this order.
KE2_API void iFluidSurfacePropertiesSet(FLUIDSURFACE* surface, float damping, float speed, float seed,
                                        float drop);
KE2_API void iFluidSurfaceRippleNormalScaleSet(FLUIDSURFACE* surface, float scale);
// The next frame starts the simulation from a flat surface.
KE2_API void iFluidSurfaceTextureClear(FLUIDSURFACE* surface);
// Textures mixed into the next frame's normal map (or height field): each with a tiling (pair A) and
// a scroll offset (pair B), the weight of the ripples against them and a turn of the mix in degrees.
KE2_API void iFluidSurfaceNormalMapGeneration(FLUIDSURFACE* surface, TEXTURE2D* texture1,
                                              D3DXVECTOR2* tiling1, D3DXVECTOR2* offset1, TEXTURE2D* texture2,
                                              D3DXVECTOR2* tiling2, D3DXVECTOR2* offset2, float weight,
                                              float angle);
KE2_API void iFluidSurfaceHeightFieldMapGeneration(FLUIDSURFACE* surface, TEXTURE2D* texture1,
                                                   D3DXVECTOR2* tiling1, D3DXVECTOR2* offset1,
                                                   TEXTURE2D* texture2, D3DXVECTOR2* tiling2,
                                                   D3DXVECTOR2* offset2, float weight, float angle);
// Where the red channel of the texture is below one half the water stands still (null: nowhere).
KE2_API void iFluidSurfaceBlockerTextureSet(FLUIDSURFACE* surface, TEXTURE2D* texture);
// The surface's maps as textures any material can take.
KE2_API TEXTURE2D* iFluidSurfaceNormalMapGet(FLUIDSURFACE* surface);
KE2_API TEXTURE2D* iFluidSurfaceHeightFieldGet(FLUIDSURFACE* surface);
KE2_API TEXTURE2D* iFluidSurfaceSeedGet(FLUIDSURFACE* surface);
// The seed map's view: its eye and orientation, its field of view in degrees (negative: an
// orthographic view of -fov x the map's size), its clip distances.
KE2_API void iFluidSurfaceSeedMapFocusSet(FLUIDSURFACE* surface, D3DXVECTOR3* location,
                                          D3DXQUATERNION* orientation);
KE2_API void iFluidSurfaceSeedMapFOVSet(FLUIDSURFACE* surface, float fov);
KE2_API void iFluidSurfaceSeedClipDistanceSet(FLUIDSURFACE* surface, float nearDistance, float farDistance);
KE2_API void iFluidSurfacePause(FLUIDSURFACE* surface, bool pause);
// Meshes drawn white into the surface's seed map, stirring the water where they stand; with
// onlyWhenMoved a caster stirs only while its first instance moves.
KE2_API void iMeshFluidSurfaceSeedMapCasterAdd(MD5MESH* caster, FLUIDSURFACE* surface, bool onlyWhenMoved,
                                               bool subParts);
KE2_API void iMeshFluidSurfaceSeedMapCasterRemove(MD5MESH* caster, FLUIDSURFACE* surface, bool subParts);
