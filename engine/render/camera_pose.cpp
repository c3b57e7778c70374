// Stand-in camera poses (see camera_pose.h).
#include "render/camera_pose.h"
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
    CameraFrameInfo info;
    if (!CameraFrameInfoGet(camera, &info)) return false;
    *pose = CameraPose{};
    pose->inUse = info.inUse;
    pose->freed = info.freed;
    return true;
}

void CameraPoseStandInSet(int camera, const CameraPose& pose) {
    gStandInPoses[camera] = pose;
}

void CameraPoseStandInClear() {
    gStandInPoses.clear();
}

bool HeadsetListenerPoseGet(D3DXVECTOR3*, D3DXQUATERNION*) {
    return false; // no headset library on this platform
}
