// The headset library stand-in: one optional simulated headset behind reference-counted devices,
// and the stereo configuration's distortion worked out from the lens coefficients.
#include "ovr/ovr.h"

#include <cmath>
#include <cstring>

namespace {

bool gSystemUp = false;
unsigned gLogMask = 0;
bool gAttached = false;
ovr_sim::Headset gHeadset;
int gReferences = 0;
bool gResetCalled = false;
std::mutex gTrackerLock; // the library's device thread would write the readings under it

OVR::DeviceManager gManager;
OVR::HMDDevice gHmd;
OVR::SensorDevice gSensor;

} // namespace

namespace OVR {

void SensorDevice::Release() {
    --gReferences;
}

const Profile* HMDDevice::GetProfile() const {
    return gAttached && gHeadset.profile ? &gHeadset.user : nullptr;
}

SensorDevice* HMDDevice::GetSensor() {
    if (!gAttached || !gHeadset.sensor) return nullptr;
    ++gReferences;
    return &gSensor;
}

bool HMDDevice::GetDeviceInfo(HMDInfo* info) const {
    if (!info || !gAttached || !gHeadset.description) return false;
    *info = gHeadset.info;
    return true;
}

void HMDDevice::Release() {
    --gReferences;
}

DeviceManager* DeviceManager::Create() {
    if (!gSystemUp) return nullptr;
    ++gReferences;
    return &gManager;
}

HMDDevice* DeviceManager::CreateFirstHMD() {
    if (!gAttached) return nullptr;
    ++gReferences;
    return &gHmd;
}

void DeviceManager::Release() {
    --gReferences;
}

bool SensorFusion::AttachToSensor(SensorDevice* sensor) {
    std::lock_guard<std::mutex> l(lock_);
    sensor_ = sensor;
    return sensor != nullptr;
}

Quatf SensorFusion::GetOrientation() const {
    std::lock_guard<std::mutex> l(gTrackerLock);
    return sensor_ && gAttached ? gHeadset.orientation : Quatf{};
}

Quatf SensorFusion::GetPredictedOrientation() const {
    std::lock_guard<std::mutex> l(gTrackerLock);
    if (!sensor_ || !gAttached) return Quatf{};
    return prediction_ ? gHeadset.predicted : gHeadset.orientation;
}

Vector3f SensorFusion::GetAngularVelocity() const {
    std::lock_guard<std::mutex> l(gTrackerLock);
    return sensor_ && gAttached ? gHeadset.angularVelocity : Vector3f{};
}

Vector3f SensorFusion::GetAcceleration() const {
    std::lock_guard<std::mutex> l(gTrackerLock);
    return sensor_ && gAttached ? gHeadset.acceleration : Vector3f{};
}

void SensorFusion::SetPredictionEnabled(bool enabled) {
    std::lock_guard<std::mutex> l(lock_);
    prediction_ = enabled;
}

bool SensorFusion::IsPredictionEnabled() const {
    std::lock_guard<std::mutex> l(lock_);
    return prediction_;
}

void SensorFusion::SetPrediction(float seconds, bool enable) {
    std::lock_guard<std::mutex> l(lock_);
    delta_ = seconds;
    prediction_ = enable;
}

float SensorFusion::GetPredictionDelta() const {
    std::lock_guard<std::mutex> l(lock_);
    return delta_;
}

void SensorFusion::Reset() {
    std::lock_guard<std::mutex> l(gTrackerLock);
    gResetCalled = true;
    if (gAttached) gHeadset.orientation = gHeadset.predicted = Quatf{};
}

void StereoConfig::SetHMDInfo(const HMDInfo& info) {
    info_ = info;
    dirty_ = true;
}

void StereoConfig::SetFullViewport(int x, int y, int width, int height) {
    viewport_[0] = x, viewport_[1] = y, viewport_[2] = width, viewport_[3] = height;
    dirty_ = true;
}

void StereoConfig::SetStereoMode(StereoMode mode) {
    mode_ = mode;
    dirty_ = true;
}

void StereoConfig::SetDistortionFitPointVP(float x, float y) {
    fitX_ = x, fitY_ = y;
    dirty_ = true;
}

void StereoConfig::SetFOV(float radians) {
    fov_ = radians;
    dirty_ = true;
}

const DistortionConfig& StereoConfig::GetDistortionConfig() {
    if (!dirty_) return distortion_;
    dirty_ = false;
    DistortionConfig d;
    if (info_.HScreenSize > 0) {
        std::memcpy(d.K, info_.DistortionK, sizeof d.K);
        std::memcpy(d.ChromaticAberration, info_.ChromaAbCorrection, sizeof d.ChromaticAberration);
        const float lensOffset = info_.HScreenSize * 0.25f - info_.LensSeparationDistance * 0.5f;
        d.XCenterOffset = mode_ == Stereo_None ? 0.0f : 4.0f * lensOffset / info_.HScreenSize;
        const float eyeWidth = viewport_[2] * (mode_ == Stereo_None ? 1.0f : 0.5f);
        const float aspect = viewport_[3] > 0 ? eyeWidth / viewport_[3] : 1.0f;
        // The scale that keeps the fit point in view: the radial warp f(r)/r at its radius.
        const float dx = fitX_ - d.XCenterOffset, dy = fitY_ / aspect;
        const float r2 = dx * dx + dy * dy;
        d.Scale = d.K[0] + r2 * (d.K[1] + r2 * (d.K[2] + r2 * d.K[3]));
    }
    distortion_ = d;
    return distortion_;
}

void System::Init(unsigned logMask) {
    gSystemUp = true;
    gLogMask = logMask;
}

void System::Destroy() {
    gSystemUp = false;
}

bool System::IsInitialized() {
    return gSystemUp;
}

} // namespace OVR

