// Stand-in for the race camera; the race issue replaces it in place.
#include "race/race_camera_standin.h"

#include "KestraneEngine2.h"
#include "race/race_state.h"

namespace drovane {

CameraStateRecord gCameraState;

void CameraCreate() {
    if (!gCamera) gCamera = iCameraCreate(0.0f, 0.0f, 1.0f, 1.0f);
}

void CameraStateReset() {
    gCameraState = CameraStateRecord();
}

void SpectateUpdate() {}

void CameraUpdate() {
    for (int i = 0; i < 3; ++i)
        gCameraLocation[i] = gCameraState.location[i];
}

} // namespace drovane
