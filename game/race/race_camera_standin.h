// Stand-in for the race camera; the race issue replaces it in place.
#pragma once

namespace drovane {

// What the frame functions hand to the engine's camera each frame.
struct CameraStateRecord {
    float fov = 60.0f;
    float location[3] = {0.0f, 20.0f, -40.0f};
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f}; // quaternion x, y, z, w
};
extern CameraStateRecord gCameraState;

void CameraCreate(); // makes gCamera
void CameraStateReset();
void SpectateUpdate();
void CameraUpdate();

} // namespace drovane
