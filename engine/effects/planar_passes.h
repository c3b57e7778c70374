// What the passes that draw the scene from a second point of view share (mirrors, glass, the
// thickness map): the view of a pose, a camera's lens for an image of another size, the view handed
// to the draws, instance culling against a view's planes, and the two 4 x 4 helpers.
#pragma once
#include "d3dx/d3dx_types.h"
#include "core/render_views.h"

struct CameraRecord;
struct MeshRecord;

// While the headset renders in stereo (screen-sized targets then take half the width).
bool HeadsetStereo();
// Looking along +z turned by q, up +y turned by it; `lookAt` gets the point one unit ahead.
D3DXMATRIX PoseView(const D3DXVECTOR3& eye, const D3DXQUATERNION& q, D3DXVECTOR3* lookAt);
// The camera's lens over a width x height image: an eye camera's own projection (its view then
// adjusted by the eye's offset), a perspective of the camera's field of view, or for a negative field
// of view an orthographic one -fov x width by -fov x height from 1.0.
void CameraLensBuild(const CameraRecord& camera, float width, float height, D3DXMATRIX* view,
                     D3DXMATRIX* projection);
// The frame block becomes the view every following draw reads.
void PassFramePublish(const RenderViewFrameBlock& frame);
// Flags as culled each shown instance of the meshes `takes` accepts whose box lies wholly outside one
// of the planes (only instances with box culling on, unless `everyInstance`); MeshInstancesCullReset
// undoes it.
void ViewInstancesCull(const D3DXPLANE planes[6], bool (*takes)(const MeshRecord& mesh), bool everyInstance);

// Every element times s, in place; out = a x b for row-major matrices.
void MatrixScale(float* m, float s);
void MatrixMultiply4x4(float* out, const float* a, const float* b);
