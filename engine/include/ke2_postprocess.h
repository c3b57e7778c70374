// Post-processing: each camera's switches for the effects of its chain (applied with
// iCameraPostProcessApply, removed with iCameraPostProcessRemove) and the effects' parameters. Setters
// clamp out-of-range values; a null, destroyed or unknown camera makes every call a no-op.
#pragma once
#include "ke2_types.h"

// Declares a C-style interface through which a game picks, tunes and runs full-screen effects per
// camera. The usual path is to call the _Use switches for the wanted effects, then
// iCameraPostProcessApply, which builds what those switches need and routes the camera's drawing
// through the chain. State lives with the camera, so two cameras can run different chains. Some
// switches exclude each other, which makes their call order matter: the last one called wins. The
// second half repeats the interface for the headset, without a camera argument, by making the
// per-camera call once per eye.
struct CAMERA;
// Incomplete types are enough here because cameras and textures cross this interface only as
// pointers. Code that reads their members needs the full definitions.
struct TEXTURE2D;

// Switches; targets for a newly switched-on effect exist after the next Apply.
KE2_API void iCameraPostProcess_Shadows_Use(CAMERA* camera);
KE2_API void iCameraPostProcess_HBAO_Use(CAMERA* camera, bool normals);
// There is no argument to switch the blur off again. It goes off when depth of field is switched
// on, or with iCameraPostProcessRemove.
KE2_API void iCameraPostProcess_Blur_Use(CAMERA* camera, int level); // turns depth of field off
// The bool sits between two ints, and C++ converts silently between them, so a wrong order still
// compiles: passing 1, 2, true gives level1 = 1, bokeh = true and level2 = 1.
KE2_API void iCameraPostProcess_DOF_Blur_Use(CAMERA* camera, int level1, bool bokeh,
                                             int level2); // box blur off
KE2_API void iCameraPostProcess_GodRays_Use(CAMERA* camera, int level);
KE2_API void iCameraPostProcess_LuminanceBloom_Use(CAMERA* camera);
KE2_API void iCameraPostProcess_HDR_Use(CAMERA* camera);
// Two adjacent bools: swapping trail and second compiles without a warning, so check the order at
// the call.
KE2_API void iCameraPostProcess_ObjectGlow_Use(CAMERA* camera, bool trail, bool second);
KE2_API void iCameraPostProcess_MotionBlur_Use(CAMERA* camera, bool mode);
KE2_API void iCameraPostProcess_LensFlare_Use(CAMERA* camera);
// Colour grading: at most one mode is on; a null lookup texture takes the default gradient.
KE2_API void iCameraPostProcess_BleachBypass_Use(CAMERA* camera);
// Replaces whichever grading mode was on. After iCameraPostProcess_Sepia_Use and then this call,
// only this mode remains; the calls do not stack.
KE2_API void iCameraPostProcess_XPro_Use(CAMERA* camera, TEXTURE2D* lookup);
KE2_API void iCameraPostProcess_XProCrush_Use(CAMERA* camera, TEXTURE2D* lookup);
KE2_API void iCameraPostProcess_Sepia_Use(CAMERA* camera);
KE2_API void iCameraPostProcess_SepiaCrush_Use(CAMERA* camera);
KE2_API void iCameraPostProcess_Monochrome_Use(CAMERA* camera);
KE2_API void iCameraPostProcess_FilmGrain_Use(CAMERA* camera);
KE2_API void iCameraPostProcess_FilmDirt_Use(CAMERA* camera);  // scan lines off
// Calling iCameraPostProcess_FilmDirt_Use and then this leaves scan lines on and film dirt off;
// the reverse order leaves film dirt.
KE2_API void iCameraPostProcess_Scanlines_Use(CAMERA* camera); // film dirt off
KE2_API void iCameraPostProcess_Vignette_Use(CAMERA* camera);
KE2_API void iCameraPostProcess_Cartoon_Use(CAMERA* camera);
// Takes an explicit on/off flag, unlike the _Use switches, so it can be turned off without
// removing the rest of the chain.
KE2_API void iCameraFXAAEnable(CAMERA* camera, bool enable);
// With clamping to the range, a level of 7 is taken as 5 and -1 as 0.
KE2_API void iCameraFXAALevelSet(CAMERA* camera, int level); // 0..5
// Creates the targets of the switches that are on and makes the camera draw through its chain.
KE2_API void iCameraPostProcessApply(CAMERA* camera);
// Every switch off and the targets released; removeHdr false keeps HDR and its adaptation history.
KE2_API void iCameraPostProcessRemove(CAMERA* camera, bool removeHdr);

