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

// The variant within its kind, numbered in the order of the kind's loader.
using MaterialVariant = int32_t;

enum PipelineGroup : int32_t {
    kGroupPlain = 0,
    kGroupFog = 1,
    kGroupClipPlane = 2,
    kGroupFogClipPlane = 3,
};

// Which permutation of the BASE shaders a camera's post-processing needs (1 to 6).
enum ScenePath : int32_t {
    kScenePathPlain = 1,
    kScenePathMotionBlur = 2,
    kScenePathObjectGlow = 3,
    kScenePathHbao = 4,
    kScenePathObjectGlowHbao = 5,
    kScenePathMotionBlurHbao = 6,
};
constexpr int kScenePathFirst = 1, kScenePathLast = 6;

// The three shader trees a mesh keeps pipelines for: the camera's scene pass, planar reflection and
// refraction targets, and cube environment maps drawn in one pass.
enum RenderPath : int32_t {
    kRenderPathBase = 0,
    kRenderPathRt2d = 1,
    kRenderPathCem = 2,
};

// 0 for every untessellated material; 1 to 16 for tessellated ones.
using TessellationCombo = int32_t;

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
// How many textures of the mesh's 2D list a material pixel shader samples before its later slots
// (thickness map, targets, shadow buffer ...); 0 for a shader that is no material permutation.
int MaterialPixelTextureCount(int pixelShader);
// The count of a kind's variant, from its directory name (the layout the material shaders declare).
int MaterialVariantTextureCount(MaterialKind kind, const char* variantDirectory);
void SmoothPipelineSetsClear();
void EmissivePipelineSetsClear();
void NormalMapPipelineSetsClear();
void DebugPipelineSetsClear();
void SkyBoxPipelineSetClear();
void SkyDomePipelineSetClear();
