// The numbering by which a mesh record keeps its material's pipelines and constants and the draw
// core picks them: material kinds, pipeline groups, scene paths, render paths and the order of the
// tessellation constants. The material module fills what these number.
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

// The order of a mesh's tessellation constants, as the draw constants pass them on.
enum TessellationConstantIndex {
    kTessellationFrustumCull = 0,
    kTessellationBackFaceCull = 1,
    kTessellationEdgeSilhouette = 2,
    kTessellationUnused = 3,
    kTessellationLod = 4,      // two values
    kTessellationLodRange = 6, // two values
    kTessellationDisplacement = 8,
};
