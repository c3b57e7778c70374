// The sky module's shared meshes and placement, for the draw passes and the tests.
#pragma once
#include "d3dx/d3dx_types.h"

struct MD5MESH;

// The shared mesh of each kind: loaded exactly while the kind's count is above 0 (null when its file
// could not be read).
extern MD5MESH* gSkyBoxMesh;
extern MD5MESH* gSkyDomeMesh;
extern int gSkyBoxCount, gSkyDomeCount;

// The box mesh around the pass's eye at the far distance, turned for the box's shaders by `box`'s
// orientation; the dome mesh around it with its base at height 0 (for a camera).
void SkyBoxPlace(int camera, const D3DXVECTOR3* centre, int box, float farDistance);
void SkyDomePlace(int camera, const D3DXVECTOR3* centre, float farDistance);
// Whether a handle names a live sky of its kind.
struct SKYBOX;
struct SKYDOME;
bool SkyBoxLive(SKYBOX* box);
bool SkyDomeLive(SKYDOME* dome);
