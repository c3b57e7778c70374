// The effect passes' shared access to a camera's targets and their separable compute blur.
#include "postprocess/effect_common.h"

#include "core/device.h"
#include "postprocess/postprocess_slots.h"

namespace {
// Resolves numbered targets of a camera to Direct3D views and runs the box blur built on them.
// Every accessor passes a small lambda to one checked lookup, which picks the array and the kind
// of view, and the return type follows from the lambda. The blur alternates compute dispatches
// into buffers with copies back into colour targets, so each dispatch reads a colour view and
// writes a buffer.
template <class F> auto Entry(int camera, int n, F f) -> decltype(f(*PostProcessTargetsOf(camera))) {
    CameraPostProcessTargets* t = PostProcessTargetsOf(camera);
    // One limit covers the colour, unordered and buffer arrays alike. The test has to come before
    // the call, since the lambdas index without checking.
    if (!t || n < 0 || n >= kPostProcessTargetCount) return nullptr;
    return f(*t);
}
} // namespace

SRV* ColorView(int camera, int n) {
    return Entry(camera, n, [n](CameraPostProcessTargets& t) { return t.color[n].shaderResourceView; });
}
RTV* ColorTarget(int camera, int n) {
    return Entry(camera, n, [n](CameraPostProcessTargets& t) { return t.color[n].renderTargetView; });
}
SRV* UnorderedView(int camera, int n) {
    return Entry(camera, n, [n](CameraPostProcessTargets& t) { return t.unordered[n].shaderResourceView; });
}
UAV* UnorderedAccess(int camera, int n) {
    return Entry(camera, n, [n](CameraPostProcessTargets& t) { return t.unordered[n].unorderedAccessView; });
}
SRV* BufferView(int camera, int n) {
    return Entry(camera, n, [n](CameraPostProcessTargets& t) { return t.buffer[n].shaderResourceView; });
}
UAV* BufferAccess(int camera, int n) {
    return Entry(camera, n, [n](CameraPostProcessTargets& t) { return t.buffer[n].unorderedAccessView; });
}

int GodRayResultEntry(const CameraPostProcessBlock& b) {
    return b.godRayLevel == 0 ? 43 : b.godRayLevel == 1 ? 46 : 45;
}

void ColorClearOpaque(int camera, int n) {
    static const float kOpaqueBlack[4] = {0, 0, 0, 1};
    RTV* v = ColorTarget(camera, n);
    if (v && gD3DDeviceContext) gD3DDeviceContext->ClearRenderTargetView(v, kOpaqueBlack);
}

void BloomBlurDispatch(int camera, int slot, SRV* input, UAV* output, const BlurDispatchConstants& k) {
    namespace Slot = PostProcessPipelineSlot;
    if (slot != Slot::BloomBoxBlurV && slot != Slot::BloomBoxBlurH) return;
    PostProcessComputePass p;
    p.slot = slot;
    p.unordered = output;
    p.textures.Add({input, nullptr});
    p.constants = &k;
    p.constantSize = sizeof k;
    // A group covers 32 lines: the vertical blur counts columns, so a width of 1920 gives 60
    // groups, and the horizontal one counts rows.
    p.groups[0] = UINT(slot == Slot::BloomBoxBlurV ? k.groupCountX : k.groupCountY);
    PostProcessComputePassRun(camera, p);
}

void BloomBlurPasses(int camera, int level, SRV* source, int first, int second, int bufferA, int bufferB,
                     const BlurDispatchConstants& k, int iterations) {
    namespace Slot = PostProcessPipelineSlot;
    PostProcessOutputsBind(nullptr);
    // The first test forces one round even for a count of zero or less. The final result is in
    // colour `second`; with 3 iterations, rounds two and three each read it and then replace it.
    for (int i = 0; i == 0 || i < iterations; ++i) {
        BloomBlurDispatch(camera, Slot::BloomBoxBlurV, i == 0 ? source : ColorView(camera, second),
                          BufferAccess(camera, bufferA), k);
        PostProcessStructuredBufferCopy(camera, level, BufferView(camera, bufferA),
                                        ColorTarget(camera, first), false);
        BloomBlurDispatch(camera, Slot::BloomBoxBlurH, ColorView(camera, first),
                          BufferAccess(camera, bufferB), k);
        PostProcessStructuredBufferCopy(camera, level, BufferView(camera, bufferB),
                                        ColorTarget(camera, second), true);
    }
}
