// The three stages a post-processed camera's image runs through after its scene: the effects, one
// combine into colour 63, then glow, grading, FXAA and the headset distortion into the output.
#include "postprocess/effect_passes.h"
#include "postprocess/postprocess_slots.h"
#include "input/oculus_rift.h"
#include "render/camera_record.h"
#include "render/services.h"

namespace {
namespace Slot = PostProcessPipelineSlot;

// Carries a camera's image through effects, combine and final output, in that order. The stages
// hand images to each other through the camera's numbered targets, and the flags in its settings
// block decide both which effects run and which combine branch reads their results, so a change to
// one side must be matched on the other. The final stage also uses two global pending flags, which
// have to be set and cleared around the draws in the order shown.
SRV* Color(CameraPostProcessTargets& t, int n) {
    return t.color[n].shaderResourceView;
}
RTV* ColorTarget(CameraPostProcessTargets& t, int n) {
    return t.color[n].renderTargetView;
}
// Must agree with the last target GodRaysRender writes for each level. At level 3 that pass copies
// 43 to 44 and then 44 to 45, so levels 2 and 3 both end in 45.
SRV* GodRayResult(CameraPostProcessTargets& t, const CameraPostProcessBlock& b) {
    return Color(t, b.godRayLevel == 0 ? 43 : b.godRayLevel == 1 ? 46 : 45);
}

// Cameras that render to a texture are excluded, so their image is not distorted for the headset.
bool HeadsetEyeCamera(const CameraRecord& c) {
    return gOculusRiftState.started && c.eyeCamera && !c.rendersToTexture;
}
} // namespace

void PostProcessEffectsRender(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    const CameraPostProcessBlock& b = c->postProcess;
    CameraPostProcessTargets& t = c->postProcessTargets;
    // The outline goes first because it draws into colour 0, which later stages read as the scene.
    if (b.cartoon) ToonOutlinePass(camera, Color(t, 50), ColorTarget(t, 0));
    if (b.hbao) HBAOStageRender(camera);
    if (b.godRays) GodRaysRender(camera);
    // Under HDR the combine starts from colour 29 and doesn't read the bloom in colour 31, so
    // bloom runs there only when lensFlareEnable is set.
    if (b.luminanceBloom && (!b.hdr || b.lensFlareEnable)) LuminanceBloomRender(camera);
    if (b.depthOfField) DepthOfFieldStageRender(camera);
    if (b.hdr) HdrToneMappingRender(camera);
    // The flare mirrors colour 31 when bloom is on, so it has to follow the bloom pass. Without
    // HDR or bloom it is not drawn at all.
    if (b.lensFlare && b.lensFlareEnable && (b.hdr || b.luminanceBloom)) LensFlareRender(camera);
    if (b.boxBlur) BoxBlurStageRender(camera);
}

