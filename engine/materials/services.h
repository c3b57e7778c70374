// What the engine core calls of the material techniques (tessellated ones included).
#pragma once
#include <cstdint>

// Pipeline index per material kind, variant, pipeline group, scene path and tessellation combination.
constexpr int kMaterialKinds = 20, kMaterialVariants = 50, kPipelineGroups = 4, kScenePaths = 20,
              kTessellationCombos = 20;
extern int gMaterialPipelineTable[kMaterialKinds][kMaterialVariants][kPipelineGroups][kScenePaths]
                                 [kTessellationCombos];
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

void GlassReceiverPipelinesApply();
void CameraScenePathApply(uint8_t hbao, uint8_t objectGlow, uint8_t motionBlur);
