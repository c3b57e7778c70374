// The spy half of this folder's unit program: no tests, only the recording exports (engine_spy.h).
#include "engine_spy.h"

#include "ke2_postprocess.h"
#include "ke2_materials.h"
#include "ke2_textures.h"

#include <dlfcn.h>

namespace spy {

// The exports below append to these lists in call order and then forward to the engine, while the
// tests read them directly or through Last and LastPan. Entries pile up until Clear, so a test
// that wants only the calls of one step clears first.
std::vector<SamplerCall> gSamplerCalls;
std::vector<CorrectionCall> gCorrectionCalls;
std::vector<BlurCall> gBlurCalls;
std::vector<PanCall> gPanCalls;

void Clear() {
    gSamplerCalls.clear();
    gCorrectionCalls.clear();
    gBlurCalls.clear();
    gPanCalls.clear();
}

bool Last(Kind kind, intptr_t handle, SamplerCall& out) {
    // The search runs from the newest entry back, so the first match is the latest call. With LOD,
    // filter, LOD recorded for one texture, asking for the LOD gives the third entry. Without a
    // match, out is left untouched and only the return value tells.
    for (auto it = gSamplerCalls.rbegin(); it != gSamplerCalls.rend(); ++it)
        if (it->kind == kind && it->handle == handle) {
            out = *it;
            return true;
        }
    return false;
}

bool LastPan(intptr_t mesh, PanCall& out) {
    for (auto it = gPanCalls.rbegin(); it != gPanCalls.rend(); ++it)
        if (it->mesh == mesh) {
            out = *it;
            return true;
        }
    return false;
}

namespace {

// The library's definition of an export, by its mangled name.
template <class F> F Real(const char* name) {
    // RTLD_NEXT starts the search after this program, so it finds the library's function; an
    // ordinary lookup could return the definition here, which would then call itself. The cast is
    // unchecked, so F must repeat the export's exact signature.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The untyped pointer lets 2D and cube textures share one record, and kind tells them apart.
// Single-value settings leave b and c at 0.
void Sampler(Kind kind, const void* handle, float a, float b = 0, float c = 0) {
    gSamplerCalls.push_back({kind, reinterpret_cast<intptr_t>(handle), a, b, c});
}

} // namespace
} // namespace spy

using spy::Kind;

void iTexture2DMinMagMipFilterModeSet(TEXTURE2D* t, unsigned long filter) {
    // The value is stored as a float to fit the shared record, which is exact for whole numbers up
    // to 16777216.
    spy::Sampler(Kind::Filter2D, t, float(filter));
    // The lookup happens on the first call only and is kept after that. The name encodes the
    // signature: 32 is the length of the function's name, P9TEXTURE2D the pointer and m the
    // unsigned long. A changed parameter type therefore needs a new string as well as a new cast.
    static auto real =
        spy::Real<void (*)(TEXTURE2D*, unsigned long)>("_Z32iTexture2DMinMagMipFilterModeSetP9TEXTURE2Dm");
    real(t, filter);
}
void iTexture2DAnisotropicMaxLevelSet(TEXTURE2D* t, int level) {
    spy::Sampler(Kind::Anisotropy2D, t, float(level));
    static auto real =
        spy::Real<void (*)(TEXTURE2D*, int)>("_Z32iTexture2DAnisotropicMaxLevelSetP9TEXTURE2Di");
    real(t, level);
}
void iTexture2DModeSet(TEXTURE2D* t, unsigned long mode) {
    spy::Sampler(Kind::Mode2D, t, float(mode));
    static auto real = spy::Real<void (*)(TEXTURE2D*, unsigned long)>("_Z17iTexture2DModeSetP9TEXTURE2Dm");
    real(t, mode);
}
void iTexture2DLODSet(TEXTURE2D* t, float minLod, float maxLod, float bias) {
    // The LOD setters are the ones that fill all three values: a is the minimum, b the maximum and
    // c the bias.
    spy::Sampler(Kind::Lod2D, t, minLod, maxLod, bias);
    static auto real =
        spy::Real<void (*)(TEXTURE2D*, float, float, float)>("_Z16iTexture2DLODSetP9TEXTURE2Dfff");
    real(t, minLod, maxLod, bias);
}
void iTextureCubeMinMagMipFilterModeSet(TEXTURECUBE* t, unsigned long filter) {
    spy::Sampler(Kind::FilterCube, t, float(filter));
    static auto real = spy::Real<void (*)(TEXTURECUBE*, unsigned long)>(
        "_Z34iTextureCubeMinMagMipFilterModeSetP11TEXTURECUBEm");
    real(t, filter);
}
void iTextureCubeAnisotropicMaxLevelSet(TEXTURECUBE* t, int level) {
    spy::Sampler(Kind::AnisotropyCube, t, float(level));
    static auto real =
        spy::Real<void (*)(TEXTURECUBE*, int)>("_Z34iTextureCubeAnisotropicMaxLevelSetP11TEXTURECUBEi");
    real(t, level);
}
void iTextureCubeModeSet(TEXTURECUBE* t, unsigned long mode) {
    spy::Sampler(Kind::ModeCube, t, float(mode));
    static auto real =
        spy::Real<void (*)(TEXTURECUBE*, unsigned long)>("_Z19iTextureCubeModeSetP11TEXTURECUBEm");
    real(t, mode);
}
void iTextureCubeLODSet(TEXTURECUBE* t, float minLod, float maxLod, float bias) {
    spy::Sampler(Kind::LodCube, t, minLod, maxLod, bias);
    static auto real =
        spy::Real<void (*)(TEXTURECUBE*, float, float, float)>("_Z18iTextureCubeLODSetP11TEXTURECUBEfff");
    real(t, minLod, maxLod, bias);
}
void iPostProcessColorCorrectionSet(CAMERA* camera, float brightness, float contrast, float second,
                                    float third) {
    // The camera is passed on but not recorded, so calls for different cameras can be told apart
    // only by their order.
    spy::gCorrectionCalls.push_back({brightness, contrast, second, third});
    static auto real = spy::Real<void (*)(CAMERA*, float, float, float, float)>(
        "_Z30iPostProcessColorCorrectionSetP6CAMERAffff");
    real(camera, brightness, contrast, second, third);
}
void iPostProcessMotionBlurSet(CAMERA* camera, float amount, float scale, int samples) {
    spy::gBlurCalls.push_back({amount, scale, samples});
    static auto real =
        spy::Real<void (*)(CAMERA*, float, float, int)>("_Z25iPostProcessMotionBlurSetP6CAMERAffi");
    real(camera, amount, scale, samples);
}
void iMeshTexturePanSet(MD5MESH* mesh, D3DXVECTOR2* pan1, D3DXVECTOR2* pan2, bool subParts) {
    // Only the first pan is recorded; pan2 and subParts are just forwarded. pan1 is read here
    // before the engine sees it, so it must not be null.
    spy::gPanCalls.push_back({reinterpret_cast<intptr_t>(mesh), pan1->x, pan1->y});
    // S2_ in the name is the mangling's short form for a type already spelled out, here the second
    // D3DXVECTOR2 pointer.
    static auto real = spy::Real<void (*)(MD5MESH*, D3DXVECTOR2*, D3DXVECTOR2*, bool)>(
        "_Z18iMeshTexturePanSetP7MD5MESHP11D3DXVECTOR2S2_b");
    real(mesh, pan1, pan2, subParts);
}
