// Input devices and the head-mounted display: keyboard, mouse and typed text, Xbox 360 pads,
// DirectInput game controllers, the motion controllers and the headset with its eye cameras.
// Keys are named by Windows virtual-key codes. Auto-repeat queries fire at once, again after the
// first delay, then every interval (frames of 1/60 s of logic time), while the host keeps asking.
// Device buttons read as held until a click takes the press.
#pragma once
#include "dinput/dijoystate2.h"
#include "ke2_text.h"
#include "ke2_types.h"

struct CAMERA;
struct MD5MESH;
struct SPRITE;
struct TEXTURE2D;
struct GAMEPAD_XBOX360_CONTROLLER;
struct DIRECTINPUTDEVICE;

// Keyboard. Left and right Shift, Ctrl and Alt read as 16, 17 and 18; Alt, F10 and Alt
// combinations never read as down.
KE2_API bool iKeyDown(int code);
KE2_API bool iKeyClick(int code);
KE2_API bool iKeyClickAutoRepeat(int code, float firstDelay, float interval);
// The character typed: -1 Enter, -2 Backspace, 0 none or while Ctrl, Alt, arrows or F1-F12 are
// held. With once true each press is reported once.
KE2_API int iTypedChar(bool once);

// Mouse: buttons 1 left, 2 right, 4 middle; the cursor across the window, 0..1.
KE2_API bool iMouseButtonDown(int code);
KE2_API bool iMouseButtonClick(int code);
KE2_API float iMouseX();
KE2_API float iMouseY();
KE2_API void iMouseReset(D3DXVECTOR2* position);
KE2_API void iWindowsMouseHide(bool hide);
// Vertical cursor movement turns angle A, horizontal angle B; the cursor is re-centred.
KE2_API void iMouseLook(float* angleA, float speedA, float* angleB, float speedB, bool reset);
KE2_API void iMouseLookSet(D3DXVECTOR2* pitchYaw);
// (pitch, yaw) in degrees, pitch held inside the limit (at most 89.999), yaw wrapped past 360;
// (0, 0) while the window is inactive.
KE2_API D3DXVECTOR2 iMouseLookLimits(float pitchLimit);
KE2_API void iMouseLookRecord();
KE2_API void iMouseLookRecordSet();
KE2_API void iMouseLookSpeedSet(D3DXVECTOR2* speed);
KE2_API void iMouseLookSpeed(D3DXVECTOR2* speed);
// The wheel total (120 a notch) times scale.
KE2_API float iMouseZ(float scale);
KE2_API void iMouseZSet(float value);

// Xbox 360 pads: handles 1 to 4 name user indices 0 to 3. Buttons 0 A, 1 B, 2 X, 3 Y, 4-7 D-pad
// up, down, left, right, 8 Back, 9 Start, 10 and 11 the thumbs, 12 and 13 the shoulders.
KE2_API GAMEPAD_XBOX360_CONTROLLER* iGamepadXbox360Create();
KE2_API int iGamepadXbox360ConnectedCount();
KE2_API bool iGamepadXbox360ButtonDown(GAMEPAD_XBOX360_CONTROLLER* pad, unsigned long button);
KE2_API bool iGamepadXbox360ButtonClick(GAMEPAD_XBOX360_CONTROLLER* pad, unsigned long button);
KE2_API bool iGamepadXbox360ButtonClickAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, unsigned long button,
                                                  float firstDelay, float interval);
KE2_API int iGamepadXbox360TriggerLeft(GAMEPAD_XBOX360_CONTROLLER* pad);
KE2_API int iGamepadXbox360TriggerRight(GAMEPAD_XBOX360_CONTROLLER* pad);
KE2_API bool iGamepadXbox360TriggerLeftAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold,
                                                  float firstDelay, float interval);
KE2_API bool iGamepadXbox360TriggerRightAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold,
                                                   float firstDelay, float interval);
