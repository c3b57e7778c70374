// The effects' tuning values: each setter clamps, derives what the passes upload, and keeps the rest
// of the camera's block. A null vector leaves the stored one as it was.
#include "ke2_postprocess.h"
#include "postprocess/camera_postprocess.h"
#include "render/camera_record.h"
#include "render/texture_tables.h"

#include <algorithm>
#include <cstring>

namespace {
// Writes callers' tuning values into the settings block of a camera, which the render passes read
// when they draw. Every setter finds the block through this lookup and does nothing when the
// camera has none. Box blur size and god ray radius are scaled by the level in force at the time
// of the call, so the level has to be set first, and the setter called again if it changes.
CameraPostProcessBlock* Block(CAMERA* camera) {
    CameraRecord* c = gCameraTable.Allocated() ? gCameraTable.Get(camera) : nullptr;
    return c ? &c->postProcess : nullptr;
}
// The vector is copied by value, so the caller's need not outlive the call.
void Store(D3DXVECTOR3& to, const D3DXVECTOR3* from) {
    if (from) to = *from;
}
} // namespace

void iPostProcessBoxBlurScaleSet(CAMERA* camera, float strength, float size, int passes) {
    CameraPostProcessBlock* b = Block(camera);
    if (!b) return;
    b->boxBlurGrid.f1 = std::clamp(strength, 0.0f, 1.0f);
    // The fraction is dropped before the level divides the size, and the division truncates again.
    // A size of 9.7 becomes 9, then 4 at level 1 or 2 at level 2; a size of 3 at level 2 gives 0.
    int s = static_cast<int>(size);
    if (b->blurLevel == 1) s /= 2;
    if (b->blurLevel == 2) s /= 4;
    b->boxBlurGrid.radiusX = b->boxBlurGrid.radiusY = s;
    b->boxBlurPasses = std::max(passes, 1);
}

void iPostProcessDepthOfFieldSet(CAMERA* camera, float a, float bb, float c, float d) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->dofSecondStart = c;
        // Neither range can end before it starts. A first range given as 10 to 5 is stored as 10
        // to 10, and the second is treated the same way.
        b->dofSecondEnd = std::max(c, d);
        b->dofFirstStart = a;
        b->dofFirstEnd = std::max(a, bb);
    }
}

// All five values are stored as given, with no range applied.
void iPostProcessBokehSet(CAMERA* camera, float p1, float p2, float p3, float p4, float p5) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->bokeh1 = p1;
        b->bokeh2 = p2;
        b->bokeh3 = p3;
        b->bokeh4 = p4;
        b->bokeh5 = p5;
    }
}

void iPostProcessBokehStyleSet(CAMERA* camera, int style) {
    // Styles outside 0 to 3 go to the nearest end, so 7 is stored as 3.
    if (CameraPostProcessBlock* b = Block(camera)) b->bokehStyle = std::clamp(style, 0, 3);
}

void iPostProcessHdrToneMappingSet(CAMERA* camera, float t1, float t2, float t3, float t4, float t5) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->hdrAdaptionRate = t1;
        b->hdrBloomOffset = t2;
        b->hdrBloomScale = t3;
        b->hdrWhite = t4;
        // One value serves both axes and loses its fraction, so 4.9 gives a radius of 4. The other
        // four values are stored unclamped.
        b->hdrBlurRadius[0] = b->hdrBlurRadius[1] = static_cast<int>(t5);
    }
}

void iPostProcessLuminanceBloomSet(CAMERA* camera, float threshold, float size, int passes) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->bloomThreshold = std::clamp(threshold, 0.0f, 1.0f);
        // The radius is only truncated to an integer; unlike the box blur size, it isn't divided
        // by a level here.
        b->bloomBlurRadius[0] = b->bloomBlurRadius[1] = static_cast<int>(size);
        b->bloomPasses = std::max(passes, 1);
    }
}

void iPostProcessLensFlareSet(CAMERA* camera, int count, float l1, float l2, D3DXVECTOR3* vector, float l3) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        // At least one and at most eight; a count of 0 is stored as 1. Of the floats only l1 is
        // limited, to 0 to 0.5.
        b->lensFlareCount = std::clamp(count, 1, 8);
        b->lensFlare1 = std::clamp(l1, 0.0f, 0.5f);
        b->lensFlare2 = l2;
        Store(b->lensFlareVector, vector);
        b->lensFlare3 = l3;
    }
}

