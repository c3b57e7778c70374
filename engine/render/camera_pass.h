// One camera's pass: its view and projection, published as the pass state every draw reads.
#pragma once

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
// The particles of a camera, with the reset of the physics step accumulator that goes with them.
// Until post-processing lands every camera takes the plain path, so the render loop runs this after
// the plain path's scene too.
void CameraParticlePass(int camera);
// The post-processed path's pieces: the scene into the camera's targets (view, culling, cleared scene
// targets, skies, meshes, light visuals) and the particle pass's targets (not cleared).
void CameraSceneRender(int camera);
void CameraSceneTargetsBind(int camera);
void CameraParticleTargetsBind(int camera);
