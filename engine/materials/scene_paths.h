// Scene-path selection: which BASE permutation a camera needs, and the table reads that re-point a
// mesh at it.
#pragma once
#include "materials/material_pipeline_sets.h"

// Motion blur, then object glow, decide the family; HBAO picks its ambient-occlusion form.
int ScenePathChoose(bool hbao, bool objectGlow, bool motionBlur);
// One cell of the material pipeline table, 0 outside it. The sky and debug kinds read their plain
// group for every group.
int MaterialPipelineCell(int kind, int variant, int group, int path, int combo);
// The current pipeline and the four BASE group pipelines of a live mesh (and its untessellated
// fallback when tessellated) from the table at `path`; RT2D and CEM stay. Sprites' meshes and
// sub-surface objects keep theirs.
void MeshScenePathApply(int mesh, int path);
// The refraction casters of one glass receiver, in list order, on scene path 1.
void GlassCastersScenePathApply(const int* casters, int count);