void iPostProcessLensFlareTextureSet(CAMERA* camera, TEXTURE2D* texture, TEXTURE2D* mask) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        // Only the pointers are kept. LensFlareRender looks the textures up at draw time, falling
        // back to the default lens texture, and draws without a mask when none is live.
        b->lensFlareTexture = texture;
        b->lensFlareMask = mask;
    }
}

void iPostProcessLensFlareEnable(CAMERA* camera, bool enable) {
    // This is separate from the block's lensFlare flag, and the chain draws the flare only when
    // both are set.
    if (CameraPostProcessBlock* b = Block(camera)) b->lensFlareEnable = enable;
}

void iPostProcessGodRaysSet(CAMERA* camera, D3DXVECTOR3* location, float r1, float r2, float r3) {
    CameraPostProcessBlock* b = Block(camera);
    if (!b) return;
    Store(b->godRayLocation, location);
    b->godRay1 = std::clamp(r1, 0.0f, 1.0f);
    // The floor of 1 applies before scaling, so the stored radius can be smaller: 0.5 at level 3
    // is raised to 1 and stored as 0.125, while 40 at level 2 becomes 10.
    float r = std::max(r2, 1.0f);
    static const float scale[4] = {1.0f, 0.5f, 0.25f, 0.125f};
    // The range test keeps the index inside the table. Level 0 and levels outside 1 to 3 leave the
    // radius unscaled.
    if (b->godRayLevel >= 1 && b->godRayLevel <= 3) r *= scale[b->godRayLevel];
    b->godRay2 = r;
    b->godRay3 = std::clamp(r3, 0.0f, 1.0f);
}

void iPostProcessColorCorrectionSet(CAMERA* camera, float brightness, float contrast, float saturation,
                                    float hue) {
    CameraPostProcessBlock* b = Block(camera);
    if (!b) return;
    b->brightness = std::clamp(brightness, 0.0f, 5.0f);
    b->contrast = std::clamp(contrast, -5.0f, 5.0f);
    b->saturation = std::clamp(saturation, -5.0f, 5.0f);
    b->hue = std::clamp(hue, 0.0f, 360.0f);
    // The matrix is rebuilt last so that it reflects all four new values; the colour pass uploads
    // the matrix, not the separate numbers.
    PostProcessColorMatrixBuild(b);
}

void iPostProcessBleachBypassIntensitySet(CAMERA* camera, float intensity) {
    if (CameraPostProcessBlock* b = Block(camera))
        b->bleachBypassIntensity = std::clamp(intensity, -5.0f, 5.0f);
}

void iPostProcessXProBlendSet(CAMERA* camera, float blend) {
    // A blend is limited to 0 to 1, while the crush amount below may run from -5 to 5.
    if (CameraPostProcessBlock* b = Block(camera)) b->xProBlend = std::clamp(blend, 0.0f, 1.0f);
}

void iPostProcessXProCrushSet(CAMERA* camera, float crush) {
    if (CameraPostProcessBlock* b = Block(camera)) b->xProCrushAmount = std::clamp(crush, -5.0f, 5.0f);
}

void iPostProcessSepiaBlendSet(CAMERA* camera, D3DXVECTOR3* tone1, D3DXVECTOR3* tone2, float amount,
                               float blend) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        // Each tone is optional on its own, so one can be replaced while the other stays.
        Store(b->sepiaTone1, tone1);
        Store(b->sepiaTone2, tone2);
        b->sepiaAmount = std::clamp(amount, -5.0f, 5.0f);
        b->sepiaBlend = std::clamp(blend, 0.0f, 1.0f);
    }
}

// The values are stored without limits, so any range has to be kept by the caller.
void iPostProcessFilmGrainSet(CAMERA* camera, float speed, float g1, float g2, int g3, float g4, float g5) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->filmGrainSpeed = speed;
        b->filmGrain1 = g1;
        b->filmGrain2 = g2;
        b->filmGrain3 = g3;
        b->filmGrain4 = g4;
        b->filmGrain5 = g5;
    }
}

void iPostProcessFilmDirtSet(CAMERA* camera, float d1, float d2, float interval) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->filmDirt1 = d1;
        b->filmDirt2 = d2;
        b->filmDirtInterval = interval;
    }
}

void iPostProcessFilmDirtTextureSet(CAMERA* camera, TEXTURE2D* texture) {
    // The default is chosen when the texture is set, so a null never reaches the block from here.
    // The lens flare texture instead falls back when it is drawn.
    if (CameraPostProcessBlock* b = Block(camera))
        b->filmDirtTexture = texture ? texture : gDefaultTextures.filmDirt;
}

