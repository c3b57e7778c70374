// Stand-in for the material pipeline loaders and scene-path choice. Replaced in place by the
// material techniques' work.
#include "materials/services.h"

#include <cstring>

int gMaterialPipelineTable[kMaterialKinds][kMaterialVariants][kPipelineGroups][kScenePaths]
                          [kTessellationCombos];

void MaterialPipelineTableClear() {
    std::memset(gMaterialPipelineTable, 0, sizeof(gMaterialPipelineTable));
}
void DebugPipelinesLoad() {}
void SpritePipelineLoad() {}
void SkyBoxPipelinesLoad() {}
void SkyDomePipelinesLoad() {}
void EmissivePipelinesLoad() {}
void SmoothPipelinesLoad() {}
void NormalMapPipelinesLoad() {}
void GlassReceiverPipelinesApply() {}
void CameraScenePathApply(uint8_t, uint8_t, uint8_t) {}
