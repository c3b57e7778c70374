// The head-mounted display: start-up against the headset library, the eye cameras and the head
// root, the per-frame eye projections, view offsets and lens parameters, the head tracker and
// the user profile.
#include "input/oculus_rift.h"

#include "core/settings.h"
#include "d3dx/d3dx_math.h"
#include "input/services.h"
#include "ke2_camera.h"
#include "ke2_input.h"
#include "ke2_maths.h"
#include "ke2_postprocess.h"
#include "render/camera_pose.h"
#include "render/camera_record.h"

#include <cmath>
#include <cstring>

OculusRiftState gOculusRiftState;
OculusRiftHeadsetRecord gOculusRiftHeadset;

namespace {

constexpr unsigned kLogMask = 0x300;
constexpr float kDegreesPerRadian = 57.29577951308232f;
constexpr float kRadiansPerDegree = 0.0174532924f;
constexpr float kStartedFieldOfView = 110.0f;
constexpr size_t kNameSize = 260;

OculusRiftState& S() {
    return gOculusRiftState;
}

bool Ready() {
    return S().eyeCamerasCreated && S().started;
}

bool Tracking() {
    return S().sensor && S().fusion && S().started;
}

CameraRecord* LiveCamera(CAMERA* camera) {
    CameraRecord* c = CameraSlot(static_cast<int>(reinterpret_cast<intptr_t>(camera)));
    return c && camera && c->inUse && !c->freed ? c : nullptr;
}

void InfoFromLibrary(const OVR::HMDInfo& l) {
    OculusRiftHMDInfoRecord& i = S().info;
    i.horizontalResolution = l.HResolution;
    i.verticalResolution = l.VResolution;
    i.horizontalScreenSize = l.HScreenSize;
    i.verticalScreenSize = l.VScreenSize;
    i.verticalScreenCentre = l.VScreenCenter;
    i.eyeToScreenDistance = l.EyeToScreenDistance;
    i.lensSeparationDistance = l.LensSeparationDistance;
    i.interpupillaryDistance = l.InterpupillaryDistance;
    std::memcpy(i.distortionK, l.DistortionK, sizeof i.distortionK);
    std::memcpy(i.chromaticAberration, l.ChromaAbCorrection, sizeof i.chromaticAberration);
    i.displayName.assign(l.DisplayDeviceName, strnlen(l.DisplayDeviceName, sizeof l.DisplayDeviceName));
}

// The window and adapter choice read the headset's display through the core's record.
void HeadsetRecordPublish() {
    OculusRiftHeadsetRecord& h = gOculusRiftHeadset;
    h = OculusRiftHeadsetRecord{};
    h.found = S().started;
    if (!h.found) return;
    std::strncpy(h.displayDeviceName, S().info.displayName.c_str(), sizeof h.displayDeviceName - 1);
    h.resolutionWidth = static_cast<int>(S().info.horizontalResolution);
    h.resolutionHeight = static_cast<int>(S().info.verticalResolution);
    h.desktopX = S().libraryInfo.DesktopX;
    h.desktopY = S().libraryInfo.DesktopY;
}

void Translation(float (&m)[16], float d) {
    std::memset(m, 0, sizeof m);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    m[3] = d;
}

void Multiply(float (&out)[16], const float (&a)[16], const float (&b)[16]) {
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[row * 4 + k] * b[k * 4 + col];
            r[row * 4 + col] = s;
        }
    std::memcpy(out, r, sizeof r);
}

void EyeDistortionWrite(OculusRiftEyeDistortion& e, float lensCentreX, float aspect) {
    const OVR::DistortionConfig& d = S().distortion;
    e.lensCentre[0] = lensCentreX;
    e.lensCentre[1] = 0.5f;
    e.scale[0] = 0.5f / d.Scale;
    e.scale[1] = 0.5f * aspect / d.Scale;
    e.inputScale[0] = 2.0f;
    e.inputScale[1] = 2.0f / aspect;
    std::memcpy(e.warp, d.K, sizeof e.warp);
    std::memcpy(e.chromaticAberration, d.ChromaticAberration, sizeof e.chromaticAberration);
}