void iPostProcessScanlinesSet(CAMERA* camera, float s1, float speed, D3DXVECTOR3* color, float s2) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->scanline1 = s1;
        b->scanlineSpeed = speed;
        Store(b->scanlineColor, color);
        b->scanline2 = s2;
    }
}

void iPostProcessVignetteSet(CAMERA* camera, float first, float second) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->vignette1 = first;
        b->vignette2 = second;
    }
}

void iPostProcessMotionBlurSet(CAMERA* camera, float m1, float m2, int samples) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->motionBlur1 = m1;
        b->motionBlur2 = m2;
        // MotionBlurStageRender applies the same minimum of one sample when it draws, which also
        // covers a block this setter has not touched.
        b->motionBlurSamples = std::max(samples, 1);
    }
}

void iPostProcessCameraMotionBlurMaskUpdate(CAMERA* camera, D3DXVECTOR3* vector, float value) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        // A null vector still lets the value below change.
        Store(b->motionBlurMask, vector);
        b->motionBlurMaskValue = value;
    }
}

void iPostProcessCartoonSet(CAMERA* camera, float c1, float c2, float c3, float c4, float c5, float c6) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        b->cartoon1 = c1;
        b->cartoon2 = c2;
        b->cartoon3 = c3;
        b->cartoon4 = c4;
        b->cartoon5 = c5;
        b->cartoon6 = c6;
    }
}

void iPostProcessGlowSet(CAMERA* camera, float size, float o1, float o2, float o3) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        // The fraction is dropped, and ObjectGlowRender passes the first entry on as its blur
        // radius. It uses glow1 and glow2 in the final combine and glow3 in the trail pass.
        b->glowSize[0] = b->glowSize[1] = static_cast<int>(size);
        b->glow1 = o1;
        b->glow2 = o2;
        b->glow3 = o3;
    }
}

void iPostProcessHBAORadiusSet(CAMERA* camera, float radius) {
    if (CameraPostProcessBlock* b = Block(camera)) b->hbaoRadius = radius;
}

void iPostProcessHBAOStepSizeSet(CAMERA* camera, unsigned stepSize) {
    // A step of 0 becomes 1 and 12 becomes 8. A negative int passed in converts to a huge unsigned
    // value and so also ends up as 8.
    if (CameraPostProcessBlock* b = Block(camera))
        b->hbaoStepSize = static_cast<int>(std::clamp(stepSize, 1u, 8u));
}

void iPostProcessHBAOAngleBiasSet(CAMERA* camera, float angleBias) {
    if (CameraPostProcessBlock* b = Block(camera)) b->hbaoAngleBias = angleBias;
}

void iPostProcessHBAOStrengthSet(CAMERA* camera, float strength) {
    if (CameraPostProcessBlock* b = Block(camera)) b->hbaoStrength = strength;
}

void iPostProcessHBAOPowerExponentSet(CAMERA* camera, float exponent) {
    // Both fields take the same value, so a new writer of one must update the other too.
    if (CameraPostProcessBlock* b = Block(camera)) b->hbaoPowerExponent = b->hbaoPowerExponentCopy = exponent;
}

// Odd radii round up to the next even kernel; above 16 is 16.
void iPostProcessHBAOBlurRadiusSet(CAMERA* camera, unsigned radius) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        // Capping comes before rounding, and since 16 is even the result can't exceed it: 7
        // becomes 8, 15 becomes 16 and 17 becomes 16. Zero stays zero.
        unsigned r = std::min(radius, 16u);
        if (r % 2 == 1) ++r;
        b->hbaoBlurRadius = static_cast<int>(r);
    }
}

void iPostProcessHBAOBlurSharpnessSet(CAMERA* camera, float sharpness) {
    // Copies the float's bytes unchanged; HBAOConstantsUpdate turns them back with a bit cast, so
    // the two must change together.
    if (CameraPostProcessBlock* b = Block(camera)) std::memcpy(&b->hbaoBlurSharpness, &sharpness, 4);
}

void iPostProcessHBAOSceneDataSet(CAMERA* camera, float a, float bb, float c) {
    if (CameraPostProcessBlock* b = Block(camera)) {
        // HBAOConstantsUpdate takes these three as scene near, scene far and scene scale, in that
        // order.
        b->hbaoSceneA = a;
        b->hbaoSceneB = bb;
        b->hbaoSceneC = c;
    }
}
