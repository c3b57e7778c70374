// What the frame calls of the material techniques (tessellated ones included).
#pragma once
#include <cstdint>

// Pipeline index per material kind, variant, pipeline group, scene path and tessellation combination.
constexpr int kMaterialKinds = 20, kMaterialVariants = 50, kPipelineGroups = 4, kScenePaths = 20,
              kTessellationCombos = 20;
// gMaterialPipelineTable[kind][variant][group][path][combo]; null until the first start-up.
using MaterialPipelineKindCells = int[kMaterialVariants][kPipelineGroups][kScenePaths][kTessellationCombos];
extern MaterialPipelineKindCells* gMaterialPipelineTable;
// Every index back to 0 (no pipeline), before the loaders fill the table.
void MaterialPipelineTableClear();

void DebugPipelinesLoad();
void SpritePipelineLoad();
void SkyBoxPipelinesLoad();
void SkyDomePipelinesLoad();
void EmissivePipelinesLoad();
void SmoothPipelinesLoad();
void NormalMapPipelinesLoad();
void TessellationSmoothPipelinesLoad();
void TessellationNormalMapPipelinesLoad();
void TessellationDisplacementPipelinesLoad();

// Per rendered camera: the refraction casters of every glass receiver on scene path 1 (before the
// glass pass), then every mesh on the camera's own scene path.
void GlassReceiverPipelinesApply();
void CameraScenePathApply(bool hbao, bool objectGlow, bool motionBlur);