KE2_API int iGamepadXbox360ThumbStickLeftX(GAMEPAD_XBOX360_CONTROLLER* pad);
KE2_API int iGamepadXbox360ThumbStickLeftY(GAMEPAD_XBOX360_CONTROLLER* pad);
KE2_API int iGamepadXbox360ThumbStickRightX(GAMEPAD_XBOX360_CONTROLLER* pad);
KE2_API int iGamepadXbox360ThumbStickRightY(GAMEPAD_XBOX360_CONTROLLER* pad);
// direction true: at or above the threshold; false: at or below it.
KE2_API bool iGamepadXbox360ThumbStickLeftXAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold,
                                                      bool direction, float firstDelay, float interval);
KE2_API bool iGamepadXbox360ThumbStickLeftYAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold,
                                                      bool direction, float firstDelay, float interval);
KE2_API bool iGamepadXbox360ThumbStickRightXAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold,
                                                       bool direction, float firstDelay, float interval);
KE2_API bool iGamepadXbox360ThumbStickRightYAutoRepeat(GAMEPAD_XBOX360_CONTROLLER* pad, int threshold,
                                                       bool direction, float firstDelay, float interval);
KE2_API void iGamepadXbox360RumbleLeftMotorSet(GAMEPAD_XBOX360_CONTROLLER* pad, int speed);
KE2_API void iGamepadXbox360RumbleRightMotorSet(GAMEPAD_XBOX360_CONTROLLER* pad, int speed);
KE2_API void iGamepadXbox360RumbleReset(GAMEPAD_XBOX360_CONTROLLER* pad);
KE2_API void iGamepadXbox360ThumbstickLeftMouseCursorControl(GAMEPAD_XBOX360_CONTROLLER* pad, float speed);
KE2_API void iGamepadXbox360ThumbstickRightMouseCursorControl(GAMEPAD_XBOX360_CONTROLLER* pad, float speed);

// DirectInput game controllers other than pads (none while XInputOnly is set). Axes 0..65535.
KE2_API DIRECTINPUTDEVICE* iDirectInputDeviceCreate(bool autocenterOff, int forceFeedbackAxes);
KE2_API int iDirectInputDeviceCount();
// `name` holds at least 260 characters.
KE2_API void iDirectInputDeviceName(DIRECTINPUTDEVICE* device, char* name);
KE2_API void iDirectInputDeviceState(DIRECTINPUTDEVICE* device, DIJOYSTATE2* state);
KE2_API bool iDirectInputDeviceButtonDown(DIRECTINPUTDEVICE* device, int button);
KE2_API bool iDirectInputDeviceButtonClick(DIRECTINPUTDEVICE* device, int button);
KE2_API bool iDirectInputDeviceButtonClickAutoRepeat(DIRECTINPUTDEVICE* device, int button, float firstDelay,
                                                     float interval);
KE2_API bool iDirectInputDeviceDPadUpButtonDown(DIRECTINPUTDEVICE* device);
KE2_API bool iDirectInputDeviceDPadDownButtonDown(DIRECTINPUTDEVICE* device);
KE2_API bool iDirectInputDeviceDPadLeftButtonDown(DIRECTINPUTDEVICE* device);
KE2_API bool iDirectInputDeviceDPadRightButtonDown(DIRECTINPUTDEVICE* device);
KE2_API bool iDirectInputDeviceDPadUpButtonClick(DIRECTINPUTDEVICE* device);
KE2_API bool iDirectInputDeviceDPadDownButtonClick(DIRECTINPUTDEVICE* device);
KE2_API bool iDirectInputDeviceDPadLeftButtonClick(DIRECTINPUTDEVICE* device);
KE2_API bool iDirectInputDeviceDPadRightButtonClick(DIRECTINPUTDEVICE* device);
KE2_API bool iDirectInputDeviceDPadUpButtonClickAutoRepeat(DIRECTINPUTDEVICE* device, float firstDelay,
                                                           float interval);
KE2_API bool iDirectInputDeviceDPadDownButtonClickAutoRepeat(DIRECTINPUTDEVICE* device, float firstDelay,
                                                             float interval);
