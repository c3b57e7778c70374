// Records the sampler, colour-correction, motion-blur and texture-pan calls the game makes into the
// engine, and passes each on to the engine unchanged: the test program's own definitions of those
// exports take the game's calls, then call the library's.
#pragma once
#include <cstdint>
#include <vector>

namespace spy {

enum class Kind { Filter2D, Anisotropy2D, Mode2D, Lod2D, FilterCube, AnisotropyCube, ModeCube, LodCube };

struct SamplerCall {
    Kind kind;
    intptr_t handle;
    float a, b, c; // the value, or the LOD range min, max and bias
};
struct CorrectionCall {
    float brightness, contrast, second, third;
};
struct BlurCall {
    float amount, scale;
    int samples;
};
struct PanCall {
    intptr_t mesh;
    float u, v;
};

extern std::vector<SamplerCall> gSamplerCalls;
extern std::vector<CorrectionCall> gCorrectionCalls;
extern std::vector<BlurCall> gBlurCalls;
extern std::vector<PanCall> gPanCalls;

void Clear();
// The last value of `kind` given to the handle, or nothing.
bool Last(Kind kind, intptr_t handle, SamplerCall& out);
// The last pan given to the mesh.
bool LastPan(intptr_t mesh, PanCall& out);

} // namespace spy