void BoundedCopy(char* dst, const char* text) {
    std::strncpy(dst, text, kNameSize - 1);
    dst[kNameSize - 1] = '\0';
}

// The library's right-handed head rotation as the engine's left-handed one.
D3DXQUATERNION HeadRotation(bool predicted) {
    const OVR::Quatf o = predicted ? S().fusion->GetPredictedOrientation() : S().fusion->GetOrientation();
    const float x = o.x, y = o.y, z = o.z, w = o.w;
    const float r00 = x * x + w * w - y * y - z * z, r01 = 2 * (x * y - w * z), r02 = 2 * (x * z + w * y);
    const float r10 = 2 * (w * z + x * y), r11 = y * y + w * w - x * x - z * z, r12 = 2 * (y * z - w * x);
    const float r20 = 2 * (x * z - w * y), r21 = 2 * (y * z + w * x), r22 = z * z + w * w - x * x - y * y;
    const D3DXMATRIX d(-r00, r10, r20, 0, -r01, r11, r21, 0, r02, -r12, -r22, 0, 0, 0, 0, 1);
    D3DXQUATERNION q1, q2, out;
    D3DXQuaternionRotationMatrix(&q1, &d);
    iQuaternionFromEulerAngles(&q2, 0.0f, 180.0f, 0.0f);
    D3DXQuaternionMultiply(&out, &q1, &q2);
    return out;
}

} // namespace

void OculusRiftInit() {
    OculusRiftState& s = S();
    OVR::System::Init(kLogMask);
    if (gDisplaySettings.OculusRift != 1) {
        HeadsetRecordPublish();
        return;
    }
    s.manager = OVR::DeviceManager::Create();
    if (s.manager) s.headset = s.manager->CreateFirstHMD();
    if (s.headset) {
        if (const OVR::Profile* p = s.headset->GetProfile()) {
            s.profileName.assign(p->Name, strnlen(p->Name, sizeof p->Name));
            s.playerGender = p->Gender;
            s.playerHeight = p->PlayerHeight;
            s.playerIPD = p->IPD;
            s.playerEyeHeight = p->EyeHeight;
        }
        s.sensor = s.headset->GetSensor();
    }
    if (s.sensor) {
        s.fusion = new OVR::SensorFusion();
        s.fusion->AttachToSensor(s.sensor);
        s.fusion->SetPredictionEnabled(true);
        s.fusion->SetPrediction(0.05f);
        if (s.headset->GetDeviceInfo(&s.libraryInfo)) InfoFromLibrary(s.libraryInfo);
    }
    s.started = true;
    if (!s.headset) {
        s.started = false;
        s.errorCode = s.sensor ? 2 : 1;
    } else if (!s.sensor) {
        s.started = false;
        s.errorCode = 3;
    } else if (s.info.displayName == "NULL") {
        s.started = false;
        s.errorCode = 4;
    }
    if (s.started) {
        s.stereo.SetHMDInfo(s.libraryInfo);
        s.stereo.SetFullViewport(0, 0, static_cast<int>(s.info.horizontalResolution),
                                 static_cast<int>(s.info.verticalResolution));
        s.stereo.SetStereoMode(OVR::Stereo_LeftRight_Multipass);
        s.stereo.SetDistortionFitPointVP(-1.0f, 0.0f);
        if (s.info.horizontalScreenSize > 0.0f) {
            if (s.info.horizontalScreenSize > 0.14f)
                s.stereo.SetDistortionFitPointVP(-1.0f, 0.0f);
            else
                s.stereo.SetDistortionFitPointVP(0.0f, 1.0f);
        }
        s.stereo.SetFOV(kStartedFieldOfView * kRadiansPerDegree);
        s.eyeFieldOfView = kStartedFieldOfView;
    }
    HeadsetRecordPublish();
}

