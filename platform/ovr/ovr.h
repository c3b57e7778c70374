// The headset library's calls the engine makes, in its own shapes: system start and stop, the
// device manager, the headset with its profile, description and head tracker, the sensor fusion
// and the stereo configuration that works out the lens distortion. No such library exists here:
// by default the device manager finds no headset. A simulated headset (ovr_sim) supplies the
// description, profile and tracker readings for tests.
#pragma once
#include <cstdint>
#include <mutex>

namespace OVR {

struct Quatf {
    float x = 0, y = 0, z = 0, w = 1;
};
struct Vector3f {
    float x = 0, y = 0, z = 0;
};

struct HMDInfo {
    unsigned HResolution = 0, VResolution = 0;
    float HScreenSize = 0, VScreenSize = 0, VScreenCenter = 0, EyeToScreenDistance = 0;
    float LensSeparationDistance = 0, InterpupillaryDistance = 0;
    float DistortionK[4] = {};
    float ChromaAbCorrection[4] = {};
    int DesktopX = 0, DesktopY = 0;
    char DisplayDeviceName[32] = {};
};

struct Profile {
    char Name[64] = {};
    int Gender = 0;
    float PlayerHeight = 0, IPD = 0, EyeHeight = 0;
};

// Devices are reference counted: a holder calls Release once.
class SensorDevice {
  public:
    void Release();
};

class HMDDevice {
  public:
    // Null when the headset has no user profile.
    const Profile* GetProfile() const;
    // A new reference to the head tracker, or null.
    SensorDevice* GetSensor();
    bool GetDeviceInfo(HMDInfo* info) const;
    void Release();
};

class DeviceManager {
  public:
    static DeviceManager* Create();
    // The first available headset (a new reference), or null.
    HMDDevice* CreateFirstHMD();
    void Release();
};

class SensorFusion {
  public:
    bool AttachToSensor(SensorDevice* sensor);
    Quatf GetOrientation() const;
    Quatf GetPredictedOrientation() const;
    Vector3f GetAngularVelocity() const;
    Vector3f GetAcceleration() const;
    void SetPredictionEnabled(bool enabled);
    bool IsPredictionEnabled() const;
    void SetPrediction(float seconds, bool enable = true);
    float GetPredictionDelta() const;
    void Reset();

  private:
    mutable std::mutex lock_;
    SensorDevice* sensor_ = nullptr;
    bool prediction_ = false;
    float delta_ = 0;
};

struct DistortionConfig {
    float K[4] = {1, 0, 0, 0};
    float XCenterOffset = 0, YCenterOffset = 0;
    float Scale = 1;
    float ChromaticAberration[4] = {1, 0, 1, 0};
};

enum StereoMode { Stereo_None = 0, Stereo_LeftRight_Multipass = 1 };

class StereoConfig {
  public:
    void SetHMDInfo(const HMDInfo& info);
    void SetFullViewport(int x, int y, int width, int height);
    void SetStereoMode(StereoMode mode);
    // The point (viewport coordinates, -1..1) that the distortion scale keeps in view.
    void SetDistortionFitPointVP(float x, float y);
    void SetFOV(float radians);
    // Brings the computed state up to date and returns the distortion.
    const DistortionConfig& GetDistortionConfig();

  private:
    HMDInfo info_{};
    int viewport_[4] = {0, 0, 1280, 800};
    StereoMode mode_ = Stereo_LeftRight_Multipass;
    float fitX_ = -1, fitY_ = 0, fov_ = 0;
    bool dirty_ = true;
    DistortionConfig distortion_{};
};

class System {
  public:
    static void Init(unsigned logMask);
    static void Destroy();
    static bool IsInitialized();
};

} // namespace OVR

namespace ovr_sim {

struct Headset {
    bool sensor = true;      // the headset has a head tracker
    bool description = true; // its description can be read
    bool profile = true;
    OVR::HMDInfo info{};
    OVR::Profile user{};
    OVR::Quatf orientation{}, predicted{};
    OVR::Vector3f angularVelocity{}, acceleration{};
};
// A typical headset: 1280 x 800, 0.14976 x 0.0936 m, the usual lenses, a profile and a tracker.
Headset TypicalHeadset();
// Test hooks: the device manager finds this headset from now on; Remove goes back to none.
void HeadsetAttach(const Headset& headset);
void HeadsetRemove();
// Changes the tracker's readings of an attached headset.
void TrackerSet(const OVR::Quatf& orientation, const OVR::Quatf& predicted,
                const OVR::Vector3f& angularVelocity, const OVR::Vector3f& acceleration);
// References the engine still holds to the manager, headset and sensor together (0 after a clean shutdown).
int ReferencesHeld();
unsigned LogMask();
bool FusionResetCalled();

} // namespace ovr_sim
