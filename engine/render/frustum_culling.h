// Frustum planes of a camera's view and the per-instance box culling of meshes.
#pragma once
#include "d3dx/d3dx_types.h"

// Left, right, top, bottom, near, far of a view-projection matrix, normalised.
void FrustumPlanesFromMatrix(const D3DXMATRIX& viewProjection, D3DXPLANE planes[6]);
// The same into the camera's planes.
void CameraFrustumPlanesUpdate(const D3DXMATRIX* viewProjection, int camera);
// False when the sphere lies wholly outside one plane (a NaN distance never counts as outside).
bool SphereFrustumTest(const D3DXVECTOR3* centre, int camera, float radius);
// True when all eight corners lie outside one plane (more than `margin` beyond it).
bool BoxOutsideFrustum(const D3DXPLANE planes[6], const D3DXVECTOR3 corners[8], float margin);
// The culling of the scene pass of a post-processed camera: also keeps each instance's result for
// the culled queries.
void CameraMeshesFrustumCull(int camera);
