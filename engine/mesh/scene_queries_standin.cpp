// Stand-in for the camera, texture and mouse queries of the scene renderer and the input module,
// which replace it: no camera record has a view yet and no texture can exist.
#include "core/settings.h"
#include "core/window.h"
#include "mesh/scene_queries.h"
#include "render/services.h"
#include "win32/window.h"

bool CameraPickViewGet(int, CameraPickView*) {
    return false;
}
bool CameraFrustumSphereCheck(int, const D3DXVECTOR3&, float) {
    return true;
}
int CameraTableSize() {
    return gObjectLimits.Camera;
}
bool CameraSlotLive(int camera) {
    CameraFrameInfo info;
    return camera > 0 && camera < CameraHighWater() && CameraFrameInfoGet(camera, &info) && info.inUse &&
           !info.freed;
}
bool Texture2DSlotLive(intptr_t) {
    return false;
}
bool Texture2DVideoSlotLive(intptr_t) {
    return false;
}

void PickCursorPosition(float* x, float* y) {
    POINT p{};
    GetCursorPos(&p);
    *x = static_cast<float>(p.x - gWindowClientOriginX);
    *y = static_cast<float>(p.y - gWindowClientOriginY);
}
