// A camera's shadow buffers: made and released with its shadow switch, and each frame the kinds'
// projection targets merged at half size, blurred and copied back into the shadow buffer (the
// cascade projection target, which the scene's materials sample; white means unshadowed).
#include "core/device.h"
#include "effects/shadow_maps.h"
#include "ke2_shadows.h"
#include "postprocess/postprocess_passes.h"
#include "render/camera_record.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps a camera's shadow buffers in step with the cascade, point and spot map sets and turns them
// into one blurred buffer per frame. CameraShadowBuffersSet has to run first, since it creates the
// targets and sets the created flags that ShadowBufferPassRender tests. That pass merges the three
// projection targets, blurs the result and writes it back over cascadeProjection, which is thus
// both an input and the final output. MakeWhite releases before it creates, so it serves new
// targets and replacements alike.
void MakeWhite(RenderTargetRecord& target, float width, float height) {
    RenderTargetRelease(&target);
    RenderTargetCreate(&target, width, height, DXGI_FORMAT_R8G8B8A8_UNORM);
    ShadowTargetClearWhite(target);
}

} // namespace

// Goes further than switching shadows off: the texture projection map and its depth go too, and no
// white buffer is left in their place. The enabled and created flags are not touched.
void CameraShadowBlockRelease(CameraShadowBlock& b) {
    for (RenderTargetRecord* t :
         {&b.cascadeProjection, &b.shadowMergeTarget, &b.pointProjection, &b.spotProjection,
          &b.shadowBlurTargetA, &b.shadowBlurTargetB, &b.textureProjectionMap})
        RenderTargetRelease(t);
    DepthTargetRelease(&b.shadowDepth);
    DepthTargetRelease(&b.textureProjectionDepth);
    StructuredBufferRelease(&b.shadowBlurBufferA);
    StructuredBufferRelease(&b.shadowBlurBufferB);
}

// May be called again with use on: a kind whose buffers exist keeps its projection target, while
// the shared depth, merge and blur buffers are rebuilt. The sizes come from the camera's viewport,
// which must be set beforehand.
void CameraShadowBuffersSet(int camera, bool use) {
    CameraRecord* c = ShadowCamera(camera);
    if (!c) return;
    CameraShadowBlock& b = c->shadow;
    const float w = c->viewport.Width, h = c->viewport.Height;
    if (!use) {
        b.cascadeEnabled = b.pointEnabled = b.spotEnabled = 0;
        for (RenderTargetRecord* t : {&b.cascadeProjection, &b.shadowMergeTarget, &b.pointProjection,
                                      &b.spotProjection, &b.shadowBlurTargetA, &b.shadowBlurTargetB})
            RenderTargetRelease(t);
        DepthTargetRelease(&b.shadowDepth);
        StructuredBufferRelease(&b.shadowBlurBufferA);
        StructuredBufferRelease(&b.shadowBlurBufferB);
        // Materials go on sampling this buffer with shadows off, so a small white one remains and
        // reads as unshadowed.
        MakeWhite(b.cascadeProjection, 128, 128);
        b.cascadeBuffersCreated = b.pointBuffersCreated = b.spotBuffersCreated = 0;
        return;
    }
    if (gShadowMapCascade.created) {
        b.cascadeEnabled = 1;
        if (!b.cascadeBuffersCreated) {
            MakeWhite(b.cascadeProjection, w, h);
            b.cascadeBuffersCreated = 1;
        }
    } else {
        // Full size even without cascades, because the blurred point and spot shadows are copied
        // into this target.
        MakeWhite(b.cascadeProjection, w, h);
    }
    struct Kind {
        bool created;
        int count;
        // The flags, target and count are references, so the loop's by-value k still writes into
        // the camera's block.
        uint8_t &enabled, &buffersCreated;
        RenderTargetRecord& projection;
        int& activeCount;
    };
    for (Kind k : {Kind{gShadowMapPoint.created, gShadowMapPoint.count, b.pointEnabled, b.pointBuffersCreated,
                        b.pointProjection, b.pointActiveCount},
                   Kind{gShadowMapSpot.created, gShadowMapSpot.count, b.spotEnabled, b.spotBuffersCreated,
                        b.spotProjection, b.spotActiveCount}}) {
        if (k.created) {
            k.enabled = 1;
            if (!k.buffersCreated) {
                MakeWhite(k.projection, w, h);
                // Taken from the set only when the target is first made; later calls leave the
                // camera's count alone.
                k.activeCount = k.count;
                k.buffersCreated = 1;
            }
        } else {
            // This target is only read by the merge, so a small white one is enough.
            MakeWhite(k.projection, 128, 128);
        }
    }
    const bool anySet = gShadowMapCascade.created || gShadowMapPoint.created || gShadowMapSpot.created;
    if (!anySet || !(b.cascadeBuffersCreated || b.pointBuffersCreated || b.spotBuffersCreated)) return;
    DepthTargetRelease(&b.shadowDepth);
    DepthTargetCreate(&b.shadowDepth, w, h);
    RenderTargetRelease(&b.shadowMergeTarget);
    StructuredBufferRelease(&b.shadowBlurBufferA);
    StructuredBufferRelease(&b.shadowBlurBufferB);
    RenderTargetRelease(&b.shadowBlurTargetA);
    RenderTargetRelease(&b.shadowBlurTargetB);
    // Merge and blur work at half size per side: a 1920 x 1080 viewport gives 960 x 540, a quarter
    // of the pixels.
    RenderTargetCreate(&b.shadowMergeTarget, w * 0.5f, h * 0.5f, DXGI_FORMAT_R8G8B8A8_UNORM);
    StructuredBufferCreate(&b.shadowBlurBufferA, w * 0.5f, h * 0.5f);
    StructuredBufferCreate(&b.shadowBlurBufferB, w * 0.5f, h * 0.5f);
    RenderTargetCreate(&b.shadowBlurTargetA, w * 0.5f, h * 0.5f, DXGI_FORMAT_R8G8B8A8_UNORM);
    RenderTargetCreate(&b.shadowBlurTargetB, w * 0.5f, h * 0.5f, DXGI_FORMAT_R8G8B8A8_UNORM);
}

