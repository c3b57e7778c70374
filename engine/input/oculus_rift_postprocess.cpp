// The post-process switches and parameters applied to both of the headset's eye cameras, left first;
// without eye cameras both handles are null and each call does nothing.
#include "input/oculus_rift.h"
#include "ke2_postprocess.h"

namespace {
template <class F> void BothEyes(F apply) {
    apply(gOculusRiftState.leftCamera);
    apply(gOculusRiftState.rightCamera);
}
} // namespace

void iOculusRiftCameraPostProcess_Shadows_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_Shadows_Use(eye); });
}

void iOculusRiftCameraPostProcess_HBAO_Use(bool normals) {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_HBAO_Use(eye, normals); });
}

void iOculusRiftCameraPostProcess_Blur_Use(int level) {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_Blur_Use(eye, level); });
}

void iOculusRiftCameraPostProcess_DOF_Blur_Use(int level1, bool bokeh, int level2) {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_DOF_Blur_Use(eye, level1, bokeh, level2); });
}

void iOculusRiftCameraPostProcess_GodRays_Use(int level) {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_GodRays_Use(eye, level); });
}

void iOculusRiftCameraPostProcess_LuminanceBloom_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_LuminanceBloom_Use(eye); });
}

void iOculusRiftCameraPostProcess_HDR_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_HDR_Use(eye); });
}

void iOculusRiftCameraPostProcess_ObjectGlow_Use(bool trail, bool second) {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_ObjectGlow_Use(eye, trail, second); });
}

void iOculusRiftCameraPostProcess_MotionBlur_Use(bool mode) {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_MotionBlur_Use(eye, mode); });
}

void iOculusRiftCameraPostProcess_LensFlare_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_LensFlare_Use(eye); });
}

void iOculusRiftCameraPostProcess_BleachBypass_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_BleachBypass_Use(eye); });
}

void iOculusRiftCameraPostProcess_XPro_Use(TEXTURE2D* lookup) {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_XPro_Use(eye, lookup); });
}

void iOculusRiftCameraPostProcess_XProCrush_Use(TEXTURE2D* lookup) {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_XProCrush_Use(eye, lookup); });
}

void iOculusRiftCameraPostProcess_Sepia_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_Sepia_Use(eye); });
}

void iOculusRiftCameraPostProcess_SepiaCrush_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_SepiaCrush_Use(eye); });
}

void iOculusRiftCameraPostProcess_Monochrome_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_Monochrome_Use(eye); });
}

void iOculusRiftCameraPostProcess_FilmGrain_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_FilmGrain_Use(eye); });
}

void iOculusRiftCameraPostProcess_FilmDirt_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_FilmDirt_Use(eye); });
}

void iOculusRiftCameraPostProcess_Scanlines_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_Scanlines_Use(eye); });
}

void iOculusRiftCameraPostProcess_Vignette_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_Vignette_Use(eye); });
}

void iOculusRiftCameraPostProcess_Cartoon_Use() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcess_Cartoon_Use(eye); });
}

void iOculusRiftCameraPostProcessApply() {
    BothEyes([&](CAMERA* eye) { iCameraPostProcessApply(eye); });
}

void iOculusRiftCameraPostProcessRemove(bool removeHdr) {
    BothEyes([&](CAMERA* eye) { iCameraPostProcessRemove(eye, removeHdr); });
}

void iOculusRiftPostProcessBoxBlurScaleSet(float strength, float size, int passes) {
    BothEyes([&](CAMERA* eye) { iPostProcessBoxBlurScaleSet(eye, strength, size, passes); });
}

void iOculusRiftPostProcessDepthOfFieldSet(float a, float b, float c, float d) {
    BothEyes([&](CAMERA* eye) { iPostProcessDepthOfFieldSet(eye, a, b, c, d); });
}

void iOculusRiftPostProcessBokehSet(float p1, float p2, float p3, float p4, float p5) {
    BothEyes([&](CAMERA* eye) { iPostProcessBokehSet(eye, p1, p2, p3, p4, p5); });
}

void iOculusRiftPostProcessBokehStyleSet(int style) {
    BothEyes([&](CAMERA* eye) { iPostProcessBokehStyleSet(eye, style); });
}

void iOculusRiftPostProcessHdrToneMappingSet(float t1, float t2, float t3, float t4, float t5) {
    BothEyes([&](CAMERA* eye) { iPostProcessHdrToneMappingSet(eye, t1, t2, t3, t4, t5); });
}

void iOculusRiftPostProcessLuminanceBloomSet(float threshold, float size, int passes) {
    BothEyes([&](CAMERA* eye) { iPostProcessLuminanceBloomSet(eye, threshold, size, passes); });
}

void iOculusRiftPostProcessLensFlareSet(int count, float l1, float l2, D3DXVECTOR3* vector, float l3) {
    BothEyes([&](CAMERA* eye) { iPostProcessLensFlareSet(eye, count, l1, l2, vector, l3); });
}

void iOculusRiftPostProcessLensFlareTextureSet(TEXTURE2D* texture, TEXTURE2D* mask) {
    BothEyes([&](CAMERA* eye) { iPostProcessLensFlareTextureSet(eye, texture, mask); });
}

