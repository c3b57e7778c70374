// What the listener reads of a camera: its flags and pose, from the camera table.
#pragma once
#include "d3dx/d3dx_types.h"

struct CameraPose {
    bool inUse = false;
    bool freed = false;
    bool headsetEyeCamera = false; // one of the head-mounted display's two eye cameras
    D3DXVECTOR3 location{0.0f, 0.0f, 0.0f};
    D3DXQUATERNION orientation{0.0f, 0.0f, 0.0f, 1.0f};
};

// False for a slot outside the camera table.
bool CameraPoseGet(int camera, CameraPose* pose);
// Test hook: gives a slot a pose of its own (until cleared).
void CameraPoseStandInSet(int camera, const CameraPose& pose);
void CameraPoseStandInClear();

// The head-mounted display's pose for the listener: false while the display is not started or its
// eye cameras were not made.
bool HeadsetListenerPoseGet(D3DXVECTOR3* rootLocation, D3DXQUATERNION* rootOrientation);
