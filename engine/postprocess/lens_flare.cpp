// Lens flare: the half-size bloom mirrored through the centre, then ghosts and a halo drawn from it
// into colour 37, tinted by the lens texture and, when one is given, weighed by a mask.
#include "postprocess/effect_common.h"
#include "postprocess/effect_passes.h"
#include "postprocess/postprocess_slots.h"
#include "render/camera_record.h"
#include "render/texture_tables.h"

#include <cstring>

namespace {
namespace Slot = PostProcessPipelineSlot;

struct LensFlareConstants {
    D3DXVECTOR3 vector;
    int32_t count;
    float a, b, c;
};
static_assert(sizeof(LensFlareConstants) == 28);
} // namespace

void LensFlareRender(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    const CameraPostProcessBlock& b = c->postProcess;
    if (b.luminanceBloom) {
        PostProcessQuadPass flip;
        flip.slot = Slot::FlipXY;
        flip.Input(camera, ColorView(camera, 31), 4);
        EffectPass(camera, 1, ColorTarget(camera, 36), flip);
        PostProcessOutputsBind(nullptr);
    }
    const LensFlareConstants k{b.lensFlareVector, b.lensFlareCount, b.lensFlare1, b.lensFlare2, b.lensFlare3};
    static const float kOpaqueBlack[4] = {0, 0, 0, 1};
    // A mask that no longer names a live texture counts as none.
    SRV* mask = PostProcessTextureView(b.lensFlareMask, nullptr);
    PostProcessQuadPass q;
    q.slot = mask ? Slot::LensFlareMask : Slot::LensFlare;
    q.Input(camera, ColorView(camera, 36), 4);
    if (mask) q.Input(camera, mask);
    q.Input(camera, PostProcessTextureView(b.lensFlareTexture, gDefaultTextures.lensDirt));
    q.Constants(&k, sizeof k);
    EffectPass(camera, 1, ColorTarget(camera, 37), q, kOpaqueBlack);
}
