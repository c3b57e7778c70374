// The camera record as the scene renderer's passes read it, and the camera table.
#pragma once
#include "core/object_table.h"
#include "core/render_targets.h"
#include "d3d11/d3d11.h"
#include "d3dx/d3dx_types.h"
#include "render/camera_postprocess_block.h"
#include "render/camera_shadow_block.h"

struct TEXTURE2D;

struct CameraRecord : ke2::TableSlot {
    D3D11_VIEWPORT viewport{}; // back-buffer pixels (texture pixels for a texture camera)
    uint8_t shown = 1;
    int backBufferWidth = 640, backBufferHeight = 480;
    D3DXVECTOR3 location{0, 0, 0};
    D3DXVECTOR3 lookAtPoint{0, 0, 1};
    D3DXQUATERNION orientation{0, 0, 0, 0};
    float fieldOfView = 60.0f; // degrees; negative selects the orthographic projection
    float nearDistance = 1.0f, defaultNearDistance = 1.0f;
    float farDistance = 10000.0f, defaultFarDistance = 10000.0f;
    float viewportFraction[4] = {0, 0, 1, 1}; // as the caller gave them
    D3DXMATRIX viewMatrix{}, inverseViewMatrix{}, projectionMatrix{}, previousProjectionMatrix{},
        inverseProjectionMatrix{}, viewProjectionMatrix{}, previousViewProjectionMatrix{},
        inverseViewProjectionMatrix{};
    D3DXPLANE frustumPlanes[6] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
                                  {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    D3DXMATRIX worldMatrix{};
    uint8_t postProcessApplied = 0;
    int pipelineStack = 0;
    float mirrorClipScale = 0.975f;
    uint8_t rendersToTexture = 0;
    uint8_t renderEnabled = 1;
    uint8_t clearEachFrame = 1;
    uint8_t generateMips = 1;
    TEXTURE2D* texture = nullptr;
    DepthTargetRecord textureDepth; // a texture camera's own depth buffer, of the texture's size
    uint8_t oceanEnabled = 1;
    uint8_t eyeCamera = 0, leftEye = 0, rightEye = 0;
    // Post-processing: switches and parameters, targets, the quad, and the size of the target the
    // last pass bound (with its truncated integer pair).
    CameraPostProcessBlock postProcess;
    CameraPostProcessTargets postProcessTargets;
    RenderTargetStateRecord postProcessStates;
    float renderTargetWidth = 1024.0f, renderTargetHeight = 768.0f;
    int renderTargetWidthInt = 1024, renderTargetHeightInt = 768;
    CameraShadowBlock shadow;
};

extern ke2::ObjectTable<CameraRecord> gCameraTable;
extern int gCameraLiveCount;

// The record of any slot inside the table (live or not), else null.
CameraRecord* CameraSlot(int camera);
// The viewport of a rectangle given as fractions of a back buffer (each clamped to 0..1).
D3D11_VIEWPORT CameraViewportFromFractions(const float fraction[4], int width, int height);
// The creation steps every camera shares once its slot's size and viewport are set: pose, lens
// reuse, the slot made live. Returns the slot.
int CameraCreateFinish(int slot);
// Camera textures: the texture of a texture camera's slot (0 on failure, after the message), and the
// target a texture camera draws into (its texture and depth buffer, cleared as the camera asks).
int CameraAsTexture(int camera);
void CameraTextureTargetBind(int camera);
// Frees what a texture camera owns (its texture and depth buffer).
void CameraTextureRelease(CameraRecord& camera);
// The texture a texture camera made for itself, else null (none, or the host destroyed it).
struct Texture2DRecord;
Texture2DRecord* CameraOwnTexture(const CameraRecord& camera, int slot);
