// Shadow maps, texture projection, mirrors, glass, environment maps, fluid surfaces and the ocean.
#pragma once
#include "ke2_types.h"

struct MD5MESH;
struct CAMERA;
struct TEXTURE2D;
struct TEXTURE2DVIDEO;
struct TEXTURECUBE;
struct TEXTUREPROJECTION;
struct SKYBOX;
struct SKYDOME;

// Cascade shadow maps of directional light 0: count 1..4, size type 0..6 (128 << type texels).
// A second create while the set exists changes nothing.
KE2_API void iShadowMapCascadeCreate(int count, int sizeType);
KE2_API void iShadowMapCascadeDestroy();
KE2_API void iShadowMapCascadeAutoManager(bool enable);
// Per camera; a cascade index is clamped to the set's cascades.
KE2_API void iCameraShadowMapCascadeEnable(CAMERA* camera, bool enable);
KE2_API void iCameraShadowMapCascadeBiasSet(CAMERA* camera, int cascade, float bias);
KE2_API void iCameraShadowMapCascadeDensitySet(CAMERA* camera, float density);
KE2_API void iCameraShadowMapCascadeAutoManagerSet(CAMERA* camera, float scale, float distance, float height);
KE2_API void iShadowMapCascadeFocusSet(CAMERA* camera, int cascade, D3DXVECTOR3* location,
                                       D3DXQUATERNION* orientation);
// Orthographic extent (width and height) and far depth of one cascade.
KE2_API void iShadowMapCascadeConfigureSet(CAMERA* camera, int cascade, float extent, float depth);
// Blur of the camera's shadow buffer: at least one pass, a radius of at least 1.
KE2_API void iCameraShadowMapBlurSet(CAMERA* camera, int passes, float radius);

// Point-light shadow maps: count 1..4 cube maps; a later size above the first is lowered to it in
// the caller's array. Per-map setters ignore a map past the count.
KE2_API void iShadowMapPointCreate(int count, int* sizes);
KE2_API void iShadowMapPointDestroy();
KE2_API void iShadowMapPointBiasSet(int map, float bias);
KE2_API void iCameraShadowMapPointActiveCount(CAMERA* camera, int count);
KE2_API void iCameraShadowMapPointFadeRangeSet(CAMERA* camera, int map, float start, float end);
KE2_API void iCameraShadowMapPointClipDistanceSet(CAMERA* camera, int map, float nearDistance,
                                                  float farDistance, float limit);
KE2_API void iCameraShadowMapPointDensitySet(CAMERA* camera, int map, float density);
KE2_API void iCameraShadowMapPointLocationSet(CAMERA* camera, int map, D3DXVECTOR3* location);

// Spot-light shadow maps: as the point maps with 2D maps; per-map setters clamp the map index.
KE2_API void iShadowMapSpotCreate(int count, int* sizes);
KE2_API void iShadowMapSpotDestroy();
KE2_API void iShadowMapSpotBiasSet(int map, float bias);
KE2_API void iCameraShadowMapSpotActiveCount(CAMERA* camera, int count);
KE2_API void iCameraShadowMapSpotFadeRangeSet(CAMERA* camera, int map, float start, float end);
KE2_API void iCameraShadowMapSpotClipDistanceSet(CAMERA* camera, int map, float nearDistance,
                                                 float farDistance, float limit);
// Degrees, clamped to 1..90.
KE2_API void iCameraShadowMapSpotConeAngleSet(CAMERA* camera, int map, float degrees);
KE2_API void iCameraShadowMapSpotDensitySet(CAMERA* camera, int map, float density);
KE2_API void iCameraShadowMapSpotLocationSet(CAMERA* camera, int map, D3DXVECTOR3* location);
KE2_API void iCameraShadowMapSpotOrientationSet(CAMERA* camera, int map, D3DXQUATERNION* orientation);

// Wireframe markers of each kind's maps (nothing while the kind's set does not exist).
KE2_API void iShadowMapCascadeDebugVisualShow();
KE2_API void iShadowMapCascadeDebugVisualHide();
KE2_API void iShadowMapPointDebugVisualShow();
KE2_API void iShadowMapPointDebugVisualHide();
KE2_API void iShadowMapSpotDebugVisualShow();
KE2_API void iShadowMapSpotDebugVisualHide();

// Texture projectors: the first non-null source of texture, video, cube.
KE2_API TEXTUREPROJECTION* iTextureProjectionCreate(TEXTURE2D* texture, TEXTURE2DVIDEO* video,
                                                    TEXTURECUBE* cube);
