// The numbers under which every camera's pipeline stack holds the post-process pipelines; each pass
// names its pipeline by one of these.
#pragma once

namespace PostProcessPipelineSlot {
constexpr int kCount = 192;

constexpr int LinearizeDepth = 0;
constexpr int HbaoH = 1;  // + step size - 1 (1..8)
constexpr int HbaoV = 9;  // + step size - 1
constexpr int BlurH = 17; // + kernel radius / 2 (0, 2 .. 16)
constexpr int BlurV = 26;
constexpr int Ssao = 35;
constexpr int CopyTexture = 36;
constexpr int BoxBlurV = 37;
constexpr int Copy = 38;
constexpr int BoxBlurH = 39;
constexpr int CopyTranspose = 40;
constexpr int ConvertRectToPolar = 41;
constexpr int ConvertPolarToRect = 42;
constexpr int CombineSceneSsao = 43;
constexpr int CombineSceneHbao = 44;
constexpr int CombineSceneBlur = 45;
constexpr int ColorScene = 46;
constexpr int CopyTexture2 = 47;
constexpr int LinearDepthBlurFactor = 48;
// 49..60: groups of four (CoC spread H, V, DoF H, V) for sample-radius variants 2, 1, 0.
constexpr int SampleRadiusFamilies = 49;
constexpr int CombineSceneDof = 61;
constexpr int BokehPointGen = 62;
constexpr int BokehShapeGen = 63;
constexpr int CombineSceneDofBokeh = 64;
constexpr int Luminance = 65;
constexpr int LuminanceAdaption = 66;
constexpr int BloomThreshold = 67;
constexpr int BloomBoxBlurV = 68;
constexpr int BloomBoxBlurH = 69;
constexpr int ToneMap = 70;
constexpr int LuminanceExtract = 71;
constexpr int FlipXY = 72;
constexpr int LensFlare = 73;
constexpr int LensFlareMask = 74;
constexpr int CombineSceneLuminance = 75;
constexpr int CombineSceneHbaoLuminance = 76;
constexpr int CombineSceneSsaoLuminance = 77;
constexpr int CombineSceneDofLuminance = 78;
constexpr int CombineSceneDofBokehLuminance = 79;
constexpr int CopyTextureLuminance = 80; // the two-source copy, also the god-ray combine
constexpr int CombineSceneLuminanceLensFlare = 81;
constexpr int CombineSceneBlurLuminance = 82;
constexpr int CombineSceneHbaoLuminanceLensFlare = 83;
constexpr int CombineSceneSsaoLuminanceLensFlare = 84;
constexpr int ColorLuminanceExtract = 85;
constexpr int CombineLuminanceGodRays = 86;
constexpr int CombineBlurLuminanceGodRays = 87;
constexpr int CsMotionBlur = 88;
constexpr int MotionBlur = 172;
constexpr int ToonOutline = 173;
constexpr int GlowExtract = 174;
constexpr int GlowTrail = 175;
constexpr int CombineSceneGlow = 176;
constexpr int ShadowBoxBlurV = 177;
constexpr int ShadowBoxBlurH = 178;
constexpr int ShadowClip = 179;
constexpr int MergeShadowDepth = 180;
constexpr int MergeShadowMaps = 181;
constexpr int DownScaleDepth = 182;
constexpr int MergeRgb = 183;
constexpr int OculusRiftScene = 184;
constexpr int OculusRiftCaScene = 185;
constexpr int Fxaa = 186; // + mode (0..5)

// Sample-radius variant 0..2 (radius 2, 5, 10); kind 0 CoC spread H, 1 V, 2 DoF H, 3 V.
constexpr int SampleRadius(int variant, int kind) {
    return SampleRadiusFamilies + (2 - variant) * 4 + kind;
}

// The colour passes: mode 0 the colour scene, then bleach bypass, cross-processing, cross-processing
// crush, sepia, sepia crush, monochrome; permutation p 0..11 (film grain, vignette, scan lines, dirt).
enum ColorMode : int { kColorScene, kBleachBypass, kXPro, kXProCrush, kSepia, kSepiaCrush, kMonochrome };
constexpr int Color(int mode, int p) {
    constexpr int low[7] = {0, 89, 93, 109, 97, 101, 105};
    constexpr int high[7] = {116, 124, 132, 140, 148, 156, 164};
    if (p >= 4) return high[mode] + p - 4;
    if (mode == kColorScene) return p == 0 ? ColorScene : 112 + p;
    return low[mode] + p;
}
} // namespace PostProcessPipelineSlot
