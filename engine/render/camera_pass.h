// One camera's pass: its view and projection, published as the pass state every draw reads.
#pragma once
#include <cstdint>

struct CameraRecord;
struct D3DXMATRIX;
struct D3DXVECTOR3;

// The camera's view (look-at from its pose) and projection (the headset eye's, its perspective lens,
// or orthographic for a negative field of view), built afresh from the record; `lookAt` (may be null)
// receives the point one unit ahead.
void CameraMatricesBuild(const CameraRecord& camera, D3DXMATRIX* view, D3DXMATRIX* projection,
                         D3DXVECTOR3* lookAt = nullptr);
// Builds the camera's view from its pose, lens and viewport, keeps last pass's projection and
// view-projection as the previous ones, updates its frustum planes and publishes the pass state.
void CameraViewBuild(int camera);
// The post-processed path's scene and particle targets (the particles' not cleared).
void CameraSceneTargetsBind(int camera);
// The scene targets again, uncleared, after a pass that drew into its own view.
void CameraSceneTargetsRebind(int camera);
void CameraParticleTargetsBind(int camera);

// Written by the chain's final stage, read by CameraRenderTargetSet: FXAA or the headset distortion
// still to draw.
extern uint8_t gFinalDistortionPending;
extern uint8_t gFinalFXAAPending;
