// The material step shared by the untessellated set operations, and the default materials of new
// meshes.
#include "materials/mesh_material_defaults.h"
#include "mesh/mesh_record.h"

void MeshMaterialApply(MeshRecord& m, MaterialKind kind, int variant, const MaterialPipelineSet& set) {
    for (int& t : m.topology)
        t = kTopologyTriangleList;
    // The current pipeline, then per pipeline group its BASE (scene path 1), RT2D and CEM pipelines.
    m.pipeline = set.plainPipeline[1];
    const int groups[4][3] = {{set.plainPipeline[1], set.rt2dPlainPipeline, set.cemPlainPipeline},
                              {set.fogPipeline[1], set.rt2dFogPipeline, set.cemFogPipeline},
                              {set.clipPipeline[1], set.rt2dClipPipeline, set.cemClipPipeline},
                              {set.fogClipPipeline[1], set.rt2dFogClipPipeline, set.cemFogClipPipeline}};
    for (int g = 0; g < 4; ++g)
        for (int p = 0; p < 3; ++p)
            m.groupPipelines[g][p] = groups[g][p];
    m.tessellated = 0;
    m.tessellatedDisplacement = 0;
    m.subSurfaceMaterial = 0;
    m.materialKind = kind;
    m.materialVariant = variant;
    m.tessellationCombo = 0;
}

void MeshDefaultSmoothMaterialApply(int mesh) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || m->subSurfaceObject) return;
    MeshMaterialApply(*m, kMaterialSmooth, 0, gSmoothPipelineSets[0]);
}