// Follows one path through the flags and fills colour 63 from it. A13 and B4 first build an
// intermediate image in colour 47, because the combine that follows takes a single scene image.
void PostProcessCombineRender(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    const CameraPostProcessBlock& b = c->postProcess;
    CameraPostProcessTargets& t = c->postProcessTargets;
    RTV* out = ColorTarget(t, 63);
    const bool lf = b.lensFlare && b.lensFlareEnable;
    SRV* dofBlur = t.unordered[7].shaderResourceView;
    SRV* dofFactor = Color(t, b.dofLevel1 == 0 ? 16 : 17);
    bool motionBlurAfter = true;
    // HDR takes precedence over occlusion: with both on, this half runs and starts from the
    // tone-mapped colour 29. The other half therefore has occlusion on and HDR off.
    if (!b.hbao || b.hdr) {
        if (b.boxBlur) {
            if (b.hdr)
                PostProcessCombine(camera, Slot::CombineSceneBlur, {Color(t, 29), Color(t, 14)}, out); // A1
            else if (b.luminanceBloom && !b.lensFlare)
                PostProcessCombine(camera, Slot::CombineSceneBlurLuminance,
                                   {Color(t, 0), Color(t, 31), Color(t, 14)},
                                   out); // A2
            else if (b.godRays)
                PostProcessCombine(camera, Slot::CombineBlurLuminanceGodRays,
                                   {Color(t, 0), GodRayResult(t, b), Color(t, 14)}, out); // A3
            else
                PostProcessCombine(camera, Slot::CombineSceneBlur, {Color(t, 0), Color(t, 14)}, out); // A4
        } else if (!b.depthOfField || b.hdr) {
            // The first match wins, so bloom is tested before god rays, and colour 0 is copied
            // unchanged only when neither is on. Depth of field is passed over here when HDR is
            // on.
            if (!b.hdr && b.luminanceBloom && !lf)
                PostProcessCombine(camera, Slot::CombineSceneLuminance, {Color(t, 0), Color(t, 31)},
                                   out); // A5
            else if (!b.hdr && b.luminanceBloom)
                PostProcessCombine(camera, Slot::CombineSceneLuminanceLensFlare,
                                   {Color(t, 0), Color(t, 31), Color(t, 37)}, out); // A6
            else if (!b.hdr && b.godRays)
                PostProcessCombine(camera, Slot::CopyTextureLuminance, {Color(t, 0), GodRayResult(t, b)},
                                   out); // A7
            else if (!b.hdr)
                PostProcessTextureCopy(camera, 0, Color(t, 0), nullptr, out, nullptr); // A8
            else if (!lf)
                PostProcessTextureCopy(camera, 0, Color(t, 29), nullptr, out, nullptr); // A9
            else
                PostProcessCombine(camera, Slot::CombineSceneLuminance, {Color(t, 29), Color(t, 37)},
                                   out); // A10
        } else {
            // Only the two bloom branches use this choice. HDR is off here, so without bloom the
            // lens flare pass has not run and colour 38 would not be this frame's; the remaining
            // branches start from colour 0.
            SRV* image = lf ? Color(t, 38) : Color(t, 0);
            if (b.luminanceBloom && b.bokeh)
                PostProcessCombine(camera, Slot::CombineSceneDofBokehLuminance,
                                   {image, dofBlur, dofFactor, Color(t, 19), Color(t, 31)}, out); // A11
            else if (b.luminanceBloom)
                PostProcessCombine(camera, Slot::CombineSceneDofLuminance,
                                   {image, dofBlur, dofFactor, Color(t, 31)},
                                   out); // A12
            else if (b.bokeh && b.godRays) {
                PostProcessCombine(camera, Slot::CopyTextureLuminance, {Color(t, 0), GodRayResult(t, b)},
                                   ColorTarget(t, 47)); // A13
                PostProcessCombine(camera, Slot::CombineSceneDofBokeh,
                                   {Color(t, 47), dofBlur, dofFactor, Color(t, 19)}, out);
            } else if (b.bokeh)
                PostProcessCombine(camera, Slot::CombineSceneDofBokeh,
                                   {Color(t, 0), dofBlur, dofFactor, Color(t, 19)},
                                   out); // A14
            else
                PostProcessCombine(camera, Slot::CombineSceneDof, {Color(t, 0), dofBlur, dofFactor},
                                   out); // A15
        }
    } else {
        // B1 to B3 read colour 62, where HBAOStageRender has already mixed in the occlusion, so
        // they don't take this view. B4 to B7 apply it themselves.
        SRV* occlusion = t.unordered[3].shaderResourceView;
        if (b.boxBlur)
            PostProcessCombine(camera, Slot::CombineSceneBlur, {Color(t, 62), Color(t, 14)}, out); // B1
        else if (b.depthOfField && b.bokeh)
            PostProcessCombine(camera, Slot::CombineSceneDofBokeh,
                               {Color(t, 62), dofBlur, dofFactor, Color(t, 19)},
                               out); // B2
        else if (b.depthOfField)
            PostProcessCombine(camera, Slot::CombineSceneDof, {Color(t, 62), dofBlur, dofFactor}, out); // B3
        else if (!b.luminanceBloom && b.godRays) {
            PostProcessCombine(camera, Slot::CopyTextureLuminance, {Color(t, 0), GodRayResult(t, b)},
                               ColorTarget(t, 47)); // B4
            // The blur works on colour 47 before occlusion is applied, so the occlusion itself
            // isn't smeared. Clearing motionBlurAfter below keeps the image from being blurred a
            // second time in colour 63.
            if (b.motionBlur) MotionBlurStageRender(47, camera);
            PostProcessCombine(camera, Slot::CombineSceneHbao, {Color(t, 47), occlusion}, out);
            motionBlurAfter = false;
        } else if (!b.luminanceBloom)
            PostProcessCombine(camera, Slot::CombineSceneHbao, {Color(t, 0), occlusion}, out); // B5
        else if (lf)
            PostProcessCombine(camera, Slot::CombineSceneHbaoLuminanceLensFlare,
                               {Color(t, 0), occlusion, Color(t, 31), Color(t, 37)}, out); // B6
        else
            PostProcessCombine(camera, Slot::CombineSceneHbaoLuminance,
                               {Color(t, 0), occlusion, Color(t, 31)},
                               out); // B7
    }
    if (motionBlurAfter && b.motionBlur) MotionBlurStageRender(63, camera);
}

