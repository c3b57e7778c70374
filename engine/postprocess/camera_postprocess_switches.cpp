// The per-camera switches of the chain, and Apply and Remove, which create and release what the
// switched-on effects need.
#include "ke2_postprocess.h"
#include "postprocess/camera_postprocess.h"
#include "postprocess/services.h"
#include "render/camera_record.h"
#include "render/texture_tables.h"

#include <algorithm>

namespace {
// Guards the table lookup, so the calls below do nothing before cameras exist or when the lookup
// finds none.
CameraRecord* Live(CAMERA* camera) {
    return gCameraTable.Allocated() ? gCameraTable.Get(camera) : nullptr;
}
CameraPostProcessBlock* Block(CAMERA* camera) {
    CameraRecord* c = Live(camera);
    return c ? &c->postProcess : nullptr;
}
// The handle is not a real pointer: its numeric value is the slot in the camera table, and it must
// not be dereferenced.
int SlotOf(CAMERA* camera) {
    return static_cast<int>(reinterpret_cast<intptr_t>(camera));
}
// The six gradings exclude each other. Clearing them all and then setting the one named by the
// member pointer makes the last call win; a new grading must join this list and the one in
// iCameraPostProcessRemove.
void GradingOnly(CameraPostProcessBlock& b, uint8_t CameraPostProcessBlock::*mode) {
    b.bleachBypass = b.xPro = b.xProCrush = b.sepia = b.sepiaCrush = b.monochrome = 0;
    b.*mode = 1;
}
} // namespace

// Unlike the switches below, this passes the request on at once and does not wait for Apply.
void iCameraPostProcess_Shadows_Use(CAMERA* camera) {
    if (Live(camera)) CameraShadowBuffersSet(SlotOf(camera), true);
}

void iCameraPostProcess_HBAO_Use(CAMERA* camera, bool normals) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->hbao = 1;
        b->hbaoNormals = normals;
    }
}

// Box blur and depth of field exclude each other, so the later call wins. The level is held to
// 0..2: a request for 3 becomes 2, a quarter of the size.
void iCameraPostProcess_Blur_Use(CAMERA* camera, int level) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->blurLevel = std::clamp(level, 0, 2);
        b->boxBlur = 1;
        b->depthOfField = 0;
    }
}

void iCameraPostProcess_DOF_Blur_Use(CAMERA* camera, int level1, bool bokeh, int level2) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->dofLevel1 = std::clamp(level1, 0, 2);
        b->dofLevel2 = std::clamp(level2, 0, 2);
        b->bokeh = bokeh;
        b->boxBlur = 0;
        b->depthOfField = 1;
    }
}

// The god rays accept level 3 as well, because PostProcessLevelDivisor maps it to an eighth for
// them.
void iCameraPostProcess_GodRays_Use(CAMERA* camera, int level) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->godRays = 1;
        b->godRayLevel = std::clamp(level, 0, 3);
    }
}

void iCameraPostProcess_LuminanceBloom_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) b->luminanceBloom = 1;
}

void iCameraPostProcess_HDR_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) b->hdr = 1;
}

// Also asks for the full-size scene target, colour 5, which motion blur shares.
void iCameraPostProcess_ObjectGlow_Use(CAMERA* camera, bool trail, bool second) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->objectGlow = 1;
        b->glowSceneTarget = 1;
        b->glowTrail = trail;
        b->glowSecond = second;
    }
}

// Needs two extra targets besides its own: the mask in colour 3 and the scene in colour 5.
void iCameraPostProcess_MotionBlur_Use(CAMERA* camera, bool mode) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->motionMaskTarget = 1;
        b->motionBlur = 1;
        b->glowSceneTarget = 1;
        b->motionBlurMode = mode;
    }
}

// Only has the flare targets created at Apply. The box blur stage also wants lensFlareEnable
// before it mixes the flare in.
void iCameraPostProcess_LensFlare_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) b->lensFlare = 1;
}

void iCameraPostProcess_BleachBypass_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) GradingOnly(*b, &CameraPostProcessBlock::bleachBypass);
}

void iCameraPostProcess_XPro_Use(CAMERA* camera, TEXTURE2D* lookup) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        GradingOnly(*b, &CameraPostProcessBlock::xPro);
        // A null lookup selects the default gradient. The field is shared with the crushed
        // variant, so the last of the two calls decides the texture.
        b->gradingLookup = lookup ? lookup : gDefaultTextures.xproGradient;
    }
}

