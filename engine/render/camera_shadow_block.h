// The shadow and texture-projection state each camera owns: its projection targets, the merged and
// blurred shadow buffer, the per-map settings of the point and spot lights, and its projection map.
#pragma once
#include "core/render_targets.h"
#include "d3dx/d3dx_types.h"
#include "render/camera_postprocess_block.h"

#include <cstdint>

// Gives each camera its own shadow settings and GPU targets, held by value inside its
// CameraRecord. Cascade, point and spot projections each pair a render target with created and
// enabled flags and with per-map arrays, where the same index in every array of a group describes
// one map. Resetting a camera assigns a default record over this block after sending
// ShadowsReleasing, so that notice is the last point at which the old targets can be reached from
// here.
struct CameraRecord;

// Sizes every per-map array below. The initialisers that list four numbers do not grow with it: at
// 5, the fifth extent, density or clip distance would start at 0.
constexpr int kShadowMapsPerSet = 4;

struct CameraShadowBlock {
    D3DXVECTOR3 cascadeFocusLocation[kShadowMapsPerSet] = {};
    D3DXQUATERNION cascadeFocusOrientation[kShadowMapsPerSet] = {};
    float cascadeExtent[kShadowMapsPerSet] = {45, 45, 45, 45};
    float cascadeDepth[kShadowMapsPerSet] = {100, 100, 100, 100};
    float cascadeDensity = 0.35f;
    float cascadeBias[kShadowMapsPerSet] = {0.0004f, 0.0003f, 0.0002f, 0.00015f};
    float cascadeAutoScale = 1.0f, cascadeAutoDistance = 80.0f, cascadeAutoHeight = 50.0f;
    RenderTargetRecord cascadeProjection; // the camera's shadow buffer
    RenderTargetRecord shadowMergeTarget;
    DepthTargetRecord shadowDepth;
    // Whether the buffers exist and whether they are in use are tracked apart, so one can change
    // without the other.
    uint8_t cascadeBuffersCreated = 0, cascadeEnabled = 0;

    RenderTargetRecord pointProjection;
    uint8_t pointBuffersCreated = 0, pointEnabled = 0;
    D3DXVECTOR3 pointLocation[kShadowMapsPerSet] = {{0, 2, 0}, {0, 2, 0}, {0, 2, 0}, {0, 2, 0}};
    float pointDensity[kShadowMapsPerSet] = {0.35f, 0.35f, 0.35f, 0.35f};
    float pointFadeStart[kShadowMapsPerSet] = {1000, 1000, 1000, 1000};
    float pointFadeEnd[kShadowMapsPerSet] = {1100, 1100, 1100, 1100};
    float pointClipNear[kShadowMapsPerSet] = {0.1f, 0.1f, 0.1f, 0.1f};
    float pointClipFar[kShadowMapsPerSet] = {40, 40, 40, 40};
    // Starts at 99% of the far clip (40 * 0.99 = 39.6) but is stored separately, so a new
    // pointClipFar does not move it.
    float pointClipLimit[kShadowMapsPerSet] = {39.6f, 39.6f, 39.6f, 39.6f};
    int pointActiveCount = 4;

    RenderTargetRecord spotProjection;
    uint8_t spotBuffersCreated = 0, spotEnabled = 0;
    D3DXVECTOR3 spotLocation[kShadowMapsPerSet] = {};
    D3DXQUATERNION spotOrientation[kShadowMapsPerSet] = {}; // all zero: no rotation
    float spotDensity[kShadowMapsPerSet] = {0.35f, 0.35f, 0.35f, 0.35f};
    float spotFadeStart[kShadowMapsPerSet] = {1000, 1000, 1000, 1000};
    float spotFadeEnd[kShadowMapsPerSet] = {1100, 1100, 1100, 1100};
    float spotClipNear[kShadowMapsPerSet] = {0.1f, 0.1f, 0.1f, 0.1f};
    float spotClipFar[kShadowMapsPerSet] = {40, 40, 40, 40};
    float spotClipLimit[kShadowMapsPerSet] = {39.6f, 39.6f, 39.6f, 39.6f};
    float spotConeAngle[kShadowMapsPerSet] = {90, 90, 90, 90};
    // Starts at the full set; the arrays above hold kShadowMapsPerSet entries and no more.
    int spotActiveCount = 4;

    ComputeGridRecord shadowBlurGrid;
    StructuredBufferRecord shadowBlurBufferA, shadowBlurBufferB;
    RenderTargetRecord shadowBlurTargetA, shadowBlurTargetB;
    int shadowBlurPassCount = 2;

    // Texture projection: the receivers drawn from this camera.
    RenderTargetRecord textureProjectionMap;
    DepthTargetRecord textureProjectionDepth;
    uint8_t textureProjectionMapsCreated = 0, textureProjectionMapsEnabled = 0;
};