// Parameters.
KE2_API void iPostProcessBoxBlurScaleSet(CAMERA* camera, float strength, float size, int passes);
KE2_API void iPostProcessDepthOfFieldSet(CAMERA* camera, float a, float b, float c, float d);
KE2_API void iPostProcessBokehSet(CAMERA* camera, float p1, float p2, float p3, float p4, float p5);
KE2_API void iPostProcessBokehStyleSet(CAMERA* camera, int style);
KE2_API void iPostProcessHdrToneMappingSet(CAMERA* camera, float t1, float t2, float t3, float t4, float t5);
KE2_API void iPostProcessLuminanceBloomSet(CAMERA* camera, float threshold, float size, int passes);
// The null rule at the top speaks of the camera, not of this vector, so pass the address of a real
// D3DXVECTOR3.
KE2_API void iPostProcessLensFlareSet(CAMERA* camera, int count, float l1, float l2, D3DXVECTOR3* vector,
                                      float l3);
KE2_API void iPostProcessLensFlareTextureSet(CAMERA* camera, TEXTURE2D* texture, TEXTURE2D* mask);
KE2_API void iPostProcessLensFlareEnable(CAMERA* camera, bool enable);
KE2_API void iPostProcessGodRaysSet(CAMERA* camera, D3DXVECTOR3* location, float r1, float r2, float r3);
// Four floats in a row, so the compiler cannot catch a wrong order: hue comes last, after
// saturation. Colour correction has no _Use switch of its own among the switches above.
KE2_API void iPostProcessColorCorrectionSet(CAMERA* camera, float brightness, float contrast,
                                            float saturation, float hue);
KE2_API void iPostProcessBleachBypassIntensitySet(CAMERA* camera, float intensity);
KE2_API void iPostProcessXProBlendSet(CAMERA* camera, float blend);
KE2_API void iPostProcessXProCrushSet(CAMERA* camera, float crush);
KE2_API void iPostProcessSepiaBlendSet(CAMERA* camera, D3DXVECTOR3* tone1, D3DXVECTOR3* tone2, float amount,
                                       float blend);
KE2_API void iPostProcessFilmGrainSet(CAMERA* camera, float speed, float g1, float g2, int g3, float g4,
                                      float g5);
KE2_API void iPostProcessFilmDirtSet(CAMERA* camera, float d1, float d2, float interval);
KE2_API void iPostProcessFilmDirtTextureSet(CAMERA* camera, TEXTURE2D* texture);
KE2_API void iPostProcessScanlinesSet(CAMERA* camera, float s1, float speed, D3DXVECTOR3* color, float s2);
KE2_API void iPostProcessVignetteSet(CAMERA* camera, float first, float second);
KE2_API void iPostProcessMotionBlurSet(CAMERA* camera, float m1, float m2, int samples);
KE2_API void iPostProcessCameraMotionBlurMaskUpdate(CAMERA* camera, D3DXVECTOR3* vector, float value);
KE2_API void iPostProcessCartoonSet(CAMERA* camera, float c1, float c2, float c3, float c4, float c5,
                                    float c6);
KE2_API void iPostProcessGlowSet(CAMERA* camera, float size, float o1, float o2, float o3);
KE2_API void iPostProcessHBAORadiusSet(CAMERA* camera, float radius);
// The parameter is unsigned, so a negative int wraps before the setter can clamp it: -1 arrives as
// 4294967295, a value that is too large rather than too small.
KE2_API void iPostProcessHBAOStepSizeSet(CAMERA* camera, unsigned stepSize);
KE2_API void iPostProcessHBAOAngleBiasSet(CAMERA* camera, float angleBias);
KE2_API void iPostProcessHBAOStrengthSet(CAMERA* camera, float strength);
KE2_API void iPostProcessHBAOPowerExponentSet(CAMERA* camera, float exponent);
KE2_API void iPostProcessHBAOBlurRadiusSet(CAMERA* camera, unsigned radius);
KE2_API void iPostProcessHBAOBlurSharpnessSet(CAMERA* camera, float sharpness);
KE2_API void iPostProcessHBAOSceneDataSet(CAMERA* camera, float a, float b, float c);

