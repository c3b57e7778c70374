// What the mesh module reads of the camera table: picking views, frustum answers, slot liveness.
#include "core/settings.h"
#include "mesh/scene_queries.h"
#include "render/camera_record.h"
#include "render/frustum_culling.h"

bool CameraPickViewGet(int camera, CameraPickView* out) {
    const CameraRecord* c = gCameraTable.Get(camera);
    if (!c || !out) return false;
    const D3D11_VIEWPORT& v = c->viewport;
    const float viewport[6] = {v.TopLeftX, v.TopLeftY, v.Width, v.Height, v.MinDepth, v.MaxDepth};
    for (int k = 0; k < 6; ++k)
        out->viewport[k] = viewport[k];
    out->fieldOfView = c->fieldOfView;
    out->view = c->viewMatrix;
    out->projection = c->projectionMatrix;
    return true;
}

bool CameraFrustumSphereCheck(int camera, const D3DXVECTOR3& centre, float radius) {
    return SphereFrustumTest(&centre, camera, radius);
}

// The configured size: mesh records size their per-camera flags before the table is allocated.
int CameraTableSize() {
    return gObjectLimits.Camera;
}

bool CameraSlotLive(int camera) {
    return camera < gCameraTable.HighWater() && gCameraTable.Get(camera) != nullptr;
}