KE2_API bool iDirectInputDeviceDPadLeftButtonClickAutoRepeat(DIRECTINPUTDEVICE* device, float firstDelay,
                                                             float interval);
KE2_API bool iDirectInputDeviceDPadRightButtonClickAutoRepeat(DIRECTINPUTDEVICE* device, float firstDelay,
                                                              float interval);
KE2_API int iDirectInputDeviceThumbStickLeftX(DIRECTINPUTDEVICE* device);
KE2_API int iDirectInputDeviceThumbStickLeftY(DIRECTINPUTDEVICE* device);
KE2_API int iDirectInputDeviceThumbStickRightX(DIRECTINPUTDEVICE* device);
// useSlider picks slider 0 instead of Rz from the next poll on.
KE2_API int iDirectInputDeviceThumbStickRightY(DIRECTINPUTDEVICE* device, bool useSlider);
KE2_API bool iDirectInputDeviceThumbStickLeftXAutoRepeat(DIRECTINPUTDEVICE* device, int threshold,
                                                         bool direction, float firstDelay, float interval);
KE2_API bool iDirectInputDeviceThumbStickLeftYAutoRepeat(DIRECTINPUTDEVICE* device, int threshold,
                                                         bool direction, float firstDelay, float interval);
KE2_API bool iDirectInputDeviceThumbStickRightXAutoRepeat(DIRECTINPUTDEVICE* device, int threshold,
                                                          bool direction, float firstDelay, float interval);
KE2_API bool iDirectInputDeviceThumbStickRightYAutoRepeat(DIRECTINPUTDEVICE* device, int threshold,
                                                          bool direction, float firstDelay, float interval,
                                                          bool useSlider);
KE2_API void iDirectInputDeviceForceFeedBackEffectStart(DIRECTINPUTDEVICE* device);
KE2_API void iDirectInputDeviceForceFeedBackEffectStop(DIRECTINPUTDEVICE* device);
KE2_API bool iDirectInputDeviceForceFeedEffectActive(DIRECTINPUTDEVICE* device);
KE2_API void iDirectInputDeviceForceFeedBackEffectUpdate(DIRECTINPUTDEVICE* device, int x, int y, int z);

// Motion controllers. Buttons 0-6 left hand, 7-13 right: 1, 2, 3, 4, start, stick press, bumper.
KE2_API void iSixenseRazorHydraInit();
KE2_API void iSixenseRazorHydraDestroy();
KE2_API bool iSixenseRazorHydraBaseIsConnected();
KE2_API bool iSixenseRazorHydraHemisphereTrackingIsEnabled();
KE2_API bool iSixenseRazorHydraControllersAreDocked();
KE2_API bool iSixenseRazorHydraButtonDown(unsigned long button);
KE2_API bool iSixenseRazorHydraButtonClick(unsigned long button);
KE2_API bool iSixenseRazorHydraButtonClickAutoRepeat(unsigned long button, float firstDelay, float interval);
KE2_API int iSixenseRazorHydraLeftTrigger();
KE2_API int iSixenseRazorHydraRightTrigger();
KE2_API bool iSixenseRazorHydraLeftTriggerAutoRepeat(int threshold, float firstDelay, float interval);
KE2_API bool iSixenseRazorHydraRightTriggerAutoRepeat(int threshold, float firstDelay, float interval);
KE2_API int iSixenseRazorHydraLeftThumbStickX();
KE2_API int iSixenseRazorHydraLeftThumbStickY();
KE2_API int iSixenseRazorHydraRightThumbStickX();
KE2_API int iSixenseRazorHydraRightThumbStickY();
KE2_API bool iSixenseRazorHydraLeftThumbStickXAutoRepeat(int threshold, bool direction, float firstDelay,
                                                         float interval);
KE2_API bool iSixenseRazorHydraLeftThumbStickYAutoRepeat(int threshold, bool direction, float firstDelay,
                                                         float interval);
KE2_API bool iSixenseRazorHydraRightThumbStickXAutoRepeat(int threshold, bool direction, float firstDelay,
                                                          float interval);