void OculusRiftShutdown() {
    OculusRiftState& s = S();
    s.info = OculusRiftHMDInfoRecord{};
    if (s.sensor) s.sensor->Release();
    if (s.headset) s.headset->Release();
    if (s.manager) s.manager->Release();
    s.sensor = nullptr;
    s.headset = nullptr;
    s.manager = nullptr;
    delete s.fusion;
    s.fusion = nullptr;
    s.rootLocation = {0, 0, 0};
    s.rootOrientation = {0, 0, 0, 1};
    s.nearDistance = 0.025f;
    s.farDistance = 10000.0f;
    s.eyeFieldOfView = 85.0f;
    s.halfScreenDistance = s.verticalFieldOfView = s.quarterScreenWidth = s.lensOffset = 0.0f;
    s.projectionCentreOffset = s.halfEyeSeparation = s.additionalOffset = 0.0f;
    // The next start-up's first eye update takes the field of view at scale 1 again.
    s.distortion = OVR::DistortionConfig{};
    s.chromaticAberrationCorrection = false;
    s.profileName = "NULL";
    s.playerGender = 0;
    s.playerHeight = 1.0f;
    s.playerIPD = 0.064f;
    s.playerEyeHeight = 1.0f;
    s.eyeCamerasCreated = false;
    s.started = false;
    s.errorCode = 0;
    gOculusRiftHeadset = OculusRiftHeadsetRecord{};
    OVR::System::Destroy();
}

bool OculusRiftHeadsetRefresh() {
    OculusRiftState& s = S();
    if (!s.headset || !s.headset->GetDeviceInfo(&s.libraryInfo)) return false;
    InfoFromLibrary(s.libraryInfo);
    HeadsetRecordPublish();
    return gOculusRiftHeadset.found;
}

void OculusRiftEyeCamerasUpdate() {
    if (!Ready()) return;
    OculusRiftState& s = S();
    const OVR::HMDInfo& l = s.libraryInfo;
    s.eyeAspectRatio = static_cast<float>(l.HResolution * 0.5) / static_cast<float>(l.VResolution);
    s.halfScreenDistance = 0.5f * l.VScreenSize * s.distortion.Scale;
    s.verticalFieldOfView = 2.0f * std::atan(s.halfScreenDistance / l.EyeToScreenDistance);
    s.quarterScreenWidth = l.HScreenSize * 0.25f;
    s.lensOffset = s.quarterScreenWidth - l.LensSeparationDistance * 0.5f;
    s.projectionCentreOffset = 4.0f * s.lensOffset / l.HScreenSize;

    const CameraRecord* left = LiveCamera(s.leftCamera);
    const float n = left ? left->nearDistance : s.nearDistance, f = left ? left->farDistance : s.farDistance;
    const float t = std::tan(s.verticalFieldOfView / 2.0f);
    float p[16] = {};
    p[0] = 1.0f / (s.eyeAspectRatio * t);
    p[5] = 1.0f / t;
    p[10] = f / (f - n);
    p[11] = f * n / (n - f);
    p[14] = 1.0f;
    float shift[16];
    Translation(shift, s.projectionCentreOffset);
    Multiply(s.leftProjection, shift, p);
    Translation(shift, -s.projectionCentreOffset);
    Multiply(s.rightProjection, shift, p);

    s.halfEyeSeparation = l.InterpupillaryDistance * 0.5f;
    Translation(s.leftViewOffset, s.halfEyeSeparation);
    Translation(s.rightViewOffset, -s.halfEyeSeparation);
    for (int i = 0; i < 16; ++i) {
        s.leftViewOffset[i] *= s.quarterScreenWidth;
        s.rightViewOffset[i] *= s.quarterScreenWidth;
    }

    s.distortion = s.stereo.GetDistortionConfig();
    const float dx = s.distortion.XCenterOffset;
    EyeDistortionWrite(s.leftDistortion, 0.5f * (1.0f + dx * 0.5f), s.eyeAspectRatio);
    EyeDistortionWrite(s.rightDistortion, 0.5f * (1.0f - dx * 0.5f), s.eyeAspectRatio);

    const D3DXVECTOR3 leftOffset{s.additionalOffset, 0, 0}, rightOffset{-s.additionalOffset, 0, 0};
    const D3DXVECTOR3 eyes[2] = {iVectorLocationOffset(&s.rootLocation, &s.rootOrientation, &leftOffset),
                                 iVectorLocationOffset(&s.rootLocation, &s.rootOrientation, &rightOffset)};
    CAMERA* cameras[2] = {s.leftCamera, s.rightCamera};
    for (int e = 0; e < 2; ++e)
        if (CameraRecord* c = LiveCamera(cameras[e])) {
            c->location = eyes[e];
            c->orientation = s.rootOrientation;
            c->fieldOfView = s.verticalFieldOfView * kDegreesPerRadian;
        }
}

