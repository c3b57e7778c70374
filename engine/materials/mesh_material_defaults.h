// The materials a new mesh starts with, the sky and debug materials, and the base-variant step they
// share with the set exports.
#pragma once
#include "materials/material_pipeline_sets.h"

struct MeshRecord;
struct MD5MESH;

// The default smooth material (smooth, base variant) of a new mesh. A sub-surface object keeps the
// material it was given: only the sub-surface pass draws it.
void MeshDefaultSmoothMaterialApply(int mesh);

// The sky and debug materials: the set's one pipeline in every group (BASE scene path 1 also on RT2D
// for the sky kinds, the CEM block on CEM). Nothing for a mesh that is not live.
void SkyBoxShaderApply(int mesh);
void SkyDomeShaderApply(int mesh);
void MeshShaderDebugColorOnlyApply(int mesh);
void MeshShaderDebugColorAndTextureOnlyApply(int mesh);
// The colour-only debug material of a bounding-box mesh.
inline void MeshDebugColorMaterialApply(int mesh) {
    MeshShaderDebugColorOnlyApply(mesh);
}

// An untessellated material on a live mesh: triangle lists on the three render paths, the thirteen
// pipelines of scene path 1 from the variant's set, tessellation bytes cleared, kind and variant
// stored with tessellation combination 0.
void MeshMaterialApply(MeshRecord& mesh, MaterialKind kind, int variant, const MaterialPipelineSet& set);

// The emissive (unlit) base material on a live mesh; no sub-surface test.
void MeshShaderEmissiveApply(int mesh);
// The emissive trail material on a trail's mesh: no sub-surface test, no sub-parts.
void MeshShaderEmissiveTrailSet(MD5MESH* mesh);
