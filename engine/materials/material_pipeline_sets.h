// The per-variant records of stage and pipeline indices that the permutation loaders fill and the
// material set operations copy into meshes (the kinds and slots they number: render/material_slots.h).
#pragma once
#include "render/draw_bindings.h"
#include "render/material_slots.h"

#include <cstdint>

constexpr int kSmoothVariants = 15, kEmissiveVariants = 6, kNormalMapVariants = 17;
constexpr int kTopologyTriangleList = 4;

// 94 stage or pipeline indices, 0 = none. The BASE arrays are indexed by scene path (element 0 is
// never written); RT2D and CEM keep one of each.
struct MaterialPipelineSet {
    int32_t plainVertexShader[7], plainPixelShader[7], plainPipeline[7];
    int32_t fogPixelShader[7], fogPipeline[7];
    int32_t clipVertexShader[7], clipPixelShader[7], clipPipeline[7];
    int32_t fogClipPixelShader[7], fogClipPipeline[7];
    int32_t rt2dPlainVertexShader, rt2dPlainPixelShader, rt2dPlainPipeline;
    int32_t rt2dFogPixelShader, rt2dFogPipeline;
    int32_t rt2dClipVertexShader, rt2dClipPixelShader, rt2dClipPipeline;
    int32_t rt2dFogClipPixelShader, rt2dFogClipPipeline;
    int32_t cemPlainVertexShader, cemPlainGeometryShader, cemPlainPixelShader, cemPlainPipeline;
    int32_t cemFogGeometryShader, cemFogPixelShader, cemFogPipeline;
    int32_t cemClipVertexShader, cemClipGeometryShader, cemClipPixelShader, cemClipPipeline;
    int32_t cemFogClipGeometryShader, cemFogClipPixelShader, cemFogClipPipeline;
};
static_assert(sizeof(MaterialPipelineSet) == 94 * sizeof(int32_t));

// The reduced record of the sky and debug kinds: one group, BASE per scene path, and for the sky
// kinds a CEM block.
struct BasicPipelineSet {
    int32_t vertexShader[7], pixelShader[7], pipeline[7];
    int32_t cemVertexShader, cemGeometryShader, cemPixelShader, cemPipeline;
};

struct SpritePipelineRecord {
    int32_t vertexShader, pixelShader, pipeline;
};

// Zero until the permutation loaders fill them, indexed by material variant.
extern MaterialPipelineSet gSmoothPipelineSets[kSmoothVariants];
extern MaterialPipelineSet gEmissivePipelineSets[kEmissiveVariants];
extern MaterialPipelineSet gNormalMapPipelineSets[kNormalMapVariants];
// Debug colour-only (variant 0) and colour-and-texture (variant 1).
extern BasicPipelineSet gDebugPipelineSets[2];
extern BasicPipelineSet gSkyBoxPipelineSet, gSkyDomePipelineSet;
extern SpritePipelineRecord gSpritePipeline;

void MaterialPipelineSetClear(MaterialPipelineSet& set);
// The count of a kind's variant, from its directory name (the layout the material shaders declare).
int MaterialVariantTextureCount(MaterialKind kind, const char* variantDirectory);
void SmoothPipelineSetsClear();
void EmissivePipelineSetsClear();
void NormalMapPipelineSetsClear();
void DebugPipelineSetsClear();
void SkyBoxPipelineSetClear();
void SkyDomePipelineSetClear();
