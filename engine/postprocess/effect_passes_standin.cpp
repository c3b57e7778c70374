// Stand-ins for the effect passes until each effect lands: the effects draw nothing, and the colour
// passes draw the plain colour scene so a camera's image still reaches its output.
#include "postprocess/effect_passes.h"

#include "postprocess/postprocess_slots.h"
#include "render/camera_record.h"
#include "render/services.h"

void ToonOutlinePass(int, SRV*, RTV*) {}
void HBAOStageRender(int) {}
void GodRaysRender(int) {}
void LuminanceBloomRender(int) {}
void DepthOfFieldStageRender(int) {}
void HdrToneMappingRender(int) {}
void LensFlareRender(int) {}
void BoxBlurStageRender(int) {}
void MotionBlurStageRender(int, int) {}
void ObjectGlowRender(int) {}

void ColorSceneRender(int camera, SRV* source) {
    const CameraPostProcessBlock* b = PostProcessBlockOf(camera);
    if (!b) return;
    struct {
        D3DXMATRIX colorMatrix;
        float bleachBypass, xProBlend, sepiaAmount, xProCrush;
    } k{b->colorMatrix, b->bleachBypassIntensity, b->xProBlend, b->sepiaAmount, b->xProCrushAmount};
    static_assert(sizeof k == 80);
    CameraRenderTargetSet(camera);
    PostProcessQuadPass q;
    q.slot = PostProcessPipelineSlot::ColorScene;
    q.Input(camera, source, 4);
    q.Constants(&k, sizeof k);
    PostProcessQuadDraw(camera, q);
}

void ColorGradingRender(int camera, int, SRV* source) {
    ColorSceneRender(camera, source);
}
