// Cameras: rectangles of the back buffer seen from a location and orientation. A camera handle is
// its slot number; a null, destroyed or unknown handle makes every call a no-op (queries leave
// their outputs untouched or return 0).
#pragma once
#include "ke2_types.h"

struct CAMERA;
struct TEXTURE2D;

// x, y, width and height as fractions of the back buffer (kept as given, clamped to 0..1 for the
// viewport). Null, after the engine's message, when the table is full.
KE2_API CAMERA* iCameraCreate(float x, float y, float width, float height);
// True when a live camera was destroyed; the handle is set to null.
KE2_API bool iCameraDestroy(CAMERA*& camera);
// Hiding (or destroying) a camera clears the back buffer once before the next frame's cameras.
KE2_API void iCameraHide(CAMERA* camera);
KE2_API void iCameraShow(CAMERA* camera);
// Vertical field of view in degrees; a negative value makes the camera orthographic.
KE2_API void iCameraFOVSet(CAMERA* camera, float degrees);
KE2_API float iCameraFOV(CAMERA* camera);
KE2_API void iCameraClipDistanceSet(CAMERA* camera, float nearDistance, float farDistance);
KE2_API void iCameraEulerOrientationSet(CAMERA* camera, float x, float y, float z);
KE2_API void iCameraOrientationSet(CAMERA* camera, D3DXQUATERNION* orientation);
KE2_API void iCameraOrientation(CAMERA* camera, D3DXQUATERNION* orientation);
KE2_API void iCameraLocationSet(CAMERA* camera, D3DXVECTOR3* location);
KE2_API void iCameraLocation(CAMERA* camera, D3DXVECTOR3* location);
// The viewport's size in pixels.
KE2_API void iCameraViewPortDimensions(CAMERA* camera, float& width, float& height);

// A camera that renders into a width x height 2D texture (with a full mip chain, refreshed each frame,
// when asked) instead of the back buffer. The camera exists even when its texture could not be made.
KE2_API CAMERA* iCameraAsTextureCreate(int width, int height, bool generateMips);
// The texture of a texture camera; null for any other handle.
KE2_API TEXTURE2D* iCameraTexture2D(CAMERA* camera);
// render false skips the camera (its texture keeps its last image); clear false draws over it.
KE2_API void iCameraAsTextureRenderModeSet(CAMERA* camera, bool render, bool clear);

// True unless the sphere lies wholly outside one plane of the camera's last view (a camera not yet
// drawn has planes that pass everything near the origin). False for a handle outside the table.
KE2_API bool iCameraFrustumCheck(CAMERA* camera, D3DXVECTOR3* centre, float radius);
