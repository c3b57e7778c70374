// The race camera: the state every track frame turns into gCamera's field of view, location and
// orientation. The chase camera with four presets, look-back, spectating other bikes, the orbit
// and free cameras of the menus, and the scripted shots before the start and after the finish.
#pragma once
#include "KestraneEngine2.h"

#include <cstdint>

namespace drovane {

struct CameraPreset {
    float height, distance, pitch, fov;
};
constexpr int kCameraPresetCount = 4;
// "Drovane", "Drovane High", "Vintage", "Internal".
constexpr CameraPreset kCameraPresets[kCameraPresetCount] = {{5.65f, -15.7f, 4.0f, 60.0f},
                                                             {7.25f, -18.7f, 4.0f, 60.0f},
                                                             {5.35f, -18.0f, 4.0f, 40.0f},
                                                             {2.6f, 1.44f, 2.0f, 55.0f}};

enum CameraShotSequence {
    kShotsFlyby = 0,
    kShotsFinish = 1,
    kShotsMenu = 2,
    kShotsShowroom = 3,
    kShotSequences = 9
};

struct CameraStateRecord {
    D3DXVECTOR3 location{0, 0, 0};
    D3DXVECTOR3 offset{0, 0, 0};
    D3DXVECTOR3 lookTarget{0, 0, 0};
    D3DXQUATERNION orientation{-90, 0, 0, 1}; // as stored; every mode overwrites it before use
    CameraPreset presets[kCameraPresetCount] = {kCameraPresets[0], kCameraPresets[1], kCameraPresets[2],
                                                kCameraPresets[3]};
    int preset = 0;
    int mode = 0; // the menu camera mode, 0..5
    int shot = 0, shotFrames = 0;
    int spectatedBike = 0;
    uint8_t spectating = 0;
    D3DXVECTOR3 followLocation{0, 0, 0};
    D3DXQUATERNION followOrientation{0, 0, 0, 1};
    float followSpeed = 0, followYawInput = 0, followTopSpeed2 = 0, followSteer = 0;
    int followControl = 0;
    uint8_t followRespawning = 0;
    float fov = 60;
    float fovExtra = 0;
    float nearClip = 0.525f, farClip = 8000;
    float smoothing = 100;
    float fovSmoothing = 40;
    float pitch = 0, yaw = 0, roll = 0;
    float orbitAngle = 0; // radians
    float orbitRadius = 13;
    uint8_t firstFrame = 1;
    int shotIndex[kShotSequences] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
};
extern CameraStateRecord gCameraState;

void CameraCreate(); // makes gCamera
void CameraStateReset();
// Once a frame from every track frame function, in this order.
void SpectateUpdate();
void CameraUpdate();

// The mode functions CameraUpdate picks from.
void CameraChase();
void CameraOrbit(float radius, float height, float heightPerStick, float fov, float side);
void CameraFree();
void CameraIntroShots();
void CameraScriptedShots(int sequence);

} // namespace drovane
