// Camera poses for the listener, read from the camera table (a test may give a slot its own).
#include "render/camera_pose.h"
#include "render/camera_record.h"
#include "render/services.h"

#include <map>

namespace {
std::map<int, CameraPose> gStandInPoses;
} // namespace

bool CameraPoseGet(int camera, CameraPose* pose) {
    if (!pose || camera <= 0) return false;
    auto it = gStandInPoses.find(camera);
    if (it != gStandInPoses.end()) {
        *pose = it->second;
        return true;
    }
    if (camera >= gCameraTable.Limit()) return false;
    const CameraRecord& c = gCameraTable.Slot(camera);
    pose->inUse = c.inUse;
    pose->freed = c.freed;
    pose->headsetEyeCamera = c.eyeCamera;
    pose->location = c.location;
    pose->orientation = c.orientation;
    return true;
}

void CameraPoseStandInSet(int camera, const CameraPose& pose) {
    gStandInPoses[camera] = pose;
}

void CameraPoseStandInClear() {
    gStandInPoses.clear();
}
