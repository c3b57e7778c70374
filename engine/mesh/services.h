// What the engine core calls of the mesh module: its tables, the frame steps of sprites, sky meshes
// and animation, and the draws of the render loop.
#pragma once
#include "ke2_types.h"

struct TEXTURE2D;
struct TEXTURECUBE;

void MeshTablesAllocate();
void MeshTablesFree();
void SpriteTableAllocate();
void SpriteTableFree();
void SkyBoxTableAllocate();
void SkyDomeTableAllocate();
void SkyDomeTableFree();
void SkyBoxTableFree();

// A destroyed texture leaves the sprites and skies that show it (they show no texture until given one).
void SpriteTexturesForget(TEXTURE2D* texture);
void SkyBoxTexturesForget(TEXTURECUBE* texture);
void SkyDomeTexturesForget(TEXTURE2D* texture);

void SkyBoxesUpdate();
void SkyDomesUpdate();
void SpritesUpdate();
void MeshAnimationsUpdate();
void MeshSkinningUpdate();
// The frame end's animation-set step: flags the meshes whose set was added animation-ready.
void MeshAnimationSetsActivate();
// Clears the occlusion-query period flag of every mesh slot (20 times a second).
void MeshQueryPeriodFlagsClear();

// The default box mesh: made once by the end of the set-up; while it lives the frame end gives it
// the default diffuse map again (texture lists cleared, the map appended, texture scale (1, 1)).
void MeshDefaultBoxCreate();
void DefaultBoxMeshTexturesRefresh();

// The sky step of a pass: each shown sky placed around the eye (the camera's, or for camera 0 the
// centre and far distance given), then the shared mesh drawn; nothing for an orthographic camera.
void SkyBoxesRender(int camera, const D3DXVECTOR3* centre, float farDistance, bool planarPass = false,
                    int renderTexture2D = 0, bool cubePass = false, int cubicEnvironmentMap = 0);
void SkyDomesRender(int camera, const D3DXVECTOR3* centre, float farDistance, bool planarPass = false,
                    int renderTexture2D = 0, bool cubePass = false, int cubicEnvironmentMap = 0);
void SpritesRender(int camera);
// The sprite pass draws a sprite quad only for the live camera its sprite was made for.
bool SpriteMeshDrawnBy(int mesh, int camera);
// The render end: each shown instance's location, orientation and scale become its previous-frame
// ones (the motion-vector history) and each mesh's per-frame occlusion-query flag is cleared.
void MeshInstancesPreviousTransformsStore();
