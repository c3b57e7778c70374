// What the engine core calls of the scene renderer: its tables, the camera loop and the draws.
#pragma once
#include "render/mesh_draw.h"

#include <cstdint>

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
void CameraRender(int camera);
void CameraParticlePass(int camera);
void MeshInstancesFrustumCull(int camera);
// Once per camera pass: the point-light indicators placed for the camera and drawn.
void PointLightVisualsPlace(int camera);
void MeshInstancesCullReset();
// A camera that renders into a texture: its final image copied into the texture, mip-maps made
// when the camera asks for them.
void CameraTextureUpdate(int camera);
// Every camera that does not render to a texture takes the new back-buffer size.
void CamerasDisplayResize();
void MeshWorldMatrixFlagsReset();