namespace ovr_sim {

Headset TypicalHeadset() {
    Headset h;
    OVR::HMDInfo& i = h.info;
    i.HResolution = 1280;
    i.VResolution = 800;
    i.HScreenSize = 0.14976f;
    i.VScreenSize = 0.0936f;
    i.VScreenCenter = 0.0468f;
    i.EyeToScreenDistance = 0.041f;
    i.LensSeparationDistance = 0.0635f;
    i.InterpupillaryDistance = 0.064f;
    const float k[4] = {1.0f, 0.22f, 0.24f, 0.0f}, c[4] = {0.996f, -0.004f, 1.014f, 0.0f};
    std::memcpy(i.DistortionK, k, sizeof k);
    std::memcpy(i.ChromaAbCorrection, c, sizeof c);
    i.DesktopX = 1920;
    i.DesktopY = 0;
    std::strcpy(i.DisplayDeviceName, "\\\\.\\DISPLAY2");
    std::strcpy(h.user.Name, "Tester");
    h.user.Gender = 1;
    h.user.PlayerHeight = 1.78f;
    h.user.IPD = 0.0635f;
    h.user.EyeHeight = 1.66f;
    return h;
}

void HeadsetAttach(const Headset& headset) {
    std::lock_guard<std::mutex> l(gTrackerLock);
    gHeadset = headset;
    gAttached = true;
    gResetCalled = false;
}

void HeadsetRemove() {
    std::lock_guard<std::mutex> l(gTrackerLock);
    gHeadset = Headset{};
    gAttached = false;
}

void TrackerSet(const OVR::Quatf& orientation, const OVR::Quatf& predicted,
                const OVR::Vector3f& angularVelocity, const OVR::Vector3f& acceleration) {
    std::lock_guard<std::mutex> l(gTrackerLock);
    gHeadset.orientation = orientation;
    gHeadset.predicted = predicted;
    gHeadset.angularVelocity = angularVelocity;
    gHeadset.acceleration = acceleration;
}

int ReferencesHeld() {
    return gReferences;
}

unsigned LogMask() {
    return gLogMask;
}

bool FusionResetCalled() {
    return gResetCalled;
}

} // namespace ovr_sim