KE2_API bool iTextureProjectionDestroy(TEXTUREPROJECTION*& projector);
KE2_API void iTextureProjectionLocationSet(TEXTUREPROJECTION* projector, D3DXVECTOR3* location);
KE2_API void iTextureProjectionLocation(TEXTUREPROJECTION* projector, D3DXVECTOR3* location);
KE2_API void iTextureProjectionOrientationSet(TEXTUREPROJECTION* projector, D3DXQUATERNION* orientation);
KE2_API void iTextureProjectionOrientation(TEXTUREPROJECTION* projector, D3DXQUATERNION* orientation);
KE2_API void iTextureProjectionEulerOrientationSet(TEXTUREPROJECTION* projector, float x, float y, float z);
KE2_API void iTextureProjectionClipDistanceSet(TEXTUREPROJECTION* projector, float nearDistance,
                                               float farDistance);
KE2_API void iTextureProjectionConeAngleSet(TEXTUREPROJECTION* projector, float degrees);
KE2_API void iTextureProjectionCubeMapFadeSet(TEXTUREPROJECTION* projector, float start, float end);
// A mesh's copies of projectors (eight at most), each with its own switch and intensity.
KE2_API void iMeshTextureProjectionSet(MD5MESH* mesh, TEXTUREPROJECTION* projector);
KE2_API void iMeshTextureProjectionRemove(MD5MESH* mesh, TEXTUREPROJECTION* projector);
KE2_API void iMeshTextureProjectionEnable(MD5MESH* mesh, TEXTUREPROJECTION* projector, bool enable);
KE2_API void iMeshTextureProjectionIntensitySet(MD5MESH* mesh, TEXTUREPROJECTION* projector, float intensity);
KE2_API void iMeshTextureProjectionTexture2DAlphaSet(MD5MESH* mesh, TEXTURE2D* texture, TEXTURE2DVIDEO* video,
                                                     float reference, bool subParts);
KE2_API void iTextureProjectionMeshRecieverAdd(MD5MESH* mesh);
KE2_API void iTextureProjectionMeshRecieverRemove(MD5MESH* mesh);
KE2_API void iCameraTextureProjectionMapsCreate(CAMERA* camera);
KE2_API void iCameraTextureProjectionMapsDestroy(CAMERA* camera);

// Meshes drawn into a planar-glass mesh's refraction map; the last bool reaches a main mesh's
// sub-parts. Adding twice lists the caster twice; one remove drops every entry.
KE2_API void iMeshPlanarGlassRefractionMapCasterAdd(MD5MESH* caster, MD5MESH* glass, bool subParts);
KE2_API void iMeshPlanarGlassRefractionMapCasterRemove(MD5MESH* caster, MD5MESH* glass, bool subParts);
KE2_API void iSkyBoxPlanarGlassRefractionMapCasterAdd(SKYBOX* box, MD5MESH* glass);
KE2_API void iSkyBoxPlanarGlassRefractionMapCasterRemove(SKYBOX* box, MD5MESH* glass);
KE2_API void iSkyDomePlanarGlassRefractionMapCasterAdd(SKYDOME* dome, MD5MESH* glass);
KE2_API void iSkyDomePlanarGlassRefractionMapCasterRemove(SKYDOME* dome, MD5MESH* glass);

// Meshes drawn into a planar mirror's target (the mirror's material made it), with the entry's options:
// drawn by texture projection's mirror pass, three stored flags and a stored value, and clipped at the
// mirror's plane. Adding twice lists the caster twice; one remove drops every entry.
KE2_API void iMeshPlanarMirrorCasterAdd(MD5MESH* caster, MD5MESH* mirror, bool projection, bool second,
                                        bool third, bool fourth, float value, bool clip, bool subParts);
KE2_API void iMeshPlanarMirrorCasterRemove(MD5MESH* caster, MD5MESH* mirror, bool subParts);
KE2_API void iSkyBoxPlanarMirrorCasterAdd(SKYBOX* box, MD5MESH* mirror);
KE2_API void iSkyBoxPlanarMirrorCasterRemove(SKYBOX* box, MD5MESH* mirror);
KE2_API void iSkyDomePlanarMirrorCasterAdd(SKYDOME* dome, MD5MESH* mirror);
KE2_API void iSkyDomePlanarMirrorCasterRemove(SKYDOME* dome, MD5MESH* mirror);

// The sub-surface thickness map's blur: passes below 1 become 1; the radius is truncated, and 0 or
// less draws the map unblurred.
KE2_API void iSubSurfaceThicknessMapBlurSet(int passes, float radius);