// The headset's two eye cameras: each applies the camera operation of the same name without
// "OculusRift" to the left eye camera, then to the right one.
KE2_API void iOculusRiftCameraPostProcess_Shadows_Use();
KE2_API void iOculusRiftCameraPostProcess_HBAO_Use(bool normals);
KE2_API void iOculusRiftCameraPostProcess_Blur_Use(int level);
KE2_API void iOculusRiftCameraPostProcess_DOF_Blur_Use(int level1, bool bokeh, int level2);
KE2_API void iOculusRiftCameraPostProcess_GodRays_Use(int level);
KE2_API void iOculusRiftCameraPostProcess_LuminanceBloom_Use();
KE2_API void iOculusRiftCameraPostProcess_HDR_Use();
KE2_API void iOculusRiftCameraPostProcess_ObjectGlow_Use(bool trail, bool second);
KE2_API void iOculusRiftCameraPostProcess_MotionBlur_Use(bool mode);
KE2_API void iOculusRiftCameraPostProcess_LensFlare_Use();
KE2_API void iOculusRiftCameraPostProcess_BleachBypass_Use();
// One lookup texture serves both eyes; with null, both take the default gradient.
KE2_API void iOculusRiftCameraPostProcess_XPro_Use(TEXTURE2D* lookup);
KE2_API void iOculusRiftCameraPostProcess_XProCrush_Use(TEXTURE2D* lookup);
KE2_API void iOculusRiftCameraPostProcess_Sepia_Use();
KE2_API void iOculusRiftCameraPostProcess_SepiaCrush_Use();
KE2_API void iOculusRiftCameraPostProcess_Monochrome_Use();
KE2_API void iOculusRiftCameraPostProcess_FilmGrain_Use();
KE2_API void iOculusRiftCameraPostProcess_FilmDirt_Use();
// The exclusion with film dirt is carried out per eye, so both eyes end with scan lines only.
KE2_API void iOculusRiftCameraPostProcess_Scanlines_Use();
KE2_API void iOculusRiftCameraPostProcess_Vignette_Use();
KE2_API void iOculusRiftCameraPostProcess_Cartoon_Use();
// Needed after the headset switches just as the per-camera form is after its own. One call covers
// both eyes, the left eye's targets being created first.
KE2_API void iOculusRiftCameraPostProcessApply();
// The flag goes to both eyes, so HDR is kept or dropped in the two together.
KE2_API void iOculusRiftCameraPostProcessRemove(bool removeHdr);
KE2_API void iOculusRiftPostProcessBoxBlurScaleSet(float strength, float size, int passes);
KE2_API void iOculusRiftPostProcessDepthOfFieldSet(float a, float b, float c, float d);
KE2_API void iOculusRiftPostProcessBokehSet(float p1, float p2, float p3, float p4, float p5);
KE2_API void iOculusRiftPostProcessBokehStyleSet(int style);
KE2_API void iOculusRiftPostProcessHdrToneMappingSet(float t1, float t2, float t3, float t4, float t5);
KE2_API void iOculusRiftPostProcessLuminanceBloomSet(float threshold, float size, int passes);
KE2_API void iOculusRiftPostProcessLensFlareSet(int count, float l1, float l2, D3DXVECTOR3* vector, float l3);
KE2_API void iOculusRiftPostProcessLensFlareTextureSet(TEXTURE2D* texture, TEXTURE2D* mask);
KE2_API void iOculusRiftPostProcessLensFlareEnable(bool enable);
// Both eyes receive the same location; no offset between the eyes is passed here.
KE2_API void iOculusRiftPostProcessGodRaysSet(D3DXVECTOR3* location, float r1, float r2, float r3);
KE2_API void iOculusRiftPostProcessColorCorrectionSet(float brightness, float contrast, float saturation,
                                                      float hue);
KE2_API void iOculusRiftPostProcessBleachBypassIntensitySet(float intensity);
KE2_API void iOculusRiftPostProcessXProBlendSet(float blend);
KE2_API void iOculusRiftPostProcessXProCrushSet(float crush);
KE2_API void iOculusRiftPostProcessSepiaBlendSet(D3DXVECTOR3* tone1, D3DXVECTOR3* tone2, float amount,
                                                 float blend);
KE2_API void iOculusRiftPostProcessFilmGrainSet(float speed, float g1, float g2, int g3, float g4, float g5);
KE2_API void iOculusRiftPostProcessFilmDirtSet(float d1, float d2, float interval);
KE2_API void iOculusRiftPostProcessFilmDirtTextureSet(TEXTURE2D* texture);
KE2_API void iOculusRiftPostProcessScanlinesSet(float s1, float speed, D3DXVECTOR3* color, float s2);
KE2_API void iOculusRiftPostProcessVignetteSet(float first, float second);
KE2_API void iOculusRiftPostProcessMotionBlurSet(float m1, float m2, int samples);
KE2_API void iOculusRiftPostProcessCameraMotionBlurMaskUpdate(D3DXVECTOR3* vector, float value);
KE2_API void iOculusRiftPostProcessCartoonSet(float c1, float c2, float c3, float c4, float c5, float c6);
KE2_API void iOculusRiftPostProcessGlowSet(float size, float o1, float o2, float o3);
KE2_API void iOculusRiftPostProcessHBAORadiusSet(float radius);
// The wrap of negative values to large unsigned ones happens at this call already, so both eyes
// receive the same wrapped number.
KE2_API void iOculusRiftPostProcessHBAOStepSizeSet(unsigned stepSize);
KE2_API void iOculusRiftPostProcessHBAOAngleBiasSet(float angleBias);
KE2_API void iOculusRiftPostProcessHBAOStrengthSet(float strength);
KE2_API void iOculusRiftPostProcessHBAOPowerExponentSet(float exponent);
KE2_API void iOculusRiftPostProcessHBAOBlurRadiusSet(unsigned radius);
KE2_API void iOculusRiftPostProcessHBAOBlurSharpnessSet(float sharpness);
KE2_API void iOculusRiftPostProcessHBAOSceneDataSet(float a, float b, float c);
