// Shadow-map and texture-projection settings applied to both of the headset's eye cameras.
#include "input/oculus_rift.h"
#include "ke2_input.h"
#include "ke2_shadows.h"

namespace {
// The camera operation on each eye camera, with the caller's arguments unchanged.
template <class Apply> void BothEyes(Apply apply) {
    // Until the eye cameras exist, each setter in this file returns without effect. The value is
    // not kept for later, so a caller that sets shadows too early has to repeat the call once the
    // cameras are created.
    if (!gOculusRiftState.eyeCamerasCreated) return;
    // Left runs before right, and both get identical arguments. No per-eye offset is worked out
    // here, so the two views keep matching shadow settings as long as changes go through these
    // functions.
    apply(gOculusRiftState.leftCamera);
    apply(gOculusRiftState.rightCamera);
}
} // namespace

// The lambda captures the arguments by reference. That works because BothEyes calls it twice and
// returns without storing it; a deferred call would read dead parameters.
void iOculusRiftCameraShadowMapBlurSet(int passes, float radius) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapBlurSet(c, passes, radius); });
}
void iOculusRiftCameraShadowMapCascadeEnable(bool enable) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapCascadeEnable(c, enable); });
}
void iOculusRiftCameraShadowMapCascadeBiasSet(int cascade, float bias) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapCascadeBiasSet(c, cascade, bias); });
}
void iOculusRiftCameraShadowMapCascadeDensitySet(float density) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapCascadeDensitySet(c, density); });
}
// The same two pointers go to both cameras, so the cascade has one focus shared by the eyes. They
// are passed on unchecked, as is the cascade index.
void iOculusRiftShadowMapCascadeFocusSet(int cascade, D3DXVECTOR3* location, D3DXQUATERNION* orientation) {
    BothEyes([&](CAMERA* c) { iShadowMapCascadeFocusSet(c, cascade, location, orientation); });
}
void iOculusRiftShadowMapCascadeConfigureSet(int cascade, float extent, float depth) {
    BothEyes([&](CAMERA* c) { iShadowMapCascadeConfigureSet(c, cascade, extent, depth); });
}
void iOculusRiftCameraShadowMapCascadeAutoManagerSet(float scale, float distance, float height) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapCascadeAutoManagerSet(c, scale, distance, height); });
}
void iOculusRiftCameraShadowMapPointActiveCount(int count) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapPointActiveCount(c, count); });
}
// Here and in the other point and spot setters, `map` picks one map on each camera. Its range is
// not tested in this layer.
void iOculusRiftCameraShadowMapPointClipDistanceSet(int map, float nearDistance, float farDistance,
                                                    float limit) {
    BothEyes(
        [&](CAMERA* c) { iCameraShadowMapPointClipDistanceSet(c, map, nearDistance, farDistance, limit); });
}
void iOculusRiftCameraShadowMapPointDensitySet(int map, float density) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapPointDensitySet(c, map, density); });
}
void iOculusRiftCameraShadowMapPointFadeRangeSet(int map, float start, float end) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapPointFadeRangeSet(c, map, start, end); });
}
// Both eyes receive the one location; the distance between the eyes plays no part in it.
void iOculusRiftCameraShadowMapPointLocationSet(int map, D3DXVECTOR3* location) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapPointLocationSet(c, map, location); });
}
void iOculusRiftCameraShadowMapSpotActiveCount(int count) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapSpotActiveCount(c, count); });
}
void iOculusRiftCameraShadowMapSpotClipDistanceSet(int map, float nearDistance, float farDistance,
                                                   float limit) {
    BothEyes(
        [&](CAMERA* c) { iCameraShadowMapSpotClipDistanceSet(c, map, nearDistance, farDistance, limit); });
}
void iOculusRiftCameraShadowMapSpotConeAngleSet(int map, float degrees) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapSpotConeAngleSet(c, map, degrees); });
}
void iOculusRiftCameraShadowMapSpotDensitySet(int map, float density) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapSpotDensitySet(c, map, density); });
}
void iOculusRiftCameraShadowMapSpotFadeRangeSet(int map, float start, float end) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapSpotFadeRangeSet(c, map, start, end); });
}
void iOculusRiftCameraShadowMapSpotLocationSet(int map, D3DXVECTOR3* location) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapSpotLocationSet(c, map, location); });
}
void iOculusRiftCameraShadowMapSpotOrientationSet(int map, D3DXQUATERNION* orientation) {
    BothEyes([&](CAMERA* c) { iCameraShadowMapSpotOrientationSet(c, map, orientation); });
}
// No record is kept here of whether the maps exist, so each call repeats the create operation on
// both cameras.
void iOculusRiftCameraTextureProjectionMapsCreate() {
    BothEyes([](CAMERA* c) { iCameraTextureProjectionMapsCreate(c); });
}
// This depends on the same guard as the setters: it has to run while eyeCamerasCreated is still
// true. Once the flag is cleared the call does nothing, and the maps are not destroyed through
// this route.
void iOculusRiftCameraTextureProjectionMapsDestroy() {
    BothEyes([](CAMERA* c) { iCameraTextureProjectionMapsDestroy(c); });
}
