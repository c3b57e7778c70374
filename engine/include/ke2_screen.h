// The screen and the scene: projecting points into a camera's screen units, picking rays through a
// screen point, screenshots and camera-texture images with square thumbnails, and the bounding-box
// display.
#pragma once
#include "ke2_types.h"

struct CAMERA;

// The point in the camera's screen units (x -16..16 left to right, y 12..-12 top to bottom of its
// viewport). False for a dead camera (out untouched) or a point outside its view (out 1,000,000 both).
KE2_API bool i3DLocationToScreen(D3DXVECTOR2* out, D3DXVECTOR3* location, CAMERA* camera);
// The ray from the camera's location through a point in its screen units (direction normalised).
KE2_API void iScreenRay(CAMERA* camera, D3DXVECTOR2* screenPoint, D3DXVECTOR3* outOrigin,
                        D3DXVECTOR3* outDirection);
// The back buffer to an image file in the format its extension names (lower case: jpg, bmp, png, dds;
// tiff, gif and wmp are known but not written), numbered "<name>_<n>.<ext>" when asked, and a
// size x size thumbnail of the frame's centre square as "<name>_Thumb[_<n>].<thumbnailExtension>".
KE2_API void iScreenShotSave(char* path, bool numbered, int number, bool thumbnail, int thumbnailSize,
                             char* thumbnailExtension, bool thumbnailOnly);
// The same for the texture of a camera that renders into one; nothing for another camera.
KE2_API void iCameraAsTextureToFileSave(CAMERA* camera, char* path, bool numbered, int number, bool thumbnail,
                                        int thumbnailSize, char* thumbnailExtension, bool thumbnailOnly);
// Shows or hides every bounding-box mesh (and meshes made later follow).
KE2_API void iAABBShow();
KE2_API void iAABBHide();
