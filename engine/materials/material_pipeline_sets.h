// The material kinds and the per-variant records of stage and pipeline indices that the permutation
// loaders fill and the material set operations copy into meshes.
#pragma once
#include <cstdint>

enum MaterialKind : int32_t {
    kMaterialDebug = 0,
    kMaterialSkyBox = 1,
    kMaterialSkyDome = 2,
    kMaterialEmissive = 3,
    kMaterialSmooth = 4,
    kMaterialNormalMap = 5,
    kMaterialTessellationSmooth = 6,
    kMaterialTessellationNormalMap = 7,
    kMaterialTessellationDisplacement = 8,
};

constexpr int kSmoothVariants = 15, kEmissiveVariants = 6;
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

// Zero until the permutation loaders fill them, indexed by material variant.
extern MaterialPipelineSet gSmoothPipelineSets[kSmoothVariants];
extern MaterialPipelineSet gEmissivePipelineSets[kEmissiveVariants];
