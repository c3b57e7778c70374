// Horizon-based ambient occlusion: the scene depth linearised, occlusion swept along rows and
// columns, blurred with a depth-aware blur into unordered 3, and pre-composited into colour 62 when a
// later effect reads the occluded scene instead of colour 0.
#include "postprocess/effect_constants.h"
#include "postprocess/effect_passes.h"
#include "postprocess/effect_common.h"
#include "postprocess/postprocess_slots.h"
#include "render/camera_record.h"

#include <bit>

namespace {
namespace Slot = PostProcessPipelineSlot;

// Runs ambient occlusion as one fixed sequence on a camera's targets. HBAOStageRender fills a
// single HBAOFrame from the camera's settings and hands it to each pass, so they all upload the
// same constants, while the working values choose shader slots and group counts. Each pass reads
// what the previous one wrote, from colour 6 through colour 11 and then unordered 0, 1, 2 and 3,
// so the order can't change.
struct HBAOFrame {
    HBAOWorkingValues working;
    HBAOConstants constants;
};

// The camera record is dereferenced without a null check, so the caller must have checked the slot
// first, as HBAOStageRender does.
void HBAOConstantsUpdate(int camera, HBAOFrame* f) {
    const CameraRecord* c = CameraSlot(camera);
    const CameraPostProcessBlock& b = c->postProcess;
    HBAOInputs in;
    in.passWidth = c->renderTargetWidth;
    in.passHeight = c->renderTargetHeight;
    in.fieldOfViewDegrees = c->fieldOfView;
    in.radius = b.hbaoRadius;
    in.stepSize = static_cast<unsigned>(b.hbaoStepSize);
    in.angleBiasDegrees = b.hbaoAngleBias;
    in.strength = b.hbaoStrength;
    in.powerExponent = b.hbaoPowerExponent;
    in.blurRadius = static_cast<unsigned>(b.hbaoBlurRadius);
    // The setter stores the float's raw bytes in this field, so they are reinterpreted here. A
    // numeric conversion would turn the bits of 1.0f, 0x3F800000, into about 1.07 billion.
    in.blurSharpness = std::bit_cast<float>(b.hbaoBlurSharpness);
    in.sceneNear = b.hbaoSceneA;
    in.sceneFar = b.hbaoSceneB;
    in.sceneScale = b.hbaoSceneC;
    HBAOConstantsCompute(in, &f->working, &f->constants);
}

void HBAOLinearizeDepthPass(int camera, const HBAOFrame& f, SRV* source, RTV* target) {
    const float lin[2] = {f.constants.linA, f.constants.linB};
    PostProcessQuadPass q;
    q.slot = Slot::LinearizeDepth;
    q.Input(camera, source, 0).Constants(lin, sizeof lin);
    EffectPass(camera, 0, target, q);
    // The target is read as a texture by the compute passes that follow, and Direct3D 11 won't
    // keep a resource bound as output and input at once.
    PostProcessOutputsBind(nullptr);
}

// One of the four compute passes: input i with the camera's sampler i while i < samplers.
void HBAOComputePassRun(int camera, const HBAOFrame& f, int slot, std::initializer_list<SRV*> inputs,
                        int samplers, UAV* out, UINT gx, UINT gy) {
    PostProcessComputePass p;
    p.slot = slot;
    p.unordered = out;
    // The count before each Add is the index of the input being added. The blur passes give a null
    // second texture with two samplers, so index 1 still gets its sampler.
    for (SRV* v : inputs)
        p.textures.Add(
            {v, p.textures.count < samplers ? PostProcessSampler(camera, p.textures.count) : nullptr});
    p.constants = &f.constants;
    p.constantSize = sizeof f.constants;
    p.groups[0] = gx;
    p.groups[1] = gy;
    PostProcessComputePassRun(camera, p);
}

void HBAOComputePasses(int camera, const HBAOFrame& f) {
    PostProcessViewportSet(camera, 0);
    PostProcessOutputsBind(nullptr);
    const HBAOWorkingValues& w = f.working;
    const int step = w.stepIndex;
    // The step index counts from 1, so step 1 selects HbaoH itself. X groups cover the tiles along
    // one line and Y has one group per line, here a row.
    HBAOComputePassRun(camera, f, Slot::HbaoH + step - 1, {ColorView(camera, 11)}, 1,
                       UnorderedAccess(camera, 0), UINT(LineTileCount(w.aoWidth)), UINT(w.aoHeight));
    // Width and height swap because a line is now a column. Unordered 0, the row result, is read
    // beside the depth.
    HBAOComputePassRun(camera, f, Slot::HbaoV + step - 1, {ColorView(camera, 11), UnorderedView(camera, 0)},
                       1, UnorderedAccess(camera, 1), UINT(LineTileCount(w.aoHeight)), UINT(w.aoWidth));
}

void HBAOBlurPasses(int camera, const HBAOFrame& f) {
    PostProcessViewportSet(camera, 0);
    PostProcessOutputsBind(nullptr);
    const HBAOWorkingValues& w = f.working;
    const int k = static_cast<int>(w.kernelIndex);
    // Unlike the step index, the kernel index counts from 0 and is added as it is.
    HBAOComputePassRun(camera, f, Slot::BlurH + k, {UnorderedView(camera, 1), nullptr}, 2,
                       UnorderedAccess(camera, 2), UINT(LineTileCount(w.blurWidth)), UINT(w.blurHeight));
    HBAOComputePassRun(camera, f, Slot::BlurV + k, {UnorderedView(camera, 2), nullptr}, 2,
                       UnorderedAccess(camera, 3), UINT(LineTileCount(w.blurHeight)), UINT(w.blurWidth));
}
} // namespace

void HBAOStageRender(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    const CameraPostProcessBlock& b = c->postProcess;
    HBAOFrame f;
    HBAOConstantsUpdate(camera, &f);
    HBAOLinearizeDepthPass(camera, f, ColorView(camera, 6), ColorTarget(camera, 11));
    HBAOComputePasses(camera, f);
    HBAOBlurPasses(camera, f);
    // With none of these effects on, the chain's combine applies unordered 3 itself and has no use
    // for colour 62.
    if (!b.boxBlur && !b.depthOfField && !b.hdr) return;
    SRV* occlusion = UnorderedView(camera, 3);
    RTV* out = ColorTarget(camera, 62);
    // Under HDR the bloom is left out even when enabled, and the choice falls through to the god
    // rays or the plain combine.
    if (!b.hdr && b.luminanceBloom) {
        if (b.lensFlare && b.lensFlareEnable)
            PostProcessCombine(
                camera, Slot::CombineSceneHbaoLuminanceLensFlare,
                {ColorView(camera, 0), occlusion, ColorView(camera, 31), ColorView(camera, 37)}, out);
        else
            PostProcessCombine(camera, Slot::CombineSceneHbaoLuminance,
                               {ColorView(camera, 0), occlusion, ColorView(camera, 31)}, out);
    } else if (b.godRays) {
        // The combine with occlusion takes one image, so scene and god rays are first merged into
        // colour 47.
        PostProcessCombine(camera, Slot::CopyTextureLuminance,
                           {ColorView(camera, 0), ColorView(camera, GodRayResultEntry(b))},
                           ColorTarget(camera, 47));
        PostProcessCombine(camera, Slot::CombineSceneHbao, {ColorView(camera, 47), occlusion}, out);
    } else {
        PostProcessCombine(camera, Slot::CombineSceneHbao, {ColorView(camera, 0), occlusion}, out);
    }
}