bool OculusRiftEyeMatrices(bool leftEye, D3DXMATRIX* viewOffset, D3DXMATRIX* projection) {
    if (!Ready()) return false;
    const OculusRiftState& s = S();
    // Stored for column vectors; the engine's matrices act on row vectors.
    const D3DXMATRIX offset(leftEye ? s.leftViewOffset : s.rightViewOffset);
    const D3DXMATRIX project(leftEye ? s.leftProjection : s.rightProjection);
    D3DXMatrixTranspose(viewOffset, &offset);
    D3DXMatrixTranspose(projection, &project);
    return true;
}

bool HeadsetListenerPoseGet(D3DXVECTOR3* rootLocation, D3DXQUATERNION* rootOrientation) {
    if (!Ready()) return false;
    if (rootLocation) *rootLocation = S().rootLocation;
    if (rootOrientation) *rootOrientation = S().rootOrientation;
    return true;
}

bool iOculusRiftDeviceCreate() {
    OculusRiftState& s = S();
    if (!s.started || s.eyeCamerasCreated) return false;
    s.leftCamera = iCameraCreate(0.0f, 0.0f, 0.5f, 1.0f);
    s.rightCamera = iCameraCreate(0.5f, 0.0f, 0.5f, 1.0f);
    // No eye at all is no headset view: report it, and leave the create open to another try.
    if (!s.leftCamera && !s.rightCamera) return false;
    CAMERA* cameras[2] = {s.leftCamera, s.rightCamera};
    for (int e = 0; e < 2; ++e)
        if (CameraRecord* c = LiveCamera(cameras[e])) {
            c->location = s.rootLocation;
            c->nearDistance = s.nearDistance;
            c->farDistance = s.farDistance;
            c->fieldOfView = s.eyeFieldOfView;
            c->eyeCamera = 1;
            (e == 0 ? c->leftEye : c->rightEye) = 1;
        }
    s.eyeCamerasCreated = true;
    return true;
}

int iOculusRiftDeviceCreate_ErrorReport() {
    return S().errorCode;
}

CAMERA* iOculusRiftCameraLeftGet() {
    return Ready() ? S().leftCamera : nullptr;
}

CAMERA* iOculusRiftCameraRightGet() {
    return Ready() ? S().rightCamera : nullptr;
}

void iOculusRiftCameraHide() {
    if (!Ready()) return;
    if (S().leftCamera) iCameraHide(S().leftCamera);
    if (S().rightCamera) iCameraHide(S().rightCamera);
}

void iOculusRiftCameraShow() {
    if (!Ready()) return;
    if (S().leftCamera) iCameraShow(S().leftCamera);
    if (S().rightCamera) iCameraShow(S().rightCamera);
}

void iOculusRiftCameraClipDistanceSet(float nearDistance, float farDistance) {
    if (!Ready()) return;
    S().nearDistance = nearDistance;
    S().farDistance = farDistance;
    for (CAMERA* camera : {S().leftCamera, S().rightCamera})
        if (CameraRecord* c = LiveCamera(camera)) {
            c->nearDistance = nearDistance;
            c->farDistance = farDistance;
        }
}

void iOculusRiftCameraRootLocationSet(D3DXVECTOR3* location) {
    if (Ready() && location) S().rootLocation = *location;
}

void iOculusRiftCameraRootLocation(D3DXVECTOR3* location) {
    if (Ready() && location) *location = S().rootLocation;
}

void iOculusRiftCameraRootOrientationSet(D3DXQUATERNION* orientation) {
    if (Ready() && orientation) S().rootOrientation = *orientation;
}