void iCameraPostProcess_XProCrush_Use(CAMERA* camera, TEXTURE2D* lookup) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        GradingOnly(*b, &CameraPostProcessBlock::xProCrush);
        b->gradingLookup = lookup ? lookup : gDefaultTextures.xproGradient;
    }
}

void iCameraPostProcess_Sepia_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) GradingOnly(*b, &CameraPostProcessBlock::sepia);
}

void iCameraPostProcess_SepiaCrush_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) GradingOnly(*b, &CameraPostProcessBlock::sepiaCrush);
}

void iCameraPostProcess_Monochrome_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) GradingOnly(*b, &CameraPostProcessBlock::monochrome);
}

void iCameraPostProcess_FilmGrain_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) b->filmGrain = 1;
}

// Film dirt and scanlines exclude each other, while grain and vignette can be combined with
// either.
void iCameraPostProcess_FilmDirt_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->filmDirt = 1;
        b->scanlines = 0;
    }
}

void iCameraPostProcess_Scanlines_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->scanlines = 1;
        b->filmDirt = 0;
    }
}

void iCameraPostProcess_Vignette_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) b->vignette = 1;
}

void iCameraPostProcess_Cartoon_Use(CAMERA* camera) {
    if (CameraPostProcessBlock* b = Block(camera)) b->cartoon = 1;
}

// This setting and the level below are not reset by iCameraPostProcessRemove, so they carry over
// to the next Apply.
void iCameraFXAAEnable(CAMERA* camera, bool enable) {
    if (CameraPostProcessBlock* b = Block(camera)) b->fxaa = enable;
}

void iCameraFXAALevelSet(CAMERA* camera, int level) {
    if (CameraPostProcessBlock* b = Block(camera)) b->fxaaLevel = std::clamp(level, 0, 5);
}

// Turns the recorded switches into resources, so the Use calls come first. Applying again without
// a Remove creates no further targets, and effects switched on in between stay without theirs.
void iCameraPostProcessApply(CAMERA* camera) {
    CameraRecord* c = Live(camera);
    if (!c) return;
    const int slot = SlotOf(camera);
    CameraPostProcessTargetsCreate(&c->postProcessTargets, slot, c->viewport.Width, c->viewport.Height);
    // The quad and its states are built on the first Apply only; Remove clears the latch together
    // with the states.
    if (!c->postProcess.firstApplyLatch) {
        c->postProcess.firstApplyLatch = 1;
        CameraPassStateCreate(slot);
    }
    c->postProcessApplied = 1;
    c->postProcess.particleCodeStale = 1;
}

// A removed camera draws on the plain path until the next Apply: it has no targets left to draw into.
void iCameraPostProcessRemove(CAMERA* camera, bool removeHdr) {
    CameraRecord* c = Live(camera);
    if (!c) return;
    CameraPostProcessBlock& b = c->postProcess;
    b.blurLevel = b.dofLevel1 = b.dofLevel2 = 0;
    b.motionMaskTarget = b.glowSceneTarget = b.motionBlurMode = b.hbaoNormals = b.glowSecond = 0;
    c->postProcessApplied = 0;
    b.particleCodeStale = 1;
    b.hbao = b.boxBlur = b.depthOfField = b.bokeh = b.godRays = b.luminanceBloom = b.objectGlow =
        b.glowTrail = 0;
    b.removeHdr = removeHdr;
    // Without removeHdr, both the HDR switch and the latch stay set. The next Apply then finds the
    // luminance images still there and continues the adaptation.
    if (removeHdr) b.hdr = b.luminanceLatch = 0;
    b.motionBlur = b.lensFlare = b.lensFlareEnable = b.cartoon = 0;
    b.bleachBypass = b.xPro = b.xProCrush = b.sepia = b.sepiaCrush = b.monochrome = 0;
    b.filmGrain = b.filmDirt = b.scanlines = b.vignette = 0;
    b.firstApplyLatch = 0;
    // Goes with the latch cleared above: the next Apply has to build the quad and states anew.
    if (c->postProcessStates.created) RenderTargetStateRecordReset(&c->postProcessStates);
    CameraShadowBuffersSet(SlotOf(camera), false);
    // Comes after the latch has been settled, since its value decides what is kept. Remove with
    // false and a set latch spares the luminance images; with true the latch is already 0 and they
    // go too.
    CameraPostProcessTargetsRelease(&c->postProcessTargets, b.removeHdr, b.luminanceLatch);
}
