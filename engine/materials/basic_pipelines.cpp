// The sprite, sky and debug pipelines: one group, BASE per scene path, a CEM path for the sky kinds
// only, and the apply operations that put the sky and debug materials on a mesh.
#include "core/helpers.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "ke2_core.h"
#include "materials/material_pipeline_sets.h"
#include "materials/mesh_material_defaults.h"
#include "materials/services.h"
#include "mesh/mesh_record.h"

// Loads the precompiled shaders of the sprite, sky and debug pipelines, keeps their indices in
// these records, and puts the sky or debug material on a mesh. BasicPipelinesLoad fills a set from
// a BasicKind description and also enters each scene path's pipeline in gMaterialPipelineTable.
// The apply functions then copy indices out of the set into the mesh record through
// BasicMaterialApply. Loading therefore has to come before applying: a mesh keeps the index it was
// given and does not follow a later clear or reload. The sprite pipeline stands apart, with
// neither a table entry nor an apply function.
BasicPipelineSet gDebugPipelineSets[2];
BasicPipelineSet gSkyBoxPipelineSet, gSkyDomePipelineSet;
SpritePipelineRecord gSpritePipeline;

namespace {

constexpr int kSkyBoxVertexShaderSizes[] = {80, 0};
constexpr int kSpriteVertexShaderSizes[] = {16, 0};
constexpr int kGeometryShaderSizes[] = {400, 0};

// baseDirectory is a format string that takes the scene path number, while cemDirectory is used as
// it stands. Both end in a backslash because the file name is appended directly.
struct BasicKind {
    const char* baseDirectory; // with path_%d
    const char* cemDirectory;  // null: no CEM path
    const int* vertexShaderSizes;
};

constexpr BasicKind kSkyBox{"_res\\default\\Precompiled\\BASE\\skybox\\path_%d\\",
                            "_res\\default\\Precompiled\\CEM\\skybox\\", kSkyBoxVertexShaderSizes};
constexpr BasicKind kSkyDome{"_res\\default\\Precompiled\\BASE\\skydome\\path_%d\\",
                             "_res\\default\\Precompiled\\CEM\\skydome\\", nullptr};
// With no CEM directory the set's CEM fields are not loaded, so the debug apply functions pass the
// BASE pipeline for that render path.
constexpr BasicKind kDebugColorOnly{"_res\\default\\Precompiled\\BASE\\debug\\color_only\\path_%d\\", nullptr,
                                    nullptr};
constexpr BasicKind kDebugColorAndTexture{
    "_res\\default\\Precompiled\\BASE\\debug\\color_and_texture_only\\path_%d\\", nullptr, nullptr};

// Vertex, geometry (CEM), pixel, then the pipeline; each index stored as soon as it is known.
void BasicPermutationLoad(const char* directory, const int* vsSizes, bool cem, int32_t& vs, int32_t* gs,
                          int32_t& ps, int32_t& pipeline) {
    char file[ke2::kMessageBufferSize];
    StringFormat(file, "%s%s.hlslo", directory, "vs");
    vs = VertexShaderLoad(file, vsSizes, true, false);
    if (cem) {
        StringFormat(file, "%s%s.hlslo", directory, "gs");
        *gs = GeometryShaderLoad(file, kGeometryShaderSizes);
    }
    StringFormat(file, "%s%s.hlslo", directory, "ps");
    ps = PixelShaderLoad(file, nullptr, false, false);
    // `gs` is null on the BASE calls, so it is read only when `cem` is true; otherwise the
    // geometry slot gets 0. The pipeline comes last because it is built from the indices stored
    // above.
    pipeline = ShaderPipelineCreate(vs, 0, 0, cem ? *gs : 0, ps, 0);
}

void BasicPipelinesLoad(const BasicKind& kind, BasicPipelineSet& set, MaterialKind materialKind,
                        int variant) {
    char directory[ke2::kMessageBufferSize];
    for (int n = kScenePathFirst; n <= kScenePathLast; ++n) {
        StringFormat(directory, kind.baseDirectory, n);
        BasicPermutationLoad(directory, kind.vertexShaderSizes, false, set.vertexShader[n], nullptr,
                             set.pixelShader[n], set.pipeline[n]);
        // Only the plain group's cell is written, so fog and clip-plane cells for these kinds are
        // not filled here.
        gMaterialPipelineTable[materialKind][variant][kGroupPlain][n][0] = set.pipeline[n];
    }
    if (kind.cemDirectory)
        BasicPermutationLoad(kind.cemDirectory, kind.vertexShaderSizes, true, set.cemVertexShader,
                             &set.cemGeometryShader, set.cemPixelShader, set.cemPipeline);
}

// Every group of every render path draws with the one pipeline of the set; kind, variant and combo
// as given; the material's targets and tessellation state cleared as every set does.
void BasicMaterialApply(int slot, const BasicPipelineSet& set, int rt2dPipeline, int cemPipeline,
                        MaterialKind kind, int variant) {
    // The table is asked for a record only once it is allocated. A missing table or record ends
    // the call with nothing changed.
    MeshRecord* m = gMeshTable.Allocated() ? gMeshTable.Get(slot) : nullptr;
    if (!m) return;
    for (int& t : m->topology)
        t = kTopologyTriangleList;
    // Entry 1 is the pipeline of scene path 1, used as the mesh's single choice although the set
    // holds one for each path.
    m->pipeline = set.pipeline[1];
    // Fog and clip-plane groups get the same three pipelines as the plain group, so switching
    // group does not change how the mesh is drawn.
    for (auto& group : m->groupPipelines) {
        group[kRenderPathBase] = set.pipeline[1];
        group[kRenderPathRt2d] = rt2dPipeline;
        group[kRenderPathCem] = cemPipeline;
    }
    // Clears what an earlier material may have left on the mesh; otherwise its tessellation or
    // sub-surface settings would stay beside the new pipelines.
    m->tessellated = 0;
    m->tessellatedDisplacement = 0;
    m->subSurfaceMaterial = 0;
    // Kind and variant have to match the pair given to BasicPipelinesLoad, since that pair selects
    // the cell in gMaterialPipelineTable. Debug colour and texture, for example, is variant 1 in
    // both places.
    m->materialKind = kind;
    m->materialVariant = variant;
    m->tessellationCombo = 0;
}

} // namespace

