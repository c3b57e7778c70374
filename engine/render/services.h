// What the frame calls of the scene renderer: its tables, the camera loop, sprites and skies, and the
// draws.
#pragma once
#include "render/mesh_draw.h"

#include <cstdint>

struct TEXTURE2D;
struct TEXTURECUBE;

void PointLightTableAllocate();
void PointLightTableFree();
void Texture2DTableAllocate();
void Texture2DTableRelease();
void TextureCubeTableAllocate();
void TextureCubeTableRelease();
void Texture3DTableAllocate();
void Texture3DTableRelease();
void DrawConstantBuffersCreate();
void DrawConstantBuffersRelease();
void CameraTableAllocate();
void CameraTableRelease();

// Zeroes the current-view state: the look-at point, the first seven current-view matrices, the eye.
void CurrentViewStateClear();

// What the render loop reads of one camera slot.
struct CameraFrameInfo {
    bool inUse = false;
    bool freed = false;
    bool shown = false;
    bool renderEnabled = false;
    bool postProcessApplied = false;
    uint8_t hbao = 0, objectGlow = 0, motionBlur = 0;
};
// 1 + the highest camera slot ever given out.
int CameraHighWater();
bool CameraFrameInfoGet(int camera, CameraFrameInfo* info);

void CameraRenderTargetSet(int camera);
void MeshInstancesFrustumCull(int camera);
// Once per camera pass: the point-light indicators placed for the camera and drawn.
void PointLightVisualsPlace(int camera);
void MeshInstancesCullReset();
// Every camera that does not render to a texture takes the new back-buffer size.
void CamerasDisplayResize();
void MeshWorldMatrixFlagsReset();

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

// The sky step of a pass: each shown sky placed around the eye (the camera's, or for camera 0 the
// centre and far distance given), then the shared mesh drawn; nothing for an orthographic camera.
void SkyBoxesRender(int camera, const D3DXVECTOR3* centre, float farDistance, bool planarPass = false,
                    int renderTexture2D = 0, bool cubePass = false, int cubicEnvironmentMap = 0);
void SkyDomesRender(int camera, const D3DXVECTOR3* centre, float farDistance, bool planarPass = false,
                    int renderTexture2D = 0, bool cubePass = false, int cubicEnvironmentMap = 0);
void SpritesRender(int camera);
// The sprite pass draws a sprite quad only for the live camera its sprite was made for.
bool SpriteMeshDrawnBy(int mesh, int camera);
