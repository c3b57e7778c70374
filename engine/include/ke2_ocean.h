// The FFT ocean: one per engine, created, tuned and destroyed here. Every call but iOceanCreate does
// nothing while there is no ocean.
#pragma once
#include "ke2_types.h"

struct MD5MESH;
struct SKYBOX;
struct SKYDOME;

// Patch length, two surface settings, wave amplitude, wind direction, speed and dependency, choppy
// scale, the ocean mesh's glass target flag and level, plane height. A second create is ignored.
KE2_API void iOceanCreate(float patchLength, int setting1, int setting2, float waveAmplitude,
                          D3DXVECTOR2* windDirection, float windSpeed, float windDependency,
                          float choppyScale, bool targetFlag, int level, float planeHeight);
KE2_API void iOceanDestroy();
KE2_API void iOceanTimeSet(float timeSpeed, float timeScale);
KE2_API void iOceanChoppyScaleSet(float scale);
// 0.0 without an ocean.
KE2_API float iOceanChoppyScale();
KE2_API void iOceanColorSet(D3DXVECTOR3* color1, D3DXVECTOR3* color2);
KE2_API void iOceanSpecularSet(float shininess, float intensity);
KE2_API void iOceanReflRefrDistortionSet(float distortion);
KE2_API void iOceanFogEnable(bool enable);
KE2_API void iOceanFogRangeSet(float nearDistance, float farDistance);
KE2_API void iOceanFogColorSet(D3DXVECTOR4* color);
KE2_API void iOceanPauseSet(bool pause);
KE2_API void iMeshReflRefrPlaneHeightSet(float height);
// Meshes and skies reflected and refracted by the ocean.
KE2_API void iSkyBoxOceanReflRefrCasterAdd(SKYBOX* box);
KE2_API void iSkyBoxOceanReflRefrCasterRemove(SKYBOX* box);
KE2_API void iSkyDomeOceanReflRefrCasterAdd(SKYDOME* dome);
KE2_API void iSkyDomeOceanReflRefrCasterRemove(SKYDOME* dome);
KE2_API void iMeshOceanReflRefrCasterAdd(MD5MESH* mesh, bool projection, bool second, bool third, bool fourth,
                                         float value, bool subParts);
KE2_API void iMeshOceanReflRefrCasterRemove(MD5MESH* mesh, bool subParts);