// Resets the stored indices only. No shader or pipeline is released here, and the cells of
// gMaterialPipelineTable keep their values.
void DebugPipelineSetsClear() {
    gDebugPipelineSets[0] = gDebugPipelineSets[1] = BasicPipelineSet{};
}
void SkyBoxPipelineSetClear() {
    gSkyBoxPipelineSet = BasicPipelineSet{};
}
void SkyDomePipelineSetClear() {
    gSkyDomePipelineSet = BasicPipelineSet{};
}

void DebugPipelinesLoad() {
    // The index into gDebugPipelineSets equals the variant number, and the apply functions at the
    // end of the file rely on that.
    BasicPipelinesLoad(kDebugColorOnly, gDebugPipelineSets[0], kMaterialDebug, 0);
    BasicPipelinesLoad(kDebugColorAndTexture, gDebugPipelineSets[1], kMaterialDebug, 1);
}

void SpritePipelineLoad() {
    gSpritePipeline.vertexShader = VertexShaderLoad("_res\\default\\Precompiled\\BASE\\sprite\\vs.hlslo",
                                                    kSpriteVertexShaderSizes, true, false);
    gSpritePipeline.pixelShader =
        PixelShaderLoad("_res\\default\\Precompiled\\BASE\\sprite\\ps.hlslo", nullptr, false, true);
    gSpritePipeline.pipeline =
        ShaderPipelineCreate(gSpritePipeline.vertexShader, 0, 0, 0, gSpritePipeline.pixelShader, 0);
}

void SkyBoxPipelinesLoad() {
    BasicPipelinesLoad(kSkyBox, gSkyBoxPipelineSet, kMaterialSkyBox, 0);
}
void SkyDomePipelinesLoad() {
    BasicPipelinesLoad(kSkyDome, gSkyDomePipelineSet, kMaterialSkyDome, 0);
}

void SkyBoxShaderApply(int mesh) {
    const BasicPipelineSet& s = gSkyBoxPipelineSet;
    // The RT2D path reuses the BASE pipeline, as no separate one is loaded; the CEM path has its
    // own, with a geometry shader.
    BasicMaterialApply(mesh, s, s.pipeline[1], s.cemPipeline, kMaterialSkyBox, 0);
}

void SkyDomeShaderApply(int mesh) {
    const BasicPipelineSet& s = gSkyDomePipelineSet;
    BasicMaterialApply(mesh, s, s.pipeline[1], s.cemPipeline, kMaterialSkyDome, 0);
    // The record is looked up again because BasicMaterialApply does not hand it back. Only the
    // dome clears the cube map; the sky box leaves that field as it was.
    if (MeshRecord* m = gMeshTable.Allocated() ? gMeshTable.Get(mesh) : nullptr) m->cubicEnvironmentMap = 0;
}

void MeshShaderDebugColorOnlyApply(int mesh) {
    const BasicPipelineSet& s = gDebugPipelineSets[0];
    BasicMaterialApply(mesh, s, s.pipeline[1], s.pipeline[1], kMaterialDebug, 0);
}

void MeshShaderDebugColorAndTextureOnlyApply(int mesh) {
    const BasicPipelineSet& s = gDebugPipelineSets[1];
    BasicMaterialApply(mesh, s, s.pipeline[1], s.pipeline[1], kMaterialDebug, 1);
}