void iOculusRiftCameraRootOrientation(D3DXQUATERNION* orientation) {
    if (Ready() && orientation) *orientation = S().rootOrientation;
}

void iOculusRiftCameraRootEulerOrientationSet(float x, float y, float z) {
    if (Ready()) iQuaternionFromEulerAngles(&S().rootOrientation, x, y, z);
}

void iOculusRiftCameraLeftLocation(D3DXVECTOR3* location) {
    if (!Ready() || !location) return;
    if (const CameraRecord* c = LiveCamera(S().leftCamera)) *location = c->location;
}

void iOculusRiftCameraRightLocation(D3DXVECTOR3* location) {
    if (!Ready() || !location) return;
    if (const CameraRecord* c = LiveCamera(S().rightCamera)) *location = c->location;
}

void iOculusRiftCameraAdditionalOffsetSet(float offset) {
    if (Ready()) S().additionalOffset = offset;
}

void iOculusRiftChromaticAberrationCorrectionEnable(bool enable) {
    if (Ready()) S().chromaticAberrationCorrection = enable;
}

// The camera calls skip an eye whose camera is not in use, and clamp the level.
void iOculusRiftCameraFXAAEnable(bool enable) {
    if (!Ready()) return;
    iCameraFXAAEnable(S().leftCamera, enable);
    iCameraFXAAEnable(S().rightCamera, enable);
}

void iOculusRiftCameraFXAALevelSet(int level) {
    if (!Ready()) return;
    iCameraFXAALevelSet(S().leftCamera, level);
    iCameraFXAALevelSet(S().rightCamera, level);
}

void iOculusRiftHMDOrientation(D3DXQUATERNION* orientation, bool predicted) {
    if (Tracking() && orientation) *orientation = HeadRotation(predicted);
}

void iOculusRiftHMDEulerOrientation(float& x, float& y, float& z, bool predicted) {
    if (!Tracking()) return;
    const D3DXQUATERNION q = HeadRotation(predicted);
    D3DXVECTOR3 e;
    iQuaternionToEulerAngles(&q, &e);
    x = e.x, y = e.y, z = e.z;
}

void iOculusRiftHMDAngularVelocity(D3DXVECTOR3* velocity) {
    if (!Tracking() || !velocity) return;
    const OVR::Vector3f v = S().fusion->GetAngularVelocity();
    *velocity = {v.x * kDegreesPerRadian, v.y * kDegreesPerRadian, v.z * kDegreesPerRadian};
}

void iOculusRiftHMDAcceleration(D3DXVECTOR3* acceleration) {
    if (!Tracking() || !acceleration) return;
    const OVR::Vector3f a = S().fusion->GetAcceleration();
    *acceleration = {a.x / 9.81f, a.y / 9.81f, a.z / 9.81f};
}

void iOculusRiftHMDPredictionEnable(bool enable) {
    if (Tracking()) S().fusion->SetPredictionEnabled(enable);
}

float iOculusRiftHMDPrediction() {
    return Tracking() ? S().fusion->GetPredictionDelta() : 0.0f;
}

void iOculusRiftHMDPredictionSet(float seconds) {
    if (Tracking()) S().fusion->SetPrediction(seconds, true);
}

void iOculusRiftHMDForwardOrientationReset() {
    if (Tracking()) S().fusion->Reset();
}

void iOculusRiftHMDProfile_Name(char* name) {
    if (!name) return;
    // The profile is the user's own text; the caller's buffer holds 260 characters.
    BoundedCopy(name, Tracking() ? S().profileName.c_str() : "No Profile Name Found");
}

int iOculusRiftHMDProfile_PlayerGender() {
    return Tracking() ? S().playerGender : 0;
}

float iOculusRiftHMDProfile_PlayerHeight() {
    return Tracking() ? S().playerHeight : 1.0f;
}

float iOculusRiftHMDProfile_PlayerIPD() {
    return Tracking() ? S().playerIPD : 0.064f;
}

float iOculusRiftHMDProfile_PlayerEyeHeight() {
    return Tracking() ? S().playerEyeHeight : 0.9f;
}