void ShadowBufferPassRender(int camera) {
    CameraRecord* c = ShadowCamera(camera);
    if (!c) return;
    CameraShadowBlock& b = c->shadow;
    if (!b.cascadeBuffersCreated && !(b.pointEnabled && b.pointBuffersCreated) &&
        !(b.spotEnabled && b.spotBuffersCreated))
        return;
    if (!gShadowMapCascade.created) {
        if (!gShadowMapPoint.created && !gShadowMapSpot.created) return;
        // Without a cascade set this target still holds the previous frame's blurred result, which
        // would otherwise be merged in again.
        ShadowTargetClearWhite(b.cascadeProjection);
    }
    ShadowMapsMerge(camera, b.cascadeProjection.shaderResourceView, b.pointProjection.shaderResourceView,
                    b.spotProjection.shaderResourceView, b.shadowMergeTarget.renderTargetView);
    const float w = c->viewport.Width, h = c->viewport.Height;
    // One thread group per 32 pixels, rounded up so a partial strip is still covered: 960 x 540
    // gives 30 by 17 groups, as 540 / 32 is 16.875.
    b.shadowBlurGrid.groupCountX = static_cast<int>(std::ceil(w * 0.5f * 0.03125f));
    b.shadowBlurGrid.groupCountY = static_cast<int>(std::ceil(h * 0.5f * 0.03125f));
    b.shadowBlurGrid.width = static_cast<int>(w * 0.5f);
    b.shadowBlurGrid.height = static_cast<int>(h * 0.5f);
    ShadowTargetClearWhite(b.shadowBlurTargetA);
    ShadowTargetClearWhite(b.shadowBlurTargetB);
    ShadowBufferBlurPasses(camera, b.shadowMergeTarget.shaderResourceView, &b.shadowBlurTargetA,
                           &b.shadowBlurTargetB, &b.shadowBlurBufferA, &b.shadowBlurBufferB,
                           b.shadowBlurPassCount, b.shadowBlurGrid);
    // The copy comes last because the merge reads cascadeProjection, and Direct3D 11 cannot have
    // one texture bound as input and render target at once.
    PostProcessTextureCopy(camera, 0, b.shadowBlurTargetB.shaderResourceView, nullptr,
                           b.cascadeProjection.renderTargetView, nullptr);
}

void iCameraShadowMapBlurSet(CAMERA* camera, int passes, float radius) {
    CameraRecord* c = ShadowCamera(camera);
    if (!c || !(gShadowMapCascade.created || gShadowMapPoint.created || gShadowMapSpot.created)) return;
    // The radius is raised to at least 1 and its fraction cut, so 2.7 becomes 2. The frame pass
    // rewrites the grid's size and group counts but not its radii, so the setting lasts.
    const int r = static_cast<int>(std::max(radius, 1.0f));
    c->shadow.shadowBlurGrid.radiusX = c->shadow.shadowBlurGrid.radiusY = r;
    c->shadow.shadowBlurPassCount = std::max(passes, 1);
}
