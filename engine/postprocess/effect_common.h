// What the effect passes share: short names for the camera's numbered targets as they bind them
// (each null while the camera or the entry does not exist) and the separable compute blur of the bloom,
// god-ray and glow effects.
#pragma once
#include "postprocess/postprocess_passes.h"

SRV* ColorView(int camera, int n);
RTV* ColorTarget(int camera, int n);
SRV* UnorderedView(int camera, int n);
UAV* UnorderedAccess(int camera, int n);
SRV* BufferView(int camera, int n);
UAV* BufferAccess(int camera, int n);
// The god-ray result of the camera's god-ray level: colour 43 (level 0), 46 (1), 45 (2 and 3).
int GodRayResultEntry(const CameraPostProcessBlock& b);
// Clears a colour entry to (0, 0, 0, 1).
void ColorClearOpaque(int camera, int n);

// One blur dispatch (slot 68 vertical, 69 horizontal; any other slot dispatches nothing): the 44-byte
// constants into the shader's 32-byte buffer, as much as fits; group count x or y by 1 by 1.
void BloomBlurDispatch(int camera, int slot, SRV* input, UAV* output, const BlurDispatchConstants& k);
// `iterations` (at least one) of a vertical dispatch into buffer `bufferA`, copied into colour `first`
// at `level`, and a horizontal one over it into `bufferB`, copied transposed into colour `second`; the
// first iteration reads `source`, the later ones colour `second`.
void BloomBlurPasses(int camera, int level, SRV* source, int first, int second, int bufferA, int bufferB,
                     const BlurDispatchConstants& k, int iterations);