void PostProcessFinalRender(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    const CameraPostProcessBlock& b = c->postProcess;
    CameraPostProcessTargets& t = c->postProcessTargets;
    // Returning here leaves the output undrawn and both pending flags as they were.
    if (b.skipFinalStage) return;
    const bool eye = HeadsetEyeCamera(*c);
    // Both flags are set before the colour pass, whose image the headset and FXAA steps below read
    // back from colour 64.
    gFinalDistortionPending = eye;
    gFinalFXAAPending = b.fxaa && !c->rendersToTexture;
    if (b.objectGlow) ObjectGlowRender(camera);
    SRV* image = Color(t, 63);
    // At most one grading mode is drawn. With both xPro and sepia set, for example, xPro is used
    // because it is tested first.
    if (b.bleachBypass)
        ColorGradingRender(camera, Slot::kBleachBypass, image);
    else if (b.xPro)
        ColorGradingRender(camera, Slot::kXPro, image);
    else if (b.xProCrush)
        ColorGradingRender(camera, Slot::kXProCrush, image);
    else if (b.sepia)
        ColorGradingRender(camera, Slot::kSepia, image);
    else if (b.sepiaCrush)
        ColorGradingRender(camera, Slot::kSepiaCrush, image);
    else if (b.monochrome)
        ColorGradingRender(camera, Slot::kMonochrome, image);
    else
        ColorSceneRender(camera, image);
    // An eye camera runs colour pass, optional FXAA, then distortion. Colour 63 can be reused as
    // the FXAA target because the colour pass has already read it.
    if (eye) {
        gFinalDistortionPending = 0;
        SRV* source = Color(t, 64);
        if (b.fxaa) {
            PostProcessFxaaRender(camera, Color(t, 64)); // FXAA-pending binds colour 63 for an eye camera
            source = Color(t, 63);
        }
        // Cleared only after FXAA, which needs it set to draw into colour 63, and before
        // CameraRenderTargetSet, so that the distortion goes to the camera's output.
        gFinalFXAAPending = 0;
        CameraRenderTargetSet(camera);
        PostProcessDistortionRender(camera,
                                    gOculusRiftState.chromaticAberrationCorrection ? Slot::OculusRiftCaScene
                                                                                   : Slot::OculusRiftScene,
                                    source);
    } else if (b.fxaa && !c->rendersToTexture && !gFinalDistortionPending) {
        // Here the flag is cleared before FXAA, the reverse of the eye path, because this FXAA
        // draw is the last one and belongs in the output.
        gFinalFXAAPending = 0;
        PostProcessFxaaRender(camera, Color(t, 64));
    }
}