KE2_API bool iSixenseRazorHydraRightThumbStickYAutoRepeat(int threshold, bool direction, float firstDelay,
                                                          float interval);
KE2_API void iSixenseRazorHydraLeftPosition(D3DXVECTOR3* position);
KE2_API void iSixenseRazorHydraRightPosition(D3DXVECTOR3* position);
KE2_API void iSixenseRazorHydraLeftOrientation(D3DXQUATERNION* orientation);
KE2_API void iSixenseRazorHydraRightOrientation(D3DXQUATERNION* orientation);
KE2_API void iSixenseRazorHydraLeftVelocityDirection(D3DXVECTOR3* direction);
KE2_API void iSixenseRazorHydraRightVelocityDirection(D3DXVECTOR3* direction);
KE2_API void iSixenseRazorHydraLeftVelocityOrientation(D3DXQUATERNION* orientation);
KE2_API void iSixenseRazorHydraRightVelocityOrientation(D3DXQUATERNION* orientation);
// Kilometres (or miles) per hour over the last frame.
KE2_API float iSixenseRazorHydraLeftSpeed(bool kilometres);
KE2_API float iSixenseRazorHydraRightSpeed(bool kilometres);

// Head-mounted display. Without a started headset every call does nothing and queries answer
// their not-met values.
KE2_API bool iOculusRiftDeviceCreate();
KE2_API int iOculusRiftDeviceCreate_ErrorReport();
KE2_API CAMERA* iOculusRiftCameraLeftGet();
KE2_API CAMERA* iOculusRiftCameraRightGet();
KE2_API void iOculusRiftCameraHide();
KE2_API void iOculusRiftCameraShow();
KE2_API void iOculusRiftCameraClipDistanceSet(float nearDistance, float farDistance);
KE2_API void iOculusRiftCameraRootLocationSet(D3DXVECTOR3* location);
KE2_API void iOculusRiftCameraRootLocation(D3DXVECTOR3* location);
KE2_API void iOculusRiftCameraRootOrientationSet(D3DXQUATERNION* orientation);
KE2_API void iOculusRiftCameraRootOrientation(D3DXQUATERNION* orientation);
KE2_API void iOculusRiftCameraRootEulerOrientationSet(float x, float y, float z);
KE2_API void iOculusRiftCameraLeftLocation(D3DXVECTOR3* location);
KE2_API void iOculusRiftCameraRightLocation(D3DXVECTOR3* location);
KE2_API void iOculusRiftCameraAdditionalOffsetSet(float offset);
KE2_API void iOculusRiftChromaticAberrationCorrectionEnable(bool enable);
// FXAA on or off, and its level (clamped to 0..5), on both eye cameras.
KE2_API void iOculusRiftCameraFXAAEnable(bool enable);
KE2_API void iOculusRiftCameraFXAALevelSet(int level);
KE2_API void iOculusRiftHMDOrientation(D3DXQUATERNION* orientation, bool predicted);
KE2_API void iOculusRiftHMDEulerOrientation(float& x, float& y, float& z, bool predicted);
KE2_API void iOculusRiftHMDAngularVelocity(D3DXVECTOR3* velocity);
KE2_API void iOculusRiftHMDAcceleration(D3DXVECTOR3* acceleration);
KE2_API void iOculusRiftHMDPredictionEnable(bool enable);
KE2_API float iOculusRiftHMDPrediction();
KE2_API void iOculusRiftHMDPredictionSet(float seconds);
KE2_API void iOculusRiftHMDForwardOrientationReset();
// `name` holds at least 260 characters.
KE2_API void iOculusRiftHMDProfile_Name(char* name);
KE2_API int iOculusRiftHMDProfile_PlayerGender();
KE2_API float iOculusRiftHMDProfile_PlayerHeight();
KE2_API float iOculusRiftHMDProfile_PlayerIPD();
KE2_API float iOculusRiftHMDProfile_PlayerEyeHeight();

