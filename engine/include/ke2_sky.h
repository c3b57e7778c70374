// Sky boxes (a cube texture) and sky domes (a 2D texture) drawn around the eye of every camera pass
// behind the scene. All skies of a kind share one mesh, so colour and the dome's orientation are
// common to the kind; a box's orientation and each sky's texture are its own. Showing a sky makes
// it the one of its kind whose texture is drawn; hiding any sky of a kind hides the shared mesh.
// A null, destroyed or unknown handle makes every call a no-op.
#pragma once
#include "ke2_types.h"

struct MD5MESH;
struct SKYBOX;
struct SKYDOME;
struct TEXTURE2D;
struct TEXTURECUBE;

KE2_API SKYBOX* iSkyBoxCreate(TEXTURECUBE* texture);
KE2_API bool iSkyBoxDestroy(SKYBOX*& box);
KE2_API void iSkyBoxShow(SKYBOX* box);
KE2_API void iSkyBoxHide(SKYBOX* box);
// Degrees, as iQuaternionFromEulerAngles.
KE2_API void iSkyBoxEulerOrientationSet(SKYBOX* box, float x, float y, float z);
// Stored as given, not normalised; a new box has (0, 0, 0, 0), which draws unrotated.
KE2_API void iSkyBoxOrientationSet(SKYBOX* box, D3DXQUATERNION* orientation);
KE2_API void iSkyBoxOrientation(SKYBOX* box, D3DXQUATERNION* out);
KE2_API void iSkyBoxColorSet(SKYBOX* box, D3DXVECTOR4* color);
KE2_API void iSkyBoxColor(SKYBOX* box, D3DXVECTOR4* out);
// A null texture keeps the old one; the new one is drawn from the next logic frame on.
KE2_API void iSkyBoxTextureSet(SKYBOX* box, TEXTURECUBE* texture);
KE2_API MD5MESH* iSkyBoxMeshGet(SKYBOX* box);

KE2_API SKYDOME* iSkyDomeCreate(TEXTURE2D* texture);
KE2_API bool iSkyDomeDestroy(SKYDOME*& dome);
KE2_API void iSkyDomeShow(SKYDOME* dome);
KE2_API void iSkyDomeHide(SKYDOME* dome);
KE2_API void iSkyDomeEulerOrientationSet(SKYDOME* dome, float x, float y, float z);
KE2_API void iSkyDomeOrientationSet(SKYDOME* dome, D3DXQUATERNION* orientation);
KE2_API void iSkyDomeOrientation(SKYDOME* dome, D3DXQUATERNION* out);
KE2_API void iSkyDomeColorSet(SKYDOME* dome, D3DXVECTOR4* color);
KE2_API void iSkyDomeColor(SKYDOME* dome, D3DXVECTOR4* out);
KE2_API void iSkyDomeTextureSet(SKYDOME* dome, TEXTURE2D* texture);
KE2_API MD5MESH* iSkyDomeMeshGet(SKYDOME* dome);
