// The head-mounted display's state: the library objects held, the headset description, the eye
// cameras with the matrices the camera pass gives them, the head root and the user profile.
#pragma once
#include "d3dx/d3dx_types.h"
#include "ovr/ovr.h"

#include <string>

struct CAMERA;

// The engine's copy of the headset description.
struct OculusRiftHMDInfoRecord {
    uint32_t horizontalResolution = 1280, verticalResolution = 800;
    float horizontalScreenSize = 0.14976f, verticalScreenSize = 0.0936f, verticalScreenCentre = 0.5f;
    float eyeToScreenDistance = 0.041f, lensSeparationDistance = 0.0635f, interpupillaryDistance = 0.064f;
    float distortionK[4] = {1.0f, 0.22f, 0.24f, 0.0f};
    float chromaticAberration[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    std::string displayName = "NULL";
};

// The lens-distortion parameters of one eye camera, as the headset distortion pass reads them.
struct OculusRiftEyeDistortion {
    float lensCentre[2] = {0, 0};
    float scale[2] = {0, 0};
    float inputScale[2] = {0, 0};
    float warp[4] = {0, 0, 0, 0};
    float chromaticAberration[4] = {0, 0, 0, 0};
};

struct OculusRiftState {
    OVR::DeviceManager* manager = nullptr;
    OVR::HMDDevice* headset = nullptr;
    OVR::SensorDevice* sensor = nullptr;
    OVR::SensorFusion* fusion = nullptr;
    OVR::StereoConfig stereo;
    OVR::DistortionConfig distortion;                        // copied at the end of each eye update
    float leftProjection[16] = {}, rightProjection[16] = {}; // row-major, for column vectors
    float leftViewOffset[16] = {}, rightViewOffset[16] = {};
    float eyeAspectRatio = 0;
    OVR::HMDInfo libraryInfo{};
    OculusRiftHMDInfoRecord info;
    CAMERA* leftCamera = nullptr;
    CAMERA* rightCamera = nullptr;
    OculusRiftEyeDistortion leftDistortion, rightDistortion;
    D3DXVECTOR3 rootLocation{0, 0, 0};
    D3DXQUATERNION rootOrientation{0, 0, 0, 1};
    float nearDistance = 0.025f, farDistance = 10000.0f;
    float eyeFieldOfView = 85.0f;
    float halfScreenDistance = 0, verticalFieldOfView = 0, quarterScreenWidth = 0, lensOffset = 0;
    float projectionCentreOffset = 0, halfEyeSeparation = 0, additionalOffset = 0;
    bool chromaticAberrationCorrection = false;
    std::string profileName = "NULL";
    int playerGender = 0;
    float playerHeight = 1.0f, playerIPD = 0.064f, playerEyeHeight = 1.0f;
    bool eyeCamerasCreated = false;
    bool started = false;
    int errorCode = 0;
};

extern OculusRiftState gOculusRiftState;

// An eye camera's view offset (applied after its view) and projection, for row vectors; false
// while the headset is not started or its eye cameras were not made.
bool OculusRiftEyeMatrices(bool leftEye, D3DXMATRIX* viewOffset, D3DXMATRIX* projection);