void iOculusRiftPostProcessLensFlareEnable(bool enable) {
    BothEyes([&](CAMERA* eye) { iPostProcessLensFlareEnable(eye, enable); });
}

void iOculusRiftPostProcessGodRaysSet(D3DXVECTOR3* location, float r1, float r2, float r3) {
    BothEyes([&](CAMERA* eye) { iPostProcessGodRaysSet(eye, location, r1, r2, r3); });
}

void iOculusRiftPostProcessColorCorrectionSet(float brightness, float contrast, float saturation, float hue) {
    BothEyes(
        [&](CAMERA* eye) { iPostProcessColorCorrectionSet(eye, brightness, contrast, saturation, hue); });
}

void iOculusRiftPostProcessBleachBypassIntensitySet(float intensity) {
    BothEyes([&](CAMERA* eye) { iPostProcessBleachBypassIntensitySet(eye, intensity); });
}

void iOculusRiftPostProcessXProBlendSet(float blend) {
    BothEyes([&](CAMERA* eye) { iPostProcessXProBlendSet(eye, blend); });
}

void iOculusRiftPostProcessXProCrushSet(float crush) {
    BothEyes([&](CAMERA* eye) { iPostProcessXProCrushSet(eye, crush); });
}

void iOculusRiftPostProcessSepiaBlendSet(D3DXVECTOR3* tone1, D3DXVECTOR3* tone2, float amount, float blend) {
    BothEyes([&](CAMERA* eye) { iPostProcessSepiaBlendSet(eye, tone1, tone2, amount, blend); });
}

void iOculusRiftPostProcessFilmGrainSet(float speed, float g1, float g2, int g3, float g4, float g5) {
    BothEyes([&](CAMERA* eye) { iPostProcessFilmGrainSet(eye, speed, g1, g2, g3, g4, g5); });
}

void iOculusRiftPostProcessFilmDirtSet(float d1, float d2, float interval) {
    BothEyes([&](CAMERA* eye) { iPostProcessFilmDirtSet(eye, d1, d2, interval); });
}

void iOculusRiftPostProcessFilmDirtTextureSet(TEXTURE2D* texture) {
    BothEyes([&](CAMERA* eye) { iPostProcessFilmDirtTextureSet(eye, texture); });
}

void iOculusRiftPostProcessScanlinesSet(float s1, float speed, D3DXVECTOR3* color, float s2) {
    BothEyes([&](CAMERA* eye) { iPostProcessScanlinesSet(eye, s1, speed, color, s2); });
}

void iOculusRiftPostProcessVignetteSet(float first, float second) {
    BothEyes([&](CAMERA* eye) { iPostProcessVignetteSet(eye, first, second); });
}

void iOculusRiftPostProcessMotionBlurSet(float m1, float m2, int samples) {
    BothEyes([&](CAMERA* eye) { iPostProcessMotionBlurSet(eye, m1, m2, samples); });
}

void iOculusRiftPostProcessCameraMotionBlurMaskUpdate(D3DXVECTOR3* vector, float value) {
    BothEyes([&](CAMERA* eye) { iPostProcessCameraMotionBlurMaskUpdate(eye, vector, value); });
}

void iOculusRiftPostProcessCartoonSet(float c1, float c2, float c3, float c4, float c5, float c6) {
    BothEyes([&](CAMERA* eye) { iPostProcessCartoonSet(eye, c1, c2, c3, c4, c5, c6); });
}

void iOculusRiftPostProcessGlowSet(float size, float o1, float o2, float o3) {
    BothEyes([&](CAMERA* eye) { iPostProcessGlowSet(eye, size, o1, o2, o3); });
}

void iOculusRiftPostProcessHBAORadiusSet(float radius) {
    BothEyes([&](CAMERA* eye) { iPostProcessHBAORadiusSet(eye, radius); });
}

void iOculusRiftPostProcessHBAOStepSizeSet(unsigned stepSize) {
    BothEyes([&](CAMERA* eye) { iPostProcessHBAOStepSizeSet(eye, stepSize); });
}

void iOculusRiftPostProcessHBAOAngleBiasSet(float angleBias) {
    BothEyes([&](CAMERA* eye) { iPostProcessHBAOAngleBiasSet(eye, angleBias); });
}

void iOculusRiftPostProcessHBAOStrengthSet(float strength) {
    BothEyes([&](CAMERA* eye) { iPostProcessHBAOStrengthSet(eye, strength); });
}

void iOculusRiftPostProcessHBAOPowerExponentSet(float exponent) {
    BothEyes([&](CAMERA* eye) { iPostProcessHBAOPowerExponentSet(eye, exponent); });
}

void iOculusRiftPostProcessHBAOBlurRadiusSet(unsigned radius) {
    BothEyes([&](CAMERA* eye) { iPostProcessHBAOBlurRadiusSet(eye, radius); });
}

void iOculusRiftPostProcessHBAOBlurSharpnessSet(float sharpness) {
    BothEyes([&](CAMERA* eye) { iPostProcessHBAOBlurSharpnessSet(eye, sharpness); });
}

void iOculusRiftPostProcessHBAOSceneDataSet(float a, float b, float c) {
    BothEyes([&](CAMERA* eye) { iPostProcessHBAOSceneDataSet(eye, a, b, c); });
}
