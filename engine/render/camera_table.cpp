// Stand-in for the camera table and the camera passes: an empty table of the configured size.
// Replaced in place by the scene renderer's work.
#include "core/object_table.h"
#include "core/settings.h"
#include "render/services.h"

namespace {
struct CameraRecord : ke2::TableSlot {
    uint8_t shown = 0;
    uint8_t renderEnabled = 0;
    uint8_t postProcessApplied = 0;
};
ke2::ObjectTable<CameraRecord> gCameraTable("Max Camera Created!");
} // namespace

void CameraTableAllocate() {
    gCameraTable.Allocate(gObjectLimits.Camera);
}
void CameraTableRelease() {
    gCameraTable.Release();
}
void CurrentViewStateClear() {}

int CameraHighWater() {
    return gCameraTable.HighWater();
}

bool CameraFrameInfoGet(int camera, CameraFrameInfo* info) {
    if (!info || camera <= 0 || camera >= gCameraTable.Limit()) return false;
    const CameraRecord& r = gCameraTable.Slot(camera);
    info->inUse = r.inUse;
    info->freed = r.freed;
    info->shown = r.shown;
    info->renderEnabled = r.renderEnabled;
    info->postProcessApplied = r.postProcessApplied;
    return true;
}

void CameraRenderTargetSet(int) {}
void CameraRender(int) {}
void MeshInstancesFrustumCull(int) {}
void MeshesRender() {}
void PointLightVisualsPlace() {}
void MeshInstancesCullReset() {}
void CameraTextureUpdate(int) {}
void CamerasDisplayResize() {}
void MeshWorldMatrixFlagsReset() {}
