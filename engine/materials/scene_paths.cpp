// The material pipeline table and the per-camera step that re-points every mesh at the pipelines of
// the camera's scene path.
#include "materials/scene_paths.h"

#include <cstdlib>

#include "effects/reflection_targets.h"
#include "effects/services.h"
#include "materials/services.h"
#include "mesh/mesh_record.h"

MaterialPipelineKindCells* gMaterialPipelineTable = nullptr;

// A fresh zeroed allocation rather than clearing 6.4 MB in place: the system hands out zero pages, so
// start-up touches only the pages of the cells the loaders write.
void MaterialPipelineTableClear() {
    std::free(gMaterialPipelineTable);
    gMaterialPipelineTable = static_cast<MaterialPipelineKindCells*>(
        std::calloc(kMaterialKinds, sizeof(MaterialPipelineKindCells)));
}

int ScenePathChoose(bool hbao, bool objectGlow, bool motionBlur) {
    // Motion blur wins over object glow: no permutation has both.
    if (motionBlur) return hbao ? kScenePathMotionBlurHbao : kScenePathMotionBlur;
    if (objectGlow) return hbao ? kScenePathObjectGlowHbao : kScenePathObjectGlow;
    return hbao ? kScenePathHbao : kScenePathPlain;
}

int MaterialPipelineCell(int kind, int variant, int group, int path, int combo) {
    if (kind < 0 || kind >= kMaterialKinds || variant < 0 || variant >= kMaterialVariants || group < 0 ||
        group >= kPipelineGroups || path < 0 || path >= kScenePaths || combo < 0 ||
        combo >= kTessellationCombos || !gMaterialPipelineTable)
        return 0;
    // The sky and debug kinds have no fog or clip-plane permutations: every group draws with the plain
    // one, so a fogged or clipped sky never falls to pipeline 0.
    if (kind <= kMaterialSkyDome) group = kGroupPlain;
    return gMaterialPipelineTable[kind][variant][group][path][combo];
}

void MeshScenePathApply(int slot, int path) {
    MeshRecord* m = gMeshTable.Get(slot);
    if (!m || m->isSprite || m->subSurfaceObject) return;
    const int k = m->materialKind, v = m->materialVariant, t = m->tessellationCombo;
    for (int g = 0; g < kPipelineGroups; ++g)
        m->groupPipelines[g][kRenderPathBase] = MaterialPipelineCell(k, v, g, path, t);
    m->pipeline = m->groupPipelines[kGroupPlain][kRenderPathBase];
    if (!m->tessellated) return;
    // The untessellated fallback: tessellated smooth falls back to smooth, the normal-map and
    // displacement kinds to normal map; the flat-plane displacement variants sit 20 above their base.
    const int fallbackKind = k == kMaterialTessellationSmooth ? kMaterialSmooth : kMaterialNormalMap;
    const int fallbackVariant = (k == kMaterialTessellationDisplacement && m->flatPlane) ? v - 20 : v;
    for (int g = 0; g < kPipelineGroups; ++g)
        m->untessellatedPipelines[1 + g] = MaterialPipelineCell(fallbackKind, fallbackVariant, g, path, 0);
    m->untessellatedPipelines[0] = m->untessellatedPipelines[1];
}

void CameraScenePathApply(bool hbao, bool objectGlow, bool motionBlur) {
    if (!gMeshTable.Allocated()) return;
    const int path = ScenePathChoose(hbao, objectGlow, motionBlur);
    OceanScenePathSet(path);
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot)
        MeshScenePathApply(slot, path);
}

void GlassCastersScenePathApply(const int* casters, int count) {
    if (!gMeshTable.Allocated() || !casters) return;
    for (int i = 0; i < count; ++i)
        MeshScenePathApply(casters[i], kScenePathPlain);
}

void GlassReceiverPipelinesApply() {
    if (!gMeshTable.Allocated()) return;
    for (int glass : gPlanarGlassReceivers)
        if (const MeshRecord* g = gMeshTable.Get(glass))
            GlassCastersScenePathApply(g->planarGlassView.casters.data(),
                                       int(g->planarGlassView.casters.size()));
}
