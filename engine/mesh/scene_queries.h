// What the mesh module reads of cameras, textures and the cursor.
#pragma once
#include "ke2_types.h"

#include <cstdint>

// The parts of a camera record that picking reads.
struct CameraPickView {
    float viewport[6] = {}; // top-left x, y, width, height (back-buffer pixels), min and max depth
    float fieldOfView = 0;  // negative: orthographic
    D3DXMATRIX view, projection;
};

bool CameraPickViewGet(int camera, CameraPickView* out);
// The camera's frustum test of a sphere (true: visible).
bool CameraFrustumSphereCheck(int camera, const D3DXVECTOR3& centre, float radius);
// Camera table bounds and liveness, for the per-camera flags.
int CameraTableSize();
bool CameraSlotLive(int camera);

// A live 2D texture handle (render-target slots included); a live video texture handle.
bool Texture2DSlotLive(intptr_t texture);
bool Texture2DVideoSlotLive(intptr_t video);

// The cursor relative to the back buffer's top-left corner, in pixels.
void PickCursorPosition(float* x, float* y);
