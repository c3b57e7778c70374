// The final colour pass: colour 63 through the colour correction, one grading mode and the film
// effects into the camera's output, with the film grain, dirt and scan-line animation advanced first.
#include "core/globals.h"
#include "postprocess/effect_common.h"
#include "postprocess/effect_constants.h"
#include "postprocess/effect_passes.h"
#include "postprocess/postprocess_slots.h"
#include "render/camera_record.h"
#include "render/services.h"
#include "render/texture_tables.h"
#include "ke2_maths.h"

namespace {
namespace Slot = PostProcessPipelineSlot;

// Draws the camera's last colour quad after moving its film animation on by one frame. Both entry
// points at the end of the file go through one routine, which copies the film timers out of the
// camera record, advances them, writes them back and only then builds the constant blocks from the
// record. The active switches decide the pipeline permutation, the blocks and the textures
// together, so those three choices have to stay in step.
struct ColorGradingConstants {
    D3DXMATRIX colorMatrix;
    float bleachBypass, xProBlend, sepiaAmount, xProCrush;
};
static_assert(sizeof(ColorGradingConstants) == 80);
struct FilmGrainConstants {
    float offset, g1, g2;
    int32_t g3;
    float g4, g5;
};
static_assert(sizeof(FilmGrainConstants) == 24);
struct FilmDirtConstants {
    float unused[4];
    float offsets[4];
    float d1, d2;
};
static_assert(sizeof(FilmDirtConstants) == 40);
struct ScanlineConstants {
    D3DXVECTOR3 color;
    float s2, s1, offset;
};
static_assert(sizeof(ScanlineConstants) == 24);
struct SepiaConstants {
    D3DXVECTOR3 tone1;
    float blend;
    D3DXVECTOR3 tone2;
};
static_assert(sizeof(SepiaConstants) == 28);

void ColorPassRender(int camera, int mode, SRV* source) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    CameraPostProcessBlock& b = c->postProcess;
    const bool grain = b.filmGrain, vignette = b.vignette, scanlines = b.scanlines;
    // Scan lines suppress dirt here as they do in ColorPermutation, so no dirt block or texture is
    // added for a permutation that lacks it. The dirt timer also stands still meanwhile.
    const bool dirt = b.filmDirt && !scanlines;
    FilmTimers t{b.filmGrainOffset, b.filmDirtTimer, {}, b.scanlineOffset};
    for (int i = 0; i < 4; ++i)
        t.dirtOffsets[i] = b.filmDirtOffsets[i];
    FilmTimersAdvance(&t, gFrameSeconds, grain, b.filmGrainSpeed, dirt, b.filmDirtInterval, scanlines,
                      b.scanlineSpeed, iFloatRand);
    b.filmGrainOffset = t.grainOffset;
    b.filmDirtTimer = t.dirtTimer;
    for (int i = 0; i < 4; ++i)
        b.filmDirtOffsets[i] = t.dirtOffsets[i];
    b.scanlineOffset = t.scanlineOffset;

    CameraRenderTargetSet(camera);
    const SepiaConstants sepia{b.sepiaTone1, b.sepiaBlend, b.sepiaTone2};
    const FilmGrainConstants film{b.filmGrainOffset, b.filmGrain1, b.filmGrain2,
                                  b.filmGrain3,      b.filmGrain4, b.filmGrain5};
    const ScanlineConstants lines{b.scanlineColor, b.scanline2, b.scanline1, b.scanlineOffset};
    // Value initialisation zeroes the four leading floats, which are never filled; the offsets
    // start at byte 16.
    FilmDirtConstants specks{};
    for (int i = 0; i < 4; ++i)
        specks.offsets[i] = b.filmDirtOffsets[i];
    specks.d1 = b.filmDirt1;
    specks.d2 = b.filmDirt2;
    const float vignetteK[2] = {b.vignette1, b.vignette2};
    const ColorGradingConstants grading{b.colorMatrix, b.bleachBypassIntensity, b.xProBlend, b.sepiaAmount,
                                        b.xProCrushAmount};

    PostProcessQuadPass q;
    q.slot = Slot::Color(mode, ColorPermutation(grain, vignette, scanlines, dirt));
    // Blocks are added in a fixed order and skipped when their switch is off, so the grading block
    // has no fixed position: it comes first in a plain mode without effects, and third with grain
    // and vignette.
    if (mode == Slot::kSepia || mode == Slot::kSepiaCrush) q.Constants(&sepia, sizeof sepia);
    if (grain) q.Constants(&film, sizeof film);
    if (scanlines) q.Constants(&lines, sizeof lines);
    if (dirt) q.Constants(&specks, sizeof specks);
    if (vignette) q.Constants(vignetteK, sizeof vignetteK);
    q.Constants(&grading, sizeof grading);

    q.Input(camera, source, 4);
    if (grain) q.Input(camera, PostProcessTextureView(gDefaultTextures.filmGrain, nullptr));
    if (dirt) q.Input(camera, PostProcessTextureView(b.filmDirtTexture, gDefaultTextures.filmDirt));
    if (mode == Slot::kXPro || mode == Slot::kXProCrush)
        q.Input(camera, PostProcessTextureView(b.gradingLookup, gDefaultTextures.xproGradient));
    // The camera's point wrap sampler at sampler slot 1 (the film textures also wrap in the shader).
    if (q.textures.count > 1) q.textures.entries[1].sampler = PostProcessSampler(camera, 2);
    PostProcessQuadDraw(camera, q);
}
} // namespace

void ColorSceneRender(int camera, SRV* source) {
    ColorPassRender(camera, Slot::kColorScene, source);
}

void ColorGradingRender(int camera, int mode, SRV* source) {
    ColorPassRender(camera, mode, source);
}