// Camera operations applied to the eye cameras: true when either eye sees the sphere (and when no
// eye cameras exist); the listener follows the left eye, and so the head root.
KE2_API bool iOculusRiftMeshBoundingSphereCheck(MD5MESH* mesh, D3DXVECTOR3* offset);
KE2_API bool iOculusRiftMeshImposterBoundingSphereCheck(MD5MESH* mesh, int i, D3DXVECTOR3* offset);
KE2_API void iListenerOculusRiftCameraSet();
// A sprite of the named eye's camera; null before the eye cameras exist.
KE2_API SPRITE* iOculusRiftCameraLeftSpriteCreate(TEXTURE2D* texture);
KE2_API SPRITE* iOculusRiftCameraRightSpriteCreate(TEXTURE2D* texture);
// A font of the named eye's camera, and projection and screen rays through that eye; null, false or
// outputs untouched before the eye cameras exist.
KE2_API FONT* iOculusRiftCameraLeftFontCreate(char* face, DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style,
                                              DWRITE_FONT_STRETCH stretch);
KE2_API FONT* iOculusRiftCameraRightFontCreate(char* face, DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style,
                                               DWRITE_FONT_STRETCH stretch);
KE2_API bool iOculusRiftCameraLeft3DLocationToScreen(D3DXVECTOR2* out, D3DXVECTOR3* location);
KE2_API bool iOculusRiftCameraRight3DLocationToScreen(D3DXVECTOR2* out, D3DXVECTOR3* location);
KE2_API void iOculusRiftCameraLeftScreenRay(D3DXVECTOR2* screenPoint, D3DXVECTOR3* outOrigin,
                                            D3DXVECTOR3* outDirection);
KE2_API void iOculusRiftCameraRightScreenRay(D3DXVECTOR2* screenPoint, D3DXVECTOR3* outOrigin,
                                             D3DXVECTOR3* outDirection);
// The camera shadow-map and texture-projection settings on both eye cameras.
KE2_API void iOculusRiftCameraShadowMapBlurSet(int passes, float radius);
KE2_API void iOculusRiftCameraShadowMapCascadeEnable(bool enable);
KE2_API void iOculusRiftCameraShadowMapCascadeBiasSet(int cascade, float bias);
KE2_API void iOculusRiftCameraShadowMapCascadeDensitySet(float density);
KE2_API void iOculusRiftShadowMapCascadeFocusSet(int cascade, D3DXVECTOR3* location,
                                                 D3DXQUATERNION* orientation);
KE2_API void iOculusRiftShadowMapCascadeConfigureSet(int cascade, float extent, float depth);
KE2_API void iOculusRiftCameraShadowMapCascadeAutoManagerSet(float scale, float distance, float height);
KE2_API void iOculusRiftCameraShadowMapPointActiveCount(int count);
KE2_API void iOculusRiftCameraShadowMapPointClipDistanceSet(int map, float nearDistance, float farDistance,
                                                            float limit);
KE2_API void iOculusRiftCameraShadowMapPointDensitySet(int map, float density);
KE2_API void iOculusRiftCameraShadowMapPointFadeRangeSet(int map, float start, float end);
KE2_API void iOculusRiftCameraShadowMapPointLocationSet(int map, D3DXVECTOR3* location);
KE2_API void iOculusRiftCameraShadowMapSpotActiveCount(int count);
KE2_API void iOculusRiftCameraShadowMapSpotClipDistanceSet(int map, float nearDistance, float farDistance,
                                                           float limit);
KE2_API void iOculusRiftCameraShadowMapSpotConeAngleSet(int map, float degrees);
KE2_API void iOculusRiftCameraShadowMapSpotDensitySet(int map, float density);
KE2_API void iOculusRiftCameraShadowMapSpotFadeRangeSet(int map, float start, float end);
KE2_API void iOculusRiftCameraShadowMapSpotLocationSet(int map, D3DXVECTOR3* location);
KE2_API void iOculusRiftCameraShadowMapSpotOrientationSet(int map, D3DXQUATERNION* orientation);
KE2_API void iOculusRiftCameraTextureProjectionMapsCreate();
KE2_API void iOculusRiftCameraTextureProjectionMapsDestroy();
